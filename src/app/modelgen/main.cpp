// huntscope-modelgen: writes the game's models as binary glTF files from the parameter
// tables under assets/models/. The build runs it; the output is the same bytes on every
// run, so a changed file always means a changed table or generator.
//
//   huntscope-modelgen --tables assets/models --out build/assets/models
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/modelgen/animal.h"
#include "app/modelgen/hunter.h"
#include "app/modelgen/props.h"
#include "app/modelgen/rifle.h"
#include "app/modelgen/stand.h"
#include "app/modelgen/tables.h"

namespace {

namespace fs = std::filesystem;

bool write_if_changed(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  const fs::path temp = file.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  return !ec;
}

int usage() {
  std::fprintf(stderr, "usage: huntscope-modelgen --tables DIR --out DIR [--list] [--threads N]\n");
  return 2;
}

// Each species is built on its own from its row, so any number of threads gives the same
// models; they are kept in the table's order.
std::vector<modelgen::AnimalModel> build_animals(const std::vector<modelgen::SpeciesRow>& rows,
                                                 unsigned threads) {
  std::vector<modelgen::AnimalModel> built(rows.size());
  std::vector<std::thread> workers;
  const unsigned count = std::max(1u, std::min<unsigned>(threads, rows.size()));
  for (unsigned w = 0; w < count; ++w)
    workers.emplace_back([&, w] {
      for (std::size_t i = w; i < rows.size(); i += count)
        built[i] = modelgen::build_animal(rows[i]);
    });
  for (std::thread& t : workers) t.join();
  return built;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tables, out;
  bool list_only = false;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tables" && i + 1 < argc)
      tables = argv[++i];
    else if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (arg == "--list")
      list_only = true;
    else if (arg == "--threads" && i + 1 < argc)
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    else
      return usage();
  }
  if (tables.empty() || (out.empty() && !list_only)) return usage();

  const modelgen::SpeciesTable species = modelgen::read_species(tables + "/species.txt");
  if (!species.error.empty()) {
    std::fprintf(stderr, "huntscope-modelgen: %s\n", species.error.c_str());
    return 1;
  }
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  std::vector<modelgen::AnimalModel> animals = build_animals(species.species, threads);
  for (const modelgen::SpeciesRow& s : species.species) {
    modelgen::AnimalModel m = std::move(animals[files.size()]);
    std::printf("%-14s %5d %5d %5d triangles\n", s.name.c_str(), m.triangles[0], m.triangles[1],
                m.triangles[2]);
    files.emplace_back(s.name, std::move(m.glb));
  }
  const modelgen::RifleTableRead rifles = modelgen::read_rifles(tables + "/rifles.txt");
  if (!rifles.error.empty()) {
    std::fprintf(stderr, "huntscope-modelgen: %s\n", rifles.error.c_str());
    return 1;
  }
  for (const modelgen::RifleRow& r : rifles.rifles) {
    modelgen::RifleModel m = modelgen::build_rifle(r);
    std::printf("%-14s %5d triangles (%s)\n", m.file.c_str(), m.triangles, r.name.c_str());
    files.emplace_back(m.file, std::move(m.glb));
  }
  modelgen::StandModel stand = modelgen::build_stand();
  std::printf("%-14s %5d triangles\n", "stand", stand.triangles);
  files.emplace_back("stand", std::move(stand.glb));
  modelgen::HunterModel hunter = modelgen::build_hunter();
  std::printf("%-14s %5d triangles\n", "hunter", hunter.triangles);
  files.emplace_back("hunter", std::move(hunter.glb));
  if (const std::string error = modelgen::generate_props(tables + "/props.txt", files);
      !error.empty()) {
    std::fprintf(stderr, "huntscope-modelgen: %s\n", error.c_str());
    return 1;
  }
  if (list_only) {
    for (const auto& f : files) std::printf("%s\n", f.first.c_str());
    return 0;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const auto& [name, bytes] : files) {
    if (!write_if_changed(fs::path(out) / (name + ".glb"), bytes)) {
      std::fprintf(stderr, "huntscope-modelgen: cannot write %s/%s.glb\n", out.c_str(),
                   name.c_str());
      return 1;
    }
  }
  std::printf("huntscope-modelgen: %zu models in %s\n", files.size(), out.c_str());
  return 0;
}

// The model generator writes the same bytes on every run and for any number of threads,
// and the build's models are what it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads in binary so nothing is translated. A file that can't be opened gives an empty vector,
// which is why the caller checks that the first copy isn't empty before comparing.
std::vector<char> bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the generator on the source tree's tables and returns its output directory, which the
// caller removes. The leaf name keeps two runs of one test apart.
fs::path generate(const std::string& leaf, int threads) {
  fs::path out =
      fs::temp_directory_path() / ("huntscope-modelgen-" + std::to_string(::getpid()) + "-" + leaf);
  // Clears anything an earlier process with the same id left behind, so only files from this run
  // are compared.
  fs::remove_all(out);
  const std::string command = std::string(HUNTSCOPE_BINARY_DIR) +
                              "/src/huntscope-modelgen --tables " + HUNTSCOPE_SOURCE_DIR +
                              "/assets/models --out " + out.string() + " --threads " +
                              std::to_string(threads) + " > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return out;
}

TEST(ModelGeneratorTest, WritesTheSameBytesTwiceOnAnyThreadsAndTheBuildHoldsThem) {
  // One thread against five: output that depended on the order in which threads finish would
  // differ here.
  const fs::path first = generate("a", 1), second = generate("b", 5);
  const fs::path built = fs::path(HUNTSCOPE_BINARY_DIR) / "assets" / "models";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(first)) {
    const fs::path name = entry.path().filename();
    SCOPED_TRACE(name.string());
    const std::vector<char> a = bytes_of(entry.path());
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, bytes_of(second / name));
    // Also fails when the build's models are older than the tables or the generator.
    EXPECT_EQ(a, bytes_of(built / name));
    ++files;
  }
  // Without a minimum, a generator that wrote nothing would pass, because the loop would have
  // nothing to compare.
  EXPECT_GE(files, 22);
  fs::remove_all(first);
  fs::remove_all(second);
}

TEST(ModelGeneratorTest, RefusesABrokenTableWithItsLine) {
  const fs::path dir =
      fs::temp_directory_path() / ("huntscope-modelgen-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "species.txt")
      << "# header\ndeer | hoofed | tall | 1.35 | 0.2 | 0.4 | 50 | 0.28 | 0.42 | 1 | 0.05 | | "
         "plain | 8d6a4c | e6dccb | 3a2a1c | gallop | 1.4\n";
  const std::string command = std::string(HUNTSCOPE_BINARY_DIR) +
                              "/src/huntscope-modelgen --tables " + dir.string() + " --out " +
                              (dir / "out").string() + " 2> " + (dir / "err").string();
  // The generator must fail as a process, besides naming the file and line on its error stream.
  EXPECT_NE(std::system(command.c_str()), 0);
  std::ifstream err(dir / "err");
  const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("species.txt:2: \"tall\" is not a size"), std::string::npos) << text;
  fs::remove_all(dir);
}

}  // namespace

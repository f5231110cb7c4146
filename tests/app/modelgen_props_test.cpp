// The props the model generator writes from assets/models/props.txt: each as tall and as
// wide as its row, with a full and a reduced level; a broken row stops the generator with
// its file and line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/model_asset.h"
#include "platform/services/files.h"

namespace {

namespace fs = std::filesystem;

// Reads the models already built as assets and does not run the generator. The sizes are repeated
// here by hand, so a changed row for one of these props needs the same change below.
TEST(ModelGeneratorPropsTest, EachPropIsTheSizeOfItsRowWithTwoLevels) {
  struct Case {
    const char* name;
    float height, radius;
  } cases[] = {{"tree_conifer", 14.5f, 2.1f}, {"tree_acacia", 7.2f, 4.8f}, {"rock", 0.9f, 1.1f}};
  for (const Case& c : cases) {
    const hs::BytesResult bytes = hs::read_asset_bytes(std::string("models/") + c.name + ".glb");
    ASSERT_TRUE(bytes) << bytes.error;
    const hs::ModelLoad load = hs::load_model(c.name, bytes.value);
    ASSERT_TRUE(load.model) << load.error;
    std::size_t triangles[2] = {0, 0};
    for (const hs::ModelMesh& mesh : load.model->meshes) {
      // Any name but LOD0 and LOD1 becomes -1 and stops the test before it is used as an index.
      const int lod = mesh.name == "LOD0" ? 0 : mesh.name == "LOD1" ? 1 : -1;
      ASSERT_GE(lod, 0) << c.name << " has a mesh " << mesh.name;
      triangles[lod] = mesh.triangle_count();
      // Only the full level has to match the size; the reduced one is judged by its triangle count
      // alone.
      if (lod != 0) continue;
      EXPECT_NEAR(mesh.bounds_max.y, c.height, c.height * 0.01f) << c.name;
      // The farthest the mesh gets from its axis along x or z, on either side; the minimums are
      // negated because they lie on the negative side.
      const float reach =
          std::max({mesh.bounds_max.x, mesh.bounds_max.z, -mesh.bounds_min.x, -mesh.bounds_min.z});
      // The widest side may pass the radius by 1% and must exceed 70% of it: for a radius of 2.1,
      // between 1.47 and 2.121.
      EXPECT_LE(reach, c.radius * 1.01f) << c.name;
      EXPECT_GT(reach, c.radius * 0.7f) << c.name;
    }
    EXPECT_GT(triangles[1], 0u) << c.name;
    EXPECT_LT(triangles[1], triangles[0]) << c.name;
    ASSERT_EQ(load.model->images.size(), 1u) << c.name;
  }
}

TEST(ModelGeneratorPropsTest, RefusesABrokenPropRowWithItsLine) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dir =
      fs::temp_directory_path() / ("huntscope-modelgen-props-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The game's other tables as they are, so only the props table can stop the generator.
  for (const auto& entry : fs::directory_iterator(fs::path(HUNTSCOPE_SOURCE_DIR) / "assets/models"))
    if (entry.path().extension() == ".txt" && entry.path().filename() != "props.txt")
      fs::copy_file(entry.path(), dir / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  // The first case puts a good row before the bad one, which shows that the error counts lines and
  // doesn't just say 1. The others break the height, the radius and the number of columns.
  struct Case {
    const char* row;
    const char* error;
  } cases[] = {
      {"oak | broadleaf | 12 | 3\nelm | oak | 12 | 3\n",
       "props.txt:2: \"oak\" is not a prop shape"},
      {"oak | broadleaf | tall | 3\n", "props.txt:1: \"tall\" is not a height"},
      {"oak | broadleaf | 12 | -3\n", "props.txt:1: \"-3\" is not a radius"},
      {"oak | broadleaf | 12\n", "props.txt:1: 3 columns, expected 4"},
  };
  for (const Case& c : cases) {
    // The temporary stream truncates the old table and closes at the end of the statement, so the
    // generator finds the row fully written.
    std::ofstream(dir / "props.txt") << c.row;
    const std::string command =
        std::string(HUNTSCOPE_BINARY_DIR) + "/src/huntscope-modelgen --tables " + dir.string() +
        " --out " + (dir / "out").string() + " > /dev/null 2> " + (dir / "err").string();
    // The exit status must report the failure too, since a build step goes by that and not by the
    // text.
    EXPECT_NE(std::system(command.c_str()), 0) << c.row;
    std::ifstream err(dir / "err");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.error), std::string::npos) << text;
  }
  fs::remove_all(dir);
}

}  // namespace

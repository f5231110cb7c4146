// huntscope-adconfig: the check report of a whole chain, and the program's encrypt,
// decrypt and error paths.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ad_config_fixture.h"
#include "ads/config/AdConfigCheck.h"

namespace {

constexpr const char* kPassword = "check-tool-pw15";

class CheckToolTest : public ::testing::Test {
 protected:
  CheckToolTest() {
    hs::reset_run_state();
    dir = adtest::per_test_dir("hs-check-");
    for (const char* name : {"local", "account", "global"})
      write(std::string(name) + ".env",
            adtest::encrypt(adtest::fixture_xml(std::string(name) + ".xml"), kPassword));
  }
  ~CheckToolTest() override {
    hs::reset_run_state();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  AdConfigCheckInput chain() const {
    return {kPassword, path("local.env"), path("account.env"), path("global.env"), {}};
  }

  struct Run {
    int status;
    std::string out;
  };
  // Runs the built program with the password in PW_FOR_TEST.
  static Run run_tool(const std::string& arguments) {
    const std::string tool = std::string(HUNTSCOPE_BINARY_DIR) + "/src/huntscope-adconfig";
    ::setenv("PW_FOR_TEST", kPassword, 1);
    FILE* pipe = ::popen((tool + " " + arguments + " 2>/dev/null").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }

  std::filesystem::path dir;
};

bool has(const std::string& json, const std::string& member) {
  return json.find(member) != std::string::npos;
}

// The line of one member ("name": value), which holds the whole value for lists.
std::string member_line(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"" + name + "\": ");
  if (at == std::string::npos) return {};
  return json.substr(at, json.find('\n', at) - at);
}

TEST_F(CheckToolTest, ReportsWhatTheWholeChainApplies) {
  const AdConfigCheckReport report = run_ad_config_check(chain());
  ASSERT_TRUE(report.ok) << report.json;
  const std::string& j = report.json;
  EXPECT_TRUE(has(j, R"("stages": ["local", "Acount", "Global"])"));
  EXPECT_TRUE(has(j, R"("Admobbanner": "ca-app-pub-4455667788990011/2000000100")"));
  EXPECT_TRUE(has(j, R"("UnityId": "3311225")"));
  EXPECT_TRUE(has(j, R"("Account_Name": "Fixture Studio Global")"));
  EXPECT_TRUE(has(j, R"("checkFull_Exit": true)"));
  EXPECT_TRUE(has(j, R"("is_ParsingDone": true)"));
  // The global file has no CheckAdmb: the account file's lists stay, blanks and all.
  EXPECT_TRUE(has(j, R"(["admob", " fb", "", "unityad"])"));
  EXPECT_TRUE(has(j, R"(["10", "20", "30", "40", "50", ""])"));
  // "no" in the global file withdrew the icons but kept the full-screen house ads.
  EXPECT_TRUE(has(j, R"("checkAdIcon": false)"));
  EXPECT_TRUE(has(j, R"("Iconlist": [])"));
  EXPECT_TRUE(has(member_line(j, "FullInst_list"),
                  "cdn.account2.example/house/full/com.fixture.promo5.png?dl=1\"]"));
  EXPECT_TRUE(has(j, R"("checkAdmob": false)"));
  EXPECT_TRUE(has(j, R"("Game_UR": "")"));
  EXPECT_TRUE(has(j, R"("ICON_AdI": "")"));
  EXPECT_FALSE(has(j, "\"error\""));
  EXPECT_FALSE(has(j, kPassword));
}

TEST_F(CheckToolTest, SlotsNeverGivenAreNull) {
  write("empty.env", adtest::encrypt("<Config/>", kPassword));
  const AdConfigCheckReport report =
      run_ad_config_check({kPassword, path("empty.env"), {}, {}, {}});
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(has(report.json, R"("AdmobInter": null)"));
  EXPECT_TRUE(has(report.json, R"("FB_InterId": null)"));
  EXPECT_TRUE(has(report.json, "\"order_lists\": [\n    [],\n    [],"));
}

TEST_F(CheckToolTest, InstalledAppsAreLeftOutOfTheHouseAdLists) {
  AdConfigCheckInput input = chain();
  input.global_file.reset();
  input.installed = {"com.fixture.promo0"};
  const AdConfigCheckReport report = run_ad_config_check(input);
  ASSERT_TRUE(report.ok);
  const std::string icons = member_line(report.json, "Iconlist");
  const std::string fullscreen = member_line(report.json, "FullInst_list");
  EXPECT_FALSE(has(icons, "com.fixture.promo0.png"));
  EXPECT_TRUE(has(icons, "cdn.account2.example/house/icons/com.fixture.promo1.png"));
  EXPECT_FALSE(has(fullscreen, "com.fixture.promo0.png"));
  EXPECT_TRUE(has(fullscreen, "com.fixture.promo5.png"));
  EXPECT_TRUE(has(report.json, R"("checkAdIcon": true)"));
}

TEST_F(CheckToolTest, FileThatDoesNotOpenStopsTheChainThere) {
  write("damaged.env", "not an envelope");
  AdConfigCheckInput input = chain();
  input.account_file = path("damaged.env");
  const AdConfigCheckReport report = run_ad_config_check(input);
  EXPECT_FALSE(report.ok);
  EXPECT_TRUE(has(report.json, R"("stages": ["local"])"));
  EXPECT_TRUE(has(report.json, "\"file\": \"" + path("damaged.env") + "\""));
  EXPECT_TRUE(has(report.json, R"("stage": "Acount")"));
  EXPECT_TRUE(has(report.json, "Base64"));
  // What the packaged file set is still reported.
  EXPECT_TRUE(has(report.json, R"("Account_Name": "Fixture Studio")"));
}

TEST_F(CheckToolTest, GlobalFileThatIsNotXmlStopsTheChainThere) {
  write("two-roots.env", adtest::encrypt("<c><ADDIDs AdmbBan_ID=\"g\"/></c><x/>", kPassword));
  AdConfigCheckInput input = chain();
  input.global_file = path("two-roots.env");
  const AdConfigCheckReport report = run_ad_config_check(input);
  EXPECT_FALSE(report.ok);
  EXPECT_TRUE(has(report.json, R"("stages": ["local", "Acount"])"));
  EXPECT_TRUE(has(report.json, R"("stage": "Global")"));
  EXPECT_TRUE(has(report.json, "junk after document element"));
  EXPECT_TRUE(has(report.json, R"("is_ParsingDone": false)"));
}

TEST_F(CheckToolTest, WarnsOfEveryStageThatLeavesANetworkWithoutIds) {
  write("no-ids.env", adtest::encrypt(R"(<c><ADDIDs Unity_ID="" AdmbVideo_ID=""/></c>)", kPassword));
  AdConfigCheckInput input = chain();
  const std::string json_before = run_ad_config_check(input).json;
  EXPECT_TRUE(run_ad_config_check(input).warnings.empty());
  input.global_file = path("no-ids.env");
  const AdConfigCheckReport report = run_ad_config_check(input);
  ASSERT_TRUE(report.ok);
  EXPECT_EQ(report.warnings, (std::vector<std::string>{
                                 R"(stage Global leaves network "fb" without ids)",
                                 R"(stage Global leaves network "unityad" without ids)"}));
  // The report itself is what it always was.
  EXPECT_FALSE(has(report.json, "warning"));
  EXPECT_TRUE(has(json_before, R"("FB_InterId": "global_7_1234567890123463")"));
}

// The development files served by scripts/dev-server.sh give every network its ids at every
// stage, so a phone run against them fills from all three.
TEST_F(CheckToolTest, TheDevelopmentFilesGiveEveryNetworkIds) {
  const std::string folder = std::string(HUNTSCOPE_SOURCE_DIR) + "/assets/ad-config/";
  for (const char* name : {"packaged", "account", "global"})
    write(std::string(name) + ".dev", adtest::encrypt(adtest::read_file(folder + name + ".xml"),
                                                      kPassword));
  const AdConfigCheckReport report = run_ad_config_check(
      {kPassword, path("packaged.dev"), path("account.dev"), path("global.dev"), {}});
  ASSERT_TRUE(report.ok) << report.json;
  EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
  EXPECT_TRUE(has(report.json, R"("stages": ["local", "Acount", "Global"])"));
}

TEST_F(CheckToolTest, ProgramEncryptsDecryptsAndChecks) {
  write("plain.xml", adtest::fixture_xml("local.xml"));
  const Run encrypted = run_tool("encrypt --password-env PW_FOR_TEST --output " + path("made.env") +
                                 " " + path("plain.xml"));
  ASSERT_EQ(encrypted.status, 0);
  const Run decrypted = run_tool("decrypt --password-env PW_FOR_TEST " + path("made.env"));
  EXPECT_EQ(decrypted.status, 0);
  EXPECT_EQ(decrypted.out, adtest::fixture_xml("local.xml"));

  const Run checked =
      run_tool("check --password-env PW_FOR_TEST --local " + path("made.env") + " --account " +
               path("account.env") + " --global " + path("plain.xml"));
  EXPECT_EQ(checked.status, 1);
  EXPECT_TRUE(has(checked.out, R"("stages": ["local", "Acount"])"));
  EXPECT_TRUE(has(checked.out, R"("stage": "Global")"));

  EXPECT_EQ(run_tool("decrypt --password-env NO_SUCH_VARIABLE_HERE " + path("made.env")).status, 2);
  EXPECT_EQ(run_tool("decrypt " + path("made.env")).status, 2);
  EXPECT_EQ(run_tool("check --password-env PW_FOR_TEST").status, 2);
}

}  // namespace

namespace {

// The build encrypts the packaged configuration with its own password; the game opens it
// and finds the development addresses on this machine.
TEST(PackagedConfiguration, BuildOutputOpensWithTheBuildPassword) {
  hs::reset_run_state();
  const std::string packaged = std::string(HUNTSCOPE_BINARY_DIR) + "/assets/Data.xml";
  const ConfigFileText file = read_config_file(packaged);
  ASSERT_TRUE(file.ok) << packaged << ": " << file.error;
  EXPECT_EQ(file.text.find("<"), std::string::npos);  // no plain XML in the build output
  ReaderXMLData reader;
  reader.type_xml = XMLType::local;
  const ConfigApplyResult applied = reader.apply_envelope(file.text);
  ASSERT_TRUE(applied.ok) << applied.error;
  EXPECT_EQ(reader.Account_UR.rfind("http://127.0.0.1:", 0), 0u) << reader.Account_UR;
  EXPECT_EQ(reader.Game_UR.rfind("http://127.0.0.1:", 0), 0u) << reader.Game_UR;
  hs::reset_run_state();
}

}  // namespace

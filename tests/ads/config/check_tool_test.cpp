// huntscope-adconfig: the check report of a whole chain, and the program's encrypt,
// decrypt and error paths.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ad_config_fixture.h"
#include "ads/config/AdConfigCheck.h"

namespace {

// The same password encrypts the fixture files, goes into the in-process checks and is handed to
// the program through the environment, so both routes open the same files.
constexpr const char* kPassword = "check-tool-pw15";

// Gives each test its own folder with three freshly encrypted stage files, which a test can
// overwrite or replace by name. The run state is reset before and after, so ids set by one check
// don't leak into the next test.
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
    // The error_code form reports a failed removal instead of throwing, which matters in a
    // destructor; the result is ignored.
    std::filesystem::remove_all(dir, ec);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void write(const std::string& name, const std::string& content) const {
    // Binary mode keeps the bytes exact. The temporary stream closes at the end of the statement,
    // so the file is complete when write returns.
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  AdConfigCheckInput chain() const {
    // The order is password, packaged, account and global file, then the installed packages, here
    // none. Tests drop a stage by resetting its file.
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
    // The child inherits the variable set just before. Its error output is thrown away, so the
    // captured text is standard output alone and can be parsed as JSON.
    FILE* pipe = ::popen((tool + " " + arguments + " 2>/dev/null").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose waits for the program and returns a wait status, not the exit code, so it must be
    // unpacked before comparing. A program ended by a signal becomes -1, which matches none of the
    // expected codes.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }

  std::filesystem::path dir;
};

using Json = nlohmann::json;
using Strings = std::vector<std::string>;

// The report as a JSON document; a report that does not parse fails the test.
Json parsed(const std::string& text) {
  // With exceptions off, a syntax error gives a discarded value, which the next line turns into a
  // test failure showing the text.
  Json j = Json::parse(text, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << "not JSON:\n" << text;
  return j;
}

// True if some string in the list contains the fragment. An empty or null list gives false, so an
// expected absence says little unless another check shows the list is filled.
bool holds(const Json& list, const std::string& fragment) {
  for (const Json& item : list)
    if (item.get<std::string>().find(fragment) != std::string::npos) return true;
  return false;
}

TEST_F(CheckToolTest, ReportsWhatTheWholeChainApplies) {
  const AdConfigCheckReport report = run_ad_config_check(chain());
  ASSERT_TRUE(report.ok) << report.json;
  // Indexing a const document cannot insert a missing key, so the keys read below must exist. A
  // key that may be absent, such as "error", is tested with contains.
  const Json j = parsed(report.json);
  const Json& ids = j["AdIDs"];
  EXPECT_EQ(j["stages"], (Strings{"local", "Acount", "Global"}));
  EXPECT_EQ(ids["Admobbanner"], "ca-app-pub-4455667788990011/2000000100");
  EXPECT_EQ(ids["UnityId"], "3311225");
  EXPECT_EQ(ids["Account_Name"], "Fixture Studio Global");
  EXPECT_EQ(ids["checkFull_Exit"], true);
  EXPECT_EQ(ids["is_ParsingDone"], true);
  // The global file has no CheckAdmb: the account file's lists stay, blanks and all.
  ASSERT_EQ(j["order_lists"].size(), 6u);
  // Text such as "admob, fb,,unityad" splits into these four tokens: the blank before fb stays,
  // and two adjacent commas give an empty token.
  EXPECT_EQ(j["order_lists"][1], (Strings{"admob", " fb", "", "unityad"}));
  EXPECT_EQ(j["order_lists"][5], (Strings{"10", "20", "30", "40", "50", ""}));
  // "no" in the global file withdrew the icons but kept the full-screen house ads.
  EXPECT_EQ(ids["checkAdIcon"], false);
  EXPECT_EQ(ids["Iconlist"], Json::array());
  ASSERT_FALSE(ids["FullInst_list"].empty());
  EXPECT_EQ(ids["FullInst_list"].back(),
            "https://cdn.account2.example/house/full/com.fixture.promo5.png?dl=1");
  EXPECT_EQ(j["reader"]["checkAdmob"], false);
  EXPECT_EQ(j["reader"]["Game_UR"], "");
  EXPECT_EQ(j["reader"]["ICON_AdI"], "");
  EXPECT_FALSE(j.contains("error"));
  // The report is meant to be printed, so the password must not occur anywhere in it.
  EXPECT_EQ(report.json.find(kPassword), std::string::npos);
}

TEST_F(CheckToolTest, SlotsNeverGivenAreNull) {
  // The file opens and parses but holds no ADDIDs record, so not even the defaults are filled in.
  // The report shows such slots as null, not as an empty string.
  write("empty.env", adtest::encrypt("<Config/>", kPassword));
  const AdConfigCheckReport report =
      run_ad_config_check({kPassword, path("empty.env"), {}, {}, {}});
  ASSERT_TRUE(report.ok);
  const Json j = parsed(report.json);
  EXPECT_TRUE(j["AdIDs"]["AdmobInter"].is_null());
  EXPECT_TRUE(j["AdIDs"]["FB_InterId"].is_null());
  // All six lists are still present, each empty.
  EXPECT_EQ(j["order_lists"], Json(std::vector<Strings>(6)));
}

TEST_F(CheckToolTest, InstalledAppsAreLeftOutOfTheHouseAdLists) {
  AdConfigCheckInput input = chain();
  // The fixture's global file withdraws the icons and would leave Iconlist empty, so the chain
  // stops at the account file, where icons are listed.
  input.global_file.reset();
  input.installed = {"com.fixture.promo0"};
  const AdConfigCheckReport report = run_ad_config_check(input);
  ASSERT_TRUE(report.ok);
  // Kept in a named variable because ids refers into it; a reference into a temporary document
  // would dangle.
  const Json report_json = parsed(report.json);
  const Json& ids = report_json["AdIDs"];
  EXPECT_FALSE(holds(ids["Iconlist"], "com.fixture.promo0.png"));
  EXPECT_TRUE(holds(ids["Iconlist"], "cdn.account2.example/house/icons/com.fixture.promo1.png"));
  EXPECT_FALSE(holds(ids["FullInst_list"], "com.fixture.promo0.png"));
  EXPECT_TRUE(holds(ids["FullInst_list"], "com.fixture.promo5.png"));
  EXPECT_EQ(ids["checkAdIcon"], true);
}

TEST_F(CheckToolTest, FileThatDoesNotOpenStopsTheChainThere) {
  write("damaged.env", "not an envelope");
  AdConfigCheckInput input = chain();
  input.account_file = path("damaged.env");
  const AdConfigCheckReport report = run_ad_config_check(input);
  EXPECT_FALSE(report.ok);
  const Json j = parsed(report.json);
  // The failing stage isn't counted, and the global file after it is not applied.
  EXPECT_EQ(j["stages"], Strings{"local"});
  EXPECT_EQ(j["error"]["file"], path("damaged.env"));
  EXPECT_EQ(j["error"]["stage"], "Acount");
  EXPECT_NE(j["error"]["reason"].get<std::string>().find("Base64"), std::string::npos)
      << j["error"];
  // What the packaged file set is still reported.
  EXPECT_EQ(j["AdIDs"]["Account_Name"], "Fixture Studio");
}

// Names and reasons come from outside (file names, decoded text); the report stays JSON
// whatever characters they hold.
TEST_F(CheckToolTest, ReportStaysJsonWhateverTheFileNameHolds) {
  // The names cover a quote and a backslash, control characters, and a byte that is not valid
  // UTF-8.
  for (const char* raw : {"quote\"and\\back.env", "tab\tnew\nline.env", "bad-\xff.env"}) {
    const std::string name = raw;
    write(name, "not an envelope");
    AdConfigCheckInput input = chain();
    input.local_file = path(name);
    input.account_file.reset();
    input.global_file.reset();
    const AdConfigCheckReport report = run_ad_config_check(input);
    EXPECT_FALSE(report.ok);
    const Json j = parsed(report.json);
    EXPECT_EQ(j["error"]["stage"], "local") << name;
    // JSON text must be Unicode, so the raw 0xff byte can't come back unchanged. For that name
    // only valid JSON and the right stage are required.
    if (name.find('\xff') == std::string::npos) {
      EXPECT_EQ(j["error"]["file"], path(name));
    }
  }
}

TEST_F(CheckToolTest, GlobalFileThatIsNotXmlStopsTheChainThere) {
  // The envelope itself opens correctly; the fault is a second root element after a complete first
  // one, so the refusal comes from the XML parser.
  write("two-roots.env", adtest::encrypt("<c><ADDIDs AdmbBan_ID=\"g\"/></c><x/>", kPassword));
  AdConfigCheckInput input = chain();
  input.global_file = path("two-roots.env");
  const AdConfigCheckReport report = run_ad_config_check(input);
  EXPECT_FALSE(report.ok);
  const Json j = parsed(report.json);
  EXPECT_EQ(j["stages"], (Strings{"local", "Acount"}));
  EXPECT_EQ(j["error"]["stage"], "Global");
  EXPECT_NE(j["error"]["reason"].get<std::string>().find("junk after document element"),
            std::string::npos)
      << j["error"];
  // The flag is true after a complete chain and must stay false when the global stage fails.
  EXPECT_EQ(j["AdIDs"]["is_ParsingDone"], false);
}

TEST_F(CheckToolTest, WarnsOfEveryStageThatLeavesANetworkWithoutIds) {
  // Unity_ID is present but empty, so no default replaces it and the network has no id.
  // AdmbVideo_ID is empty too, yet admob isn't reported because its omitted ids take their
  // defaults. The fb ids are omitted and their default is empty, so fb is reported.
  write("no-ids.env",
        adtest::encrypt(R"(<c><ADDIDs Unity_ID="" AdmbVideo_ID=""/></c>)", kPassword));
  AdConfigCheckInput input = chain();
  const std::string json_before = run_ad_config_check(input).json;
  EXPECT_TRUE(run_ad_config_check(input).warnings.empty());
  input.global_file = path("no-ids.env");
  const AdConfigCheckReport report = run_ad_config_check(input);
  ASSERT_TRUE(report.ok);
  EXPECT_EQ(report.warnings,
            (std::vector<std::string>{R"(stage Global leaves network "fb" without ids)",
                                      R"(stage Global leaves network "unityad" without ids)"}));
  // The report itself is what it always was.
  EXPECT_EQ(report.json.find("warning"), std::string::npos);
  // In the unchanged chain the global file does supply an fb id, which is why that run gave no
  // warnings.
  EXPECT_EQ(parsed(json_before)["AdIDs"]["FB_InterId"], "global_7_1234567890123463");
}

// The development files served by scripts/dev-server.sh give every network its ids at every
// stage, so a phone run against them fills from all three.
TEST_F(CheckToolTest, TheDevelopmentFilesGiveEveryNetworkIds) {
  const std::string folder = std::string(HUNTSCOPE_SOURCE_DIR) + "/assets/ad-config/";
  for (const char* name : {"packaged", "account", "global"})
    write(std::string(name) + ".dev",
          adtest::encrypt(adtest::read_file(folder + name + ".xml"), kPassword));
  const AdConfigCheckReport report = run_ad_config_check(
      {kPassword, path("packaged.dev"), path("account.dev"), path("global.dev"), {}});
  ASSERT_TRUE(report.ok) << report.json;
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
  EXPECT_EQ(parsed(report.json)["stages"], (Strings{"local", "Acount", "Global"}));
}

TEST_F(CheckToolTest, ProgramEncryptsDecryptsAndChecks) {
  write("plain.xml", adtest::fixture_xml("local.xml"));
  const Run encrypted = run_tool("encrypt --password-env PW_FOR_TEST --output " + path("made.env") +
                                 " " + path("plain.xml"));
  ASSERT_EQ(encrypted.status, 0);
  const Run decrypted = run_tool("decrypt --password-env PW_FOR_TEST " + path("made.env"));
  EXPECT_EQ(decrypted.status, 0);
  // Encrypting and decrypting must return the input byte for byte, with nothing added to standard
  // output.
  EXPECT_EQ(decrypted.out, adtest::fixture_xml("local.xml"));

  // The packaged file was made by the program and the account file by the test helper, so both
  // must be accepted. The plain XML given as the global file isn't an envelope and fails at that
  // stage.
  const Run checked =
      run_tool("check --password-env PW_FOR_TEST --local " + path("made.env") + " --account " +
               path("account.env") + " --global " + path("plain.xml"));
  // A chain that fails exits with 1 but still prints its report.
  EXPECT_EQ(checked.status, 1);
  const Json j = parsed(checked.out);
  EXPECT_EQ(j["stages"], (Strings{"local", "Acount"}));
  EXPECT_EQ(j["error"]["stage"], "Global");

  // Exit code 2 marks a call that cannot begin: a variable that isn't set, no password option, or
  // no file to check.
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
  // The text read is still the envelope. Base64 has no "<", so finding one would mean that markup
  // had been left readable.
  EXPECT_EQ(file.text.find('<'), std::string::npos);  // no plain XML in the build output
  ReaderXMLData reader;
  reader.type_xml = XMLType::local;
  // No password is passed here, so the reader must open the file with the one it uses by itself,
  // which has to match the build's.
  const ConfigApplyResult applied = reader.apply_envelope(file.text);
  ASSERT_TRUE(applied.ok) << applied.error;
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // address begins with this prefix. The port is left open.
  EXPECT_EQ(reader.Account_UR.rfind("http://127.0.0.1:", 0), 0u) << reader.Account_UR;
  EXPECT_EQ(reader.Game_UR.rfind("http://127.0.0.1:", 0), 0u) << reader.Game_UR;
  hs::reset_run_state();
}

}  // namespace

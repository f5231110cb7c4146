#pragma once
// Shared pieces of the ad configuration tests: configuration files made from the plain XML
// fixtures with the project's encryptor (checked against the independent known answers
// first), a local server for the account and global files, and an engine fixture with the
// menu scene, the ad caller and house-ad loader templates and a frame step that lets web
// requests finish without advancing game time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "ads/config/AdDefaults.h"
#include "ads/config/AdIDs.h"
#include "ads/config/ReaderXMLController.h"
#include "ads/config/StringCipher.h"
#include "common/engine_fixture.h"
#include "fixtures/local_http_server.h"
#include "platform/services/cipher.h"
#include "platform/services/device.h"
#include "platform/services/files.h"
#include "platform/services/web.h"
#include "support/web_requests.h"

namespace adtest {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder for the running test (parallel test processes never share one).
inline std::filesystem::path per_test_dir(const std::string& prefix) {
  const auto dir = std::filesystem::temp_directory_path() /
                   (prefix + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string fixture_xml(const std::string& name) {
  const std::string text = read_file(std::string(HUNTSCOPE_FIXTURES_DIR) + "/adconfig/" + name);
  EXPECT_FALSE(text.empty()) << "missing fixture " << name;
  return text;
}

// One named value of a section of rijndael256.txt.
inline std::string known_answer(const std::string& section, const std::string& key) {
  std::ifstream in(std::string(HUNTSCOPE_FIXTURES_DIR) + "/known-answers/rijndael256.txt");
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.rfind("[", 0) == 0) {
      current = line.substr(1, line.find(']') - 1);
      continue;
    }
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (current == section && name == key) {
      std::string rest;
      std::getline(fields, rest);
      rest.erase(0, rest.find_first_not_of(' '));
      return rest;
    }
  }
  ADD_FAILURE() << "no known answer " << section << "/" << key;
  return {};
}

// Configuration envelopes for the tests. The encryptor is only trusted once it reproduces
// the independent known-answer envelope byte for byte.
inline bool encryptor_matches_known_answer() {
  static const bool matches = [] {
    const hs::CipherResult made = hs::encrypt_envelope_with(
        known_answer("envelope", "plaintext"), known_answer("envelope", "password"),
        std::string(32, '\x11'), std::string(32, '\x22'));
    return made.ok && made.text == known_answer("envelope", "envelope");
  }();
  return matches;
}

inline std::string encrypt(const std::string& xml,
                           std::string_view password = AdDefaults::ConfigPassword) {
  EXPECT_TRUE(encryptor_matches_known_answer()) << "the encryptor fails its known answers";
  const hs::CipherResult made = StringCipher::Encrypt(xml, password);
  EXPECT_TRUE(made.ok) << made.error;
  return made.text;
}

// Serves whatever the test puts in `files` (path -> body); anything else is a 404.
class ConfigServer {
 public:
  ConfigServer() {
    server_.server().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      }
      res.set_content(it->second, "text/plain");
    });
    // One request per connection: the game's shared web client outlives this server, and a
    // connection it kept open would hold up the server's shutdown.
    server_.server().set_keep_alive_max_count(1);
    server_.start();
  }
  void put(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = std::move(body);
  }
  std::string url(const std::string& path) const { return server_.url(path); }

 private:
  hs_test::LocalHttpServer server_;
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
};

// Counts objects made from a template.
struct MadeCounter : hs::Component {
  explicit MadeCounter(int* counter) { ++*counter; }
};

class ReaderTest : public hs::testing::EngineTest {
 protected:
  ReaderTest() {
    assets_dir = per_test_dir("hs-adconfig-");
    hs::set_streaming_assets_dir(assets_dir);
    hs::force_internet(true);
    engine->set_build_list({{"menu", [](hs::Engine&, hs::Scene&) {}},
                            {"FullScrenInstertitial", [](hs::Engine&, hs::Scene&) {}}});
    engine->load_scene_now("menu");
  }
  ~ReaderTest() override {
    hs::set_streaming_assets_dir({});
    std::error_code ec;
    std::filesystem::remove_all(assets_dir, ec);
  }

  void write_packaged(const std::string& content) {
    std::ofstream(assets_dir / "Data.xml", std::ios::binary) << content;
  }
  // A packaged file that names the server's account and global files.
  std::string packaged_naming_server(const std::string& extra_attributes = {}) {
    return "<Config><ADDIDs AO_UR=\"" + server.url("/account.xml") + "\" GO_UR=\"" +
           server.url("/global.xml") + "\" " + extra_attributes + "/></Config>";
  }

  hs::Template ads_caller_template() {
    return {"AdsCaller", [this](hs::SceneObject& root) { root.add<MadeCounter>(&ad_callers); }};
  }
  hs::Template icon_loader_template() {
    return {"AdIcon_Loader",
            [this](hs::SceneObject& root) { root.add<MadeCounter>(&icon_loaders); }};
  }

  // Creates the reader as the main menu does.
  void create_reader() {
    hs::Template reader{"xml_Readerobj", [this](hs::SceneObject& root) {
                          root.add<ReaderXMLController>(ads_caller_template(),
                                                        icon_loader_template());
                        }};
    engine->instantiate(reader);
  }

  // One frame, after every pending web request has finished: network latency never counts
  // as game time, so timings stay deterministic.
  void frame() {
    hs_test::finish_web_requests();
    step(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  bool reader_object_alive() const { return engine->find_component<ReaderXMLController>(); }

  std::filesystem::path assets_dir;
  ConfigServer server;
  int ad_callers = 0;
  int icon_loaders = 0;
};

}  // namespace adtest

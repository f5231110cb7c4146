// A house-ad picture that cannot be downloaded from a real web server: the log names the
// address and the reason, whatever the reason is.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/house/HouseAdFiles.h"
#include "common/engine_fixture.h"
#include "platform/core/log.h"
#include "reliability/nginx_server.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Asks for the same package and slot each time, so only the link differs between cases. The
// picture itself is ignored; the test needs to know just that the fetch ended and whether anything
// was stored.
class PictureFetch : public hs::Component {
 public:
  std::string link;
  bool finished = false;
  bool cached = false;
  void on_start() override { HS_START_ROUTINE(Fetch); }
  hs::Routine Fetch() {
    return house_ads::fetch_picture("com.pub.a", "#icon", link,
                                    [this](std::shared_ptr<hs::Picture>, bool stored) {
                                      finished = true;
                                      cached = stored;
                                    });
  }
};

class HousePictureFailuresTest : public hs::testing::EngineTest {
 protected:
  hs_test::FreshDataDir data;
  hs_test::NginxServer nginx;
};

TEST_F(HousePictureFailuresTest, TheLogNamesTheAddressAndTheReason) {
  ASSERT_EQ(nginx.error(), "");
  struct Case {
    std::string address;
    std::string reason;
  };
  // Two cases are plain HTTP errors, one never stops redirecting, and the last fails in the TLS
  // handshake, before any HTTP status exists.
  const std::vector<Case> cases = {
      {nginx.url("/error"), "HTTP 500"},
      {nginx.url("/missing.txt"), "HTTP 404"},
      {nginx.url("/loop"), "redirects"},
      {nginx.tls_url("/hello.txt"), "certificate"},  // an authority the game does not trust
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // A new capture for each case keeps the count below from including lines of earlier ones.
    hs::LogCapture log;
    auto& fetch = engine->create_object("fetch").add<PictureFetch>();
    fetch.link = c.address + "/com.pub.a.png";
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!fetch.finished && Clock::now() < deadline) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(fetch.finished);
    EXPECT_FALSE(fetch.cached);
    // The address is followed directly by "not downloaded", so the file name appended to the link
    // above must not appear in the logged address.
    const std::string line = "house ad: picture " + c.address + " not downloaded: ";
    // Exactly one line is expected: a failure that is logged twice fails the test just as a silent
    // one does.
    ASSERT_EQ(log.count_containing(line), 1) << (log.lines().empty() ? "" : log.texts().back());
    for (const std::string& text : log.texts()) {
      if (text.find(line) != std::string::npos) {
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
      }
    }
    engine->destroy(&fetch.object());
    step();
  }
}

}  // namespace

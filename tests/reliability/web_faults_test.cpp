// Bad answers from a real web server: every request ends with a clear error, and the
// game keeps running frames while requests hang, trickle or break off.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/engine_fixture.h"
#include "platform/services/web.h"
#include "reliability/nginx_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fetches each address in its own routine, the way game code waits on a download, and
// notes the frame on which each finished.
class Fetcher : public hs::Component {
 public:
  struct Job {
    std::string url;
    std::shared_ptr<hs::WebRequest> request;
    std::uint64_t started_frame = 0;
    std::uint64_t finished_frame = 0;
  };
  hs::WebClient* client = nullptr;
  std::vector<Job> jobs;
  int frames = 0;

  void fetch(std::string url) { jobs.push_back({std::move(url), nullptr, 0, 0}); }
  bool all_finished() const {
    for (const auto& job : jobs)
      if (job.finished_frame == 0) return false;
    return !jobs.empty();
  }

  void on_start() override {
    for (std::size_t i = 0; i < jobs.size(); ++i) HS_START_ROUTINE(Fetch, i);
  }
  void on_frame() override { ++frames; }

  hs::Routine Fetch(std::size_t index) {
    auto request = client->get_text(jobs[index].url);
    jobs[index].request = request;
    jobs[index].started_frame = hs::time().frame_count;
    co_await hs::wait_for(request);
    jobs[index].finished_frame = hs::time().frame_count;
  }
};

class WebFaultsTest : public hs::testing::EngineTest {
 protected:
  WebFaultsTest() {
    hs::WebSettings settings;
    settings.total_timeout_seconds = 3.0;  // the trickling answer needs minutes
    settings.ca_file = nginx.ca_file().string();
    client = std::make_unique<hs::WebClient>(settings);
    engine->add_system(std::make_unique<hs::WebSystem>(*client));
  }
  ~WebFaultsTest() override { client->cancel_all(); }

  Fetcher& fetcher_for(const std::vector<std::string>& urls) {
    auto& fetcher = engine->create_object("fetcher").add<Fetcher>();
    fetcher.client = client.get();
    for (const auto& url : urls) fetcher.fetch(url);
    return fetcher;
  }

  // Steps frames until every request finished; the wall-clock bound only ends a broken
  // run, nothing is asserted about time.
  void run_until_finished(const Fetcher& fetcher) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    step();
    while (!fetcher.all_finished() && Clock::now() < deadline) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(fetcher.all_finished()) << "requests still pending after 60 s";
  }

  hs_test::NginxServer nginx;
  std::unique_ptr<hs::WebClient> client;
};

TEST_F(WebFaultsTest, EveryBadAnswerEndsWithAClearErrorWhileFramesRun) {
  ASSERT_EQ(nginx.error(), "");
  struct Case {
    std::string path;
    std::string error_part;
    long status;
    // A second answer that is as bad and must be reported as clearly: on a loaded machine
    // the front server can give up on its upstream before the first byte and answer 504.
    std::string other_error_part = {};
    long other_status = 0;
  };
  const std::vector<Case> cases = {
      {"/hello.txt", "", 200},
      {"/missing.txt", "HTTP 404", 404},
      {"/error", "HTTP 500", 500},
      {"/slow/body.bin", "Timeout was reached", 200},
      {"/truncated.bin", "partial file", 200, "HTTP 504", 504},
      {"/big.txt", "answer is larger than 1 MiB", 0},
      {"/gzip/zeros.txt", "answer is larger than 1 MiB", 200},
      {"/loop", "Number of redirects hit maximum amount", 302},
  };
  std::vector<std::string> urls;
  for (const auto& c : cases) urls.push_back(nginx.url(c.path));
  Fetcher& fetcher = fetcher_for(urls);
  run_until_finished(fetcher);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const auto& request = *fetcher.jobs[i].request;
    SCOPED_TRACE(c.path + ": " + request.error());
    long status = c.status;
    if (c.error_part.empty()) {
      EXPECT_TRUE(request.ok());
      EXPECT_EQ(request.text(), "hello from nginx");
    } else {
      EXPECT_FALSE(request.ok());
      const bool other = !c.other_error_part.empty() &&
                         request.error().find(c.other_error_part) != std::string::npos;
      EXPECT_NE(request.error().find(other ? c.other_error_part : c.error_part), std::string::npos);
      EXPECT_EQ(request.text(), "") << "a failed answer must not hand on what it got";
      if (other) status = c.other_status;
    }
    if (status != 0) {
      EXPECT_EQ(request.status(), status);
    }
    EXPECT_GT(fetcher.jobs[i].finished_frame, fetcher.jobs[i].started_frame);
  }
  // The quick answers were not held up by the slow ones: the game went on stepping
  // frames between them.
  const auto& slow = fetcher.jobs[3];
  for (std::size_t quick : {0u, 1u, 2u}) {
    EXPECT_LT(fetcher.jobs[quick].finished_frame, slow.finished_frame) << cases[quick].path;
  }
  EXPECT_GE(static_cast<std::uint64_t>(fetcher.frames), slow.finished_frame - slow.started_frame);
  EXPECT_EQ(client->pending(), 0u);
}

TEST_F(WebFaultsTest, OnlyTheGivenAuthorityIsTrustedAndTheHostNameMustMatch) {
  ASSERT_EQ(nginx.error(), "");
  Fetcher& fetcher = fetcher_for({nginx.tls_url("/hello.txt"), nginx.wrong_host_url("/hello.txt")});
  run_until_finished(fetcher);
  const auto& good = *fetcher.jobs[0].request;
  EXPECT_TRUE(good.ok()) << good.error();
  EXPECT_EQ(good.text(), "hello from nginx");
  const auto& wrong_host = *fetcher.jobs[1].request;
  EXPECT_FALSE(wrong_host.ok());
  EXPECT_NE(wrong_host.error().find("SSL"), std::string::npos) << wrong_host.error();
  EXPECT_NE(wrong_host.error().find("127.0.0.1"), std::string::npos) << wrong_host.error();
  EXPECT_EQ(wrong_host.text(), "");

  // A client that trusts only the system's authorities refuses the test server.
  hs::WebClient plain_client;
  auto untrusted = plain_client.get_text(nginx.tls_url("/hello.txt"));
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!untrusted->done() && Clock::now() < deadline) {
    plain_client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(untrusted->done());
  EXPECT_FALSE(untrusted->ok());
  EXPECT_NE(untrusted->error().find("certificate"), std::string::npos) << untrusted->error();
}

}  // namespace

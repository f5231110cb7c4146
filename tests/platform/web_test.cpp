/*
 * Tests the polled web client against servers running on the local machine. A request is handed
 * out at once as a shared handle and moves on only while the client is polled, so most tests start
 * requests, poll until they are done and then read status, text and error. They cover size caps,
 * timeouts, redirects, refused schemes, files from the streaming-assets folder and cancelling. The
 * last part runs a request from a component's routine, with the engine's frames doing the polling.
 */
#include "platform/services/web.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/engine_fixture.h"
#include "fixtures/local_http_server.h"
#include "platform/services/files.h"
#include "platform/core/run_state.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears state left by an earlier test, which includes the shared client and its requests.
    hs::reset_run_state();
    auto& s = server.server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello world", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such file", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(2 * 1024 * 1024, 'x'), "text/plain");
    });
    // Streams without a Content-Length for as long as the client reads.
    s.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      // The provider does not signal an end, so the stream stops only when a write fails because
      // the client has closed the connection.
      res.set_chunked_content_provider("image/png", [](std::size_t, httplib::DataSink& sink) {
        const std::string chunk(64 * 1024, 'p');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get("/picture", [](const httplib::Request&, httplib::Response& res) {
      // The length is given because the body contains a NUL, where a plain C string would end: 8
      // signature bytes and 3 more make 11.
      res.set_content(std::string("\x89PNG\r\n\x1a\n\0\1\2", 11), "image/png");
    });
    s.Get("/loop",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // Each hop counts down by one and hop 0 leads to /hello, so /hop/n takes n + 1 redirects.
      // /hop/4 visits 4, 3, 2, 1 and 0, which makes five.
      const int n = std::stoi(req.matches[1]);
      res.set_redirect(n == 0 ? "/hello" : "/hop/" + std::to_string(n - 1));
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      // Sends an HTTP request on to a local file, to check that the scheme is tested again after a
      // redirect.
      res.set_redirect("file:///etc/passwd");
    });
    // The routes are registered before the server starts to answer.
    server.start();
  }

  // Polls as a frame loop would; each poll must come back at once.
  void run_until_done(hs::WebClient& client, const std::shared_ptr<hs::WebRequest>& req,
                      double limit_seconds = 10.0) {
    // The wall-clock limit turns a request that hangs into a test failure instead of an endless
    // loop.
    const auto deadline = Clock::now() + std::chrono::duration<double>(limit_seconds);
    while (!req->done() && Clock::now() < deadline) {
      const auto before = Clock::now();
      client.poll();
      // Keeps the longest poll of the whole test, over all calls of this helper.
      slowest_poll = std::max(slowest_poll, Clock::now() - before);
      // Gives the server threads time to answer and keeps the loop from spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(req->done()) << req->url() << " did not finish";
  }

  hs_test::LocalHttpServer server;
  Clock::duration slowest_poll{};
};

TEST_F(WebTest, TextAndPictureAnswersArriveWhole) {
  hs::WebClient client;
  auto text = client.get_text(server.url("/hello"));
  auto picture = client.get_picture(server.url("/picture"));
  EXPECT_FALSE(text->done());
  // A poll serves the whole client, so the picture also moves on while this waits for the text.
  run_until_done(client, text);
  run_until_done(client, picture);
  EXPECT_TRUE(text->ok()) << text->error();
  EXPECT_EQ(text->status(), 200);
  EXPECT_EQ(text->text(), "hello world");
  EXPECT_TRUE(picture->ok()) << picture->error();
  EXPECT_EQ(picture->bytes(), std::string("\x89PNG\r\n\x1a\n\0\1\2", 11));
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(WebTest, HttpErrorsFailWithStatusAndText) {
  hs::WebClient client;
  auto req = client.get_text(server.url("/missing"));
  run_until_done(client, req);
  EXPECT_FALSE(req->ok());
  EXPECT_EQ(req->status(), 404);
  EXPECT_EQ(req->error(), "HTTP 404");
  // The server did send a body with the 404, but a failed request does not hand it out as text.
  EXPECT_TRUE(req->text().empty());
}

TEST_F(WebTest, AnswersOverTheCapFail) {
  hs::WebClient client;
  // Declared too large by Content-Length (text cap 1 MiB).
  auto declared = client.get_text(server.url("/big"));
  // Never ends and has no length: stopped once the running total passes the picture cap.
  auto endless = client.get_picture(server.url("/endless"));
  // The 2 MiB answer is over the text cap from its header alone. The endless one arrives in 64 KiB
  // chunks, so 128 of them fill the 8 MiB cap and the next one breaks it.
  run_until_done(client, declared);
  run_until_done(client, endless);
  EXPECT_FALSE(declared->ok());
  EXPECT_NE(declared->error().find("larger than 1 MiB"), std::string::npos) << declared->error();
  EXPECT_FALSE(endless->ok());
  EXPECT_NE(endless->error().find("larger than 8 MiB"), std::string::npos) << endless->error();
  // What was received before the cap was hit is dropped, so no caller sees a partial picture.
  EXPECT_TRUE(endless->bytes().empty());
}

TEST_F(WebTest, SilentServerTimesOutWhilePollingStaysQuick) {
  hs_test::SilentServer silent;
  hs::WebSettings settings;
  // A short limit keeps the test quick, yet is three times the longest poll allowed below, so a
  // poll that waited out the timeout would be noticed.
  settings.total_timeout_seconds = 0.3;
  hs::WebClient client(settings);
  auto req = client.get_text(silent.url("/never"));
  client.poll();
  EXPECT_FALSE(req->done());
  EXPECT_EQ(client.pending(), 1u);
  run_until_done(client, req);
  EXPECT_FALSE(req->ok());
  // Status 0 means that no HTTP answer came at all.
  EXPECT_EQ(req->status(), 0);
  // Leaves out the first letter so that both spellings, with a capital or without, match.
  EXPECT_NE(req->error().find("imeout"), std::string::npos) << req->error();
  EXPECT_LT(slowest_poll, std::chrono::milliseconds(100));
}

TEST_F(WebTest, RedirectsAreFollowedFiveTimesAtMostAndOnlyToHttp) {
  hs::WebClient client;
  auto five = client.get_text(server.url("/hop/4"));  // five redirects to reach /hello
  auto six = client.get_text(server.url("/hop/5"));
  auto loop = client.get_text(server.url("/loop"));
  auto to_file = client.get_text(server.url("/to-file"));
  for (const auto& r : {five, six, loop, to_file}) run_until_done(client, r);
  EXPECT_TRUE(five->ok()) << five->error();
  EXPECT_EQ(five->text(), "hello world");
  EXPECT_FALSE(six->ok());
  EXPECT_FALSE(loop->ok());
  EXPECT_NE(loop->error().find("redirect"), std::string::npos) << loop->error();
  EXPECT_FALSE(to_file->ok());
  EXPECT_TRUE(to_file->text().empty());
}

// These fail inside get_text itself: the handle is done before any poll and does not count as
// pending. An empty or relative address is refused in the same way as a foreign scheme.
TEST_F(WebTest, OtherSchemesAreRefusedAtOnce) {
  hs::WebClient client;
  for (const char* url : {"ftp://127.0.0.1/x", "gopher://x", "", "relative/x", "jar:file:///x"}) {
    auto req = client.get_text(url);
    EXPECT_TRUE(req->done()) << url;
    EXPECT_FALSE(req->ok()) << url;
    EXPECT_FALSE(req->error().empty()) << url;
  }
  EXPECT_EQ(client.pending(), 0u);
}

// The packaged configuration is read through requests as on the phone; nothing outside the
// streaming-assets folder can be reached that way.
TEST_F(WebTest, StreamingAssetFilesAreReadOnTheNextPoll) {
  hs_test::TempDir assets;
  hs_test::TempDir elsewhere;
  // The folder decides which files may be read, so it must be set before the requests below.
  hs::set_streaming_assets_dir(assets.path());
  ASSERT_TRUE(hs::write_atomic(assets / "Data.xml", std::string_view("ENVELOPE")));
  ASSERT_TRUE(hs::write_atomic(elsewhere / "secret.txt", std::string_view("secret")));
  hs::WebClient client;
  // A bare path and a file address must both reach the same packaged file.
  auto plain = client.get_text((assets / "Data.xml").string());
  auto file_url = client.get_text("file://" + (assets / "Data.xml").string());
  auto missing = client.get_text((assets / "Nope.xml").string());
  auto outside = client.get_text((elsewhere / "secret.txt").string());
  // The path starts with the allowed folder but climbs out through "..", so comparing the
  // beginning of the raw text would let it pass.
  auto climbing =
      client.get_text((assets / ".." / elsewhere.path().filename() / "secret.txt").string());
  auto system = client.get_text("file:///etc/passwd");
  // Even a local file is not read inside the call; the answer waits for the next poll, as with a
  // network request.
  EXPECT_FALSE(plain->done());
  client.poll();
  // The setting is global, so it is cleared as soon as the single poll has read the files.
  hs::set_streaming_assets_dir({});
  EXPECT_TRUE(plain->ok()) << plain->error();
  EXPECT_EQ(plain->text(), "ENVELOPE");
  EXPECT_EQ(file_url->text(), "ENVELOPE");
  EXPECT_FALSE(missing->ok());
  // A missing file reports the status a web server would give, so callers can treat both alike.
  EXPECT_EQ(missing->status(), 404);
  for (const auto& r : {outside, climbing, system}) {
    EXPECT_TRUE(r->done());
    EXPECT_FALSE(r->ok()) << r->url();
    EXPECT_TRUE(r->text().empty()) << r->url();
  }
  EXPECT_EQ(client.pending(), 0u);
}

// Covers the two ways a request ends early: its last handle goes away, or the run state is reset.
TEST_F(WebTest, AbandonedAndResetRequestsStop) {
  hs_test::SilentServer silent;
  hs::WebClient client;
  // Nobody holds the returned handle, so the next poll must drop the request although the server
  // has not answered.
  client.get_text(silent.url("/dropped"));  // handle thrown away at once
  client.poll();
  EXPECT_EQ(client.pending(), 0u);

  auto held = hs::web_client().get_text(silent.url("/held"));
  hs::web_client().poll();
  // The reset reaches the shared client and cancels its requests. The handle held here stays valid
  // and reports why it ended.
  hs::reset_run_state();
  EXPECT_TRUE(held->done());
  EXPECT_EQ(held->error(), "cancelled");
  EXPECT_EQ(hs::web_client().pending(), 0u);
}

// A routine waits on a request the way game code does; the engine's poll step moves it on.
class Downloader : public hs::Component {
 public:
  std::string url;
  std::vector<std::string> steps;
  // The local handle lives in the coroutine across the wait. That is needed, because a request
  // whose last handle is gone is dropped on the next poll.
  hs::Routine Fetch() {
    auto req = hs::request_text(url);
    steps.push_back("started");
    co_await hs::wait_for(req);
    steps.push_back(req->ok() ? "got " + req->text() : "failed " + req->error());
  }
  // The routine reads the address once it starts, so url must be set before the component's first
  // frame.
  void on_start() override { HS_START_ROUTINE(Fetch); }
};

class WebRoutineTest : public hs::testing::EngineTest {
 protected:
  // The constructor runs before SetUp, so the server is already listening when the test body asks
  // for its address.
  WebRoutineTest() {
    server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello world", "text/plain");
    });
    server.start();
  }
  hs_test::LocalHttpServer server;
};

TEST_F(WebRoutineTest, RoutineResumesOnTheFrameAfterTheAnswer) {
  auto& downloader = engine->create_object("downloader").add<Downloader>();
  downloader.url = server.url("/hello");
  step();
  // After one frame the routine has started its request and is suspended at the wait.
  ASSERT_EQ(downloader.steps, std::vector<std::string>{"started"});
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  // Frames alone do not bring the answer, which takes real time, so the loop is bounded by a clock
  // and sleeps between steps.
  while (downloader.steps.size() < 2 && Clock::now() < deadline) {
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(downloader.steps, (std::vector<std::string>{"started", "got hello world"}));
  EXPECT_EQ(hs::web_client().pending(), 0u);
}

}  // namespace

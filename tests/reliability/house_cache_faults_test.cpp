// House-ad pictures cut off on the way: a server that breaks every answer off at a random
// byte, both with a Content-Length it never fulfils and without one (where the cut looks
// like the end of the file to the web layer). Nothing that arrives cut off may land in
// the cache or be shown; the whole picture, once it comes, is cached and decodes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ads/house/HouseAdFiles.h"
#include "common/engine_fixture.h"
#include "platform/services/files.h"
#include "platform/core/random.h"
#include "platform/services/web.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers each connection with the first `cut` bytes of `body`, then closes. Stops by
// itself once the test is over or after a minute without connections.
class CuttingServer {
 public:
  // The port in the zeroed address is 0, so bind lets the kernel pick a free one and getsockname
  // reads it back for url(). Listening starts before the thread does, so a client may connect as
  // soon as the constructor returns; it waits in the backlog until serve() accepts it.
  explicit CuttingServer(std::string body) : body_(std::move(body)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(fd_, 8);
    socklen_t length = sizeof(address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // The thread is joined before the listening socket is closed, so serve() never polls a closed
  // descriptor. An idle server notices stop_ within about 20 ms, the poll time-out.
  ~CuttingServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Atomic, like with_length, because the test thread changes them between fetches while the
  // server thread reads them. 0 sends headers alone; the body's size or more sends all of it.
  std::atomic<std::size_t> cut{0};
  std::atomic<bool> with_length{true};

 private:
  void serve() {
    auto idle_since = Clock::now();
    while (!stop_ && Clock::now() - idle_since < std::chrono::seconds(60)) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      idle_since = Clock::now();
      answer(client);
      ::close(client);
    }
  }
  void answer(int client) {
    std::string request;
    char buffer[2048];
    // A request may arrive in pieces, so it is collected up to the blank line that ends its
    // headers. A client that goes silent for 2 s or hangs up gets no answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
    // The length is that of the whole body even when less is sent: 1000 bytes cut at 400 still
    // promise 1000. Without the header, the closing connection marks the end, so a cut looks
    // complete at the HTTP level.
    if (with_length) head += "Content-Length: " + std::to_string(body_.size()) + "\r\n";
    // MSG_NOSIGNAL below matters when the client has already hung up: the send then fails instead
    // of raising SIGPIPE, which would end the test process.
    const std::string answer = head + "\r\n" + body_.substr(0, cut);
    ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
  }

  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Fetches one house-ad picture the way the loader and the views do.
class Fetch : public hs::Component {
 public:
  std::string link;
  bool finished = false;
  bool shown = false;
  bool cached = false;
  void on_start() override { HS_START_ROUTINE(Run); }
  hs::Routine Run() {
    // The callback writes through `this`, so the component has to stay alive until finished is
    // set.
    return house_ads::fetch_picture(house_ads::package_or_empty(link), "#icon", link,
                                    [this](std::shared_ptr<hs::Picture> picture, bool stored) {
                                      shown = picture != nullptr;
                                      cached = stored;
                                      finished = true;
                                    });
  }
};

// Random red values keep the pixels from compressing to almost nothing, which leaves many
// different places to cut. The fixed seed gives the same picture on each call. Green is the low
// byte of the index, so pixel 300 gets 44.
std::string noisy_png() {
  hs::Picture p{96, 64, {}};
  hs::random::seed(7);
  for (int i = 0; i < 96 * 64; ++i)
    p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(hs::random::range(0, 256)),
                                 static_cast<std::uint8_t>(i), 90, 255});
  const auto png = hs::encode_png(p);
  return {png.begin(), png.end()};
}

std::string noisy_jpeg() {
  const std::string png = noisy_png();
  const hs::PictureResult decoded =
      hs::decode_picture(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  std::string jpeg;
  // stb hands over the JPEG in several chunks, so the callback appends to the string passed as its
  // context.
  stbi_write_jpg_to_func(
      [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
      },
      &jpeg, decoded.picture.width, decoded.picture.height, 4, decoded.picture.rgba.data(), 85);
  return jpeg;
}

class HouseCacheFaultsTest : public hs::testing::EngineTest {
 protected:
  HouseCacheFaultsTest() { hs::ensure_web_system(*engine); }

  // Drives the engine until the callback has run or 20 s have passed. It returns in both cases, so
  // callers check finished before they trust the other flags. The object stays in the engine until
  // the caller destroys it.
  Fetch& fetch(const std::string& link) {
    auto& f = engine->create_object("fetch").add<Fetch>();
    f.link = link;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    step();
    while (!f.finished && Clock::now() < deadline) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return f;
  }

  hs_test::FreshDataDir data;
};

}  // namespace

TEST_F(HouseCacheFaultsTest, PicturesCutOffAtAnyByteAreNeitherCachedNorShown) {
  for (const std::string& body : {noisy_png(), noisy_jpeg()}) {
    // A PNG begins with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    SCOPED_TRACE(body.substr(1, 3) == "PNG" ? "png" : "jpeg");
    CuttingServer server(body);
    const std::string link = server.url("/p/com.example.promo.png");
    // The package name here has to match the one in the link, or the checks below would look for a
    // different file from the one the fetch stores.
    const auto file = house_ads::cache_file("com.example.promo", "#icon");
    ASSERT_TRUE(file);
    // Making the pictures seeds the same generator, so it is seeded again here to give each body a
    // repeatable series of cuts.
    hs::random::seed(20261223);
    for (int attempt = 0; attempt < 60; ++attempt) {
      server.with_length = attempt % 2 == 0;
      server.cut = static_cast<std::size_t>(hs::random::range(0, static_cast<int>(body.size())));
      SCOPED_TRACE("cut at " + std::to_string(server.cut.load()) + " of " +
                   std::to_string(body.size()) +
                   (server.with_length ? " with its length" : " without a length"));
      Fetch& f = fetch(link);
      ASSERT_TRUE(f.finished);
      EXPECT_FALSE(f.shown);
      EXPECT_FALSE(f.cached);
      // Fatal, because a file left behind would make this check fail for all the following
      // attempts too.
      ASSERT_FALSE(hs::file_exists(*file)) << "a cut-off picture was cached";
      engine->destroy(&f.object());
      step();
    }
    // The whole picture, once it comes, is cached and decodes from the cache.
    server.cut = body.size();
    // The last attempt was number 59, an odd one, so with_length is still false: the whole picture
    // must be accepted although nothing announces its size.
    Fetch& whole = fetch(link);
    EXPECT_TRUE(whole.shown);
    EXPECT_TRUE(whole.cached);
    EXPECT_TRUE(house_ads::is_cached("com.example.promo", "#icon"));
    EXPECT_NE(house_ads::cached_picture("com.example.promo", "#icon"), nullptr);
    // Both bodies share one cache file. If the PNG stayed, the first cut JPEG would already fail
    // the check that nothing is cached.
    std::filesystem::remove(*file);
  }
}

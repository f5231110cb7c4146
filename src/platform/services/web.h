#pragma once
// Web requests for text and pictures that never block a frame.
//
// A WebClient starts requests and is polled once per frame on the main thread; each poll
// moves the transfers on (libcurl's multi interface, no threads of our own) and marks the
// requests that finished. Callers keep the shared WebRequest handle and look at done();
// a routine waits with `co_await hs::wait_for(req);`.
//
// Only http and https are fetched (also across redirects), redirects are followed at most
// five times, every request has a connect and a total time-out, and answers are capped in
// size (1 MiB for text, 8 MiB for pictures): a larger answer fails, stopping as soon as its
// Content-Length or the bytes received so far pass the cap.
//
// The packaged configuration is reached through this facility too (as on Android): an
// absolute path or a file:// address inside a streaming-assets folder is read from disk and
// completes on the next poll; any other local path is refused.
//
// Not thread-safe: start, poll and read on the main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace hs {

enum class WebKind { text, picture };

struct WebSettings {
  double connect_timeout_seconds = 10.0;
  double total_timeout_seconds = 30.0;
  int max_redirects = 5;
  std::size_t max_text_bytes = 1024 * 1024;
  std::size_t max_picture_bytes = 8 * 1024 * 1024;
  // PEM file of the certificate authorities trusted for https, in place of the system's;
  // empty trusts the system's. Lets a test server's own authority be trusted by one
  // client without touching the machine's trust store.
  std::string ca_file;
};

class WebRequest {
 public:
  const std::string& url() const { return url_; }
  WebKind kind() const { return kind_; }
  // Finished, with or without success. Stays true from then on.
  bool done() const { return done_; }
  // Finished with an HTTP 2xx answer that was received whole.
  bool ok() const { return done_ && error_.empty(); }
  // Why it failed (empty while pending and on success).
  const std::string& error() const { return error_; }
  // HTTP status of the last answer; 0 when no answer came.
  long status() const { return status_; }
  // The body as received: text for text requests, the encoded picture bytes for pictures.
  // Empty unless ok().
  const std::string& text() const { return body_; }
  const std::string& bytes() const { return body_; }

 private:
  friend class WebClient;
  std::string url_;
  WebKind kind_ = WebKind::text;
  bool done_ = false;
  long status_ = 0;
  std::string error_;
  std::string body_;
  std::size_t limit_ = 0;
  bool over_limit_ = false;
  std::string local_path_;  // set for streaming-asset reads
};

class WebClient {
 public:
  WebClient();
  explicit WebClient(WebSettings settings);
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Starts a request; it moves on only in poll(). A URL that is not http(s) gives a request
  // that is already done with an error.
  std::shared_ptr<WebRequest> get_text(const std::string& url);
  std::shared_ptr<WebRequest> get_picture(const std::string& url);

  // Moves every transfer on without waiting and completes those that finished. Requests
  // that nobody holds any more are dropped. Call once per frame.
  void poll();

  // Abandons every pending request; they end as done with the error "cancelled".
  void cancel_all();

  std::size_t pending() const;
  const WebSettings& settings() const { return settings_; }
  // Applies to requests started from now on.
  void set_settings(const WebSettings& settings) { settings_ = settings; }

 private:
  struct Transfer;
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user);
  std::shared_ptr<WebRequest> start(const std::string& url, WebKind kind);
  void finish(Transfer& transfer, int curl_code);
  void finish_local(WebRequest& request);
  void remove(std::size_t index);

  WebSettings settings_;
  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::shared_ptr<WebRequest>> local_;
};

// The client the game shares; its pending requests are cancelled by reset_run_state().
WebClient& web_client();

// Polls a client once per frame from the engine's poll step.
class WebSystem : public EngineSystem {
 public:
  explicit WebSystem(WebClient& client) : client_(client) {}
  void on_poll(Engine&) override { client_.poll(); }

 private:
  WebClient& client_;
};

// Makes sure `engine` polls the shared client (adds a WebSystem once).
void ensure_web_system(Engine& engine);

// Requests through the shared client, polled by the current engine from this frame on:
// what game code calls. A routine then waits with
//   auto req = hs::request_text(url);
//   co_await hs::wait_for(req);
std::shared_ptr<WebRequest> request_text(const std::string& url);
std::shared_ptr<WebRequest> request_picture(const std::string& url);

// Waits until `request` is done. The routine keeps its own handle alive; the predicate holds
// only a plain pointer. (g++ 12 destroys a closure that is a temporary of a co_await
// expression twice, so `co_await wait_until([req] { ... })` with a captured shared_ptr
// corrupts its count; building the predicate here keeps such temporaries out of the
// routine.)
inline detail::WaitAwaitable wait_for(const std::shared_ptr<WebRequest>& request) {
  const WebRequest* r = request.get();
  return wait_until([r] { return r == nullptr || r->done(); });
}

}  // namespace hs

/*
 * Fetches http and https addresses through one curl multi handle and reads asset files from disk,
 * reporting both through shared WebRequest handles. start() sorts each address into a queued local
 * read, a refusal that is done on return, or a curl transfer. poll() completes the local reads,
 * lets curl advance, settles finished transfers through finish() and remove(), then drops those
 * whose caller let go. A request must be settled before remove(), which frees the curl handle and
 * the transfer's share of the request.
 */
#include "platform/services/web.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/services/files.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace hs {

// Curl keeps raw pointers to this object, its error_buffer and its request, so it lives behind a
// unique_ptr and keeps its address when transfers_ grows. The easy handle is freed by remove(),
// not by destruction.
struct WebClient::Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<WebRequest> request;
  char error_buffer[CURL_ERROR_SIZE] = {};
};

namespace {

void global_init_once() {
  static std::once_flag flag;
  std::call_once(flag, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lowered_head(const std::string& text, std::size_t n) {
  std::string head = text.substr(0, n);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 0x7f can be in a plain char.
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return head;
}

bool has_web_scheme(const std::string& url) {
  const std::string head = lowered_head(url, 8);
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// The file a local address names: "/abs/path" or "file:///abs/path"; empty if none.
std::string local_path_of(const std::string& url) {
  if (!url.empty() && url[0] == '/') return url;
  if (lowered_head(url, 7) == "file://" && url.size() > 7 && url[7] == '/') return url.substr(7);
  return {};
}

// Compares resolved paths part by part, so neither ".." nor a symbolic link hides the real place.
// With base /data/assets, /data/assets/../x resolves to /data/x, whose relative path "../x" is
// refused; /data/assets2/x gives "../assets2/x" and is refused too.
bool inside_asset_folder(const std::filesystem::path& file) {
  std::error_code ec;
  const auto target = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  for (const auto& dir : asset_search_dirs()) {
    const auto base = std::filesystem::weakly_canonical(dir, ec);
    if (ec) continue;
    const auto rel = target.lexically_relative(base);
    if (!rel.empty() && *rel.begin() != ".." && !rel.is_absolute()) return true;
  }
  return false;
}

// At least 1 ms, because curl takes a time-out of 0 as "use the default", which for the whole
// transfer means no limit. 0.0004 s becomes 1.
long milliseconds(double seconds) {
  return static_cast<long>(std::max(1.0, seconds * 1000.0));
}

std::string size_text(std::size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

WebClient::WebClient() : WebClient(WebSettings{}) {}

WebClient::WebClient(WebSettings settings) : settings_(settings) {
  global_init_once();
  multi_ = curl_multi_init();
}

WebClient::~WebClient() {
  // The easy handles have to leave the multi handle before it is cleaned up; this also ends
  // requests that callers still hold.
  cancel_all();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<WebRequest> WebClient::get_text(const std::string& url) {
  return start(url, WebKind::text);
}

std::shared_ptr<WebRequest> WebClient::get_picture(const std::string& url) {
  return start(url, WebKind::picture);
}

std::size_t WebClient::on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<WebRequest*>(user);
  const std::size_t n = size * count;
  // Reaching the limit exactly is accepted. With a limit of 1048576 and 1048000 bytes held, a
  // piece of 576 fits and one of 577 stops the transfer.
  if (request->body_.size() + n > request->limit_) {
    // Returning less than n makes curl stop the transfer at once.
    request->over_limit_ = true;
    return 0;
  }
  request->body_.append(data, n);
  return n;
}

std::shared_ptr<WebRequest> WebClient::start(const std::string& url, WebKind kind) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = url;
  request->kind_ = kind;
  // Copied into the request, so a later set_settings() does not change the cap of one already
  // started.
  request->limit_ = kind == WebKind::text ? settings_.max_text_bytes : settings_.max_picture_bytes;
  if (std::string local = local_path_of(url); !local.empty()) {
    request->local_path_ = std::move(local);
    local_.push_back(request);
    return request;
  }
  if (!has_web_scheme(url)) {
    request->done_ = true;
    request->error_ = "only http and https addresses can be requested: " + url;
    log_warning("web: refused " + url + " (not http or https)");
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Without this limit on redirects, an answer could send the transfer on to another protocol.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(settings_.max_redirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   milliseconds(settings_.connect_timeout_seconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(settings_.total_timeout_seconds));
  // Stops early when the server declares a length over the cap; on_body() catches answers that
  // declare none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->limit_));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "huntscope");
  if (!settings_.ca_file.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.ca_file.c_str());
    // Clears the certificate directory as well, or authorities found there could be accepted
    // beside those in ca_file.
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error_buffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebClient::on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.push_back(std::move(transfer));
  return request;
}

void WebClient::poll() {
  for (auto& request : std::exchange(local_, {})) finish_local(*request);
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    void* user = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
    auto* transfer = static_cast<Transfer*>(user);
    // Read before remove(), since the message does not survive taking its handle out of the multi
    // handle.
    const auto code = static_cast<int>(message->data.result);
    const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                 [&](const auto& t) { return t.get() == transfer; });
    if (it == transfers_.end()) continue;
    finish(*transfer, code);
    remove(static_cast<std::size_t>(it - transfers_.begin()));
  }
  // Nobody waits for these any more (their routine was stopped): stop fetching them.
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    // A count of 1 means only the transfer itself holds the request. Walking backwards keeps the
    // indices still to be visited valid after an erase.
    if (transfers_[i]->request.use_count() == 1) remove(i);
  }
}

void WebClient::finish(Transfer& transfer, int curl_code) {
  WebRequest& request = *transfer.request;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.status_);
  const auto code = static_cast<CURLcode>(curl_code);
  // Tested first because the short return from on_body() reaches here as a curl write error, which
  // would hide the real reason.
  if (code == CURLE_FILESIZE_EXCEEDED || request.over_limit_) {
    request.error_ = "answer is larger than " + size_text(request.limit_);
  } else if (code != CURLE_OK) {
    request.error_ = curl_easy_strerror(code);
    if (transfer.error_buffer[0] != '\0')
      request.error_ += std::string(": ") + transfer.error_buffer;
  } else if (request.status_ < 200 || request.status_ >= 300) {
    request.error_ = "HTTP " + std::to_string(request.status_);
  }
  // An error answer such as a 404 page may have filled the body; it is dropped so that a failed
  // request has none.
  if (!request.error_.empty()) request.body_.clear();
  request.done_ = true;
}

void WebClient::finish_local(WebRequest& request) {
  request.done_ = true;
  if (!inside_asset_folder(request.local_path_)) {
    request.error_ =
        "only files in the streaming-assets folder can be requested: " + request.local_path_;
    log_warning("web: refused " + request.local_path_ + " (outside the streaming-assets folder)");
    return;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(request.local_path_, ec);
  // Avoids loading an oversized file. If the size cannot be had, the read goes ahead and the check
  // after it applies the limit, as it does when the file grew in between.
  if (!ec && size > request.limit_) {
    request.error_ = "answer is larger than " + size_text(request.limit_);
    return;
  }
  const BytesResult read = read_bytes(request.local_path_);
  if (!read) {
    request.status_ = 404;
    request.error_ = read.error;
    return;
  }
  if (read.value.size() > request.limit_) {
    request.error_ = "answer is larger than " + size_text(request.limit_);
    return;
  }
  request.status_ = 200;
  request.body_.assign(read.value.begin(), read.value.end());
}

void WebClient::remove(std::size_t index) {
  Transfer& transfer = *transfers_[index];
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  // Destroys the Transfer, so the reference above dangles from here on, and later entries move
  // down by one.
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void WebClient::cancel_all() {
  for (auto& request : std::exchange(local_, {})) {
    request->done_ = true;
    request->error_ = "cancelled";
  }
  while (!transfers_.empty()) {
    // Marked before remove(), which may release the last reference to the request.
    WebRequest& request = *transfers_.back()->request;
    request.done_ = true;
    request.error_ = "cancelled";
    request.body_.clear();
    remove(transfers_.size() - 1);
  }
}

// Counts curl transfers only; local reads waiting for the next poll are not included.
std::size_t WebClient::pending() const {
  return transfers_.size();
}

WebClient& web_client() {
  static WebClient client;
  // Being static, the token registers the reset once, on the first call, after the client exists.
  static const int reset_token = register_run_reset([] { client.cancel_all(); });
  (void)reset_token;
  return client;
}

void ensure_web_system(Engine& engine) {
  if (engine.system<WebSystem>() == nullptr)
    engine.add_system(std::make_unique<WebSystem>(web_client()));
}

std::shared_ptr<WebRequest> request_text(const std::string& url) {
  // With no current engine the request is still created, but it stays pending until something
  // polls the shared client.
  if (Engine::has_current()) ensure_web_system(Engine::current());
  return web_client().get_text(url);
}

std::shared_ptr<WebRequest> request_picture(const std::string& url) {
  if (Engine::has_current()) ensure_web_system(Engine::current());
  return web_client().get_picture(url);
}

}  // namespace hs

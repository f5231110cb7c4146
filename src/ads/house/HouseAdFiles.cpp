/*
 * Turns a house-ad link into a package name, a download address and a cache file, and moves
 * pictures between disk, network and memory. fetch_picture ties the steps together: it tries the
 * cache, downloads only on a miss, decodes the bytes, stores them as they came and reports through
 * its callback. The package becomes part of a file name only after cache_file has checked its
 * form.
 */
#include "ads/house/HouseAdFiles.h"

#include <cstdint>
#include <fstream>
#include <span>

#include "ads/config/AdConfigValues.h"
#include "ads/config/ReaderXMLController.h"
#include "platform/services/files.h"
#include "platform/core/log.h"

namespace house_ads {
namespace {

// The span points into the string's own memory, so it must not be kept after the string is gone or
// changed.
std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool is_package_name(std::string_view name) {
  return adconfig::is_package_name(name);
}

std::optional<std::string> package_of(std::string_view link) {
  // Whatever piece the reader cuts out of the link counts only if it also has package form;
  // otherwise the link promotes nothing.
  std::optional<std::string> package = ReaderXMLController::Get_package(link, ".");
  if (!package || !is_package_name(*package)) return std::nullopt;
  return package;
}

std::string package_or_empty(std::string_view link) {
  return package_of(link).value_or(std::string());
}

std::optional<std::string> download_address(std::string_view link) {
  return adconfig::download_address_of(link);
}

std::optional<std::filesystem::path> cache_file(const std::string& package,
                                                const std::string& key) {
  if (!is_package_name(package)) return std::nullopt;
  // Package "com.a.b" with key "#icon" gives "com.a.b#icon.png". The key keeps an app's icon and
  // its full-screen picture in separate files.
  const hs::PathResult path = hs::data_file(package + key + ".png");
  if (!path) return std::nullopt;
  return path.value;
}

std::shared_ptr<hs::Picture> cached_picture(const std::string& package, const std::string& key) {
  const auto file = cache_file(package, key);
  if (!file || !hs::file_exists(*file)) return nullptr;
  const hs::BytesResult bytes = hs::read_bytes(*file);
  if (!bytes) return nullptr;
  hs::PictureResult decoded = hs::decode_picture(bytes.value);
  // A file damaged in the middle can pass is_cached and still fail here. Returning null makes
  // fetch_picture download it again.
  if (!decoded.ok()) {
    hs::log_warning("house ad: cached " + file->filename().string() +
                    " is not a picture and is fetched again: " + decoded.error);
    return nullptr;
  }
  return std::make_shared<hs::Picture>(std::move(decoded.picture));
}

bool is_cached(const std::string& package, const std::string& key) {
  const auto file = cache_file(package, key);
  if (!file) return false;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return false;
  // The sizes match the PNG signature (8 bytes) and the closing chunk (4 + 4 + 4 = 12 bytes); the
  // JPEG test uses just the outer two bytes of each. A file shorter than 12 bytes fails one of the
  // two reads and counts as not cached.
  std::string head(8, '\0'), tail(12, '\0');
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return false;
  in.seekg(-static_cast<std::streamoff>(tail.size()), std::ios::end);
  if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return false;
  // A PNG starts with its signature and ends with the IEND chunk (length 0, name, CRC).
  static const std::string png_signature = "\x89PNG\r\n\x1a\n";
  // The length is given because the text begins with zero bytes; without it the string would end
  // before its first character.
  static const std::string png_end = std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  if (head == png_signature) return tail == png_end;
  // A JPEG starts with a start-of-image marker and ends with an end-of-image marker.
  return head.compare(0, 2, "\xff\xd8") == 0 && tail.compare(10, 2, "\xff\xd9") == 0;
}

std::shared_ptr<hs::WebRequest> start_download(std::string_view link) {
  const std::optional<std::string> address = download_address(link);
  if (!address) return nullptr;
  return hs::request_picture(*address);
}

std::shared_ptr<hs::Picture> downloaded_picture(const hs::WebRequest* request) {
  if (!request || !request->ok()) return nullptr;
  hs::PictureResult decoded = hs::decode_picture(as_bytes(request->bytes()));
  if (!decoded.ok()) {
    hs::log_warning("house ad: " + request->url() + " is not a picture: " + decoded.error);
    return nullptr;
  }
  return std::make_shared<hs::Picture>(std::move(decoded.picture));
}

bool store(const hs::WebRequest& request, const std::string& package, const std::string& key) {
  const auto file = cache_file(package, key);
  if (!file) return true;  // nothing to name the file by: shown, not cached
  const hs::WriteResult written = hs::write_atomic(*file, as_bytes(request.bytes()));
  if (!written) {
    hs::log_error("ex-" + written.error);
    return false;
  }
  return true;
}

// The strings are taken by value because the routine outlives the call: the caller may change its
// own fields while the download is awaited.
hs::Routine fetch_picture(std::string package, std::string key, std::string link,
                          FetchDone done) {
  if (std::shared_ptr<hs::Picture> cached = cached_picture(package, key)) {
    done(std::move(cached), true);
    co_return;
  }
  // A link without an address gives no request. The wait is then skipped, and downloaded_picture
  // turns the null into a null picture for the callback.
  std::shared_ptr<hs::WebRequest> request = start_download(link);
  if (request) co_await hs::wait_for(request);
  if (!request) {
    hs::log_warning("house ad: " + hs::quote_input(link, 200) + " names no picture to download");
  } else if (!request->ok()) {
    // Which picture and why (an HTTP status, the size cap, a redirect loop, an untrusted
    // certificate ...): "Icon not find." alone says neither.
    hs::log_warning("house ad: picture " + request->url() + " not downloaded: " + request->error());
  }
  std::shared_ptr<hs::Picture> picture = downloaded_picture(request.get());
  // store also returns true when it has no file name to write to, so an empty package is ruled out
  // first and is never reported as cached.
  const bool stored = picture && !package.empty() && store(*request, package, key);
  done(std::move(picture), stored);
}

std::shared_ptr<hs::Picture> blank_picture() {
  auto picture = std::make_shared<hs::Picture>();
  picture->width = kBlankSide;
  picture->height = kBlankSide;
  // Four bytes for each pixel, 250 x 250 x 4 = 250,000, all zero and so fully transparent.
  picture->rgba.assign(static_cast<std::size_t>(kBlankSide) * kBlankSide * 4, 0);
  return picture;
}

}  // namespace house_ads

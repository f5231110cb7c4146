#pragma once
// House-ad links and the picture cache they fill.
//
// A link names both its picture and the app it promotes. The package comes from downloaded
// configuration and ends up in a file name and a store link, so only names of Android
// package form are accepted (letters, digits and underscores in dot-separated segments);
// a link with anything else promotes no package.
//
// Cache files live in the persistent data folder as package + key + ".png" ("#icon" for
// icons, "%fulladd" for full-screen pictures) and hold the bytes exactly as downloaded.
// They are written atomically and decoded before they are trusted, so an interrupted or
// garbled download is fetched again instead of being shown.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/picture.h"
#include "platform/core/routine.h"
#include "platform/services/web.h"

namespace house_ads {

// Whether `name` has the form of an Android package name.
bool is_package_name(std::string_view name);
// The package a link promotes, when it has one of package form.
std::optional<std::string> package_of(std::string_view link);
// The package, or empty text when there is none.
std::string package_or_empty(std::string_view link);
// Where the link's picture is downloaded; none when the link has no "/".
std::optional<std::string> download_address(std::string_view link);

// The cache file for a package and key; none without a package of package form.
std::optional<std::filesystem::path> cache_file(const std::string& package,
                                                const std::string& key);
// The cached picture, decoded; null when the file is missing or is not a picture.
std::shared_ptr<hs::Picture> cached_picture(const std::string& package, const std::string& key);
// Whether a whole PNG or JPEG file is cached, judged by its first and last bytes without
// decoding it: cheap enough to pass every cached picture in one frame. A file that passes
// but does not decode is fetched again by the view that shows it.
bool is_cached(const std::string& package, const std::string& key);

// Starts the download of a link's picture; null when the link has no address.
std::shared_ptr<hs::WebRequest> start_download(std::string_view link);
// The picture a finished download brought, or null when it failed or is not a picture.
std::shared_ptr<hs::Picture> downloaded_picture(const hs::WebRequest* request);
// Writes a finished download into the cache. Returns false (after an "ex-" line) when the
// file could not be written; nothing is written without a package.
bool store(const hs::WebRequest& request, const std::string& package, const std::string& key);

// The picture of a house-ad link: from the cache, or else downloaded and then cached.
// `done` gets the picture (null when it could not be fetched or is no picture) and whether
// it is in the cache now. Runs as a step of the calling component's routine.
using FetchDone = std::function<void(std::shared_ptr<hs::Picture> picture, bool cached)>;
hs::Routine fetch_picture(std::string package, std::string key, std::string link, FetchDone done);

// A fresh picture buffer of the size house-ad views start with.
std::shared_ptr<hs::Picture> blank_picture();
constexpr int kBlankSide = 250;

}  // namespace house_ads

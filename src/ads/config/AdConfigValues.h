#pragma once
// How the ad configuration's attribute values read, and how a house-ad link names both
// its picture and the app it promotes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace adconfig {

// Publishers write "true", "True", "t" … ; any value holding a "t" or "T" counts as true.
bool is_flag_true(std::string_view value);

// Splits at every comma and keeps each token exactly as written: blanks stay, and an empty
// token between two commas or after a trailing comma is an entry of its own.
std::vector<std::string> split_list(std::string_view text);

// The promoted app's package: the last path segment of the link, cut before that segment's
// last `endkey` ("P.png?dl=1" promotes P; "/.png" gives the empty name). None when the link
// has no "/" or the segment has no `endkey`.
std::optional<std::string> package_of(std::string_view link, std::string_view endkey);

// Whether `name` has the form of an Android package name: letters, digits and underscores
// in dot-separated segments. The package of a link ends up in a cache file name and a store
// link, so nothing else is promoted.
bool is_package_name(std::string_view name);

// Where the link's picture is downloaded: the whole link when it ends in "dl=1" (a direct
// download link), else the link cut before its last "/" (the package's file name is then
// appended to it). None when the link has no "/".
std::optional<std::string> download_address_of(std::string_view link);

}  // namespace adconfig

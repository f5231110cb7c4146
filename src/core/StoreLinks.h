#pragma once
// The outside pages the game links to: the privacy policy, the store page players are
// asked to rate, and the publisher's listing of its other games. Each is a build setting
// (HUNTSCOPE_PRIVACY_URL, HUNTSCOPE_RATE_URL, HUNTSCOPE_DEVELOPER_URL) so a publisher
// can point them elsewhere without touching code. An empty rate setting means this app's
// own store page, named by its package identifier.
#include <string>

struct StoreLinks {
  static std::string PrivacyPolicy();
  static std::string RateTarget();
  static std::string DeveloperListing();
};

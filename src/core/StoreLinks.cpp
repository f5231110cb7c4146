/*
 * Answers each link request from a macro fixed at compile time; the #ifndef guards let a build's
 * own definition win over the default. Only the rate target can be assembled at run time, from the
 * package identifier.
 */
#include "core/StoreLinks.h"

#include "platform/services/device.h"

#ifndef HUNTSCOPE_PRIVACY_URL
#define HUNTSCOPE_PRIVACY_URL "https://huntscope.example.org/privacy-policy.html"
#endif
#ifndef HUNTSCOPE_RATE_URL
#define HUNTSCOPE_RATE_URL ""
#endif
#ifndef HUNTSCOPE_DEVELOPER_URL
#define HUNTSCOPE_DEVELOPER_URL "market://search?q=pub:Huntscope Games"
#endif

std::string StoreLinks::PrivacyPolicy() {
  return HUNTSCOPE_PRIVACY_URL;
}

std::string StoreLinks::RateTarget() {
  std::string configured = HUNTSCOPE_RATE_URL;
  if (!configured.empty()) return configured;
  return "market://details?id=" + hs::package_identifier();
}

std::string StoreLinks::DeveloperListing() {
  return HUNTSCOPE_DEVELOPER_URL;
}

#pragma once
// What a chain of configuration files would apply, for publishers authoring them: the
// files are applied as the stages local, Acount and Global exactly as the reader applies
// them (every download succeeding, the device online), and the resulting identifier store,
// order lists and reader fields are reported as one JSON document.
#include <optional>
#include <string>
#include <vector>

struct AdConfigCheckInput {
  std::string password;
  std::string local_file;
  std::optional<std::string> account_file;
  std::optional<std::string> global_file;
  // Packages the installed-app test reports present; any implies the Android platform.
  std::vector<std::string> installed;
};

struct AdConfigCheckReport {
  bool ok = false;   // every file decrypted and parsed
  std::string json;  // the state after the last file applied (with "error" when not ok)
  // One line for every stage after which a network has no identifier at all: its ads
  // could never load (kept out of the JSON, which stays as it is).
  std::vector<std::string> warnings;
};

// Starts from a fresh run state.
AdConfigCheckReport run_ad_config_check(const AdConfigCheckInput& input);

// Reads a configuration file, refusing one too large to be a configuration.
struct ConfigFileText {
  bool ok = false;
  std::string text;
  std::string error;
};
ConfigFileText read_config_file(const std::string& path);

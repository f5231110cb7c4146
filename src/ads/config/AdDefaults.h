#pragma once
// The built-in default identifiers: used for every identifier a configuration file leaves
// out. They are build settings (CMake cache variables), so a release build carries the
// publisher's own and no identifier is written into the source.
#include <string_view>

namespace AdDefaults {

// First network: 38 characters each, all under one publisher number.
extern const std::string_view Admobbanner, Admobbanner2, Admobbanner3;
extern const std::string_view AdmobRec, AdmobRec2, AdmobRec3;
extern const std::string_view AdmobInter, AdmobInter2, AdmobInter3;
extern const std::string_view AdmobInterReward, AdmobInterReward2, AdmobInterReward3;
extern const std::string_view AdmobVideo;
// Third network's game id (7 digits), the "irns" app key (8 hex digits) and the "applovin"
// SDK key (86 characters).
extern const std::string_view UnityId;
extern const std::string_view IronSKey;
extern const std::string_view ApplovinKey;

// The configuration password (15 ASCII characters). Never log or print it.
extern const std::string_view ConfigPassword;

}  // namespace AdDefaults

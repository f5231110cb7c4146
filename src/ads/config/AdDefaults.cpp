/*
 * Binds the default ad identifiers and the configuration password to preprocessor macros, so
 * changing one means compiling again. The views own no text, so each macro must expand to
 * something that lives as long as the program, as a string literal does.
 */
#include "ads/config/AdDefaults.h"

#include "config_password.h"

namespace AdDefaults {

const std::string_view Admobbanner = HUNTSCOPE_AD_ID_ADMOBBANNER;
const std::string_view Admobbanner2 = HUNTSCOPE_AD_ID_ADMOBBANNER2;
const std::string_view Admobbanner3 = HUNTSCOPE_AD_ID_ADMOBBANNER3;
const std::string_view AdmobRec = HUNTSCOPE_AD_ID_ADMOBREC;
const std::string_view AdmobRec2 = HUNTSCOPE_AD_ID_ADMOBREC2;
const std::string_view AdmobRec3 = HUNTSCOPE_AD_ID_ADMOBREC3;
const std::string_view AdmobInter = HUNTSCOPE_AD_ID_ADMOBINTER;
const std::string_view AdmobInter2 = HUNTSCOPE_AD_ID_ADMOBINTER2;
const std::string_view AdmobInter3 = HUNTSCOPE_AD_ID_ADMOBINTER3;
const std::string_view AdmobInterReward = HUNTSCOPE_AD_ID_ADMOBINTERREWARD;
const std::string_view AdmobInterReward2 = HUNTSCOPE_AD_ID_ADMOBINTERREWARD2;
const std::string_view AdmobInterReward3 = HUNTSCOPE_AD_ID_ADMOBINTERREWARD3;
const std::string_view AdmobVideo = HUNTSCOPE_AD_ID_ADMOBVIDEO;
const std::string_view UnityId = HUNTSCOPE_AD_ID_UNITYID;
const std::string_view IronSKey = HUNTSCOPE_AD_ID_IRONSKEY;
const std::string_view ApplovinKey = HUNTSCOPE_AD_ID_APPLOVINKEY;

// Text encrypted under one password does not open with another, so files sealed with the old value
// need sealing again when this changes.
const std::string_view ConfigPassword = HUNTSCOPE_CONFIG_PASSWORD;

}  // namespace AdDefaults

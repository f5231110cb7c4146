/*
 * Builds four lookup tables that pair the name of each listed AdIDs member with a pointer to it,
 * so code can go through the configuration by name. The entries point at the class-wide values
 * themselves, so a reader sees what is set at that moment and a write through an entry changes the
 * value every other user sees.
 */
#include "ads/config/AdIDs.h"

// Takes the name text and the address from the same word, so the two cannot drift apart when a
// member is renamed. HS_NAMED(UnityId) becomes { "UnityId", &AdIDs::UnityId }.
#define HS_NAMED(member) \
  { #member, &AdIDs::member }

const std::vector<AdIDs::NamedSlot>& AdIDs::id_slots() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. A slot added to the class appears here only once it is listed too.
  static const std::vector<NamedSlot> slots = {
      HS_NAMED(Admobbanner),      HS_NAMED(Admobbanner2),      HS_NAMED(Admobbanner3),
      HS_NAMED(AdmobRec),         HS_NAMED(AdmobRec2),         HS_NAMED(AdmobRec3),
      HS_NAMED(AdmobInter),       HS_NAMED(AdmobInter2),       HS_NAMED(AdmobInter3),
      HS_NAMED(AdmobInterReward), HS_NAMED(AdmobInterReward2), HS_NAMED(AdmobInterReward3),
      HS_NAMED(AdmobVideo),       HS_NAMED(UnityId),           HS_NAMED(IronSKey),
      HS_NAMED(ApplovinKey),      HS_NAMED(FB_VideoId),        HS_NAMED(FB_BannerId),
      HS_NAMED(FB_2BannerId),     HS_NAMED(FB_3BannerId),      HS_NAMED(FB_BannerRecId),
      HS_NAMED(FB_2BannerRecId),  HS_NAMED(FB_3BannerRecId),   HS_NAMED(FB_InterId),
      HS_NAMED(FB_2InterId),      HS_NAMED(FB_3InterId),
  };
  return slots;
}

const std::vector<AdIDs::NamedText>& AdIDs::texts() {
  static const std::vector<NamedText> texts = {HS_NAMED(Account_Name), HS_NAMED(icon_linkKey),
                                               HS_NAMED(fullinters_linkKey)};
  return texts;
}

const std::vector<AdIDs::NamedFlag>& AdIDs::flags() {
  // The table holds addresses, not copies: a flag switched after this first call still reads
  // correctly through it.
  static const std::vector<NamedFlag> flags = {HS_NAMED(checkAdIcon),
                                               HS_NAMED(checkFull_Exit),
                                               HS_NAMED(checkFull_Pause),
                                               HS_NAMED(checkFull_LevelMain),
                                               HS_NAMED(checkFull_SuccessFail),
                                               HS_NAMED(icon_firstload),
                                               HS_NAMED(fullinters_firstload),
                                               HS_NAMED(icon_iterate),
                                               HS_NAMED(fullinters_iterate),
                                               HS_NAMED(is_ParsingDone),
                                               HS_NAMED(Ads_Off),
                                               HS_NAMED(Check_AB),
                                               HS_NAMED(Check_FB),
                                               HS_NAMED(Check_Firebase)};
  return flags;
}

const std::vector<AdIDs::NamedList>& AdIDs::lists() {
  static const std::vector<NamedList> lists = {HS_NAMED(Iconlist), HS_NAMED(FullInst_list)};
  return lists;
}

#undef HS_NAMED

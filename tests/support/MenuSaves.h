#pragma once

// MenuSaves: the saved player data the menus read, written into the flow
// host's in-memory stored settings through peltoSave (run as a model
// attached to user 0). Each preset starts from empty stored settings.
//
//   menu_saves::Apply(flow, "MainMenuAI", menu_saves::Preset::kMissions1To7);
//
// kFresh: nothing stored.
// kMissions1To7: "bMission01Availabled" to "bMission07Availabled" of
//   "CampaignProgression"; chapters 1 and 2 owned ("Item_Campaign_Tower00"
//   and "...01" of "InApp").
// kEverythingOwned: every mission available and finished, the three
//   chapters owned, every endless tower with its hard difficulty, and the
//   endless preferences Fire and Water.
// kTampered: negative, NaN and 1e30 stocks in "InApp", "../x" and absolute
//   mission names in "EndlessPreferences" "Tower" and "Arcane01"/"Arcane02"
//   that are no arcanes.

#include <string>

class FlowModelHost;

namespace menu_saves {

enum class Preset { kFresh, kMissions1To7, kEverythingOwned, kTampered };

// The names kTampered writes.
inline constexpr const char* kTamperedTower = "../x";
inline constexpr const char* kTamperedArcane1 = "Lava";
inline constexpr const char* kTamperedArcane2 = "/Water";

void Apply(FlowModelHost& flow, const std::string& model, Preset preset);

}  // namespace menu_saves

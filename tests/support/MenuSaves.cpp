/*
 * Puts the stored player data into one of a few fixed states. Apply runs as the given model on the
 * flow host, resets the stored settings and then writes the preset through peltoSave. The helpers
 * build numbered keys and set flags, fetching the dictionary again for each write.
 */
#include "support/MenuSaves.h"

#include <cstdio>
#include <limits>

#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"

namespace {

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;

AIVariable Stored(const char* dictionary) {
    return peltoSave::getStoredDictionary(S(dictionary));
}

std::string Numbered(const char* prefix, int number, const char* suffix) {
    // Numbers are padded to two digits, as in bMission07Availabled. Text over 63 characters would
    // be cut short; the longest key built here has 38.
    char text[64];
    std::snprintf(text, sizeof text, "%s%02d%s", prefix, number, suffix);
    return text;
}

void SetBool(const char* dictionary, const std::string& key, bool value) {
    peltoSave::setStoredBool(Stored(dictionary), S(key.c_str()), B(value));
}

void Missions(int last, bool finished) {
    for (int mission = 1; mission <= last; ++mission) {
        // The spelling Availabled is part of the key and appears again in the kTampered case, so
        // both have to change together.
        SetBool("CampaignProgression", Numbered("bMission", mission, "Availabled"), true);
        if (finished) {
            SetBool("CampaignProgression", Numbered("bMission", mission, "Finished"), true);
        }
    }
}

void Chapters(int count) {
    // Chapters count from 0, unlike missions and towers: a count of 2 writes the keys ending in 00
    // and 01.
    for (int chapter = 0; chapter < count; ++chapter) {
        SetBool("InApp", Numbered("Item_Campaign_Tower", chapter, ""), true);
    }
}

}  // namespace

void menu_saves::Apply(FlowModelHost& flow, const std::string& model, Preset preset) {
    flow.RunAs(model, [preset] {
        // Has to come before the switch: kFresh writes nothing itself, and any other preset would
        // otherwise keep flags left by an earlier one.
        OVXX::InvokePlugin<1>(peltoSave::resetStoredUserSettingsFn);
        switch (preset) {
            case Preset::kFresh:
                break;
            case Preset::kMissions1To7:
                // The missions are opened but none is marked finished.
                Missions(7, false);
                Chapters(2);
                break;
            case Preset::kEverythingOwned:
                Missions(15, true);
                Chapters(3);
                for (int tower = 1; tower <= 5; ++tower) {
                    SetBool("CampaignProgression", Numbered("bEndlessTower", tower, "Available"), true);
                    SetBool("CampaignProgression", Numbered("bEndlessTower", tower, "HardDifficultyAvailable"), true);
                }
                peltoSave::setStoredString(Stored("EndlessPreferences"), S("Arcane01"), S("Fire"));
                peltoSave::setStoredString(Stored("EndlessPreferences"), S("Arcane02"), S("Water"));
                break;
            case Preset::kTampered: {
                const AIVariable inApp = Stored("InApp");
                peltoSave::setStoredNumber(inApp, S("Consumable_Shield"), N(-5));
                // Ordered comparisons with NaN are false, so a reader that only tests for too
                // small or too large would let it pass. The 1e30 below is a finite float, yet far
                // outside the range of a 32-bit integer.
                peltoSave::setStoredNumber(inApp, S("Consumable_Freeze"), N(std::numeric_limits<float>::quiet_NaN()));
                peltoSave::setStoredNumber(inApp, S("Consumable_Fury"), N(1e30f));
                const AIVariable preferences = Stored("EndlessPreferences");
                peltoSave::setStoredString(preferences, S("Tower"), S(kTamperedTower));
                peltoSave::setStoredString(preferences, S("Arcane01"), S(kTamperedArcane1));
                peltoSave::setStoredString(preferences, S("Arcane02"), S(kTamperedArcane2));
                // One mission is open, while no chapter is marked as owned.
                SetBool("CampaignProgression", "bMission01Availabled", true);
                break;
            }
        }
    });
}

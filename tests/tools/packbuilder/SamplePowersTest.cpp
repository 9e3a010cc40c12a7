// The sample power settings: the pack builder's check, and the file read
// back by PowerManagerAI on the flow host.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SamplePowers.h"
#include "scripts/powers/PowerManagerFixture.h"

namespace {

using Strings = std::vector<std::string>;

TEST(SamplePowerSettings, CheckRefusesIncompleteSettings) {
    const std::string file = "data/Test.xml";
    struct Case {
        const char* what;
        std::string text;
        float wait;
        std::string error;
    };
    PowerSettingsBuilder noWater = PowerSettingsBuilder::Complete();
    noWater.RemoveArcane("Water");
    PowerSettingsBuilder noTrail = PowerSettingsBuilder::Complete();
    noTrail.RemovePower("Air", 1);
    PowerSettingsBuilder unnamed = PowerSettingsBuilder::Complete();
    unnamed.Power("Earth", 2).Remove("Name");
    const std::string complete = PowerSettingsBuilder::Complete().Text();
    const Case cases[] = {
        {"complete", complete, -2, ""},
        {"no arcane", noWater.Text(), -2, file + ": no ArcaneWater"},
        {"no trail", noTrail.Text(), -2, file + ": no named Trail power in ArcaneAir"},
        {"no name", unnamed.Text(), -2, file + ": no named Directionnal power in ArcaneEarth"},
        {"not XML", "<PowersSettings>", -2, file + ": not an XML document"},
        {"wait -1", complete, -1,
         file + ": nWaitForReloadingValue -1 is a reload value; the power manager needs another"},
        {"wait 0", complete, 0, file + ": nWaitForReloadingValue 0 is a reload value; the power manager needs another"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sample_powers::Check(c.text, file, c.wait), c.error) << c.what;
    }
}

class SamplePowerSettingsLoad : public PowerManagerFixture {};

TEST_F(SamplePowerSettingsLoad, PowerManagerLoadsTheSample) {
    std::string error;
    const sample_pack::PackFiles files = sample_powers::Files(&error);
    ASSERT_EQ(files.size(), 1u) << error;
    EXPECT_EQ(files[0].first, "Resources/XML/PowersSettings.xml");
    flow.AddXMLResource(sample_powers::kSettingsAlias, std::string(files[0].second.begin(), files[0].second.end()));
    SetMissionConfig(PowerSettingsBuilder::MissionConfig(sample_powers::kSettingsAlias));
    Init();
    EXPECT_EQ(Table("tPowersNameByID"),
              (Strings{"s:Fireball", "s:Firewall", "s:MeteorShower", "s:Rain", "s:Blizzard", "s:Flood"}));
    EXPECT_EQ(Entry("tPowersReloadTime", 0), "n:2");
    EXPECT_EQ(Var("nQTEDuration"), "n:3");
    EXPECT_EQ(Var("nQTENbInput"), "n:5");
    EXPECT_EQ(Var("nLockDuration"), "n:1");
    EXPECT_EQ(Var("nDirCancelTimeOut"), "n:5");
    EXPECT_EQ(Var("hMiniGamePower"), "o:" + PowerRef("Fireball").substr(1));
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: loading the arcane number 1 : Fire"), 1);
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: loading the arcane number 2 : Water"), 1);
}

// The sample mission names the settings by their alias, and every power
// of the Fire, Water and Air arcanes has an object under its alias (three
// slots here, so that one load creates them all).
TEST_F(SamplePowerSettingsLoad, TheSampleMissionNamesTheSettingsAndMarksEveryPower) {
    std::string error;
    const sample_pack::PackFiles files = sample_powers::Files(&error);
    ASSERT_EQ(files.size(), 1u) << error;
    const sample_pack::PackFiles flowFiles = sample_pack::FlowDocumentFiles(&error);
    const auto mission = std::find_if(flowFiles.begin(), flowFiles.end(),
                                      [](const auto& file) { return file.first == "Resources/XML/Mission01.xml"; });
    ASSERT_NE(mission, flowFiles.end()) << error;
    flow.AddXMLResource(sample_powers::kSettingsAlias, std::string(files[0].second.begin(), files[0].second.end()));
    SetMissionConfig(std::string(mission->second.begin(), mission->second.end()));
    arcanes[1] = {"Fire", "Water", "Air"};
    ASSERT_TRUE(SetVar("nNbPlayingArcanes", OVXX::N(3)));
    Init();
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: loading the arcane number 1 : Fire"), 1);
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: loading the arcane number 2 : Water"), 1);
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: loading the arcane number 3 : Air"), 1);
    EXPECT_EQ(LogCount("PowerManagerAI: cannot load power settings"), 0);
    Strings aliases;
    for (const auto& [alias, object] : created) {
        aliases.push_back(alias);
    }
    Strings objects = {sample_pack::kFireballLauncherAlias};
    for (const sample_pack::PowerMarker& marker : sample_pack::kPowerMarkers) {
        objects.push_back(marker.alias);
    }
    for (const sample_pack::PowerLauncher& launcher : sample_pack::kPowerLaunchers) {
        if (launcher.played) {
            objects.push_back(launcher.alias);
        }
    }
    for (const sample_pack::AirLauncher& launcher : sample_pack::kAirLaunchers) {
        objects.push_back(launcher.alias);
    }
    std::sort(aliases.begin(), aliases.end());
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(aliases, objects);
}

}  // namespace

// The sample power settings: the pack builder's check, and the file read
// back by PowerManagerAI on the flow host.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SamplePowerObjects.h"
#include "SamplePowers.h"
#include "SampleUnits.h"
#include "scripts/powers/PowerManagerFixture.h"
#include "support/ModelDefaults.h"

namespace {

using Strings = std::vector<std::string>;

// Starts from complete settings and spoils one thing per case, then compares the whole message
// from Check. An empty message means the settings are accepted. The last two cases leave the XML
// intact and change only the wait value, which shows that it is checked separately from the
// document.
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
    // The expected message shows which power this is: index 1 of the Air arcane is its Trail
    // power.
    noTrail.RemovePower("Air", 1);
    PowerSettingsBuilder unnamed = PowerSettingsBuilder::Complete();
    // The power stays in place and loses only its name. Check reports it in the same words as a
    // power that is gone, because it looks for a named power of each kind.
    unnamed.Power("Earth", 2).Remove("Name");
    const std::string complete = PowerSettingsBuilder::Complete().Text();
    // The wait value of -2 is accepted, so the XML cases use it to keep that check out of the way.
    // The values -1 and 0 are refused because a reload value may be equal to them.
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

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SamplePowerSettingsLoad : public PowerManagerFixture {};

TEST_F(SamplePowerSettingsLoad, PowerManagerLoadsTheSample) {
    std::string error;
    const sample_pack::PackFiles files = sample_powers::Files(&error);
    ASSERT_EQ(files.size(), 1u) << error;
    EXPECT_EQ(files[0].first, "Resources/XML/PowersSettings.xml");
    // The text is registered under the alias that the mission configuration names. Both must be in
    // place before Init, which runs the manager's loading.
    flow.AddXMLResource(sample_powers::kSettingsAlias, std::string(files[0].second.begin(), files[0].second.end()));
    SetMissionConfig(PowerSettingsBuilder::MissionConfig(sample_powers::kSettingsAlias));
    Init();
    // Values are compared as text with a type prefix, "s:" for strings and "n:" for numbers. The
    // first three names are the powers of the Fire arcane and the last three those of Water, in
    // the order the arcanes are loaded.
    EXPECT_EQ(Table("tPowersNameByID"),
              (Strings{"s:Fireball", "s:Firewall", "s:MeteorShower", "s:Rain", "s:Blizzard", "s:Flood"}));
    EXPECT_EQ(Entry("tPowersReloadTime", 0), "n:2");
    EXPECT_EQ(Var("nQTEDuration"), "n:3");
    EXPECT_EQ(Var("nQTENbInput"), "n:5");
    EXPECT_EQ(Var("nLockDuration"), "n:1");
    EXPECT_EQ(Var("nDirCancelTimeOut"), "n:5");
    // The variable must hold the Fireball object itself. The first character of the power's
    // reference is dropped and "o:" put in its place, so that the two texts have the same form.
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
    // The sample's own mission document is used here, instead of the small configuration built for
    // the test above, so its reference to the settings alias is tested too.
    SetMissionConfig(std::string(mission->second.begin(), mission->second.end()));
    arcanes[1] = {"Fire", "Water", "Air"};
    // Three arcanes need three slots, and the count must be raised before Init reads it. The log
    // checks below confirm that each slot was loaded once.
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
    // The expected aliases are gathered from four places: the fireball launcher, the markers, the
    // launchers flagged as played and the air launchers. A launcher that is not played is left
    // out, so creating an object for it would fail the test.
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
    // The order of creation does not matter, so both lists are sorted before comparing. Sorting
    // keeps duplicates, so an alias listed in two of the pack's tables would make the lists
    // differ.
    std::sort(aliases.begin(), aliases.end());
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(aliases, objects);
}

// The boat mini-game's throw runs its path fraction at the sample's ball
// speed per second and explodes on the first frame past its aim: at 60
// frames a second, the ball aimed at any point of the boats' course must
// burst within the impact sensor's reach of that point, not far beyond it.
TEST(SamplePowerSettings, TheMiniGameThrowBurstsAtItsAim) {
    std::string error;
    const sample_pack::PackFiles files = sample_powers::Files(&error);
    ASSERT_EQ(files.size(), 1u) << error;
    const std::string text(files[0].second.begin(), files[0].second.end());
    // Reads the number after the first occurrence of name=" in the text, without parsing the XML.
    // A missing attribute gives NAN, which the two asserts below turn into a failure.
    const auto attribute = [&text](const std::string& name) {
        const std::string key = name + "=\"";
        const size_t at = text.find(key);
        return at == std::string::npos ? NAN : std::strtof(text.c_str() + at + key.size(), nullptr);
    };
    const float speed = attribute("MiniGameBallSpeed");
    const float lift = attribute("ParabolStrength");
    // Also protects the loop below: with a speed of zero, t would stay at 0 and the loop would
    // never end. A missing attribute fails here as well, since NAN is not greater than anything.
    ASSERT_GT(speed, 0.0f);
    ASSERT_TRUE(std::isfinite(lift));

    model_defaults::Defaults defaults;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    const model_defaults::Model* fireball = model_defaults::Find(defaults, "PowerFireballAI");
    ASSERT_NE(fireball, nullptr);
    const auto start = std::find_if(fireball->variables.begin(), fireball->variables.end(),
                                    [](const model_defaults::Variable& v) { return v.name == "vStartPosition"; });
    ASSERT_NE(start, fireball->variables.end());
    ASSERT_EQ(start->items.size(), 3u);
    const float s0[3] = {start->items[0].number, start->items[1].number, start->items[2].number};

    const sample_pack::SamplePathModel* course = sample_pack::FindSamplePath("B1");
    ASSERT_NE(course, nullptr);
    const float frame = 1.0f / 60.0f;
    for (u32 i = 0; i < course->pointCount; ++i) {
        const float aim[3] = {course->points[i].x, course->points[i].y, course->points[i].z};
        float time = 0.0f;
        float t = 0.0f;
        // Stops at the first frame where t is past 1. With a speed of 0.7, frame 85 gives about
        // 0.992 and frame 86 about 1.003, so the burst comes 0.003 of the path too far. The
        // overshoot is less than one frame's step, speed / 60, so a faster ball may burst further
        // out.
        while (t <= 1.0f) {
            time += frame;
            t = speed * time;
        }
        float distance = 0.0f;
        for (int c = 0; c < 3; ++c) {
            // A straight line from the start to the aim, with an arc added to the second
            // coordinate only. The arc is zero at t = 0 and t = 1, highest at a quarter of lift
            // when t is 0.5, and negative past 1, so the overshoot also pulls the ball below the
            // line.
            const float burst = t * aim[c] + (1.0f - t) * s0[c] + (c == 1 ? (t - t * t) * lift : 0.0f);
            distance += (burst - aim[c]) * (burst - aim[c]);
        }
        EXPECT_LT(std::sqrt(distance), sample_pack::kImpactSensorRadius) << "course point " << i;
    }
}

}  // namespace

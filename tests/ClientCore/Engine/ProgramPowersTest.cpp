// The powers of the Earth and Water arcanes (and Fire's meteor shower) in
// the korvagame program: one run of each scripted touch file, which walks
// the menus choosing the pair on the arcane screen and casts the powers in
// the first mission. Each power is checked in the log ("launching power")
// and, where the sample draws it, in a captured frame: its colour in the
// scene against the frame 60 before it, and in the run's wave file: the
// power's own tone after the cast against the moment before it. The Water
// run also checks that the in-game arcane panels mark the current arcane.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "SampleSounds.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/WaveTones.h"

namespace {

using program_run::FlatShare;
using program_run::Places;

struct PowersRun {
    std::unique_ptr<TempDir> dir;
    std::string folder;
    std::string log;
    std::string wave;
    std::string errors;
    int status = -1;
};

// One run of the touch file, frames captured to frames/.
void RunOnce(PowersRun* run, const char* touches, int frames) {
    run->dir = std::make_unique<TempDir>();
    run->folder = std::filesystem::canonical(run->dir->Path()).string();
    if (!program_run::WritePack(PACKBUILDER_PATH, run->folder)) {
        run->errors = "the pack builder failed";
        return;
    }
    run->status = program_run::Run(KORVAGAME_PATH, run->folder,
                                   "--data '" + run->folder + "' --frames " + std::to_string(frames) +
                                       " --fixed-fps 60 --date " + sample_pack::kSampleDay + " --touches '" +
                                       touches + "' --capture frames --audio-out powers.wav " +
                                       program_run::kRunOptions,
                                   &run->errors);
    run->log = TempDir::Read(run->folder + "/OVXClient.log");
    run->wave = TempDir::Read(run->folder + "/powers.wav");
}

PNGImage Frame(const PowersRun& run, int frame) {
    char name[32];
    std::snprintf(name, sizeof(name), "/frames/frame-%04d.png", frame);
    PNGImage image;
    std::string error;
    EXPECT_TRUE(program_run::ReadRunFrame(run.folder + name, &image, &error)) << error;
    return image;
}

// Pixels of the scene band (below the score pill, above the arcane panels)
// within tolerance of the colour on each channel.
int ColourCount(const PNGImage& image, u32 rgb, int tolerance) {
    if (image.width != 1024 || image.height != 600) {
        return -1;
    }
    const int want[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                         static_cast<int>(rgb & 0xFF)};
    int count = 0;
    for (u32 y = 100; y < 450; ++y) {
        for (u32 x = 0; x < image.width; ++x) {
            const u8* p = image.Pixel(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) {
                near = near && std::abs(p[c] - want[c]) <= tolerance;
            }
            count += near ? 1 : 0;
        }
    }
    return count;
}

struct DrawnPower {
    const char* power;
    int frame;  // the first captured frame showing it
    u32 colour;
    int tolerance;
    int least;  // pixels of the colour in that frame, at least
};

// The colour fills at least `least` pixels of the frame and more than four
// times what it filled 60 frames before.
void ExpectDrawn(const PowersRun& run, const DrawnPower& c) {
    SCOPED_TRACE(c.power);
    const int before = ColourCount(Frame(run, c.frame - 60), c.colour, c.tolerance);
    const int after = ColourCount(Frame(run, c.frame), c.colour, c.tolerance);
    ASSERT_GE(before, 0);
    EXPECT_GE(after, c.least) << "frame " << c.frame << " (frame " << c.frame - 60 << ": " << before << ")";
    EXPECT_GT(after, 4 * before) << "frame " << c.frame << ": " << after << ", frame " << c.frame - 60;
}

void ExpectInOrder(const std::string& log, const std::vector<std::string>& texts) {
    const std::vector<size_t> places = Places(log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
}

std::string Launch(const char* power, const char* arcane) {
    return std::string("[POWERS] PowerManagerAI: launching power  ") + power + " level 3, current arcane : " + arcane;
}

// The arcane screen's next button (bottom right), a flat green fill left of
// its label, in the frame after both places are chosen.
void ExpectTheNextButton(const PowersRun& run) {
    const PNGImage screen = Frame(run, 420);
    ASSERT_EQ(screen.width, 1024u);
    EXPECT_GT(FlatShare(screen, 762, 524, 815, 556), 0.98);
    const u8* fill = screen.Pixel(790, 540);
    EXPECT_GT(fill[1], fill[0] + 80) << "a green fill";
    EXPECT_GT(fill[1], fill[2] + 80) << "a green fill";
}

class ProgramPowersEarthRun : public ::testing::Test {
protected:
    static const PowersRun& Shared() {
        static PowersRun run;
        if (run.dir == nullptr) {
            RunOnce(&run, KORVA_EARTH_TOUCHES, 1725);
        }
        return run;
    }
    void SetUp() override { ASSERT_EQ(Shared().status, 0) << Shared().errors; }
};

class ProgramPowersWaterRun : public ::testing::Test {
protected:
    static const PowersRun& Shared() {
        static PowersRun run;
        if (run.dir == nullptr) {
            RunOnce(&run, KORVA_WATER_TOUCHES, 2220);
        }
        return run;
    }
    void SetUp() override { ASSERT_EQ(Shared().status, 0) << Shared().errors; }
};

TEST_F(ProgramPowersEarthRun, TheLogHasNoWarningOrErrorOfItsOwn) {
    EXPECT_EQ(program_run::UnexpectedLogLines(Shared().log, {}), "");
}

// The ultimates thrown at once, without their lock, end a pre-throw shake
// that never began.
TEST_F(ProgramPowersWaterRun, TheLogHasNoWarningOrErrorButTheUnlockedThrows) {
    EXPECT_EQ(program_run::UnexpectedLogLines(
                  Shared().log, {"[CameraController] trying to amortize an unexisting or already finished shake."}),
              "");
}

struct HeardPower {
    const char* power;
    double second;  // the cast (or, for a trail, its start) on the game clock
    int tone;       // the sound the power plays then, in the powers' bank
    double low;     // its pitch range (the meteors play theirs lower at random)
    double high;
    int masked = -1;  // a sound of the bank that goes on across the moment, or -1
};

double ToneFrequency(int tone) {
    return sample_pack::kFirstToneFrequency * std::pow(2.0, tone / 12.0);
}

void ExpectHeard(const PowersRun& run, const HeardPower& c) {
    wave_tones::ExpectHeard(run.wave, {c.power, c.second, ToneFrequency(c.tone), c.low, c.high,
                                       c.masked < 0 ? 0.0 : ToneFrequency(c.masked)});
}

// Earth and Air were the pair that left the screen without its next button.
TEST_F(ProgramPowersEarthRun, EarthAndAirLeaveTheArcaneScreenByItsNextButton) {
    const std::string& log = Shared().log;
    ExpectInOrder(log, {"[ArcaneMenu] Show Arcane Selected, Show all selected arcane [Earth] & [Air]",
                        "InputManager.onClickedButton ( HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle",
                        "InputManager.onClickedButton ( HUDMenuPassif.CommonTablet_Button_EmptyBtn_Idle_Next",
                        "[POWERS] PowerManagerAI: loading the arcane number 1 : Earth",
                        "[POWERS] PowerManagerAI: loading the arcane number 2 : Air"});
    ExpectTheNextButton(Shared());
}

TEST_F(ProgramPowersEarthRun, CastsTheCrushTheRiftAndTheIronBall) {
    const std::string& log = Shared().log;
    // The crush's and the rift's hits fill the iron ball's fury.
    ExpectInOrder(log, {Launch("Crush", "Earth"), "Increase fury for power IronBall: 50", Launch("Rift", "Earth"),
                        "Increase fury for power IronBall: 50", Launch("IronBall", "Earth")});
}

TEST_F(ProgramPowersEarthRun, TheFramesShowTheEarthPowers) {
    const DrawnPower cases[] = {
        // The stone's dust over the first workers (the camera's swing).
        {"Crush", 960, 0xB4A894, 10, 60},
        // The rift's risen ground, its lit tops in front of the tower.
        {"Rift", 1320, 0xE4C092, 6, 150},
        // The iron ball's crater over the tower's foot.
        {"IronBall", 1680, 0x3C3228, 8, 10000},
    };
    for (const DrawnPower& c : cases) {
        ExpectDrawn(Shared(), c);
    }
}

// The stone's fall, the rift's opening and the iron ball's fall.
TEST_F(ProgramPowersEarthRun, EachCastIsHeardInTheWave) {
    const HeardPower cases[] = {
        {"Crush", 15.5, 4, 1.0, 1.0},
        {"Rift", 21.4, 6, 1.0, 1.0},
        {"IronBall", 27.75, 9, 1.0, 1.0},
    };
    for (const HeardPower& c : cases) {
        ExpectHeard(Shared(), c);
    }
}

TEST_F(ProgramPowersWaterRun, WaterAndFireLeaveTheArcaneScreenByItsNextButton) {
    ExpectInOrder(Shared().log, {"[ArcaneMenu] Show Arcane Selected, Show all selected arcane [Water] & [Fire]",
                                 "InputManager.onClickedButton ( HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle",
                                 "[POWERS] PowerManagerAI: loading the arcane number 1 : Water",
                                 "[POWERS] PowerManagerAI: loading the arcane number 2 : Fire"});
    ExpectTheNextButton(Shared());
}

TEST_F(ProgramPowersWaterRun, CastsTheWaterPowersAndTheMeteorShower) {
    ExpectInOrder(Shared().log, {Launch("Rain", "Water"), Launch("Blizzard", "Water"),
                                 "Increase fury for power Flood: 50", Launch("Flood", "Water"),
                                 Launch("Fireball", "Fire"), Launch("Firewall", "Fire"),
                                 "Increase fury for power MeteorShower: 50", "Increase fury for power MeteorShower: 50",
                                 Launch("MeteorShower", "Fire")});
}

// The change-arcane button (25.0 s) steps from Water to Fire: the gold rim
// behind the current arcane's panel moves from the left panel to the right.
TEST_F(ProgramPowersWaterRun, TheCurrentArcanesPanelHasTheRim) {
    const auto gold = [](const u8* p) { return p[0] > 220 && p[1] > 220 && p[2] < 170; };
    const struct {
        int frame;
        bool left;
        bool right;
    } cases[] = {{1440, true, false}, {1560, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const PNGImage frame = Frame(Shared(), c.frame);
        ASSERT_EQ(frame.width, 1024u);
        // The rims' outer edges, left of the left panel and right of the
        // right one, and their tops.
        EXPECT_EQ(gold(frame.Pixel(119, 515)), c.left);
        EXPECT_EQ(gold(frame.Pixel(260, 445)), c.left);
        EXPECT_EQ(gold(frame.Pixel(903, 515)), c.right);
        EXPECT_EQ(gold(frame.Pixel(760, 445)), c.right);
    }
}

TEST_F(ProgramPowersWaterRun, TheFramesShowTheWaterPowersTheFireAndTheMeteors) {
    const DrawnPower cases[] = {
        // The rain's drops under its cloud, left of the tower, half a
        // second after the tap (none a second before it).
        {"Rain", 960, 0x8CB4FF, 14, 600},
        // The blizzard's flurry, 0.1 s after the trail's end: its icy cyan
        // flakes lie where the front chased the finger, from the tower's
        // foot to the field by the houses right of it (6000 to 8000 pixels
        // here whatever the game's random draws, about 1100 a second later,
        // none before the trail). No other power, the field, the HUD over
        // the scene or the gesture cursor's blue frame has the colour.
        {"Blizzard", 1320, sample_pack::kFlurryColor, 14, 3000},
        // The flood's water over the field and the hills.
        {"Flood", 1500, 0x2E6EA0, 14, 40000},
        // The fireball's scorch over the flooded field.
        {"Fireball", 1560, 0x5A3C28, 10, 120},
        // The firewall's flames along the trail: their pink squares over the
        // flooded field and the harbour's water beyond it, 0.35 s after the
        // trail, partly behind the pale blue squares over the flood (about
        // 780 pixels of the pink here, 52 in frame 1680; the flames have
        // burnt down by 1800, and the later trails' frames show fewer).
        {"Firewall", 1740, 0xD990C2, 14, 600},
        // The meteors' fall.
        {"MeteorShower", 2220, 0x5A3C28, 10, 300},
    };
    for (const DrawnPower& c : cases) {
        ExpectDrawn(Shared(), c);
    }
}

// The rain's first drops, the blizzard's wind, the flood's rise, the
// fireball's flight, the firewall's flames and the meteors' fall. The
// firewall's loop (its sound 16) goes on while the fires of its three casts
// burn, through the meteors' cast, whose lowest pitches reach it: their
// fall is heard apart from it.
TEST_F(ProgramPowersWaterRun, EachCastIsHeardInTheWave) {
    constexpr int kFirewallLoop = 16;
    const HeardPower cases[] = {
        {"Rain", 15.5, 22, 1.0, 1.0},
        {"Blizzard", 21.5, 23, 1.0, 1.0},
        {"Flood", 24.5, 24, 1.0, 1.0},
        {"Fireball", 25.5, 13, 1.0, 1.0},
        {"Firewall", 28.0, kFirewallLoop, 1.0, 1.0},
        {"MeteorShower", 35.5, 19, 0.8, 1.0, kFirewallLoop},
    };
    for (const HeardPower& c : cases) {
        ExpectHeard(Shared(), c);
    }
    // The third cast came while the fires of the second burned: its loop
    // never stopped, and still sounds before the meteors.
    const double loop = ToneFrequency(kFirewallLoop);
    EXPECT_GT(wave_tones::Energy(Shared().wave, 34.75, 35.5, loop, 1.0, 1.0), 1e-3);
}

}  // namespace

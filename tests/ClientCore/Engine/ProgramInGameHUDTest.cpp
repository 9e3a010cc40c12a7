// The tablet HUD of play in the korvagame program, from one run of the
// in-game touches (tools/packbuilder/data/InGameTouches.txt) on the fixed
// game clock: the loading screen hides the HUD of play while the mission
// loads, the arcane slots show each power's picture, and the change-arcane
// button its swap icon, a tap on it making the second arcane current.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SampleHUD.h"
#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;
using program_run::FlatShare;
using program_run::Places;

// Frame 540 falls in the mission's loading, 720 in play before the text
// pop-up (780), 960 after the change-arcane tap.
constexpr int kInGameFrames = 1020;
constexpr int kInGameLoadingFrame = 540;
constexpr int kInGamePlayFrame = 720;
constexpr int kInGameChangedFrame = 960;

class ProgramInGameHUDRun : public program_run::TouchRunTest<ProgramInGameHUDRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_INGAME_TOUCHES, kInGameFrames,
                                std::string("--date ") + sample_pack::kSampleDay);
    }
};

TEST_F(ProgramInGameHUDRun, TheLogHasNoWarningOrErrorOfItsOwn) {
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, {}), "");
}

// The arcane panels of the two slots (left, right) at 1024 x 600.
constexpr u32 kInGamePanels[2][4] = {{130, 455, 398, 578}, {626, 455, 894, 578}};

bool InGameDark(const u8* p) {
    return p[0] < 24 && p[1] < 24 && p[2] < 24;
}

// The HUD of play is made while the mission loads, under the loading
// screen: the loading frame shows the tip on black where the arcane panels
// are drawn once the mission has started.
TEST_F(ProgramInGameHUDRun, TheLoadingScreenHidesTheHUDOfPlayUntilTheMissionStarts) {
    const std::vector<size_t> order = Places(
        sRun->log, {"[LOADING] Displaying loading HUD", "Has correctly loaded hud HUDInGameArcane1 with prefix Arcane1",
                    "[LOADING] Hiding loading HUD"});
    EXPECT_NE(order.back(), std::string::npos) << sRun->log;
    const PNGImage loading = Frame(kInGameLoadingFrame);
    const PNGImage play = Frame(kInGamePlayFrame);
    ASSERT_EQ(loading.width, 1024u);
    ASSERT_EQ(loading.height, 600u);
    ASSERT_EQ(play.width, 1024u);
    for (const auto& panel : kInGamePanels) {
        EXPECT_GT(FlatShare(loading, panel[0], panel[1], panel[2], panel[3]), 0.99) << panel[0];
        EXPECT_TRUE(InGameDark(loading.Pixel((panel[0] + panel[2]) / 2, (panel[1] + panel[3]) / 2))) << panel[0];
        // In play the same rectangle holds the panel and its pictures.
        EXPECT_LT(FlatShare(play, panel[0], panel[1], panel[2], panel[3]), 0.5) << panel[0];
    }
    // The loading screen itself is up: its tip's light letters on the black.
    EXPECT_GT(program_run::LitPoints(loading, 100, 425, 900, 460), 500u);
    // The tip this run draws ("Combos raise your score multiplier.", one
    // line: the tip is a random draw of the run) is drawn whole: its last
    // word lies at the end of its line, and nothing is drawn past it.
    EXPECT_GT(program_run::LitPoints(loading, 600, 410, 710, 445), 40u);
    EXPECT_EQ(program_run::LitPoints(loading, 720, 395, 930, 470), 0u);
}

// Each slot's two power buttons (Fire: fireball, firewall; Water: rain,
// blizzard), full of mana before the first cast, show the power's picture
// in its usable colours: the frame inside each button's ellipse matches the
// picture the pack builder draws, point for point.
TEST_F(ProgramInGameHUDRun, TheArcaneSlotsShowEachPowersPicture) {
    const PNGImage frame = Frame(kInGamePlayFrame);
    ASSERT_EQ(frame.width, 1024u);
    ASSERT_EQ(frame.height, 600u);
    struct Button {
        const char* power;
        u32 arcane, power_index;
        float cx, cy;
    };
    // Buttons of 48 x 58 pixels.
    constexpr float kHalfWidth = 24.0f;
    constexpr float kHalfHeight = 29.0f;
    const Button buttons[] = {{"Fireball", 0, 0, 176.5f, 512.5f},
                              {"Firewall", 0, 1, 264.0f, 512.5f},
                              {"Rain", 1, 0, 672.5f, 512.5f},
                              {"Blizzard", 1, 1, 760.0f, 512.5f}};
    for (const Button& b : buttons) {
        u32 points = 0;
        u32 alike = 0;
        for (float v = -0.75f; v <= 0.76f; v += 0.05f) {
            for (float u = -0.75f; u <= 0.76f; u += 0.05f) {
                if (u * u + v * v > 0.7f) {
                    continue;
                }
                const std::array<u8, 4> want = sample_pack::PowerIconPixel(b.arcane, b.power_index, u, v);
                const u8* got =
                    frame.Pixel(static_cast<u32>(b.cx + u * kHalfWidth), static_cast<u32>(b.cy - v * kHalfHeight));
                ++points;
                alike += std::abs(got[0] - want[0]) < 40 && std::abs(got[1] - want[1]) < 40 &&
                                 std::abs(got[2] - want[2]) < 40
                             ? 1
                             : 0;
            }
        }
        ASSERT_GT(points, 500u);
        EXPECT_GT(alike * 10, points * 8) << b.power << ": " << alike << " of " << points << " points alike";
    }
    // The pictures differ from one another where the frame shows them.
    for (u32 i = 0; i < 4; ++i) {
        for (u32 j = i + 1; j < 4; ++j) {
            u32 unlike = 0;
            for (float v = -0.6f; v <= 0.61f; v += 0.1f) {
                for (float u = -0.6f; u <= 0.61f; u += 0.1f) {
                    const u8* a = frame.Pixel(static_cast<u32>(buttons[i].cx + u * kHalfWidth),
                                              static_cast<u32>(buttons[i].cy - v * kHalfHeight));
                    const u8* c = frame.Pixel(static_cast<u32>(buttons[j].cx + u * kHalfWidth),
                                              static_cast<u32>(buttons[j].cy - v * kHalfHeight));
                    unlike += std::abs(a[0] - c[0]) + std::abs(a[1] - c[1]) + std::abs(a[2] - c[2]) > 90 ? 1 : 0;
                }
            }
            EXPECT_GT(unlike, 20u) << buttons[i].power << " and " << buttons[j].power;
        }
    }
}

// The change-arcane button (bottom centre) carries the swap icon, white
// arrows where the icon's texture is opaque and the button's colour where
// it is clear; a tap on it moves the current arcane's gold rim from the
// first slot to the second.
TEST_F(ProgramInGameHUDRun, TheChangeArcaneButtonShowsItsIconAndSwapsTheArcane) {
    std::vector<u8> icon;
    for (const auto& [path, bytes] : sample_pack::InGameHUDSheetFiles()) {
        if (path == std::string("Resources/Textures/") + sample_pack::kInGameChangeArcaneIcon + ".tga") {
            icon = bytes;
        }
    }
    ASSERT_GE(icon.size(), 18u);
    const u32 side = icon[12] | (icon[13] << 8);
    ASSERT_EQ(icon.size(), 18u + size_t{side} * side * 4);
    // The texel's alpha, rows from the top.
    const auto alpha = [&](int x, int y) {
        x = std::clamp(x, 0, static_cast<int>(side) - 1);
        y = std::clamp(y, 0, static_cast<int>(side) - 1);
        return icon[18 + (static_cast<size_t>(y) * side + x) * 4 + 3];
    };
    const PNGImage frame = Frame(kInGamePlayFrame);
    ASSERT_EQ(frame.width, 1024u);
    // The icon: 40 x 40 pixels round the button's centre (512, 540).
    constexpr float kIconHalf = 20.0f;
    u32 opaque = 0;
    u32 clear = 0;
    u32 wrong = 0;
    for (int ty = 0; ty < static_cast<int>(side); ++ty) {
        for (int tx = 0; tx < static_cast<int>(side); ++tx) {
            // Only texels whose neighbours agree: the edges blend.
            const u8 a = alpha(tx, ty);
            bool uniform = true;
            for (int dy = -2; dy <= 2 && uniform; ++dy) {
                for (int dx = -2; dx <= 2 && uniform; ++dx) {
                    uniform = alpha(tx + dx, ty + dy) == a;
                }
            }
            if (!uniform) {
                continue;
            }
            const float u = (tx + 0.5f) / side * 2.0f - 1.0f;
            const float v = 1.0f - (ty + 0.5f) / side * 2.0f;
            const u8* p =
                frame.Pixel(static_cast<u32>(512.0f + u * kIconHalf), static_cast<u32>(540.0f - v * kIconHalf));
            const bool white = p[0] > 220 && p[1] > 220 && p[2] > 220;
            (a == 255 ? opaque : clear) += 1;
            wrong += white != (a == 255) ? 1 : 0;
        }
    }
    EXPECT_GT(opaque, 60u);
    EXPECT_GT(clear, 1000u);
    EXPECT_LT(wrong * 50, opaque + clear) << wrong << " of " << opaque + clear << " icon points differ";

    // The current arcane's rim: gold beside the first panel before the tap,
    // beside the second after it.
    const auto gold = [](const PNGImage& image, u32 x) {
        const u8* p = image.Pixel(x, 512);
        return p[0] > 230 && p[1] > 230 && p[2] > 100 && p[2] < 160;
    };
    const PNGImage changed = Frame(kInGameChangedFrame);
    ASSERT_EQ(changed.width, 1024u);
    EXPECT_TRUE(gold(frame, 121));
    EXPECT_FALSE(gold(frame, 904));
    EXPECT_FALSE(gold(changed, 121));
    EXPECT_TRUE(gold(changed, 904));
    EXPECT_EQ(CountOf(sRun->log, "[Gesture] getUnderCursorComponent : ChangeArcane.InGameChangeArcane_Button_Ok_"), 1)
        << sRun->log;
}

}  // namespace

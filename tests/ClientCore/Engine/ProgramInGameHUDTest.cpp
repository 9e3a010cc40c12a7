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
#include <sstream>
#include <string>
#include <vector>

#include "SampleHUD.h"
#include "SamplePack.h"
#include "support/OverlayTextLines.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"
#include "support/SampleData.h"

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
}

// [SECTION] The loading tip

// The tip label of a tablet loading screen on the 1024 x 600 frame, from
// its template (tools/packbuilder/data/HUDMenuLoadingTablet<n>.txt).
struct TipBox {
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;  // pixels
    overlay_text::Style style;
    u32 alignH = 1, alignV = 1;  // 0 centred; 1 left, top; 2 right
};

// A tip the screen can show, laid out in the label of one of them.
struct TipCandidate {
    std::string key;
    int variant = 0;
    TipBox box;
    std::vector<overlay_text::Line> lines;
    bool cut = false;  // lines left out: the label is too low for the tip

    std::string Name() const { return std::to_string(variant) + " " + key; }
    // A line's height in pixels, and the height of all the lines.
    float LineHeight() const { return box.height * box.style.textHeight; }
    float BlockHeight() const {
        const float n = static_cast<float>(lines.size());
        return LineHeight() * (n + box.style.lineSpacing * (n - 1.0f));
    }
    // Where line j's glyphs start, as the overlay aligns them.
    float LineTop(size_t j) const {
        const float first = box.top + (box.alignV == 0 ? (box.height - BlockHeight()) * 0.5f : 0.0f);
        return first + static_cast<float>(j) * LineHeight() * (1.0f + box.style.lineSpacing);
    }
    float LineLeft(size_t j) const {
        const float room = box.width - LineHeight() * lines[j].width;
        return box.left + (box.alignH == 0 ? room * 0.5f : box.alignH == 2 ? room : 0.0f);
    }
};

// The numbers after `key` on the first line of the component's block that
// starts with it; `fallback` when the block has none.
std::vector<float> TemplateNumbers(const std::string& text, const std::string& component, const std::string& key,
                                   std::vector<float> fallback) {
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "component") {
            std::string name;
            words >> name;
            inside = name == component;
        } else if (inside && first == key) {
            std::vector<float> numbers;
            for (float n = 0.0f; words >> n;) {
                numbers.push_back(n);
            }
            return numbers;
        }
    }
    return fallback;
}

// The label as the game places it: the loading container (the template's
// root) is sized by the HUD manager to the display's full width and to the
// display's ratio over the design ratio (1.6) of its height
// (HUDManagerAI::placeContainer), round the display's centre; the label
// within it as its template places it.
bool LoadingTipBox(int variant, TipBox* box, std::string* error) {
    const std::string name = "HUDMenuLoadingTablet" + std::to_string(variant);
    const std::string text = sample_data::Text(name + ".txt");
    const std::string label = "MenuLoadingTablet" + std::to_string(variant) + "_Label_Text";
    const std::vector<float> position = TemplateNumbers(text, label, "position", {});
    const std::vector<float> size = TemplateNumbers(text, label, "size", {});
    const std::vector<float> root = TemplateNumbers(text, "Container", "position", {});
    const std::vector<float> align = TemplateNumbers(text, label, "align", {0.0f, 0.0f});
    if (position.size() != 2 || size.size() != 2 || root.size() != 2 || align.size() != 2) {
        *error = name + ": no tip label or root with a position and a size";
        return false;
    }
    constexpr float kWidth = 1024.0f;
    constexpr float kHeight = 600.0f;
    const float rootWidth = kWidth;
    const float rootHeight = kHeight * (kWidth / kHeight) * 1.005f / 1.6f;
    const float centreX = kWidth * 0.5f + root[0] * kWidth * 0.5f + position[0] * rootWidth * 0.5f;
    const float centreY = kHeight * 0.5f - root[1] * kHeight * 0.5f - position[1] * rootHeight * 0.5f;
    box->width = size[0] * rootWidth * 0.5f;
    box->height = size[1] * rootHeight * 0.5f;
    box->left = centreX - box->width * 0.5f;
    box->top = centreY - box->height * 0.5f;
    // Without a line of its own, a text setting keeps the default the
    // template writer gives a label (support/HudTemplateText.cpp).
    box->style.textHeight = TemplateNumbers(text, label, "textheight", {0.5f}).at(0);
    box->style.lineSpacing = TemplateNumbers(text, label, "linespacing", {0.05f}).at(0);
    box->style.letterSpacing = TemplateNumbers(text, label, "letterspacing", {0.05f}).at(0);
    box->style.monospaced = TemplateNumbers(text, label, "monospaced", {0.0f}).at(0) != 0.0f;
    box->alignH = static_cast<u32>(align[0]);
    box->alignV = static_cast<u32>(align[1]);
    return true;
}

// Every tip of the sample's English texts (the keys touch_tip_...) in the
// label of each tablet loading screen (the screen is a draw of the menus).
std::vector<TipCandidate> LoadingTipCandidates(std::string* error) {
    std::vector<std::string> keys;
    std::vector<std::string> tips;
    for (const auto& [key, text] : sample_data::LanguageTexts("TextData_eng.xml")) {
        if (key.rfind("touch_tip_", 0) == 0) {
            keys.push_back(key);
            tips.push_back(text);
        }
    }
    std::vector<TipCandidate> candidates;
    for (const int variant : {1, 2}) {
        TipBox box;
        std::vector<overlay_text::Layout> laid;
        if (tips.empty() || !LoadingTipBox(variant, &box, error) ||
            !overlay_text::SampleFontLines(tips, box.width / box.height, box.style, &laid, error)) {
            return {};
        }
        for (size_t i = 0; i < tips.size(); ++i) {
            candidates.push_back({keys[i], variant, box, laid[i].lines, laid[i].cut});
        }
    }
    return candidates;
}

// Every tip fits the label of either loading screen as the overlay lays it
// out: its lines within the label's height, none wider than the label. The
// overlay leaves out the lines past the label's height, so a tip too long
// for its label loses them on every display of that shape, whichever tip a
// run draws.
TEST(LoadingTipLayout, EveryTipFitsTheLabelOfEitherTabletLoadingScreen) {
    std::string error;
    const std::vector<TipCandidate> candidates = LoadingTipCandidates(&error);
    ASSERT_EQ(candidates.size(), 24u) << error;
    for (const TipCandidate& c : candidates) {
        EXPECT_FALSE(c.cut) << c.Name() << ": cut after " << c.lines.size() << " lines";
        EXPECT_LE(c.BlockHeight(), c.box.height * 1.001f) << c.Name() << ": " << c.lines.size() << " lines";
        for (const overlay_text::Line& line : c.lines) {
            EXPECT_LE(c.LineHeight() * line.width, c.box.width * 1.001f) << c.Name();
        }
    }
}

u32 LitIn(const PNGImage& image, float x0, float y0, float x1, float y1, int floor) {
    const auto clamp = [](float v, u32 high) {
        return static_cast<u32>(std::clamp(v, 0.0f, static_cast<float>(high)));
    };
    return program_run::LitPoints(image, clamp(x0, image.width), clamp(y0, image.height), clamp(x1, image.width),
                                  clamp(y1, image.height), floor);
}

// Light from a letter's core, and what counts as drawn where nothing
// should be (the tip's letters are light on black).
constexpr int kLetterFloor = 100;
constexpr int kBlankFloor = 60;

// What of the candidate the frame does not show as the overlay draws it:
// each word's letters on its line, blank between the words, and nothing
// before a line's first word, past its last, or under the last line
// within the label. "" when the frame shows the tip whole.
std::string TipFaults(const PNGImage& frame, const TipCandidate& c) {
    if (c.cut) {
        return "cut after " + std::to_string(c.lines.size()) + " lines";
    }
    const TipBox& b = c.box;
    const float k = c.LineHeight();
    std::ostringstream faults;
    for (size_t j = 0; j < c.lines.size(); ++j) {
        // The letters' core, clear of the tails above and below.
        const float top = c.LineTop(j) + 0.15f * k;
        const float bottom = c.LineTop(j) + 0.85f * k;
        const auto x = [&](float at) { return c.LineLeft(j) + k * at; };
        float end = x(0.0f) - 0.2f * k;
        for (const overlay_text::Word& w : c.lines[j].words) {
            if (LitIn(frame, end, top, x(w.from) - 0.12f * k, bottom, kBlankFloor) > 0) {
                faults << "line " << j + 1 << ": drawn before a word at " << x(w.from) << "; ";
            }
            if (LitIn(frame, x(w.from) + 0.05f * k, top, x(w.to) - 0.05f * k, bottom, kLetterFloor) < 3) {
                faults << "line " << j + 1 << ": no word at " << x(w.from) << " to " << x(w.to) << "; ";
            }
            end = x(w.to) + 0.12f * k;
        }
        if (LitIn(frame, end + 0.1f * k, top, b.left + b.width + k, bottom, kBlankFloor) > 0) {
            faults << "line " << j + 1 << ": drawn past its end at " << end << "; ";
        }
    }
    // Below the last line's letters, their tails left room, where a next
    // line's letters would be.
    const float under = c.LineTop(c.lines.size() - 1) + 1.4f * k;
    if (LitIn(frame, b.left - k, under, b.left + b.width + k, b.top + b.height, kBlankFloor) > 0) {
        faults << "drawn under the last line, from " << under << "; ";
    }
    return faults.str();
}

// The candidates the frame shows whole, by name.
std::vector<std::string> TipsDrawnWhole(const PNGImage& frame, const std::vector<TipCandidate>& candidates) {
    std::vector<std::string> whole;
    for (const TipCandidate& c : candidates) {
        if (TipFaults(frame, c).empty()) {
            whole.push_back(c.Name());
        }
    }
    return whole;
}

// The tip on the loading frame is one of the pack's tips, drawn whole on
// the lines the overlay lays it on in its label: every word of each line,
// nothing past a line's end or under the last line. The tip is a random
// draw of the run, so the frame is matched against every tip of either
// tablet loading screen. With its last word wiped from a copy of the
// frame, as a tip cut short shows, no tip matches the copy.
TEST_F(ProgramInGameHUDRun, TheLoadingTipIsOneOfThePacksTipsDrawnWhole) {
    const PNGImage loading = Frame(kInGameLoadingFrame);
    ASSERT_EQ(loading.width, 1024u);
    ASSERT_EQ(loading.height, 600u);
    std::string error;
    const std::vector<TipCandidate> candidates = LoadingTipCandidates(&error);
    ASSERT_EQ(candidates.size(), 24u) << error;
    const std::vector<std::string> whole = TipsDrawnWhole(loading, candidates);
    ASSERT_FALSE(whole.empty()) << [&] {
        std::string all;
        for (const TipCandidate& c : candidates) {
            all += c.Name() + " (" + std::to_string(c.lines.size()) + " lines): " + TipFaults(loading, c) + "\n";
        }
        return all;
    }();
    // One tip fits the frame (in both screens when they lay it alike).
    const auto drawn = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const TipCandidate& c) { return c.Name() == whole[0]; });
    ASSERT_NE(drawn, candidates.end());
    for (const std::string& other : whole) {
        EXPECT_EQ(other.substr(other.find(' ') + 1), drawn->key) << "the frame fits " << whole[0] << " and " << other;
    }

    PNGImage cut = loading;
    const size_t j = drawn->lines.size() - 1;
    const float k = drawn->LineHeight();
    ASSERT_FALSE(drawn->lines[j].words.empty());
    const overlay_text::Word& last = drawn->lines[j].words.back();
    const u32 x0 = static_cast<u32>(std::clamp(drawn->LineLeft(j) + k * last.from - 0.05f * k, 0.0f, 1024.0f));
    const u32 x1 = static_cast<u32>(std::clamp(drawn->LineLeft(j) + k * last.to + 0.2f * k, 0.0f, 1024.0f));
    const u32 y0 = static_cast<u32>(std::clamp(drawn->LineTop(j) - 0.3f * k, 0.0f, 600.0f));
    const u32 y1 = static_cast<u32>(std::clamp(drawn->LineTop(j) + 1.3f * k, 0.0f, 600.0f));
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            std::fill_n(&cut.rgba[(static_cast<size_t>(y) * cut.width + x) * 4], 3, u8{0});
        }
    }
    EXPECT_EQ(TipsDrawnWhole(cut, candidates), std::vector<std::string>{});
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

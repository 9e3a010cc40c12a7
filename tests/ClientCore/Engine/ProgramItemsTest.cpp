// The item screens in the korvagame program, from one run of the item
// touches (tools/packbuilder/data/ItemTouches.txt) on the fixed game clock:
// the endless set-up's consumable slot opens the consumable screen, whose
// right arrow turns its carousel and whose back button leads back; the
// passive slot opens the passive screen, whose back button leads back. Each
// screen shows its items' pictures (the pack builder's drawings, read
// where the frame shows them) and the middle item's name.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "SampleHUD.h"
#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;
using program_run::Places;

// The set-up screen, the consumable screen before and after its arrow, the
// set-up screen again, the passive screen and the set-up screen once more.
constexpr int kItemsFrames = 960;
constexpr int kItemsSetUpFrame = 300;
constexpr int kItemsConsoFrame = 420;
constexpr int kItemsTurnedFrame = 540;
constexpr int kItemsBackFrame = 660;
constexpr int kItemsPassiveFrame = 780;
constexpr int kItemsBackAgainFrame = 900;

class ProgramItemsRun : public program_run::TouchRunTest<ProgramItemsRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_ITEM_TOUCHES, kItemsFrames,
                                std::string("--date ") + sample_pack::kSampleDay);
    }
};

struct ItemsBox {
    u32 x0, y0, x1, y1;  // pixels, right and bottom excluded
};

bool ItemsNear(const u8* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// How many points of the item picture, read inside its disc where the
// frame shows it within the box, match the drawing; the disc is found by
// its pale rim. Points counts the points read (0: no rim in the box);
// width and height, when given, receive the rim's extent in pixels.
void ItemsPictureMatch(const PNGImage& frame, const ItemsBox& box, const char* icon, u32* points, u32* alike,
                       u32* width = nullptr, u32* height = nullptr) {
    *points = 0;
    *alike = 0;
    u32 left = box.x1;
    u32 right = box.x0;
    u32 top = box.y1;
    u32 bottom = box.y0;
    for (u32 y = box.y0; y < box.y1; ++y) {
        for (u32 x = box.x0; x < box.x1; ++x) {
            if (ItemsNear(frame.Pixel(x, y), 235, 235, 220, 22)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right <= left + 20 || bottom <= top + 20) {
        return;
    }
    if (width != nullptr && height != nullptr) {
        *width = right + 1 - left;
        *height = bottom + 1 - top;
    }
    // The rim's outer edge is at 0.96 of the cell's half side.
    const float cx = 0.5f * static_cast<float>(left + right + 1);
    const float cy = 0.5f * static_cast<float>(top + bottom + 1);
    const float halfWidth = 0.5f * static_cast<float>(right + 1 - left) / 0.96f;
    const float halfHeight = 0.5f * static_cast<float>(bottom + 1 - top) / 0.96f;
    for (float v = -0.75f; v <= 0.76f; v += 0.05f) {
        for (float u = -0.75f; u <= 0.76f; u += 0.05f) {
            if (u * u + v * v > 0.6f) {
                continue;
            }
            std::array<u8, 4> want{};
            if (!sample_pack::ItemIconPixel(icon, u, v, &want)) {
                return;
            }
            const u8* got = frame.Pixel(static_cast<u32>(cx + u * halfWidth), static_cast<u32>(cy - v * halfHeight));
            ++*points;
            *alike += ItemsNear(got, want[0], want[1], want[2], 40) ? 1 : 0;
        }
    }
}

// Bright text pixels in the box.
u32 ItemsTextPixels(const PNGImage& frame, const ItemsBox& box) {
    return program_run::LitPoints(frame, box.x0, box.y0, box.x1, box.y1);
}

TEST_F(ProgramItemsRun, TheSlotsOpenTheItemScreensAndTheirBackButtonsLeadBack) {
    const std::vector<std::string> texts = {
        "onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Endless, false)",
        "onClickedButton ( HUDMenuSurvivalRecapTablet.CommonTablet02_Button_ConsoBtn_Idle_ConsoChoice, false)",
        "onClickedButton ( HUDMenuConso.MenuConsoTablet_Button_RightArrow_Idle, false)",
        "onClickedButton ( HUDMenuConso.CommonTablet_Button_Back_Idle, false)",
        "onClickedButton ( HUDMenuSurvivalRecapTablet.CommonTablet02_Button_PassiveBtn_Idle_PassiveChoice, false)",
        "onClickedButton ( HUDMenuPassif.CommonTablet_Button_Back_Idle, false)"};
    const std::vector<size_t> places = Places(sRun->log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    // Each tap after the offer's reaches one button; the slides land on a
    // button of the screen entered.
    EXPECT_EQ(CountOf(sRun->log, "InputManager.onClickedButton ("), 6);
    EXPECT_EQ(CountOf(sRun->log, "HUD change without changing button"), 0);

    // The set-up screen is back each time: its play button where it was.
    const PNGImage setUp = Frame(kItemsSetUpFrame);
    ASSERT_EQ(setUp.width, 1024u);
    ASSERT_EQ(setUp.height, 600u);
    const u8* play = setUp.Pixel(850, 510);
    for (const int frame : {kItemsBackFrame, kItemsBackAgainFrame}) {
        const PNGImage back = Frame(frame);
        ASSERT_EQ(back.width, 1024u);
        EXPECT_TRUE(ItemsNear(back.Pixel(850, 510), play[0], play[1], play[2], 12)) << "frame " << frame;
    }
    // The item screens are not the set-up screen there.
    for (const int frame : {kItemsConsoFrame, kItemsPassiveFrame}) {
        const PNGImage screen = Frame(frame);
        ASSERT_EQ(screen.width, 1024u);
        EXPECT_FALSE(ItemsNear(screen.Pixel(850, 510), play[0], play[1], play[2], 12)) << "frame " << frame;
    }
}

// The middle carousel element and the selection panel's icon show the
// drawing of the item in the middle (the score bonus, then after the arrow
// the second chance); the passive screen's middle element the water
// regeneration's (no arcane is chosen yet, so the fire one is not
// offered, and the air one stays only as the list's last item).
TEST_F(ProgramItemsRun, TheItemScreensShowEachItemsPicture) {
    const ItemsBox consoMiddle{420, 70, 605, 200};
    const ItemsBox consoSelected{130, 340, 310, 470};
    const ItemsBox passiveMiddle{400, 200, 625, 340};
    struct Case {
        int frame;
        ItemsBox box;
        const char* icon;
    };
    const Case cases[] = {{kItemsConsoFrame, consoMiddle, "Icon_BonusScore"},
                          {kItemsConsoFrame, consoSelected, "Icon_BonusScore"},
                          {kItemsTurnedFrame, consoMiddle, "Icon_ConsumableContinue"},
                          {kItemsTurnedFrame, consoSelected, "Icon_ConsumableContinue"},
                          {kItemsPassiveFrame, passiveMiddle, "Icon_WaterRegen"}};
    for (const Case& c : cases) {
        const PNGImage frame = Frame(c.frame);
        ASSERT_EQ(frame.width, 1024u);
        ASSERT_EQ(frame.height, 600u);
        u32 points = 0;
        u32 alike = 0;
        u32 width = 0;
        u32 height = 0;
        ItemsPictureMatch(frame, c.box, c.icon, &points, &alike, &width, &height);
        ASSERT_GT(points, 300u) << c.icon << " in frame " << c.frame << ": no picture's rim";
        // Square on the screen, whatever the slot's shape: a disc, not an oval.
        EXPECT_LE(std::abs(static_cast<int>(width) - static_cast<int>(height)), 3)
            << c.icon << " in frame " << c.frame << ": " << width << " x " << height;
        EXPECT_GT(alike * 10, points * 8)
            << c.icon << " in frame " << c.frame << ": " << alike << " of " << points << " points alike";
    }
    // The score bonus's drawing is not the second chance's there.
    u32 points = 0;
    u32 alike = 0;
    ItemsPictureMatch(Frame(kItemsTurnedFrame), consoMiddle, "Icon_BonusScore", &points, &alike);
    EXPECT_LT(alike * 10, points * 6);
}

// The middle item's name and description are written under the carousel,
// and change with the item.
TEST_F(ProgramItemsRun, TheConsumableScreenNamesItsMiddleItem) {
    const ItemsBox name{380, 355, 650, 392};
    const ItemsBox description{320, 400, 700, 445};
    const PNGImage before = Frame(kItemsConsoFrame);
    const PNGImage after = Frame(kItemsTurnedFrame);
    ASSERT_EQ(before.width, 1024u);
    ASSERT_EQ(after.width, 1024u);
    for (const ItemsBox& box : {name, description}) {
        EXPECT_GT(ItemsTextPixels(before, box), 150u);
        EXPECT_GT(ItemsTextPixels(after, box), 150u);
        u32 changed = 0;
        for (u32 y = box.y0; y < box.y1; ++y) {
            for (u32 x = box.x0; x < box.x1; ++x) {
                const u8* a = before.Pixel(x, y);
                changed += ItemsNear(after.Pixel(x, y), a[0], a[1], a[2], 60) ? 0 : 1;
            }
        }
        EXPECT_GT(changed, 100u) << "the text at x " << box.x0 << " did not change with the item";
    }
}

TEST_F(ProgramItemsRun, TheWalkLogsNoWarningOrError) {
    const size_t first = sRun->log.find("[HUD] clicking button ");
    ASSERT_NE(first, std::string::npos);
    const std::string walk = sRun->log.substr(first);
    EXPECT_EQ(walk.find("] !!! "), std::string::npos) << walk;
    for (const char* part :
         {"Could not", "invalid argument", "not found", "not been registered", "No data for the pack named"}) {
        EXPECT_EQ(walk.find(part), std::string::npos) << part;
    }
}

}  // namespace

// The windowed host's input mapping, headless: X11 keysyms to the keys the
// game reads, the key names of the touches file, and the mouse stand-in
// for multi-finger touches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/PlatformKeys.h"
#include "Platform/PlatformPointerTouches.h"

// Last: Xlib defines macros (None, Bool, Status) that clash with the above.
#include <X11/keysym.h>

namespace {

TEST(PlatformInputMapping, KeysymsAndNamesGiveTheEngineCodesTheGameReads) {
    const struct {
        unsigned long keysym;
        const char* name;  // null: no name of its own
        int32_t code;
    } cases[] = {
        {XK_Escape, "back", Platform::kKeyBack},
        {XK_Return, "enter", 35},
        {XK_KP_Enter, nullptr, 35},
        {XK_space, "space", 36},
        {XK_Up, "up", 30},
        {XK_Down, "down", 31},
        {XK_Right, "right", 32},
        {XK_Left, "left", 33},
        {XK_a, "a", 0},
        {XK_A, nullptr, 0},  // shifted letters are the same key
        {XK_d, "d", 3},
        {XK_p, "p", 15},
        {XK_P, nullptr, 15},
        {XK_q, "q", 16},
        {XK_r, "r", 17},
        {XK_s, "s", 18},
        {XK_w, "w", 22},
        {XK_z, "z", 25},
        {XK_1, "1", 57},
        {XK_KP_1, nullptr, 57},
        {XK_2, "2", 58},
        // Keys the game does not read.
        {XK_b, nullptr, -1},
        {XK_0, nullptr, -1},
        {XK_F1, nullptr, -1},
        {XK_Tab, nullptr, -1},
        {XK_Shift_L, nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(Platform::KeyOfX11Keysym(c.keysym), c.code);
        if (c.name != nullptr) {
            EXPECT_EQ(Platform::FindKeyByName(c.name), c.code);
        }
    }
    EXPECT_EQ(Platform::FindKeyByName("escape"), Platform::kKeyBack);
    EXPECT_STREQ(Platform::GetKeyName(Platform::kKeyBack), "back");
    for (const char* unknown : {"", "Back", "BACK", "b", "f1", "escape ", "enter\n"}) {
        EXPECT_EQ(Platform::FindKeyByName(unknown), -1) << unknown;
    }
    EXPECT_EQ(Platform::FindKeyByName(nullptr), -1);
    EXPECT_EQ(Platform::GetKeyName(-1), nullptr);
}

// The events of one call as "id:code@x,y".
std::vector<std::string> Describe(const Platform::Event* events, uint32_t count) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(events[i].domain, Platform::kDomainScreen);
        EXPECT_EQ(events[i].window, 9u);
        out.push_back(std::to_string(events[i].touchId) + ":" + std::to_string(events[i].code) + "@" +
                      std::to_string(events[i].position[0]) + "," + std::to_string(events[i].position[1]));
    }
    return out;
}

using Platform::PointerTouches;
using Lines = std::vector<std::string>;

TEST(PlatformInputMapping, MouseButtonsStandInForOneTwoAndThreeFingers) {
    PointerTouches pointer;
    Platform::Event e[PointerTouches::kMaxEvents];
    // Left: one finger on the pointer; motion without a button is nothing.
    EXPECT_EQ(pointer.Move(5, 5, 9, e), 0u);
    EXPECT_EQ(Describe(e, pointer.Press(PointerTouches::kLeft, 100, 50, 9, e)), Lines{"0:100@100,50"});
    EXPECT_EQ(Describe(e, pointer.Move(110, 60, 9, e)), Lines{"0:101@110,60"});
    // Another button while one is down is ignored, and so is its release.
    EXPECT_EQ(pointer.Press(PointerTouches::kRight, 110, 60, 9, e), 0u);
    EXPECT_EQ(pointer.Release(PointerTouches::kRight, 110, 60, 9, e), 0u);
    EXPECT_EQ(pointer.Press(PointerTouches::kWheelUp, 110, 60, 9, e), 0u);  // no spread for one finger
    EXPECT_EQ(Describe(e, pointer.Release(PointerTouches::kLeft, 120, 60, 9, e)), Lines{"0:102@120,60"});
    EXPECT_EQ(pointer.GetFingers(), 0u);

    // Right: two fingers either side of the pointer, moving with it; the
    // wheel spreads them and draws them together.
    EXPECT_EQ(Describe(e, pointer.Press(PointerTouches::kRight, 300, 200, 9, e)),
              (Lines{"0:100@260,200", "1:100@340,200"}));
    EXPECT_EQ(Describe(e, pointer.Move(310, 190, 9, e)), (Lines{"0:101@270,190", "1:101@350,190"}));
    EXPECT_EQ(Describe(e, pointer.Press(PointerTouches::kWheelUp, 0, 0, 9, e)),
              (Lines{"0:101@265,190", "1:101@355,190"}));
    for (int i = 0; i < 20; ++i) {
        pointer.Press(PointerTouches::kWheelDown, 0, 0, 9, e);
    }
    EXPECT_EQ(Describe(e, pointer.Move(310, 190, 9, e)), (Lines{"0:101@305,190", "1:101@315,190"}));
    EXPECT_EQ(Describe(e, pointer.Release(PointerTouches::kRight, 310, 190, 9, e)),
              (Lines{"0:102@305,190", "1:102@315,190"}));

    // Middle: three fingers, the spread back to its start.
    EXPECT_EQ(Describe(e, pointer.Press(PointerTouches::kMiddle, 500, 100, 9, e)),
              (Lines{"0:100@500,100", "1:100@420,100", "2:100@580,100"}));
    EXPECT_EQ(Describe(e, pointer.Release(PointerTouches::kMiddle, 500, 100, 9, e)),
              (Lines{"0:102@500,100", "1:102@420,100", "2:102@580,100"}));
    // Other buttons (side buttons 8 and 9) are not fingers.
    EXPECT_EQ(pointer.Press(8, 0, 0, 9, e), 0u);
    EXPECT_EQ(pointer.Move(1, 1, 9, e), 0u);
}

}  // namespace

// The windowed host's touches from the X server, headless: X touch ids to
// small finger ids, positions, and the pointer events a live touch keeps
// from the mouse stand-in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/PlatformPointerTouches.h"
#include "Platform/PlatformXITouches.h"

namespace {

using Platform::XITouches;

// One touch event as "finger:code@x,y", or "-" when nothing is posted.
std::string XITouchesDescribe(bool posted, const Platform::Event& event) {
    if (!posted) {
        return "-";
    }
    EXPECT_EQ(event.domain, Platform::kDomainScreen);
    EXPECT_EQ(event.window, 7u);
    return std::to_string(event.touchId) + ":" + std::to_string(event.code) + "@" +
           std::to_string(event.position[0]) + "," + std::to_string(event.position[1]);
}

enum XITouchesStep { kXIBegin, kXIUpdate, kXIEnd };

struct XITouchesCase {
    XITouchesStep step;
    uint32_t touch;  // the X touch id
    double x, y;
    const char* expected;
};

std::string XITouchesApply(XITouches& touches, const XITouchesCase& c, uint32_t standInFingers = 0) {
    Platform::Event event;
    bool posted = false;
    switch (c.step) {
        case kXIBegin:
            posted = touches.Begin(c.touch, c.x, c.y, 7, standInFingers, &event);
            break;
        case kXIUpdate:
            posted = touches.Update(c.touch, c.x, c.y, 7, &event);
            break;
        case kXIEnd:
            posted = touches.End(c.touch, c.x, c.y, 7, &event);
            break;
    }
    return XITouchesDescribe(posted, event);
}

TEST(PlatformXITouches, LiveTouchesTakeTheLowestFreeFingerIds) {
    const XITouchesCase cases[] = {
        // Unknown touches: nothing.
        {kXIUpdate, 5, 1, 1, "-"},
        {kXIEnd, 5, 1, 1, "-"},
        // Large sequence numbers become fingers 0, 1, 2.
        {kXIBegin, 40001, 10, 20, "0:100@10,20"},
        {kXIBegin, 40002, 30, 40, "1:100@30,40"},
        {kXIBegin, 4000000000u, 50, 60, "2:100@50,60"},
        {kXIBegin, 40002, 99, 99, "-"},  // a live touch does not begin twice
        {kXIUpdate, 40002, 31, 41, "1:101@31,41"},
        {kXIUpdate, 4000000000u, 51, 61, "2:101@51,61"},
        // The middle finger ends; its id is the next one given, before 3.
        {kXIEnd, 40002, 32, 42, "1:102@32,42"},
        {kXIUpdate, 40002, 33, 43, "-"},
        {kXIEnd, 40002, 33, 43, "-"},
        {kXIBegin, 40003, 70, 80, "1:100@70,80"},
        {kXIBegin, 40004, 71, 81, "3:100@71,81"},
        {kXIEnd, 40001, 11, 21, "0:102@11,21"},
        {kXIUpdate, 40003, 72, 82, "1:101@72,82"},
        // Positions are window pixels rounded down, as the core events give.
        {kXIBegin, 40005, 12.75, 300.5, "0:100@12,300"},
        {kXIUpdate, 40005, -0.25, 1023.999, "0:101@-1,1023"},
        {kXIEnd, 40005, 0.0, 0.999, "0:102@0,0"},
    };
    XITouches touches;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.touch) + " expecting " + c.expected);
        EXPECT_EQ(XITouchesApply(touches, c), c.expected);
    }
    EXPECT_EQ(touches.GetLive(), 3u);  // 40003, 40004, 4000000000
}

TEST(PlatformXITouches, TouchesBeyondTheFingersWaitForOneToEnd) {
    XITouches touches;
    for (uint32_t i = 0; i < XITouches::kFingers; ++i) {
        EXPECT_EQ(XITouchesApply(touches, {kXIBegin, 100 + i, 1, 2, ""}),
                  std::to_string(i) + ":100@1,2");
    }
    // The ninth touch is ignored for its whole life, even once a finger is
    // free again; a touch begun after the end takes the freed id.
    const XITouchesCase cases[] = {
        {kXIBegin, 900, 5, 5, "-"},
        {kXIUpdate, 900, 6, 6, "-"},
        {kXIEnd, 104, 3, 3, "4:102@3,3"},
        {kXIUpdate, 900, 7, 7, "-"},
        {kXIEnd, 900, 7, 7, "-"},
        {kXIBegin, 901, 8, 8, "4:100@8,8"},
        {kXIBegin, 902, 8, 8, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.touch) + " expecting " + c.expected);
        EXPECT_EQ(XITouchesApply(touches, c), c.expected);
    }
    EXPECT_EQ(touches.GetLive(), XITouches::kFingers);
}

// The host's order: a core pointer event reaches the stand-in only when
// the touches let it through.
struct XITouchesHost {
    XITouches touches;
    Platform::PointerTouches pointer;

    uint32_t Pointer(int type, uint32_t button, int32_t x, int32_t y) {
        if (!touches.PassesPointer(pointer.GetFingers())) {
            return 0;
        }
        Platform::Event events[Platform::PointerTouches::kMaxEvents];
        switch (type) {
            case 0:
                return pointer.Press(button, x, y, 7, events);
            case 1:
                return pointer.Move(x, y, 7, events);
            default:
                return pointer.Release(button, x, y, 7, events);
        }
    }
    std::string Touch(XITouchesStep step, uint32_t touch) {
        return XITouchesApply(touches, {step, touch, 50, 50, ""}, pointer.GetFingers());
    }
};

TEST(PlatformXITouches, PointerEventsOfALiveTouchPostNoStandInFingers) {
    using Platform::PointerTouches;
    XITouchesHost host;
    // The pointer events the server emulates from a touch, around it.
    EXPECT_EQ(host.Touch(kXIBegin, 31), "0:100@50,50");
    EXPECT_EQ(host.Pointer(0, PointerTouches::kLeft, 50, 50), 0u);
    EXPECT_EQ(host.Pointer(1, 0, 60, 60), 0u);
    EXPECT_EQ(host.Pointer(0, PointerTouches::kRight, 60, 60), 0u);
    EXPECT_EQ(host.Touch(kXIEnd, 31), "0:102@50,50");
    // A release arriving after the touch's end finds no button held.
    EXPECT_EQ(host.Pointer(2, PointerTouches::kLeft, 60, 60), 0u);
    EXPECT_EQ(host.pointer.GetFingers(), 0u);

    // With no touch live the mouse is the stand-in again; a touch begun
    // while it holds fingers is ignored (the ids would clash) and does not
    // stop the stand-in's own motion and release.
    EXPECT_EQ(host.Pointer(0, PointerTouches::kRight, 10, 10), 2u);
    EXPECT_EQ(host.Touch(kXIBegin, 32), "-");
    EXPECT_EQ(host.Pointer(1, 0, 20, 20), 2u);
    EXPECT_EQ(host.Touch(kXIEnd, 32), "-");
    EXPECT_EQ(host.Pointer(2, PointerTouches::kRight, 20, 20), 2u);
    EXPECT_EQ(host.Touch(kXIBegin, 33), "0:100@50,50");
}

}  // namespace

// ScrollingLabelAI: the band and label it makes once per HUD, the label's
// fitted width and start place, the scrolling passes, the stop, and the
// refused durations.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "SDK/OVXXSDK.h"
#include "hud/ScrollingLabelAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// The model's name is used here both to attach it and to address events, so it has to match the
// name in the model tables.
constexpr const char* kScrollingLabelAI = "ScrollingLabelAI";
constexpr const char* kHUD = "HUDMenuStart";
// The band's tag is the HUD instance name with a suffix and no dot, unlike template components,
// whose tags read "HUDMenuStart.Container".
constexpr const char* kBand = "HUDMenuStartScrollingBackground";
constexpr const char* kLabel = "ScrollingLabel";
constexpr float kWide = 16.0f / 9.0f;
// About 1.707, a little narrower than 16:9 at 1.778; the model is expected to start with a label
// three times as wide here.
constexpr float k1024x600 = 1024.0f / 600.0f;

// User 0 with the instance "HUDMenuStart" (a container and, on request,
// a command bar) and ScrollingLabelAI. The label's line count is answered
// by the test: one line once the label is at least `fitWidth` wide.
class BannerHost {
public:
    // The order matters: the template is registered before an instance of it is made, and the
    // slots are overridden before the model is attached and ticked. The overrides capture this, so
    // a BannerHost must stay where it was built and not be copied.
    explicit BannerHost(bool commandBar = true, float ratio = kWide) : ratio(ratio) {
        std::string text = "component Container container\nsize 1 1\n";
        if (commandBar) {
            // These UV numbers come back in the band test, which expects the band to copy them
            // from the command bar. Change both places together.
            text +=
                "component Common_Container_CommandBar container\nimage BarAtlas\nuvoffset 0.25 0.5\n"
                "uvscale 0.5 0.125\n";
        }
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor. A failure here is recorded and the set-up goes on.
        EXPECT_TRUE(flow.AddHUDTemplate("HUDMenu", text));
        {
            ScriptTestHost::Scope scope(flow.Host());
            flow.Host().Call(Slot::hud_newTemplateInstance, {User(), OVXX::S("HUDMenu"), OVXX::S(kHUD)}, true);
        }
        flow.OverrideSlot(Slot::application_getCurrentUserViewportAspectRatio, [this](i32, const Value*, Value* r) {
            // The constructor parameter hides the member of the same name, and only this is
            // captured, so the member has to be spelled out.
            r[0] = OVXX::N(this->ratio);
            return 1;
        });
        flow.OverrideSlot(Slot::hud_getLabelTextLineCount, [this](i32 count, const Value* a, Value* r) {
            // The real size getter is run on the same arguments, so the answer follows the width
            // the model has just set. With fitWidth at 0 the first width already counts as one
            // line; with 61, widths below 61 report two lines.
            Value size[2];
            AIAPI::hud::getComponentSize(count, a, size);
            r[0] = OVXX::N(size[0].ToNumber() >= fitWidth ? 1.0f : 2.0f);
            return 1;
        });
        // Traced because the tests count these calls to prove that the font and the image are set
        // once and not on each start.
        flow.TraceSlots(
            {Slot::hud_setLabelFont, Slot::hud_getComponentBackgroundImageName, Slot::hud_setComponentBackgroundImage});
        flow.Attach(kScrollingLabelAI);
        flow.Tick();
    }

    // The fixed 20 is the label's height, which the band test reads back. The loop argument is nil
    // by default, which keeps the label scrolling. Tests read the state and sizes straight after
    // this returns, so the flushes belong here.
    void Start(float duration, float offset, const Arg& loop = Arg::Nil(), const char* hud = kHUD) {
        flow.Send(
            kScrollingLabelAI, "onStartToScroll",
            {Arg::Text(hud), Arg::Text("Offline"), Arg::Number(duration), Arg::Number(20), Arg::Number(offset), loop});
        flow.Flush();
        flow.Flush();
    }
    // The HUD name is passed because the model is expected to ignore a stop meant for another HUD.
    void Stop(const char* hud) {
        flow.Send(kScrollingLabelAI, "onStopScrolling", {Arg::Text(hud)});
        flow.Flush();
        flow.Flush();
    }

    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Opens no scope of its own; callers open one first. A tag that does not exist gives nil,
    // which Exists relies on.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
    }
    bool Exists(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return Component(tag).type != Value::kTypeNil;
    }
    // The values of a getter, rounded to 1/1000.
    std::vector<float> Near(Slot slot, const std::string& tag) {
        std::vector<float> values = Get(slot, tag);
        // Rounding lets whole vectors be compared with ==; a stored 89.9998 becomes 90.
        for (float& v : values) {
            v = std::round(v * 1000.0f) / 1000.0f;
        }
        return values;
    }
    std::vector<float> Get(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(slot, {Component(tag)}).Numbers();
    }
    // at() throws if the getter gave no values, so a label that was not made fails the test
    // instead of reading past the end.
    float X() { return Get(Slot::hud_getComponentPosition, kLabel).at(0); }
    float Width() { return Get(Slot::hud_getComponentSize, kLabel).at(0); }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_isComponentVisible, {Component(tag)}).results[0].IsTrue();
    }
    std::string Text(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value v = flow.Host().Call(slot, {Component(tag)}).results[0];
        // A value that is not a string becomes an empty text, so this cannot tell a label without
        // text from one that does not exist.
        return v.type == Value::kTypeString ? v.ToString() : "";
    }
    // Counts lines, not matches: a line holding the part twice adds one.
    size_t Logged(const std::string& part) {
        size_t count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Ticks until the label restarts (jumps right), at most `limit`; the
    // number of ticks taken.
    int TicksToRestart(float dt, int limit = 1000) {
        // Scrolling moves the label left, so x falls from tick to tick and a rise can only be the
        // jump back. Starting from the current x lets calls be chained: the second call times the
        // next pass.
        float last = X();
        for (int i = 1; i <= limit; ++i) {
            flow.Tick(dt);
            const float x = X();
            if (x > last) {
                return i;
            }
            last = x;
        }
        // No jump within the limit; -1 equals none of the expected tick counts.
        return -1;
    }

    FlowModelHost flow;
    float ratio;
    // Read at call time, so a test may set it after construction, but before Start, which does the
    // fitting.
    float fitWidth = 0.0f;
};

}  // namespace

TEST(ScrollingLabelPasses, StartPlaceRestartAndPassTimesFollowTheViewport) {
    struct Row {
        const char* what;
        float ratio;
        float width, start, restart;
        // At 16:9 the speed is 50 / 2 = 25 per second. From 125 to -25, where the label's right
        // edge meets x 0, is 150, or 6 s. Tick 12 lands exactly there and tick 13 goes past. From
        // 145 it is 170, or 6.8 s, hence 14 ticks. At 1024x600 the speed is 75: 250 takes 3.33 s
        // and 270 takes 3.6 s, giving 7 and 8.
        int firstTicks, laterTicks;  // of 0.5 s, duration 2 s
    };
    // At 16:9 the passes take 3 x and 3.4 x the duration: past 6 s and 6.8 s.
    const std::vector<Row> rows = {
        {"16:9", kWide, 50, 125, 145, 13, 14},
        {"1024x600", k1024x600, 150, 175, 195, 7, 8},
    };
    for (const Row& row : rows) {
        BannerHost host(true, row.ratio);
        host.Start(2.0f, 10.0f);
        EXPECT_EQ(host.flow.State(kScrollingLabelAI), "Scrolling") << row.what;
        EXPECT_FLOAT_EQ(host.Width(), row.width) << row.what;
        // Positions are of the label's centre, so a start just outside the right edge is 100 plus
        // half the width: 125 for 50, 175 for 150.
        EXPECT_FLOAT_EQ(host.X(), row.start) << row.what;
        // The speed covers one label width per duration, not the whole screen.
        EXPECT_FLOAT_EQ(host.flow.Number(kScrollingLabelAI, "nScrollingSpeed"), row.width / 2.0f) << row.what;
        EXPECT_EQ(host.TicksToRestart(0.5f), row.firstTicks) << row.what;
        EXPECT_FLOAT_EQ(host.X(), row.restart) << row.what;
        EXPECT_EQ(host.TicksToRestart(0.5f), row.laterTicks) << row.what;
        EXPECT_FLOAT_EQ(host.X(), row.restart) << row.what;
        EXPECT_EQ(host.flow.State(kScrollingLabelAI), "Scrolling") << row.what << ": a nil loop flag scrolls for ever";
    }
}

TEST(ScrollingLabelPasses, ALoopFlagOfTrueScrollsOnceThenParks) {
    BannerHost host;
    // Note the sense of the flag: true ends the scrolling after one pass, while nil repeats it.
    host.Start(1.0f, 10.0f, Arg::Boolean(true));
    // At 50 units per second the pass of 150 takes about 3 s, well within the tick limit. The
    // count is not checked here; the state and place below are.
    host.TicksToRestart(0.1f);
    host.flow.Flush();
    EXPECT_EQ(host.flow.State(kScrollingLabelAI), "idle");
    // Two more ticks show that x no longer changes: at speed 50 a label still moving would be 10
    // further left.
    host.flow.Tick(0.1f);
    host.flow.Tick(0.1f);
    EXPECT_FLOAT_EQ(host.X(), 145.0f) << "parked out of sight";
}

TEST(ScrollingLabelBand, MadeOnceWithItsLookAndTheCommandBarImage) {
    BannerHost host;
    host.Start(2.0f, 10.0f);
    ASSERT_TRUE(host.Exists(kBand));
    ASSERT_TRUE(host.Exists(kLabel));
    EXPECT_EQ(host.Near(Slot::hud_getComponentPosition, kBand), (std::vector<float>{50, 90}));
    EXPECT_EQ(host.Near(Slot::hud_getComponentSize, kBand), (std::vector<float>{100, 10}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundColor, kBand), (std::vector<float>{0, 0, 0, 255}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentZOrder, kBand), std::vector<float>{255});
    EXPECT_EQ(host.flow.TraceTexts("call hud.getComponentBackgroundImageName").size(), 1u);
    // The opening bracket ends the name, so slots whose names merely begin the same, such as the
    // UV setters, are not counted.
    EXPECT_EQ(host.flow.TraceTexts("call hud.setComponentBackgroundImage(").size(), 1u);
    EXPECT_EQ(host.Near(Slot::hud_getComponentBackgroundImageUVOffset, kBand), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(host.Near(Slot::hud_getComponentBackgroundImageUVScale, kBand), (std::vector<float>{0.5f, 0.125f}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentForegroundColor, kLabel), (std::vector<float>{108, 105, 102, 255}));
    EXPECT_FLOAT_EQ(host.Get(Slot::hud_getComponentSize, kLabel).at(1), 20.0f);
    EXPECT_EQ(host.Text(Slot::hud_getLabelText, kLabel), "Offline");
    EXPECT_TRUE(host.Visible(kBand));
    EXPECT_TRUE(host.Visible(kLabel));
    EXPECT_EQ(host.Logged("No command bar for HUD"), 0u);
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        // Goes from the band up to its parent, which has to be the container of the HUD instance
        // itself.
        const Value parent = host.flow.Host().Call(Slot::hud_getComponentContainer, {host.Component(kBand)}).results[0];
        const Value tag = host.flow.Host().Call(Slot::hud_getComponentTag, {parent}).results[0];
        EXPECT_STREQ(tag.type == Value::kTypeString ? tag.ToString() : "", "HUDMenuStart.Container");
    }
    // A second start with another offset keeps the band in place.
    host.Start(4.0f, 30.0f);
    EXPECT_EQ(host.Near(Slot::hud_getComponentPosition, kBand), (std::vector<float>{50, 90}));
    EXPECT_FLOAT_EQ(host.X(), 125.0f);
    // The new duration does take effect: 50 / 4 = 12.5.
    EXPECT_FLOAT_EQ(host.flow.Number(kScrollingLabelAI, "nScrollingSpeed"), 12.5f);
    // Still one call after two starts, so the second start reused the label.
    EXPECT_EQ(host.flow.TraceTexts("call hud.setLabelFont").size(), 1u);
}

TEST(ScrollingLabelBand, FontByLanguageAndAMissingCommandBar) {
    struct Row {
        float language;
        const char* font;
    };
    for (const Row& row : {Row{26, "s:Basic_Comical_NC"}, Row{2, "s:Diogenes"}}) {
        BannerHost host(false);
        // Has to be answered before Start, since the label is made and its font chosen there.
        host.flow.AnswerVariable("HUDManagerAI", "kCurrentLanguage", Arg::Number(row.language));
        host.Start(2.0f, 10.0f);
        const Texts fonts = host.flow.TraceTexts("call hud.setLabelFont");
        // Fatal on purpose: fonts[0] below needs an entry.
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_NE(fonts[0].find(row.font), std::string::npos) << fonts[0];
        EXPECT_EQ(host.Logged("No command bar for HUD : HUDMenuStart"), 1u);
        EXPECT_EQ(host.flow.TraceTexts("call hud.setComponentBackgroundImage(").size(), 0u);
    }
}

TEST(ScrollingLabelFit, TheLabelWidensToOneLineAndGivesUpOnABreak) {
    {
        BannerHost host;
        host.fitWidth = 61.0f;
        host.Start(2.0f, 10.0f);
        // The width starts at 50 and grows by 1 per step, so 11 steps reach 61. The start place is
        // then worked out from the fitted width: 100 + 61 / 2 = 130.5.
        EXPECT_FLOAT_EQ(host.Width(), 61.0f);
        EXPECT_FLOAT_EQ(host.X(), 130.5f);
    }
    // A text that never lays out on one line stops after 1,000 steps.
    BannerHost never;
    never.fitWidth = std::numeric_limits<float>::infinity();
    never.Start(2.0f, 10.0f);
    EXPECT_FLOAT_EQ(never.Width(), 50.0f + ScrollingLabelAI::kMaxFitSteps);
}

TEST(ScrollingLabelStop, OnlyTheBandItMadeAndBadDurations) {
    {
        BannerHost host;
        host.Start(2.0f, 10.0f);
        // A stop for a HUD that does not own the band must leave the state and the band alone.
        host.Stop("HUDMenuOther");
        EXPECT_EQ(host.flow.State(kScrollingLabelAI), "Scrolling");
        EXPECT_TRUE(host.Visible(kBand));
        host.Stop(kHUD);
        EXPECT_EQ(host.flow.State(kScrollingLabelAI), "idle");
        EXPECT_FALSE(host.Visible(kBand));
        // Kept last in the block, as no check after it depends on the model's state.
        host.flow.SweepHandlers(kScrollingLabelAI, ScrollingLabelAI::GetHandlers());
    }
    // The speed is the width divided by the duration: 0 would make it infinite, a negative value
    // would turn the direction, infinity would give no movement and NaN would spoil the position.
    for (const float duration :
         {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        BannerHost bad;
        bad.Start(duration, 10.0f);
        EXPECT_EQ(bad.flow.State(kScrollingLabelAI), "idle") << duration;
        // No band exists, so the refusal has to come before the set-up, not just before the
        // scrolling.
        EXPECT_FALSE(bad.Exists(kBand)) << duration;
        EXPECT_EQ(bad.Logged("duration is not a positive number"), 1u) << duration;
    }
}

TEST(ScrollingLabelBand, TablesAreComplete) {
    ExpectModelTables<ScrollingLabelAI>({2, 2, 3});
}

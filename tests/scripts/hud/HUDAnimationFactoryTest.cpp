// The HUD animation factory: its pool, launches, end reports, stops and the
// shop buttons' shakes, on pool objects running the real animation model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HUDAnimationHost.h"
#include "hud/HUDAnimationFactory.h"
#include "support/ModelTables.h"

using namespace hud_animation_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Fixture with a started factory: pool size 3, a caller model attached beside it, and an empty
// trace and log. Launches go to the factory through Send, and Ticks then gives the pool objects
// the frames they need to start, run and report back. Expectations read the factory's variables as
// short texts such as "t:4", a table of four entries, or "ht:0", an empty hashtable.
class HUDAnimationFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host.flow.Attach(kFactory), nullptr);
        ASSERT_NE(host.flow.Attach(kCaller), nullptr);
        // The size has to be in place before onStart, because that handler builds the pool from
        // it. With 3 the pool gets four objects, which is why "t:4" means a full pool in these
        // tests.
        ASSERT_TRUE(host.flow.SetVar(kFactory, "nPoolSize", F(3)));
        Send("onStart");
        host.flow.Tick();
        // Starting the factory leaves its own lines, so both records are emptied and each test
        // counts only what it causes itself.
        host.flow.ClearTrace();
        host.flow.Host().GetLog().Clear();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        host.flow.Send(kFactory, handler, arguments);
    }
    void Ticks(int count, float dt = FlowModelHost::kFrame) {
        for (int i = 0; i < count; ++i) {
            host.flow.Tick(dt);
        }
    }
    std::string Var(const char* variable) { return host.flow.Var(kFactory, variable); }
    // The objects the launches went to, in order.
    std::vector<std::string> Starts(const std::string& handler = "onStartFade") {
        std::vector<std::string> ids;
        for (const std::string& line : host.flow.TraceTexts("send o")) {
            if (line.find("HUDAnimation." + handler) != std::string::npos) {
                // "send " is five characters, so the ID runs from index 5 to the next space. In
                // "send o12 HUDAnimation.onStartFade(...)" that space is at 8, and the three
                // characters cut out are "o12", the form O() returns.
                ids.push_back(line.substr(5, line.find(' ', 5) - 5));
            }
        }
        return ids;
    }
    std::string O(size_t i) { return "o" + std::to_string(host.objects.at(i)->GetID()); }
    std::vector<std::string> ShopButtons() {
        std::vector<std::string> tags;
        // The local model has no list of its own: GetVariable reads the variables of the instance
        // that is running, so the read has to happen inside RunAs on the factory.
        host.flow.RunAs(kFactory, [&] {
            HUDAnimationFactory model;
            const Value buttons = model.GetVariable(S("tShopButtons"));
            const int count = OVXX::ToCount(OVXX::table.getSize(buttons));
            for (int i = 0; i < count; ++i) {
                tags.push_back(OVXX::table.getAt(buttons, N(static_cast<float>(i))).ToString());
            }
        });
        return tags;
    }
    void Fade(const char* tag, const Arg& caller, float duration = 10.0f) {
        // The default of 10 seconds outlasts the few frames a test runs, so a fade keeps its
        // object until the test stops it. Tests that want a natural end pass a short duration.
        Send("onLaunchHUDAnimationFade", {T(tag), caller, F(duration), Y(false), Y(true)});
    }

    AnimationHost host;
};

TEST(HUDAnimationFactoryDeclaration, Tables) {
    ExpectModelTables<HUDAnimationFactory>({0, 22, 8});
}

TEST_F(HUDAnimationFactoryTest, ThePoolHoldsPoolSizePlusOneObjectsLentFirstInFirstOut) {
    ASSERT_EQ(host.objects.size(), 4u);
    for (const Object* o : host.objects) {
        EXPECT_EQ(o->GetScene(), host.scene);
    }
    EXPECT_EQ(Var("tAnimObjectPool"), "t:4");
    // Five launches meet four objects. The first four take them in pool order, and the fifth finds
    // none.
    for (int i = 0; i < 5; ++i) {
        Fade(kBox, T(kCaller));
    }
    Ticks(2);
    EXPECT_EQ(Starts(), (std::vector<std::string>{O(0), O(1), O(2), O(3)}));
    EXPECT_EQ(host.LogCount("[HUD] Error not enought object in the animation hud pool"), 1u);
    EXPECT_EQ(host.LogCount("[HUD] No animation launched, no object in the pool"), 1u);
    // The fifth launch never ran, yet its caller gets an end report, so a caller waiting for the
    // end is not left hanging. The four running fades have not reported.
    EXPECT_EQ(CallerCalls(), (Texts{"onHUDAnimationEnd(A.Box, LinearFade)"}));
    EXPECT_EQ(Var("htCurrentObjectInAnimation"), "ht:4");

    // Objects come back in the order they end, 1 then 0, and are lent
    // again from the front.
    host.flow.ClearTrace();
    // The stop goes straight to the object and not through the factory, which learns of it from
    // the object's end report. The frames between the two stops let object 1 return before object
    // 0 and so fix the order checked below.
    host.Start(host.objects[1], "onStopAnimation");
    Ticks(3);
    host.Start(host.objects[0], "onStopAnimation");
    Ticks(3);
    EXPECT_EQ(Var("tAnimObjectPool"), "t:2");
    Fade(kBox, kNilArg);
    Fade(kBox, kNilArg);
    Ticks(2);
    EXPECT_EQ(Starts(), (std::vector<std::string>{O(1), O(0)}));
}

TEST(HUDAnimationFactoryPool, AHugePoolSizeIsCappedWithOneWarning) {
    // A host of its own is used because the fixture would already have started the factory with
    // size 3.
    AnimationHost host;
    ASSERT_NE(host.flow.Attach(kFactory), nullptr);
    ASSERT_TRUE(host.flow.SetVar(kFactory, "nPoolSize", F(1e9f)));
    host.flow.Send(kFactory, "onStart", {});
    host.flow.Tick();
    // The cap applies to the size, not to the object count: 256 plus the one extra object makes
    // 257, just as 3 makes 4.
    EXPECT_EQ(host.objects.size(), 257u);
    EXPECT_EQ(host.LogCount("[HUD] HUDAnimationFactory.onStart: nPoolSize is capped at 256"), 1u);
}

TEST_F(HUDAnimationFactoryTest, OnlyLaunchesWithACallerReportAndStoppedOnesNever) {
    Fade(kBox, T(kCaller), 0.1f);
    Fade(kLabel, kNilArg, 0.1f);
    // Both fades end by themselves and both objects come back. Only the launch that named a caller
    // leaves a report.
    Ticks(12);
    EXPECT_EQ(CallerCalls(), (Texts{"onHUDAnimationEnd(A.Box, LinearFade)"}));
    EXPECT_EQ(Var("tAnimObjectPool"), "t:4");

    CallerCalls().clear();
    Fade(kBox, T(kCaller), 0.5f);
    Ticks(2);
    Send("onStopHUDAnimation", {T(kBox)});
    // The label fade test shows that 20 frames cover 0.25 seconds, so 40 frames are enough for
    // this 0.5 second fade to have ended by itself. A report that was merely late would therefore
    // show up here.
    Ticks(40);
    EXPECT_TRUE(CallerCalls().empty());
    EXPECT_EQ(Var("tAnimObjectPool"), "t:4");
    EXPECT_EQ(Var("htTagComponentByHashCode"), "ht:0");
}

TEST_F(HUDAnimationFactoryTest, StopsByTagAndTheLinearScaleBusyCheck) {
    // The fade and the translation share one tag but take an object each, so a tag can have
    // several animations running at once and a stop by tag has to find them all.
    Fade(kBox, T(kCaller));
    Send("onLaunchHUDAnimationTranslate", {T(kBox), T(kCaller), F(10), Y(false), F(1), F(0), Y(true)});
    Ticks(2);
    EXPECT_EQ(Var("htCurrentObjectInAnimation"), "ht:2");
    EXPECT_EQ(host.State(host.objects[0]), "Fade");
    EXPECT_EQ(host.State(host.objects[1]), "Translate");

    // A linear scale on a busy tag is dropped without a word; a sinusoidal
    // one is not.
    host.flow.Host().GetLog().Clear();
    Send("onLaunchHUDAnimationScale", {T(kBox), T(kCaller), F(1), F(2)});
    Ticks(2);
    EXPECT_EQ(Var("htCurrentObjectInAnimation"), "ht:2");
    EXPECT_TRUE(host.flow.Host().GetLog().Lines().empty());
    Send("onLaunchHUDAnimationSinusoidalScale", {T(kBox), kNilArg, F(10), F(2), kNilArg, kNilArg, Y(true), F(1)});
    Ticks(2);
    EXPECT_EQ(Var("htCurrentObjectInAnimation"), "ht:3");

    host.flow.ClearTrace();
    Send("onStopHUDAnimation", {T(kBox)});
    Ticks(4);
    // The trace marks a handler that runs at once with "now" and a queued one with "send". The
    // stop by tag has to appear as "now", exactly once for this object.
    EXPECT_EQ(host.flow.TraceTexts("now " + O(0)), Texts{"now " + O(0) + " HUDAnimation.onStopAnimation()"});
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(host.State(host.objects[i]), "idle");
    }
    // The fade, the translation and the dropped linear scale all named the caller, so this covers
    // the stopped launches as well as the dropped one.
    EXPECT_TRUE(CallerCalls().empty());
    EXPECT_EQ(Var("tAnimObjectPool"), "t:4");
}

TEST_F(HUDAnimationFactoryTest, ArgumentsAreForwardedInTheHandlersOrder) {
    Send("onLaunchHUDAnimationRotate", {T(kBox), T(kCaller), F(2), Y(false), F(90)});
    // The fourth argument is a text on purpose: the translation start must arrive without it. In
    // the rotation above, the flag and the angle change places on the way, from (2, false, 90) to
    // (2, 90, false).
    Send("onLaunchHUDAnimationTranslate", {T(kBox), T(kCaller), F(2), T("ignored"), F(10), F(0), Y(true)});
    Ticks(1);
    const Texts starts = host.flow.TraceTexts("send " + O(0));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], "send " + O(0) + " HUDAnimation.onStartRotate(s:A.Box, n:2, n:90, b:0)");
    EXPECT_EQ(host.flow.TraceTexts("send " + O(1)),
              Texts{"send " + O(1) + " HUDAnimation.onStartTranslation(s:A.Box, n:2, n:10, n:0, b:1)"});
}

TEST_F(HUDAnimationFactoryTest, RefusedLaunchesLendNothing) {
    struct Row {
        const char* handler;
        std::vector<Arg> arguments;
        const char* message;
    };
    // In order: a sprite with neither duration nor loop flag, a sprite with neither steps nor
    // frequency, a sinusoidal scale and a shake with too few values, and a fade on a tag the HUD
    // does not have.
    const std::vector<Row> rows = {
        {"onLaunchHUDAnimationSpriteAnim",
         {T(kBox), T(kCaller), kNilArg, T(kSecond), kNilArg, F(4)},
         "Not enought parameters when try to launch animation : onLaunchHUDAnimationSpriteAnim"},
        {"onLaunchHUDAnimationSpriteAnim",
         {T(kBox), T(kCaller), F(1), T(kSecond), Y(false), kNilArg, kNilArg},
         "Not enought parameters when try to launch animation : onLaunchHUDAnimationSpriteAnim"},
        {"onLaunchHUDAnimationSinusoidalScale",
         {T(kBox), T(kCaller), F(1), F(2), kNilArg, kNilArg, Y(false)},
         "Not enought parameter when you try to start a sinusoidal scale."},
        {"onLaunchHUDAnimationSinusoidalShake",
         {T(kBox), T(kCaller), F(1), F(1), F(1), F(20), kNilArg},
         "Not enought parameter when you try to start a shaking animation."},
        {"onLaunchHUDAnimationFade", {T(kNoSuch), T(kCaller), F(1)}, "Try to do an animation with a nil component"},
    };
    for (const Row& row : rows) {
        // Puts the handler name into any failure message, since all rows share the same
        // expectations.
        SCOPED_TRACE(row.handler);
        host.flow.Host().GetLog().Clear();
        Send(row.handler, row.arguments);
        Ticks(2);
        EXPECT_EQ(host.LogCount(row.message), 1u);
        EXPECT_EQ(Var("tAnimObjectPool"), "t:4");
        // Each row names the caller, and still no end is reported. This differs from a launch that
        // fails on an empty pool, which does report one.
        EXPECT_TRUE(CallerCalls().empty());
    }
    // A sprite with a duration, no loop flag, steps and no frequency runs.
    Send("onLaunchHUDAnimationSpriteAnim", {T(kBox), T(kCaller), F(1), T(kSecond), kNilArg, F(4)});
    Ticks(2);
    EXPECT_EQ(Var("tAnimObjectPool"), "t:3");

    host.flow.Host().GetLog().Clear();
    // An end report with an ID that was never lent must be logged as an error.
    Send("onAnimationEnd", {T("deadbeef")});
    Ticks(1);
    EXPECT_EQ(host.LogCount("[HUD] Error when try to put an animation object in the pool -> "
                            "HUDAnimationFactory.resetObjectAnimation"),
              1u);
}

// A start the animation refuses (a rotation with neither duration nor loop
// flag) ends at once: the object comes back and the caller hears the end.
TEST_F(HUDAnimationFactoryTest, ARefusedStartGivesTheObjectBackAndTellsTheCaller) {
    // The factory accepts this launch and lends an object; it is the animation that turns it down.
    // That is why the caller is told here, unlike for launches the factory refuses itself.
    Send("onLaunchHUDAnimationRotate", {T(kBox), T(kCaller), kNilArg, Y(false), F(90)});
    Ticks(4);
    EXPECT_EQ(host.LogCount("[HUD] HUDAnimation::onStartRotate looping without time limit!!!"), 1u);
    EXPECT_EQ(Var("tAnimObjectPool"), "t:4");
    EXPECT_EQ(Var("htCurrentObjectInAnimation"), "ht:0");
    EXPECT_EQ(CallerCalls(), (Texts{"onHUDAnimationEnd(A.Box, Rotate)"}));
}

TEST_F(HUDAnimationFactoryTest, StopAllIsQueuedAndWarnsForADeadEntry) {
    Fade(kBox, T(kCaller));
    Fade(kLabel, T(kCaller));
    Ticks(2);
    host.flow.RunAs(kFactory, [] {
        HUDAnimationFactory model;
        // Plants an entry whose key belongs to no pool object. Stop all has to warn about it once
        // and still stop the two real fades.
        OVXX::hashtable.add(model.GetVariable(S("htTagComponentByHashCode")), S("00000bad"), S(kBox));
    });
    Send("onStopAllHUDAnimation");
    host.flow.Flush();
    EXPECT_EQ(host.LogCount("No component find when you try to stop All animation "), 1u);
    // Queued, where a stop by tag runs at once.
    EXPECT_EQ(host.flow.TraceTexts("send " + O(0) + " HUDAnimation.onStopAnimation"),
              Texts{"send " + O(0) + " HUDAnimation.onStopAnimation()"});
    Ticks(4);
    EXPECT_EQ(host.State(host.objects[0]), "idle");
    EXPECT_EQ(host.State(host.objects[1]), "idle");
    EXPECT_TRUE(CallerCalls().empty());
    EXPECT_EQ(Var("tAnimObjectPool"), "t:4");
}

TEST_F(HUDAnimationFactoryTest, ASecondStartMakesANewSetThatLentObjectsJoin) {
    // Long enough for the object to be still lent when the second start comes, and short enough to
    // end within the 20 frames that follow it.
    Fade(kBox, kNilArg, 0.2f);
    Ticks(2);
    Send("onStart");
    Ticks(1);
    EXPECT_EQ(host.objects.size(), 8u);
    EXPECT_EQ(Var("tAnimObjectPool"), "t:4");
    Ticks(20);
    // Four new objects plus the one that was out make five. The three old objects that were idle
    // at the second start are not in the new pool, or the count would be eight.
    EXPECT_EQ(Var("tAnimObjectPool"), "t:5");

    // Without a scene the start logs and leaves the existing pool as it was, still five.
    host.flow.MainUser()->SetScene(nullptr);
    Send("onStart");
    Ticks(1);
    EXPECT_EQ(host.LogCount("No scene found for user 0 in HUDAnimationFactory.onInit"), 1u);
    EXPECT_EQ(Var("tAnimObjectPool"), "t:5");
}

TEST_F(HUDAnimationFactoryTest, PoolObjectsGoneWithTheirSceneAreSkipped) {
    // The destroyed object is at the front of the pool, so the next launch meets it first.
    // host.objects keeps its entry, so the indexes of the others hold, but entry 0 must not be
    // used after this.
    host.flow.DestroyObject(host.objects[0]);
    Fade(kBox, T(kCaller));
    Ticks(2);
    EXPECT_EQ(Starts(), (std::vector<std::string>{O(1)}));
    EXPECT_EQ(host.LogCount("[HUD] HUDAnimationFactory.takeObjectFromPool: a pool object is gone, skipped"), 1u);
    // Four objects less the dead one, which is not put back, and the one now lent.
    EXPECT_EQ(Var("tAnimObjectPool"), "t:2");
}

TEST_F(HUDAnimationFactoryTest, ShopButtonsShakeAndStop) {
    Send("onLaunchHUDSpecificShopButton", {T(kBox), T(kCaller)});
    Ticks(1);
    EXPECT_EQ(host.LogCount("Animate button A.Box with 0 delay."), 1u);
    // The shake is not started directly: the factory posts its own launch handler with the delay,
    // here 0, so the object is only lent once that message arrives.
    EXPECT_EQ(host.flow.TraceTexts("post"),
              Texts{"post 0 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalShake(s:A.Box, s:AnimationCallerTest, "
                    "n:4, n:0.2, n:10, n:20, n:0.1, b:1, b:1)"});
    Ticks(2);
    EXPECT_EQ(host.State(host.objects[0]), "SinusoidalShake");
    Send("onStopAllHUDAnimationShopButton");
    Ticks(4);
    EXPECT_TRUE(ShopButtons().empty());
    EXPECT_EQ(host.State(host.objects[0]), "idle");
    // The shake moves the box, so the stop has to put it back where ResetBox placed it.
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));

    for (const char* tag :
         {"HUDMenuShop.B1", "HUDMenuEndless.B1", "HUDMenuEndless.B2", "HUDMenuShop.B2", "HUDMenuEndless.B3"}) {
        // The delay of 5 means no shake has started when the stop arrives, so the list of buttons
        // alone is tested.
        Send("onLaunchHUDSpecificShopButton", {T(tag), kNilArg, F(5)});
    }
    Ticks(1);
    Send("onStopHUDAnimationShopButtonOfMenu", {T("HUDMenuEndless.Container")});
    Ticks(1);
    // The tag passed is not a button; what counts is its menu, the part before the dot. The
    // matches sit at indexes 1, 2 and 4: two neighbours and the last entry, which a removal that
    // skips an entry after each deletion would not clear.
    EXPECT_EQ(ShopButtons(), (std::vector<std::string>{"HUDMenuShop.B1", "HUDMenuShop.B2"}));
}

// A fade on a real label for a caller: it reaches full opacity and the
// caller hears its end with the animation's name.
TEST_F(HUDAnimationFactoryTest, AFadeOnALabelReachesFullOpacityAndTellsItsCaller) {
    // Starts from transparent, so that a value strictly between 0 and 255 after ten frames shows
    // the fade under way and not its start or end.
    host.Set(Slot::hud_setComponentOpacity, kLabel, {0});
    Fade(kLabel, T(kCaller), 0.25f);
    Ticks(10);
    EXPECT_GT(host.Opacity(kLabel), 0.0f);
    EXPECT_LT(host.Opacity(kLabel), 255.0f);
    Ticks(10);
    EXPECT_EQ(host.Opacity(kLabel), 255.0f);
    EXPECT_EQ(CallerCalls(), (Texts{"onHUDAnimationEnd(A.Label, LinearFade)"}));
    EXPECT_EQ(host.flow.TraceTexts("send u0 AnimationCallerTest"),
              Texts{"send u0 AnimationCallerTest.onHUDAnimationEnd(s:A.Label, s:LinearFade)"});
}

}  // namespace

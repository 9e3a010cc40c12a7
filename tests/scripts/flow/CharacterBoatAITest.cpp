// The boat unit of the boat mini-game on the flow host: its parts, sensors
// and channels at onInit, the fade-in of onStart, the sinking and mooring
// ends with their fades timed by the in-game clock (animations off) or the
// clip's key frames, and the playback speed of its parts. In-game time,
// clip ranges and the playback key frame are answered by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "MainAIPlayHost.h"
#include "characters/CharacterBoatAI.h"

namespace {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

constexpr const char* kCharacterBoatAI = "CharacterBoatAI";

// A boat o70 (body o71, animated root o72 with hull o73 and oars o74, o75,
// sail o76, the hull's stones o77) beside the scene manager o60.
class CharacterBoatAIFixture : public ::testing::Test {
protected:
    // The engine calls the model depends on are answered from this fixture's plain fields, so a
    // test moves the in-game clock or the clip by assigning now, lastKey or key. The answering
    // lambdas capture nothing and reach those fields through sSelf, which is therefore set first;
    // they read them at each call, so a new value counts from the next one.
    CharacterBoatAIFixture() {
        sSelf = this;
        manager = host.flow.AddSceneObject(60);
        host.flow.TagObject(manager, "SceneManager");
        boat = host.flow.AddUnit(70, "Boat");
        // The sail isn't among the objects looked up from the unit: the fixture creates it and
        // hangs it under body o71, where onInit has to find it for hVeil.
        Object* veil = host.flow.AddSceneObject(76);
        Object* body = host.flow.Host().FindObject(71, host.flow.Host().GetObjectSceneID(boat));
        EXPECT_NE(body, nullptr);
        // A failed EXPECT doesn't stop the constructor, and GoogleTest's fatal ASSERT can't be
        // used in one, so the missing body is guarded by hand.
        if (body != nullptr) {
            host.flow.AddChild(body, veil);
        }
        host.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [](i32, const Value*, Value* results) {
            results[0] = N(sSelf->now);
            return 1;
        });
        host.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMin, [](i32, const Value*, Value* results) {
            results[0] = N(0);
            return 1;
        });
        host.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMax, [](i32, const Value*, Value* results) {
            results[0] = N(sSelf->lastKey);
            return 1;
        });
        host.flow.OverrideSlot(Slot::animation_getPlaybackKeyFrame, [](i32, const Value*, Value* results) {
            results[0] = N(sSelf->key);
            return 1;
        });
        // This index comes back as the second argument of every onBoatLess expected below (n:3),
        // so those tests also show whose number the boat reports.
        host.flow.AnswerVariable("CharacterAI", "nCharacterIndex", Arg::Number(3), boat);
        // Expectations on "call ..." lines rest on this list. A test that expects no call of some
        // slot proves something only while that slot is traced here.
        host.flow.TraceSlots({Slot::shape_setMeshOpacity, Slot::animation_setPlaybackSpeed,
                              Slot::animation_setObjectChannel, Slot::animation_setIgnoreScaleChannels,
                              Slot::sensor_setIDAt, Slot::sensor_setAllActive, Slot::sound_play,
                              Slot::animation_setCurrentClip, Slot::animation_setPlaybackMode, Slot::object_setVisible,
                              Slot::animation_setEnabled});
    }
    ~CharacterBoatAIFixture() override { sSelf = nullptr; }
    // The model attached and its onInit run, animations on or off.
    void Start(bool animationsOff) {
        // The flag is set before the model is attached because onInit already depends on it: with
        // animations off it sets no channels. The trace is cleared before the tick, not after, so
        // that the calls onInit makes during it are left for the Init tests to read.
        host.SetSession("DebugConfiguration", "bAnimationDisable", Arg::Boolean(animationsOff));
        host.flow.Attach(kCharacterBoatAI, boat);
        host.Clear();
        host.flow.Tick();
    }
    void Send(const char* handler, const std::vector<Arg>& arguments = {}) {
        host.flow.SendTo(boat, kCharacterBoatAI, handler, arguments);
        host.flow.Flush();
    }
    std::string State() { return host.flow.StateOf(boat, kCharacterBoatAI); }
    // The hull's opacity calls, in order.
    Texts HullOpacity() {
        Texts values;
        // Only the front of each line is cut off, so the values keep their closing bracket:
        // "n:0.5)" stands for an opacity of 0.5.
        for (const std::string& line : host.flow.TraceTexts("call shape.setMeshOpacity(o73, ")) {
            values.push_back(line.substr(std::string("call shape.setMeshOpacity(o73, ").size()));
        }
        return values;
    }
    // One frame at that in-game time.
    void At(float time) {
        // The clock moves before the tick, so the state's loop in this frame already sees the new
        // time.
        now = time;
        host.flow.Tick();
    }

    static inline CharacterBoatAIFixture* sSelf = nullptr;
    MainAIPlayHost host;
    Object* manager = nullptr;
    Object* boat = nullptr;
    float now = 0.0f;
    float lastKey = 60.0f;
    float key = 0.0f;
};

class CharacterBoatAIInit : public CharacterBoatAIFixture {};

TEST_F(CharacterBoatAIInit, FindsThePartsAndPreparesThem) {
    Start(false);
    EXPECT_EQ(host.flow.VarOf(boat, kCharacterBoatAI, "hBoatParent"), "o72");
    EXPECT_EQ(host.flow.VarOf(boat, kCharacterBoatAI, "hBoatMesh"), "o73");
    EXPECT_EQ(host.flow.VarOf(boat, kCharacterBoatAI, "hVeil"), "o76");
    EXPECT_EQ(host.flow.ItemsOf(boat, kCharacterBoatAI, "tOars"), (Texts{"o74", "o75"}));
    EXPECT_EQ(host.flow.VarOf(boat, kCharacterBoatAI, "bInitialized"), "b:1");
    EXPECT_EQ(
        host.Lines({"call sensor.setIDAt", "call animation.setObjectChannel", "call animation.setIgnore"}),
        (Texts{"call sensor.setIDAt(o70, n:0, n:22)", "call animation.setObjectChannel(o76, s:Voile)",
               "call animation.setIgnoreScaleChannels(o72, b:1)", "call animation.setIgnoreScaleChannels(o76, b:1)",
               "call animation.setIgnoreScaleChannels(o74, b:1)", "call animation.setIgnoreScaleChannels(o75, b:1)"}));
}

TEST_F(CharacterBoatAIInit, WithAnimationsOffNoChannelsAreSet) {
    Start(true);
    // The bare "call animation" prefix matches every traced animation slot, so the sensor line
    // standing alone shows that neither channels nor scale flags were touched.
    EXPECT_EQ(host.Lines({"call sensor.setIDAt", "call animation"}), Texts{"call sensor.setIDAt(o70, n:0, n:22)"});
}

// With animation controllers on the root, the sail and one oar: 60 key
// frames per second times the factor, the oar without one skipped.
TEST_F(CharacterBoatAIInit, WalkingSpeedSetsSixtyKeysASecondTimesTheFactor) {
    for (u32 id : {72u, 76u, 74u}) {
        Object* part = host.flow.Host().FindObject(id, host.flow.Host().GetObjectSceneID(boat));
        ASSERT_NE(part, nullptr) << id;
        ASSERT_NE(part->CreateAnimController(), nullptr) << id;
    }
    Start(false);
    host.Clear();
    Send("onSetWalkingSpeed", {Arg::Number(0.5f)});
    EXPECT_EQ(
        host.Lines({"call animation.setPlaybackSpeed"}),
        (Texts{"call animation.setPlaybackSpeed(o72, n:0, n:30)", "call animation.setPlaybackSpeed(o76, n:0, n:30)",
               "call animation.setPlaybackSpeed(o74, n:0, n:30)"}));
    // The oar o75 has no controller, yet no error is logged: a missing oar controller is
    // tolerated, while one missing on the root or the sail is reported, as the next test shows.
    EXPECT_EQ(host.Count("[CRASH]"), 0);
}

TEST_F(CharacterBoatAIInit, WalkingSpeedWaitsForTheInitAndNamesMissingControllers) {
    Start(false);
    host.flow.SetVarOf(boat, kCharacterBoatAI, "bInitialized", Arg::Boolean(false));
    host.Clear();
    Send("onSetWalkingSpeed", {Arg::Number(0.5f)});
    // No part has a controller here, so a handler that went past the bInitialized check would log
    // its two errors. Silence in both traces shows that it stops before looking at the parts.
    EXPECT_EQ(host.flow.TraceTexts("call animation"), Texts{});
    EXPECT_EQ(host.Count("[CRASH]"), 0);
    host.flow.SetVarOf(boat, kCharacterBoatAI, "bInitialized", Arg::Boolean(true));
    // Without animation controllers: the two errors, the oars skipped.
    host.Clear();
    Send("onSetWalkingSpeed", {Arg::Number(0.5f)});
    EXPECT_EQ(host.flow.TraceTexts("call animation.setPlaybackSpeed"), Texts{});
    EXPECT_EQ(host.Count("[CRASH] It should crash, crash, crash, crash...( hBoatParent )"), 1);
    EXPECT_EQ(host.Count("[CRASH] It should crash, crash, crash, crash... ( hVeil )"), 1);
}

class CharacterBoatAIStart : public CharacterBoatAIFixture {};

TEST_F(CharacterBoatAIStart, FadesInLinearlyThenSails) {
    Start(false);
    // Starting at 10 s rather than 0 shows that the fade counts from the moment of onStart: at
    // 10.5 the opacity is 0.5, at 11 it is 1.
    now = 10.0f;
    host.Clear();
    Send("onStart");
    // Lines come back in the order of the trace, not of the prefixes asked for, so this also fixes
    // the order of the calls: the root is enabled before its mode and clip are set.
    EXPECT_EQ(host.Lines({"call sensor", "call animation.setEnabled(o72", "call animation.setPlaybackMode(o72",
                          "call animation.setCurrentClip(o72"}),
              (Texts{"call animation.setEnabled(o72, b:1)", "call sensor.setAllActive(o70, b:1)",
                     "call animation.setPlaybackMode(o72, n:0, n:2)", "call animation.setCurrentClip(o72, n:0, n:0)"}));
    host.Clear();
    host.flow.Flush();
    EXPECT_EQ(State(), "fadeIn");
    At(10.5f);
    At(11.0f);
    At(11.5f);
    EXPECT_EQ(State(), "sailing");
    // The frame at 11.5 s writes 1 again, not 1.5: the opacity is capped at full.
    EXPECT_EQ(HullOpacity(), (Texts{"n:0.5)", "n:1)", "n:1)"}));
}

TEST_F(CharacterBoatAIStart, AFadeOfNoTimeEndsAtOnce) {
    Start(true);
    host.flow.SetVarOf(boat, kCharacterBoatAI, "nTimeToFade", Arg::Number(0));
    Send("onStart");
    host.Clear();
    // Both frames stay at the time of the start, so zero seconds have passed out of a fade of zero
    // seconds. The model must still give full opacity and move on to sailing.
    At(0.0f);
    At(0.0f);
    EXPECT_EQ(State(), "sailing");
    EXPECT_EQ(HullOpacity().front(), "n:1)");
}

// Both ends fade out along a curve, unlike the linear fade-in: the opacity is the square of the
// fraction of the fade still left, so halfway through it is 0.5 * 0.5 = 0.25.
class CharacterBoatAIEnds : public CharacterBoatAIFixture {};

TEST_F(CharacterBoatAIEnds, AStruckBoatWithAnimationsOffFadesInItsSecondHalf) {
    Start(true);
    Send("onStart");
    now = 20.0f;
    host.Clear();
    Send("onHit", {Arg::Number(1)});
    // The 3 is the boat's character index, not the 1 passed to onHit. The flag before it tells the
    // mini-game how the boat ended: true when struck, false when moored.
    EXPECT_EQ(host.Lines({"send o60", "call sound"}),
              (Texts{"send o60 BoatMiniGameAI.onBoatLess(b:1, n:3)", "call sound.play(o70, n:0, nil, b:0, n:1)"}));
    host.flow.Flush();
    EXPECT_EQ(State(), "Dying");
    host.Clear();
    At(20.25f);
    At(20.75f);
    EXPECT_EQ(State(), "Dying");
    At(21.0f);
    // Struck at 20 s, the boat stays opaque until 20.5. At 20.75 half of the remaining half second
    // is left, which gives 0.25, and at 21 it reaches 0.
    EXPECT_EQ(HullOpacity(), (Texts{"n:1)", "n:0.25)", "n:0)"}));
    EXPECT_EQ(host.Lines({"send o70"}), Texts{"send o70 CharacterAI.onDestroy()"});
    // The boat sends its own onDestroy in the frame where the opacity reaches 0; hiding the object
    // and going idle take one more frame.
    host.flow.Tick();
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(host.Lines({"call object.setVisible"}), Texts{"call object.setVisible(o70, b:0)"});
}

TEST_F(CharacterBoatAIEnds, AMooredBoatFadesOverTheWholeSecond) {
    Start(true);
    Send("onStart");
    now = 5.0f;
    host.Clear();
    Send("onEndPath");
    EXPECT_EQ(host.Lines({"send o60", "call sensor", "call sound"}),
              (Texts{"send o60 BoatMiniGameAI.onBoatLess(b:0, n:3)", "call sensor.setAllActive(o70, b:0)",
                     "call sound.play(o70, n:1, nil, b:0, n:1)"}));
    host.flow.Flush();
    EXPECT_EQ(State(), "tyingTo");
    host.Clear();
    At(5.5f);
    At(6.0f);
    // There is no opaque first half here: the fade starts at 5 s with onEndPath, so 5.5 is already
    // its middle.
    EXPECT_EQ(HullOpacity(), (Texts{"n:0.25)", "n:0)"}));
    EXPECT_EQ(host.Lines({"send o70"}), Texts{"send o70 CharacterAI.onDestroy()"});
}

TEST_F(CharacterBoatAIEnds, AnAnimatedSinkingFadesOverTheClipsLastSeconds) {
    Start(false);
    host.flow.SetVarOf(boat, kCharacterBoatAI, "nTimeToFade", Arg::Number(0.5f));
    // The clip's end must be known before onHit, which works out where the fade begins: 90 minus
    // 0.5 s at 60 keys a second, that is key 60.
    lastKey = 90.0f;
    Send("onStart");
    host.Clear();
    Send("onHit");
    host.flow.Flush();
    EXPECT_EQ(host.flow.VarOf(boat, kCharacterBoatAI, "nFirstFrameOpacityStartFading"), "n:60");
    EXPECT_EQ(host.Lines({"call animation.setPlaybackMode(o72", "call animation.setCurrentClip(o72"}),
              (Texts{"call animation.setPlaybackMode(o72, n:0, n:0)", "call animation.setCurrentClip(o72, n:0, n:1)"}));
    host.Clear();
    // The in-game clock stands still at 0 through these frames, so the fade follows the clip's key
    // alone. Key 30 lies before the fade, and 75 is halfway from 60 to 90.
    for (float frame : {30.0f, 75.0f, 89.0f}) {
        key = frame;
        host.flow.Tick();
    }
    // At key 89 the boat is almost invisible but not yet destroyed; that waits for the clip's last
    // key.
    EXPECT_EQ(host.Lines({"send o70"}), Texts{});
    key = 90.0f;
    host.flow.Tick();
    EXPECT_EQ(HullOpacity().size(), 4u);
    EXPECT_EQ(HullOpacity()[0], "n:1)");
    EXPECT_EQ(HullOpacity()[1], "n:0.25)");
    EXPECT_EQ(HullOpacity()[3], "n:0)");
    EXPECT_EQ(host.Lines({"send o70"}), Texts{"send o70 CharacterAI.onDestroy()"});
    // A second hit while sinking reports again; the mini-game counts once.
    host.Clear();
    Send("onHit");
    EXPECT_EQ(host.Lines({"send o60"}), Texts{"send o60 BoatMiniGameAI.onBoatLess(b:1, n:3)"});
}

TEST_F(CharacterBoatAIEnds, EveryHandlerSurvivesHostileArguments) {
    Start(false);
    // The boat was set up with animations on, so the second pass also runs the handlers with the
    // flag switched after onInit. Nothing is compared: the test is that the sweep, and the frames
    // run in whatever state it leaves, come through.
    for (bool off : {false, true}) {
        host.SetSession("DebugConfiguration", "bAnimationDisable", Arg::Boolean(off));
        host.flow.SweepHandlers(kCharacterBoatAI, CharacterBoatAI::GetHandlers(), boat);
        host.flow.RunFor(0.1f);
    }
}

}  // namespace

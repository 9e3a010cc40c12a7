// InGameCursorAI: the cursor's HUD and sprite at initialisation, its
// position and visibility, the locking, locked and trail states in cursor
// play, the tablet frames' fades and colours, and the point-launch echo.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "SDK/OVXXSDK.h"
#include "player/InGameCursorAI.h"
#include "player/PlayerAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// Runs InGameCursorAI on a player user and checks what it does to the HUD, to its trail sprite and
// to other models. The fixture builds small HUD templates and a scene, then attaches the model;
// each test picks cursor or tablet play through Initialize and sends handlers through Send.
// Results are read in two ways: component properties straight from user 0's HUD, and outgoing
// events and calls from the trace. The trace keeps growing, so tests clear it just before the part
// they compare.
constexpr const char* kInGameCursorAI = "InGameCursorAI";
// The start of the component tags in cursor play, matching the model's sHUDPrefix: the part
// "Cursor" is read as "HUDInGameCursorPlayer1.Cursor".
constexpr const char* kPrefix = "HUDInGameCursorPlayer1";

// Holds just the tags that the cursor code looks up, all at full size, so a size of 60 read later
// means shrunk to 60 %.
std::string CursorTemplate() {
    std::string text;
    for (const char* tag :
         {"Cursor", "ArrowCursor", "ArrowCursorLocked", "CircleCursor", "CircleCursorLocked", "LockCursor",
          "LockCursorLight1", "LockCursorLight2", "Indication_Kinect_Common_Feedback"}) {
        // Template sizes are half the HUD's percent: 2 is 100 %.
        text += std::string("component ") + tag + " container\nsize 2 2\n";
    }
    return text;
}

// Each frame gets three numbered children, such as TrailFrame0 to TrailFrame2. These 2 * 3 parts
// match the six paint calls that the arcane colour test expects.
std::string FeedbackTemplate() {
    std::string text;
    for (const char* frame : {"TrailFrame", "UltiFrame"}) {
        text += std::string("component ") + frame + " container\n";
        for (int i = 0; i < 3; ++i) {
            text += std::string("component ") + frame + std::to_string(i) + " container\nparent " + frame + "\n";
        }
    }
    return text;
}

// The cursor on player user 1 in the host scene: the tiles manager is o100
// tagged "TilesManager", the sprite alias makes o300.
class InGameCursor : public ::testing::Test {
protected:
    // The alias and both templates are registered before the model is attached and ticked, so they
    // are ready when onInitialize asks for them. The tiles manager needs its tag because the model
    // passes that object to the sprite's onCreate.
    void SetUp() override {
        tiles = flow.AddSceneObject(100);
        flow.TagObject(tiles, "TilesManager");
        Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        ASSERT_NE(scene, nullptr);
        player = flow.AddUser(1);
        player->SetScene(scene);
        // Runs when the model asks for its sprite, so Made("RT_Fwk_HUDSprite") stays empty in a
        // test where no sprite is requested.
        flow.DefineAlias("RT_Fwk_HUDSprite", [this] { return flow.AddSceneObject(300); });
        ASSERT_TRUE(flow.AddHUDTemplate("HUDInGameCursor", CursorTemplate()));
        ASSERT_TRUE(flow.AddHUDTemplate("HUDFeedback", FeedbackTemplate()));
        flow.Attach(kInGameCursorAI, player);
        // "call" lines appear in the trace only for slots listed here; a test that wants to check
        // another slot must add it.
        flow.TraceSlots({Slot::hud_setComponentBackgroundColor, Slot::object_setUniformScale});
        flow.Tick();
    }
    // Runs before the fixture's members are destroyed, so the player has left the scene by the
    // time flow goes away.
    void TearDown() override { player->SetScene(nullptr); }

    // Writes a flag of a session dictionary from inside the model's instance. The model reads
    // these flags while handling an event, so a change shows only at the next handler that looks
    // at it.
    void Session(const char* dictionary, const char* entry, bool value) {
        flow.RunAs(
            kInGameCursorAI,
            [&] {
                peltoSave::setSessionBool(peltoSave::getSessionDictionary(OVXX::S(dictionary)), OVXX::S(entry),
                                          OVXX::B(value));
            },
            player);
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kInGameCursorAI, handler, arguments, player);
        flow.Flush();
        flow.Flush();
    }
    // The tablet flag is written before onInitialize, which chooses between the cursor's HUD and
    // the tablet frames. Tablet play also needs the "Feedback" instance on user 0, since the model
    // addresses its parts as "Feedback.UltiFrame" and "Feedback.TrailFrame" and does not create
    // them.
    void Initialize(bool tablet) {
        Session("RunningVariables", "bTabletMode", tablet);
        if (tablet) {
            ScriptTestHost::Scope scope(flow.Host());
            const Value user0 = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
            flow.Host().Call(Slot::hud_newTemplateInstance, {user0, OVXX::S("HUDFeedback"), OVXX::S("Feedback")}, true);
        }
        Send("onInitialize", {Arg::Number(1)});
    }
    std::string State() { return flow.State(kInGameCursorAI, player); }
    // Reads of user 0's component of that tag.
    Value Read(Slot slot, const std::string& tag, int result = 0) {
        // Script calls made from test code need this scope around them. Slots may return several
        // values, and result picks one: for a position 0 is x and 1 is y.
        ScriptTestHost::Scope scope(flow.Host());
        const Value user0 = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {user0, flow.Host().S(tag)}).results[0];
        return flow.Host().Call(slot, {c}).results[result];
    }
    float Number(Slot slot, const std::string& part, int result = 0) {
        return Read(slot, std::string(kPrefix) + "." + part, result).ToNumber();
    }
    bool Visible(const std::string& part) {
        return Read(Slot::hud_isComponentVisible, std::string(kPrefix) + "." + part).IsTrue();
    }
    // The first word of a line tells how it went out: "send" for a queued event, "now" for an
    // immediate one, "post" with its delay for a later one, and "call" for a traced slot.
    Texts Sends(const std::string& prefix) {
        Texts lines = flow.TraceTexts(prefix);
        return lines;
    }

    // The host makes the objects and users; the two pointers below only refer to them and are not
    // deleted here.
    FlowModelHost flow;
    Object* tiles = nullptr;
    GamePlayer* player = nullptr;
};

TEST(InGameCursorTables, Descriptors) {
    ExpectModelTables<InGameCursorAI>({4, 16, 13});
}

TEST_F(InGameCursor, InitializeBuildsTheHUDAndTheTrailSprite) {
    flow.ClearTrace();
    Initialize(false);
    EXPECT_EQ(Sends("send o100"), (Texts{"send o100 TilesManagerAI.onLoad(s:CursorFeedbacks, n:1)"}));
    EXPECT_EQ(Sends("send o300"), (Texts{"send o300 SpriteAI.onCreate(o100, s:CursorFeedback, n:210)",
                                         "send o300 SpriteAI.onSetVisible(b:0)"}));
    EXPECT_EQ(Sends("call object.setUniformScale"), (Texts{"call object.setUniformScale(o300, n:0.5)"}));
    EXPECT_EQ(flow.Var(kInGameCursorAI, "sHUDPrefix", player), std::string("s:") + kPrefix);
    EXPECT_EQ(flow.Var(kInGameCursorAI, "hTrailAnimObject", player), "o300");
    // Sorted first, so that the test does not depend on the order of the hashtable's keys.
    Texts keys = flow.Keys(kInGameCursorAI, "htComponentFullNameByName", player);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (Texts{"Arrows", "ArrowsLocked", "Circle", "CircleLocked", "Hoover", "Light1", "Light2", "Main",
                           "Trail"}));
    EXPECT_NE(flow.Component(std::string(kPrefix) + ".Cursor"), nullptr);
    // Only the main component starts hidden; the arrows inside the cursor are already switched on,
    // ready for the first onSetHUDCursorVisible.
    EXPECT_FALSE(Visible("Cursor"));
    EXPECT_TRUE(Visible("ArrowCursor"));
    EXPECT_EQ(Number(Slot::hud_getComponentShapeEllipseEndAngle, "Indication_Kinect_Common_Feedback"), 0.0f);
}

TEST_F(InGameCursor, PositionAndVisibility) {
    Initialize(false);
    Send("onSetHUDCursorPosition", {Arg::Number(0.2f), Arg::Number(-0.6f)});
    // Maps -1..1 to 0..100 percent: (0.2 + 1) * 50 = 60 and (-0.6 + 1) * 50 = 20.
    EXPECT_FLOAT_EQ(Number(Slot::hud_getComponentPosition, "Cursor", 0), 60.0f);
    EXPECT_FLOAT_EQ(Number(Slot::hud_getComponentPosition, "Cursor", 1), 20.0f);

    Send("onSetHUDCursorVisible", {Arg::Boolean(true)});
    EXPECT_TRUE(Visible("Cursor"));
    // The debug flag wins over the argument: the same request with true now hides the cursor.
    Session("DebugConfiguration", "bHideInGameCursor", true);
    Send("onSetHUDCursorVisible", {Arg::Boolean(true)});
    EXPECT_FALSE(Visible("Cursor"));
    Session("DebugConfiguration", "bHideInGameCursor", false);

    Send("onStartTrail", {Arg::Number(90)});
    EXPECT_EQ(State(), "inTrail");
    EXPECT_TRUE(Visible("LockCursor"));
    // Showing the cursor also ends a running trail: the model returns to idle, and the lock ring
    // gives way to the arrows.
    Send("onSetHUDCursorVisible", {Arg::Boolean(true)});
    EXPECT_EQ(State(), "idle");
    EXPECT_FALSE(Visible("LockCursor"));
    EXPECT_TRUE(Visible("ArrowCursor"));
}

TEST_F(InGameCursor, LockingShrinksAndTurnsTheArrowsAndLockedCopiesThem) {
    Initialize(false);
    // The arguments act as rates per second. Over 2 s the size loses 20 * 2 = 40 of its 100
    // percent, which leaves 60, and the arrows turn 202.5 * 2 = 405 degrees, one full turn and 45.
    Send("onStartLockingAnim", {Arg::Number(20), Arg::Number(202.5f)});
    EXPECT_EQ(State(), "locking");
    flow.RunFor(2.0f - FlowModelHost::kFrame / 2);
    EXPECT_NEAR(Number(Slot::hud_getComponentSize, "ArrowCursor", 0), 60.0f, 0.5f);
    EXPECT_NEAR(Number(Slot::hud_getComponentSize, "ArrowCursor", 1), 60.0f, 0.5f);
    // Stopping the locking from locked does nothing.
    Send("onStartLockedAnim");
    EXPECT_EQ(State(), "locked");
    // The locked arrows are separate components, so size and angle must be copied over when
    // locking ends. The angle is compared far more tightly than the size: a value merely close to
    // 45 fails.
    EXPECT_FLOAT_EQ(Number(Slot::hud_getComponentRotation, "ArrowCursorLocked"), 45.0f);
    EXPECT_NEAR(Number(Slot::hud_getComponentSize, "ArrowCursorLocked", 0), 60.0f, 0.5f);
    EXPECT_TRUE(Visible("ArrowCursorLocked"));
    EXPECT_FALSE(Visible("ArrowCursor"));
    EXPECT_TRUE(Visible("LockCursorLight1"));
    // A stop for the locking animation that arrives late must not break the lock.
    Send("onStopLockingAnim");
    EXPECT_EQ(State(), "locked");

    Send("onStopLockedAnim");
    EXPECT_EQ(State(), "idle");
    // Unlocking restores full size and no rotation, so the next locking starts from the same place
    // instead of shrinking further.
    EXPECT_EQ(Number(Slot::hud_getComponentSize, "ArrowCursor", 0), 100.0f);
    EXPECT_EQ(Number(Slot::hud_getComponentSize, "ArrowCursor", 1), 100.0f);
    EXPECT_EQ(Number(Slot::hud_getComponentRotation, "ArrowCursor"), 0.0f);
    EXPECT_TRUE(Visible("ArrowCursor"));
    EXPECT_FALSE(Visible("ArrowCursorLocked"));
    EXPECT_FALSE(Visible("LockCursorLight2"));
}

TEST_F(InGameCursor, LightsPulseWithoutBlinkingOutAtThePeak) {
    Initialize(false);
    Send("onStartLockedAnim");
    // Both start outside the range of opacities seen here, so the first frame replaces them.
    float low = 1000.0f;
    float high = 0.0f;
    for (int i = 0; i < 190; ++i) {
        flow.Tick();
        const float o1 = Number(Slot::hud_getComponentOpacity, "LockCursorLight1");
        low = std::min(low, o1);
        high = std::max(high, o1);
    }
    // o1 runs from 0.6 to 1 over 3 s: 153.6 to 256, held at 255.
    EXPECT_GE(low, 150.0f);
    EXPECT_LE(low, 156.0f);
    EXPECT_EQ(high, 255.0f);
    // The time adds up over all 190 frames and is not set back when the lights reach their peak.
    const float t = flow.Number(kInGameCursorAI, "nAnimationTime", player);
    EXPECT_NEAR(t, 190 * FlowModelHost::kFrame, 1e-3f);
}

TEST_F(InGameCursor, TheTrailRingTurnsOnlyWhileRunningAndTheSpriteFollowsInPixels) {
    // A viewport with unequal sides shows up any mix-up of width and height in the sprite's pixel
    // position.
    ASSERT_TRUE(flow.SetViewport(200, 100));
    // The sprite takes its place from PlayerAI's vCursorScreenPosition, not from
    // onSetHUDCursorPosition, so that model is attached and its table filled with x, then y.
    flow.Attach("PlayerAI", player);
    flow.RunAs(
        "PlayerAI",
        [&] {
            PlayerAI model;
            const Value cursor = model.GetVariable(OVXX::S("vCursorScreenPosition"));
            OVXX::table.empty(cursor);
            OVXX::table.add(cursor, OVXX::N(0.5f));
            OVXX::table.add(cursor, OVXX::N(-0.5f));
        },
        player);
    Initialize(false);
    float phase = 0.0f;
    // The override reads phase by reference, so assigning it later changes the answer without
    // installing a new one.
    flow.OverridePackage("korvaGame", "getGamePhase", [&phase](i32, const Value*, Value* r) {
        r[0] = OVXX::N(phase);
        return 1;
    });
    Send("onStartTrail", {Arg::Number(90)});
    flow.RunFor(0.5f);
    // Half a second in phase 0 leaves the ring where it was.
    EXPECT_EQ(Number(Slot::hud_getComponentRotation, "LockCursor"), 0.0f);
    phase = 1.0f;  // running
    flow.RunFor(1.0f);
    // 90 degrees per second for 1 s; the tolerance of 3 allows for about a frame more or less.
    EXPECT_NEAR(Number(Slot::hud_getComponentRotation, "LockCursor"), 90.0f, 3.0f);
    const std::array<float, 3> at = flow.PositionOf(flow.Made("RT_Fwk_HUDSprite").at(0));
    // From -1..1 to pixels: (0.5 + 1) / 2 * 200 = 150 and (-0.5 + 1) / 2 * 100 = 25.
    EXPECT_FLOAT_EQ(at[0], 150.0f);
    EXPECT_FLOAT_EQ(at[1], 25.0f);
}

TEST_F(InGameCursor, TabletFramesFadeWithTheirArguments) {
    Initialize(true);
    // Tablet play registers only the two frames and makes neither the sprite nor the cursor's own
    // HUD. Unlike in the cursor test, the keys are not sorted, so their order counts here.
    EXPECT_EQ(flow.Keys(kInGameCursorAI, "htComponentFullNameByName", player),
              (Texts{"Feedback_Ulti", "Feedback_Trail"}));
    EXPECT_TRUE(flow.Made("RT_Fwk_HUDSprite").empty());
    EXPECT_EQ(flow.Component(std::string(kPrefix) + ".Cursor"), nullptr);
    flow.ClearTrace();
    Send("onStartLockedAnim");
    Send("onStopLockedAnim");
    Send("onStartTrail", {Arg::Number(90)});
    Send("onStopTrail");
    // Locking drives UltiFrame and the trail drives TrailFrame. Starting queues a fade; stopping
    // first ends it with an immediate event and then posts a fade-out, so the old fade is gone
    // before the new one begins.
    EXPECT_EQ(Sends("send u0 HUDAnimationFactory"),
              (Texts{"send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:Feedback.UltiFrame, nil, n:0, "
                     "b:1, n:0, n:0.6, b:1, n:100, n:255)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:Feedback.TrailFrame, nil, n:0, "
                     "b:1, n:0, n:0.6, b:1, n:220, n:255)"}));
    EXPECT_EQ(Sends("now u0 HUDAnimationFactory"),
              (Texts{"now u0 HUDAnimationFactory.onStopHUDAnimation(s:Feedback.UltiFrame)",
                     "now u0 HUDAnimationFactory.onStopHUDAnimation(s:Feedback.TrailFrame)"}));
    EXPECT_EQ(Sends("post "),
              (Texts{"post 0.1 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:Feedback.UltiFrame, nil, "
                     "n:0.5, b:0, n:1, n:0.5, b:0, n:0, n:255)",
                     "post 0 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:Feedback.TrailFrame, nil, "
                     "n:1, b:0, n:1, n:1, b:0, n:0, n:255)"}));
}

TEST_F(InGameCursor, ArcaneColoursPaintBothTabletFramesOnceInitialised) {
    // Before initialisation the arcane is only remembered, since there are no frames to paint yet.
    Send("onChangeArcane", {Arg::Number(2)});
    EXPECT_EQ(flow.Var(kInGameCursorAI, "nCurrentArcaneId", player), "n:2");
    EXPECT_TRUE(Sends("call hud.setComponentBackgroundColor").empty());
    Initialize(true);
    // Drops whatever Initialize painted, so the six calls below all come from the second
    // onChangeArcane.
    flow.ClearTrace();
    Send("onChangeArcane", {Arg::Number(1)});
    const Texts painted = Sends("call hud.setComponentBackgroundColor");
    ASSERT_EQ(painted.size(), 6u);
    for (const std::string& line : painted) {
        EXPECT_NE(line.find("n:24, n:64, n:127, n:255)"), std::string::npos) << line;
    }
}

TEST_F(InGameCursor, PointLaunchEchoesInTheArcaneColour) {
    Initialize(false);
    Send("onChangeArcane", {Arg::Number(1)});
    flow.ClearTrace();
    // Three launches, three expected echoes: the colour of arcane 1, then no colour during a
    // cutscene, then no colour for arcane 9, which has none. The echo itself is sent each time;
    // only the colour arguments become nil.
    Send("onPonctualEffect", {Arg::Number(0.1f), Arg::Number(0.2f)});
    Session("RunningVariables", "bCutsceneMode", true);
    Send("onPonctualEffect", {Arg::Number(0.1f), Arg::Number(0.2f)});
    Session("RunningVariables", "bCutsceneMode", false);
    Send("onChangeArcane", {Arg::Number(9)});
    Send("onPonctualEffect", {Arg::Number(0.1f), Arg::Number(0.2f)});
    EXPECT_EQ(Sends("now u0 TouchFXManagerAI"),
              (Texts{"now u0 TouchFXManagerAI.onTouchFX(n:0.1, n:0.2, n:24, n:64, n:127)",
                     "now u0 TouchFXManagerAI.onTouchFX(n:0.1, n:0.2, nil, nil, nil)",
                     "now u0 TouchFXManagerAI.onTouchFX(n:0.1, n:0.2, nil, nil, nil)"}));
}

TEST_F(InGameCursor, TrailSpriteResetAndDestroy) {
    Initialize(false);
    Send("onChangeArcane", {Arg::Number(1)});
    flow.ClearTrace();
    Send("onStartTrail", {Arg::Number(90)});
    // The trace was cleared after the arcane changed, so the colour line shows that starting a
    // trail sends the current colour to the sprite before it plays.
    EXPECT_EQ(Sends("send o300"), (Texts{"send o300 SpriteAI.onChangeBackgroundColor(n:24, n:64, n:127)",
                                         "send o300 SpriteAI.onPlayAnimation(s:GUI_Cursor_Trail, n:1)"}));
    flow.ClearTrace();
    Send("onReset");
    EXPECT_EQ(State(), "idle");
    EXPECT_FALSE(Visible("Cursor"));
    // The list is exact: one stop before the sprite is hidden and one after it, both from a reset
    // that arrives during a trail.
    EXPECT_EQ(Sends("send o300"), (Texts{"send o300 SpriteAI.onStopAnimation()", "send o300 SpriteAI.onSetVisible(b:0)",
                                         "send o300 SpriteAI.onStopAnimation()"}));
    flow.ClearTrace();
    Send("onStartTrail", {Arg::Number(90)});
    Send("onStopTrail");
    // A normal stop hides the sprite by a post of 0.01 s, while the reset above hides it with a
    // plain send.
    EXPECT_EQ(Sends("post "), (Texts{"post 0.01 o300 SpriteAI.onSetVisible(b:0)"}));
    Send("onDestroy");
    EXPECT_EQ(flow.Component(std::string(kPrefix) + ".Cursor"), nullptr);
}

TEST_F(InGameCursor, HandlerSweep) {
    // Initialised first, so the handlers run with the HUD and the sprite in place.
    Initialize(false);
    flow.SweepHandlers(kInGameCursorAI, InGameCursorAI::GetHandlers(), player);
}

}  // namespace

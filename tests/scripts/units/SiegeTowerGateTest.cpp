// The siege tower's gate and its release, the cut-scene flag, the flood
// wave's hold and the end of the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TowerBody.h"
#include "support/TraceLines.h"

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

}  // namespace

// The gate clip plays once with sound 2, sound 0 stopped; the release
// waits for the clip's last key frame exactly and for no cut-scene, then
// each player of the factory's list is told, in order.
TEST(SiegeTowerGateOpen, ReleasesOnTheLastKeyFrameWithoutCutScene) {
    TowerBody t;
    t.flow.AddUser(1);
    t.flow.AddUser(2);
    t.level.Append("tPlayersIdTab", Arg::Number(2));
    t.level.Append("tPlayersIdTab", Arg::Number(1));
    t.Start();
    t.flow.ClearTrace();
    t.Enter("openGate");
    for (const Object* o : {t.body, t.parts[0], t.parts[18]}) {
        EXPECT_EQ(t.On(o, "animation.setCurrentClip"), Texts{"animation.setCurrentClip(n:0, n:2)"});
        EXPECT_EQ(t.On(o, "animation.setPlaybackMode"), Texts{"animation.setPlaybackMode(n:0, n:0)"});
    }
    EXPECT_EQ(t.On(t.unit, "sound.stop"), Texts{"sound.stop(n:0)"});
    const Texts sounds = t.On(t.unit, "sound.play");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].rfind("sound.play(n:2, ", 0), 0u) << sounds[0];

    for (const float frame : {TowerBody::kGateLastFrame - 1, TowerBody::kGateLastFrame + 1}) {
        t.flow.SetPlaybackKeyFrame(t.body, frame);
        t.flow.Tick();
        t.flow.Tick();
        EXPECT_EQ(t.State(), "openGate") << frame;
    }
    t.flow.SetPlaybackKeyFrame(t.body, TowerBody::kGateLastFrame);
    t.Set("bCutScene", Arg::Boolean(true));
    t.flow.Tick();
    t.flow.Tick();
    EXPECT_EQ(t.State(), "openGate");
    EXPECT_EQ(t.flow.TraceTexts("send u"), Texts{});

    t.Send("onCutScene", {Arg::Boolean(false)});
    t.flow.Tick();
    EXPECT_EQ(t.State(), "popCharacter");
    const std::string o = t.O(t.unit);
    EXPECT_EQ(t.flow.TraceTexts("send u"), (Texts{"send u2 CutsceneManager.onRegisterCharacter(" + o + ")",
                                                  "send u1 CutsceneManager.onRegisterCharacter(" + o + ")"}));
    EXPECT_EQ(Matching(t.flow.MissionEvents(), "onSiegeTowerReadyToSpawn"),
              (Texts{"onSiegeTowerReadyToSpawn(n:2)", "onSiegeTowerReadyToSpawn(n:1)"}));
    EXPECT_EQ(Matching(t.flow.TraceTexts("send " + t.O(t.level.factory)), "onLaunchNewTowerWave").size(), 1u);
}

// Without a factory the gate still opens, but nobody is asked or told.
TEST(SiegeTowerGateOpen, NoFactoryReleasesNothing) {
    TowerBody t;
    t.Send("onStart", {Arg::Nil(), Arg::Number(1), Arg::Number(0), Arg::Nil()});
    t.Enter("openGate");
    t.flow.ClearTrace();
    t.flow.SetPlaybackKeyFrame(t.body, TowerBody::kGateLastFrame);
    t.flow.Tick();
    t.flow.Tick();
    EXPECT_EQ(t.State(), "popCharacter");
    EXPECT_EQ(t.flow.TraceTexts("send "), Texts{});
}

// A cut-scene start counts, and the rolling clip restarts, only in Idle; an
// end clears the flag in any state.
TEST(SiegeTowerGateCutScene, FlagByStateAndClip) {
    struct Case {
        const char* state;
        bool before;
        bool starts;
        bool after;
        bool clip;
    };
    const Case cases[] = {
        {"Idle", false, true, true, true},       {"Idle", true, false, false, true},
        {"toRotate", false, true, false, false}, {"openGate", false, true, false, false},
        {"toRotate", true, false, false, false}, {"openGate", true, false, false, false},
    };
    for (const Case& c : cases) {
        TowerBody t;
        t.Start();
        if (std::string(c.state) != "Idle") {
            t.Enter(c.state);
        }
        t.Set("bCutScene", Arg::Boolean(c.before));
        t.flow.ClearTrace();
        t.Send("onCutScene", {Arg::Boolean(c.starts)});
        const std::string at = std::string(c.state) + (c.starts ? " start" : " end");
        EXPECT_EQ(t.Var("bCutScene"), c.after ? "b:1" : "b:0") << at;
        EXPECT_EQ(t.On(t.body, "animation.setCurrentClip"),
                  c.clip ? Texts{"animation.setCurrentClip(n:0, n:0)"} : Texts{})
            << at;
        EXPECT_EQ(t.State(), c.state) << at;
    }
}

// The flood wave holds the tower's animation and lets it go; the walk
// resumes only while rolling.
TEST(SiegeTowerGateFlood, HoldsAndReleasesTheAnimation) {
    for (const bool rolling : {true, false}) {
        TowerBody t;
        t.Start();
        if (!rolling) {
            t.Set("bIsWalking", Arg::Boolean(false));
        }
        t.flow.ClearTrace();
        t.Send("onEnterTsunami");
        for (const Object* o : {t.body, t.parts[0], t.parts[18]}) {
            EXPECT_EQ(t.On(o, "animation.setEnabled"), Texts{"animation.setEnabled(b:0)"}) << rolling;
        }
        EXPECT_EQ(Matching(t.flow.TraceTexts("send "), "onStartWalking"), Texts{});
        t.flow.ClearTrace();
        t.Send("onExitTsunami");
        for (const Object* o : {t.body, t.parts[0], t.parts[18]}) {
            EXPECT_EQ(t.On(o, "animation.setEnabled"), Texts{"animation.setEnabled(b:1)"}) << rolling;
        }
        EXPECT_EQ(Matching(t.flow.TraceTexts("send "), "onStartWalking"),
                  rolling ? Texts{"send " + t.O(t.unit) + " CharacterAI.onStartWalking()"} : Texts{});
    }
}

// Victory and defeat stop the rolling sound and the body and go to Idle.
TEST(SiegeTowerGateEndOfGame, StopsTheTower) {
    for (const char* handler : {"onVictory", "onDefeat"}) {
        for (const char* state : {"Idle", "openGate"}) {
            TowerBody t;
            t.Start();
            if (std::string(state) != "Idle") {
                t.Enter(state);
            }
            t.flow.ClearTrace();
            t.Send(handler);
            t.flow.Tick();
            const std::string at = std::string(handler) + " in " + state;
            EXPECT_EQ(t.State(), "Idle") << at;
            EXPECT_EQ(t.On(t.unit, "sound.stop"), Texts{"sound.stop(n:0)"}) << at;
            EXPECT_EQ(t.On(t.body, "animation.setEnabled"), Texts{"animation.setEnabled(b:0)"}) << at;
            EXPECT_EQ(t.On(t.parts[9], "animation.setEnabled"), Texts{"animation.setEnabled(b:0)"}) << at;
        }
    }
}

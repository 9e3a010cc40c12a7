// SoundManagerAI's pool at play: the emitters made at start, the stop of a
// looping sound, the pause of every active sound and the reclaim of
// finished one-shot sounds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "SDK/OVXXSDK.h"
#include "ingame/SoundManagerAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

constexpr const char* kAlias = "RT_Sound_Manager";

// SoundManagerAI on user 1, whose scene is the host scene; the alias makes
// emitters o201, o202... with a sound controller; sound.isPlaying is false
// for the emitters in `finished`; sound and move calls are traced.
class SoundManagerPool : public ::testing::Test {
protected:
    void SetUp() override {
        // The host scene exists once it holds an object.
        flow.AddSceneObject(900);
        scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        ASSERT_NE(scene, nullptr);
        player = flow.AddUser(1);
        // onStart reads the scene from the user, so this has to be set before a test sends it.
        player->SetScene(scene);
        // Stands in for the resource that the model asks for by alias. The ids count up from 201
        // and are not reused within a test, so names follow the order of creation.
        flow.DefineAlias(kAlias, [this] {
            Object* emitter = flow.AddSceneObject(nextId++);
            emitter->CreateSoundController();
            return emitter;
        });
        flow.OverrideSlot(Slot::sound_isPlaying, [this](i32 count, const Value* a, Value* r) {
            const HandleEntry* entry = count > 0 ? flow.Host().GetManager()->ResolveHandle(a[0]) : nullptr;
            const bool known = entry != nullptr && entry->kind == AIModelManager::kHandleObject;
            // A handle that does not resolve to an object counts as id 0. The tests do not put 0
            // in `finished`, so such a sound reads as still playing.
            const u32 id = known ? static_cast<const Object*>(entry->object)->GetID() : 0;
            r[0] = OVXX::B(finished.count(id) == 0);
            return 1;
        });
        flow.Attach(kSoundManagerAI, player);
        flow.Tick();
        flow.TraceSlots({Slot::sound_play, Slot::sound_stop, Slot::sound_pause, Slot::sound_resume,
                         Slot::sound_enableSpatialization, Slot::sound_setSpatializationReferenceDistance,
                         Slot::object_translateTo});
        // Package calls are traced as "pkg " lines beside the "call " lines of the slots, so the
        // request for an emitter can be checked in order with its settings.
        flow.TracePackage("peltoResource", "createObjectWithAlias");
        flow.ClearTrace();
    }
    // Takes the scene off the user while `flow` still exists; gtest runs TearDown before the
    // fixture's members are destroyed.
    void TearDown() override { player->SetScene(nullptr); }

    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kSoundManagerAI, handler, arguments, player);
        flow.Flush();
    }
    // Makes one emitter more than `size`: Start(3) gives o201 to o204. It also clears the trace,
    // so a test that checks the creation calls sends onStart itself.
    void Start(float size) {
        flow.SetVar(kSoundManagerAI, "nPoolSize", Arg::Number(size), player);
        Send("onStart");
        flow.ClearTrace();
    }
    void Play(const std::string& requester, float index, bool loop) {
        Send("onPlaySound", {Arg::Text(requester), Arg::Number(index), Arg::Boolean(loop)});
    }
    Texts Calls() {
        Texts calls;
        for (const std::string& line : flow.TraceTexts()) {
            // Keeps slot and package calls and drops other kinds of trace lines.
            if (line.rfind("call ", 0) == 0 || line.rfind("pkg ", 0) == 0) {
                calls.push_back(line);
            }
        }
        // Reading clears the trace, so each result holds just the calls made since the last clear.
        flow.ClearTrace();
        return calls;
    }
    // The pool's emitters ("o201"), read without running a frame.
    Texts Pool() {
        // Runs no frame, because here a frame can reclaim a finished one-shot and change the very
        // list being read.
        Texts items;
        flow.RunAs(
            kSoundManagerAI,
            [&] {
                SoundManagerAI model;
                const Value list = model.GetVariable(OVXX::S("tSoundEmitterPool"));
                const int size = static_cast<int>(OVXX::table.getSize(list).ToNumber());
                for (int i = 0; i < size; ++i) {
                    const Value id = OVXX::object.getIDString(OVXX::table.getAt(list, OVXX::N(static_cast<float>(i))));
                    items.push_back(id.type == Value::kTypeString
                                        ? "o" + std::to_string(std::strtoul(id.ToString(), nullptr, 16))
                                        : "nil");
                }
            },
            player);
        // Also discards calls that a test has not read yet, so Calls() has to come before Pool().
        flow.ClearTrace();
        return items;
    }
    Texts Keys(const char* variable) { return flow.Keys(kSoundManagerAI, variable, player); }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    Scene* scene = nullptr;
    GamePlayer* player = nullptr;
    u32 nextId = 201;
    // Ids of emitters whose sound has ended. The isPlaying override looks here on each call, so a
    // test ends a sound by assigning the set between two frames.
    std::set<u32> finished;
};

}  // namespace

TEST_F(SoundManagerPool, StartMakesPoolSizePlusOneSpatialisedEmitters) {
    flow.SetVar(kSoundManagerAI, "nPoolSize", Arg::Number(4), player);
    Send("onStart");
    const Texts calls = Calls();
    // Pool size 4 makes 5 emitters with 3 calls each, 15 in all. Emitter i owns calls 3i to 3i +
    // 2: create, spatialisation, reference distance.
    ASSERT_EQ(calls.size(), 15u);
    for (int i = 0; i < 5; ++i) {
        const std::string emitter = "o" + std::to_string(201 + i);
        SCOPED_TRACE(emitter);
        EXPECT_EQ(calls[3 * i].rfind("pkg peltoResource.createObjectWithAlias(", 0), 0u);
        // Only the start of the line and the alias are compared; the scene argument between them
        // is left open.
        EXPECT_NE(calls[3 * i].find(", s:RT_Sound_Manager)"), std::string::npos);
        EXPECT_EQ(calls[3 * i + 1], "call sound.enableSpatialization(" + emitter + ", b:1)");
        EXPECT_EQ(calls[3 * i + 2], "call sound.setSpatializationReferenceDistance(" + emitter + ", n:50)");
    }
    EXPECT_EQ(Pool(), (Texts{"o201", "o202", "o203", "o204", "o205"}));
    EXPECT_EQ(flow.Made(kAlias).size(), 5u);
    EXPECT_EQ(Logged("Error when try to get the scene in soundManagerAI -> onInit"), 0);
}

TEST_F(SoundManagerPool, StartWithoutASceneWarnsAndStillRequestsTheEmitters) {
    player->SetScene(nullptr);
    flow.SetVar(kSoundManagerAI, "nPoolSize", Arg::Number(2), player);
    Send("onStart");
    EXPECT_EQ(Logged("Error when try to get the scene in soundManagerAI -> onInit"), 1);
    Texts requests;
    // Only the requests are compared: size 2 asks for 3 emitters, each with nil as the scene.
    for (const std::string& line : Calls()) {
        if (line.rfind("pkg ", 0) == 0) {
            requests.push_back(line);
        }
    }
    EXPECT_EQ(requests, Texts(3, "pkg peltoResource.createObjectWithAlias(nil, s:RT_Sound_Manager)"));
}

TEST_F(SoundManagerPool, StartWithAHostileSizeNeitherHangsNorFloods) {
    struct Row {
        float size;
        size_t made;
    };
    // A negative size and NaN make no emitter. 1e30 stops at 1025, the number that a size of 1024
    // would give by the plus-one rule.
    for (const Row& row : {Row{-3.0f, 0}, Row{std::numeric_limits<float>::quiet_NaN(), 0}, Row{1e30f, 1025}}) {
        SCOPED_TRACE(row.size);
        // Made() adds up over the rows, so each row compares the growth and not the total.
        const size_t before = flow.Made(kAlias).size();
        flow.SetVar(kSoundManagerAI, "nPoolSize", Arg::Number(row.size), player);
        Send("onStart");
        EXPECT_EQ(flow.Made(kAlias).size() - before, row.made);
        flow.ClearTrace();
    }
}

TEST_F(SoundManagerPool, StopFreesTheLoopingEmitterOfTheKey) {
    Start(3);
    Play("0000002a", 3, true);
    Play("0000002a", 12, true);
    EXPECT_EQ(Keys("htActiveLoopSoundEmitters"), (Texts{"0000002a03", "0000002a12"}));
    flow.ClearTrace();

    Send("onStopSound", {Arg::Text("0000002a"), Arg::Number(12)});
    // A single stop moves the emitter to the origin before it stops the sound, whereas
    // onStopAllSound moves it last. The comparison is exact, so the order matters.
    EXPECT_EQ(Calls(), (Texts{"call object.translateTo(o202, n:0, n:0, n:0, n:0, n:1)", "call sound.stop(o202, n:12)",
                              "call sound.enableSpatialization(o202, b:1)",
                              "call sound.setSpatializationReferenceDistance(o202, n:50)"}));
    EXPECT_EQ(Keys("htActiveLoopSoundEmitters"), (Texts{"0000002a03"}));
    EXPECT_EQ(Keys("htActiveSoundIndexPlayed"), (Texts{"0000002a03"}));
    // o201 still plays index 3; o202 goes behind the two emitters that were never used.
    EXPECT_EQ(Pool(), (Texts{"o203", "o204", "o202"}));

    // A second stop of the same sound, and a stop of a one-shot, only warn.
    Play("0000002a", 4, false);
    flow.ClearTrace();
    Send("onStopSound", {Arg::Text("0000002a"), Arg::Number(12)});
    // The one-shot is active under "0000002a04", but onStopSound finds no such key among the
    // loops. It therefore warns and leaves the entry to be reclaimed once the sound ends.
    Send("onStopSound", {Arg::Text("0000002a"), Arg::Number(4)});
    EXPECT_EQ(Logged("No object found when try to stop sound with nSoundIndex= 12 and hashCode = 0000002a12"), 1);
    EXPECT_EQ(Logged("No object found when try to stop sound with nSoundIndex= 4 and hashCode = 0000002a04"), 1);
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), (Texts{"0000002a04"}));
    EXPECT_EQ(Keys("htActiveSoundIndexPlayed"), (Texts{"0000002a03", "0000002a04"}));
}

TEST_F(SoundManagerPool, EachActiveSoundIsPausedOnceAndResumedOnce) {
    Start(3);
    Play("00000001", 3, true);
    Play("00000002", 5, false);
    flow.ClearTrace();
    Send("onGamePause");
    // The repeated pause adds no calls: two sounds give two lines, not four. The loop table is
    // handled before the once table.
    Send("onGamePause");
    EXPECT_EQ(Calls(), (Texts{"call sound.pause(o201, n:3)", "call sound.pause(o202, n:5)"}));
    EXPECT_EQ(flow.Var(kSoundManagerAI, "bIsGamePaused", player), "b:1");
    Send("onLeavePause");
    EXPECT_EQ(Calls(), (Texts{"call sound.resume(o201, n:3)", "call sound.resume(o202, n:5)"}));
    EXPECT_EQ(flow.Var(kSoundManagerAI, "bIsGamePaused", player), "b:0");

    // Without a table each logs its error and touches nothing.
    flow.RunAs(
        kSoundManagerAI,
        [] {
            SoundManagerAI model;
            // Called directly with nil, since the pause handlers pass the model's own tables.
            model.pauseEmitters(OVXX::kNil);
            model.resumeEmitters(OVXX::kNil);
        },
        player);
    EXPECT_EQ(Logged("Try to pause all sounds with a nil hashtable"), 1);
    EXPECT_EQ(Logged("Try to resume all sounds with a nil hashtable"), 1);
    EXPECT_EQ(Calls(), Texts{});
}

TEST_F(SoundManagerPool, FinishedOneShotsComeBackOneFrameAtATime) {
    Start(3);
    Play("00000001", 1, false);
    Play("00000002", 2, false);
    Play("00000003", 3, true);
    flow.Tick();
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "PlayNoLoopSound");
    // Three of the four emitters are in use and isPlaying is still true, so the frame reclaims
    // nothing.
    EXPECT_EQ(Pool(), (Texts{"o204"}));

    // Both end in the same frame: position 0 goes, the second moves to
    // position 0 and goes on the next frame.
    finished = {201, 202};
    flow.Tick();
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), (Texts{"0000000202"}));
    EXPECT_EQ(Pool(), (Texts{"o204", "o201"}));
    // One entry is left, so the state has to go on running to reclaim it.
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "PlayNoLoopSound");
    flow.Tick();
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), Texts{});
    EXPECT_EQ(Keys("htActiveSoundIndexPlayed"), (Texts{"0000000303"}));
    EXPECT_EQ(Pool(), (Texts{"o204", "o201", "o202"}));
    // The table is empty by now; this further frame lets the state see that and return to idle.
    flow.Tick();
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "idle");
    // The looping sound keeps its emitter.
    EXPECT_EQ(Keys("htActiveLoopSoundEmitters"), (Texts{"0000000303"}));
}

TEST_F(SoundManagerPool, NothingIsReclaimedWhileThePauseLasts) {
    Start(2);
    Play("00000001", 1, false);
    flow.Tick();
    Send("onGamePause");
    // The sound ends during the pause. Three frames leave its entry and its emitter in place,
    // because the reclaim waits for onLeavePause.
    finished = {201};
    for (int i = 0; i < 3; ++i) {
        flow.Tick();
    }
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), (Texts{"0000000101"}));
    EXPECT_EQ(Pool(), (Texts{"o202", "o203"}));
    Send("onLeavePause");
    // One frame reclaims o201 and the next lets the state fall back to idle.
    flow.Tick();
    flow.Tick();
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), Texts{});
    EXPECT_EQ(Pool(), (Texts{"o202", "o203", "o201"}));
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "idle");
}

TEST_F(SoundManagerPool, HostileArgumentsNeverCrashAHandler) {
    Start(2);
    // An active one-shot gives the handlers filled tables and a running PlayNoLoopSound state to
    // work on, not just an idle model.
    Play("00000001", 1, false);
    flow.SweepHandlers(kSoundManagerAI, SoundManagerAI::GetHandlers(), player);
}

// The sound-effect pool on the player's user: its tables, the start of a
// sound on the front emitter, and the stop of every sound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXSDK.h"
#include "ingame/SoundManagerAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// Logged looks for this text as a substring of the log lines, so the spelling has to stay as the
// model logs it, or the counts drop to 0.
constexpr const char* kNoEmitter = "Not Enought sound emitter in the pool";

// SoundManagerAI on user 1 with a pool of emitters o101, o102... that carry
// a sound controller; the effects volume is `volume`; sound and move calls
// are traced.
class SoundEffectPool : public ::testing::Test {
protected:
    // Tracing is switched on last, so attaching the model and its first frame leave no lines in a
    // test's trace.
    void SetUp() override {
        player = flow.AddUser(1);
        flow.Attach(kSoundManagerAI, player);
        flow.Tick();
        // The lambda reads `volume` and `volumeStored` through `this` at the time of the call, so
        // a test can change them between two sounds.
        flow.OverridePackage("peltoSave", "getStoredNumber", [this](i32 count, const Value* a, Value* r) {
            // The key is the second argument. A call with fewer than two arguments or with another
            // key gets nil, as does a missing volume.
            const bool asked =
                count > 1 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "nVolumeSFX";
            r[0] = asked && volumeStored ? OVXX::N(volume) : OVXX::kNil;
            return 1;
        });
        // Every started sound goes on playing: no one-shot is reclaimed.
        flow.OverrideSlot(Slot::sound_isPlaying, [](i32, const Value*, Value* r) {
            r[0] = OVXX::B(true);
            return 1;
        });
        // Only these slots show up in Calls(). The tests compare whole call lists, so adding a
        // slot here can break their expectations.
        flow.TraceSlots({Slot::sound_play, Slot::sound_stop, Slot::sound_pause, Slot::sound_setPitch,
                         Slot::sound_enableSpatialization, Slot::sound_setSpatializationReferenceDistance,
                         Slot::object_translateTo});
    }
    // Puts the emitters straight into the model's table, without onStart. Call it once per test: a
    // second call would start again at id 101 and add the earlier emitters to the pool twice.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            Object* emitter = flow.AddSceneObject(101 + static_cast<u32>(i));
            emitter->CreateSoundController();
            emitters.push_back(emitter);
        }
        flow.RunAs(
            kSoundManagerAI,
            [&] {
                SoundManagerAI model;
                const Value pool = model.GetVariable(OVXX::S("tSoundEmitterPool"));
                // The order of adding is the pool order, so o101 is at the front and is the first
                // to be taken.
                for (Object* emitter : emitters) {
                    OVXX::table.add(pool, flow.Host().H(AIModelManager::kHandleObject, emitter));
                }
            },
            player);
        flow.ClearTrace();
    }
    // Flushes after sending, so a test can read tables, state and trace right after the call.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kSoundManagerAI, handler, arguments, player);
        flow.Flush();
    }
    // onPlaySound(object, sound, loop, x, y, z, low, high, no spatialisation)
    void Play(const std::string& object, float index, bool loop, const std::vector<Arg>& rest = {}) {
        std::vector<Arg> arguments = {Arg::Text(object), Arg::Number(index), Arg::Boolean(loop)};
        // `rest` starts at x, the fourth argument. Arguments left out at the end are not sent at
        // all, while Arg::Nil() sends a nil in that place.
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        Send("onPlaySound", arguments);
    }
    // Leaves the trace as it is, so a test clears it before the step it wants to measure.
    Texts Calls() { return flow.TraceTexts("call "); }
    // Serves both kinds of list: numbers come back as integers ("3") and emitters by name
    // ("o101").
    Texts Items(const char* variable) {
        // This runs a frame of zero seconds before reading. It reclaims no one-shot, because
        // sound.isPlaying answers true throughout this fixture.
        flow.Tick(0.0f);
        Texts items;
        flow.RunAs(
            kSoundManagerAI,
            [&] {
                SoundManagerAI model;
                const Value list = model.GetVariable(OVXX::S(variable));
                const int size = static_cast<int>(OVXX::table.getSize(list).ToNumber());
                for (int i = 0; i < size; ++i) {
                    const Value v = OVXX::table.getAt(list, OVXX::N(static_cast<float>(i)));
                    items.push_back(v.type == Value::kTypeNumber ? std::to_string(static_cast<int>(v.GetNumber()))
                                                                 : Describe(v));
                }
            },
            player);
        return items;
    }
    // An object value as the trace names it ("o101"); call inside RunAs.
    static std::string Describe(const Value& v) {
        const Value id = OVXX::object.getIDString(v);
        if (id.type != Value::kTypeString) {
            return "?";
        }
        // The id string is hexadecimal while the trace names objects in decimal: 65 in hex becomes
        // "o101".
        return "o" + std::to_string(std::stoul(id.ToString(), nullptr, 16));
    }
    Texts Keys(const char* variable) { return flow.Keys(kSoundManagerAI, variable, player); }
    // Counts lines, not occurrences: a line that holds the text twice still adds 1.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    GamePlayer* player = nullptr;
    // Pointers to objects that `flow` hands out; the fixture keeps them only to fill the pool and
    // never deletes them.
    std::vector<Object*> emitters;
    float volume = 0.8f;
    bool volumeStored = true;
};

}  // namespace

TEST(SoundEffectPoolDeclaration, TablesHoldEveryNameOfBothHalves) {
    ExpectModelTables<SoundManagerAI>({2, 7, 8});
}

TEST_F(SoundEffectPool, InitEmptiesTheBookkeepingAndKeepsThePause) {
    Fill(2);
    Play("0000002a", 3, true);
    Play("0000002a", 4, false);
    // A key is the object's text followed by the sound index in at least two digits: "0000002a"
    // with index 3 gives "0000002a03". Loops and one-shots of one object land in separate tables.
    EXPECT_EQ(Keys("htActiveLoopSoundEmitters"), (Texts{"0000002a03"}));
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), (Texts{"0000002a04"}));
    // Set to true beforehand, so that the last check can tell a flag that was kept from one that
    // was reset.
    flow.SetVar(kSoundManagerAI, "bIsGamePaused", Arg::Boolean(true), player);
    Send("onInit");
    for (const char* table : {"tSoundEmitterPool", "tOnceSoundIndex"}) {
        EXPECT_EQ(Items(table), Texts{}) << table;
    }
    for (const char* map : {"htActiveLoopSoundEmitters", "htActiveOnceSoundEmitters", "htActiveSoundIndexPlayed"}) {
        EXPECT_EQ(Keys(map), Texts{}) << map;
    }
    // The one-shot started above had raised this flag, so 0 here shows that onInit lowers it.
    EXPECT_EQ(flow.Var(kSoundManagerAI, "bIsTreatOneTimeSound", player), "b:0");
    EXPECT_EQ(flow.Var(kSoundManagerAI, "bIsGamePaused", player), "b:1");
}

TEST_F(SoundEffectPool, AStartMovesTheFrontEmitterAndPlaysAtTheStoredVolume) {
    Fill(3);
    Play("0000002a", 3, false, {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    EXPECT_EQ(Calls(), (Texts{"call sound.enableSpatialization(o101, b:1)",
                              "call object.translateTo(o101, n:1, n:2, n:3, n:0, n:1)",
                              "call sound.play(o101, n:3, n:0.8, b:0, n:1)"}));
    // A one-shot is recorded in three places: its emitter and its index under the same key, and
    // the bare index in tOnceSoundIndex. Stopping has to clear all three.
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), (Texts{"0000002a03"}));
    EXPECT_EQ(Keys("htActiveSoundIndexPlayed"), (Texts{"0000002a03"}));
    EXPECT_EQ(Items("tOnceSoundIndex"), (Texts{"3"}));
    EXPECT_EQ(Items("tSoundEmitterPool"), (Texts{"o102", "o103"}));
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "PlayNoLoopSound");
    EXPECT_EQ(flow.Var(kSoundManagerAI, "bIsTreatOneTimeSound", player), "b:1");

    // A loop goes to the loop table; no position is the origin; the volume
    // is read again; the no-spatialisation flag turns it off.
    flow.ClearTrace();
    volume = 0.25f;
    // x decides whether there is a position: with x nil, the 5 and 6 given for y and z are ignored
    // and the emitter goes to 0, 0, 0. The last value is the ninth argument, the no-spatialisation
    // flag.
    Play("0000000b", 12, true,
         {Arg::Nil(), Arg::Number(5), Arg::Number(6), Arg::Nil(), Arg::Nil(), Arg::Boolean(true)});
    EXPECT_EQ(Calls(), (Texts{"call sound.enableSpatialization(o102, b:0)",
                              "call object.translateTo(o102, n:0, n:0, n:0, n:0, n:1)",
                              "call sound.play(o102, n:12, n:0.25, b:1, n:1)"}));
    // Index 12 already has two digits, so it gets no leading zero.
    EXPECT_EQ(Keys("htActiveLoopSoundEmitters"), (Texts{"0000000b12"}));
    EXPECT_EQ(Items("tOnceSoundIndex"), (Texts{"3"}));

    // An x alone passes the nils on.
    flow.ClearTrace();
    Play("0000000c", 1, true, {Arg::Number(7)});
    // Element 1 is the move, because a start sets spatialisation first, then moves, then plays.
    EXPECT_EQ(Calls()[1], "call object.translateTo(o103, n:7, nil, nil, n:0, n:1)");
}

TEST_F(SoundEffectPool, WithoutAStoredVolumeASoundPlaysAtSevenTenths) {
    Fill(1);
    volumeStored = false;
    Play("0000002a", 3, false, {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    // With no pitch bounds and no pause, play is the last call of a start, so back() finds it.
    EXPECT_EQ(Calls().back(), "call sound.play(o101, n:3, n:0.7, b:0, n:1)");
}

TEST_F(SoundEffectPool, OneShotsWhileTheStateRunsRequestNoChange) {
    Fill(3);
    // Raises the flag by hand while the state is still idle. The start then takes the one-shot
    // state as already running and requests no change.
    flow.SetVar(kSoundManagerAI, "bIsTreatOneTimeSound", Arg::Boolean(true), player);
    Play("00000001", 1, false);
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "idle");
    flow.SetVar(kSoundManagerAI, "bIsTreatOneTimeSound", Arg::Boolean(false), player);
    // With the flag down, a loop still leaves the state idle; only the one-shot after it requests
    // PlayNoLoopSound.
    Play("00000001", 2, true);
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "idle");
    Play("00000001", 3, false);
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "PlayNoLoopSound");
    // Index 2 belongs to the loop and so is missing from the list.
    EXPECT_EQ(Items("tOnceSoundIndex"), (Texts{"1", "3"}));
}

TEST_F(SoundEffectPool, OnceIndicesFollowTheOnceEntriesInKeyOrder) {
    Fill(3);
    Play("00000002", 7, false);
    Play("00000001", 3, false);
    Play("00000003", 5, false);
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), (Texts{"0000000103", "0000000207", "0000000305"}));
    // The sounds started as 7, 3, 5, but the list follows the sorted keys, so position i in it
    // belongs to entry i of the once table.
    EXPECT_EQ(Items("tOnceSoundIndex"), (Texts{"3", "7", "5"}));
}

TEST_F(SoundEffectPool, PitchNeedsBothBoundsAndAPausedGameStartsPaused) {
    Fill(4);
    flow.OverrideSlot(Slot::math_random, [](i32, const Value* a, Value* r) {
        // Always returns the middle of the range, which makes the pitch predictable: 0.8 + (1.2 -
        // 0.8) * 0.5 = 1.
        r[0] = OVXX::N(a[0].GetNumber() + (a[1].GetNumber() - a[0].GetNumber()) * 0.5f);
        return 1;
    });
    Play("00000001", 1, true, {Arg::Nil(), Arg::Nil(), Arg::Nil(), Arg::Number(0.8f), Arg::Number(1.2f)});
    EXPECT_EQ(Calls().back(), "call sound.setPitch(o101, n:1, n:1)");
    struct Row {
        Arg low, high;
    };
    for (const Row& row : {Row{Arg::Number(0.8f), Arg::Nil()}, Row{Arg::Nil(), Arg::Number(1.2f)}}) {
        flow.ClearTrace();
        Play("00000002", 2, true, {Arg::Nil(), Arg::Nil(), Arg::Nil(), row.low, row.high});
        // rfind with start 0 gives 0 only if the line begins with the text. Play being the last
        // call shows that one bound alone sets no pitch.
        EXPECT_EQ(Calls().back().rfind("call sound.play(", 0), 0u);
        // Gives the emitters back at the end of the pool. After the first row the pool is o103,
        // o104, o102, o101; the second row takes o103, which leaves o104 in front for the paused
        // start below.
        Send("onStopAllSound", {Arg::Boolean(false)});
    }
    flow.SetVar(kSoundManagerAI, "bIsGamePaused", Arg::Boolean(true), player);
    flow.ClearTrace();
    Play("00000003", 4, false);
    const Texts calls = Calls();
    // Stops the test before size() - 2 could wrap around on a short list.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].rfind("call sound.play(", 0), 0u);
    // The pause follows the play: a sound requested during a pause is started and then held, not
    // dropped.
    EXPECT_EQ(calls.back(), "call sound.pause(o104, n:4)");
}

TEST_F(SoundEffectPool, ThePoolIsFirstInFirstOutAndAFullPoolDropsTheRequest) {
    Fill(2);
    Play("00000001", 1, true);
    Play("00000002", 1, true);
    EXPECT_EQ(Items("tSoundEmitterPool"), Texts{});
    flow.ClearTrace();
    Play("00000003", 1, true);
    EXPECT_EQ(Logged(kNoEmitter), 1);
    // A dropped request makes no sound or move call and, as the next check shows, leaves no entry
    // behind.
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(Keys("htActiveLoopSoundEmitters"), (Texts{"0000000101", "0000000201"}));

    // Stopped emitters come back at the end, the last entry first; the
    // next start takes the one given back longest ago.
    Send("onStopAllSound", {Arg::Boolean(false)});
    EXPECT_EQ(Items("tSoundEmitterPool"), (Texts{"o102", "o101"}));
    flow.ClearTrace();
    Play("00000004", 1, true);
    EXPECT_EQ(Calls().front(), "call sound.enableSpatialization(o102, b:1)");
}

TEST_F(SoundEffectPool, AStartUnderAnActiveKeyGivesTheOldEmitterBack) {
    Fill(3);
    Play("00000001", 5, false);
    flow.ClearTrace();
    Play("00000001", 5, false);
    const Texts calls = Calls();
    ASSERT_GE(calls.size(), 4u);
    // The first four calls stop o101 and restore its pool settings; only then does the new start
    // set up the next emitter.
    EXPECT_EQ(calls[0], "call sound.stop(o101, n:5)");
    EXPECT_EQ(calls[3], "call object.translateTo(o101, n:0, n:0, n:0, n:0, n:1)");
    EXPECT_EQ(Keys("htActiveOnceSoundEmitters"), (Texts{"0000000105"}));
    // The index is listed once, not twice, since the old entry goes before the new one is added.
    EXPECT_EQ(Items("tOnceSoundIndex"), (Texts{"5"}));
    // The new sound took o102 from the front, and o101 went to the end behind o103.
    EXPECT_EQ(Items("tSoundEmitterPool"), (Texts{"o103", "o101"}));
}

TEST_F(SoundEffectPool, StopAllGivesEveryEmitterBackWithItsPoolSettings) {
    Fill(3);
    Play("00000001", 1, true);
    Play("00000002", 2, false);
    flow.SetVar(kSoundManagerAI, "bIsGamePaused", Arg::Boolean(true), player);
    flow.ClearTrace();
    Send("onStopAllSound", {Arg::Boolean(false)});
    // The loop table is emptied before the once table, so o101 comes before o102. For each emitter
    // the order is stop, spatialisation on, reference distance 50, move to the origin.
    EXPECT_EQ(Calls(), (Texts{"call sound.stop(o101, n:1)", "call sound.enableSpatialization(o101, b:1)",
                              "call sound.setSpatializationReferenceDistance(o101, n:50)",
                              "call object.translateTo(o101, n:0, n:0, n:0, n:0, n:1)", "call sound.stop(o102, n:2)",
                              "call sound.enableSpatialization(o102, b:1)",
                              "call sound.setSpatializationReferenceDistance(o102, n:50)",
                              "call object.translateTo(o102, n:0, n:0, n:0, n:0, n:1)"}));
    EXPECT_EQ(Items("tSoundEmitterPool"), (Texts{"o103", "o101", "o102"}));
    EXPECT_EQ(Items("tOnceSoundIndex"), Texts{});
    for (const char* map : {"htActiveLoopSoundEmitters", "htActiveOnceSoundEmitters", "htActiveSoundIndexPlayed"}) {
        EXPECT_EQ(Keys(map), Texts{}) << map;
    }
    EXPECT_EQ(flow.Var(kSoundManagerAI, "bIsGamePaused", player), "b:0");
    EXPECT_EQ(flow.Var(kSoundManagerAI, "bIsTreatOneTimeSound", player), "b:0");
    EXPECT_EQ(Logged("Hashtable not empty when clean sound"), 0);
}

TEST_F(SoundEffectPool, TheCleanStopEmptiesThePoolAndReportsLeftovers) {
    Fill(2);
    Play("00000001", 1, true);
    Play("00000002", 2, true);
    // An entry without its index stays where it is.
    flow.RunAs(
        kSoundManagerAI,
        [&] {
            SoundManagerAI model;
            // Removes only the index of the first loop; its emitter stays in the loop table. The
            // model then has no index to stop that sound with.
            OVXX::hashtable.remove(model.GetVariable(OVXX::S("htActiveSoundIndexPlayed")), OVXX::S("0000000101"));
        },
        player);
    Send("onStopAllSound", {Arg::Boolean(true)});
    EXPECT_EQ(Logged("No sound index found"), 1);
    EXPECT_EQ(Keys("htActiveLoopSoundEmitters"), (Texts{"0000000101"}));
    // With the argument true, the emitter of the second loop does not return to the pool either,
    // although its entry is gone.
    EXPECT_EQ(Items("tSoundEmitterPool"), Texts{});
    EXPECT_EQ(Logged("Hashtable not empty when clean sound"), 1);
    EXPECT_EQ(flow.State(kSoundManagerAI, player), "idle");
    Play("00000003", 1, false);
    // Both earlier starts found an emitter, so the single line comes from this one, which meets an
    // empty pool.
    EXPECT_EQ(Logged(kNoEmitter), 1);
}

TEST_F(SoundEffectPool, HostileArgumentsNeverCrashAHandler) {
    Fill(2);
    // The handlers come from the model's own table, so one added there joins the sweep without a
    // change here.
    flow.SweepHandlers(kSoundManagerAI, SoundManagerAI::GetHandlers(), player);
}

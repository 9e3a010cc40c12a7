// The unit model's reactions to the water powers: the blizzard's freeze,
// the rain's slow-down and wetting, the flood's catch and release.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "UnitWorld.h"
#include "characters/CharacterAI.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// The blizzard's stand-in: a model with no handlers, so that its name is
// the power object's first AI model.
class TestBlizzardAI : public OVXX::AIModel {
public:
    // The array is static so that the returned pointer stays valid after the call; the two
    // functions below rely on the same.
    static const OVXX::StateDescriptor* GetStates() {
        static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
        return kStates;
    }
    static const OVXX::HandlerDescriptor* GetHandlers() {
        static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
        return kHandlers;
    }
    static const OVXX::VariableDescriptor* GetVariables() {
        static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
        return kVariables;
    }
};

// A worker (or another kind) on a path object, base speed factor 1, with
// the player "Player1", a blizzard object and its history kept. Play time
// (false, false) is `gameTime`.
struct WaterWorld {
    // Declared before flow, which is a reference into it; the other order would bind the reference
    // to an object not yet constructed.
    UnitWorld world;
    FlowModelHost& flow = world.flow;
    Object* player = nullptr;
    Object* blizzard = nullptr;
    Object* path = nullptr;
    Object* unit = nullptr;
    // The override reads this at each call, so a test can move play time on between two messages.
    float gameTime = 5.0f;

    explicit WaterWorld(const std::string& type = "Worker") {
        world.level.SetSessionBool("DebugConfiguration", "bDebugCharacter", true);
        ScriptTestHost::RegisterCompiledModel<TestBlizzardAI>(
            "TestBlizzardAI", &TestBlizzardAI::GetStates, &TestBlizzardAI::GetHandlers, &TestBlizzardAI::GetVariables);
        player = flow.AddSceneObject(0x300);
        flow.TagObject(player, "Player1");
        blizzard = flow.AddSceneObject(0x310);
        flow.Attach("TestBlizzardAI", blizzard);
        path = flow.AddSceneObject(0x320);
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(gameTime);
            return 1;
        });
        // The index 6 comes back as n:6 in the reports to the factory. Both speed factors start at
        // 1, so a slow-down by 0.5 reads as exactly 0.5.
        unit = world.InitUnit(type, UnitWorld::KindOf(type),
                              {{"nSpeedFactor", Arg::Number(1)},
                               {"nCurrentSpeedFactor", Arg::Number(1)},
                               {"nCharacterIndex", Arg::Number(6)}});
        world.Set(unit, "hCurrentPath", Arg::ObjectRef(path));
        world.Set(unit, "nPlayerKillerId", Arg::Number(2));
        flow.TraceSlots({Slot::sound_play});
        // Drops what the set-up itself traced and logged, so the tests can count from zero.
        flow.ClearTrace();
        world.level.ClearLog();
    }
    // Runs one frame after sending, so the handler's effects can be read on return. A dt of 0
    // handles the message without letting time pass.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}, float dt = FlowModelHost::kFrame) {
        flow.SendTo(unit, "CharacterAI", handler, arguments);
        flow.Tick(dt);
    }
    // Uses a frame of no length so that the frozen time doesn't start to run here. The 7 comes
    // back in the score hit as n:7.
    void Freeze(float duration) {
        Send("onFreeze", {Arg::ObjectRef(blizzard), Arg::Number(duration), Arg::Number(7), Arg::Number(1)}, 0.0f);
    }
    std::string Var(const std::string& name) { return world.Var(unit, name); }
    // "n:2" gives 2. A variable that is nil or of another type gives NaN, which equals nothing: a
    // comparison then fails instead of passing as 0, and a loop waiting for a value ends.
    float Number(const std::string& name) {
        const std::string t = Var(name);
        return t.rfind("n:", 0) == 0 ? std::stof(t.substr(2)) : NAN;
    }
    // The history is a flat list with 12 values to an entry, the first being the label. The step
    // of 12 picks the labels, and the first two characters, the type mark, are cut off.
    Texts Labels() {
        const Texts items = world.Items(unit, "tHistory");
        Texts labels;
        for (size_t i = 0; i < items.size(); i += 12) {
            labels.push_back(items[i].substr(2));
        }
        return labels;
    }
    std::string U() const { return world.O(unit); }
    std::string P(const Object* o) const { return world.O(o); }
    // Matches the start of a line. A prefix that stops before the arguments therefore counts the
    // call whatever they are, which suits the checks that expect none.
    size_t Count(const std::string& prefix) const { return flow.TraceTexts(prefix).size(); }
};

}  // namespace

// A dying unit answers the blizzard at once and is not frozen.
TEST(CharacterWaterFreeze, DyingUnitAnswersTheBlizzard) {
    WaterWorld w;
    // Set directly instead of through a death, so that only the guard on the flag is tested.
    w.world.Set(w.unit, "bDying", Arg::Boolean(true));
    w.Freeze(2);
    w.flow.Tick();
    // The whole list is compared, so the blizzard must get exactly one message. It is told that
    // the freeze is over even though it did not begin, while the player gets no score hit.
    EXPECT_EQ(w.flow.TraceTexts("send " + w.P(w.blizzard)),
              (Texts{"send " + w.P(w.blizzard) + " TestBlizzardAI.onCharacterFrostStop(" + w.U() + ")"}));
    EXPECT_EQ(w.world.State(w.unit), "Idle");
    EXPECT_EQ(w.Count("send " + w.P(w.player)), 0u);
}

// The score hit, sound 11 and "Freeeze!", then frozen: the kind's onFrozen
// and the queue stop at once. With duration 2 the unit leaves on the first
// frame past 2, not at 2; cut-scene frames add nothing. The end tells the
// kind, walks, restores the speed outside rain and plays sound 12; the
// leave tells the blizzard and the achievements.
TEST(CharacterWaterFreeze, FreezeRunsDownThenThaws) {
    // The two runs differ only in the rain counter, which decides whether the thaw gives the speed
    // back.
    for (const bool inRain : {false, true}) {
        WaterWorld w;
        w.world.Set(w.unit, "nInRain", Arg::Number(inRain ? 1.0f : 0.0f));
        // Starts away from the base factor of 1; otherwise a speed that was not restored would
        // look the same as one that was.
        w.world.Set(w.unit, "nCurrentSpeedFactor", Arg::Number(0.5f));
        w.Freeze(2);
        // A second frame of no length lets the change of state take place without adding to the
        // frozen time.
        w.flow.Tick(0.0f);
        ASSERT_EQ(w.world.State(w.unit), "frozen");
        // A copy of the trace at this point, so the lines looked up below all come from the entry.
        const Texts sent = w.flow.TraceTexts();
        const auto has = [&](const std::string& line) {
            return std::find(sent.begin(), sent.end(), line) != sent.end();
        };
        EXPECT_TRUE(has("send " + w.P(w.player) + " ScoreManagerAI.onPowerHit(n:13, n:7)"));
        EXPECT_TRUE(has("send " + w.U() + " CharacterWorkerAI.onFrozen()"));
        EXPECT_TRUE(has("now " + w.P(w.path) + " PathQueueManagerAI.onCharacterStopByPower(" + w.U() + ")"));
        EXPECT_EQ(w.flow.TraceTexts("call sound.play(" + w.U() + ", n:11").size(), 1u);
        EXPECT_EQ(w.Labels().back(), "Freeeze!");
        EXPECT_EQ(w.Var("nFrozenDuration"), "n:2");
        EXPECT_EQ(w.Var("hFrozenPower"), w.P(w.blizzard));

        w.world.level.SetSessionBool("RunningVariables", "bCutsceneMode", true);
        // The three cut-scene frames would add 1.5 seconds if they counted, so equality with this
        // value shows that they don't.
        const float before = w.Number("nFrozenTime");
        for (int i = 0; i < 3; ++i) {
            w.flow.Tick(0.5f);
        }
        EXPECT_EQ(w.Number("nFrozenTime"), before);
        w.world.level.SetSessionBool("RunningVariables", "bCutsceneMode", false);
        // Steps of 0.5 add up without rounding, so the time reaches exactly 2 and can be compared
        // for equality. The unit is still frozen then; the next frame takes it to 2.5, past the
        // duration, and ends the freeze.
        while (w.Number("nFrozenTime") < 2.0f) {
            w.flow.Tick(0.5f);
        }
        EXPECT_EQ(w.Number("nFrozenTime"), 2.0f);
        EXPECT_EQ(w.Count("send " + w.U() + " CharacterWorkerAI.onEndFrozen"), 0u);
        // Cleared so that the counts below contain only what the thaw and the leave send.
        w.flow.ClearTrace();
        w.flow.Tick(0.5f);
        EXPECT_EQ(w.Count("send " + w.U() + " CharacterWorkerAI.onEndFrozen()"), 1u);
        EXPECT_EQ(w.flow.TraceTexts("call sound.play(" + w.U() + ", n:12").size(), 1u);
        EXPECT_FLOAT_EQ(w.Number("nCurrentSpeedFactor"), inRain ? 0.5f : 1.0f);
        // The end of the freeze asks for the change of state, and one more frame is run before
        // Walking and the messages of the leave are checked.
        w.flow.Tick();
        EXPECT_EQ(w.world.State(w.unit), "Walking");
        EXPECT_EQ(w.Count("send " + w.P(w.blizzard) + " TestBlizzardAI.onCharacterFrostStop(" + w.U() + ")"), 1u);
        EXPECT_EQ(w.Count("send u0 AchievementsAI.onSpecificUpdateForAchievementCoop(n:2)"), 1u);
    }
}

// A berserker is not taken out of its queue; any way out of frozen tells
// the blizzard; a dying unit stays frozen.
TEST(CharacterWaterFreeze, BerserkerOtherExitsAndDying) {
    {
        // The berserker freezes like any other unit; only the call to the path's queue is missing.
        WaterWorld w;
        w.world.Set(w.unit, "bBerserkerMode", Arg::Boolean(true));
        w.Freeze(2);
        w.flow.Tick();
        EXPECT_EQ(w.world.State(w.unit), "frozen");
        EXPECT_EQ(w.Count("now " + w.P(w.path) + " PathQueueManagerAI.onCharacterStopByPower"), 0u);
    }
    {
        WaterWorld w;
        // The duration is long enough that the time can't run out here, so onEndPath is the only
        // reason for leaving.
        w.Freeze(100);
        w.flow.Tick();
        w.flow.ClearTrace();
        w.Send("onEndPath");
        w.flow.Tick();
        EXPECT_EQ(w.world.State(w.unit), "Idle");
        EXPECT_EQ(w.Count("send " + w.P(w.blizzard) + " TestBlizzardAI.onCharacterFrostStop(" + w.U() + ")"), 1u);
        EXPECT_EQ(w.Count("send u0 AchievementsAI.onSpecificUpdateForAchievementCoop(n:2)"), 1u);
        // The thaw's own message must not come. What the blizzard and the achievements hear
        // belongs to leaving the state, not to the time running out.
        EXPECT_EQ(w.Count("send " + w.U() + " CharacterWorkerAI.onEndFrozen"), 0u);
    }
    {
        WaterWorld w;
        w.Freeze(0.5f);
        w.flow.Tick();
        // Set only after the unit is frozen, since a dying unit would refuse the freeze. Two
        // seconds are then well past the 0.5 it was given.
        w.world.Set(w.unit, "bDying", Arg::Boolean(true));
        w.flow.RunFor(2.0f);
        EXPECT_EQ(w.world.State(w.unit), "frozen");
        EXPECT_EQ(w.Count("send " + w.U() + " CharacterWorkerAI.onEndFrozen"), 0u);
    }
}

// A duration that is not a finite number is refused; nothing changes.
TEST(CharacterWaterFreeze, NonFiniteDurationRefused) {
    // The text "2" is among the refused values: it is not converted, though it reads as a number.
    for (const Arg& bad : {Arg::Number(NAN), Arg::Number(INFINITY), Arg::Nil(), Arg::Text("2")}) {
        WaterWorld w;
        w.Send("onFreeze", {Arg::ObjectRef(w.blizzard), bad, Arg::Number(7), Arg::Number(1)});
        w.flow.Tick();
        EXPECT_EQ(w.world.State(w.unit), "Idle");
        // The power isn't stored either, so a refused freeze leaves no blizzard behind to be
        // answered later.
        EXPECT_EQ(w.Var("hFrozenPower"), "nil");
        EXPECT_EQ(w.Count("send " + w.P(w.player)), 0u);
        EXPECT_EQ(w.world.level.Log(LogRecorder::kError).size(), 1u);
    }
}

// Rain: each step then the counter, the current speed factor, the reports
// to the factory and the hits to the player so far.
TEST(CharacterWaterRain, EntriesAndExits) {
    // The first two send onInRain with its first argument true or false; the last sends
    // onOutOfRain.
    enum Op { kAffected, kUnaffected, kOut };
    // The last two numbers are totals since the start of the case, not what the step itself adds.
    struct Step {
        Op op;
        float inRain;
        float speed;
        size_t factory;
        size_t hits;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int warnings;
    };
    // The factory hears of the affected entry that takes the counter from 0 to 1 and of the exit
    // that brings it back to 0. In the first case the totals go 1, 1, 1, 2 while each affected
    // entry adds a hit. An affected entry at counter 1 adds a hit but leaves the speed alone, as
    // the third case shows. An exit at 0 does not take the counter below 0, so the next entry
    // counts as the first.
    const Case cases[] = {
        {"two overlapping areas",
         {{kAffected, 1, 0.5f, 1, 1}, {kAffected, 2, 0.5f, 1, 2}, {kOut, 1, 0.5f, 1, 2}, {kOut, 0, 1, 2, 2}},
         0},
        {"an unaffected area", {{kUnaffected, 1, 1, 0, 0}, {kOut, 0, 1, 1, 0}}, 1},
        {"unaffected then affected", {{kUnaffected, 1, 1, 0, 0}, {kAffected, 2, 1, 0, 1}}, 0},
        {"an exit at 0 changes nothing", {{kOut, 0, 1, 0, 0}, {kAffected, 1, 0.5f, 1, 1}}, 0},
    };
    for (const Case& c : cases) {
        WaterWorld w;
        size_t wet = 0;
        size_t dry = 0;
        for (const Step& s : c.steps) {
            if (s.op == kOut) {
                w.Send("onOutOfRain");
                // Counts the exits that must end the wetting. The counter reads 0 after an exit at
                // 0 as well, so the factory total tells them apart: it is still 0 in that step and
                // 1 or more after a real exit.
                dry += s.inRain == 0 && s.factory > 0 ? 1 : 0;
            } else {
                w.Send("onInRain",
                       {Arg::Boolean(s.op == kAffected), Arg::Number(0.5f), Arg::Number(3), Arg::Number(1)});
                // An unaffected unit gets wet too, so each entry counts whatever its first
                // argument.
                ++wet;
            }
            EXPECT_EQ(w.Number("nInRain"), s.inRain) << c.what;
            EXPECT_FLOAT_EQ(w.Number("nCurrentSpeedFactor"), s.speed) << c.what;
            // Entries and exits are reported through the same handler, so this one prefix counts
            // both.
            EXPECT_EQ(w.Count("send " + w.P(w.world.level.factory) + " CharacterFactoryAI.onInRain("), s.factory)
                << c.what;
            EXPECT_EQ(w.Count("send " + w.P(w.player) + " ScoreManagerAI.onPowerHit(n:12, n:3)"), s.hits) << c.what;
            EXPECT_EQ(w.Count("send " + w.P(w.player) + " PowerManagerAI.onPowerHasHitACharacter(n:12, n:3)"), s.hits)
                << c.what;
        }
        EXPECT_EQ(w.Count("send " + w.U() + " CharacterWorkerAI.onStartWet()"), wet) << c.what;
        EXPECT_EQ(w.Count("send " + w.U() + " CharacterWorkerAI.onStopWet()"), dry) << c.what;
        const std::string warning =
            "[Challenges] something went wrong : the character has exited the rain without entering it...";
        // Expects the warning as many times as the case says. With 0 the expected list is empty,
        // so a warning of any other kind fails the check as well.
        EXPECT_EQ(w.world.level.Log(LogRecorder::kWarning), Texts(static_cast<size_t>(c.warnings), warning)) << c.what;
    }
}

// The factory hears the entry time and, at the exit, the stay's length;
// an entry at game time 0 counts.
TEST(CharacterWaterRain, TimeInRainReported) {
    // Time 0 is included because a test for "not zero" would take it for no entry at all.
    for (const float entry : {0.0f, 4.0f}) {
        WaterWorld w;
        w.gameTime = entry;
        w.Send("onInRain", {Arg::Boolean(true), Arg::Number(0.5f), Arg::Number(3), Arg::Number(1)});
        EXPECT_EQ(w.Number("nLastTimeEnterRain"), entry);
        // Moved on between the two messages, so the exit sees a stay of 3 whatever the entry time:
        // 4 to 7, for example.
        w.gameTime = entry + 3;
        w.Send("onOutOfRain");
        const std::string f = w.P(w.world.level.factory);
        const std::string e = std::to_string(static_cast<int>(entry));
        // The arguments are entry or exit, the unit's index, the length of the stay and the entry
        // time. The length is 0 on entry, and the exit repeats the time of the entry instead of
        // giving its own.
        EXPECT_EQ(w.flow.TraceTexts("send " + f + " CharacterFactoryAI.onInRain("),
                  (Texts{"send " + f + " CharacterFactoryAI.onInRain(b:1, n:6, n:0, n:" + e + ")",
                         "send " + f + " CharacterFactoryAI.onInRain(b:0, n:6, n:3, n:" + e + ")"}));
        // The value for "not in the rain" is -1, which leaves 0 free as a real entry time. After
        // an affected entry the exit finds a time stored and gives no warning.
        EXPECT_EQ(w.Var("nLastTimeEnterRain"), "n:-1");
        EXPECT_TRUE(w.world.level.Log(LogRecorder::kWarning).empty());
        EXPECT_EQ(w.Labels(), (Texts{"InRain", "Outta Rain!"}));
    }
}

// Leaving the rain while frozen keeps the slow speed until the thaw; a
// dying unit ignores the rain; a ratio that is not finite is refused.
TEST(CharacterWaterRain, FrozenDyingAndBadRatio) {
    {
        WaterWorld w;
        w.Send("onInRain", {Arg::Boolean(true), Arg::Number(0.5f), Arg::Number(3), Arg::Number(1)});
        w.Freeze(1);
        w.flow.Tick(0.0f);
        ASSERT_EQ(w.world.State(w.unit), "frozen");
        // Sent with no time passing, so the unit is still frozen when it leaves the rain.
        w.Send("onOutOfRain", {}, 0.0f);
        EXPECT_FLOAT_EQ(w.Number("nCurrentSpeedFactor"), 0.5f);
        // Past the duration of 1. The counter is back at 0 by now, so the thaw restores the full
        // speed that the exit held back.
        w.flow.RunFor(1.5f);
        EXPECT_EQ(w.world.State(w.unit), "Walking");
        EXPECT_FLOAT_EQ(w.Number("nCurrentSpeedFactor"), 1.0f);
    }
    {
        WaterWorld w;
        w.world.Set(w.unit, "bDying", Arg::Boolean(true));
        w.Send("onInRain", {Arg::Boolean(true), Arg::Number(0.5f), Arg::Number(3), Arg::Number(1)});
        w.Send("onOutOfRain");
        EXPECT_EQ(w.Number("nInRain"), 0.0f);
        // The bare prefix covers every receiver: neither the factory, the player nor the unit's
        // own kind is told anything.
        EXPECT_EQ(w.Count("send "), 0u);
    }
    for (const Arg& bad : {Arg::Number(NAN), Arg::Number(-INFINITY), Arg::Nil()}) {
        WaterWorld w;
        w.Send("onInRain", {Arg::Boolean(true), bad, Arg::Number(3), Arg::Number(1)});
        // The counter stays at 0, so a refused entry needs no exit to balance it.
        EXPECT_EQ(w.Number("nInRain"), 0.0f);
        EXPECT_FLOAT_EQ(w.Number("nCurrentSpeedFactor"), 1.0f);
        EXPECT_EQ(w.world.level.Log(LogRecorder::kError).size(), 1u);
    }
}

// Flood: the entry is blocked by bDying or bConstruct, the exit by bDying
// or a building worker, so another kind with bConstruct set gets the exit
// only.
TEST(CharacterWaterFlood, EntryAndExitGuards) {
    struct Case {
        const char* type;
        bool dying;
        bool construct;
        bool enters;
        bool exits;
    };
    // A worker that is building ignores both messages. The priest with the same flag skips the
    // entry but still handles the exit.
    const Case cases[] = {{"Worker", false, false, true, true},
                          {"Worker", true, false, false, false},
                          {"Worker", false, true, false, false},
                          {"Priest", false, true, false, true},
                          {"Supervisor", false, false, true, true}};
    for (const Case& c : cases) {
        WaterWorld w(c.type);
        const std::string kind = UnitWorld::KindOf(c.type);
        const std::string what = std::string(c.type) + (c.dying ? " dying" : "") + (c.construct ? " construct" : "");
        // A new unit is already idle, so it is sent walking first. Only then does Idle after the
        // entry prove that the flood changed the state.
        w.world.RunAsUnit(w.unit, [&] {
            CharacterAI model;
            model.SendStateChange(OVXX::S("Walking"));
        });
        w.flow.Tick();
        // Set after the unit has started to walk, so that neither flag can get in the way of that
        // change.
        w.world.Set(w.unit, "bDying", Arg::Boolean(c.dying));
        w.world.Set(w.unit, "bConstruct", Arg::Boolean(c.construct));
        w.Send("onEnterTsunami");
        w.flow.Tick();
        EXPECT_EQ(w.Count("send " + w.U() + " " + kind + ".onEnterTsunami()"), c.enters ? 1u : 0u) << what;
        EXPECT_EQ(w.Var("bInTsunami"), c.enters ? "b:1" : "b:0") << what;
        EXPECT_EQ(w.world.State(w.unit), c.enters ? "Idle" : "Walking") << what;
        // Set by hand so that the exit is tested on its own, even where the entry was refused.
        // Without it the flag would already be off and a blocked exit would look the same as one
        // that ran.
        w.world.Set(w.unit, "bInTsunami", Arg::Boolean(true));
        w.Send("onExitTsunami");
        EXPECT_EQ(w.Count("send " + w.U() + " " + kind + ".onExitTsunami()"), c.exits ? 1u : 0u) << what;
        EXPECT_EQ(w.Var("bInTsunami"), c.exits ? "b:0" : "b:1") << what;
        Texts labels;
        if (c.enters) {
            labels.push_back("Enter Tsunami");
        }
        if (c.exits) {
            labels.push_back("Exit Tsunami");
        }
        Texts got;
        // Other events write to the history too, so only the flood's labels are kept. Their order
        // is compared, with the entry before the exit.
        for (const std::string& l : w.Labels()) {
            if (l.find("Tsunami") != std::string::npos) {
                got.push_back(l);
            }
        }
        EXPECT_EQ(got, labels) << what;
    }
}

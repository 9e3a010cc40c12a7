// The factory's commands to all units: speed ratios, the speed-reduction
// pulse, frozen buildings, rain, flood, cut-scenes, the end of the game and
// the debug switches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "FactoryCalls.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using factory_calls::Value;

namespace {

// A loaded level with two workers and a siege tower on the field (table
// order: by object ID); the frame time and in-game time are the test's.
struct CommandLevel {
    // Both callbacks installed here capture this and read dt and now at each call, so a test may
    // change either field between frames. A copied or moved CommandLevel would leave them pointing
    // at the old object.
    CommandLevel() {
        world.LoadLevel({{"Worker", 2}, {"SiegeTower", 1}});
        worker1 = world.PoolUnit("htWorkerPool", 0);
        worker2 = world.PoolUnit("htWorkerPool", 1);
        tower = world.PoolUnit("htSiegeTowerPool", 0);
        world.level.Activate(worker1, "Worker", "htWorkerPool");
        // The tower goes in between the two workers on purpose: the tests expect worker1, worker2,
        // tower, an order that the order of activation could not give.
        world.level.Activate(tower, "SiegeTower", "htSiegeTowerPool");
        world.level.Activate(worker2, "Worker", "htWorkerPool");
        // In play: the level has started the factory.
        world.level.Set("bStarted", Arg::Boolean(true));
        world.flow.OverrideSlot(Slot::application_getLastFrameTime, [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(dt);
            return 1;
        });
        world.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(now);
            return 1;
        });
        // Loading leaves its own trace and log lines. Several tests compare a whole log or trace
        // list, so they have to start from empty ones.
        world.flow.ClearTrace();
        world.level.ClearLog();
    }
    // Flushes after sending, so the handler's effects can be read from variables, tables, trace
    // and log as soon as this returns. It runs no frame; tests that need one call Tick themselves.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        world.level.Send(handler, arguments);
        world.flow.Flush();
    }
    std::string Var(const char* name) { return world.level.Var(name); }
    void Run(const std::function<void(CharacterFactoryAI&)>& body) { factory_calls::RunAsFactory(world, body); }

    UnitWorld world;
    Object* worker1 = nullptr;
    Object* worker2 = nullptr;
    Object* tower = nullptr;
    float dt = 0.5f;
    float now = 0.0f;
};

// Reads the number that follows prefix; strtof stops by itself at the comma or bracket after it. A
// missing prefix gives -1e9, far from any expected value, so the check fails where a 0 could pass
// for a small time.
float NumberAfter(const std::string& line, const std::string& prefix) {
    const size_t at = line.find(prefix);
    return at == std::string::npos ? -1e9f : std::strtof(line.c_str() + at + prefix.size(), nullptr);
}

}  // namespace

// The steps share one level, so each starts from the ratios the one before it left and their order
// matters. Arguments are percentages: 50 adds 0.5.
TEST(FactoryCommandSpeed, RatiosAreBoundedByTheMaximum) {
    CommandLevel l;
    l.world.level.Set("nMaxSpeedRatio", Arg::Number(1.5f));
    l.world.level.Set("nIncreaseSpeedRatio", Arg::Number(1.2f));
    struct Step {
        const char* handler;
        Arg argument;
        const char* increase;
        const char* max;
    };
    // Worked through: 1.2 + 0.5 = 1.7 is cut to the maximum 1.5; a new maximum of 1 pulls the
    // ratio down with it; 0.8 fits; 1.2 is cut to 1; 1 - 0.3 = 0.7. The NaN and the text then
    // leave both values as they were.
    const Step steps[] = {
        {"onIncreaseSpeedRatio", Arg::Number(50), "n:1.5", "n:1.5"},
        {"onSetMaxSpeedRatio", Arg::Number(100), "n:1", "n:1"},
        {"onSetSpeedRatio", Arg::Number(80), "n:0.8", "n:1"},
        {"onSetSpeedRatio", Arg::Number(120), "n:1", "n:1"},
        {"onIncreaseSpeedRatio", Arg::Number(-30), "n:0.7", "n:1"},
        {"onSetSpeedRatio", Arg::Number(std::nanf("")), "n:0.7", "n:1"},
        {"onSetMaxSpeedRatio", Arg::Text("x"), "n:0.7", "n:1"},
    };
    for (const Step& s : steps) {
        l.Send(s.handler, {s.argument});
        EXPECT_EQ(l.Var("nIncreaseSpeedRatio"), s.increase) << s.handler;
        EXPECT_EQ(l.Var("nMaxSpeedRatio"), s.max) << s.handler;
    }
    // Counted over the whole table, this matches its two unusable arguments; the ratios that were
    // merely cut to the maximum add no warning.
    EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning).size(), 2u);
    // The input ratio follows other rules: 250 is stored undivided and above the maximum of 1. An
    // infinite argument is dropped and the old value stays.
    l.Send("onSetInputSpeedRatio", {Arg::Number(250)});
    EXPECT_EQ(l.Var("nInputSpeedRatio"), "n:250");
    l.Send("onSetInputSpeedRatio", {Arg::Number(INFINITY)});
    EXPECT_EQ(l.Var("nInputSpeedRatio"), "n:250");
}

// A pause of nSpeedReductionTimeWithNoPulse, then a pulse whose factor
// goes 0.5, 1, 0.5, 0 over 2 seconds, then 0 when it ends.
TEST(FactoryCommandSpeed, TheSpeedReductionPulse) {
    // The colour channels are divided by 256, not 255, so a full channel of 255 becomes 0.99609375
    // and stays just below 1.
    CommandLevel l;
    l.Send("onSpeedReductionFeedback", {Arg::Number(255), Arg::Number(0), Arg::Number(0)});
    EXPECT_EQ(l.world.level.Items("tSpeedReductionData"), (Texts{"n:0.996094", "n:0", "n:0", "b:0", "n:0"}));
    // The printed form keeps six digits, so the exact quotient is compared here inside a factory
    // run.
    l.Run([](CharacterFactoryAI& m) {
        EXPECT_EQ(OVXX::table.getAt(m.GetVariable(OVXX::S("tSpeedReductionData")), OVXX::N(0)).GetNumber(),
                  0.99609375f);
    });
    // One NaN channel rejects the whole colour: the first channel, though valid, keeps its old
    // value instead of becoming 1/256.
    l.Send("onSpeedReductionFeedback", {Arg::Number(1), Arg::Number(std::nanf("")), Arg::Number(0)});
    EXPECT_EQ(l.world.level.Items("tSpeedReductionData").at(0), "n:0.996094");

    l.world.level.Set("nSpeedReductionTimeWithNoPulse", Arg::Number(3));
    l.world.level.Set("nSpeedReductionFxPulseDuration", Arg::Number(2));
    l.world.flow.TraceSlots({Slot::shape_overrideMeshMaterialEmissive});
    // One mesh of the first worker stands for all of them in the timing part; which meshes get the
    // colour is checked separately below.
    const std::string mesh = l.world.O(UnitWorld::Part(l.worker1, {0, 0}));
    Texts factors;
    // With dt at 0.5, frames 1 to 6 use up the pause of 3 seconds and frame 7 is still quiet.
    // Frames 8 to 11 lie 0.5, 1, 1.5 and 2 seconds into the pulse, so the factor peaks halfway.
    // Frame 12 sends a closing 0 and frame 13 is quiet again.
    for (int frame = 1; frame <= 13; ++frame) {
        // Cleared for each frame, so a factor found below belongs to this frame and a frame
        // without a call keeps its "-".
        l.world.flow.ClearTrace();
        l.Run([](CharacterFactoryAI& m) { m.UpdateSpeedReductionPulse(); });
        std::string factor = "-";
        for (const std::string& line : l.world.flow.TraceTexts("call shape")) {
            // The bracket and the comma enclose the handle text, so a longer handle that merely
            // starts with the same characters does not match.
            if (line.find("(" + mesh + ",") != std::string::npos) {
                // The factor is the last argument. The cut keeps the closing bracket, which is why
                // the expected texts read "n:0.5)".
                factor = line.substr(line.rfind(", ") + 2);
            }
        }
        factors.push_back(factor);
    }
    EXPECT_EQ(factors, (Texts{"-", "-", "-", "-", "-", "-", "-", "n:0.5)", "n:1)", "n:0.5)", "n:0)", "n:0)", "-"}));

    // Each unit is coloured as its type at its position (key order): two
    // meshes for a worker, the parts of the tower's group.
    l.world.flow.ClearTrace();
    // Applies the factor directly, without the pulse's clock, and uses the colour stored by the
    // first message, since the NaN message changed nothing.
    l.Run([](CharacterFactoryAI& m) { m.ApplySpeedReductionColor(OVXX::N(1)); });
    Texts expected;
    const auto add = [&](Object* o) {
        expected.push_back("call shape.overrideMeshMaterialEmissive(" + l.world.O(o) + ", n:0.996094, n:0, n:0, n:1)");
    };
    add(UnitWorld::Part(l.worker1, {0, 0}));
    add(UnitWorld::Part(l.worker1, {0, 1}));
    add(UnitWorld::Part(l.worker2, {0, 0}));
    add(UnitWorld::Part(l.worker2, {0, 1}));
    for (u32 i = 0; i < 3; ++i) {
        add(UnitWorld::Part(l.tower, {0, 0, i}));
    }
    // The full list is compared, so a missing mesh, an extra one or a changed order of units
    // fails.
    EXPECT_EQ(l.world.flow.TraceTexts("call shape"), expected);
}

TEST(FactoryCommandBuildings, OnlyKnownBuildingsFreeze) {
    CommandLevel l;
    // A building is known when it has a key in this table, whatever the value; false means known
    // and not frozen.
    l.world.level.Put("htFrozenBuildingsByBuilding", "B", Arg::Boolean(false));
    l.Send("onFreezeBuilding", {Arg::Text("B")});
    l.Send("onFreezeBuilding", {Arg::Text("X")});
    // Freezing X must not add a key, or an unknown name would count as known from then on.
    EXPECT_EQ(l.world.level.Keys("htFrozenBuildingsByBuilding"), Texts{"B"});
    EXPECT_EQ(l.world.level.At("htFrozenBuildingsByBuilding", "B"), "b:1");
    l.Send("onUnfreezeBuilding", {Arg::Text("X")});
    l.Send("onUnfreezeBuilding", {Arg::Text("B")});
    EXPECT_EQ(l.world.level.At("htFrozenBuildingsByBuilding", "B"), "b:0");
    // The whole message log is compared: unfreezing X says nothing, and freezing B wrote no
    // message either.
    EXPECT_EQ(l.world.level.Log(LogRecorder::kMessage), Texts{"Unfreeze building B"});
}

// The arguments of an entry are the flag, the character's index, the seconds it has already spent
// in rain and the time it entered. The total is the earlier seconds plus now minus the entry time.
TEST(FactoryCommandRain, TimeInRainIsReportedEveryTenSeconds) {
    CommandLevel l;
    // Matches the spacing of the frames around each mark below, such as 101.9, 102.1 and 102.3, so
    // that just one of them falls within a frame after the mark.
    l.dt = 0.2f;
    l.Send("onInRain", {Arg::Boolean(true), Arg::Number(7), Arg::Number(8), Arg::Number(100)});
    Texts reports;
    // Character 7 brings 8 seconds along, so 101.9 gives 9.9 and 102.1 gives 10.1, the first total
    // past ten. 102.3 gives 10.3 and must not report the same mark again. The next mark is passed
    // at 112.1 with 20.1.
    for (const float now : {100.5f, 101.9f, 102.1f, 102.3f, 111.9f, 112.1f, 112.3f}) {
        l.now = now;
        l.world.flow.ClearTrace();
        l.Run([](CharacterFactoryAI& m) { m.UpdateRainChallenge(); });
        for (const std::string& line : l.world.flow.TraceTexts("send u0 ChallengeAI")) {
            char buffer[64];
            // One decimal hides the rounding error of float times near 100.
            std::snprintf(buffer, sizeof buffer, "%g: %.1f", static_cast<double>(now),
                          static_cast<double>(NumberAfter(line, "longWorkerSlowDown, n:")));
            reports.push_back(buffer);
        }
    }
    EXPECT_EQ(reports, (Texts{"102.1: 10.1", "112.1: 20.1"}));

    // A first frame in the rain without earlier time reports a total near
    // 0; a second entry warns and takes the new times; an exit forgets.
    l.Send("onInRain", {Arg::Boolean(true), Arg::Number(8), Arg::Number(0), Arg::Number(200)});
    // Character 8 has a total of 0.05 here. Character 7 is still in the rain with 8 + 100.05 =
    // 108.05, well past its last mark, so a single report is expected.
    l.now = 200.05f;
    l.world.flow.ClearTrace();
    l.Run([](CharacterFactoryAI& m) { m.UpdateRainChallenge(); });
    const Texts first = l.world.flow.TraceTexts("send u0 ChallengeAI");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(NumberAfter(first[0], "longWorkerSlowDown, n:"), 0.05f, 0.01f);
    // Both entries so far were first entries of different characters, so the warning checked next
    // can only come from the repeated entry of 7.
    EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning), Texts{});
    l.Send("onInRain", {Arg::Boolean(true), Arg::Number(7), Arg::Number(3), Arg::Number(150)});
    EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning),
              Texts{"[Rain] character has entered rain without exiting it first"});
    // The two tables split the total: this one holds the time of entry, the other the seconds from
    // earlier stays. The second entry replaces both values and adds nothing to the old ones.
    EXPECT_EQ(l.world.level.At("htCharactersInRain", "7"), "n:150");
    EXPECT_EQ(l.world.level.At("htCharactersTimeInRain", "7"), "n:3");
    // An exit needs no times. Character 7 must leave both tables, while 8 stays in both.
    l.Send("onInRain", {Arg::Boolean(false), Arg::Number(7)});
    EXPECT_EQ(l.world.level.Keys("htCharactersInRain"), Texts{"8"});
    EXPECT_EQ(l.world.level.Keys("htCharactersTimeInRain"), Texts{"8"});
}

TEST(FactoryCommandFlood, UrnsAtTheStartAndTheEnd) {
    struct Case {
        int atStart;
        int atEnd;
        const char* reported;
    };
    // The reported number is the smaller of the two counts: 3 at the start and 1 at the end give
    // 1, while 0 and 2 give 0, so urns that appear during the flood earn nothing.
    for (const Case& c : {Case{3, 1, "n:1"}, Case{0, 2, "n:0"}}) {
        CommandLevel l;
        for (int i = 0; i < c.atStart; ++i) {
            l.world.level.Put("htActiveEnemiesType", "U" + std::to_string(i), Arg::Text("Urn"));
        }
        // Stops the per-frame walk of the units, so the Ticks below show the flood's own effects.
        // The urn keys are plain texts with no unit behind them.
        l.world.level.Set("bPauseCharacter", Arg::Boolean(true));
        l.Send("onFloodLaunched", {Arg::Boolean(true)});
        l.world.flow.Tick();
        EXPECT_EQ(l.world.level.State(), "inTsunami");
        EXPECT_EQ(l.Var("bInTsunami"), "b:1");
        EXPECT_EQ(l.Var("nNbActiveUrnWhenTsunamiStart"), "n:" + std::to_string(c.atStart));
        // The urns at the end get new keys, so the expected result rests on how many are active at
        // each moment, not on which ones survived.
        for (int i = 0; i < c.atStart; ++i) {
            l.world.level.Remove("htActiveEnemiesType", "U" + std::to_string(i));
        }
        for (int i = 0; i < c.atEnd; ++i) {
            l.world.level.Put("htActiveEnemiesType", "V" + std::to_string(i), Arg::Text("Urn"));
        }
        l.world.flow.ClearTrace();
        l.Send("onFloodLaunched", {Arg::Boolean(false)});
        l.world.flow.Tick();
        EXPECT_EQ(l.world.level.State(), "running");
        EXPECT_EQ(l.Var("bInTsunami"), "b:0");
        const Texts sent = l.world.flow.TraceTexts("send u0 AchievementsAI");
        ASSERT_EQ(sent.size(), 1u);
        // Only the tail of the argument list is compared. The leading comma makes the count a
        // whole argument.
        EXPECT_NE(sent[0].find(", " + std::string(c.reported) + ", n:2, b:0, b:1)"), std::string::npos) << sent[0];
    }
}

TEST(FactoryCommandCutScene, EveryUnitIsToldInTableOrder) {
    CommandLevel l;
    // An entry without a unit. Each broadcast has to warn about it once and still reach the
    // others.
    l.world.level.Put("htActiveEnemies", "ZZ", Arg::Nil());
    l.world.level.Set("bPauseCharacter", Arg::Boolean(true));
    const std::string w1 = l.world.O(l.worker1);
    const std::string w2 = l.world.O(l.worker2);
    const std::string t = l.world.O(l.tower);
    struct Step {
        const char* handler;
        bool argument;
        const char* state;
        const char* event;
    };
    for (const Step& s :
         {Step{"onCutScene", true, "idle", "onCutScene(b:1)"}, Step{"onCutScene", false, "running", "onCutScene(b:0)"},
          Step{"onPlayEndGameAnim", false, "idle", "onEndGame(b:0)"}}) {
        l.world.flow.ClearTrace();
        // Without this the "Character nil" warnings of earlier steps would add up and the count of
        // 1 would fail from the second step on.
        l.world.level.ClearLog();
        l.Send(s.handler, {Arg::Boolean(s.argument)});
        l.world.flow.Tick();
        EXPECT_EQ(l.world.level.State(), s.state) << s.handler;
        const std::string e = std::string(" CharacterAI.") + s.event;
        Texts sent;
        for (const std::string& line : l.world.flow.TraceTexts("send o")) {
            // The Tick may send units other messages, so only the two events under test are kept.
            if (line.find("CharacterAI.onCutScene") != std::string::npos ||
                line.find("CharacterAI.onEndGame") != std::string::npos) {
                sent.push_back(line);
            }
        }
        EXPECT_EQ(sent, (Texts{"send " + w1 + e, "send " + w2 + e, "send " + t + e})) << s.handler;
        const Texts warnings = l.world.level.Log(LogRecorder::kWarning);
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Character nil"), 1) << s.handler;
    }
}

TEST(FactoryCommandDebug, BroadcastsAndTheDebugOverlay) {
    CommandLevel l;
    const std::string w1 = l.world.O(l.worker1);
    const std::string w2 = l.world.O(l.worker2);
    const std::string t = l.world.O(l.tower);
    struct Step {
        const char* handler;
        bool argument;
        const char* kindEvent;  // on the kind model, or on CharacterAI
        bool onCharacterAI;
    };
    for (const Step& s : {Step{"onSetAllCharacterVisible", false, "onSetCharacterVisible(b:0)", false},
                          Step{"onSetSecondaryObjectsVisible", false, "onShowSecondaryObject(b:0)", false},
                          Step{"onEnableRagdoll", true, "onEnableRagdoll(b:1)", true},
                          Step{"onEnableAnimation", false, "onEnableAnimation(b:0)", false}}) {
        l.world.flow.ClearTrace();
        l.Send(s.handler, {Arg::Boolean(s.argument)});
        // Three of the switches go to the model of the unit's kind, CharacterWorkerAI or
        // CharacterWoodTowerAI; the ragdoll switch goes to CharacterAI for workers and tower
        // alike.
        const std::string e = std::string(".") + s.kindEvent;
        const Texts expected =
            s.onCharacterAI ? Texts{"send " + w1 + " CharacterAI" + e, "send " + w2 + " CharacterAI" + e,
                                    "send " + t + " CharacterAI" + e}
                            : Texts{"send " + w1 + " CharacterWorkerAI" + e, "send " + w2 + " CharacterWorkerAI" + e,
                                    "send " + t + " CharacterWoodTowerAI" + e};
        EXPECT_EQ(l.world.flow.TraceTexts("send o"), expected) << s.handler;
    }
    // The stored flag is the opposite of the argument: showing false sets it to true. It is read
    // after two further switches, which must leave it alone.
    EXPECT_EQ(l.Var("bDoNotShowSecondaryObject"), "b:1");
    l.Send("onSetSecondaryObjectsVisible", {Arg::Boolean(true)});
    EXPECT_EQ(l.Var("bDoNotShowSecondaryObject"), "b:0");

    l.world.flow.RecordLabels();
    // With updates off the command does nothing at all: no label is written.
    l.world.level.Set("bUpdateHUDDebug", Arg::Boolean(false));
    l.Send("onShowDebugHUD");
    EXPECT_EQ(l.world.flow.Labels(), Texts{});
    l.world.level.Set("bUpdateHUDDebug", Arg::Boolean(true));
    l.world.level.Set("bDisplayDebugHUD", Arg::Boolean(false));
    // Sent twice because the command toggles: the first call shows the container, the second hides
    // it and brings bDisplayDebugHUD back to false.
    l.Send("onShowDebugHUD");
    l.Send("onShowDebugHUD");
    EXPECT_EQ(l.world.flow.Labels(), (Texts{"HUDCharacterDebug.Container:b:1", "HUDCharacterDebug.Container:b:0"}));
    EXPECT_EQ(l.Var("bDisplayDebugHUD"), "b:0");
}

// A pulse of no length shows no colour: each cycle ends at once with the
// factor 0.
TEST(FactoryCommandSpeed, APulseOfNoLengthShowsNoColour) {
    CommandLevel l;
    l.world.level.Set("nSpeedReductionTimeWithNoPulse", Arg::Number(1));
    l.world.level.Set("nSpeedReductionFxPulseDuration", Arg::Number(0));
    l.Send("onSpeedReductionFeedback", {Arg::Number(0), Arg::Number(128), Arg::Number(0)});
    l.world.flow.TraceSlots({Slot::shape_overrideMeshMaterialEmissive});
    // Twelve frames of 0.5 seconds make 6 seconds, enough for the pause of 1 second to run out
    // more than once.
    for (int frame = 0; frame < 12; ++frame) {
        l.Run([](CharacterFactoryAI& m) { m.UpdateSpeedReductionPulse(); });
    }
    const Texts calls = l.world.flow.TraceTexts("call shape");
    // Without a call the loop below would check nothing and the test would pass for the wrong
    // reason.
    EXPECT_FALSE(calls.empty());
    for (const std::string& line : calls) {
        // A factor computed by dividing by the zero length would print as nan or inf and fail
        // here.
        EXPECT_EQ(line.substr(line.rfind(", ") + 2), "n:0)") << line;
    }
}

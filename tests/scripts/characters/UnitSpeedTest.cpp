// A unit's speed model, its turn toward a new direction, the building
// step sensor, cut-scenes and the material hand-over.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "UnitWorld.h"
#include "characters/CharacterAI.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// One launched worker on a path of length 20; the history on.
struct SpeedUnit {
    // The debug switch is set before loading, so the history is on from the unit's start. The unit
    // is looked up before the launch takes it out of its pool. The flush delivers the queued start
    // events, and clearing the trace then hides them from the tests.
    explicit SpeedUnit(const char* type = "Worker", const char* pool = "htWorkerPool") {
        world.level.SetSessionBool("DebugConfiguration", "bDebugCharacter", true);
        world.LoadLevel({{type, 1}});
        unit = world.PoolUnit(pool, 0);
        world.Launch(type, world.Path(0), R"(<UnitType Speed="1"/>)");
        world.flow.Flush();
        world.flow.ClearTrace();
    }
    // Returns what the unit's handler sends on to others. Events to the unit's own CharacterAI are
    // left out, among them the one sent here, and so are slot calls. The trace is cleared at the
    // start only, so a test can still read the full trace afterwards.
    Texts Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        world.flow.ClearTrace();
        world.flow.SendTo(unit, "CharacterAI", handler, arguments);
        world.flow.Flush();
        Texts lines;
        for (const std::string& line : world.flow.TraceTexts()) {
            if (line.rfind("send ", 0) == 0 && line.rfind("send " + U() + " CharacterAI.", 0) != 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The history is one flat list with 12 values per entry, so the newest entry starts 12 from
    // the end: with 24 values at position 12. The value there is the entry's name. An empty
    // history gives an empty text.
    std::string Last() {
        const Texts h = world.Items(unit, "tHistory");
        return h.size() >= 12 ? h[h.size() - 12] : "";
    }
    std::array<float, 3> Rotation() {
        std::array<float, 3> r{};
        // The model reads its object from the unit that is running, so it has to be built inside
        // RunAsUnit.
        world.RunAsUnit(unit, [&] {
            CharacterAI model;
            const OVXX::AIResults<3> v = OVXX::object.getRotation(model.GetLinkedObject(), OVXX::N(0));
            for (size_t i = 0; i < 3; ++i) {
                r[i] = v[static_cast<int>(i)].ToNumber();
            }
        });
        return r;
    }
    std::string U() const { return world.O(unit); }
    UnitWorld world;
    Object* unit = nullptr;
};

// Turns a printed "n:3" into 3. Anything else, such as a missing variable, becomes NaN, which
// equals nothing and so fails the comparison it is used in.
float Number(const std::string& printed) {
    return printed.rfind("n:", 0) == 0 ? std::stof(printed.substr(2)) : std::nanf("");
}

}  // namespace

TEST(UnitSpeedModel, FactorModifierAndPathLength) {
    struct Case {
        Arg length;
        float factor;
        float modifier;
        float current;
        float path;
    };
    const float nan = std::nanf("");
    // The current factor is factor times modifier, and the path speed is that times 2.7 over the
    // length: 2 * 1.5 = 3, then 3 * 2.7 / 20 = 0.405. A length that is zero, negative or not a
    // number gives a path speed of 0, which avoids the division, while the factor is still
    // updated.
    const Case cases[] = {
        {Arg::Number(20), 2, 1.5f, 3, 3 * 2.7f / 20},
        {Arg::Number(10), 1, 1, 1, 0.27f},
        {Arg::Number(0), 1, 1, 1, 0},
        {Arg::Number(-5), 1, 1, 1, 0},
        {Arg::Number(nan), 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SpeedUnit s;
        s.world.Set(s.unit, "nPathLength", c.length);
        s.world.Set(s.unit, "nSpeedModifier", Arg::Number(c.modifier));
        s.world.RunAsUnit(s.unit, [&] {
            CharacterAI model;
            model.ApplySpeedFactor(OVXX::N(c.factor));
        });
        EXPECT_FLOAT_EQ(Number(s.world.Var(s.unit, "nCurrentSpeedFactor")), c.current) << c.factor;
        EXPECT_FLOAT_EQ(Number(s.world.Var(s.unit, "nSpeedPath")), c.path) << c.factor;
    }
    // A factor that is not a number changes nothing.
    SpeedUnit s;
    // Taken from the launched unit, so the check shows that the valid speed survives the bad
    // factor.
    const std::string before = s.world.Var(s.unit, "nSpeedPath");
    s.world.RunAsUnit(s.unit, [&] {
        CharacterAI model;
        model.ApplySpeedFactor(OVXX::N(nan));
    });
    EXPECT_EQ(s.world.Var(s.unit, "nSpeedPath"), before);
}

TEST(UnitSpeedModel, ASpeedChangeKeepsTheSlowDown) {
    struct Case {
        float current;
        float expected;
    };
    // Rain 0.5 on base 1; a current factor of 0 uses the ratio 1.
    const Case cases[] = {{0.5f, 1}, {0, 2}};
    for (const Case& c : cases) {
        SpeedUnit s;
        s.world.Set(s.unit, "nSpeedFactor", Arg::Number(1));
        s.world.Set(s.unit, "nCurrentSpeedFactor", Arg::Number(c.current));
        s.world.Set(s.unit, "nSpeedBase", Arg::Number(5.4f));
        // The walking speed is 2 * 2.7 / 5.4 = 1 in both rows although the resulting current
        // factors differ, so it does not include the slow-down.
        EXPECT_EQ(s.Send("onSpeedFactorChange", {Arg::Number(2)}),
                  Texts{"send " + s.U() + " CharacterWorkerAI.onSetWalkingSpeed(n:1)"});
        EXPECT_FLOAT_EQ(Number(s.world.Var(s.unit, "nCurrentSpeedFactor")), c.expected);
        EXPECT_EQ(s.world.Var(s.unit, "nSpeedFactor"), "n:2");
        EXPECT_FLOAT_EQ(Number(s.world.Var(s.unit, "nSpeedPath")), c.expected * 2.7f / 20);
        EXPECT_EQ(s.Last(), "s:SpeedFactorChange");
    }
    SpeedUnit s;
    // A factor that is not a number is refused before anything is sent or stored.
    EXPECT_EQ(s.Send("onSpeedFactorChange", {Arg::Number(std::nanf(""))}), Texts{});
    EXPECT_EQ(s.world.Var(s.unit, "nSpeedFactor"), "n:1");
}

TEST(UnitSpeedTurn, RotateAngleTowardsTakesTheShorterWay) {
    struct Case {
        const char* what;
        float current;
        float target;
        float speed;
        float dt;
        float result;
    };
    // The step is speed * dt. From 350 to 10 the aim counts as 370, so a step of 5 gives 355; from
    // 10 to 350 the start counts as 370 and gives 365. A step of 50 over a gap of 10 stops on the
    // aim. Results may lie above 360, so callers have to compare angles modulo 360.
    const Case cases[] = {
        {"up through 360", 350, 10, 5, 1, 355},
        {"up past 360", 350, 10, 15, 1, 365},
        {"down through 0, from 370", 10, 350, 5, 1, 365},
        {"down past 0", 10, 350, 15, 1, 355},
        {"a larger step stops on the aim", 10, 20, 100, 0.5f, 20},
        {"a larger step down stops on the aim", 20, 10, 100, 0.5f, 10},
        {"the aim raised by 360", 350, 10, 100, 1, 370},
        {"equal angles stay", 30, 30, 100, 1, 30},
    };
    SpeedUnit s;
    for (const Case& c : cases) {
        float result = 0;
        s.world.RunAsUnit(s.unit, [&] {
            CharacterAI model;
            result = model.RotateAngleTowards(OVXX::N(c.current), OVXX::N(c.target), OVXX::N(c.speed), OVXX::N(c.dt))
                         .ToNumber();
        });
        EXPECT_FLOAT_EQ(result, c.result) << c.what;
    }
}

TEST(UnitSpeedTurn, ChangeDirectionTurnsThenRests) {
    struct Case {
        const char* what;
        float speed;
        bool cutScene;
        const char* end;
    };
    // Without a usable speed the unit takes the aimed orientation at once instead of staying in
    // the turning state.
    const Case cases[] = {
        {"turning", 90, false, "Idle"},
        {"during a cut-scene", 90, true, "cutScene"},
        {"no speed", 0, false, "Idle"},
        {"speed not a number", std::nanf(""), false, "Idle"},
    };
    for (const Case& c : cases) {
        SpeedUnit s;
        // Set after the launch, so the unit starts normally and meets the flag when its turn ends:
        // it then rests in cutScene, not in Idle.
        s.world.level.SetSessionBool("RunningVariables", "bCutsceneMode", c.cutScene);
        s.world.Set(s.unit, "nChangeDirectionRotationSpeed", Arg::Number(c.speed));
        const std::array<float, 3> before = s.Rotation();
        s.Send("onChangeDirection", {Arg::Number(0), Arg::Number(0), Arg::Number(-1)});
        const Texts aim = s.world.Items(s.unit, "vAimedOrientation");
        // Stops the test here, because aim is indexed for all three axes further down.
        ASSERT_EQ(aim.size(), 3u) << c.what;
        for (const std::string& a : aim) {
            EXPECT_LT(std::fabs(Number(a)), 360.0f) << c.what;
        }
        EXPECT_EQ(s.world.State(s.unit), "changeDirection") << c.what;
        int frames = 0;
        // The limit of 200 frames turns a unit that never finishes into a failed check instead of
        // an endless loop.
        while (s.world.State(s.unit) == "changeDirection" && frames < 200) {
            // At speed 90 a frame of 0.1 turns 9 degrees, so a half turn takes about 20 frames,
            // well under the 40 allowed.
            s.world.flow.Tick(0.1f);
            ++frames;
        }
        EXPECT_EQ(s.world.State(s.unit), c.end) << c.what;
        // NaN > 0 is false, so the row without a number shares the short limit with speed 0.
        EXPECT_LT(frames, c.speed > 0 ? 40 : 3) << c.what;
        if (c.speed > 0) {
            EXPECT_GT(frames, 2) << c.what;
        }
        const std::array<float, 3> after = s.Rotation();
        bool turned = false;
        for (size_t i = 0; i < 3; ++i) {
            // 370 and 10 are the same heading, so the difference is taken modulo 360 and may land
            // just above 0 or just below 360.
            const float d = std::fabs(std::fmod(after[i] - Number(aim[i]), 360.0f));
            EXPECT_TRUE(d < 0.01f || d > 359.99f) << c.what << " " << i;
            turned = turned || std::fabs(after[i] - before[i]) > 1;
        }
        // Guards against a unit that already faced the aim, for which the checks above would pass
        // without a turn.
        EXPECT_TRUE(turned) << c.what;
    }
    // Siege towers do not turn; a direction that is not a number changes
    // nothing.
    SpeedUnit tower("SiegeTower", "htSiegeTowerPool");
    tower.Send("onChangeDirection", {Arg::Number(0), Arg::Number(0), Arg::Number(-1)});
    EXPECT_TRUE(tower.world.Items(tower.unit, "vAimedOrientation").empty());
    EXPECT_NE(tower.world.State(tower.unit), "changeDirection");
}

TEST(UnitSpeedTurn, ADirectionThatIsNotANumberChangesNothing) {
    SpeedUnit s;
    s.Send("onChangeDirection", {Arg::Number(std::nanf("")), Arg::Number(0), Arg::Number(-1)});
    EXPECT_TRUE(s.world.Items(s.unit, "vAimedOrientation").empty());
    EXPECT_EQ(s.world.State(s.unit), "Walking");
}

TEST(UnitSpeedSensor, OnlyAWorkerBuildSensorAsksToBuild) {
    struct Case {
        float otherID;
        bool dying;
        bool asks;
    };
    // Each refused row differs from the accepted one in a single value: another sensor id, or a
    // dying unit.
    const Case cases[] = {{27, false, true}, {20, false, false}, {27, true, false}};
    for (const Case& c : cases) {
        SpeedUnit s;
        Object* step = s.world.flow.AddSceneObject(s.world.level.NextId());
        s.world.Set(s.unit, "bDying", Arg::Boolean(c.dying));
        const Texts sent =
            s.Send("onSensorCollisionBegin", {Arg::Number(0), Arg::ObjectRef(step), Arg::Number(c.otherID)});
        EXPECT_EQ(sent, c.asks ? Texts{"send " + s.world.O(step) + " BuildingStepAI.onCharacterEnter(" + s.U() + ")"}
                               : Texts{})
            << c.otherID;
        // The history gets its entry exactly when the request is sent.
        EXPECT_EQ(s.Last() == "s:AskToBuild", c.asks) << c.otherID;
    }
    {
        SpeedUnit s;
        // The right sensor id without an object has nobody to ask, so nothing is sent.
        EXPECT_EQ(s.Send("onSensorCollisionBegin", {Arg::Number(0), Arg::Nil(), Arg::Number(27)}), Texts{});
    }

    // A super worker also records the step in its own model.
    SpeedUnit super("SuperWorker", "htSuperWorkerPool");
    Object* step = super.world.flow.AddSceneObject(super.world.level.NextId());
    // Switched on after the launch, so writes made while the unit was being set up are not in the
    // trace.
    super.world.flow.TraceSlots({Slot::object_setAIVariable});
    super.Send("onSensorCollisionBegin", {Arg::Number(0), Arg::ObjectRef(step), Arg::Number(27)});
    // The filter names the super worker's model, which leaves out writes to other models of the
    // same unit.
    EXPECT_EQ(super.world.flow.TraceTexts("call object.setAIVariable(" + super.U() + ", s:CharacterSuperWorkerAI"),
              Texts{"call object.setAIVariable(" + super.U() +
                    ", s:CharacterSuperWorkerAI, s:hCurrentBuildingSensor, " + super.world.O(step) + ")"});
}

TEST(UnitSpeedCutScene, OnFromWalkingOffFromCutScene) {
    SpeedUnit s;
    const std::string kind = "send " + s.U() + " CharacterWorkerAI.onCutScene";
    struct Step {
        bool on;
        bool dying;
        Texts sent;
        const char* state;
        const char* history;
    };
    // The steps share one unit and build on each other: the repeated "on" is ignored because the
    // step before it already entered cutScene, and the last one returns to Walking from there. An
    // empty history means that no entry is added.
    const Step steps[] = {
        {false, false, {}, "Walking", ""},  // off while walking
        {true, true, {}, "Walking", ""},    // a dying unit
        {true, false, {kind + "(b:1)"}, "cutScene", "s:CutSceneOn"},
        {true, false, {}, "cutScene", ""},
        {false, false, {kind + "(b:0)"}, "Walking", "s:CutSceneOff"},
    };
    for (const Step& step : steps) {
        s.world.Set(s.unit, "bDying", Arg::Boolean(step.dying));
        // Remembered before the event, so a step that should record nothing can be compared with
        // the entry that was newest until then.
        const std::string before = s.Last();
        EXPECT_EQ(s.Send("onCutScene", {Arg::Boolean(step.on)}), step.sent) << step.on;
        EXPECT_EQ(s.world.State(s.unit), step.state) << step.on;
        EXPECT_EQ(s.Last(), std::string(step.history).empty() ? before : step.history) << step.on;
    }
    // An idle unit ignores the cut-scene.
    s.Send("onEndPath");
    EXPECT_EQ(s.Send("onCutScene", {Arg::Boolean(true)}), Texts{});
    EXPECT_EQ(s.world.State(s.unit), "Idle");
}

TEST(UnitSpeedMaterial, TheKindGetsTheMaterial) {
    SpeedUnit s;
    // CharacterAI passes the name on unchanged to the model of the unit's kind. This is the
    // receiving side of the onChangeMainMaterial event that the pools send when they pick a
    // material.
    EXPECT_EQ(s.Send("onChangeMainMaterial", {Arg::Text("Gold")}),
              Texts{"send " + s.U() + " CharacterWorkerAI.onChangeMaterial(s:Gold)"});
}

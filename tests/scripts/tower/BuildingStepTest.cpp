// BuildingStepAI on builder towers: its tower and sensor set-up, one report
// per frame, and the switch off for good.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/tower/TowerFixture.h"

using ScriptAPI::Slot;

namespace {

using BuildingStepTest = TowerFixture;

// Bits 0-15 of sensor 0's collision (true) or category mask.
u32 Mask(TowerFixture& t, const Object* step, bool collision) {
    ScriptTestHost::Scope scope(t.flow.Host());
    u32 mask = 0;
    // The mask is read one bit at a time through the script call and put together again. Bit 1
    // alone gives 0x0002 and bit 4 alone gives 0x0010, the two values the first test expects.
    for (int bit = 0; bit < 16; ++bit) {
        const auto r = t.flow.Host().Call(
            collision ? Slot::sensor_getMaskBitAt : Slot::sensor_getCategoryBitAt,
            {t.H(step), OVXX::AIVariable::MakeNumber(0.0f), OVXX::AIVariable::MakeNumber(static_cast<float>(bit))});
        mask |= r.results[0].IsTrue() ? (1u << bit) : 0u;
    }
    return mask;
}

// For sensor calls that give back one number. The sensor index passed is 0 each time.
float SensorCall(TowerFixture& t, Slot slot, const Object* step) {
    ScriptTestHost::Scope scope(t.flow.Host());
    return t.flow.Host().Call(slot, {t.H(step), OVXX::AIVariable::MakeNumber(0.0f)}).results[0].ToNumber();
}

TEST_F(BuildingStepTest, InitFindsTheTowerAndSetsUpSensorZero) {
    Spec spec;
    spec.stairs = {1};
    // The third value decides how a step starts: with true it goes Active with its sensor on, with
    // false it stays Idle with the sensor off. The tower handle, masks and sensor id must be the
    // same for both.
    spec.steps = {{0, 1, true, false}, {0, 1, false, true}};
    Make(spec);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Object* step = tree.steps[i];
        EXPECT_EQ(Var(step, "BuildingStepAI", "hTower"), O(tree.tower));
        EXPECT_EQ(Mask(*this, step, true), 0x0002u);
        EXPECT_EQ(Mask(*this, step, false), 0x0010u);
        EXPECT_EQ(SensorCall(*this, Slot::sensor_getIDAt, step), 27.0f);
    }
    // Activity and state are read only after a flush, when the queued start of each step has been
    // carried out.
    flow.Flush();
    EXPECT_TRUE(Query(Slot::sensor_isActiveAt, tree.steps[0], {OVXX::AIVariable::MakeNumber(0.0f)}));
    EXPECT_EQ(State(tree.steps[0], "BuildingStepAI"), "Active");
    EXPECT_FALSE(Query(Slot::sensor_isActiveAt, tree.steps[1], {OVXX::AIVariable::MakeNumber(0.0f)}));
    EXPECT_EQ(State(tree.steps[1], "BuildingStepAI"), "Idle");
}

// Reports to the tower, with the frame each arrived in.
std::vector<std::pair<u32, std::string>> Reports(TowerFixture& t) {
    std::vector<std::pair<u32, std::string>> reports;
    for (const FlowModelHost::TraceLine& line : t.flow.Trace()) {
        // The tick is kept beside the text, because the tests must tell one report per frame from
        // several in the same frame.
        if (line.text.find("TowerAI.onBuildSensorEnter") != std::string::npos) {
            reports.push_back({line.tick, line.text});
        }
    }
    return reports;
}

TEST_F(BuildingStepTest, AStepReportsOneCharacterPerFrame) {
    Spec spec;
    spec.stairs = {1};
    spec.steps = {{0, 1, true, true}};
    Make(spec);
    Initialize("RT_Test_Tower", "<Deps/>");
    flow.Tick();
    const Object* workers[3] = {Character(20, "CharacterWorkerAI"), Character(20, "CharacterWorkerAI"),
                                Character(20, "CharacterWorkerAI")};
    // The set-up frames have been traced as well and must not count as reports.
    flow.ClearTrace();
    // All three characters enter before the next frame, so they compete for the single report a
    // frame allows.
    for (const Object* w : workers) {
        Send(tree.steps[0], "BuildingStepAI", "onCharacterEnter", {Arg::ObjectRef(w)});
    }
    // Five frames for three reports leave room for one too many to show up.
    for (int i = 0; i < 5; ++i) {
        flow.Tick();
    }
    const auto reports = Reports(*this);
    ASSERT_EQ(reports.size(), 3u);
    // The waiting characters keep their order of arrival, and each report names the character
    // first and the step second.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].second, "send " + O(tree.tower) + " TowerAI.onBuildSensorEnter(" + O(workers[i]) + ", " +
                                         O(tree.steps[0]) + ", n:0, n:1, b:1)");
    }
    // Frames must follow one another directly: a waiting character is neither held back longer nor
    // sent together with the one before.
    EXPECT_EQ(reports[1].first, reports[0].first + 1);
    EXPECT_EQ(reports[2].first, reports[1].first + 1);
}

// Idle steps clear the frame's flag too: a character posted again reaches
// the tower once, on a later frame, and is not posted for ever.
TEST_F(BuildingStepTest, AnIdleStepDoesNotRepostForEver) {
    Spec spec;
    spec.stairs = {1};
    spec.steps = {{0, 1, false, false}};
    Make(spec);
    Initialize("RT_Test_Tower", "<Deps/>");
    flow.Tick();
    const Object* worker = Character(20, "CharacterSuperWorkerAI");
    flow.ClearTrace();
    // The same character enters twice in one frame. The first entry sets the frame's flag, and the
    // second has to wait for a later frame.
    Send(tree.steps[0], "BuildingStepAI", "onCharacterEnter", {Arg::ObjectRef(worker)});
    Send(tree.steps[0], "BuildingStepAI", "onCharacterEnter", {Arg::ObjectRef(worker)});
    for (int i = 0; i < 6; ++i) {
        flow.Tick();
    }
    // Two entries make two reports over six frames. A flag that was never cleared in Idle would
    // keep the second one waiting.
    EXPECT_EQ(Reports(*this).size(), 2u);
    EXPECT_EQ(Var(tree.steps[0], "BuildingStepAI", "bAlreadyCalledDuringFrame"), "b:0");
}

TEST_F(BuildingStepTest, ADisabledStepStaysOffForGood) {
    Spec spec;
    spec.stairs = {1};
    spec.steps = {{0, 1, true, false}};
    Make(spec);
    flow.Flush();
    const Object* step = tree.steps[0];
    Send(step, "BuildingStepAI", "onDisableSensor");
    flow.Flush();
    flow.Flush();
    // The sensor is removed and not merely switched off: the count is 0 and the object has lost
    // its sensor attribute. The enable event below therefore finds nothing to turn on and must not
    // move the state either.
    EXPECT_EQ(SensorCall(*this, Slot::sensor_getCount, step), 0.0f);
    EXPECT_EQ(step->GetAttributeKinds() & Object::kAttributeSensor, 0u);
    EXPECT_EQ(Var(step, "BuildingStepAI", "bHasBeenDestroyed"), "b:1");
    EXPECT_EQ(State(step, "BuildingStepAI"), "Idle");
    Send(step, "BuildingStepAI", "onEnableSensor");
    flow.Flush();
    flow.Flush();
    EXPECT_EQ(State(step, "BuildingStepAI"), "Idle");
    EXPECT_EQ(SensorCall(*this, Slot::sensor_getCount, step), 0.0f);

    // An enabled step that was off goes Active with its sensors on.
    spec.steps = {{0, 1, false, false}};
    // Make() puts a new tower into tree, so tree.steps[0] is now another step than the one
    // disabled above, which cannot come back.
    Make(spec);
    Send(tree.steps[0], "BuildingStepAI", "onEnableSensor");
    flow.Flush();
    flow.Flush();
    EXPECT_EQ(State(tree.steps[0], "BuildingStepAI"), "Active");
    EXPECT_TRUE(Query(Slot::sensor_isActiveAt, tree.steps[0], {OVXX::AIVariable::MakeNumber(0.0f)}));
}

}  // namespace

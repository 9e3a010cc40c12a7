// The bolt renderer object: its renderer made from the settings, started
// on the player's camera, advanced each frame and fed targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/AIProbeModel.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// Runs the LineRenderer model against a stubbed korvaPowerBolt package, so the tests see which
// calls the model makes without a real bolt being built. RendererRig installs the stubs and traces
// first and creates the model last, because creation is where the model asks the package for a
// renderer index. That index then leads the model's later package calls, and an unusable one
// silences them.
constexpr const char* kRenderer = "LineRenderer";

// A renderer object whose package answers `index` to the creation (nil:
// the function answers nothing) and records every call; the players'
// active camera is one object.
class RendererRig {
public:
    // The lambdas below keep a pointer to the rig, so it must stay where it was constructed while
    // its playfield runs.
    explicit RendererRig(Arg index = Arg::Number(3)) {
        camera = field.Make(0x302);
        field.flow.OverrideSlot(Slot::user_getActiveCamera, [this](i32, const Value*, Value* results) {
            results[0] = field.Handle(camera);
            return 1;
        });
        field.flow.OverridePackage("korvaPowerBolt", "createBoltRenderer",
                                   [this, index](i32 count, const Value* arguments, Value* results) {
                                       // Cleared on each call, so the list holds the arguments of
                                       // the latest creation only and its size can be checked
                                       // exactly.
                                       created.clear();
                                       for (i32 i = 0; i < count; ++i) {
                                           created.push_back(ai_probe::Describe(arguments[i]));
                                       }
                                       switch (index.kind) {
                                           case Arg::kNumber:
                                               results[0] = Value::MakeNumber(index.number);
                                               return 1;
                                           case Arg::kText:
                                               results[0] = Value::MakeString("x");
                                               return 1;
                                           default:
                                               // Returning 0 tells the caller there are no results,
                                               // which is how a nil index is played.
                                               return 0;
                                       }
                                   });
        for (const char* f : {"startBoltRenderer", "updateBoltRenderer", "addNewBoltTarget"}) {
            // These answer nothing; the tests look only at the traced calls.
            field.flow.OverridePackage("korvaPowerBolt", f, [](i32, const Value*, Value*) { return 0; });
        }
        field.flow.TracePackage("korvaPowerBolt");
        field.flow.TraceSlots({Slot::object_setVisible});
        // Must come after the overrides and traces, or the creation call would miss the stub.
        renderer = field.MakeWithModel(0x540, kRenderer);
        field.flow.Tick();
    }
    // Package calls and visibility changes come back in one list, so their order relative to each
    // other can be checked.
    std::vector<std::string> Calls() const { return field.Lines({"pkg korvaPowerBolt", "call"}); }

    PowerPlayfield field;
    Object* camera = nullptr;
    Object* renderer = nullptr;
    std::vector<std::string> created;
};

TEST(PowerLineRenderer, InitMakesTheRendererFromTheSettingsInOrder) {
    RendererRig rig;
    // Order matters as much as value, since the package receives plain positional arguments.
    // Several neighbours are equal, such as the two start point spreads, so a swap between those
    // would not show here.
    const std::vector<std::string> expected = {
        "o:" + std::to_string(0x540),
        "n:24",    // nMaxSegments
        "n:0.5",   // nStretchPercentage 50, as a fraction
        "n:1.5",   // nBoltSegmentLength
        "n:0.8",   // nSubBoltSegmentLength
        "n:1.5",   // nInacurracy
        "n:6",     // nMaxBolts
        "n:4",     // nSubBoltHeightIndexMin
        "n:12",    // nSubBoltHeightIndexMax
        "n:30",    // nBoltHeight
        "n:2",     // nStartPointRandomX
        "n:2",     // nStartPointRandomZ
        "n:0.05",  // nBoltChangeTimeMin
        "n:0.12",  // nBoltChangeTimeMax
        "n:0.04",  // nSubBoltChangeTimeMin
        "n:0.1",   // nSubBoltChangeTimeMax
        "n:0.3",   // nSubBoltDuration
        "n:4",     // nTextureBoltsNbLines
        "n:1",     // nTextureBoltsNbColumns
        "n:4",     // nTextureBoltsEndImageLineNum
        "s:PowerBolt_Bolts",
        "s:PowerBolt_Branching",
        "n:1",     // nMinBranchings
        "n:4",     // nMaxBranchings
        "n:0.05",  // nBranchingChangeTimeMin
        "n:0.15",  // nBranchingChangeTimeMax
        "n:4",     // nTextureBranchingNbImages
        "n:12",    // nBoltEmissiveFrequency
        "n:2",     // nBoltMaxEmissiveFactor
        "n:0.8",
        "n:0.9",
        "n:1",  // vEmissiveColorMax
    };
    EXPECT_EQ(rig.created, expected);
    EXPECT_EQ(rig.created.size(), 32u);
    EXPECT_EQ(rig.field.Var(rig.renderer, kRenderer, "nBoltRendererIndex"), "n:3");
}

TEST(PowerLineRenderer, StartShowsAndRunsTheRendererUntilStopHidesIt) {
    RendererRig rig;
    // Drops the creation call, so the target sent next is the first line.
    rig.field.flow.ClearTrace();
    const std::string r = rig.field.O(rig.renderer);
    const std::string cam = rig.field.O(rig.camera);
    // A target is passed on even before the start. The input (1, 0, 3) arrives as (1, 2, 3) after
    // the index 3: the middle number comes out as 2.
    rig.field.SendNow(rig.renderer, kRenderer, "onNewTarget", {Arg::Number(1), Arg::Number(0), Arg::Number(3)});
    rig.field.SendNow(rig.renderer, kRenderer, "onStart", {Arg::Number(1)});
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    rig.field.SendNow(rig.renderer, kRenderer, "onNewTarget", {Arg::Number(1), Arg::Number(0), Arg::Number(3)});
    rig.field.SendNow(rig.renderer, kRenderer, "onStop");
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.renderer, kRenderer), "idle");
    EXPECT_EQ(rig.field.Var(rig.renderer, kRenderer, "nPlayerId"), "n:1");
    const std::vector<std::string> calls = rig.Calls();
    // Stops the test here if calls are lacking, as the indexing below would otherwise read past
    // the end.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls.front(), "pkg korvaPowerBolt.addNewBoltTarget(n:3, n:1, n:2, n:3)");
    EXPECT_EQ(calls[1], "call object.setVisible(" + r + ", b:1)");
    EXPECT_EQ(calls[2], "pkg korvaPowerBolt.startBoltRenderer(n:3, " + r + ", " + cam + ")");
    // Two frames ran after the stop, so hiding being the last call also shows that updates have
    // ended.
    EXPECT_EQ(calls.back(), "call object.setVisible(" + r + ", b:0)");
    int updates = 0;
    int targets = 0;
    for (const std::string& line : calls) {
        updates += line == "pkg korvaPowerBolt.updateBoltRenderer(n:3, " + r + ", " + cam + ")" ? 1 : 0;
        targets += line == "pkg korvaPowerBolt.addNewBoltTarget(n:3, n:1, n:2, n:3)" ? 1 : 0;
    }
    // Only a minimum is asked for, which leaves open the frame on which updates begin.
    EXPECT_GE(updates, 1);
    EXPECT_EQ(targets, 2);
}

TEST(PowerLineRenderer, WithoutAWholeIndexFromThePackageEveryCallIsSkipped) {
    // No answer, a negative number, a fraction and a text: each must leave the index at -1, not be
    // rounded or converted.
    for (const Arg& index : {Arg::Nil(), Arg::Number(-1), Arg::Number(1.5f), Arg::Text("x")}) {
        RendererRig rig(index);
        SCOPED_TRACE(rig.created.empty() ? "no creation" : "created");
        EXPECT_EQ(rig.field.Var(rig.renderer, kRenderer, "nBoltRendererIndex"), "n:-1");
        rig.field.flow.ClearTrace();
        rig.field.SendNow(rig.renderer, kRenderer, "onStart", {Arg::Number(1)});
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        rig.field.SendNow(rig.renderer, kRenderer, "onNewTarget", {Arg::Number(1), Arg::Number(0), Arg::Number(3)});
        rig.field.SendNow(rig.renderer, kRenderer, "onStop");
        rig.field.flow.Tick();
        EXPECT_TRUE(rig.field.Lines({"pkg korvaPowerBolt"}).empty());
        // Showing and hiding do not depend on the index, so one call of each remains.
        EXPECT_EQ(rig.field.Lines({"call object.setVisible"}).size(), 2u);
    }
}

}  // namespace

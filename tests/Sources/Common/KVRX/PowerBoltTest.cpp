// Bolt renderers: settings, the random walks, sub-bolts and their records,
// the timers of the update and the checks of start and update.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Common/KVRX/PowerBolt.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "Sources/Common/KVRX/BoltFixture.h"

using ScriptAPI::Slot;
using V3 = pEngine::Vector3;
using Value = OVXX::AIVariable;

namespace {

// Compares by component, so a failure names the axis that is off; the text tells which point it
// was.
void ExpectNear(const V3& actual, const V3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Distances from each point to the next.
std::vector<float> Steps(const std::vector<V3>& points) {
    // n points give n - 1 distances. The loop begins at 1 and looks back, so an empty list or a
    // single point gives an empty result with no special case.
    std::vector<float> steps;
    for (size_t i = 1; i < points.size(); ++i) {
        steps.push_back((points[i] - points[i - 1]).Length());
    }
    return steps;
}

using BoltRendererConstruction = BoltFixture;
using BoltRendererWalk = BoltFixture;
using BoltRendererSubBolts = BoltFixture;
using BoltRendererUpdate = BoltFixture;
using BoltRendererErrors = BoltFixture;

}  // namespace

// Pins the default of each setting, the values derived from them and the records and subsets made
// for them. The log is cleared first so that the last check can show that the defaults cause no
// warning.
TEST_F(BoltRendererConstruction, OnlyTheLineRendererGivesEveryDefault) {
    engine.Host().GetLog().Clear();
    const auto bolt = New(Settings());
    const PowerBolt::Settings& s = bolt->GetSettings();
    EXPECT_EQ(s.nMaxSegments, 50);
    EXPECT_FLOAT_EQ(s.nInacurracy, 0.2f);
    EXPECT_EQ(s.nMaxBolts, 4);
    EXPECT_FLOAT_EQ(s.nBoltSegmentLength, 4.0f);
    EXPECT_FLOAT_EQ(s.nSubBoltSegmentLength, 2.0f);
    EXPECT_FLOAT_EQ(s.stretch, 0.5f);
    EXPECT_FLOAT_EQ(s.nBoltHeight, 30.0f);
    EXPECT_FLOAT_EQ(s.nStartPointRandomX, 10.0f);
    EXPECT_FLOAT_EQ(s.nStartPointRandomZ, 10.0f);
    EXPECT_EQ(s.nSubBoltHeightIndexMin, 4);
    EXPECT_EQ(s.nSubBoltHeightIndexMax, 7);
    EXPECT_FLOAT_EQ(s.nBoltChangeTimeMin, 0.07f);
    EXPECT_FLOAT_EQ(s.nBoltChangeTimeMax, 0.1f);
    EXPECT_FLOAT_EQ(s.nSubBoltChangeTimeMin, 0.1f);
    EXPECT_FLOAT_EQ(s.nSubBoltChangeTimeMax, 0.2f);
    EXPECT_FLOAT_EQ(s.nBranchingChangeTimeMin, 0.1f);
    EXPECT_FLOAT_EQ(s.nBranchingChangeTimeMax, 0.2f);
    EXPECT_FLOAT_EQ(s.nSubBoltDuration, 2.0f);
    EXPECT_EQ(s.nTextureBoltsNbLines, 4u);
    EXPECT_EQ(s.nTextureBoltsNbColumns, 4u);
    EXPECT_EQ(s.endImageLine, 3u);
    EXPECT_EQ(s.nMinBranchings, 1u);
    EXPECT_EQ(s.nMaxBranchings, 3u);
    EXPECT_EQ(s.nTextureBranchingNbImages, 4u);
    EXPECT_FLOAT_EQ(s.nBoltEmissiveFrequency, 700.0f);
    EXPECT_FLOAT_EQ(s.nBoltMaxEmissiveFactor, 0.3f);
    EXPECT_EQ(s.emissiveColor.x, 0.0f);
    EXPECT_EQ(s.emissiveColor.y, 0.0f);
    EXPECT_EQ(s.emissiveColor.z, 0.0f);
    EXPECT_EQ(s.sMaterialBoltsName, "");
    EXPECT_EQ(s.sMaterialBranchingName, "");
    // Derived from the defaults and the line renderer's image ratio 0.25.
    EXPECT_EQ(s.regularCellCount, 12u);
    EXPECT_EQ(s.endCellCount, 4u);
    EXPECT_FLOAT_EQ(s.cellWidth, 0.25f);
    EXPECT_FLOAT_EQ(s.cellHeight, 0.25f);
    EXPECT_FLOAT_EQ(s.branchingImageWidth, 0.25f);
    EXPECT_FLOAT_EQ(s.boltWidth, 1.0f);
    EXPECT_FLOAT_EQ(s.subBoltWidth, 0.5f);

    ASSERT_EQ(bolt->GetBolts().size(), 4u);
    // Record 0 is the main bolt. Its duration of -1 stands for no end, while sub-bolts get the 2
    // seconds of the settings.
    for (size_t j = 0; j < 4; ++j) {
        const PowerBolt::Bolt& record = bolt->GetBolts()[j];
        EXPECT_EQ(record.bActive, 0) << j;
        EXPECT_TRUE(record.points.empty()) << j;
        EXPECT_FLOAT_EQ(record.startWidth, j == 0 ? 1.0f : 0.5f) << j;
        EXPECT_FLOAT_EQ(record.endWidth, j == 0 ? 1.0f : 0.5f) << j;
        EXPECT_EQ(record.duration, j == 0 ? -1.0f : 2.0f) << j;
    }
    // One start index for each sub-bolt: record j finds its own at j - 1.
    EXPECT_EQ(bolt->GetSubBoltStartIndices(), std::vector<i32>(3, 0));
    EXPECT_EQ(SubsetCount(), 7u) << "4 bolts and 3 branchings";
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(LogTexts().empty()) << LogTexts().front();
}

// Runs numbers, strings and nils through the conversions. Fractions are cut toward zero (12.9 to
// 12, -2.7 to -2), a string with blanks around a number counts as that number, and a number given
// for a name becomes its text.
TEST_F(BoltRendererConstruction, SettingsTakeTheirArgumentsConverted) {
    const auto bolt = New(Settings({{PowerBolt::kArgMaxSegments, N(12.9f)},
                                    {PowerBolt::kArgStretch, N(0.75f)},
                                    {PowerBolt::kArgMaxBolts, N(-0.5f)},  // truncated to 0, then capped to 1
                                    {PowerBolt::kArgSubBoltHeightIndexMin, N(-2.7f)},
                                    {PowerBolt::kArgTextureBoltsNbLines, N(8.0f)},
                                    {PowerBolt::kArgTextureBoltsNbColumns, N(2.0f)},
                                    {PowerBolt::kArgTextureBoltsEndImageLineNum, N(6.0f)},
                                    {PowerBolt::kArgMaterialBoltsName, N(12.0f)},
                                    {PowerBolt::kArgMaterialBranchingName, S("Branch")},
                                    {PowerBolt::kArgMinBranchings, S(" 2 ")},
                                    {PowerBolt::kArgMaxBranchings, N(3)},
                                    {PowerBolt::kArgEmissiveRed, N(128.0f)},
                                    {PowerBolt::kArgEmissiveGreen, N(64.0f)},
                                    {PowerBolt::kArgEmissiveBlue, S("256")}}));
    const PowerBolt::Settings& s = bolt->GetSettings();
    EXPECT_EQ(s.nMaxSegments, 12);
    EXPECT_FLOAT_EQ(s.stretch, 0.75f);
    EXPECT_EQ(s.nMaxBolts, 1);
    EXPECT_EQ(s.nSubBoltHeightIndexMin, -2);
    // Present nil arguments between the given ones give 0, not the default.
    EXPECT_EQ(s.nBoltSegmentLength, 4.0f) << "0 is refused: the default";
    // No inaccuracy and no height are both valid, so here the 0 of a nil stands, unlike for a
    // segment length.
    EXPECT_EQ(s.nInacurracy, 0.0f);
    EXPECT_EQ(s.nBoltHeight, 0.0f);
    EXPECT_EQ(s.nTextureBoltsNbLines, 8u);
    EXPECT_EQ(s.nTextureBoltsNbColumns, 2u);
    EXPECT_EQ(s.endImageLine, 5u);
    EXPECT_EQ(s.regularCellCount, 10u);
    EXPECT_EQ(s.endCellCount, 6u);
    EXPECT_FLOAT_EQ(s.cellWidth, 0.5f);
    EXPECT_FLOAT_EQ(s.cellHeight, 0.125f);
    EXPECT_EQ(s.sMaterialBoltsName, "12");
    EXPECT_EQ(s.sMaterialBranchingName, "Branch");
    EXPECT_EQ(s.nMinBranchings, 2u);
    EXPECT_FLOAT_EQ(s.emissiveColor.x, 0.5f);
    EXPECT_FLOAT_EQ(s.emissiveColor.y, 0.25f);
    EXPECT_FLOAT_EQ(s.emissiveColor.z, 1.0f);
    EXPECT_EQ(bolt->GetBolts().size(), 1u);
    // A single record is the main bolt alone, so there is no sub-bolt to keep a start index for.
    EXPECT_TRUE(bolt->GetSubBoltStartIndices().empty());
}

// An argument that is present but nil converts to 0, whereas one left out gives the default of 50.
// With no steps allowed, both kinds of walk come down to their two ends.
TEST_F(BoltRendererConstruction, ANilMaxSegmentsMakesEveryBoltStartAndTarget) {
    const auto bolt = New(Settings({{PowerBolt::kArgMaxSegments, Value::MakeNil()}}));
    EXPECT_EQ(bolt->GetSettings().nMaxSegments, 0);
    std::vector<V3> points;
    for (const bool main : {true, false}) {
        // The same vector goes in twice and holds 2 points each time, so GeneratePoints empties it
        // first.
        bolt->GeneratePoints(main, points, {0, 40, 0}, {0, 0, 0}, 0.2f);
        ASSERT_EQ(points.size(), 2u);
        ExpectNear(points[0], {0, 40, 0}, "start");
        ExpectNear(points[1], {0, 0, 0}, "target");
    }
}

// The variables are read once, while the bolt is constructed, so they are set and the recording is
// switched on before New. Index variables are cut toward zero like the arguments: 3.9 to 3 and
// -1.5 to -1.
TEST_F(BoltRendererConstruction, ReadsTheSevenVariablesInOrder) {
    SetVariable("nBranchingSegmentLengthMin", 1.5f);
    SetVariable("nBranchingSegmentLengthMax", 2.5f);
    SetVariable("nBranchingAngleFromVerticalMin", 10.0f);
    SetVariable("nBranchingAngleFromVerticalMax", 50.0f);
    SetVariable("nBranchingStartIndexMin", 3.9f);
    SetVariable("nBranchingStartIndexMax", -1.5f);
    SetVariable("nImageRatio", 0.5f);
    engine.Record(Slot::object_getAIVariable);
    const auto bolt = New(Settings());
    std::vector<std::string> names;
    for (const std::string& call : CallsOf("object.getAIVariable(")) {
        EXPECT_NE(call.find(",s:LineRenderer,"), std::string::npos) << call;
        // The variable's name is the last string of the call, after the model's name, so the
        // search goes from the end. The 4 taken off the length are the three characters of ",s:"
        // and the closing bracket.
        names.push_back(call.substr(call.rfind(",s:") + 3, call.size() - call.rfind(",s:") - 4));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"nBranchingSegmentLengthMin", "nBranchingSegmentLengthMax",
                                                "nBranchingAngleFromVerticalMin", "nBranchingAngleFromVerticalMax",
                                                "nBranchingStartIndexMin", "nBranchingStartIndexMax",
                                                "nImageRatio"}));
    const PowerBolt::Settings& s = bolt->GetSettings();
    EXPECT_EQ(s.nBranchingSegmentLengthMin, 1.5f);
    EXPECT_EQ(s.nBranchingSegmentLengthMax, 2.5f);
    EXPECT_EQ(s.nBranchingAngleFromVerticalMin, 10.0f);
    EXPECT_EQ(s.nBranchingAngleFromVerticalMax, 50.0f);
    EXPECT_EQ(s.nBranchingStartIndexMin, 3);
    EXPECT_EQ(s.nBranchingStartIndexMax, -1);
    EXPECT_EQ(s.nImageRatio, 0.5f);
    // The image ratio of 0.5 doubles the widths of the default 0.25: 4 x 0.5 and 2 x 0.5.
    EXPECT_FLOAT_EQ(s.boltWidth, 2.0f);
    EXPECT_FLOAT_EQ(s.subBoltWidth, 1.0f);
}

// Each subset gets its material straight after it is added. Bolts come first, so branching k lies
// in subset nMaxBolts + k; here the branchings begin at 2.
TEST_F(BoltRendererConstruction, SetUpMakesTheBoltSubsetsThenTheBranchingSubsets) {
    engine.Record(Slot::shape_createRuntimeMesh);
    engine.Record(Slot::mesh_addSubset);
    engine.Record(Slot::shape_overrideMeshSubsetMaterial);
    const auto bolt = New(Settings({{PowerBolt::kArgMaxBolts, N(2)},
                                    {PowerBolt::kArgMaterialBoltsName, S("Bolts")},
                                    {PowerBolt::kArgMaterialBranchingName, S("Branches")},
                                    {PowerBolt::kArgMaxBranchings, N(3)}}));
    std::vector<std::string> steps;
    for (const std::string& call : engine.Calls()) {
        // rfind with position 0 tests for a prefix. Of a material call the part after the object's
        // handle is kept, of the others just the name, so that no handle value enters the
        // comparison.
        if (call.rfind("shape.overrideMeshSubsetMaterial(", 0) == 0) {
            steps.push_back(call.substr(call.find(",n:") + 1));
        } else {
            steps.push_back(call.substr(0, call.find('(')));
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "shape.createRuntimeMesh", "mesh.addSubset", "n:0,s:Bolts)", "mesh.addSubset",
                         "n:1,s:Bolts)", "mesh.addSubset", "n:2,s:Branches)", "mesh.addSubset", "n:3,s:Branches)",
                         "mesh.addSubset", "n:4,s:Branches)"}));
    EXPECT_EQ(SubsetCount(), 5u);
}

// Each bad value must give a usable setting and one warning, and the number of subsets must follow
// the corrected settings.
TEST_F(BoltRendererConstruction, BadSettingsAreRefusedWithOneWarningEach) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::map<int, Value> settings;
        int warnings;
        // A plain function pointer is enough, since none of the lambdas in the table captures
        // anything.
        void (*check)(const PowerBolt::Settings&);
    };
    const auto defaultAtlas = [](const PowerBolt::Settings& s) {
        EXPECT_EQ(s.nTextureBoltsNbLines, 4u);
        EXPECT_EQ(s.nTextureBoltsNbColumns, 4u);
        EXPECT_EQ(s.endImageLine, 3u);
    };
    const Case cases[] = {
        {"no columns", {{PowerBolt::kArgTextureBoltsNbColumns, N(0)}}, 1, defaultAtlas},
        {"no lines", {{PowerBolt::kArgTextureBoltsNbLines, N(0)}}, 1, defaultAtlas},
        {"end line 0", {{PowerBolt::kArgTextureBoltsEndImageLineNum, N(0)}}, 1, defaultAtlas},
        {"end line past the lines",
         {{PowerBolt::kArgTextureBoltsNbLines, N(2)}, {PowerBolt::kArgTextureBoltsEndImageLineNum, N(3)}},
         1,
         defaultAtlas},
        {"end line on the last line",
         {{PowerBolt::kArgTextureBoltsNbLines, N(2)}, {PowerBolt::kArgTextureBoltsEndImageLineNum, N(2)}},
         0,
         [](const PowerBolt::Settings& s) {
             EXPECT_EQ(s.endImageLine, 1u);
             EXPECT_EQ(s.endCellCount, 4u);
         }},
        {"no branching images",
         {{PowerBolt::kArgTextureBranchingNbImages, N(0)}},
         1,
         [](const PowerBolt::Settings& s) { EXPECT_EQ(s.nTextureBranchingNbImages, 4u); }},
        {"no bolts", {{PowerBolt::kArgMaxBolts, N(0)}}, 1, [](const PowerBolt::Settings& s) {
             // The main bolt always needs a record, so 1 is the fewest; 32 is the most.
             EXPECT_EQ(s.nMaxBolts, 1);
         }},
        {"too many bolts", {{PowerBolt::kArgMaxBolts, N(1e9f)}}, 1, [](const PowerBolt::Settings& s) {
             EXPECT_EQ(s.nMaxBolts, 32);
         }},
        {"too many branchings",
         {{PowerBolt::kArgMaxBranchings, N(4e9f)}},
         1,
         [](const PowerBolt::Settings& s) { EXPECT_EQ(s.nMaxBranchings, 16u); }},
        {"more branchings at least than at most",
         {{PowerBolt::kArgMinBranchings, N(5)}, {PowerBolt::kArgMaxBranchings, N(2)}},
         1,
         [](const PowerBolt::Settings& s) { EXPECT_EQ(s.nMinBranchings, 2u); }},
        {"negative segment count", {{PowerBolt::kArgMaxSegments, N(-5)}}, 1, [](const PowerBolt::Settings& s) {
             // A count below 0 becomes 0. The next case passes 2 to the power of 31, one more than
             // an i32 holds, and must end at the limit of 1024, not at a negative number.
             EXPECT_EQ(s.nMaxSegments, 0);
         }},
        {"huge segment count", {{PowerBolt::kArgMaxSegments, N(2147483648.0f)}}, 1,
         [](const PowerBolt::Settings& s) { EXPECT_EQ(s.nMaxSegments, 1024); }},
        {"segment lengths 0 and NaN",
         {{PowerBolt::kArgBoltSegmentLength, N(0)}, {PowerBolt::kArgSubBoltSegmentLength, N(nan)}},
         2,
         [](const PowerBolt::Settings& s) {
             // A length of 0 would never bring the walk nearer to its target. NaN is false in
             // every ordered comparison, so it needs a check that refuses whatever is not above 0.
             EXPECT_EQ(s.nBoltSegmentLength, 4.0f);
             EXPECT_EQ(s.nSubBoltSegmentLength, 2.0f);
         }},
        {"negative segment length",
         {{PowerBolt::kArgSubBoltSegmentLength, N(-1)}},
         1,
         [](const PowerBolt::Settings& s) { EXPECT_EQ(s.nSubBoltSegmentLength, 2.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Host().GetLog().Clear();
        const auto bolt = New(AllSettings(c.settings));
        int warnings = 0;
        for (const auto& line : engine.Host().GetLog().Lines()) {
            // Counts only warnings that carry the class's prefix, so other lines in the log do not
            // disturb the number.
            warnings += line.level == LogRecorder::kWarning && line.text.rfind("PowerBolt: ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(warnings, c.warnings);
        c.check(bolt->GetSettings());
        // The mesh is set up from the limited values: 32 bolts at most and 16 branchings at most,
        // each with a subset of its own.
        EXPECT_EQ(SubsetCount(), static_cast<u32>(bolt->GetSettings().nMaxBolts) + bolt->GetSettings().nMaxBranchings);
    }
}

// With draws of 0 every step goes straight at the target.
TEST_F(BoltRendererWalk, EndsNearTheTargetAndSnapsOrAppendsIt) {
    const auto bolt = New(Settings());
    struct Case {
        bool main;
        float distance;
        std::vector<float> heights;
    };
    const Case cases[] = {
        // Main bolt: steps of 4, the walk ends below 4.2, snaps below 2.1.
        {true, 30.0f, {30, 26, 22, 18, 14, 10, 6, 0}},
        {true, 31.0f, {31, 27, 23, 19, 15, 11, 7, 3, 0}},
        {true, 4.125f, {4.125f, 0}},
        {true, 4.2f, {4.2f, 0}},
        {true, 6.0625f, {6.0625f, 0}},
        {true, 6.125f, {6.125f, 2.125f, 0}},
        // Sub-bolt: steps of 2, the walk ends below 2.2, snaps below 2.1.
        {false, 2.125f, {2.125f, 0}},
        {false, 2.25f, {2.25f, 0}},
        {false, 4.0625f, {4.0625f, 0}},
        {false, 4.125f, {4.125f, 2.125f, 0}},
        {false, 9.0f, {9, 7, 5, 3, 0}},
    };
    std::vector<V3> points;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.main ? "main " : "sub ") << c.distance);
        // The line stands at x = 1 and z = -2, away from the origin, so a walk that took the
        // target for a direction would drift off it.
        bolt->GeneratePoints(c.main, points, {1, c.distance, -2}, {1, 0, -2}, 0.2f);
        std::vector<float> heights;
        for (const V3& p : points) {
            EXPECT_NEAR(p.x, 1.0f, 1e-5f);
            EXPECT_NEAR(p.z, -2.0f, 1e-5f);
            // Rounded to four decimals so that the lists can be compared exactly, despite the
            // rounding of repeated subtractions.
            heights.push_back(std::round(p.y * 10000.0f) / 10000.0f);
        }
        EXPECT_EQ(heights, c.heights);
    }
}

// The bound is the start, nMaxSegments steps and the target: 1 + 3 + 1 = 5. When the steps run
// out, the target is still added, so the last segment may be far longer than a step, here 18.
TEST_F(BoltRendererWalk, NeverMoreThanMaxSegmentsPlusTwoPoints) {
    const auto bolt = New(Settings({{PowerBolt::kArgMaxSegments, N(3)}}));
    std::vector<V3> points;
    bolt->GeneratePoints(true, points, {0, 30, 0}, {0, 0, 0}, 0.2f);
    ASSERT_EQ(points.size(), 5u);
    ExpectNear(points[3], {0, 18, 0}, "third step");
    ExpectNear(points[4], {0, 0, 0}, "target");
    // A target beside the start: the start and the target only.
    bolt->GeneratePoints(false, points, {0, 1, 0}, {0, 0, 0}, 0.2f);
    // At distance 1 the start already lies within snapping range, yet it is kept: only points made
    // by a step are replaced.
    EXPECT_EQ(points.size(), 2u);
}

// The first draw shifts the direction along X and the second along Y; Z gets none. The sum is
// normalised again, so the jitter bends the path without changing the step's length.
TEST_F(BoltRendererWalk, JitterDeviatesAlongWorldXAndYOnly) {
    const auto bolt = New(Settings());
    engine.ScriptRandom({0.5f, -0.5f});
    std::vector<V3> points;
    bolt->GeneratePoints(true, points, {0, 30, 0}, {0, 0, 0}, 0.2f);
    // (0, -1, 0) + (0.5, -0.5, 0) x 0.2, normalised, times the step.
    V3 d{0.1f, -1.1f, 0.0f};
    d.Normalize();
    // About (0.362, 26.016, 0): the normalised direction is (0.0905, -0.9959, 0).
    ExpectNear(points[1], V3{0, 30, 0} + d * 4.0f, "first step");
    for (const float step : Steps(points)) {
        // Holds for this walk, its end included. It is no general rule: a snapped end can be
        // longer than a step, such as the 6 to 0 of the straight walk from 30.
        EXPECT_LE(step, 4.0f + 1e-4f);
    }
}

// Follows the records through a whole life: taken in order 1, 2, 3, refused when none is free,
// given back when their time is over, and taken again from the lowest.
TEST_F(BoltRendererSubBolts, TargetsTakeTheLowestFreeRecordUntilNoneIsLeft) {
    const auto bolt = New(AllSettings({{PowerBolt::kArgSubBoltDuration, N(0.5f)}}));
    // Both 0.25 and 0.5 are exact in binary, so the remaining life comes to exactly 0 at the
    // second update; a life of 0 must count as over.
    engine.SetFrameClock(0.0f, 0.25f);
    Start(*bolt);
    Update(*bolt);
    for (int k = 0; k < 3; ++k) {
        AddTarget(*bolt, static_cast<float>(k), 0, 5);
    }
    for (size_t j = 1; j < 4; ++j) {
        EXPECT_EQ(bolt->GetBolts()[j].bActive, 1) << j;
        EXPECT_EQ(bolt->GetBolts()[j].target.x, static_cast<float>(j - 1)) << j;
    }
    engine.Host().GetLog().Clear();
    AddTarget(*bolt, 9, 9, 9);
    const auto& lines = engine.Host().GetLog().Lines();
    ASSERT_EQ(lines.size(), 1u);
    // A target too many is logged as a message and not as an error, and it leaves the three
    // running sub-bolts alone.
    EXPECT_EQ(lines[0].level, LogRecorder::kMessage);
    EXPECT_EQ(lines[0].text, "PowerBolt::AddNewTarget: No more subBolt available, increase the nMaxBolts variable");

    // Two ticks of 0.25 use up a life of 0.5 exactly: the record is free,
    // its subset cleared, and the next target takes it.
    Update(*bolt);
    EXPECT_TRUE(HasBuffers(2));
    Update(*bolt);
    for (size_t j = 1; j < 4; ++j) {
        EXPECT_EQ(bolt->GetBolts()[j].bActive, 0) << j;
        EXPECT_FALSE(HasBuffers(static_cast<u32>(j))) << j;
    }
    AddTarget(*bolt, 4, 0, 0);
    EXPECT_EQ(bolt->GetBolts()[1].bActive, 1);
    EXPECT_EQ(bolt->GetBolts()[1].target.x, 4.0f);
    EXPECT_EQ(bolt->GetBolts()[2].bActive, 0);
    // Taking a record builds nothing yet; the buffers come with the next update.
    Update(*bolt);
    EXPECT_TRUE(HasBuffers(1));
}

// Record 0 is kept for the main bolt even though no start has made it active, so with one record
// every target is turned away.
TEST_F(BoltRendererSubBolts, OneRecordMeansNoSubBolt) {
    const auto bolt = New(Settings({{PowerBolt::kArgMaxBolts, N(1)}}));
    engine.Host().GetLog().Clear();
    AddTarget(*bolt, 1, 2, 3);
    EXPECT_EQ(LogTexts(),
              std::vector<std::string>{
                  "PowerBolt::AddNewTarget: No more subBolt available, increase the nMaxBolts variable"});
}

// With n main points the upper bound is the smaller of high and n - 2, and the lower bound is the
// smaller of low and upper - 1. The index is drawn from both bounds inclusive. For height 22, n is
// 6: upper is min(7, 4) = 4, lower is min(4, 3) = 3.
TEST_F(BoltRendererSubBolts, StartIndicesFollowTheClamps) {
    struct Case {
        float height;  // of the main bolt, in steps of 4
        float low, high;
        float draw;
        i32 index;
        size_t mainPoints;
    };
    const Case cases[] = {
        {34, 4, 7, 0.0f, 4, 9},         {34, 4, 7, 0.999999f, 7, 9},
        {22, 4, 7, 0.0f, 3, 6},         {22, 4, 7, 0.999999f, 4, 6},  // hi n - 2, then lo hi - 1
        {34, 5, 5, 0.0f, 4, 9},         {34, 5, 5, 0.999999f, 5, 9},  // equal: [max - 1, max]
        {3, 4, 7, 0.0f, -1, 2},          // below 0: kept into the points when used
        {34, 7, 2, 0.999999f, 2, 9},     // hi below lo: [hi - 1, hi]
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.low << "-" << c.high << " draw " << c.draw);
        // Draws of 0 keep the main bolt straight, so its number of points follows from the height
        // alone. The draw under test is set just for AddTarget and then put back to 0.
        engine.ScriptRandom({0.0f});
        const auto bolt = New(AllSettings({{PowerBolt::kArgBoltHeight, N(c.height)},
                                           {PowerBolt::kArgSubBoltHeightIndexMin, N(c.low)},
                                           {PowerBolt::kArgSubBoltHeightIndexMax, N(c.high)}}));
        Start(*bolt);
        Update(*bolt);
        ASSERT_EQ(bolt->GetBolts()[0].points.size(), c.mainPoints);
        engine.ScriptRandom({c.draw});
        AddTarget(*bolt, 3, 0, 0);
        EXPECT_EQ(bolt->GetSubBoltStartIndices()[0], c.index);
        engine.ScriptRandom({0.0f});
        Update(*bolt);
        const std::vector<V3>& sub = bolt->GetBolts()[1].points;
        ASSERT_FALSE(sub.empty());
        // The stored index may be negative, as the -1 of a main bolt of 2 points; it is raised to
        // 0 only when the sub-bolt is shaped.
        const size_t used = static_cast<size_t>(std::max(c.index, 0));
        ExpectNear(sub.front(), bolt->GetBolts()[0].points[used], "the sub-bolt starts on the main bolt");
        ExpectNear(sub.back(), {3, 0, 0}, "and ends on its target");
    }
}

// Without points the bounds are 0 - 2 = -2 and -3. The update shapes the main bolt before the
// sub-bolts, so one update is enough for the waiting target.
TEST_F(BoltRendererSubBolts, ATargetBeforeTheFirstUpdateStartsOnTheMainBoltOnceItHasPoints) {
    const auto bolt = New(Settings());
    Start(*bolt);
    AddTarget(*bolt, 3, 0, 0);
    EXPECT_EQ(bolt->GetSubBoltStartIndices()[0], -3) << "[-3, -2] while the main bolt has no points";
    Update(*bolt);
    ASSERT_FALSE(bolt->GetBolts()[1].points.empty());
    ExpectNear(bolt->GetBolts()[1].points.front(), bolt->GetBolts()[0].points.front(), "clamped to point 0");
    EXPECT_TRUE(HasBuffers(1));
}


TEST_F(BoltRendererSubBolts, ANewMainBoltReshapesEveryActiveSubBolt) {
    // Main bolt every 0.085 s, sub-bolts every 0.15 s, frames of 1/64 s.
    const auto bolt = New(Settings());
    // Gives the middle of each range, which makes the change times fixed: 0.085 from 0.07 to 0.1
    // and 0.15 from 0.1 to 0.2.
    bolt->SetRandomSource(&MidpointRandom::Draw, nullptr);
    Start(*bolt);
    Update(*bolt);
    AddTarget(*bolt, 2, 0, 0);
    AddTarget(*bolt, -2, 0, 0);
    engine.Record(Slot::mesh_createSubsetVertexData);
    std::vector<std::string> frames;
    for (int frame = 0; frame < 12; ++frame) {
        engine.ClearCalls();
        Update(*bolt);
        std::string built;
        for (const std::string& call : engine.Calls()) {
            const size_t at = call.find(",n:") + 3;
            const std::string subset = call.substr(at, call.find(',', at) - at);
            // Subsets from 4 on are branchings, which have their own timer and are left out. What
            // remains is one digit for each bolt, in the order of building.
            if (std::stoi(subset) < 4) {
                built += subset;
            }
        }
        frames.push_back(built);
    }
    // Frame 0 builds the new sub-bolts; the main bolt comes due at frame 5
    // (0.085 after the first build) and takes both sub-bolts with it.
    EXPECT_EQ(frames, (std::vector<std::string>{"12", "", "", "", "", "012", "", "", "", "", "", "012"}));
}

// A start resets the records and the clock but leaves the main bolt's mesh alone, while the
// sub-bolts' subsets are cleared at once.
TEST_F(BoltRendererUpdate, ASecondStartRestartsTheMainBoltAndStopsTheSubBolts) {
    const auto bolt = New(Settings());
    Start(*bolt);
    Update(*bolt);
    AddTarget(*bolt, 2, 0, 0);
    AddTarget(*bolt, -2, 0, 0);
    Update(*bolt);
    ASSERT_TRUE(HasBuffers(1));
    ASSERT_TRUE(HasBuffers(2));
    const std::vector<V3> oldMain = bolt->GetBolts()[0].points;
    // Moved so that the new target differs from the old one and the last point can tell which
    // shape is there.
    Place(lineRenderer, 5, 0, 0, 0);
    Start(*bolt);
    EXPECT_EQ(bolt->GetBolts()[0].bActive, 1);
    // A negative timer makes the main bolt due at the next update, whatever time was left from
    // before.
    EXPECT_EQ(bolt->GetBolts()[0].changeTimer, -1.0f);
    ExpectNear(bolt->GetBolts()[0].target, {5, 0, 0}, "the new main target");
    EXPECT_EQ(bolt->GetElapsedTime(), 0.0f);
    for (u32 j = 1; j < 4; ++j) {
        EXPECT_EQ(bolt->GetBolts()[j].bActive, 0) << j;
        EXPECT_FALSE(HasBuffers(j)) << j;
    }
    EXPECT_TRUE(HasBuffers(0)) << "the old shape stays until the next update";
    Update(*bolt);
    ExpectNear(bolt->GetBolts()[0].points.back(), {5, 0, 0}, "replaced at the next update");
    // Only a new target brings a sub-bolt back; the update after a restart must not revive an old
    // one.
    EXPECT_FALSE(HasBuffers(1));
}

// The timer is set when the branchings are chosen and then reduced by the frame of that same
// update. After the update it therefore holds the drawn 0.125 less one frame of 1/64 s.
TEST_F(BoltRendererUpdate, TheBranchingTimerRestartsAndCountsTheSameFrame) {
    const auto bolt = New(Settings());
    Start(*bolt);
    engine.ScriptRandom({0.125f});
    Update(*bolt);
    EXPECT_FLOAT_EQ(bolt->GetBranchingTimer(), 0.125f - 1.0f / 64.0f);
    // Draws of 0.125: floor(0.125 x 3) + 1 branchings.
    EXPECT_EQ(bolt->GetBranchingCount(), 1);
    EXPECT_FLOAT_EQ(bolt->GetElapsedTime(), 1.0f / 64.0f);
}

// The main bolt's 0.6 s is longer than the 20 frames, about 0.31 s, so after the first frame each
// choice comes from the branching timer alone.
TEST_F(BoltRendererUpdate, BranchingsComeAgainWhenTheirTimerRunsOut) {
    // Branchings every 0.15 s, the main bolt every 0.6 s.
    const auto bolt = New(AllSettings({{PowerBolt::kArgBoltChangeTimeMin, N(0.6f)},
                                       {PowerBolt::kArgBoltChangeTimeMax, N(0.6f)},
                                       {PowerBolt::kArgMinBranchings, N(2)},
                                       {PowerBolt::kArgMaxBranchings, N(2)}}));
    // Two different fractions, so the two branchings of a choice land on different points.
    MidpointRandom fractions{{0.1f, 0.6f}};
    bolt->SetRandomSource(&MidpointRandom::Draw, &fractions);
    Start(*bolt);
    engine.Record(Slot::mesh_createSubsetVertexData);
    int choices = 0;
    for (int frame = 0; frame < 20; ++frame) {
        engine.ClearCalls();
        Update(*bolt);
        // Subset 5 is the second branching, built last when a choice takes place. The size is
        // tested first, so back() is never called on an empty list.
        choices += CallsOf("mesh.createSubsetVertexData(").size() >= 2 &&
                           CallsOf("mesh.createSubsetVertexData(").back().find(",n:5,") != std::string::npos
                       ? 1
                       : 0;
        EXPECT_EQ(bolt->GetBranchingCount(), 2);
        // A set of 2 means two different start points: no two branchings share one.
        EXPECT_EQ(bolt->GetUsedBranchingIndices().size(), 2u);
    }
    // At the first frame, with the new main bolt; 0.15 s later (the timer
    // counted that frame), at frame 9; then 10 frames later.
    EXPECT_EQ(choices, 3);
}

// Without a start the main bolt has no points. Updates must then pass quietly, though a target was
// accepted and a number of branchings is drawn.
TEST_F(BoltRendererUpdate, AnUpdateBeforeAnyStartBuildsNothing) {
    const auto bolt = New(Settings());
    AddTarget(*bolt, 1, 0, 0);
    engine.Host().GetLog().Clear();
    for (int frame = 0; frame < 3; ++frame) {
        Update(*bolt);
    }
    // Branchings are chosen on a main bolt without points: they wait, as
    // does the sub-bolt that would start on it.
    EXPECT_EQ(bolt->GetBranchingCount(), 1);
    EXPECT_TRUE(bolt->GetUsedBranchingIndices().empty());
    EXPECT_TRUE(bolt->GetBolts()[1].points.empty());
    for (u32 j = 0; j < SubsetCount(); ++j) {
        EXPECT_FALSE(HasBuffers(j)) << j;
    }
    // An empty log shows that no build was even tried, as one with too few points would log an
    // error.
    EXPECT_TRUE(LogTexts().empty());
    // Once started, the waiting sub-bolt starts on the main bolt.
    Start(*bolt);
    Update(*bolt);
    EXPECT_TRUE(HasBuffers(0));
    EXPECT_EQ(bolt->GetBolts()[1].bActive, 0) << "a start stops the sub-bolts";
}

// The mesh can lose subsets from outside. Clearing must go by the number the mesh has now, not by
// the number of bolts, which is still 4.
TEST_F(BoltRendererUpdate, SubsetsPastTheMeshAreNeverCleared) {
    const auto bolt = New(Settings());
    Start(*bolt);
    Update(*bolt);
    AddTarget(*bolt, 2, 0, 0);
    while (Mesh()->GetSubsetCount() > 2) {
        // Takes subsets from the end, so 0 and 1 keep their numbers.
        Mesh()->RemoveSubset(Mesh()->GetSubsetCount() - 1);
    }
    engine.Record(Slot::mesh_destroySubsetIndexData);
    engine.Record(Slot::mesh_destroySubsetVertexData);
    for (int frame = 0; frame < 4; ++frame) {
        Update(*bolt);
        // A start clears the sub-bolts' subsets, so each turn tries 1, 2 and 3 anew.
        Start(*bolt);
    }
    // Without any recorded call the loop below would check nothing and still pass.
    ASSERT_FALSE(engine.Calls().empty());
    for (const std::string& call : engine.Calls()) {
        const size_t at = call.find(",n:") + 3;
        EXPECT_LT(std::stoi(call.substr(at)), 2) << call;
    }
}

// Each call to the bolt runs in a host scope of its own. The start's handles belong to the first
// scope, so the update must get the mesh and the objects again from its own arguments.
TEST_F(BoltRendererUpdate, HandlesAreTakenAnewAtEveryCall) {
    const auto bolt = New(Settings());
    scope.reset();
    {
        ScriptTestHost::Scope first(engine.Host());
        Start(*bolt);
    }
    {
        ScriptTestHost::Scope second(engine.Host());
        Update(*bolt);
        EXPECT_TRUE(HasBuffers(0));
        EXPECT_EQ(Vertices(0).size(), 4 * (bolt->GetBolts()[0].points.size() - 1) + 1);
    }
    // Puts the fixture's scope back, so the fixture ends the test in the state it began with.
    scope = std::make_unique<ScriptTestHost::Scope>(engine.Host());
}

// The checks run in a fixed order: the handle, then its mesh, then the camera, and the first that
// fails logs one error and ends the call. Start and update share the texts, the update's name
// included, and differ in the number: 207 becomes 328, 214 becomes 335 and 220 becomes 341.
TEST_F(BoltRendererErrors, StartAndUpdateCheckTheLineRendererItsMeshAndTheCamera) {
    const auto bolt = New(Settings());
    // The camera is a valid object that has no mesh shape, so it passes the first check and fails
    // the second.
    const Value noMesh = Camera();
    struct Case {
        const char* name;
        std::vector<Value> arguments;  // after the index
        int number;                    // of the start; the update's is 121 more
        const char* text;
    };
    const char* kHandle =
        "PowerBolt::UpdateBoltRenderer: first argument should be a handle to the BoltRenderer object created using "
        "korva.createBoltRenderer.";
    const char* kMesh =
        "PowerBolt::UpdateBoltRenderer: Could not find mesh shape on line renderer object! Have you initialized the "
        "LineRenderer object?";
    const char* kCamera = "PowerBolt::UpdateBoltRenderer: Invalid argument #2. Handler on camera expected.";
    const Case cases[] = {
        {"a number", {N(1), Camera()}, 207, kHandle},
        {"nothing", {}, 207, kHandle},
        {"a string", {S("LineRenderer"), Camera()}, 207, kHandle},
        {"an object without a mesh", {noMesh, Camera()}, 214, kMesh},
        {"a number for the camera", {LineRenderer(), N(3)}, 220, kCamera},
        {"no camera", {LineRenderer()}, 220, kCamera},
    };
    for (const bool update : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (update ? "update: " : "start: ") << c.name);
            engine.Host().GetLog().Clear();
            const std::vector<Value> arguments = Call(c.arguments);
            if (update) {
                bolt->UpdateBoltRenderer(static_cast<i32>(arguments.size()), arguments.data());
            } else {
                bolt->StartBoltRenderer(static_cast<i32>(arguments.size()), arguments.data());
            }
            const auto& lines = engine.Host().GetLog().Lines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, LogRecorder::kError);
            EXPECT_EQ(lines[0].text, std::to_string(c.number + (update ? 121 : 0)) + c.text);
            // One bolt goes through all the cases, so a refused call that still started something
            // would show here and in the cases that follow.
            EXPECT_EQ(bolt->GetBolts()[0].bActive, 0) << "nothing else happens";
            EXPECT_EQ(bolt->GetElapsedTime(), 0.0f);
            // Element 0 is the index, so the line renderer is element 1; with no argument given it
            // is nil. The value is stored before it is checked, which is why even a number or a
            // string remains.
            const Value kept = arguments.size() > 1 ? arguments[1] : Value::MakeNil();
            EXPECT_EQ(bolt->GetLineRenderer().type, kept.type) << "the line renderer keeps the bad value";
        }
    }
    // After all the refused calls the mesh from the construction still has its 4 + 3 subsets, and
    // the main bolt's is still empty.
    EXPECT_EQ(SubsetCount(), 7u);
    EXPECT_FALSE(HasBuffers(0));
}

/*
 * Drives the script functions for an object's curves through the test host, and checks both what a
 * script gets back and what the Curve objects then hold. Each case opens a host scope first; the
 * fixture's call helper then puts the object's handle in front of the arguments, so a case names
 * just the curve index and its values. The shape attributes come into being with the first curve,
 * so Shape() is of use from then on. The cases cover editing curves and points, evaluation by arc
 * length against point spacing, and colours blended along a curve.
 */
#include <cmath>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

struct P {
    float x, y, z;
};

// A bare object of the host; curves are added through the functions.
class ScriptAPIShapeCurve : public ::testing::Test {
protected:
    void SetUp() override { object = host.AddObject(5); }
    // Runs before the members are destroyed, so the attributes go while the host and the kernel
    // still exist.
    void TearDown() override { object->DestroyAttributes(Object::kAttributeShape, false); }

    // Takes the arguments by value because the object's handle is inserted in front; callers pass
    // what follows the handle.
    Host::CallResult Call(Slot slot, std::vector<Value> arguments) {
        arguments.insert(arguments.begin(), host.H(kObject, object));
        return host.Call(slot, arguments);
    }
    // A new curve of that type through the points; its index.
    u32 AddCurve(float type, std::initializer_list<P> points) {
        EXPECT_TRUE(Call(Slot::shape_addCurve, {Host::N(type)}).results[0].GetBoolean());
        // The script function returns success and no index, so the index comes from the count: a
        // new curve goes at the end, and a count of 2 means index 1.
        const u32 index = static_cast<u32>(Call(Slot::shape_getCurveCount, {}).results[0].GetNumber()) - 1;
        for (const P& p : points) {
            Call(Slot::shape_addCurvePoint, {Host::N(index), Host::N(p.x), Host::N(p.y), Host::N(p.z)});
        }
        return index;
    }
    // Gives seven numbers for one call: x, y, z, then red, green, blue and opacity.
    std::vector<float> Evaluate(u32 curve, float t) {
        return Call(Slot::shape_evaluateCurve, {Host::N(curve), Host::N(t)}).Numbers();
    }
    float Length(u32 curve) { return Call(Slot::shape_getCurveLength, {Host::N(curve)}).results[0].GetNumber(); }
    ObjectShapeAttributes* Shape() const {
        return static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    }

    // Declared before the host so that it is built first and destroyed last.
    KernelScope kernel;
    Host host;
    Object* object = nullptr;
};

// Compares the position alone, so it takes the seven numbers of Evaluate as they are. The size
// check ends this helper, not the calling test, when too few values arrive.
void ExpectPoint(const std::vector<float>& values, P p, float tolerance) {
    ASSERT_GE(values.size(), 3u);
    EXPECT_NEAR(values[0], p.x, tolerance);
    EXPECT_NEAR(values[1], p.y, tolerance);
    EXPECT_NEAR(values[2], p.z, tolerance);
}

}  // namespace

TEST_F(ScriptAPIShapeCurve, CurvesAndPoints) {
    Host::Scope scope(host);
    EXPECT_EQ(Call(Slot::shape_getCurveCount, {}).results[0].GetNumber(), 0.0f);
    const u32 a = AddCurve(0, {{0, 0, 0}, {1, 2, 3}});
    ASSERT_NE(Shape(), nullptr) << "made by the first curve";
    EXPECT_NE(Shape()->GetFlags() & ObjectShapeAttributes::kFlagCurves, 0);
    // 259 is 256 + 3, so keeping the low 8 bits leaves type 3.
    const u32 b = AddCurve(259, {{5, 5, 5}});
    EXPECT_EQ(Shape()->GetCurveAt(b)->GetCurve().GetType(), 3) << "the low 8 bits";
    // Goes through host.Call directly because the fixture's helper would put the real object in
    // front; handle 0 names no object and the function answers false.
    EXPECT_FALSE(host.Call(Slot::shape_addCurve, {Value::MakeHandle(0), Host::N(0)}).results[0].GetBoolean());

    EXPECT_EQ(Call(Slot::shape_getCurvePointCount, {Host::N(a)}).results[0].GetNumber(), 2.0f);
    EXPECT_EQ(Call(Slot::shape_getCurvePoint, {Host::N(a), Host::N(1)}).Numbers(), (std::vector<float>{1, 2, 3}));
    // Out of range: zeros.
    EXPECT_EQ(Call(Slot::shape_getCurvePoint, {Host::N(a), Host::N(2)}).Numbers(), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Call(Slot::shape_getCurvePoint, {Host::N(7), Host::N(0)}).Numbers(), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Call(Slot::shape_getCurvePointCount, {Host::N(7)}).results[0].GetNumber(), 0.0f);

    Call(Slot::shape_setCurvePoint, {Host::N(a), Host::N(0), Host::N(-1), Host::N(0), Host::N(0)});
    // Index 2 is one past the last point of this curve. The count checked below stays 2, so
    // setting a point never appends one.
    Call(Slot::shape_setCurvePoint, {Host::N(a), Host::N(2), Host::N(9), Host::N(9), Host::N(9)});
    EXPECT_EQ(Call(Slot::shape_getCurvePoint, {Host::N(a), Host::N(0)}).Numbers(), (std::vector<float>{-1, 0, 0}));
    EXPECT_EQ(Call(Slot::shape_getCurvePointCount, {Host::N(a)}).results[0].GetNumber(), 2.0f);

    // NaN points are refused with a report.
    const auto nan = Call(Slot::shape_addCurvePoint, {Host::N(a), Host::N(std::nanf("")), Host::N(0), Host::N(0)});
    EXPECT_EQ(nan.log.size(), 1u);
    // An infinite coordinate is refused like NaN, and the point keeps its old x and z too, not
    // just the bad y.
    Call(Slot::shape_setCurvePoint, {Host::N(a), Host::N(1), Host::N(0), Host::N(INFINITY), Host::N(0)});
    EXPECT_EQ(Call(Slot::shape_getCurvePointCount, {Host::N(a)}).results[0].GetNumber(), 2.0f);
    EXPECT_EQ(Call(Slot::shape_getCurvePoint, {Host::N(a), Host::N(1)}).Numbers(), (std::vector<float>{1, 2, 3}));

    // Removing a point past the end removes nothing, yet the lengths are
    // dropped and the bounds flagged.
    Curve& curve = Shape()->GetCurveAt(a)->GetCurve();
    // Asking for the length makes the curve compute its lengths. Without this call the check below
    // that they were dropped could pass with nothing ever computed.
    EXPECT_GT(Length(a), 0.0f);
    // Cleared by hand, since the earlier edits may have left it set; the flag seen below then
    // comes from the removal.
    object->SetUpdateFlag(Object::kUpdateBoundsDirty, false);
    Call(Slot::shape_removeCurvePoint, {Host::N(a), Host::N(5)});
    EXPECT_EQ(curve.GetPointCount(), 2u);
    EXPECT_EQ(curve.GetFlags() & Curve::kFlagLengthsValid, 0);
    EXPECT_NE(object->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
    // With the first point gone, the former point 1 is read at index 0.
    Call(Slot::shape_removeCurvePoint, {Host::N(a), Host::N(0)});
    EXPECT_EQ(Call(Slot::shape_getCurvePoint, {Host::N(a), Host::N(0)}).Numbers(), (std::vector<float>{1, 2, 3}));

    // Removing a curve moves the later ones down; the flag stays.
    Call(Slot::shape_removeCurve, {Host::N(a)});
    EXPECT_EQ(Call(Slot::shape_getCurveCount, {}).results[0].GetNumber(), 1.0f);
    // The curve added second, with its single point (5, 5, 5), now answers to index 0, so an index
    // a script has stored is out of date after a removal.
    EXPECT_EQ(Call(Slot::shape_getCurvePoint, {Host::N(0), Host::N(0)}).Numbers(), (std::vector<float>{5, 5, 5}));
    Call(Slot::shape_removeCurve, {Host::N(0)});
    EXPECT_EQ(Call(Slot::shape_getCurveCount, {}).results[0].GetNumber(), 0.0f);
    EXPECT_NE(Shape()->GetFlags() & ObjectShapeAttributes::kFlagCurves, 0);
}

TEST_F(ScriptAPIShapeCurve, EvaluatesByArcLength) {
    Host::Scope scope(host);
    const u32 linear = AddCurve(0, {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}});
    // The segments are 1 and 3 long. Half of the total 4 is 2: one unit uses up the first segment
    // and the other goes up the second, giving (1, 1, 0).
    EXPECT_FLOAT_EQ(Length(linear), 4.0f);
    ExpectPoint(Evaluate(linear, 0.5f), {1, 1, 0}, 1e-5f);
    Vector3 spaced;
    // The false argument selects point spacing: t 0.5 over two segments is 1.0, exactly the middle
    // point, however long each segment is.
    Shape()->GetCurveAt(linear)->GetCurve().Evaluate(spaced, 0.5f, false);
    EXPECT_EQ(spaced.x, 1.0f) << "by point spacing the same t gives (1, 0, 0)";
    EXPECT_EQ(spaced.y, 0.0f);

    // Every type: P0 at 0, the last point at 1; t 7 acts as 1, -3 as 0.
    for (u8 type : {0, 1, 2, 3, 9}) {
        SCOPED_TRACE(static_cast<int>(type));
        const u32 c = AddCurve(type, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {6, 1, 2}});
        ExpectPoint(Evaluate(c, 0), {0, 0, 0}, 1e-5f);
        ExpectPoint(Evaluate(c, 1), {6, 1, 2}, 1e-5f);
        // Compared exactly, without a tolerance, because a clamped t must take the same path as
        // the end value itself.
        EXPECT_EQ(Evaluate(c, 7), Evaluate(c, 1));
        EXPECT_EQ(Evaluate(c, -3), Evaluate(c, 0));
        // NaN counts as the start of the curve and must not spread into the result.
        EXPECT_EQ(Evaluate(c, std::nanf("")), Evaluate(c, 0));
        EXPECT_GT(Length(c), 0.0f);
        const Curve& curve = Shape()->GetCurveAt(c)->GetCurve();
        // Stops before the last point, which starts no segment. A linear segment needs no samples,
        // while the other types, the unlisted 9 included, keep 31 for each point that starts one.
        for (u32 i = 0; i + 1 < curve.GetPointCount(); ++i) {
            EXPECT_EQ(curve.GetPoint(i).samples.GetCount(), type == 0 ? 0u : 31u) << i;
        }
        // Two points: a straight segment; one point: itself, length 0.
        const u32 two = AddCurve(type, {{0, 0, 0}, {4, 8, 0}});
        // A quarter of the way from the origin to (4, 8, 0) is (1, 2, 0) for each type in the
        // loop.
        ExpectPoint(Evaluate(two, 0.25f), {1, 2, 0}, 1e-5f);
        const u32 one = AddCurve(type, {{3, 4, 5}});
        // Zero tolerance: with a single point nothing is interpolated, so t must not alter the
        // value at all.
        ExpectPoint(Evaluate(one, 0.6f), {3, 4, 5}, 0.0f);
        EXPECT_EQ(Length(one), 0.0f);
    }

    // A 5-point Bezier's second group is P3, P4, P4, P4, a straight run
    // here: half its length lies half way along it.
    const u32 bezier = AddCurve(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 8, 0}});
    // The first four points run 3 units along x and the second group 8 units up, 11 together. At t
    // 7/11 the distance is 7, so 4 of the 8 units are done and y is 4.
    EXPECT_NEAR(Length(bezier), 11.0f, 1e-4f);
    ExpectPoint(Evaluate(bezier, 7.0f / 11.0f), {3, 4, 0}, 2e-2f);
    Vector3 group;
    // By spacing, 7/8 of four intervals is 3.5, so the second group is at u 0.5. P3 then weighs
    // 0.5 cubed, or 1/8, and y is 8 x 7/8 = 7, well past the half-way height.
    Shape()->GetCurveAt(bezier)->GetCurve().Evaluate(group, 7.0f / 8.0f, false);
    EXPECT_NEAR(group.y, 7.0f, 1e-4f) << "u 0.5 on P3, P4, P4, P4";

    // Evenly spaced points in a line: Catmull-Rom moves at constant speed
    // between the inner points, so arc length and position agree there.
    const u32 straight = AddCurve(3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_NEAR(Length(straight), 3.0f, 1e-4f);
    // These values put x at 1.2, 1.5 and 1.8, all between the inner points 1 and 2.
    for (float t : {0.4f, 0.5f, 0.6f}) {
        ExpectPoint(Evaluate(straight, t), {3 * t, 0, 0}, 1e-4f);
    }
}

TEST_F(ScriptAPIShapeCurve, ColoursAndOpacities) {
    Host::Scope scope(host);
    const u32 c = AddCurve(0, {{0, 0, 0}, {2, 0, 0}});
    // A curve whose colours were never set is opaque white along its whole length.
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const auto values = Evaluate(c, t);
        ASSERT_EQ(values.size(), 7u);
        EXPECT_EQ(std::vector<float>(values.begin() + 3, values.end()), (std::vector<float>{1, 1, 1, 1})) << t;
    }
    // Channels are clamped to 0-1, multiplied by 255 and truncated: 2 gives FF, -1 gives 00 and
    // 0.5 gives 127.5, stored as 7F. The packed order is red, green, blue, opacity from the high
    // byte down.
    Call(Slot::shape_setCurveStartColor, {Host::N(c), Host::N(2), Host::N(-1), Host::N(0.5f)});
    EXPECT_EQ(Shape()->GetCurveAt(c)->GetStartColor(), 0xFF007FFFu);
    EXPECT_EQ(Call(Slot::shape_getCurveStartColor, {Host::N(c)}).Numbers(), (std::vector<float>{1, 0, 127 / 255.0f}));
    Call(Slot::shape_setCurveStartOpacity, {Host::N(c), Host::N(0.5f)});
    EXPECT_EQ(Shape()->GetCurveAt(c)->GetStartColor(), 0xFF007F7Fu) << "the colour kept";
    // NaN becomes 0 and 1e30 saturates at FF before any conversion can overflow; the opacity of -2
    // then clears the low byte.
    Call(Slot::shape_setCurveEndColor, {Host::N(c), Host::N(0), Host::N(std::nanf("")), Host::N(1e30f)});
    Call(Slot::shape_setCurveEndOpacity, {Host::N(c), Host::N(-2)});
    EXPECT_EQ(Shape()->GetCurveAt(c)->GetEndColor(), 0x0000FF00u);
    EXPECT_EQ(Call(Slot::shape_getCurveEndColor, {Host::N(c)}).Numbers(), (std::vector<float>{0, 0, 1}));

    // Each channel is the mean of the two ends. Red goes from 1 to 0 and gives 0.5, and opacity
    // goes from 127/255 to 0. The stored bytes are blended, so the script's 0.5 takes part as
    // 127/255.
    const auto half = Evaluate(c, 0.5f);
    ASSERT_EQ(half.size(), 7u);
    ExpectPoint(half, {1, 0, 0}, 1e-6f);
    EXPECT_FLOAT_EQ(half[3], 0.5f);
    EXPECT_FLOAT_EQ(half[4], 0.0f);
    EXPECT_FLOAT_EQ(half[5], (127 / 255.0f + 1.0f) / 2);
    EXPECT_FLOAT_EQ(half[6], 127 / 255.0f / 2);

    // Bad indexes: zeros.
    EXPECT_EQ(Call(Slot::shape_getCurveStartColor, {Host::N(3)}).Numbers(), (std::vector<float>{0, 0, 0}));
    // The result keeps its seven values for a bad index, with the opacity 0 as well and not the
    // default 1.
    EXPECT_EQ(Evaluate(3, 0.5f), (std::vector<float>(7, 0.0f)));
    EXPECT_EQ(Length(3), 0.0f);
}

// The shape family's curves: the list of 3D curves a shape holds, their
// control points in the object's local space, start and end colours, and
// points and lengths by arc length.

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/ScriptAPI/ScriptAPIPoints.h"
#include "EngineCore/ScriptAPI/ScriptAPIShape.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using namespace ShapeLookup;

namespace {

// Result of FindCurve. A non-null curve implies a non-null shape, so the functions below test
// curve alone before they use the rest.
struct Found {
    Object* object = nullptr;
    ObjectShapeAttributes* shape = nullptr;
    ShapeCurve* curve = nullptr;
};

// The object, its shape and curve argument 1; curves need the has-curves
// flag when hasCurves is set.
Found FindCurve(const ScriptAPIArguments& args, bool hasCurves = false) {
    Found f;
    f.object = ObjectOf(args);
    f.shape = ShapeOf(f.object);
    // The flag test is opt-in: removing a curve, removing a point and evaluating ask for it, while
    // the other callers reach a curve whether or not the flag is set. Argument 1 is read only once
    // the shape has passed.
    if (f.shape != nullptr && (!hasCurves || (f.shape->GetFlags() & ObjectShapeAttributes::kFlagCurves) != 0)) {
        f.curve = f.shape->GetCurveAt(args.Unsigned(1));
    }
    return f;
}

// The curves count in the object's box.
void BoundsChanged(Object* object) {
    Object::InvalidateHierarchy(object, true, false);
}

// x 255, truncated toward zero, clamped to 0..255; NaN gives 0.
u32 ColorByte(float value) {
    const float scaled = value * 255.0f;
    // Written as a negation so that NaN, which fails any ordered comparison, takes this branch
    // along with zero and the negatives. Converting NaN to u32 would be undefined.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    // The upper limit is tested before the cast because a float beyond the range of u32 has no
    // defined conversion. 0.5 scales to 127.5 and gives 127; 1.0 and 3.0 both give 255.
    return scaled >= 255.0f ? 255u : static_cast<u32>(scaled);
}

// The three colour bytes of arguments 2-4 in place of the word's, the
// opacity byte kept.
u32 WithColor(u32 word, const ScriptAPIArguments& args) {
    // ColorByte never exceeds 255, so the shifted bytes cannot spill into each other. Colour (1,
    // 0.5, 0) over the word 0x000000C0 gives 0xFF7F00C0.
    return ColorByte(args.Number(2)) << 24 | ColorByte(args.Number(3)) << 16 | ColorByte(args.Number(4)) << 8 |
           (word & 0xFFu);
}

u32 WithOpacity(u32 word, const ScriptAPIArguments& args) {
    // The mask keeps the upper 24 bits. Opacity 0.25 scales to 63.75, so 0xFF7F00C0 becomes
    // 0xFF7F003F.
    return (word & ~0xFFu) | ColorByte(args.Number(2));
}

// byte / 255 for every byte, made at compile time: evaluations take their
// eight colour channels from here rather than dividing (the values are
// those of the division).
struct ByteUnits {
    // value() zero-fills the array first, since a constexpr constructor had to initialise all
    // members before C++20.
    constexpr ByteUnits() : value() {
        for (u32 i = 0; i < 256; ++i) {
            value[i] = static_cast<float>(i) / 255.0f;
        }
    }
    float value[256];
};
constexpr ByteUnits kByteUnits;

float Channel(u32 word, u32 shift) {
    // The mask limits the index to 0..255, exactly the table's size, for any word. Because
    // ColorByte truncates, a colour set as 0.5 reads back as 127 / 255, about 0.498.
    return kByteUnits.value[(word >> shift) & 0xFFu];
}

i32 PutColor(ScriptAPIResults& out, const ShapeCurve* curve, bool end) {
    // A missing curve is treated as the word 0, so the script still gets three numbers, all zero.
    const u32 word = curve == nullptr ? 0u : (end ? curve->GetEndColor() : curve->GetStartColor());
    // Runs for shifts 24, 16 and 8 and stops at 0, which leaves the opacity byte out of the
    // results.
    for (u32 shift = 24; shift >= 8; shift -= 8) {
        out.Number(Channel(word, shift));
    }
    return out.Done();
}

}  // namespace

i32 AIAPI::shape::addCurve(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_addCurve, argc, arguments);
    ScriptAPIResults out(results);
    // Goes through EnsureShape, where the other curve functions use ShapeOf and do nothing for an
    // object without a shape.
    ObjectShapeAttributes* shape = EnsureShape(ObjectOf(args));
    ShapeCurve* curve = shape != nullptr ? shape->AddCurve() : nullptr;
    if (curve != nullptr) {
        curve->GetCurve().SetType(args.Byte(1));
    }
    out.Boolean(curve != nullptr);
    return out.Done();
}

i32 AIAPI::shape::removeCurve(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_removeCurve, argc, arguments);
    const Found f = FindCurve(args, true);
    if (f.curve != nullptr) {
        // FindCurve has already resolved this index to a curve. After the removal f.curve is not
        // touched again; only the object is needed, to flag its bounds.
        f.shape->RemoveCurveAt(args.Unsigned(1));
        BoundsChanged(f.object);
    }
    return 0;
}

i32 AIAPI::shape::getCurveCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getCurveCount, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectShapeAttributes* shape = ShapeOf(ObjectOf(args));
    // The has-curves flag plays no part here: the count is reported as the shape holds it, and 0
    // stands for no shape.
    out.Unsigned(shape != nullptr ? shape->GetCurveCount() : 0);
    return out.Done();
}

i32 AIAPI::shape::addCurvePoint(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_addCurvePoint, argc, arguments);
    const Found f = FindCurve(args);
    Vector3 p;
    // The order matters: p holds coordinates only after FinitePoint accepts arguments 2-4, and the
    // bounds are flagged only when AddPoint reports that it took the point.
    if (f.curve != nullptr && ScriptAPI::FinitePoint(args, 2, p) && f.curve->GetCurve().AddPoint(p)) {
        BoundsChanged(f.object);
    }
    return 0;
}

i32 AIAPI::shape::removeCurvePoint(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_removeCurvePoint, argc, arguments);
    const Found f = FindCurve(args, true);
    if (f.curve != nullptr) {
        // Any index: a bad one removes nothing but still drops the lengths.
        f.curve->GetCurve().RemovePoint(args.Unsigned(2));
        // Flagged on this path even when the index matched no point.
        BoundsChanged(f.object);
    }
    return 0;
}

i32 AIAPI::shape::getCurvePointCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getCurvePointCount, argc, arguments);
    ScriptAPIResults out(results);
    const Found f = FindCurve(args);
    out.Unsigned(f.curve != nullptr ? f.curve->GetCurve().GetPointCount() : 0);
    return out.Done();
}

i32 AIAPI::shape::getCurvePoint(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getCurvePoint, argc, arguments);
    ScriptAPIResults out(results);
    const Found f = FindCurve(args);
    const u32 index = args.Unsigned(2);
    Vector3 p = {0.0f, 0.0f, 0.0f};
    // Indices start at 0, so three points allow 0 to 2. Anything else returns (0, 0, 0), which a
    // script cannot tell from a real point at the origin without asking for the point count.
    if (f.curve != nullptr && index < f.curve->GetCurve().GetPointCount()) {
        p = f.curve->GetCurve().GetPoint(index).position;
    }
    out.Number(p.x);
    out.Number(p.y);
    out.Number(p.z);
    return out.Done();
}

i32 AIAPI::shape::setCurvePoint(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setCurvePoint, argc, arguments);
    const Found f = FindCurve(args);
    const u32 index = args.Unsigned(2);
    Vector3 p;
    // The curve is tested first because the index check needs it. The new position, arguments 3-5,
    // is looked at last, and any failure leaves the point as it was.
    if (f.curve == nullptr || index >= f.curve->GetCurve().GetPointCount() || !ScriptAPI::FinitePoint(args, 3, p)) {
        return 0;
    }
    f.curve->GetCurve().SetPointPosition(index, p);
    BoundsChanged(f.object);
    return 0;
}

i32 AIAPI::shape::setCurveStartColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setCurveStartColor, argc, arguments);
    if (ShapeCurve* curve = FindCurve(args).curve) {
        // Read, change, write back: the current word supplies the opacity byte that WithColor
        // keeps. A colour moves no point, so the bounds are not flagged.
        curve->SetStartColor(WithColor(curve->GetStartColor(), args));
    }
    return 0;
}

i32 AIAPI::shape::setCurveEndColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setCurveEndColor, argc, arguments);
    if (ShapeCurve* curve = FindCurve(args).curve) {
        curve->SetEndColor(WithColor(curve->GetEndColor(), args));
    }
    return 0;
}

i32 AIAPI::shape::setCurveStartOpacity(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setCurveStartOpacity, argc, arguments);
    if (ShapeCurve* curve = FindCurve(args).curve) {
        // Opacity shares the word with the colour, so it is stored through the colour setter with
        // the upper three bytes unchanged.
        curve->SetStartColor(WithOpacity(curve->GetStartColor(), args));
    }
    return 0;
}

i32 AIAPI::shape::setCurveEndOpacity(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setCurveEndOpacity, argc, arguments);
    if (ShapeCurve* curve = FindCurve(args).curve) {
        curve->SetEndColor(WithOpacity(curve->GetEndColor(), args));
    }
    return 0;
}

i32 AIAPI::shape::getCurveStartColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getCurveStartColor, argc, arguments);
    ScriptAPIResults out(results);
    return PutColor(out, FindCurve(args).curve, false);
}

i32 AIAPI::shape::getCurveEndColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getCurveEndColor, argc, arguments);
    ScriptAPIResults out(results);
    return PutColor(out, FindCurve(args).curve, true);
}

i32 AIAPI::shape::evaluateCurve(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_evaluateCurve, argc, arguments);
    ScriptAPIResults out(results);
    ShapeCurve* curve = FindCurve(args, true).curve;
    if (curve == nullptr) {
        // Seven zeros match the seven results of the normal path: three coordinates, then four
        // colour channels.
        for (u32 i = 0; i < 7; ++i) {
            out.Number(0.0f);
        }
        return out.Done();
    }
    const float given = args.Number(2);
    // NaN counts as 0.
    const float t = given > 0.0f ? (given < 1.0f ? given : 1.0f) : 0.0f;
    Vector3 p;
    // The clamped t places the point and also blends the colours below, so both describe the same
    // spot on the curve.
    curve->GetCurve().Evaluate(p, t, true);
    out.Number(p.x);
    out.Number(p.y);
    out.Number(p.z);
    const u32 start = curve->GetStartColor();
    const u32 end = curve->GetEndColor();
    // No loop condition, since shift is unsigned: a test for shift >= 0 would always hold, and 0 -
    // 8 would wrap to a huge value. The break after shift 0 ends it, with opacity as the last
    // channel.
    for (u32 shift = 24;; shift -= 8) {
        const float from = Channel(start, shift);
        const float to = Channel(end, shift);
        // Linear blend of the two ends. With a start channel of 255, an end channel of 0 and t =
        // 0.25 this gives 1 + 0.25 * (0 - 1) = 0.75.
        out.Number(from + t * (to - from));
        if (shift == 0) {
            break;
        }
    }
    return out.Done();
}

i32 AIAPI::shape::getCurveLength(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getCurveLength, argc, arguments);
    ScriptAPIResults out(results);
    ShapeCurve* curve = FindCurve(args).curve;
    // 0 stands for a missing curve as well as for a curve that has no length.
    out.Number(curve != nullptr ? curve->GetCurve().GetLength() : 0.0f);
    return out.Done();
}

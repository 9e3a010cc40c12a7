// PowerBolt: construction from the script's settings, start, the per-frame
// update with its timers, the random walks, new targets and the choice of
// branchings. The geometry is in PowerBoltGeometry.cpp.

#include "Common/KVRX/PowerBolt.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "Common/KVRX/EngineCalls.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using pEngine::Vector3;

namespace {

// Name of the AI model on the renderer object whose variables ReadLineRendererSettings reads.
constexpr const char* kModelName = "LineRenderer";
// Keeps a draw in [0, 1) below 1.
constexpr float kBelowOne = 1.0f - 0.000001f;

constexpr const char* kNotAHandle =
    "PowerBolt::UpdateBoltRenderer: first argument should be a handle to the BoltRenderer object created using "
    "korva.createBoltRenderer.";
constexpr const char* kNoMesh =
    "PowerBolt::UpdateBoltRenderer: Could not find mesh shape on line renderer object! Have you initialized the "
    "LineRenderer object?";
constexpr const char* kBadCamera = "PowerBolt::UpdateBoltRenderer: Invalid argument #2. Handler on camera expected.";
constexpr const char* kNoSubBolt =
    "PowerBolt::AddNewTarget: No more subBolt available, increase the nMaxBolts variable";

// Error numbers of start and update; the later checks add these.
constexpr i32 kStartErrors = 207;
constexpr i32 kUpdateErrors = 328;
// TakeHandles adds these offsets to the base it is given, so a start logs 207, 214 or 220 and an
// update 328, 335 or 341. The number alone tells which call and which check failed.
constexpr i32 kNoMeshOffset = 7;
constexpr i32 kBadCameraOffset = 13;

// Defaults of the settings that refusals and caps fall back on.
constexpr u32 kDefaultAtlasLines = 4;
constexpr u32 kDefaultAtlasColumns = 4;
constexpr u32 kDefaultEndImageLine = 3;
constexpr u32 kDefaultBranchingImages = 4;
constexpr float kDefaultBoltSegmentLength = 4.0f;
constexpr float kDefaultSubBoltSegmentLength = 2.0f;

// The format attribute makes the compiler check the variadic arguments against the printf text, as
// it does for printf itself.
void Warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Warn(const char* format, ...) {
    // vsnprintf cuts a longer message to 255 characters and still ends it with a zero, so a long
    // warning is shortened and does not overrun the buffer.
    char text[256];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    kvrx::Do(Slot::log_warning, {kvrx::Text(text)});
}

i64 Clamp(i64 value, i64 low, i64 high) {
    return value < low ? low : (value > high ? high : value);
}

i32 SaturateI32(i64 value) {
    return value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : static_cast<i32>(value));
}

}  // namespace

// ---- bolt records ----

void PowerBolt::Bolt::Start(const Vector3& targetPoint) {
    // Starting builds no geometry. The negative changeTimer makes the next Tick report kShapeDue
    // whatever the frame time, and UpdateBoltRenderer then builds the shape.
    target = targetPoint;
    remaining = duration;
    bActive = 1;
    changeTimer = -1.0f;
}

// Advances the life and shape timers and returns what the caller has to do. Both flags can come
// back from one call, because the shape timer still runs on the tick that ends the life; the
// caller must therefore test kExpired first. An inactive bolt returns 0 and its timers stand
// still.
u32 PowerBolt::Bolt::Tick(float dt) {
    if (bActive == 0) {
        return 0;
    }
    u32 flags = 0;
    // A life that reaches exactly 0 ends too: 0 also means "unlimited".
    if (remaining > 0.0f) {
        remaining -= dt;
        if (remaining <= 0.0f) {
            bActive = 0;
            flags |= kExpired;
        }
    }
    changeTimer -= dt;
    if (changeTimer < 0.0f) {
        flags |= kShapeDue;
    }
    return flags;
}

// ---- construction ----

PowerBolt::PowerBolt(i32 argc, const Value* args) {
    const pEngine::ScriptArgs in(argc, args);
    hLineRenderer = in.At(kArgLineRenderer);
    // The order matters: the refusals need the settings read, and the derived values below divide
    // by counts that the refusals have made non-zero. The widths also need nImageRatio, which
    // comes from the renderer object and not from the arguments.
    ReadSettings(argc, args);
    RefuseBadSettings();
    ReadLineRendererSettings();

    Settings& s = settings;
    // endImageLine is zero-based and splits the atlas into regular lines above and end lines from
    // there on. With the defaults of 4 columns, 4 lines and endImageLine 3, that gives 12 regular
    // cells and 4 end cells, each 0.25 by 0.25.
    s.regularCellCount = s.nTextureBoltsNbColumns * s.endImageLine;
    s.endCellCount = s.nTextureBoltsNbColumns * (s.nTextureBoltsNbLines - s.endImageLine);
    s.cellWidth = 1.0f / static_cast<float>(s.nTextureBoltsNbColumns);
    s.cellHeight = 1.0f / static_cast<float>(s.nTextureBoltsNbLines);
    s.branchingImageWidth = 1.0f / static_cast<float>(s.nTextureBranchingNbImages);
    s.subBoltWidth = s.nSubBoltSegmentLength * s.nImageRatio;
    s.boltWidth = s.nBoltSegmentLength * s.nImageRatio;

    bolts.resize(static_cast<size_t>(s.nMaxBolts));
    for (size_t j = 0; j < bolts.size(); ++j) {
        Bolt& bolt = bolts[j];
        // Record 0 is the main bolt, the others are sub-bolts. The main bolt's duration of -1
        // fails the "remaining > 0" test in Tick, so it does not expire; a sub-bolt duration of 0
        // or less has the same effect.
        bolt.startWidth = bolt.endWidth = j == 0 ? s.boltWidth : s.subBoltWidth;
        bolt.duration = j == 0 ? -1.0f : s.nSubBoltDuration;
    }
    // Sub-bolt j keeps its start index in entry j - 1. RefuseBadSettings leaves at least one
    // record, so the size cannot wrap below 0.
    subBoltStartIndices.assign(bolts.size() - 1, 0);
    SetUpMesh();
}

PowerBolt::~PowerBolt() = default;

// Takes each argument or, where it is absent, its default. Values are stored as given;
// RefuseBadSettings corrects them afterwards, so nothing may divide by them or size memory from
// them before that.
void PowerBolt::ReadSettings(i32 argc, const Value* args) {
    const pEngine::ScriptArgs in(argc, args);
    Settings& s = settings;
    auto number = [&](i32 i, float fallback) { return in.Has(i) ? in.Number(i) : fallback; };
    auto signedCount = [&](i32 i, i32 fallback) { return in.Has(i) ? in.Int(i) : fallback; };
    auto unsignedCount = [&](i32 i, u32 fallback) { return in.Has(i) ? in.UInt(i) : fallback; };
    auto text = [&](i32 i) {
        const char* t = in.Text(i);
        return std::string(t != nullptr ? t : "");
    };
    s.nMaxSegments = signedCount(kArgMaxSegments, 50);
    s.stretch = number(kArgStretch, 0.5f);
    s.nBoltSegmentLength = number(kArgBoltSegmentLength, kDefaultBoltSegmentLength);
    s.nSubBoltSegmentLength = number(kArgSubBoltSegmentLength, kDefaultSubBoltSegmentLength);
    s.nInacurracy = number(kArgInaccuracy, 0.2f);
    s.nMaxBolts = signedCount(kArgMaxBolts, 4);
    s.nSubBoltHeightIndexMin = signedCount(kArgSubBoltHeightIndexMin, 4);
    s.nSubBoltHeightIndexMax = signedCount(kArgSubBoltHeightIndexMax, 7);
    s.nBoltHeight = number(kArgBoltHeight, 30.0f);
    s.nStartPointRandomX = number(kArgStartPointRandomX, 10.0f);
    s.nStartPointRandomZ = number(kArgStartPointRandomZ, 10.0f);
    s.nBoltChangeTimeMin = number(kArgBoltChangeTimeMin, 0.07f);
    s.nBoltChangeTimeMax = number(kArgBoltChangeTimeMax, 0.1f);
    s.nSubBoltChangeTimeMin = number(kArgSubBoltChangeTimeMin, 0.1f);
    s.nSubBoltChangeTimeMax = number(kArgSubBoltChangeTimeMax, 0.2f);
    s.nSubBoltDuration = number(kArgSubBoltDuration, 2.0f);
    s.nTextureBoltsNbLines = unsignedCount(kArgTextureBoltsNbLines, kDefaultAtlasLines);
    s.nTextureBoltsNbColumns = unsignedCount(kArgTextureBoltsNbColumns, kDefaultAtlasColumns);
    // Unsigned: a line number of 0 wraps, and is refused below.
    s.endImageLine = unsignedCount(kArgTextureBoltsEndImageLineNum, kDefaultEndImageLine + 1) - 1;
    s.sMaterialBoltsName = text(kArgMaterialBoltsName);
    s.sMaterialBranchingName = text(kArgMaterialBranchingName);
    s.nMinBranchings = unsignedCount(kArgMinBranchings, 1);
    s.nMaxBranchings = unsignedCount(kArgMaxBranchings, 3);
    s.nBranchingChangeTimeMin = number(kArgBranchingChangeTimeMin, 0.1f);
    s.nBranchingChangeTimeMax = number(kArgBranchingChangeTimeMax, 0.2f);
    s.nTextureBranchingNbImages = unsignedCount(kArgTextureBranchingNbImages, kDefaultBranchingImages);
    s.nBoltEmissiveFrequency = number(kArgBoltEmissiveFrequency, 700.0f);
    s.nBoltMaxEmissiveFactor = number(kArgBoltMaxEmissiveFactor, 0.3f);
    // Colour parts come in on a scale of 256: 128 becomes 0.5, and 255 becomes just under 1.
    s.emissiveColor = {number(kArgEmissiveRed, 0.0f) / 256.0f, number(kArgEmissiveGreen, 0.0f) / 256.0f,
                       number(kArgEmissiveBlue, 0.0f) / 256.0f};
}

// Settings that would divide by zero, index outside the atlas, exhaust
// memory or overflow 16-bit indices: one warning each, then a default or
// the nearest allowed value.
void PowerBolt::RefuseBadSettings() {
    Settings& s = settings;
    // The three atlas values are replaced together, since they are only valid in relation to each
    // other. An end line argument of 0 has wrapped to the largest u32 and fails the last test;
    // adding 1 in the warning wraps it back, so the message shows the 0 that was passed.
    if (s.nTextureBoltsNbLines == 0 || s.nTextureBoltsNbColumns == 0 || s.endImageLine >= s.nTextureBoltsNbLines) {
        Warn("PowerBolt: bolt atlas of %u lines, %u columns, end images from line %u refused; using %u, %u, %u",
             s.nTextureBoltsNbLines, s.nTextureBoltsNbColumns, s.endImageLine + 1, kDefaultAtlasLines,
             kDefaultAtlasColumns, kDefaultEndImageLine + 1);
        s.nTextureBoltsNbLines = kDefaultAtlasLines;
        s.nTextureBoltsNbColumns = kDefaultAtlasColumns;
        s.endImageLine = kDefaultEndImageLine;
    }
    if (s.nTextureBranchingNbImages == 0) {
        Warn("PowerBolt: 0 branching images refused; using %u", kDefaultBranchingImages);
        s.nTextureBranchingNbImages = kDefaultBranchingImages;
    }
    // At least one record must remain, because the start, the update and the walks use bolts[0]
    // without checking the size.
    if (s.nMaxBolts < 1 || s.nMaxBolts > kMaxBoltRecords) {
        const i32 kept = s.nMaxBolts < 1 ? 1 : kMaxBoltRecords;
        Warn("PowerBolt: nMaxBolts %d out of 1 to %d; using %d", s.nMaxBolts, kMaxBoltRecords, kept);
        s.nMaxBolts = kept;
    }
    // The maximum is capped before the minimum is compared with it, so the minimum is held to the
    // value really used. FreshBranchingCount relies on min <= max: its unsigned span would wrap
    // otherwise.
    if (s.nMaxBranchings > kMaxBranchingSlots) {
        Warn("PowerBolt: nMaxBranchings %u above %u; using %u", s.nMaxBranchings, kMaxBranchingSlots,
             kMaxBranchingSlots);
        s.nMaxBranchings = kMaxBranchingSlots;
    }
    if (s.nMinBranchings > s.nMaxBranchings) {
        Warn("PowerBolt: nMinBranchings %u above nMaxBranchings %u; using %u", s.nMinBranchings, s.nMaxBranchings,
             s.nMaxBranchings);
        s.nMinBranchings = s.nMaxBranchings;
    }
    // 0 is allowed and means a straight bolt with two points, the start and the target.
    if (s.nMaxSegments < 0 || s.nMaxSegments > kMaxSegmentsCap) {
        const i32 kept = s.nMaxSegments < 0 ? 0 : kMaxSegmentsCap;
        Warn("PowerBolt: nMaxSegments %d out of 0 to %d; using %d", s.nMaxSegments, kMaxSegmentsCap, kept);
        s.nMaxSegments = kept;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    // A step of 0 would leave the walk in GeneratePoints standing still until its segment limit.
    if (!(s.nBoltSegmentLength > 0.0f)) {
        Warn("PowerBolt: bolt segment length %g refused; using %g", static_cast<double>(s.nBoltSegmentLength),
             static_cast<double>(kDefaultBoltSegmentLength));
        s.nBoltSegmentLength = kDefaultBoltSegmentLength;
    }
    if (!(s.nSubBoltSegmentLength > 0.0f)) {
        Warn("PowerBolt: sub-bolt segment length %g refused; using %g", static_cast<double>(s.nSubBoltSegmentLength),
             static_cast<double>(kDefaultSubBoltSegmentLength));
        s.nSubBoltSegmentLength = kDefaultSubBoltSegmentLength;
    }
}

void PowerBolt::ReadLineRendererSettings() {
    // Reads one variable of the renderer object's model as a number; index settings therefore
    // arrive as floats and are converted below.
    auto read = [this](const char* name) {
        return kvrx::Call(Slot::object_getAIVariable, {hLineRenderer, kvrx::Text(kModelName), kvrx::Text(name)})
            .Number(0);
    };
    Settings& s = settings;
    s.nBranchingSegmentLengthMin = read("nBranchingSegmentLengthMin");
    s.nBranchingSegmentLengthMax = read("nBranchingSegmentLengthMax");
    s.nBranchingAngleFromVerticalMin = read("nBranchingAngleFromVerticalMin");
    s.nBranchingAngleFromVerticalMax = read("nBranchingAngleFromVerticalMax");
    s.nBranchingStartIndexMin = FloatToI32(read("nBranchingStartIndexMin"));
    s.nBranchingStartIndexMax = FloatToI32(read("nBranchingStartIndexMax"));
    s.nImageRatio = read("nImageRatio");
}

// ---- start and update ----

bool PowerBolt::TakeHandles(i32 argc, const Value* args, i32 first, Value* camera) {
    const pEngine::ScriptArgs in(argc, args);
    // The renderer handle is taken anew at each start and update, and the mesh is looked up again
    // from it. It is stored before it is checked, so a refused call still replaces the old one.
    hLineRenderer = in.At(1);
    *camera = in.At(2);
    // The checks run in the order of dependence: the mesh lookup needs a valid renderer handle.
    // The first failure is logged and returns false, and both callers then leave before touching
    // any bolt or timer.
    if (!in.IsHandle(1)) {
        kvrx::Do(Slot::log_error, {kvrx::Num(static_cast<float>(first)), kvrx::Text(kNotAHandle)});
        return false;
    }
    hMesh = kvrx::Call(Slot::shape_getMesh, {hLineRenderer}).At(0);
    if (!hMesh.IsTrue()) {
        kvrx::Do(Slot::log_error, {kvrx::Num(static_cast<float>(first + kNoMeshOffset)), kvrx::Text(kNoMesh)});
        return false;
    }
    if (!in.IsHandle(2)) {
        kvrx::Do(Slot::log_error,
                 {kvrx::Num(static_cast<float>(first + kBadCameraOffset)), kvrx::Text(kBadCamera)});
        return false;
    }
    return true;
}

void PowerBolt::StartBoltRenderer(i32 argc, const Value* args) {
    Value camera;
    if (!TakeHandles(argc, args, kStartErrors, &camera)) {
        return;
    }
    // The renderer object's position is the main bolt's target; the bolt comes down to it from
    // boltStart.
    const kvrx::EngineResults at = kvrx::Call(Slot::object_getTranslation, {hLineRenderer, kvrx::Num(0.0f)});
    const Vector3 p{at.Number(0), at.Number(1), at.Number(2)};
    bolts[0].Start(p);
    FaceCamera(camera);
    // With the defaults, the bolt starts 30 above the target, up to 10 to either side along
    // rendererRight and 0 to 10 back against rendererForward. The point is drawn once per start,
    // so later reshapes keep the same origin.
    const float a = Random(-settings.nStartPointRandomX, settings.nStartPointRandomX);
    const float b = Random(0.0f, settings.nStartPointRandomZ);
    boltStart = p + rendererRight * a + Vector3::UNIT_Y * settings.nBoltHeight - rendererForward * b;
    // Sub-bolts left from an earlier strike are erased and their records freed, so AddNewTarget
    // can use them again. The main bolt's old shape stays until the next update rebuilds it.
    for (size_t j = 1; j < bolts.size(); ++j) {
        if (bolts[j].bActive != 0) {
            ClearSubset(static_cast<i32>(j));
            bolts[j].bActive = 0;
        }
    }
    elapsedTime = 0.0f;
}

void PowerBolt::UpdateBoltRenderer(i32 argc, const Value* args) {
    Value camera;
    if (!TakeHandles(argc, args, kUpdateErrors, &camera)) {
        return;
    }
    const float dt = kvrx::Call(Slot::application_getLastFrameTime, {}).Number(0);
    elapsedTime += dt;
    UpdateEmissive();
    FaceCamera(camera);

    const u32 mainFlags = bolts[0].Tick(dt);
    // The main bolt is rebuilt before the branchings and sub-bolts because both take their start
    // points from its new points. ChooseBranchings also draws a new branching timer, so the check
    // below normally does not choose again in the same frame.
    if ((mainFlags & kShapeDue) != 0) {
        bolts[0].changeTimer = Random(settings.nBoltChangeTimeMin, settings.nBoltChangeTimeMax);
        ClearSubset(0);
        RegenerateBolt(0);
        ChooseBranchings(FreshBranchingCount());
    }
    branchingTimer -= dt;
    // Branchings also change on their own timer, between two shapes of the main bolt.
    if (!(branchingTimer > 0.0f)) {
        ChooseBranchings(FreshBranchingCount());
    }
    // A new main bolt reshapes every sub-bolt: they start on its points.
    for (size_t j = 1; j < bolts.size(); ++j) {
        // Tick must run for each sub-bolt even when the main bolt is due, or its life would not
        // count down. For an inactive record Tick gives 0, but the main bolt's flag can still lead
        // into the rebuild branch; RegenerateBolt returns there without drawing.
        const u32 flags = bolts[j].Tick(dt) | mainFlags;
        const i32 subset = static_cast<i32>(j);
        // Expiry comes first, so a sub-bolt whose life ends in this frame is erased and not
        // rebuilt.
        if ((flags & kExpired) != 0) {
            ClearSubset(subset);
        } else if ((flags & kShapeDue) != 0) {
            bolts[j].changeTimer = Random(settings.nSubBoltChangeTimeMin, settings.nSubBoltChangeTimeMax);
            ClearSubset(subset);
            RegenerateBolt(subset);
        }
    }
}

// ---- walks ----

void PowerBolt::RegenerateBolt(i32 j) {
    // Walks new points for one bolt and hands them to the geometry. The caller clears the subset
    // beforehand, so an early return here leaves the bolt invisible.
    Bolt& bolt = bolts[static_cast<size_t>(j)];
    if (bolt.bActive == 0) {
        return;
    }
    Vector3 start = boltStart;
    if (j > 0) {
        // A sub-bolt waits while the main bolt has no points.
        const i32 index = MainPointIndex(subBoltStartIndices[static_cast<size_t>(j - 1)]);
        if (index < 0) {
            return;
        }
        // The stored index is looked up again at each rebuild, so the sub-bolt follows the main
        // bolt's new shape while its own target stays fixed.
        start = bolts[0].points[static_cast<size_t>(index)];
    }
    GeneratePoints(j == 0, bolt.points, start, bolt.target, settings.nInacurracy);
    BuildBoltGeometry(j, bolt.points, bolt.startWidth, bolt.endWidth);
}

void PowerBolt::GeneratePoints(bool mainBolt, std::vector<Vector3>& points, const Vector3& start,
                               const Vector3& target, float inaccuracy) {
    const Settings& s = settings;
    points.clear();
    // Room for the longest walk: the start, nMaxSegments steps and the target, 52 points with the
    // default of 50.
    points.reserve(static_cast<size_t>(s.nMaxSegments) + 2);
    points.push_back(start);
    if (s.nMaxSegments <= 0) {
        points.push_back(target);
        return;
    }
    const float step = mainBolt ? s.nBoltSegmentLength : s.nSubBoltSegmentLength;
    // The walk stops once the target is closer than one step plus the inaccuracy. Both sides are
    // squared to spare a square root: for the default main bolt (0.2 + 4)² = 17.64, so it stops
    // below a distance of 4.2.
    const float near = (inaccuracy + step) * (inaccuracy + step);
    Vector3 cur = start;
    i32 steps = 0;
    for (;;) {
        const Vector3 d = target - cur;
        if (near > d.LengthSquared()) {
            break;
        }
        cur = cur + JitterDirection(d, inaccuracy) * step;
        points.push_back(cur);
        // Out of segments: the target is appended however far away it is, so the bolt still ends
        // there, with one long last segment.
        if (++steps >= s.nMaxSegments) {
            points.push_back(target);
            return;
        }
    }
    // The snap distance uses the main bolt's step for sub-bolts too.
    if (steps > 0 && (target - cur).Length() < (inaccuracy + s.nBoltSegmentLength) * s.stretch) {
        // Moves the last point onto the target instead of adding a very short segment. With the
        // defaults the limit is (0.2 + 4) * 0.5 = 2.1: a straight walk over 30 takes 7 steps, has
        // 2 left and snaps. The test for steps > 0 keeps the start point from being overwritten.
        points.back() = target;
    } else {
        points.push_back(target);
    }
}

Vector3 PowerBolt::JitterDirection(Vector3 d, float inaccuracy) {
    // Normalizing first makes the inaccuracy relative to a unit direction, whatever the distance
    // left. Normalizing again afterwards keeps each step exactly one segment long. The jitter is
    // added along the X and Y axes; Z changes just through the second normalization.
    d.Normalize();
    const float a = Random(-1.0f, 1.0f);
    const float b = Random(-1.0f, 1.0f);
    d = d + (Vector3::UNIT_X * a + Vector3::UNIT_Y * b) * inaccuracy;
    d.Normalize();
    return d;
}

// Replaces math.random for the draws of this class; a null source goes back to it. The context is
// stored as a bare pointer and handed to the source at each draw, so it must stay valid as long as
// the source is set.
void PowerBolt::SetRandomSource(RandomSource source, void* context) {
    mRandomSource = source;
    mRandomContext = context;
}

float PowerBolt::Random(float low, float high) {
    if (mRandomSource != nullptr) {
        return mRandomSource(mRandomContext, low, high);
    }
    return kvrx::Call(Slot::math_random, {kvrx::Num(low), kvrx::Num(high)}).Number(0);
}

// Draws a whole number from lo to hi, both included; hi must not be below lo. For 4 to 7 a draw of
// 0.6 gives floor(0.6 * 4) = 2, hence 6. The final clamp catches a float product that rounds up to
// the full span.
i64 PowerBolt::UniformIndex(i64 lo, i64 hi) {
    const float draw = std::floor(Random(0.0f, kBelowOne) * static_cast<float>(hi + 1 - lo));
    const i64 index = SaturateCast<i64>(static_cast<double>(draw)) + lo;
    return index < lo ? lo : (index > hi ? hi : index);
}

// Turns any index into a valid one for the main bolt's current points, or -1 when there are none.
// Stored indices need this because each rebuild can change the number of points.
i32 PowerBolt::MainPointIndex(i64 index) const {
    const size_t count = bolts[0].points.size();
    if (count == 0) {
        return -1;
    }
    return static_cast<i32>(Clamp(index, 0, static_cast<i64>(count) - 1));
}

// ---- targets and branchings ----

void PowerBolt::AddNewTarget(i32 argc, const Value* args) {
    // Finds the first free sub-bolt record; record 0 is skipped as the main bolt. When all are
    // busy the request is logged and dropped, and no running sub-bolt is cut short.
    size_t k = 1;
    while (k < bolts.size() && bolts[k].bActive != 0) {
        ++k;
    }
    if (k >= bolts.size()) {
        kvrx::Do(Slot::log_message, {kvrx::Text(kNoSubBolt)});
        return;
    }
    const pEngine::ScriptArgs in(argc, args);
    bolts[k].Start({in.Number(1), in.Number(2), in.Number(3)});
    // The range may fall below 0 while the main bolt has fewer than three
    // points; the index is kept into its points when it is used.
    const i64 n = static_cast<i64>(bolts[0].points.size());
    i64 hi = settings.nSubBoltHeightIndexMax;
    i64 lo = settings.nSubBoltHeightIndexMin;
    // hi is held to the last point but one, so a sub-bolt does not start on the main bolt's
    // target. With the defaults 4 to 7 and 6 main points, hi becomes 4, and lo then drops to 3:
    // the start is point 3 or 4.
    if (hi >= n - 1) {
        hi = n - 2;
    }
    if (hi <= lo) {
        lo = hi - 1;
    }
    // Drawn once per target and kept for the sub-bolt's whole life. The sub-bolt appears at the
    // next update, if the main bolt has points by then.
    subBoltStartIndices[k - 1] = SaturateI32(UniformIndex(lo, hi));
}

i32 PowerBolt::FreshBranchingCount() {
    const Settings& s = settings;
    // Both ends are included: with 1 to 3 the span is 3, and a draw of 0.5 gives floor(1.5) + 1 =
    // 2 branchings.
    const float span = static_cast<float>(s.nMaxBranchings + 1 - s.nMinBranchings);
    const i64 count = SaturateCast<i64>(std::floor(Random(0.0f, kBelowOne) * span) + static_cast<float>(s.nMinBranchings));
    return static_cast<i32>(Clamp(count, s.nMinBranchings, s.nMaxBranchings));
}

void PowerBolt::ChooseBranchings(i32 count) {
    const Settings& s = settings;
    // Branching subsets follow those of the bolts: with nMaxBolts 4, bolts use 0 to 3 and
    // branchings start at 4. The old ones must be cleared before branchingCount changes, or a
    // smaller new count would leave some of them on screen.
    for (i32 i = 0; i < branchingCount; ++i) {
        ClearSubset(s.nMaxBolts + i);
    }
    branchingCount = count;
    usedBranchingIndices.clear();
    branchingTimer = Random(s.nBranchingChangeTimeMin, s.nBranchingChangeTimeMax);
    const std::vector<Vector3>& main = bolts[0].points;
    for (i32 i = 0; i < count; ++i) {
        // Branchings wait for a main bolt with points.
        if (main.empty()) {
            continue;
        }
        const i64 n = static_cast<i64>(main.size());
        i64 hi = s.nBranchingStartIndexMax;
        if (hi >= n - 1) {
            hi = n - 2;
        }
        i64 lo = s.nBranchingStartIndexMin;
        // Lowering lo keeps hi - lo at 1 or more, which the division for the length below depends
        // on.
        if (hi <= lo) {
            lo = hi - 1;
        }
        i64 taken = 0;
        i32 point = -1;
        // Up to five draws look for a main point that has no branching yet; if all hit used ones,
        // this branching is left out and its subset stays empty. The limit ends the search when
        // there are fewer points than branchings.
        for (int draw = 0; draw < 5 && point < 0; ++draw) {
            const i64 index = UniformIndex(lo, hi);
            const i32 candidate = MainPointIndex(index);
            // The set holds the clamped point, since different indices can fall on the same one:
            // with two main points, -1 and 0 both mean point 0.
            if (usedBranchingIndices.insert(candidate).second) {
                // The unclamped index is kept for the length, so that its place between lo and hi
                // stays within 0 to 1.
                taken = index;
                point = candidate;
            }
        }
        if (point < 0) {
            continue;
        }
        const float along = static_cast<float>(taken - lo) / static_cast<float>(hi - lo);
        // Branchings get shorter towards the target: the maximum length at lo, the minimum at hi.
        // For lo 2, hi 6 and index 3, along is 0.25; lengths from 1 to 3 then give 1 + 0.75 * 2 =
        // 2.5.
        const float length = s.nBranchingSegmentLengthMin +
                             (1.0f - along) * (s.nBranchingSegmentLengthMax - s.nBranchingSegmentLengthMin);
        BuildBranching(s.nMaxBolts + i, main[static_cast<size_t>(point)], length);
    }
}

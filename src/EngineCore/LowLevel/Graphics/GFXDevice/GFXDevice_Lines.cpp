// GFXDevice's 3D lines: curves as line strips fading from a start to an end
// colour, and the editor's ground grid with its axes, written into the line
// ring like the overlay ring.
//
//  [SECTION] Helpers
//  [SECTION] Curves
//  [SECTION] Grid

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

using D = GFXDeviceGLES2;

constexpr u64 kLineVertexProgram = 52;
constexpr u64 kLineFragmentProgram = 62;
constexpr u32 kLineRingVertices = 512;
constexpr u32 kLines = 3;
constexpr u32 kLineStrip = 4;

// [SECTION] Helpers

void UnbindTextureUnits(const GFXDevice* device, GFXDeviceGLES2* driver) {
    const i32 units = device->Caps.MaxTextureUnits;
    const u32 count =
        units <= 0 ? 0
                   : (units > static_cast<i32>(D::kTextureUnitCount) ? D::kTextureUnitCount : static_cast<u32>(units));
    for (u32 u = 0; u < count; ++u) {
        TextureUnitState& unit = driver->TextureUnits[u];
        if (unit.TextureName != 0) {
            unit.TextureName = 0;
            unit.TextureFlags = 0;
            // TextureUnitsToBind only grows here, as it must reach past the highest changed unit.
            // Clearing unit 2 raises a 1 to 3 and leaves a 5 alone.
            if (driver->TextureUnitsToBind < u + 1) {
                driver->TextureUnitsToBind = u + 1;
            }
        }
    }
}

// Writes line vertices under a lock.
struct LineWriter {
    // out is the locked memory and written the number of vertices put so far. There is no bounds
    // check, so no more vertices may be put than were locked.
    u8* out;
    const GFXVertexFormat* layout;
    u32 stride;
    u32 written;

    void Put(float x, float y, float z, u32 rgba) {
        u8* v = out + static_cast<size_t>(written) * stride;
        const float p[3] = {x, y, z};
        std::memcpy(v + layout->position, p, sizeof(p));
        // The bytes are taken by shifts, so red comes first in memory on any byte order:
        // 0xFF0000FF is stored as 255, 0, 0, 255.
        const u8 c[4] = {static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
                         static_cast<u8>(rgba)};
        std::memcpy(v + layout->color, c, sizeof(c));
        ++written;
    }
};

// One channel from a to b at t, on values of 0..1, truncated and clamped.
u32 Mix(u32 a, u32 b, float t) {
    // From 0 to 255 at t 0.5 gives 127.5, cut to 127. A t beyond 0..1 may overshoot and is caught
    // by the clamp, which alpha needs because DrawCurvePath scales its t.
    const float fa = static_cast<float>(a) / 255.0f;
    const float fb = static_cast<float>(b) / 255.0f;
    const float v = (fa + (fb - fa) * t) * 255.0f;
    return v > 0.0f ? (v < 255.0f ? static_cast<u32>(v) : 255u) : 0u;  // NaN gives 0
}

// Where a run of n vertices goes in the ring: behind the last one when it
// fits, else at the start.
u32 Placement(const DynamicVertexRing& ring, u32 n) {
    // The sum is made in 64 bits so it can't wrap. With 512 vertices and End at 500, a run of 11
    // starts at 500; a run of 12 would reach exactly the buffer's end and starts at 0.
    return static_cast<u64>(ring.End) + n < ring.Buffer->GetCount() ? ring.End : 0u;
}

}  // namespace

// [SECTION] Curves

bool GFXDevice::BeginCurves() {
    // Sets up what all curves share; DrawCurvePath then draws each one and EndCurves turns the
    // line range off. The blend destination is left out here, since it depends on each curve's
    // additive option.
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || !EnsureLineVertices(kLineRingVertices)) {
        return false;
    }
    DynamicRangeFlags[kRangeLine] = 1;
    SetBoundIndexBuffer(nullptr);
    SetBoundVertexBuffer(Rings[kRingLine].Buffer);
    ReverseCulling = 0;
    LineWidth = 1.0f;
    ApplyViewport(1.0f);
    CommitRenderState();
    BindVertexAttributes();
    UnbindTextureUnits(this, driver);
    driver->SetPendingState(D::kDepthTest, 1);
    driver->SetPendingState(D::kDepthWrite, 1);
    driver->SetPendingState(D::kLightingEnable, 0);
    driver->SetPendingState(D::kBlendEnable, 1);
    driver->SetPendingState(D::kBlendSource, D::kBlendSourceAlpha);
    driver->SetPendingState(D::kCullEnable, 0);
    driver->SetPendingState(D::kFogEnable, 0);
    if (!BindSpecialProgram(kLineVertexProgram, kLineFragmentProgram, 0)) {
        // The caller skips its curves and calls no EndCurves: the range
        // must not stay on for the draws that follow.
        DynamicRangeFlags[kRangeLine] = 0;
        return false;
    }
    return true;
}

bool GFXDevice::DrawCurve(CurveRecord& record, u32 samplesPerSpan, u8 additive, float alphaScale) {
    return DrawCurvePath(record.Path, record.StartColor, record.EndColor, samplesPerSpan, additive, alphaScale);
}

bool GFXDevice::DrawCurvePath(Curve& curve, u32 startColor, u32 endColor, u32 samplesPerSpan, u8 additive,
                              float alphaScale) {
    const u32 points = curve.GetPointCount();
    // A line needs two points, and with both alpha bytes 0 nothing would show. Nothing to draw
    // counts as success; false is kept for a failed EnsureLineVertices.
    if (points < 2 || ((startColor | endColor) & 0xFFu) == 0 || !std::isfinite(alphaScale)) {
        return true;
    }
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return true;
    }
    CommitTransformConstants();
    driver->SetPendingState(D::kBlendDestination, additive != 0 ? D::kBlendOne : D::kBlendOneMinusSourceAlpha);
    driver->Commit();

    const u8 type = curve.GetType();
    const u32 samples = samplesPerSpan != 0 ? samplesPerSpan : 1u;
    // Linear curves use one vertex per point, others the samples of each span plus a closing one:
    // 4 points with 10 samples give 31. The 64-bit product can't overflow before it is cut to
    // kMaxCurveVertices.
    u64 wanted = type == Curve::kLinear ? points : static_cast<u64>(samples) * (points - 1) + 1;
    const u32 n = wanted > kMaxCurveVertices ? kMaxCurveVertices : static_cast<u32>(wanted);

    DynamicVertexRing& ring = Rings[kRingLine];
    const u32 before = ring.Buffer != nullptr ? ring.Buffer->GetCount() : 0u;
    if (!EnsureLineVertices(n)) {
        return false;
    }
    // A changed vertex count means the ring's buffer was altered after the attributes were bound,
    // so they are bound again.
    if (ring.Buffer->GetCount() != before) {
        BindVertexAttributes();
    }
    const u32 start = Placement(ring, n);
    if (type > Curve::kCatmullRom) {
        return true;
    }
    GFXVertexBuffer* buffer = ring.Buffer;
    if (!buffer->Lock(GFXVertexBuffer::kLockWrite, start, n, 0)) {
        return true;
    }
    LineWriter w{buffer->GetLockPointer(), &buffer->GetLayout(), buffer->GetStride(), 0};
    const u32 s = startColor;
    const u32 e = endColor;
    for (u32 i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        Vector3 p;
        if (type == Curve::kLinear) {
            p = curve.GetPoint(i).position;
        } else {
            curve.Evaluate(p, t, true);
        }
        // Each byte is mixed on its own. Alpha alone uses t * alphaScale: with a scale of 2 it
        // reaches its end value halfway along the curve and goes on past it until clamped.
        const u32 rgba = Mix(s >> 24, e >> 24, t) << 24 | Mix((s >> 16) & 0xFFu, (e >> 16) & 0xFFu, t) << 16 |
                         Mix((s >> 8) & 0xFFu, (e >> 8) & 0xFFu, t) << 8 | Mix(s & 0xFFu, e & 0xFFu, t * alphaScale);
        w.Put(p.x, p.y, p.z, rgba);
    }
    buffer->Unlock();
    // The run is recorded before DrawPrimitives; End also tells Placement where the next run may
    // start.
    ring.First = start;
    ring.End = start + n;
    PrimitiveType = kLineStrip;
    DrawPrimitives();
    return true;
}

bool GFXDevice::EndCurves() {
    DynamicRangeFlags[kRangeLine] = 0;
    return true;
}

// [SECTION] Grid

bool GFXDevice::DrawGrid(float spacing, i32 lineCount, const u32* minorColor, const u32* majorColor, u8 coloredAxes) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || !std::isfinite(spacing)) {
        return true;
    }
    const u32 lines = lineCount <= 0
                          ? 0u
                          : (lineCount > kMaxGridLines ? static_cast<u32>(kMaxGridLines) : static_cast<u32>(lineCount));
    // Each step has 8 segments of 2 vertices, and the axes add 5 segments, so 10 steps need 170
    // vertices. The writes below must fill exactly this many, since the whole range is drawn.
    const u32 count = 16 * lines + 10;
    if (!EnsureLineVertices(count)) {
        return false;
    }
    driver->ResetState();
    SetBoundIndexBuffer(nullptr);
    SetBoundVertexBuffer(Rings[kRingLine].Buffer);
    DynamicRangeFlags[kRangeLine] = 1;
    ReverseCulling = 0;
    LineWidth = 1.0f;
    ApplyViewport(1.0f);
    CommitRenderState();
    BindVertexAttributes();
    CommitTransformConstants();
    UnbindTextureUnits(this, driver);
    driver->SetPendingState(D::kDepthTest, 1);
    driver->SetPendingState(D::kDepthWrite, 1);
    driver->SetPendingState(D::kLightingEnable, 0);
    driver->SetPendingState(D::kBlendEnable, 1);
    driver->SetPendingState(D::kBlendSource, D::kBlendSourceAlpha);
    driver->SetPendingState(D::kBlendDestination, D::kBlendOneMinusSourceAlpha);
    driver->SetPendingState(D::kCullEnable, 0);
    driver->SetPendingState(D::kFogEnable, 0);
    driver->SetPendingState(D::kVertexColorEnable, 1);
    if (!BindSpecialProgram(kLineVertexProgram, kLineFragmentProgram, 0)) {
        DynamicRangeFlags[kRangeLine] = 0;
        return false;
    }

    DynamicVertexRing& ring = Rings[kRingLine];
    GFXVertexBuffer* buffer = ring.Buffer;
    const u32 start = Placement(ring, count);
    if (buffer->Lock(GFXVertexBuffer::kLockWrite, start, count, 0)) {
        const u32 minor = minorColor != nullptr ? *minorColor : 0u;
        const u32 major = majorColor != nullptr ? *majorColor : 0u;
        const float g = static_cast<float>(lines) * spacing;
        LineWriter w{buffer->GetLockPointer(), &buffer->GetLayout(), buffer->GetStride(), 0};
        for (u32 m = 1; m <= lines; ++m) {
            const float d = static_cast<float>(m) * spacing;
            const u32 c = m % 10 == 0 ? major : minor;
            // Each line is drawn as two halves that start on an axis, so the 8 rows make the four
            // lines at z = d, z = -d, x = d and x = -d. With d 6 and g 20, the first row runs from
            // (0, 6) to (20, 6).
            const float half[8][4] = {{0, d, g, d},   {d, 0, d, g},  {0, -d, -g, -d}, {-d, 0, -d, -g},
                                      {0, -d, g, -d}, {d, 0, d, -g}, {0, d, -g, d},   {-d, 0, -d, g}};
            // (x0, z0) to (x1, z1) on the ground.
            for (const auto& h : half) {
                w.Put(h[0], 0.0f, h[1], c);
                w.Put(h[2], 0.0f, h[3], c);
            }
        }
        w.Put(0, 0, 0, major);
        w.Put(-g, 0, 0, major);
        w.Put(0, 0, 0, major);
        w.Put(0, 0, -g, major);
        if (coloredAxes != 0) {
            // Packed as red, green, blue, alpha: x is red, z is blue and y, the only line off the
            // ground, is green.
            w.Put(0, 0, 0, 0xFF0000FFu);
            w.Put(g, 0, 0, 0xFF0000FFu);
            w.Put(0, 0, 0, 0x0000FFFFu);
            w.Put(0, 0, g, 0x0000FFFFu);
            w.Put(0, 0, 0, 0x00FF00FFu);
            w.Put(0, g, 0, 0x00FF00FFu);
        } else {
            w.Put(0, 0, 0, major);
            w.Put(g, 0, 0, major);
            w.Put(0, 0, 0, major);
            w.Put(0, 0, g, major);
            // A line of no length in place of the y axis, so that both branches write 6 vertices
            // and the count stays right.
            w.Put(0, 0, 0, 0);
            w.Put(0, 0, 0, 0);
        }
        buffer->Unlock();
        ring.First = start;
        ring.End = start + count;
        PrimitiveType = kLines;
        DrawPrimitives();
    }
    // Reached also when the lock failed: nothing is drawn then, but the flag is cleared and the
    // result is still true.
    DynamicRangeFlags[kRangeLine] = 0;
    return true;
}

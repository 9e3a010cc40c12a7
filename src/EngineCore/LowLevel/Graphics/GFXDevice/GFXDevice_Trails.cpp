// GFXDevice's polygon trail pass: each trail instance is written into the
// trail ring as pairs of vertices, one pair a section from the oldest to
// the newest, and drawn as triangle strips that a closed section ends.
// Colour fades from start to middle to end over a section's life and the
// edge narrows toward EndWidth.

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr u32 kTrailRingVertices = 2048;
constexpr u64 kTrailVertexProgram = 5;
constexpr u64 kTrailFragmentProgram = 103;
constexpr u32 kMaxBreaks = 256;
constexpr u32 kTriangleStrip = 1;


u32 Channel(u32 rgba, u32 shift) {
    return (rgba >> shift) & 0xFFu;
}

u32 Term(float value) {
    return SaturateCast<u32>(value) > 255u ? 255u : SaturateCast<u32>(value);
}

// The colour of a section at t (0..1 of its life) with the middle colour
// at m, as 0xRRGGBBAA. A phase of length 0 is skipped.
u32 SectionColor(const GFXPolygonTrail& trail, float t, float m) {
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        u32 sum = 0;
        if (t < m) {
            sum = Term(static_cast<float>(Channel(trail.GetStartColor(), shift)) * (1.0f - t / m)) +
                  Term(static_cast<float>(Term(static_cast<float>(Channel(trail.GetMiddleColor(), shift)) * t)) / m);
        } else if (m < 1.0f) {
            const float rest = 1.0f - m;
            sum = Term(static_cast<float>(Channel(trail.GetMiddleColor(), shift)) * (1.0f - (t - m) / rest)) +
                  Term(static_cast<float>(Term(static_cast<float>(Channel(trail.GetEndColor(), shift)) * (t - m))) /
                       rest);
        } else {
            sum = Channel(trail.GetMiddleColor(), shift);
        }
        out |= (sum > 255u ? 255u : sum) << shift;
    }
    return out;
}

// The vertices of one draw: written under a range lock of the trail ring,
// with the strip breaks met so far.
struct TrailBatch {
    GFXDevice* device;
    GFXVertexBuffer* buffer;
    const GFXVertexFormat* layout;
    u32 stride;
    u32 start;    // first vertex of the strip to draw next
    u32 locked;   // first vertex of the lock
    u32 written;  // one past the last vertex written
    u32 end;      // one past the last vertex the batch may write
    u8* out;
    u32 breaks[kMaxBreaks];
    u32 breakCount;
};

void PutVertex(TrailBatch& b, const Vector3& p, u32 rgba, float u, float v) {
    u8* at = b.out + static_cast<size_t>(b.written - b.locked) * b.stride;
    const float position[3] = {p.x, p.y, p.z};
    std::memcpy(at + b.layout->position, position, sizeof(position));
    const u8 color[4] = {static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
                         static_cast<u8>(rgba)};
    std::memcpy(at + b.layout->color, color, sizeof(color));
    const float uv[2] = {u, v};
    std::memcpy(at + b.layout->texCoord0, uv, sizeof(uv));
    ++b.written;
}

void DrawStrip(TrailBatch& b, u32 from, u32 to) {
    DynamicVertexRing& ring = b.device->Rings[GFXDevice::kRingTrail];
    ring.First = from;
    ring.End = to;
    b.device->PrimitiveType = kTriangleStrip;
    b.device->DrawPrimitives();
}

// Draws the strips up to each recorded break; the batch then starts at
// the last break.
void DrawBreaks(TrailBatch& b) {
    for (u32 i = 0; i < b.breakCount; ++i) {
        DrawStrip(b, b.start, b.breaks[i]);
        b.start = b.breaks[i];
    }
    b.breakCount = 0;
}

}  // namespace

bool GFXDevice::BeginPolygonTrails() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    driver->ResetState();
    if (!EnsureTrailVertices(kTrailRingVertices)) {
        return false;
    }
    SetBoundIndexBuffer(nullptr);
    SetBoundVertexBuffer(Rings[kRingTrail].Buffer);
    ApplyViewport(1.0f);
    BindVertexAttributes();

    driver->SetPendingState(27, 256);
    driver->SetPendingState(GFXDeviceGLES2::kDepthTest, 1);
    driver->SetPendingState(GFXDeviceGLES2::kLightingEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 1);
    driver->SetPendingState(GFXDeviceGLES2::kBlendSource, GFXDeviceGLES2::kBlendSourceAlpha);
    driver->SetPendingState(GFXDeviceGLES2::kAlphaTestEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kAlphaReference, 0);
    driver->SetPendingState(GFXDeviceGLES2::kCullEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kFogEnable, 0);
    driver->SetPendingState(25, 0x8000000u);
    driver->SetPendingState(15, 0);
    driver->SetPendingState(GFXDeviceGLES2::kPolygonOffsetFill, 0);

    if (!CreateSpecialVertexProgram(kTrailVertexProgram, 0) ||
        !CreateSpecialFragmentProgram(kTrailFragmentProgram, 0) ||
        !BindSpecialProgram(kTrailVertexProgram, kTrailFragmentProgram, 0)) {
        SetBoundVertexBuffer(nullptr);
        return false;
    }
    TextureUnitState& unit = driver->TextureUnits[0];
    unit.WrapS = 21;
    unit.WrapT = 19;
    unit.MinFilter = 26;
    unit.MagFilter = 30;
    unit.TexModEnable = 0;
    unit.TexGenMode = 31;
    DynamicRangeFlags[kRangeTrail] = 1;
    return true;
}

bool GFXDevice::DrawPolygonTrail(const GFXPolygonTrailInstance* instance, float opacity) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || instance == nullptr || DynamicRangeFlags[kRangeTrail] == 0) {
        return true;
    }
    const GFXPolygonTrail* trail = instance->GetTrail();
    const GFXPolygonTrailInstance::Section* sections = instance->GetSections();
    const u32 capacity = instance->GetCapacity();
    const u32 live = instance->GetLiveSectionCount() <= capacity ? instance->GetLiveSectionCount() : capacity;
    if (trail == nullptr || sections == nullptr || live == 0) {
        return true;
    }

    // The ring grows to hold the whole trail before the lock.
    const u32 needed = 2 * live + 2;
    DynamicVertexRing& ring = Rings[kRingTrail];
    const u32 before = ring.Buffer != nullptr ? ring.Buffer->GetCount() : 0;
    if (!EnsureTrailVertices(needed)) {
        return true;
    }
    GFXVertexBuffer* buffer = ring.Buffer;
    if (buffer->GetCount() != before || BoundVertexBuffer != buffer) {
        SetBoundVertexBuffer(buffer);
        BindVertexAttributes();
    }
    u32 first = ring.End;
    u8 option = GFXVertexBuffer::kKeep;
    if (first + needed >= buffer->GetCount()) {
        first = 0;
        option = GFXVertexBuffer::kDiscard;
    }
    if (!buffer->Lock(GFXVertexBuffer::kLockWrite, first, needed, option)) {
        return true;
    }
    CommitTransformConstants();

    // Texture unit 0: the trail's texture or white; the others empty.
    const GFXTexture* texture = trail->GetTexture();
    const bool textured = texture != nullptr && texture->GetDeviceHandle() != 0;
    if (!textured) {
        EnsureWhiteTexture();
    }
    TextureUnitState& unit = driver->TextureUnits[0];
    unit.TextureName = textured ? texture->GetDeviceHandle()
                                : (WhiteTexture != nullptr ? WhiteTexture->GetDeviceHandle() : 0u);
    unit.TextureFlags = 0;
    unit.MinFilter = textured ? 27 : 26;
    const i32 units = Caps.MaxTextureUnits;
    const u32 unitCount = units <= 0 ? 0
                          : units > static_cast<i32>(GFXDeviceGLES2::kTextureUnitCount)
                              ? GFXDeviceGLES2::kTextureUnitCount
                              : static_cast<u32>(units);
    for (u32 u = 1; u < unitCount; ++u) {
        driver->TextureUnits[u].TextureName = 0;
    }
    const u32 flags = trail->GetTrailFlags();
    driver->SetPendingState(GFXDeviceGLES2::kBlendDestination, (flags & GFXPolygonTrail::kFlagAdditiveBlending) != 0
                                                                   ? GFXDeviceGLES2::kBlendOne
                                                                   : GFXDeviceGLES2::kBlendOneMinusSourceAlpha);

    TrailBatch b;
    b.device = this;
    b.buffer = buffer;
    b.layout = &buffer->GetLayout();
    b.stride = buffer->GetStride();
    b.start = first;
    b.locked = first;
    b.written = first;
    b.end = first + needed;
    b.out = buffer->GetLockPointer();
    b.breakCount = 0;

    const float life = trail->GetSectionLifeTime();
    const float m = static_cast<float>(trail->GetMiddlePosition()) / 255.0f;
    const float endWidth = trail->GetEndWidth();
    const bool follows = (flags & GFXPolygonTrail::kFlagTextureFollowsSections) != 0;
    const u32 oldest = instance->GetFirstSection() < capacity ? instance->GetFirstSection() : 0;

    // One pair of vertices for a section, with v.
    auto putPair = [&](const GFXPolygonTrailInstance::Section& s, float v) {
        float t = life > 0.0f ? s.age / life : 1.0f;
        t = t < 1.0f ? (t > 0.0f ? t : 0.0f) : 1.0f;  // NaN ends as 1
        u32 rgba = SectionColor(*trail, t, m);
        const u32 alpha = Term(static_cast<float>(rgba & 0xFFu) * opacity);
        rgba = (rgba & 0xFFFFFF00u) | alpha;
        const float narrowing = 0.5f - 0.5f * (1.0f + endWidth * t - t);
        const Vector3 a = s.pointA + (s.pointB - s.pointA) * narrowing;
        const Vector3 c = s.pointB + (s.pointA - s.pointB) * narrowing;
        PutVertex(b, a, rgba, 0.0f, v);
        PutVertex(b, c, rgba, 1.0f, v);
    };

    for (u32 q = 0; q < live; ++q) {
        const u32 i = (oldest + q) % capacity;
        const GFXPolygonTrailInstance::Section& s = sections[i];
        const float v = follows ? static_cast<float>(i) / static_cast<float>(capacity)
                                : static_cast<float>(q) / static_cast<float>(live);
        putPair(s, v);
        if (s.closed != 0) {
            if (b.breakCount == kMaxBreaks) {
                // The break table is full: draw what it holds and write
                // the rest behind it under a new lock.
                buffer->Unlock();
                DrawBreaks(b);
                // Nothing is left to write when this was the last pair.
                if (b.written < b.end) {
                    if (!buffer->Lock(GFXVertexBuffer::kLockWrite, b.written, b.end - b.written,
                                      GFXVertexBuffer::kKeep)) {
                        return true;
                    }
                    b.out = buffer->GetLockPointer();
                    b.locked = b.written;
                }
            }
            b.breaks[b.breakCount++] = b.written;
        } else if (follows && i == capacity - 1 && q + 1 < live) {
            // The texture runs to its end before it starts again at 0.
            putPair(sections[0], 1.0f);
        }
    }
    buffer->Unlock();
    if (b.written - first <= 2) {
        return true;
    }
    DrawBreaks(b);
    if (b.written - b.start > 2) {
        DrawStrip(b, b.start, b.written);
    }
    return true;
}

bool GFXDevice::EndPolygonTrails() {
    SetBoundVertexBuffer(nullptr);
    DynamicRangeFlags[kRangeTrail] = 0;
    return true;
}

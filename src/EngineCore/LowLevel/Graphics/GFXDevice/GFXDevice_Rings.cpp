// GFXDevice's dynamic vertex rings and its caches of screen quads and
// ellipse fans. Rings are made on first use, grow in place and live with
// the device; cached buffers are static and never evicted.

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

enum Prefill { kPrefillNone, kPrefillZero, kPrefillScratch, kPrefillQuads };

// One row of kRings: how EnsureRingVertices creates, grows and fills the ring with the same index.
// The rows must therefore stay in the order of the ring constants.
struct RingSpec {
    u8 format;
    u32 hint;
    u32 step;  // 0: grow exactly to the request
    Prefill prefill;
    // When false, a new buffer is returned without being locked or filled. Growth ignores this
    // flag and goes through Prefill for all rings.
    bool lockAtCreation;
};

// By GFXDevice::Ring.
constexpr RingSpec kRings[GFXDevice::kRingCount] = {
    {20, 1, 1024, kPrefillZero, true},   // overlay
    {8, 0, 0, kPrefillScratch, true},    // scratch
    {6, 1, 0, kPrefillQuads, true},      // particles
    {6, 1, 0, kPrefillNone, true},       // framed particles
    {6, 1, 0, kPrefillNone, false},      // trails
    {6, 1, 0, kPrefillQuads, true},      // swaying quads
    {5, 1, 256, kPrefillNone, true},     // lines
};

// Copies bytes instead of storing through a float pointer, because the target is a raw byte
// address computed from stride and layout offsets.
void PutFloats(u8* at, float a, float b) {
    const float v[2] = {a, b};
    std::memcpy(at, v, sizeof(v));
}

// Writes the new vertices [from, to) of a ring under one write lock.
bool Prefill(GFXVertexBuffer* buffer, Prefill kind, u32 from, u32 to, u32 quadVertices) {
    if (to <= from) {
        return true;
    }
    // The lock is taken even for kPrefillNone, so a buffer that cannot be locked is reported as a
    // failure here.
    if (!buffer->Lock(GFXVertexBuffer::kLockWrite, from, to - from, 0)) {
        return false;
    }
    const GFXVertexFormat& f = buffer->GetLayout();
    const u32 stride = buffer->GetStride();
    u8* data = buffer->GetLockPointer();
    // The first four entries walk round the quad and serve four-vertex quads. All six serve two
    // triangles, the second being (0,1), (0,0), (1,1).
    static const float kQuad[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
    for (u32 i = from; i < to; ++i) {
        // The lock starts at vertex from, so the lock pointer addresses that vertex and the index
        // is taken relative to it.
        u8* v = data + static_cast<size_t>(i - from) * stride;
        if (kind == kPrefillZero) {
            std::memset(v, 0, stride);
        } else if (kind == kPrefillScratch) {
            std::memset(v, 0, stride);
            // Setting all four colour bytes to 0xFF gives opaque white whatever the channel order.
            std::memset(v + f.color, 0xFF, 4);
        } else if (kind == kPrefillQuads) {
            // Whole quads only: a trailing part quad keeps its bytes.
            const u32 n = i - from;
            // With 10 new vertices and 4 per quad, n = 7 gives 8 <= 10 and is written, while n = 8
            // gives 12 > 10 and is left alone.
            if ((n / quadVertices + 1) * quadVertices <= to - from) {
                const u32 corner = n % quadVertices;
                PutFloats(v + f.texCoord0, kQuad[corner][0], kQuad[corner][1]);
            }
        }
    }
    buffer->Unlock();
    return true;
}

bool InUnit(float v) {
    return v >= 0.0f && v <= 1.0f;  // false for NaN
}

// Truncates, so 0.5 at scale 65535 becomes 32767. Callers check InUnit first, since converting a
// negative or oversized float to u32 is undefined.
u64 Quantise(float v, float scale) {
    return static_cast<u64>(static_cast<u32>(v * scale));
}

}  // namespace

// Makes sure the ring holds at least count vertices, creating or enlarging its buffer as needed. A
// ring never shrinks here, and an index out of range returns false.
bool GFXDevice::EnsureRingVertices(u32 ring, u32 count) {
    if (ring >= kRingCount) {
        return false;
    }
    const RingSpec& spec = kRings[ring];
    // Texture-coordinates-first layouts where the device prefers them; the
    // scratch ring only without multitexture.
    u8 format = spec.format;
    if (Caps.AltVertexFormats != 0) {
        format = spec.format == 20 ? 21 : spec.format == 6 ? 16 : spec.format == 5 ? 19 : format;
        if (ring == kRingScratch && Caps.Multitexture == 0) {
            format = 18;
        }
    }
    // Without quad primitives a quad is drawn as two triangles, hence six vertices.
    const u32 quadVertices = Caps.QuadPrimitives != 0 ? 4 : 6;
    GFXVertexBuffer*& buffer = Rings[ring].Buffer;
    if (buffer == nullptr) {
        if (!GFXVertexBuffer::Create(format, GFXVertexBuffer::kUsageDynamic, spec.hint, count, &buffer)) {
            buffer = nullptr;
            return false;
        }
        return !spec.lockAtCreation || Prefill(buffer, spec.prefill, 0, count, quadVertices);
    }
    const u32 old = buffer->GetCount();
    if (old >= count) {
        return true;
    }
    u32 grown = count;
    if (spec.step != 0) {
        // Rounds the shortfall up to whole steps. With old = 100, count = 400 and step = 256, (300
        // + 255) / 256 = 2 steps, so the ring grows to 612. The sum is 64-bit so it cannot wrap; a
        // total beyond 32 bits falls back to the exact count.
        const u64 steps = (static_cast<u64>(count) - old + spec.step - 1) / spec.step;
        const u64 wanted = old + steps * spec.step;
        grown = wanted > 0xFFFFFFFFu ? count : static_cast<u32>(wanted);
    }
    if (!buffer->Resize(grown)) {
        return false;
    }
    return Prefill(buffer, spec.prefill, old, count, quadVertices);
}

// Returns a unit quad whose texture coordinates span the given rectangle, or null if the rectangle
// leaves the 0 to 1 range, the cache is full or creation fails. The caller borrows the pointer:
// the device releases it in ReleaseRingsAndCaches.
GFXVertexBuffer* GFXDevice::GetQuadBuffer(float x, float y, float width, float height) {
    const float x1 = x + width;
    const float y1 = y + height;
    if (!InUnit(x) || !InUnit(y) || !InUnit(x1) || !InUnit(y1)) {
        return nullptr;
    }
    // Each edge takes 16 bits, so the full rectangle 0, 0, 1, 1 gives 0xFFFFFFFF00000000.
    // Rectangles that truncate to the same four steps share the buffer built first.
    const u64 key = (Quantise(x, 65535.0f) & 0xFFFF) | (Quantise(y, 65535.0f) & 0xFFFF) << 16 |
                    (Quantise(x1, 65535.0f) & 0xFFFF) << 32 | (Quantise(y1, 65535.0f) & 0xFFFF) << 48;
    u32 index = 0;
    if (QuadBufferCache.Find(key, &index)) {
        return QuadBufferCache.GetValueAt(index);
    }
    // Tested after the lookup, so a full cache still serves the rectangles it already holds.
    if (QuadBufferCache.GetCount() >= kMaxCachedBuffers) {
        return nullptr;
    }
    GFXVertexBuffer* buffer = nullptr;
    const u8 format = Caps.AltVertexFormats != 0 ? 21 : 20;
    if (!GFXVertexBuffer::Create(format, GFXVertexBuffer::kUsageStatic, 0, 5, &buffer)) {
        return nullptr;
    }
    if (!buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, 0)) {
        buffer->Release();
        return nullptr;
    }
    const GFXVertexFormat& f = buffer->GetLayout();
    // Each row is position x, y and then texture u, v. The fifth vertex repeats the first and
    // closes the loop.
    const float corners[5][4] = {{0, 0, x, y}, {1, 0, x1, y}, {1, 1, x1, y1}, {0, 1, x, y1}, {0, 0, x, y}};
    for (u32 i = 0; i < 5; ++i) {
        u8* v = buffer->GetLockPointer() + static_cast<size_t>(i) * buffer->GetStride();
        const float position[3] = {corners[i][0], corners[i][1], 0.0f};
        std::memcpy(v + f.position, position, sizeof(position));
        PutFloats(v + f.texCoord0, corners[i][2], corners[i][3]);
    }
    buffer->Unlock();
    // A buffer the cache did not take has no owner to release it later, so it is released here.
    if (!QuadBufferCache.Add(key, buffer)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

// Builds a triangle fan for an ellipse filling the unit square, textured from the given rectangle.
// Lookup, size limit and ownership work as in GetQuadBuffer.
GFXVertexBuffer* GFXDevice::GetEllipseBuffer(float x, float y, float width, float height, u32 segments) {
    const float x1 = x + width;
    const float y1 = y + height;
    // The key holds the four values in 14 bits each and the count in 8.
    if (!InUnit(x) || !InUnit(y) || !InUnit(x1) || !InUnit(y1) || segments == 0 || segments > 255) {
        return nullptr;
    }
    // The scale is 8192, so 1.0 becomes 8192, which needs all 14 bits of its field. Four such
    // fields fill bits 0 to 55, and the segment count, at most 255, fills the top 8.
    const u64 key = Quantise(x, 8192.0f) | Quantise(y, 8192.0f) << 14 | Quantise(x1, 8192.0f) << 28 |
                    Quantise(y1, 8192.0f) << 42 | static_cast<u64>(segments) << 56;
    u32 index = 0;
    if (EllipseBufferCache.Find(key, &index)) {
        return EllipseBufferCache.GetValueAt(index);
    }
    if (EllipseBufferCache.GetCount() >= kMaxCachedBuffers) {
        return nullptr;
    }
    GFXVertexBuffer* buffer = nullptr;
    const u8 format = Caps.AltVertexFormats != 0 ? 21 : 20;
    // The extra two vertices are the centre and a closing rim vertex: 4 segments need 6 vertices.
    if (!GFXVertexBuffer::Create(format, GFXVertexBuffer::kUsageStatic, 0, segments + 2, &buffer)) {
        return nullptr;
    }
    if (!buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, 0)) {
        buffer->Release();
        return nullptr;
    }
    const GFXVertexFormat& f = buffer->GetLayout();
    const u32 stride = buffer->GetStride();
    u8* data = buffer->GetLockPointer();
    const float centre[3] = {0.5f, 0.5f, 0.0f};
    std::memcpy(data + f.position, centre, sizeof(centre));
    PutFloats(data + f.texCoord0, x + width / 2.0f, y + height / 2.0f);
    // The bound is inclusive, so the last rim vertex comes back to the angle of the first and
    // closes the fan. With 4 segments, i = 1 lies at a quarter turn, about (0.5, 1), and samples
    // the middle of the rectangle's y + height edge.
    for (u32 i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) * 6.28318530718f / static_cast<float>(segments);
        const float c = 0.5f + 0.5f * std::cos(a);
        const float d = 0.5f + 0.5f * std::sin(a);
        u8* v = data + static_cast<size_t>(i + 1) * stride;
        const float position[3] = {c, d, 0.0f};
        std::memcpy(v + f.position, position, sizeof(position));
        PutFloats(v + f.texCoord0, x + c * width, y + d * height);
    }
    buffer->Unlock();
    if (!EllipseBufferCache.Add(key, buffer)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

// Drops the device's references and clears the pointers, so a second call finds nothing to release
// and EnsureRingVertices can build the rings afresh. Pointers handed out by the two cache getters
// must not be used afterwards.
void GFXDevice::ReleaseRingsAndCaches() {
    for (DynamicVertexRing& ring : Rings) {
        if (ring.Buffer != nullptr) {
            ring.Buffer->Release();
        }
        ring = {};
    }
    // The buffers are released before Clear, because the cache entries are the pointers needed to
    // reach them.
    for (u32 i = 0; i < QuadBufferCache.GetCount(); ++i) {
        QuadBufferCache.GetValueAt(i)->Release();
    }
    QuadBufferCache.Clear(true);
    for (u32 i = 0; i < EllipseBufferCache.GetCount(); ++i) {
        EllipseBufferCache.GetValueAt(i)->Release();
    }
    EllipseBufferCache.Clear(true);
    if (ProjectorMaterial != nullptr) {
        ProjectorMaterial->Release();
        ProjectorMaterial = nullptr;
    }
    // Iterates over the addresses of the two members, so the null assignment reaches the members
    // themselves and not copies.
    for (GFXTexture** falloff : {&ProjectorFalloffTexture, &ProjectorFalloffTexture2}) {
        if (*falloff != nullptr) {
            (*falloff)->Release();
            *falloff = nullptr;
        }
    }
    if (NoiseTexture != nullptr) {
        NoiseTexture->Release();
        NoiseTexture = nullptr;
    }
    if (WhiteTexture != nullptr) {
        WhiteTexture->Release();
        WhiteTexture = nullptr;
    }
    if (HeldResource != nullptr) {
        HeldResource->Release();
        HeldResource = nullptr;
    }
    GlyphBuffer.Clear(true);
}

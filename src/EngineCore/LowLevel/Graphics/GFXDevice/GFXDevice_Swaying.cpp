// GFXDevice's swaying quad batches: upright unit quads placed by instance
// matrices, written in batches into the swaying-quad ring (whose texture
// coordinates were filled when it was made) and drawn one call a batch. The
// sway itself is computed by the vertex program from the position. A
// terrain's particle layers are drawn the same way.

#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

using D = GFXDeviceGLES2;

constexpr u64 kSwayVertexProgram = 0;
constexpr u64 kSwayFragmentProgram = 65;
// Six vertices make a quad, so a ring of 1024 vertices holds 170 quads in one batch.
constexpr u32 kSwayRingVertices = 1024;
constexpr u32 kTriangleList = 0;

// Pending states take integers, so floats are handed over as their bits: 0.5f becomes 0x3F000000.
// The copy avoids reading a float through an integer pointer.
u32 FloatBits(float value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

// Opens the pass that DrawSwayingQuads needs. The range flag is raised as the last step, so after
// a failed start the draws find it down and do nothing.
bool GFXDevice::BeginSwayingQuads() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    driver->ResetState();
    if (!EnsureSwayingQuadVertices(kSwayRingVertices)) {
        return false;
    }
    SetBoundIndexBuffer(nullptr);
    SetBoundVertexBuffer(Rings[kRingSwayingQuad].Buffer);
    ApplyViewport(1.0f);
    CommitRenderState();
    BindVertexAttributes();

    driver->SetPendingState(27, 0x100);
    driver->SetPendingState(D::kDepthTest, 1);
    driver->SetPendingState(D::kDepthWrite, 1);
    driver->SetPendingState(D::kLightingEnable, 0);
    driver->SetPendingState(D::kAlphaTestEnable, 1);
    driver->SetPendingState(D::kBlendEnable, 1);
    driver->SetPendingState(D::kBlendSource, D::kBlendSourceAlpha);
    driver->SetPendingState(D::kBlendDestination, D::kBlendOneMinusSourceAlpha);
    // A quad has no back of its own, so culling is off and it shows from both sides.
    driver->SetPendingState(D::kCullEnable, 0);
    driver->SetPendingState(25, 0x4000000u);
    driver->SetPendingState(15, 0);
    driver->SetPendingState(D::kPolygonOffsetFill, 0);
    if (!BindSpecialProgram(kSwayVertexProgram, kSwayFragmentProgram, 0)) {
        SetBoundVertexBuffer(nullptr);
        return false;
    }
    TextureUnitState& unit = driver->TextureUnits[0];
    unit.WrapS = 21;
    unit.WrapT = 21;
    // Starting filters only; DrawSwayingQuads replaces them for filter modes below 5.
    unit.MinFilter = 27;
    unit.MagFilter = 30;
    unit.TexModEnable = 0;
    unit.TexGenMode = 31;
    DynamicRangeFlags[kRangeSwayingQuad] = 1;
    return true;
}

bool GFXDevice::DrawSwayingQuads(const SwayingQuad* instances, u32 count, const GFXTexture* texture,
                                 float alphaReference, float swayStrength, float swaySpeed, u8 filterMode) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    DynamicVertexRing& ring = Rings[kRingSwayingQuad];
    // Nothing to draw counts as success, and so does a call outside BeginSwayingQuads and
    // EndSwayingQuads.
    if (instances == nullptr || count == 0 || driver == nullptr || ring.Buffer == nullptr ||
        DynamicRangeFlags[kRangeSwayingQuad] == 0) {
        return true;
    }
    TextureUnitState& unit = driver->TextureUnits[0];
    unit.TextureName = texture != nullptr ? texture->GetDeviceHandle() : 0u;
    unit.TextureFlags = 0;
    unit.ChangeBits |= 1u;
    if (driver->TextureUnitsToBind < 1) {
        driver->TextureUnitsToBind = 1;
    }
    driver->SetPendingState(D::kAlphaReference, FloatBits(alphaReference));
    // Minifying and magnifying codes by mode, numbered like the filter byte of ChooseSamplerState:
    // nearest and linear with the nearest mip level, linear between levels, then nearest and
    // linear without levels. A mode of 5 or more keeps the filters of the draw before.
    static const u32 kFilters[5][2] = {{24, 29}, {27, 30}, {28, 30}, {23, 29}, {26, 30}};
    if (filterMode < 5) {
        unit.MinFilter = kFilters[filterMode][0];
        unit.MagFilter = kFilters[filterMode][1];
    }
    CommitTransformConstants();

    // The quad is centred in x and stands on y = 0, so the origin of an instance matrix is the
    // middle of its foot.
    static const Vector3 kCorners[4] = {
        {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {-0.5f, 1.0f, 0.0f}};
    // Two triangles, 0 1 2 and 3 0 2, with the same winding. The order must match the texture
    // coordinates already stored in the ring, which are not written here.
    static const u32 kOrder[6] = {0, 1, 2, 3, 0, 2};
    GFXVertexBuffer* buffer = ring.Buffer;
    const u32 capacity = buffer->GetCount();
    const u32 batch = capacity / 6;
    // Without this test a ring of fewer than six vertices would give k = 0 and the loop below
    // would never advance.
    if (batch == 0) {
        return true;
    }
    const GFXVertexFormat& layout = buffer->GetLayout();
    const u32 stride = buffer->GetStride();
    for (u32 done = 0; done < count;) {
        const u32 k = count - done < batch ? count - done : batch;
        const SwayingQuad* first = instances + done;
        // Advanced before the lock, so a batch that cannot be locked is skipped instead of tried
        // forever. With 400 instances and batches of 170 the sizes are 170, 170 and 60.
        done += k;
        u32 start = ring.End;
        u8 discard = GFXVertexBuffer::kKeep;
        // The sum is taken in 64 bits so that it cannot wrap. A batch that would end exactly at
        // the capacity also restarts at 0. Ranges grow by six vertices a quad, which keeps quads
        // in step with the stored texture coordinates.
        if (static_cast<u64>(ring.End) + 6u * k >= capacity) {
            start = 0;
            discard = GFXVertexBuffer::kDiscard;
        }
        if (!buffer->Lock(GFXVertexBuffer::kLockWrite, start, 6 * k, discard)) {
            continue;
        }
        u8* out = buffer->GetLockPointer();
        for (u32 q = 0; q < k; ++q) {
            const SwayingQuad& instance = first[q];
            Vector3 corner[4];
            for (u32 c = 0; c < 4; ++c) {
                Matrix44::TransformPoint(corner[c], instance.Transform, kCorners[c]);
            }
            const u32 rgba = instance.Color;
            // Split by shifts, so the bytes lie in memory as red, green, blue, alpha whatever the
            // byte order of the machine: 0x336699FF is stored as 33 66 99 FF.
            const u8 colour[4] = {static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
                                  static_cast<u8>(rgba)};
            for (u32 v = 0; v < 6; ++v) {
                u8* at = out + static_cast<size_t>(6 * q + v) * stride;
                const Vector3& p = corner[kOrder[v]];
                const float position[3] = {p.x, p.y, p.z};
                std::memcpy(at + layout.position, position, sizeof(position));
                std::memcpy(at + layout.color, colour, sizeof(colour));
            }
        }
        buffer->Unlock();
        ring.First = start;
        ring.End = start + 6 * k;

        // The fragment program reads the alpha reference from its first
        // constant, which the commit fills from the render state.
        driver->SetFragmentParam(0, D::kFPAlphaParams, alphaReference, 0.0f, 0.0f, 0.0f);
        if (swayStrength > 0.0f) {
            driver->SetVertexParam(0, D::kVPCustom0, swaySpeed * DeviceTime, swayStrength, 0.0f, 1.0f);
            driver->SetVertexParam(1, D::kVPCustom0 + 1, 1.0f, -0.16161616f, 0.0083333f, -0.00019841f);
            driver->SetVertexParam(2, D::kVPCustom0 + 2, -0.5f, 0.041666664f, -0.0013888889f, 0.000024801588f);
            u32 index = 0;
            // A layer without sway clears the bound vertex program, so a swaying layer after it in
            // the same pass has to look the program up and put it back.
            if (SpecialVertexPrograms.Find(kSwayVertexProgram, &index)) {
                driver->BoundVertexProgram[0] = SpecialVertexPrograms.GetValueAt(index).Shader;
                driver->BoundVertexProgram[1] = kSwayVertexProgram;
            }
            SwayUniformsSet = 1;
        } else {
            std::memset(driver->BoundVertexProgram, 0, sizeof(driver->BoundVertexProgram));
            if (SwayUniformsSet != 0) {
                // The program keeps its last strength: zero it once so that
                // this layer stands still.
                driver->SetVertexParam(0, D::kVPCustom0, 0.0f, 0.0f, 0.0f, 1.0f);
                SwayUniformsSet = 0;
            }
        }
        PrimitiveType = kTriangleList;
        DrawPrimitives();
    }
    return true;
}

// Closes the pass: with the flag down, further calls of DrawSwayingQuads return without drawing.
bool GFXDevice::EndSwayingQuads() {
    SetBoundVertexBuffer(nullptr);
    DynamicRangeFlags[kRangeSwayingQuad] = 0;
    return true;
}

// Particle layers share the ring and the range flag with the swaying quads, so the two passes
// cannot be nested: the first end would close both.
bool GFXDevice::BeginParticleLayer() {
    return BeginSwayingQuads();
}

bool GFXDevice::DrawParticleLayer(const GFXParticleLayerRecord* records, u32 count, const GFXTexture* texture,
                                  const float values[3], u8 mode) {
    // The three values are, in order, the alpha reference, the sway strength and the sway speed. A
    // strength of 0 makes the layer stand still.
    return DrawSwayingQuads(records, count, texture, values[0], values[1], values[2], mode);
}

bool GFXDevice::EndParticleLayer() {
    return EndSwayingQuads();
}

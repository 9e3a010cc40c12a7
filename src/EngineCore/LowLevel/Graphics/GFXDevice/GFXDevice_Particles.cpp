// GFXDevice's particle pass: each particle becomes a billboard of two
// triangles in one of the two particle rings. The plain ring keeps the
// texture coordinates written when it was made, so only positions and
// colours are written per frame; the framed ring takes the frame's cell
// with every particle.

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstanceStep.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// At six vertices a particle, 4096 vertices hold 682 whole particles, with four vertices left
// over.
constexpr u32 kParticleRingVertices = 4096;
constexpr u64 kPlainVertexProgram = 5;
constexpr u64 kPlainFragmentProgram = 103;
constexpr u64 kSoftVertexProgram = 6;
constexpr u64 kSoftFragmentProgram = 66;
// Parameter ids follow the slots in step: slot 0 goes to id 5 and slot 4 to id 9.
constexpr u8 kFirstFragmentId = 5;  // uFPCustom0
constexpr u32 kTriangleList = 0;


void FragmentParam(GFXDeviceGLES2* driver, u32 slot, float x, float y, float z, float w) {
    driver->SetFragmentParam(slot, static_cast<u8>(kFirstFragmentId + slot), x, y, z, w);
}

// The && chain stops at the first failure, so nothing is bound unless both programs exist.
bool BindPair(GFXDevice* device, u64 vertexKey, u64 fragmentKey) {
    return device->CreateSpecialVertexProgram(vertexKey, 0) && device->CreateSpecialFragmentProgram(fragmentKey, 0) &&
           device->BindSpecialProgram(vertexKey, fragmentKey, 0);
}

// Alpha times opacity, truncated and clamped; NaN keeps the colour.
u32 FadedColour(u32 rgba, float opacity) {
    // The comparison is negated so that a NaN opacity also returns here. Below, alpha 200 at
    // opacity 0.5 gives 100, and a negative opacity gives 0. The range is tested before the cast
    // because converting an out-of-range float to an integer is undefined.
    if (!(opacity < 0.999999f)) {
        return rgba;
    }
    const float a = static_cast<float>(rgba & 0xFFu) * opacity;
    const u32 alpha = a > 0.0f ? (a < 255.0f ? static_cast<u32>(a) : 255u) : 0u;
    return (rgba & 0xFFFFFF00u) | alpha;
}

// The cell of the frame grid for a particle's age, clamped to the grid
// (age = life reaches one past the last cell; life 0 gives NaN or inf).
u32 FrameIndex(float age, u8 life, u32 columns, u32 rows) {
    const u32 cells = columns * rows;
    // With age 1, life 4 and a grid of 4 by 2, f is 0.25 x 8 = 2, so cell 2. At age 4 f is 8,
    // which is clamped to cell 7.
    const float f = age / static_cast<float>(life) * static_cast<float>(cells);
    // Negated to catch NaN from 0 / 0, which takes the first cell. A positive age over life 0
    // gives infinity and ends in the last cell.
    if (!(f > 0.0f)) {
        return 0;
    }
    return f < static_cast<float>(cells) ? (static_cast<u32>(f) < cells ? static_cast<u32>(f) : cells - 1) : cells - 1;
}

// v turned about the unit axis n by theta (cosine c, sine s).
Vector3 Turned(const Vector3& v, const Vector3& n, float c, float s) {
    // Rodrigues' rotation formula. It holds for a unit n; the last term restores the part of v
    // along n and vanishes when v is perpendicular to it.
    return v * c + Vector3::Cross(n, v) * s + n * (Vector3::Dot(n, v) * (1.0f - c));
}

}  // namespace

// Sets the state shared by the DrawParticles calls that follow, until EndParticles. A depth
// texture selects the soft programs and their constants; without one the two distances are unused.
// With one, both distances must be nonzero and different, since they are divided by below.
bool GFXDevice::BeginParticles(const GFXTexture* depthTexture, float nearDistance, float farDistance, bool offscreen) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    driver->ResetState();
    SetBoundIndexBuffer(nullptr);
    ApplyViewport(1.0f);
    CommitRenderState();

    driver->SetPendingState(27, 256);
    driver->SetPendingState(GFXDeviceGLES2::kDepthTest, offscreen ? 0 : 1);
    driver->SetPendingState(GFXDeviceGLES2::kLightingEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 1);
    driver->SetPendingState(GFXDeviceGLES2::kBlendSource, GFXDeviceGLES2::kBlendSourceAlpha);
    driver->SetPendingState(GFXDeviceGLES2::kAlphaTestEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kAlphaReference, 0);
    driver->SetPendingState(GFXDeviceGLES2::kCullEnable, 0);
    driver->SetPendingState(11, 0);
    driver->SetPendingState(25, 0x4000000u);
    driver->SetPendingState(15, 0);
    driver->SetPendingState(GFXDeviceGLES2::kPolygonOffsetFill, 0);

    // Cleared before the programs are bound and set again once the soft constants are in place, so
    // a failed bind does not leave the soft path switched on for DrawParticles.
    SoftParticles = 0;
    ParticlesOffscreen = offscreen ? 1 : 0;
    if (depthTexture != nullptr) {
        if (!BindPair(this, kSoftVertexProgram, kSoftFragmentProgram)) {
            return false;
        }
        TextureUnitState& depth = driver->TextureUnits[1];
        depth.TextureName = depthTexture->GetDeviceHandle();
        depth.TextureFlags = depthTexture->GetStateFlags() & 0x01u;
        depth.ChangeBits |= 1u;
        depth.WrapS = 21;
        depth.WrapT = 21;
        depth.MinFilter = 23;
        depth.MagFilter = 29;
        // The count is raised, not assigned, so that units already waiting to be bound are kept.
        // Unit 1 needs a count of at least 2.
        if (driver->TextureUnitsToBind < 2) {
            driver->TextureUnitsToBind = 2;
        }
        const float n = nearDistance;
        const float f = farDistance;
        // For a depth d from 0 to 1, the first value plus d times the second runs from 1/n to 1/f,
        // the reciprocal of distance. With n = 1 and f = 100 they are 1 and -0.99, giving 0.01 at
        // d = 1.
        FragmentParam(driver, 0, 1.0f / n, -(f - n) / (n * f), 1.0f / (f - n), 0.0f);
        FragmentParam(driver, 1, static_cast<float>(depthTexture->GetWidth()),
                      static_cast<float>(depthTexture->GetHeight()), 0.0f, 0.0f);
        const float x = static_cast<float>(ViewportX);
        const float y = static_cast<float>(ViewportY);
        const float w = static_cast<float>(ViewportWidth);
        const float h = static_cast<float>(ViewportHeight);
        // Centre and half size of the viewport, in pixels. For x = 0 and width 800 both are 400,
        // so -1 to 1 maps to 0 to 800.
        FragmentParam(driver, 2, x + w / 2.0f, y + h / 2.0f, 0.0f, 0.0f);
        FragmentParam(driver, 3, w / 2.0f, h / 2.0f, 1.0f, 1.0f);
        SoftParticles = 1;
    } else if (!BindPair(this, kPlainVertexProgram, kPlainFragmentProgram)) {
        return false;
    }
    // Wrapping and magnification hold for the whole pass; the texture name and minifying filter
    // are set by each draw.
    TextureUnitState& unit = driver->TextureUnits[0];
    unit.WrapS = 21;
    unit.WrapT = 21;
    unit.MinFilter = 27;
    unit.MagFilter = 30;
    unit.TexModEnable = 0;
    unit.TexGenMode = 31;
    DynamicRangeFlags[kRangeParticle] = 1;
    return true;
}

// Draws one batch between BeginParticles and EndParticles. Particles beyond what the ring can hold
// are dropped, not split into a second draw. Rotation takes precedence over velocity alignment,
// and stretching matters only with that alignment. A failed lock skips the batch but still returns
// true.
bool GFXDevice::DrawParticles(const ParticleRecord* particles, u32 count, const GFXTexture* texture, bool additive,
                              bool localSpace, float opacity, bool horizontal, bool rotate, bool alignToVelocity,
                              bool stretchByVelocity, float softFadeDistance, u8 frameColumns, u8 frameRows) {
    if (particles == nullptr || count == 0) {
        return true;
    }
    // A 1 by 1 grid sums to 2 and uses the plain ring; 2 by 1 sums to 3 and needs per-particle
    // texture coordinates.
    const bool framed = static_cast<u32>(frameColumns) + frameRows > 2;
    if (!EnsureParticleVertices(kParticleRingVertices)) {
        return false;
    }
    if (framed && !EnsureFramedParticleVertices(kParticleRingVertices)) {
        return false;
    }
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return true;
    }
    DynamicVertexRing& ring = Rings[framed ? kRingFramedParticle : kRingParticle];
    GFXVertexBuffer* buffer = ring.Buffer;
    const u32 capacity = buffer->GetCount();
    const u32 n = count < capacity / 6 ? count : capacity / 6;
    if (n == 0) {
        return true;
    }
    u32 first = ring.End;
    u8 option = GFXVertexBuffer::kKeep;
    // Batches are appended until one would reach the end, then writing restarts at 0 with a
    // discard. With capacity 4096 and 100 particles, a start of 3000 is kept, while 3600 + 600 =
    // 4200 restarts. The sum is 64-bit so that it cannot wrap.
    if (static_cast<u64>(first) + 6u * n >= capacity) {
        first = 0;
        option = GFXVertexBuffer::kDiscard;
    }
    if (!buffer->Lock(GFXVertexBuffer::kLockWrite, first, 6 * n, option)) {
        return true;
    }
    ring.First = first;

    SetBoundVertexBuffer(buffer);
    BindVertexAttributes();
    CommitTransformConstants();

    if (texture == nullptr) {
        EnsureWhiteTexture();
    }
    TextureUnitState& unit = driver->TextureUnits[0];
    unit.TextureName = texture != nullptr ? texture->GetDeviceHandle()
                                          : (WhiteTexture != nullptr ? WhiteTexture->GetDeviceHandle() : 0u);
    unit.TextureFlags = 0;
    unit.ChangeBits |= 1u;
    unit.MinFilter = texture != nullptr ? 27 : 26;
    if (driver->TextureUnitsToBind < 1) {
        driver->TextureUnitsToBind = 1;
    }
    // The source factor is source alpha from BeginParticles, so this choice alone separates adding
    // to the target from blending over it.
    driver->SetPendingState(GFXDeviceGLES2::kBlendDestination,
                            additive ? GFXDeviceGLES2::kBlendOne : GFXDeviceGLES2::kBlendOneMinusSourceAlpha);
    if (ParticlesOffscreen != 0 && !additive) {
        driver->SetPendingState(GFXDeviceGLES2::kAlphaBlendEnable, 1);
        driver->SetPendingState(GFXDeviceGLES2::kAlphaBlendSource, 16);
        driver->SetPendingState(GFXDeviceGLES2::kAlphaBlendDestination, 512);
    }

    Vector3 r = CameraAxisX;
    Vector3 u = CameraAxisY;
    Vector3 nAxis = CameraAxisZ;
    // Horizontal particles lie in the XZ plane with Y as normal. The axes keep the order r x u =
    // n, which the turning below depends on for its direction.
    if (horizontal) {
        r = {0.0f, 0.0f, 1.0f};
        u = {1.0f, 0.0f, 0.0f};
        nAxis = {0.0f, 1.0f, 0.0f};
    }
    // All three axes are turned together so the quad's plane and its normal stay matched.
    // Positions are written as they come. Turned needs nAxis to have unit length after this step.
    if (localSpace) {
        Vector3 turned;
        Matrix44::RotateVector(turned, WorldMatrix2, r);
        r = turned;
        Matrix44::RotateVector(turned, WorldMatrix2, u);
        u = turned;
        Matrix44::RotateVector(turned, WorldMatrix2, nAxis);
        nAxis = turned;
    }

    const GFXVertexFormat& layout = buffer->GetLayout();
    const u32 stride = buffer->GetStride();
    u8* out = buffer->GetLockPointer();
    const u32 columns = frameColumns != 0 ? frameColumns : 1u;
    const u32 rows = frameRows != 0 ? frameRows : 1u;

    for (u32 i = 0; i < n; ++i) {
        const ParticleRecord& p = particles[i];
        const u32 rgba = FadedColour(p.colour, opacity);
        // Shifting fixes the byte order whatever the machine's endianness: 0x11223344 is stored as
        // 11 22 33 44.
        const u8 colour[4] = {static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
                              static_cast<u8>(rgba)};
        const float s = p.size;
        const Vector3& c = p.position;
        Vector3 corner[4];
        if (rotate) {
            // The integer angle spans a full turn over 0 to 65535, so 16384 is about 90 degrees.
            const float theta = static_cast<float>(p.angle) * 6.28318530718f / 65535.0f;
            const float cs = std::cos(theta);
            const float sn = std::sin(theta);
            // Size is half a side: the corners lie s from the centre along each axis, making a
            // quad 2s wide.
            const Vector3 rr = Turned(r, nAxis, cs, sn) * s;
            const Vector3 uu = Turned(u, nAxis, cs, sn) * s;
            corner[0] = c - rr - uu;
            corner[1] = c + rr - uu;
            corner[2] = c + rr + uu;
            corner[3] = c - rr + uu;
        } else if (alignToVelocity) {
            // Below a speed of about 0.00001 the direction becomes zero instead of dividing by
            // almost nothing; side is then zero and the quad has no area. With stretching, speed 3
            // and size 0.5 give a half length of 1.5. The half width is 0.5 when the velocity is
            // perpendicular to nAxis, and less as they line up.
            const float lengthSq = Vector3::Dot(p.velocity, p.velocity);
            const Vector3 d = lengthSq > 1e-10f ? p.velocity * (1.0f / std::sqrt(lengthSq)) : Vector3{0.0f, 0.0f, 0.0f};
            const Vector3 side = Vector3::Cross(nAxis, d) * s;
            const Vector3 along = (stretchByVelocity ? p.velocity : d) * s;
            corner[0] = c - along - side;
            corner[1] = c + along - side;
            corner[2] = c + along + side;
            corner[3] = c - along + side;
        } else {
            // The two half diagonals give the same corner order as the rotated case without
            // computing a sine or cosine.
            const Vector3 a = (r + u) * s;
            const Vector3 b = (r - u) * s;
            corner[0] = c - a;
            corner[1] = c + b;
            corner[2] = c + a;
            corner[3] = c - b;
        }
        // Two triangles share the diagonal from corner 0 to corner 2. The plain ring's stored
        // texture coordinates rely on this order, so changing it here alone would scramble the
        // image.
        static constexpr u32 kOrder[6] = {0, 1, 2, 3, 0, 2};
        float uv[4][2] = {};
        if (framed) {
            const u32 f = FrameIndex(p.age, p.life, columns, rows);
            const u32 col = f % columns;
            const u32 row = f / columns;
            const float left = static_cast<float>(col) / static_cast<float>(columns);
            const float right = static_cast<float>(col + 1) / static_cast<float>(columns);
            // Rows count down from the top while v grows upwards. In a grid of 4 by 2, cell 5 is
            // column 1, row 1: u from 0.25 to 0.5 and v from 0 to 0.5.
            const float low = static_cast<float>(rows - row - 1) / static_cast<float>(rows);
            const float high = static_cast<float>(rows - row) / static_cast<float>(rows);
            const float cells[4][2] = {{left, low}, {right, low}, {right, high}, {left, high}};
            std::memcpy(uv, cells, sizeof(uv));
        }
        for (u32 k = 0; k < 6; ++k) {
            u8* v = out + static_cast<size_t>(6 * i + k) * stride;
            const Vector3& q = corner[kOrder[k]];
            const float position[3] = {q.x, q.y, q.z};
            std::memcpy(v + layout.position, position, sizeof(position));
            std::memcpy(v + layout.color, colour, sizeof(colour));
            if (framed) {
                std::memcpy(v + layout.texCoord0, uv[kOrder[k]], sizeof(uv[0]));
            }
        }
    }
    buffer->Unlock();

    if (SoftParticles != 0) {
        // The floor avoids dividing by zero and caps the factor at 1000; a NaN distance also takes
        // it. This is set per batch because each call brings its own fade distance.
        const float d = softFadeDistance > 0.001f ? softFadeDistance : 0.001f;
        FragmentParam(driver, 4, 1.0f / d, 1.0f, 1.0f, 1.0f);
    }
    // End closes the range opened by ring.First and is where the next batch starts. It must be set
    // before the draw, which takes no range of its own. Advancing by multiples of six keeps
    // particles in step with the plain ring's stored coordinates.
    ring.End = first + 6 * n;
    PrimitiveType = kTriangleList;
    DrawPrimitives();
    // Switched off again so that a following additive batch does not inherit the separate alpha
    // factors.
    if (ParticlesOffscreen != 0) {
        driver->SetPendingState(GFXDeviceGLES2::kAlphaBlendEnable, 0);
    }
    return true;
}

// Clears the flags that BeginParticles set and releases the vertex buffer. Blend, depth and
// program state stay as the pass left them, so later drawing must set its own.
bool GFXDevice::EndParticles() {
    SetBoundVertexBuffer(nullptr);
    DynamicRangeFlags[kRangeParticle] = 0;
    SoftParticles = 0;
    ParticlesOffscreen = 0;
    return true;
}

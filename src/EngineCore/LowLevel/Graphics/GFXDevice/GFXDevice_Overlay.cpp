// GFXDevice's overlay mode: the bracket, quads, lines and the screen fade,
// with the steps the text and shape draws share.
//
//  [SECTION] Shared steps
//  [SECTION] Bracket
//  [SECTION] Quads
//  [SECTION] Lines and fade

#include <cmath>
#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceOverlay.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

using Driver = GFXDeviceGLES2;

constexpr u32 kOverlayRingSize = 4096;
constexpr u32 kSlotOverlayFlag = 38;

// Clamp and repeat, nearest and bilinear sampling codes of the driver.
constexpr u32 kWrapRepeat = 19;
constexpr u32 kWrapClamp = 21;
constexpr u32 kMinNearest = 23;
constexpr u32 kMagNearest = 29;
constexpr u32 kMinLinear = 26;
constexpr u32 kMagLinear = 30;

// Writes only on a difference and never clears the flag, so one flag, started at false, can gather
// the result of several calls.
void Raise(u32& value, u32 wanted, bool* changed) {
    if (value != wanted) {
        value = wanted;
        *changed = true;
    }
}

}  // namespace

// [SECTION] Shared steps

namespace gfx_overlay {


bool Finite(float v) {
    return std::isfinite(v);
}

// True only for a texture whose size is not a power of two on a device that reports no support for
// such sizes. Callers then multiply u and v by the texture size, choose another fragment program
// and skip the cached buffers. They read the texture's size only when this is true, so the null
// test here also protects them.
bool UsesTexelCoordinates(const GFXDevice* device, const GFXTexture* texture) {
    return texture != nullptr && (texture->GetStateFlags() & GFXTexture::kStateNotPowerOfTwo) != 0 &&
           device->Caps.NonPowerOfTwo == 0;
}

void RotationAbout(const GFXDevice* device, float cx, float cy, float rotation, Matrix44* out) {
    out->SetIdentity();
    // Rotations too small to matter leave the exact identity, which the cached quad path relies on
    // when it overwrites only four matrix elements.
    if (std::fabs(rotation) < 1e-6f) {
        return;
    }
    // p -> c + (p - c) S(1/a) R S(a): x is made square in pixels, turned,
    // and scaled back.
    const float a = device->AspectFactor;
    Quaternion q;
    Quaternion::SetFromEulerAngles(q, 0.0f, 0.0f, rotation);
    Matrix44 r;
    Matrix44::SetTranslationRotation(r, {0.0f, 0.0f, 0.0f}, q);
    float* m = out->m;
    for (u32 row = 0; row < 3; ++row) {
        for (u32 col = 0; col < 3; ++col) {
            float e = r.m[4 * row + col];
            // Row 0 carries the division by a and column 0 the multiplication, so they cancel in
            // the first element. With a = 0.5, a quarter turn has 2 and 0.5 (up to sign) off the
            // diagonal, and (0.5, 0) lands at distance 1 on the y axis, the same length in pixels.
            if (row == 0) {
                e /= a;
            }
            if (col == 0) {
                e *= a;
            }
            m[4 * row + col] = e;
        }
    }
    Vector3 turned;
    // The translation is the centre plus the turned negative centre, so the centre itself maps
    // back to where it was. The 3x3 part must be complete before this call.
    Matrix44::RotateVector(turned, *out, {-cx, -cy, 0.0f});
    m[12] = cx + turned.x;
    m[13] = cy + turned.y;
    m[14] = turned.z;
}

void SetUnit0(GFXDevice* device, GFXDeviceGLES2* driver, const GFXTexture* texture, u32 wrapS, u32 wrapT,
              u32 minFilter, u32 magFilter) {
    // Untextured draws sample a white texture, so the same programs serve both cases. If there is
    // still no texture after that, name 0 and no flags are used.
    if (texture == nullptr) {
        device->EnsureWhiteTexture();
        texture = device->WhiteTexture;
    }
    TextureUnitState& unit = driver->TextureUnits[0];
    bool changed = false;
    Raise(unit.TextureName, texture != nullptr ? texture->GetDeviceHandle() : 0, &changed);
    const u8 flags = texture != nullptr ? texture->GetStateFlags() : 0;
    if (unit.TextureFlags != flags) {
        unit.TextureFlags = flags;
        changed = true;
    }
    Raise(unit.WrapS, wrapS, &changed);
    Raise(unit.WrapT, wrapT, &changed);
    Raise(unit.MinFilter, minFilter, &changed);
    Raise(unit.MagFilter, magFilter, &changed);
    // A unit that already holds these values is not marked, so repeated draws with the same
    // texture and sampling cause no new change. One difference marks the whole unit.
    if (changed) {
        unit.ChangeBits = 0xFFFFFFFFu;
    }
    if (driver->TextureUnitsToBind < 1) {
        driver->TextureUnitsToBind = 1;
    }
}

void SetBlendMode(GFXDeviceGLES2* driver, u8 mode) {
    // Mode 0 mixes by source alpha, mode 1 multiplies the picture by the source colour (white
    // changes nothing) and mode 2 adds the source weighted by its alpha. Another value enables
    // blending but keeps the factors already set.
    driver->SetPendingState(Driver::kBlendEnable, 1);
    if (mode == 0) {
        driver->SetPendingState(Driver::kBlendSource, Driver::kBlendSourceAlpha);
        driver->SetPendingState(Driver::kBlendDestination, Driver::kBlendOneMinusSourceAlpha);
    } else if (mode == 1) {
        driver->SetPendingState(Driver::kBlendSource, Driver::kBlendZero);
        driver->SetPendingState(Driver::kBlendDestination, Driver::kBlendSourceColor);
    } else if (mode == 2) {
        driver->SetPendingState(Driver::kBlendSource, Driver::kBlendSourceAlpha);
        driver->SetPendingState(Driver::kBlendDestination, Driver::kBlendOne);
    }
}

bool BindProgram(GFXDevice* device, GFXDeviceGLES2* driver, u8 blendMode, bool texel) {
    // Multiplying draws use their own fragment programs, and texel coordinates take the next
    // number in each pair: mode 1 gives 84 or 85, other modes 60 or 61.
    const u64 fragment = blendMode == 1 ? (texel ? 85 : 84) : (texel ? 61 : 60);
    if (!device->BindSpecialProgram(7, fragment, 0)) {
        return false;
    }
    // Both constants are rewritten after each successful bind, so values left by an earlier use of
    // vertex program 7 do not carry over.
    driver->SetVertexParam(0, Driver::kVPCustom0, 0.0f, 0.0f, 0.0f, 0.0f);
    driver->SetVertexParam(1, Driver::kVPCustom0 + 1, 1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

void SetColor(GFXDeviceGLES2* driver, u32 color) {
    // The same packed colour goes to all three slots, red in the top byte and alpha in the lowest.
    driver->SetPendingState(30, color);
    driver->SetPendingState(Driver::kEmissiveColor, color);
    driver->SetPendingState(37, color);
}

// Reserves n vertices in the shared overlay ring. After a true result the caller writes them
// through the RingWrite, calls UnlockRing and only then draws; after false nothing is locked and
// the ring's range is unchanged.
bool LockRing(GFXDevice* device, u32 n, RingWrite* write) {
    DynamicVertexRing& ring = device->Rings[GFXDevice::kRingOverlay];
    GFXVertexBuffer* buffer = ring.Buffer;
    if (buffer == nullptr || n == 0 || n > buffer->GetCount()) {
        return false;
    }
    u32 start = 0;
    u8 discard = GFXVertexBuffer::kDiscard;
    // Appends behind the last range while it fits and leaves earlier vertices alone; otherwise it
    // starts again at 0 and discards the old contents. The comparison is strict: in a ring of
    // 4096, End 4091 with n = 4 appends, End 4092 restarts. The 64-bit sum cannot wrap.
    if (static_cast<u64>(ring.End) + n < buffer->GetCount()) {
        start = ring.End;
        discard = GFXVertexBuffer::kKeep;
    }
    if (!buffer->Lock(GFXVertexBuffer::kLockWrite, start, n, discard)) {
        return false;
    }
    // First moves when the lock succeeds and End only in UnlockRing, so between the two calls they
    // do not describe one range.
    ring.First = start;
    const GFXVertexFormat& f = buffer->GetLayout();
    write->data = buffer->GetLockPointer();
    write->stride = buffer->GetStride();
    write->position = static_cast<u32>(f.position);
    write->texCoord = static_cast<u32>(f.texCoord0);
    write->start = start;
    write->count = n;
    return true;
}

void UnlockRing(GFXDevice* device, const RingWrite& write) {
    DynamicVertexRing& ring = device->Rings[GFXDevice::kRingOverlay];
    ring.Buffer->Unlock();
    // The next lock continues behind the reserved count, whether or not all of it was written:
    // start 100 and count 4 give 104.
    ring.End = write.start + write.count;
}

void PutPosition(const RingWrite& write, u32 index, float x, float y) {
    const float p[3] = {x, y, 0.0f};
    // The index counts from the start of the locked range, not of the ring. Texture coordinates
    // are left untouched, so this suits only vertices whose coordinates do not matter.
    std::memcpy(write.data + static_cast<size_t>(index) * write.stride + write.position, p, sizeof(p));
}

void PutVertex(const RingWrite& write, u32 index, float x, float y, float u, float v) {
    u8* at = write.data + static_cast<size_t>(index) * write.stride;
    const float p[3] = {x, y, 0.0f};
    const float t[2] = {u, v};
    std::memcpy(at + write.position, p, sizeof(p));
    std::memcpy(at + write.texCoord, t, sizeof(t));
}

}  // namespace gfx_overlay

using namespace gfx_overlay;

// [SECTION] Bracket

bool GFXDevice::BeginOverlay(bool ignoreScreenRotation, float aspectScale) {
    // Prepares everything the overlay draws take for granted: matrices, ring buffer, render states
    // and programs. The draws do not check for it, so they belong between a successful
    // BeginOverlay and EndOverlay.
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    driver->ResetState();
    if (!EnsureOverlayVertices(kOverlayRingSize)) {
        return false;
    }
    ClearLightLists();
    ViewMatrix.SetIdentity();
    // With an identity view, overlay coordinates run from -1 to 1 on both axes, whatever the pixel
    // size.
    Matrix44::SetOrthographic(ProjectionMatrix, {-1.0f, -1.0f}, {1.0f, 1.0f}, -1.0f, 1.0f, false);
    // Only quarter and half turns rotate the projection; any other ScreenRotation value draws
    // upright.
    if (!ignoreScreenRotation && (ScreenRotation == 90 || ScreenRotation == -90 || ScreenRotation == 180)) {
        const float angle = ScreenRotation == 90 ? kPi / 2.0f : ScreenRotation == -90 ? -kPi / 2.0f : kPi;
        Quaternion q;
        Quaternion::SetFromEulerAngles(q, 0.0f, 0.0f, angle);
        ProjectionMatrix.Rotate(q);
    }
    SetBoundIndexBuffer(nullptr);
    GFXVertexBuffer* ring = Rings[kRingOverlay].Buffer;
    // The draws write into the ring without binding it themselves, so it has to be the bound
    // buffer from here on.
    if (BoundVertexBuffer != ring) {
        SetBoundVertexBuffer(ring);
    }
    ApplyViewport(aspectScale);
    // Needs the finished projection, just as the attribute binding after it needs the ring to be
    // bound.
    CommitTransformConstants();
    BindVertexAttributes();

    driver->SetPendingState(27, 0x100);
    driver->SetPendingState(25, 0x8000000);
    driver->SetPendingState(Driver::kAlphaTestEnable, 0);
    driver->SetPendingState(Driver::kAlphaReference, 0);
    driver->SetPendingState(Driver::kColorMask, 15);
    // With depth test and depth write off, draw order alone decides what is on top, and the
    // scene's depth values survive.
    driver->SetPendingState(Driver::kDepthTest, 0);
    driver->SetPendingState(Driver::kDepthWrite, 0);
    driver->SetPendingState(Driver::kLightingEnable, 0);
    SetBlendMode(driver, 0);
    driver->SetPendingState(Driver::kCullEnable, 0);
    driver->SetPendingState(Driver::kFogEnable, 0);
    driver->SetPendingState(Driver::kVertexColorEnable, 0);
    driver->SetPendingState(15, 0);
    driver->SetPendingState(Driver::kPolygonOffsetFill, 0);
    driver->SetPendingState(kSlotOverlayFlag, 1);

    // Creating the common programs now lets a failure end the bracket here, before the range flag
    // is set. 60 and 84 are the ones BindProgram picks for ordinary texture coordinates.
    if (!CreateSpecialVertexProgram(7, 0) || !CreateSpecialFragmentProgram(60, 0) ||
        !CreateSpecialFragmentProgram(84, 0)) {
        return false;
    }
    TextureUnitState& unit = driver->TextureUnits[0];
    // These sampling values stay in unit 0 until a draw changes them; DrawOverlayLine passes back
    // whatever it finds there.
    bool changed = false;
    Raise(unit.WrapS, kWrapClamp, &changed);
    Raise(unit.WrapT, kWrapClamp, &changed);
    Raise(unit.MinFilter, kMinLinear, &changed);
    Raise(unit.MagFilter, kMagLinear, &changed);
    Raise(unit.TexModEnable, 0, &changed);
    Raise(unit.TexGenMode, 31, &changed);
    if (changed) {
        unit.ChangeBits = 0xFFFFFFFFu;
        if (driver->TextureUnitsToBind < 1) {
            driver->TextureUnitsToBind = 1;
        }
    }
    DynamicRangeFlags[kRangeOverlay] = 1;
    return true;
}

bool GFXDevice::EndOverlay() {
    // Only the overlay flag needs the driver. The unbinding below runs without one too, and the
    // next draw has to bind its own buffers, material and programs.
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this)) {
        driver->SetPendingState(kSlotOverlayFlag, 0);
    }
    SetBoundIndexBuffer(nullptr);
    SetBoundVertexBuffer(nullptr);
    SetBoundMaterial(nullptr);
    UnbindPrograms();
    DynamicRangeFlags[kRangeOverlay] = 0;
    return true;
}

// [SECTION] Quads

bool GFXDevice::DrawOverlayQuad(const float* min, const float* max, float rotation, u8 filled, u32 color,
                                u8 blendMode, GFXTexture* texture, float cropLeft, float cropRight, float cropTop,
                                float cropBottom, float u, float v, float width, float height, u8 clampU, u8 clampV,
                                u8 filterMode) {
    // Positional initialisation: the order here must follow the field order of OverlayQuad.
    const OverlayQuad quad = {min,      max,       rotation,   filled,  color, blendMode, texture,
                              cropLeft, cropRight, cropTop,    cropBottom, u,  v,         width,
                              height,   clampU,    clampV,     filterMode};
    return DrawOverlayQuad(quad);
}

bool GFXDevice::DrawOverlayQuad(const OverlayQuad& q) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    const float x0 = q.min[0];
    const float y0 = q.min[1];
    const float x1 = q.max[0];
    const float y1 = q.max[1];
    // Corners from scripts may be anything; they never reach a matrix.
    if (!Finite(x0) || !Finite(y0) || !Finite(x1) || !Finite(y1) || !Finite(q.rotation)) {
        // A skipped quad counts as success. False is kept for a missing driver or a program that
        // cannot be bound.
        return true;
    }
    const bool texel = UsesTexelCoordinates(this, q.texture);
    GFXVertexBuffer* cached = nullptr;
    if (std::fabs(q.rotation) < 1e-6f && std::fabs(q.cropLeft) < 1e-6f && std::fabs(q.cropRight) < 1e-6f &&
        std::fabs(q.cropTop) < 1e-6f && std::fabs(q.cropBottom) < 1e-6f && !texel) {
        // Without rotation, crop or texel coordinates the quad differs from a cached one only by
        // scale and offset, so no ring space is needed. A null result falls through to the ring
        // path.
        cached = GetQuadBuffer(q.u, q.v, q.width, q.height);
        if (cached != nullptr) {
            // An outline needs a fifth vertex to return to its first corner. The count is capped
            // at what the buffer holds.
            const u32 wanted = q.filled != 0 ? 4u : 5u;
            cached->SetCountInUse(cached->GetCount() < wanted ? cached->GetCount() : wanted);
        }
    }
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    RotationAbout(this, cx, cy, q.rotation, &WorldMatrix);

    const u32 wrapS = q.clampU != 0 ? kWrapClamp : kWrapRepeat;
    const u32 wrapT = q.clampV != 0 ? kWrapClamp : kWrapRepeat;
    const bool nearest = q.filterMode == 3;
    SetUnit0(this, driver, q.texture, wrapS, wrapT, nearest ? kMinNearest : kMinLinear,
             nearest ? kMagNearest : kMagLinear);

    // With full alpha in the colour and none in the texture, mode 0 would give the same picture
    // without blending, so blending is switched off.
    const bool opaque = q.blendMode == 0 && q.filled != 0 && (q.color & 0xFFu) == 0xFFu &&
                        (q.texture == nullptr || !GFXTexture::HasAlpha(q.texture));
    if (opaque) {
        driver->SetPendingState(Driver::kBlendEnable, 0);
        driver->SetPendingState(Driver::kAlphaTestEnable, 0);
    } else {
        SetBlendMode(driver, q.blendMode);
    }
    if (!BindProgram(this, driver, q.blendMode, texel)) {
        return false;
    }
    SetColor(driver, q.color);

    if (cached != nullptr) {
        // The ring is bound again after the cached draw because later overlay draws expect it. The
        // attributes are bound anew after each switch since they refer to the buffer.
        GFXVertexBuffer* ring = Rings[kRingOverlay].Buffer;
        SetBoundVertexBuffer(cached);
        BindVertexAttributes();
        float* m = WorldMatrix.m;
        // Maps the unit square onto the box: from (-0.5, -0.5) to (0.5, 0), the scale is 1 and 0.5
        // and corner (1, 1) lands on (0.5, 0).
        m[0] = x1 - x0;
        m[5] = y1 - y0;
        m[12] = x0;
        m[13] = y0;
        CommitTransformConstants();
        PrimitiveType = q.filled != 0 ? 2 : 4;
        DrawPrimitives();
        SetBoundVertexBuffer(ring);
        BindVertexAttributes();
        return true;
    }

    CommitTransformConstants();
    const u32 n = q.filled != 0 ? 4 : 5;
    RingWrite w;
    if (!LockRing(this, n, &w)) {
        return true;
    }
    const float width = x1 - x0;
    const float height = y1 - y0;
    // Crops are fractions of the box and trim position and texture by the same share, so the
    // picture is cut, not squeezed. From -1 to 1 with cropLeft 0.25, xL is -0.5, and u = 0 with
    // width 1 gives uL = 0.25. Top goes with y1 and the far end of v.
    const float xL = x0 + q.cropLeft * width;
    const float xR = x1 - q.cropRight * width;
    const float yB = y0 + q.cropBottom * height;
    const float yT = y1 - q.cropTop * height;
    float uL = q.u + q.cropLeft * q.width;
    float uR = q.u + q.width * (1.0f - q.cropRight);
    float vB = q.v + q.cropBottom * q.height;
    float vT = q.v + q.height * (1.0f - q.cropTop);
    if (texel) {
        // Turns fractions into texels: 0.5 on a texture 300 wide becomes 150. The texture cannot
        // be null here, as texel is false for null.
        const float tw = static_cast<float>(q.texture->GetWidth());
        const float th = static_cast<float>(q.texture->GetHeight());
        uL *= tw;
        uR *= tw;
        vB *= th;
        vT *= th;
    }
    if (q.filled != 0) {
        PutVertex(w, 0, xL, yB, uL, vB);
        PutVertex(w, 1, xR, yB, uR, vB);
        PutVertex(w, 2, xR, yT, uR, vT);
        PutVertex(w, 3, xL, yT, uL, vT);
        PrimitiveType = 2;
    } else {
        PutPosition(w, 0, xL, yB);
        PutPosition(w, 1, xR, yB);
        PutPosition(w, 2, xR, yT);
        PutPosition(w, 3, xL, yT);
        // Repeats the first corner to close the outline.
        PutPosition(w, 4, xL, yB);
        PrimitiveType = 4;
    }
    // The vertices must be handed back before the draw reads them.
    UnlockRing(this, w);
    DrawPrimitives();
    return true;
}

// [SECTION] Lines and fade

bool GFXDevice::DrawOverlayLine(const float* from, const float* to, u32 color, u8 blendMode) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    WorldMatrix.SetIdentity();
    CommitTransformConstants();
    // Passing the unit's own wrap and filter values back leaves the sampling as it is; only the
    // texture is switched to white.
    SetUnit0(this, driver, nullptr, driver->TextureUnits[0].WrapS, driver->TextureUnits[0].WrapT,
             driver->TextureUnits[0].MinFilter, driver->TextureUnits[0].MagFilter);
    SetBlendMode(driver, blendMode);
    if (!BindProgram(this, driver, blendMode, false)) {
        return false;
    }
    SetColor(driver, color);
    RingWrite w;
    if (!LockRing(this, 2, &w)) {
        return true;
    }
    PutVertex(w, 0, from[0], from[1], 0.0f, 0.0f);
    PutVertex(w, 1, to[0], to[1], 0.0f, 0.0f);
    UnlockRing(this, w);
    PrimitiveType = 3;
    DrawPrimitives();
    return true;
}

bool GFXDevice::DrawFade(u32 color, float opacity) {
    // If the bracket cannot be opened the fade is left out, EndOverlay is not called, and the
    // result is still true.
    if (!BeginOverlay(false, 1.0f)) {
        return true;
    }
    // The overlay programs double red, green and blue.
    const u32 r = static_cast<u32>(static_cast<float>((color >> 24) & 0xFFu) * 0.5f);
    // The halved value is cut to a whole number: 255 becomes 127, so doubling returns 254.
    const u32 g = static_cast<u32>(static_cast<float>((color >> 16) & 0xFFu) * 0.5f);
    const u32 b = static_cast<u32>(static_cast<float>((color >> 8) & 0xFFu) * 0.5f);
    // The opacity replaces the low byte of the given colour, which is ignored. At 1 or more alpha
    // is 255, and the quad draw takes its opaque path without blending.
    const u32 a = opacity <= 0.0f ? 0u : opacity >= 1.0f ? 255u : SaturateCast<u8>(opacity * 255.0f);
    const float corners[2][2] = {{-1.0f, -1.0f}, {1.0f, 1.0f}};
    DrawOverlayQuad(corners[0], corners[1], 0.0f, 1, r << 24 | g << 16 | b << 8 | a, 0, nullptr, 0.0f, 0.0f, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1, 1, 4);
    EndOverlay();
    return true;
}

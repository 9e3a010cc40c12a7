// GFXDevice's copy and fill passes: whole-target and rectangle copies, a
// constant alpha, the alpha channel as grey, the tinted shadow mask, a flat
// colour, and a texture drawn through a caller's geometry.
//
//  [SECTION] Copies
//  [SECTION] Rectangle copy
//  [SECTION] Colour fill
//  [SECTION] Caller's geometry

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceEffects.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

using namespace effect_pass;

namespace {

constexpr u64 kVertexTexture = 58;
constexpr u64 kVertexColor = 59;
constexpr u32 kSlotCurrentColor = 30;

// Clip coordinate to [-1, 1]; not a number becomes -1.
float ClipCoordinate(float x) {
    return Clamp(x, -1.0f, 1.0f);
}

// One byte of a packed colour scaled by alpha: 255 above 1, else the
// integer part of alpha x byte (the same as c x 255 without its rounding).
u32 ScaleByte(u32 color, u32 shift, float alpha) {
    // Half of byte 255 is 127.5 and becomes 127; byte 200 at alpha 1.5 is 300 and stops at 255.
    const float scaled = alpha * static_cast<float>((color >> shift) & 0xFF);
    if (scaled > 255.0f) {
        return 255;
    }
    return SaturateCast<u8>(scaled);
}

}  // namespace

// [SECTION] Copies

bool GFXDevice::DrawTextureQuad(const GFXTexture* texture, bool blend) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || driver == nullptr || !BindSource(this, driver, kVertexTexture, 93, 94, texture, true)) {
        return false;
    }
    BindUnit(driver, 0, texture);
    Sampling(driver, 0, true);
    // SetEffectBlendMode switches blending off in mode 1 once alpha reaches 1, so 0.999 is passed
    // to keep it on. The number is only compared there and does not reach the program; the
    // texture's own alpha does the mixing.
    SetEffectBlendMode(blend ? 1 : 0, blend ? 0.999f : 1.0f);
    DrawQuad(this);
    Sampling(driver, 0, false);
    return true;
}

bool GFXDevice::DrawTextureQuadAlpha(const GFXTexture* texture, i32 mode, float alpha) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || driver == nullptr || !BindSource(this, driver, kVertexTexture, 12, 13, texture, true)) {
        return false;
    }
    alpha = Finite(alpha, 0.0f);
    // Alpha travels in the fourth component with zeros before it, and the same cleaned value picks
    // the blend state below.
    FragmentParam(driver, 0, 0.0f, 0.0f, 0.0f, alpha);
    BindUnit(driver, 0, texture);
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    return true;
}

bool GFXDevice::DrawAlphaQuad(const GFXTexture* texture) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || driver == nullptr || !BindSource(this, driver, kVertexTexture, 87, 88, texture, true)) {
        return false;
    }
    BindUnit(driver, 0, texture);
    // Mode 0 at alpha 1 turns blending off, so the grey image overwrites the target.
    SetEffectBlendMode(0, 1.0f);
    DrawQuad(this);
    return true;
}

bool GFXDevice::DrawTintMaskQuad(const GFXTexture* mask) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (mask == nullptr || driver == nullptr || !BindSource(this, driver, kVertexTexture, 89, 90, mask, true)) {
        return false;
    }
    // The tint comes from the upper three bytes of ShadowColor. Its lowest byte is not read, and
    // the fourth component is fixed at 1.
    FragmentParam(driver, 0, Channel(ShadowColor, 24), Channel(ShadowColor, 16), Channel(ShadowColor, 8), 1.0f);
    BindUnit(driver, 0, mask);
    // Mode 2 multiplies the target by the program's output: an output of 1 leaves the target as it
    // was, and 0 turns it black.
    SetEffectBlendMode(2, 1.0f);
    DrawQuad(this);
    return true;
}

// [SECTION] Rectangle copy

bool GFXDevice::DrawTextureRect(const GFXTexture* texture, bool additive, float x0, float y0, float x1, float y1) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || driver == nullptr || !BindSource(this, driver, kVertexTexture, 93, 94, texture, true)) {
        return false;
    }
    BindUnit(driver, 0, texture);
    // Mode 5 adds the source to the target scaled by source alpha, so a texel with alpha 0
    // replaces the target and one with alpha 1 is added in full. Mode 6 adds regardless of alpha.
    SetEffectBlendMode(additive ? 6 : 5, 1.0f);

    const float vx = ViewportX;
    const float vy = ViewportY;
    const float vw = ViewportWidth;
    const float vh = ViewportHeight;
    // Clip coordinates become pixels of the current viewport. With a viewport at 0 that is 800
    // wide, x0 = -0.5 gives 200 and x1 = 0.5 gives 600, so the scissor starts at 200 and is 400
    // wide. The whole quad is still drawn and the scissor cuts it, so the rectangle shows its own
    // part of the texture, not a shrunken copy.
    const float px0 = vx + (ClipCoordinate(x0) + 1.0f) * 0.5f * vw;
    const float px1 = vx + (ClipCoordinate(x1) + 1.0f) * 0.5f * vw;
    const float py0 = vy + (ClipCoordinate(y0) + 1.0f) * 0.5f * vh;
    const float py1 = vy + (ClipCoordinate(y1) + 1.0f) * 0.5f * vh;
    driver->SetPendingState(GFXDeviceGLES2::kScissorX, SaturateCast<u32>(px0));
    driver->SetPendingState(GFXDeviceGLES2::kScissorY, SaturateCast<u32>(py0));
    // The corners are not sorted: callers pass x0 <= x1 and y0 <= y1, or the difference is
    // negative before the cast.
    driver->SetPendingState(GFXDeviceGLES2::kScissorWidth, SaturateCast<u32>(px1 - px0));
    driver->SetPendingState(GFXDeviceGLES2::kScissorHeight, SaturateCast<u32>(py1 - py0));
    DrawQuad(this);
    return true;
}

// [SECTION] Colour fill

bool GFXDevice::DrawColorQuad(u32 color, i32 mode, float alpha) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    // Disabled programs are no failure here. The fill then runs without a program and takes its
    // colour from the two state slots set below.
    if (ProgramsEnabled(this)) {
        if (!BindPair(this, kVertexColor, 62)) {
            return false;
        }
        VertexParam(driver, 0, 0.0f, 0.0f, 0.0f, 0.0f);
        VertexParam(driver, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        UnbindPrograms();
    }
    alpha = Finite(alpha, 0.0f);
    // Each of the four bytes is scaled, the lowest included, so the colour is already multiplied
    // by alpha when it reaches the blend stage. 0xFF804020 at alpha 0.5 becomes 0x7F402010.
    const u32 scaled = ScaleByte(color, 24, alpha) << 24 | ScaleByte(color, 16, alpha) << 16 |
                       ScaleByte(color, 8, alpha) << 8 | ScaleByte(color, 0, alpha);
    driver->SetPendingState(kSlotCurrentColor, scaled);
    driver->SetPendingState(GFXDeviceGLES2::kEmissiveColor, scaled);
    // A texture left on unit 0 by an earlier pass would otherwise take part in a fill that has no
    // source texture.
    if (driver->TextureUnits[0].TextureName != 0) {
        UnbindUnit(driver, 0);
    }
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    return true;
}

// [SECTION] Caller's geometry

namespace {

// Draws the texture through a vertex buffer and, when given, an index
// buffer as a triangle list; the previously bound vertex buffer is bound
// again afterwards.
bool DrawThrough(GFXDevice* device, const GFXTexture* texture, GFXVertexBuffer* vertices, GFXIndexBuffer* indices) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(device);
    if (driver == nullptr || !BindSource(device, driver, kVertexTexture, 93, 94, texture, true)) {
        return false;
    }
    BindUnit(driver, 0, texture);
    device->SetEffectBlendMode(0, 1.0f);
    // Without indices the bound index buffer is left alone, so an unindexed draw relies on
    // BeginEffectPass having set it to null.
    if (indices != nullptr && device->BoundIndexBuffer != indices) {
        device->SetBoundIndexBuffer(indices);
    }
    // The extra reference keeps the previous buffer alive while another one is bound in its place.
    // It is given back only after the device has the buffer bound again, so the two calls must
    // stay paired around the switch.
    GFXVertexBuffer* previous = device->BoundVertexBuffer;
    if (previous != nullptr) {
        previous->AddRef();
    }
    if (previous != vertices) {
        device->SetBoundVertexBuffer(vertices);
    }
    // The attributes describe the bound vertex buffer, so they are set after the switch and once
    // more after the old buffer is back.
    device->BindVertexAttributes();
    device->PrimitiveType = 0;
    device->DrawPrimitives();
    // A caller's index buffer is replaced by null, not by the one bound before. Left in place, it
    // would be picked up by later draws that expect none.
    if (indices != nullptr) {
        device->SetBoundIndexBuffer(nullptr);
    }
    device->SetBoundVertexBuffer(previous);
    if (previous != nullptr) {
        previous->Release();
    }
    device->BindVertexAttributes();
    device->CommitTransformConstants();
    return true;
}

}  // namespace

// Draws the buffer without indices, so its vertices must already be laid out as a triangle list.
bool GFXDevice::DrawTextureOnVertexBuffer(const GFXTexture* texture, GFXVertexBuffer* buffer) {
    if (texture == nullptr || buffer == nullptr) {
        return false;
    }
    return DrawThrough(this, texture, buffer, nullptr);
}

// Draws the mesh's first subset and ignores the rest. A mesh without subsets, or whose first
// subset has no vertex buffer, is refused; a missing index buffer is accepted and leads to an
// unindexed draw.
bool GFXDevice::DrawTextureOnMesh(const GFXTexture* texture, const GFXMesh* mesh) {
    if (texture == nullptr || mesh == nullptr || mesh->GetSubsetCount() == 0) {
        return false;
    }
    const GFXMeshSubset* subset = mesh->GetSubset(0);
    if (subset == nullptr || subset->GetVertexBuffer() == nullptr) {
        return false;
    }
    return DrawThrough(this, texture, subset->GetVertexBuffer(), subset->GetIndexBuffer());
}

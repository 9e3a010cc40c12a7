// GFXDevice's effect pass bracket: the 2D pass state that every full-screen
// pass draws in, and the blend presets the passes share.
//
//  [SECTION] Begin and end
//  [SECTION] Blend presets

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceEffects.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

using namespace effect_pass;

namespace {

// Render-state slots the bracket sets by number (their names live with the
// draw path of the geometry).
constexpr u32 kSlotLightingOption = 15;
constexpr u32 kSlotProgramOptions = 25;
constexpr u32 kSlotFillMode = 27;

}  // namespace

// [SECTION] Begin and end

bool GFXDevice::BeginEffectPass() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    // The reset has to come first, as it would otherwise undo the states set further down.
    driver->ResetState();
    ClearLightLists();
    driver->DirectionalLightCount = 0;
    driver->PointLightCount = 0;

    // The unit square to clip space; the projection shows the part of it
    // that lies in the target's viewport.
    ViewMatrix.SetIdentity();
    ViewMatrix2.SetIdentity();
    // Maps the quad's 0 to 1 onto -1 to 1 as 2x - 1, so 0.5 lands on 0. WorldMatrix2 is the way
    // back in x and y, 0.5x + 0.5; both flatten z to 0.
    WorldMatrix = {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, -1, -1, 0, 1}};
    WorldMatrix2 = {{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1}};
    // Position and size as fractions of the target. Without a current or default target the full
    // square stays in force.
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (const GFXRenderTarget* target = CurrentRenderTarget != nullptr ? CurrentRenderTarget : DefaultRenderTarget) {
        target->GetViewport(rect);
    }
    // A viewport of (0.5, 0, 0.5, 1) gives low (0, -1) and high (1, 1), so the projection takes in
    // just the right half of the quad.
    const Vector2 low = {2.0f * rect[0] - 1.0f, 2.0f * rect[1] - 1.0f};
    const Vector2 high = {low.x + 2.0f * rect[2], low.y + 2.0f * rect[3]};
    Matrix44::SetOrthographic(ProjectionMatrix, low, high, -1.0f, 1.0f, false);

    GFXVertexBuffer* quad = GetQuadBuffer(0.0f, 0.0f, 1.0f, 1.0f);
    // Leaves before EffectPassFlag is raised, though the matrices have already changed, so the
    // caller must not draw after a false result.
    if (quad == nullptr) {
        return false;
    }
    // The quad needs four vertices; a larger buffer is limited to them, and a smaller one keeps
    // its own count.
    quad->SetCountInUse(quad->GetCount() < 4 ? quad->GetCount() : 4);
    SetBoundIndexBuffer(nullptr);
    if (BoundVertexBuffer != quad) {
        SetBoundVertexBuffer(quad);
    }

    // These calls pass on what was set up above, so they must follow the matrices and the buffer
    // binding.
    ApplyViewport(1.0f);
    CommitTransformConstants();
    BindVertexAttributes();

    driver->SetPendingState(kSlotFillMode, 0x100);
    driver->SetPendingState(kSlotProgramOptions, 0x8000000);
    driver->SetPendingState(GFXDeviceGLES2::kAlphaTestEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kColorMask, 15);
    driver->SetPendingState(GFXDeviceGLES2::kDepthTest, 0);
    driver->SetPendingState(GFXDeviceGLES2::kDepthWrite, 0);
    driver->SetPendingState(GFXDeviceGLES2::kLightingEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 0);
    // Blending is off at this point. The factors are a starting value that SetEffectBlendMode
    // replaces whenever it turns blending on.
    driver->SetPendingState(GFXDeviceGLES2::kBlendSource, GFXDeviceGLES2::kBlendSourceAlpha);
    driver->SetPendingState(GFXDeviceGLES2::kBlendDestination, GFXDeviceGLES2::kBlendOneMinusSourceAlpha);
    driver->SetPendingState(GFXDeviceGLES2::kCullEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kFogEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kVertexColorEnable, 0);
    driver->SetPendingState(kSlotLightingOption, 0);
    driver->SetPendingState(GFXDeviceGLES2::kPolygonOffsetFill, 0);
    // The device keeps its own record of the depth state, which has to agree with the driver slots
    // just set.
    DepthTestEnabled = 0;
    DepthWriteEnabled = 0;

    const i32 units = Caps.MaxTextureUnits;
    // Zero or a negative limit gives no units, tested before the cast so that it cannot wrap to a
    // huge number. A limit above kTextureUnitCount is cut to it, keeping the loop inside
    // TextureUnits.
    const u32 count =
        units <= 0 ? 0u
                   : (units > static_cast<i32>(GFXDeviceGLES2::kTextureUnitCount) ? GFXDeviceGLES2::kTextureUnitCount
                                                                                  : static_cast<u32>(units));
    for (u32 u = 0; u < count; ++u) {
        UnbindUnit(driver, u);
        TextureUnitState& unit = driver->TextureUnits[u];
        const u32 wanted[6] = {kWrapClamp, kWrapClamp, kMinLinear, kMagLinear, 0, 31};
        u32* fields[6] = {&unit.WrapS,     &unit.WrapT,        &unit.MinFilter,
                          &unit.MagFilter, &unit.TexModEnable, &unit.TexGenMode};
        for (u32 i = 0; i < 6; ++i) {
            // Marks only fields that really change. The bit follows from the position in the
            // arrays, 2 for WrapS, 4 for WrapT and so on to 64 for TexGenMode, so wanted and
            // fields must keep the same order.
            if (*fields[i] != wanted[i]) {
                *fields[i] = wanted[i];
                unit.ChangeBits |= 2u << i;
            }
        }
    }
    EffectPassFlag = 1;
    return true;
}

// Releases the buffers, material and programs, but does not bring back the matrices or render
// states that BeginEffectPass replaced; the next draw has to set up its own.
bool GFXDevice::EndEffectPass() {
    SetBoundIndexBuffer(nullptr);
    SetBoundVertexBuffer(nullptr);
    SetBoundMaterial(nullptr);
    UnbindPrograms();
    EffectPassFlag = 0;
    return true;
}

// [SECTION] Blend presets

void GFXDevice::SetEffectBlendMode(i32 mode, float alpha) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return;
    }
    alpha = Finite(alpha, 0.0f);
    u32 source = 0;
    u32 destination = 0;
    switch (mode) {
        case 0:
        case 1:
            // Alpha is only compared here and not stored, so the amount of mixing comes from the
            // alpha the program writes. Below 1, mode 0 scales the source and drops the target,
            // while mode 1 is ordinary transparency.
            if (alpha >= 1.0f) {
                driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 0);
                return;
            }
            source = GFXDeviceGLES2::kBlendSourceAlpha;
            destination = mode == 0 ? GFXDeviceGLES2::kBlendZero : GFXDeviceGLES2::kBlendOneMinusSourceAlpha;
            break;
        case 2:
            source = GFXDeviceGLES2::kBlendZero;
            destination = GFXDeviceGLES2::kBlendSourceColor;
            break;
        case 3:
            // Both products are source times target, so the sum is twice that: a source of 0.5
            // leaves a target of 0.8 at 0.8, darker sources dim it and brighter ones lighten it.
            source = GFXDeviceGLES2::kBlendDestinationColor;
            destination = GFXDeviceGLES2::kBlendSourceColor;
            break;
        case 4:
            source = GFXDeviceGLES2::kBlendSourceAlpha;
            destination = GFXDeviceGLES2::kBlendOne;
            break;
        case 5:
            source = GFXDeviceGLES2::kBlendOne;
            destination = GFXDeviceGLES2::kBlendSourceAlpha;
            break;
        case 6:
            source = GFXDeviceGLES2::kBlendOne;
            destination = GFXDeviceGLES2::kBlendOne;
            break;
        // An unknown mode changes nothing, so the pass draws with the blend state left by the one
        // before it.
        default:
            return;
    }
    driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 1);
    driver->SetPendingState(GFXDeviceGLES2::kBlendSource, source);
    driver->SetPendingState(GFXDeviceGLES2::kBlendDestination, destination);
}

// GFXDevice's geometry draw: the bound geometry once per light pass of
// each light set, then once per projector item.
//
//  [SECTION] Helpers
//  [SECTION] Light passes
//  [SECTION] Projector passes
//  [SECTION] Draws

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// [SECTION] Helpers

u32 GFXDevice::BlendOverrideColor(u32 material, u32 override) {
    // The low byte of the override is its weight, and all four channels are mixed with it, that
    // byte included. A material channel of 100 and an override of 200 at weight 128 give 100 + 100
    // * 128 / 255 = 150 in whole numbers.
    const u32 k = override & 0xFFu;
    // Only a weight of 0 passes this test and only 255 the next one, so both ends return their
    // colour exactly.
    if (static_cast<float>(k) / 255.0f < 1e-6f) {
        return material;
    }
    if (static_cast<float>(k) / 255.0f > 0.999999f) {
        return override;
    }
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const i32 m = static_cast<i32>((material >> shift) & 0xFFu);
        const i32 o = static_cast<i32>((override >> shift) & 0xFFu);
        const i32 b = m + (o - m) * static_cast<i32>(k) / 255;
        out |= static_cast<u32>(b & 0xFF) << shift;
    }
    return out;
}

// The sign of the stored value is ignored. An inverse of 0.1 gives a range of 10; one near zero
// gives 0 instead of a huge or infinite range.
float GFXDevice::LightRange(const GFXLightRecord& light) {
    const float inverse = std::fabs(light.InverseRange);
    return inverse < 1e-6f ? 0.0f : 1.0f / inverse;
}

namespace {

using D = GFXDeviceGLES2;

// Screen rectangle of projected boxes in normalised coordinates; any
// corner at z >= 1 (at or behind the eye) makes it the whole viewport.
struct ScreenRect {
    // Starts inside out, so the first corner sets all four sides.
    float minX = 999999.0f;
    float minY = 999999.0f;
    float maxX = -999999.0f;
    float maxY = -999999.0f;
    bool whole = false;

    // The three low bits of c pick low or high on each axis, which visits all eight corners. Once
    // whole is set, further boxes change nothing.
    void AddBox(const Matrix44& viewProjection, const Vector3& low, const Vector3& high) {
        for (u32 c = 0; c < 8 && !whole; ++c) {
            const Vector3 corner = {(c & 1) != 0 ? high.x : low.x, (c & 2) != 0 ? high.y : low.y,
                                    (c & 4) != 0 ? high.z : low.z};
            Vector3 p;
            Matrix44::TransformCoord(p, viewProjection, corner);
            // Written as a negation so that a z that is not a number also selects the whole
            // viewport.
            if (!(p.z < 1.0f)) {
                whole = true;
                return;
            }
            minX = p.x < minX ? p.x : minX;
            minY = p.y < minY ? p.y : minY;
            maxX = p.x > maxX ? p.x : maxX;
            maxY = p.y > maxY ? p.y : maxY;
        }
    }
};

float Clamp1(float v) {
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

void WriteScissor(const GFXDevice* device, GFXDeviceGLES2* driver, const ScreenRect& rect) {
    float minX = -1.0f, minY = -1.0f, maxX = 1.0f, maxY = 1.0f;
    if (!rect.whole) {
        minX = Clamp1(rect.minX);
        minY = Clamp1(rect.minY);
        maxX = Clamp1(rect.maxX);
        maxY = Clamp1(rect.maxY);
    }
    const float vx = device->ViewportX;
    const float vy = device->ViewportY;
    const float vw = device->ViewportWidth;
    const float vh = device->ViewportHeight;
    const float left = vx + (minX + 1.0f) * 0.5f * vw;
    const float bottom = vy + (minY + 1.0f) * 0.5f * vh;
    const float width = vx + (maxX + 1.0f) * 0.5f * vw - left;
    const float height = vy + (maxY + 1.0f) * 0.5f * vh - bottom;
    driver->SetPendingState(D::kScissorX, SaturateCast<u32>(left));
    driver->SetPendingState(D::kScissorY, SaturateCast<u32>(bottom));
    driver->SetPendingState(D::kScissorWidth, SaturateCast<u32>(width));
    driver->SetPendingState(D::kScissorHeight, SaturateCast<u32>(height));
}

// a applied first, then b.
Matrix44 Then(const Matrix44& a, const Matrix44& b) {
    Matrix44 out;
    Matrix44::Multiply(out, b, a);
    return out;
}

Matrix44 Transposed(const Matrix44& m) {
    Matrix44 t;
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            t.m[4 * c + r] = m.m[4 * r + c];
        }
    }
    return t;
}

}  // namespace

// [SECTION] Light passes

bool GFXDevice::DrawLightPasses(u32 set, bool earlier, float depthBias) {
    // Draws the geometry once per group of lights from one set. The return value tells the caller
    // that the base pass is down, so the next set must be added on top of it.
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    const auto& lists = LightSets[set];
    const u32 counts[3] = {lists[0].GetCount(), lists[1].GetCount(), lists[2].GetCount()};
    const u32 n = counts[0] + counts[1] + counts[2];
    bool lit = false;
    // An empty set still draws one unlit pass when nothing came before, since the emissive and
    // ambient parts need it. After an earlier pass it has nothing to add.
    if (n > 0) {
        const u32 diffuse = BlendOverrideColor(BoundMaterial->GetDiffuseColor(), DiffuseOverride);
        const u32 specular = BlendOverrideColor(BoundMaterial->GetSpecularColor(), SpecularOverride);
        // The low byte is not a colour channel, so it is masked out. If both colours are black, no
        // light can show and one pass is enough.
        lit = (diffuse & 0xFFFFFF00u) != 0 || (specular & 0xFFFFFF00u) != 0;
    } else if (earlier) {
        return false;
    }

    const u8 savedPerPixel = PerPixelLightingAllowed;
    const u32 savedEmissive = EmissiveOverride;
    const u32 savedAmbient = AmbientOverride;
    u32 savedScissor[4] = {};
    for (u32 i = 0; i < 4 && driver != nullptr; ++i) {
        savedScissor[i] = driver->PendingState[D::kScissorX + i];
    }
    // The second set is always drawn without per-pixel lighting; the saved value is put back at
    // the end.
    if (set == 1) {
        PerPixelLightingAllowed = 0;
    }

    const bool perPixel =
        lit && (BoundMaterial->GetMaterialFlags() & GFXMaterial::kFlagPerPixelLighting) != 0 &&
        PerPixelLightingAllowed != 0;
    const i32* limits = perPixel ? MaxPassLightsPerPixel : MaxPassLights;
    u32 passes = 1;
    if (lit) {
        u32 most = 0;
        for (u32 k = 0; k < 3; ++k) {
            if (counts[k] > 0 && limits[k] > 0) {
                // One less than the rounded-up quotient. Five lights with a limit of two give (5 -
                // 1) / 2 = 2, and so three passes. The kind that needs the most passes decides, or
                // the limit on the total if that needs more.
                const u32 q = (counts[k] - 1) / static_cast<u32>(limits[k]);
                most = q > most ? q : most;
            }
        }
        if (limits[3] > 0) {
            const u32 q = (n - 1) / static_cast<u32>(limits[3]);
            most = q > most ? q : most;
        }
        passes = 1 + most;
    }

    Matrix44 viewProjection;
    Matrix44::Multiply(viewProjection, ProjectionMatrix, ViewMatrix);
    u32 next[3] = {0, 0, 0};
    bool result = true;
    for (u32 pass = 0;; ++pass) {
        const u32 left = (counts[0] - next[0]) + (counts[1] - next[1]) + (counts[2] - next[2]);
        // Passes beyond the count run only while lights are left over.
        if (pass >= passes && (!lit || left == 0)) {
            break;
        }
        const bool additive = pass > 0 || earlier;
        AdditivePass = additive ? 1 : 0;
        // Later passes get one more unit of bias, so that they are not lost against the depth the
        // first pass wrote.
        DepthBias = additive ? -depthBias - 1.0f : -depthBias;
        if (additive) {
            // Black at full weight, by the rule of BlendOverrideColor, so that emissive and
            // ambient light are not added again with each pass.
            EmissiveOverride = 0x000000FF;
            AmbientOverride = 0x000000FF;
        }
        for (auto& list : LightLists) {
            list.Clear(false);
        }
        if (lit) {
            u32 total = 0;
            const u32 totalLimit = limits[3] > 0 ? static_cast<u32>(limits[3]) : 0;
            for (u32 k = 0; k < 3; ++k) {
                const u32 kindLimit = limits[k] > 0 ? static_cast<u32>(limits[k]) : 0;
                // Fills the lists kind by kind up to the limit for each kind and for the total.
                // next[k] moves only after a successful Add, so a light that did not fit is tried
                // again in the next pass.
                for (u32 taken = 0; taken < kindLimit && total < totalLimit && next[k] < counts[k]; ++taken) {
                    if (LightLists[k].Add(lists[k][next[k]]) < 0) {
                        break;
                    }
                    ++next[k];
                    ++total;
                }
            }
            // Without this stop, lights that can never be placed would keep the loop running for
            // ever.
            if (pass >= passes && total == 0) {
                break;  // what is left fits no list
            }
        }
        // An added pass only changes pixels its lights can reach, so drawing is cut to the boxes
        // around their ranges. A directional light reaches everything and rules this out, and the
        // first pass must cover the whole geometry.
        if (additive && perPixel && LightLists[kLightListDirectional].GetCount() == 0 && driver != nullptr) {
            ScreenRect rect;
            for (u32 k = kLightListPoint; k <= kLightListFlaggedPoint; ++k) {
                for (u32 i = 0; i < LightLists[k].GetCount(); ++i) {
                    const GFXLightRecord* light = LightLists[k][i];
                    const float r = LightRange(*light);
                    const Vector3 c = {light->Position[0], light->Position[1], light->Position[2]};
                    rect.AddBox(viewProjection, {c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r});
                }
            }
            WriteScissor(this, driver, rect);
        }
        // Leaves the loop instead of returning, so that the saved overrides and scissor below are
        // still restored.
        if (!CommitRenderState() || !PrepareVertexStage() || !PrepareFragmentStage() || !BindDrawProgram()) {
            result = false;
            break;
        }
        DrawPrimitives();
        UnbindPrograms();
    }

    AdditivePass = 0;
    EmissiveOverride = savedEmissive;
    AmbientOverride = savedAmbient;
    PerPixelLightingAllowed = savedPerPixel;
    for (u32 i = 0; i < 4 && driver != nullptr; ++i) {
        driver->SetPendingState(D::kScissorX + i, savedScissor[i]);
    }
    return result;
}

// [SECTION] Projector passes

void GFXDevice::DrawProjectorPasses(float depthBias) {
    if (ProjectorsEnabled == 0 || DeferredItems.GetCount() == 0) {
        return;
    }
    EnsureProjectorResources();
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (ProjectorMaterial == nullptr || ProjectorFalloffTexture == nullptr || ProjectorFalloffTexture2 == nullptr ||
        driver == nullptr) {
        return;
    }
    // The extra reference keeps the material alive while the projector material is bound in its
    // place; it is released after the rebinding.
    GFXMaterial* saved = BoundMaterial;
    if (saved != nullptr) {
        saved->AddRef();
    }
    SetBoundMaterial(ProjectorMaterial);
    AdditivePass = 1;
    DepthBias = -1.0f - depthBias;
    for (auto& list : LightLists) {
        list.Clear(false);
    }
    EmissiveOverride = 0;
    AmbientOverride = 0;
    DiffuseOverride = 0;
    SpecularOverride = 0;
    SpecularFactors[0] = 0.0f;
    SpecularFactors[1] = 0.0f;
    // Clears the textures and coordinate changes of the previous material, which would otherwise
    // carry over into the projector passes.
    for (u32 i = 0; i < 4; ++i) {
        SetLayerTexture(i, nullptr, 0);
        TexCoordModifiers[i] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    }
    Matrix44 viewProjection;
    Matrix44::Multiply(viewProjection, ProjectionMatrix, ViewMatrix);

    // Takes projected x and y from -1..1 to the 0..1 of texture coordinates, by a half scale and a
    // half offset.
    Matrix44 bias = Matrix44::Identity();
    bias.m[0] = 0.5f;
    bias.m[5] = 0.5f;
    bias.m[12] = 0.5f;
    bias.m[13] = 0.5f;
    Matrix44 turn;
    // A quarter of pi is half of the 90 degree angle, as a quaternion needs it; the turn is about
    // the x axis and brings depth onto y for the falloff lookup.
    const float half = 0.78539816339744830962f;
    Matrix44::SetTranslationRotation(turn, {0.0f, 0.0f, 0.0f}, {std::sin(half), 0.0f, 0.0f, std::cos(half)});
    const float texels = ProjectorFalloffTexture->GetWidth() > 0
                             ? static_cast<float>(ProjectorFalloffTexture->GetWidth())
                             : 32.0f;

    struct KindRow {
        u8 shading;
        bool opaqueColor;
        u32 source;
        u32 destination;
    };
    // Indexed by the item's Kind. Each row pairs a shading mode with the blend that puts the
    // projected map onto the finished picture.
    static const KindRow kKinds[4] = {
        {8, true, D::kBlendSourceAlpha, D::kBlendOneMinusSourceAlpha},
        {9, false, D::kBlendZero, D::kBlendSourceColor},
        {2, true, D::kBlendSourceAlpha, D::kBlendOne},
        {9, false, D::kBlendDestinationColor, D::kBlendSourceColor},
    };
    bool haveFactors = false;
    u32 source = 0, destination = 0, fog = 0;

    for (u32 index = 0; index < DeferredItems.GetCount(); ++index) {
        const GFXProjectorItem& item = DeferredItems[index];
        // An item of any other kind keeps the textures, colours and blend of the item before it.
        if (item.Kind < 4) {
            const KindRow& row = kKinds[item.Kind];
            SetLayerTexture(0, item.Map, item.MapKind);
            SetLayerTexture(1, item.Kind == 3 ? ProjectorFalloffTexture2 : ProjectorFalloffTexture,
                            GFXMaterial::kKindTexture);
            ProjectorMaterial->SetShadingMode(row.shading);
            EmissiveOverride = row.opaqueColor ? (item.Color | 0xFFu) : item.Color;
            // Each fog colour is the one that leaves the picture unchanged under its blend: white
            // for a product, black for a sum, mid grey for the doubled product of kind 3. Kind 0
            // is an ordinary blend and takes the real fog colour.
            static const u32 kFog[4] = {0, 0xFFFFFFFFu, 0x000000FFu, 0x7F7F7FFFu};
            fog = item.Kind == 0 ? FogColor : kFog[item.Kind];
            source = row.source;
            destination = row.destination;
            haveFactors = true;
            OpacityOverrideValue = static_cast<float>(item.Color & 0xFFu) / 255.0f;
            OpacityOverrideAmount = 1.0f;
        }
        // One item that cannot be prepared is skipped; the others are still drawn.
        if (!CommitRenderState() || !PrepareVertexStage() || !PrepareFragmentStage() || !BindDrawProgram()) {
            continue;
        }
        // Set after CommitRenderState, so these values replace the ones it derived from the
        // material.
        driver->SetPendingState(D::kBlendEnable, 1);
        driver->SetPendingState(D::kAlphaTestEnable, 1);
        driver->SetPendingState(D::kAlphaReference, 0);
        driver->SetPendingState(D::kDepthWrite, 0);
        if (haveFactors) {
            driver->SetPendingState(D::kFogColor, fog);
            driver->SetPendingState(D::kBlendSource, source);
            driver->SetPendingState(D::kBlendDestination, destination);
        }
        ScreenRect rect;
        rect.AddBox(viewProjection, {item.Box[0], item.Box[1], item.Box[2]}, {item.Box[3], item.Box[4], item.Box[5]});
        WriteScissor(this, driver, rect);

        TextureUnitState& map = driver->TextureUnits[0];
        map.TexGenMode = 36;
        map.WrapS = 22;
        map.WrapT = 22;
        // The order is view, item view, item projection, then the shift to 0..1; the result is
        // stored transposed.
        map.TexGenMatrix = Transposed(Then(Then(Then(ViewMatrix2, item.View), item.Projection), bias));

        // Leaves one texel free at each end of the falloff texture. With Near 1, Far 33 and 32
        // texels, d is 1 and the span 34: y = -1 maps to 1/34 and y = -33 to 33/34.
        const float range = item.Far - item.Near;
        const float d = range / texels;
        const float span = range + 2.0f * d;
        // An item without depth gets scale 0 and so a constant coordinate, not a division by zero.
        const float scale = std::fabs(span) < 1e-6f ? 0.0f : 1.0f / span;
        Matrix44 falloff = Matrix44::Identity();
        falloff.m[5] = -scale;
        falloff.m[13] = (d - item.Near) * scale;
        TextureUnitState& fade = driver->TextureUnits[1];
        fade.TexGenMode = 35;
        fade.MinFilter = 23;
        fade.MagFilter = 29;
        fade.TexGenMatrix = Transposed(Then(Then(Then(WorldMatrix, item.View), turn), falloff));

        DrawPrimitives();
        UnbindPrograms();
    }

    SetBoundMaterial(saved);
    if (saved != nullptr) {
        saved->Release();
    }
    AdditivePass = 0;
    // The overrides changed above are not saved one by one, so they are reset as a group here.
    ResetInstanceOverrides();
}

// [SECTION] Draws

u32 GFXDevice::DrawBoundGeometry(u8 outline, u8 reverseCulling, u32 unused, float opacity, float depthBias,
                                 float lineWidth) {
    (void)unused;
    OutlineDraw = outline;
    ReverseCulling = reverseCulling;
    // A range that is empty or not filled in is ignored, and the requested width is used as given.
    if (Caps.MaxLineWidth > 0.0f && Caps.MaxLineWidth >= Caps.MinLineWidth) {
        lineWidth = lineWidth < Caps.MinLineWidth ? Caps.MinLineWidth : lineWidth;
        lineWidth = lineWidth > Caps.MaxLineWidth ? Caps.MaxLineWidth : lineWidth;
    }
    LineWidth = lineWidth;
    DrawOpacity = opacity;
    ApplyViewport(1.0f);
    if (BoundVertexBuffer == nullptr || BoundMaterial == nullptr) {
        return 1;
    }
    const float amount = OpacityOverrideAmount;
    // Mixes the override with the material's opacity, then applies the draw's own. With amount
    // 0.5, override 0.2, an opaque material and draw opacity 1, this is 0.1 + 0.5 = 0.6.
    const float effective =
        (amount * OpacityOverrideValue + (1.0f - amount) * static_cast<float>(BoundMaterial->GetOpacity()) / 255.0f) *
        DrawOpacity;
    // An invisible draw ends here and still returns 1, so the result does not tell whether
    // anything was drawn. The negated test also catches a value that is not a number.
    if (!(effective > 1e-6f)) {
        return 1;
    }
    // The order matters: the first set lays down the base pass, and its result decides whether the
    // second set is added to it or has to draw a base pass itself.
    const bool first = DrawLightPasses(0, false, depthBias);
    DrawLightPasses(1, first, depthBias);
    if (outline == 0) {
        DrawProjectorPasses(depthBias);
    }
    return 1;
}

u32 GFXDevice::DrawExternalGeometry(u32 count, const void* first, const void* second) {
    (void)first;
    (void)second;
    if (count == 0) {
        return 0;
    }
    // The geometry is taken to be in world space already. The matrices are not put back, so the
    // next draw has to set its own.
    WorldMatrix = Matrix44::Identity();
    WorldMatrix2 = Matrix44::Identity();
    return DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
}

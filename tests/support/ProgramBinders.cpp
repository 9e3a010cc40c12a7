/*
 * Provides two program binders for draw tests. RecordingBinder draws nothing itself: it logs each
 * stage as a letter and copies the device state of every pass, so a test can compare them
 * afterwards. LitProgramPair does draw: InstallTexts() registers a lit and a projector program,
 * CommitRenderState() moves lights, colours, blending and textures from the device into the GLES2
 * driver, and BindDrawProgram() picks the program by the bound material. The programs must be
 * installed before the first bind, and state committed before each draw.
 */
#include "support/ProgramBinders.h"

#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// [SECTION] Recording binder

bool RecordingBinder::CommitRenderState(GFXDevice* device) {
    // Letters pile up over all passes, so one complete pass in the order of these methods reads
    // "CVFB".
    steps += 'C';
    RecordedPass pass = {};
    pass.additive = device->AdditivePass;
    pass.depthBias = device->DepthBias;
    // Copied entry by entry, keeping list and order, because the device's lists can change before
    // the test looks at the pass.
    for (u32 k = 0; k < kLightListCount; ++k) {
        for (u32 i = 0; i < device->LightLists[k].GetCount(); ++i) {
            pass.lists[k].push_back(device->LightLists[k][i]);
        }
    }
    // Without a current GLES2 driver the scissor keeps its initial values. The loop relies on the
    // four scissor states being consecutive from kScissorX.
    if (const GFXDeviceGLES2* driver = GFXDeviceGLES2::Current) {
        for (u32 i = 0; i < 4; ++i) {
            pass.scissor[i] = driver->PendingState[GFXDeviceGLES2::kScissorX + i];
        }
    }
    pass.emissive = device->EmissiveOverride;
    pass.ambient = device->AmbientOverride;
    pass.perPixel = device->PerPixelLightingAllowed;
    pass.material = device->BoundMaterial;
    // A pass without a bound material records shading 0, so check material as well before reading
    // a meaning into it.
    pass.shading = device->BoundMaterial != nullptr ? device->BoundMaterial->GetShadingMode() : 0;
    for (u32 i = 0; i < 2; ++i) {
        pass.layers[i] = device->LayerTextures[i];
        pass.layerFlags[i] = device->LayerTextureFlags[i];
    }
    pass.opacityValue = device->OpacityOverrideValue;
    pass.opacityAmount = device->OpacityOverrideAmount;
    passes.push_back(pass);
    return true;
}

// Fails for one chosen pass. CommitRenderState() has already stored the current pass, so with
// failPass 1 the call fails while passes holds two entries, that is, during the second pass. A
// negative failPass never fails.
bool RecordingBinder::PrepareVertexStage(GFXDevice*) {
    steps += 'V';
    return failPass < 0 || passes.size() != static_cast<size_t>(failPass) + 1;
}

bool RecordingBinder::PrepareFragmentStage(GFXDevice*) {
    steps += 'F';
    return true;
}

bool RecordingBinder::BindDrawProgram(GFXDevice*) {
    steps += 'B';
    return true;
}

// [SECTION] Lit pair

namespace {

// Declares four uniforms, one per matrix row. The name must be a string literal, since it is
// joined to its neighbours at compile time; the shaders multiply by taking the dot product with
// each row.
#define KORVA_ROWS(name) \
    "uniform vec4 " name "0;\nuniform vec4 " name "1;\nuniform vec4 " name "2;\nuniform vec4 " name "3;\n"
// The index is turned into text, so it must be a plain digit: KORVA_LIGHT(2) declares
// uVPLight2Dir, uVPLight2Color and uVPLight2Pos.
#define KORVA_LIGHT(i) \
    "uniform vec4 uVPLight" #i "Dir;\nuniform vec4 uVPLight" #i "Color;\nuniform vec4 uVPLight" #i "Pos;\n"
// The ".0" makes the index a float literal, as Term takes a float and GLSL ES does not convert
// integers implicitly. The uniforms are named one by one, so there is a call for each light slot
// and Term returns black for unused ones.
#define KORVA_TERM(i) \
    "  c += Term(" #i ".0, uVPLight" #i "Dir, uVPLight" #i "Color, uVPLight" #i "Pos, n, v);\n"

// uVPCustom0: x the directional lights (they come first), y all lights.
const char* const kLitVertex =
    "attribute vec3 aPosition;\n"
    "attribute vec3 aNormal;\n"
    KORVA_ROWS("uVPModelViewProjRow") KORVA_ROWS("uVPModelViewRow") KORVA_ROWS("uVPModelViewITRow")
    "uniform vec4 uVPEmissive;\n"
    "uniform vec4 uVPCustom0;\n"
    KORVA_LIGHT(0) KORVA_LIGHT(1) KORVA_LIGHT(2) KORVA_LIGHT(3) KORVA_LIGHT(4) KORVA_LIGHT(5)
    "varying vec4 vColor;\n"
    "vec3 Term(float i, vec4 dir, vec4 color, vec4 pos, vec3 n, vec3 v) {\n"
    "  if (i >= uVPCustom0.y) return vec3(0.0);\n"
    "  vec3 l = i < uVPCustom0.x ? dir.xyz : normalize(pos.xyz - v);\n"
    "  return max(dot(n, l), 0.0) * color.rgb;\n"
    "}\n"
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  gl_Position = vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n"
    "                     dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n"
    "  vec3 v = vec3(dot(p, uVPModelViewRow0), dot(p, uVPModelViewRow1), dot(p, uVPModelViewRow2));\n"
    "  vec3 n = normalize(vec3(dot(aNormal, uVPModelViewITRow0.xyz), dot(aNormal, uVPModelViewITRow1.xyz),\n"
    "                          dot(aNormal, uVPModelViewITRow2.xyz)));\n"
    "  vec3 c = uVPEmissive.rgb;\n"
    KORVA_TERM(0) KORVA_TERM(1) KORVA_TERM(2) KORVA_TERM(3) KORVA_TERM(4) KORVA_TERM(5)
    "  vColor = vec4(c, 1.0);\n"
    "}\n";

// Lighting is computed per vertex, so this only outputs the interpolated colour; its alpha is 1.
const char* const kLitFragment =
    "precision mediump float;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_FragColor = vColor; }\n";

// Unit 0 from eye coordinates, unit 1 from object coordinates.
const char* const kProjectorVertex =
    "attribute vec3 aPosition;\n"
    KORVA_ROWS("uVPModelViewProjRow") KORVA_ROWS("uVPModelViewRow")
    KORVA_ROWS("uVPTexGen0Row") KORVA_ROWS("uVPTexGen1Row")
    "uniform vec4 uVPEmissive;\n"
    "varying vec4 vProjected;\n"
    "varying vec4 vFalloff;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  gl_Position = vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n"
    "                     dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n"
    "  vec4 e = vec4(dot(p, uVPModelViewRow0), dot(p, uVPModelViewRow1), dot(p, uVPModelViewRow2), 1.0);\n"
    "  vProjected = vec4(dot(e, uVPTexGen0Row0), dot(e, uVPTexGen0Row1), dot(e, uVPTexGen0Row2),\n"
    "                    dot(e, uVPTexGen0Row3));\n"
    "  vFalloff = vec4(dot(p, uVPTexGen1Row0), dot(p, uVPTexGen1Row1), dot(p, uVPTexGen1Row2),\n"
    "                  dot(p, uVPTexGen1Row3));\n"
    "  vColor = uVPEmissive;\n"
    "}\n";

// Dividing by w gives the perspective projection of the map. The falloff texture is read along its
// vertical axis only, at the middle of its width.
const char* const kProjectorFragment =
    "precision mediump float;\n"
    "uniform sampler2D uFPTexture0;\n"
    "uniform sampler2D uFPTexture1;\n"
    "varying vec4 vProjected;\n"
    "varying vec4 vFalloff;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec4 map = texture2D(uFPTexture0, vProjected.xy / vProjected.w);\n"
    "  vec4 fade = texture2D(uFPTexture1, vec2(0.5, vFalloff.y));\n"
    "  gl_FragColor = vec4(map.rgb * fade.rgb * vColor.rgb, 1.0);\n"
    "}\n";

#undef KORVA_TERM
#undef KORVA_LIGHT
#undef KORVA_ROWS

// The kind must be tested before the cast, as a layer can be a resource other than a texture.
// Those and null give 0, GL's name for no texture.
u32 TextureName(const Resource* layer, u8 kind) {
    return layer != nullptr && kind == GFXMaterial::kKindTexture
               ? static_cast<const GFXTexture*>(layer)->GetDeviceHandle()
               : 0;
}

}  // namespace

// The flag is false for the vertex text and true for the fragment text. Both halves of a program
// share one key, which BindDrawProgram() relies on.
void LitProgramPair::InstallTexts() {
    GFXDevice::SetSpecialProgramText(false, kLitKey, kLitVertex);
    GFXDevice::SetSpecialProgramText(true, kLitKey, kLitFragment);
    GFXDevice::SetSpecialProgramText(false, kProjectorKey, kProjectorVertex);
    GFXDevice::SetSpecialProgramText(true, kProjectorKey, kProjectorFragment);
}

// Returns false before changing any state when there is no current driver or no bound material.
bool LitProgramPair::CommitRenderState(GFXDevice* device) {
    using D = GFXDeviceGLES2;
    D* driver = D::Current;
    if (driver == nullptr || device->BoundMaterial == nullptr) {
        return false;
    }
    device->CommitTransformConstants();
    device->BindVertexAttributes();
    const GFXMaterial* material = device->BoundMaterial;

    // Directional lights claim slots first and point lights share what is left of kMaxLights, so
    // with many lights the last point lights are dropped.
    u32 nd = 0;
    for (u32 i = 0; i < device->LightLists[kLightListDirectional].GetCount() && nd < D::kMaxLights; ++i, ++nd) {
        const GFXLightRecord* light = device->LightLists[kLightListDirectional][i];
        driver->DirectionalLights[nd] = {light->Color, {light->Position[0], light->Position[1], light->Position[2]}};
    }
    u32 np = 0;
    // np runs on across the lists, which packs their lights without gaps; once the slots are full
    // the remaining lists add nothing.
    for (u32 k = kLightListPoint; k <= kLightListFlaggedPoint; ++k) {
        for (u32 i = 0; i < device->LightLists[k].GetCount() && nd + np < D::kMaxLights; ++i, ++np) {
            const GFXLightRecord* light = device->LightLists[k][i];
            // The lit program has no distance falloff: its Term function uses only the position's
            // xyz and the colour.
            driver->PointLights[np] = {light->Color,
                                       {light->Position[0], light->Position[1], light->Position[2]},
                                       light->InverseRange};
        }
    }
    driver->DirectionalLightCount = nd;
    driver->PointLightCount = np;
    driver->SetPendingState(D::kLightingEnable, nd + np > 0 ? 1 : 0);
    driver->SetPendingState(D::kDiffuseColor,
                            GFXDevice::BlendOverrideColor(material->GetDiffuseColor(), device->DiffuseOverride));
    driver->SetPendingState(D::kEmissiveColor,
                            GFXDevice::BlendOverrideColor(material->GetEmissiveColor(), device->EmissiveOverride));
    // Tells the vertex program where each kind of light ends. With 2 directional and 3 point
    // lights it gets 2 and 5: slots 0 and 1 use a direction, 2 to 4 a position, and slot 5 adds
    // nothing.
    driver->SetVertexParam(0, D::kVPCustom0, static_cast<float>(nd), static_cast<float>(nd + np), 0.0f, 0.0f);

    driver->SetPendingState(D::kDepthTest, 1);
    // Less-or-equal lets an additive pass draw over the same surface, whose depth the base pass
    // has already written.
    driver->SetPendingState(D::kDepthCompare, D::kCompareLessEqual);
    driver->SetPendingState(D::kCullEnable, 0);
    driver->SetPendingState(D::kAlphaTestEnable, 0);
    driver->SetPendingState(D::kDepthWrite, device->AdditivePass != 0 ? 0 : 1);
    // Additive passes add source times alpha to the frame. Both fragment programs output alpha 1,
    // so their colour is added in full.
    if (device->AdditivePass != 0) {
        driver->SetPendingState(D::kBlendEnable, 1);
        driver->SetPendingState(D::kBlendSource, D::kBlendSourceAlpha);
        driver->SetPendingState(D::kBlendDestination, D::kBlendOne);
        driver->SetPendingState(D::kFogColor, 0x000000FF);
    } else {
        // Reset explicitly, or a base pass after an additive one would still blend.
        driver->SetPendingState(D::kBlendEnable, 0);
    }
    // Both units are set in every pass, with 0 for an empty layer, so no texture lingers from the
    // pass before.
    for (u32 u = 0; u < 2; ++u) {
        driver->TextureUnits[u].TextureName = TextureName(device->LayerTextures[u], device->LayerTextureFlags[u]);
    }
    return true;
}

// Nothing is left to do for either stage, as CommitRenderState() has set all the state the
// programs need.
bool LitProgramPair::PrepareVertexStage(GFXDevice*) {
    return true;
}

bool LitProgramPair::PrepareFragmentStage(GFXDevice*) {
    return true;
}

// Any material other than the device's projector material draws with the lit program. The key is
// passed twice because it names both the vertex and the fragment text.
bool LitProgramPair::BindDrawProgram(GFXDevice* device) {
    const u64 key = device->BoundMaterial == device->ProjectorMaterial ? kProjectorKey : kLitKey;
    return device->BindSpecialProgram(key, key, 0);
}

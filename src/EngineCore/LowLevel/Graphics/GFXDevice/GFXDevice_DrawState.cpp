// GFXDevice's per-draw steps: the render-state groups, the vertex stage
// (fog registers, skinning, attribute streams) and the fragment stage
// (units, program, registers). An installed program binder takes the
// steps whole.
//
//  [SECTION] Steps
//  [SECTION] Helpers
//  [SECTION] Render-state groups
//  [SECTION] Transform constants
//  [SECTION] Program inputs
//  [SECTION] Vertex stage
//  [SECTION] Processor skinning
//  [SECTION] Attribute streams
//  [SECTION] Fragment stage

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

using D = GFXDeviceGLES2;

// Driver slots without a name in the driver record.
constexpr u32 kSlotFogDensity = 13;
// Written by CommitRenderState when vertex programs are off; otherwise the slot keeps its earlier
// value.
constexpr u32 kSlotNormalize = 15;
constexpr u32 kSlotMaterialSource = 25;
constexpr u32 kSlotFillMode = 27;
constexpr u32 kSlotMaterialDefault = 30;
constexpr u32 kSlotFogEnd = 31;
constexpr u32 kSlotFogStart = 38;
constexpr u32 kSlotOption48 = 48;

// Fragment uniform ids.
constexpr u8 kFPEffectParams = 0;
constexpr u8 kFPFogParams = 1;
constexpr u8 kFPAlphaParams = 2;
constexpr u8 kFPSpecular = 3;
constexpr u8 kFPFresnel = 4;
// First id of the light blocks. Each light owns four ids: +0 direction, +1 half vector, +2 colour,
// +3 position and inverse range. Light 2 therefore starts at 15 + 8 = 23.
constexpr u8 kFPLight0 = 15;

// log2(e), which turns a base-e exponent into a base-2 one: e^x = 2^(1.442695 x).
constexpr float kLog2E = 1.442695f;

// The pending-state slots hold integers, so a float travels as its bit pattern: 1.0f becomes
// 0x3F800000. A plain cast would cut 0.5 down to 0.
u32 FloatBits(float value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Colours have their first channel in the top byte, so shifts 24, 16, 8 and 0 read them in order.
// Dividing by 255 makes 0xFF exactly 1; 0x80 gives about 0.502.
float Byte(u32 color, u32 shift) { return static_cast<float>((color >> shift) & 0xFFu) / 255.0f; }

// a moved toward b by weight.
float Toward(float a, float b, float weight) { return a + (b - a) * weight; }

// Determinant of the upper 3x3 part; the translation has no part in it. A scale of 2 on one axis
// gives 2, a mirrored axis gives -1, and the sign is what decides the cull face.
float Determinant3(const Matrix44& m) {
    const float* a = m.m;
    return a[0] * (a[5] * a[10] - a[6] * a[9]) - a[1] * (a[4] * a[10] - a[6] * a[8]) +
           a[2] * (a[4] * a[9] - a[5] * a[8]);
}

// Per channel: a + b x c / 255, each saturating at 255.
u32 AddModulated(u32 a, u32 b, u32 c) {
    // The 127 rounds the division to the nearest value. For x = 200 and y = z = 128 the product
    // term is (16384 + 127) / 255 = 64, and the sum 264 is held at 255. Without that limit the
    // carry would spill into the next channel.
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const u32 x = (a >> shift) & 0xFFu;
        const u32 y = (b >> shift) & 0xFFu;
        const u32 z = (c >> shift) & 0xFFu;
        const u32 sum = x + (y * z + 127) / 255;
        out |= (sum > 255 ? 255u : sum) << shift;
    }
    return out;
}

// A missing texture counts as opaque, so an untextured material does not blend on account of its
// texture.
bool CarriesAlpha(const GFXTexture* texture) {
    if (texture == nullptr) {
        return false;
    }
    static constexpr u8 kAlphaFormats[] = {3, 5, 7, 9, 12, 13, 20, 21, 26, 27, 28};
    for (u8 code : kAlphaFormats) {
        if (texture->GetPixelFormat() == code) {
            return true;
        }
    }
    return false;
}

// Counts across all light lists, so zero means that the draw has no light of any kind.
u32 LightCount(const GFXDevice* device) {
    u32 n = 0;
    for (const auto& list : device->LightLists) {
        n += list.GetCount();
    }
    return n;
}

// A vector shorter than 0.00001 becomes zero instead of being divided by almost nothing. (3, 0, 4)
// has length 5 and becomes (0.6, 0, 0.8).
void Normalise(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float scale = length < 0.00001f ? 0.0f : 1.0f / length;
    v[0] *= scale;
    v[1] *= scale;
    v[2] *= scale;
}

}  // namespace

// [SECTION] Steps

bool GFXDevice::CommitRenderState() {
    // With a binder installed, fields set further down, such as PassOpacity and ScaledWorld, are
    // not updated here.
    if (ProgramBinder != nullptr) {
        return ProgramBinder->CommitRenderState(this);
    }
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    // The result can be dropped, because its one failure, a missing driver, has just been ruled
    // out.
    CommitTransformConstants();
    const GFXMaterial* material = BoundMaterial;
    const u32 flags = material != nullptr ? material->GetMaterialFlags() : 0;
    const u32 flags2 = material != nullptr ? material->GetMaterialFlags2() : 0;
    // The additive pass is drawn over an earlier result: below it writes no depth, adds to the
    // target and fogs toward black.
    const bool overridePass = AdditivePass != 0;
    const u32 lights = LightCount(this);

    // Depth bias: outlines draw as lines and always take the bias.
    const bool offset = OutlineDraw != 0;
    // A bias smaller than 0.000001 counts as none, which avoids switching polygon offset on for
    // rounding noise.
    if (offset || std::fabs(DepthBias) >= 0.000001f) {
        driver->SetPendingState(D::kPolygonOffsetFill, 1);
        driver->SetPendingState(D::kPolygonOffset, FloatBits(DepthBias));
    } else {
        driver->SetPendingState(D::kPolygonOffsetFill, 0);
        driver->SetPendingState(D::kPolygonOffset, 0);
    }
    driver->SetPendingState(kSlotFillMode, offset ? 512u : 256u);
    driver->SetPendingState(kSlotOption48, StateOption48);

    // Cull.
    const bool twoSided = (flags & GFXMaterial::kFlag0x80) != 0;
    // A two-sided material turns culling off unless ReverseCulling is set, which needs one side
    // removed even there.
    driver->SetPendingState(D::kCullEnable, twoSided && ReverseCulling == 0 ? 0u : 1u);
    // A mirrored world matrix reverses the winding of triangles, and so does the flipped
    // projection; two reversals cancel. World determinant -1 with FlipProjection gives +1, so back
    // faces are culled; ReverseCulling then swaps that to front faces.
    const float determinant = Determinant3(WorldMatrix);
    const float signedDeterminant = FlipProjection != 0 ? -determinant : determinant;
    bool front = signedDeterminant < 0.0f;
    if (ReverseCulling != 0) {
        front = !front;
    }
    driver->SetPendingState(D::kCullFace, front ? D::kCullFront : D::kCullBack);
    // Set when the determinant is away from 1: a uniform scale of 2 gives 8. A mirrored matrix
    // with -1 counts as scaled too.
    ScaledWorld = std::fabs(determinant - 1.0f) >= 0.000001f ? 1 : 0;
    if (VertexProgramsEnabled == 0) {
        driver->SetPendingState(kSlotNormalize, ScaledWorld != 0 && (DriverId != 2 || lights > 0) ? 1u : 0u);
    }

    // Blend and alpha.
    const float materialOpacity = material != nullptr ? static_cast<float>(material->GetOpacity()) / 255.0f : 1.0f;
    // The override is mixed in first and DrawOpacity multiplies the result. Material opacity 0.5
    // moved toward 1 by 0.5 gives 0.75, and a DrawOpacity of 0.5 leaves 0.375.
    const float opacity = Toward(materialOpacity, OpacityOverrideValue, OpacityOverrideAmount) * DrawOpacity;
    // Kept for SetupGenericFragmentStage, which uploads it as the alpha parameter, so this step
    // has to run before the fragment stage.
    PassOpacity = opacity;
    const bool depthWrite = DepthWriteEnabled != 0 && (flags & GFXMaterial::kFlag0x20) != 0 && !overridePass;
    driver->SetPendingState(D::kDepthWrite, depthWrite ? 1u : 0u);
    const GFXTexture* base = ResolveLayerTexture(0, nullptr);
    const bool alphaTexture = CarriesAlpha(base);
    // A two-bit field in bits 28 and 29. Mode 0 blends when the base texture has alpha; mode 1
    // uses the alpha test instead if nothing else asks for blending. 0x40000000 below is bit 30
    // and lies outside the field.
    const u32 alphaMode = (flags >> 28) & 3u;
    const bool additive = (flags & GFXMaterial::kFlagAdditiveBlending) != 0;
    const float materialReference =
        material != nullptr ? static_cast<float>(material->GetAlphaReference()) / 255.0f : 0.0f;
    const float reference = Toward(materialReference, AlphaReferenceOverrideValue, AlphaReferenceOverrideAmount);
    const bool blend = (alphaTexture && alphaMode == 0) || opacity < 1.0f || (flags & 0x40000000u) != 0 ||
                       (flags2 & GFXMaterial::kFlag2_0x20) != 0;
    bool alphaTest = false;
    if (blend) {
        driver->SetPendingState(D::kBlendEnable, 1);
        driver->SetPendingState(D::kBlendSource, D::kBlendSourceAlpha);
        // Both cases weight the source by its alpha. Keeping 1 of the destination adds light;
        // keeping 1 - alpha covers it.
        driver->SetPendingState(D::kBlendDestination,
                                additive || overridePass ? D::kBlendOne : D::kBlendOneMinusSourceAlpha);
        // While depth is written, fragments at or below the reference are dropped, so nearly
        // invisible texels do not hide what is drawn behind them later. Without depth writes the
        // test would gain nothing.
        alphaTest = depthWrite && reference >= 0.000001f;
    } else if (additive) {
        // Reached when nothing asks for alpha, so source and destination are added in full and the
        // alpha test stays off.
        driver->SetPendingState(D::kBlendEnable, 1);
        driver->SetPendingState(D::kBlendSource, D::kBlendOne);
        driver->SetPendingState(D::kBlendDestination, D::kBlendOne);
    } else {
        driver->SetPendingState(D::kBlendEnable, 0);
        // Unlike the blended case this does not ask for a non-zero reference: with reference 0 the
        // greater-than test still drops texels whose alpha is exactly 0.
        alphaTest = alphaMode == 1 && alphaTexture;
    }
    driver->SetPendingState(D::kAlphaTestEnable, alphaTest ? 1u : 0u);
    if (alphaTest) {
        driver->SetPendingState(D::kAlphaTestCompare, D::kCompareGreater);
        driver->SetPendingState(D::kAlphaReference, FloatBits(reference));
    } else {
        driver->SetPendingState(D::kAlphaReference, 0);
    }

    // Fog: height fog needs the generic vertex stage.
    const bool fog = FogEnabled != 0 && FogDensity > 0.0f && (VertexProgramsEnabled != 0 || HeightFogEnabled == 0);
    driver->SetPendingState(D::kFogEnable, fog ? 1u : 0u);
    if (fog) {
        // In the additive pass distant geometry has to fade to black, since adding the fog colour
        // again would brighten fog already in the target.
        driver->SetPendingState(D::kFogColor, overridePass ? 0x000000FFu : FogColor);
        driver->SetPendingState(kSlotFogDensity, FloatBits(FogDensity));
        driver->SetPendingState(kSlotFogStart, FloatBits(FogStart));
        driver->SetPendingState(kSlotFogEnd, FloatBits(FogEnd));
    }

    // Material colours.
    if (material != nullptr) {
        const u32 emissive = BlendOverrideColor(material->GetEmissiveColor(), EmissiveOverride);
        const u32 ambient = BlendOverrideColor(material->GetAmbientColor(), AmbientOverride);
        // Light already supplied by a colour stream or lightmap replaces the constant term, so the
        // emissive slot is zeroed to keep ambient from being added on top.
        const bool fedLighting = (flags & GFXMaterial::kFlag0x800) != 0 &&
                                 (BoundColorStream != nullptr || BoundLightmapTexture != nullptr);
        const u32 lit = fedLighting ? 0u : AddModulated(emissive, ambient, AmbientColor);
        driver->SetPendingState(GFXDeviceGLES2::kEmissiveColor, lit);
        // Also filled when lighting is per pixel: the vertex lights are then off, but
        // SetupGenericFragmentStage reads the specular colour and power back from these slots.
        if (lights > 0) {
            driver->SetPendingState(D::kDiffuseColor, BlendOverrideColor(material->GetDiffuseColor(), DiffuseOverride));
            driver->SetPendingState(D::kSpecularColor,
                                    BlendOverrideColor(material->GetSpecularColor(), SpecularOverride));
            const float shininess =
                Toward(static_cast<float>(material->GetShininess()) / 255.0f, ShininessOverride, ShininessWeight);
            const float power = 128.0f * shininess;
            // Stored as a whole number, not as float bits, and at least 1. A shininess byte of 64
            // gives 128 x 64 / 255 = 32.1, kept as 32.
            driver->SetPendingState(D::kSpecularPower, power < 1.0f ? 1u : static_cast<u32>(power));
        }
    } else if (lights > 0) {
        // With lights but no material every colour is white, which matches the white diffuse that
        // the fragment stage assumes without a material.
        driver->SetPendingState(GFXDeviceGLES2::kEmissiveColor, 0xFFFFFFFFu);
        driver->SetPendingState(D::kDiffuseColor, 0xFFFFFFFFu);
        driver->SetPendingState(D::kSpecularColor, 0xFFFFFFFFu);
    } else {
        driver->SetPendingState(kSlotMaterialSource, 0x4000000u);
        driver->SetPendingState(kSlotMaterialDefault, 0x808080FFu);
    }

    // Lights: per-pixel lighting leaves the vertex lights off.
    const bool perPixel =
        FragmentProgramsEnabled != 0 && (flags & GFXMaterial::kFlagPerPixelLighting) != 0 && PerPixelLightingAllowed != 0;
    if (lights == 0 || perPixel) {
        // The counts are cleared as well, so light records left by an earlier draw are not taken
        // up.
        driver->SetPendingState(D::kLightingEnable, 0);
        driver->DirectionalLightCount = 0;
        driver->PointLightCount = 0;
    } else {
        driver->SetPendingState(D::kLightingEnable, 1);
        u32 nd = 0;
        const auto& directional = LightLists[kLightListDirectional];
        // Lights past kMaxLightRecords are dropped in list order, so the first ones in the list
        // win. For a directional light Position holds a direction.
        for (u32 i = 0; i < directional.GetCount() && nd < D::kMaxLightRecords; ++i) {
            const GFXLightRecord* light = directional[i];
            driver->DirectionalLights[nd++] = {light->Color, {light->Position[0], light->Position[1], light->Position[2]}};
        }
        // Ambient point lights follow the point lights.
        u32 np = 0;
        // Both lists share one array and one limit, so many point lights can crowd out the ambient
        // ones. The loop relies on the two list numbers being in ascending order.
        for (u32 k = kLightListPoint; k <= kLightListFlaggedPoint; ++k) {
            for (u32 i = 0; i < LightLists[k].GetCount() && np < D::kMaxLightRecords; ++i) {
                const GFXLightRecord* light = LightLists[k][i];
                // The sign of InverseRange is dropped, as in the fragment stage; the size alone
                // sets the falloff.
                driver->PointLights[np++] = {
                    light->Color, {light->Position[0], light->Position[1], light->Position[2]}, std::fabs(light->InverseRange)};
            }
        }
        driver->DirectionalLightCount = nd;
        driver->PointLightCount = np;
    }
    // Equality has to pass, so that a second pass over the same geometry is not rejected by the
    // depth of the first.
    driver->SetPendingState(D::kDepthCompare, D::kCompareLessEqual);
    return true;
}

bool GFXDevice::PrepareVertexStage() {
    if (ProgramBinder != nullptr) {
        return ProgramBinder->PrepareVertexStage(this);
    }
    // Cleared for each draw; otherwise BindVertexAttributes would take its streams from the
    // scratch ring of the previous skinned draw.
    ProcessorSkinned = 0;
    // Inputs come first, then the descriptor made from them, then the stage setup:
    // BindVertexAttributes already looks at VertexDescriptor to decide on the tangent stream.
    GatherProgramInputs(&DrawInputs);
    FillGenericVertexDescriptor(DrawInputs);
    return VertexProgramsEnabled != 0 ? SetupGenericVertexStage() : SetupFixedVertexStage();
}

bool GFXDevice::PrepareFragmentStage() {
    if (ProgramBinder != nullptr) {
        return ProgramBinder->PrepareFragmentStage(this);
    }
    // GatherProgramInputs ran before the streams were bound and so copied the previous draw's
    // value. BindVertexAttributes has decided it since, which is why the vertex stage has to come
    // first.
    DrawInputs.FeedsColorAttribute = ColorAttributeFed;
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this)) {
        // The gathered value is 0 from the memset; the real one is what CommitRenderState left
        // pending. The order per draw is therefore render state, vertex stage, fragment stage.
        DrawInputs.AlphaTest = driver->PendingState[D::kAlphaTestEnable] != 0 ? 1 : 0;
    }
    FillGenericFragmentDescriptor(DrawInputs);
    return FragmentProgramsEnabled != 0 ? SetupGenericFragmentStage() : SetupFixedFunctionStage();
}

void GFXDevice::SetDrawStreams(GFXVertexBuffer* color, GFXVertexBuffer* tangent, GFXVertexBuffer* lightmapCoords,
                               GFXTexture* lightmap) {
    SetColorStream(color);
    SetTangentStream(tangent);
    SetLightmapStream(lightmapCoords);
    SetLightmapTexture(lightmap);
}

// [SECTION] Transform constants

bool GFXDevice::CommitTransformConstants() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    // The flip is applied to the driver's copy. The device's own matrix keeps its signs, so
    // repeated calls do not undo each other.
    driver->ProjectionMatrix = ProjectionMatrix;
    if (FlipProjection != 0) {
        // Matrices are stored by columns, so elements 4 to 6 carry view-space y into clip x, y and
        // z. Negating them mirrors the picture vertically and reverses the winding, which
        // CommitRenderState makes up for by negating the determinant.
        for (u32 i = 4; i < 7; ++i) {
            driver->ProjectionMatrix.m[i] = -driver->ProjectionMatrix.m[i];
        }
    }
    driver->ViewMatrix = ViewMatrix;
    driver->WorldMatrix = WorldMatrix;
    return true;
}

// [SECTION] Program inputs

void GFXDevice::GatherProgramInputs(GFXProgramInputs* in) const {
    // Whatever is not assigned below reads as zero or absent, which covers a draw without material
    // or vertex buffer.
    std::memset(static_cast<void*>(in), 0, sizeof(*in));
    const GFXMaterial* material = BoundMaterial;
    if (material != nullptr) {
        in->HasMaterial = 1;
        in->Flags = material->GetMaterialFlags();
        in->Flags2 = material->GetMaterialFlags2();
        in->CombineMode = material->GetEffectMapMode();
        in->Diffuse = material->GetDiffuseColor();
        in->Specular = material->GetSpecularColor();
        in->FresnelAlpha = static_cast<u8>(material->GetExtraColor() & 0xFFu);
        in->EffectMap1Factor = material->GetBlendFactor(0);
        const TextureCoordinateModifier* blocks[2] = {material->GetEffectMap0Modifier(),
                                                      material->GetEffectMap1Modifier()};
        for (u32 i = 0; i < 2; ++i) {
            // A missing modifier block reads as kind 0.
            in->ModifierKind[i] = blocks[i] != nullptr ? blocks[i]->mode : 0;
        }
        const GFXTexture* normalMap = material->GetNormalMap();
        in->NormalMapFormat = normalMap != nullptr ? normalMap->GetPixelFormat() : 0;
    }
    in->DiffuseOverride = DiffuseOverride;
    in->SpecularOverride = SpecularOverride;
    in->OverridePass = AdditivePass;
    in->NormalStrengthTarget = 0.0f;
    in->NormalStrengthWeight = 0.0f;
    const auto& point = LightLists[kLightListPoint];
    const auto& ambient = LightLists[kLightListFlaggedPoint];
    in->DirectionalLights = LightLists[kLightListDirectional].GetCount();
    in->PointLights = point.GetCount();
    in->AmbientLights = ambient.GetCount();
    // The light counts above are the full list lengths, but flags are listed for the first
    // kMaxListedLights entries; slots without a light get 0.
    for (u32 i = 0; i < GFXProgramInputs::kMaxListedLights; ++i) {
        in->PointFlags[i] = i < point.GetCount() ? point[i]->Flags : 0;
        in->AmbientFlags[i] = i < ambient.GetCount() ? ambient[i]->Flags : 0;
    }
    in->PerPixelAllowed = PerPixelLightingAllowed;
    in->FogOn = FogEnabled;
    in->FogDensity = FogDensity;
    in->DistanceFog = DistanceFogEnabled;
    in->HeightFog = HeightFogEnabled;
    in->FogByMinimum = FogByMinimum;
    in->RequestDepth = DepthPackingOutput;
    in->BaseTexture = LayerTextures[0] != nullptr;
    in->SecondTexture = LayerTextures[1] != nullptr;
    in->NormalMapTexture = LayerTextures[2] != nullptr;
    in->SpecularMapTexture = LayerTextures[3] != nullptr;
    in->LightmapTexture = BoundLightmapTexture != nullptr;
    if (const GFXVertexBuffer* vb = BoundVertexBuffer) {
        const GFXVertexFormat& f = vb->GetLayout();
        // Attribute offsets are signed and negative when absent. Skinning needs weights, joints
        // and at least one bone; without bones the mesh counts as rigid.
        in->HasWeights = f.skinWeights >= 0 && f.skinJoints >= 0 && DrawBoneCount > 0;
        in->BoneInfluences = vb->GetMaxInfluences();
        in->BoneCount = DrawBoneCount;
        in->HasSecondUV = f.texCoord1 >= 0;
        // A bound colour stream replaces the buffer's colours even if it has none itself, the same
        // choice that BindVertexAttributes makes.
        const GFXVertexBuffer* color = BoundColorStream != nullptr ? BoundColorStream : vb;
        in->ColorStream = color->GetLayout().color >= 0;
        in->TangentStream = BoundTangentStream != nullptr || f.tangent >= 0;
    }
    in->LightmapStream = BoundLightmapStream != nullptr;
    in->FeedsColorAttribute = ColorAttributeFed;
    const i32 units = Caps.MaxTextureUnits;
    // Limited to 0 to 8: a device reporting 16 units counts as 8, and a negative value becomes 0
    // instead of a huge unsigned number.
    in->TextureUnits = units <= 0 ? 0u : (units > 8 ? 8u : static_cast<u32>(units));
    in->VertexUniformVectors = Caps.MaxVertexUniformVectors > 0 ? static_cast<u32>(Caps.MaxVertexUniformVectors) : 0u;
}

// [SECTION] Vertex stage

bool GFXDevice::SetupGenericVertexStage() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    const bool fog = FogEnabled != 0 && FogDensity > 0.0f;
    if (fog && HeightFogEnabled != 0) {
        const float* w = WorldMatrix.m;
        // Row 1 of the world matrix, gathered across its columns. Its dot product with the object
        // position is the world height that the fog needs; w[13] is the vertical translation.
        driver->SetVertexParam(0, D::kVPModelMatrixRow1, w[1], w[5], w[9], w[13]);
        driver->SetVertexParam(1, D::kVPHeightFogParams, HeightFogParams[0], HeightFogParams[1], -HeightFogParams[2],
                               0.0f);
    } else if (fog && DistanceFogEnabled != 0) {
        // Same register with the first component at 0, and no world row is sent. Height fog takes
        // precedence when both kinds are on.
        driver->SetVertexParam(1, D::kVPHeightFogParams, 0.0f, HeightFogParams[1], -HeightFogParams[2], 0.0f);
    }
    return SetupFixedVertexStage();
}

bool GFXDevice::SetupFixedVertexStage() {
    // The results of both skinning calls are dropped on purpose of the flow below: if processor
    // skinning declines, ProcessorSkinned stays 0 and the attributes are bound from the unskinned
    // source buffer.
    if (Skinned != 0) {
        if (HardwareSkinned != 0) {
            UploadSkinMatrices();
        } else {
            SkinVerticesOnCPU();
        }
    }
    return BindVertexAttributes();
}

bool GFXDevice::UploadSkinMatrices() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    // No palette is not an error; the registers keep their previous contents.
    if (DrawBones == nullptr) {
        return true;
    }
    // Register 2 + 3b + m holds row m of bone b, uploaded as palette
    // element 3b + m; bones past the register file are dropped.
    const u32 limit = (GFXDeviceGLES2::kParamCount - 2) / 3;
    const u32 count = DrawBoneCount < limit ? DrawBoneCount : limit;
    for (u32 b = 0; b < count; ++b) {
        const float* e = DrawBones[b].m;
        for (u32 m = 0; m < 3; ++m) {
            // Bone 2, row 1 gives 3 x 2 + 1 = 7, so it goes to register 9. Registers 0 and 1
            // belong to the fog constants.
            const u32 row = 3 * b + m;
            // Takes one element from each column, turning the column storage into rows, so the
            // shader can transform with three dot products.
            driver->SetVertexParam(2 + row, static_cast<u8>(GFXDeviceGLES2::kVPSkinMatrices + row), e[m], e[4 + m],
                                   e[8 + m], e[12 + m]);
        }
    }
    return true;
}

// [SECTION] Processor skinning

bool GFXDevice::SkinVerticesOnCPU() {
    // Skins the bound vertices into the scratch ring and leaves the place in ScratchSkinFirst for
    // BindVertexAttributes. On an early return neither the ring offset nor ProcessorSkinned has
    // changed.
    GFXVertexBuffer* source = BoundVertexBuffer;
    if (source == nullptr || DrawBones == nullptr || DrawBoneCount == 0) {
        return false;
    }
    const GFXVertexFormat& f = source->GetLayout();
    const u32 count = source->GetCountInUse();
    if (f.position < 0 || f.skinWeights < 0 || f.skinJoints < 0 || count == 0 || count > kScratchSkinVertices ||
        !EnsureScratchVertices(kScratchSkinVertices)) {
        return false;
    }
    GFXVertexBuffer* scratch = Rings[kRingScratch].Buffer;
    if (count > scratch->GetCount()) {
        return false;
    }
    // The ring restarts when this draw would reach its end.
    u32 first = ScratchRingOffset;
    // An exact fit restarts too: with 1000 vertices in the ring, offset 900 and count 100 reach
    // 1000, so the draw goes to 0.
    if (first + count >= scratch->GetCount()) {
        first = 0;
    }
    if (!source->Lock(GFXVertexBuffer::kLockRead, 0, count)) {
        return false;
    }
    if (!scratch->Lock(GFXVertexBuffer::kLockWrite, first, count, GFXVertexBuffer::kKeep)) {
        // The source is already locked at this point and has to be released before leaving.
        source->Unlock();
        return false;
    }
    const GFXVertexFormat& g = scratch->GetLayout();
    const u8* in = source->GetLockPointer();
    u8* out = scratch->GetLockPointer();
    // Without lights the normals are not needed, so their transform is skipped.
    const bool normals = f.normal >= 0 && g.normal >= 0 && LightCount(this) > 0;
    const u32 influences = source->GetMaxInfluences() < 4 ? source->GetMaxInfluences() : 4u;
    const Matrix44 identity = Matrix44::Identity();
    for (u32 v = 0; v < count; ++v) {
        const u8* s = in + static_cast<size_t>(v) * source->GetStride();
        // Counted from v = 0, so the lock pointer has to stand at vertex first already, not at the
        // start of the ring.
        u8* d = out + static_cast<size_t>(v) * scratch->GetStride();
        Vector3 p;
        // Copied bytewise, since the stride and offsets of a vertex format need not align floats.
        std::memcpy(&p, s + f.position, sizeof(p));
        Vector3 n = {0.0f, 0.0f, 0.0f};
        if (f.normal >= 0) {
            std::memcpy(&n, s + f.normal, sizeof(n));
        }
        float position[3] = {0.0f, 0.0f, 0.0f};
        float normal[3] = {0.0f, 0.0f, 0.0f};
        for (u32 i = 0; i < influences; ++i) {
            const u8 weightByte = s[f.skinWeights + i];
            if (weightByte == 0) {
                // The first zero weight ends the list, so used weights have to come first: bytes
                // (128, 0, 127) would lose the third bone.
                break;
            }
            // Weights are not rescaled, so the bytes should add up to 255: 153 and 102 give 0.6
            // and 0.4. A vertex whose first weight is 0 ends at the origin.
            const float weight = static_cast<float>(weightByte) / 255.0f;
            const u8 index = s[f.skinJoints + i];
            // An index past the draw's bones counts as the identity.
            const Matrix44& bone = index < DrawBoneCount ? DrawBones[index] : identity;
            Vector3 q;
            Matrix44::TransformPoint(q, bone, p);
            position[0] += weight * q.x;
            position[1] += weight * q.y;
            position[2] += weight * q.z;
            if (normals) {
                // Rotation without translation, as a normal is a direction.
                Matrix44::RotateVector(q, bone, n);
                normal[0] += weight * q.x;
                normal[1] += weight * q.y;
                normal[2] += weight * q.z;
            }
        }
        std::memcpy(d + g.position, position, sizeof(position));
        if (normals) {
            // The weighted sum of turned normals is shorter than 1 wherever the bones disagree.
            Normalise(normal);
            std::memcpy(d + g.normal, normal, sizeof(normal));
        }
        if (g.color >= 0) {
            if (f.color >= 0) {
                std::memcpy(d + g.color, s + f.color, 4);
            } else {
                // Opaque white where the source has no colours: the scratch format has a colour
                // slot that BindVertexAttributes will feed, and old ring contents would show
                // otherwise.
                std::memset(d + g.color, 0xFF, 4);
            }
        }
        // Texture coordinates travel too: the scratch ring is the draw's source.
        const i8 from[2] = {f.texCoord0, f.texCoord1};
        const i8 to[2] = {g.texCoord0, g.texCoord1};
        for (u32 t = 0; t < 2; ++t) {
            if (from[t] >= 0 && to[t] >= 0) {
                std::memcpy(d + to[t], s + from[t], 2 * sizeof(float));
            }
        }
    }
    scratch->Unlock();
    source->Unlock();
    ScratchSkinFirst = first;
    // The next skinned draw starts after this one, leaving these vertices untouched until the ring
    // restarts.
    ScratchRingOffset = first + count;
    HardwareSkinned = 0;
    ProcessorSkinned = 1;
    return true;
}

// [SECTION] Attribute streams

namespace {

void SetStream(VertexStream& stream, const GFXVertexBuffer* buffer, i8 offset, u32 firstVertex) {
    // No buffer, no such attribute or no storage at all gives an empty stream, so callers can pass
    // a negative offset without checking it.
    if (buffer == nullptr || offset < 0 || (buffer->GetDeviceBuffer() == 0 && buffer->GetData() == nullptr)) {
        stream = {};
        return;
    }
    stream.Buffer = buffer->GetDeviceBuffer();
    // Client memory is used when there is no device buffer; one of the two is set, not both.
    stream.ClientPointer = stream.Buffer != 0 ? nullptr : buffer->GetData();
    stream.Stride = buffer->GetStride();
    // The first vertex is folded into the byte offset, so index 0 of the draw lands on it: offset
    // 12, first vertex 100 and stride 32 give 3212.
    stream.Offset = static_cast<u32>(offset) + firstVertex * buffer->GetStride();
}

}  // namespace

bool GFXDevice::BindVertexAttributes() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    VertexStream* streams = driver->VertexStreams;
    // Cleared first, so that an attribute skipped below stays empty instead of keeping the
    // previous draw's pointer.
    std::memset(static_cast<void*>(streams), 0, sizeof(driver->VertexStreams));
    ColorAttributeFed = 0;
    const GFXVertexBuffer* vb = BoundVertexBuffer;
    if (vb == nullptr) {
        driver->SetPendingState(GFXDeviceGLES2::kVertexColorEnable, 0);
        // A draw without a vertex buffer is valid here and leaves every stream empty.
        return true;
    }
    const bool onProcessor = ProcessorSkinned != 0 && Rings[kRingScratch].Buffer != nullptr;
    const GFXVertexBuffer* src = onProcessor ? Rings[kRingScratch].Buffer : vb;
    const u32 first = onProcessor ? ScratchSkinFirst : 0;
    const GFXVertexFormat& f = src->GetLayout();
    SetStream(streams[D::kStreamPosition], src, f.position, first);
    SetStream(streams[D::kStreamNormal], src, f.normal, first);
    SetStream(streams[D::kStreamTexCoord0], src, f.texCoord0, first);
    SetStream(streams[D::kStreamTexCoord1], src, f.texCoord1, first);
    // Scratch positions are already skinned. Feeding weights and joints as well would apply the
    // bones a second time.
    if (!onProcessor) {
        SetStream(streams[D::kStreamWeights], src, f.skinWeights, 0);
        SetStream(streams[D::kStreamMatrixIndices], src, f.skinJoints, 0);
    }
    // Tangents: the tangent stream for the tangent frame, else the buffer's own.
    if (BoundTangentStream != nullptr) {
        // A bound tangent stream is fed if the vertex descriptor asks for it; otherwise the slot
        // stays empty and the buffer's own tangents are not used instead.
        if (FragmentProgramsEnabled != 0 && VertexDescriptor.d[9] != 0) {
            SetStream(streams[D::kStreamTangent], BoundTangentStream, BoundTangentStream->GetLayout().tangent, 0);
        }
    } else {
        // Taken from the original buffer at vertex 0 even after processor skinning, since the
        // skinning loop copies no tangents. Vertex i here matches scratch vertex first + i.
        SetStream(streams[D::kStreamTangent], vb, vb->GetLayout().tangent, 0);
    }
    // Lightmap coordinates: the stream for a lightmapped material, else the
    // buffer's lightmap set.
    const GFXMaterial* material = BoundMaterial;
    const u32 flags = material != nullptr ? material->GetMaterialFlags() : 0;
    if (BoundLightmapStream != nullptr) {
        // If one condition fails, the slot stays empty; a bound stream rules out the fallback to
        // the buffer's own set.
        if (BoundLightmapTexture != nullptr && (flags & 0x800) != 0 && (flags & 0x10000) != 0 && AdditivePass == 0) {
            const GFXVertexFormat& l = BoundLightmapStream->GetLayout();
            const i8 offset = l.texCoord0 >= 0 ? l.texCoord0 : l.texCoord1;
            SetStream(streams[D::kStreamLightmap], BoundLightmapStream, offset, 0);
        }
    } else {
        const GFXVertexFormat& v = vb->GetLayout();
        // Indexed by the lightmap set: 1 is the second coordinate set, 2 the third; 0 and values
        // above 2 mean none.
        const i8 lightmap[3] = {-1, v.texCoord1, v.texCoord2};
        SetStream(streams[D::kStreamLightmap], vb, vb->GetLightmapSet() <= 2 ? lightmap[vb->GetLightmapSet()] : -1, 0);
    }
    // Colours: the colour stream, else the buffer's own (the scratch copy
    // when skinned on the processor).
    const GFXVertexBuffer* color = BoundColorStream != nullptr ? BoundColorStream : src;
    // A separate colour stream counts from vertex 0, while the buffer's own colours may sit in the
    // scratch ring and then start at first.
    const u32 colorFirst = BoundColorStream != nullptr ? 0 : first;
    bool feedColor = color->GetLayout().color >= 0;
    // Without vertex programs the colours are withheld in the additive pass, and from materials
    // with kFlag2_0x20 unless flag 0x800 is set too.
    if (feedColor && VertexProgramsEnabled == 0 && material != nullptr) {
        feedColor = AdditivePass == 0 &&
                    ((material->GetMaterialFlags2() & GFXMaterial::kFlag2_0x20) == 0 || (flags & 0x800) != 0);
    }
    if (feedColor) {
        SetStream(streams[D::kStreamColor], color, color->GetLayout().color, colorFirst);
    }
    ColorAttributeFed = feedColor ? 1 : 0;
    // The pending state and the field must agree, as PrepareFragmentStage passes the field on to
    // the fragment descriptor.
    driver->SetPendingState(GFXDeviceGLES2::kVertexColorEnable, ColorAttributeFed);
    return true;
}

// [SECTION] Fragment stage

bool GFXDevice::SetupGenericFragmentStage() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    const u8* e = FragmentDescriptor.e;
    u32 unit = 0;
    // Reset for each draw, because mode 10 halves the first factor and the next draw must not
    // inherit it.
    EffectScale[0] = 1.0f;
    EffectScale[1] = 1.0f;
    // The unit number advances when a layer was really bound, so the layers in use fill the units
    // without gaps. The order here is lightmap, colour layers, normal map, specular map.
    if (e[13] != 0 && BindLightmapLayer(unit)) {
        ++unit;
    }
    const u8 mode = e[5];
    if (mode == 5 || mode == 10) {
        if (mode == 10) {
            EffectScale[0] = 0.5f;
        }
        // Modes 5 and 10 bind the second layer ahead of the base; the other two-layer modes do the
        // reverse. Mode 5 is caught here, so the 2 to 9 range below does not see it.
        unit += BindSecondLayer(unit) ? 1 : 0;
        unit += BindBaseLayer(unit) ? 1 : 0;
    } else if (mode >= 2 && mode <= 9) {
        unit += BindBaseLayer(unit) ? 1 : 0;
        unit += BindSecondLayer(unit) ? 1 : 0;
    } else if (mode == 1) {
        unit += BindBaseLayer(unit) ? 1 : 0;
    }
    if (e[11] != 0) {
        unit += BindNormalMapLayer(unit) ? 1 : 0;
    }
    if (e[10] != 0) {
        unit += BindSpecularMapLayer(unit) ? 1 : 0;
    }
    // Drops textures that an earlier draw with more layers left on the higher units.
    UnbindTextureUnitsFrom(unit);

    const u64 key = MakeGenericFragmentProgramKey(FragmentDescriptor);
    u32 index = 0;
    if (!GenericFragmentPrograms.Find(key, &index)) {
        // Programs are built on first use. The second lookup tells whether the build left an
        // entry, and also fetches its index, which the first one could not.
        CreateGenericFragmentProgram(key);
        if (!GenericFragmentPrograms.Find(key, &index)) {
            return false;
        }
    }
    const FragmentProgramEntry& entry = GenericFragmentPrograms.GetValueAt(index);
    // An entry can exist without a usable shader, marked by 0 or -1; the previously bound program
    // then stays recorded.
    if (entry.Shader == 0 || entry.Shader == -1) {
        return false;
    }
    driver->BoundFragmentProgram[0] = static_cast<u32>(entry.Shader);
    driver->BoundFragmentProgram[1] = key;

    const GFXMaterial* material = BoundMaterial;
    const float v = FragmentDescriptor.SecondLayerFactor;
    const float w = FragmentDescriptor.NormalMapStrength;
    driver->SetFragmentParam(0, kFPAlphaParams, 0.0f, 0.0f, 0.0f, PassOpacity);
    // The second component is negated. With v = 0.8 in mode 10, and EffectScale[1] still 1, the
    // first two components are 0.8 and -0.4.
    driver->SetFragmentParam(1, kFPEffectParams, v * EffectScale[1], -v * EffectScale[0], 1.0f, w);
    // Black in the additive pass, matching the fog colour that CommitRenderState chose.
    const u32 fog = AdditivePass != 0 ? 0x000000FFu : FogColor;
    // A density of 0.1 goes up as 0.144, ready for a base-2 exponent.
    driver->SetFragmentParam(2, kFPFogParams, Byte(fog, 24), Byte(fog, 16), Byte(fog, 8), kLog2E * FogDensity);
    // Read back from the pending state, so the material overrides applied by CommitRenderState are
    // included. The power is a whole number there and is converted, not reinterpreted.
    const u32 specular = driver->PendingState[D::kSpecularColor];
    driver->SetFragmentParam(3, kFPSpecular, Byte(specular, 24), Byte(specular, 16), Byte(specular, 8),
                             static_cast<float>(driver->PendingState[D::kSpecularPower]));
    const u32 fresnel = material != nullptr ? material->GetExtraColor() : 0;
    driver->SetFragmentParam(4, kFPFresnel, Byte(fresnel, 24), Byte(fresnel, 16), Byte(fresnel, 8), Byte(fresnel, 0));

    // Per-pixel lights in view space.
    const u32 diffuse = material != nullptr ? BlendOverrideColor(material->GetDiffuseColor(), DiffuseOverride)
                                            : 0xFFFFFFFFu;
    // Light and material diffuse are multiplied here once per draw, which saves the product per
    // pixel: two halves give 0.25.
    auto lit = [diffuse](u32 color, u32 shift) { return Byte(color, shift) * Byte(diffuse, shift); };
    const u32 directional = e[0];
    // Registers 0 to 4 are taken above. A directional light uses three and a point light two, so
    // two directional lights fill 5 to 10 and the next point light takes 11 and 12.
    u32 r = 5;
    for (u32 j = 0; j < directional && j < LightLists[kLightListDirectional].GetCount(); ++j) {
        const GFXLightRecord* light = LightLists[kLightListDirectional][j];
        Vector3 d;
        Matrix44::RotateVector(d, ViewMatrix, {light->Position[0], light->Position[1], light->Position[2]});
        // Negated, so that the vector points from the surface to the light. It is normalised
        // because the view matrix or the record may not give unit length.
        float dir[3] = {-d.x, -d.y, -d.z};
        Normalise(dir);
        // The viewer is taken to lie along +z in view space, the same for every pixel, so the half
        // vector is a constant per light. A light from exactly behind, direction (0, 0, -1), sums
        // to zero, and Normalise leaves it zero.
        float half[3] = {dir[0], dir[1], dir[2] + 1.0f};
        Normalise(half);
        const u8 id = static_cast<u8>(kFPLight0 + 4 * j);
        driver->SetFragmentParam(r++, id, dir[0], dir[1], dir[2], 0.0f);
        driver->SetFragmentParam(r++, id + 1, half[0], half[1], half[2], 0.0f);
        driver->SetFragmentParam(r++, id + 2, lit(light->Color, 24), lit(light->Color, 16), lit(light->Color, 8), 0.0f);
    }
    // Ids continue after the number of directional lights in the descriptor, not after the number
    // uploaded: with e[0] = 2 the first point light uses ids from 23.
    u32 k = directional;
    const u32 counts[2] = {e[1], e[2]};
    for (u32 list = 0; list < 2; ++list) {
        // Relies on the ambient list directly following the point list in number.
        const auto& lights = LightLists[kLightListPoint + list];
        for (u32 i = 0; i < counts[list] && i < lights.GetCount(); ++i, ++k) {
            const GFXLightRecord* light = lights[i];
            Vector3 p;
            Matrix44::TransformPoint(p, ViewMatrix, {light->Position[0], light->Position[1], light->Position[2]});
            // The programs scale the distance by w: the inverse range.
            const float range = std::fabs(light->InverseRange);
            const u8 id = static_cast<u8>(kFPLight0 + 4 * k);
            // The position goes up in view space, like the directions above. The inverse range is
            // sent in w of both registers: a light reaching 20 units has 0.05, so a distance of 10
            // scales to 0.5.
            driver->SetFragmentParam(r++, id + 3, p.x, p.y, p.z, range);
            driver->SetFragmentParam(r++, id + 2, lit(light->Color, 24), lit(light->Color, 16), lit(light->Color, 8),
                                     range);
        }
    }
    return true;
}

// GFXDevice's blur and bloom passes: the separable seven-tap blurs, their
// depth-aware variants, the bright-pass extraction and the weighted sum of
// two textures.
//
//  [SECTION] Seven-tap blurs
//  [SECTION] Bloom

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceEffects.h"

using namespace effect_pass;

namespace {

// Tap weights: centre, then the pairs at 0.75, 1.75 and 2.75 steps.
constexpr float kTapWeights[4] = {0.3f, 0.2f, 0.1f, 0.05f};
// Base-255 digits of packed depth back to one value.
constexpr float kUnpack[4] = {1.0f, 1.0f / 255.0f, 1.0f / 65025.0f, 1.0f / 16581375.0f};

// One blur pass: depth null for the plain blur.
bool Blur(GFXDevice* device, bool vertical, const GFXTexture* texture, i32 mode, float alpha, float spread,
          const GFXTexture* depth, float depthScale, float depthRange) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(device);
    // Both null checks come first because the texture is dereferenced for its size further down
    // and the driver receives every parameter upload.
    if (texture == nullptr || driver == nullptr) {
        return false;
    }
    const bool texel = TexelMode(device, texture);
    if (!ProgramsEnabled(device)) {
        return false;
    }
    const u64 vertexKey = vertical ? 2 : 1;
    // The fragment key depends on both depth and coordinate mode: a plain blur takes 6 or 7, a
    // depth-aware one 91 or 92, the higher of each pair being for texel coordinates. The vertex
    // key depends on direction alone, so the offsets and scale uploaded below must carry the
    // coordinate mode.
    const u64 fragmentKey = depth != nullptr ? (texel ? 92 : 91) : (texel ? 7 : 6);
    if (!BindPair(device, vertexKey, fragmentKey)) {
        return false;
    }
    alpha = Finite(alpha, 0.0f);
    spread = Finite(spread, 0.0f);
    const float size = static_cast<float>(vertical ? texture->GetHeight() : texture->GetWidth());
    // Offsets must be in the same units as the texture coordinates. In texel mode a spread of 2
    // gives offsets of 1.5, 3.5 and 5.5 texels; otherwise the spread is scaled by the reciprocal
    // of the size along the blur axis, height for vertical and width for horizontal.
    const float step = texel ? spread : spread * Recip(size);
    VertexParam(driver, 0, 0.75f * step, 1.75f * step, 2.75f * step, 0.0f);
    if (texel) {
        VertexParam(driver, 1, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()), 1.0f,
                    1.0f);
    } else {
        VertexParam(driver, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    // The centre weight is used once and the others once per side, so the total is 0.3 + 2 * (0.2
    // + 0.1 + 0.05) = 1 and the blur keeps overall brightness.
    FragmentParam(driver, 0, kTapWeights[0], kTapWeights[1], kTapWeights[2], kTapWeights[3]);
    BindUnit(driver, 0, texture);
    // Fragment slot 1 has a different layout in each branch: alpha in all four components here,
    // but depth scale, reciprocal range and alpha in the last component for the depth programs. It
    // has to stay in step with the fragment key chosen above.
    if (depth == nullptr) {
        FragmentParam(driver, 1, alpha, alpha, alpha, alpha);
        device->SetEffectBlendMode(mode, alpha);
        DrawQuad(device);
        return true;
    }
    FragmentParam(driver, 1, Finite(depthScale, 0.0f), Recip(depthRange), 0.0f, alpha);
    FragmentParam(driver, 2, kUnpack[0], kUnpack[1], kUnpack[2], kUnpack[3]);
    BindUnit(driver, 1, depth);
    // The sampling state of unit 1 is switched on for this draw only and switched off again right
    // after it, so a return added in between would leave it on.
    Sampling(driver, 1, true);
    device->SetEffectBlendMode(mode, alpha);
    DrawQuad(device);
    Sampling(driver, 1, false);
    return true;
}

}  // namespace

// [SECTION] Seven-tap blurs

bool GFXDevice::DrawBlurPassH(const GFXTexture* texture, i32 mode, float alpha, float spread) {
    // The null depth selects the plain programs, and the two zeros after it are then never read.
    return Blur(this, false, texture, mode, alpha, spread, nullptr, 0.0f, 0.0f);
}

bool GFXDevice::DrawBlurPassV(const GFXTexture* texture, i32 mode, float alpha, float spread) {
    return Blur(this, true, texture, mode, alpha, spread, nullptr, 0.0f, 0.0f);
}

bool GFXDevice::DrawDepthAwareBlurPassH(const GFXTexture* texture, i32 mode, float alpha, float spread,
                                        const GFXTexture* depth, float depthScale, float depthRange) {
    // A null depth is not an error: the pass runs as a plain blur and ignores the depth scale and
    // range.
    return Blur(this, false, texture, mode, alpha, spread, depth, depthScale, depthRange);
}

bool GFXDevice::DrawDepthAwareBlurPassV(const GFXTexture* texture, i32 mode, float alpha, float spread,
                                        const GFXTexture* depth, float depthScale, float depthRange) {
    return Blur(this, true, texture, mode, alpha, spread, depth, depthScale, depthRange);
}

// [SECTION] Bloom

bool GFXDevice::DrawBloomExtractPass(const GFXTexture* source, const GFXTexture* second, float mix, float threshold,
                                     float saturation) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    // BindSource stands last in the chain, so it runs only once both textures and the driver are
    // known to be non-null.
    if (source == nullptr || second == nullptr || driver == nullptr ||
        !BindSource(this, driver, 8, 126, 127, source, false)) {
        return false;
    }
    // The second texture is addressed in the source's coordinate mode.
    const bool texel = TexelMode(this, source);
    VertexParam(driver, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    if (texel) {
        // The scale comes from the second texture's own size, so it need not match the source's
        // dimensions.
        VertexParam(driver, 3, static_cast<float>(second->GetWidth()), static_cast<float>(second->GetHeight()), 1.0f,
                    1.0f);
    } else {
        VertexParam(driver, 3, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    FragmentParam(driver, 0, Finite(threshold, 0.0f), 0.0f, 1.0f, Finite(mix, 0.0f));
    // The first three values are the Rec. 601 luma weights; they sum to 1, so a grey pixel's luma
    // equals its grey level.
    FragmentParam(driver, 1, 0.299f, 0.587f, 0.114f, Finite(saturation, 0.0f));
    BindUnit(driver, 0, source);
    BindUnit(driver, 1, second);
    // Blend mode and alpha are fixed here, unlike the blur passes, where the caller picks them.
    SetEffectBlendMode(0, 1.0f);
    DrawQuad(this);
    UnbindUnit(driver, 1);
    return true;
}

bool GFXDevice::DrawAddTexturesPass(const GFXTexture* a, i32 mode, float alpha, const GFXTexture* b, float weight) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (a == nullptr || b == nullptr || driver == nullptr || !ProgramsEnabled(this)) {
        return false;
    }
    // Each texture's coordinate mode sets its own bit, giving keys 16 to 19: texel mode for b
    // alone gives 16 + 0 + 2 = 18, for both 19. The two textures may therefore differ in mode.
    const u64 key = 16 + (TexelMode(this, a) ? 1 : 0) + (TexelMode(this, b) ? 2 : 0);
    if (!BindPair(this, 58, key)) {
        return false;
    }
    alpha = Finite(alpha, 0.0f);
    weight = Finite(weight, 0.0f);
    // The vertex parameters follow the mode of a alone; the sizes of both textures go to the
    // fragment stage in slot 1, whatever their modes.
    ProtocolVertexParams(driver, a, TexelMode(this, a));
    FragmentParam(driver, 0, weight, weight, weight, alpha);
    FragmentParam(driver, 1, static_cast<float>(a->GetWidth()), static_cast<float>(a->GetHeight()),
                  static_cast<float>(b->GetWidth()), static_cast<float>(b->GetHeight()));
    BindUnit(driver, 0, a);
    Sampling(driver, 0, true);
    BindUnit(driver, 1, b);
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    // Unit 0's sampling state and unit 1's binding are undone only after the draw that relies on
    // them.
    Sampling(driver, 0, false);
    UnbindUnit(driver, 1);
    return true;
}

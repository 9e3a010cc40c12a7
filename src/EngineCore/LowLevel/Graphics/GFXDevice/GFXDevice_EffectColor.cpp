// GFXDevice's colour adjustment passes: contrast, gamma, tinted
// desaturation, tinted luminance and grading through lookup textures.
//
//  [SECTION] Per-pixel adjustments
//  [SECTION] Colour lookup

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceEffects.h"

using namespace effect_pass;

// [SECTION] Per-pixel adjustments

bool GFXDevice::DrawContrastPass(const GFXTexture* texture, i32 mode, float amount) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    // The null tests stand before BindSource in the chain, so it runs only with a texture and a
    // driver. When it fails, the pass ends before any parameter, texture unit or blend state is
    // set here.
    if (texture == nullptr || driver == nullptr || !BindSource(this, driver, 58, 4, 5, texture, false)) {
        return false;
    }
    // The cleaned amount is used twice, as the program's parameter and as the alpha of the blend
    // preset. In modes 0 and 1 an amount of 0.4 therefore draws blended, while 1.2 turns blending
    // off.
    amount = Finite(amount, 0.0f);
    FragmentParam(driver, 0, 0.5f, 0.5f, 0.5f, 0.5f);
    FragmentParam(driver, 1, amount, amount, amount, amount);
    BindUnit(driver, 0, texture);
    SetEffectBlendMode(mode, amount);
    DrawQuad(this);
    return true;
}

bool GFXDevice::DrawGammaPass(const GFXTexture* texture, float gamma) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || driver == nullptr || !BindSource(this, driver, 53, 95, 96, texture, false)) {
        return false;
    }
    // The program gets the reciprocal as its exponent: gamma 2 gives 0.5 for red, green and blue.
    // The fourth component stays 0.
    const float exponent = Recip(gamma);
    FragmentParam(driver, 0, exponent, exponent, exponent, 0.0f);
    BindUnit(driver, 0, texture);
    Sampling(driver, 0, true);
    SetEffectBlendMode(0, 1.0f);
    DrawQuad(this);
    Sampling(driver, 0, false);
    return true;
}

bool GFXDevice::DrawTintedDesaturatePass(const GFXTexture* texture, float amount, float red, float green, float blue) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || driver == nullptr || !BindSource(this, driver, 58, 104, 105, texture, false)) {
        return false;
    }
    // Tint and amount share one parameter, with amount in the fourth component. Amount does not
    // reach the blend preset, so the result overwrites the target whatever its value.
    FragmentParam(driver, 0, Finite(red, 0.0f), Finite(green, 0.0f), Finite(blue, 0.0f), Finite(amount, 0.0f));
    BindUnit(driver, 0, texture);
    Sampling(driver, 0, true);
    SetEffectBlendMode(0, 1.0f);
    DrawQuad(this);
    Sampling(driver, 0, false);
    return true;
}

bool GFXDevice::DrawTintedLuminancePass(const GFXTexture* texture, i32 mode, float alpha, float red, float green,
                                        float blue) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || driver == nullptr || !BindSource(this, driver, 58, 2, 3, texture, false)) {
        return false;
    }
    // Unlike the desaturation pass, this one also hands its fourth component to the blend preset,
    // so modes 0 and 1 blend as soon as alpha is below 1.
    alpha = Finite(alpha, 0.0f);
    FragmentParam(driver, 0, Finite(red, 0.0f), Finite(green, 0.0f), Finite(blue, 0.0f), alpha);
    BindUnit(driver, 0, texture);
    Sampling(driver, 0, true);
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    Sampling(driver, 0, false);
    return true;
}

// [SECTION] Colour lookup

bool GFXDevice::DrawColorLookupPass(const GFXTexture* texture, float strength, const GFXTexture* lookupA,
                                    const GFXTexture* lookupB, float weight, u8 lookupFilter) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    // One lookup is enough, but each one given needs a depth of at least 2. A flat second lookup
    // refuses the pass even when the first is usable.
    if (texture == nullptr || driver == nullptr || (lookupA == nullptr && lookupB == nullptr) ||
        (lookupA != nullptr && lookupA->GetDepth() < 2) || (lookupB != nullptr && lookupB->GetDepth() < 2)) {
        return false;
    }
    weight = Clamp(weight, 0.0f, 1.0f);
    strength = Clamp(strength, 0.0f, 1.0f);
    // A single lookup ends up in first, whichever argument it came in, so second is set only when
    // both are given.
    const GFXTexture* first = lookupA != nullptr ? lookupA : lookupB;
    const GFXTexture* second = lookupA != nullptr ? lookupB : nullptr;
    float alpha = strength;
    // With a single lookup there is nothing to mix in the program, so the weight moves into alpha.
    // For weight 0.25 and strength 0.8, A alone gives 0.2 and B alone 0.6; with both, alpha stays
    // 0.8 and the weight goes to parameter 1.
    if (second == nullptr) {
        alpha = lookupA != nullptr ? weight * strength : (1.0f - weight) * strength;
    }
    const bool two = second != nullptr;
    if (!BindSource(this, driver, 58, two ? 122 : 120, two ? 123 : 121, texture, false)) {
        return false;
    }
    const float w1 = static_cast<float>(first->GetWidth());
    // Scale and offset take a colour of 0 to 1 onto the centres of the first and last texels. A
    // width of 16 gives 0.9375 and 0.03125, so 0 lands on 0.03125 and 1 on 0.96875, clear of the
    // border.
    FragmentParam(driver, 0, (w1 - 1.0f) * Recip(w1), 0.5f * Recip(w1), alpha, 0.0f);
    if (two) {
        const float w2 = static_cast<float>(second->GetWidth());
        FragmentParam(driver, 1, (w2 - 1.0f) * Recip(w2), 0.5f * Recip(w2), weight, 0.0f);
    }
    const bool point = lookupFilter == 0 || lookupFilter == 3;
    BindUnit(driver, 0, texture);
    Sampling(driver, 0, true);
    BindUnit(driver, 1, first);
    Sampling(driver, 1, point);
    if (two) {
        BindUnit(driver, 2, second);
        Sampling(driver, 2, point);
    }
    // Mode 1 mixes the graded image over the target by source alpha, and replaces the target once
    // alpha reaches 1.
    SetEffectBlendMode(1, alpha);
    DrawQuad(this);
    Sampling(driver, 0, false);
    UnbindUnit(driver, 1);
    UnbindUnit(driver, 2);
    return true;
}

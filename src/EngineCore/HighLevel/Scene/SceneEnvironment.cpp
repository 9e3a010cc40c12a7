/*
 * Resets a scene's visual settings to fixed defaults and turns such settings into a list of post
 * effects. Compute reads the environment without changing it and fills nine entries, each with a
 * slot number, an on flag and, when on, its values packed in a fixed order. It also passes on the
 * two colour grading textures. Find then looks an entry up by slot number, which is not the same
 * as its array index.
 */
#include "EngineCore/HighLevel/Scene/SceneEnvironment.h"

#include <cmath>

// The zero intensities mean Compute reports bloom, slots 1, 2, 4, 6 and 8, and colour grading as
// off after a reset. Slots 9 and 14 follow factors that are not reset, so they stay as they were.
void SceneEnvironment::ApplyResetValues() {
    // Left alone: PostEffect9Factor, PostEffect14Factor and the background
    // image's offset, scale, addressing and filtering.
    FogDensity = 0.0f;
    FogColor = 0x808080FF;
    FogFlags = 1;
    FogParameterA = 0.0f;
    FogParameterB = 1.0f;
    FogParameterC = 0.0f;
    BloomIntensity = 0.0f;
    BloomThreshold = 0.7f;
    BloomParameterA = 1.0f;
    BloomParameterB = 0.5f;
    BloomParameterC = 0.25f;
    PostEffect1Intensity = 0.0f;
    PostEffect1Color[0] = PostEffect1Color[1] = PostEffect1Color[2] = 1.0f;
    PostEffect2Intensity = 0.0f;
    PostEffect2Color[0] = PostEffect2Color[1] = PostEffect2Color[2] = 0.0f;
    ColorGradingIntensity = 0.0f;
    ColorGradingTransitionTime = 1.0f;
    ColorGradingLUT = nullptr;
    PreviousColorGradingLUT = nullptr;
    ColorGradingTransitionElapsed = 0.0f;
    ColorGradingParameter = 1;
    PostEffect4Intensity = 0.0f;
    PostEffect4Color[0] = PostEffect4Color[1] = PostEffect4Color[2] = 1.0f;
    PostEffect6Intensity = 0.0f;
    PostEffect6ParameterA = 0.75f;
    PostEffect6ParameterB = 16.0f;
    PostEffect6ParameterC = 0.01f;
    PostEffect6Color[0] = PostEffect6Color[1] = PostEffect6Color[2] = 0.0f;
    PostEffect6DistanceA = 900.0f;
    PostEffect6DistanceB = 1000.0f;
    PostEffect8Intensity = 0.0f;
    PostEffect8Color[0] = PostEffect8Color[1] = PostEffect8Color[2] = 0.0f;
    PostEffect8ParameterA = 0.1f;
    PostEffect8ParameterB = 1.0f;
    PostEffect8DistanceA = 900.0f;
    PostEffect8DistanceB = 1000.0f;
    SkyBoxColor = 0x7F7F7FFF;
    // The loop variable is a reference so that the array's own pointers are cleared; nothing is
    // released here.
    for (GFXTexture*& face : SkyBoxTextures) {
        face = nullptr;
    }
    AmbientColor = 0x808080FF;
    ShadowColor = 0x808080FF;
    BackgroundColor = 0x8C808CFF;
    BackgroundPixelMap = nullptr;
    BackgroundTexture = nullptr;
    ShadowOption = 0;
    ParameterJ = 0.2f;
    ParameterK = 0.05f;
    ParameterL = 0.05f;
    ParameterM = 0.025f;
    ParameterA = 0.03f;
    ParameterB = 0.05f;
    ParameterC = 0.02f;
    ParameterD = 0.05f;
    ParameterE = 0.03f;
    ParameterF = 900.0f;
    ParameterG = 1000.0f;
    ParameterH = 9999.0f;
}

// NaN becomes low; without that test it would fail both comparisons and be returned unchanged.
// Expects low not to exceed high.
float SceneEnvironment::Clamp(float value, float low, float high) {
    if (std::isnan(value) || value <= low) {
        return low;
    }
    if (value >= high) {
        return high;
    }
    return value;
}

// Rounds to the nearest of 8, 16, 24 and 32, with midpoints going up: 19.9 gives 16 and 20 gives
// 24. NaN and anything below 12 give 8.
float SceneEnvironment::QuantizePostEffect6ParameterB(float value) {
    if (std::isnan(value) || value < 12.0f) {
        return 8.0f;
    }
    if (value < 20.0f) {
        return 16.0f;
    }
    if (value < 28.0f) {
        return 24.0f;
    }
    return 32.0f;
}

// [POST EFFECTS] --------------------------------------------------------

namespace {

// Fills one entry through chained calls. The temporary holds only a reference, so the values land
// in the caller's entry.
class SlotWriter {
public:
    SlotWriter(ScenePostEffect& effect, u8 slot, bool on) : mEffect(effect) {
        // Starting from a default entry keeps values of an earlier Compute from lingering.
        mEffect = ScenePostEffect();
        mEffect.slot = slot;
        mEffect.on = on;
    }
    SlotWriter& Add(float value) {
        // An effect that is off takes no values, and values past kMaxValues are dropped silently.
        if (mEffect.on && mEffect.valueCount < ScenePostEffect::kMaxValues) {
            mEffect.values[mEffect.valueCount++] = value;
        }
        return *this;
    }
    SlotWriter& AddColor(const float (&color)[3]) { return Add(color[0]).Add(color[1]).Add(color[2]); }

private:
    ScenePostEffect& mEffect;
};

}  // namespace

// Returns an entry even when its effect is off, so callers must check the on flag. The pointer
// refers into this object's own array.
const ScenePostEffect* ScenePostEffects::Find(u8 slot) const {
    for (const ScenePostEffect& effect : effects) {
        if (effect.slot == slot) {
            return &effect;
        }
    }
    return nullptr;
}

// The negated comparison also catches NaN, so a zero, negative or NaN duration gives 0 and never
// divides. An elapsed 0.25 of 0.5 gives 0.5; the result is not capped at 1.
float ScenePostEffects::ColorGradingProgress(const SceneEnvironment& e) {
    if (!(e.ColorGradingTransitionTime >= 0.000001f)) {
        return 0.0f;
    }
    return e.ColorGradingTransitionElapsed / e.ColorGradingTransitionTime;
}

// The order of the Add calls fixes each value's position, so inserting one shifts all that follow
// it in that entry.
void ScenePostEffects::Compute(const SceneEnvironment& e, float cameraNear, float cameraFar, ScenePostEffects& out) {
    SlotWriter(out.effects[0], 0, e.BloomIntensity > 0.001f && e.BloomThreshold < 0.999f)
        .Add(e.BloomIntensity)
        .Add(e.BloomThreshold)
        .Add(e.BloomParameterA)
        .Add(e.BloomParameterB)
        .Add(e.BloomParameterC);
    SlotWriter(out.effects[1], 1, e.PostEffect1Intensity > 0.001f)
        .Add(e.PostEffect1Intensity)
        .AddColor(e.PostEffect1Color);
    SlotWriter(out.effects[2], 2, e.PostEffect2Intensity > 0.001f)
        .Add(e.PostEffect2Intensity)
        .AddColor(e.PostEffect2Color);
    // From here on index and slot differ: entry 3 carries slot 4.
    SlotWriter(out.effects[3], 4, e.PostEffect4Intensity > 0.001f)
        .Add(e.PostEffect4Intensity)
        .AddColor(e.PostEffect4Color);
    // The longest entry, with 11 values; kMaxValues must allow for them or the camera distances at
    // the end are lost.
    SlotWriter(out.effects[4], 6, e.PostEffect6Intensity > 0.001f && e.PostEffect6ParameterA > 0.001f)
        .Add(e.PostEffect6Intensity)
        .Add(e.PostEffect6ParameterA)
        .Add(e.PostEffect6ParameterB)
        .Add(e.PostEffect6ParameterC)
        .Add(e.PostEffect6DistanceA)
        .Add(e.PostEffect6DistanceB)
        .AddColor(e.PostEffect6Color)
        .Add(cameraNear)
        .Add(cameraFar);
    // The cutoff is finer than for the other effects: an intensity of 0.0005 passes here but would
    // leave slot 6 off.
    SlotWriter(out.effects[5], 8, e.PostEffect8Intensity > 0.000001f && e.PostEffect8ParameterB > 0.000001f)
        .Add(e.PostEffect8Intensity)
        .Add(e.PostEffect8ParameterA)
        .Add(e.PostEffect8ParameterB)
        .Add(e.PostEffect8DistanceA)
        .Add(e.PostEffect8DistanceB)
        .AddColor(e.PostEffect8Color)
        .Add(cameraNear)
        .Add(cameraFar);
    // The absolute value lets negative factors switch the effect on too.
    SlotWriter(out.effects[6], 9, std::fabs(e.PostEffect9Factor) > 0.001f).Add(e.PostEffect9Factor);
    // A factor near 0 or near 1 leaves the effect off: 0.9 turns it on, 1.0005 does not.
    SlotWriter(out.effects[7], 14, e.PostEffect14Factor > 0.001f && std::fabs(e.PostEffect14Factor - 1.0f) > 0.001f)
        .Add(e.PostEffect14Factor);
    const float progress = ColorGradingProgress(e);
    // With no current texture, grading stays on only while the previous one is still fading out.
    // At 0.5 of a 1.0 transition it is on; once progress reaches 1 it is off.
    const bool grading =
        e.ColorGradingIntensity > 0.001f &&
        (e.ColorGradingLUT != nullptr || (e.PreviousColorGradingLUT != nullptr && progress < 0.999999f));
    SlotWriter(out.effects[8], 15, grading)
        .Add(e.ColorGradingIntensity)
        .Add(progress)
        .Add(static_cast<float>(e.ColorGradingParameter));
    // Both pointers are cleared when grading is off, so out keeps no texture from an earlier call.
    out.lut = grading ? e.ColorGradingLUT : nullptr;
    out.previousLut = grading ? e.PreviousColorGradingLUT : nullptr;
}

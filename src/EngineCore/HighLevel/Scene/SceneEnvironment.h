#pragma once

// SceneEnvironment: how a scene's world looks when drawn. Fog, bloom,
// numbered post effects, colour grading with its volume lookup tables, sky
// box, ambient, shadow and background colours, the background image and
// a few scalar render parameters. Colours are packed 0xRRGGBBAA.
//
// The texture members hold one reference each; the scene's slot setters
// manage them. ScenePostEffects turns the block into the renderer's
// post-effect slot switches and values, without touching the device.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXPixelMap;
class GFXTexture;

struct SceneEnvironment {
    enum : u32 { kSkyBoxFaceCount = 6 };

    float FogDensity = 0.0f;
    u32 FogColor = 0x7F7F7FFF;
    u8 FogFlags = 1;
    float FogParameterA = 0.0f;
    float FogParameterB = 1.0f;
    float FogParameterC = 0.0f;
    float BloomIntensity = 0.0f;
    float BloomThreshold = 0.7f;
    float BloomParameterA = 1.0f;
    float BloomParameterB = 0.5f;
    float BloomParameterC = 0.25f;
    float PostEffect1Intensity = 0.0f;
    float PostEffect1Color[3] = {1.0f, 1.0f, 1.0f};
    float PostEffect2Intensity = 0.0f;
    float PostEffect2Color[3] = {0.0f, 0.0f, 0.0f};
    float ColorGradingIntensity = 0.0f;
    float ColorGradingTransitionTime = 1.0f;
    GFXTexture* ColorGradingLUT = nullptr;
    GFXTexture* PreviousColorGradingLUT = nullptr;
    float ColorGradingTransitionElapsed = 0.0f;
    u8 ColorGradingParameter = 1;
    float PostEffect9Factor = 0.0f;
    float PostEffect14Factor = 1.0f;
    float PostEffect4Intensity = 0.0f;
    float PostEffect4Color[3] = {1.0f, 1.0f, 1.0f};
    float PostEffect6Intensity = 0.0f;
    float PostEffect6ParameterA = 0.75f;
    float PostEffect6ParameterB = 16.0f;
    float PostEffect6ParameterC = 0.01f;
    float PostEffect6Color[3] = {0.0f, 0.0f, 0.0f};
    float PostEffect6DistanceA = 900.0f;
    float PostEffect6DistanceB = 1000.0f;
    float PostEffect8Intensity = 0.0f;
    float PostEffect8Color[3] = {0.0f, 0.0f, 0.0f};
    float PostEffect8ParameterA = 0.1f;
    float PostEffect8ParameterB = 1.0f;
    float PostEffect8DistanceA = 900.0f;
    float PostEffect8DistanceB = 1000.0f;
    u32 SkyBoxColor = 0x7F7F7FFF;
    GFXTexture* SkyBoxTextures[kSkyBoxFaceCount] = {};
    u32 AmbientColor = 0x808080FF;
    u32 ShadowColor = 0x7F7F7FFF;
    u32 BackgroundColor = 0x303030FF;
    GFXPixelMap* BackgroundPixelMap = nullptr;
    GFXTexture* BackgroundTexture = nullptr;
    float BackgroundTextureUVOffset[2] = {0.0f, 0.0f};
    float BackgroundTextureUVScale[2] = {1.0f, 1.0f};
    u8 BackgroundTextureAddressingU = 1;
    u8 BackgroundTextureAddressingV = 1;
    u8 BackgroundTextureFiltering = 1;
    u8 ShadowOption = 0;
    float ParameterJ = 0.2f;
    float ParameterK = 0.05f;
    float ParameterL = 0.05f;
    float ParameterM = 0.025f;
    float ParameterA = 0.03f;
    float ParameterB = 0.05f;
    float ParameterC = 0.02f;
    float ParameterD = 0.05f;
    float ParameterE = 0.03f;
    float ParameterF = 900.0f;
    float ParameterG = 1000.0f;
    float ParameterH = 9999.0f;

    // Writes the reset values over every member a reset touches. Texture
    // members are only cleared: their references are the caller's to give
    // back first.
    void ApplyResetValues();

    // Value clamped to [low, high]: at or below low gives low, at or above
    // high gives high. NaN gives low.
    static float Clamp(float value, float low, float high);
    // 8, 16, 24 or 32 (thresholds 12, 20, 28); NaN gives 8.
    static float QuantizePostEffect6ParameterB(float value);
};

// The renderer's post-effect slots as the block decides them.
struct ScenePostEffect {
    enum : u32 { kMaxValues = 11 };
    u8 slot = 0;
    bool on = false;
    u8 valueCount = 0;
    float values[kMaxValues] = {};
};

struct ScenePostEffects {
    enum : u32 { kCount = 9 };
    // Slots 0, 1, 2, 4, 6, 8, 9, 14, 15 in this order. The values of each
    // switched-on slot in the order the device takes them; slots 6 and 8
    // end with the camera's near and far distances.
    ScenePostEffect effects[kCount];
    // Slot 15's tables; null unless it is on.
    GFXTexture* lut = nullptr;
    GFXTexture* previousLut = nullptr;

    // The slot's entry, or null for a slot the block does not decide.
    const ScenePostEffect* Find(u8 slot) const;

    static void Compute(const SceneEnvironment& environment, float cameraNear, float cameraFar, ScenePostEffects& out);
    // ColorGradingTransitionElapsed / ColorGradingTransitionTime, 0 when the
    // time is below 0.000001.
    static float ColorGradingProgress(const SceneEnvironment& environment);
};

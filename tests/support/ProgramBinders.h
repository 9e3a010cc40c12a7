#pragma once

// Program bindings for the geometry draw's tests (the product has none
// until the shader-program layer installs one).
//
// RecordingBinder answers true and keeps, per pass, what the device holds
// when the pass binds; it can be told to fail a given pass.
// LitProgramPair binds real GLSL ES programs through the special-program
// table: one diffuse term per light of the pass lists, written from the
// draw path's light uniforms, plus the material's emissive colour; and
// for the projector material a projected texture times its falloff.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

struct RecordedPass {
    u8 additive;
    float depthBias;
    std::vector<const GFXLightRecord*> lists[kLightListCount];
    u32 scissor[4];
    u32 emissive;
    u32 ambient;
    u8 perPixel;
    const GFXMaterial* material;
    u8 shading;
    const Resource* layers[2];
    u8 layerFlags[2];
    float opacityValue;
    float opacityAmount;
};

class RecordingBinder : public GFXProgramBinder {
public:
    bool CommitRenderState(GFXDevice* device) override;
    bool PrepareVertexStage(GFXDevice* device) override;
    bool PrepareFragmentStage(GFXDevice* device) override;
    bool BindDrawProgram(GFXDevice* device) override;

    std::vector<RecordedPass> passes;
    // The steps in call order: C, V, F, B.
    std::string steps;
    // The pass (counted over every bind) whose vertex stage fails; -1 none.
    i32 failPass = -1;
};

class LitProgramPair : public GFXProgramBinder {
public:
    static constexpr u64 kLitKey = 0x4C4954;
    static constexpr u64 kProjectorKey = 0x50524F;

    // Installs the four program texts in the special table.
    static void InstallTexts();

    bool CommitRenderState(GFXDevice* device) override;
    bool PrepareVertexStage(GFXDevice* device) override;
    bool PrepareFragmentStage(GFXDevice* device) override;
    bool BindDrawProgram(GFXDevice* device) override;
};

#pragma once

// The post-effect plan of a main-view frame: which of the render target's
// sixteen slots are on, their parameters, matrix blocks and held
// resources, as a pure function of the scene's and the camera's settings.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXRenderTarget;
class GFXTexture;
class ObjectCameraAttributes;
class Resource;
struct ScenePostEffects;

struct PostEffectPlan {
    enum : u32 { kSlots = 16, kParameters = 70, kUntouchedSlot = 12 };
    bool enabled[kSlots] = {};
    bool parameterSet[kParameters] = {};
    float parameters[kParameters] = {};
    bool matrixASet = false;  // the camera's view-projection (slot 10)
    bool matrixBSet = false;  // the camera's projection (slot 6)
    Matrix44 matrixA = Matrix44::Identity();
    Matrix44 matrixB = Matrix44::Identity();
    // Held while their slot is on; the LUTs are kept while slot 15 is off.
    Resource* map = nullptr;   // slot 11
    Resource* mesh = nullptr;  // slot 13
    GFXTexture* lut = nullptr;
    GFXTexture* previousLut = nullptr;

    // scene: the scene's slots (ScenePostEffects::Compute); camera may be
    // null (its slots stay off).
    static void Compute(const ScenePostEffects& scene, const ObjectCameraAttributes* camera, float nearDistance,
                        float farDistance, PostEffectPlan& out);
    // Writes the plan into the target: every enable flag but slot 12, the
    // parameters and blocks of the slots on, the held resources.
    void ApplyTo(GFXRenderTarget* target) const;
};

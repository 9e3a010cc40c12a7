#pragma once

// ObjectSfxAttractor: a particle attractor of an effects attribute. It
// starts with the attribute's reference; every emitter it is registered
// with holds one more.

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleAttractor.h"

class ObjectSfxAttractor : public GFXParticleAttractor {
public:
    explicit ObjectSfxAttractor(u8 kind) : GFXParticleAttractor(kind) {}
    ~ObjectSfxAttractor() override = default;

    void Release() override {
        if (DropReference()) {
            ObjectSfxAttractor* self = this;
            MEM_DELETE(self);
        }
    }
};

#pragma once

// PowerEmitters: particle emitters given to playfield objects, as the
// pack's effects would carry them, stepped on the main thread as a game
// frame steps them after its models. It owns the systems it is given and
// takes the effects off their objects when cleared.

#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"

class PowerEmitters {
public:
    PowerEmitters() = default;
    PowerEmitters(const PowerEmitters&) = delete;
    PowerEmitters& operator=(const PowerEmitters&) = delete;
    ~PowerEmitters() { Clear(); }

    // Effect emitters on the object, one per system, in order. Systems
    // stepped on the main thread (synchronous) draw the same frames on
    // every run.
    ObjectSfxAttributes* Give(Object* o, const std::vector<GFXParticleSystem*>& systems) {
        mSystems.insert(mSystems.end(), systems.begin(), systems.end());
        o->CreateAttributes(Object::kAttributeSfx, true);
        ObjectSfxAttributes* sfx = Sfx(o);
        if (sfx == nullptr) {
            return nullptr;
        }
        mEffected.push_back(o);
        for (GFXParticleSystem* system : systems) {
            sfx->AddParticleSystem(system);
        }
        return sfx;
    }
    // Steps every given effect by dt.
    void Step(float dt) {
        for (Object* o : mEffected) {
            o->UpdateTransformHierarchy(true);
            if (ObjectSfxAttributes* sfx = Sfx(o)) {
                sfx->Update(dt);
            }
        }
    }
    // The objects given effects, in order.
    const std::vector<Object*>& Effected() const { return mEffected; }
    static ObjectSfxAttributes* Sfx(Object* o) {
        return static_cast<ObjectSfxAttributes*>(o->GetAttributes(Object::kAttributeSfx));
    }
    void Clear() {
        for (Object* o : mEffected) {
            o->DestroyAttributes(Object::kAttributeSfx, true);
        }
        mEffected.clear();
        for (GFXParticleSystem* system : mSystems) {
            system->Release();
        }
        mSystems.clear();
    }

private:
    std::vector<Object*> mEffected;
    std::vector<GFXParticleSystem*> mSystems;
};

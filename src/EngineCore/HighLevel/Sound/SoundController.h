#pragma once

// SoundController: an object's controller, owner set by the object; its operations
// are empty for now and virtual so tests can watch the object's call order.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;

class SoundController {
public:
    SoundController() = default;
    virtual ~SoundController() = default;
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    Object* GetOwner() const { return mOwner; }
    void SetOwner(Object* owner) { mOwner = owner; }

    virtual void Update(float dt) { (void)dt; }
    virtual void StopAll() {}
    virtual void OnTransformChanged() {}
    virtual void CopyFrom(const SoundController* other) { (void)other; }

private:
    Object* mOwner = nullptr;
};

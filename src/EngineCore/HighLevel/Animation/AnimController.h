#pragma once

// AnimController: an object's controller, owner set by the object; its operations
// are empty for now and virtual so tests can watch the object's call order.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;

class AnimController {
public:
    AnimController() = default;
    virtual ~AnimController() = default;
    AnimController(const AnimController&) = delete;
    AnimController& operator=(const AnimController&) = delete;

    Object* GetOwner() const { return mOwner; }
    void SetOwner(Object* owner) { mOwner = owner; }

    virtual void Update(float dt, Object* cameraObject, u32 flags) { (void)dt; (void)cameraObject; (void)flags; }
    virtual void Reset() {}
    virtual void CopyFrom(const AnimController* other) { (void)other; }

private:
    Object* mOwner = nullptr;
};

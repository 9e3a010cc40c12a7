#pragma once

// NAVController: an object's controller, owner set by the object; its operations
// are empty for now and virtual so tests can watch the object's call order.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;

class NAVController {
public:
    NAVController() = default;
    virtual ~NAVController() = default;
    NAVController(const NAVController&) = delete;
    NAVController& operator=(const NAVController&) = delete;

    Object* GetOwner() const { return mOwner; }
    void SetOwner(Object* owner) { mOwner = owner; }

    virtual void Update(float dt) { (void)dt; }
    virtual void Reset() {}
    virtual void CopyFrom(const NAVController* other) { (void)other; }

private:
    Object* mOwner = nullptr;
};

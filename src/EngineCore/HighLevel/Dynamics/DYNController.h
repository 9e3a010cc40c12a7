#pragma once

// DYNController: an object's controller, owner set by the object; its operations
// are empty for now and virtual so tests can watch the object's call order.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;

class DYNController {
public:
    DYNController() = default;
    virtual ~DYNController() = default;
    DYNController(const DYNController&) = delete;
    DYNController& operator=(const DYNController&) = delete;

    Object* GetOwner() const { return mOwner; }
    void SetOwner(Object* owner) { mOwner = owner; }

    virtual void Reset() {}
    virtual void OnTransformChanged() {}
    virtual void CopyFrom(const DYNController* other) { (void)other; }

private:
    Object* mOwner = nullptr;
};

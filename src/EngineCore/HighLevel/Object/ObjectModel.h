#pragma once

// ObjectModel: a model objects are made from, reference counted, with the
// default object its instances copy. This least form holds the count and
// the default object only.

#include "EngineCore/LowLevel/Core/Base/Memory.h"

class Object;

class ObjectModel {
public:
    ObjectModel() = default;
    virtual ~ObjectModel() = default;
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    void AddRef() { ++mReferenceCount; }
    // Deletes the model with its last reference (it must come from MEM_NEW).
    void Release() {
        if (--mReferenceCount == 0) {
            ObjectModel* self = this;
            MEM_DELETE(self);
        }
    }
    i32 GetReferenceCount() const { return mReferenceCount; }

    // Null until set; the model's default object holds no reference on it.
    Object* GetDefaultObject() const { return mDefaultObject; }
    void SetDefaultObject(Object* object) { mDefaultObject = object; }

private:
    i32 mReferenceCount = 1;
    Object* mDefaultObject = nullptr;
};

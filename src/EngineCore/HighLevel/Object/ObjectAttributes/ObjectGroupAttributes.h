#pragma once

// ObjectGroupAttributes: makes its owner the parent of an ordered list of
// child objects. It is the only place that links and unlinks parents.

#include "EngineCore/LowLevel/Core/Containers/Array.h"

class Object;

class ObjectGroupAttributes {
public:
    explicit ObjectGroupAttributes(Object* owner) : mOwner(owner) {}
    // Unlinks every child.
    ~ObjectGroupAttributes();
    ObjectGroupAttributes(const ObjectGroupAttributes&) = delete;
    ObjectGroupAttributes& operator=(const ObjectGroupAttributes&) = delete;

    Object* GetOwner() const { return mOwner; }
    u32 GetChildCount() const { return mChildren.GetCount(); }
    Object* GetChildAt(u32 index) const { return index < mChildren.GetCount() ? mChildren[index] : nullptr; }

    // Parents child to the owner, detaching it from another parent first.
    // Index -1 (or the count) appends. False for a cycle or a null child;
    // a child that cannot be listed stays parented.
    bool AddChild(Object* child, bool keepGlobal, i32 index);
    // Unlinks and unlists the child; false when it is not listed here.
    bool RemoveChild(Object* child, bool keepGlobal);
    // Unlinks every child, giving back the parent links' references.
    void RemoveAllChildren();

private:
    Object* mOwner;
    Array<Object*, kMemoryTagObjects> mChildren;
};

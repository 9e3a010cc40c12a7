#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"

ObjectGroupAttributes::~ObjectGroupAttributes() {
    RemoveAllChildren(true);
}

bool ObjectGroupAttributes::AddChild(Object* child, bool keepGlobal, i32 index) {
    Object* owner = GetOwner();
    if (child == nullptr || child == owner || owner == nullptr) {
        return false;
    }
    if ((child->GetStateFlags() & Object::kStateHasParent) != 0 && child->GetParent() == owner) {
        return true;
    }
    if (child->IsAncestorOf(owner)) {
        return false;
    }
    // Held across the move: the old parent link or scene may be its only
    // reference.
    child->AddRef();
    // Into the owner's scene (or out of any scene with it).
    if (child->GetScene() != owner->GetScene()) {
        if (child->GetScene() != nullptr) {
            child->SetScene(nullptr);
        }
        if (owner->GetScene() != nullptr) {
            child->SetScene(owner->GetScene());
        }
    }
    if ((child->GetStateFlags() & Object::kStateHasParent) != 0) {
        Object* oldParent = child->GetParent();
        ObjectGroupAttributes* oldGroup = oldParent != nullptr ? oldParent->GetGroupAttributes() : nullptr;
        if (oldGroup == nullptr || !oldGroup->RemoveChild(child, keepGlobal)) {
            child->SetParent(nullptr, keepGlobal);
        }
    }
    child->SetParent(owner, keepGlobal);
    const u32 count = mChildren.GetCount();
    const u32 at = (index < 0 || static_cast<u32>(index) > count) ? count : static_cast<u32>(index);
    mChildren.InsertAt(at, child);
    Object::InvalidateHierarchy(owner, true, false);
    child->Release();
    return true;
}

bool ObjectGroupAttributes::RemoveChildAt(u32 index, bool keepGlobal) {
    if (index >= mChildren.GetCount()) {
        return false;
    }
    // Unlisted first: a child whose last reference was its parent link is
    // destroyed by SetParent.
    Object* child = mChildren[index];
    mChildren.RemoveAt(index);
    child->SetParent(nullptr, keepGlobal);
    if (GetOwner() != nullptr) {
        Object::InvalidateHierarchy(GetOwner(), true, false);
    }
    return true;
}

bool ObjectGroupAttributes::RemoveChild(Object* child, bool keepGlobal) {
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        if (mChildren[i] == child) {
            return RemoveChildAt(i, keepGlobal);
        }
    }
    return false;
}

void ObjectGroupAttributes::RemoveAllChildren(bool keepGlobal) {
    if (mChildren.GetCount() == 0) {
        return;
    }
    // A child destroyed here has already lost its parent link, so it does
    // not come back to this array.
    const u32 count = mChildren.GetCount();
    for (u32 i = 0; i < count; ++i) {
        mChildren[i]->SetParent(nullptr, keepGlobal);
    }
    mChildren.Clear(true);
    if (GetOwner() != nullptr) {
        Object::InvalidateHierarchy(GetOwner(), true, false);
    }
}

bool ObjectGroupAttributes::CopyFrom(const Object& other) {
    RemoveAllChildren(true);
    const ObjectGroupAttributes* from = other.GetGroupAttributes();
    ObjectFactory* factory = ObjectFactory::GetCurrent();
    if (from == nullptr || from == this || factory == nullptr) {
        return true;
    }
    for (u32 i = 0; i < from->GetChildCount(); ++i) {
        Object* copy = factory->CreateObjectCopy(from->GetChildAt(i), 0);
        if (copy != nullptr) {
            AddChild(copy, false, -1);
            copy->Release();
        }
    }
    return true;
}

bool ObjectGroupAttributes::GetBoundingBox(Box& out) {
    const u32 count = mChildren.GetCount();
    if (count == 0) {
        return false;
    }
    Box box = mChildren[0]->GetBoundingBox();
    for (u32 i = 1; i < count; ++i) {
        const Box& child = mChildren[i]->GetBoundingBox();
        box.min = {std::fmin(box.min.x, child.min.x), std::fmin(box.min.y, child.min.y),
                   std::fmin(box.min.z, child.min.z)};
        box.max = {std::fmax(box.max.x, child.max.x), std::fmax(box.max.y, child.max.y),
                   std::fmax(box.max.z, child.max.z)};
    }
    out = box;
    return true;
}

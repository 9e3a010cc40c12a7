#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"

#include "EngineCore/HighLevel/Object/Object.h"

ObjectGroupAttributes::~ObjectGroupAttributes() {
    RemoveAllChildren();
}

void ObjectGroupAttributes::RemoveAllChildren() {
    // Unlisted first: a child whose last reference was its parent link is
    // destroyed by SetParent.
    while (mChildren.GetCount() > 0) {
        const u32 last = mChildren.GetCount() - 1;
        Object* child = mChildren[last];
        mChildren.RemoveAt(last);
        child->SetParent(nullptr, false);
    }
    mChildren.Clear(true);
}

bool ObjectGroupAttributes::AddChild(Object* child, bool keepGlobal, i32 index) {
    if (child == nullptr || child == mOwner) {
        return false;
    }
    const bool parented = (child->GetStateFlags() & Object::kStateHasParent) != 0;
    if (parented && child->GetParent() == mOwner) {
        return true;
    }
    for (const Object* up = mOwner; up != nullptr;) {
        if (up == child) {
            return false;
        }
        up = (up->GetStateFlags() & Object::kStateHasParent) != 0 ? up->GetParent() : nullptr;
    }
    // Held across the move: the old parent link may be its only reference.
    child->AddRef();
    if (parented && child->GetParent() != nullptr && child->GetParent()->GetGroupAttributes() != nullptr) {
        child->GetParent()->GetGroupAttributes()->RemoveChild(child, keepGlobal);
    }
    child->SetParent(mOwner, keepGlobal);
    const u32 count = mChildren.GetCount();
    const u32 at = (index < 0 || static_cast<u32>(index) > count) ? count : static_cast<u32>(index);
    mChildren.InsertAt(at, child);
    child->Release();
    return true;
}

bool ObjectGroupAttributes::RemoveChild(Object* child, bool keepGlobal) {
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        if (mChildren[i] == child) {
            mChildren.RemoveAt(i);
            child->SetParent(nullptr, keepGlobal);
            return true;
        }
    }
    return false;
}

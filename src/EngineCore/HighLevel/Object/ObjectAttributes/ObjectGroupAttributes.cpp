#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"

#include "EngineCore/HighLevel/Object/Object.h"

ObjectGroupAttributes::~ObjectGroupAttributes() {
    for (u32 i = 0; i < m_children.GetCount(); ++i) {
        m_children[i]->SetParent(nullptr, false);
    }
    m_children.Clear(true);
}

bool ObjectGroupAttributes::AddChild(Object* child, bool keepGlobal, i32 index) {
    if (child == nullptr || child == m_owner) {
        return false;
    }
    const bool parented = (child->GetStateFlags() & Object::kStateHasParent) != 0;
    if (parented && child->GetParent() == m_owner) {
        return true;
    }
    for (const Object* up = m_owner; up != nullptr;) {
        if (up == child) {
            return false;
        }
        up = (up->GetStateFlags() & Object::kStateHasParent) != 0 ? up->GetParent() : nullptr;
    }
    if (parented && child->GetParent() != nullptr && child->GetParent()->GetGroupAttributes() != nullptr) {
        child->GetParent()->GetGroupAttributes()->RemoveChild(child, keepGlobal);
    }
    child->SetParent(m_owner, keepGlobal);
    const u32 count = m_children.GetCount();
    const u32 at = (index < 0 || static_cast<u32>(index) > count) ? count : static_cast<u32>(index);
    m_children.InsertAt(at, child);
    return true;
}

bool ObjectGroupAttributes::RemoveChild(Object* child, bool keepGlobal) {
    for (u32 i = 0; i < m_children.GetCount(); ++i) {
        if (m_children[i] == child) {
            m_children.RemoveAt(i);
            child->SetParent(nullptr, keepGlobal);
            return true;
        }
    }
    return false;
}

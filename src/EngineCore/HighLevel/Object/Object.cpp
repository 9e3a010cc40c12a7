#include "EngineCore/HighLevel/Object/Object.h"

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

// The parent while the object has one, else null.
const Object* NextUp(const Object* object) {
    if ((object->GetStateFlags() & Object::kStateHasParent) == 0) {
        return nullptr;
    }
    return object->GetParent();
}

void InvalidateGroup(const ObjectGroupAttributes* group) {
    for (u32 i = 0; i < group->GetChildCount(); ++i) {
        Object* child = group->GetChildAt(i);
        child->SetUpdateFlag(Object::kUpdateBoundsDirty, true);
        if ((child->GetAttributeKinds() & Object::kAttributeGroup) != 0 && child->GetGroupAttributes() != nullptr) {
            InvalidateGroup(child->GetGroupAttributes());
        }
    }
}

}  // namespace

Object::Object() {
    m_transform.Invalidate();
    // AI messages name objects by token.
    AIObjectTokens::Register(this);
}

AIController* Object::CreateAIController() {
    if (m_aiController == nullptr) {
        m_aiController = MEM_NEW(kMemoryTagAI, AIController);
        if (m_aiController == nullptr) {
            return nullptr;
        }
        m_aiController->SetObject(this);
        m_controllers |= kControllerAI;
    }
    return m_aiController;
}

void Object::DestroyAIController() {
    MEM_DELETE(m_aiController);
    m_aiController = nullptr;
    m_controllers &= ~kControllerAI;
}

Object::~Object() {
    DestroyAIController();
    AIObjectTokens::Unregister(this);
    DestroyGroupAttributes();
    if (m_parent != nullptr && m_parent->m_group != nullptr) {
        m_parent->m_group->RemoveChild(this, false);
    }
}

bool Object::CreateGroupAttributes() {
    if (m_group == nullptr) {
        m_group = MEM_NEW(kMemoryTagObjects, ObjectGroupAttributes, this);
        if (m_group == nullptr) {
            return false;
        }
    }
    m_attributeKinds |= kAttributeGroup;
    return true;
}

void Object::DestroyGroupAttributes() {
    if (m_group != nullptr) {
        ObjectGroupAttributes* group = m_group;
        m_group = nullptr;
        MEM_DELETE(group);
    }
    m_attributeKinds &= ~static_cast<u32>(kAttributeGroup);
}

void Object::SetParent(Object* parent, bool keepGlobal) {
    if (parent == m_parent) {
        return;
    }
    m_parent = parent;
    SetStateFlag(kStateHasParent, parent != nullptr);
    m_transform.SetParent(parent != nullptr ? &parent->m_transform : nullptr, keepGlobal);
}

void Object::InvalidateHierarchy(Object* object, bool upward, bool downward) {
    object->SetUpdateFlag(kUpdateBoundsDirty, true);
    if (upward) {
        for (Object* up = const_cast<Object*>(NextUp(object)); up != nullptr; up = const_cast<Object*>(NextUp(up))) {
            up->SetUpdateFlag(kUpdateBoundsDirty, true);
        }
    }
    if (downward && (object->m_attributeKinds & kAttributeGroup) != 0 && object->m_group != nullptr) {
        InvalidateGroup(object->m_group);
    }
}

bool Object::ChainHasAllStateBits(const Object* object, u32 mask, bool wanted) {
    for (const Object* o = object; o != nullptr; o = NextUp(o)) {
        if (((o->m_state & mask) != 0) != wanted) {
            return false;
        }
    }
    return true;
}

bool Object::CanBeReflected(const Object* object) {
    return ChainHasAllStateBits(object, kStateNoReflection, false);
}

bool Object::CanBeRefracted(const Object* object) {
    return ChainHasAllStateBits(object, kStateNoRefraction, false);
}

bool Object::IsVisibleInHierarchy(const Object* object) {
    return ChainHasAllStateBits(object, kStateVisible, true);
}

#include "EngineCore/HighLevel/Object/Object.h"

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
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
    mTransform.Invalidate();
    // AI messages name objects by token.
    AIObjectTokens::Register(this);
}

AIController* Object::CreateAIController() {
    if (mAIController == nullptr) {
        mAIController = MEM_NEW(kMemoryTagAI, AIController);
        if (mAIController == nullptr) {
            return nullptr;
        }
        mAIController->SetObject(this);
        mControllers |= kControllerAI;
    }
    return mAIController;
}

void Object::DestroyAIController() {
    MEM_DELETE(mAIController);
    mAIController = nullptr;
    mControllers &= ~kControllerAI;
}

Object::~Object() {
    DestroyAIController();
    AIObjectTokens::Unregister(this);
    DestroyGroupAttributes();
    if (mParent != nullptr && mParent->mGroup != nullptr) {
        mParent->mGroup->RemoveChild(this, false);
    }
}

bool Object::CreateGroupAttributes() {
    if (mGroup == nullptr) {
        mGroup = MEM_NEW(kMemoryTagObjects, ObjectGroupAttributes, this);
        if (mGroup == nullptr) {
            return false;
        }
    }
    mAttributeKinds |= kAttributeGroup;
    return true;
}

void Object::DestroyGroupAttributes() {
    if (mGroup != nullptr) {
        ObjectGroupAttributes* group = mGroup;
        mGroup = nullptr;
        MEM_DELETE(group);
    }
    mAttributeKinds &= ~static_cast<u32>(kAttributeGroup);
}

void Object::Release() {
    if (--mReferenceCount > 0) {
        return;
    }
    ObjectFactory* factory = ObjectFactory::GetCurrent();
    if (factory == nullptr) {
        Log::Error(0, "Object released without an object factory: not destroyed");
        return;
    }
    factory->DestroyObject(this);
}

void Object::SetScene(Scene* scene) {
    if (scene == mScene) {
        return;
    }
    mScene = scene;
    if (mAIController != nullptr) {
        mAIController->ResetAll();
    }
    if (scene != nullptr) {
        AddRef();
    } else {
        Release();
    }
}

void Object::SetParent(Object* parent, bool keepGlobal) {
    if (parent == mParent) {
        return;
    }
    if ((mState & kStateOnParentJoint) != 0) {
        mParentJoint = -1;
        mState &= ~static_cast<u32>(kStateOnParentJoint);
    }
    mParent = parent;
    SetStateFlag(kStateHasParent, parent != nullptr);
    mTransform.SetParent(parent != nullptr ? &parent->mTransform : nullptr, keepGlobal);
    mTransform.Invalidate();
    mUpdate |= kUpdateBoundsDirty;
    if (parent != nullptr) {
        AddRef();
    } else {
        Release();
    }
}

bool Object::IsAncestorOf(const Object* other) const {
    for (const Object* up = other != nullptr ? NextUp(other) : nullptr; up != nullptr; up = NextUp(up)) {
        if (up == this) {
            return true;
        }
    }
    return false;
}

void Object::SetSuspended(bool suspended, bool recursive) {
    SetStateFlag(kStateSuspended, suspended);
    if (!recursive || (mAttributeKinds & kAttributeGroup) == 0 || mGroup == nullptr) {
        return;
    }
    const u32 count = mGroup->GetChildCount();
    for (u32 i = 0; i < count; ++i) {
        Object* child = mGroup->GetChildAt(i);
        if (child != nullptr) {
            child->SetSuspended(suspended, true);
        }
    }
}

void Object::CopyStateBits(const Object& other) {
    mState = (mState & ~static_cast<u32>(kStateCopiedBits)) | (other.mState & kStateCopiedBits);
}

void Object::CopyControllers(const Object& other) {
    if (other.mAIController != nullptr) {
        if (CreateAIController() != nullptr) {
            mAIController->CopyFrom(other.mAIController);
        }
    } else {
        DestroyAIController();
    }
}

void Object::CopyFrom(const Object& other) {
    if (&other == this) {
        return;
    }
    mUpdate = other.mUpdate;
    mActivationDistance = other.mActivationDistance;
    mDeactivationDistance = other.mDeactivationDistance;
    mFadeNearDistance = other.mFadeNearDistance;
    mFadeFarDistance = other.mFadeFarDistance;
    mFadeTime = other.mFadeTime;
    mFadeTimer = other.mFadeTimer;
    mFadeFactor = other.mFadeFactor;
    // The node's local values and options; its links stay this object's,
    // so a parented original gives an unparented, dirty copy.
    const Transform& from = other.mTransform;
    mTransform.SetOptions(from.GetFlags());
    mTransform.SetTranslation(from.GetTranslation(), Transform::kSpaceParent);
    mTransform.SetRotation(from.GetRotation(), Transform::kSpaceParent);
    mTransform.SetScale(from.GetScale());
    mTransform.SetShear(from.GetShear());
    mTransform.Invalidate();
    CopyStateBits(other);
    CopyControllers(other);
}

void Object::InvalidateHierarchy(Object* object, bool upward, bool downward) {
    object->SetUpdateFlag(kUpdateBoundsDirty, true);
    if (upward) {
        for (Object* up = const_cast<Object*>(NextUp(object)); up != nullptr; up = const_cast<Object*>(NextUp(up))) {
            up->SetUpdateFlag(kUpdateBoundsDirty, true);
        }
    }
    if (downward && (object->mAttributeKinds & kAttributeGroup) != 0 && object->mGroup != nullptr) {
        InvalidateGroup(object->mGroup);
    }
}

bool Object::ChainHasAllStateBits(const Object* object, u32 mask, bool wanted) {
    for (const Object* o = object; o != nullptr; o = NextUp(o)) {
        if (((o->mState & mask) != 0) != wanted) {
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

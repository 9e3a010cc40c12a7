// [FRAME STEP] of Object: bounds, transform hierarchy, distance fade,
// activation, controller updates and reset.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectSceneLink.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"

namespace {

// Kinds asked for a box, in the order they are asked.
const u32 kBoxKinds[] = {
    Object::kAttributeShape,     Object::kAttributePolygon,  Object::kAttributeGroup,
    Object::kAttributeSensor,    Object::kAttributeLight,    Object::kAttributeRenderMap,
    Object::kAttributeProjector, Object::kAttributeSfx,
};

// A box of exact zeros stands for "no box" in UpdateBoundingBox. The comparison has no tolerance,
// so a very small real box still counts.
bool IsZeroBox(const Box& box) {
    return box.min.x == 0.0f && box.min.y == 0.0f && box.min.z == 0.0f && box.max.x == 0.0f &&
           box.max.y == 0.0f && box.max.z == 0.0f;
}

void MergeBox(Box& into, const Box& other) {
    into.min = {std::fmin(into.min.x, other.min.x), std::fmin(into.min.y, other.min.y),
                std::fmin(into.min.z, other.min.z)};
    into.max = {std::fmax(into.max.x, other.max.x), std::fmax(into.max.y, other.max.y),
                std::fmax(into.max.z, other.max.z)};
}

}  // namespace

// Without a parent the local translation is already global. A dirty node's matrix is stale, so the
// position is computed afresh without updating the node; a clean node gives it from the matrix.
Vector3 Object::GetGlobalPosition() const {
    const Transform& node = mTransform;
    if ((node.GetFlags() & Transform::kHasParent) == 0) {
        return node.GetTranslation();
    }
    Vector3 position;
    if ((node.GetFlags() & Transform::kDirty) != 0) {
        node.ComputeGlobalTranslation(position);
        return position;
    }
    const Matrix44& m = node.GetGlobalMatrix();
    // The translation lies in elements 12 to 14 and is divided by element 15. A divisor near zero
    // gives the origin instead of infinite coordinates.
    const float w = m.m[15];
    if (std::fabs(w) < 1e-6f) {
        return {0.0f, 0.0f, 0.0f};
    }
    return {m.m[12] / w, m.m[13] / w, m.m[14] / w};
}

void Object::UpdateBoundingBox() {
    bool haveBox = false;
    for (const u32 kind : kBoxKinds) {
        if ((mAttributeKinds & kind) == 0) {
            continue;
        }
        ObjectAttributes* attributes = GetAttributes(kind);
        if (attributes == nullptr) {
            continue;
        }
        // Until one kind reports a box, each is asked to write straight into mBoundingBox. Later
        // kinds fill a local box, merged unless it is still all zeros.
        if (!haveBox) {
            haveBox = attributes->GetBoundingBox(mBoundingBox);
            continue;
        }
        Box box = {};
        attributes->GetBoundingBox(box);
        if (!IsZeroBox(box)) {
            MergeBox(mBoundingBox, box);
        }
    }
    // An object without extent gets a unit cube around its position, so it can still be placed in
    // a sector. At (10, 0, 0) the cube spans 9.5 to 10.5 in x, and the sphere's radius is about
    // 0.87.
    if (!haveBox || IsZeroBox(mBoundingBox)) {
        const Vector3 p = GetGlobalPosition();
        mBoundingBox.min = {p.x - 0.5f, p.y - 0.5f, p.z - 0.5f};
        mBoundingBox.max = {p.x + 0.5f, p.y + 0.5f, p.z + 0.5f};
    }
    mBoundingSphere.center = mBoundingBox.Center();
    mBoundingSphere.radius = (mBoundingBox.max - mBoundingBox.min).Length() * 0.5f;
    mCenterDistance = mBoundingSphere.center.Length();
    mUpdate &= ~static_cast<u32>(kUpdateBoundsDirty);
    // Comes last because the sector update is given this object and should find its new bounds.
    if (mScene != nullptr) {
        ObjectSceneLink::Get()->UpdateObjectSector(mScene, this);
    }
}

// Transforms are updated on the way down, since a child's global matrix depends on its parent's.
// Bounds are updated on the way back up, so a group is measured after its children.
bool Object::UpdateChildren(bool parentMoved) {
    const ObjectGroupAttributes* group = GetGroupAttributes();
    if (group == nullptr) {
        return false;
    }
    bool anyMoved = false;
    for (u32 i = 0; i < group->GetChildCount(); ++i) {
        Object* child = group->GetChildAt(i);
        bool moved = parentMoved || (child->mTransform.GetFlags() & Transform::kDirty) != 0;
        if (moved) {
            child->mTransform.Update();
        }
        // The recursive call stands first so that it runs for moved children too. A moved
        // grandchild makes this child count as moved, which refreshes its box although its own
        // matrix did not change.
        moved = child->UpdateChildren(moved) || moved;
        if (moved) {
            child->NotifyTransformChanged();
            child->UpdateBoundingBox();
        } else if ((child->mUpdate & kUpdateBoundsDirty) != 0) {
            child->UpdateBoundingBox();
        }
        anyMoved = anyMoved || moved;
    }
    return anyMoved;
}

// The entry point for a whole tree. If the root is clean and one grandchild is dirty, only that
// grandchild's branch recomputes matrices, but every object from it up to the root is notified and
// gets a new box. The result is true if anything moved or force was set.
bool Object::UpdateTransformHierarchy(bool force) {
    const bool own = force || (mTransform.GetFlags() & Transform::kDirty) != 0;
    if (own) {
        mTransform.Update();
    }
    const bool result = UpdateChildren(own) || own;
    if (result) {
        NotifyTransformChanged();
        UpdateBoundingBox();
    } else if ((mUpdate & kUpdateBoundsDirty) != 0) {
        UpdateBoundingBox();
    }
    return result;
}

// Both callers run this before UpdateBoundingBox, so attributes hear of the move before they are
// asked for a box.
void Object::NotifyTransformChanged() {
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            attributes->OnTransformChanged();
        }
    }
    if (mSoundController != nullptr) {
        mSoundController->OnTransformChanged();
    }
    if (mDynamicsController != nullptr) {
        mDynamicsController->OnTransformChanged();
    }
}

// The timer's sign gives the direction: from 0 to T the object fades in with factor t / T, from 0
// to -T it fades out with (t + T) / T. At either end the timer rests and nothing is written.
void Object::UpdateDistanceFade(float distance, float dt) {
    if ((mState & kStateDistanceFade) == 0) {
        return;
    }
    const float T = mFadeTime;
    // Too short a time to divide by: the factor switches at once, and between the two distances it
    // keeps its last value.
    if (T <= 1e-6f) {
        if (distance <= mFadeNearDistance) {
            mFadeFactor = 1.0f;
        } else if (distance >= mFadeFarDistance) {
            mFadeFactor = 0.0f;
        }
        return;
    }
    float t = mFadeTimer;
    bool written = false;
    // A fade that turns back starts from the timer giving the current
    // factor, so the factor never jumps.
    if (distance <= mFadeNearDistance) {
        // With T = 2, a fade-out at t = -1.5 has factor 0.25. Turning back gives t = 0.5, again
        // 0.25, and dt is added from there.
        if (t < T) {
            t = std::fmin((t < 0.0f ? t + T : t) + dt, T);
            written = true;
        }
    } else if (distance >= mFadeFarDistance) {
        if (t > -T) {
            t = std::fmax((t > 0.0f ? t - T : t) - dt, -T);
            written = true;
        }
    } else if (t > 0.0f && t < T) {
        t = std::fmin(t + dt, T);
        written = true;
    } else if (t < 0.0f && t > -T) {
        t = std::fmax(t - dt, -T);
        written = true;
    }
    if (written) {
        mFadeTimer = t;
        mFadeFactor = t >= 0.0f ? t / T : (t + T) / T;
    }
}

void Object::Activate() {
    if (mAIController != nullptr) {
        mAIController->ActivateAll();
    }
    if (ObjectAttributes* collider = GetAttributes(kAttributeCollider)) {
        collider->Activate();
    }
}

void Object::Deactivate() {
    if (mAIController != nullptr) {
        mAIController->DeactivateAll();
    }
    if (ObjectAttributes* collider = GetAttributes(kAttributeCollider)) {
        collider->Deactivate();
    }
}

// The controllers run in a fixed order: the AI comes after navigation, sound and animation have
// advanced for this step, and sound effects come last. The dynamics controller is not stepped
// here.
void Object::UpdateControllers(float dt, Object* cameraObject) {
    if (mNavigationController != nullptr) {
        mNavigationController->Update(dt);
    }
    if (mSoundController != nullptr) {
        mSoundController->Update(dt);
    }
    if (mAnimController != nullptr) {
        mAnimController->Update(dt, cameraObject, 0);
    }
    if (mAIController != nullptr) {
        mAIController->Update();
    }
    if (ObjectAttributes* sfx = GetAttributes(kAttributeSfx)) {
        sfx->Update(dt);
    }
}

// Controllers and attributes stay attached and return to their starting state; for sound this
// means stopping everything that plays. Attributes are reset after all controllers.
void Object::Reset() {
    if (mNavigationController != nullptr) {
        mNavigationController->Reset();
    }
    if (mDynamicsController != nullptr) {
        mDynamicsController->Reset();
    }
    if (mSoundController != nullptr) {
        mSoundController->StopAll();
    }
    if (mAnimController != nullptr) {
        mAnimController->Reset();
    }
    if (mAIController != nullptr) {
        mAIController->ResetAll();
    }
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            attributes->Reset();
        }
    }
}

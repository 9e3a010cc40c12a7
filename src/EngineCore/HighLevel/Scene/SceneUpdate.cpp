// The scene's frame: update with object activation, transforms before
// drawing, and suspension.
//
// Sections: [FRAME] [OBJECT LOOP] [TRANSFORMS] [SUSPENSION]

#include <algorithm>
#include <cmath>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"

namespace {

// What gets its controllers updated while a camera exists.
constexpr u32 kThinkingControllers =
    Object::kControllerAI | Object::kControllerAnimation | Object::kControllerNavigation | Object::kControllerSound;
constexpr u32 kCameraActivation =
    Object::kStateDistanceActivated | Object::kStateVisibilityActivated | Object::kStateDistanceFade;

}  // namespace

// [FRAME]

AIMessageQueue* Scene::CurrentMessageQueue() {
    Game* game = Kernel::GetInstance()->GetCurrentGame();
    AIGameLink* link = AIGameLink::Get();
    return game != nullptr && link != nullptr ? link->GetMessageQueue(game) : nullptr;
}

void Scene::Update(float frameTime, i32 frame) {
    if (frame != -1) {
        if (frame == mLastUpdateFrame) {
            return;
        }
        mLastUpdateFrame = frame;
    }
    if (Kernel::GetInstance()->IsStopRequested()) {
        return;
    }
    UpdateContent(frameTime);
}

void Scene::UpdateContent(float frameTime) {
    if ((mFlags & kFlagSuspended) != 0) {
        if ((mFlags & kFlagSuspensionPending) != 0) {
            if (AIMessageQueue* queue = CurrentMessageQueue()) {
                queue->ExtractObjectMessages(&mHeldMessages, GetID());
            }
            mFlags &= ~static_cast<u32>(kFlagSuspensionPending);
        }
    } else {
        if (mDynamicsManager != nullptr) {
            mDynamicsManager->Update(frameTime);
        }
        mSensorObjects.Clear(false);
        if (mActiveCamera != nullptr) {
            UpdateObjectsFromCamera(frameTime, mActiveCamera);
        } else {
            UpdateObjectsWithoutCamera(frameTime);
        }
        SceneEnvironment& e = mEnvironment;
        if (e.ColorGradingTransitionElapsed < e.ColorGradingTransitionTime) {
            e.ColorGradingTransitionElapsed =
                std::min(e.ColorGradingTransitionTime, e.ColorGradingTransitionElapsed + frameTime);
        }
        UpdateSensorCollisions();
        UpdateOcean(frameTime);
    }
    if (mMusicPlayer != nullptr) {
        mMusicPlayer->Update(frameTime);
    }
}

bool Scene::IsInView(const Frustum& view, const Sphere& sphere, const Box& box) {
    for (const Plane& plane : view.planes) {
        if (plane.Distance(sphere.center) <= -sphere.radius) {
            return false;
        }
    }
    return view.IsBoxVisible(box);
}

// [OBJECT LOOP]
// Controllers may add or remove objects while the loop runs. The loop walks
// the ids present at its start and looks each one up (added objects wait
// for the next frame, removed ones are skipped), and holds a reference on
// the object it is working on.

namespace {

// The next object of the id snapshot: the live table is in id order, so
// the id is usually where the previous one ended.
Object* NextFromSnapshot(const SortedHashTable<u32, Object*, kMemoryTagObjects>& objects, u32 id, u32& position) {
    if (position < objects.GetCount() && objects.GetKeyAt(position) == id) {
        return objects.GetValueAt(position++);
    }
    u32 index = 0;
    if (!objects.Find(id, &index)) {
        return nullptr;
    }
    position = index + 1;
    return objects.GetValueAt(index);
}

// Objects lie apart in memory and the loop reads three cache lines of each
// (flags, bounds, controller flags) with little work in between: asking for
// those of an object a few places ahead hides most of the wait.
constexpr u32 kPrefetchDistance = 8;

void PrefetchAhead(const SortedHashTable<u32, Object*, kMemoryTagObjects>& objects, u32 position) {
    if (position + kPrefetchDistance < objects.GetCount()) {
        const Object* ahead = objects.GetValueAt(position + kPrefetchDistance);
        __builtin_prefetch(ahead);
        __builtin_prefetch(&ahead->GetBoundingSphere());
        __builtin_prefetch(reinterpret_cast<const char*>(&ahead->GetBoundingSphere()) + 128);
    }
}

// sqrt(distanceSquared) < limit, with the square root (the loop's slowest
// step) taken only within a hair of the limit, where rounding could make
// the squared comparison answer otherwise.
bool IsNearer(float distanceSquared, float limit) {
    if (limit > 0.0f && limit < 1e18f) {
        const float limitSquared = limit * limit;
        if (distanceSquared < limitSquared * 0.99999f) {
            return true;
        }
        if (distanceSquared > limitSquared * 1.00001f) {
            return false;
        }
    }
    return std::sqrt(distanceSquared) < limit;
}

void SetActive(Object* object, bool was, bool now) {
    object->SetUpdateFlag(Object::kUpdateActive, now);
    if (was && !now) {
        object->Deactivate();
    } else if (!was && now) {
        object->Activate();
    }
}

bool IsActive(const Object* object) {
    return (object->GetUpdateFlags() & Object::kUpdateActive) != 0;
}

}  // namespace

void Scene::CollectSensorObject(Object* object) {
    if (!IsActive(object) || (object->GetAttributeKinds() & Object::kAttributeSensor) == 0 ||
        object->GetScene() != this) {
        return;
    }
    const auto* sensors =
        static_cast<const ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor));
    if (sensors != nullptr && sensors->HasActiveSensor()) {
        mSensorObjects.Add(object);
    }
}

void Scene::UpdateObjectsFromCamera(float frameTime, Object* camera) {
    const Vector3 eye = camera->GetGlobalPosition();
    const auto* lens = static_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    const Frustum* view = lens != nullptr ? &lens->GetFrustum() : nullptr;
    mUpdateSnapshot.Copy(mObjects.GetKeys());
    u32 position = 0;
    for (u32 i = 0; i < mUpdateSnapshot.GetCount(); ++i) {
        PrefetchAhead(mObjects, position);
        Object* object = NextFromSnapshot(mObjects, mUpdateSnapshot[i], position);
        if (object == nullptr || (object->GetUpdateFlags() & Object::kUpdateBeingDestroyed) != 0) {
            continue;
        }
        if (object == camera) {
            CollectSensorObject(object);
            continue;
        }
        object->AddRef();
        const u32 state = object->GetStateFlags();
        const bool was = IsActive(object);
        bool now = true;
        if ((state & Object::kStateSuspended) != 0) {
            now = false;
            if ((state & Object::kStateDistanceFade) != 0) {
                const Sphere& sphere = object->GetBoundingSphere();
                object->UpdateDistanceFade(std::sqrt((sphere.center - eye).LengthSquared()), frameTime);
            }
        } else if ((state & kCameraActivation) != 0) {
            const Sphere& sphere = object->GetBoundingSphere();
            const float dd = (sphere.center - eye).LengthSquared();
            const bool visible = (state & Object::kStateVisibilityActivated) == 0 || view == nullptr ||
                                 IsInView(*view, sphere, object->GetBoundingBox());
            if ((state & Object::kStateDistanceActivated) != 0) {
                now = visible &&
                      IsNearer(dd, was ? object->GetDeactivationDistance() : object->GetActivationDistance());
            } else {
                now = visible;
            }
            if ((state & Object::kStateDistanceFade) != 0) {
                object->UpdateDistanceFade(std::sqrt(dd), frameTime);
            }
        }
        SetActive(object, was, now);
        // An activation handler may have removed the object.
        if (IsActive(object) && ((object->GetAttributeKinds() & Object::kAttributeSfx) != 0 ||
                                 (object->GetControllerFlags() & kThinkingControllers) != 0)) {
            if (was == now || object->GetScene() == this) {
                object->UpdateControllers(frameTime, camera);
            }
        }
        if ((object->GetAttributeKinds() & Object::kAttributeSensor) != 0) {
            CollectSensorObject(object);
        }
        object->Release();
    }
    camera->UpdateControllers(frameTime, nullptr);
    Object* top = camera;
    while ((top->GetStateFlags() & Object::kStateHasParent) != 0 && top->GetParent() != nullptr) {
        top = top->GetParent();
    }
    top->UpdateTransformHierarchy(true);
    if (mSectorManager != nullptr) {
        mSectorManager->UpdateObjectSector(camera);
    }
}

void Scene::UpdateObjectsWithoutCamera(float frameTime) {
    mUpdateSnapshot.Copy(mObjects.GetKeys());
    u32 position = 0;
    for (u32 i = 0; i < mUpdateSnapshot.GetCount(); ++i) {
        Object* object = NextFromSnapshot(mObjects, mUpdateSnapshot[i], position);
        if (object == nullptr || (object->GetUpdateFlags() & Object::kUpdateBeingDestroyed) != 0) {
            continue;
        }
        object->AddRef();
        SetActive(object, IsActive(object), (object->GetStateFlags() & Object::kStateSuspended) == 0);
        if (IsActive(object) && object->GetScene() == this) {
            object->UpdateControllers(frameTime, nullptr);
        }
        CollectSensorObject(object);
        object->Release();
    }
}

// [TRANSFORMS]

void Scene::UpdateObjectTransforms() {
    // A moved object notifies and re-bounds itself and its group below it;
    // an unmoved one with stale bounds only re-bounds.
    for (u32 i = 0; i < mObjects.GetCount(); ++i) {
        Object* object = mObjects.GetValueAt(i);
        if ((object->GetStateFlags() & Object::kStateHasParent) == 0) {
            object->UpdateTransformHierarchy(false);
        }
    }
}

// [SUSPENSION]

void Scene::SetSuspended(bool suspended) {
    if (suspended == IsSuspended()) {
        return;
    }
    if (suspended) {
        mFlags |= kFlagSuspended | kFlagSuspensionPending;
        return;
    }
    mFlags &= ~static_cast<u32>(kFlagSuspended | kFlagSuspensionPending);
    if (AIMessageQueue* queue = CurrentMessageQueue()) {
        queue->InjectDelayedMessages(&mHeldMessages);
    }
}

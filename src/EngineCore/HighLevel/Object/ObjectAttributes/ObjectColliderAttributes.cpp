/*
 * Keeps the owner's collision geometries in step with its scene, transform and activation by
 * passing each event on to the dynamics manager of the owner's scene. The handle list is shared
 * with that manager, which fills it, while the methods here walk it. The settings word holds what
 * was asked for and the enabled word what was last applied. Outside a scene the setters change
 * only the settings, so the enabled word is derived again on scene entry, before the manager
 * builds any geometry.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectSceneLink.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

ObjectColliderAttributes::~ObjectColliderAttributes() {
    SceneDynamicsManager* manager = GetManager();
    if (manager != nullptr && mRecords.GetCount() > 0) {
        manager->RemoveCollider(GetOwner(), this);
    }
    mRecords.Clear(true);
}

SceneDynamicsManager* ObjectColliderAttributes::GetManager() const {
    const Object* owner = GetOwner();
    return owner != nullptr && owner->GetScene() != nullptr
               ? ObjectSceneLink::Get()->GetDynamicsManager(owner->GetScene())
               : nullptr;
}

bool ObjectColliderAttributes::OwnerActive() const {
    return (GetOwner()->GetUpdateFlags() & Object::kUpdateActive) != 0;
}

void ObjectColliderAttributes::SetGeometriesEnabled(bool enable) {
    const Object* owner = GetOwner();
    // Returning without a scene leaves mEnabled as it was, even if the settings have just changed;
    // SyncEnabledState makes up for that when the owner enters a scene.
    if (owner == nullptr || ((mEnabled & kStateEnabled) != 0) == enable || owner->GetScene() == nullptr) {
        return;
    }
    SceneDynamicsManager* manager = GetManager();
    if (manager != nullptr) {
        for (u32 i = 0; i < mRecords.GetCount(); ++i) {
            manager->SetColliderGeometryEnabled(mRecords[i], enable);
        }
    }
    mEnabled = enable ? (mEnabled | kStateEnabled) : (mEnabled & ~static_cast<u32>(kStateEnabled));
}

void ObjectColliderAttributes::SetDisabled(bool disabled) {
    if (IsDisabled() == disabled) {
        return;
    }
    if (disabled) {
        mSettings |= kSettingDisabled;
        SetGeometriesEnabled(false);
        return;
    }
    mSettings &= ~static_cast<u32>(kSettingDisabled);
    // OwnerActive dereferences the owner unchecked, hence the test. Clearing the disabled bit need
    // not enable anything: settings 0x3 become 0x1, and with an inactive owner the geometries stay
    // off.
    if (GetOwner() != nullptr) {
        SetGeometriesEnabled(GetFollowObjectActivation() ? OwnerActive() : true);
    }
}

void ObjectColliderAttributes::SetFollowObjectActivation(bool follow) {
    if (GetFollowObjectActivation() == follow) {
        return;
    }
    mSettings = follow ? (mSettings | kSettingFollowActivation) : (mSettings & ~static_cast<u32>(kSettingFollowActivation));
    if (IsDisabled()) {
        SetGeometriesEnabled(false);
    } else if (follow && GetOwner() != nullptr) {
        SetGeometriesEnabled(OwnerActive());
    } else {
        SetGeometriesEnabled(true);
    }
}

void ObjectColliderAttributes::AddRecord(DYNColliderHandle geometry) {
    for (u32 i = 0; i < mRecords.GetCount(); ++i) {
        if (mRecords[i] == geometry) {
            return;
        }
    }
    mRecords.Add(geometry);
}

void ObjectColliderAttributes::RemoveRecord(DYNColliderHandle geometry) {
    for (u32 i = 0; i < mRecords.GetCount(); ++i) {
        if (mRecords[i] == geometry) {
            mRecords.RemoveAt(i);
            return;
        }
    }
}

// Writes the state word without calling the manager, unlike SetGeometriesEnabled, so it suits only
// the moment before records are built. The owner must exist if activation is followed.
void ObjectColliderAttributes::SyncEnabledState() {
    const bool enable = !IsDisabled() && (!GetFollowObjectActivation() || OwnerActive());
    mEnabled = enable ? (mEnabled | kStateEnabled) : (mEnabled & ~static_cast<u32>(kStateEnabled));
}

void ObjectColliderAttributes::OnAttach() {
    SceneDynamicsManager* manager = GetManager();
    // An empty list means that nothing has been built yet; the test keeps a second attach from
    // adding the collider again.
    if (manager != nullptr && mRecords.GetCount() == 0) {
        SyncEnabledState();
        manager->AddCollider(GetOwner());
    }
}

void ObjectColliderAttributes::OnSceneChanging(Scene* newScene) {
    (void)newScene;
    // GetManager goes by the owner's current scene, so this must run while that is still the old
    // one; afterwards the removal would reach the wrong manager or none.
    SceneDynamicsManager* manager = GetManager();
    if (manager != nullptr && mRecords.GetCount() > 0) {
        manager->RemoveCollider(GetOwner(), this);
    }
}

void ObjectColliderAttributes::OnSceneChanged() {
    SceneDynamicsManager* manager = GetManager();
    if (manager != nullptr) {
        SyncEnabledState();
        manager->AddCollider(GetOwner());
    }
}

void ObjectColliderAttributes::OnTransformChanged() {
    SceneDynamicsManager* manager = GetManager();
    if (manager != nullptr) {
        for (u32 i = 0; i < mRecords.GetCount(); ++i) {
            manager->UpdateColliderTransform(mRecords[i]);
        }
    }
}

void ObjectColliderAttributes::Activate() {
    if (GetFollowObjectActivation()) {
        // Takes the activation from the call itself, not from the owner's flag. With settings 0x3
        // this passes false, so a disabled collider stays off.
        SetGeometriesEnabled(!IsDisabled());
    }
}

void ObjectColliderAttributes::Deactivate() {
    if (GetFollowObjectActivation()) {
        SetGeometriesEnabled(false);
    }
}

bool ObjectColliderAttributes::CopyFrom(const Object& other) {
    const auto* from = static_cast<const ObjectColliderAttributes*>(other.GetAttributes(Object::kAttributeCollider));
    if (from == nullptr || from == this) {
        return true;
    }
    // Both setters act on the geometries as well as on the bits, and each returns early when its
    // setting already matches.
    SetFollowObjectActivation(from->GetFollowObjectActivation());
    SetDisabled(from->IsDisabled());
    return true;
}

bool ObjectColliderAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    const bool ok = file.WriteUInt32(mSettings);
    // The chunk is ended before ok is looked at, so a failed write does not leave it open.
    return file.EndWriteChunk() && ok;
}

bool ObjectColliderAttributes::Load(File& file, u32 version) {
    const u32 at = file.GetPosition();
    const u32 limit = file.GetReadLimit();
    // Testing at > limit first keeps the unsigned subtraction from wrapping. The four bytes are
    // the chunk's size word.
    if (file.HasOverrun() || at > limit || limit - at < 4) {
        Log::ErrorF(3, "Malformed collider chunk at byte %u", at);
        return false;
    }
    file.BeginReadChunk();
    const u32 size = file.GetChunkSize();
    // With at 100 and limit 120 the size may be at most 16, since the size word takes four bytes.
    // On failure the position goes back to the start of the chunk.
    if (size > limit - at - 4 || (version > 42 && size < 4)) {
        file.EndReadChunk();
        file.SetPosition(at);
        Log::ErrorF(3, "Malformed collider chunk at byte %u", at);
        return false;
    }
    // Older records leave mSettings at its present value. mEnabled is not touched here and waits
    // for the next sync.
    if (version > 42) {
        mSettings = static_cast<u32>(file.ReadInt32());
    }
    return file.EndReadChunk();
}

bool ObjectColliderAttributes::GetBoundingBox(Box& out) {
    out = {};
    return true;
}

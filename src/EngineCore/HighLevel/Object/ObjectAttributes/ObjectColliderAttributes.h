#pragma once

// ObjectColliderAttributes (kind 0x80): makes the owner's shape a static
// collision body of its scene. The scene's dynamics manager builds, owns
// and destroys the collision records; the collider lists them, keeps the settings
// (follow object activation, disabled) and their enabled state, and tells
// the manager when the owner enters or leaves a scene, moves, or is
// activated or deactivated.
//
// Enable rules (disabled wins, then activation following):
//   0x2 set              any      disabled
//   0x1 set, 0x2 clear   active   enabled
//   0x1 set, 0x2 clear   inactive disabled
//   neither              any      enabled

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class ObjectColliderAttributes : public ObjectAttributes {
public:
    enum : u32 { kSettingFollowActivation = 0x1, kSettingDisabled = 0x2 };
    enum : u32 { kStateEnabled = 0x1 };

    ObjectColliderAttributes() = default;
    // Has the manager remove the geometries while the owner is in a scene.
    ~ObjectColliderAttributes() override;

    u32 GetSettings() const { return mSettings; }
    u32 GetEnabledState() const { return mEnabled; }
    bool IsDisabled() const { return (mSettings & kSettingDisabled) != 0; }
    bool GetFollowObjectActivation() const { return (mSettings & kSettingFollowActivation) != 0; }

    // Enables or disables every geometry; nothing without an owner in a
    // scene or when the state is already the requested one.
    void SetGeometriesEnabled(bool enable);
    void SetDisabled(bool disabled);
    void SetFollowObjectActivation(bool follow);

    u32 GetRecordCount() const { return mRecords.GetCount(); }
    DYNColliderHandle GetRecordAt(u32 index) const {
        return index < mRecords.GetCount() ? mRecords[index] : nullptr;
    }
    // Called by the dynamics manager only. A listed handle is not added
    // twice; removal takes the first occurrence.
    void AddRecord(DYNColliderHandle geometry);
    void RemoveRecord(DYNColliderHandle geometry);

    void OnAttach() override;
    void OnSceneChanging(Scene* newScene) override;
    void OnSceneChanged() override;
    void OnTransformChanged() override;
    void Activate() override;
    void Deactivate() override;
    // Follows the other collider's two settings.
    bool CopyFrom(const Object& other) override;
    // One chunk: the settings word, read from records of version 43 on
    // without touching the geometries.
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    // Six zeros: the collider has no extent of its own.
    bool GetBoundingBox(Box& out) override;

private:
    // The manager of the owner's scene, or null.
    SceneDynamicsManager* GetManager() const;
    bool OwnerActive() const;
    // The enabled state the settings and the owner's activation give; the
    // manager builds new records in it.
    void SyncEnabledState();

    u32 mSettings = 0;
    u32 mEnabled = kStateEnabled;
    Array<DYNColliderHandle, kMemoryTagDynamics> mRecords;
};

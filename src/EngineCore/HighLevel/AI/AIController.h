#pragma once

// AIController: the AI model instances of one object or one user, in the
// order they were added, at most one per model.
//
// Record inside the owner's file (little-endian; a chunk is a u32 byte
// count and its content; a name is a u32 length and its bytes):
//   chunk { u8 version (3), u8 count, count x { name, chunk { values } } }
// Versions 0 and 1 have no instance chunk; version 2 holds two value lists
// in it. Records are outside input: counts and sizes are checked against
// the bytes left, and model names that could leave the resource folders
// are refused.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIModel;
class AIModelInstance;
class File;
class GamePlayer;
class Object;

class AIController {
public:
    static constexpr u8 kVersion = 3;
    static constexpr u32 kMaxSavedInstances = 255;

    AIController() = default;
    ~AIController();
    AIController(const AIController&) = delete;
    AIController& operator=(const AIController&) = delete;

    Object* GetObject() const { return mObject; }
    void SetObject(Object* object) { mObject = object; }
    GamePlayer* GetUser() const { return mUser; }
    void SetUser(GamePlayer* user) { mUser = user; }

    u32 GetInstanceCount() const { return mInstances.GetCount(); }
    AIModelInstance* GetInstanceAt(u32 index) const {
        return index < mInstances.GetCount() ? mInstances[index] : nullptr;
    }
    // The instance that runs the model, or null.
    AIModelInstance* FindInstance(const AIModel* model) const;

    // The new instance, or null for a null or attached model or no memory.
    AIModelInstance* AddModel(AIModel* model);
    void RemoveAt(u32 index);
    void RemoveModel(const AIModel* model);

    // Updates the enabled instances, also those added during the pass.
    i32 Update();
    void ActivateAll();
    void DeactivateAll();
    i32 ResetAll();
    void ForgetObject(const Object* object);
    // Replaces the instances by uninitialised copies of other's; 0 for null.
    i32 CopyFrom(const AIController* other);
    // Lists the models (type 8), once each, and their dependencies.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const;

    // False (and nothing written) for more than 255 instances, or more
    // than 255 initial values in one of them.
    bool Save(File& file) const;
    // False, after an error line, for a malformed record.
    bool Load(File& file);

private:
    void DestroyAll();
    bool LoadInstance(File& file, u8 version, u32 end);

    Array<AIModelInstance*, kMemoryTagAI> mInstances;
    Object* mObject = nullptr;
    GamePlayer* mUser = nullptr;
};

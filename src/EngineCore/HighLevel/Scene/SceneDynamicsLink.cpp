/*
 * Answers what the dynamics code asks about objects, scenes, colliders and terrain by forwarding
 * each question to the scene-side classes. The adapter keeps no state, so the single instance at
 * the end can serve every scene once its address is handed to DYNLink. Several lookups answer
 * null, 0 or false when there is nothing to give, so callers must test the result. The arguments
 * themselves are dereferenced unchecked and must not be null.
 */
#include "EngineCore/HighLevel/Scene/SceneDynamicsLink.h"

#include "EngineCore/HighLevel/Dynamics/DYNLink.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"

namespace {

// The dynamics set follows the ten attribute sets, AI and animation.
constexpr u32 kDynamicsKindSet = 12;

class SceneDynamicsLink : public DYNLink {
public:
    Transform* GetTransform(Object* object) override { return &object->GetTransform(); }
    u32 GetObjectID(const Object* object) override { return object->GetID(); }
    // The search covers only the scene that owner is in, so an owner outside a scene finds
    // nothing.
    Object* FindObject(const Object* owner, u32 objectId) override {
        const Scene* scene = owner->GetScene();
        return scene != nullptr ? scene->GetObjectByID(objectId) : nullptr;
    }
    u32 GetControllerCount(const Scene* scene) override { return scene->GetKindSet(kDynamicsKindSet).GetCount(); }
    // With 3 objects in the set, indices 0 to 2 reach an object and 3 gives null.
    DYNController* GetControllerAt(const Scene* scene, u32 index) override {
        const SceneObjectList& set = scene->GetKindSet(kDynamicsKindSet);
        return index < set.GetCount() ? set[index]->GetDynamicsController() : nullptr;
    }

    void AddObjectReference(Object* object) override { object->AddRef(); }
    void ReleaseObject(Object* object) override { object->Release(); }
    // The cast is unchecked and relies on this attribute slot holding nothing but collider
    // attributes.
    ObjectColliderAttributes* GetCollider(Object* object) override {
        return static_cast<ObjectColliderAttributes*>(object->GetAttributes(Object::kAttributeCollider));
    }
    bool AreColliderGeometriesEnabled(const ObjectColliderAttributes* collider) override {
        return (collider->GetEnabledState() & ObjectColliderAttributes::kStateEnabled) != 0;
    }
    u32 GetColliderRecordCount(const ObjectColliderAttributes* collider) override {
        return collider->GetRecordCount();
    }
    DYNColliderRecord* GetColliderRecordAt(const ObjectColliderAttributes* collider, u32 index) override {
        return collider->GetRecordAt(index);
    }
    void AddColliderRecord(ObjectColliderAttributes* collider, DYNColliderRecord* record) override {
        collider->AddRecord(record);
    }
    void RemoveColliderRecord(ObjectColliderAttributes* collider, DYNColliderRecord* record) override {
        collider->RemoveRecord(record);
    }
    GFXMeshInstance* GetMeshInstance(Object* object) override {
        const auto* shape = static_cast<const ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        return shape != nullptr ? shape->GetMeshInstance() : nullptr;
    }
    // Terrain with its collision flag off counts as having no chunks. GetTerrainChunk does not
    // test that flag, so a loop must be bounded by this count.
    u32 GetCollidingTerrainChunkCount(const Scene* scene) override {
        const Terrain* terrain = scene->GetTerrain();
        return terrain != nullptr && (terrain->GetFlags() & Terrain::kFlagCollisions) != 0 ? terrain->GetChunkCount()
                                                                                          : 0;
    }
    // On false, out is left untouched.
    bool GetTerrainChunk(const Scene* scene, u32 index, DYNTerrainChunk& out) override {
        const Terrain* terrain = scene->GetTerrain();
        if (terrain == nullptr || index >= terrain->GetChunkCount()) {
            return false;
        }
        const TerrainChunk& chunk = terrain->GetChunkAt(index);
        const Box box = chunk.GetBox();
        // The box centre serves chunks without an object; otherwise the object's global
        // translation takes its place.
        out.position = box.Center();
        if (const Object* object = chunk.GetObject()) {
            object->GetTransform().GetGlobalTranslation(out.position);
        }
        // Only the x extent is reported: min.x of -16 and max.x of 16 give 32.
        out.width = box.max.x - box.min.x;
        const TerrainHeightGrid& grid = chunk.heightGrid;
        out.resolution = grid.GetResolution();
        // Points at the grid's own samples, with heightStride as the byte step from one height to
        // the next. An empty grid gives null, which avoids indexing sample 0.
        out.heights = grid.GetSampleCount() > 0 ? &grid.GetSamples()[0].height : nullptr;
        out.heightCount = grid.GetSampleCount();
        out.heightStride = static_cast<u32>(sizeof(TerrainHeightSample));
        return true;
    }
    DYNController* GetController(Object* object) override { return object->GetDynamicsController(); }
};

// Static storage keeps the installed pointer valid after InstallSceneDynamicsLink returns.
SceneDynamicsLink sLink;

}  // namespace

void InstallSceneDynamicsLink() {
    DYNLink::Install(&sLink);
}

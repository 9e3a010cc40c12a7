/*
 * Keeps a world's objects, tags, users, camera, texture slots, managers and terrain, with the side
 * indexes that make them quick to find. The id table mObjects decides membership: an object enters
 * through AddObjectWithID, which then fills the id-ordered kind sets, and leaves through
 * RemoveObject or RemoveAllObjects, which empty its tag, kind set and sensor entries before
 * letting it go. SceneObjectIterator walks either one kind set or the whole table, depending on
 * the mask. Objects and terrain reach back to their scene through two stateless link objects that
 * the constructor installs. Teardown runs in a fixed order, with the reset needing the managers
 * alive and the factory told last.
 */
#include "EngineCore/HighLevel/Scene/Scene.h"

#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectSceneLink.h"
#include "EngineCore/HighLevel/Terrain/TerrainSceneLink.h"
#include "EngineCore/HighLevel/Scene/SceneDynamicsLink.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/HighLevel/Scene/SceneLightmapManager.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Read each time a scene is constructed, and again by CreateTerrain. A change therefore leaves the
// managers of existing scenes alone but applies to the next terrain of any scene.
Scene::ManagerMakers sMakers;

// A null maker means a plain MEM_NEW of the class. A maker may itself return null, which callers
// treat as a scene without that part. Whatever it returns is later freed with MEM_DELETE, so it
// has to come from MEM_NEW.
template <typename T>
T* Make(T* (*maker)()) {
    return maker != nullptr ? maker() : MEM_NEW(kMemoryTagObjects, T);
}

// Takes the pointer by reference so that the member is null afterwards and a second call does
// nothing.
template <typename T>
void Destroy(T*& pointer) {
    if (pointer != nullptr) {
        MEM_DELETE(pointer);
        pointer = nullptr;
    }
}

// The kind set bit of each set: ten attribute bits, then the controllers.
constexpr u32 kSetAttributeBits = 10;
// The position in this table fixes the set number: set 10 reads entry 0 (AI) and set 14 reads
// entry 4 (sound). Reordering it changes what GetKindSet returns for those numbers.
constexpr u32 kControllerSetBits[Scene::kKindSetCount - kSetAttributeBits] = {
    Object::kControllerAI, Object::kControllerAnimation, Object::kControllerDynamics, Object::kControllerNavigation,
    Object::kControllerSound};

// Sets 0 to 9 test one attribute bit each, so set 3 tests 0x8; higher sets look their controller
// bit up in the table above.
bool InKindSet(const Object* object, u32 set) {
    if (set < kSetAttributeBits) {
        return (object->GetAttributeKinds() & (1u << set)) != 0;
    }
    return (object->GetControllerFlags() & kControllerSetBits[set - kSetAttributeBits]) != 0;
}

// Position of the object in an id-ordered set, or where it would go.
u32 KindSetPosition(const SceneObjectList& set, u32 id, bool& found) {
    u32 lo = 0;
    u32 hi = set.GetCount();
    // Lower-bound search. With ids {2, 5, 9}, looking for 5 ends at position 1 with found true;
    // looking for 6 ends at position 2 with found false, which is where 6 has to be inserted. It
    // relies on an object's id staying unchanged while the object is in a set.
    while (lo < hi) {
        const u32 mid = lo + (hi - lo) / 2;
        const u32 at = set[mid]->GetID();
        if (at < id) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    found = lo < set.GetCount() && set[lo]->GetID() == id;
    return lo;
}

// Position of pointer in an address-ordered array, or where it would go.
template <typename T>
u32 AddressPosition(const Array<T*, kMemoryTagObjects>& items, const T* pointer, bool& found) {
    // Compared as integers, because the language does not specify the result of < on pointers to
    // unrelated objects.
    const uintptr_t key = reinterpret_cast<uintptr_t>(pointer);
    u32 lo = 0;
    u32 hi = items.GetCount();
    while (lo < hi) {
        const u32 mid = lo + (hi - lo) / 2;
        if (reinterpret_cast<uintptr_t>(items[mid]) < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    found = lo < items.GetCount() && items[lo] == pointer;
    return lo;
}

template <typename R>
void SetSlot(R*& slot, R* resource) {
    // Without this test, setting the resource already held could release its last reference before
    // the AddRef below.
    if (slot == resource) {
        return;
    }
    if (slot != nullptr) {
        slot->Release();
    }
    slot = resource;
    if (resource != nullptr) {
        resource->AddRef();
    }
}

// Kinds whose distance fade SnapObjectFades settles; one of these bits is enough.
constexpr u32 kFadedKinds = Object::kAttributeGroup | Object::kAttributeLight | Object::kAttributeSfx |
                            Object::kAttributeShape | Object::kAttributeRenderMap | Object::kAttributeProjector;

// Measured to the centre of the bounding sphere, not to its surface, so it stays above zero for an
// eye inside the sphere but off its centre.
float DistanceFrom(const Vector3& eye, const Object* object) {
    const Vector3 d = object->GetBoundingSphere().center - eye;
    return std::sqrt(d.LengthSquared());
}

// What objects and their attributes ask of their scene.
class SceneLink : public ObjectSceneLink {
public:
    // Each call names its scene and the link has no state, so one static instance serves all
    // scenes.
    void UpdateObjectKindLists(Scene* scene, Object* object) override { scene->UpdateObjectKindLists(object); }
    NAVMesh* GetNavigationMesh(const Scene* scene) override { return scene->GetNavigationMesh(); }
    SceneDynamicsManager* GetDynamicsManager(const Scene* scene) override { return scene->GetDynamicsManager(); }
    Object* GetObjectByID(const Scene* scene, u32 objectId) override { return scene->GetObjectByID(objectId); }
    bool AddObject(Scene* scene, Object* object) override { return scene->AddObject(object); }
    bool RemoveObject(Scene* scene, Object* object, bool recursive) override {
        return scene->RemoveObject(object, recursive);
    }
    void UpdateObjectSector(Scene* scene, Object* object) override {
        // A scene may have no sector manager; the request is then dropped.
        if (SceneSectorManager* sectors = scene->GetSectorManager()) {
            sectors->UpdateObjectSector(object);
        }
    }
    ParticleSceneQueries* GetParticleSceneQueries(Scene* scene) override { return scene->GetParticleSceneQueries(); }
};

SceneLink sSceneLink;

// What a terrain asks of its scene.
class SceneTerrainLink : public TerrainSceneLink {
public:
    const String& GetSceneName(const Scene* scene) override { return scene->GetName(); }
    // The sector manager is handed out as its TerrainSectorLookup base, which needs its full class
    // definition here. A null manager stays null through the conversion.
    const TerrainSectorLookup* GetSectorLookup(const Scene* scene) override { return scene->GetSectorManager(); }
};

SceneTerrainLink sTerrainLink;

}  // namespace

// [LIFETIME] ------------------------------------------------------------

Scene::ManagerMakers Scene::SetManagerMakers(const ManagerMakers& makers) {
    // Returning the old makers lets a caller install its own for a while and then put the previous
    // ones back.
    const ManagerMakers previous = sMakers;
    sMakers = makers;
    return previous;
}

// Every scene installs the same static links, so repeating it changes nothing. The kernel instance
// has to exist before the first scene, since its default file format is read here without a null
// check.
Scene::Scene() {
    ObjectSceneLink::Install(&sSceneLink);
    TerrainSceneLink::Install(&sTerrainLink);
    InstallSceneDynamicsLink();
    mFileFormat = static_cast<u8>(Kernel::GetInstance()->GetDefaultResourceFileFormat());
    mMusicPlayer = Make(sMakers.musicPlayer);
    if (mMusicPlayer != nullptr) {
        mMusicPlayer->SetScene(this);
    }
    mNavigationMesh = Make(sMakers.navigationMesh);
    // Ownership is tracked only for the navigation mesh and the dynamics manager, the two that a
    // caller can replace with its own.
    mOwnsNavigationMesh = mNavigationMesh != nullptr;
    if (mNavigationMesh != nullptr) {
        mNavigationMesh->SetScene(this);
    }
    mDynamicsManager = Make(sMakers.dynamicsManager);
    mOwnsDynamicsManager = mDynamicsManager != nullptr;
    if (mDynamicsManager != nullptr) {
        mDynamicsManager->SetScene(this);
    }
    mLightmapManager = Make(sMakers.lightmapManager);
    if (mLightmapManager != nullptr) {
        mLightmapManager->SetScene(this);
    }
    mSectorManager = Make(sMakers.sectorManager);
    if (mSectorManager != nullptr) {
        mSectorManager->SetScene(this);
    }
}

// The order matters: ResetScene clears the managers and therefore runs before DestroyManagers. It
// also sends the factory its reset notice, so a scene being destroyed gives that notice too. The
// name is not touched by the reset and is still there for the log line.
Scene::~Scene() {
    SetEditTool(nullptr, nullptr);
    FreePreloadState();
    ResetScene();
    DestroyManagers();
    if (!mName.IsEmpty()) {
        Log::MessageF(0, "Closed Scene '%s'", mName.GetText());
    }
    if (mFactory != nullptr) {
        mFactory->RemoveScene(this);
    }
}

void Scene::SetEditTool(SceneEditTool* tool, EditToolDestroyer destroyTool) {
    SceneEditTool* previous = mEditTool;
    const EditToolDestroyer destroyPrevious = mDestroyEditTool;
    // The new tool is in place before the old one is destroyed, so a destroy function that looks
    // at the scene no longer finds the tool it is freeing. Setting the same tool again only
    // replaces its destroy function.
    mEditTool = tool;
    mDestroyEditTool = destroyTool;
    if (previous != nullptr && previous != tool && destroyPrevious != nullptr) {
        destroyPrevious(previous);
    }
}

// A mesh or dynamics manager supplied by the caller is only forgotten, while the scene's own are
// deleted. All five pointers end up null.
void Scene::DestroyManagers() {
    if (mOwnsNavigationMesh) {
        Destroy(mNavigationMesh);
    }
    mNavigationMesh = nullptr;
    if (mOwnsDynamicsManager) {
        Destroy(mDynamicsManager);
    }
    mDynamicsManager = nullptr;
    Destroy(mLightmapManager);
    Destroy(mSectorManager);
    Destroy(mMusicPlayer);
}

// The mesh passed in stays the caller's: clearing the ownership flag keeps DestroyManagers from
// deleting it.
void Scene::SetNavigationMesh(SceneNavigationMesh* mesh) {
    if (mOwnsNavigationMesh && mNavigationMesh != mesh) {
        Destroy(mNavigationMesh);
    }
    mNavigationMesh = mesh;
    mOwnsNavigationMesh = false;
}

void Scene::SetDynamicsManager(SceneDynamicsManager* manager) {
    if (mOwnsDynamicsManager && mDynamicsManager != manager) {
        Destroy(mDynamicsManager);
    }
    mDynamicsManager = manager;
    mOwnsDynamicsManager = false;
}

void Scene::Reset() {
    ResetScene();
}

// Shared by Reset and the destructor. Members outside this list, such as the name, the edit tool
// and the settings already reported, keep their values.
void Scene::ResetScene() {
    mUserIDs.Clear(false);
    if (mActiveCamera != nullptr) {
        Object* camera = mActiveCamera;
        // The member is cleared before the release, so nothing that runs during the camera's
        // destruction can reach it through the scene.
        mActiveCamera = nullptr;
        camera->Release();
    }
    ReleaseTextures();
    DestroyOcean(false);
    Kernel* kernel = Kernel::GetInstance();
    if (kernel->GetStandAloneScene() == this) {
        kernel->SetStandAloneScene(nullptr);
    }
    if (mLightmapManager != nullptr) {
        mLightmapManager->RemoveAll();
    }
    if (mSectorManager != nullptr) {
        mSectorManager->Clear();
    }
    if (mMusicPlayer != nullptr) {
        mMusicPlayer->Clear();
    }
    RemoveAllObjects();
    DestroyTerrain();
    for (SceneObjectList& set : mKindSets) {
        set.Clear(false);
    }
    if (mDynamicsManager != nullptr) {
        mDynamicsManager->ResetWorld();
    }
    if (mNavigationMesh != nullptr) {
        mNavigationMesh->Clear();
    }
    mEnvironment.ApplyResetValues();
    mNextObjectID = 1;
    // Drops the loaded and named flags along with the suspension ones.
    mFlags = 0;
    mObjects.Clear(false);
    mTagsByName.Clear(false);
    mTagOwners.Clear(false);
    mTagOwnerTags.Clear(false);
    mTerrainViewers.Clear(false);
    mSensorContacts.Clear();
    mHeldMessages.SetSize(0);
    if (mFactory != nullptr) {
        mFactory->NotifySceneReset(this);
    }
}

void Scene::ReleaseTextures() {
    SceneEnvironment& e = mEnvironment;
    // The cast is needed because the template cannot deduce its resource type from a bare nullptr.
    // Going through SetSlot leaves each slot null, so releasing twice is harmless.
    SetSlot(e.BackgroundTexture, static_cast<GFXTexture*>(nullptr));
    SetSlot(e.BackgroundPixelMap, static_cast<GFXPixelMap*>(nullptr));
    for (GFXTexture*& face : e.SkyBoxTextures) {
        SetSlot(face, static_cast<GFXTexture*>(nullptr));
    }
    SetSlot(e.ColorGradingLUT, static_cast<GFXTexture*>(nullptr));
    SetSlot(e.PreviousColorGradingLUT, static_cast<GFXTexture*>(nullptr));
}

void Scene::Reinitialize() {
    // Objects keep their ids, tags and places in the table; each is reset first and then placed in
    // a sector according to its state after the reset.
    for (u32 i = 0; i < mObjects.GetCount(); ++i) {
        Object* object = mObjects.GetValueAt(i);
        object->Reset();
        if (mSectorManager != nullptr) {
            mSectorManager->UpdateObjectSector(object);
        }
    }
    if (mDynamicsManager != nullptr) {
        mDynamicsManager->Reset();
    }
    if (mMusicPlayer != nullptr) {
        mMusicPlayer->Reset();
    }
    Log::MessageF(0, "Scene '%s' reinitialized", mName.GetText());
}

// [OBJECTS] -------------------------------------------------------------

bool Scene::AddObject(Object* object) {
    return AddObjectWithID(object, false);
}

bool Scene::AddObjectKeepingID(Object* object) {
    return AddObjectWithID(object, true);
}

// Common path of both public adds. With keepID false, an object without the top bit gets the next
// id: if mNextObjectID is 5, an object with id 2 becomes 5 and the counter moves to 6. An object
// with id 0x80000003 keeps it and leaves the counter alone.
bool Scene::AddObjectWithID(Object* object, bool keepID) {
    if (object == nullptr) {
        return false;
    }
    if (object->GetScene() == this && GetObjectByID(object->GetID()) == object) {
        return true;  // listed already: a second entry would corrupt the table
    }
    if (Scene* old = object->GetScene(); old != nullptr && old != this) {
        // Out of the old table first; held across, its entry may hold the
        // last reference.
        object->AddRef();
        // The object must not point at the old scene when this method calls itself below, or it
        // would enter this branch again. A successful RemoveObject clears the pointer as its last
        // step; otherwise it is cleared here. The removal is recursive, so group children leave
        // the old scene as well and are added again by the group loop.
        if (old->GetObjectByID(object->GetID()) != object || !old->RemoveObject(object, true)) {
            object->SetScene(nullptr);
        }
        const bool added = AddObjectWithID(object, keepID);
        object->Release();
        return added;
    }
    u32 id = object->GetID();
    const bool fresh = !keepID && (id & kRuntimeIDBit) == 0;
    if (fresh) {
        id = mNextObjectID;
    }
    if (id == 0) {
        Log::Warning(0, "Skipping object with invalid ID");
        return false;
    }
    // Ids are unique: a taken id refuses the object, which has not been changed at this point.
    if (mObjects.Find(id, nullptr) || !mObjects.Add(id, object)) {
        return false;
    }
    // The counter advances only once the table has accepted the object, so a refused add does not
    // use up an id.
    if (fresh) {
        ++mNextObjectID;
    }
    object->SetID(id);
    object->SetScene(this);
    object->GetTransform().Invalidate();
    // Has to come after the table entry and SetID, because UpdateObjectKindLists ignores an object
    // that the table does not list under its own id.
    UpdateObjectKindLists(object);

    // A failing child stops the loop and makes the result false, but nothing is rolled back: this
    // object and the children added before the failure stay in the scene.
    bool added = true;
    if (const ObjectGroupAttributes* group = object->GetGroupAttributes()) {
        for (u32 i = 0; i < group->GetChildCount(); ++i) {
            if (!AddObjectWithID(group->GetChildAt(i), keepID)) {
                Log::Warning(0, "Could not add group object sub objects");
                added = false;
                break;
            }
        }
    }
    // Runtime objects with an animation controller get one update of zero length before their
    // transforms are computed.
    if ((id & kRuntimeIDBit) != 0 && object->GetAnimController() != nullptr) {
        object->GetAnimController()->Update(0.0f, nullptr, true);
    }
    object->UpdateTransformHierarchy(true);
    // Settles the fade at once for an object arriving while a camera is active; SnapObjectFades
    // does the same for the objects already present when the camera changes.
    if ((object->GetStateFlags() & Object::kStateDistanceFade) != 0 && mActiveCamera != nullptr) {
        object->UpdateDistanceFade(DistanceFrom(mActiveCamera->GetGlobalPosition(), object), 1000.0f);
    }
    return added;
}

bool Scene::RemoveObject(Object* object, bool recursive) {
    if (object == nullptr) {
        return false;
    }
    u32 index = 0;
    // The pointer is compared too, since a different object may be listed under the same id.
    if (!mObjects.Find(object->GetID(), &index) || mObjects.GetValueAt(index) != object) {
        Log::WarningF(0, "Trying to remove an object which is not in the scene (ID:%x)", object->GetID());
        return false;
    }
    if (const String* tag = GetObjectTag(object)) {
        // GetObjectTag points into mTagOwnerTags, and RemoveTag erases that entry; the copy
        // outlives it. The tag's reference goes here, while the scene still lists the object.
        const String copy(*tag);
        RemoveTag(copy);
    }
    mObjects.RemoveAt(index);
    if (ObjectGroupAttributes* group = object->GetGroupAttributes()) {
        if (recursive) {
            // Children leave the group's list only when destroyed: walk a copy.
            SceneObjectList children;
            for (u32 i = 0; i < group->GetChildCount(); ++i) {
                children.Add(group->GetChildAt(i));
            }
            for (u32 i = 0; i < children.GetCount(); ++i) {
                RemoveObject(children[i], true);
            }
        } else {
            group->RemoveAllChildren(true);
        }
    }
    // Searches by id, so the object must still have the id it was listed under.
    RemoveFromKindSets(object);
    for (u32 i = 0; i < mSensorObjects.GetCount(); ++i) {
        if (mSensorObjects[i] == object) {
            mSensorObjects.RemoveAt(i);
            break;
        }
    }
    // Last: the scene's reference may be the object's last one.
    object->SetScene(nullptr);
    return true;
}

Object* Scene::GetObjectByID(u32 objectId) const {
    u32 index = 0;
    return mObjects.Find(objectId, &index) ? mObjects.GetValueAt(index) : nullptr;
}

void Scene::RemoveAllObjects() {
    if (GFXParticleSystemUpdaterThread* updater = Kernel::GetInstance()->GetParticleUpdater()) {
        updater->WaitIdle();
    }
    SceneObjectList leaving;
    // The table is emptied before the objects are let go, so the loop below needs its own list.
    // That way no lookup in the scene can find an object while it is being released.
    leaving.Copy(mObjects.GetValues());
    while (mTagsByName.GetCount() != 0) {
        // Taken from the end until none are left. The key is copied because RemoveTag erases the
        // table entry that holds it.
        const String tag(mTagsByName.GetKeyAt(mTagsByName.GetCount() - 1));
        RemoveTag(tag);
    }
    if (mActiveCamera != nullptr) {
        Object* camera = mActiveCamera;
        mActiveCamera = nullptr;
        camera->Release();
    }
    mObjects.Clear(false);
    mSensorObjects.Clear(false);
    for (SceneObjectList& set : mKindSets) {
        set.Clear(false);
    }
    mTerrainViewers.Clear(false);
    for (u32 i = 0; i < leaving.GetCount(); ++i) {
        leaving[i]->SetScene(nullptr);
    }
    mNextObjectID = 1;
}

void Scene::RecomputeNextObjectID() {
    i32 greatest = 0;
    for (u32 i = 0; i < mObjects.GetCount(); ++i) {
        // Read as signed, ids with the top bit turn negative and never win. Ids 3, 7 and
        // 0x80000001 give 7, so the next id is 8.
        const i32 id = static_cast<i32>(mObjects.GetKeyAt(i));
        if (id > greatest) {
            greatest = id;
        }
    }
    mNextObjectID = static_cast<u32>(greatest) + 1;
}

i32 Scene::CountRuntimeObjects(u32 kindMask) const {
    i32 count = 0;
    SceneObjectIterator it(this);
    for (Object* o = it.First(kindMask); o != nullptr; o = it.Next()) {
        // Either mark is enough: the runtime state flag or the top bit of the id.
        if ((o->GetStateFlags() & Object::kStateRuntime) != 0 || (o->GetID() & kRuntimeIDBit) != 0) {
            ++count;
        }
    }
    return count;
}

i32 Scene::CountSavedObjects(u32 kindMask) const {
    i32 count = 0;
    SceneObjectIterator it(this);
    for (Object* o = it.First(kindMask); o != nullptr; o = it.Next()) {
        // Not the complement of CountRuntimeObjects: an object that has a parent but is not a
        // runtime one is counted by neither.
        if ((o->GetStateFlags() & (Object::kStateRuntime | Object::kStateHasParent)) == 0 &&
            (o->GetID() & kRuntimeIDBit) == 0) {
            ++count;
        }
    }
    return count;
}

void Scene::DeactivateObjects() {
    for (u32 i = 0; i < mObjects.GetCount(); ++i) {
        Object* object = mObjects.GetValueAt(i);
        if ((object->GetUpdateFlags() & Object::kUpdateActive) != 0) {
            // The bit is cleared before Deactivate runs, so the object already reads as inactive
            // during that call.
            object->SetUpdateFlag(Object::kUpdateActive, false);
            object->Deactivate();
        }
    }
}

void Scene::UpdateObjectSectors() {
    if (mSectorManager == nullptr) {
        return;
    }
    for (u32 i = 0; i < mObjects.GetCount(); ++i) {
        mSectorManager->UpdateObjectSector(mObjects.GetValueAt(i));
    }
}

// [KIND SETS] -----------------------------------------------------------

void Scene::UpdateObjectKindLists(Object* object) {
    // Call this after an object's attributes or controllers change; the sets do not notice by
    // themselves. Objects that are not listed are ignored, so an outsider never enters a set.
    if (object == nullptr || GetObjectByID(object->GetID()) != object) {
        return;
    }
    // Every set is compared with what the object's bits ask for now, and only differences are
    // applied, so repeated calls change nothing. Inserting at the searched position keeps the set
    // in id order.
    for (u32 set = 0; set < kKindSetCount; ++set) {
        SceneObjectList& list = mKindSets[set];
        bool found = false;
        const u32 at = KindSetPosition(list, object->GetID(), found);
        const bool wanted = InKindSet(object, set);
        if (wanted && !found) {
            list.InsertAt(at, object);
        } else if (!wanted && found) {
            list.RemoveAt(at);
        }
    }
}

// Does not look at the kind bits, so the object also leaves sets that its current bits no longer
// ask for.
void Scene::RemoveFromKindSets(Object* object) {
    for (SceneObjectList& list : mKindSets) {
        bool found = false;
        const u32 at = KindSetPosition(list, object->GetID(), found);
        if (found && list[at] == object) {
            list.RemoveAt(at);
        }
    }
}

// 0x8 gives set 3. Zero, two bits together, or a bit from 0x400 upwards give null, and the
// iterator then scans the whole table.
const SceneObjectList* Scene::FindAttributeKindSet(u32 mask) const {
    for (u32 set = 0; set < kSetAttributeBits; ++set) {
        if (mask == (1u << set)) {
            return &mKindSets[set];
        }
    }
    return nullptr;
}

// [TAGS] ----------------------------------------------------------------

i32 Scene::FindTagOwner(const Object* object) const {
    // Index i in mTagOwners and index i in mTagOwnerTags describe the same object, so this index
    // serves both arrays.
    bool found = false;
    const u32 at = AddressPosition(mTagOwners, object, found);
    return found ? static_cast<i32>(at) : -1;
}

// Three containers have to agree: mTagsByName maps tag to object, while mTagOwners and
// mTagOwnerTags map back. An object has at most one tag, and the scene holds one reference for it
// however often the tag is renamed.
bool Scene::SetObjectTag(const String& tag, u32 objectId) {
    u32 index = 0;
    if (mTagsByName.Find(tag, &index)) {
        if (mTagsByName.GetValueAt(index)->GetID() == objectId) {
            return true;
        }
        Log::WarningF(0, "Tag '%s' already in use", tag.GetText());
        return false;
    }
    Object* object = GetObjectByID(objectId);
    if (object == nullptr) {
        return false;
    }
    const i32 owner = FindTagOwner(object);
    if (owner >= 0) {
        // The object keeps its tag reference.
        mTagsByName.Remove(mTagOwnerTags[static_cast<u32>(owner)]);
        // The old name is already gone at this point, so on failure the object ends up with no
        // tag: its reverse entry and reference are dropped to match.
        if (!mTagsByName.Add(tag, object)) {
            mTagOwners.RemoveAt(static_cast<u32>(owner));
            mTagOwnerTags.RemoveAt(static_cast<u32>(owner));
            object->Release();
            return false;
        }
        mTagOwnerTags[static_cast<u32>(owner)].Set(tag);
        return true;
    }
    bool found = false;
    const u32 at = AddressPosition(mTagOwners, object, found);
    if (!mTagsByName.Add(tag, object)) {
        return false;
    }
    // Each failed insertion undoes the earlier ones, so the name table and the reverse arrays
    // never disagree. The reference is taken last, so these exits have none to give back.
    if (!mTagOwners.InsertAt(at, object)) {
        mTagsByName.Remove(tag);
        return false;
    }
    if (!mTagOwnerTags.InsertAt(at, tag)) {
        mTagOwners.RemoveAt(at);
        mTagsByName.Remove(tag);
        return false;
    }
    object->AddRef();
    return true;
}

bool Scene::RemoveTag(const String& tag) {
    u32 index = 0;
    if (!mTagsByName.Find(tag, &index)) {
        return false;
    }
    Object* object = mTagsByName.GetValueAt(index);
    mTagsByName.RemoveAt(index);
    const i32 owner = FindTagOwner(object);
    if (owner >= 0) {
        mTagOwners.RemoveAt(static_cast<u32>(owner));
        mTagOwnerTags.RemoveAt(static_cast<u32>(owner));
    }
    // Comes after all three containers have dropped the object, as this may be its last reference.
    object->Release();
    return true;
}

Object* Scene::GetTaggedObject(const String& tag) const {
    u32 index = 0;
    return mTagsByName.Find(tag, &index) ? mTagsByName.GetValueAt(index) : nullptr;
}

const String* Scene::GetObjectTag(const Object* object) const {
    const i32 owner = FindTagOwner(object);
    return owner >= 0 ? &mTagOwnerTags[static_cast<u32>(owner)] : nullptr;
}

const String& Scene::GetTagAt(u32 index) const {
    // A reference is returned, so the empty answer needs a string that outlives the call.
    static const String kEmpty;
    return index < mTagsByName.GetCount() ? mTagsByName.GetKeyAt(index) : kEmpty;
}

// [USERS] ---------------------------------------------------------------

void Scene::AddUserID(u32 id) {
    u32 at = 0;
    // Stops at the first id not below the new one: adding 5 to {3, 8} stops at index 1 and gives
    // {3, 5, 8}. Adding 8 finds it there and returns.
    while (at < mUserIDs.GetCount() && mUserIDs[at] < id) {
        ++at;
    }
    if (at < mUserIDs.GetCount() && mUserIDs[at] == id) {
        return;
    }
    mUserIDs.InsertAt(at, id);
}

void Scene::RemoveUserID(u32 id) {
    for (u32 i = 0; i < mUserIDs.GetCount(); ++i) {
        if (mUserIDs[i] == id) {
            mUserIDs.RemoveAt(i);
            return;
        }
    }
}

bool Scene::HasUserID(u32 id) const {
    for (u32 i = 0; i < mUserIDs.GetCount(); ++i) {
        if (mUserIDs[i] == id) {
            return true;
        }
    }
    return false;
}

// [CAMERA] --------------------------------------------------------------

void Scene::SetActiveCamera(Object* camera) {
    if (camera == mActiveCamera) {
        return;
    }
    // The new camera is referenced before the old one is released, so it survives even if the old
    // one held the last other reference to it.
    if (camera != nullptr) {
        camera->AddRef();
    }
    if (mActiveCamera != nullptr) {
        mActiveCamera->Release();
    }
    mActiveCamera = camera;
    // With a null camera there is no viewpoint, so the objects keep the fades they have.
    if (camera != nullptr) {
        SnapObjectFades();
    }
}

void Scene::SnapObjectFades() {
    if (mActiveCamera == nullptr) {
        return;
    }
    const Vector3 eye = mActiveCamera->GetGlobalPosition();
    for (u32 i = 0; i < mObjects.GetCount(); ++i) {
        Object* object = mObjects.GetValueAt(i);
        // Both are required: a drawn kind and the distance fade flag.
        if ((object->GetAttributeKinds() & kFadedKinds) != 0 &&
            (object->GetStateFlags() & Object::kStateDistanceFade) != 0) {
            object->UpdateDistanceFade(DistanceFrom(eye, object), 1000.0f);
        }
    }
}

void Scene::AddExtraCamera(Object* camera) {
    if (camera != nullptr) {
        // Stored without a reference, and the same camera can be listed more than once.
        mTerrainViewers.Add(camera);
    }
}

// [ENVIRONMENT] ---------------------------------------------------------

bool Scene::TakeFirstSettingReport(u32 slot) {
    // ResetScene does not clear this list, so a setting reported once stays reported for the life
    // of the scene object.
    for (u32 i = 0; i < mReportedSettings.GetCount(); ++i) {
        if (mReportedSettings[i] == slot) {
            return false;
        }
    }
    // Without memory to note it, the next one is reported too.
    mReportedSettings.Add(slot);
    return true;
}

void Scene::SetBackgroundTexture(GFXTexture* texture) {
    SetSlot(mEnvironment.BackgroundTexture, texture);
}

void Scene::SetBackgroundPixelMap(GFXPixelMap* pixelMap) {
    SetSlot(mEnvironment.BackgroundPixelMap, pixelMap);
}

bool Scene::SetSkyBoxTexture(u32 slot, GFXTexture* texture) {
    // The slot indexes a fixed array of faces, so an outside value is refused before the array is
    // touched.
    if (slot >= SceneEnvironment::kSkyBoxFaceCount) {
        return false;
    }
    SetSlot(mEnvironment.SkyBoxTextures[slot], texture);
    return true;
}

void Scene::SetColorGradingLUT(GFXTexture* texture) {
    if (texture == mEnvironment.ColorGradingLUT) {
        return;
    }
    // A volume texture needs a depth of at least 2. Null passes this test and clears the current
    // table, which still moves to the previous slot. A refused texture leaves both slots and the
    // running fade as they were.
    if (texture != nullptr && texture->GetDepth() < 2) {
        Log::WarningF(0, "Volume texture required for color grading LUT, ignoring this one: %s",
                      texture->GetName().GetText());
        return;
    }
    // The current table moves to the previous slot with its reference.
    if (mEnvironment.PreviousColorGradingLUT != nullptr) {
        mEnvironment.PreviousColorGradingLUT->Release();
    }
    // With previous P and current A, setting B releases P, makes A the previous table with its
    // count unchanged, and adds one reference to B.
    mEnvironment.PreviousColorGradingLUT = mEnvironment.ColorGradingLUT;
    mEnvironment.ColorGradingLUT = texture;
    if (texture != nullptr) {
        texture->AddRef();
    }
    // The fade between the two tables starts over from here.
    mEnvironment.ColorGradingTransitionElapsed = 0.0f;
}

// [MANAGERS] ------------------------------------------------------------

bool Scene::CreateTerrain() {
    // The old terrain goes first, so if the new one cannot be made the scene is left without any.
    // DestroyTerrain waits for the updater only when there was a terrain, hence the second wait
    // below.
    DestroyTerrain();
    // Particle steps on the updater read the pointer.
    if (GFXParticleSystemUpdaterThread* updater = Kernel::GetInstance()->GetParticleUpdater()) {
        updater->WaitIdle();
    }
    mTerrain = Make(sMakers.terrain);
    if (mTerrain == nullptr) {
        return false;
    }
    mTerrain->SetScene(this);
    return true;
}

void Scene::DestroyTerrain() {
    if (mTerrain != nullptr) {
        // Particle steps on the updater may be asking it for heights.
        if (GFXParticleSystemUpdaterThread* updater = Kernel::GetInstance()->GetParticleUpdater()) {
            updater->WaitIdle();
        }
        mTerrain->Clear();
        Destroy(mTerrain);
    }
}

// [ITERATOR] ------------------------------------------------------------

bool SceneObjectIterator::Accepts(const Object* object) const {
    // Only reached when no kind set matches the mask. Here 0 is a request of its own, for objects
    // with no attribute bits, and is handled apart because the test at the end would reject
    // everything.
    if (mMask == Object::kAttributeAll) {
        return true;
    }
    if (mMask == 0) {
        return object->GetAttributeKinds() == 0;
    }
    return (object->GetAttributeKinds() & mMask) != 0;
}

// Has to be called before Next, as it sets the mask and picks the source; calling it again
// restarts the walk.
Object* SceneObjectIterator::First(u32 kindMask) {
    mMask = kindMask;
    mPosition = 0;
    mSet = mScene != nullptr ? mScene->FindAttributeKindSet(kindMask) : nullptr;
    return Next();
}

Object* SceneObjectIterator::Next() {
    if (mScene == nullptr) {
        return nullptr;
    }
    if (mSet != nullptr) {
        // The position indexes the live set. If an entry already passed is removed during the
        // walk, the rest shift down and one object is skipped; the table scan below also uses a
        // plain index.
        return mPosition < mSet->GetCount() ? (*mSet)[mPosition++] : nullptr;
    }
    while (mPosition < mScene->GetObjectCount()) {
        Object* object = mScene->GetObjectAt(mPosition++);
        if (Accepts(object)) {
            return object;
        }
    }
    return nullptr;
}

#pragma once

// Scene: one world of the game. A named, reference-counted object owning
// the objects placed in it (by a u32 id, 0 invalid; ids with the top bit
// belong to runtime objects and keep their value), the tags naming some of
// them, the ids of the users present, the active camera, the environment
// settings with their texture slots, five managers (music player,
// navigation mesh, dynamics manager, light-map manager, sector manager)
// and an optional terrain. The last Release deletes it (it must come from
// MEM_NEW); the SceneFactory names, lists and shares scenes.
//
// Sections: [LIFETIME] [OBJECTS] [KIND SETS] [TAGS] [USERS] [CAMERA]
// [ENVIRONMENT] [MANAGERS] [PARTICLES] [QUERIES] [LOADING AND UPDATE] [OCEAN]
// (queries in SceneQueries.cpp, update in SceneUpdate.cpp, sensors in
// SceneSensors.cpp, particle queries in SceneParticleQueries.cpp, ocean in
// SceneOcean.cpp and SceneOceanFile.cpp).

#include <atomic>

#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/SceneEnvironment.h"
#include "EngineCore/HighLevel/Scene/SceneOcean.h"
#include "EngineCore/HighLevel/Scene/SceneSensors.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstanceStep.h"

class AIMessageQueue;
class File;
class GFXMeshInstance;
class GFXVertexBuffer;
class GFXPixelMap;
class GFXTexture;
class Object;
struct Frustum;
class SceneDynamicsManager;
class SceneFactory;
class SceneLightmapManager;
class SceneMusicPlayer;
class SceneNavigationMesh;
class SceneEditTool;
class SceneSectorManager;
class Terrain;
struct ScenePreloadState;

using SceneObjectList = Array<Object*, kMemoryTagObjects>;

class Scene : public RefCounted, public ParticleSceneQueries {
public:
    enum : u32 {
        kFlagLoaded = 0x2,
        kFlagNamed = 0x4,
        kFlagSuspended = 0x10,
        kFlagSuspensionPending = 0x20,
    };
    enum : u32 {
        kRuntimeIDBit = 0x80000000u,
        // The 15 kind sets: ten attribute bits, then five controllers.
        kKindSetCount = 15,
    };

    // [LIFETIME]
    // Makes the managers (see SetManagerMakers); a manager that cannot be
    // made stays null and is skipped from then on.
    Scene();
    // Reset, then the managers; logs "Closed Scene" for a named scene and
    // leaves its factory's list.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    void Release() override {
        if (--mRefCount <= 0) {
            Scene* self = this;
            MEM_DELETE(self);
        }
    }

    // The name hash (CRC-32 of the name), the scene's key.
    u32 GetID() const { return mID; }
    void SetID(u32 id) { mID = id; }
    const String& GetName() const { return mName; }
    void SetName(const String& name) { mName.Set(name); }
    u32 GetFlags() const { return mFlags; }
    void SetFlag(u32 flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
    bool IsLoaded() const { return (mFlags & kFlagLoaded) != 0; }
    void SetLoaded(bool loaded) { SetFlag(kFlagLoaded, loaded); }
    u8 GetFileFormat() const { return mFileFormat; }
    // The factory that listed the scene; null for a scene made elsewhere.
    SceneFactory* GetFactory() const { return mFactory; }
    void SetFactory(SceneFactory* factory) { mFactory = factory; }

    // Back to the initial state of a cleared scene: users, camera, texture
    // slots, managers, objects, terrain and tables emptied, settings to
    // their reset values; the factory's reset callback last.
    virtual void Reset();
    // Every object reset and re-placed in its sector, then the dynamics
    // manager and the music player reset.
    virtual void Reinitialize();

    // [OBJECTS]
    // Adds the object under a fresh id (or its own top-bit id), then its
    // group children; false for a used id or when a child fails.
    virtual bool AddObject(Object* object);
    // Adds the object under the id it has; false for 0 or a used id.
    bool AddObjectKeepingID(Object* object);
    // Removes the object and its tag; recursive takes its group children
    // too, else they are detached. False when it is not in the scene.
    virtual bool RemoveObject(Object* object, bool recursive);
    // The scene's object with that id, or null.
    virtual Object* GetObjectByID(u32 objectId) const;
    // Every object leaves, tags and camera go, next id back to 1. Waits
    // for the particle updater to go idle first.
    void RemoveAllObjects();
    // 1 + the greatest id in use below the top bit; 1 when none.
    void RecomputeNextObjectID();
    u32 GetNextObjectID() const { return mNextObjectID; }
    u32 GetObjectCount() const { return mObjects.GetCount(); }
    // In id order; null past the count.
    Object* GetObjectAt(u32 index) const { return index < mObjects.GetCount() ? mObjects.GetValueAt(index) : nullptr; }
    // Objects of the kind mask (see SceneObjectIterator) that are
    // temporary or top-bit; that are neither nor parented.
    i32 CountRuntimeObjects(u32 kindMask) const;
    i32 CountSavedObjects(u32 kindMask) const;
    // Clears the active bit of every active object and deactivates it.
    virtual void DeactivateObjects();
    // Every object asks the sector manager for its sector, in id order.
    void UpdateObjectSectors();

    // [KIND SETS]
    // Puts a member object into the sets of its attribute and controller
    // bits and out of the others; nothing for an object not in the scene.
    void UpdateObjectKindLists(Object* object);
    // Set 0-9: attribute bit 1 << i; 10-14: AI, animation, dynamics,
    // navigation, sound. Kept in id order.
    const SceneObjectList& GetKindSet(u32 index) const { return mKindSets[index < kKindSetCount ? index : 0]; }
    // The set of one attribute bit, or null for any other mask.
    const SceneObjectList* FindAttributeKindSet(u32 mask) const;
    // Whether an object with that attribute bit is in the scene.
    bool HasObjectOfKind(u32 attributeBit) const;

    // [TAGS]
    // True when the tag names the object already; false with a warning
    // when it names another, or when no object has the id. A second tag
    // replaces the first; the first tag takes a reference on the object.
    bool SetObjectTag(const String& tag, u32 objectId);
    // Drops the tag and its reference; false for an unknown tag.
    bool RemoveTag(const String& tag);
    Object* GetTaggedObject(const String& tag) const;
    // The object's tag, or null when it has none.
    const String* GetObjectTag(const Object* object) const;
    u32 GetTagCount() const { return mTagsByName.GetCount(); }
    // Tags in their sorted order; empty past the count.
    const String& GetTagAt(u32 index) const;
    Object* GetTaggedObjectAt(u32 index) const {
        return index < mTagsByName.GetCount() ? mTagsByName.GetValueAt(index) : nullptr;
    }

    // [USERS]
    // Ids of the users present, each once, ascending.
    void ClearUserIDs() { mUserIDs.Clear(false); }
    void AddUserID(u32 id);
    void RemoveUserID(u32 id);
    bool HasUserID(u32 id) const;
    u32 GetUserIDCount() const { return mUserIDs.GetCount(); }
    u32 GetUserIDAt(u32 index) const { return index < mUserIDs.GetCount() ? mUserIDs[index] : 0; }

    // [CAMERA]
    // Takes a reference on the camera, releases the previous one, and
    // settles the objects' distance fades from the new one.
    virtual void SetActiveCamera(Object* camera);
    virtual Object* GetActiveCamera() const { return mActiveCamera; }
    // Every object with a drawn attribute and distance fade on settles its
    // fade at its distance from the camera.
    void SnapObjectFades();
    // The viewpoints the terrain picks its detail from; emptied before
    // each render. Not counted.
    virtual void ClearExtraCameras() { mTerrainViewers.Clear(false); }
    virtual void AddExtraCamera(Object* camera);
    u32 GetExtraCameraCount() const { return mTerrainViewers.GetCount(); }
    Object* const* GetExtraCameras() const { return mTerrainViewers.GetItems(); }
    Object* GetExtraCameraAt(u32 index) const {
        return index < mTerrainViewers.GetCount() ? mTerrainViewers[index] : nullptr;
    }

    // [ENVIRONMENT]
    const SceneEnvironment& GetEnvironment() const { return mEnvironment; }
    // For plain stores (fog, colours, parameters); textures only through
    // the slot setters below.
    SceneEnvironment& EditEnvironment() { return mEnvironment; }
    // True the first time the settings function of this slot asks for this
    // scene: its bad arguments are reported once per scene, however many
    // scenes a script sets.
    bool TakeFirstSettingReport(u32 slot);
    // The editing tool; none in this program, only hosts and tests set one.
    SceneEditTool* GetEditTool() const { return mEditTool; }
    // The scene owns the tool from now on and destroys it with destroyTool
    // (when it is replaced or the scene goes); a previous tool is
    // destroyed first. The tool's own type lives above this folder, hence
    // the destroy function.
    using EditToolDestroyer = void (*)(SceneEditTool* tool);
    void SetEditTool(SceneEditTool* tool, EditToolDestroyer destroyTool);

    // Texture slots: one reference on the new resource, the old one
    // released; nothing when unchanged.
    void SetBackgroundTexture(GFXTexture* texture);
    void SetBackgroundPixelMap(GFXPixelMap* pixelMap);
    // False for a slot outside 0-5.
    bool SetSkyBoxTexture(u32 slot, GFXTexture* texture);
    GFXTexture* GetSkyBoxTexture(u32 slot) const {
        return slot < SceneEnvironment::kSkyBoxFaceCount ? mEnvironment.SkyBoxTextures[slot] : nullptr;
    }
    // A non-volume texture is refused with a warning. Otherwise the
    // current table becomes the previous one and the fade restarts.
    void SetColorGradingLUT(GFXTexture* texture);

    void SetBloomIntensity(float v) { mEnvironment.BloomIntensity = SceneEnvironment::Clamp(v, 0.0f, 3.0f); }
    void SetBloomThreshold(float v) { mEnvironment.BloomThreshold = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetBloomParameterA(float v) { mEnvironment.BloomParameterA = SceneEnvironment::Clamp(v, 1.0f, 3.0f); }
    void SetBloomParameterB(float v) { mEnvironment.BloomParameterB = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetBloomParameterC(float v) { mEnvironment.BloomParameterC = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect1Intensity(float v) {
        mEnvironment.PostEffect1Intensity = SceneEnvironment::Clamp(v, 0.0f, 1.0f);
    }
    void SetPostEffect1Red(float v) { mEnvironment.PostEffect1Color[0] = SceneEnvironment::Clamp(v, 0.0f, 2.0f); }
    void SetPostEffect1Green(float v) { mEnvironment.PostEffect1Color[1] = SceneEnvironment::Clamp(v, 0.0f, 2.0f); }
    void SetPostEffect1Blue(float v) { mEnvironment.PostEffect1Color[2] = SceneEnvironment::Clamp(v, 0.0f, 2.0f); }
    void SetPostEffect2Intensity(float v) {
        mEnvironment.PostEffect2Intensity = SceneEnvironment::Clamp(v, 0.0f, 1.0f);
    }
    void SetPostEffect2Red(float v) { mEnvironment.PostEffect2Color[0] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect2Green(float v) { mEnvironment.PostEffect2Color[1] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect2Blue(float v) { mEnvironment.PostEffect2Color[2] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetColorGradingIntensity(float v) {
        mEnvironment.ColorGradingIntensity = SceneEnvironment::Clamp(v, 0.0f, 1.0f);
    }
    void SetColorGradingTransitionTime(float v) {
        mEnvironment.ColorGradingTransitionTime = SceneEnvironment::Clamp(v, 0.0f, 8.0f);
    }
    void SetColorGradingParameter(u8 v) { mEnvironment.ColorGradingParameter = v; }
    void SetPostEffect9Factor(float v) { mEnvironment.PostEffect9Factor = SceneEnvironment::Clamp(v, -1.0f, 100.0f); }
    void SetPostEffect14Factor(float v) { mEnvironment.PostEffect14Factor = SceneEnvironment::Clamp(v, 0.0f, 100.0f); }
    void SetPostEffect4Intensity(float v) {
        mEnvironment.PostEffect4Intensity = SceneEnvironment::Clamp(v, 0.0f, 1.0f);
    }
    void SetPostEffect4Red(float v) { mEnvironment.PostEffect4Color[0] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect4Green(float v) { mEnvironment.PostEffect4Color[1] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect4Blue(float v) { mEnvironment.PostEffect4Color[2] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect6Intensity(float v) {
        mEnvironment.PostEffect6Intensity = SceneEnvironment::Clamp(v, 0.0f, 8.0f);
    }
    void SetPostEffect6ParameterA(float v) {
        mEnvironment.PostEffect6ParameterA = SceneEnvironment::Clamp(v, 0.0f, 100.0f);
    }
    void SetPostEffect6ParameterB(float v) {
        mEnvironment.PostEffect6ParameterB = SceneEnvironment::QuantizePostEffect6ParameterB(v);
    }
    void SetPostEffect6ParameterC(float v) {
        mEnvironment.PostEffect6ParameterC = SceneEnvironment::Clamp(v, 0.0f, 1.0f);
    }
    void SetPostEffect6Red(float v) { mEnvironment.PostEffect6Color[0] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect6Green(float v) { mEnvironment.PostEffect6Color[1] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect6Blue(float v) { mEnvironment.PostEffect6Color[2] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect6DistanceA(float v) {
        mEnvironment.PostEffect6DistanceA = SceneEnvironment::Clamp(v, 0.0f, 9999.0f);
    }
    void SetPostEffect6DistanceB(float v) {
        mEnvironment.PostEffect6DistanceB = SceneEnvironment::Clamp(v, 0.0f, 9999.0f);
    }
    void SetPostEffect8Intensity(float v) {
        mEnvironment.PostEffect8Intensity = SceneEnvironment::Clamp(v, 0.0f, 1.0f);
    }
    void SetPostEffect8Red(float v) { mEnvironment.PostEffect8Color[0] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect8Green(float v) { mEnvironment.PostEffect8Color[1] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect8Blue(float v) { mEnvironment.PostEffect8Color[2] = SceneEnvironment::Clamp(v, 0.0f, 1.0f); }
    void SetPostEffect8ParameterA(float v) {
        mEnvironment.PostEffect8ParameterA = SceneEnvironment::Clamp(v, 0.0f, 1.0f);
    }
    void SetPostEffect8ParameterB(float v) {
        mEnvironment.PostEffect8ParameterB = SceneEnvironment::Clamp(v, 0.0f, 4.0f);
    }
    void SetPostEffect8DistanceA(float v) {
        mEnvironment.PostEffect8DistanceA = SceneEnvironment::Clamp(v, 0.0f, 9999.0f);
    }
    void SetPostEffect8DistanceB(float v) {
        mEnvironment.PostEffect8DistanceB = SceneEnvironment::Clamp(v, 0.0f, 9999.0f);
    }
    void SetSkyBoxColor(u32 color) { mEnvironment.SkyBoxColor = color; }
    void SetBackgroundTextureUVOffset(float u, float v) {
        mEnvironment.BackgroundTextureUVOffset[0] = u;
        mEnvironment.BackgroundTextureUVOffset[1] = v;
    }
    void SetBackgroundTextureUVScale(float u, float v) {
        mEnvironment.BackgroundTextureUVScale[0] = u;
        mEnvironment.BackgroundTextureUVScale[1] = v;
    }
    void SetBackgroundTextureAddressingU(u8 mode) { mEnvironment.BackgroundTextureAddressingU = mode; }
    void SetBackgroundTextureAddressingV(u8 mode) { mEnvironment.BackgroundTextureAddressingV = mode; }
    void SetBackgroundTextureFiltering(u8 mode) { mEnvironment.BackgroundTextureFiltering = mode; }

    // [MANAGERS]
    // How a scene makes its managers and terrain; a null entry makes the
    // plain class. Tests install recording ones.
    struct ManagerMakers {
        SceneMusicPlayer* (*musicPlayer)() = nullptr;
        SceneNavigationMesh* (*navigationMesh)() = nullptr;
        SceneDynamicsManager* (*dynamicsManager)() = nullptr;
        SceneLightmapManager* (*lightmapManager)() = nullptr;
        SceneSectorManager* (*sectorManager)() = nullptr;
        Terrain* (*terrain)() = nullptr;
    };
    // Answers the previous makers.
    static ManagerMakers SetManagerMakers(const ManagerMakers& makers);

    SceneMusicPlayer* GetMusicPlayer() const { return mMusicPlayer; }
    SceneNavigationMesh* GetNavigationMesh() const { return mNavigationMesh; }
    SceneDynamicsManager* GetDynamicsManager() const { return mDynamicsManager; }
    SceneLightmapManager* GetLightmapManager() const { return mLightmapManager; }
    SceneSectorManager* GetSectorManager() const { return mSectorManager; }
    // Replace the scene's own mesh or manager by one the caller keeps
    // (null: none); the scene destroys only what it made.
    void SetNavigationMesh(SceneNavigationMesh* mesh);
    void SetDynamicsManager(SceneDynamicsManager* manager);

    Terrain* GetTerrain() const { return mTerrain; }
    // Replaces any terrain by a new one owned by the scene; false when it
    // cannot be made.
    bool CreateTerrain();
    void DestroyTerrain();

    // [PARTICLES]
    // What the particle steps of the scene's emitters ask, handed out on
    // the main thread each update; the ambient colour the steps read is
    // the one of the last hand-out. Terrain queries may run on the
    // particle updater; collider ones run on the main thread only.
    ParticleSceneQueries* GetParticleSceneQueries();
    u32 GetParticleAmbientColour() const override;
    bool HasParticleTerrain() const override;
    bool GetParticleTerrainHeightAndNormal(float x, float z, float& height, Vector3& normal) const override;
    bool HasParticleColliders() const override;
    void LockParticleColliders() override;
    void UnlockParticleColliders() override;
    bool CastParticleRay(const Vector3& from, const Vector3& direction, float length, Vector3& normal) override;

    // [QUERIES]
    // Nearest sensor hit on the segment: active objects of the sensor set,
    // active sensors of kind 2. Distances are squared from the start. A
    // miss gives false, null, FLT_MAX and id 0.
    struct SensorHit {
        Object* object = nullptr;
        float distanceSquared = 3.4028235e38f;
        u8 sensorID = 0;
    };
    bool CastRaySensors(const Segment& segment, SensorHit& hit);
    // Sensors whose id lies in [lowest, highest].
    bool CastRaySensorsInRange(const Segment& segment, u8 lowest, u8 highest, SensorHit& hit);
    bool CastRaySensorsWithID(const Segment& segment, u8 id, SensorHit& hit);
    // Append the objects of the mask (and, on a segment, whose bounding
    // sphere it touches); true when one was appended.
    bool CollectObjects(u32 kindMask, SceneObjectList& objects) const;
    bool CollectObjectsOnSegment(u32 kindMask, const Segment& segment, SceneObjectList& objects) const;
    // The models of the mask's objects (unless skipObjects) and of the
    // terrain; true when one was appended.
    bool CollectObjectModels(u32 kindMask, ObjectModelList& models, bool skipObjects) const;
    // The {type, name} of what the scene uses: objects of the mask, music,
    // background pixel map, background and sky box textures (slots 3, 1,
    // 5, 4, 0, 2), terrain unless skipped. typeFilter 0x7FFFFFFF takes
    // every type. True when anything was appended.
    bool CollectResources(u32 kindMask, i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels,
                          bool skipTerrain) const;

    // [LOADING AND UPDATE]
    // Scene file, loading and preloading: SceneFile.cpp, SceneLoad.cpp,
    // ScenePreload.cpp.
    enum : u8 { kFileVersion = 42 };
    // Reads the scene's file (the one preloading opened, if any) and
    // finishes the scene; true when loaded already.
    virtual bool Load();
    // Writes root + "Scenes/" + name + ".scn" after repairing the ids.
    bool Save();
    // Opens root + directory + "Scenes/" + file part + ".scn" and reads
    // its magic and version byte.
    bool OpenFile(File& file, u8& version);
    // The sections of an opened file; false when the file ends early or a
    // section chunk runs past its end.
    bool ReadFile(File& file, u8 version);
    bool WriteFile(File& file);
    // Objects whose id differs from their table key: repaired, or
    // reported and false.
    bool CheckIntegrity(bool repair);
    // Appends the file's resource list to the pending entries; the read
    // position is kept.
    bool ReadPreloadList(File& file, u8 version);
    void BuildLoadPath(String& path) const;
    void BuildSavePath(String& path) const;

    // Background loading: the scene file, the model files named, then
    // every listed resource, stepsPerFrame per frame (0 acts as 1).
    virtual bool StartPreloading(const Array<String>* modelNames, u32 stepsPerFrame);
    // One step; the progress, -1 when preloading failed.
    virtual float UpdatePreloading();
    // 1 when loaded; 0 while the scene or model files are pending; else
    // the loaded share, at most 0.99 until every entry is handled.
    virtual float GetPreloadingProgress() const;
    // Releases what preloading holds and closes its file; with
    // releaseModels the models kept by the load go too.
    virtual void ClearPreloadState(bool releaseModels);
    const ScenePreloadState* GetPreloadState() const { return mPreload; }

    // The frame's update (SceneUpdate.cpp): dynamics, object activation and
    // controllers, colour-grading fade, sensor contacts, ocean, music. A
    // second call with the same frame number does nothing, so a scene
    // shared by users is updated once; frame -1 always updates. Nothing
    // while the kernel is stopping; only the music while suspended.
    void Update(float frameTime, i32 frame);
    // Brings the transforms and bounds of the unparented objects (and
    // their groups) up to date; the renderer calls it before drawing.
    void UpdateObjectTransforms();
    // Suspending holds the game's object messages at the next update;
    // resuming hands them back to its delayed queue.
    void SetSuspended(bool suspended);
    bool IsSuspended() const { return (mFlags & kFlagSuspended) != 0; }
    const Buffer& GetHeldMessages() const { return mHeldMessages; }
    // Sensor contacts of this frame's sensor objects become begin, ongoing
    // and end events of the objects' AI models (SceneSensors.cpp). Nothing
    // without a current game's message queue.
    virtual void UpdateSensorCollisions();
    // The active objects with an active sensor, collected by the update.
    const SceneObjectList& GetSensorObjects() const { return mSensorObjects; }
    const SceneSensorContacts& GetSensorContacts() const { return mSensorContacts; }
    // Activation by visibility: out of view when the sphere lies wholly
    // behind one plane, else when the box test says so.
    static bool IsInView(const Frustum& view, const Sphere& sphere, const Box& box);
    // Animates the ocean (SceneOcean.cpp).
    virtual void UpdateOcean(float frameTime);

    // [OCEAN] (SceneOcean.cpp, SceneOceanFile.cpp)
    // N a power of two up to 128, sizes finite and above 0; true when the
    // ocean exists afterwards. Replaces any ocean, keeping its foam.
    bool CreateOcean(u16 gridSize, float cellSize, float patchSize);
    // Waits for a running step, then frees the ocean; the settings stay.
    void DestroyOcean(bool keepFoamTexture);
    bool HasOcean() const { return mOcean.MeshInstance != nullptr; }
    // One spectrum step at the time of the request (or OceanTime).
    void ComputeOceanStep();
    bool IsOceanBusy() const { return mOcean.Busy.load(std::memory_order_acquire) != 0; }
    // Set by the updater thread's Post before the request is queued.
    void SetOceanBusy(bool busy) { mOcean.Busy.store(busy ? 1 : 0, std::memory_order_release); }
    float GetOceanHeightAt(float x, float z);
    Vector3 GetOceanNormalAt(float x, float z);
    const SceneOceanSettings& GetOceanSettings() const { return mOceanSettings; }
    // For the plain stores (level, time scale, tilings, fresnel, ...).
    SceneOceanSettings& EditOceanSettings() { return mOceanSettings; }
    void SetOceanWaveHeight(float height);
    void SetOceanColor(u32 color);
    void SetOceanWaterColor(u32 color);
    void SetOceanFogDensity(float density);
    void SetOceanFoamTexture(GFXTexture* texture);
    void SetOceanRefractionFromFrame(bool fromFrame);
    GFXMeshInstance* GetOceanMeshInstance() const { return mOcean.MeshInstance; }
    Object* GetOceanReflectionObject() const { return mOcean.Reflection; }
    GFXTexture* GetOceanNormalMapTexture() const { return mOcean.NormalMap; }
    GFXTexture* GetOceanFoamTexture() const { return mOcean.FoamTexture; }
    // The step's outputs; read them only while not busy.
    const SceneOceanRuntime& GetOceanRuntime() const { return mOcean; }
    // The section at the file's position, in its own chunk; false when
    // the chunk cannot be begun or its content is cut short.
    bool WriteOceanSection(File& file);
    bool ReadOceanSection(File& file, u8 version);
    // The same without the chunk, for a reader that frames it.
    bool WriteOceanContent(File& file) const;
    bool ReadOceanContent(File& file, u8 version);

protected:
    // Everything of Update after the frame and stop checks.
    virtual void UpdateContent(float frameTime);

private:
    bool AddObjectWithID(Object* object, bool keepID);
    void RemoveFromKindSets(Object* object);
    void SetTextureSlot(GFXTexture*& slot, GFXTexture* texture);
    bool CastSensors(const Segment& segment, u32 lowest, u32 highest, SensorHit& hit);
    void ResetScene();
    void DestroyManagers();
    // SceneFile.cpp, SceneLoad.cpp, ScenePreload.cpp.
    ScenePreloadState& EditPreloadState();
    void FreePreloadState();
    float UpdateSceneFilePhase();
    float UpdateModelPhase();
    float UpdateResourcePhase();
    void ReleaseTextures();
    // Index of the object in the reverse tag map, or -1.
    i32 FindTagOwner(const Object* object) const;
    // The current game's message queue (through the script runtime's link),
    // or null.
    static AIMessageQueue* CurrentMessageQueue();
    // The object loop of the update, with and without a camera.
    void UpdateObjectsFromCamera(float frameTime, Object* camera);
    void UpdateObjectsWithoutCamera(float frameTime);
    void CollectSensorObject(Object* object);
    void DetectSensorContacts();
    void TestSensorPair(Object* a, Object* b);
    // The ocean's vertex pass (heights, then normals or colours); the
    // buffer is locked for reading and writing.
    void WriteOceanVertices(GFXVertexBuffer* vertices, const Vector3& eye, Object* camera);
    // Bilinear sample of the ocean's positions or normals; false outside.
    bool SampleOcean(float x, float z, bool normal, Vector3& out);

    // What the pair filters read of an object, copied so the sweep scans
    // one array instead of the objects.
    struct SensorSweepEntry {
        float nearest;
        float farthest;
        Box box;
        i32 sector;
        bool hasAI;
        Object* object;
    };

    u32 mID = 0;
    String mName;
    u32 mNextObjectID = 1;
    Object* mActiveCamera = nullptr;
    SortedHashTable<u32, Object*, kMemoryTagObjects> mObjects;
    SortedHashTable<String, Object*, kMemoryTagObjects> mTagsByName;
    // Object -> tag, objects in address order.
    Array<Object*, kMemoryTagObjects> mTagOwners;
    Array<String, kMemoryTagObjects> mTagOwnerTags;
    Array<u32, kMemoryTagObjects> mUserIDs;
    SceneObjectList mTerrainViewers;
    SceneObjectList mKindSets[kKindSetCount];
    SceneMusicPlayer* mMusicPlayer = nullptr;
    SceneNavigationMesh* mNavigationMesh = nullptr;
    SceneDynamicsManager* mDynamicsManager = nullptr;
    SceneLightmapManager* mLightmapManager = nullptr;
    SceneSectorManager* mSectorManager = nullptr;
    bool mOwnsNavigationMesh = false;
    bool mOwnsDynamicsManager = false;
    Terrain* mTerrain = nullptr;
    SceneEnvironment mEnvironment;
    // Slots of the settings functions that reported a bad argument here.
    Array<u32, kMemoryTagObjects> mReportedSettings;
    // The ambient colour as the particle steps read it.
    std::atomic<u32> mParticleAmbient{0x808080FFu};
    SceneOceanSettings mOceanSettings;
    SceneOceanRuntime mOcean;
    i32 mLastUpdateFrame = -1;
    // Ids of the objects at the start of the object loop.
    Array<u32, kMemoryTagObjects> mUpdateSnapshot;
    SceneObjectList mSensorObjects;
    Array<SensorSweepEntry, kMemoryTagObjects> mSensorSweep;
    SceneSensorContacts mSensorContacts;
    Buffer mHeldMessages;
    u32 mFlags = 0;
    u8 mFileFormat = 3;
    SceneFactory* mFactory = nullptr;
    ScenePreloadState* mPreload = nullptr;
    SceneEditTool* mEditTool = nullptr;
    EditToolDestroyer mDestroyEditTool = nullptr;
};

// Walks a scene's objects of a kind mask: 0x7FFFFFFF every object in id
// order; one attribute bit the members of its set; any other mask the
// objects whose attribute bits meet it (0: the objects without any).
class SceneObjectIterator {
public:
    explicit SceneObjectIterator(const Scene* scene) : mScene(scene) {}
    // Null when there is none.
    Object* First(u32 kindMask);
    Object* Next();

private:
    bool Accepts(const Object* object) const;

    const Scene* mScene;
    u32 mMask = 0;
    const SceneObjectList* mSet = nullptr;
    u32 mPosition = 0;
};

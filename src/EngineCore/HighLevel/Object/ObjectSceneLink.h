#pragma once

// ObjectSceneLink: what objects and their attributes ask of the scene they
// are in, which lives in a folder that includes this one and not the other
// way round. The scene installs its implementation when the first scene is
// made; with none installed a scene has no mesh, no dynamics manager and
// no objects, and takes none.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class NAVMesh;
class Object;
class ParticleSceneQueries;
class Scene;
class SceneDynamicsManager;

// Callers pass a scene, never null.
class ObjectSceneLink {
public:
    virtual ~ObjectSceneLink() = default;

    // The scene's lists of objects by kind follow the object's attributes.
    virtual void UpdateObjectKindLists(Scene* scene, Object* object) = 0;
    virtual NAVMesh* GetNavigationMesh(const Scene* scene) = 0;
    virtual SceneDynamicsManager* GetDynamicsManager(const Scene* scene) = 0;
    // The scene's object of that id, or null.
    virtual Object* GetObjectByID(const Scene* scene, u32 objectId) = 0;
    virtual bool AddObject(Scene* scene, Object* object) = 0;
    virtual bool RemoveObject(Scene* scene, Object* object, bool recursive) = 0;
    // Places the object in the scene's sector that holds its bounds.
    virtual void UpdateObjectSector(Scene* scene, Object* object) = 0;
    // What the scene's particle emitters ask of it, or null.
    virtual ParticleSceneQueries* GetParticleSceneQueries(Scene* scene) = 0;

    // The installed link, else one answering as above.
    static ObjectSceneLink* Get();
    // Null puts the default back.
    static void Install(ObjectSceneLink* link);
};

/*
 * Doubles for the parts of a scene that turn calls into text, so a test can compare the order and
 * arguments of calls as a list of strings. The overridden void methods write a line and do not
 * call the base method, which leaves out the real work behind them. Methods that are not
 * overridden keep the base behaviour. ScopedSceneRecorders has the doubles made in place of the
 * normal parts while it lives.
 */
#pragma once

// Recording managers, terrain and animation controller for scene tests:
// each call is appended to one journal. Installed for the life of a
// ScopedSceneRecorders.

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneLightmapManager.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"

namespace scene_recorders {

std::vector<std::string>& Journal();
// A time step as "%g" prints it.
std::string Seconds(float dt);

// A destructor line starts with a tilde, so "~music" can be told from "music clear". Collecting
// resources leaves no line.
class Music : public SceneMusicPlayer {
public:
    ~Music() override { Journal().push_back("~music"); }
    void Clear() override { Journal().push_back("music clear"); }
    void Reset() override { Journal().push_back("music reset"); }
    void Update(float dt) override { Journal().push_back("music update " + Seconds(dt)); }
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) override;
};

// Records nothing but its end; other calls run the base class.
class Navigation : public SceneNavigationMesh {
public:
    ~Navigation() override { Journal().push_back("~navigation"); }
};

class Dynamics : public SceneDynamicsManager {
public:
    ~Dynamics() override { Journal().push_back("~dynamics"); }
    void ResetWorld() override { Journal().push_back("dynamics reset world"); }
    void Reset() override { Journal().push_back("dynamics reset"); }
    void Update(float dt) override { Journal().push_back("dynamics update " + Seconds(dt)); }
};

class Lightmaps : public SceneLightmapManager {
public:
    ~Lightmaps() override { Journal().push_back("~lightmaps"); }
    void RemoveAll() override { Journal().push_back("lightmaps remove all"); }
};

class Sectors : public SceneSectorManager {
public:
    ~Sectors() override { Journal().push_back("~sectors"); }
    void Clear() override { Journal().push_back("sectors clear"); }
    // The object must not be null, since its ID is read. Its sector stays as it was, because the
    // base lookup does not run.
    void UpdateObjectSector(Object* object, const Box* box = nullptr) override {
        (void)box;
        Journal().push_back("sector " + std::to_string(object->GetID()));
    }
};

// Writes "terrain" in the journal; "ground" is the name of the resource it reports.
class Ground : public Terrain {
public:
    ~Ground() override { Journal().push_back("~terrain"); }
    void Clear() override { Journal().push_back("terrain clear"); }
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) override;
};

class Animation : public AnimController {
public:
    void Update(float dt, Object* cameraObject, bool force) override;
};

// Installs the recording makers (with fail, makers that answer null) and
// the recording animation controller; the previous ones come back at the
// end.
class ScopedSceneRecorders {
public:
    // With fail, the six scene makers answer null, but the animation controller is still the
    // recording one.
    explicit ScopedSceneRecorders(bool fail = false);
    ~ScopedSceneRecorders();
    // A copy would put the saved makers back a second time.
    ScopedSceneRecorders(const ScopedSceneRecorders&) = delete;
    ScopedSceneRecorders& operator=(const ScopedSceneRecorders&) = delete;

private:
    Scene::ManagerMakers mPrevious;
};

}  // namespace scene_recorders

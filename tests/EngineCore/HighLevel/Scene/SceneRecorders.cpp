/*
 * Swaps the makers that Scene and Object use for their managers and controllers, so that tests get
 * doubles writing to one shared journal. A ScopedSceneRecorders installs the makers and empties
 * the journal, and the doubles then append lines as they are called. It has to exist before the
 * scenes and controllers it should affect are made. The journal can still be read after it has
 * ended.
 */
#include "SceneRecorders.h"

#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace scene_recorders {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

std::string Seconds(float dt) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(dt));
    return text;
}

// A filter other than all types or 13 stops at the first test, so the list stays untouched and the
// answer is false.
bool Music::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool) {
    return (typeFilter == Resource::kAllTypes || typeFilter == 13) && AddResourceReference(list, 13, String("tune"));
}

bool Ground::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool, bool) {
    return (typeFilter == Resource::kAllTypes || typeFilter == 1) && AddResourceReference(list, 1, String("ground"));
}

// The base update does not run: Update(0.5f, nullptr, true) just leaves "animate 0.5 none 1".
void Animation::Update(float dt, Object* cameraObject, bool force) {
    char line[64];
    std::snprintf(line, sizeof line, "animate %g %s %u", static_cast<double>(dt), cameraObject ? "camera" : "none",
                  force ? 1u : 0u);
    Journal().push_back(line);
}

namespace {

template <typename T, typename Base>
Base* MakeOne() {
    return MEM_NEW(kMemoryTagObjects, T);
}

// Stands for a maker that fails: the caller gets null in place of a manager.
template <typename Base>
Base* MakeNone() {
    return nullptr;
}

AnimController* MakeAnimation() {
    return MEM_NEW(kMemoryTagAnimations, Animation);
}

}  // namespace

ScopedSceneRecorders::ScopedSceneRecorders(bool fail) {
    Scene::ManagerMakers makers;
    if (fail) {
        makers.musicPlayer = &MakeNone<SceneMusicPlayer>;
        makers.navigationMesh = &MakeNone<SceneNavigationMesh>;
        makers.dynamicsManager = &MakeNone<SceneDynamicsManager>;
        makers.lightmapManager = &MakeNone<SceneLightmapManager>;
        makers.sectorManager = &MakeNone<SceneSectorManager>;
        makers.terrain = &MakeNone<Terrain>;
    } else {
        makers.musicPlayer = &MakeOne<Music, SceneMusicPlayer>;
        makers.navigationMesh = &MakeOne<Navigation, SceneNavigationMesh>;
        makers.dynamicsManager = &MakeOne<Dynamics, SceneDynamicsManager>;
        makers.lightmapManager = &MakeOne<Lightmaps, SceneLightmapManager>;
        makers.sectorManager = &MakeOne<Sectors, SceneSectorManager>;
        makers.terrain = &MakeOne<Ground, Terrain>;
    }
    mPrevious = Scene::SetManagerMakers(makers);
    Object::ControllerMakers controllers;
    controllers.animation = &MakeAnimation;
    Object::SetControllerMakers(controllers);
    // Drops the lines of earlier tests, as the journal is one static vector.
    Journal().clear();
}

ScopedSceneRecorders::~ScopedSceneRecorders() {
    Scene::SetManagerMakers(mPrevious);
    Object::SetControllerMakers(Object::ControllerMakers());
}

}  // namespace scene_recorders

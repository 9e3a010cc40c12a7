#include "SamplePack.h"

#include "SampleMusic.h"
#include "SamplePowers.h"
#include "SampleSkeleton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/TextScrambler.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/CameraSettingsCheck.h"
#include "support/FontFileWriter.h"
#include "support/GameFileWriter.h"
#include "support/HudTemplateText.h"
#include "support/MemoryFile.h"
#include "support/MenuSettingsCheck.h"
#include "support/ModelDefaults.h"
#include "support/OggFixtures.h"
#include "support/PackWriter.h"
#include "support/PowerSettingsCheck.h"
#include "support/SampleHUD.h"
#include "support/SampleTerrain.h"
#include "support/TempDir.h"
#include "support/TheoraClipWriter.h"
#include "support/UnitSettingsCheck.h"

namespace sample_pack {

// The showcase row (kShowcaseUnits) added to the level scene; what it
// returns holds the row's objects and resources until the scene is
// written. Null, with *error set, when a unit cannot be made.
std::shared_ptr<void> AddShowcaseRow(ObjectFactory& objects, Scene& scene, std::string* error);

namespace {

// The directional light shines along its -Z: down and away from the
// camera's side, so the three faces in view get three shades.
constexpr Vector3 kLightPosition = {4.0f, 6.0f, 3.0f};

// The AI model file version the engine writes and reads.
constexpr u8 kModelFileVersion = 10;

std::vector<u8> ToBytes(const std::string& text) {
    return std::vector<u8>(text.begin(), text.end());
}

// Releases a reference-counted engine object at scope exit.
template <typename T>
struct Releaser {
    void operator()(T* object) const {
        if (object != nullptr) {
            object->Release();
        }
    }
};
template <typename T>
using Held = std::unique_ptr<T, Releaser<T>>;

bool MakeMesh(Held<GFXMesh>* out) {
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return false;
    }
    out->reset(mesh);
    mesh->SetName(String(kBoxName));
    GFXMeshSubset* subset = mesh->AddSubset();
    return subset != nullptr && GFXMeshGenerator::Get().BuildBox(subset, {kBoxSide, kBoxSide, kBoxSide}, BoxCentre());
}

bool MakeMaterial(Held<GFXMaterial>* out) {
    GFXMaterial* material = nullptr;
    if (!GFXMaterial::Create(&material)) {
        return false;
    }
    out->reset(material);
    material->SetName(String(kBoxName));
    material->SetLit(true);
    material->SetDiffuseColor(kBoxDiffuseColor);
    material->SetAmbientColor(kBoxAmbientColor);
    material->SetExtraByte(kTowerSurface);
    return true;
}

// The bytes a writer put into a memory file; empty when it failed.
template <typename Writer>
std::string WriteToMemory(Writer write) {
    File file;
    if (!OpenMemoryFile(file, "") || !write(file)) {
        return {};
    }
    return MemoryFileBytes(file);
}

Object* MakeObject(ObjectFactory& objects, u32 kinds, u32 id, const Vector3& position, const Quaternion& rotation) {
    Object* object = objects.CreateObject(kinds, id);
    if (object != nullptr) {
        // Authored objects are saved shown.
        object->SetStateFlag(Object::kStateVisible, true);
        object->GetTransform().SetTranslation(position, Transform::kSpaceParent);
        object->GetTransform().SetRotation(rotation, Transform::kSpaceParent);
    }
    return object;
}

// A new object of those kinds made the parent group's last child, which
// holds it; null when the parent is no group.
Object* AddChildObject(ObjectFactory& objects, Object* parent, u32 kinds, u32 id, const Vector3& at) {
    ObjectGroupAttributes* group = parent != nullptr ? parent->GetGroupAttributes() : nullptr;
    Held<Object> made(MakeObject(objects, kinds, id, at, Quaternion::Identity()));
    if (group == nullptr || made == nullptr || !group->AddChild(made.get(), false, -1)) {
        return nullptr;
    }
    return made.get();
}

bool MakeGroundMesh(Held<GFXMesh>* out) {
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return false;
    }
    out->reset(mesh);
    mesh->SetName(String(kGroundName));
    GFXMeshSubset* subset = mesh->AddSubset();
    return subset != nullptr && GFXMeshGenerator::Get().BuildBox(subset, {kGroundSide, kGroundThickness, kGroundSide},
                                                                 {0.0f, -kGroundThickness / 2.0f, 0.0f});
}

bool MakeGroundMaterial(Held<GFXMaterial>* out) {
    GFXMaterial* material = nullptr;
    if (!GFXMaterial::Create(&material)) {
        return false;
    }
    out->reset(material);
    material->SetName(String(kGroundName));
    material->SetLit(true);
    material->SetDiffuseColor(kGroundDiffuseColor);
    material->SetAmbientColor(kGroundDiffuseColor);
    material->SetExtraByte(kGroundSurface);
    return true;
}

// A scene's saved bytes: a shape object of the mesh (when given), tagged
// shapeTag, under a directional light, and a camera made the scene's active one when
// cameraPosition is given. The objects are taken out of the scene again before it goes.
std::string SceneBytes(ObjectFactory& objects, const char* name, const char* shapeTag, GFXMesh* mesh,
                       GFXMaterial* material, const Vector3* cameraPosition, std::string* error) {
    Scene* made = MEM_NEW(kMemoryTagObjects, Scene);
    if (made == nullptr) {
        *error = "cannot allocate the scene";
        return {};
    }
    Held<Scene> scene(made);
    scene->SetName(String(name));
    if (!sample_music::ListMusic(*scene, name, error)) {
        return {};
    }
    SceneEnvironment& environment = scene->EditEnvironment();
    environment.BackgroundColor = kBackgroundColor;
    environment.AmbientColor = kAmbientColor;

    // Without a mesh, the scene holds the light alone.
    Held<Object> box;
    if (mesh != nullptr) {
        box.reset(MakeObject(objects, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        auto* shape =
            box != nullptr ? static_cast<ObjectShapeAttributes*>(box->GetAttributes(Object::kAttributeShape)) : nullptr;
        if (shape == nullptr || !shape->SetMesh(mesh) || !shape->GetMeshInstance()->SetSubsetMaterial(0, material)) {
            *error = "cannot make the shape object";
            return {};
        }
    }
    Held<Object> light(
        MakeObject(objects, Object::kAttributeLight, 2, kLightPosition, LookRotation(kLightPosition, BoxCentre())));
    auto* lamp =
        light != nullptr ? static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight)) : nullptr;
    if (lamp == nullptr) {
        *error = "cannot make the light object";
        return {};
    }
    lamp->SetType(2);  // directional
    lamp->SetColor(kLightColor);
    lamp->SetFlags(ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive);
    if ((box != nullptr &&
         (!scene->AddObjectKeepingID(box.get()) || !scene->SetObjectTag(String(shapeTag), box->GetID()))) ||
        !scene->AddObjectKeepingID(light.get())) {
        *error = "cannot add the objects to the scene";
        return {};
    }
    Held<Object> camera;
    if (cameraPosition != nullptr) {
        camera.reset(MakeObject(objects, Object::kAttributeCamera, 3, *cameraPosition,
                                LookRotation(*cameraPosition, BoxCentre())));
        if (camera == nullptr || !scene->AddObjectKeepingID(camera.get())) {
            *error = "cannot make the scene's camera";
            scene->RemoveAllObjects();
            return {};
        }
        scene->SetActiveCamera(camera.get());
    }
    const std::string bytes = WriteToMemory([&](File& file) {
        return file.WriteString(String("NcX")) && file.WriteUInt8(Scene::kFileVersion) && scene->WriteFile(file);
    });
    scene->SetActiveCamera(nullptr);
    scene->RemoveAllObjects();
    if (bytes.empty()) {
        *error = "cannot write the scene";
    }
    return bytes;
}

// A mesh of one subset made by build, under that name.
template <typename Build>
bool MakeNamedMesh(const char* name, Held<GFXMesh>* out, Build build) {
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return false;
    }
    out->reset(mesh);
    mesh->SetName(String(name));
    GFXMeshSubset* subset = mesh->AddSubset();
    return subset != nullptr && build(subset);
}

bool MakeColoredMaterial(const char* name, u32 color, bool lit, Held<GFXMaterial>* out) {
    GFXMaterial* material = nullptr;
    if (!GFXMaterial::Create(&material)) {
        return false;
    }
    out->reset(material);
    material->SetName(String(name));
    material->SetLit(lit);
    material->SetDiffuseColor(color);
    material->SetAmbientColor(color);
    return true;
}

// A shape object of the mesh and material, added to the scene under the tag;
// with extraKinds, it carries those attributes too (a collider, say).
Object* AddShape(ObjectFactory& objects, Scene& scene, u32 id, const Vector3& position, GFXMesh* mesh,
                 GFXMaterial* material, const char* tag, u32 extraKinds = 0) {
    Object* object = MakeObject(objects, Object::kAttributeShape | extraKinds, id, position, Quaternion::Identity());
    auto* shape = object != nullptr
                      ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                      : nullptr;
    if (shape == nullptr || !shape->SetMesh(mesh) || !shape->GetMeshInstance()->SetSubsetMaterial(0, material) ||
        !scene.AddObjectKeepingID(object) || !scene.SetObjectTag(String(tag), id)) {
        if (object != nullptr) {
            object->Release();
        }
        return nullptr;
    }
    return object;
}

// Adds the compiled models of the names to the controller, in order.
template <size_t Count>
bool CarryModels(AIController* controller, const char* const (&names)[Count], std::string* error) {
    for (const char* name : names) {
        Held<AIModel> ai(static_cast<AIModel*>(AIModel::Create()));
        if (ai == nullptr) {
            *error = "cannot make the model " + std::string(name);
            return false;
        }
        ai->SetName(String(name));
        if (!ai->BindCompiledModel() || controller->AddModel(ai.get()) == nullptr) {
            *error = "no compiled model " + std::string(name) + " to carry";
            return false;
        }
    }
    return true;
}

// The meshes and materials of the level scene.
// The player's target marker: a small flat box, unlit.
bool MakePlayerMarker(Held<GFXMesh>* mesh, Held<GFXMaterial>* material) {
    return MakeNamedMesh(kPlayerMarkerMesh, mesh,
                         [](GFXMeshSubset* subset) {
                             return GFXMeshGenerator::Get().BuildBox(
                                 subset, {kPlayerMarkerSide, kPlayerMarkerHeight, kPlayerMarkerSide},
                                 {0.0f, kPlayerMarkerHeight / 2.0f, 0.0f});
                         }) &&
           MakeColoredMaterial(kPlayerMarkerMesh, kPlayerMarkerColor, false, material);
}

// A shape object of the marker, made the group's first child.
bool AddMarkerChild(ObjectFactory& objects, ObjectGroupAttributes* group, u32 id, GFXMesh* mesh,
                    GFXMaterial* material) {
    Held<Object> marker(MakeObject(objects, Object::kAttributeShape, id, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
    auto* shape = marker != nullptr
                      ? static_cast<ObjectShapeAttributes*>(marker->GetAttributes(Object::kAttributeShape))
                      : nullptr;
    return shape != nullptr && group != nullptr && shape->SetMesh(mesh) &&
           shape->GetMeshInstance()->SetSubsetMaterial(0, material) && group->AddChild(marker.get(), false, -1);
}

struct LevelResources {
    Held<GFXMesh> ground;
    Held<GFXMaterial> groundMaterial;
    Held<GFXMesh> oceanPlane;
    Held<GFXMaterial> oceanPlaneMaterial;
    Held<GFXMesh> skyDome;
    Held<GFXMaterial> skyDomeMaterial;
    Held<GFXMesh> marker;
    Held<GFXMaterial> markerMaterial;
    // The merged group's boxes wear the sample box.
    GFXMesh* mergeBox = nullptr;
    GFXMaterial* mergeMaterial = nullptr;
    // One box and material per kLevelColliders entry, in order.
    std::vector<Held<GFXMesh>> colliderMeshes;
    std::vector<Held<GFXMaterial>> colliderMaterials;
};

// The merged group: a group at kMergeGroupPosition carrying the merge
// model, its boxes side by side around it; added to the scene.
Object* AddMergeGroup(ObjectFactory& objects, Scene& scene, const LevelResources& resources, std::string* error) {
    Held<Object> group(
        MakeObject(objects, Object::kAttributeGroup, kLevelMergeGroupID, kMergeGroupPosition, Quaternion::Identity()));
    AIController* ai = group != nullptr ? group->CreateAIController() : nullptr;
    const char* const names[] = {"PeltoUtil_MergeChildrenAtLoad"};
    if (ai == nullptr || !CarryModels(ai, names, error)) {
        return nullptr;
    }
    for (u32 i = 0; i < kMergeGroupBoxes; ++i) {
        const float x = (i & 1u) != 0 ? kBoxSide * 0.55f : -kBoxSide * 0.55f;
        const float z = (i & 2u) != 0 ? kBoxSide * 0.55f : -kBoxSide * 0.55f;
        Held<Object> box(MakeObject(objects, Object::kAttributeShape | Object::kAttributeCollider,
                                    kLevelMergeGroupID + 1 + i, {x, 0.0f, z}, Quaternion::Identity()));
        auto* shape =
            box != nullptr ? static_cast<ObjectShapeAttributes*>(box->GetAttributes(Object::kAttributeShape)) : nullptr;
        if (shape == nullptr || !shape->SetMesh(resources.mergeBox) ||
            !shape->GetMeshInstance()->SetSubsetMaterial(0, resources.mergeMaterial) ||
            !group->GetGroupAttributes()->AddChild(box.get(), false, -1)) {
            return nullptr;
        }
    }
    if (!scene.AddObjectKeepingID(group.get())) {
        return nullptr;
    }
    return group.release();
}

// The harbour stones: a group tagged kHarbourStonesTag carrying the
// stones' model, its boxes in a row; added to the scene.
Object* AddHarbourStones(ObjectFactory& objects, Scene& scene, const LevelResources& resources, std::string* error) {
    Held<Object> group(MakeObject(objects, Object::kAttributeGroup, kLevelHarbourStonesID, kHarbourStonesPosition,
                                  Quaternion::Identity()));
    AIController* ai = group != nullptr ? group->CreateAIController() : nullptr;
    const char* const names[] = {"BoatMiniGame_StonesFeedBack"};
    if (ai == nullptr || !CarryModels(ai, names, error)) {
        return nullptr;
    }
    for (u32 i = 0; i < kHarbourStones; ++i) {
        Held<Object> stone(MakeObject(objects, Object::kAttributeShape, kLevelHarbourStonesID + 1 + i,
                                      {static_cast<float>(i) * kBoxSide * 1.2f, 0.0f, 0.0f}, Quaternion::Identity()));
        auto* shape = stone != nullptr
                          ? static_cast<ObjectShapeAttributes*>(stone->GetAttributes(Object::kAttributeShape))
                          : nullptr;
        if (shape == nullptr || !shape->SetMesh(resources.mergeBox) ||
            !shape->GetMeshInstance()->SetSubsetMaterial(0, resources.mergeMaterial) ||
            !group->GetGroupAttributes()->AddChild(stone.get(), false, -1)) {
            return nullptr;
        }
    }
    if (!scene.AddObjectKeepingID(group.get()) ||
        !scene.SetObjectTag(String(kHarbourStonesTag), kLevelHarbourStonesID)) {
        return nullptr;
    }
    return group.release();
}

// The flood's boats: a group tagged kStaticBoatsTag holding two boxes.
Object* AddStaticBoats(ObjectFactory& objects, Scene& scene, const LevelResources& resources) {
    Held<Object> group(MakeObject(objects, Object::kAttributeGroup, kLevelStaticBoatsID, kStaticBoatsPosition,
                                  Quaternion::Identity()));
    for (u32 i = 0; group != nullptr && i < 2; ++i) {
        Held<Object> boat(MakeObject(objects, Object::kAttributeShape, kLevelStaticBoatsID + 1 + i,
                                     {i == 0 ? -4.0f : 4.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        auto* shape = boat != nullptr
                          ? static_cast<ObjectShapeAttributes*>(boat->GetAttributes(Object::kAttributeShape))
                          : nullptr;
        if (shape == nullptr || !shape->SetMesh(resources.mergeBox) ||
            !shape->GetMeshInstance()->SetSubsetMaterial(0, resources.mergeMaterial) ||
            !group->GetGroupAttributes()->AddChild(boat.get(), false, -1)) {
            return nullptr;
        }
    }
    if (group == nullptr || !scene.AddObjectKeepingID(group.get()) ||
        !scene.SetObjectTag(String(kStaticBoatsTag), kLevelStaticBoatsID)) {
        return nullptr;
    }
    return group.release();
}

// The sun's position: it shines along its -Z, down onto the island.
constexpr Vector3 kLevelLightPosition = {8.0f, 14.0f, 6.0f};

// The level's saved bytes: the island ground, the sun light, the active
// camera, the empty player object, the ocean plane, the sky dome, the ocean
// and the demo terrain, whose node textures go to terrainTextures. The
// objects are taken out of the scene again before it goes.
std::string LevelSceneBytes(ObjectFactory& objects, const LevelResources& resources, PackFiles* terrainTextures,
                            std::string* error) {
    Scene* made = MEM_NEW(kMemoryTagObjects, Scene);
    if (made == nullptr) {
        *error = "cannot allocate the level scene";
        return {};
    }
    Held<Scene> scene(made);
    scene->SetName(String(kLevelSceneName));
    if (!sample_music::ListMusic(*scene, kLevelSceneName, error)) {
        return {};
    }
    SceneEnvironment& environment = scene->EditEnvironment();
    environment.BackgroundColor = kBackgroundColor;
    environment.AmbientColor = kAmbientColor;

    std::vector<Held<Object>> held;
    const auto keep = [&held](Object* object) {
        held.emplace_back(object);
        return object != nullptr;
    };
    bool ok = keep(AddShape(objects, *scene, kLevelGroundID, {0.0f, 0.0f, 0.0f}, resources.ground.get(),
                            resources.groundMaterial.get(), kGroundName, Object::kAttributeCollider));
    Object* light = MakeObject(objects, Object::kAttributeLight, kLevelLightID, kLevelLightPosition,
                               LookRotation(kLevelLightPosition, {0.0f, 0.0f, 0.0f}));
    ok = keep(light) && ok;
    auto* lamp =
        light != nullptr ? static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight)) : nullptr;
    if (lamp != nullptr) {
        lamp->SetType(2);  // directional
        lamp->SetColor(kLightColor);
        lamp->SetFlags(ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive);
    }
    ok = ok && lamp != nullptr && scene->AddObjectKeepingID(light) &&
         scene->SetObjectTag(String(kSunLightTag), kLevelLightID);
    const Vector3 cameraPosition = LevelCameraPosition();
    Object* camera = MakeObject(objects, Object::kAttributeCamera, kLevelCameraID, cameraPosition,
                                LookRotation(cameraPosition, {0.0f, 0.0f, 0.0f}));
    ok = keep(camera) && ok && scene->AddObjectKeepingID(camera);
    // The player object, a group whose first child is the target marker.
    Object* player =
        MakeObject(objects, Object::kAttributeGroup, kLevelPlayerID, {0.0f, 0.0f, 4.0f}, Quaternion::Identity());
    ok = keep(player) && ok &&
         AddMarkerChild(objects, player->GetGroupAttributes(), kLevelPlayerMarkerID, resources.marker.get(),
                        resources.markerMaterial.get()) &&
         scene->AddObjectKeepingID(player) && scene->SetObjectTag(String(kPlayerTag), kLevelPlayerID);
    AIController* playerModels = ok ? player->CreateAIController() : nullptr;
    if (ok && (playerModels == nullptr || !CarryModels(playerModels, kPlayerModels, error))) {
        if (playerModels == nullptr) {
            *error = "cannot give the player object its models";
        }
        scene->RemoveAllObjects();
        return {};
    }
    if (ok) {
        // The sample plays three arcanes.
        AIVariableHashTable& values = playerModels->GetInstanceAt(0)->GetInitialValues();
        u32 index = 0;
        if (!values.Add(String("nNbPlayingArcanes"), AIVariable()) ||
            !values.Find(String("nNbPlayingArcanes"), &index)) {
            *error = "cannot set the player's playing arcanes";
            scene->RemoveAllObjects();
            return {};
        }
        values.GetValueAt(index).SetNumber(kPlayingArcanes);
    }
    ok = ok && keep(AddShape(objects, *scene, kLevelOceanPlaneID, {0.0f, kOceanLevel, 0.0f}, resources.oceanPlane.get(),
                             resources.oceanPlaneMaterial.get(), kOceanPlaneTag));
    ok = ok && keep(AddShape(objects, *scene, kLevelSkyDomeID, {0.0f, 0.0f, 0.0f}, resources.skyDome.get(),
                             resources.skyDomeMaterial.get(), kSkyDomeTag));
    ok = ok && keep(AddMergeGroup(objects, *scene, resources, error));
    for (size_t i = 0; ok && i < std::size(kLevelColliders); ++i) {
        const LevelCollider& c = kLevelColliders[i];
        Object* object = MakeObject(objects, Object::kAttributeShape | Object::kAttributeCollider, c.id, c.centre,
                                    Quaternion::Identity());
        ok = keep(object);
        auto* shape =
            ok ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape)) : nullptr;
        ok = shape != nullptr && shape->SetMesh(resources.colliderMeshes[i].get()) &&
             shape->GetMeshInstance()->SetSubsetMaterial(0, resources.colliderMaterials[i].get()) &&
             scene->AddObjectKeepingID(object);
    }
    ok = ok && keep(AddHarbourStones(objects, *scene, resources, error));
    ok = ok && keep(AddStaticBoats(objects, *scene, resources));
    // The showcase row, held until the scene is written.
    const std::shared_ptr<void> showcase = ok ? AddShowcaseRow(objects, *scene, error) : nullptr;
    ok = ok && showcase != nullptr;
    if (!ok) {
        *error = "cannot make the level's objects";
        scene->RemoveAllObjects();
        return {};
    }
    scene->SetActiveCamera(camera);
    SceneOceanSettings& ocean = scene->EditOceanSettings();
    ocean.Center = {0.0f, kOceanLevel, 0.0f};
    ocean.WaveHeight = 1.0f;
    ocean.WaterColor = kOceanWaterColor;
    ocean.Color = kOceanColor;
    // The ocean's mesh is a temporary resource: where no mesh class is
    // registered, the engine's serves for the while.
    ResourceFactory* resourceFactory = ResourceFactory::GetInstance();
    Resource* probe = resourceFactory != nullptr ? resourceFactory->AllocateResource(GFXMesh::kResourceType) : nullptr;
    const bool lent = resourceFactory != nullptr && probe == nullptr;
    if (probe != nullptr) {
        probe->Release();
    }
    if (lent) {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
    }
    const bool oceanMade = scene->CreateOcean(kOceanGridSize, kOceanCellSize, kOceanPatchSize);
    if (lent) {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
    }
    if (!oceanMade) {
        *error = "cannot make the level's ocean";
        scene->SetActiveCamera(nullptr);
        scene->RemoveAllObjects();
        return {};
    }
    if (!scene->CreateTerrain() || !sample_terrain::Build(*scene->GetTerrain(), error)) {
        if (error->empty()) {
            *error = "cannot make the level's terrain";
        }
        scene->DestroyTerrain();
        scene->DestroyOcean(false);
        scene->SetActiveCamera(nullptr);
        scene->RemoveAllObjects();
        return {};
    }
    const Terrain& terrain = *scene->GetTerrain();
    terrainTextures->push_back({std::string("Resources/Textures/") + sample_terrain::kGrassTextureName + ".tga",
                                sample_terrain::GrassTextureBytes()});
    for (u32 node = 0; node < terrain.GetChunkTree().GetNodeCount(); ++node) {
        terrainTextures->push_back({"Resources/Textures/" + sample_terrain::NodeTextureName(node) + ".etc",
                                    sample_terrain::NodeTextureBytes(terrain, node)});
    }
    const std::string bytes = WriteToMemory([&](File& file) {
        return file.WriteString(String("NcX")) && file.WriteUInt8(Scene::kFileVersion) && scene->WriteFile(file);
    });
    scene->DestroyTerrain();
    scene->DestroyOcean(false);
    scene->SetActiveCamera(nullptr);
    scene->RemoveAllObjects();
    if (bytes.empty()) {
        *error = "cannot write the level scene";
    }
    return bytes;
}

// A model's header and body; empty when they cannot be written.
std::string ModelBytes(ObjectModel& model) {
    return WriteToMemory([&](File& file) { return model.WriteHeader(file) && model.WriteBody(file); });
}

// A new model of those kinds under the name, or null.
ObjectModel* NewModel(ObjectModelFactory& models, u32 kinds, const char* name) {
    ObjectModel* made = models.CreateModel(kinds);
    if (made != nullptr && made->GetDefaultObject() == nullptr) {
        made->Release();
        return nullptr;
    }
    if (made != nullptr) {
        made->SetName(String(name));
    }
    return made;
}

std::string CameraModelBytes(ObjectModelFactory& models, std::string* error) {
    ObjectModel* made = models.CreateModel(Object::kAttributeCamera);
    if (made == nullptr || made->GetDefaultObject() == nullptr) {
        if (made != nullptr) {
            made->Release();
        }
        *error = "cannot make the camera model";
        return {};
    }
    Held<ObjectModel> model(made);
    model->SetName(String(kCameraModelName));
    Transform& transform = model->GetDefaultObject()->GetTransform();
    transform.SetTranslation(CameraPosition(), Transform::kSpaceParent);
    transform.SetRotation(LookRotation(CameraPosition(), BoxCentre()), Transform::kSpaceParent);
    const std::string bytes =
        WriteToMemory([&](File& file) { return model->WriteHeader(file) && model->WriteBody(file); });
    if (bytes.empty()) {
        *error = "cannot write the camera model";
    }
    return bytes;
}

// The camera rig's intro clip (clip 0 of its bank, channel "Cam01_Intro"):
// the rig swings half a turn round the tower, facing it, over 4 s; the
// camera sits at the rig's origin turned to its +Z. The clip's and the
// bank's files go to files; null (with the reason) when they cannot be made.
AnimBank* MakeCameraIntroBank(PackFiles* files, std::string* error) {
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
    const String channel(kCameraIntroChannel);
    AnimChannel* moved = nullptr;
    if (bank != nullptr && clip != nullptr && clip->AddChannelByName(channel)) {
        moved = clip->GetChannel(AnimClip::ChannelKeyOf(channel));
    }
    AnimTrack* position = nullptr;
    AnimTrack* rotation = nullptr;
    if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation) &&
        moved->AddTrack(AnimChannel::kKindRotation)) {
        position = moved->GetSourceTrack(AnimChannel::kKindTranslation);
        rotation = moved->GetSourceTrack(AnimChannel::kKindRotation);
    }
    if (position == nullptr || rotation == nullptr) {
        *error = "cannot make the camera intro clip";
        return nullptr;
    }
    position->SetKeyType(AnimTrack::kKeyVector3);
    rotation->SetKeyType(AnimTrack::kKeyQuaternion);
    const Vector3 target = {0.0f, kCameraIntroTargetHeight, 0.0f};
    for (u32 k = 0; k <= kCameraIntroSteps; ++k) {
        const float angle = kPi * static_cast<float>(k) / static_cast<float>(kCameraIntroSteps);
        const Vector3 at = {kCameraIntroRadius * std::sin(angle), kCameraIntroHeight,
                            kCameraIntroRadius * std::cos(angle)};
        // -Z away from the tower, so +Z (the camera's view) faces it.
        const Quaternion facing = LookRotation(at, at + (at - target));
        const u32 keyFrame = kCameraIntroLastKeyFrame * k / kCameraIntroSteps;
        if (!position->InsertVector3Key(keyFrame, at) || !rotation->InsertQuaternionKey(keyFrame, facing)) {
            *error = "cannot key the camera intro clip";
            return nullptr;
        }
    }
    clip->SetName(String(kCameraIntroClipName));
    bank->SetName(String(kCameraRigBankName));
    const std::string clipBytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
    if (clipBytes.empty() || !bank->SetClip(0, clip.get())) {
        *error = "cannot write the camera intro clip";
        return nullptr;
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        *error = "cannot write the camera rig's animation bank";
        return nullptr;
    }
    files->push_back({std::string("Resources/AnimClips/") + kCameraIntroClipName + ".ani", ToBytes(clipBytes)});
    files->push_back({std::string("Resources/AnimBanks/") + kCameraRigBankName + ".anb", ToBytes(bankBytes)});
    return bank.release();
}

// The camera group MainAI creates per player: a group at the origin whose
// first child is a camera placed as the user camera model's; the group
// plays the intro clips of bank.
std::string CameraGroupModelBytes(ObjectFactory& objects, ObjectModelFactory& models, AnimBank* bank,
                                  std::string* error) {
    ObjectModel* made = models.CreateModel(Object::kAttributeGroup);
    if (made == nullptr || made->GetDefaultObject() == nullptr) {
        if (made != nullptr) {
            made->Release();
        }
        *error = "cannot make the camera group model";
        return {};
    }
    Held<ObjectModel> model(made);
    model->SetName(String(kCameraGroupModelName));
    Held<Object> camera(MakeObject(objects, Object::kAttributeCamera, 1, CameraPosition(),
                                   LookRotation(CameraPosition(), BoxCentre())));
    ObjectGroupAttributes* group = model->GetDefaultObject()->GetGroupAttributes();
    AnimController* clips = model->GetDefaultObject()->CreateAnimController();
    if (camera == nullptr || group == nullptr || clips == nullptr || !group->AddChild(camera.get(), false, -1)) {
        *error = "cannot make the camera group";
        return {};
    }
    clips->SetAnimBank(bank);
    const std::string bytes =
        WriteToMemory([&](File& file) { return model->WriteHeader(file) && model->WriteBody(file); });
    clips->SetAnimBank(nullptr);
    if (bytes.empty()) {
        *error = "cannot write the camera group model";
    }
    return bytes;
}

// The object and model factories the engine's writers need: the process's
// own when it has them, else ones made for the call.
class ObjectFactories {
public:
    ObjectFactories() {
        if (ObjectFactory::GetCurrent() == nullptr) {
            mOwnObjects = std::make_unique<ObjectFactory>();
        }
        if (ObjectModelFactory::GetCurrent() == nullptr) {
            mOwnModels = std::make_unique<ObjectModelFactory>();
        }
    }

private:
    std::unique_ptr<ObjectFactory> mOwnObjects;
    std::unique_ptr<ObjectModelFactory> mOwnModels;
};

// Appends the model's file ("Models/<name>.mdo"); false, with *error set,
// when it cannot be written.
bool AddModelFile(PackFiles* files, ObjectModel* model, const char* name, std::string* error) {
    const std::string bytes = model != nullptr ? ModelBytes(*model) : std::string();
    if (bytes.empty()) {
        *error = std::string("cannot write the model ") + name;
        return false;
    }
    files->push_back({std::string("Models/") + name + ".mdo", ToBytes(bytes)});
    return true;
}

}  // namespace

Vector3 BoxCentre() {
    return {0.0f, 0.0f, 0.0f};
}

Vector3 CameraPosition() {
    return {5.0f, 4.0f, 7.0f};
}

Vector3 LevelCameraPosition() {
    return {0.0f, 12.0f, 18.0f};
}

Quaternion LookRotation(const Vector3& from, const Vector3& to) {
    // The camera looks down its -Z, so +Z points from the target back to it.
    const Vector3 z = Vector3::Normalize(from - to);
    const Vector3 x = Vector3::Normalize(Vector3::Cross({0.0f, 1.0f, 0.0f}, z));
    const Vector3 y = Vector3::Cross(z, x);
    Quaternion rotation;
    Quaternion::SetFromAxes(rotation, x, y, z);
    rotation.Normalize();
    return rotation;
}

PackFiles SceneFiles(std::string* error) {
    // The engine's savers need the object, model and resource factories; a
    // process that has them already keeps its own.
    std::unique_ptr<ResourceFactory> ownResources;
    if (ResourceFactory::GetInstance() == nullptr) {
        ownResources = std::make_unique<ResourceFactory>();
    }
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }

    Held<GFXMesh> mesh;
    Held<GFXMaterial> material;
    if (!MakeMesh(&mesh) || !MakeMaterial(&material)) {
        *error = "cannot make the box mesh or material";
        return {};
    }
    Held<GFXMesh> ground;
    Held<GFXMaterial> groundMaterial;
    if (!MakeGroundMesh(&ground) || !MakeGroundMaterial(&groundMaterial)) {
        *error = "cannot make the ground mesh or material";
        return {};
    }
    const auto meshBytes = [](GFXMesh* written) {
        return WriteToMemory([&](File& file) { return written->Write(file); });
    };
    const auto materialBytes = [](GFXMaterial* written) {
        return WriteToMemory([&](File& file) {
            return file.WriteString(String("NcX")) && file.WriteUInt8(GFXMaterial::kVersion) &&
                   written->WriteContent(file);
        });
    };
    const std::string boxBytes = meshBytes(mesh.get());
    const std::string boxMaterialBytes = materialBytes(material.get());
    const std::string groundBytes = meshBytes(ground.get());
    const std::string groundMaterialBytes = materialBytes(groundMaterial.get());
    if (boxBytes.empty() || boxMaterialBytes.empty() || groundBytes.empty() || groundMaterialBytes.empty()) {
        *error = "cannot write a mesh or material";
        return {};
    }
    const std::string sampleBytes =
        SceneBytes(*objects, kSceneName, kBoxName, mesh.get(), material.get(), nullptr, error);
    if (sampleBytes.empty()) {
        return {};
    }
    const std::string mainBytes = SceneBytes(*objects, kMainUserSceneName, kBoxName, nullptr, nullptr, nullptr, error);
    if (mainBytes.empty()) {
        return {};
    }
    LevelResources level;
    level.mergeBox = mesh.get();
    level.mergeMaterial = material.get();
    level.ground = std::move(ground);
    level.groundMaterial = std::move(groundMaterial);
    const float planeSide = 120.0f;
    if (!MakeNamedMesh(kOceanPlaneName, &level.oceanPlane,
                       [&](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 0.0f, -1.0f}, planeSide, planeSide,
                                                                     planeSide);
                       }) ||
        !MakeColoredMaterial(kOceanPlaneName, kOceanPlaneColor, true, &level.oceanPlaneMaterial) ||
        !MakeNamedMesh(kSkyDomeName, &level.skyDome,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, kSkyDomeRadius, 16);
                       }) ||
        !MakeColoredMaterial(kSkyDomeName, kSkyDomeColor, true, &level.skyDomeMaterial) ||
        !MakePlayerMarker(&level.marker, &level.markerMaterial)) {
        *error = "cannot make the level's ocean plane or sky dome";
        return {};
    }
    for (const LevelCollider& c : kLevelColliders) {
        Held<GFXMesh> box;
        Held<GFXMaterial> boxMaterial;
        if (!MakeNamedMesh(c.name, &box,
                           [&c](GFXMeshSubset* subset) {
                               return GFXMeshGenerator::Get().BuildBox(subset, c.size, {0.0f, 0.0f, 0.0f});
                           }) ||
            !MakeColoredMaterial(c.name, c.color, true, &boxMaterial)) {
            *error = std::string("cannot make the collider ") + c.name;
            return {};
        }
        boxMaterial->SetExtraByte(c.surface);
        level.colliderMeshes.push_back(std::move(box));
        level.colliderMaterials.push_back(std::move(boxMaterial));
    }
    PackFiles terrainTextures;
    const std::string levelBytes = LevelSceneBytes(*objects, level, &terrainTextures, error);
    if (levelBytes.empty()) {
        return {};
    }
    PackFiles colliderFiles;
    for (size_t i = 0; i < level.colliderMeshes.size(); ++i) {
        const std::string name = kLevelColliders[i].name;
        const std::string colliderMesh = meshBytes(level.colliderMeshes[i].get());
        const std::string colliderMaterial = materialBytes(level.colliderMaterials[i].get());
        if (colliderMesh.empty() || colliderMaterial.empty()) {
            *error = "cannot write the collider " + name;
            return {};
        }
        colliderFiles.push_back({"Resources/Meshes/" + name + ".msh", ToBytes(colliderMesh)});
        colliderFiles.push_back({"Resources/Materials/" + name + ".mat", ToBytes(colliderMaterial)});
    }
    const std::string planeBytes = meshBytes(level.oceanPlane.get());
    const std::string planeMaterialBytes = materialBytes(level.oceanPlaneMaterial.get());
    const std::string domeBytes = meshBytes(level.skyDome.get());
    const std::string domeMaterialBytes = materialBytes(level.skyDomeMaterial.get());
    if (planeBytes.empty() || planeMaterialBytes.empty() || domeBytes.empty() || domeMaterialBytes.empty()) {
        *error = "cannot write the level's meshes or materials";
        return {};
    }
    const std::string modelBytes = CameraModelBytes(*models, error);
    if (modelBytes.empty()) {
        return {};
    }
    PackFiles introFiles;
    Held<AnimBank> introBank(MakeCameraIntroBank(&introFiles, error));
    if (introBank == nullptr) {
        return {};
    }
    const std::string groupBytes = CameraGroupModelBytes(*objects, *models, introBank.get(), error);
    if (groupBytes.empty()) {
        return {};
    }
    PackFiles files = {{kScenePath, ToBytes(sampleBytes)},
                       {kMeshPath, ToBytes(boxBytes)},
                       {kMaterialPath, ToBytes(boxMaterialBytes)},
                       {kCameraModelPath, ToBytes(modelBytes)},
                       {kCameraGroupModelPath, ToBytes(groupBytes)},
                       {kMainUserScenePath, ToBytes(mainBytes)},
                       {kLevelScenePath, ToBytes(levelBytes)},
                       {kGroundMeshPath, ToBytes(groundBytes)},
                       {kGroundMaterialPath, ToBytes(groundMaterialBytes)},
                       {std::string("Resources/Meshes/") + kOceanPlaneName + ".msh", ToBytes(planeBytes)},
                       {std::string("Resources/Materials/") + kOceanPlaneName + ".mat", ToBytes(planeMaterialBytes)},
                       {std::string("Resources/Meshes/") + kSkyDomeName + ".msh", ToBytes(domeBytes)},
                       {std::string("Resources/Materials/") + kSkyDomeName + ".mat", ToBytes(domeMaterialBytes)}};
    files.insert(files.end(), colliderFiles.begin(), colliderFiles.end());
    files.insert(files.end(), terrainTextures.begin(), terrainTextures.end());
    files.insert(files.end(), introFiles.begin(), introFiles.end());
    return files;
}

PackFiles LevelModelFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto add = [&files, error](ObjectModel* model, const char* name) {
        return AddModelFile(&files, model, name, error);
    };

    // The scene manager: an empty object running the level's set-up models.
    Held<ObjectModel> manager(NewModel(*models, 0, kSceneManagerModel));
    AIController* controller = manager != nullptr ? manager->GetDefaultObject()->CreateAIController() : nullptr;
    if (controller == nullptr) {
        *error = "cannot make the scene manager model";
        return {};
    }
    if (!CarryModels(controller, kSceneManagerModels, error) || !add(manager.get(), kSceneManagerModel)) {
        return {};
    }
    // The tile banks' manager, carrying its model.
    static constexpr const char* kTilesManagerModels[] = {"TilesManagerAI"};
    Held<ObjectModel> tiles(NewModel(*models, 0, kTilesManagerModel));
    AIController* tilesModels = tiles != nullptr ? tiles->GetDefaultObject()->CreateAIController() : nullptr;
    if (tilesModels == nullptr || !CarryModels(tilesModels, kTilesManagerModels, error) ||
        !add(tiles.get(), kTilesManagerModel)) {
        if (error->empty()) {
            *error = "cannot make the tiles manager model";
        }
        return {};
    }
    const PackFiles tower = TowerModelFiles(error);
    if (tower.empty()) {
        return {};
    }
    files.insert(files.end(), tower.begin(), tower.end());
    // The objects the tile manager and the in-game cursor make by alias,
    // each carrying its model.
    for (const TileObjectModel& made : kTileObjectModels) {
        const char* const carried[] = {made.ai};
        Held<ObjectModel> model(NewModel(*models, 0, made.model));
        AIController* ai = model != nullptr ? model->GetDefaultObject()->CreateAIController() : nullptr;
        if (ai == nullptr || !CarryModels(ai, carried, error) || !add(model.get(), made.model)) {
            if (error->empty()) {
                *error = std::string("cannot make the model ") + made.model;
            }
            return {};
        }
    }

    // The tower base: a box standing on the ground.
    Held<GFXMesh> box;
    Held<GFXMaterial> boxMaterial;
    if (!MakeNamedMesh(kTowerBaseModel, &box,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset,
                                                                   {kTowerBaseSide, kTowerBaseHeight, kTowerBaseSide},
                                                                   {0.0f, kTowerBaseHeight / 2.0f, 0.0f});
                       }) ||
        !MakeColoredMaterial(kTowerBaseModel, kTowerBaseColor, true, &boxMaterial)) {
        *error = "cannot make the tower base's mesh or material";
        return {};
    }
    Held<ObjectModel> base(NewModel(*models, Object::kAttributeShape, kTowerBaseModel));
    auto* shape =
        base != nullptr
            ? static_cast<ObjectShapeAttributes*>(base->GetDefaultObject()->GetAttributes(Object::kAttributeShape))
            : nullptr;
    if (shape == nullptr || !shape->SetMesh(box.get()) ||
        !shape->GetMeshInstance()->SetSubsetMaterial(0, boxMaterial.get())) {
        *error = "cannot make the tower base model";
        return {};
    }
    if (!add(base.get(), kTowerBaseModel)) {
        return {};
    }
    const std::string boxBytes = WriteToMemory([&](File& file) { return box->Write(file); });
    const std::string boxMaterialBytes = WriteToMemory([&](File& file) {
        return file.WriteString(String("NcX")) && file.WriteUInt8(GFXMaterial::kVersion) &&
               boxMaterial->WriteContent(file);
    });
    if (boxBytes.empty() || boxMaterialBytes.empty()) {
        *error = "cannot write the tower base's mesh or material";
        return {};
    }
    files.push_back({std::string("Resources/Meshes/") + kTowerBaseModel + ".msh", ToBytes(boxBytes)});
    files.push_back({std::string("Resources/Materials/") + kTowerBaseModel + ".mat", ToBytes(boxMaterialBytes)});

    // The player's camera group: its first child a camera placed as the
    // level's own.
    Held<ObjectModel> cameraGroup(NewModel(*models, Object::kAttributeGroup, kLevelCameraModel));
    const Vector3 cameraPosition = LevelCameraPosition();
    Held<Object> camera(MakeObject(*objects, Object::kAttributeCamera, 1, cameraPosition,
                                   LookRotation(cameraPosition, {0.0f, 0.0f, 0.0f})));
    ObjectGroupAttributes* group =
        cameraGroup != nullptr ? cameraGroup->GetDefaultObject()->GetGroupAttributes() : nullptr;
    if (camera == nullptr || group == nullptr || !group->AddChild(camera.get(), false, -1)) {
        *error = "cannot make the level's camera group";
        return {};
    }
    // The game camera runs on that child.
    AIController* cameraModels = camera->CreateAIController();
    if (cameraModels == nullptr || !CarryModels(cameraModels, kCameraModels, error)) {
        return {};
    }
    // The group is the rig the camera's intro clip moves: it plays the
    // rig bank (its files are the scene's).
    PackFiles introFiles;
    Held<AnimBank> introBank(MakeCameraIntroBank(&introFiles, error));
    AnimController* rigClips = introBank != nullptr ? cameraGroup->GetDefaultObject()->CreateAnimController() : nullptr;
    if (rigClips == nullptr) {
        if (error->empty()) {
            *error = "cannot make the level camera's animation controller";
        }
        return {};
    }
    rigClips->SetAnimBank(introBank.get());
    const bool rigAdded = add(cameraGroup.get(), kLevelCameraModel);
    rigClips->SetAnimBank(nullptr);
    if (!rigAdded) {
        return {};
    }

    // The player object for scenes without a "Player1": a group whose first
    // child is a small flat box, the target marker.
    Held<GFXMesh> markerMesh;
    Held<GFXMaterial> markerMaterial;
    if (!MakePlayerMarker(&markerMesh, &markerMaterial)) {
        *error = "cannot make the player marker's mesh or material";
        return {};
    }
    Held<ObjectModel> playerModel(NewModel(*models, Object::kAttributeGroup, kPlayerModel));
    if (playerModel == nullptr || !AddMarkerChild(*objects, playerModel->GetDefaultObject()->GetGroupAttributes(), 1,
                                                  markerMesh.get(), markerMaterial.get())) {
        *error = "cannot make the player model";
        return {};
    }
    if (!add(playerModel.get(), kPlayerModel)) {
        return {};
    }
    const std::string markerBytes = WriteToMemory([&](File& file) { return markerMesh->Write(file); });
    const std::string markerMaterialBytes = WriteToMemory([&](File& file) {
        return file.WriteString(String("NcX")) && file.WriteUInt8(GFXMaterial::kVersion) &&
               markerMaterial->WriteContent(file);
    });
    if (markerBytes.empty() || markerMaterialBytes.empty()) {
        *error = "cannot write the player marker's mesh or material";
        return {};
    }
    files.push_back({std::string("Resources/Meshes/") + kPlayerMarkerMesh + ".msh", ToBytes(markerBytes)});
    files.push_back({std::string("Resources/Materials/") + kPlayerMarkerMesh + ".mat", ToBytes(markerMaterialBytes)});

    // The powers' markers: empty objects the power manager creates by alias.
    for (const PowerMarker& marker : kPowerMarkers) {
        Held<ObjectModel> made(NewModel(*models, 0, marker.model));
        if (!add(made.get(), marker.model)) {
            return {};
        }
    }
    // The game camera's look-at target, running CameraTargetAI.
    static constexpr const char* kCameraTargetModels[] = {"CameraTargetAI"};
    Held<ObjectModel> cameraTarget(NewModel(*models, 0, kCameraTargetModel));
    AIController* targetModels =
        cameraTarget != nullptr ? cameraTarget->GetDefaultObject()->CreateAIController() : nullptr;
    if (targetModels == nullptr) {
        *error = "cannot make the camera's look-at target model";
        return {};
    }
    if (!CarryModels(targetModels, kCameraTargetModels, error) || !add(cameraTarget.get(), kCameraTargetModel)) {
        return {};
    }
    return files;
}

// A particle system of the fireball: a burst for the impact, a steady
// stream for the trail.
bool MakeParticles(const char* name, bool burst, Held<GFXParticleSystem>* out, u32 colour0 = 0xFFD250FF,
                   u32 colour3 = 0x50140000, bool additive = true) {
    auto* system = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
    if (system == nullptr) {
        return false;
    }
    out->reset(system);
    system->SetName(String(name));
    system->SetMaxParticles(burst ? 48 : 64);
    system->SetInitialFill(burst ? 1.0f : 0.0f);
    system->SetEmissionRate(burst ? 0.0f : 0.5f);
    system->SetSpeed(burst ? 0.6f : 0.1f);
    system->SetSpeedRandomness(0.5f);
    system->SetLife(burst ? 0.3f : 0.2f);
    system->SetLifeRandomness(0.3f);
    system->SetSize0(burst ? 0.8f : 0.5f);
    system->SetSize3(burst ? 1.6f : 0.1f);
    system->SetColour0(colour0);
    system->SetColour3(colour3);
    system->SetAdditive(additive);
    return true;
}

// The system's file bytes: the engine saves under a scratch resource
// folder, read back.
std::string ParticleBytes(GFXParticleSystem* system) {
    Kernel* kernel = Kernel::GetInstance();
    if (kernel == nullptr) {
        return {};
    }
    TempDir scratch;
    String previous;
    previous.Set(kernel->GetRootFolder());
    const String root((scratch.Path().string() + "/").c_str());
    String path;
    ResourceFactory::BuildFilePath(root, GFXParticleSystem::kResourceType, system->GetName(), nullptr, path);
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path.GetText()).parent_path(), made);
    kernel->SetRootFolder(root);
    const bool saved = !made && system->Save();
    kernel->SetRootFolder(previous);
    if (!saved) {
        return {};
    }
    std::ifstream in(path.GetText(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

// An uncompressed 32-bit TGA of width × height whose pixel (x, y), y from
// the top, pixel(x, y) gives as blue, green, red, alpha.
template <typename Pixel>
std::vector<u8> TgaBytes(u16 width, u16 height, Pixel pixel) {
    // Header: no id, no colour map, uncompressed true colour, 32 bits with
    // 8 alpha bits, rows from the top.
    std::vector<u8> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bytes.push_back(static_cast<u8>(width & 0xFF));
    bytes.push_back(static_cast<u8>(width >> 8));
    bytes.push_back(static_cast<u8>(height & 0xFF));
    bytes.push_back(static_cast<u8>(height >> 8));
    bytes.push_back(32);
    bytes.push_back(0x28);
    bytes.reserve(bytes.size() + size_t{width} * height * 4);
    for (u16 y = 0; y < height; ++y) {
        for (u16 x = 0; x < width; ++x) {
            const std::array<u8, 4> bgra = pixel(x, y);
            bytes.insert(bytes.end(), bgra.begin(), bgra.end());
        }
    }
    return bytes;
}

std::vector<u8> ScorchTextureBytes() {
    const u16 side = kScorchTextureSide;
    const float half = static_cast<float>(side) / 2.0f;
    return TgaBytes(side, side, [half](u16 x, u16 y) {
        const float dx = (static_cast<float>(x) + 0.5f - half) / half;
        const float dy = (static_cast<float>(y) + 0.5f - half) / half;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float coverage = r >= 1.0f ? 0.0f : 1.0f - r * r;
        // A dark brown burn.
        return std::array<u8, 4>{8, 14, 24, static_cast<u8>(coverage * 230.0f)};
    });
}

std::vector<u8> AtlasTextureBytes(u32 images, bool sideBySide) {
    const u16 side = static_cast<u16>(kAtlasImageSide);
    const u16 width = static_cast<u16>(sideBySide ? side * images : side);
    const u16 height = static_cast<u16>(sideBySide ? side : side * images);
    return TgaBytes(width, height, [=](u16 x, u16 y) {
        const u32 image = sideBySide ? x / side : y / side;
        const float along = static_cast<float>(sideBySide ? y : y % side) / side;
        const float across = static_cast<float>(sideBySide ? x % side : x);
        // A line zigzagging about the image's middle, its phase per image.
        const float centre = side * (0.5f + 0.25f * std::sin(along * 12.0f + static_cast<float>(image) * 1.7f));
        const float d = std::fabs(across - centre) / (side * 0.12f);
        const float glow = d >= 1.0f ? 0.0f : 1.0f - d;
        return std::array<u8, 4>{255, 230, 200, static_cast<u8>(glow * 255.0f)};
    });
}

std::string MeshBytes(GFXMesh* mesh) {
    return WriteToMemory([&](File& file) { return mesh->Write(file); });
}

std::string MaterialBytes(GFXMaterial* material) {
    return WriteToMemory([&](File& file) {
        return file.WriteString(String("NcX")) && file.WriteUInt8(GFXMaterial::kVersion) &&
               material->WriteContent(file);
    });
}

PackFiles PowerModelFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto add = [&files, error](ObjectModel* model, const char* name) {
        return AddModelFile(&files, model, name, error);
    };

    // The launcher: an empty object running the launcher model.
    Held<ObjectModel> launcher(NewModel(*models, 0, kFireballLauncherModel));
    AIController* launcherModels = launcher != nullptr ? launcher->GetDefaultObject()->CreateAIController() : nullptr;
    if (launcherModels == nullptr) {
        *error = "cannot make the fireball launcher model";
        return {};
    }
    if (!CarryModels(launcherModels, kFireballLauncherModels, error) || !add(launcher.get(), kFireballLauncherModel)) {
        return {};
    }

    // The fireballs.
    Held<GFXMesh> sphere;
    Held<GFXMaterial> sphereMaterial;
    Held<GFXMesh> plane;
    Held<GFXMaterial> planeMaterial;
    if (!MakeNamedMesh(kFireballMeshName, &sphere,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, kFireballRadius, 12);
                       }) ||
        !MakeColoredMaterial(kFireballMeshName, kFireballColor, false, &sphereMaterial) ||
        !MakeNamedMesh(kHeatWaveName, &plane,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 0.0f, -1.0f}, kHeatWaveSide, kHeatWaveSide,
                                                                     kHeatWaveSide);
                       }) ||
        !MakeColoredMaterial(kHeatWaveName, kHeatWaveColor, false, &planeMaterial)) {
        *error = "cannot make the fireball's meshes or materials";
        return {};
    }
    Held<GFXParticleSystem> impactParticles;
    Held<GFXParticleSystem> trailParticles;
    if (!MakeParticles(kImpactParticlesName, true, &impactParticles) ||
        !MakeParticles(kTrailParticlesName, false, &trailParticles)) {
        *error = "cannot make the fireball's particle systems";
        return {};
    }
    for (const char* unit : kFireballUnits) {
        Held<ObjectModel> ball(NewModel(*models, Object::kAttributeGroup | Object::kAttributeShape, unit));
        Object* root = ball != nullptr ? ball->GetDefaultObject() : nullptr;
        auto* shape = root != nullptr
                          ? static_cast<ObjectShapeAttributes*>(root->GetAttributes(Object::kAttributeShape))
                          : nullptr;
        ObjectGroupAttributes* group = root != nullptr ? root->GetGroupAttributes() : nullptr;
        DYNController* body = root != nullptr ? root->CreateDynamicsController() : nullptr;
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        if (shape == nullptr || group == nullptr || body == nullptr || ai == nullptr || !shape->SetMesh(sphere.get()) ||
            !shape->GetMeshInstance()->SetSubsetMaterial(0, sphereMaterial.get()) ||
            !body->CreateSphereBody(kFireballRadius)) {
            *error = std::string("cannot make the fireball ") + unit;
            return {};
        }
        if (!CarryModels(ai, kFireballModels, error)) {
            return {};
        }
        Held<Object> sensor(
            MakeObject(*objects, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        // The power reaches the units through the sensor's impact model.
        AIController* sensorAI = sensor != nullptr ? sensor->CreateAIController() : nullptr;
        const char* const impactModels[] = {kImpactSensorAI};
        if (sensorAI == nullptr || !CarryModels(sensorAI, impactModels, error)) {
            return {};
        }
        auto* sensors = sensor != nullptr
                            ? static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor))
                            : nullptr;
        i32 sensorIndex = -1;
        if (sensors == nullptr || !sensors->AddSensor(sensorIndex) || sensorIndex < 0) {
            *error = std::string("cannot make the sensor of ") + unit;
            return {};
        }
        sensors->SetSensorShapeType(static_cast<u32>(sensorIndex), SensorRecord::kShapeSphere);
        sensors->SetSensorSphere(static_cast<u32>(sensorIndex), Sphere{{0.0f, 0.0f, 0.0f}, kFireballRadius});
        sensors->SetSensorActive(static_cast<u32>(sensorIndex), true);
        Held<Object> heatWave(
            MakeObject(*objects, Object::kAttributeShape, 2, {0.0f, -kFireballRadius, 0.0f}, Quaternion::Identity()));
        auto* wave = heatWave != nullptr
                         ? static_cast<ObjectShapeAttributes*>(heatWave->GetAttributes(Object::kAttributeShape))
                         : nullptr;
        Held<Object> impact(MakeObject(*objects, Object::kAttributeSfx, 3, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        Held<Object> trail(MakeObject(*objects, Object::kAttributeSfx, 4, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        const auto emits = [](Object* effect, GFXParticleSystem* system) {
            auto* sfx = effect != nullptr
                            ? static_cast<ObjectSfxAttributes*>(effect->GetAttributes(Object::kAttributeSfx))
                            : nullptr;
            return sfx != nullptr && sfx->AddParticleSystem(system) != nullptr;
        };
        if (wave == nullptr || !emits(impact.get(), impactParticles.get()) ||
            !emits(trail.get(), trailParticles.get()) || !wave->SetMesh(plane.get()) ||
            !wave->GetMeshInstance()->SetSubsetMaterial(0, planeMaterial.get()) ||
            !group->AddChild(sensor.get(), false, -1) || !group->AddChild(heatWave.get(), false, -1) ||
            !group->AddChild(impact.get(), false, -1) || !group->AddChild(trail.get(), false, -1)) {
            *error = std::string("cannot make the parts of ") + unit;
            return {};
        }
        if (!add(ball.get(), unit)) {
            return {};
        }
    }

    // The decal projectors.
    Held<GFXTexture> scorch(static_cast<GFXTexture*>(GFXTexture::Allocate()));
    if (scorch == nullptr) {
        *error = "cannot make the scorch texture";
        return {};
    }
    scorch->SetName(String(kScorchTextureName));
    for (const char* name : {kImpactDecalModel, kBurningDecalModel}) {
        Held<ObjectModel> decal(NewModel(*models, Object::kAttributeProjector, name));
        Object* root = decal != nullptr ? decal->GetDefaultObject() : nullptr;
        auto* projector =
            root != nullptr ? static_cast<ObjectProjectorAttributes*>(root->GetAttributes(Object::kAttributeProjector))
                            : nullptr;
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        if (projector == nullptr || ai == nullptr) {
            *error = std::string("cannot make the decal ") + name;
            return {};
        }
        projector->SetOrthographic(true);
        projector->SetOrthographicSize(kDecalSide);
        projector->SetMinClipDistance(0.0f);
        projector->SetMaxClipDistance(kDecalDepth);
        projector->SetMapTexture(scorch.get());
        if (!CarryModels(ai, kDecalModels, error) || !add(decal.get(), name)) {
            return {};
        }
    }

    // The angel plane: an emissive quad standing upright.
    Held<GFXMesh> angelQuad;
    Held<GFXMaterial> angelMaterial;
    if (!MakeNamedMesh(kAngelPlaneMeshName, &angelQuad,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 1.0f, 0.0f}, kAngelPlaneSide,
                                                                     kAngelPlaneSide, kAngelPlaneSide);
                       }) ||
        !MakeColoredMaterial(kAngelPlaneMeshName, kAngelPlaneColor, false, &angelMaterial)) {
        *error = "cannot make the angel plane's mesh or material";
        return {};
    }
    angelMaterial->SetEmissiveColor(kAngelPlaneColor);
    Held<ObjectModel> angel(NewModel(*models, Object::kAttributeShape, kAngelPlaneModel));
    Object* angelRoot = angel != nullptr ? angel->GetDefaultObject() : nullptr;
    auto* angelShape = angelRoot != nullptr
                           ? static_cast<ObjectShapeAttributes*>(angelRoot->GetAttributes(Object::kAttributeShape))
                           : nullptr;
    AIController* angelAI = angelRoot != nullptr ? angelRoot->CreateAIController() : nullptr;
    if (angelShape == nullptr || angelAI == nullptr || !angelShape->SetMesh(angelQuad.get()) ||
        !angelShape->GetMeshInstance()->SetSubsetMaterial(0, angelMaterial.get())) {
        *error = "cannot make the angel plane model";
        return {};
    }
    if (!CarryModels(angelAI, kAngelPlaneModels, error) || !add(angel.get(), kAngelPlaneModel)) {
        return {};
    }

    const std::string sphereBytes = MeshBytes(sphere.get());
    const std::string sphereMaterialBytes = MaterialBytes(sphereMaterial.get());
    const std::string planeBytes = MeshBytes(plane.get());
    const std::string planeMaterialBytes = MaterialBytes(planeMaterial.get());
    if (sphereBytes.empty() || sphereMaterialBytes.empty() || planeBytes.empty() || planeMaterialBytes.empty()) {
        *error = "cannot write the fireball's meshes or materials";
        return {};
    }
    files.push_back({std::string("Resources/Meshes/") + kFireballMeshName + ".msh", ToBytes(sphereBytes)});
    files.push_back({std::string("Resources/Materials/") + kFireballMeshName + ".mat", ToBytes(sphereMaterialBytes)});
    files.push_back({std::string("Resources/Meshes/") + kHeatWaveName + ".msh", ToBytes(planeBytes)});
    files.push_back({std::string("Resources/Materials/") + kHeatWaveName + ".mat", ToBytes(planeMaterialBytes)});
    for (GFXParticleSystem* system : {impactParticles.get(), trailParticles.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            *error = std::string("cannot write the particle system ") + system->GetName().GetText();
            return {};
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    files.push_back({std::string("Resources/Textures/") + kScorchTextureName + ".tga", ScorchTextureBytes()});
    const std::string angelBytes = MeshBytes(angelQuad.get());
    const std::string angelMaterialBytes = MaterialBytes(angelMaterial.get());
    if (angelBytes.empty() || angelMaterialBytes.empty()) {
        *error = "cannot write the angel plane's mesh or material";
        return {};
    }
    files.push_back({std::string("Resources/Meshes/") + kAngelPlaneMeshName + ".msh", ToBytes(angelBytes)});
    files.push_back({std::string("Resources/Materials/") + kAngelPlaneMeshName + ".mat", ToBytes(angelMaterialBytes)});
    return files;
}

namespace {

// A sensor of one sphere on the object, id `id` when one is given.
bool AddSphereSensor(Object* object, float radius, int id = -1) {
    auto* sensors = object != nullptr
                        ? static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor))
                        : nullptr;
    i32 index = -1;
    if (sensors == nullptr || !sensors->AddSensor(index) || index < 0) {
        return false;
    }
    const u32 at = static_cast<u32>(index);
    sensors->SetSensorShapeType(at, SensorRecord::kShapeSphere);
    sensors->SetSensorSphere(at, Sphere{{0.0f, 0.0f, 0.0f}, radius});
    sensors->SetSensorActive(at, true);
    if (id >= 0) {
        sensors->SetSensorID(at, static_cast<u8>(id));
    }
    return true;
}

// Adds the particle systems, in order, to the object's effects.
bool AddEmitters(Object* object, std::initializer_list<GFXParticleSystem*> systems) {
    auto* sfx =
        object != nullptr ? static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx)) : nullptr;
    if (sfx == nullptr) {
        return false;
    }
    for (GFXParticleSystem* system : systems) {
        if (sfx->AddParticleSystem(system) == nullptr) {
            return false;
        }
    }
    return true;
}

bool WearsMesh(Object* object, GFXMesh* mesh, std::initializer_list<GFXMaterial*> materials) {
    auto* shape = object != nullptr
                      ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                      : nullptr;
    if (shape == nullptr || !shape->SetMesh(mesh)) {
        return false;
    }
    u32 subset = 0;
    for (GFXMaterial* material : materials) {
        if (!shape->GetMeshInstance()->SetSubsetMaterial(subset++, material)) {
            return false;
        }
    }
    return true;
}

bool Carry(Object* object, const char* name, std::string* error) {
    AIController* controller = object != nullptr ? object->CreateAIController() : nullptr;
    const char* const names[] = {name};
    return controller != nullptr && CarryModels(controller, names, error);
}

// The flood and its wave: one active box sensor.
bool AddBoxSensor(Object* object, const Box& box) {
    auto* sensors = object != nullptr
                        ? static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor))
                        : nullptr;
    i32 index = -1;
    if (sensors == nullptr || !sensors->AddSensor(index) || index < 0) {
        return false;
    }
    sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeBox);
    sensors->SetSensorBox(static_cast<u32>(index), box);
    sensors->SetSensorActive(static_cast<u32>(index), true);
    return true;
}

}  // namespace

PackFiles PonctualPowerFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };
    const auto group = [models](const char* name, u32 kinds) {
        return Held<ObjectModel>(NewModel(*models, Object::kAttributeGroup | kinds, name));
    };

    // The launchers.
    for (const PowerLauncher& launcher : kPowerLaunchers) {
        Held<ObjectModel> made = group(launcher.model, 0);
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, launcher.carried, error)) {
            return fail(launcher.model);
        }
        if (launcher.carried == std::string("PowerCrushAI") &&
            !AddSphereSensor(child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}), kCrushSensorRadius)) {
            return fail("the crush's sensor");
        }
        const float side = kFloodSensorSide / 2.0f;
        if (launcher.carried == std::string("PowerFloodAI") &&
            !AddBoxSensor(child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}),
                          Box{{-side, -0.25f, -side}, {side, 0.25f, side}})) {
            return fail("the flood's sensor");
        }
        if (!AddModelFile(&files, made.get(), launcher.model, error)) {
            return {};
        }
    }

    // Meshes, materials, particle systems and atlases.
    Held<GFXMesh> stone;
    Held<GFXMesh> piece;
    Held<GFXMesh> renderer;
    Held<GFXMaterial> stoneMaterial;
    Held<GFXMaterial> boltsMaterial;
    Held<GFXMaterial> branchingMaterial;
    const float pieceSide = kStoneSide / 2.0f;
    if (!MakeNamedMesh(kCrushStoneMeshName, &stone,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset, {kStoneSide, kStoneSide, kStoneSide},
                                                                   {0.0f, 0.0f, 0.0f});
                       }) ||
        !MakeNamedMesh(
            kCrushPieceMeshName, &piece,
            [pieceSide](GFXMeshSubset* subset) {
                return GFXMeshGenerator::Get().BuildBox(subset, {pieceSide, pieceSide, pieceSide}, {0.0f, 0.0f, 0.0f});
            }) ||
        !MakeColoredMaterial(kCrushStoneMeshName, kStoneColor, true, &stoneMaterial) ||
        !MakeNamedMesh(kBoltRendererMeshName, &renderer, [](GFXMeshSubset* subset) {
            return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                      {0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
        })) {
        return fail("the stone or bolt meshes");
    }
    GFXMeshSubset* branches = renderer->AddSubset();
    if (branches == nullptr ||
        !GFXMeshGenerator::Get().BuildPlane(branches, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.0f,
                                            1.0f, 1.0f) ||
        !MakeColoredMaterial(kBoltsMaterialName, 0xFFFFFFFF, false, &boltsMaterial) ||
        !MakeColoredMaterial(kBranchingMaterialName, 0xFFFFFFFF, false, &branchingMaterial)) {
        return fail("the bolt renderer's subsets and materials");
    }
    Held<GFXTexture> boltsAtlas(static_cast<GFXTexture*>(GFXTexture::Allocate()));
    Held<GFXTexture> branchingAtlas(static_cast<GFXTexture*>(GFXTexture::Allocate()));
    if (boltsAtlas == nullptr || branchingAtlas == nullptr) {
        return fail("the bolt atlases");
    }
    boltsAtlas->SetName(String(kBoltsMaterialName));
    branchingAtlas->SetName(String(kBranchingMaterialName));
    boltsMaterial->SetEffectMap0Texture(boltsAtlas.get());
    branchingMaterial->SetEffectMap0Texture(branchingAtlas.get());
    Held<GFXParticleSystem> dust;
    Held<GFXParticleSystem> drops;
    Held<GFXParticleSystem> cloud;
    Held<GFXParticleSystem> splash;
    Held<GFXParticleSystem> explosion;
    if (!MakeParticles(kCrushDustParticlesName, true, &dust, 0xB4A894C0, 0x6E645000, false) ||
        !MakeParticles(kRainParticlesName, false, &drops, 0x8CB4FFC0, 0x5078C800, false) ||
        !MakeParticles(kCloudParticlesName, false, &cloud, 0x50505AC0, 0x3C3C4600, false) ||
        !MakeParticles(kSplashParticlesName, true, &splash, 0xC8DCFFC0, 0x8CA0DC00, false) ||
        !MakeParticles(kBoltExplosionParticlesName, true, &explosion, 0xDCE6FFFF, 0x5064C800)) {
        return fail("the crush, rain and bolt particle systems");
    }

    // The stone: falling sensor on the root, the whole stone, the pieces.
    {
        Held<ObjectModel> made = group(kCrushStoneModel, Object::kAttributeSensor);
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerCrush_StoneAI", error) || !AddSphereSensor(root, kStoneSide)) {
            return fail(kCrushStoneModel);
        }
        const u32 shapeAndEffect = Object::kAttributeShape | Object::kAttributeSfx;
        Object* whole = child(root, shapeAndEffect, 1, {0.0f, 0.0f, 0.0f});
        Object* pieces = child(root, Object::kAttributeGroup, 2, {0.0f, 0.0f, 0.0f});
        if (!WearsMesh(whole, stone.get(), {stoneMaterial.get()}) || !AddEmitters(whole, {dust.get()}) ||
            pieces == nullptr) {
            return fail("the whole stone");
        }
        for (u32 i = 0; i < kStonePieces; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / kStonePieces;
            Object* part = child(pieces, shapeAndEffect, 3 + i,
                                 {pieceSide * std::cos(a) / 2.0f, 0.0f, pieceSide * std::sin(a) / 2.0f});
            DYNController* body = part != nullptr ? part->CreateDynamicsController() : nullptr;
            if (!WearsMesh(part, piece.get(), {stoneMaterial.get()}) || !AddEmitters(part, {dust.get()}) ||
                body == nullptr || !body->CreateBoxBody({pieceSide, pieceSide, pieceSide})) {
                return fail("a piece of the stone");
            }
        }
        if (!AddModelFile(&files, made.get(), kCrushStoneModel, error)) {
            return {};
        }
    }

    // The powers' impact sphere.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeSensor, kImpactSensorModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerGeneric_ImpactSensorAI", error) || !AddSphereSensor(root, kImpactSensorRadius)) {
            return fail(kImpactSensorModel);
        }
        if (!AddModelFile(&files, made.get(), kImpactSensorModel, error)) {
            return {};
        }
    }

    // The rain units and their splash.
    for (const char* unit : kRainUnits) {
        Held<ObjectModel> made = group(unit, 0);
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRainAI", error) ||
            !AddSphereSensor(child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}), kRainRadius,
                             kRainSensorID) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 8.0f, 0.0f}), {drops.get(), cloud.get()}) ||
            !AddModelFile(&files, made.get(), unit, error)) {
            return fail(unit);
        }
    }
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeSfx, kSplashModel));
        if (made == nullptr || !AddEmitters(made->GetDefaultObject(), {splash.get()}) ||
            !AddModelFile(&files, made.get(), kSplashModel, error)) {
            return fail(kSplashModel);
        }
    }

    // The bolt units.
    for (const char* unit : kBoltUnits) {
        Held<ObjectModel> made = group(unit, 0);
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerBoltAI", error) ||
            !AddSphereSensor(child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}), kBoltRadius) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {explosion.get()})) {
            return fail(unit);
        }
        Object* lines = child(root, Object::kAttributeShape, 3, {0.0f, 0.0f, 0.0f});
        if (!WearsMesh(lines, renderer.get(), {boltsMaterial.get(), branchingMaterial.get()}) ||
            !Carry(lines, "LineRenderer", error)) {
            return fail(std::string("the renderer of ") + unit);
        }
        Object* light = child(root, Object::kAttributeLight, 4, {0.0f, 3.0f, 0.0f});
        auto* lamp = light != nullptr
                         ? static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight))
                         : nullptr;
        if (lamp == nullptr) {
            return fail(std::string("the light of ") + unit);
        }
        lamp->SetType(ObjectLightAttributes::kTypePositioned);
        lamp->SetColor(kBoltLightColor);
        lamp->SetFlags(ObjectLightAttributes::kFlagDynamic);
        if (!AddModelFile(&files, made.get(), unit, error)) {
            return {};
        }
    }

    for (GFXMesh* mesh : {stone.get(), piece.get(), renderer.get()}) {
        const std::string bytes = MeshBytes(mesh);
        if (bytes.empty()) {
            return fail(std::string("the mesh file of ") + mesh->GetName().GetText());
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(bytes)});
    }
    for (GFXMaterial* material : {stoneMaterial.get(), boltsMaterial.get(), branchingMaterial.get()}) {
        const std::string bytes = MaterialBytes(material);
        if (bytes.empty()) {
            return fail(std::string("the material file of ") + material->GetName().GetText());
        }
        files.push_back({std::string("Resources/Materials/") + material->GetName().GetText() + ".mat", ToBytes(bytes)});
    }
    for (GFXParticleSystem* system : {dust.get(), drops.get(), cloud.get(), splash.get(), explosion.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    files.push_back(
        {std::string("Resources/Textures/") + kBoltsMaterialName + ".tga", AtlasTextureBytes(kBoltsAtlasLines, false)});
    files.push_back({std::string("Resources/Textures/") + kBranchingMaterialName + ".tga",
                     AtlasTextureBytes(kBranchingAtlasImages, true)});
    return files;
}

PackFiles FirePowerFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> rock;
    Held<GFXMaterial> rockMaterial;
    Held<GFXParticleSystem> flames;
    Held<GFXParticleSystem> trail;
    Held<GFXParticleSystem> blast;
    Held<GFXParticleSystem> heat;
    if (!MakeNamedMesh(kMeteorMeshName, &rock,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, kMeteorRadius, 8);
                       }) ||
        !MakeColoredMaterial(kMeteorMeshName, kMeteorColor, true, &rockMaterial) ||
        !MakeParticles(kFlamesParticlesName, false, &flames) ||
        !MakeParticles(kMeteorTrailParticlesName, false, &trail, 0xFFB43CFF, 0x3C140000) ||
        !MakeParticles(kExplosionParticlesName, true, &blast, 0xFFDC78FF, 0x50140000) ||
        !MakeParticles(kHeatWaveParticlesName, true, &heat, 0xFFC8A040, 0xFFB46400, false)) {
        return fail("the firewall and meteor resources");
    }

    // The fire units: flames, then the box sensor.
    const float half = kFireUnitSide / 2.0f;
    for (const char* unit : kFireUnits) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, unit));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerFirewall_UnitAI", error) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {flames.get()})) {
            return fail(unit);
        }
        Object* sensor = child(root, Object::kAttributeSensor, 2, {0.0f, half, 0.0f});
        if (!Carry(sensor, kImpactSensorAI, error)) {
            return fail(std::string("the sensor of ") + unit);
        }
        auto* sensors = sensor != nullptr
                            ? static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor))
                            : nullptr;
        i32 index = -1;
        if (sensors == nullptr || !sensors->AddSensor(index) || index < 0) {
            return fail(std::string("the sensor of ") + unit);
        }
        sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeBox);
        sensors->SetSensorBox(static_cast<u32>(index), Box{{-half, -half, -half}, {half, half, half}});
        sensors->SetSensorActive(static_cast<u32>(index), true);
        if (!AddModelFile(&files, made.get(), unit, error)) {
            return {};
        }
    }

    // The meteor: rock, trail, sensor, and its body.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kMeteorModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        DYNController* body = root != nullptr ? root->CreateDynamicsController() : nullptr;
        if (!Carry(root, "PowerMeteors_MeteorAI", error) || body == nullptr || !body->CreateSphereBody(kMeteorRadius) ||
            !WearsMesh(child(root, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f}), rock.get(), {rockMaterial.get()}) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {trail.get()})) {
            return fail(kMeteorModel);
        }
        Object* meteorSensor = child(root, Object::kAttributeSensor, 3, {0.0f, 0.0f, 0.0f});
        if (!AddSphereSensor(meteorSensor, 3.0f * kMeteorRadius) || !Carry(meteorSensor, kImpactSensorAI, error) ||
            !AddModelFile(&files, made.get(), kMeteorModel, error)) {
            return fail(kMeteorModel);
        }
    }

    // The explosion and its heat wave.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup | Object::kAttributeSfx, kExplosionModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!AddEmitters(root, {blast.get()}) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {heat.get()}) ||
            !AddModelFile(&files, made.get(), kExplosionModel, error)) {
            return fail(kExplosionModel);
        }
    }

    const std::string mesh = MeshBytes(rock.get());
    const std::string material = MaterialBytes(rockMaterial.get());
    if (mesh.empty() || material.empty()) {
        return fail("the rock's files");
    }
    files.push_back({std::string("Resources/Meshes/") + kMeteorMeshName + ".msh", ToBytes(mesh)});
    files.push_back({std::string("Resources/Materials/") + kMeteorMeshName + ".mat", ToBytes(material)});
    for (GFXParticleSystem* system : {flames.get(), trail.get(), blast.get(), heat.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

PackFiles FloodPowerFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> wave;
    Held<GFXMesh> ring;
    Held<GFXMaterial> waveMaterial;
    Held<GFXMaterial> ringMaterial;
    Held<GFXParticleSystem> bubbles;
    Held<GFXParticleSystem> foam;
    if (!MakeNamedMesh(kWaveMeshName, &wave,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset, {kWaveWidth, kWaveHeight, kWaveDepth},
                                                                   {0.0f, -kWaveHeight / 2.0f, 0.0f});
                       }) ||
        !MakeNamedMesh(kPuddlesMeshName, &ring,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildCylinder(
                               subset, kPuddlesRadius, 0.05f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 32, 1, 0, 0);
                       }) ||
        !MakeColoredMaterial(kWaveMeshName, kWaveColor, true, &waveMaterial) ||
        !MakeColoredMaterial(kPuddlesMeshName, kPuddlesColor, true, &ringMaterial) ||
        !MakeParticles(kBubblesParticlesName, false, &bubbles, 0xDCF0FFC0, 0x8CB4DC00, false) ||
        !MakeParticles(kFoamParticlesName, false, &foam, 0xFFFFFFE0, 0xC8DCF000, false)) {
        return fail("the flood resources");
    }

    // The wave: its mesh and sensor, the bubbles, the foam effects' parent
    // and the group of objects it carries.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kWaveModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        Object* mesh = child(root, Object::kAttributeShape | Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f});
        const float half = kWaveWidth / 2.0f;
        if (!Carry(root, "PowerTsunami_WaveAI", error) || !WearsMesh(mesh, wave.get(), {waveMaterial.get()}) ||
            !AddBoxSensor(mesh, Box{{-half, -1.0f, -kWaveDepth / 2.0f}, {half, 0.0f, kWaveDepth / 2.0f}}) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {bubbles.get()})) {
            return fail(kWaveModel);
        }
        Object* scums = child(root, Object::kAttributeGroup, 3, {0.0f, 0.0f, 0.0f});
        for (u32 i = 0; i < kFoamEffects; ++i) {
            const float x = (static_cast<float>(i) - 1.0f) * kWaveWidth / 3.0f;
            if (!AddEmitters(child(scums, Object::kAttributeSfx, 4 + i, {x, 0.0f, -kWaveDepth / 2.0f}), {foam.get()})) {
                return fail(std::string("the foam of ") + kWaveModel);
            }
        }
        // The objects carried along by the wave (sub-object 3): none yet.
        if (child(root, Object::kAttributeGroup, 4 + kFoamEffects, {0.0f, 0.0f, 0.0f}) == nullptr) {
            return fail(std::string("the carried objects of ") + kWaveModel);
        }
        if (!AddModelFile(&files, made.get(), kWaveModel, error)) {
            return {};
        }
    }

    // The puddles' ring.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeShape, kPuddlesModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerTsunami_PuddlesAI", error) || !WearsMesh(root, ring.get(), {ringMaterial.get()}) ||
            !AddModelFile(&files, made.get(), kPuddlesModel, error)) {
            return fail(kPuddlesModel);
        }
    }

    for (const auto& [name, mesh, material] : {std::tuple{kWaveMeshName, wave.get(), waveMaterial.get()},
                                               std::tuple{kPuddlesMeshName, ring.get(), ringMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + name);
        }
        files.push_back({std::string("Resources/Meshes/") + name + ".msh", ToBytes(meshBytes)});
        files.push_back({std::string("Resources/Materials/") + name + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {bubbles.get(), foam.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

PackFiles BlizzardPowerFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> block;
    Held<GFXMesh> towerBlock;
    Held<GFXMaterial> blockMaterial;
    Held<GFXMaterial> towerBlockMaterial;
    Held<GFXParticleSystem> frost;
    Held<GFXParticleSystem> shards;
    Held<GFXParticleSystem> snow;
    Held<GFXParticleSystem> gust;
    if (!MakeNamedMesh(kIceBlockModel, &block,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset,
                                                                   {kIceBlockSide, kIceBlockSide, kIceBlockSide},
                                                                   {0.0f, kIceBlockSide / 2.0f, 0.0f});
                       }) ||
        !MakeNamedMesh(kTowerIceBlockModel, &towerBlock,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(
                               subset, {kTowerIceBlockSide, kTowerIceBlockSide, kTowerIceBlockSide},
                               {0.0f, kTowerIceBlockSide / 2.0f, 0.0f});
                       }) ||
        !MakeColoredMaterial(kIceBlockModel, kIceColor, true, &blockMaterial) ||
        !MakeColoredMaterial(kTowerIceBlockModel, kIceColor, true, &towerBlockMaterial) ||
        !MakeParticles(kFrostParticlesName, false, &frost, 0xE6F5FFC0, 0xA0C8F000, false) ||
        !MakeParticles(kShardsParticlesName, true, &shards, 0xDCF0FFFF, 0x8CB4DC00, false) ||
        !MakeParticles(kSnowParticlesName, false, &snow, 0xFFFFFFE0, 0xC8DCF000, false) ||
        !MakeParticles(kGustParticlesName, false, &gust, 0xC8E6FFA0, 0x96B4DC00, false)) {
        return fail("the blizzard resources");
    }

    // The units: the sensor, then the frost.
    for (const char* unit : kBlizzardUnits) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, unit));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        Object* sensor = child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f});
        if (!Carry(root, "PowerBlizzard_UnitAI", error) || !AddSphereSensor(sensor, kBlizzardUnitRadius) ||
            !Carry(sensor, "PowerGeneric_ImpactSensorAI", error) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {frost.get()}) ||
            !AddModelFile(&files, made.get(), unit, error)) {
            return fail(unit);
        }
    }

    // The ice blocks.
    for (const auto& [name, mesh, material] :
         {std::tuple{kIceBlockModel, block.get(), blockMaterial.get()},
          std::tuple{kTowerIceBlockModel, towerBlock.get(), towerBlockMaterial.get()}}) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeShape, name));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!WearsMesh(root, mesh, {material}) || !AddModelFile(&files, made.get(), name, error)) {
            return fail(name);
        }
    }

    // The ice-shatter impact: its sensor and shard burst on the object.
    {
        Held<ObjectModel> made(
            NewModel(*models, Object::kAttributeSensor | Object::kAttributeSfx, kBlizzardImpactModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerBlizzard_ImpactAI", error) || !AddSphereSensor(root, kShatterRadius) ||
            !AddEmitters(root, {shards.get()}) || !AddModelFile(&files, made.get(), kBlizzardImpactModel, error)) {
            return fail(kBlizzardImpactModel);
        }
    }

    // The fronts: snow and gust.
    for (const char* front : kBlizzardFronts) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeSfx, front));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!AddEmitters(root, {snow.get(), gust.get()}) || !AddModelFile(&files, made.get(), front, error)) {
            return fail(front);
        }
    }

    for (const auto& [name, mesh, material] :
         {std::tuple{kIceBlockModel, block.get(), blockMaterial.get()},
          std::tuple{kTowerIceBlockModel, towerBlock.get(), towerBlockMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + name);
        }
        files.push_back({std::string("Resources/Meshes/") + name + ".msh", ToBytes(meshBytes)});
        files.push_back({std::string("Resources/Materials/") + name + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {frost.get(), shards.get(), snow.get(), gust.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

PackFiles IronBallPowerFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> ball;
    Held<GFXMesh> crater;
    Held<GFXMaterial> ballMaterial;
    Held<GFXMaterial> craterMaterial;
    Held<GFXParticleSystem> trail;
    Held<GFXParticleSystem> burst;
    if (!MakeNamedMesh(kIronBallMeshName, &ball,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, kIronBallRadius, 12);
                       }) ||
        !MakeNamedMesh(kIronBallCraterMeshName, &crater,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.02f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 0.0f, -1.0f}, kIronBallCraterSide,
                                                                     kIronBallCraterSide, kIronBallCraterSide);
                       }) ||
        !MakeColoredMaterial(kIronBallMeshName, kIronBallColor, true, &ballMaterial) ||
        !MakeColoredMaterial(kIronBallCraterMeshName, kIronBallCraterColor, false, &craterMaterial) ||
        !MakeParticles(kIronBallTrailParticlesName, false, &trail, 0xB4A894C0, 0x6E645000, false) ||
        !MakeParticles(kIronBallBurstParticlesName, true, &burst, 0x8C7C64FF, 0x6E645000, false)) {
        return fail("the iron ball resources");
    }

    // The landing clip: the ball settles from half a radius above its
    // place within the group.
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
    if (bank == nullptr || clip == nullptr) {
        return fail("the iron ball's landing clip");
    }
    bank->SetName(String(kIronBallBankName));
    const String channel(kIronBallChannel);
    AnimChannel* moved = clip->AddChannelByName(channel) ? clip->GetChannel(AnimClip::ChannelKeyOf(channel)) : nullptr;
    AnimTrack* track = nullptr;
    if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation)) {
        track = moved->GetSourceTrack(AnimChannel::kKindTranslation);
    }
    if (track != nullptr) {
        track->SetKeyType(AnimTrack::kKeyVector3);
    }
    if (track == nullptr || !track->InsertVector3Key(0, {0.0f, kIronBallRadius / 2.0f, 0.0f}) ||
        !track->InsertVector3Key(kIronBallClipLastKey, {0.0f, 0.0f, 0.0f})) {
        return fail(kIronBallClipName);
    }
    clip->SetName(String(kIronBallClipName));
    const std::string clipBytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
    if (clipBytes.empty() || !bank->SetClip(0, clip.get())) {
        return fail(kIronBallClipName);
    }
    files.push_back({std::string("Resources/AnimClips/") + kIronBallClipName + ".ani", ToBytes(clipBytes)});
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        return fail("the iron ball's animation bank");
    }
    files.push_back({std::string("Resources/AnimBanks/") + kIronBallBankName + ".anb", ToBytes(bankBytes)});

    // The launcher.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kIronBallLauncherModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRollingStoneAI", error) ||
            !AddModelFile(&files, made.get(), kIronBallLauncherModel, error)) {
            return fail(kIronBallLauncherModel);
        }
    }

    // The ball group: its three sensors, the ball and the trail.
    {
        Held<ObjectModel> made(
            NewModel(*models, Object::kAttributeGroup | Object::kAttributeSensor, kIronBallStoneModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRollingStone_StoneAI", error) || !AddSphereSensor(root, kIronBallRadius) ||
            !AddSphereSensor(root, kIronBallLookAheadRadius, 200) ||
            !AddSphereSensor(root, kIronBallObstacleRadius, 201)) {
            return fail(kIronBallStoneModel);
        }
        Object* stone = child(root, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f});
        AnimController* animation = stone != nullptr ? stone->CreateAnimController() : nullptr;
        DYNController* body = stone != nullptr ? stone->CreateDynamicsController() : nullptr;
        if (animation == nullptr || body == nullptr || !WearsMesh(stone, ball.get(), {ballMaterial.get()}) ||
            !body->CreateSphereBody(kIronBallRadius) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {trail.get()})) {
            return fail(std::string("the ball of ") + kIronBallStoneModel);
        }
        animation->SetAnimBank(bank.get());
        const bool written = AddModelFile(&files, made.get(), kIronBallStoneModel, error);
        animation->SetAnimBank(nullptr);
        if (!written) {
            return {};
        }
    }

    // The impact object and the crater.
    {
        Held<ObjectModel> made(
            NewModel(*models, Object::kAttributeSensor | Object::kAttributeSfx, kIronBallImpactModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRollingStone_SensorImpact", error) || !AddSphereSensor(root, kIronBallImpactRadius) ||
            !AddEmitters(root, {burst.get()}) || !AddModelFile(&files, made.get(), kIronBallImpactModel, error)) {
            return fail(kIronBallImpactModel);
        }
    }
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeShape, kIronBallCraterModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "ObjectFadeAI", error) || !WearsMesh(root, crater.get(), {craterMaterial.get()}) ||
            !AddModelFile(&files, made.get(), kIronBallCraterModel, error)) {
            return fail(kIronBallCraterModel);
        }
    }

    for (const auto& [mesh, material] :
         {std::pair{ball.get(), ballMaterial.get()}, std::pair{crater.get(), craterMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + mesh->GetName().GetText());
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(meshBytes)});
        files.push_back(
            {std::string("Resources/Materials/") + mesh->GetName().GetText() + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {trail.get(), burst.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

// ---- the air arcane: tornado and tempest ----

std::vector<u8> TempestTextureBytes(bool top) {
    const float half = (static_cast<float>(kTempestMapSide) - 1.0f) / 2.0f;
    const auto channel = [](float c) { return static_cast<u8>(std::clamp(127.5f + 127.0f * c, 0.0f, 255.0f)); };
    return TgaBytes(kTempestMapSide, kTempestMapSide, [=](u16 x, u16 y) {
        const float dx = (static_cast<float>(x) - half) / half;
        const float dy = (static_cast<float>(y) - half) / half;
        const float length = std::sqrt(dx * dx + dy * dy) + 1e-3f;
        if (top) {
            // Red x, green z: turning around the centre, drawn in a little.
            const float r = -dy / length * 0.8f - dx * 0.2f;
            const float g = dx / length * 0.8f - dy * 0.2f;
            return std::array<u8, 4>{0, channel(g), channel(r), 255};
        }
        // Red y: rising in the middle column, sinking at the sides.
        const float rise = 1.0f - 2.0f * std::fabs(dx);
        return std::array<u8, 4>{0, 128, channel(rise * 0.8f), 255};
    });
}

PackFiles AirPowerFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> funnel;
    Held<GFXMesh> ring;
    Held<GFXMesh> box;
    Held<GFXMaterial> funnelMaterial;
    Held<GFXMaterial> ringMaterial;
    Held<GFXMaterial> boxMaterial;
    Held<GFXParticleSystem> wind;
    Held<GFXParticleSystem> dust;
    if (!MakeNamedMesh(kTornadoFunnelMeshName, &funnel,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildCone(subset, 0.5f, 8.0f, {0.0f, 1.0f, 0.0f},
                                                                    {0.0f, 0.0f, 0.0f}, 24, 4, 0);
                       }) ||
        !MakeNamedMesh(kTornadoRingMeshName, &ring,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildCylinder(subset, 2.0f, 0.2f, {0.0f, 1.0f, 0.0f},
                                                                        {0.0f, 0.0f, 0.0f}, 24, 1, 0, 0);
                       }) ||
        !MakeNamedMesh(kTempestMeshName, &box,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(
                               subset, {kTempestBoxWidth, kTempestBoxHeight, kTempestBoxDepth}, {0.0f, 0.0f, 0.0f});
                       }) ||
        !MakeColoredMaterial(kTornadoFunnelMeshName, 0xC8D2DCA0, true, &funnelMaterial) ||
        !MakeColoredMaterial(kTornadoRingMeshName, 0xDCE6F0C0, true, &ringMaterial) ||
        !MakeColoredMaterial(kTempestMeshName, 0x8CA0B450, true, &boxMaterial) ||
        !MakeParticles(kTempestWindParticlesName, false, &wind, 0xE6F0FFC0, 0xB4C8DC00, false) ||
        !MakeParticles(kTempestDustParticlesName, false, &dust, 0xB4AA96A0, 0x8C826E00, false)) {
        return fail("the air resources");
    }

    // The launchers: the tornado's sensor; the tempest's sensor, mesh and
    // wind.
    for (const AirLauncher& launcher : kAirLaunchers) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, launcher.model));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, launcher.carried, error)) {
            return fail(launcher.model);
        }
        Object* sensor = child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f});
        if (!Carry(sensor, "PowerGeneric_ImpactSensorAI", error)) {
            return fail(std::string("the sensor of ") + launcher.model);
        }
        const bool tempest = launcher.carried == std::string("PowerTempestAI");
        const float hx = kTempestBoxWidth / 2.0f;
        const float hz = kTempestBoxDepth / 2.0f;
        if (!tempest && !AddSphereSensor(sensor, kTornadoSensorRadius)) {
            return fail("the tornado's sensor");
        }
        if (tempest && (!AddBoxSensor(sensor, Box{{-hx, 0.0f, -hz}, {hx, kTempestBoxHeight, hz}}) ||
                        !WearsMesh(child(root, Object::kAttributeShape, 2, {0.0f, kTempestBoxHeight / 2.0f, 0.0f}),
                                   box.get(), {boxMaterial.get()}) ||
                        !AddEmitters(child(child(root, Object::kAttributeGroup, 3, {0.0f, 0.0f, 0.0f}),
                                           Object::kAttributeSfx, 4, {0.0f, 0.0f, 0.0f}),
                                     {wind.get()}))) {
            return fail("the tempest's parts");
        }
        if (!AddModelFile(&files, made.get(), launcher.model, error)) {
            return {};
        }
    }

    // The funnels: the first child groups the rings, one ring 1.5 higher
    // than the last, each with a wind effect as its first child (the part
    // that spins).
    for (size_t level = 0; level < std::size(kTornadoLevels); ++level) {
        Held<ObjectModel> made(
            NewModel(*models, Object::kAttributeShape | Object::kAttributeGroup, kTornadoLevels[level]));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!WearsMesh(root, funnel.get(), {funnelMaterial.get()})) {
            return fail(kTornadoLevels[level]);
        }
        Object* rings = child(root, Object::kAttributeGroup, 1, {0.0f, 0.0f, 0.0f});
        for (u32 i = 0; i < kTornadoRings[level]; ++i) {
            const float y = 1.0f + 1.5f * static_cast<float>(i);
            Object* madeRing = child(rings, Object::kAttributeShape | Object::kAttributeGroup, 2 + i, {0.0f, y, 0.0f});
            if (!WearsMesh(madeRing, ring.get(), {ringMaterial.get()}) ||
                !AddEmitters(child(madeRing, Object::kAttributeSfx, 100 + i, {0.0f, 0.0f, 0.0f}), {wind.get()})) {
                return fail(std::string("the rings of ") + kTornadoLevels[level]);
            }
        }
        if (!AddModelFile(&files, made.get(), kTornadoLevels[level], error)) {
            return {};
        }
    }

    // The dust over the scene, a group of one effect.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kTempestGlobalParticlesModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {dust.get()}) ||
            !AddModelFile(&files, made.get(), kTempestGlobalParticlesModel, error)) {
            return fail(kTempestGlobalParticlesModel);
        }
    }

    for (const auto& [name, mesh, material] : {std::tuple{kTornadoFunnelMeshName, funnel.get(), funnelMaterial.get()},
                                               std::tuple{kTornadoRingMeshName, ring.get(), ringMaterial.get()},
                                               std::tuple{kTempestMeshName, box.get(), boxMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + name);
        }
        files.push_back({std::string("Resources/Meshes/") + name + ".msh", ToBytes(meshBytes)});
        files.push_back({std::string("Resources/Materials/") + name + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {wind.get(), dust.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    files.push_back({std::string("Resources/Textures/") + kTempestTopTexture + ".tga", TempestTextureBytes(true)});
    files.push_back({std::string("Resources/Textures/") + kTempestSideTexture + ".tga", TempestTextureBytes(false)});
    // The maps: their size; the pixels come from the textures.
    for (const char* map : {kTempestTopMap, kTempestSideMap}) {
        const std::string bytes = WriteToMemory([](File& file) {
            return file.WriteString(String("NcX")) && file.WriteUInt8(GFXPixelMap::kVersion) && file.WriteUInt32(0) &&
                   file.WriteUInt16(kTempestMapSide) && file.WriteUInt16(kTempestMapSide);
        });
        if (bytes.empty()) {
            return fail(std::string("the pixel map ") + map);
        }
        files.push_back({std::string("Resources/PixelMaps/") + map + ".pmp", ToBytes(bytes)});
    }
    return files;
}

PackFiles RiftPowerFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> ground;
    Held<GFXMesh> rock;
    Held<GFXMaterial> groundMaterial;
    Held<GFXMaterial> rockMaterial;
    Held<GFXParticleSystem> wall;
    Held<GFXParticleSystem> rocks;
    Held<GFXParticleSystem> dust;
    if (!MakeNamedMesh(kRiftGroundMeshName, &ground,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(
                               subset, {kRiftGroundSide, kRiftGroundDepth, kRiftGroundSide / 3.0f}, {0.0f, 0.0f, 0.0f});
                       }) ||
        !MakeNamedMesh(kRiftRockMeshName, &rock,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(
                               subset, {kRiftRockSide, kRiftRockSide, kRiftRockSide}, {0.0f, 0.0f, 0.0f});
                       }) ||
        !MakeColoredMaterial(kRiftGroundMeshName, kRiftGroundColor, true, &groundMaterial) ||
        !MakeColoredMaterial(kRiftRockMeshName, kStoneColor, true, &rockMaterial) ||
        !MakeParticles(kRiftWallParticlesName, false, &wall, 0xB4A894C0, 0x6E645000, false) ||
        !MakeParticles(kRiftRockParticlesName, true, &rocks, 0x7A7268FF, 0x7A726800, false) ||
        !MakeParticles(kRiftDustParticlesName, true, &dust, 0xB4A894C0, 0x6E645000, false)) {
        return fail("the rift resources");
    }

    // The ground clips: the meshes rise from below the ground, then sink.
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    if (bank == nullptr) {
        return fail("the rift's animation bank");
    }
    bank->SetName(String(kRiftGroundBankName));
    const String channel(kRiftGroundChannel);
    const Vector3 below = {0.0f, -kRiftGroundDepth, 0.0f};
    for (u32 i = 0; i < 2; ++i) {
        Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
        AnimChannel* moved = nullptr;
        if (clip != nullptr && clip->AddChannelByName(channel)) {
            moved = clip->GetChannel(AnimClip::ChannelKeyOf(channel));
        }
        AnimTrack* track = nullptr;
        if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation)) {
            track = moved->GetSourceTrack(AnimChannel::kKindTranslation);
        }
        if (track != nullptr) {
            track->SetKeyType(AnimTrack::kKeyVector3);
        }
        const Vector3 top = {0.0f, 0.0f, 0.0f};
        if (track == nullptr || !track->InsertVector3Key(0, i == 0 ? below : top) ||
            !track->InsertVector3Key(kRiftGroundClipLastKeys[i], i == 0 ? top : below)) {
            return fail(kRiftGroundClipNames[i]);
        }
        clip->SetName(String(kRiftGroundClipNames[i]));
        const std::string bytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
        if (bytes.empty() || !bank->SetClip(i, clip.get())) {
            return fail(kRiftGroundClipNames[i]);
        }
        files.push_back({std::string("Resources/AnimClips/") + kRiftGroundClipNames[i] + ".ani", ToBytes(bytes)});
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        return fail("the rift's animation bank");
    }
    files.push_back({std::string("Resources/AnimBanks/") + kRiftGroundBankName + ".anb", ToBytes(bankBytes)});

    // The launcher and its wall effect.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kRiftLauncherModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRiftAI", error) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {wall.get()}) ||
            !AddModelFile(&files, made.get(), kRiftLauncherModel, error)) {
            return fail(kRiftLauncherModel);
        }
    }

    // The unit: rocks, dust, the box sensor standing on the unit's point,
    // the ground effect and its meshes.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kRiftUnitModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRift_UnitAI", error) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {rocks.get()}) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {dust.get()})) {
            return fail(kRiftUnitModel);
        }
        const float half = kRiftSensorSide / 2.0f;
        Object* sensor = child(root, Object::kAttributeSensor, 3, {0.0f, 0.0f, 0.0f});
        auto* sensors = sensor != nullptr
                            ? static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor))
                            : nullptr;
        i32 index = -1;
        if (sensors == nullptr || !sensors->AddSensor(index) || index < 0) {
            return fail(std::string("the sensor of ") + kRiftUnitModel);
        }
        sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeBox);
        sensors->SetSensorBox(static_cast<u32>(index), Box{{-half, 0.0f, -half}, {half, kRiftSensorSide, half}});
        sensors->SetSensorActive(static_cast<u32>(index), true);
        Object* effect = child(root, Object::kAttributeGroup, 4, {0.0f, 0.0f, 0.0f});
        Object* meshes = child(effect, Object::kAttributeGroup, 5, {0.0f, 0.0f, 0.0f});
        std::vector<AnimController*> animations;
        for (u32 i = 0; i < kRiftGroundMeshes; ++i) {
            const float x = (static_cast<float>(i) - 1.0f) * kRiftGroundSide / 3.0f;
            Object* mesh = child(meshes, Object::kAttributeShape, 6 + i, {x, 0.0f, 0.0f});
            AnimController* animation = mesh != nullptr ? mesh->CreateAnimController() : nullptr;
            if (animation == nullptr || !WearsMesh(mesh, ground.get(), {groundMaterial.get()})) {
                return fail(std::string("the ground of ") + kRiftUnitModel);
            }
            animation->SetAnimBank(bank.get());
            animation->SetObjectChannel(channel);
            animations.push_back(animation);
        }
        const bool written = AddModelFile(&files, made.get(), kRiftUnitModel, error);
        for (AnimController* animation : animations) {
            animation->SetAnimBank(nullptr);
        }
        if (!written) {
            return {};
        }
    }

    // The rock a live rock particle carries.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kRiftRockModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!WearsMesh(child(root, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f}), rock.get(), {rockMaterial.get()}) ||
            !AddModelFile(&files, made.get(), kRiftRockModel, error)) {
            return fail(kRiftRockModel);
        }
    }

    for (const auto& [mesh, material] :
         {std::pair{ground.get(), groundMaterial.get()}, std::pair{rock.get(), rockMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + mesh->GetName().GetText());
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(meshBytes)});
        files.push_back(
            {std::string("Resources/Materials/") + material->GetName().GetText() + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {wall.get(), rocks.get(), dust.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

std::string ToneName(u32 index) {
    char name[16];
    std::snprintf(name, sizeof name, "PowerTone%02u", index);
    return name;
}

PackFiles SoundFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    Held<SoundBank> bank(static_cast<SoundBank*>(SoundBank::Create()));
    if (models == nullptr || bank == nullptr) {
        *error = "cannot make the sound bank";
        return {};
    }
    bank->SetName(String(kToneBankName));
    PackFiles files;
    const u32 frames = static_cast<u32>(kToneSeconds * static_cast<float>(kToneRate));
    for (u32 i = 0; i < kToneCount; ++i) {
        const std::string name = ToneName(i);
        const float frequency = kFirstToneFrequency * std::pow(2.0f, static_cast<float>(i) / 12.0f);
        const std::vector<uint8_t> tone = OggFixtures::MakeOggTone(kToneRate, 1, frames, frequency);
        Held<SNDSound> sound(static_cast<SNDSound*>(SNDSound::Create()));
        if (tone.empty() || sound == nullptr) {
            *error = "cannot make the tone " + name;
            return {};
        }
        sound->SetName(String(name.c_str()));
        if (!bank->SetSound(i, sound.get())) {
            *error = "cannot add the tone " + name;
            return {};
        }
        files.push_back({"Resources/Sounds/" + name + ".snd", std::vector<u8>(tone.begin(), tone.end())});
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->WriteFile(file); });
    Held<ObjectModel> emitter(NewModel(*models, 0, kSoundEmitterModel));
    SoundController* controller = emitter != nullptr ? emitter->GetDefaultObject()->CreateSoundController() : nullptr;
    if (bankBytes.empty()) {
        *error = "cannot write the sound bank";
        return {};
    }
    if (controller == nullptr) {
        *error = "cannot make the sound emitter model";
        return {};
    }
    controller->SetSoundBank(bank.get());
    const std::string emitterBytes = ModelBytes(*emitter);
    if (emitterBytes.empty()) {
        *error = std::string("cannot write the model ") + kSoundEmitterModel;
        return {};
    }
    files.insert(files.begin(), {std::string("Resources/SoundBanks/") + kToneBankName + ".snb", ToBytes(bankBytes)});
    files.insert(files.begin(), {std::string("Models/") + kSoundEmitterModel + ".mdo", ToBytes(emitterBytes)});
    return files;
}

PackFiles HUDAnimationFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (models == nullptr) {
        *error = "no model factory";
        return {};
    }
    Held<ObjectModel> pool(NewModel(*models, 0, kHUDAnimationObjectModel));
    Object* object = pool != nullptr ? pool->GetDefaultObject() : nullptr;
    AIController* controller = object != nullptr ? object->CreateAIController() : nullptr;
    AnimController* animation = object != nullptr ? object->CreateAnimController() : nullptr;
    if (controller == nullptr || animation == nullptr) {
        *error = std::string("cannot make the model ") + kHUDAnimationObjectModel;
        return {};
    }
    static constexpr const char* kCarried[] = {"HUDAnimation"};
    if (!CarryModels(controller, kCarried, error)) {
        return {};
    }
    PackFiles files;
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    if (bank == nullptr) {
        *error = "cannot make the animation bank";
        return {};
    }
    bank->SetName(String(kHUDAnimationBankName));
    const String channel(kHUDAnimationChannel);
    for (u32 i = 0; i < 2; ++i) {
        Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
        AnimChannel* moved = nullptr;
        if (clip != nullptr && clip->AddChannelByName(channel)) {
            moved = clip->GetChannel(AnimClip::ChannelKeyOf(channel));
        }
        AnimTrack* track = nullptr;
        if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation)) {
            track = moved->GetSourceTrack(AnimChannel::kKindTranslation);
        }
        if (track != nullptr) {
            track->SetKeyType(AnimTrack::kKeyVector3);
        }
        const Vector3 end =
            i == 0 ? Vector3{kHUDAnimationClipDistance, 0.0f, 0.0f} : Vector3{0.0f, 0.0f, kHUDAnimationClipDistance};
        if (track == nullptr || !track->InsertVector3Key(0, {0.0f, 0.0f, 0.0f}) ||
            !track->InsertVector3Key(kHUDAnimationClipLastKey, end)) {
            *error = std::string("cannot make the clip ") + kHUDAnimationClipNames[i];
            return {};
        }
        clip->SetName(String(kHUDAnimationClipNames[i]));
        const std::string bytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
        if (bytes.empty() || !bank->SetClip(i, clip.get())) {
            *error = std::string("cannot write the clip ") + kHUDAnimationClipNames[i];
            return {};
        }
        files.push_back({std::string("Resources/AnimClips/") + kHUDAnimationClipNames[i] + ".ani", ToBytes(bytes)});
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        *error = "cannot write the animation bank";
        return {};
    }
    files.push_back({std::string("Resources/AnimBanks/") + kHUDAnimationBankName + ".anb", ToBytes(bankBytes)});
    animation->SetAnimBank(bank.get());
    animation->SetObjectChannel(channel);
    const bool written = AddModelFile(&files, pool.get(), kHUDAnimationObjectModel, error);
    animation->SetAnimBank(nullptr);
    return written ? files : PackFiles{};
}

// The auto-play's selection arrow.
PackFiles AutoModeArrowFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    Held<ObjectModel> arrow(NewModel(*models, Object::kAttributeGroup, kAutoModeArrowModel));
    ObjectGroupAttributes* group = arrow != nullptr ? arrow->GetDefaultObject()->GetGroupAttributes() : nullptr;
    Held<Object> child(MakeObject(*objects, 0, 1, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
    AnimController* animation = child != nullptr ? child->CreateAnimController() : nullptr;
    if (group == nullptr || animation == nullptr || !group->AddChild(child.get(), false, -1)) {
        *error = std::string("cannot make the model ") + kAutoModeArrowModel;
        return {};
    }
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
    const String channel(kAutoModeArrowChannel);
    AnimChannel* moved = nullptr;
    if (bank != nullptr && clip != nullptr && clip->AddChannelByName(channel)) {
        moved = clip->GetChannel(AnimClip::ChannelKeyOf(channel));
    }
    AnimTrack* track = nullptr;
    if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation)) {
        track = moved->GetSourceTrack(AnimChannel::kKindTranslation);
    }
    if (track != nullptr) {
        track->SetKeyType(AnimTrack::kKeyVector3);
    }
    if (track == nullptr || !track->InsertVector3Key(0, {0.0f, 0.0f, 0.0f}) ||
        !track->InsertVector3Key(kAutoModeArrowLastKey / 2, {0.0f, kAutoModeArrowBob, 0.0f}) ||
        !track->InsertVector3Key(kAutoModeArrowLastKey, {0.0f, 0.0f, 0.0f})) {
        *error = std::string("cannot make the clip ") + kAutoModeArrowClip;
        return {};
    }
    clip->SetName(String(kAutoModeArrowClip));
    bank->SetName(String(kAutoModeArrowBank));
    const std::string clipBytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
    if (clipBytes.empty() || !bank->SetClip(0, clip.get())) {
        *error = std::string("cannot write the clip ") + kAutoModeArrowClip;
        return {};
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        *error = "cannot write the arrow's animation bank";
        return {};
    }
    PackFiles files;
    files.push_back({std::string("Resources/AnimClips/") + kAutoModeArrowClip + ".ani", ToBytes(clipBytes)});
    files.push_back({std::string("Resources/AnimBanks/") + kAutoModeArrowBank + ".anb", ToBytes(bankBytes)});
    animation->SetAnimBank(bank.get());
    animation->SetObjectChannel(channel);
    const bool written = AddModelFile(&files, arrow.get(), kAutoModeArrowModel, error);
    animation->SetAnimBank(nullptr);
    return written ? files : PackFiles{};
}

PackFiles LanguageFiles() {
    static constexpr const char* kEnglish =
        "<TextData>\n"
        "  <menu_play txt=\"Play\"/>\n"
        "  <menu_options txt=\"Options\"/>\n"
        "  <menu_quit txt=\"Quit\"/>\n"
        "  <hint_start txt=\"Touch &quot;Play&quot; to start\"/>\n"
        "  <23_tip_01 txt=\"Draw a line with your finger to guide the lightning.\"/>\n"
        "  <23_tip_02 txt=\"Towers hold longer when the workers are protected.\"/>\n"
        "  <23_tip_03 txt=\"Rain puts out the fires the enemies light.\"/>\n"
        "  <23_tip_04 txt=\"Tap a power twice to cast it where you touched last.\"/>\n"
        "  <23_tip_05 txt=\"Each mission saves your progress when it ends.\"/>\n"
        // the in-game tips
        "  <tip_ingame_welcome txt=\"Draw on the enemies to strike them with your powers.\"/>\n"
        "  <tip_ingame_use_power txt=\"Your powers are ready: touch an arcane to use it.\"/>\n"
        "  <tip_minigame_boat txt=\"Sink the boats before they reach the harbour.\"/>\n"
        "  <lbl_save_description_ps3 txt=\"Korva Siege saved data\"/>\n"
        "  <lbl_save_description_xbox txt=\"Korva Siege saved data\"/>\n"
        "  <popup_user_warning_not_owner_save txt=\"This saved data belongs to another player. Progress will not be "
        "saved.\"/>\n"
        "  <popup_user_warning_not_signed_in_save txt=\"You are not signed in. Progress will not be saved.\"/>\n"
        "  <popup_user_warning_nostoragechosen_xbox txt=\"No storage device was chosen. Choose one now?\"/>\n"
        "  <popup_user_warning_nostorageanymore txt=\"The storage device is no longer available. Choose another "
        "one?\"/>\n"
        "  <popup_user_warning_nostorage_xbox txt=\"No storage device is available. Progress will not be saved.\"/>\n"
        "  <popup_user_warning_noSpace_ps3 txt=\"There is not enough free space to save. Try again?\"/>\n"
        "  <popup_user_warning_nospace_xbox txt=\"There is not enough free space. Progress will not be saved.\"/>\n"
        "  <popup_user_warning_existingsave txt=\"Saved data already exists. Overwrite it?\"/>\n"
        "  <popup_user_warning_norights_save txt=\"The saved data cannot be written.\"/>\n"
        "  <popup_user_warning_unknownerror_save txt=\"The game could not be saved. Try again?\"/>\n"
        "  <lbl_quality_change_after_crash txt=\"The game closed unexpectedly. The graphics quality was lowered.\"/>\n"
        "  <lbl_select_start_any_hand txt=\"Raise either hand to start\"/>\n"
        "  <popup_user_recognized txt=\"Welcome back!\"/>\n"
        "  <popup_user_unrecognized txt=\"You were not recognised.\"/>\n"
        "  <popup_user_warning_corrupted_xbox txt=\"The saved data is damaged and will be replaced.\"/>\n"
        "  <popup_user_warning_guest_xbox txt=\"Guests cannot save their progress.\"/>\n"
        "  <popup_user_warning_not_owner txt=\"This saved data belongs to another player.\"/>\n"
        "  <popup_user_warning_unknownerror_xbox txt=\"The saved data could not be read.\"/>\n"
        "  <popup_kinect_identifying txt=\"Identifying the player...\"/>\n"
        "  <popup_kinect_quality_clipped_bottom txt=\"Step back: you are too low in the picture.\"/>\n"
        "  <popup_kinect_quality_clipped_left txt=\"Move right: you are leaving the picture.\"/>\n"
        "  <popup_kinect_quality_clipped_right txt=\"Move left: you are leaving the picture.\"/>\n"
        "  <popup_kinect_quality_clipped_top txt=\"Step back: you are too high in the picture.\"/>\n"
        "  <popup_kinect_quality_close txt=\"You are too close.\"/>\n"
        "  <popup_kinect_quality_face_detect_failure txt=\"Your face cannot be seen.\"/>\n"
        "  <popup_kinect_quality_far_away txt=\"You are too far away.\"/>\n"
        "  <popup_kinect_quality_not_upright txt=\"Please stand upright.\"/>\n"
        "  <popup_kinect_quality_occluded_body txt=\"Something is hiding your body.\"/>\n"
        "  <popup_kinect_quality_occluded_face txt=\"Something is hiding your face.\"/>\n"
        "  <popup_kinect_quality_too_bright txt=\"The room is too bright.\"/>\n"
        "  <lbl_menu_main_title txt=\"Korva Siege\"/>\n"
        "  <lbl_campaign txt=\"Campaign\"/>\n"
        "  <lbl_play txt=\"Play\"/>\n"
        "  <lbl_confirm_quit txt=\"Do you really want to quit?\"/>\n"
        "  <lbl_confirm_info txt=\"Please wait\"/>\n"
        "  <lbl_confirm_ok txt=\"OK\"/>\n"
        // the in-game text pop-up's validate button and the victory title
        "  <btn_ok txt=\"OK\"/>\n"
        "  <title_won txt=\"Victory!\"/>\n"
        "  <lbl_confirm_title txt=\"Notice\"/>\n"
        "  <lbl_rate_this_app txt=\"Rate this game in the store\"/>\n"
        "  <lbl_rate_this_app_nostore txt=\"Rate this game\"/>\n"
        "  <lbl_hint_hover txt=\"Hold your hand over a button to choose it\"/>\n"
        "  <lbl_hint_validate txt=\"Click to choose\"/>\n"
        "  <lbl_hint_validate_xbox txt=\"Press $A$ to choose\"/>\n"
        "  <lbl_hint_validate_ps3 txt=\"Press $Cross$ to choose$Next$Press it again to go on\"/>\n"
        "  <lbl_left_hand txt=\"left hand\"/>\n"
        "  <lbl_right_hand txt=\"right hand\"/>\n"
        "  <MENTION_0 txt=\"Worthy!\"/>\n"
        "  <MENTION_1 txt=\"Glorious!\"/>\n"
        "  <MENTION_2 txt=\"Heroic!\"/>\n"
        "  <MENTION_3 txt=\"Divine!\"/>\n"
        // the main menu's arcane screen, second player and campaign missions
        "  <lbl_arcane_select txt=\"Choose two arcanes\"/>\n"
        "  <lbl_second_player_xbox txt=\"Player 2: connect a controller and press $A$\"/>\n"
        "  <lbl_second_player_ps3 txt=\"Player 2: connect a controller and press $Cross$\"/>\n"
        "  <lbl_second_player_login_prompt txt=\"Player 2: please sign in\"/>\n"
        "  <lbl_Fire_pwr1 txt=\"Fireball\"/>\n"
        "  <lbl_Fire_pwr2 txt=\"Firewall\"/>\n"
        "  <lbl_Water_pwr1 txt=\"Rain\"/>\n"
        "  <lbl_Water_pwr2 txt=\"Blizzard\"/>\n"
        "  <lbl_Earth_pwr1 txt=\"Crush\"/>\n"
        "  <lbl_Earth_pwr2 txt=\"Rift\"/>\n"
        "  <lbl_Air_pwr1 txt=\"Bolt\"/>\n"
        "  <lbl_Air_pwr2 txt=\"Tornado\"/>\n"
        "  <popup_input_2playerneeded txt=\"This game needs two controllers.\"/>\n"
        "  <popup_input_2playerneeded_xbox txt=\"This game needs two controllers.\"/>\n"
        "  <popup_input_2playerneeded_ps3 txt=\"This game needs two controllers.\"/>\n"
        "  <missionintro1_name txt=\"First siege\"/>\n"
        "  <missionintro1_objective txt=\"Bring the tower down.\"/>\n"
        "  <missionintro1_description txt=\"Guide the powers of the arcanes against the builders.\"/>\n"
        // The first campaign mission's panel on the mission screen.
        "  <mission01_name txt=\"First siege\"/>\n"
        "  <mission01_objective txt=\"Bring the tower down.\"/>\n"
        "  <mission01_description txt=\"Guide the powers of the arcanes against the builders.\"/>\n"
        // Campaign chapters and endless towers of the main menu.
        "  <lbl_ChapterTag01 txt=\"Chapter 1\"/>\n"
        "  <lbl_ChapterTag02 txt=\"Chapter 2\"/>\n"
        "  <lbl_ChapterTag03 txt=\"Chapter 3\"/>\n"
        "  <lbl_TitleCampaign01 txt=\"The first walls\"/>\n"
        "  <lbl_TitleCampaign02 txt=\"The river towers\"/>\n"
        "  <lbl_TitleCampaign03 txt=\"The last keep\"/>\n"
        "  <lbl_endless_mission1_description txt=\"The wooden tower: endless waves on the plain.\"/>\n"
        "  <lbl_endless_mission2_description txt=\"The stone tower: endless waves by the river.\"/>\n"
        "  <lbl_endless_mission3_description txt=\"The iron tower: endless waves in the hills.\"/>\n"
        "  <lbl_dlc1_mission1_description txt=\"The ash tower: endless waves in the burnt wood.\"/>\n"
        "  <lbl_dlc1_mission2_description txt=\"The salt tower: endless waves on the shore.\"/>\n"
        "  <lbl_dlc1_mission3_description txt=\"The glass tower: endless waves in the dunes.\"/>\n"
        "  <lbl_dlc1_mission4_description txt=\"The frost tower: endless waves on the glacier.\"/>\n"
        "  <lbl_dlc1_mission5_description txt=\"The storm tower: endless waves on the cliff.\"/>\n"
        // The results screen.
        "  <lbl_victory txt=\"Victory!\"/>\n"
        "  <lbl_defeat txt=\"Defeat\"/>\n"
        "  <lbl_draw txt=\"Draw\"/>\n"
        "  <lbl_tower_built txt=\"The tower is built\"/>\n"
        "  <lbl_endless_lost txt=\"The builders finally won.\"/>\n"
        "  <lbl_coop_lost txt=\"Together you held them back for a while.\"/>\n"
        "  <lbl_campaign_lost txt=\"The tower stands. Try again!\"/>\n"
        "  <lbl_campaign_over txt=\"The campaign is over!\"/>\n"
        "  <lbl_content_unlocked txt=\"New content unlocked:\"/>\n"
        "  <btn_main_menu txt=\"Main menu\"/>\n"
        "  <lbl_continue txt=\"Continue\"/>\n"
        // The shop family's continue and redirection popups, the daily gift's
        // last day, the popup buttons' labels.
        "  <lbl_continue_title txt=\"Continue?\"/>\n"
        "  <lbl_continue_subtitle txt=\"Second chance\"/>\n"
        "  <lbl_continue_description txt=\"Use a scroll to go on from where you fell.\"/>\n"
        "  <lbl_redirection_premium_title txt=\"More content\"/>\n"
        "  <lbl_redirection_premium_subtitle txt=\"Available in the shop\"/>\n"
        "  <lbl_redirection_premium_description txt=\"Visit the shop to get it.\"/>\n"
        "  <lbl_redirection_buy_title txt=\"Not enough Korvas\"/>\n"
        "  <lbl_redirection_buy_description txt=\"You need $MissingKorvas$ more Korvas.\"/>\n"
        "  <lbl_dailygift_lastday txt=\"Big gift!\"/>\n"
        "  <lbl_dailygift_chance txt=\"or a surprise\"/>\n"
        "  <btn_popup_use txt=\"Use\"/>\n"
        "  <btn_popup_endlessdefeatshop txt=\"Shop\"/>\n"
        "  <btn_popup_restart txt=\"Restart\"/>\n"
        "  <btn_popup_unlockallupgrade txt=\"Upgrade all\"/>\n"
        "  <btn_popup_unlockallnumber txt=\"Buy all\"/>\n"
        "  <btn_popup_unlockalllock txt=\"Unlock all\"/>\n"
        "  <btn_launch_easy txt=\"easy\"/>\n"
        "  <btn_launch_hard txt=\"hard\"/>\n"
        "  <lbl_player1 txt=\"Player 1\"/>\n"
        "  <lbl_player2 txt=\"Player 2\"/>\n"
        "  <lbl_time txt=\"Time\"/>\n"
        "  <lbl_score txt=\"Score\"/>\n"
        "  <lbl_workers_killed txt=\"Workers\"/>\n"
        "  <lbl_priests_killed txt=\"Priests\"/>\n"
        "  <lbl_siegetowers_killed txt=\"Siege towers\"/>\n"
        "  <lbl_boats_killed txt=\"Boats\"/>\n"
        "  <missionintro1_victory txt=\"The tower has fallen.\"/>\n"
        // the tablet loading screen's tips
        "  <touch_tip_01 txt=\"Draw a line with your finger to guide the lightning.\"/>\n"
        "  <touch_tip_02 txt=\"Protect the workers and the tower rises faster.\"/>\n"
        "  <touch_tip_03 txt=\"Rain puts out the fires the enemies light.\"/>\n"
        "  <touch_tip_04 txt=\"Tap a power twice to cast it where you touched last.\"/>\n"
        "  <touch_tip_05 txt=\"Each mission saves your progress when it ends.\"/>\n"
        "  <touch_tip_06 txt=\"Boats bring new enemies: sink them before they land.\"/>\n"
        "  <touch_tip_07 txt=\"Priests heal the workers around them: strike them first.\"/>\n"
        "  <touch_tip_08 txt=\"Siege towers carry many enemies at once.\"/>\n"
        "  <touch_tip_09 txt=\"Combos raise your score multiplier.\"/>\n"
        "  <touch_tip_10 txt=\"A tower block falls faster when the block under it is gone.\"/>\n"
        "  <touch_tip_11 txt=\"Swipe quickly to throw a fireball further.\"/>\n"
        "  <touch_tip_12 txt=\"Pause the game by touching the corner of the screen.\"/>\n"
        // the consumable carousel and the arcane panel
        "  <lbl_consumable_help_title txt=\"Choose an item to take into the game\"/>\n"
        "  <btn_Fire txt=\"Fire\"/>\n"
        "  <lbl_Fire_pwr3 txt=\"Meteor shower\"/>\n"
        "  <lbl_shop_fire_desc txt=\"Burn the attackers and their machines.\"/>\n"
        "  <btn_Water txt=\"Water\"/>\n"
        "  <lbl_Water_pwr3 txt=\"Flood\"/>\n"
        "  <lbl_shop_water_desc txt=\"Slow the attackers and put out the fires.\"/>\n"
        "  <btn_Earth txt=\"Earth\"/>\n"
        "  <lbl_Earth_pwr3 txt=\"Iron ball\"/>\n"
        "  <lbl_shop_earth_desc txt=\"Shake the ground under the attackers.\"/>\n"
        "  <btn_Air txt=\"Air\"/>\n"
        "  <lbl_Air_pwr3 txt=\"Tempest\"/>\n"
        "  <lbl_shop_air_desc txt=\"Blow the attackers away.\"/>\n"
        // input devices, motion-sensor feedback and the demo's fake loading
        "  <popup_input_reconnect_pad txt=\"Please reconnect controller $d$.\"/>\n"
        "  <popup_input_error_kinect_disconnect txt=\"Please reconnect the Kinect sensor ($d$).\"/>\n"
        "  <lbl_pseye_disconnected txt=\"Please reconnect the camera.\"/>\n"
        "  <lbl_calibrate_ps_move txt=\"Point the controller at the camera to calibrate it.\"/>\n"
        "  <lbl_calibrating_ps_move txt=\"Calibrating the controller...\"/>\n"
        "  <lbl_calibration_failed_ps_move txt=\"The calibration failed. Please try again.\"/>\n"
        "  <lbl_sphere_not_visible txt=\"The camera cannot see the controller.\"/>\n"
        "  <popup_warning_input_device_changed txt=\"The controller changed. The game is paused.\"/>\n"
        "  <popup_kinect_player_lost txt=\"Player lost: step back in front of the sensor.\"/>\n"
        "  <lbl_demo_fake_loading_1 txt=\"Raising the towers...\"/>\n"
        "  <lbl_demo_fake_loading_2 txt=\"Waking the arcanes...\"/>\n"
        "  <lbl_demo_fake_loading_3 txt=\"Calling the attackers...\"/>\n"
        "  <lbl_demo_fake_loading_final txt=\"Touch the screen to play!\"/>\n"
        // the main menu's popups, help texts and launch labels
        "  <lbl_confirm_quit_game txt=\"Do you really want to quit the game?\"/>\n"
        "  <lbl_confirm_main_menu txt=\"Do you really want to leave?\"/>\n"
        "  <lbl_multikinect txt=\"Multiplayer games need a controller for each player.\"/>\n"
        "  <lbl_mission_help txt=\"Touch a mission to select it, then touch it again to play.\"/>\n"
        "  <lbl_mission_help_title txt=\"Missions\"/>\n"
        "  <lbl_survival_help txt=\"Choose a tower, two arcanes and your items, then play.\"/>\n"
        "  <lbl_survival_help_title txt=\"Survival\"/>\n"
        "  <lbl_arcane_help txt=\"Choose the two arcanes you take into the game.\"/>\n"
        "  <lbl_arcane_help_title txt=\"Arcanes\"/>\n"
        "  <lbl_arcanes_not_chosen txt=\"Choose two arcanes first.\"/>\n"
        "  <btn_launch txt=\"Play\"/>\n"
        // the help and options menu: its buttons, the settings screen's
        // switches and quality titles, the statistics' captions, the
        // controls' tabs and the how-to-play topics and details
        "  <btn_on txt=\"on\"/>\n"
        "  <btn_off txt=\"off\"/>\n"
        "  <btn_back txt=\"Back\"/>\n"
        "  <lbl_settings txt=\"Settings\"/>\n"
        "  <lbl_controls txt=\"Controls\"/>\n"
        "  <lbl_how_to_play txt=\"How to play\"/>\n"
        "  <lbl_statistics txt=\"Statistics\"/>\n"
        "  <lbl_credits txt=\"Credits\"/>\n"
        "  <lbl_help txt=\"Help\"/>\n"
        "  <lbl_handedness txt=\"Handedness\"/>\n"
        "  <lbl_vibration txt=\"Vibration\"/>\n"
        "  <lbl_music txt=\"Music\"/>\n"
        "  <lbl_effects txt=\"Effects\"/>\n"
        "  <lbl_in_game_tips txt=\"Tips\"/>\n"
        "  <lbl_3DOnOff txt=\"3D\"/>\n"
        "  <lbl_vibrations txt=\"Vibrations\"/>\n"
        "  <lbl_notifications_button txt=\"Notifications\"/>\n"
        "  <lbl_android_quality_title txt=\"Quality\"/>\n"
        "  <lbl_quality_low txt=\"Low\"/>\n"
        "  <lbl_quality_medium txt=\"Medium\"/>\n"
        "  <lbl_quality_high txt=\"High\"/>\n"
        "  <lbl_stats_best_score txt=\"Best score\"/>\n"
        "  <lbl_stats_longest_game txt=\"Longest game\"/>\n"
        "  <lbl_stats_workers txt=\"Workers defeated\"/>\n"
        "  <lbl_stats_priests txt=\"Priests defeated\"/>\n"
        "  <lbl_stats_ships txt=\"Ships sunk\"/>\n"
        "  <lbl_stats_towers txt=\"Towers destroyed\"/>\n"
        "  <lbl_controls_tab_01 txt=\"Powers\"/>\n"
        "  <lbl_controls_tab_02 txt=\"Arcanes\"/>\n"
        "  <lbl_controls_tab_03 txt=\"Items\"/>\n"
        "  <lbl_controls_tablet_01 txt=\"Draw on the screen to cast the power of the chosen arcane.\"/>\n"
        "  <lbl_controls_tablet_02 txt=\"Touch an arcane at the bottom of the screen to choose it.\"/>\n"
        "  <lbl_controls_tablet_03 txt=\"Touch an item in the item panel to use it.\"/>\n"
        "  <lbl_objective txt=\"Objective\"/>\n"
        "  <lbl_objective_detail1 txt=\"The builders raise a tower to reach the sky.\"/>\n"
        "  <lbl_objective_detail2 txt=\"Stop them before the tower is finished.\"/>\n"
        "  <lbl_objective_detail3 txt=\"Each mission ends when its time runs out or the tower falls.\"/>\n"
        "  <lbl_fury txt=\"Fury\"/>\n"
        "  <lbl_fury_detail1 txt=\"Every enemy you defeat fills the fury gauge.\"/>\n"
        "  <lbl_fury_detail2 txt=\"A full gauge makes your next power stronger.\"/>\n"
        "  <lbl_fury_detail3 txt=\"Use the fury with your pad's trigger.\"/>\n"
        "  <lbl_spells txt=\"Spells\"/>\n"
        "  <lbl_spells_detail1 txt=\"Each arcane holds three powers.\"/>\n"
        "  <lbl_spells_detail2 txt=\"A power needs time to come back once used.\"/>\n"
        "  <lbl_spells_detail3 txt=\"Mix two arcanes to face every enemy.\"/>\n"
        // the passive and consumable item screens
        "  <lbl_passive_help txt=\"Choose a passive item, then buy its levels to make it stronger.\"/>\n"
        "  <lbl_passive_help_title txt=\"Choose a passive item\"/>\n"
        "  <lbl_consumable_help txt=\"Choose an item to use once in the game, then buy more of it.\"/>\n"
        "</TextData>\n";
    static constexpr const char* kFrench =
        "<TextData>\n"
        "  <menu_play txt=\"Jouer\"/>\n"
        "  <menu_options txt=\"Options\"/>\n"
        "  <menu_quit txt=\"Quitter\"/>\n"
        "  <hint_start txt=\"Touchez &quot;Jouer&quot; pour commencer\"/>\n"
        "  <23_tip_01 txt=\"Tracez une ligne du doigt pour guider la foudre.\"/>\n"
        "  <23_tip_02 txt=\"Les tours tiennent plus longtemps quand les ouvriers sont protégés.\"/>\n"
        "  <23_tip_03 txt=\"La pluie éteint les feux allumés par les ennemis.\"/>\n"
        "  <23_tip_04 txt=\"Touchez deux fois un pouvoir pour le lancer là où vous avez touché.\"/>\n"
        "  <23_tip_05 txt=\"Chaque mission sauvegarde votre progression à la fin.\"/>\n"
        // the in-game tips
        "  <tip_ingame_welcome txt=\"Dessinez sur les ennemis pour les frapper de vos pouvoirs.\"/>\n"
        "  <tip_ingame_use_power txt=\"Vos pouvoirs sont prêts : touchez un arcane pour l'utiliser.\"/>\n"
        "  <tip_minigame_boat txt=\"Coulez les bateaux avant qu'ils n'atteignent le port.\"/>\n"
        "  <lbl_save_description_ps3 txt=\"Sauvegarde de Korva Siege\"/>\n"
        "  <lbl_save_description_xbox txt=\"Sauvegarde de Korva Siege\"/>\n"
        "  <popup_user_warning_not_owner_save txt=\"Cette sauvegarde appartient à un autre joueur. La progression ne "
        "sera pas sauvegardée.\"/>\n"
        "  <popup_user_warning_not_signed_in_save txt=\"Vous n'êtes pas connecté. La progression ne sera pas "
        "sauvegardée.\"/>\n"
        "  <popup_user_warning_nostoragechosen_xbox txt=\"Aucun périphérique de stockage choisi. En choisir un ?\"/>\n"
        "  <popup_user_warning_nostorageanymore txt=\"Le périphérique de stockage n'est plus disponible. En choisir un "
        "autre ?\"/>\n"
        "  <popup_user_warning_nostorage_xbox txt=\"Aucun périphérique de stockage disponible. La progression ne sera "
        "pas sauvegardée.\"/>\n"
        "  <popup_user_warning_noSpace_ps3 txt=\"Espace libre insuffisant pour sauvegarder. Réessayer ?\"/>\n"
        "  <popup_user_warning_nospace_xbox txt=\"Espace libre insuffisant. La progression ne sera pas "
        "sauvegardée.\"/>\n"
        "  <popup_user_warning_existingsave txt=\"Une sauvegarde existe déjà. L'écraser ?\"/>\n"
        "  <popup_user_warning_norights_save txt=\"La sauvegarde ne peut pas être écrite.\"/>\n"
        "  <popup_user_warning_unknownerror_save txt=\"La partie n'a pas pu être sauvegardée. Réessayer ?\"/>\n"
        "  <lbl_quality_change_after_crash txt=\"Le jeu s'est fermé de façon inattendue. La qualité graphique a été "
        "baissée.\"/>\n"
        "  <lbl_select_start_any_hand txt=\"Levez une main pour commencer\"/>\n"
        "  <popup_user_recognized txt=\"Bon retour !\"/>\n"
        "  <popup_user_unrecognized txt=\"Vous n'avez pas été reconnu.\"/>\n"
        "  <popup_user_warning_corrupted_xbox txt=\"La sauvegarde est endommagée et sera remplacée.\"/>\n"
        "  <popup_user_warning_guest_xbox txt=\"Les invités ne peuvent pas sauvegarder.\"/>\n"
        "  <popup_user_warning_not_owner txt=\"Cette sauvegarde appartient à un autre joueur.\"/>\n"
        "  <popup_user_warning_unknownerror_xbox txt=\"La sauvegarde n'a pas pu être lue.\"/>\n"
        "  <popup_kinect_identifying txt=\"Identification du joueur...\"/>\n"
        "  <popup_kinect_quality_clipped_bottom txt=\"Reculez : vous êtes trop bas dans l'image.\"/>\n"
        "  <popup_kinect_quality_clipped_left txt=\"Allez à droite : vous sortez de l'image.\"/>\n"
        "  <popup_kinect_quality_clipped_right txt=\"Allez à gauche : vous sortez de l'image.\"/>\n"
        "  <popup_kinect_quality_clipped_top txt=\"Reculez : vous êtes trop haut dans l'image.\"/>\n"
        "  <popup_kinect_quality_close txt=\"Vous êtes trop près.\"/>\n"
        "  <popup_kinect_quality_face_detect_failure txt=\"Votre visage n'est pas visible.\"/>\n"
        "  <popup_kinect_quality_far_away txt=\"Vous êtes trop loin.\"/>\n"
        "  <popup_kinect_quality_not_upright txt=\"Tenez-vous droit.\"/>\n"
        "  <popup_kinect_quality_occluded_body txt=\"Quelque chose cache votre corps.\"/>\n"
        "  <popup_kinect_quality_occluded_face txt=\"Quelque chose cache votre visage.\"/>\n"
        "  <popup_kinect_quality_too_bright txt=\"La pièce est trop lumineuse.\"/>\n"
        "  <lbl_menu_main_title txt=\"Korva Siege\"/>\n"
        "  <lbl_campaign txt=\"Campagne\"/>\n"
        "  <lbl_play txt=\"Jouer\"/>\n"
        "  <lbl_confirm_quit txt=\"Voulez-vous vraiment quitter ?\"/>\n"
        "  <lbl_confirm_info txt=\"Veuillez patienter\"/>\n"
        "  <lbl_confirm_ok txt=\"OK\"/>\n"
        // the in-game text pop-up's validate button and the victory title
        "  <btn_ok txt=\"OK\"/>\n"
        "  <title_won txt=\"Victoire !\"/>\n"
        "  <lbl_confirm_title txt=\"Information\"/>\n"
        "  <lbl_rate_this_app txt=\"Notez ce jeu dans la boutique\"/>\n"
        "  <lbl_rate_this_app_nostore txt=\"Notez ce jeu\"/>\n"
        "  <lbl_hint_hover txt=\"Gardez la main sur un bouton pour le choisir\"/>\n"
        "  <lbl_hint_validate txt=\"Cliquez pour choisir\"/>\n"
        "  <lbl_hint_validate_xbox txt=\"Appuyez sur $A$ pour choisir\"/>\n"
        "  <lbl_hint_validate_ps3 txt=\"Appuyez sur $Cross$ pour choisir$Next$Appuyez encore pour continuer\"/>\n"
        "  <lbl_left_hand txt=\"main gauche\"/>\n"
        "  <lbl_right_hand txt=\"main droite\"/>\n"
        "  <MENTION_0 txt=\"Digne !\"/>\n"
        "  <MENTION_1 txt=\"Glorieux !\"/>\n"
        "  <MENTION_2 txt=\"Héroïque !\"/>\n"
        "  <MENTION_3 txt=\"Divin !\"/>\n"
        "  <lbl_arcane_select txt=\"Choisissez deux arcanes\"/>\n"
        "  <lbl_second_player_xbox txt=\"Joueur 2 : branchez une manette et appuyez sur $A$\"/>\n"
        "  <lbl_second_player_ps3 txt=\"Joueur 2 : branchez une manette et appuyez sur $Cross$\"/>\n"
        "  <lbl_second_player_login_prompt txt=\"Joueur 2 : veuillez vous connecter\"/>\n"
        "  <lbl_Fire_pwr1 txt=\"Boule de feu\"/>\n"
        "  <lbl_Fire_pwr2 txt=\"Mur de feu\"/>\n"
        "  <lbl_Water_pwr1 txt=\"Pluie\"/>\n"
        "  <lbl_Water_pwr2 txt=\"Blizzard\"/>\n"
        "  <lbl_Earth_pwr1 txt=\"Écrasement\"/>\n"
        "  <lbl_Earth_pwr2 txt=\"Faille\"/>\n"
        "  <lbl_Air_pwr1 txt=\"Foudre\"/>\n"
        "  <lbl_Air_pwr2 txt=\"Tornade\"/>\n"
        "  <popup_input_2playerneeded txt=\"Ce jeu demande deux manettes.\"/>\n"
        "  <popup_input_2playerneeded_xbox txt=\"Ce jeu demande deux manettes.\"/>\n"
        "  <popup_input_2playerneeded_ps3 txt=\"Ce jeu demande deux manettes.\"/>\n"
        "  <missionintro1_name txt=\"Premier siège\"/>\n"
        "  <missionintro1_objective txt=\"Abattez la tour.\"/>\n"
        "  <missionintro1_description txt=\"Dirigez les pouvoirs des arcanes contre les bâtisseurs.\"/>\n"
        "  <mission01_name txt=\"Premier siège\"/>\n"
        "  <mission01_objective txt=\"Abattez la tour.\"/>\n"
        "  <mission01_description txt=\"Dirigez les pouvoirs des arcanes contre les bâtisseurs.\"/>\n"
        // Campaign chapters and endless towers of the main menu.
        "  <lbl_ChapterTag01 txt=\"Chapitre 1\"/>\n"
        "  <lbl_ChapterTag02 txt=\"Chapitre 2\"/>\n"
        "  <lbl_ChapterTag03 txt=\"Chapitre 3\"/>\n"
        "  <lbl_TitleCampaign01 txt=\"Les premiers remparts\"/>\n"
        "  <lbl_TitleCampaign02 txt=\"Les tours du fleuve\"/>\n"
        "  <lbl_TitleCampaign03 txt=\"Le dernier donjon\"/>\n"
        "  <lbl_endless_mission1_description txt=\"La tour de bois : des vagues sans fin dans la plaine.\"/>\n"
        "  <lbl_endless_mission2_description txt=\"La tour de pierre : des vagues sans fin au bord du fleuve.\"/>\n"
        "  <lbl_endless_mission3_description txt=\"La tour de fer : des vagues sans fin dans les collines.\"/>\n"
        "  <lbl_dlc1_mission1_description txt=\"La tour de cendre : des vagues sans fin dans le bois brûlé.\"/>\n"
        "  <lbl_dlc1_mission2_description txt=\"La tour de sel : des vagues sans fin sur le rivage.\"/>\n"
        "  <lbl_dlc1_mission3_description txt=\"La tour de verre : des vagues sans fin dans les dunes.\"/>\n"
        "  <lbl_dlc1_mission4_description txt=\"La tour de givre : des vagues sans fin sur le glacier.\"/>\n"
        "  <lbl_dlc1_mission5_description txt=\"La tour d'orage : des vagues sans fin sur la falaise.\"/>\n"
        // The results screen.
        "  <lbl_victory txt=\"Victoire !\"/>\n"
        "  <lbl_defeat txt=\"Défaite\"/>\n"
        "  <lbl_draw txt=\"Égalité\"/>\n"
        "  <lbl_tower_built txt=\"La tour est bâtie\"/>\n"
        "  <lbl_endless_lost txt=\"Les bâtisseurs ont fini par gagner.\"/>\n"
        "  <lbl_coop_lost txt=\"Ensemble, vous les avez retenus un temps.\"/>\n"
        "  <lbl_campaign_lost txt=\"La tour tient debout. Réessayez !\"/>\n"
        "  <lbl_campaign_over txt=\"La campagne est terminée !\"/>\n"
        "  <lbl_content_unlocked txt=\"Nouveau contenu débloqué :\"/>\n"
        "  <btn_main_menu txt=\"Menu principal\"/>\n"
        "  <lbl_continue txt=\"Continuer\"/>\n"
        // The shop family's continue and redirection popups, the daily gift's
        // last day, the popup buttons' labels.
        "  <lbl_continue_title txt=\"Continuer ?\"/>\n"
        "  <lbl_continue_subtitle txt=\"Seconde chance\"/>\n"
        "  <lbl_continue_description txt=\"Utilisez un parchemin pour reprendre où vous êtes tombé.\"/>\n"
        "  <lbl_redirection_premium_title txt=\"Plus de contenu\"/>\n"
        "  <lbl_redirection_premium_subtitle txt=\"Disponible dans la boutique\"/>\n"
        "  <lbl_redirection_premium_description txt=\"Passez à la boutique pour l'obtenir.\"/>\n"
        "  <lbl_redirection_buy_title txt=\"Pas assez de Korvas\"/>\n"
        "  <lbl_redirection_buy_description txt=\"Il vous manque $MissingKorvas$ Korvas.\"/>\n"
        "  <lbl_dailygift_lastday txt=\"Gros cadeau !\"/>\n"
        "  <lbl_dailygift_chance txt=\"ou une surprise\"/>\n"
        "  <btn_popup_use txt=\"Utiliser\"/>\n"
        "  <btn_popup_endlessdefeatshop txt=\"Boutique\"/>\n"
        "  <btn_popup_restart txt=\"Recommencer\"/>\n"
        "  <btn_popup_unlockallupgrade txt=\"Tout améliorer\"/>\n"
        "  <btn_popup_unlockallnumber txt=\"Tout acheter\"/>\n"
        "  <btn_popup_unlockalllock txt=\"Tout débloquer\"/>\n"
        "  <btn_launch_easy txt=\"facile\"/>\n"
        "  <btn_launch_hard txt=\"difficile\"/>\n"
        "  <lbl_player1 txt=\"Joueur 1\"/>\n"
        "  <lbl_player2 txt=\"Joueur 2\"/>\n"
        "  <lbl_time txt=\"Temps\"/>\n"
        "  <lbl_score txt=\"Score\"/>\n"
        "  <lbl_workers_killed txt=\"Ouvriers\"/>\n"
        "  <lbl_priests_killed txt=\"Prêtres\"/>\n"
        "  <lbl_siegetowers_killed txt=\"Tours de siège\"/>\n"
        "  <lbl_boats_killed txt=\"Bateaux\"/>\n"
        "  <missionintro1_victory txt=\"La tour est tombée.\"/>\n"
        // the tablet loading screen's tips
        "  <touch_tip_01 txt=\"Tracez une ligne du doigt pour guider la foudre.\"/>\n"
        "  <touch_tip_02 txt=\"Protégez les ouvriers et la tour monte plus vite.\"/>\n"
        "  <touch_tip_03 txt=\"La pluie éteint les feux allumés par les ennemis.\"/>\n"
        "  <touch_tip_04 txt=\"Touchez deux fois un pouvoir pour le lancer là où vous avez touché.\"/>\n"
        "  <touch_tip_05 txt=\"Chaque mission sauvegarde votre progression à la fin.\"/>\n"
        "  <touch_tip_06 txt=\"Les bateaux amènent de nouveaux ennemis : coulez-les avant qu'ils accostent.\"/>\n"
        "  <touch_tip_07 txt=\"Les prêtres soignent les ouvriers autour d'eux : frappez-les d'abord.\"/>\n"
        "  <touch_tip_08 txt=\"Les tours de siège transportent beaucoup d'ennemis à la fois.\"/>\n"
        "  <touch_tip_09 txt=\"Les combos augmentent votre multiplicateur de score.\"/>\n"
        "  <touch_tip_10 txt=\"Un bloc de la tour tombe plus vite quand le bloc du dessous a disparu.\"/>\n"
        "  <touch_tip_11 txt=\"Glissez vite pour lancer une boule de feu plus loin.\"/>\n"
        "  <touch_tip_12 txt=\"Mettez le jeu en pause en touchant le coin de l'écran.\"/>\n"
        // the consumable carousel and the arcane panel
        "  <lbl_consumable_help_title txt=\"Choisissez un objet à emporter dans la partie\"/>\n"
        "  <btn_Fire txt=\"Feu\"/>\n"
        "  <lbl_Fire_pwr3 txt=\"Pluie de météores\"/>\n"
        "  <lbl_shop_fire_desc txt=\"Brûlez les assaillants et leurs machines.\"/>\n"
        "  <btn_Water txt=\"Eau\"/>\n"
        "  <lbl_Water_pwr3 txt=\"Inondation\"/>\n"
        "  <lbl_shop_water_desc txt=\"Ralentissez les assaillants et éteignez les feux.\"/>\n"
        "  <btn_Earth txt=\"Terre\"/>\n"
        "  <lbl_Earth_pwr3 txt=\"Boulet de fer\"/>\n"
        "  <lbl_shop_earth_desc txt=\"Faites trembler le sol sous les assaillants.\"/>\n"
        "  <btn_Air txt=\"Air\"/>\n"
        "  <lbl_Air_pwr3 txt=\"Tempête\"/>\n"
        "  <lbl_shop_air_desc txt=\"Soufflez les assaillants.\"/>\n"
        // périphériques, retours des capteurs et faux chargements de la démo
        "  <popup_input_reconnect_pad txt=\"Veuillez rebrancher la manette $d$.\"/>\n"
        "  <popup_input_error_kinect_disconnect txt=\"Veuillez rebrancher le capteur Kinect ($d$).\"/>\n"
        "  <lbl_pseye_disconnected txt=\"Veuillez rebrancher la caméra.\"/>\n"
        "  <lbl_calibrate_ps_move txt=\"Pointez la manette vers la caméra pour la calibrer.\"/>\n"
        "  <lbl_calibrating_ps_move txt=\"Calibrage de la manette...\"/>\n"
        "  <lbl_calibration_failed_ps_move txt=\"Le calibrage a échoué. Veuillez réessayer.\"/>\n"
        "  <lbl_sphere_not_visible txt=\"La caméra ne voit pas la manette.\"/>\n"
        "  <popup_warning_input_device_changed txt=\"La manette a changé. Le jeu est en pause.\"/>\n"
        "  <popup_kinect_player_lost txt=\"Joueur perdu : revenez devant le capteur.\"/>\n"
        "  <lbl_demo_fake_loading_1 txt=\"Les tours se dressent...\"/>\n"
        "  <lbl_demo_fake_loading_2 txt=\"Les arcanes s'éveillent...\"/>\n"
        "  <lbl_demo_fake_loading_3 txt=\"Les assaillants approchent...\"/>\n"
        "  <lbl_demo_fake_loading_final txt=\"Touchez l'écran pour jouer !\"/>\n"
        // the main menu's popups, help texts and launch labels
        "  <lbl_confirm_quit_game txt=\"Voulez-vous vraiment quitter le jeu ?\"/>\n"
        "  <lbl_confirm_main_menu txt=\"Voulez-vous vraiment partir ?\"/>\n"
        "  <lbl_multikinect txt=\"Le multijoueur demande une manette par joueur.\"/>\n"
        "  <lbl_mission_help txt=\"Touchez une mission pour la choisir, puis touchez-la encore pour jouer.\"/>\n"
        "  <lbl_mission_help_title txt=\"Missions\"/>\n"
        "  <lbl_survival_help txt=\"Choisissez une tour, deux arcanes et vos objets, puis jouez.\"/>\n"
        "  <lbl_survival_help_title txt=\"Survie\"/>\n"
        "  <lbl_arcane_help txt=\"Choisissez les deux arcanes que vous emportez.\"/>\n"
        "  <lbl_arcane_help_title txt=\"Arcanes\"/>\n"
        "  <lbl_arcanes_not_chosen txt=\"Choisissez d'abord deux arcanes.\"/>\n"
        "  <btn_launch txt=\"Jouer\"/>\n"
        // the help and options menu: its buttons, the settings screen's
        // switches and quality titles, the statistics' captions, the
        // controls' tabs and the how-to-play topics and details
        "  <btn_on txt=\"activé\"/>\n"
        "  <btn_off txt=\"désactivé\"/>\n"
        "  <btn_back txt=\"Retour\"/>\n"
        "  <lbl_settings txt=\"Réglages\"/>\n"
        "  <lbl_controls txt=\"Commandes\"/>\n"
        "  <lbl_how_to_play txt=\"Comment jouer\"/>\n"
        "  <lbl_statistics txt=\"Statistiques\"/>\n"
        "  <lbl_credits txt=\"Crédits\"/>\n"
        "  <lbl_help txt=\"Aide\"/>\n"
        "  <lbl_handedness txt=\"Main\"/>\n"
        "  <lbl_vibration txt=\"Vibration\"/>\n"
        "  <lbl_music txt=\"Musique\"/>\n"
        "  <lbl_effects txt=\"Effets\"/>\n"
        "  <lbl_in_game_tips txt=\"Astuces\"/>\n"
        "  <lbl_3DOnOff txt=\"3D\"/>\n"
        "  <lbl_vibrations txt=\"Vibrations\"/>\n"
        "  <lbl_notifications_button txt=\"Notifications\"/>\n"
        "  <lbl_android_quality_title txt=\"Qualité\"/>\n"
        "  <lbl_quality_low txt=\"Basse\"/>\n"
        "  <lbl_quality_medium txt=\"Moyenne\"/>\n"
        "  <lbl_quality_high txt=\"Haute\"/>\n"
        "  <lbl_stats_best_score txt=\"Meilleur score\"/>\n"
        "  <lbl_stats_longest_game txt=\"Partie la plus longue\"/>\n"
        "  <lbl_stats_workers txt=\"Ouvriers vaincus\"/>\n"
        "  <lbl_stats_priests txt=\"Prêtres vaincus\"/>\n"
        "  <lbl_stats_ships txt=\"Navires coulés\"/>\n"
        "  <lbl_stats_towers txt=\"Tours détruites\"/>\n"
        "  <lbl_controls_tab_01 txt=\"Pouvoirs\"/>\n"
        "  <lbl_controls_tab_02 txt=\"Arcanes\"/>\n"
        "  <lbl_controls_tab_03 txt=\"Objets\"/>\n"
        "  <lbl_controls_tablet_01 txt=\"Dessinez sur l'écran pour lancer le pouvoir de l'arcane choisi.\"/>\n"
        "  <lbl_controls_tablet_02 txt=\"Touchez un arcane en bas de l'écran pour le choisir.\"/>\n"
        "  <lbl_controls_tablet_03 txt=\"Touchez un objet du panneau des objets pour l'utiliser.\"/>\n"
        "  <lbl_objective txt=\"Objectif\"/>\n"
        "  <lbl_objective_detail1 txt=\"Les bâtisseurs élèvent une tour pour atteindre le ciel.\"/>\n"
        "  <lbl_objective_detail2 txt=\"Arrêtez-les avant que la tour soit finie.\"/>\n"
        "  <lbl_objective_detail3 txt=\"Chaque mission se termine quand le temps est écoulé ou que la tour tombe.\"/>\n"
        "  <lbl_fury txt=\"Furie\"/>\n"
        "  <lbl_fury_detail1 txt=\"Chaque ennemi vaincu remplit la jauge de furie.\"/>\n"
        "  <lbl_fury_detail2 txt=\"Une jauge pleine renforce votre prochain pouvoir.\"/>\n"
        "  <lbl_fury_detail3 txt=\"Utilisez la furie avec la gâchette de la manette.\"/>\n"
        "  <lbl_spells txt=\"Sorts\"/>\n"
        "  <lbl_spells_detail1 txt=\"Chaque arcane compte trois pouvoirs.\"/>\n"
        "  <lbl_spells_detail2 txt=\"Un pouvoir utilisé met du temps à revenir.\"/>\n"
        "  <lbl_spells_detail3 txt=\"Mêlez deux arcanes pour affronter chaque ennemi.\"/>\n"
        // the passive and consumable item screens
        "  <lbl_passive_help txt=\"Choisissez un objet passif, puis achetez ses niveaux pour le renforcer.\"/>\n"
        "  <lbl_passive_help_title txt=\"Choisissez un objet passif\"/>\n"
        "  <lbl_consumable_help txt=\"Choisissez un objet à utiliser une fois en partie, puis rachetez-en.\"/>\n"
        "</TextData>\n";
    // The menu screen's texts only.
    static constexpr const char* kRussian =
        "<TextData>\n"
        "  <lbl_menu_main_title txt=\"Korva Siege\"/>\n"
        "  <lbl_campaign txt=\"Кампания\"/>\n"
        "  <lbl_play txt=\"Играть\"/>\n"
        "  <lbl_hint_hover txt=\"Задержите руку на кнопке, чтобы выбрать её\"/>\n"
        "  <lbl_hint_validate txt=\"Нажмите, чтобы выбрать\"/>\n"
        "  <lbl_hint_validate_xbox txt=\"Нажмите $A$, чтобы выбрать\"/>\n"
        "  <lbl_hint_validate_ps3 txt=\"Нажмите $Cross$, чтобы выбрать$Next$Нажмите ещё раз, чтобы продолжить\"/>\n"
        "  <lbl_left_hand txt=\"левая рука\"/>\n"
        "  <lbl_right_hand txt=\"правая рука\"/>\n"
        "</TextData>\n";
    const std::string folder = std::string("Resources/XML/") + kLanguageFilePrefix;
    return {{folder + "eng.xml", ToBytes(kEnglish)},
            {folder + "fre.xml", ToBytes(kFrench)},
            {folder + "rus.xml", ToBytes(kRussian)}};
}

PackFiles CursorFeedbacksAtlasFiles() {
    // The in-game cursor's tile bank atlas: frame i of the trail is a ring
    // whose lit arc grows to the full circle over the eight frames.
    return {{std::string("Resources/Textures/") + kCursorFeedbacksAtlas + ".tga", TgaBytes(256, 32, [](u16 x, u16 y) {
                 const int frame = x / 32;
                 const float dx = static_cast<float>(x % 32) + 0.5f - 16.0f;
                 const float dy = static_cast<float>(y) + 0.5f - 16.0f;
                 const float r = std::sqrt(dx * dx + dy * dy);
                 const float turn = (std::atan2(dy, dx) + 3.14159265f) / (2.0f * 3.14159265f);
                 const bool lit = r >= 11.0f && r <= 15.0f && turn <= static_cast<float>(frame + 1) / 8.0f;
                 return std::array<u8, 4>{255, 255, 255, static_cast<u8>(lit ? 255 : 0)};
             })}};
}

PackFiles HUDSpritesAtlasFiles() {
    // Sparkle: a four-pointed star whose arms grow frame by frame, warm
    // white; Spin: a bar turned 45 degrees a frame, light blue. Soft edges.
    return {{std::string("Resources/Textures/") + kHUDSpritesAtlas + ".tga", TgaBytes(128, 64, [](u16 x, u16 y) {
                 const int frame = x / 32;
                 const float dx = static_cast<float>(x % 32) + 0.5f - 16.0f;
                 const float dy = static_cast<float>(y % 32) + 0.5f - 16.0f;
                 float cover = 0.0f;
                 if (y < 32) {
                     const float arm = 5.0f + 3.0f * static_cast<float>(frame);
                     const float ax = std::fabs(dx);
                     const float ay = std::fabs(dy);
                     // Distance inside the star: the arms thin towards their ends.
                     const float along = std::fmax(ax, ay);
                     const float across = std::fmin(ax, ay);
                     const float width = 3.0f * (1.0f - along / arm);
                     cover = along < arm ? std::fmin(1.0f, std::fmax(0.0f, width - across + 0.5f)) : 0.0f;
                     cover = std::fmax(cover, std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 4.0f));
                     return std::array<u8, 4>{180, 230, 255, static_cast<u8>(255.0f * std::fmin(1.0f, cover))};
                 }
                 const float angle = 0.785398163f * static_cast<float>(frame);
                 const float along = std::fabs(dx * std::cos(angle) + dy * std::sin(angle));
                 const float across = std::fabs(-dx * std::sin(angle) + dy * std::cos(angle));
                 cover = along < 13.0f ? std::fmin(1.0f, std::fmax(0.0f, 3.0f - across)) : 0.0f;
                 return std::array<u8, 4>{255, 210, 120, static_cast<u8>(255.0f * cover)};
             })}};
}

PackFiles ShopIconsAtlasFiles() {
    // Soft-edged shapes on a transparent ground, one per 64-pixel cell.
    return {{std::string("Resources/Textures/") + kShopIconsAtlas + ".tga", TgaBytes(256, 64, [](u16 x, u16 y) {
                 const int icon = x / 64;
                 const float dx = static_cast<float>(x % 64) + 0.5f - 32.0f;
                 const float dy = static_cast<float>(y) + 0.5f - 32.0f;
                 const float ax = std::fabs(dx);
                 const float ay = std::fabs(dy);
                 float inside = 0.0f;  // distance inside the shape's edge, in pixels
                 std::array<u8, 3> bgr = {0, 0, 0};
                 if (icon == 0) {
                     // A scroll: a parchment band with rolled ends.
                     inside = std::fmin(22.0f - ax, 16.0f - ay);
                     if (ax > 18.0f) {
                         inside = std::fmin(26.0f - ax, 20.0f - ay);
                     }
                     bgr = {150, 210, 235};
                 } else if (icon == 1) {
                     // A coin.
                     inside = 24.0f - std::sqrt(dx * dx + dy * dy);
                     bgr = {40, 190, 250};
                 } else if (icon == 2) {
                     // A chest: a box with a lighter lid.
                     inside = std::fmin(24.0f - ax, 18.0f - ay);
                     bgr = dy < -4.0f ? std::array<u8, 3>{60, 120, 170} : std::array<u8, 3>{30, 70, 110};
                 } else {
                     // A four-pointed star.
                     const float along = std::fmax(ax, ay);
                     const float across = std::fmin(ax, ay);
                     inside = std::fmin(26.0f - along, 8.0f * (1.0f - along / 26.0f) - across);
                     bgr = {250, 170, 90};
                 }
                 const float alpha = std::fmin(1.0f, std::fmax(0.0f, inside + 0.5f));
                 return std::array<u8, 4>{bgr[0], bgr[1], bgr[2], static_cast<u8>(255.0f * alpha)};
             })}};
}

namespace {

// 5 x 7 letters A-Z, a row a byte (bit 4 the left column), top row first.
constexpr u8 kLetters[26][7] = {
    {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
    {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
    {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
    {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
    {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
    {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
    {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
    {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
    {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31},
};

// Whether the pixel of the special font's texture is lit.
bool SpecialGlyphPixel(u16 x, u16 y) {
    const u32 code = (y / kSpecialFontCell) * 16 + x / kSpecialFontCell;
    if (code < 1 || code > 28) {
        return false;
    }
    const u32 cx = x % kSpecialFontCell;
    const u32 cy = y % kSpecialFontCell;
    // The box: a one-pixel frame one pixel inside the cell.
    if ((cx == 1 || cx == 14) && cy >= 1 && cy <= 14) {
        return true;
    }
    if ((cy == 1 || cy == 14) && cx >= 1 && cx <= 14) {
        return true;
    }
    // The letter in the middle: columns 5-9, rows 4-10.
    if (cx < 5 || cx > 9 || cy < 4 || cy > 10) {
        return false;
    }
    const u32 letter = code <= 26 ? code - 1 : (code == 27 ? 'M' - 'A' : 'T' - 'A');
    return ((kLetters[letter][cy - 4] >> (9 - cx)) & 1u) != 0;
}

}  // namespace

// The tablet in-game HUD's GUI sheets.
namespace {

// 3 x 5 digits, a row a byte (bit 2 the left column), top row first.
constexpr u8 kSheetDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Cell k of a grid sheet of columns x rows cells of side pixels: a light
// tint of the cell's arcane (k / perArcane), a darker two-pixel frame and
// the number k in dark digits of side / 10 pixels a dot, centred.
std::vector<u8> NumberedSheet(u16 columns, u16 rows, u16 side, u32 perArcane) {
    static constexpr std::array<u8, 3> kTints[] = {{110, 160, 250}, {250, 180, 120}, {120, 160, 200}, {245, 235, 215}};
    return TgaBytes(static_cast<u16>(columns * side), static_cast<u16>(rows * side), [=](u16 x, u16 y) {
        const u32 k = static_cast<u32>(y / side) * columns + x / side;
        const u32 cx = x % side;
        const u32 cy = y % side;
        const std::array<u8, 3>& tint = kTints[(k / perArcane) % 4];
        const std::array<u8, 4> light = {tint[0], tint[1], tint[2], 255};
        const std::array<u8, 4> dark = {static_cast<u8>(tint[0] / 4), static_cast<u8>(tint[1] / 4),
                                        static_cast<u8>(tint[2] / 4), 255};
        if (cx < 2 || cy < 2 || cx + 2 >= side || cy + 2 >= side) {
            return dark;
        }
        const u32 dot = side / 10;
        const std::string number = std::to_string(k);
        const u32 width = static_cast<u32>(number.size()) * 4 * dot - dot;
        const u32 left = (side - width) / 2;
        const u32 top = (side - 5 * dot) / 2;
        if (cx < left || cx >= left + width || cy < top || cy >= top + 5 * dot) {
            return light;
        }
        const u32 column = (cx - left) / dot;
        const u32 digit = column / 4;
        const u32 within = column % 4;
        if (within == 3) {
            return light;
        }
        const u8 row = kSheetDigits[number[digit] - '0'][(cy - top) / dot];
        return ((row >> (2 - within)) & 1u) != 0 ? dark : light;
    });
}

}  // namespace

PackFiles InGameHUDSheetFiles() {
    const std::string folder = "Resources/Textures/";
    return {{folder + kInGameArcaneSheet + ".tga", NumberedSheet(8, 8, 64, 11)},
            {folder + kInGameTabletCenterSheet + ".tga", NumberedSheet(2, 2, 128, 1)}};
}

PackFiles ArcaneMenuTextureFiles() {
    // Fire, Water, Earth, Air (blue, green, red).
    static constexpr std::array<u8, 3> kTints[] = {{60, 120, 240}, {230, 150, 60}, {60, 150, 110}, {235, 225, 200}};
    PackFiles files;
    for (u32 a = 0; a < 4; ++a) {
        const std::array<u8, 3> tint = kTints[a];
        files.push_back({std::string("Resources/Textures/") + kArcaneMenuTextures[a] + ".tga",
                         TgaBytes(kArcaneMenuCell * 2, kArcaneMenuCell * 4, [tint](u16 x, u16 y) {
                             // Rows 1-2 hold the chosen look, shifted half a cell right;
                             // rows 0 and 3 the plain one, so either row order reads.
                             const u16 row = static_cast<u16>(y / kArcaneMenuCell);
                             const bool chosen = row == 1 || row == 2;
                             const float c = static_cast<float>(kArcaneMenuCell) * 0.5f;
                             const float dx = static_cast<float>(x) + 0.5f - (chosen ? 2.0f * c : c);
                             const float dy = static_cast<float>(y % kArcaneMenuCell) + 0.5f - c;
                             const float r = std::sqrt(dx * dx + dy * dy);
                             const float k = chosen ? 1.0f : 0.6f;
                             if (chosen && r >= c * 0.82f && r < c * 0.95f) {
                                 return std::array<u8, 4>{255, 255, 255, 255};
                             }
                             if (r < c * 0.78f) {
                                 return std::array<u8, 4>{static_cast<u8>(tint[0] * k), static_cast<u8>(tint[1] * k),
                                                          static_cast<u8>(tint[2] * k), 255};
                             }
                             return std::array<u8, 4>{40, 30, 20, 96};
                         })});
    }
    return files;
}

PackFiles SpecialFontFiles() {
    FontFileFields font;
    font.kind = 1;
    font.textureName = kSpecialFontName;
    const u16 side = static_cast<u16>(kSpecialFontCell * 16);
    return {{std::string("Resources/Fonts/") + kSpecialFontName + ".fnt", ToBytes(FontFileBytes(font))},
            {std::string("Resources/Textures/") + kSpecialFontName + ".tga", TgaBytes(side, side, [](u16 x, u16 y) {
                 return std::array<u8, 4>{255, 255, 255, static_cast<u8>(SpecialGlyphPixel(x, y) ? 255 : 0)};
             })}};
}

PackFiles AliasConfigFiles() {
    const auto entry = [](const char* alias, const char* name) {
        return std::string("    <Resource Alias=\"") + alias + "\" ResourceName=\"" + name + "\"/>\n";
    };
    std::string text = "<Config>\n  <ResourcesName>\n" + entry(kCameraAlias, kCameraGroupModelName);
    text += entry(kFireballLauncherAlias, kFireballLauncherModel);
    for (const PowerLauncher& launcher : kPowerLaunchers) {
        text += entry(launcher.alias, launcher.model);
    }
    for (const AirLauncher& launcher : kAirLaunchers) {
        text += entry(launcher.alias, launcher.model);
    }
    text += entry(kRiftLauncherAlias, kRiftLauncherModel);
    text += entry(kIronBallLauncherAlias, kIronBallLauncherModel);
    text += entry(kAngelPlaneAlias, kAngelPlaneModel);
    for (const SamplePathModel& path : kCutScenePaths) {
        text += entry(path.model, path.model);
    }
    // The iron ball's tower paths, each under its own name.
    for (const IronBallPath& path : kIronBallPaths) {
        text += entry(path.model, path.model);
    }
    text += entry(kPlayerModel, kPlayerModel);
    // The units' effects, each under its own name.
    for (const char* effect : kUnPopFxModels) {
        text += entry(effect, effect);
    }
    text += entry(kBerserkerFxModel, kBerserkerFxModel);
    // The tile banks' objects and the HUD sprite, each under its own name.
    for (const TileObjectModel& made : kTileObjectModels) {
        text += entry(made.model, made.model);
    }
    // Mission01 last, so that the sample mission's alias reads back as it.
    for (int mission = kCampaignMissionCount; mission >= 1; --mission) {
        char alias[32];
        std::snprintf(alias, sizeof alias, "Mission%02d", mission);
        text += entry(alias, kCampaignMissionName);
    }
    for (const PowerMarker& marker : kPowerMarkers) {
        text += entry(marker.alias, marker.model);
    }
    text += "  </ResourcesName>\n</Config>\n";
    return {{kAliasConfigPath, ToBytes(text)}};
}

PackFiles TriggerSettingsFiles() {
    static constexpr const char* kText =
        "<TriggerSettings>\n"
        "  <Conditions>\n"
        "    <Condition Name=\"Always\">\n"
        "      <Expression Value=\"true\"/>\n"
        "    </Condition>\n"
        "    <Condition Name=\"ObjectiveReached\">\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"onObjectiveReached\"/>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"onObjectiveReached\"/>\n"
        "    </Condition>\n"
        // The power manager's reports the interim sample events wait for.
        "    <Condition Name=\"PowerUsed\">\n"
        "      <Arguments><Argument Name=\"sPowerName\" Type=\"string\"/></Arguments>\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"onUsePower\"><Argument From=\"sPowerName\"/></WaitEventValue>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"onUsePower\"/>\n"
        "    </Condition>\n"
        "    <Condition Name=\"PowerEnded\">\n"
        "      <Arguments><Argument Name=\"sPowerName\" Type=\"string\"/></Arguments>\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"onEndPower\"><Argument From=\"sPowerName\"/></WaitEventValue>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"onEndPower\"/>\n"
        "    </Condition>\n"
        "    <Condition Name=\"PowerCursed\">\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"onPowerCursed\"/>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"onPowerCursed\"/>\n"
        "    </Condition>\n"
        // The camera's report at the end of its intro clip.
        "    <Condition Name=\"CameraAnimationEnded\">\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"CameraEndAnimation\"/>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"CameraEndAnimation\"/>\n"
        "    </Condition>\n"
        "  </Conditions>\n"
        "  <Actions>\n"
        // The camera intro: the tower view saved (cut-scene mode), the
        // rig's clip 0, then back to the saved view and out of the mode.
        "    <Action Name=\"CameraCutScene\" AIModel=\"CameraController\" Handler=\"onEnableCutScene\" "
        "ObjectName=\"Camera\">\n"
        "      <Argument Name=\"bEnable\" Type=\"boolean\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"CameraIntro\" AIModel=\"CameraController\" Handler=\"onStartAnimation\" "
        "ObjectName=\"Camera\">\n"
        "      <Argument Name=\"nClipIndex\" Type=\"number\" Value=\"0\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"CameraBackToTower\" AIModel=\"CameraController\" Handler=\"onInstantMoveToTower\" "
        "ObjectName=\"Camera\"/>\n"
        "    <Action Name=\"AnnounceObjective\" AIModel=\"MissionManagerAI\" Handler=\"onReceiveEvent\">\n"
        "      <Argument Name=\"sEventName\" Type=\"string\" Value=\"ObjectiveReached\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"StartCountDown\" AIModel=\"MissionManagerAI\" Handler=\"onCountDownObjective\">\n"
        "      <Argument Name=\"nSeconds\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowBox\" AIModel=\"Probe\" Handler=\"onX\" ObjectName=\"SampleBox\"/>\n"
        // Interim power manager actions of the sample mission (fury gains,
        // an arcane step, a curse, the end of game and the reset), until
        // the sample's own touches reach them.
        "    <Action Name=\"SampleFuryGain\" AIModel=\"PowerManagerAI\" Handler=\"onIncreaseFury\" "
        "ObjectName=\"Player1\">\n"
        "      <Argument Name=\"nFury\" Type=\"number\"/>\n"
        "      <Argument Name=\"nSlot\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"SampleNextArcane\" AIModel=\"PowerManagerAI\" Handler=\"onChangeArcane\" "
        "ObjectName=\"Player1\">\n"
        "      <Argument Name=\"bNext\" Type=\"boolean\" Value=\"true\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"SampleCursePower\" AIModel=\"PowerManagerAI\" Handler=\"onCursePower\" "
        "ObjectName=\"Player1\">\n"
        "      <Argument Name=\"sPowerName\" Type=\"string\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"SampleEndGame\" AIModel=\"PowerManagerAI\" Handler=\"onEndGame\" "
        "ObjectName=\"Player1\"/>\n"
        "    <Action Name=\"SampleResetPowers\" AIModel=\"PowerManagerAI\" Handler=\"onReset\" "
        "ObjectName=\"Player1\"/>\n"
        // The sample mission's text pop-up and victory: a game step set
        // after a delay, the in-game text pop-up with its validate (OK)
        // button, and the player's end-of-game sequence.
        "    <Action Name=\"SetGameStepWithDelay\" AIModel=\"MissionManagerAI\" Handler=\"onSetGameStepWithDelay\">\n"
        "      <Argument Name=\"nDelay\" Type=\"number\"/>\n"
        "      <Argument Name=\"nGameStep\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowTextPopUp\" AIModel=\"GenericPopupAI\" Handler=\"onCreatePopup\">\n"
        "      <Argument Name=\"nType\" Type=\"number\" Value=\"2\"/>\n"
        "      <Argument Name=\"sTextKey\" Type=\"string\"/>\n"
        "      <Argument Name=\"nFadeTime\" Type=\"number\"/>\n"
        "      <Argument Name=\"nTime\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"DisplayValidateButton\" AIModel=\"HUDKinectValidateButtonAI\" "
        "Handler=\"onDisplayButton\"/>\n"
        "    <Action Name=\"Victory\" AIModel=\"CutsceneManager\" Handler=\"onEndGame\">\n"
        "      <Argument Name=\"bVictory\" Type=\"boolean\" Value=\"true\"/>\n"
        "    </Action>\n"
        // The showcase row's workers shown, the row's starts (sample
        // start values for each kind), hits, the stone's fall, the urn put down
        // and the supervisor's freeze.
        "    <Action Name=\"ShowcaseShowWorker\" AIModel=\"ObjectFadeAI\" Handler=\"onSetVisible\" "
        "ObjectName=\"Showcase_Worker\">\n"
        "      <Argument Name=\"bVisible\" Type=\"boolean\" Value=\"true\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseShowSuperWorker\" AIModel=\"ObjectFadeAI\" Handler=\"onSetVisible\" "
        "ObjectName=\"Showcase_SuperWorker\">\n"
        "      <Argument Name=\"bVisible\" Type=\"boolean\" Value=\"true\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartWorker\" AIModel=\"CharacterWorkerAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_Worker\">\n"
        "      <Argument Name=\"bFromSiegeTower\" Type=\"boolean\" Value=\"false\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartSuperWorker\" AIModel=\"CharacterSuperWorkerAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_SuperWorker\">\n"
        "      <Argument Name=\"bFromSiegeTower\" Type=\"boolean\" Value=\"false\"/>\n"
        "      <Argument Name=\"nFinalAngle\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nBuildCooldown\" Type=\"number\" Value=\"2\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartUrn\" AIModel=\"CharacterUrn\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_Urn\">\n"
        "      <Argument Name=\"nActiveTimeOnGround\" Type=\"number\" Value=\"5\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartPriest\" AIModel=\"CharacterPriestAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_Priest\">\n"
        "      <Argument Name=\"nBonusFire\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nBonusWater\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nBonusEarth\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nBonusAir\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nShieldTime\" Type=\"number\" Value=\"5\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartSuperPriest\" AIModel=\"CharacterSuperPriestAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_SuperPriest\">\n"
        "      <Argument Name=\"nArcane2\" Type=\"number\" Value=\"1\"/>\n"
        "      <Argument Name=\"nArcane1\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nShieldRadius\" Type=\"number\" Value=\"1.1\"/>\n"
        "      <Argument Name=\"nTimeBetweenShieldChange\" Type=\"number\" Value=\"4\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartSupervisor\" AIModel=\"CharacterSupervisorAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_Supervisor\">\n"
        "      <Argument Name=\"nFlogCooldown\" Type=\"number\" Value=\"2\"/>\n"
        "      <Argument Name=\"nSpeedIncreaseRatio\" Type=\"number\" Value=\"1.5\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitWorker\" AIModel=\"CharacterWorkerAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_Worker\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitSuperWorker\" AIModel=\"CharacterSuperWorkerAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_SuperWorker\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitSupervisor\" AIModel=\"CharacterSupervisorAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_Supervisor\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartSiegeTower\" AIModel=\"CharacterWoodTowerAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_SiegeTower\">\n"
        "      <Argument Name=\"nNbState\" Type=\"number\" Value=\"2\"/>\n"
        "      <Argument Name=\"nTowerWaveDifficulty\" Type=\"number\" Value=\"1\"/>\n"
        "      <Argument Name=\"nFinalAngle\" Type=\"number\" Value=\"0\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitSiegeTower\" AIModel=\"CharacterWoodTowerAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_SiegeTower\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcasePutUrn\" AIModel=\"CharacterUrn\" Handler=\"onPutUrn\" "
        "ObjectName=\"Showcase_Urn\"/>\n"
        "    <Action Name=\"ShowcaseHitPriest\" AIModel=\"CharacterPriestAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_Priest\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitSuperPriest\" AIModel=\"CharacterSuperPriestAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_SuperPriest\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStoneFall\" AIModel=\"CharacterSuperWorkerAI\" "
        "Handler=\"onRagdollAnimateSecondaryObject\" ObjectName=\"Showcase_SuperWorker\"/>\n"
        "    <Action Name=\"ShowcaseFreeze\" AIModel=\"CharacterSupervisorAI\" Handler=\"onFrozen\" "
        "ObjectName=\"Showcase_Supervisor\"/>\n"
        "    <Action Name=\"ShowcaseEndFreeze\" AIModel=\"CharacterSupervisorAI\" Handler=\"onEndFrozen\" "
        "ObjectName=\"Showcase_Supervisor\"/>\n"
        "  </Actions>\n"
        "  <Objects>\n"
        "    <Object ObjectName=\"Camera\"><Player Player=\"1\" ObjectTag=\"Camera_Player1\"/></Object>\n"
        "    <Object ObjectName=\"SampleBox\">\n"
        "      <Player Player=\"1\" ObjectTag=\"SampleBox\"/>\n"
        "    </Object>\n"
        "    <Object ObjectName=\"Player1\">\n"
        "      <Player Player=\"0\" ObjectTag=\"Player1\"/>\n"
        // The power manager reports as player 1.
        "      <Player Player=\"1\" ObjectTag=\"Player1\"/>\n"
        "    </Object>\n"
        // The showcase row, for player 1 (the level's player).
        "    <Object ObjectName=\"Showcase_Worker\"><Player Player=\"1\" ObjectTag=\"Showcase_Worker\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_SuperWorker\">"
        "<Player Player=\"1\" ObjectTag=\"Showcase_SuperWorker\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_Urn\"><Player Player=\"1\" ObjectTag=\"Showcase_Urn\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_Priest\"><Player Player=\"1\" ObjectTag=\"Showcase_Priest\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_SuperPriest\">"
        "<Player Player=\"1\" ObjectTag=\"Showcase_SuperPriest\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_Supervisor\">"
        "<Player Player=\"1\" ObjectTag=\"Showcase_Supervisor\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_SiegeTower\">"
        "<Player Player=\"1\" ObjectTag=\"Showcase_SiegeTower\"/></Object>\n"
        "  </Objects>\n"
        "</TriggerSettings>\n";
    return {{kTriggerSettingsPath, ToBytes(kText)}};
}

PackFiles ContentSettingsFiles() {
    const char* const kText =
        "<ContentSettings>\n"
        "  <Games>\n"
        "    <Game Name=\"KVRX_Low\">\n"
        "      <MainAIs><AIModel Name=\"MainAI\"/></MainAIs>\n"
        "      <PackageList><Package Name=\"Menus\"/><Package Name=\"Social\"/></PackageList>\n"
        "    </Game>\n"
        "  </Games>\n"
        "  <Packages>\n"
        "    <Package Name=\"Menus\">\n"
        "      <ModelsList><Model Name=\"MainAI\"/><Model Name=\"DebugConsoleAI\"/></ModelsList>\n"
        "      <PackageList><Package Name=\"Platform\"/></PackageList>\n"
        "    </Package>\n"
        "    <Package Name=\"Social\">\n"
        "      <ModelsList><Model Name=\"LeaderBoardsAI\"/></ModelsList>\n"
        "      <PackageList><Package Name=\"Platform\"/></PackageList>\n"
        "    </Package>\n"
        "    <Package Name=\"Platform\">\n"
        "      <ModelsList><Model Name=\"FakePlatformAI\"/></ModelsList>\n"
        "    </Package>\n"
        "  </Packages>\n"
        "</ContentSettings>\n";
    return {{kContentSettingsPath, ToBytes(kText)}};
}

namespace {

// "Resources/AIModels/<model>.aim" for each name: the compiled tables with
// their ModelDefaults.txt defaults.
template <size_t Count>
PackFiles AIModelFiles(const char* const (&names)[Count], std::string* error) {
    model_defaults::Defaults defaults;
    if (!model_defaults::Load(&defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    if (!power_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The game camera's data.
    if (!camera_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The walking unit kinds' resist clip pair.
    if (!unit_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The menu input router's stick windows.
    if (!menu_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    PackFiles files;
    for (const char* name : names) {
        Held<AIModel> model(static_cast<AIModel*>(AIModel::Create()));
        if (model == nullptr) {
            *error = "cannot make the model " + std::string(name);
            return {};
        }
        model->SetName(String(name));
        if (!model->BindCompiledModel()) {
            *error = "no compiled model " + std::string(name) + " is linked";
            return {};
        }
        if (const model_defaults::Model* found = model_defaults::Find(defaults, name)) {
            if (!model_defaults::Apply(*found, model.get(), error)) {
                return {};
            }
        }
        const std::string bytes = WriteToMemory([&](File& file) {
            if (!file.WriteString(String("NcX")) || !file.WriteUInt8(kModelFileVersion)) {
                return false;
            }
            model->SaveTo(file);
            return true;
        });
        if (bytes.empty()) {
            *error = "cannot write the model " + std::string(name);
            return {};
        }
        files.push_back({std::string("Resources/AIModels/") + name + ".aim", ToBytes(bytes)});
    }
    return files;
}

}  // namespace

PackFiles UserModelFiles(std::string* error) {
    return AIModelFiles(kUserAIModels, error);
}

PackFiles ObjectAIModelFiles(std::string* error) {
    return AIModelFiles(kObjectAIModels, error);
}

namespace {

// "Resources/HUD/<name>.hud" from data/<name>.txt, once it holds the tags
// the manifest lists for it.
PackFiles TemplateFiles(const std::string& name, std::string* error) {
    const std::string text = MenuHUDText(name, error);
    if (text.empty()) {
        return {};
    }
    const std::string manifest = TagManifestText(error);
    if (manifest.empty() || !CheckTemplateTags(name, text, manifest, error)) {
        return {};
    }
    const std::string bytes = HudTemplateFromText(text, error);
    if (bytes.empty()) {
        *error = name + ".txt: " + *error;
        return {};
    }
    return {{"Resources/HUD/" + name + ".hud", ToBytes(bytes)}};
}

}  // namespace

PackFiles RatingScreenFiles(std::string* error) {
    return TemplateFiles(kRatingScreenName, error);
}

PackFiles EventDebugFiles(std::string* error) {
    return TemplateFiles(kEventDebugName, error);
}

PackFiles InputSettingsFiles() {
    static constexpr const char kText[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<InputsSettings>\n"
        "  <Kinect><CharactersSpeed Speed=\"0.8\"/></Kinect>\n"
        "  <Mouse><CharactersSpeed Speed=\"1\"/></Mouse>\n"
        "  <PSMove><CharactersSpeed Speed=\"0.9\"/></PSMove>\n"
        "  <Pad><CharactersSpeed Speed=\"0.9\"/></Pad>\n"
        "  <Touch><CharactersSpeed Speed=\"1\"/></Touch>\n"
        "</InputsSettings>\n";
    return {{kInputSettingsPath, ToBytes(kText)}};
}

std::string MenuHUDText(const std::string& name, std::string* error) {
    std::ifstream in(DataPath(name + ".txt"), std::ios::binary);
    if (!in) {
        *error = "cannot read tools/packbuilder/data/" + name + ".txt";
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TagManifestText(std::string* error) {
    std::ifstream in(DataPath("HUDTagManifest.txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || text.str().empty()) {
        *error = "cannot read tools/packbuilder/data/HUDTagManifest.txt";
        return {};
    }
    return text.str();
}

bool CheckTemplateTags(const std::string& name, const std::string& text, const std::string& manifest,
                       std::string* error) {
    std::set<std::string> declared;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        std::string tag;
        if (words >> first >> tag && first == "component") {
            declared.insert(tag);
        }
    }
    std::istringstream entries(manifest);
    std::string model;
    int number = 0;
    while (std::getline(entries, line)) {
        ++number;
        std::istringstream words(line);
        std::string first;
        std::string second;
        std::string more;
        if (!(words >> first) || first[0] == '#') {
            continue;
        }
        const bool pair = static_cast<bool>(words >> second) && !(words >> more);
        if (!pair || (first != "model" && model.empty())) {
            *error = "HUDTagManifest.txt line " + std::to_string(number) +
                     ": expected \"model NAME\" or, after it, \"TEMPLATE TAG\"";
            return false;
        }
        if (first == "model") {
            model = second;
        } else if (first == name && declared.count(second) == 0) {
            *error = name + ".txt: no component " + second + ", a tag " + model + " names (HUDTagManifest.txt line " +
                     std::to_string(number) + ")";
            return false;
        }
    }
    return true;
}

PackFiles SplashHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kSplashHUDs) {
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

PackFiles SampleClipFiles(std::string* error) {
    theora_clip::Options options;
    options.width = 64;
    options.height = 64;
    options.fpsNumerator = kSampleClipRate;
    options.fpsDenominator = 1;
    for (const auto& bar : kSampleClipBars) {
        const std::vector<theora_clip::Frame> second =
            theora_clip::Repeat({theora_clip::Solid(bar[0], bar[1], bar[2])}, kSampleClipRate);
        options.frames.insert(options.frames.end(), second.begin(), second.end());
    }
    options.audioChannels = 1;
    options.audioRate = 44100;
    options.toneHz = kSampleClipToneHz;
    const std::vector<uint8_t> bytes = theora_clip::Write(options);
    if (bytes.empty()) {
        *error = "cannot encode the sample movie";
        return {};
    }
    return {{kSampleClipPath, std::vector<u8>(bytes.begin(), bytes.end())}};
}

// data/<relative>.xml as it stands; false (with the reason) when it cannot
// be read.
static bool ReadDataDocument(const std::string& relative, std::vector<u8>* bytes, std::string* error) {
    std::ifstream in(DataPath(relative + ".xml"), std::ios::binary);
    if (!in) {
        *error = "cannot read tools/packbuilder/data/" + relative + ".xml";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    *bytes = ToBytes(text.str());
    return true;
}

PackFiles FlowDocumentFiles(std::string* error) {
    PackFiles files;
    std::vector<u8> bytes;
    for (const char* name : kFlowDocuments) {
        if (!ReadDataDocument(name, &bytes, error)) {
            return {};
        }
        files.push_back({std::string("Resources/XML/") + name + ".xml", bytes});
    }
    const std::string folder = kContentFolder;
    for (const char* name : kContentNavigationGraphs) {
        if (!ReadDataDocument(folder + "/" + name, &bytes, error)) {
            return {};
        }
        files.push_back({folder + "/Resources/XML/" + name + ".xml", bytes});
    }
    return files;
}

// The shop's catalogue: each child scrambled whole, as the catalogue reads
// it back.
std::string BusinessCatalogueText(std::string* error) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Business MinCodeVersion=\"1.0.0\">\n";
    std::vector<u8> bytes;
    for (const char* child : kBusinessCatalogueChildren) {
        if (!ReadDataDocument(std::string("Business/") + child, &bytes, error)) {
            return "";
        }
        const std::string document(bytes.begin(), bytes.end());
        text += std::string("  <") + child + ">" + TextScrambler::Encode(document, TextScrambler::kDefaultKey) + "</" +
                child + ">\n";
    }
    return text + "</Business>\n";
}

PackFiles BusinessCatalogueFiles(std::string* error) {
    const std::string text = BusinessCatalogueText(error);
    if (text.empty()) {
        return {};
    }
    return {{std::string("Resources/XML/") + kBusinessCatalogueName + ".xml", ToBytes(text)}};
}

PackFiles MenuHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kMenuHUDs) {
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

PackFiles BandHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kBandHUDs) {
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

PackFiles PopupHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kPopupHUDs) {
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

// The in-game HUD templates.
PackFiles InGameHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kInGameHUDs) {
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

// [SECTION] Menu screens

namespace {

// The last command line of an action in a template text, or "".
std::string LastCommandOf(const std::string& text, const std::string& action) {
    std::istringstream lines(text);
    std::string line;
    std::string last;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.rfind("action ", 0) == 0 || line.rfind("component ", 0) == 0 || line.rfind("timer ", 0) == 0) {
            inside = line == "action " + action;
        } else if (inside && line.rfind("command ", 0) == 0) {
            last = line;
        }
    }
    return last;
}

}  // namespace

PackFiles MenuScreenHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kMenuScreenHUDs) {
        if (std::string(name) == "HUDNotificationTablet") {
            const std::string text = MenuHUDText(name, error);
            for (const char* action : {"Hide", "InstantHide"}) {
                if (!text.empty() && LastCommandOf(text, action) != kNotificationEndCommand) {
                    *error = std::string(name) + ".txt: action " + action +
                             " does not end by sending NotificationPopupAI.onPopupHasDisappeared";
                    return {};
                }
            }
        }
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    const std::string least = MenuHUDText("HUDMenuLeastTablet", error);
    if (least.empty()) {
        return {};
    }
    const std::string manifest = TagManifestText(error);
    if (manifest.empty()) {
        return {};
    }
    for (const char* name : kLeastTabletHUDs) {
        if (!CheckTemplateTags(name, least, manifest, error)) {
            return {};
        }
    }
    const std::string bytes = HudTemplateFromText(least, error);
    if (bytes.empty()) {
        *error = "HUDMenuLeastTablet.txt: " + *error;
        return {};
    }
    for (const char* name : kLeastTabletHUDs) {
        files.push_back({std::string("Resources/HUD/") + name + ".hud", ToBytes(bytes)});
    }
    return files;
}

// [SECTION] Wave spawner objects

namespace {

// The figure: a body and a head, two subsets of one material.
bool MakeFigureMesh(const char* name, Held<GFXMesh>* out) {
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return false;
    }
    out->reset(mesh);
    mesh->SetName(String(name));
    constexpr float kHeadRadius = 0.22f;
    const float bodyLength = kFigureHeight - 2.0f * kHeadRadius;
    GFXMeshSubset* body = mesh->AddSubset();
    if (body == nullptr || !GFXMeshGenerator::Get().BuildCylinder(body, 0.15f, bodyLength, {0.0f, 1.0f, 0.0f},
                                                                  {0.0f, 0.0f, 0.0f}, 8, 1, 1, 1)) {
        return false;
    }
    GFXMeshSubset* head = mesh->AddSubset();
    if (head == nullptr ||
        !GFXMeshGenerator::Get().BuildSphere(head, {0.0f, kFigureHeight - kHeadRadius, 0.0f}, kHeadRadius, 8)) {
        return false;
    }
    // Skinned over the units' skeleton, which the ragdolls are built from.
    Held<GFXSkeleton> skeleton(
        MakeSkeleton(kUnitSkeletonName, kUnitSkeletonJoints, std::size(kUnitSkeletonJoints), kUnitJointPrefix));
    return SkinMesh(mesh, skeleton.get());
}

// The carried stone: the units' prop skinned over the stone's skeleton.
bool MakeStoneMesh(Held<GFXMesh>* out) {
    if (!MakeNamedMesh("UnitStone", out, [](GFXMeshSubset* subset) {
            return GFXMeshGenerator::Get().BuildBox(subset, {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f});
        })) {
        return false;
    }
    Held<GFXSkeleton> skeleton(
        MakeSkeleton(kStoneSkeletonName, kStoneSkeletonJoints, std::size(kStoneSkeletonJoints), ""));
    return SkinMesh(out->get(), skeleton.get());
}

// The figures' shared meshes.
struct UnitMeshes {
    Held<GFXMesh> figure;
    Held<GFXMesh> prop;
    // The prop skinned over the carried part's skeleton.
    Held<GFXMesh> stone;
    Held<GFXMesh> hull;
    Held<GFXMesh> tower;
    Held<GFXMesh> marker;
    Held<GFXMaterial> markerMaterial;
    // The unit kinds' clips, sounds and the urn's two emitters.
    Held<AnimBank> clips;
    Held<SoundBank> sounds;
    Held<GFXParticleSystem> urnGlow;
    Held<GFXParticleSystem> urnSparks;
    // The broken urn's shards and dust.
    Held<GFXParticleSystem> urnShards;
    Held<GFXParticleSystem> urnDust;
    // The boat's wake.
    Held<GFXPolygonTrail> wake;
};

// The figure, the carried prop, the stone and the siege tower the unit
// kinds' objects are made of.
bool MakeUnitBodies(UnitMeshes* meshes) {
    return MakeFigureMesh("UnitFigure", &meshes->figure) &&
           MakeNamedMesh("UnitProp", &meshes->prop,
                         [](GFXMeshSubset* subset) {
                             return GFXMeshGenerator::Get().BuildBox(subset, {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f});
                         }) &&
           MakeStoneMesh(&meshes->stone) && MakeNamedMesh("UnitSiegeTower", &meshes->tower, [](GFXMeshSubset* subset) {
               return GFXMeshGenerator::Get().BuildBox(subset, {1.2f, 2.5f, 1.2f}, {0.0f, 1.25f, 0.0f});
           });
}

// ---- unit kinds: clip bank, sound bank, urn emitters ----

// The part plays the units' clip bank (its clips do not move it).
bool Animate(Object* part, AnimBank* bank) {
    AnimController* controller = part != nullptr ? part->CreateAnimController() : nullptr;
    if (controller == nullptr) {
        return false;
    }
    controller->SetAnimBank(bank);
    return true;
}

// kUnitClipBankName: clip k spans [100k, 100k + 20 + k], its files added.
bool MakeUnitClips(Held<AnimBank>* out, PackFiles* files) {
    out->reset(static_cast<AnimBank*>(AnimBank::Create()));
    if (*out == nullptr) {
        return false;
    }
    (*out)->SetName(String(kUnitClipBankName));
    const String channel("UnitRoot");
    for (u32 k = 0; k < kUnitClipCount; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "UnitClip%02u", k);
        Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
        AnimChannel* root = clip != nullptr && clip->AddChannelByName(channel)
                                ? clip->GetChannel(AnimClip::ChannelKeyOf(channel))
                                : nullptr;
        AnimTrack* track = root != nullptr && root->AddTrack(AnimChannel::kKindTranslation)
                               ? root->GetSourceTrack(AnimChannel::kKindTranslation)
                               : nullptr;
        if (track == nullptr) {
            return false;
        }
        track->SetKeyType(AnimTrack::kKeyVector3);
        if (!track->InsertVector3Key(UnitClipFirstKeyFrame(k), {0.0f, 0.0f, 0.0f}) ||
            !track->InsertVector3Key(UnitClipLastKeyFrame(k), {0.0f, 0.0f, 0.0f})) {
            return false;
        }
        clip->UpdateKeyFrameRange();
        clip->SetName(String(name));
        const std::string bytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
        if (bytes.empty() || !(*out)->SetClip(k, clip.get())) {
            return false;
        }
        files->push_back({std::string("Resources/AnimClips/") + name + ".ani", ToBytes(bytes)});
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return (*out)->SaveToFile(file); });
    if (bankBytes.empty()) {
        return false;
    }
    files->push_back({std::string("Resources/AnimBanks/") + kUnitClipBankName + ".anb", ToBytes(bankBytes)});
    return true;
}

// kUnitSoundBankName: kUnitSoundCount tones, a semitone apart from
// kFirstUnitToneFrequency, its files added.
bool MakeUnitSounds(Held<SoundBank>* out, PackFiles* files) {
    out->reset(static_cast<SoundBank*>(SoundBank::Create()));
    if (*out == nullptr) {
        return false;
    }
    (*out)->SetName(String(kUnitSoundBankName));
    const u32 frames = static_cast<u32>(kToneSeconds * static_cast<float>(kToneRate));
    for (u32 i = 0; i < kUnitSoundCount; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "UnitTone%02u", i);
        const float frequency = kFirstUnitToneFrequency * std::pow(2.0f, static_cast<float>(i) / 12.0f);
        const std::vector<uint8_t> tone = OggFixtures::MakeOggTone(kToneRate, 1, frames, frequency);
        Held<SNDSound> sound(static_cast<SNDSound*>(SNDSound::Create()));
        if (tone.empty() || sound == nullptr) {
            return false;
        }
        sound->SetName(String(name));
        if (!(*out)->SetSound(i, sound.get())) {
            return false;
        }
        files->push_back({std::string("Resources/Sounds/") + name + ".snd", std::vector<u8>(tone.begin(), tone.end())});
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return (*out)->WriteFile(file); });
    if (bankBytes.empty()) {
        return false;
    }
    files->push_back({std::string("Resources/SoundBanks/") + kUnitSoundBankName + ".snb", ToBytes(bankBytes)});
    return true;
}

bool MakeUrnEmitters(UnitMeshes* meshes, PackFiles* files) {
    if (!MakeParticles(kUrnParticleNames[0], false, &meshes->urnGlow, 0x8C64DCC0, 0x3C1E6400) ||
        !MakeParticles(kUrnParticleNames[1], false, &meshes->urnSparks, 0xE6D2FFC0, 0x6E50A000) ||
        !MakeParticles(kUrnParticleNames[2], true, &meshes->urnShards, 0x6E5AA0FF, 0x3C2D5000, false) ||
        !MakeParticles(kUrnParticleNames[3], true, &meshes->urnDust, 0xB4A08CA0, 0x786E6400, false)) {
        return false;
    }
    for (GFXParticleSystem* system :
         {meshes->urnGlow.get(), meshes->urnSparks.get(), meshes->urnShards.get(), meshes->urnDust.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return false;
        }
        files->push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return true;
}

// The boat's wake: a pale ribbon widening and fading over a second and a
// half, no texture; its file added. It does not start by itself.
bool MakeBoatWake(UnitMeshes* meshes, PackFiles* files) {
    meshes->wake.reset(static_cast<GFXPolygonTrail*>(GFXPolygonTrail::Allocate()));
    GFXPolygonTrail* wake = meshes->wake.get();
    Kernel* kernel = Kernel::GetInstance();
    if (wake == nullptr || kernel == nullptr) {
        return false;
    }
    wake->SetName(String(kBoatWakeTrailName));
    wake->SetMaxSections(24);
    wake->SetSectionPeriod(0.1f);
    wake->SetSectionLifeTime(1.5f);
    wake->SetMiddlePosition(0.3f);
    wake->SetEndWidth(1.6f);
    wake->SetStartColor(0xE6F0FFC0);
    wake->SetMiddleColor(0xC8DCF080);
    wake->SetEndColor(0xC8DCF000);
    // The engine saves under a scratch resource folder, read back.
    TempDir scratch;
    String previous;
    previous.Set(kernel->GetRootFolder());
    const String root((scratch.Path().string() + "/").c_str());
    String path;
    ResourceFactory::BuildFilePath(root, GFXPolygonTrail::kResourceType, wake->GetName(), nullptr, path);
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path.GetText()).parent_path(), made);
    kernel->SetRootFolder(root);
    const bool saved = !made && wake->Save();
    kernel->SetRootFolder(previous);
    std::ifstream in(path.GetText(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!saved || !in || bytes.str().empty()) {
        return false;
    }
    files->push_back({std::string("Resources/Trails/") + kBoatWakeTrailName + ".tra", ToBytes(bytes.str())});
    return true;
}

// An AI model by name, bound to its compiled model when one is linked.
bool CarryNamedModel(AIController* controller, const char* name, std::string* error) {
    Held<AIModel> ai(static_cast<AIModel*>(AIModel::Create()));
    if (ai == nullptr) {
        *error = "cannot make the model " + std::string(name);
        return false;
    }
    ai->SetName(String(name));
    ai->BindCompiledModel();
    if (controller->AddModel(ai.get()) == nullptr) {
        *error = "cannot carry the model " + std::string(name);
        return false;
    }
    return true;
}

// A part of a unit: a shape wearing the mesh in the material, or an empty
// object for a null mesh; attached under the parent.
Object* AddPart(ObjectFactory& objects, Object* parent, u32* id, u32 kinds, GFXMesh* mesh, GFXMaterial* material,
                const Vector3& position) {
    ObjectGroupAttributes* group = parent != nullptr ? parent->GetGroupAttributes() : nullptr;
    Held<Object> part(MakeObject(objects, kinds | (mesh != nullptr ? Object::kAttributeShape : 0u), (*id)++, position,
                                 Quaternion::Identity()));
    if (group == nullptr || part == nullptr) {
        return nullptr;
    }
    if (mesh != nullptr) {
        std::initializer_list<GFXMaterial*> one = {material};
        std::initializer_list<GFXMaterial*> two = {material, material};
        if (!WearsMesh(part.get(), mesh, mesh->GetSubsetCount() > 1 ? two : one)) {
            return nullptr;
        }
    }
    return group->AddChild(part.get(), false, -1) ? part.get() : nullptr;
}

// ---- the siege tower (one block) ----
// The siege tower's body (hWoodtower, the hull group holding the tower's
// core and roof post) plays the unit clips, clip 2 opening the gate; it
// gains parts up to kSiegeTowerParts in two stages and a roof, each
// playing the clips and carrying a box body that stays off, without
// gravity, until the tower breaks. The tower object plays the unit sounds.
bool AddSiegeTowerParts(ObjectFactory& objects, Object* root, Object* hull, u32* id, const UnitMeshes& meshes,
                        GFXMaterial* material) {
    SoundController* sounds = root->CreateSoundController();
    ObjectGroupAttributes* parts = hull->GetGroupAttributes();
    if (sounds == nullptr || parts == nullptr || !Animate(hull, meshes.clips.get())) {
        return false;
    }
    sounds->SetSoundBank(meshes.sounds.get());
    constexpr u32 kPerStage = 8;
    for (u32 i = parts->GetChildCount(); i < kSiegeTowerParts; ++i) {
        const u32 stage = (i - 2) / kPerStage;
        const float a = static_cast<float>((i - 2) % kPerStage) * 6.2831853f / kPerStage;
        const Vector3 at =
            i + 1 == kSiegeTowerParts
                ? Vector3{0.0f, 2.9f, 0.0f}
                : Vector3{0.7f * std::cos(a), 0.5f + 0.8f * static_cast<float>(stage), 0.7f * std::sin(a)};
        if (AddPart(objects, hull, id, 0, meshes.prop.get(), material, at) == nullptr) {
            return false;
        }
    }
    for (u32 i = 0; i < parts->GetChildCount(); ++i) {
        Object* part = parts->GetChildAt(i);
        DYNController* body = part->CreateDynamicsController();
        const bool core = i == 0;
        if (!Animate(part, meshes.clips.get()) || body == nullptr ||
            !body->CreateBoxBody(core ? Vector3{1.2f, 2.5f, 1.2f} : Vector3{0.25f, 0.25f, 0.25f}) ||
            (core && !body->SetBodyOffset({0.0f, 1.25f, 0.0f}))) {
            return false;
        }
        body->SetEnabled(false);
        body->SetGravityEnabled(false);
    }
    return parts->GetChildCount() == kSiegeTowerParts;
}

// CharacterWoodTowerAI's tAllChannelName in ModelDefaults.txt names
// exactly kSiegeTowerParts channels, one per part.
bool SiegeTowerChannelsFit(std::string* error) {
    model_defaults::Defaults defaults;
    if (!model_defaults::Load(&defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return false;
    }
    const model_defaults::Model* model = model_defaults::Find(defaults, "CharacterWoodTowerAI");
    size_t channels = 0;
    for (size_t i = 0; model != nullptr && i < model->variables.size(); ++i) {
        if (model->variables[i].name == "tAllChannelName") {
            channels = model->variables[i].items.size();
        }
    }
    if (channels != kSiegeTowerParts) {
        *error = "CharacterWoodTowerAI's tAllChannelName names " + std::to_string(channels) + " channels for " +
                 std::to_string(kSiegeTowerParts) + " siege tower parts";
        return false;
    }
    return true;
}

// A box body on the part that stays off, without gravity, until a ragdoll
// or a power wakes it.
bool AddRestingBody(Object* part, const Vector3& size, const Vector3& offset) {
    DYNController* body = part != nullptr ? part->CreateDynamicsController() : nullptr;
    if (body == nullptr || !body->CreateBoxBody(size) || !body->SetBodyOffset(offset)) {
        return false;
    }
    body->SetEnabled(false);
    body->SetGravityEnabled(false);
    return true;
}

// The unit object's parts by the kind's layout (see the header).
bool AddUnitParts(ObjectFactory& objects, Object* root, const UnitKind& kind, const UnitMeshes& meshes,
                  GFXMaterial* material, u32 firstId = 1) {
    const std::string type = kind.type;
    u32 id = firstId;
    Object* body = AddPart(objects, root, &id, Object::kAttributeGroup, nullptr, nullptr, {0.0f, 0.0f, 0.0f});
    if (body == nullptr) {
        return false;
    }
    if (type == "Boat" || type == "SiegeTower") {
        Object* hull = AddPart(objects, body, &id, Object::kAttributeGroup, nullptr, nullptr, {0.0f, 0.0f, 0.0f});
        GFXMesh* main = type == "Boat" ? meshes.hull.get() : meshes.tower.get();
        const float top = type == "Boat" ? 0.6f : 2.6f;
        const bool made = AddPart(objects, hull, &id, 0, main, material, {0.0f, 0.0f, 0.0f}) != nullptr &&
                          AddPart(objects, hull, &id, 0, meshes.prop.get(), material, {0.0f, top, 0.0f}) != nullptr;
        if (!made) {
            return false;
        }
        if (type == "SiegeTower") {
            return AddSiegeTowerParts(objects, root, hull, &id, meshes, material);
        }
        // The boat's second oar beside the first, and its sail beside the
        // hull group (CharacterBoatAI's parts); the hull group, the oars and
        // the sail play the unit clips. The boat object plays the unit
        // sounds and leaves its wake from the stern.
        SoundController* boatSounds = root->CreateSoundController();
        auto* boatSfx = static_cast<ObjectSfxAttributes*>(root->GetAttributes(Object::kAttributeSfx));
        GFXPolygonTrailInstance* wake = boatSfx != nullptr ? boatSfx->AddPolygonTrail(meshes.wake.get()) : nullptr;
        if (boatSounds == nullptr || wake == nullptr) {
            return false;
        }
        boatSounds->SetSoundBank(meshes.sounds.get());
        wake->SetFirstPoint({-0.4f, 0.05f, -0.9f});
        wake->SetSecondPoint({0.4f, 0.05f, -0.9f});
        ObjectGroupAttributes* parts = hull->GetGroupAttributes();
        return AddPart(objects, hull, &id, 0, meshes.prop.get(), material, {0.0f, top, 0.4f}) != nullptr &&
               Animate(hull, meshes.clips.get()) && Animate(parts->GetChildAt(1), meshes.clips.get()) &&
               Animate(parts->GetChildAt(2), meshes.clips.get()) &&
               Animate(AddPart(objects, body, &id, 0, meshes.prop.get(), material, {0.0f, 1.2f, 0.0f}),
                       meshes.clips.get());
    }
    AnimBank* clips = meshes.clips.get();
    SoundController* sounds = root->CreateSoundController();
    if (sounds == nullptr) {
        return false;
    }
    sounds->SetSoundBank(meshes.sounds.get());
    Object* figure = AddPart(objects, body, &id, 0, meshes.figure.get(), material, {0.0f, 0.0f, 0.0f});
    if (!Animate(figure, clips) || !AddRestingBody(figure, kFigureBodySize, {0.0f, kFigureHeight / 2.0f, 0.0f})) {
        return false;
    }
    const Vector3 hand = {0.3f, 0.9f, 0.0f};
    if (type == "Worker" || type == "SuperWorker" || type == "Urn") {
        const bool urn = type == "Urn";
        const u32 kinds = Object::kAttributeGroup | (urn ? Object::kAttributeSfx : 0u);
        // A worker's or urn carrier's carried part is placed by its skeleton's
        // joint; its first child is the physics twin.
        GFXMesh* carriedMesh = type == "SuperWorker" ? nullptr : meshes.stone.get();
        Object* carried = AddPart(objects, body, &id, kinds, carriedMesh, material, hand);
        if (!Animate(carried, clips) ||
            !AddRestingBody(AddPart(objects, carried, &id, 0, meshes.prop.get(), material, {0.0f, 0.0f, 0.0f}),
                            {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f}) ||
            (urn && !AddEmitters(carried, {meshes.urnGlow.get(), meshes.urnSparks.get(), meshes.urnShards.get(),
                                           meshes.urnDust.get()}))) {
            return false;
        }
    }
    if (type == "SuperWorker") {
        return AddPart(objects, body, &id, 0, nullptr, nullptr, {0.0f, 0.0f, 0.0f}) != nullptr &&
               Animate(AddPart(objects, body, &id, 0, meshes.prop.get(), material, {-0.3f, 0.9f, 0.0f}), clips);
    }
    if (type == "Priest" || type == "SuperPriest") {
        return Animate(AddPart(objects, body, &id, 0, meshes.prop.get(), material, hand), clips);
    }
    if (type == "Supervisor") {
        Object* whip = AddPart(objects, root, &id, Object::kAttributeGroup, nullptr, nullptr, hand);
        return whip != nullptr &&
               Animate(AddPart(objects, whip, &id, 0, meshes.prop.get(), material, {0.0f, 0.0f, 0.0f}), clips) &&
               Animate(AddPart(objects, whip, &id, 0, nullptr, nullptr, {0.2f, 0.0f, 0.0f}), clips) &&
               AddPart(objects, root, &id, 0, nullptr, nullptr, {0.0f, 0.0f, 0.0f}) != nullptr;
    }
    return true;
}

// "Resources/AIModels/<model>.aim" for each name: the compiled tables and
// defaults when the model is linked, the name alone otherwise.
PackFiles NamedAIModelFiles(const std::vector<const char*>& names, std::string* error) {
    model_defaults::Defaults defaults;
    if (!model_defaults::Load(&defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    PackFiles files;
    for (const char* name : names) {
        Held<AIModel> model(static_cast<AIModel*>(AIModel::Create()));
        if (model == nullptr) {
            *error = "cannot make the model " + std::string(name);
            return {};
        }
        model->SetName(String(name));
        const model_defaults::Model* found =
            model->BindCompiledModel() ? model_defaults::Find(defaults, name) : nullptr;
        if (found != nullptr && !model_defaults::Apply(*found, model.get(), error)) {
            return {};
        }
        const std::string bytes = WriteToMemory([&](File& file) {
            if (!file.WriteString(String("NcX")) || !file.WriteUInt8(kModelFileVersion)) {
                return false;
            }
            model->SaveTo(file);
            return true;
        });
        if (bytes.empty()) {
            *error = "cannot write the model " + std::string(name);
            return {};
        }
        files.push_back({std::string("Resources/AIModels/") + name + ".aim", ToBytes(bytes)});
    }
    return files;
}

}  // namespace

// ---- the showcase row (one block) ----
namespace {

// The row's objects and the resources they wear, released in reverse.
struct ShowcaseRow {
    UnitMeshes meshes;
    std::vector<Held<GFXMaterial>> materials;
    std::vector<Held<Object>> units;
};

const UnitKind* FindUnitKind(const char* type) {
    for (const UnitKind& kind : kUnitKinds) {
        if (std::string(kind.type) == type) {
            return &kind;
        }
    }
    return nullptr;
}

}  // namespace

// The resources are made under the names the unit models' files carry, so
// the scene's references read the pack's files; their own files are not
// kept.
std::shared_ptr<void> AddShowcaseRow(ObjectFactory& objects, Scene& scene, std::string* error) {
    auto row = std::make_shared<ShowcaseRow>();
    UnitMeshes& meshes = row->meshes;
    PackFiles scratch;
    if (!MakeUnitBodies(&meshes) || !MakeUnitClips(&meshes.clips, &scratch) ||
        !MakeUnitSounds(&meshes.sounds, &scratch) || !MakeUrnEmitters(&meshes, &scratch)) {
        *error = "cannot make the showcase row's meshes, clips, sounds or emitters";
        return nullptr;
    }
    for (size_t i = 0; i < std::size(kShowcaseUnits); ++i) {
        const ShowcaseUnit& unit = kShowcaseUnits[i];
        const UnitKind* kind = FindUnitKind(unit.type);
        const u32 id = kLevelShowcaseID + static_cast<u32>(i) * kShowcaseIDStride;
        row->materials.emplace_back();
        const std::string materialName = std::string("MAT_") + unit.type;
        Object* root = MakeObject(objects, Object::kAttributeGroup | Object::kAttributeSensor, id, unit.position,
                                  Quaternion::Identity());
        row->units.emplace_back(root);
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        const bool whip = std::string(unit.type) == "Supervisor";
        const bool hidesItself = std::string(unit.type) == "Worker" || std::string(unit.type) == "SuperWorker";
        if (kind == nullptr || ai == nullptr ||
            !MakeColoredMaterial(materialName.c_str(), kind->color, true, &row->materials.back()) ||
            !CarryNamedModel(ai, kind->kindModel, error) ||
            (hidesItself && !CarryNamedModel(ai, kShowcaseShowModel, error)) ||
            !AddSphereSensor(root, kUnitSensorRadius, kind->sensorID) ||
            (whip && !AddSphereSensor(root, kWhipAreaRadius, kWhipAreaSensorID)) ||
            !AddUnitParts(objects, root, *kind, meshes, row->materials.back().get(), id + 1) ||
            !scene.AddObjectKeepingID(root) || !scene.SetObjectTag(String(unit.tag), id)) {
            *error = std::string("cannot make the showcase unit ") + unit.tag + (error->empty() ? "" : ": " + *error);
            return nullptr;
        }
    }
    return row;
}

std::string UnitModelName(const UnitKind& kind, const char* look) {
    return std::string("RT_") + kind.type + look;
}

PackFiles UnitModelFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto add = [&files, error](ObjectModel* model, const std::string& name) {
        return AddModelFile(&files, model, name.c_str(), error);
    };

    // The paths: way points under an empty group.
    std::vector<SamplePathModel> paths(std::begin(kSamplePaths), std::end(kSamplePaths));
    paths.insert(paths.end(), std::begin(kCutScenePaths), std::end(kCutScenePaths));
    for (const SamplePathModel& path : paths) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, path.model));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        if (ai == nullptr || !CarryModels(ai, kPathModels, error)) {
            *error = std::string("cannot make the path ") + path.model + (error->empty() ? "" : ": " + *error);
            return {};
        }
        u32 id = 1;
        for (u32 i = 0; i < path.pointCount; ++i) {
            if (AddPart(*objects, root, &id, 0, nullptr, nullptr, path.points[i]) == nullptr) {
                *error = std::string("cannot make a way point of ") + path.model;
                return {};
            }
        }
        if (!add(made.get(), path.model)) {
            return {};
        }
    }

    UnitMeshes meshes;
    if (!MakeUnitBodies(&meshes) ||
        !MakeNamedMesh("UnitBoatHull", &meshes.hull,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset, {0.8f, 0.5f, 1.8f}, {0.0f, 0.25f, 0.0f});
                       }) ||
        !MakeNamedMesh(kStandPositionModel, &meshes.marker,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, 0.15f, 8);
                       }) ||
        !MakeColoredMaterial(kStandPositionModel, 0xFFE628FF, false, &meshes.markerMaterial)) {
        *error = "cannot make the units' meshes";
        return {};
    }

    // The siege tower's model names one object channel per part.
    if (!SiegeTowerChannelsFit(error)) {
        return {};
    }

    // The unit kinds' clips, sounds, urn emitters and bolt-death material.
    std::vector<Held<GFXMaterial>> materials;
    materials.emplace_back();
    if (!MakeUnitClips(&meshes.clips, &files) || !MakeUnitSounds(&meshes.sounds, &files) ||
        !MakeUrnEmitters(&meshes, &files) || !MakeBoatWake(&meshes, &files) ||
        !MakeColoredMaterial(kUnitElectrifyMaterial, kUnitElectrifyColor, false, &materials.back())) {
        *error = "cannot make the unit kinds' clips, sounds, emitters or material";
        return {};
    }
    for (const u32 k : kUnitKindClips) {
        if (meshes.clips->GetClip(k) == nullptr) {
            *error = "the unit clip bank misses clip " + std::to_string(k) + ", which the unit kinds play";
            return {};
        }
    }
    // The bolt death glows.
    materials.back()->SetEmissiveColor(kUnitElectrifyColor);

    // The units: two looks of each type.
    std::vector<const char*> aiNames;
    for (const UnitKind& kind : kUnitKinds) {
        materials.emplace_back();
        const std::string materialName = std::string("MAT_") + kind.type;
        if (!MakeColoredMaterial(materialName.c_str(), kind.color, true, &materials.back())) {
            *error = "cannot make the material " + materialName;
            return {};
        }
        aiNames.push_back(kind.kindModel);
        for (const char* look : kUnitLooks) {
            const std::string name = UnitModelName(kind, look);
            // The boat object carries its wake.
            const u32 effects = std::string(kind.type) == "Boat" ? Object::kAttributeSfx : 0u;
            Held<ObjectModel> made(
                NewModel(*models, Object::kAttributeGroup | Object::kAttributeSensor | effects, name.c_str()));
            Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
            AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
            const char* const shared[] = {"CharacterAI"};
            const bool whip = std::string(kind.type) == "Supervisor";
            if (ai == nullptr || !CarryNamedModel(ai, kind.kindModel, error) || !CarryModels(ai, shared, error) ||
                !AddSphereSensor(root, kUnitSensorRadius, kind.sensorID) ||
                (whip && !AddSphereSensor(root, kWhipAreaRadius, kWhipAreaSensorID)) ||
                !AddUnitParts(*objects, root, kind, meshes, materials.back().get())) {
                *error = "cannot make the unit " + name + (error->empty() ? "" : ": " + *error);
                return {};
            }
            if (!add(made.get(), name)) {
                return {};
            }
        }
    }

    // The ragdoll holder and the path queues' debug markers. The holder
    // carries the ragdoll model once it is linked; until then it is empty.
    Held<ObjectModel> ragdoll(NewModel(*models, 0, kRagdollModel));
    Held<AIModel> ragdollModel(static_cast<AIModel*>(AIModel::Create()));
    if (ragdollModel != nullptr) {
        ragdollModel->SetName(String(kRagdollAIModel));
    }
    const bool ragdollLinked = ragdollModel != nullptr && ragdollModel->BindCompiledModel();
    AIController* ragdollAI =
        ragdoll != nullptr && ragdollLinked ? ragdoll->GetDefaultObject()->CreateAIController() : nullptr;
    if (ragdoll == nullptr ||
        (ragdollLinked && (ragdollAI == nullptr || ragdollAI->AddModel(ragdollModel.get()) == nullptr)) ||
        !add(ragdoll.get(), kRagdollModel)) {
        *error = std::string("cannot make the model ") + kRagdollModel;
        return {};
    }
    if (ragdollLinked) {
        aiNames.push_back(kRagdollAIModel);
    }
    Held<ObjectModel> dummy(NewModel(*models, Object::kAttributeGroup, kPathDummyModel));
    Held<ObjectModel> stand(NewModel(*models, Object::kAttributeShape, kStandPositionModel));
    if (dummy == nullptr || stand == nullptr ||
        !WearsMesh(stand->GetDefaultObject(), meshes.marker.get(), {meshes.markerMaterial.get()}) ||
        !add(dummy.get(), kPathDummyModel) || !add(stand.get(), kStandPositionModel)) {
        *error = "cannot make the path markers";
        return {};
    }

    // ---- the priests' protection shields ----
    // Per suffix a shield carrying PriestProtectionAI: sensor 0 the
    // shield's, child 0 an additive, unlit sphere, child 1 the same sphere
    // with the resist flash's effect map (materials written with the
    // units').
    {
        static constexpr u32 kShieldColors[] = {0x80301CFF, 0x1C4C80FF, 0x5A4020FF, 0x707070FF, 0x806A1CFF};
        static_assert(std::size(kShieldColors) == std::size(kShieldSuffixes));
        Held<GFXMesh> shieldMesh;
        Held<GFXTexture> resistMap(static_cast<GFXTexture*>(GFXTexture::Allocate()));
        if (resistMap != nullptr) {
            resistMap->SetName(String(kUnPopRingMapName));
        }
        if (!MakeNamedMesh("UnitShield", &shieldMesh, [](GFXMeshSubset* subset) {
                return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.9f, 0.0f}, kShieldRadius, 12);
            })) {
            *error = "cannot make the shields' mesh";
            return {};
        }
        for (size_t i = 0; i < std::size(kShieldSuffixes); ++i) {
            const std::string name = std::string(kShieldModelPrefix) + kShieldSuffixes[i];
            materials.emplace_back();
            if (!MakeColoredMaterial(("MAT_" + name).c_str(), kShieldColors[i], false, &materials.back())) {
                *error = "cannot make the material of " + name;
                return {};
            }
            materials.back()->SetAdditiveBlending(true);
            GFXMaterial* sphereMaterial = materials.back().get();
            // The resist flash: the same sphere, its effect map scrolled by
            // the shield's model.
            materials.emplace_back();
            if (!MakeColoredMaterial(("MAT_" + name + "_Resist").c_str(), kShieldColors[i], false, &materials.back()) ||
                resistMap == nullptr) {
                *error = "cannot make the resist material of " + name;
                return {};
            }
            materials.back()->SetAdditiveBlending(true);
            materials.back()->SetEffectMap0Texture(resistMap.get());
            Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup | Object::kAttributeSensor, name.c_str()));
            Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
            Object* sphere = AddChildObject(*objects, root, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f});
            Object* resist = AddChildObject(*objects, root, Object::kAttributeShape, 2, {0.0f, 0.0f, 0.0f});
            if (!WearsMesh(sphere, shieldMesh.get(), {sphereMaterial}) ||
                !WearsMesh(resist, shieldMesh.get(), {materials.back().get()}) ||
                !AddSphereSensor(root, kShieldRadius, kShieldSensorID) || !Carry(root, "PriestProtectionAI", error)) {
                *error = "cannot make the shield " + name + (error->empty() ? "" : ": " + *error);
                return {};
            }
            if (!add(made.get(), name)) {
                return {};
            }
        }
        const std::string bytes = MeshBytes(shieldMesh.get());
        if (bytes.empty()) {
            *error = "cannot write the shields' mesh";
            return {};
        }
        files.push_back({"Resources/Meshes/UnitShield.msh", ToBytes(bytes)});
    }

    for (GFXMesh* mesh : {meshes.figure.get(), meshes.stone.get(), meshes.prop.get(), meshes.hull.get(),
                          meshes.tower.get(), meshes.marker.get()}) {
        const std::string bytes = MeshBytes(mesh);
        if (bytes.empty()) {
            *error = std::string("cannot write the mesh ") + mesh->GetName().GetText();
            return {};
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(bytes)});
    }
    // The skinned meshes' skeletons.
    for (const GFXMesh* mesh : {meshes.figure.get(), meshes.stone.get()}) {
        const std::string bytes = mesh->GetSkeleton() != nullptr ? SkeletonBytes(*mesh->GetSkeleton()) : "";
        if (bytes.empty()) {
            *error = std::string("cannot write the skeleton of ") + mesh->GetName().GetText();
            return {};
        }
        files.push_back(
            {std::string("Resources/Skeletons/") + mesh->GetSkeleton()->GetName().GetText() + ".ske", ToBytes(bytes)});
    }
    materials.push_back(std::move(meshes.markerMaterial));
    for (const Held<GFXMaterial>& material : materials) {
        const std::string bytes = MaterialBytes(material.get());
        if (bytes.empty()) {
            *error = std::string("cannot write the material ") + material->GetName().GetText();
            return {};
        }
        files.push_back({std::string("Resources/Materials/") + material->GetName().GetText() + ".mat", ToBytes(bytes)});
    }
    const PackFiles ai = NamedAIModelFiles(aiNames, error);
    if (ai.empty()) {
        return {};
    }
    files.insert(files.end(), ai.begin(), ai.end());
    return files;
}

std::vector<u8> GameFile(u32 identifier) {
    game_file::GameFileContent game;
    game.version = 17;
    game.identifier = identifier;
    game.cameraModel = kCameraModelName;
    game.aiModels.assign(std::begin(kGameAIModels), std::end(kGameAIModels));
    // The scenes the flow names: scripts find only referenced scenes.
    game.scenes.push_back({kMainUserSceneName, 0});
    game.scenes.push_back({kLevelSceneName, 0});
    game.models.push_back(kContentDataModel);
    return game.Bytes();
}

std::string WritePack(const std::string& folder, u32 identifier, u32 parts, const std::string& game,
                      std::string* error) {
    PackFiles files = sample_hud::Files(error);
    if (files.empty()) {
        return {};
    }
    // The menus' three fonts are the sample font under their names.
    const std::vector<u8> font = files.back().second;
    for (const char* name : kMenuFontNames) {
        files.push_back({std::string("Resources/Fonts/") + name + ".fnt", font});
    }
    // The in-game end-of-game title's tablet font, which the credits'
    // tablet labels use too, and the credits' labels' font elsewhere.
    files.push_back({"Resources/Fonts/TF2.fnt", font});
    files.push_back({"Resources/Fonts/Dalek.fnt", font});
    const PackFiles scene = SceneFiles(error);
    if (scene.empty()) {
        return {};
    }
    files.insert(files.end(), scene.begin(), scene.end());
    const PackFiles languages = LanguageFiles();
    files.insert(files.end(), languages.begin(), languages.end());
    const PackFiles aliases = AliasConfigFiles();
    files.insert(files.end(), aliases.begin(), aliases.end());
    const PackFiles cursorAtlas = CursorFeedbacksAtlasFiles();
    files.insert(files.end(), cursorAtlas.begin(), cursorAtlas.end());
    // the HUD sprites' atlas
    const PackFiles spritesAtlas = HUDSpritesAtlasFiles();
    files.insert(files.end(), spritesAtlas.begin(), spritesAtlas.end());
    // the shop's icon atlas
    const PackFiles shopIcons = ShopIconsAtlasFiles();
    files.insert(files.end(), shopIcons.begin(), shopIcons.end());
    // the tablet in-game HUD's GUI sheets
    const PackFiles inGameSheets = InGameHUDSheetFiles();
    files.insert(files.end(), inGameSheets.begin(), inGameSheets.end());
    // the arcane screen's pictures
    const PackFiles arcaneMenu = ArcaneMenuTextureFiles();
    files.insert(files.end(), arcaneMenu.begin(), arcaneMenu.end());
    const PackFiles specialFont = SpecialFontFiles();
    files.insert(files.end(), specialFont.begin(), specialFont.end());
    const PackFiles triggers = TriggerSettingsFiles();
    files.insert(files.end(), triggers.begin(), triggers.end());
    const PackFiles powers = sample_powers::Files(error);
    if (powers.empty()) {
        return {};
    }
    files.insert(files.end(), powers.begin(), powers.end());
    const PackFiles contents = ContentSettingsFiles();
    files.insert(files.end(), contents.begin(), contents.end());
    const PackFiles inputs = InputSettingsFiles();
    files.insert(files.end(), inputs.begin(), inputs.end());
    const PackFiles models = UserModelFiles(error);
    if (models.empty()) {
        return {};
    }
    files.insert(files.end(), models.begin(), models.end());
    const PackFiles levelModels = LevelModelFiles(error);
    if (levelModels.empty()) {
        return {};
    }
    files.insert(files.end(), levelModels.begin(), levelModels.end());
    const PackFiles powerModels = PowerModelFiles(error);
    if (powerModels.empty()) {
        return {};
    }
    files.insert(files.end(), powerModels.begin(), powerModels.end());
    const PackFiles ponctualPowers = PonctualPowerFiles(error);
    if (ponctualPowers.empty()) {
        return {};
    }
    files.insert(files.end(), ponctualPowers.begin(), ponctualPowers.end());
    const PackFiles firePowers = FirePowerFiles(error);
    if (firePowers.empty()) {
        return {};
    }
    files.insert(files.end(), firePowers.begin(), firePowers.end());
    const PackFiles riftPowers = RiftPowerFiles(error);
    if (riftPowers.empty()) {
        return {};
    }
    files.insert(files.end(), riftPowers.begin(), riftPowers.end());
    // The flood's wave and puddles.
    const PackFiles floodPowers = FloodPowerFiles(error);
    if (floodPowers.empty()) {
        return {};
    }
    files.insert(files.end(), floodPowers.begin(), floodPowers.end());
    // The blizzard's units, ice blocks, impact and fronts.
    const PackFiles blizzardPowers = BlizzardPowerFiles(error);
    if (blizzardPowers.empty()) {
        return {};
    }
    files.insert(files.end(), blizzardPowers.begin(), blizzardPowers.end());
    // The iron ball's launcher, ball, impact object and crater.
    const PackFiles ironBallPowers = IronBallPowerFiles(error);
    if (ironBallPowers.empty()) {
        return {};
    }
    files.insert(files.end(), ironBallPowers.begin(), ironBallPowers.end());
    // The iron ball's paths over the sample tower.
    const PackFiles ironBallPaths = IronBallPathFiles(error);
    if (ironBallPaths.empty()) {
        return {};
    }
    files.insert(files.end(), ironBallPaths.begin(), ironBallPaths.end());
    // The tornado, the tempest and the tempest's wind maps.
    const PackFiles airPowers = AirPowerFiles(error);
    if (airPowers.empty()) {
        return {};
    }
    files.insert(files.end(), airPowers.begin(), airPowers.end());
    const PackFiles sounds = SoundFiles(error);
    if (sounds.empty()) {
        return {};
    }
    files.insert(files.end(), sounds.begin(), sounds.end());
    // The main user's music tracks and interface sounds.
    const PackFiles musics = sample_music::MusicFiles(error);
    const PackFiles interfaceSounds = musics.empty() ? PackFiles() : sample_music::InterfaceSoundFiles(error);
    if (interfaceSounds.empty()) {
        return {};
    }
    files.insert(files.end(), musics.begin(), musics.end());
    files.insert(files.end(), interfaceSounds.begin(), interfaceSounds.end());
    const PackFiles animations = HUDAnimationFiles(error);
    if (animations.empty()) {
        return {};
    }
    files.insert(files.end(), animations.begin(), animations.end());
    const PackFiles arrow = AutoModeArrowFiles(error);
    if (arrow.empty()) {
        return {};
    }
    files.insert(files.end(), arrow.begin(), arrow.end());
    const PackFiles objectModels = ObjectAIModelFiles(error);
    if (objectModels.empty()) {
        return {};
    }
    files.insert(files.end(), objectModels.begin(), objectModels.end());
    const PackFiles unitModels = UnitModelFiles(error);
    if (unitModels.empty()) {
        return {};
    }
    files.insert(files.end(), unitModels.begin(), unitModels.end());
    const PackFiles unitEffects = CharacterEffectFiles(error);
    if (unitEffects.empty()) {
        return {};
    }
    files.insert(files.end(), unitEffects.begin(), unitEffects.end());
    const PackFiles rating = RatingScreenFiles(error);
    if (rating.empty()) {
        return {};
    }
    files.insert(files.end(), rating.begin(), rating.end());
    const PackFiles menus = MenuHUDFiles(error);
    if (menus.empty()) {
        return {};
    }
    files.insert(files.end(), menus.begin(), menus.end());
    const PackFiles bands = BandHUDFiles(error);
    if (bands.empty()) {
        return {};
    }
    files.insert(files.end(), bands.begin(), bands.end());
    const PackFiles popups = PopupHUDFiles(error);
    if (popups.empty()) {
        return {};
    }
    files.insert(files.end(), popups.begin(), popups.end());
    // The in-game HUD.
    const PackFiles inGame = InGameHUDFiles(error);
    if (inGame.empty()) {
        return {};
    }
    files.insert(files.end(), inGame.begin(), inGame.end());
    // The menu screens and the notification popup.
    const PackFiles menuScreens = MenuScreenHUDFiles(error);
    if (menuScreens.empty()) {
        return {};
    }
    files.insert(files.end(), menuScreens.begin(), menuScreens.end());
    const PackFiles eventDebug = EventDebugFiles(error);
    if (eventDebug.empty()) {
        return {};
    }
    files.insert(files.end(), eventDebug.begin(), eventDebug.end());
    const PackFiles splash = SplashHUDFiles(error);
    if (splash.empty()) {
        return {};
    }
    files.insert(files.end(), splash.begin(), splash.end());
    const PackFiles clip = SampleClipFiles(error);
    if (clip.empty()) {
        return {};
    }
    files.insert(files.end(), clip.begin(), clip.end());
    const PackFiles flow = FlowDocumentFiles(error);
    if (flow.empty()) {
        return {};
    }
    files.insert(files.end(), flow.begin(), flow.end());
    // The shop's catalogue.
    const PackFiles business = BusinessCatalogueFiles(error);
    if (business.empty()) {
        return {};
    }
    files.insert(files.end(), business.begin(), business.end());

    const std::filesystem::path native = std::filesystem::path(folder) / "app" / "native";
    std::error_code made;
    std::filesystem::create_directories(native, made);
    const std::string path = (native / "KVRX_Low.vdk").string();
    PackWriter pack(5);
    pack.AddFile("Games/" + game + ".gam", GameFile(identifier));
    for (const auto& [name, bytes] : files) {
        // Movies are read in pieces as they play, straight from the stored
        // bytes: they go in uncompressed.
        const bool movie = name.rfind("Resources/Movies/", 0) == 0;
        pack.AddFile(name, bytes, movie ? PackWriter::Storage::kRaw : PackWriter::Storage::kCompressed);
    }
    if (made || !pack.WriteTo(path)) {
        *error = "cannot write the pack under " + folder;
        return {};
    }
    for (u32 part = 1; part <= parts; ++part) {
        PackWriter extra(5);
        extra.AddFile("Parts/part" + std::to_string(part) + ".bin", PatternBytes(64, part));
        if (!extra.WriteTo(PackWriter::PartFileName(path, part))) {
            *error = "cannot write part file " + std::to_string(part);
            return {};
        }
    }
    return path;
}

// [SECTION] The sample tower

float TowerFloorHeight(int stair) {
    return kTowerBaseHeight + static_cast<float>(stair) * kTowerStairHeight;
}

std::string TowerDependenciesText() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tower>\n  <Stairs>\n";
    const auto ref = [](const char* element, int stair, int block, const char* rest = "") {
        return std::string("        <") + element + " StairId=\"" + std::to_string(stair) + "\" BlockId=\"" +
               std::to_string(block) + "\"" + rest + "/>\n";
    };
    const int stairs = static_cast<int>(std::size(kTowerStairBlocks));
    for (int s = 0; s < stairs; ++s) {
        text += "    <Stair StairId=\"" + std::to_string(s) + "\">\n";
        for (int b = 0; b < kTowerStairBlocks[s]; ++b) {
            text += "      <Block BlockId=\"" + std::to_string(b) + "\"" +
                    (s == 0 && b == 0 ? " StartBlock=\"true\"" : "") + ">\n";
            if (b > 0) {
                text += ref("ConstructionDependancy", s, b - 1, " MinStateToBuild=\"1\"");
            }
            if (s > 0 && b < kTowerStairBlocks[s - 1]) {
                text += ref("ConstructionDependancy", s - 1, b, " MinStateToBuild=\"4\"");
            }
            char floor[32];
            std::snprintf(floor, sizeof floor, "%g", static_cast<double>(TowerFloorHeight(s)));
            text += std::string("        <FloorHeight Value=\"") + floor + "\"/>\n";
            if (b + 1 < kTowerStairBlocks[s]) {
                text += ref("NextBlock", s, b + 1);
            } else if (s + 1 < stairs) {
                text += ref("NextBlock", s + 1, 0);
            }
            text += "      </Block>\n";
        }
        text += "    </Stair>\n";
    }
    text += "  </Stairs>\n";
    // The iron ball's paths over the tower, bottom up.
    text += "  <IronBallPaths>\n";
    for (const IronBallPath& path : kIronBallPaths) {
        char ground[32];
        std::snprintf(ground, sizeof ground, "%g", static_cast<double>(path.groundPathFactor));
        text += std::string("    <PathModel ModelName=\"") + path.model + "\" GroundPathFactor=\"" + ground + "\"/>\n";
    }
    text += "  </IronBallPaths>\n</Tower>\n";
    return text;
}

namespace {

// The initial value of the object's first model instance.
bool SetInitialValue(Object* object, const char* name, const AIVariable& value) {
    AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
    AIModelInstance* instance =
        controller != nullptr && controller->GetInstanceCount() > 0 ? controller->GetInstanceAt(0) : nullptr;
    return instance != nullptr && instance->GetInitialValues().Add(String(name), value);
}

AIVariable NumberValue(float number) {
    AIVariable value;
    value.SetNumber(number);
    return value;
}

AIVariable BooleanValue(bool boolean) {
    AIVariable value;
    value.SetBoolean(boolean);
    return value;
}

// Block b's centre along x.
float TowerBlockX(int block, int blocks) {
    return (static_cast<float>(block) - static_cast<float>(blocks - 1) / 2.0f) * kTowerBlockSpacing;
}

}  // namespace

PackFiles TowerModelFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, const Vector3& at) -> Object* {
        if (parent == nullptr || (parent->GetGroupAttributes() == nullptr && !parent->CreateGroupAttributes())) {
            return nullptr;
        }
        Held<Object> made(MakeObject(*objects, kinds, 0, at, Quaternion::Identity()));
        if (made == nullptr || !parent->GetGroupAttributes()->AddChild(made.get(), false, -1)) {
            return nullptr;
        }
        return made.get();
    };

    Held<GFXMaterial> stone;
    Held<GFXMaterial> cap;
    Held<GFXMaterial> propMaterial;
    if (!MakeColoredMaterial(kTowerModel, kTowerColor, true, &stone) ||
        !MakeColoredMaterial("RT_L01_Tower_Cap", kTowerCapColor, true, &cap) ||
        !MakeColoredMaterial("RT_L01_TowerProp", kTowerPropColor, true, &propMaterial)) {
        return fail("the tower's materials");
    }
    std::vector<Held<GFXMesh>> meshes;
    const auto addMesh = [&meshes](const std::string& name) -> GFXMesh* {
        GFXMesh* mesh = nullptr;
        if (!GFXMesh::New(&mesh)) {
            return nullptr;
        }
        meshes.emplace_back(mesh);
        mesh->SetName(String(name.c_str()));
        return mesh;
    };
    const auto box = [](GFXMesh* mesh, const Vector3& size, const Vector3& centre) {
        GFXMeshSubset* subset = mesh != nullptr ? mesh->AddSubset() : nullptr;
        return subset != nullptr && GFXMeshGenerator::Get().BuildBox(subset, size, centre);
    };

    Held<ObjectModel> tower(NewModel(*models, Object::kAttributeGroup, kTowerModel));
    Object* root = tower != nullptr ? tower->GetDefaultObject() : nullptr;
    if (!Carry(root, "TowerAI", error)) {
        return fail("the tower model");
    }
    Object* stairsGroup = child(root, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
    Object* stepsGroup = child(root, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
    Object* dummyGroup = child(root, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
    Object* finish = child(root, Object::kAttributeGroup | Object::kAttributeShape, {0.0f, 0.0f, 0.0f});
    if (stairsGroup == nullptr || stepsGroup == nullptr || dummyGroup == nullptr || finish == nullptr) {
        return fail("the tower's groups");
    }

    // The stairs: a look's box rises from the floor to its share of the
    // full height; the top stair's looks carry a cap as a second subset.
    // The collision row wears the finished look. Meshes are in the tower's
    // space, their objects at its origin.
    const int stairs = static_cast<int>(std::size(kTowerStairBlocks));
    const int looks = kTowerStateGroups - 1;
    const float side = kTowerBlockSide;
    for (int s = 0; s < stairs; ++s) {
        const int blocks = kTowerStairBlocks[s];
        const float floor = TowerFloorHeight(s);
        Object* stair = child(stairsGroup, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
        std::vector<std::vector<GFXMesh*>> lookMeshes(static_cast<size_t>(looks));
        for (int k = 0; k < looks; ++k) {
            for (int b = 0; b < blocks; ++b) {
                const std::string name = std::string(kTowerModel) + "_S" + std::to_string(s) + "_B" +
                                         std::to_string(b) + "_K" + std::to_string(k);
                const float height = kTowerStairHeight * static_cast<float>(k + 1) / static_cast<float>(looks);
                const float x = TowerBlockX(b, blocks);
                GFXMesh* mesh = addMesh(name);
                const bool top = s + 1 == stairs;
                const float body = top ? height * 0.8f : height;
                if (!box(mesh, {side, body, side}, {x, floor + body / 2.0f, 0.0f}) ||
                    (top &&
                     !box(mesh, {side, height - body, side}, {x, floor + body + (height - body) / 2.0f, 0.0f}))) {
                    return fail("the mesh " + name);
                }
                lookMeshes[static_cast<size_t>(k)].push_back(mesh);
            }
        }
        for (int k = 0; k < kTowerStateGroups && stair != nullptr; ++k) {
            Object* group = child(stair, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
            for (int b = 0; b < blocks; ++b) {
                const size_t look = static_cast<size_t>(std::min(k, looks - 1));
                GFXMesh* mesh = lookMeshes[look][static_cast<size_t>(b)];
                Object* state = child(group, Object::kAttributeShape, {0.0f, 0.0f, 0.0f});
                const bool worn = mesh->GetSubsetCount() == 2 ? WearsMesh(state, mesh, {stone.get(), cap.get()})
                                                              : WearsMesh(state, mesh, {stone.get()});
                if (!worn) {
                    return fail("a state object of stair " + std::to_string(s));
                }
            }
        }
        if (stair == nullptr) {
            return fail("a stair");
        }
    }

    // The building steps: a sensor in front of each block.
    for (const TowerStep& step : kTowerSteps) {
        const int s = static_cast<int>(step.stair);
        const int b = static_cast<int>(step.block) - 1;
        Object* made = child(stepsGroup, Object::kAttributeSensor,
                             {TowerBlockX(b, kTowerStairBlocks[s]), TowerFloorHeight(s), side});
        if (!AddSphereSensor(made, side / 2.0f) || !Carry(made, "BuildingStepAI", error) ||
            !SetInitialValue(made, "nStairsIndex", NumberValue(step.stair)) ||
            !SetInitialValue(made, "nBlockIndex", NumberValue(step.block)) ||
            !SetInitialValue(made, "bEnableSensorOnInit", BooleanValue(step.enableOnInit)) ||
            !SetInitialValue(made, "bWillActuallyEnterBlock", BooleanValue(step.willEnter))) {
            return fail("a building step");
        }
    }

    // The dummy stairs: per look and block a dummy on the look's top (look
    // 0's is the block's effect position), holding a small hidden prop
    // with its light.
    const float propSide = 0.3f;
    GFXMesh* propMesh = addMesh("RT_L01_TowerProp");
    if (!box(propMesh, {propSide, propSide, propSide}, {0.0f, propSide / 2.0f, 0.0f})) {
        return fail("the prop's mesh");
    }
    for (int s = 0; s < stairs; ++s) {
        const int blocks = kTowerStairBlocks[s];
        Object* dummyStair = child(dummyGroup, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
        for (int k = 0; k < looks; ++k) {
            Object* group = child(dummyStair, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
            const float top =
                TowerFloorHeight(s) + kTowerStairHeight * static_cast<float>(k + 1) / static_cast<float>(looks);
            for (int b = 0; b < blocks; ++b) {
                Object* dummy = child(group, 0, {TowerBlockX(b, blocks), top, 0.0f});
                Object* prop = child(dummy, Object::kAttributeShape, {side / 4.0f, 0.0f, side / 4.0f});
                Object* light = child(prop, Object::kAttributeLight, {0.0f, 0.5f, 0.0f});
                auto* lamp = light != nullptr
                                 ? static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight))
                                 : nullptr;
                if (lamp == nullptr || !WearsMesh(prop, propMesh, {propMaterial.get()})) {
                    return fail("a prop of stair " + std::to_string(s));
                }
                prop->SetStateFlag(Object::kStateVisible, false);
                lamp->SetType(ObjectLightAttributes::kTypePositioned);
                lamp->SetColor(0xFFC878FF);
                lamp->SetRange(2.0f);
                lamp->SetFlags(ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive);
            }
        }
    }

    // The alternative finished tower: one box of the whole tower, its light
    // first.
    GFXMesh* finishMesh = addMesh("RT_L01_Tower_Finish");
    const float width = kTowerBlockSpacing * static_cast<float>(kTowerStairBlocks[0] - 1) + side;
    const float height = kTowerStairHeight * static_cast<float>(stairs);
    Object* finishLight = child(finish, Object::kAttributeLight, {0.0f, kTowerBaseHeight + height + 1.0f, 0.0f});
    auto* finishLamp = finishLight != nullptr
                           ? static_cast<ObjectLightAttributes*>(finishLight->GetAttributes(Object::kAttributeLight))
                           : nullptr;
    if (finishLamp == nullptr ||
        !box(finishMesh, {width, height, side}, {0.0f, kTowerBaseHeight + height / 2.0f, 0.0f}) ||
        !WearsMesh(finish, finishMesh, {stone.get()})) {
        return fail("the finished tower");
    }
    finishLamp->SetType(ObjectLightAttributes::kTypePositioned);
    finishLamp->SetColor(0xFFE0A0FF);
    finishLamp->SetRange(6.0f);
    finishLamp->SetFlags(ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive);
    if (!AddModelFile(&files, tower.get(), kTowerModel, error)) {
        return {};
    }

    // The block model and the effects.
    Held<ObjectModel> block(NewModel(*models, 0, kTowerBlockModel));
    if (block == nullptr || !Carry(block->GetDefaultObject(), "TowerBlockAI", error) ||
        !AddModelFile(&files, block.get(), kTowerBlockModel, error)) {
        return fail(kTowerBlockModel);
    }
    std::vector<Held<GFXParticleSystem>> systems;
    for (const char* name : kTowerEffectModels) {
        const bool building = std::string(name) == "RT_Building_FX_Pop";
        systems.emplace_back();
        Held<ObjectModel> effect(NewModel(*models, Object::kAttributeSfx, name));
        if (effect == nullptr ||
            !MakeParticles(name, true, &systems.back(), building ? 0xDCC8A0C0 : 0x8C7A5AC0,
                           building ? 0xB4A07800 : 0x50443000, false) ||
            !AddEmitters(effect->GetDefaultObject(), {systems.back().get()}) ||
            !AddModelFile(&files, effect.get(), name, error)) {
            return fail(name);
        }
    }

    for (const Held<GFXMesh>& mesh : meshes) {
        const std::string bytes = MeshBytes(mesh.get());
        if (bytes.empty()) {
            return fail(std::string("the mesh file of ") + mesh->GetName().GetText());
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(bytes)});
    }
    for (GFXMaterial* material : {stone.get(), cap.get(), propMaterial.get()}) {
        const std::string bytes = MaterialBytes(material);
        if (bytes.empty()) {
            return fail(std::string("the material file of ") + material->GetName().GetText());
        }
        files.push_back({std::string("Resources/Materials/") + material->GetName().GetText() + ".mat", ToBytes(bytes)});
    }
    for (const Held<GFXParticleSystem>& system : systems) {
        const std::string bytes = ParticleBytes(system.get());
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    files.push_back({kTowerDependenciesPath, ToBytes(TowerDependenciesText())});
    return files;
}

// ---- the iron ball's tower paths (one block) ----

PackFiles IronBallPathFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    for (const IronBallPath& path : kIronBallPaths) {
        const auto fail = [error, &path](const char* what) {
            *error = std::string("cannot make ") + what + " of " + path.model + (error->empty() ? "" : ": " + *error);
            return PackFiles{};
        };
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, path.model));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        if (ai == nullptr || !CarryModels(ai, kIronBallPathModels, error)) {
            return fail("the models");
        }
        // The dependency tables, on RollingStonePathAI (the first model).
        AIVariableArray blocks;
        AIVariableArray maxima;
        for (u32 i = 0; i < path.stretchCount; ++i) {
            blocks.Add(NumberValue(path.blocks[i]));
            maxima.Add(NumberValue(path.maxFactors[i]));
        }
        AIVariable tBlocks;
        tBlocks.SetTableCopy(blocks);
        AIVariable tMaxima;
        tMaxima.SetTableCopy(maxima);
        if (!SetInitialValue(root, "tBlockDependance", tBlocks) ||
            !SetInitialValue(root, "tMaxPathFactorPerBlock", tMaxima)) {
            return fail("the tables");
        }
        u32 id = 1;
        for (u32 i = 0; i < path.pointCount; ++i) {
            if (AddPart(*objects, root, &id, 0, nullptr, nullptr, path.points[i]) == nullptr) {
                return fail("a way point");
            }
        }
        if (!AddModelFile(&files, made.get(), path.model, error)) {
            return {};
        }
    }
    return files;
}

// [SECTION] The units' effects

namespace {

// The trail's file bytes: the engine saves under a scratch resource
// folder, read back; "" on failure.
std::string TrailBytes(GFXPolygonTrail* trail) {
    Kernel* kernel = Kernel::GetInstance();
    if (trail == nullptr || kernel == nullptr) {
        return "";
    }
    TempDir scratch;
    String previous;
    previous.Set(kernel->GetRootFolder());
    const String root((scratch.Path().string() + "/").c_str());
    String path;
    ResourceFactory::BuildFilePath(root, GFXPolygonTrail::kResourceType, trail->GetName(), nullptr, path);
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path.GetText()).parent_path(), made);
    kernel->SetRootFolder(root);
    const bool saved = !made && trail->Save();
    kernel->SetRootFolder(previous);
    std::ifstream in(path.GetText(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return saved && in ? bytes.str() : std::string();
}

// The un-pop bursts' particle life: about 0.9 s (lives age 8 a second
// over 255 steps), so that an effect's slot comes back soon after its
// play.
constexpr float kUnPopParticleLife = 0.03f;

// The ring's effect map: a soft white band across U, so that the scroll
// shows.
std::vector<u8> UnPopRingTextureBytes() {
    const u16 side = kUnPopRingTextureSide;
    return TgaBytes(side, side, [side](u16 x, u16) {
        const float u = (static_cast<float>(x) + 0.5f) / side;
        const float band = std::fmax(0.0f, 1.0f - std::fabs(u - 0.5f) * 4.0f);
        return std::array<u8, 4>{255, 240, 220, static_cast<u8>(band * 255.0f)};
    });
}

}  // namespace

PackFiles CharacterEffectFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    PackFiles files;

    Held<GFXMesh> ring;
    Held<GFXMaterial> ringMaterial;
    Held<GFXTexture> ringMap(static_cast<GFXTexture*>(GFXTexture::Allocate()));
    if (!MakeNamedMesh(kUnPopRingName, &ring,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 0.0f, 1.0f}, kUnPopRingSide, kUnPopRingSide,
                                                                     1.0f);
                       }) ||
        !MakeColoredMaterial(kUnPopRingName, 0xFFFFFFFF, false, &ringMaterial) || ringMap == nullptr) {
        return fail("the un-pop ring");
    }
    ringMap->SetName(String(kUnPopRingMapName));
    ringMaterial->SetEffectMap0Texture(ringMap.get());

    std::vector<Held<GFXParticleSystem>> systems;
    for (const char* name : kUnPopFxModels) {
        const bool special = std::string(name) == "RT_SpecialDepop_Charac_Low";
        systems.emplace_back();
        Held<ObjectModel> effect(NewModel(*models, Object::kAttributeGroup | Object::kAttributeSfx, name));
        Object* root = effect != nullptr ? effect->GetDefaultObject() : nullptr;
        if (root == nullptr ||
            !MakeParticles(name, true, &systems.back(), special ? 0xFFE68CFF : 0xE6DCC8FF,
                           special ? 0xC8781400 : 0x8C786400) ||
            !AddEmitters(root, {systems.back().get()}) || !Carry(root, "CharacterUnPopFxAI", error)) {
            return fail(name);
        }
        systems.back()->SetLife(kUnPopParticleLife);
        Object* holder = AddChildObject(*objects, root, Object::kAttributeGroup, 1, {0.0f, 0.0f, 0.0f});
        Object* mesh = AddChildObject(*objects, holder, Object::kAttributeShape, 2, {0.0f, 0.05f, 0.0f});
        if (!WearsMesh(mesh, ring.get(), {ringMaterial.get()}) || !AddModelFile(&files, effect.get(), name, error)) {
            return fail(std::string("the ring of ") + name);
        }
    }

    Held<GFXPolygonTrail> trail(static_cast<GFXPolygonTrail*>(GFXPolygonTrail::Allocate()));
    systems.emplace_back();
    Held<ObjectModel> berserker(NewModel(*models, Object::kAttributeGroup | Object::kAttributeSfx, kBerserkerFxModel));
    Object* root = berserker != nullptr ? berserker->GetDefaultObject() : nullptr;
    if (trail == nullptr || root == nullptr ||
        !MakeParticles(kBerserkerFxModel, false, &systems.back(), 0xFF5028C0, 0x78140000) ||
        !AddEmitters(root, {systems.back().get()})) {
        return fail(kBerserkerFxModel);
    }
    trail->SetName(String(kBerserkerTrailName));
    trail->SetMaxSections(16);
    trail->SetSectionPeriod(0.05f);
    trail->SetSectionLifeTime(0.6f);
    trail->SetMiddlePosition(0.4f);
    trail->SetEndWidth(0.4f);
    trail->SetStartColor(0xFF6428C0);
    trail->SetMiddleColor(0xDC321480);
    trail->SetEndColor(0xA0140000);
    Object* trailHolder = AddChildObject(*objects, root, Object::kAttributeSfx, 1, {0.0f, 1.0f, 0.0f});
    auto* trailSfx = trailHolder != nullptr
                         ? static_cast<ObjectSfxAttributes*>(trailHolder->GetAttributes(Object::kAttributeSfx))
                         : nullptr;
    if (trailSfx == nullptr || trailSfx->AddPolygonTrail(trail.get()) == nullptr ||
        !AddModelFile(&files, berserker.get(), kBerserkerFxModel, error)) {
        return fail("the berserker trail");
    }

    const std::string meshBytes = MeshBytes(ring.get());
    const std::string materialBytes = MaterialBytes(ringMaterial.get());
    const std::string trailBytes = TrailBytes(trail.get());
    if (meshBytes.empty() || materialBytes.empty() || trailBytes.empty()) {
        return fail("the un-pop ring's or the trail's files");
    }
    files.push_back({std::string("Resources/Meshes/") + kUnPopRingName + ".msh", ToBytes(meshBytes)});
    files.push_back({std::string("Resources/Materials/") + kUnPopRingName + ".mat", ToBytes(materialBytes)});
    files.push_back({std::string("Resources/Textures/") + kUnPopRingMapName + ".tga", UnPopRingTextureBytes()});
    files.push_back({std::string("Resources/Trails/") + kBerserkerTrailName + ".tra", ToBytes(trailBytes)});
    for (const Held<GFXParticleSystem>& system : systems) {
        const std::string bytes = ParticleBytes(system.get());
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

}  // namespace sample_pack

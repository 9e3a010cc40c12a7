// The sample scene, the main user's scene, the level L01 with its ground,
// ocean, sky and terrain, and the level's object models (SampleLevel.h).

#include "SampleLevel.h"

#include "SampleBuild.h"
#include "SampleMusic.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "support/SampleTerrain.h"

namespace sample_pack {

namespace {

// The directional light shines along its -Z: down and away from the
// camera's side, so the three faces in view get three shades.
constexpr Vector3 kLightPosition = {4.0f, 6.0f, 3.0f};

// The mesh goes into out before its subset and box are made, so a failure further down still
// leaves it owned by the caller's holder. After a false result out may therefore hold an
// unfinished mesh. The box is built about BoxCentre(), the same point the lights and cameras below
// are aimed at.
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

// Ownership passes to out as soon as the material exists. The extra byte carries the surface kind,
// here the tower's; the ground and the colliders store their own kinds in the same byte.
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

// The box's centre sits half the thickness below zero, so its top face lies exactly at y = 0
// whatever kGroundThickness is. Objects placed at y = 0 then rest on the ground.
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

// One colour serves as both diffuse and ambient here, unlike the sample box, which has a separate
// ambient colour. Changing kGroundDiffuseColor therefore shifts both.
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
    // From here the holder owns the scene, so the early returns below need no release of their
    // own.
    Held<Scene> scene(made);
    scene->SetName(String(name));
    // ListMusic gets the error string and fills in its own reason, which is why nothing is written
    // to error on this path.
    if (!sample_music::ListMusic(*scene, name, error)) {
        return {};
    }
    SceneEnvironment& environment = scene->EditEnvironment();
    environment.BackgroundColor = kBackgroundColor;
    environment.AmbientColor = kAmbientColor;

    // Without a mesh, the scene holds the light alone.
    Held<Object> box;
    // The IDs are fixed: 1 for the box, 2 for the light, 3 for the camera. The light keeps ID 2
    // even in a scene saved without the box, since AddObjectKeepingID keeps the number given here.
    if (mesh != nullptr) {
        box.reset(MakeObject(objects, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        auto* shape =
            box != nullptr ? static_cast<ObjectShapeAttributes*>(box->GetAttributes(Object::kAttributeShape)) : nullptr;
        // The order matters: the mesh instance is asked for only once SetMesh has succeeded, and
        // the material goes to subset 0, the only subset MakeMesh adds. A null box leaves shape
        // null and ends up in the same error.
        if (shape == nullptr || !shape->SetMesh(mesh) || !shape->GetMeshInstance()->SetSubsetMaterial(0, material)) {
            *error = "cannot make the shape object";
            return {};
        }
    }
    // The position gives the light its direction as well. From (4, 6, 3) towards the origin,
    // LookRotation makes +Z about (0.51, 0.77, 0.38), so the light shines along (-0.51, -0.77,
    // -0.38). Moving kLightPosition turns the light too.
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
    // With no mesh the box is null and the first group is skipped, so shapeTag is not used at all.
    // With a box, it is added first and then tagged by its ID.
    if ((box != nullptr &&
         (!scene->AddObjectKeepingID(box.get()) || !scene->SetObjectTag(String(shapeTag), box->GetID()))) ||
        !scene->AddObjectKeepingID(light.get())) {
        *error = "cannot add the objects to the scene";
        return {};
    }
    Held<Object> camera;
    // A null cameraPosition means the scene is saved without a camera and with no active one. Both
    // calls in SceneFiles pass null; the camera those scenes are seen through comes from the
    // camera models.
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
    // The file starts with the "NcX" string and a version byte, then the scene's own content. The
    // && chain stops at the first write that fails, and an empty result is what counts as failure
    // below.
    const std::string bytes = WriteToMemory([&](File& file) {
        return file.WriteString(String("NcX")) && file.WriteUInt8(Scene::kFileVersion) && scene->WriteFile(file);
    });
    // The bytes are already taken, so the scene can be emptied. The active camera is cleared
    // first, so that the scene is not left pointing at an object it no longer holds.
    scene->SetActiveCamera(nullptr);
    scene->RemoveAllObjects();
    if (bytes.empty()) {
        *error = "cannot write the scene";
    }
    return bytes;
}

// A shape object of the mesh and material, added to the scene under the tag;
// with extraKinds, it carries those attributes too (a collider, say).
Object* AddShape(ObjectFactory& objects, Scene& scene, u32 id, const Vector3& position, GFXMesh* mesh,
                 GFXMaterial* material, const char* tag, u32 extraKinds = 0) {
    // The extra kinds are joined to the shape kind in one mask, because an object's attributes are
    // chosen when it is made. The level's ground uses this to get a collider along with its shape.
    Object* object = MakeObject(objects, Object::kAttributeShape | extraKinds, id, position, Quaternion::Identity());
    auto* shape = object != nullptr
                      ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                      : nullptr;
    // The steps run left to right and stop at the first failure: mesh, material for subset 0,
    // adding to the scene, then the tag, which is set by ID. No reason is written here; the caller
    // supplies the error text.
    if (shape == nullptr || !shape->SetMesh(mesh) || !shape->GetMeshInstance()->SetSubsetMaterial(0, material) ||
        !scene.AddObjectKeepingID(object) || !scene.SetObjectTag(String(tag), id)) {
        // The object is a raw pointer in this function, so a failure must release it by hand. On
        // success the reference goes to the caller, which has to hold it; LevelSceneBytes does so
        // through keep.
        if (object != nullptr) {
            object->Release();
        }
        return nullptr;
    }
    return object;
}

// The meshes and materials of the level scene.
// The player's target marker: a small flat box, unlit.
bool MakePlayerMarker(Held<GFXMesh>* mesh, Held<GFXMaterial>* material) {
    // The box's centre is half its height up, so its underside lies at y = 0 and the marker sits
    // on the player's origin. Both the level scene's player and the separate player model build
    // their marker here, which keeps the two alike.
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
    // The holder covers the marker only until this function returns; after a successful AddChild
    // it lives on through the group. A null group is allowed and gives false, so callers can pass
    // GetGroupAttributes() straight in.
    Held<Object> marker(MakeObject(objects, Object::kAttributeShape, id, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
    auto* shape = marker != nullptr
                      ? static_cast<ObjectShapeAttributes*>(marker->GetAttributes(Object::kAttributeShape))
                      : nullptr;
    return shape != nullptr && group != nullptr && shape->SetMesh(mesh) &&
           shape->GetMeshInstance()->SetSubsetMaterial(0, material) && group->AddChild(marker.get(), false, -1);
}

// Carries the finished meshes and materials from SceneFiles, which builds them and later writes
// their files, to LevelSceneBytes, which puts them on objects. They must stay alive until both are
// done.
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
    // This pointer and mergeBox are borrowed, not held. They point at SceneFiles' sample mesh and
    // material, whose holders are declared before the LevelResources there and so outlive it. The
    // merge group, the harbour stones and the boats share them.
    GFXMaterial* mergeMaterial = nullptr;
    // One box and material per kLevelColliders entry, in order.
    std::vector<Held<GFXMesh>> colliderMeshes;
    // Entry i belongs to kLevelColliders[i], as in colliderMeshes. SceneFiles pushes to both lists
    // in the same pass, so they have equal length; LevelSceneBytes indexes them without a check
    // and depends on that.
    std::vector<Held<GFXMaterial>> colliderMaterials;
};

// The merged group: a group at kMergeGroupPosition carrying the merge
// model, its boxes side by side around it; added to the scene.
Object* AddMergeGroup(ObjectFactory& objects, Scene& scene, const LevelResources& resources, std::string* error) {
    // The group takes kLevelMergeGroupID and its boxes the IDs right after it, from +1 to
    // +kMergeGroupBoxes. Other level IDs must stay out of that range.
    Held<Object> group(
        MakeObject(objects, Object::kAttributeGroup, kLevelMergeGroupID, kMergeGroupPosition, Quaternion::Identity()));
    AIController* ai = group != nullptr ? group->CreateAIController() : nullptr;
    const char* const names[] = {"PeltoUtil_MergeChildrenAtLoad"};
    // A missing controller leaves error untouched, while CarryModels is handed error to give its
    // own reason. Either way the holder drops the unfinished group.
    if (ai == nullptr || !CarryModels(ai, names, error)) {
        return nullptr;
    }
    // Bit 0 of i picks the side in x and bit 1 the side in z: 0 is (-, -), 1 is (+, -), 2 is (-,
    // +), 3 is (+, +). Centres lie 0.55 sides out, so neighbours are 1.1 sides apart with a gap of
    // a tenth of a side. An i above 3 would repeat one of these four places.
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
    // The group enters the scene only after its models and boxes are on it, so a failure above
    // leaves nothing of it in the scene.
    if (!scene.AddObjectKeepingID(group.get())) {
        return nullptr;
    }
    // The holder gives up its reference here without dropping it; the caller takes it over, as
    // with AddShape.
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
    // Stone i sits 1.2 box sides further along +X than the one before, starting at the group
    // itself: stone 0 at 0, stone 1 at 1.2 sides, stone 2 at 2.4, with a gap of 0.2 sides between
    // them. IDs run on from the group's, starting at +1. Unlike the merged boxes, the stones have
    // no collider.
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
    // The tag goes on the group, not on the single stones, so a lookup by kHarbourStonesTag leads
    // to the group and the model it carries.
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
    // The loop condition also tests the group, so a group that could not be made skips the boats
    // and is caught by the check after the loop. The two boats sit 4 units to either side of the
    // group in x and take the next two IDs.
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
    // This group carries no AI models, hence no error parameter: every failure here is a plain
    // null, which the caller turns into its general message.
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

    // Holds a reference to each top-level object until the function returns. It is declared after
    // the scene, so it is destroyed before it; the exits below empty the scene first.
    std::vector<Held<Object>> held;
    // Takes over the reference even when other checks have failed, and reports whether there was
    // an object at all. A null is stored too, which does no harm, as the list is not read again.
    const auto keep = [&held](Object* object) {
        held.emplace_back(object);
        return object != nullptr;
    };
    // From here ok gathers the result of every step. The ground is the one shape made through
    // AddShape that also gets a collider.
    bool ok = keep(AddShape(objects, *scene, kLevelGroundID, {0.0f, 0.0f, 0.0f}, resources.ground.get(),
                            resources.groundMaterial.get(), kGroundName, Object::kAttributeCollider));
    Object* light = MakeObject(objects, Object::kAttributeLight, kLevelLightID, kLevelLightPosition,
                               LookRotation(kLevelLightPosition, {0.0f, 0.0f, 0.0f}));
    // keep stands before ok on purpose. The light already exists at this point, so it must be
    // handed to the list even if an earlier step failed; with ok first, the && would skip keep and
    // the reference would be lost.
    ok = keep(light) && ok;
    auto* lamp =
        light != nullptr ? static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight)) : nullptr;
    // The light may be null here, as nothing has returned yet. The guard only protects the
    // settings; a missing lamp turns ok false in the next step.
    if (lamp != nullptr) {
        lamp->SetType(2);  // directional
        lamp->SetColor(kLightColor);
        lamp->SetFlags(ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive);
    }
    ok = ok && lamp != nullptr && scene->AddObjectKeepingID(light) &&
         scene->SetObjectTag(String(kSunLightTag), kLevelLightID);
    // The camera looks from (0, 12, 18) at the origin, which is a downward view of about 34
    // degrees (12 up for 18 back). LevelModelFiles places the player's camera from the same
    // function, so the two views match.
    const Vector3 cameraPosition = LevelCameraPosition();
    Object* camera = MakeObject(objects, Object::kAttributeCamera, kLevelCameraID, cameraPosition,
                                LookRotation(cameraPosition, {0.0f, 0.0f, 0.0f}));
    ok = keep(camera) && ok && scene->AddObjectKeepingID(camera);
    // The player object, a group whose first child is the target marker.
    Object* player =
        MakeObject(objects, Object::kAttributeGroup, kLevelPlayerID, {0.0f, 0.0f, 4.0f}, Quaternion::Identity());
    // keep(player) comes first and also guards the rest: when the player is null the chain ends
    // before player is dereferenced. The marker is attached before the player enters the scene.
    ok = keep(player) && ok &&
         AddMarkerChild(objects, player->GetGroupAttributes(), kLevelPlayerMarkerID, resources.marker.get(),
                        resources.markerMaterial.get()) &&
         scene->AddObjectKeepingID(player) && scene->SetObjectTag(String(kPlayerTag), kLevelPlayerID);
    AIController* playerModels = ok ? player->CreateAIController() : nullptr;
    // This failure returns on its own instead of falling through to the common check, so that the
    // reason CarryModels wrote is not replaced by the general message.
    if (ok && (playerModels == nullptr || !CarryModels(playerModels, kPlayerModels, error))) {
        if (playerModels == nullptr) {
            *error = "cannot give the player object its models";
        }
        scene->RemoveAllObjects();
        return {};
    }
    // When ok is true here, playerModels is not null, as that case has just returned. The variable
    // is set on instance 0, the first model the controller carries, so the order of kPlayerModels
    // matters.
    if (ok) {
        // The sample plays the two arcanes the menus choose.
        AIVariableHashTable& values = playerModels->GetInstanceAt(0)->GetInitialValues();
        // The value is set in two steps: an empty variable is added under the name, then found
        // again for its index, and the number is written through that index. Skipping Find would
        // leave index at 0, which need not be this entry.
        u32 index = 0;
        if (!values.Add(String("nNbPlayingArcanes"), AIVariable()) ||
            !values.Find(String("nNbPlayingArcanes"), &index)) {
            *error = "cannot set the player's playing arcanes";
            scene->RemoveAllObjects();
            return {};
        }
        values.GetValueAt(index).SetNumber(kPlayingArcanes);
    }
    // From here ok comes before keep, the reverse of the light and camera. The object is made
    // inside the right-hand side, so when ok is already false it is never created and there is
    // nothing to hold.
    ok = ok && keep(AddShape(objects, *scene, kLevelOceanPlaneID, {0.0f, kOceanLevel, 0.0f}, resources.oceanPlane.get(),
                             resources.oceanPlaneMaterial.get(), kOceanPlaneTag));
    ok = ok && keep(AddShape(objects, *scene, kLevelSkyDomeID, {0.0f, 0.0f, 0.0f}, resources.skyDome.get(),
                             resources.skyDomeMaterial.get(), kSkyDomeTag));
    ok = ok && keep(AddMergeGroup(objects, *scene, resources, error));
    // Stops at the first collider that fails. These objects get an ID but no tag, so they can be
    // told apart only by ID.
    for (size_t i = 0; ok && i < std::size(kLevelColliders); ++i) {
        const LevelCollider& c = kLevelColliders[i];
        Object* object = MakeObject(objects, Object::kAttributeShape | Object::kAttributeCollider, c.id, c.centre,
                                    Quaternion::Identity());
        // A hidden collider only loses its visible flag; it still gets the mesh and material
        // below, like the others.
        if (object != nullptr && c.hidden) {
            object->SetStateFlag(Object::kStateVisible, false);
        }
        ok = keep(object);
        auto* shape =
            ok ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape)) : nullptr;
        // Needs resources to hold one mesh and one material per kLevelColliders entry, in the same
        // order. The mesh is built about its own origin, and c.centre has already been applied as
        // the object's position.
        ok = shape != nullptr && shape->SetMesh(resources.colliderMeshes[i].get()) &&
             shape->GetMeshInstance()->SetSubsetMaterial(0, resources.colliderMaterials[i].get()) &&
             scene->AddObjectKeepingID(object);
    }
    ok = ok && keep(AddHarbourStones(objects, *scene, resources, error));
    ok = ok && keep(AddStaticBoats(objects, *scene, resources));
    if (!ok) {
        *error = "cannot make the level's objects";
        scene->RemoveAllObjects();
        return {};
    }
    // The camera cannot be null here, since a null one would have made ok false.
    scene->SetActiveCamera(camera);
    // These settings go in before CreateOcean. The centre uses the same kOceanLevel as the flat
    // ocean plane object above, so the two surfaces lie at the same height.
    SceneOceanSettings& ocean = scene->EditOceanSettings();
    ocean.Center = {0.0f, kOceanLevel, 0.0f};
    ocean.WaveHeight = 1.0f;
    ocean.WaterColor = kOceanWaterColor;
    ocean.Color = kOceanColor;
    // The ocean's mesh is a temporary resource: where no mesh class is
    // registered, the engine's serves for the while.
    ResourceFactory* resourceFactory = ResourceFactory::GetInstance();
    // Asking the factory for a mesh is the test for a registered mesh class: getting one means the
    // class is there, and the probe is released at once. With no factory at all nothing is lent
    // and CreateOcean runs as it is.
    Resource* probe = resourceFactory != nullptr ? resourceFactory->AllocateResource(GFXMesh::kResourceType) : nullptr;
    const bool lent = resourceFactory != nullptr && probe == nullptr;
    if (probe != nullptr) {
        probe->Release();
    }
    if (lent) {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
    }
    const bool oceanMade = scene->CreateOcean(kOceanGridSize, kOceanCellSize, kOceanPatchSize);
    // Taken back right after the call and before its result is looked at, so the registration is
    // undone whether or not the ocean was made. Only a class lent above is removed; one that was
    // already registered stays.
    if (lent) {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
    }
    if (!oceanMade) {
        *error = "cannot make the level's ocean";
        scene->SetActiveCamera(nullptr);
        scene->RemoveAllObjects();
        return {};
    }
    // If CreateTerrain fails, Build does not run and error is still empty, so the general text is
    // used; if Build fails, its own reason is kept. This works only when the caller passes in an
    // empty error string.
    if (!scene->CreateTerrain() || !sample_terrain::Build(*scene->GetTerrain(), error)) {
        if (error->empty()) {
            *error = "cannot make the level's terrain";
        }
        // Undoes things in reverse order of making: terrain, ocean, active camera, objects. The
        // normal path below follows the same order once the bytes are written.
        scene->DestroyTerrain();
        scene->DestroyOcean(false);
        scene->SetActiveCamera(nullptr);
        scene->RemoveAllObjects();
        return {};
    }
    const Terrain& terrain = *scene->GetTerrain();
    // The textures have to be gathered while the terrain still exists, as the node textures are
    // computed from it and DestroyTerrain follows below.
    terrainTextures->push_back({std::string("Resources/Textures/") + sample_terrain::kGrassTextureName + ".tga",
                                sample_terrain::GrassTextureBytes()});
    // One texture per chunk tree node, named by the node's index, so names stay unique and the
    // count follows the tree. They are appended even if writing the scene fails afterwards;
    // SceneFiles then drops the list.
    for (u32 node = 0; node < terrain.GetChunkTree().GetNodeCount(); ++node) {
        terrainTextures->push_back({"Resources/Textures/" + sample_terrain::NodeTextureName(node) + ".etc",
                                    sample_terrain::NodeTextureBytes(terrain, node)});
    }
    // Written while objects, active camera, ocean and terrain are all in place; anything removed
    // earlier would be absent from the saved level.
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

std::string CameraModelBytes(ObjectModelFactory& models, std::string* error) {
    ObjectModel* made = models.CreateModel(Object::kAttributeCamera);
    if (made == nullptr || made->GetDefaultObject() == nullptr) {
        // No holder owns the model yet, so one that came without a default object must be released
        // by hand before returning.
        if (made != nullptr) {
            made->Release();
        }
        *error = "cannot make the camera model";
        return {};
    }
    Held<ObjectModel> model(made);
    model->SetName(String(kCameraModelName));
    // Sets position and rotation from the same two points, so the camera at (5, 4, 7) faces the
    // box at the origin. The camera group model below uses the same pair for its child.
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
    // SceneFiles and LevelModelFiles each call this and get a bank of their own with the same
    // content.
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
    const String channel(kCameraIntroChannel);
    AnimChannel* moved = nullptr;
    // The channel is added by name but fetched by a key computed from that name. If any step
    // fails, moved stays null, the tracks below stay null too, and one check covers all of it.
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
    // The key types are chosen before any key goes in, and they match the Insert calls below:
    // vectors for the position, quaternions for the rotation.
    position->SetKeyType(AnimTrack::kKeyVector3);
    rotation->SetKeyType(AnimTrack::kKeyQuaternion);
    // The rig looks at this point. LookRotation aims +Z from its second argument back to its
    // first, so passing at + (at - target) as the second makes +Z equal to target - at, which is
    // towards the tower.
    const Vector3 target = {0.0f, kCameraIntroTargetHeight, 0.0f};
    // The <= gives kCameraIntroSteps + 1 keys, so both ends of the half turn are keyed. The angle
    // runs from 0 to pi: the rig starts at (0, h, R), passes (R, h, 0) halfway and ends at (0, h,
    // -R), with h and R the height and radius.
    for (u32 k = 0; k <= kCameraIntroSteps; ++k) {
        const float angle = kPi * static_cast<float>(k) / static_cast<float>(kCameraIntroSteps);
        const Vector3 at = {kCameraIntroRadius * std::sin(angle), kCameraIntroHeight,
                            kCameraIntroRadius * std::cos(angle)};
        // -Z away from the tower, so +Z (the camera's view) faces it.
        const Quaternion facing = LookRotation(at, at + (at - target));
        // Multiplying before dividing keeps the whole-number division from losing the fraction
        // early, and the last step lands exactly on kCameraIntroLastKeyFrame. With a last frame of
        // 100 and 8 steps, for example, k = 3 gives 300 / 8 = 37; dividing first would give 36.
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
    // The bank is saved after the clip is set and named, so that its file includes clip 0.
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        *error = "cannot write the camera rig's animation bank";
        return nullptr;
    }
    // Both files are added only now, when both writes have worked, so a failed call leaves the
    // caller's list as it was.
    files->push_back({std::string("Resources/AnimClips/") + kCameraIntroClipName + ".ani", ToBytes(clipBytes)});
    files->push_back({std::string("Resources/AnimBanks/") + kCameraRigBankName + ".anb", ToBytes(bankBytes)});
    // The bank's reference passes to the caller. The clip's holder ends here, and the clip stays
    // reachable through the bank.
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
    // The animation controller sits on the group, not on the camera, so a clip moves the whole rig
    // while the camera keeps its place within it.
    ObjectGroupAttributes* group = model->GetDefaultObject()->GetGroupAttributes();
    AnimController* clips = model->GetDefaultObject()->CreateAnimController();
    if (camera == nullptr || group == nullptr || clips == nullptr || !group->AddChild(camera.get(), false, -1)) {
        *error = "cannot make the camera group";
        return {};
    }
    // The bank belongs to the caller and is attached only for the write, so that the saved model
    // refers to it. It is detached again before the result is checked, which covers a failed write
    // as well.
    clips->SetAnimBank(bank);
    const std::string bytes =
        WriteToMemory([&](File& file) { return model->WriteHeader(file) && model->WriteBody(file); });
    clips->SetAnimBank(nullptr);
    if (bytes.empty()) {
        *error = "cannot write the camera group model";
    }
    return bytes;
}

}  // namespace

// The box mesh, the light and the user camera all take this point as their centre or aim. Changing
// it moves the box and turns the others with it.
Vector3 BoxCentre() {
    return {0.0f, 0.0f, 0.0f};
}

Vector3 CameraPosition() {
    return {5.0f, 4.0f, 7.0f};
}

// Used for the camera saved in the level scene and for the one in the player's camera group model.
// Changing it in one place keeps both views the same.
Vector3 LevelCameraPosition() {
    return {0.0f, 12.0f, 18.0f};
}

// Builds a rotation whose -Z looks from one point to the other, with the world's +Y as the up
// hint. The points must differ, and the view must not be straight up or down, or a cross product
// or normalisation below has no direction to work with.
Quaternion LookRotation(const Vector3& from, const Vector3& to) {
    // The camera looks down its -Z, so +Z points from the target back to it.
    const Vector3 z = Vector3::Normalize(from - to);
    // For from = (0, 12, 18) and the origin, z is about (0, 0.55, 0.83), and crossing +Y with it
    // gives x = (1, 0, 0). This x is always level, so the view has no roll.
    const Vector3 x = Vector3::Normalize(Vector3::Cross({0.0f, 1.0f, 0.0f}, z));
    // Already of length one, because z and x are unit vectors at right angles. In the example
    // above y is about (0, 0.83, -0.55).
    const Vector3 y = Vector3::Cross(z, x);
    Quaternion rotation;
    Quaternion::SetFromAxes(rotation, x, y, z);
    rotation.Normalize();
    return rotation;
}

// Builds everything first and puts the list together only at the end, so the result is either the
// full set of files or empty with a reason in error. The objects made on the way live in holders
// and go when the function returns.
PackFiles SceneFiles(std::string* error) {
    // The engine's savers need the object, model and resource factories; a
    // process that has them already keeps its own.
    std::unique_ptr<ResourceFactory> ownResources;
    if (ResourceFactory::GetInstance() == nullptr) {
        ownResources = std::make_unique<ResourceFactory>();
    }
    // Declared before every mesh, model and bank holder below, so those are destroyed first and
    // the factories last. Moving it further down would turn that order round.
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
    // A mesh's bytes are just what Write puts out, whereas a material gets the "NcX" string and
    // version byte here ahead of its content. LevelModelFiles follows the same two forms.
    const auto meshBytes = [](GFXMesh* written) {
        return WriteToMemory([&](File& file) { return written->Write(file); });
    };
    const auto materialBytes = [](GFXMaterial* written) {
        return WriteToMemory([&](File& file) {
            return file.WriteString(String("NcX")) && file.WriteUInt8(GFXMaterial::kVersion) &&
                   written->WriteContent(file);
        });
    };
    // The ground's bytes are taken here because its holders are moved into the level's resources
    // further down and must not be read after that.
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
    // With no mesh and no camera position this scene comes out with the light alone, so the tag
    // argument has no effect.
    const std::string mainBytes = SceneBytes(*objects, kMainUserSceneName, kBoxName, nullptr, nullptr, nullptr, error);
    if (mainBytes.empty()) {
        return {};
    }
    LevelResources level;
    // Plain pointers are enough, since mesh and material stay in this function's own holders for
    // as long as level exists.
    level.mergeBox = mesh.get();
    level.mergeMaterial = material.get();
    level.ground = std::move(ground);
    level.groundMaterial = std::move(groundMaterial);
    const float planeSide = 120.0f;
    if (!MakeNamedMesh(kOceanPlaneName, &level.oceanPlane,
                       [&](GFXMeshSubset* subset) {
                           // The plane spans +X and -Z. Their cross product, (1, 0, 0) x (0, 0,
                           // -1), is (0, 1, 0), straight up, so flipping one direction would turn
                           // the plane over.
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
    // Each box is built about the origin; LevelSceneBytes moves it to c.centre through its object.
    // Applying the centre here as well would shift it twice.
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
        // Mesh and material are pushed together and in table order, which is what lets
        // LevelSceneBytes and the writing loop below use one index for both lists and the table.
        level.colliderMeshes.push_back(std::move(box));
        level.colliderMaterials.push_back(std::move(boxMaterial));
    }
    PackFiles terrainTextures;
    const std::string levelBytes = LevelSceneBytes(*objects, level, &terrainTextures, error);
    if (levelBytes.empty()) {
        return {};
    }
    PackFiles colliderFiles;
    // Each collider's mesh and material files are named after its table entry. Two entries with
    // the same name would therefore produce files with the same path.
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
    // The bank itself is needed for the camera group model, and its clip and bank files go out
    // with this function's result.
    Held<AnimBank> introBank(MakeCameraIntroBank(&introFiles, error));
    if (introBank == nullptr) {
        return {};
    }
    const std::string groupBytes = CameraGroupModelBytes(*objects, *models, introBank.get(), error);
    if (groupBytes.empty()) {
        return {};
    }
    // Reached only when every piece has been written. The player marker's mesh and material files
    // are not in this list although the level's player wears them; they come from LevelModelFiles,
    // so a complete pack needs the results of both functions.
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
    // Writes the model out as it stands at the time of the call, so whatever the model should
    // carry must be attached before add. The reason for a failure goes to error.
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
    // The models are put on the controller first and the file is made second. Both calls take
    // error, so no text is written here.
    if (!CarryModels(controller, kSceneManagerModels, error) || !add(manager.get(), kSceneManagerModel)) {
        return {};
    }
    // The tile banks' manager, carrying its model.
    static constexpr const char* kTilesManagerModels[] = {"TilesManagerAI"};
    Held<ObjectModel> tiles(NewModel(*models, 0, kTilesManagerModel));
    AIController* tilesModels = tiles != nullptr ? tiles->GetDefaultObject()->CreateAIController() : nullptr;
    if (tilesModels == nullptr || !CarryModels(tilesModels, kTilesManagerModels, error) ||
        !add(tiles.get(), kTilesManagerModel)) {
        // Three different steps can fail in the condition above. CarryModels and add leave a
        // reason, a missing controller does not, and only then is the general text used.
        if (error->empty()) {
            *error = "cannot make the tiles manager model";
        }
        return {};
    }
    const PackFiles tower = TowerModelFiles(error);
    // An empty list counts as failure, so the reason is expected from TowerModelFiles itself.
    if (tower.empty()) {
        return {};
    }
    files.insert(files.end(), tower.begin(), tower.end());
    // The objects the tile manager and the in-game cursor make by alias,
    // each carrying its model.
    for (const TileObjectModel& made : kTileObjectModels) {
        // CarryModels takes a list, so the single model name is wrapped in an array of one. Each
        // table entry gives one object model with exactly one AI model on it.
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
    // The centre is half the height up, so the base stands on y = 0 rather than sinking halfway
    // in. The mesh, its material and the object model share the one name kTowerBaseModel.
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
    // As with the scene objects, the mesh has to be set before its instance can take the material
    // for subset 0.
    if (shape == nullptr || !shape->SetMesh(box.get()) ||
        !shape->GetMeshInstance()->SetSubsetMaterial(0, boxMaterial.get())) {
        *error = "cannot make the tower base model";
        return {};
    }
    base->GetDefaultObject()->SetStateFlag(Object::kStateVisible, true);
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
    // Past this check cameraGroup is known to be non-null too, since group could only come from
    // it; the code below relies on that.
    if (camera == nullptr || group == nullptr || !group->AddChild(camera.get(), false, -1)) {
        *error = "cannot make the level's camera group";
        return {};
    }
    // The game camera runs on that child.
    AIController* cameraModels = camera->CreateAIController();
    // The controller goes on the child camera after it has joined the group. It is the same
    // object, so its models are still part of the group when add writes it further down.
    if (cameraModels == nullptr || !CarryModels(cameraModels, kCameraModels, error)) {
        return {};
    }
    // The group is the rig the camera's intro clip moves: it plays the
    // rig bank (its files are the scene's).
    PackFiles introFiles;
    // Only the bank is wanted here. The files are dropped on purpose, as SceneFiles already
    // returns the same two paths and adding them again would duplicate them.
    Held<AnimBank> introBank(MakeCameraIntroBank(&introFiles, error));
    AnimController* rigClips = introBank != nullptr ? cameraGroup->GetDefaultObject()->CreateAnimController() : nullptr;
    if (rigClips == nullptr) {
        if (error->empty()) {
            *error = "cannot make the level camera's animation controller";
        }
        return {};
    }
    rigClips->SetAnimBank(introBank.get());
    // The result is kept in a variable so that the bank can be detached before any return, as in
    // CameraGroupModelBytes.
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
    // The same helper gives the level scene's own player its marker, so a player made from this
    // model looks the same as the placed one.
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
    // The only place the marker's mesh and material files are produced; they serve this player
    // model and the player in the level scene.
    files.push_back({std::string("Resources/Meshes/") + kPlayerMarkerMesh + ".msh", ToBytes(markerBytes)});
    files.push_back({std::string("Resources/Materials/") + kPlayerMarkerMesh + ".mat", ToBytes(markerMaterialBytes)});

    // The powers' markers: empty objects the power manager creates by alias.
    for (const PowerMarker& marker : kPowerMarkers) {
        // Kind 0 gives an object without shape, light or camera, and these get no AI controller
        // either: their name is all that matters to whoever creates them.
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
    // Errors come from the two helpers. The controller was checked separately above because that
    // step leaves no reason of its own.
    if (!CarryModels(targetModels, kCameraTargetModels, error) || !add(cameraTarget.get(), kCameraTargetModel)) {
        return {};
    }
    return files;
}

}  // namespace sample_pack

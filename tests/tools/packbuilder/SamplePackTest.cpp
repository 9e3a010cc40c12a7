// The sample pack's scene files, read back through the engine's loaders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/HighLevel/Terrain/TerrainVegetationLayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "SamplePack.h"
#include "support/LogRecorder.h"
#include "support/SampleTerrain.h"
#include "support/TempDir.h"

namespace {

// Reads the sample pack back through the engine's own loaders and compares what comes out with the
// constants the pack was built from. The fixture writes the generated files into a temporary
// folder and makes that folder the kernel's root, so a test only has to ask a factory for a scene,
// model or resource by its bare name, inspect the loaded objects and release them. The kernel's
// root and the resource classes are state shared by the whole process, so the fixture sets them
// before a load and TearDown puts the root back. The animation tests register two more classes
// around their own loads. The look rotation and the boats' course are checked on values alone,
// with no scene loaded.
Vector3 Turned(const Quaternion& q, const Vector3& v) {
    Vector3 out;
    q.RotateVector(out, v);
    return out;
}

// Compares each component on its own, so the tolerance bounds the error along an axis and not the
// distance between the points. The checks are not fatal: a wrong x still lets y and z be reported,
// all under the same label.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Three properties together fix the rotation. The forward check leaves only roll free, the level X
// axis cuts roll down to upright or upside down, and the positive Y of the turned up axis rules
// out upside down. No case looks straight up or down, where a level X axis would not single out
// one rotation.
TEST(SamplePackLookRotation, PointsTheMinusZAxisAtTheTargetWithoutRoll) {
    // The first two cases are the half-turn extremes about the vertical axis; the others mix a
    // turn with a downward look, so a mistake in combining the two shows up.
    const struct {
        Vector3 from;
        Vector3 to;
    } cases[] = {
        {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}},   // already looking down -Z
        {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f}},  // turned right round
        {{5.0f, 4.0f, 7.0f}, {0.0f, 0.0f, 0.0f}},  {{-3.0f, 8.0f, 1.0f}, {1.0f, 2.0f, 3.0f}},
        {{4.0f, 6.0f, 3.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const Quaternion q = sample_pack::LookRotation(c.from, c.to);
        // The target direction is normalized because a rotated unit vector keeps length one, while
        // the distance between the two points differs from case to case.
        ExpectNear(Turned(q, {0.0f, 0.0f, -1.0f}), Vector3::Normalize(c.to - c.from), 1e-5f, "forward");
        EXPECT_NEAR(Turned(q, {1.0f, 0.0f, 0.0f}).y, 0.0f, 1e-5f) << "the X axis stays level";
        EXPECT_GT(Turned(q, {0.0f, 1.0f, 0.0f}).y, 0.0f) << "up stays up";
    }
}

// Googletest builds a new fixture for each test, so every test gets its own folder, factories and
// path list, and no loaded object is carried over through them.
class SamplePack : public ::testing::Test {
protected:
    // Only writes files and registers classes; scenes are loaded in the test bodies. That is why
    // the AI models and the level's meshes may be written after the scenes that name them. A
    // failed ASSERT here ends SetUp and skips the test body, but googletest still runs TearDown.
    void SetUp() override {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        Kernel* kernel = Kernel::GetInstance();
        // The root is kept before it is replaced and before the first ASSERT, so TearDown has the
        // right value to put back even when SetUp stops early.
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String(mDir.Path().string().c_str()));
        std::string error;
        const sample_pack::PackFiles files = sample_pack::SceneFiles(&error);
        // The 13 are the three scenes, the two camera models and four mesh and material pairs
        // (box, ground, ocean plane, sky dome). Each collider adds a mesh and a material, then
        // come the grass texture, a texture for each terrain node, and the intro clip with its
        // bank. With four colliders and 21 nodes that is 13 + 8 + 1 + 21 + 2 = 45.
        ASSERT_EQ(files.size(), 13u + 2 * std::size(sample_pack::kLevelColliders) + 1 + sample_terrain::kNodeCount + 2)
            << error;
        for (const auto& [path, bytes] : files) {
            // Keeps the order in which the pack lists its files, since the path test compares the
            // whole sequence.
            mPaths.push_back(path);
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
        // Writes files as the loop above does but leaves their paths out of mPaths, which must
        // hold the scene files alone for the path test to match.
        const auto write = [this](const sample_pack::PackFiles& written) {
            for (const auto& [path, bytes] : written) {
                std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
                mDir.Write(path, std::string(bytes.begin(), bytes.end()));
            }
        };
        // The AI models the level's objects carry.
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        const sample_pack::PackFiles models = sample_pack::ObjectAIModelFiles(&error);
        // One file for each listed model: with fewer, a level object would lack its model and the
        // failure would show up much later, in a scene test.
        ASSERT_EQ(models.size(), std::size(sample_pack::kObjectAIModels)) << error;
        write(models);
        // The object models' meshes, the player's marker among them.
        const sample_pack::PackFiles levelModels = sample_pack::LevelModelFiles(&error);
        ASSERT_FALSE(levelModels.empty()) << error;
        write(levelModels);
    }
    // The kernel and the class registrations outlive the fixture, so they are reset here. Leaving
    // the root on this test's folder would send the loads of later tests there.
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }
    // The rig model plays the camera intro clip of the rig bank.
    void ExpectIntroRig(const char* name);

    // Declared ahead of the log and the factories, so it is destroyed after them: the folder
    // object is still there while the factories go away.
    TempDir mDir;
    // Some loading problems are looked for in the log lines and not in the loaded objects, so
    // tests search these lines for texts such as "Could not load".
    LogRecorder mLog;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    ResourceFactory mResources;
    SceneFactory mScenes;
    // Paths of the files SceneFiles returned, in its order; the terrain test also looks up node
    // textures here.
    std::vector<std::string> mPaths;

private:
    // The root folder from before SetUp, needed only by TearDown.
    String mPreviousRoot;
};

// Compares ordered lists, so a missing, extra, renamed or moved file fails. A new scene file must
// be added here at its place in the sequence and also to the count in SetUp.
TEST_F(SamplePack, WritesTheSceneFilesAtTheirPackPaths) {
    std::vector<std::string> expected{"Scenes/Sample.scn",
                                      "Resources/Meshes/SampleBox.msh",
                                      "Resources/Materials/SampleBox.mat",
                                      "Models/SampleCamera.mdo",
                                      "Models/SampleCameraGroup.mdo",
                                      "Scenes/MainUserScene.scn",
                                      "Scenes/L01.scn",
                                      "Resources/Meshes/L01Ground.msh",
                                      "Resources/Materials/L01Ground.mat",
                                      "Resources/Meshes/L01OceanPlane.msh",
                                      "Resources/Materials/L01OceanPlane.mat",
                                      "Resources/Meshes/L01SkyDome.msh",
                                      "Resources/Materials/L01SkyDome.mat",
                                      "Resources/Meshes/L01TowerFace.msh",
                                      "Resources/Materials/L01TowerFace.mat",
                                      "Resources/Meshes/L01RaisedStep.msh",
                                      "Resources/Materials/L01RaisedStep.mat",
                                      "Resources/Meshes/L01HighStep.msh",
                                      "Resources/Materials/L01HighStep.mat",
                                      "Resources/Meshes/L01HarbourSea.msh",
                                      "Resources/Materials/L01HarbourSea.mat"};
    expected.push_back(std::string("Resources/Textures/") + sample_terrain::kGrassTextureName + ".tga");
    // Node textures follow in node order, with names taken from the same function the terrain test
    // uses, so a change to the naming scheme needs no edit here.
    for (u32 node = 0; node < sample_terrain::kNodeCount; ++node) {
        expected.push_back("Resources/Textures/" + sample_terrain::NodeTextureName(node) + ".etc");
    }
    // The camera rig's intro clip and its bank.
    expected.push_back(std::string("Resources/AnimClips/") + sample_pack::kCameraIntroClipName + ".ani");
    expected.push_back(std::string("Resources/AnimBanks/") + sample_pack::kCameraRigBankName + ".anb");
    EXPECT_EQ(mPaths, expected);
}

TEST_F(SamplePack, TheBoxMeshAndMaterialLoad) {
    // The kind picks the loader and the name is bare, with no folder or extension; the same name
    // "SampleBox" gives the mesh here and the material further down.
    Resource* meshResource = mResources.GetResource(GFXMesh::kResourceType, String("SampleBox"));
    auto* mesh = dynamic_cast<GFXMesh*>(meshResource);
    // The cast gives null both for a failed load and for a resource of another class, so this one
    // check covers the two.
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetSubsetCount(), 1u);
    // Corners at -1 and 1 on each axis make a box of side 2 centred on its own origin; where it
    // stands in a scene comes from the object's transform.
    ExpectNear(mesh->GetBoundingBox().min, {-1.0f, -1.0f, -1.0f}, 1e-5f, "box min");
    ExpectNear(mesh->GetBoundingBox().max, {1.0f, 1.0f, 1.0f}, 1e-5f, "box max");
    // Hands back the reference taken by GetResource, through the base pointer it was given as.
    meshResource->Release();

    Resource* materialResource = mResources.GetResource(GFXMaterial::kResourceType, String("SampleBox"));
    auto* material = dynamic_cast<GFXMaterial*>(materialResource);
    ASSERT_NE(material, nullptr);
    EXPECT_NE(material->GetMaterialFlags() & GFXMaterial::kFlagLit, 0u);
    EXPECT_EQ(material->GetDiffuseColor(), sample_pack::kBoxDiffuseColor);
    materialResource->Release();
    EXPECT_EQ(mLog.CountPrefix("Could not load"), 0);
}

TEST_F(SamplePack, TheSceneLoadsWithTheLitBoxOnItsBackground) {
    Scene* scene = mScenes.GetScene(String("Sample"));
    ASSERT_NE(scene, nullptr);
    // GetScene only yields the scene; its objects, environment and tags are there to inspect once
    // Load has succeeded.
    ASSERT_TRUE(scene->Load());
    EXPECT_EQ(scene->GetEnvironment().BackgroundColor, sample_pack::kBackgroundColor);
    // A box of the background's colour would pass every other check and still be hard to make out
    // on screen, so the two constants have to differ.
    EXPECT_NE(scene->GetEnvironment().BackgroundColor, sample_pack::kBoxDiffuseColor);
    ASSERT_EQ(scene->GetObjectCount(), 2u);

    const Object* box = scene->GetObjectByID(1);
    ASSERT_NE(box, nullptr);
    // The events document names it by this tag.
    EXPECT_EQ(scene->GetTaggedObject(String("SampleBox")), box);
    // The attribute kind asked for decides the class behind the returned base pointer, which is
    // what the static cast relies on. A null stays null through the cast, so the check after it
    // still catches a missing attribute.
    const auto* shape = static_cast<ObjectShapeAttributes*>(box->GetAttributes(Object::kAttributeShape));
    ASSERT_NE(shape, nullptr);
    const GFXMeshInstance* instance = shape->GetMeshInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->GetMesh(), nullptr);
    EXPECT_STREQ(instance->GetMesh()->GetName().GetText(), "SampleBox");
    // The material is reached through the mesh instance, which shows that the scene binds it to
    // the box's first subset, and not just that the file can be loaded.
    ASSERT_NE(instance->GetSubsetMaterial(0), nullptr);
    EXPECT_STREQ(instance->GetSubsetMaterial(0)->GetName().GetText(), "SampleBox");

    const Object* light = scene->GetObjectByID(2);
    ASSERT_NE(light, nullptr);
    const auto* lamp = static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetType(), 2);  // directional
    const u32 lit = ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive;
    // Comparing with the whole mask demands both flags; a test for non-zero would accept a light
    // that is dynamic but not active.
    EXPECT_EQ(lamp->GetFlags() & lit, lit);
    // It shines along its -Z, down onto the box.
    EXPECT_LT(Turned(light->GetTransform().GetRotation(), {0.0f, 0.0f, -1.0f}).y, -0.5f);
    scene->Release();
}

// The main user's view is drawn over the players' views during a mission,
// without being cleared: its scene holds the light alone, so only its HUD
// shows over the level.
TEST_F(SamplePack, TheMainUserSceneHoldsOnlyALightAndNoCameraOfItsOwn) {
    Scene* scene = mScenes.GetScene(String(sample_pack::kMainUserSceneName));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load());
    EXPECT_EQ(scene->GetEnvironment().BackgroundColor, sample_pack::kBackgroundColor);
    // The count is what keeps the scene empty: the checks below look only at the light, so an
    // added box would be caught here.
    ASSERT_EQ(scene->GetObjectCount(), 1u);
    const Object* light = scene->GetObjectByID(2);
    ASSERT_NE(light, nullptr);
    EXPECT_NE(light->GetAttributes(Object::kAttributeLight), nullptr);
    EXPECT_EQ(light->GetAttributes(Object::kAttributeShape), nullptr);
    // With no active camera, the scene offers no view of its own that could compete with the
    // players' views.
    EXPECT_EQ(scene->GetActiveCamera(), nullptr);
    scene->Release();
}

// The level: a lit ground, and an active camera of its own that looks at
// the ground's centre from above, so a user without a camera sees it.
TEST_F(SamplePack, TheLevelSceneHasAGroundALightAndItsOwnActiveCamera) {
    Scene* scene = mScenes.GetScene(String(sample_pack::kLevelSceneName));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load());
    // Six objects, the player's marker, the merged group with its boxes, the
    // colliders, the harbour group with its stones and the flood's boats
    // (a group and two boxes).
    ASSERT_EQ(scene->GetObjectCount(), 9u + sample_pack::kMergeGroupBoxes + std::size(sample_pack::kLevelColliders) +
                                           sample_pack::kHarbourStones + 3u);
    // The player's and the merged group's models' handlers and states are
    // compiled: only their script resources (no class registered here) are
    // missing.
    std::vector<std::string> carried(std::begin(sample_pack::kPlayerModels), std::end(sample_pack::kPlayerModels));
    // These two models sit on the merged group and the harbour stones, not on the player, so they
    // are added to the player's list by hand. A further scripted model in the level would need its
    // name here too.
    carried.push_back("PeltoUtil_MergeChildrenAtLoad");
    carried.push_back("BoatMiniGame_StonesFeedBack");
    // Goes through all the log lines so that expected failures can be told from real ones. A
    // "Could not load" line is accepted only for the terrain textures or for a handler or state
    // script of a model in the list.
    for (const auto& line : mLog.Lines()) {
        EXPECT_NE(line.text, "Could not load mesh instance data");
        // No texture class here: the terrain's root texture cannot load.
        if (line.text.rfind("Could not load", 0) == 0 && line.text.find("'L01_Terrain") == std::string::npos) {
            bool handler = false;
            // For PowerManagerAI the accepted texts are "'PowerManagerAI_Handler_" and
            // "'PowerManagerAI_State_". The opening quote ties the match to the start of the
            // resource name, so a longer name that merely ends in the model's name is not excused.
            for (const std::string& model : carried) {
                for (const char* kind : {"_Handler_", "_State_"}) {
                    handler = handler || line.text.find(std::string("'") + model + kind) != std::string::npos;
                }
            }
            EXPECT_TRUE(handler) << line.text;
        }
    }

    const Object* ground = scene->GetObjectByID(sample_pack::kLevelGroundID);
    ASSERT_NE(ground, nullptr);
    const auto* shape = static_cast<ObjectShapeAttributes*>(ground->GetAttributes(Object::kAttributeShape));
    ASSERT_NE(shape, nullptr);
    const GFXMesh* mesh = shape->GetMeshInstance()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName().GetText(), sample_pack::kGroundName);
    // The ground mesh has its origin in the middle of its top face: x and z run from -half to
    // half, and y from minus the thickness up to 0. Height 0 is therefore the ground's surface,
    // which the ocean and the boxes are measured against.
    const float half = sample_pack::kGroundSide / 2.0f;
    ExpectNear(mesh->GetBoundingBox().min, {-half, -sample_pack::kGroundThickness, -half}, 1e-4f, "ground min");
    ExpectNear(mesh->GetBoundingBox().max, {half, 0.0f, half}, 1e-4f, "ground max");
    ASSERT_NE(shape->GetMeshInstance()->GetSubsetMaterial(0), nullptr);
    EXPECT_EQ(shape->GetMeshInstance()->GetSubsetMaterial(0)->GetDiffuseColor(), sample_pack::kGroundDiffuseColor);
    // The player's pointer ray hits the ground, surface 0.
    EXPECT_NE(ground->GetAttributes(Object::kAttributeCollider), nullptr);
    EXPECT_EQ(shape->GetMeshInstance()->GetSubsetMaterial(0)->GetExtraByte(), sample_pack::kGroundSurface);

    Object* camera = scene->GetActiveCamera();
    ASSERT_NE(camera, nullptr);
    // Compared by identity, since any other camera left active in the scene would also be
    // non-null.
    EXPECT_EQ(camera, scene->GetObjectByID(sample_pack::kLevelCameraID));
    auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    ASSERT_NE(lens, nullptr);
    ExpectNear(camera->GetTransform().GetTranslation(), sample_pack::LevelCameraPosition(), 1e-4f, "position");
    // The transform is brought up to date first, because the view part of the matrix comes from
    // where the camera stands and how it is turned.
    camera->GetTransform().Update();
    lens->UpdateProjection(600.0f / 1024.0f, 0);
    Vector3 centre;
    // Projects the world origin, the centre of the ground's top. An x and y of 0 mean the view
    // axis runs through that point, whatever the aspect ratio; a z strictly between -1 and 1 means
    // it lies between the near and far planes.
    Matrix44::TransformCoord(centre, lens->GetViewProjection(), {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    EXPECT_GT(centre.z, -1.0f);
    EXPECT_LT(centre.z, 1.0f);
    scene->Release();
}

// The level carries the demo terrain: flat under the island, hills
// outward, every node's texture in the pack, no collision.
TEST_F(SamplePack, TheLevelSceneCarriesTheDemoTerrain) {
    Scene* scene = mScenes.GetScene(String(sample_pack::kLevelSceneName));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load());
    // The node count fits a tree with four children to a node: 16 chunks as leaves, 4 nodes above
    // them and 1 root make 21 over 3 levels.
    EXPECT_TRUE(mLog.Contains("Terrain loaded (16 chunks, 21 nodes, 3 levels)"));
    const Terrain* terrain = scene->GetTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetChunkCount(), 16u);
    EXPECT_EQ(terrain->GetFlags() & 0x20u, 0u);
    float height = 1.0f;
    ASSERT_TRUE(terrain->GetHeightAt(0.0f, 0.0f, &height));
    EXPECT_NEAR(height, sample_terrain::kFlatHeight, 0.02f);
    ASSERT_TRUE(terrain->GetHeightAt(5.0f, -20.0f, &height));
    EXPECT_NEAR(height, sample_terrain::kFlatHeight, 0.02f);
    // A point out on the hills. The bounds show that it is raised at all, and the comparison with
    // HeightAt ties the loaded terrain to the function that describes the sample's shape.
    ASSERT_TRUE(terrain->GetHeightAt(60.0f, 50.0f, &height));
    EXPECT_GT(height, 3.0f);
    EXPECT_LE(height, sample_terrain::kHillHeight);
    EXPECT_NEAR(height, sample_terrain::HeightAt(60.0f, 50.0f), 0.05f);

    // Grass on the 12 outer chunks, none on the inner four.
    ASSERT_EQ(terrain->GetVegetationLayerCount(), 1u);
    const TerrainVegetationLayer* grass = terrain->GetVegetationLayer(0);
    EXPECT_EQ(grass->kind, TerrainVegetationLayer::kKindBillboard);
    EXPECT_FLOAT_EQ(grass->viewDistance, sample_terrain::kGrassViewDistance);
    EXPECT_FLOAT_EQ(grass->size.y, sample_terrain::kGrassHeight);
    // The chunks with grass are counted, not named: 16 chunks less the inner four leaves 12. Each
    // of them must hold the full number of plants, so a half-filled chunk fails too.
    u32 grassy = 0;
    for (u32 c = 0; c < terrain->GetChunkCount(); ++c) {
        u32 at = 0;
        // Find looks up layer 0 and writes the position of its entry; GetValueAt takes that
        // position and not the layer's number. When the layer is absent, the chunk counts as bare.
        if (terrain->GetChunkAt(c).vegetation.Find(0, &at)) {
            ++grassy;
            EXPECT_EQ(terrain->GetChunkAt(c).vegetation.GetValueAt(at).instances.GetCount(),
                      sample_terrain::kGrassPerChunk);
        }
    }
    EXPECT_EQ(grassy, 12u);

    const TerrainChunkTree& tree = terrain->GetChunkTree();
    ASSERT_EQ(tree.GetNodeCount(), sample_terrain::kNodeCount);
    // Checks both ends of the link: the name stored in the node, and a file of that name among the
    // pack's paths. A texture named but not packed would otherwise only be missed when drawing.
    for (u32 node = 0; node < tree.GetNodeCount(); ++node) {
        const std::string name = sample_terrain::NodeTextureName(node);
        EXPECT_STREQ(tree.GetNode(node)->textureName0.GetText(), name.c_str());
        const std::string path = "Resources/Textures/" + name + ".etc";
        EXPECT_NE(std::find(mPaths.begin(), mPaths.end(), path), mPaths.end()) << path;
    }
    scene->Release();
}

// The harbour stones carry their model and hold five boxes.
TEST_F(SamplePack, TheLevelSceneHasTheTaggedHarbourStones) {
    Scene* scene = mScenes.GetScene(String(sample_pack::kLevelSceneName));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load());
    const Object* group = scene->GetObjectByID(sample_pack::kLevelHarbourStonesID);
    ASSERT_NE(group, nullptr);
    const AIController* controller = group->GetAIController();
    ASSERT_NE(controller, nullptr);
    // Exactly one model instance, so the instance at index 0 is the only one and the name check
    // below speaks for the whole object.
    ASSERT_EQ(controller->GetInstanceCount(), 1u);
    EXPECT_STREQ(controller->GetInstanceAt(0)->GetModel()->GetName().GetText(), "BoatMiniGame_StonesFeedBack");
    ASSERT_NE(group->GetGroupAttributes(), nullptr);
    EXPECT_EQ(group->GetGroupAttributes()->GetChildCount(), sample_pack::kHarbourStones);
    // The object found by ID and the one found by tag must be the same, since a tag on another
    // object would still return something.
    EXPECT_EQ(scene->GetTaggedObject(String(sample_pack::kHarbourStonesTag)), group);
    scene->Release();
}

// The flood's boats: a tagged group of two boxes at sea.
TEST_F(SamplePack, TheLevelSceneHasTheFloodsTaggedBoatsAtSea) {
    Scene* scene = mScenes.GetScene(String(sample_pack::kLevelSceneName));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load());
    const Object* group = scene->GetObjectByID(sample_pack::kLevelStaticBoatsID);
    ASSERT_NE(group, nullptr);
    // Looking the group up both ways shows that the tag sits on the group itself and not on one of
    // its two boxes.
    EXPECT_EQ(scene->GetTaggedObject(String(sample_pack::kStaticBoatsTag)), group);
    ASSERT_NE(group->GetGroupAttributes(), nullptr);
    EXPECT_EQ(group->GetGroupAttributes()->GetChildCount(), 2u);
    scene->Release();
}

// The merged group carries the merge model and holds the sample boxes,
// side by side on the ground.
// The tower face and the raised steps: shaped colliders whose material
// carries their surface byte, each box standing where it was placed.
TEST_F(SamplePack, TheLevelSceneHasTheRiftsColliderSurfaces) {
    Scene* scene = mScenes.GetScene(String(sample_pack::kLevelSceneName));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load());
    // Every entry of the table goes through the same checks, so a new collider is covered without
    // touching this test, though the path list above has to name its files.
    for (const sample_pack::LevelCollider& c : sample_pack::kLevelColliders) {
        SCOPED_TRACE(c.name);
        const Object* object = scene->GetObjectByID(c.id);
        ASSERT_NE(object, nullptr);
        EXPECT_NE(object->GetAttributes(Object::kAttributeCollider), nullptr);
        const auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(shape, nullptr);
        const GFXMesh* mesh = shape->GetMeshInstance()->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_STREQ(mesh->GetName().GetText(), c.name);
        // The mesh is centred on its own origin, so its upper corner is half the size on each
        // axis: a width of 4 gives 2. The place in the level is checked apart from that, through
        // the object's translation.
        ExpectNear(mesh->GetBoundingBox().max, {c.size.x / 2.0f, c.size.y / 2.0f, c.size.z / 2.0f}, 1e-4f, "size");
        const GFXMaterial* material = shape->GetMeshInstance()->GetSubsetMaterial(0);
        ASSERT_NE(material, nullptr);
        // The surface number travels in the material's extra byte, so two colliders with different
        // surfaces cannot share one material.
        EXPECT_EQ(material->GetExtraByte(), c.surface);
        ExpectNear(object->GetTransform().GetTranslation(), c.centre, 1e-4f, "centre");
        // The harbour's sea is met by rays, not drawn under the ocean.
        EXPECT_EQ((object->GetStateFlags() & Object::kStateVisible) != 0, !c.hidden);
    }
    scene->Release();
}

// The boats' course lies over water the pointing ray finds: every way point
// of B1 stands over a level collider whose top is just under the boat's sea
// level, so a tap on a sailing boat aims the mini-game's throw at it (a ray
// that finds nothing leaves the aim where it was).
TEST_F(SamplePack, TheBoatsCourseLiesOverACollider) {
    // Compares the path table with the collider table and loads no scene; that the scene really
    // holds these colliders is the business of the collider test.
    const sample_pack::SamplePathModel* course = sample_pack::FindSamplePath("B1");
    ASSERT_NE(course, nullptr);
    for (u32 i = 0; i < course->pointCount; ++i) {
        const Vector3& p = course->points[i];
        SCOPED_TRACE(i);
        // One matching collider is enough for a point, and once it is found the rest are passed
        // over.
        bool under = false;
        for (const sample_pack::LevelCollider& c : sample_pack::kLevelColliders) {
            // The top is the centre raised by half the height. With a centre at -1 and a height of
            // 1.5 the top is at -0.25: a way point at -0.2 over the box passes with a gap of 0.05,
            // while one at -0.3 lies below the top and fails. The sides count as inside.
            const float top = c.centre.y + c.size.y / 2.0f;
            under = under || (std::fabs(p.x - c.centre.x) <= c.size.x / 2.0f &&
                              std::fabs(p.z - c.centre.z) <= c.size.z / 2.0f && top <= p.y && p.y - top <= 0.1f);
        }
        EXPECT_TRUE(under) << p.x << " " << p.z;
    }
}

TEST_F(SamplePack, TheLevelSceneHasAGroupOfBoxesToMerge) {
    Scene* scene = mScenes.GetScene(String(sample_pack::kLevelSceneName));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load());
    const Object* group = scene->GetObjectByID(sample_pack::kLevelMergeGroupID);
    ASSERT_NE(group, nullptr);
    const AIController* controller = group->GetAIController();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->GetInstanceCount(), 1u);
    ASSERT_NE(controller->GetInstanceAt(0)->GetModel(), nullptr);
    EXPECT_STREQ(controller->GetInstanceAt(0)->GetModel()->GetName().GetText(), "PeltoUtil_MergeChildrenAtLoad");
    const ObjectGroupAttributes* children = group->GetGroupAttributes();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->GetChildCount(), sample_pack::kMergeGroupBoxes);
    // A box's translation is relative to the group, so its height in the level is the group's y
    // plus its own. For the box to rest on the ground at 0, that sum must be half a side.
    for (u32 i = 0; i < children->GetChildCount(); ++i) {
        const Object* box = children->GetChildAt(i);
        const auto* shape = static_cast<ObjectShapeAttributes*>(box->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(shape, nullptr) << i;
        ASSERT_NE(shape->GetMeshInstance()->GetMesh(), nullptr) << i;
        EXPECT_STREQ(shape->GetMeshInstance()->GetMesh()->GetName().GetText(), sample_pack::kBoxName);
        EXPECT_NE((box->GetStateFlags() & Object::kStateVisible), 0u) << i;
        // Colliders of the tower's surface, which the merged copy keeps.
        EXPECT_NE(box->GetAttributes(Object::kAttributeCollider), nullptr) << i;
        ASSERT_NE(shape->GetMeshInstance()->GetSubsetMaterial(0), nullptr) << i;
        // The surface byte is checked on each box because the merge works from the children, and a
        // single box with another surface would make the merged collider uneven.
        EXPECT_EQ(shape->GetMeshInstance()->GetSubsetMaterial(0)->GetExtraByte(), sample_pack::kTowerSurface) << i;
        // The box's bottom on the ground.
        EXPECT_NEAR(sample_pack::kMergeGroupPosition.y + box->GetTransform().GetTranslation().y,
                    sample_pack::kBoxSide / 2.0f, 1e-4f);
    }
    scene->Release();
}

// The objects the level's models find by tag: the sun light, the player,
// the ocean plane (hidden once the ocean is calmed) and the sky dome; and
// the scene's own ocean around the island.
TEST_F(SamplePack, TheLevelSceneHasItsTaggedObjectsAndAnOcean) {
    Scene* scene = mScenes.GetScene(String(sample_pack::kLevelSceneName));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load());

    Object* light = scene->GetTaggedObject(String(sample_pack::kSunLightTag));
    ASSERT_NE(light, nullptr);
    // The light is found by tag here, and the ID ties it to the object the pack defines as the
    // level's light.
    EXPECT_EQ(light->GetID(), sample_pack::kLevelLightID);
    const auto* lamp = static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetType(), 2);  // directional
    const u32 lit = ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive;
    EXPECT_EQ(lamp->GetFlags() & lit, lit);
    // Down onto the island.
    EXPECT_LT(Turned(light->GetTransform().GetRotation(), {0.0f, 0.0f, -1.0f}).y, -0.5f);

    Object* player = scene->GetTaggedObject(String(sample_pack::kPlayerTag));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetID(), sample_pack::kLevelPlayerID);
    // A group whose first child is the target marker, which the player
    // model moves with the target.
    EXPECT_EQ(player->GetAttributeKinds(), Object::kAttributeGroup);
    ASSERT_NE(player->GetGroupAttributes(), nullptr);
    ASSERT_EQ(player->GetGroupAttributes()->GetChildCount(), 1u);
    // The position among the children matters, as the marker is taken as child 0; an object put
    // before it in the group would be moved in its place.
    const Object* marker = player->GetGroupAttributes()->GetChildAt(0);
    const auto* markerShape = static_cast<const ObjectShapeAttributes*>(marker->GetAttributes(Object::kAttributeShape));
    ASSERT_NE(markerShape, nullptr);
    ASSERT_NE(markerShape->GetMeshInstance()->GetMesh(), nullptr);
    EXPECT_STREQ(markerShape->GetMeshInstance()->GetMesh()->GetName().GetText(), sample_pack::kPlayerMarkerMesh);
    // The player's target finder carries the power manager.
    const AIController* controller = player->GetAIController();
    ASSERT_NE(controller, nullptr);
    // All the player's models must be attached, and in table order: the lines below expect the
    // power manager at index 0.
    ASSERT_EQ(controller->GetInstanceCount(), std::size(sample_pack::kPlayerModels));
    const AIModel* powers = controller->GetInstanceAt(0)->GetModel();
    ASSERT_NE(powers, nullptr);
    EXPECT_STREQ(powers->GetName().GetText(), "PowerManagerAI");
    // The compiled factory has to be there although the model's script resources are not loaded in
    // this fixture.
    EXPECT_NE(powers->GetCompiledFactory(), nullptr);
    // It plays the menus' two arcanes.
    const AIVariableHashTable& values = controller->GetInstanceAt(0)->GetInitialValues();
    // Receives the position of the named entry, which GetValueAt then reads. The count of 1
    // further down makes sure the scene sets no other starting value on this instance.
    u32 index = 0;
    ASSERT_TRUE(values.Find(String("nNbPlayingArcanes"), &index));
    EXPECT_EQ(values.GetValueAt(index).GetNumber(), 2.0f);
    EXPECT_EQ(values.GetCount(), 1u);

    // The ocean plane and the sky dome need the same checks, so their expected values are kept in
    // a small table; the tag is added to the failure messages to tell them apart.
    struct Shape {
        const char* tag;
        u32 id;
        const char* mesh;
        u32 color;
    };
    const Shape shapes[] = {
        {sample_pack::kOceanPlaneTag, sample_pack::kLevelOceanPlaneID, sample_pack::kOceanPlaneName,
         sample_pack::kOceanPlaneColor},
        {sample_pack::kSkyDomeTag, sample_pack::kLevelSkyDomeID, sample_pack::kSkyDomeName, sample_pack::kSkyDomeColor},
    };
    for (const Shape& expected : shapes) {
        Object* object = scene->GetTaggedObject(String(expected.tag));
        ASSERT_NE(object, nullptr) << expected.tag;
        EXPECT_EQ(object->GetID(), expected.id) << expected.tag;
        EXPECT_NE(object->GetStateFlags() & Object::kStateVisible, 0u) << expected.tag;
        const auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(shape, nullptr) << expected.tag;
        const GFXMesh* mesh = shape->GetMeshInstance()->GetMesh();
        ASSERT_NE(mesh, nullptr) << expected.tag;
        EXPECT_STREQ(mesh->GetName().GetText(), expected.mesh);
        ASSERT_NE(shape->GetMeshInstance()->GetSubsetMaterial(0), nullptr) << expected.tag;
        EXPECT_EQ(shape->GetMeshInstance()->GetSubsetMaterial(0)->GetDiffuseColor(), expected.color) << expected.tag;
    }
    // Looked up again without a null check, because the loop above has already ended the test if
    // the tag is missing.
    const Object* plane = scene->GetTaggedObject(String(sample_pack::kOceanPlaneTag));
    EXPECT_NEAR(plane->GetTransform().GetTranslation().y, sample_pack::kOceanLevel, 1e-6f);
    // The dome holds the whole level.
    const GFXMesh* dome =
        static_cast<ObjectShapeAttributes*>(
            scene->GetTaggedObject(String(sample_pack::kSkyDomeTag))->GetAttributes(Object::kAttributeShape))
            ->GetMeshInstance()
            ->GetMesh();
    // The ground reaches only half its side from the centre, so a dome wider than the full side
    // goes more than twice as far. Its height must also exceed the camera's distance from the
    // origin, which leaves the camera room beneath it.
    EXPECT_GT(dome->GetBoundingBox().max.x, sample_pack::kGroundSide);
    EXPECT_GT(dome->GetBoundingBox().max.y, sample_pack::LevelCameraPosition().Length());

    // The ocean belongs to the scene's settings and is not one of its objects, so it is asked for
    // separately from the tagged ocean plane.
    ASSERT_TRUE(scene->HasOcean());
    const SceneOceanSettings& ocean = scene->GetOceanSettings();
    EXPECT_EQ(ocean.GridSize, sample_pack::kOceanGridSize);
    EXPECT_FLOAT_EQ(ocean.CellSize, sample_pack::kOceanCellSize);
    EXPECT_FLOAT_EQ(ocean.Center.y, sample_pack::kOceanLevel);
    EXPECT_EQ(ocean.WaterColor, sample_pack::kOceanWaterColor);
    EXPECT_EQ(ocean.Color, sample_pack::kOceanColor);
    // The water lies below the ground's top.
    EXPECT_LT(ocean.Center.y, 0.0f);
    scene->Release();
}

TEST_F(SamplePack, TheCameraModelSeesTheBoxCentred) {
    ObjectModel* model = mModels.GetModel(String("SampleCamera"));
    ASSERT_NE(model, nullptr);
    // The model has to carry an object to copy before one can be made from it.
    ASSERT_NE(model->GetDefaultObject(), nullptr);
    Object* camera = mObjects.CreateObjectFromModel(model, 0);
    ASSERT_NE(camera, nullptr);
    auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    ASSERT_NE(lens, nullptr);
    ExpectNear(camera->GetTransform().GetTranslation(), sample_pack::CameraPosition(), 1e-5f, "position");

    camera->GetTransform().Update();
    lens->UpdateProjection(600.0f / 1024.0f, 0);
    Vector3 centre;
    // The box's centre must fall on the view axis, hence 0 in x and y; the corners tested below
    // then show that the whole box fits around it.
    Matrix44::TransformCoord(centre, lens->GetViewProjection(), sample_pack::BoxCentre());
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    // Every corner in view, and the box not a speck.
    float widest = 0.0f;
    // The three low bits of the counter choose the sign on each axis, so 0 to 7 visit every corner
    // once. Corner 5, binary 101, is +x, -y, +z.
    for (int corner = 0; corner < 8; ++corner) {
        const float h = sample_pack::kBoxSide * 0.5f;
        const Vector3 p = {corner & 1 ? h : -h, corner & 2 ? h : -h, corner & 4 ? h : -h};
        Vector3 ndc;
        Matrix44::TransformCoord(ndc, lens->GetViewProjection(), sample_pack::BoxCentre() + p);
        EXPECT_LT(std::fabs(ndc.x), 1.0f) << corner;
        EXPECT_LT(std::fabs(ndc.y), 1.0f) << corner;
        EXPECT_GT(ndc.z, -1.0f) << corner;
        EXPECT_LT(ndc.z, 1.0f) << corner;
        // Keeps the corner furthest from the middle sideways. A value above 0.2 means the box
        // reaches at least a fifth of the way from the centre to the screen's edge.
        widest = std::fmax(widest, std::fabs(ndc.x));
    }
    EXPECT_GT(widest, 0.2f);
    // The object goes before the model it was made from.
    camera->Release();
    model->Release();
}

// MainAI takes the first child of the object it makes from this model.
TEST_F(SamplePack, TheCameraGroupsFirstChildIsTheCamera) {
    ObjectModel* model = mModels.GetModel(String("SampleCameraGroup"));
    ASSERT_NE(model, nullptr);
    Object* made = mObjects.CreateObjectFromModel(model, 0);
    ASSERT_NE(made, nullptr);
    const ObjectGroupAttributes* group = made->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    const Object* camera = group->GetChildAt(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetAttributes(Object::kAttributeCamera), nullptr);
    ExpectNear(camera->GetTransform().GetTranslation(), sample_pack::CameraPosition(), 1e-5f, "position");
    // The rotations are compared by where they turn the forward axis and not by their four
    // numbers, since a quaternion and its negative stand for the same rotation.
    const Quaternion expected = sample_pack::LookRotation(sample_pack::CameraPosition(), sample_pack::BoxCentre());
    const Vector3 forward = {0.0f, 0.0f, -1.0f};
    ExpectNear(Turned(camera->GetTransform().GetRotation(), forward), Turned(expected, forward), 1e-5f, "view");
    made->Release();
    model->Release();
}

// The camera rigs (the sample group and the level's camera group, which
// MainAI spawns for the player) play their bank's clip 0, "Cam01_Intro",
// over 240 key frames: half a turn round the tower at the intro's radius
// and height.
TEST_F(SamplePack, TheCameraRigCarriesTheIntroClip) {
    for (const char* rig : {sample_pack::kCameraGroupModelName, sample_pack::kLevelCameraModel}) {
        SCOPED_TRACE(rig);
        // A failed ASSERT in the helper returns from the helper alone, so the second rig is still
        // checked; the trace above says which rig failed.
        ExpectIntroRig(rig);
    }
}

// The level's camera animations (the intro's, and the victory's and the
// defeat's under the names the cut-scene manager looks for) name clips of
// the level camera rig's bank by their index ("0x" hexadecimal or decimal,
// as the cut-scene manager reads it).
TEST_F(SamplePack, TheLevelsCameraAnimationsNameClipsOfTheRigsBank) {
    std::string error;
    std::string level;
    // The document is picked out by a part of its path and then read as plain text, without an XML
    // parser.
    for (const auto& [path, bytes] : sample_pack::FlowDocumentFiles(&error)) {
        if (path.find("LevelIntro1") != std::string::npos) {
            level.assign(bytes.begin(), bytes.end());
        }
    }
    ASSERT_FALSE(level.empty()) << error;
    std::vector<std::pair<std::string, long>> anims;
    // The space after the tag name keeps longer names such as "<CameraAnims" from matching. Each
    // search starts one character past the last hit, so the loop moves forward and ends.
    for (size_t at = level.find("<CameraAnim "); at != std::string::npos; at = level.find("<CameraAnim ", at + 1)) {
        // Finds key=" from the current tag onward and returns the text up to the next quote. For
        // Name="Victory" the value starts 4 + 2 = 6 characters in and the closing quote is at 13,
        // which gives 13 - 4 - 2 = 7 characters. Each element is taken to carry both attributes,
        // as the search does not stop at the tag's end.
        const auto attribute = [&](const std::string& key) {
            const size_t start = level.find(key + "=\"", at);
            // A failed search is passed on as it is; adding the key's length to npos would wrap
            // round to a small position and find an unrelated quote.
            const size_t end = start == std::string::npos ? start : level.find('"', start + key.size() + 2);
            return end == std::string::npos ? std::string()
                                            : level.substr(start + key.size() + 2, end - start - key.size() - 2);
        };
        // Base 0 lets the text choose the base: "0x1" gives 1 and "10" gives 10, but a leading
        // zero means octal, so "010" would give 8.
        anims.emplace_back(attribute("Name"), std::strtol(attribute("ClipIndex").c_str(), nullptr, 0));
    }
    std::vector<std::string> names;
    for (const auto& anim : anims) {
        names.push_back(anim.first);
    }
    // The order counts as well as the names, and the whole document is printed on a mismatch.
    ASSERT_EQ(names, (std::vector<std::string>{"Cam01_Intro", "Victory", "Defeat"})) << level;
    // Both classes must be registered before the model is fetched, so that its bank and the bank's
    // clips can be made while it loads.
    ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
    ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
    ObjectModel* model = mModels.GetModel(String(sample_pack::kLevelCameraModel));
    ASSERT_NE(model, nullptr);
    Object* made = mObjects.CreateObjectFromModel(model, 0);
    ASSERT_NE(made, nullptr);
    // A rig without a controller yields a null bank here, so the next check reports it instead of
    // the test crashing.
    const AnimBank* bank = made->GetAnimController() != nullptr ? made->GetAnimController()->GetAnimBank() : nullptr;
    ASSERT_NE(bank, nullptr);
    for (const auto& [name, index] : anims) {
        EXPECT_NE(bank->GetClip(static_cast<u32>(index)), nullptr) << name << " names clip " << index;
    }
    made->Release();
    model->Release();
    // The registrations are withdrawn after the object and model are released, which leaves later
    // tests without these classes, as they started.
    ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
    ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
}

// Does the whole round for one rig: registers the animation classes, makes an object from the
// model, follows controller, bank and clip, then releases and withdraws the classes. Registering
// on each call lets the caller run it for several rigs in a row.
void SamplePack::ExpectIntroRig(const char* name) {
    ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
    ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
    ObjectModel* model = mModels.GetModel(String(name));
    ASSERT_NE(model, nullptr);
    Object* made = mObjects.CreateObjectFromModel(model, 0);
    ASSERT_NE(made, nullptr);
    const AnimController* clips = made->GetAnimController();
    ASSERT_NE(clips, nullptr);
    const AnimBank* bank = clips->GetAnimBank();
    ASSERT_NE(bank, nullptr);
    EXPECT_STREQ(bank->GetName().GetText(), sample_pack::kCameraRigBankName);
    // The intro is tied to its index, not its name, so another clip put first in the bank would
    // break this.
    const AnimClip* clip = bank->GetClip(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetFirstKeyFrame(), 0u);
    EXPECT_EQ(clip->GetLastKeyFrame(), sample_pack::kCameraIntroLastKeyFrame);
    // Channels are found by a key made from their name. A clip with the right length but no such
    // channel would play without moving what the intro is meant to move.
    ASSERT_NE(clip->GetChannel(AnimClip::ChannelKeyOf(String(sample_pack::kCameraIntroChannel))), nullptr);
    made->Release();
    model->Release();
    ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
    ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
}

}  // namespace

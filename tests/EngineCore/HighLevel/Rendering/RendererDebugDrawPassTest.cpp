// The debug pass over a scene with an editing tool: which object marks it
// draws for which tool flags, the selected-object steps, the callbacks, and
// the tool's overlays (grid, navigation, sectors, manipulators, guides,
// message, axis indicator), seen through the debug drawing's recorder.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "DebugDrawHostFixture.h"
#include "support/DebugDrawRecorder.h"
#include "support/FakeTerrain.h"
#include "support/GraphicsDoubles.h"
#include "support/GLRecorder.h"
#include "support/MemoryFile.h"
#include "support/SceneEditHost.h"
#include "support/SectorSectionWriter.h"

namespace {

using RD = RendererDebugDraw;
using Call = DebugDrawRecorder::Call;

// A camera at the origin looking down -Z, every tool flag clear, every
// object in the renderer's view.
class DebugPass : public DebugDrawHostTest {
protected:
    // A fatal failure in the base SetUp returns from that function alone, so it is checked here
    // before host, renderer or debug is used.
    void SetUp() override {
        DebugDrawHostTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A plane with a zero normal and offset 1 gives 0x + 0y + 0z + 1 = 1 for any point, so no
        // object falls outside, wherever it stands. Tests can then place objects without regard to
        // the view.
        for (Plane& plane : renderer->frustum) {
            plane = {0.0f, 0.0f, 0.0f, 1.0f};
        }
        scene = &host->GetScene();
        tool = &host->GetTool();
        // Starts from no flags, so a test sees just the marks of the flags it sets itself.
        tool->SetFlags(0);
        camera = host->AddCamera({0, 0, 0}, {0, 0, -1});
        renderer->scene = scene;
        // The steps called on their own read the scene of the last pass.
        debug->scene = scene;
    }

    // Tests keep the returned pointer for use but do not release it. A hidden object is still in
    // the scene; it merely lacks the visible flag.
    Object* Add(u32 kinds, const Vector3& position, bool visible = true) {
        Object* object = host->AddObject(kinds, position);
        object->SetStateFlag(Object::kStateVisible, visible);
        return object;
    }
    // Empties the recorder first, so the calls a test reads afterwards come from this one pass.
    // Tests that call a single drawing step directly have to clear it themselves.
    void Pass() {
        recorder->calls.clear();
        debug->Draw(scene, camera);
    }
    // Height of the view at distance 1. The lens angle counts as half of the opening, hence 2 x
    // tan(angle); an angle of 0.6 would give about 1.37. Multiplied by a distance it gives the
    // view height there.
    float ViewHeight() const {
        const ObjectCameraAttributes* lens =
            static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        return 2.0f * std::tan(lens->GetFieldOfView());
    }

    Scene* scene = nullptr;
    SceneEditTool* tool = nullptr;
    Object* camera = nullptr;
};

// ---- the debug pass ----

TEST_F(DebugPass, OnlyObjectsWithoutAttributesGetAYellowBoxSizedByDistance) {
    // Two objects qualify for the box. The group has an attribute and the last object is hidden,
    // so neither may add a box to the two expected below.
    Object* near = Add(0, {0, 0, -0.01f});
    Object* far = Add(0, {0, 0, -100.0f});
    Add(Object::kAttributeGroup, {0, 0, -5.0f});
    Add(0, {0, 0, -3.0f}, false);

    // With every flag clear even the visible objects leave no call, which shows that flag 0 is
    // what turns the boxes on.
    Pass();
    EXPECT_TRUE(recorder->calls.empty()) << recorder->Kinds();

    tool->SetFlag(0, true);
    Pass();
    const std::vector<Call> boxes = recorder->OfMesh(RD::kMeshBox);
    ASSERT_EQ(boxes.size(), 2u);
    const float v = ViewHeight();
    EXPECT_FLOAT_EQ(boxes[0].world.m[0], 0.001f);  // 0.015 x 0.01 x V is below the floor
    // At distance 100 the edge is 1.5 x V. The view is 100 x V high there, so the box covers 1.5
    // percent of it, and does so at any distance where the floor does not apply.
    EXPECT_NEAR(boxes[1].world.m[0], 0.015f * 100.0f * v, 1e-4f);
    // World matrices keep the translation in elements 12, 13 and 14, and the scale of an unturned
    // mesh in 0, 5 and 10. Many checks further down read them this way.
    EXPECT_FLOAT_EQ(boxes[1].world.m[14], -100.0f);
    for (const Call& c : boxes) {
        EXPECT_EQ(c.material, debug->materials[RD::kMatYellowGlow]);
        EXPECT_EQ(c.opacity, 127);
        EXPECT_EQ(c.depthWrite, 0);
    }
    // The glow materials are shared between marks. The box lowers the opacity to 127 for its draw
    // and has to put 255 back, or later users of the material would turn out half transparent.
    EXPECT_EQ(debug->materials[RD::kMatYellowGlow]->GetOpacity(), 255);
    (void)near;
    (void)far;
}

TEST_F(DebugPass, FlagsChooseTheKindOverlays) {
    Object* group = Add(Object::kAttributeGroup, {1, 0, 0});
    (void)group;
    Add(Object::kAttributeCamera, {2, 0, 0});
    // One overlay kind: the tool flag that turns it on, and the mesh and material its first draw
    // must use.
    struct Row {
        u32 flag;
        i32 mesh;  // one draw of it expected at least
        u32 material;
    };
    const Row rows[] = {
        {2, RD::kMeshSphere, RD::kMatGreenGlow},
        {1, RD::kMeshCamera, RD::kMatBlack},
    };
    for (const Row& row : rows) {
        // Flags are cleared for each row, so the marks of the row before cannot satisfy this one.
        tool->SetFlags(0);
        tool->SetFlag(row.flag, true);
        Pass();
        const std::vector<Call> drawn = recorder->OfMesh(row.mesh);
        ASSERT_FALSE(drawn.empty()) << row.flag;
        EXPECT_EQ(drawn[0].material, debug->materials[row.material]) << row.flag;
    }
    // The active camera gets no camera mark of its own: one other camera.
    tool->SetFlags(0);
    tool->SetFlag(1, true);
    Pass();
    const std::vector<Call> cameras = recorder->OfMesh(RD::kMeshCamera);
    ASSERT_FALSE(cameras.empty());
    for (const Call& c : cameras) {
        // The added camera stands at x = 2 and the active one at the origin, so a mark for the
        // active camera would show up here as x = 0.
        EXPECT_FLOAT_EQ(c.world.m[12], 2.0f);
        EXPECT_EQ(c.opacity, 127);
    }
}

// The pass as one letter per call, runs of one letter kept once: meshes
// by slot (c camera, b box, o circle, s sphere, - segment), overlays by
// kind.
std::string Trace(const DebugDrawRecorder& recorder) {
    std::string trace;
    for (const Call& c : recorder.calls) {
        char letter = c.kind;
        if (c.kind == 'M') {
            switch (c.mesh) {
                case RD::kMeshCamera: letter = 'c'; break;
                case RD::kMeshBox: letter = 'b'; break;
                case RD::kMeshCircle: letter = 'o'; break;
                case RD::kMeshSphere: letter = 's'; break;
                case RD::kMeshSegment: letter = '-'; break;
                default: letter = '?'; break;
            }
        }
        // Only runs of meshes are shortened: three circles followed by a sphere read "os". Overlay
        // calls keep a letter each, so "LLL" really means three lines and "RR" two rectangles.
        if (trace.empty() || trace.back() != letter || c.kind != 'M') {
            trace += letter;
        }
    }
    return trace;
}

TEST_F(DebugPass, ThePassRunsItsStepsInOrderForTheFlagsSet) {
    Object* empty = Add(0, {0, 0, -4});
    Add(Object::kAttributeCamera, {1, 0, -4});
    Object* light = Add(Object::kAttributeLight, {2, 0, -4});
    // Type 1 is a light with a range, drawn as circles and a small sphere, which is why its row
    // reads "os".
    static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight))->SetType(1);
    Add(Object::kAttributeGroup, {3, 0, -4});
    // The selection matters for flag 19, which draws bounds for selected objects. The message
    // needs no flag, so "[RRT]" closes the object marks in every row, even in the one without
    // flags.
    tool->SetObjectSelected(empty, true);
    tool->SetMessage(String("hello"));

    struct Row {
        std::vector<u32> flags;
        const char* trace;
    };
    // The row {2, 3, 0, 1} shows that the pass sets the order. The flags are listed with the
    // camera last and the empty object was created before the camera, yet the trace starts with
    // the camera mark, then the box, then the circle and sphere marks.
    const Row rows[] = {
        {{}, "[RRT]"},
        {{0}, "b[RRT]"},
        {{1}, "c[RRT]"},
        {{3}, "os[RRT]"},
        {{2}, "os[RRT]"},
        {{2, 3, 0, 1}, "cbosos[RRT]"},
        {{19}, "o-[RRT]"},
        {{25, 0}, "b[RRT][LLLTTT]"},
    };
    for (const Row& row : rows) {
        tool->SetFlags(0);
        for (u32 flag : row.flags) {
            tool->SetFlag(flag, true);
        }
        Pass();
        EXPECT_EQ(Trace(*recorder), row.trace) << "first flag " << (row.flags.empty() ? -1 : (int)row.flags[0]);
    }
}

// No tool flag is set in this test: being selected is enough for an object to show its sound
// ranges.
TEST_F(DebugPass, ASoundSourceWithoutRolloffDrawsEightOpaqueSpheresOfItsDistance) {
    Object* source = Add(0, {0, 0, -4});
    SoundController* sound = source->CreateSoundController();
    ASSERT_NE(sound, nullptr);
    sound->SetSpatialized(true);
    sound->SetReferenceDistance(2.5f);
    sound->SetRolloffFactor(0.0f);
    tool->SetObjectSelected(source, true);

    Pass();
    const std::vector<Call> circles = recorder->OfMesh(RD::kMeshCircle);
    // Eight spheres drawn as three circles each make 24 calls, so circles 3n to 3n + 2 belong to
    // sphere n, counted from 0.
    ASSERT_EQ(circles.size(), 24u);
    for (const Call& c : circles) {
        EXPECT_EQ(c.material, debug->materials[RD::kMatCyanGlow]);
        EXPECT_EQ(c.opacity, 255);
        // The circles of one sphere are turned differently, so the radius is taken as the length
        // of the matrix's first row, which a rotation does not change.
        EXPECT_NEAR(std::sqrt(c.world.m[0] * c.world.m[0] + c.world.m[1] * c.world.m[1] + c.world.m[2] * c.world.m[2]),
                    2.5f, 1e-5f);
    }

    // With rolloff 1 the radii grow by d and the opacity falls as d / r.
    sound->SetRolloffFactor(1.0f);
    Pass();
    const std::vector<Call> graded = recorder->OfMesh(RD::kMeshCircle);
    ASSERT_EQ(graded.size(), 24u);
    EXPECT_EQ(graded[0].opacity, 255);
    EXPECT_EQ(graded[3].opacity, 127);   // r = 2d
    // Circle 21 is the first of the eighth sphere, as 21 / 3 = 7 counted from 0. Its opacity is
    // 255 / 8 = 31.9, cut to 31, just as 255 / 2 becomes 127 for the second sphere.
    EXPECT_EQ(graded[21].opacity, 31);   // r = 8d
}

TEST_F(DebugPass, ASensorOfShapeFourStopsThatObjectsSensors) {
    Object* object = Add(Object::kAttributeSensor, {0, 0, -4});
    ObjectSensorAttributes* sensors =
        static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor));
    i32 first = -1;
    i32 second = -1;
    i32 third = -1;
    ASSERT_TRUE(sensors->AddSensor(first));
    ASSERT_TRUE(sensors->AddSensor(second));
    ASSERT_TRUE(sensors->AddSensor(third));
    // Of the three sensors only the middle one gets this type. The third is still a sphere like
    // the first, so its absence from the drawing proves that the loop ends here and does not just
    // skip one sensor.
    sensors->SetSensorShapeType(static_cast<u32>(second), 4);
    tool->SetFlag(6, true);

    Pass();
    // The first sphere sensor only: its three circles and its solid sphere.
    EXPECT_EQ(recorder->OfMesh(RD::kMeshCircle).size(), 3u);
    EXPECT_EQ(recorder->OfMesh(RD::kMeshSphere).size(), 1u);
    // A quarter of full opacity: 255 / 4 = 63.75, cut to 63.
    EXPECT_EQ(recorder->OfMesh(RD::kMeshSphere)[0].opacity, 63);
}

TEST_F(DebugPass, SelectedHiddenObjectsGetTheSelectedStepsButNoKindMarks) {
    Object* hidden = Add(Object::kAttributeGroup, {0, 0, -4}, false);
    hidden->GetTransform().Update();
    tool->SetObjectSelected(hidden, true);
    // Flag 2 would draw a sphere for a visible group, while flag 19 draws the bounds of selected
    // objects. Setting both shows that hiding the object stops the first and not the second.
    tool->SetFlag(2, true);
    tool->SetFlag(19, true);

    Pass();
    EXPECT_TRUE(recorder->OfMesh(RD::kMeshSphere).empty());
    // The bounds: the sphere's circles when it has a radius, always the
    // twelve box edges as lines.
    const std::vector<Call> lines = recorder->OfMesh(RD::kMeshSegment);
    EXPECT_EQ(lines.size(), 12u);
    for (const Call& c : lines) {
        // Lines take their colour from the emissive colour of their material, so the recorder's
        // emissive value is the one to compare.
        EXPECT_EQ(c.emissive, 0x008080FFu);
    }
}

// Callbacks are plain functions that get a single number, so they count in a global. The test sets
// it to 0 before it adds them.
u32 gCalls = 0;
// Changes the callback list while the pass is walking through it. An entry is found by function
// and argument together, so the call with argument 1 removes the entries 1 and 2 but not Counts.
void RemovesItselfAndTheNext(RendererDebugDraw* d, u32 argument) {
    ++gCalls;
    d->RemoveCallback(RemovesItselfAndTheNext, argument);
    d->RemoveCallback(RemovesItselfAndTheNext, argument + 1);
}
void Counts(RendererDebugDraw*, u32) {
    ++gCalls;
}

TEST_F(DebugPass, ACallbackThatRemovesEntriesDuringThePassIsSafe) {
    gCalls = 0;
    debug->AddCallback(RemovesItselfAndTheNext, 1, 9);
    debug->AddCallback(RemovesItselfAndTheNext, 2, 8);
    debug->AddCallback(Counts, 0, 1);
    Pass();
    // Entry 1 runs and removes itself and entry 2; the count is read
    // again, so the entry now at index 1 (the last) is skipped over.
    EXPECT_EQ(debug->callbacks.GetCount(), 1u);
    // At least the first entry must have run. Three calls would mean that an entry removed in the
    // middle of the pass was still called.
    EXPECT_GE(gCalls, 1u);
    EXPECT_LE(gCalls, 2u);
    // Only Counts is left and it removes nothing, so the list keeps its one entry through a second
    // pass.
    Pass();
    EXPECT_EQ(debug->callbacks.GetCount(), 1u);
}

TEST_F(DebugPass, QueuedPrimitivesDrawAfterTheManipulatorAndBeforeTheScreenOverlays) {
    tool->SetRulerOn(1);
    tool->SetRulerStart({0, 0, 0});
    // A 3-4-5 triangle: the distance from the origin to (3, 4, 0) is exactly 5, which the ruler
    // prints with two decimals as "5.00".
    tool->SetRulerEnd({3, 4, 0});
    tool->SetRectangleDrag(1);
    tool->SetRectangleCorner1(-0.5f, -0.5f);
    tool->SetRectangleCorner2(0.5f, 0.5f);
    Pass();
    // Ruler line, then its length as a value, then the rectangle.
    EXPECT_EQ(recorder->Kinds(), "M[T][QQ]");
    EXPECT_EQ(recorder->Of('T')[0].text, "5.00");
    const std::vector<Call> quads = recorder->Of('Q');
    // The translucent fill comes first and the opaque outline second, so the outline stays on top
    // of the fill.
    EXPECT_EQ(quads[0].color, 0x22222244u);
    EXPECT_EQ(quads[0].filled, 1);
    EXPECT_EQ(quads[1].color, 0xCCCCCCFFu);
    EXPECT_EQ(quads[1].filled, 0);
    // Drawing empties the queue, so a primitive lasts for one pass and has to be queued again for
    // the next.
    EXPECT_EQ(debug->worldQueue.GetCount(), 0u);
}

// ---- the tool's overlays ----

TEST_F(DebugPass, GridGreyFollowsTheBackground) {
    struct Row {
        u32 background;
        u32 grey;
    };
    // The lines get darker as the background gets brighter. Black gives grey 165; a background of
    // 0x30 = 48 gives 165 - 48 = 117; white gives 76, about 0.3 of 255.
    const Row rows[] = {{0xFFFFFFFF, 76}, {0x000000FF, 165}, {0x303030FF, 117}};
    tool->SetFlag(21, true);
    tool->SetGridCellSize(2.0f);
    tool->SetGridCellCount(7);
    for (const Row& row : rows) {
        scene->EditEnvironment().BackgroundColor = row.background;
        recorder->calls.clear();
        EXPECT_TRUE(debug->DrawGrid(scene));
        const std::vector<Call> grids = recorder->Of('G');
        ASSERT_EQ(grids.size(), 1u);
        // The grey fills red, green and blue, and the low byte is left for alpha: 76 for one
        // colour and 178 for the other. For a white background, 76 = 0x4C gives 0x4C4C4C4C and
        // 0x4C4C4CB2.
        const u32 grey = (row.grey << 24) | (row.grey << 16) | (row.grey << 8);
        EXPECT_EQ(grids[0].color, grey | 76) << std::hex << row.background;
        EXPECT_EQ(grids[0].colorB, grey | 178) << std::hex << row.background;
        EXPECT_FLOAT_EQ(grids[0].spacing, 2.0f);
        EXPECT_EQ(grids[0].lineCount, 7);
    }
    tool->SetFlag(21, false);
    recorder->calls.clear();
    // DrawGrid returns true with the flag off as well, so its result does not tell whether a grid
    // was drawn; the empty recorder does.
    EXPECT_TRUE(debug->DrawGrid(scene));
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(DebugPass, NavigationNodesGoInBatchesOfSixtyFourByClass) {
    SceneNavigationMesh* navigation = scene->GetNavigationMesh();
    ASSERT_NE(navigation, nullptr);
    for (u32 i = 0; i < 70; ++i) {
        // The x of a node equals its index, so the first position of a batch tells which node the
        // batch starts with.
        navigation->AddNode({static_cast<float>(i), 0.0f, 0.0f}, 0);
    }
    // Nodes 0 to 3 each get a class of their own, which leaves nodes 4 to 69 plain. These 66 fill
    // one batch of 64 and a second of 2.
    navigation->SetNodeFlag(1, 0x100, true);
    navigation->SetNodeFlag(2, 0x200, true);
    navigation->SetNodeFlag(3, 0x1, true);
    navigation->SetNodeEditorFlag(0, 0x1, true);
    tool->SetFlag(16, true);

    recorder->calls.clear();
    debug->DrawNavigation();
    const std::vector<Call> batches = recorder->Of('B');
    // The six batches hold 1 + 1 + 1 + 64 + 2 + 1 = 70 nodes, so each node is drawn once. The
    // second plain batch starts at 4 + 64 = node 68, and node 3 comes after the plain ones.
    ASSERT_EQ(batches.size(), 6u);
    const struct {
        u32 color, code, count;
        float firstX;
    } expected[] = {{0xFF0000FF, 5, 1, 0}, {0xFF00FFFF, 7, 1, 1},  {0x404040FF, 3, 1, 2},
                    {0xFFFF00FF, 3, 64, 4}, {0xFFFF00FF, 3, 2, 68}, {0x00FF00FF, 5, 1, 3}};
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(batches[i].color, expected[i].color) << i;
        EXPECT_EQ(batches[i].code, expected[i].code) << i;
        ASSERT_EQ(batches[i].positions.size(), expected[i].count) << i;
        EXPECT_FLOAT_EQ(batches[i].positions[0].x, expected[i].firstX) << i;
    }
    EXPECT_EQ(device->BoundMaterial, debug->materials[RD::kMatGreenGlow]);
}

TEST_F(DebugPass, PathNodePairsDrawFiveSplineLinesAndSkipUnknownNodes) {
    SceneNavigationMesh* navigation = scene->GetNavigationMesh();
    ASSERT_NE(navigation, nullptr);
    navigation->AddNode({0, 0, 0}, 0);
    navigation->AddNode({10, 2, 0}, 0);
    navigation->AddNode({10, 2, 10}, 0);
    Object* walker = Add(0, {0, 0, 0});
    NAVController* controller = walker->CreateNavigationController();
    ASSERT_NE(controller, nullptr);
    // The controller hands out its path for reading only. The cast lets the test write node
    // numbers straight into it, among them one that names no node.
    NAVMesh::Path& path = const_cast<NAVMesh::Path&>(controller->GetPath());
    for (i32 node : {0, 1, 2, 99}) {
        path.Add(node);
    }
    tool->SetFlag(16, true);

    recorder->calls.clear();
    debug->DrawNavigation();
    // Pairs (0, 1) and (1, 2); the pair (2, 99) is skipped.
    ASSERT_EQ(debug->worldQueue.GetCount(), 10u);
    // The first line of the first pair starts at node 0; the fifth ends at
    // node 1, with y straight between them.
    const DebugPrimitive& first = debug->worldQueue[0];
    EXPECT_FLOAT_EQ(first.p[0], 0.0f);
    // A line keeps its start in p[0] to p[2] and its end in p[3] to p[5]. Height goes from 0 to 2
    // in five equal steps, so the first line ends at y = 2 / 5 = 0.4.
    EXPECT_FLOAT_EQ(first.p[4], 0.4f);
    const DebugPrimitive& fifth = debug->worldQueue[4];
    EXPECT_FLOAT_EQ(fifth.p[3], 10.0f);
    EXPECT_FLOAT_EQ(fifth.p[4], 2.0f);
    EXPECT_EQ(first.color, 0xFF00FFFFu);
    // Draws what is queued and so leaves the queue empty. Several tests end with this call, or use
    // it between two steps so that the next count starts at 0.
    debug->DrawQueues();
}

TEST_F(DebugPass, ASectorSharedBySelectedObjectsIsDrawnOnce) {
    SceneSectorManager* sectors = scene->GetSectorManager();
    ASSERT_NE(sectors, nullptr);
    File file;
    // The number given to Write and the one given to Load have to stay the same, as the loader is
    // told which layout to expect.
    ASSERT_TRUE(OpenMemoryFile(file, MakeBalancedSectorTree({{0, 0, 0}, {8, 8, 8}}, 1).Write(42)));
    ASSERT_TRUE(sectors->Load(file, 42));
    ASSERT_EQ(sectors->GetSectorCount(), 3u);
    tool->SetFlag(23, true);

    // Nothing selected: every leaf, then the overall box.
    recorder->calls.clear();
    debug->DrawSectors();
    // One split makes two leaves. With the overall box that is three draws, which happens to equal
    // the number of sectors loaded.
    EXPECT_EQ(recorder->OfMesh(RD::kMeshSolidBox).size(), 3u);

    Object* a = Add(0, {0, 0, 0});
    Object* b = Add(0, {0, 0, 0});
    Object* outside = Add(0, {0, 0, 0});
    // Two selected objects share sector 2, and the one selected between them is in no sector,
    // shown by -1. The first must not be drawn twice, and the last must add no box.
    a->SetSector(2);
    b->SetSector(2);
    outside->SetSector(-1);
    tool->SetObjectSelected(a, true);
    tool->SetObjectSelected(outside, true);
    tool->SetObjectSelected(b, true);
    recorder->calls.clear();
    debug->DrawSectors();
    const std::vector<Call> boxes = recorder->OfMesh(RD::kMeshSolidBox);
    ASSERT_EQ(boxes.size(), 2u);
    const Box& shared = sectors->GetSectorAt(2).box;
    // The solid box mesh has edges of length 1, so its scale along an axis is the size of the
    // sector on that axis.
    EXPECT_FLOAT_EQ(boxes[0].world.m[0], shared.max.x - shared.min.x);
    EXPECT_EQ(boxes[0].material, debug->materials[RD::kMatGreenGlow]);
    // A fifth of full opacity, 0.2 x 255 = 51. The shared material is back at 255 after the step.
    EXPECT_EQ(boxes[0].opacity, 51);
    EXPECT_EQ(boxes[1].material, debug->materials[RD::kMatCyanGlow]);
    EXPECT_EQ(debug->materials[RD::kMatGreenGlow]->GetOpacity(), 255);
    // The list of sectors already drawn serves one pass. If entries stayed in it, the next pass
    // would take those sectors for drawn and leave them out.
    EXPECT_EQ(debug->drawnSectors.GetCount(), 0u);
}

TEST_F(DebugPass, EmittersShowTheirShapeAttractorsAndKillBox) {
    Object* object = Add(Object::kAttributeSfx, {0, 0, -4});
    auto* sfx = static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx));
    GFXParticleSystem* system =
        ResourceFactory::GetInstance()->CreateTemporaryResourceOf<GFXParticleSystem>(GFXParticleSystem::kResourceType);
    ASSERT_NE(system, nullptr);
    system->SetEmitterShape(GFXParticleSystem::kShapeCone);
    system->SetShapeParameter(0, 0.5f);
    GFXParticleSystemInstance* emitter = sfx->AddParticleSystem(system);
    ASSERT_NE(emitter, nullptr);
    emitter->SetKillBox({-1, -2, -3}, {1, 2, 3});
    emitter->SetKillBoxEnabled(true);
    ASSERT_GE(sfx->AddAttractor(1), 0);
    tool->SetFlag(4, true);

    Pass();
    EXPECT_EQ(recorder->OfMesh(RD::kMeshCircle).size(), 3u);
    const std::vector<Call> cones = recorder->OfMesh(RD::kMeshCone);
    ASSERT_EQ(cones.size(), 1u);
    EXPECT_EQ(cones[0].opacity, 31);
    // The cone is drawn with height 1 along its Z row, so its radius is the tangent of the shape
    // parameter: tan(0.5) is about 0.546. Row lengths are compared so that the direction of the
    // emitter does not matter.
    EXPECT_NEAR(cones[0].world.GetRow(0).Length(), std::tan(0.5f), 1e-5f);
    EXPECT_NEAR(cones[0].world.GetRow(2).Length(), 1.0f, 1e-5f);
    EXPECT_EQ(recorder->OfMesh(RD::kMeshAxes).size(), 1u);
    const std::vector<Call> kill = recorder->OfMesh(RD::kMeshBracketBox);
    ASSERT_EQ(kill.size(), 1u);
    // The kill box reaches from y = -2 to y = 2, so its height is 4.
    EXPECT_FLOAT_EQ(kill[0].world.m[5], 4.0f);
    EXPECT_EQ(debug->materials[RD::kMatBlueGlow]->GetOpacity(), 255);
    // Drops the test's own reference to the system it created, after the last check that needs the
    // emitter.
    system->Release();
}

TEST_F(DebugPass, SkeletonsShowBonesAndNamedJointAxes) {
    auto* skeleton = static_cast<GFXSkeleton*>(
        ResourceFactory::GetInstance()->NewResource(GFXSkeleton::kResourceType, String("skel")));
    ASSERT_NE(skeleton, nullptr);
    const struct {
        const char* name;
        const char* parent;
        Vector3 position;
    } joints[] = {{"root", nullptr, {0, 0, 0}}, {"tip", "root", {0, 1, 0}}};
    for (const auto& j : joints) {
        // A joint is known by the checksum of its name, and a child names its parent by the same
        // checksum. Both must be computed the same way, or the tip would not find its root.
        GFXSkeleton::Joint joint(CRC32::ComputeText(j.name, 0), j.position, Quaternion::Identity(), {1, 1, 1});
        joint.name.Set(String(j.name));
        joint.parentKey = j.parent != nullptr ? CRC32::ComputeText(j.parent, 0) : GFXSkeleton::kNoParent;
        ASSERT_TRUE(skeleton->AddJoint(joint));
    }
    // Runs after the last joint has been added, because the pose is computed from the whole chain.
    skeleton->ComputeBindPose();
    auto* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->NewResource(GFXMesh::kResourceType, String("m")));
    mesh->AddSubset();
    mesh->SetSkeleton(skeleton);
    mesh->SetFlags(GFXMesh::kFlagSkinned);
    Object* object = host->AddShapeWithMesh(mesh, {0, 0, -5});
    ASSERT_NE(object, nullptr);
    tool->SetObjectSelected(object, true);
    // Bones only: one line from the tip to the root. The tool shows shapes
    // with its flag 5.
    tool->SetFlag(5, true);
    tool->SetFlag(17, true);
    Pass();
    // Two joints give a single bone line, as the root has no parent to be joined to.
    ASSERT_EQ(recorder->OfMesh(RD::kMeshSegment).size(), 1u);
    EXPECT_EQ(recorder->OfMesh(RD::kMeshSegment)[0].emissive, 0xFF00FFFFu);
    EXPECT_TRUE(recorder->Of('T').empty());

    // Names and axes: both joints are in view.
    tool->SetFlags(0);
    tool->SetFlag(5, true);
    tool->SetFlag(18, true);
    Pass();
    const std::vector<Call> axes = recorder->OfMesh(RD::kMeshSegment);
    // Three axes for each of the two joints, in the order X, Y, Z, coloured red, green and blue.
    ASSERT_EQ(axes.size(), 6u);
    EXPECT_EQ(axes[0].emissive, 0xFF0000FFu);
    EXPECT_EQ(axes[1].emissive, 0x00FF00FFu);
    EXPECT_EQ(axes[2].emissive, 0x0000FFFFu);
    std::vector<std::string> names;
    for (const Call& c : recorder->Of('T')) {
        // A name is recorded more than once, in different colours. Keeping just the white calls
        // leaves one entry per joint, in joint order.
        if (c.color == 0xFFFFFFFFu) {
            names.push_back(c.text);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"root", "tip"}));

    // The object leaves the scene before the test gives up its references to the mesh and the
    // skeleton, so the scene does not hold a shape whose mesh is being let go.
    host->GetScene().RemoveObject(object, false);
    mesh->Release();
    skeleton->Release();
}

TEST_F(DebugPass, TagsOfShownObjectsInViewAreWrittenAtTheirCentres) {
    Object* front = Add(0, {0, 0, -5});
    // Lies behind the camera, which looks down -Z. The planes from SetUp would let it pass, so the
    // tag step has to reject it in some other way.
    Object* behind = Add(0, {0, 0, 5});
    Object* hidden = Add(0, {1, 0, -5}, false);
    ASSERT_TRUE(scene->SetObjectTag(String("front"), front->GetID()));
    ASSERT_TRUE(scene->SetObjectTag(String("behind"), behind->GetID()));
    ASSERT_TRUE(scene->SetObjectTag(String("hidden"), hidden->GetID()));
    tool->SetFlag(24, true);
    tool->SetFlag(0, true);  // objects without attributes are shown

    debug->DrawTags();
    ASSERT_EQ(debug->screenQueue.GetCount(), 1u);
    recorder->calls.clear();
    debug->DrawQueues();
    const std::vector<Call> texts = recorder->Of('T');
    // One queued text becomes two draws. The second one lies on top, so that is the one whose text
    // and place are checked.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "front");
    // The centre projects to the middle of the view: a box of half height
    // 0.025 around (0, 0).
    EXPECT_NEAR(texts[1].min[1], -0.025f, 1e-4f);
    EXPECT_NEAR(texts[1].min[0], -1.0f, 1e-4f);
}

TEST_F(DebugPass, RenderMapsShowTheirOutline) {
    Object* mirror = Add(Object::kAttributeRenderMap, {0, 0, -5});
    // The scale is set after the object was placed, so the hierarchy has to be updated again
    // before the global matrix contains it.
    mirror->GetTransform().SetScale({2, 3, 1});
    mirror->UpdateTransformHierarchy(true);
    tool->SetFlag(9, true);
    Pass();
    // The render map's outline: four lines joining the corners (+-sx, +-sy)
    // taken through the global matrix, which scales them once more.
    const std::vector<Call> lines = recorder->OfMesh(RD::kMeshSegment);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].emissive, 0x2020FF80u);
    // The corner (-2, -3) becomes (-4, -9) when the matrix scales it by 2 and 3 once more. The
    // first line then runs 2 x 9 = 18 along y and the second 2 x 4 = 8 along x.
    EXPECT_FLOAT_EQ(lines[0].world.m[12], -4.0f);
    EXPECT_FLOAT_EQ(lines[0].world.m[13], -9.0f);
    EXPECT_FLOAT_EQ(lines[0].world.m[5], 18.0f);
    EXPECT_FLOAT_EQ(lines[1].world.m[0], 8.0f);
}

TEST_F(DebugPass, ProjectorsShowTheirFrustumEdges) {
    Object* projector = Add(Object::kAttributeProjector, {1, 2, 3});
    projector->UpdateTransformHierarchy(true);
    // The projection is computed after the transform is up to date, since the frustum edges drawn
    // below start from both.
    static_cast<ObjectProjectorAttributes*>(projector->GetAttributes(Object::kAttributeProjector))
        ->UpdateProjection();
    tool->SetFlag(10, true);
    Pass();
    const std::vector<Call> lines = recorder->OfMesh(RD::kMeshSegment);
    // Sixteen lines in four groups of four: from the projector's position, the near loop, the far
    // loop, and the long edges between the loops.
    ASSERT_EQ(lines.size(), 16u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(lines[i].world.m[12], 1.0f) << i;
        EXPECT_FLOAT_EQ(lines[i].world.m[14], 3.0f) << i;
    }
    // The near loop ends where it starts; the four long edges join it to
    // the far loop.
    EXPECT_NEAR(lines[7].world.m[12] + lines[7].world.m[0], lines[4].world.m[12], 1e-3f);
    EXPECT_NEAR(lines[12].world.m[12], lines[4].world.m[12], 1e-3f);
    for (const Call& c : lines) {
        EXPECT_EQ(c.emissive, 0x20FF2080u);
    }
}

TEST_F(DebugPass, LightsShowTheirRangeOrTheirDirection) {
    Object* point = Add(Object::kAttributeLight, {0, 0, -5});
    auto* pointLight = static_cast<ObjectLightAttributes*>(point->GetAttributes(Object::kAttributeLight));
    pointLight->SetType(1);
    // Flag 0x1 marks the light as dynamic, which makes its marks yellow. The second half of the
    // test clears it and expects orange.
    pointLight->SetFlags(0x1);
    tool->SetFlag(3, true);
    Pass();
    // The range as three circles, then a small solid sphere.
    const std::vector<Call> circles = recorder->OfMesh(RD::kMeshCircle);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_NEAR(circles[2].world.m[0], pointLight->GetScaledRange(), 1e-4f);
    EXPECT_EQ(circles[0].material, debug->materials[RD::kMatYellowGlow]);
    const std::vector<Call> sphere = recorder->OfMesh(RD::kMeshSphere);
    ASSERT_EQ(sphere.size(), 1u);
    EXPECT_FLOAT_EQ(sphere[0].world.m[0], 0.2f);

    // A directional light: an arrow of length 1 along its -Z, in orange
    // when it is not dynamic.
    pointLight->SetType(2);
    pointLight->SetFlags(0);
    Pass();
    const std::vector<Call> shaft = recorder->OfMesh(RD::kMeshCylinder);
    const std::vector<Call> head = recorder->OfMesh(RD::kMeshCone);
    ASSERT_EQ(shaft.size(), 1u);
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(shaft[0].material, debug->materials[RD::kMatOrangeGlow]);
    // The arrow of length 1 is 0.7 of shaft and 0.3 of head, both negative because it points along
    // -Z. The head starts where the shaft ends, at -5 - 0.7 = -5.7.
    EXPECT_FLOAT_EQ(shaft[0].world.m[10], -0.7f);
    EXPECT_FLOAT_EQ(head[0].world.m[10], -0.3f);
    EXPECT_FLOAT_EQ(head[0].world.m[14], -5.7f);
    EXPECT_EQ(head[0].opacity, 127);
}

// A shape of count separate triangles: 3 x count vertices.
Object* AddTriangles(SceneEditHost& host, u32 count, const Vector3& at) {
    std::vector<graphics_doubles::Triangle> triangles;
    for (u32 i = 0; i < count; ++i) {
        // Triangle i covers x from i to i + 0.5 in the plane y = 0. Neighbours leave a gap and
        // share no vertex, so the vertex count is exactly three times the triangle count.
        const float x = static_cast<float>(i);
        triangles.push_back({{x, 0, 0}, {x + 0.5f, 0, 0}, {x, 0, 0.5f}});
    }
    return host.AddShape(triangles, at);
}

TEST_F(DebugPass, LayerWeightsColourTheirVerticesWithinTheBuffer) {
    fake_terrain::FlatTerrain* terrain = host->UseFlatTerrain(0.0f, 1, 10.0f);
    ASSERT_NE(terrain, nullptr);
    // Fourteen triangles give 42 vertices: enough to contain vertex 34, which is checked below,
    // but far fewer than the 40 x 40 = 1600 weights, so the colouring has to stop at the end of
    // the buffer.
    Object* chunkObject = AddTriangles(*host, 14, {0, 0, 0});
    ASSERT_GT(terrain->GetChunkCount(), 0u);
    terrain->GetChunkAt(0).SetObject(chunkObject);
    ASSERT_TRUE(terrain->GetChunkAt(0).heightGrid.Resize(32));
    TerrainMaterialLayer* layer = terrain->AddMaterialLayer();
    ASSERT_NE(layer, nullptr);
    // A grid wider than the chunk's 33 vertices a row.
    const u32 n = 40;
    // A layer covers a chunk through two entries, the chunk index in one list and a mask under the
    // same key in the other; the test fills both for chunk 0.
    ASSERT_GE(layer->chunkIndices.Add(0u), 0);
    ASSERT_TRUE(layer->masks.AddKey(0u));
    TerrainLayerMask& mask = layer->masks.GetValueAt(0);
    ASSERT_TRUE(mask.Resize(static_cast<u8>(n)));
    for (u32 k = 0; k < n * n; ++k) {
        // The weights run from 10 to 209 and so fit in a byte. Neighbours differ, so a weight
        // written to the wrong vertex would be noticed.
        mask.SetWeight(k % n, k / n, static_cast<u8>(10 + k % 200));
    }
    // Both the chunk and the layer have to be selected in the tool for the weights to be shown.
    tool->AddOrRemoveTerrainChunk(0, true, false);
    tool->AddOrRemoveMaterialLayer(0, true);
    tool->SetGuideShapeKind(4);

    debug->DrawTerrain(camera);
    ASSERT_EQ(debug->layerVertexBuffers.GetCount(), 1u);
    GFXVertexBuffer* colors = debug->layerVertexBuffers[0];
    const u32 count = colors->GetCount();
    ASSERT_GT(count, 35u);
    ASSERT_LT(count, 100u);
    const u8* data = colors->GetData();
    ASSERT_NE(data, nullptr);
    // The colour bytes hold half the weight, cut to a whole number: weight(0, 0) is 10 / 2 = 5,
    // found in the first and in the fourth byte alike.
    const auto weight = [](u32 i, u32 j) { return static_cast<u8>((10 + (i + 40 * j) % 200) / 2); };
    EXPECT_EQ(data[0], weight(0, 0));
    EXPECT_EQ(data[3], weight(0, 0));
    // Vertex 34 is written by (34, 0) first, then by (1, 1), which wins.
    EXPECT_EQ(data[34 * colors->GetStride()], weight(1, 1));
    // A bracket box for the selected chunk.
    ASSERT_EQ(debug->worldQueue.GetCount(), 1u);
    EXPECT_EQ(debug->worldQueue[0].kind, DebugPrimitive::kBracketBox);
    EXPECT_EQ(debug->worldQueue[0].color, 0x218851FFu);
    debug->DrawQueues();

    // The next pass reuses the buffer.
    debug->DrawTerrain(camera);
    EXPECT_EQ(debug->layerVertexBuffers.GetCount(), 1u);
    // The same pointer as before shows that the buffer was kept for the chunk and filled again,
    // not replaced by a new one.
    EXPECT_EQ(debug->layerVertexBuffers[0], colors);
    debug->DrawQueues();
}

TEST_F(DebugPass, CurveLayersDrawRoadEdgesOnlyForCurvesOfHalfAUnitOrMore) {
    fake_terrain::FlatTerrain* terrain = host->UseFlatTerrain(0.0f, 1, 10.0f);
    ASSERT_NE(terrain, nullptr);
    // Two curves in one layer with a half width of 0.5: the first is 0.4 long, just under the
    // limit of half a unit, the second 3 long.
    fake_terrain::AddCurveLayer(*terrain, {{{0, 0, 0}, {0.2f, 0, 0}, {0.4f, 0, 0}}, {{0, 0, 0}, {3, 0, 0}}}, 0.5f);
    // Packs layer 0, curve 1, point 1, which is the far end of the long curve.
    const u32 point = SceneEditTool::PackCurvePoint(0, 1, 1);
    tool->AddOrRemoveCurvePoint(point, true);

    // No curve layer selected: nothing, not even the selected point.
    debug->DrawTerrain(camera);
    EXPECT_EQ(debug->worldQueue.GetCount(), 0u);

    tool->AddOrRemoveCurveLayer(0, true);
    debug->DrawTerrain(camera);
    std::vector<u32> colors;
    // Comparing the colours in queue order checks the number of primitives, their kinds of mark
    // and their sequence in a single comparison.
    for (u32 i = 0; i < debug->worldQueue.GetCount(); ++i) {
        colors.push_back(debug->worldQueue[i].color);
    }
    const u32 side = 0x8080807F, edge = 0x808022FF, polygon = 0x802280FF, line = 0x228080FF, dot = 0x8022807F;
    const std::vector<u32> expected = {
        // The short curve (0.4): its polygon and its three points.
        polygon, polygon, dot, dot, dot,
        // The long one (3): three steps of road, its polygon, its three
        // lines and its two points.
        side, edge, edge, side, edge, edge, side, edge, edge, polygon, line, line, line, dot, dot,
        // The selected point.
        0x800000FF};
    EXPECT_EQ(colors, expected);
    // The road's side offsets: width along the normal of the step.
    const DebugPrimitive& first = debug->worldQueue[5];
    EXPECT_FLOAT_EQ(first.p[2], 0.5f);
    EXPECT_FLOAT_EQ(first.p[5], -0.5f);
    const DebugPrimitive& selected = debug->worldQueue[debug->worldQueue.GetCount() - 1];
    EXPECT_EQ(selected.kind, DebugPrimitive::kSphere);
    EXPECT_FLOAT_EQ(selected.p[1], 3.0f);
    EXPECT_FLOAT_EQ(selected.p[4], 0.2f);
    debug->DrawQueues();
}

// The device state at each draw of an object overlay.
class OverlayBinder : public GFXProgramBinder {
public:
    // Values are copied at the moment of the draw, since the overlays share one material that is
    // changed again for the next draw.
    struct State {
        const GFXMaterial* material;
        u32 emissive, diffuse, ambient;
        u8 opacity;
        u32 materialFlags;
        const GFXVertexBuffer* colors;
        u8 outline;
        float depthBias;
        u8 fog;
    };
    // Called when the device is about to draw, the one point where the overlay's temporary
    // settings can be seen. Like the other three methods it returns false, so this binder supplies
    // no program.
    bool CommitRenderState(GFXDevice* d) override {
        const GFXMaterial* m = d->BoundMaterial;
        states.push_back({m, m->GetEmissiveColor(), m->GetDiffuseColor(), m->GetAmbientColor(), m->GetOpacity(),
                          m->GetMaterialFlags(), d->BoundColorStream, d->OutlineDraw, d->DepthBias, d->FogEnabled});
        return false;
    }
    bool PrepareVertexStage(GFXDevice*) override { return false; }
    bool PrepareFragmentStage(GFXDevice*) override { return false; }
    bool BindDrawProgram(GFXDevice*) override { return false; }
    std::vector<State> states;
};

TEST_F(DebugPass, ObjectOverlaysDrawTheShapeInOneFlatColour) {
    Object* shape = AddTriangles(*host, 2, {0, 0, -5});
    OverlayBinder binder;
    device->SetProgramBinder(&binder);
    struct Row {
        // lit decides which material colour carries the overlay colour, useColors whether the
        // extra vertex buffer is bound as the colour stream, and flag0x20 is passed on to the
        // material flag of that value.
        bool lit, useColors, flag0x20;
        u32 color;
    };
    const Row rows[] = {{false, false, true, 0x11223344}, {true, true, false, 0x804040FF}};
    GFXVertexBuffer* extra = nullptr;
    // Six vertices match the two separate triangles of the shape, one colour for each vertex.
    ASSERT_TRUE(GFXVertexBuffer::Create(3, 0, 0, 6, &extra));
    for (const Row& row : rows) {
        binder.states.clear();
        EXPECT_TRUE(renderer->DrawObjectOverlay(camera, shape, row.color, true, row.useColors, row.lit, false,
                                                row.flag0x20, 3.0f, extra));
        ASSERT_FALSE(binder.states.empty());
        const OverlayBinder::State& s = binder.states[0];
        EXPECT_EQ(s.material, renderer->passMaterialC);
        // An unlit overlay puts its colour in the emissive slot, a lit one in the diffuse slot,
        // and the other slot is opaque black. The alpha byte also sets the opacity: 0x11223344
        // gives 0x44 = 68.
        EXPECT_EQ(s.emissive, row.lit ? 0x000000FFu : row.color);
        EXPECT_EQ(s.diffuse, row.lit ? row.color : 0x000000FFu);
        EXPECT_EQ(s.ambient, 0x808080FFu);
        EXPECT_EQ(s.opacity, row.color & 0xFF);
        EXPECT_EQ((s.materialFlags & GFXMaterial::kFlag0x20) != 0, row.flag0x20);
        EXPECT_EQ((s.materialFlags & GFXMaterial::kFlag0x800) != 0, row.useColors);
        EXPECT_EQ(s.colors, row.useColors ? extra : nullptr);
        EXPECT_EQ(s.outline, 1);
        EXPECT_FLOAT_EQ(s.depthBias, -3.0f);  // the first pass pulls the offset forward
        EXPECT_EQ(s.fog, 0);
    }
    // The last row drew with vertex colours, so the flag was set during its draw. It must be
    // cleared afterwards, or the next user of this shared material would expect a colour stream.
    EXPECT_EQ(renderer->passMaterialC->GetMaterialFlags() & GFXMaterial::kFlag0x800, 0u);
    // The binder is a local of this test and the colour buffer is released below, so the device
    // must let go of both first.
    device->SetProgramBinder(nullptr);
    device->SetColorStream(nullptr);
    extra->Release();
}

TEST_F(DebugPass, CollidersDrawLitAndOutlinedWhileDisabled) {
    std::vector<graphics_doubles::Triangle> triangle = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    GFXMesh* mesh = graphics_doubles::TriangleMesh::Make({triangle});
    Object* object = host->AddObject(Object::kAttributeShape | Object::kAttributeCollider, {0, 0, -5});
    static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))->SetMesh(mesh);
    // The shape holds the mesh from here on, so the test gives up the reference it got from Make.
    mesh->Release();
    SceneEditHost::Place(object, {0, 0, -5});
    auto* collider = static_cast<ObjectColliderAttributes*>(object->GetAttributes(Object::kAttributeCollider));
    OverlayBinder binder;
    device->SetProgramBinder(&binder);
    tool->SetFlag(8, true);

    for (bool disabled : {false, true}) {
        // Both states run on the same collider, and the outline is the one value expected to
        // differ between them.
        collider->SetDisabled(disabled);
        binder.states.clear();
        Pass();
        ASSERT_FALSE(binder.states.empty()) << disabled;
        EXPECT_EQ(binder.states[0].outline, disabled ? 1 : 0);
        // The colour sits in the diffuse slot and the emissive slot is black, which is how a lit
        // overlay looks in the test before this one.
        EXPECT_EQ(binder.states[0].diffuse, 0x804040FFu);
        EXPECT_EQ(binder.states[0].emissive, 0x000000FFu);
    }
    device->SetProgramBinder(nullptr);
}

TEST_F(DebugPass, DynamicsBodiesShowTheirShapeAndBallJoints) {
    Object* object = Add(0, {0, 0, -5});
    DYNController* body = object->CreateDynamicsController();
    ASSERT_NE(body, nullptr);
    // make is a plain function pointer, which works because the lambdas below capture nothing;
    // kinds lists the primitives the body must queue, in order.
    struct Row {
        const char* name;
        bool (*make)(DYNController*);
        std::vector<u32> kinds;
    };
    const Row rows[] = {
        {"sphere", [](DYNController* c) { return c->CreateSphereBody(0.5f); }, {DebugPrimitive::kSphere}},
        {"box", [](DYNController* c) { return c->CreateBoxBody({1, 2, 3}); },
         {DebugPrimitive::kOrientedBox, DebugPrimitive::kOrientedBracketBox}},
        {"capsule", [](DYNController* c) { return c->CreateCapsuleBody(0.25f, 2.0f, 1); },
         {DebugPrimitive::kCylinder, DebugPrimitive::kSphere, DebugPrimitive::kSphere}},
    };
    tool->SetObjectSelected(object, true);
    for (const Row& row : rows) {
        // Each row gives the same controller a new body, so the drawing has to follow the current
        // shape and not the first one.
        ASSERT_TRUE(row.make(body)) << row.name;
        debug->DrawDynamicsBody(object);
        std::vector<u32> kinds;
        for (u32 i = 0; i < debug->worldQueue.GetCount(); ++i) {
            kinds.push_back(debug->worldQueue[i].kind);
        }
        EXPECT_EQ(kinds, row.kinds) << row.name;
        if (!kinds.empty()) {
            // Not enabled: the red body colour.
            EXPECT_EQ(debug->worldQueue[0].color, 0xFF404088u) << row.name;
        }
        if (row.kinds[0] == DebugPrimitive::kCylinder) {
            // The capsule's ends lie half its length apart along Y.
            EXPECT_FLOAT_EQ(debug->worldQueue[0].p[1], -1.0f);
            // A capsule of length 2 along axis 1 reaches from y = -1 to y = 1 around the object's
            // position. The cylinder's two ends are also where its spheres belong.
            EXPECT_FLOAT_EQ(debug->worldQueue[0].p[4], 1.0f);
        }
        debug->DrawQueues();
    }
    // The capsule of the last row is still the body. Once it is enabled, the colour changes from
    // red to green.
    body->SetEnabled(true);
    ASSERT_TRUE(body->CreateBallJoint(7, nullptr));
    ASSERT_TRUE(body->SetBallJointAnchor(7, {0, 1, 0}));
    debug->DrawDynamicsBody(object);
    ASSERT_GE(debug->worldQueue.GetCount(), 2u);
    EXPECT_EQ(debug->worldQueue[0].color, 0x40FF4088u);
    // The joint comes after the body's own shape, so it is the last entry in the queue. Its line
    // ends at the anchor, one unit up.
    const DebugPrimitive& joint = debug->worldQueue[debug->worldQueue.GetCount() - 1];
    EXPECT_EQ(joint.kind, DebugPrimitive::kLine);
    EXPECT_EQ(joint.color, 0x40FF40FFu);
    EXPECT_FLOAT_EQ(joint.p[4], 1.0f);
    debug->DrawQueues();
}

TEST_F(DebugPass, ManipulatorHandlesAndTheirHeads) {
    struct Row {
        const char* name;
        int drawing;  // 0 move, 1 ground move, 2 rotate, 3 scale
        // The active handle: 1, 2 and 3 stand for X, Y and Z, 4 for all of them and 0 for none.
        u32 active;
        bool offers[3];
        std::vector<u32> heads;  // material slots of the heads, in order
    };
    // Two rules pick a head's material. An axis that is not offered is grey even when all are
    // active, as Y is in the second row; otherwise an active axis is highlighted and the rest keep
    // their own colour. The ground move has no Y handle, so it lists two heads.
    const Row rows[] = {
        {"move, Y active", 0, 2, {true, true, true}, {RD::kMatRed, RD::kMatHighlight, RD::kMatBlue}},
        {"move, all active", 0, 4, {true, false, true}, {RD::kMatHighlight, RD::kMatGrey, RD::kMatHighlight}},
        {"ground move", 1, 0, {true, true, true}, {RD::kMatRed, RD::kMatBlue}},
        {"rotate", 2, 3, {false, true, true}, {RD::kMatGrey, RD::kMatGreen, RD::kMatHighlight}},
        {"scale", 3, 1, {true, true, true}, {RD::kMatHighlight, RD::kMatGreen, RD::kMatBlue}},
    };
    // Indexed by the drawing number of the row. Both move drawings use the arrow.
    const i32 meshOf[4] = {RD::kMeshArrow, RD::kMeshArrow, RD::kMeshPin, RD::kMeshScaleHandle};
    for (const Row& row : rows) {
        recorder->calls.clear();
        const Vector3 at = {1, 2, 3};
        const Quaternion q = Quaternion::Identity();
        const bool* o = row.offers;
        switch (row.drawing) {
            case 0:
                debug->DrawMoveManipulator(at, q, 2.0f, row.active, o[0], o[1], o[2]);
                break;
            case 1:
                debug->DrawGroundMoveManipulator(at, q, 2.0f, row.active, o[0], o[1], o[2]);
                break;
            case 2:
                debug->DrawRotateManipulator(at, q, 2.0f, row.active, o[0], o[1], o[2]);
                break;
            default:
                debug->DrawScaleManipulator(at, q, 2.0f, row.active, o[0], o[1], o[2]);
                break;
        }
        const std::vector<Call> handles = recorder->OfMesh(meshOf[row.drawing]);
        // A handle is drawn in two parts, subset 0 for the stem and subset 1 for the head, so head
        // i is call 2i + 1.
        ASSERT_EQ(handles.size(), 2 * row.heads.size()) << row.name;
        for (size_t i = 0; i < row.heads.size(); ++i) {
            EXPECT_EQ(handles[2 * i].subset, 0u) << row.name;
            EXPECT_EQ(handles[2 * i].material, debug->materials[RD::kMatGreyGlow]) << row.name;
            EXPECT_EQ(handles[2 * i + 1].subset, 1u) << row.name;
            EXPECT_EQ(handles[2 * i + 1].material, debug->materials[row.heads[i]]) << row.name << " head " << i;
            EXPECT_EQ(handles[2 * i].depthWrite, 1) << row.name;
        }
        // Z handle (last): the frame itself, its Z row scaled by the size.
        const Call& z = handles[handles.size() - 1];
        EXPECT_FLOAT_EQ(z.world.m[10], row.drawing == 2 ? 2.0f : 2.0f);
        // Arrows and scale handles get a tenth of the size as thickness, 2.0 x 0.1 = 0.2, while
        // the pin is scaled by the full size across as well.
        EXPECT_FLOAT_EQ(z.world.m[0], row.drawing == 2 ? 2.0f : 0.2f);
        EXPECT_FLOAT_EQ(z.world.m[12], 1.0f);
    }
    // The scale drawing ends with the centre cube.
    const std::vector<Call> cube = recorder->OfMesh(RD::kMeshSolidBox);
    ASSERT_EQ(cube.size(), 1u);
    EXPECT_FLOAT_EQ(cube[0].world.m[0], 0.3f);
    EXPECT_EQ(cube[0].material, debug->materials[RD::kMatGrey]);
}

TEST_F(DebugPass, GuideOutlinesNeedThreePoints) {
    tool->SetGuideShapeKind(2);
    tool->AddOutlineAPoint({0, 0, 0});
    tool->AddOutlineAPoint({1, 0, 0});
    // Two points enclose no area, so nothing may be queued yet. The third point completes a closed
    // outline of three lines, the last of which leads back to the start.
    debug->DrawGuideShapes();
    EXPECT_EQ(debug->worldQueue.GetCount(), 0u);
    tool->AddOutlineAPoint({1, 0, 1});
    debug->DrawGuideShapes();
    ASSERT_EQ(debug->worldQueue.GetCount(), 3u);
    EXPECT_FLOAT_EQ(debug->worldQueue[2].p[2], 1.0f);  // from the last point
    EXPECT_FLOAT_EQ(debug->worldQueue[2].p[3], 0.0f);  // back to the first
    debug->DrawQueues();

    // Kind 1 ignores the outline points still stored in the tool and uses the circle radius: a
    // translucent sphere and then a circle.
    tool->SetGuideShapeKind(1);
    tool->SetCircleRadius(3.0f);
    debug->DrawGuideShapes();
    ASSERT_EQ(debug->worldQueue.GetCount(), 2u);
    EXPECT_EQ(debug->worldQueue[0].kind, DebugPrimitive::kSphere);
    EXPECT_EQ(debug->worldQueue[0].color, 0x80802244u);
    EXPECT_EQ(debug->worldQueue[1].kind, DebugPrimitive::kCircle);
    debug->DrawQueues();
}

TEST_F(DebugPass, AMessageDrawsItsBoxAndTextAndAnEmptyOneNothing) {
    recorder->calls.clear();
    // No message has been set at this point, so neither the box nor the overlay brackets may be
    // recorded.
    debug->DrawMessage();
    EXPECT_TRUE(recorder->calls.empty());

    tool->SetMessage(String("Saved"));
    debug->DrawMessage();
    EXPECT_EQ(recorder->Kinds(), "[RRT]");
    const std::vector<Call> boxes = recorder->Of('R');
    // The black fill has alpha 0x80, about half, and is drawn first, so the scene shows through it
    // and the outline and text lie on top.
    EXPECT_EQ(boxes[0].color, 0x00000080u);
    EXPECT_EQ(boxes[0].filled, 1);
    EXPECT_FLOAT_EQ(boxes[0].radius, 0.05f);
    EXPECT_FLOAT_EQ(boxes[0].min[0], -0.75f);
    EXPECT_FLOAT_EQ(boxes[0].max[1], -0.6f);
    EXPECT_EQ(boxes[1].color, 0xCCCCCCFFu);
    EXPECT_EQ(boxes[1].filled, 0);
    const Call text = recorder->Of('T')[0];
    EXPECT_EQ(text.text, "Saved");
    EXPECT_FLOAT_EQ(text.style.textHeight, 0.45f);
    EXPECT_FLOAT_EQ(text.style.letterSpacing, 0.05f);
    // The text starts 0.15 to the right of the box edge: -0.75 + 0.15 = -0.6.
    EXPECT_FLOAT_EQ(text.min[0], -0.6f);
}

TEST_F(DebugPass, TheAxisIndicatorDrawsThreeLinesAndLabels) {
    tool->SetFlag(25, true);
    recorder->calls.clear();
    debug->DrawAxisIndicator();
    EXPECT_EQ(recorder->Kinds(), "[LLLTTT]");
    const std::vector<Call> lines = recorder->Of('L');
    const std::vector<Call> labels = recorder->Of('T');
    const u32 colors[3] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
    const char* names[3] = {"X", "Y", "Z"};
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].color, colors[i]);
        // The three lines start at the same x, the shared origin of the indicator, whichever way
        // the camera turns them.
        EXPECT_FLOAT_EQ(lines[i].min[0], lines[0].min[0]);
        EXPECT_EQ(labels[i].text, names[i]);
        EXPECT_EQ(labels[i].color, colors[i]);
        EXPECT_NEAR(labels[i].max[0] - labels[i].min[0], 0.05f, 1e-6f);
    }

    // From here on the recorder turns down the request to begin an overlay. The indicator must
    // then give up before its first line, as drawing outside an overlay is not allowed for.
    recorder->refuseOverlay = true;
    recorder->calls.clear();
    debug->DrawAxisIndicator();
    EXPECT_TRUE(recorder->Of('L').empty());
}

}  // namespace

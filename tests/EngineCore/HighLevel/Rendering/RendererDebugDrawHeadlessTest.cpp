// The debug drawing on the software rasteriser, in run mode 0: the grid of
// the frame, then the debug pass of an editing host with sensors, queued
// lines, circles, spheres and boxes, a screen text in the device's default
// font and a move manipulator, against its reference image.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../LowLevel/Graphics/GFXTextureHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "support/DrawProgramTexts.h"
#include "support/GLHeadless.h"
#include "support/FontFileWriter.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/SpecialProgramTexts.h"

namespace {

// Width and height of the headless device, and so of the window image that is read back and
// compared.
constexpr u16 kDebugFrameSize = 256;

// Keeps the kernel, a scene with its edit tool and the objects a test adds alive for one test. The
// tool is never freed here: it goes to the scene together with its destroy function.
class DebugDrawHeadless : public ::testing::Test {
protected:
    // The kernel comes first, because the device and the renderer are both reached through it. A
    // failed ASSERT leaves SetUp at once with the later pointers still null, and TearDown runs
    // even then.
    void SetUp() override {
        GFXDevice::ResetSpecialProgramTexts();
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        ASSERT_TRUE(InitHeadlessDevice(Device(), kDebugFrameSize, kDebugFrameSize));
        Kernel::GetInstance()->SetMainRenderTarget(Device()->DefaultRenderTarget);
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        InstallDrawProgramTexts();
        renderer = Kernel::GetInstance()->GetRenderer();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->debugDraw, nullptr);
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        tool = MEM_NEW(kMemoryTagObjects, SceneEditTool);
        tool->SetScene(scene);
        scene->SetEditTool(tool, &SceneEditTool::Destroy);
    }
    // Takes the setup apart from the outside in: the renderer drops the scene, the scene drops its
    // tool and camera, then the objects and programs go. The kernel is last because Device() asks
    // it for the device.
    void TearDown() override {
        if (renderer != nullptr) {
            renderer->scene = nullptr;
        }
        if (scene != nullptr) {
            scene->SetEditTool(nullptr, nullptr);
            scene->SetActiveCamera(nullptr);
            scene->Release();
        }
        // The fixture holds a reference to each object from CreateObject, so they outlive the
        // scene and are released one by one here.
        for (Object* o : objects) {
            o->Release();
        }
        Device()->ReleaseShaderPrograms();
        RemoveDrawProgramTexts();
        RemoveSpecialProgramTexts();
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }

    // Places the object before it joins the scene, then updates the hierarchy and last the bounds,
    // so that both are computed from the final position and turn.
    Object* Add(u32 kinds, const Vector3& at, const Quaternion& turn = Quaternion::Identity()) {
        Object* o = factory.CreateObject(kinds, 0);
        objects.push_back(o);
        o->SetStateFlag(Object::kStateVisible, true);
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        o->GetTransform().SetRotation(turn, Transform::kSpaceGlobal);
        EXPECT_TRUE(scene->AddObject(o));
        o->UpdateTransformHierarchy(true);
        o->UpdateBoundingBox();
        return o;
    }
    ObjectFactory factory;
    texture_fixture::HeadlessMaker maker;
    // Takes the address of maker, so it has to stay declared after it: members are built from top
    // to bottom and destroyed in reverse.
    kernel_doubles::ScopedServiceMaker installed{&maker};
    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
    SceneEditTool* tool = nullptr;
    std::vector<Object*> objects;
};

TEST_F(DebugDrawHeadless, GridSensorsPrimitivesTextAndManipulatorMatchTheReference) {
    scene->EditEnvironment().BackgroundColor = 0x202830FF;
    Quaternion down;
    // A tilt of 0.2 radians lowers the line of sight by about 7 x tan(0.2) = 1.4 over the 7 units
    // to the origin, so the view centre there is near y = 0.6.
    Quaternion::SetFromEulerAngles(down, -0.2f, 0.0f, 0.0f);
    Object* camera = Add(Object::kAttributeCamera, {0.0f, 2.0f, 7.0f}, down);
    static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))->SetFieldOfView(0.6f);
    scene->SetActiveCamera(camera);

    Object* sensor = Add(Object::kAttributeSensor, {-2.0f, 0.5f, 0.0f});
    auto* sensors = static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor));
    i32 sphere = -1;
    i32 box = -1;
    ASSERT_TRUE(sensors->AddSensor(sphere));
    ASSERT_TRUE(sensors->AddSensor(box));
    sensors->SetSensorSphere(static_cast<u32>(sphere), {{0.0f, 0.0f, 0.0f}, 0.8f});
    sensors->SetSensorShapeType(static_cast<u32>(box), SensorRecord::kShapeBox);
    sensors->SetSensorBox(static_cast<u32>(box), {{1.5f, -0.5f, -0.5f}, {2.5f, 0.5f, 0.5f}});
    // Add computed the bounds while the object had no sensors yet, so they are computed again now
    // that both shapes are set.
    sensor->UpdateBoundingBox();

    tool->SetFlags(0);
    tool->SetFlag(21, true);  // grid
    tool->SetFlag(6, true);   // sensors
    tool->SetGridCellSize(1.0f);
    tool->SetGridCellCount(10);

    RendererDebugDraw* debug = renderer->debugDraw;
    // Colours are packed with red in the highest byte and alpha in the lowest: 0xFFFF00FF is
    // opaque yellow, and 0x4080FFC0 is a blue with alpha 192 of 255.
    debug->AddLine({-3.0f, 0.0f, 2.0f}, {3.0f, 2.0f, 2.0f}, 0xFFFF00FF);
    debug->AddCircle({2.0f, 1.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f, 0x00FFFFFF);
    debug->AddSphere({0.0f, 2.0f, -2.0f}, 0.5f, 0xFF8040FF);
    debug->AddBox({2.5f, 0.0f, 1.0f}, {3.5f, 1.0f, 2.0f}, 0x4080FFC0);
    debug->AddBracketBox({-3.5f, 0.0f, -2.0f}, {-2.5f, 1.0f, -1.0f}, 0xFFFFFFFF);
    debug->AddScreenText("DEBUG 42", {0.0f, 0.85f}, 0.08f, 0xFFFFFFFF);

    // The device's default font for texts drawn without one.
    GFXFont* font = nullptr;
    ASSERT_TRUE(GFXFont::Create(3, &font));
    ASSERT_TRUE(font->LoadFontData(DejaVuSansPath()));
    Device()->HeldResource = font;

    ASSERT_TRUE(renderer->RenderUserView(scene, true));
    // The manipulator as the pass draws it for a selected object.
    debug->scene = scene;
    debug->DrawMoveManipulator({0.0f, 0.5f, 3.0f}, Quaternion::Identity(), 1.0f, 2, true, true, true);
    EXPECT_TRUE(debug->Draw(scene, camera));

    PNGImage image;
    ASSERT_TRUE(ReadWindow(Device(), &image));
    std::string why;
    // The reason for a mismatch is collected in why and printed only when the comparison fails.
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/debug-draw.png", image, &why)) << why;
}

}  // namespace

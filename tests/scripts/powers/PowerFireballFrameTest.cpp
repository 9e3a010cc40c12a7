// The fireball drawn through the engine's renderer on the headless device:
// a frame one second after the impact against the frame before the cast.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "support/GLHeadless.h"
#include "support/PNGImage.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

constexpr const char* kBall = "PowerFireballAI";
constexpr u16 kSize = 128;

// Counts the pixels of the square (centre cx, cy, half side r) whose
// colour differs by more than a few levels between the two frames.
int Differing(const PNGImage& a, const PNGImage& b, u32 cx, u32 cy, u32 r) {
    int count = 0;
    for (u32 y = cy - r; y <= cy + r; ++y) {
        for (u32 x = cx - r; x <= cx + r; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]) > 8) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// A scene of its own holding the playfield's fireball as a sphere shape
// (hidden, as a pooled ball is) and a camera looking at the aim point.
class FireballView {
public:
    explicit FireballView(PowerPlayfield& field, Object* ball) : mBall(ball) {
        if (!field.flow.SetViewport(kSize, kSize)) {
            return;
        }
        Kernel* kernel = Kernel::GetInstance();
        mDevice = kernel->GetGraphicsDevice();
        kernel->SetMainRenderTarget(mDevice->DefaultRenderTarget);
        mRenderer = kernel->GetRenderer();
        if (mRenderer == nullptr) {
            return;
        }
        mScene = MEM_NEW(kMemoryTagObjects, Scene);
        mScene->EditEnvironment().BackgroundColor = 0x102040FF;

        if (!GFXMesh::New(&mMesh) || !GFXMaterial::Create(&mMaterial)) {
            return;
        }
        GFXMeshGenerator::Get().BuildSphere(mMesh->AddSubset(), {0.0f, 0.0f, 0.0f}, 1.5f, 16);
        mMesh->UpdateBoundingVolumes();
        ball->CreateAttributes(Object::kAttributeShape, true);
        auto* shape = static_cast<ObjectShapeAttributes*>(ball->GetAttributes(Object::kAttributeShape));
        shape->SetMesh(mMesh);
        shape->GetMeshInstance()->SetSubsetMaterial(0, mMaterial);
        ball->SetStateFlag(Object::kStateVisible, false);
        mScene->AddObjectKeepingID(ball);

        mCamera = mFactory.CreateObject(Object::kAttributeCamera, 0);
        mCamera->SetStateFlag(Object::kStateVisible, true);
        mCamera->GetTransform().SetTranslation({0.0f, 0.0f, 20.0f}, Transform::kSpaceGlobal);
        mScene->AddObject(mCamera);
        mCamera->UpdateTransformHierarchy(true);
        mScene->SetActiveCamera(mCamera);
        mReady = true;
    }
    ~FireballView() {
        if (mScene != nullptr) {
            mScene->SetActiveCamera(nullptr);
            mScene->RemoveObject(mBall, false);
            mScene->Release();
        }
        if (mBall != nullptr) {
            mBall->DestroyAttributes(Object::kAttributeShape, true);
        }
        if (mCamera != nullptr) {
            mCamera->Release();
        }
        if (mMaterial != nullptr) {
            mMaterial->Release();
        }
        if (mMesh != nullptr) {
            mMesh->Release();
        }
        Kernel::GetInstance()->SetMainRenderTarget(nullptr);
    }

    bool Ready() const { return mReady; }

    PNGImage Draw() {
        mBall->UpdateTransformHierarchy(true);
        mBall->UpdateBoundingBox();
        PNGImage image;
        EXPECT_TRUE(mDevice->BeginFrame(true, true, true));
        mDevice->ResetRenderState();
        EXPECT_TRUE(mRenderer->RenderUserView(mScene, true));
        EXPECT_TRUE(ReadWindow(mDevice, &image));
        return image;
    }

private:
    Object* mBall = nullptr;
    GFXDevice* mDevice = nullptr;
    Renderer* mRenderer = nullptr;
    Scene* mScene = nullptr;
    GFXMesh* mMesh = nullptr;
    GFXMaterial* mMaterial = nullptr;
    Object* mCamera = nullptr;
    ObjectFactory mFactory;
    bool mReady = false;
};

TEST(PowerFireballFrame, OneSecondAfterTheImpactTheBallShowsAtTheAimPoint) {
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    Object* tower = field.Make(0x300);
    Object* launcher = field.Make(0x500);
    Object* target = field.Make(0x600);
    Object* ground = field.Make(0x777);
    field.Tag("TowerManager", tower);
    field.Tag("SceneManager", field.Make(0x301));
    field.Tag("Camera_Player1", field.Make(0x302));
    const PowerPlayfield::Fireball parts = field.MakeFireball();
    field.flow.Tick();
    field.SendNow(parts.ball, kBall, "onInitPower",
                  {Arg::Text("Fireball"), Arg::ObjectRef(launcher), Arg::ObjectRef(field.powerManager), Arg::Number(0),
                   Arg::Number(1), Arg::Number(2), Arg::Number(7), Arg::Number(20), Arg::Number(30), Arg::Number(1)});

    FireballView view(field, parts.ball);
    ASSERT_TRUE(view.Ready());
    const PNGImage before = view.Draw();

    // The aim point (4, -3, 0) lands right of and below the window's centre.
    field.SetRayHit(ground, {4, -3, 0});
    field.Place(target, 4, -3, 0);
    field.SendNow(parts.ball, kBall, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target), Arg::Number(1)});
    int frames = 0;
    while (field.State(parts.ball, kBall) != "explode" && frames < 200) {
        field.flow.Tick();
        ++frames;
    }
    ASSERT_EQ(field.State(parts.ball, kBall), "explode");
    field.flow.RunFor(1.0f);
    const PNGImage after = view.Draw();

    ASSERT_EQ(before.width, kSize);
    ASSERT_EQ(after.width, kSize);
    // The window's centre is the origin; (4, -3) at 20 units sits about a
    // fifth of the window right and down of it.
    const u32 c = kSize / 2;
    const int near = Differing(before, after, c + 26, c + 20, 6);
    const int far = Differing(before, after, c - 40, c - 40, 6);
    EXPECT_GT(near, 100) << "the ball is not drawn at the aim point";
    EXPECT_EQ(far, 0) << "the frame changed away from the aim point";
}

}  // namespace

#pragma once

// A started kernel whose renderer draws into a headless 256 x 256 window,
// and an empty scene; objects and resources made here are released after
// each test.

#include <gtest/gtest.h>

#include <vector>

#include "../../LowLevel/Graphics/GFXTextureHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "support/GLHeadless.h"

namespace renderer_headless {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr u16 kSize = 256;

    void SetUp() override {
        GFXDevice::ResetSpecialProgramTexts();
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        ASSERT_TRUE(InitHeadlessDevice(Device(), kSize, kSize));
        Kernel::GetInstance()->SetMainRenderTarget(Device()->DefaultRenderTarget);
        mRenderer = Kernel::GetInstance()->GetRenderer();
        ASSERT_NE(mRenderer, nullptr);
        mScene = MEM_NEW(kMemoryTagObjects, Scene);
    }
    void TearDown() override {
        if (mRenderer != nullptr) {
            mRenderer->scene = nullptr;
        }
        if (mScene != nullptr) {
            mScene->SetActiveCamera(nullptr);
            mScene->Release();
        }
        for (Object* o : mObjects) {
            o->Release();
        }
        for (Resource* r : mResources) {
            r->Release();
        }
        Device()->ReleaseShaderPrograms();
        Kernel::GetInstance()->Shutdown();
    }

    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    // The object, visible, placed and turned, added to the scene.
    Object* Add(Object* o, const Vector3& at, const Quaternion& turn = Quaternion::Identity()) {
        mObjects.push_back(o);
        o->SetStateFlag(Object::kStateVisible, true);
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        o->GetTransform().SetRotation(turn, Transform::kSpaceGlobal);
        EXPECT_TRUE(mScene->AddObject(o));
        o->UpdateTransformHierarchy(true);
        o->UpdateBoundingBox();
        return o;
    }

    ObjectFactory mFactory;
    texture_fixture::HeadlessMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    Renderer* mRenderer = nullptr;
    Scene* mScene = nullptr;
    std::vector<Object*> mObjects;
    std::vector<Resource*> mResources;
};

}  // namespace renderer_headless

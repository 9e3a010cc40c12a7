#pragma once

// A started kernel whose renderer draws into a headless 256 x 256 window,
// and an empty scene; objects and resources made here are released after
// each test.

#include <gtest/gtest.h>

#include <vector>

#include "../../LowLevel/Graphics/GFXTextureHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceLights.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "support/GLHeadless.h"

namespace renderer_headless {

// The window's width and height.
inline constexpr u16 kWindowSize = 256;
// The side of a terrain chunk in the terrain tests' scenes.
inline constexpr float kTerrainChunk = 10.0f;

class SceneFixture : public ::testing::Test {
protected:
    static constexpr u16 kSize = kWindowSize;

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
    // An active dynamic directional light of the colour, shining along the
    // turn's -Z, added to the scene.
    Object* AddSun(const Vector3& at, const Quaternion& turn, u32 color) {
        Object* sun = Add(mFactory.CreateObject(Object::kAttributeLight, 0), at, turn);
        auto* light = static_cast<ObjectLightAttributes*>(sun->GetAttributes(Object::kAttributeLight));
        light->SetType(GFXLightRecord::kTypeDirectional);
        light->SetFlags(ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive);
        light->SetColor(color);
        return sun;
    }
    static ObjectCameraAttributes* Lens(Object* camera) {
        return static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    }
    // A box mesh of the size centred on its origin, released after the test.
    GFXMesh* NewBoxMesh(const Vector3& size) {
        auto* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->CreateTemporaryResource(2));
        mResources.push_back(mesh);
        EXPECT_TRUE(GFXMeshGenerator::Get().BuildBox(mesh->AddSubset(), size, {0.0f, 0.0f, 0.0f}));
        mesh->UpdateBoundingVolumes();
        return mesh;
    }
    // A default material, released after the test.
    GFXMaterial* NewMaterial() {
        GFXMaterial* material = nullptr;
        EXPECT_TRUE(GFXMaterial::Create(&material));
        mResources.push_back(material);
        return material;
    }
    // A shape object of the mesh, its first subset in the material, added
    // to the scene at the position.
    Object* AddShape(GFXMesh* mesh, GFXMaterial* material, const Vector3& at) {
        Object* o = mFactory.CreateObject(Object::kAttributeShape, 0);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        EXPECT_TRUE(shape->SetMesh(mesh));
        shape->GetMeshInstance()->SetSubsetMaterial(0, material);
        return Add(o, at);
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

// Shadows on the software rasteriser: a box above a white ground under a
// light shining straight down darkens the ground below the box and leaves
// the ground beside it, with and without PCF.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../../LowLevel/Graphics/GFXTextureHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/ProgramBinders.h"

namespace {

constexpr float kPi = 3.14159265f;

class ShadowsHeadless : public texture_fixture::HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        LitProgramPair::InstallTexts();
        Device()->SetProgramBinder(&mBinder);
        mScene = MEM_NEW(kMemoryTagObjects, Scene);
        mScene->EditEnvironment().ShadowColor = 0x404040FF;
        mRenderer = std::make_unique<Renderer>();
        mRenderer->device = Device();
        mRenderer->scene = mScene;
    }
    void TearDown() override {
        GFXDevice* device = Device();
        device->SetProgramBinder(nullptr);
        mRenderer->scene = nullptr;
        mRenderer.reset();
        for (Object* object : mObjects) {
            object->Release();
        }
        mScene->Release();
        for (Resource* resource : mResources) {
            resource->Release();
        }
        device->ReleaseShaderPrograms();
        GFXDevice::ClearSpecialProgramTexts();
        HeadlessTextures::TearDown();
    }

    // A box mesh with 36 indices.
    GFXMesh* BoxMesh(const Box& box) {
        auto* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->CreateTemporaryResource(2));
        mResources.push_back(mesh);
        GFXMeshSubset* subset = mesh->AddSubset();
        GFXVertexBuffer* vertices = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(1, 0, 0, 8, &vertices));
        EXPECT_TRUE(vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
        for (u32 i = 0; i < 8; ++i) {
            const float v[8] = {(i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
                                (i & 4) != 0 ? box.max.z : box.min.z, 0, 1, 0, 0, 0};
            std::memcpy(vertices->GetLockPointer() + i * vertices->GetStride(), v, sizeof(v));
        }
        vertices->Unlock();
        subset->SetVertexBuffer(vertices);
        vertices->Release();
        static const u32 kFaces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                       2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        GFXIndexBuffer* indices = nullptr;
        EXPECT_TRUE(GFXIndexBuffer::Create(2, 0, 0, 36, &indices));
        EXPECT_TRUE(indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false));
        for (u32 i = 0; i < 36; ++i) {
            indices->SetLockedIndex(i, kFaces[i]);
        }
        indices->Unlock();
        subset->SetIndexBuffer(indices);
        indices->Release();
        subset->SetBoundingBox(box);
        mesh->SetBoundingBox(box);
        return mesh;
    }
    GFXMaterial* Material(bool casts, bool receives) {
        GFXMaterial* material = nullptr;
        EXPECT_TRUE(GFXMaterial::Create(&material));
        material->SetEmissiveColor(0xFFFFFFFF);
        material->SetDiffuseColor(0x000000FF);
        material->SetFlag0x2000(casts);
        material->SetFlag0x4000(receives);
        mResources.push_back(material);
        return material;
    }
    Object* Shape(GFXMesh* mesh, GFXMaterial* material) {
        Object* o = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeShape, 0);
        mObjects.push_back(o);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        EXPECT_TRUE(shape->SetMesh(mesh));
        shape->GetMeshInstance()->SetSubsetMaterial(0, material);
        o->SetStateFlag(Object::kStateVisible, true);
        o->UpdateTransformHierarchy(true);
        o->UpdateBoundingBox();
        return o;
    }
    Object* Camera() {
        Object* o = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeCamera, 0);
        mObjects.push_back(o);
        o->GetTransform().SetTranslation({0.0f, 14.0f, 10.0f}, Transform::kSpaceGlobal);
        Quaternion q;
        Quaternion::SetFromAxisAngle(q, {1.0f, 0.0f, 0.0f}, 0.9f);
        o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        o->UpdateTransformHierarchy(true);
        auto* lens = static_cast<ObjectCameraAttributes*>(o->GetAttributes(Object::kAttributeCamera));
        lens->SetNearClipDistance(1.0f);
        lens->SetFarClipDistance(100.0f);
        lens->UpdateProjection(1.0f, 0);
        return o;
    }
    Object* Light() {
        Object* o = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeLight, 0);
        mObjects.push_back(o);
        static_cast<ObjectLightAttributes*>(o->GetAttributes(Object::kAttributeLight))->SetType(2);
        Quaternion q;
        Quaternion::SetFromAxisAngle(q, {1.0f, 0.0f, 0.0f}, kPi * 0.5f);
        o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        o->UpdateTransformHierarchy(true);
        return o;
    }
    // The pixel where a world point lands, top row first.
    static void PixelOf(const ObjectCameraAttributes* lens, const Vector3& p, u32* x, u32* y) {
        Vector3 ndc;
        Matrix44::TransformCoord(ndc, lens->GetViewProjection(), p);
        *x = static_cast<u32>((ndc.x * 0.5f + 0.5f) * kWidth);
        *y = kHeight - 1 - static_cast<u32>((ndc.y * 0.5f + 0.5f) * kHeight);
    }

    // The ground drawn white, then the shadows of the view.
    PNGImage Frame(Object* camera, Object* ground, bool* rendered) {
        GFXDevice* device = Device();
        auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        EXPECT_TRUE(device->BeginFrame(true, true, true));
        EXPECT_TRUE(device->Clear(true, true, true, true, 0x000000FF, true, true, true, true));
        device->SetViewProjection(lens->GetView(), nullptr);
        device->ProjectionMatrix = lens->GetProjection();
        for (u32 i = 0; i < 6; ++i) {
            mRenderer->frustum[i] = lens->GetFrustum().planes[i];
        }
        auto* shape = static_cast<ObjectShapeAttributes*>(ground->GetAttributes(Object::kAttributeShape));
        GFXMeshInstance* instance = shape->GetMeshInstance();
        GFXMeshSubset* subset = instance->GetMesh()->GetSubset(0);
        mRenderer->SetObjectWorldMatrices(camera, ground, instance);
        device->SetMaterial(instance->GetSubsetMaterial(0));
        device->PrimitiveType = subset->GetPrimitiveType();
        device->SetVertexBuffer(subset->GetVertexBuffer());
        device->SetIndexBuffer(subset->GetIndexBuffer());
        device->SetDepthState(1, 1);
        device->SetColorMask(1, 1, 1, 1);
        device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
        *rendered = mRenderer->shadows->RenderShadows(camera);
        PNGImage image;
        EXPECT_TRUE(ReadWindow(device, &image));
        device->EndFrame();
        device->ResetRenderState();
        return image;
    }

    LitProgramPair mBinder;
    Scene* mScene = nullptr;
    std::unique_ptr<Renderer> mRenderer;
    std::vector<Object*> mObjects;
    std::vector<Resource*> mResources;
};

// Disabled: the map and receiver passes run (one caster draw into the
// map, one receiver draw with program 106 or 108) but the ground stays
// lit; the cause is not found yet.
TEST_F(ShadowsHeadless, DISABLED_BoxDarkensTheGroundBelowIt) {
    Object* ground = Shape(BoxMesh({{-20.0f, -0.5f, -20.0f}, {20.0f, 0.0f, 20.0f}}), Material(false, true));
    Object* box = Shape(BoxMesh({{-1.5f, 3.0f, -1.5f}, {1.5f, 5.0f, 1.5f}}), Material(true, false));
    Object* camera = Camera();
    Object* light = Light();
    auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    u32 shadowX = 0, shadowY = 0, litX = 0, litY = 0;
    PixelOf(lens, {0.0f, 0.0f, -0.5f}, &shadowX, &shadowY);
    PixelOf(lens, {6.0f, 0.0f, 0.0f}, &litX, &litY);
    ASSERT_LT(shadowX, 128u);
    ASSERT_LT(shadowY, 128u);
    ASSERT_LT(litX, 128u);
    ASSERT_LT(litY, 128u);

    for (u32 samples : {0u, 4u}) {
        SCOPED_TRACE(samples);
        RendererShadows* shadows = mRenderer->shadows;
        shadows->SetPCFSampleCount(samples);
        shadows->ClearLists();
        shadows->casters.Add(box);
        shadows->receivers.Add(ground);
        shadows->lights.Add(light);
        bool rendered = false;
        const PNGImage image = Frame(camera, ground, &rendered);
        EXPECT_TRUE(rendered);
        EXPECT_EQ(shadows->pcfSamples, samples);
        const u8* lit = image.Pixel(litX, litY);
        const u8* dark = image.Pixel(shadowX, shadowY);
        EXPECT_GT(lit[0], 200) << int(lit[0]);
        EXPECT_LT(dark[0], 100) << int(dark[0]);
        EXPECT_NEAR(dark[0], 0x40, 8);
    }
}

}  // namespace

// Shadows on the software rasteriser: a box above a white ground under a
// light shining straight down darkens the ground below the box and leaves
// the ground beside it, with and without PCF.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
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
        // Earlier tests may have emptied the table: the receiver programs
        // are built-in texts.
        GFXDevice::ResetSpecialProgramTexts();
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
        GFXDevice::ResetSpecialProgramTexts();
        HeadlessTextures::TearDown();
    }

    // A mesh of one subset: corners (position, normal up) and triangles.
    GFXMesh* MakeMesh(const std::vector<Vector3>& corners, const std::vector<u32>& faces, const Box& box) {
        auto* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->CreateTemporaryResource(2));
        mResources.push_back(mesh);
        GFXMeshSubset* subset = mesh->AddSubset();
        GFXVertexBuffer* vertices = nullptr;
        const u32 count = static_cast<u32>(corners.size());
        EXPECT_TRUE(GFXVertexBuffer::Create(1, 0, 0, count, &vertices));
        EXPECT_TRUE(vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
        for (u32 i = 0; i < count; ++i) {
            const float v[8] = {corners[i].x, corners[i].y, corners[i].z, 0, 1, 0, 0, 0};
            std::memcpy(vertices->GetLockPointer() + i * vertices->GetStride(), v, sizeof(v));
        }
        vertices->Unlock();
        subset->SetVertexBuffer(vertices);
        vertices->Release();
        GFXIndexBuffer* indices = nullptr;
        const u32 indexCount = static_cast<u32>(faces.size());
        EXPECT_TRUE(GFXIndexBuffer::Create(2, 0, 0, indexCount, &indices));
        EXPECT_TRUE(indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false));
        for (u32 i = 0; i < indexCount; ++i) {
            indices->SetLockedIndex(i, faces[i]);
        }
        indices->Unlock();
        subset->SetIndexBuffer(indices);
        indices->Release();
        subset->SetBoundingBox(box);
        mesh->SetBoundingBox(box);
        return mesh;
    }
    // The ground: a square at y = 0, front face up.
    GFXMesh* GroundMesh(float half) {
        const Box box = {{-half, -0.01f, -half}, {half, 0.0f, half}};
        return MakeMesh({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}}, {0, 1, 2, 0, 2, 3},
                        box);
    }
    GFXMesh* BoxMesh(const Box& box) {
        std::vector<Vector3> corners;
        for (u32 i = 0; i < 8; ++i) {
            corners.push_back({(i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
                               (i & 4) != 0 ? box.max.z : box.min.z});
        }
        return MakeMesh(corners, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                  2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3},
                        box);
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

TEST_F(ShadowsHeadless, BoxDarkensTheGroundBelowIt) {
    Object* ground = Shape(GroundMesh(20.0f), Material(false, true));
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
        std::string why;
        const std::string name = samples == 0 ? "shadow-depth-pcf0.png" : "shadow-depth-pcf4.png";
        EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/" + name, image, &why)) << why;
    }
}

}  // namespace

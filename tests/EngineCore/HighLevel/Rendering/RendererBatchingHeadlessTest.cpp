// Batched runs on the software rasteriser: 200 small boxes of one material
// drawn by the opaque pass as one GL draw (or one per run when the buffers
// are smaller), matching the frame drawn box by box.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../../LowLevel/Graphics/GFXTextureHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/GLRecorder.h"
#include "support/ProgramBinders.h"

namespace {

// Builds the scene by hand: boxes become draw items in the renderer's opaque list, and Frame draws
// that list and reads the window back. The fixture owns the instances, objects and resources,
// since the items refer to them by plain pointers.
class RendererBatchingHeadless : public texture_fixture::HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        LitProgramPair::InstallTexts();
        Device()->SetProgramBinder(&mBinder);
        mRenderer = std::make_unique<Renderer>();
        mRenderer->device = Device();
    }
    void TearDown() override {
        GFXDevice* device = Device();
        // The binder is a member of this fixture, so the device has to let go of it before the
        // fixture ends.
        device->SetProgramBinder(nullptr);
        // The order runs from user to used: the items point at instances, objects and materials,
        // and the instances point at meshes. Each list is emptied before the things it refers to
        // are released.
        mRenderer->opaqueItems.Clear(true);
        mRenderer->ReleaseBatchBuffers();
        mRenderer.reset();
        mInstances.clear();
        for (Object* object : mObjects) {
            object->Release();
        }
        for (Resource* resource : mResources) {
            resource->Release();
        }
        device->ReleaseShaderPrograms();
        GFXDevice::ClearSpecialProgramTexts();
        HeadlessTextures::TearDown();
    }

    // A box of 8 corners and 36 indices around the centre, in clip space.
    GFXMeshInstance* Box(GFXMaterial* material, float x, float y, float half) {
        auto* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->CreateTemporaryResource(2));
        mResources.push_back(mesh);
        GFXMeshSubset* subset = mesh->AddSubset();
        GFXVertexBuffer* vertices = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(1, 0, 0, 8, &vertices));
        EXPECT_TRUE(vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
        // The three low bits of i choose the signs of x, y and z. Corner 5 is binary 101, which
        // gives (+, -, +).
        for (u32 i = 0; i < 8; ++i) {
            const float sx = (i & 1) != 0 ? 1.0f : -1.0f;
            const float sy = (i & 2) != 0 ? 1.0f : -1.0f;
            const float sz = (i & 4) != 0 ? 1.0f : -1.0f;
            // Position, normal (0, 0, 1) and UV (0, 0) are written as one block of 32 bytes, so
            // this relies on format 1 storing them in that order from the start of each vertex.
            const float v[8] = {x + sx * half, y + sy * half, sz * half, 0, 0, 1, 0, 0};
            std::memcpy(vertices->GetLockPointer() + i * vertices->GetStride(), v, sizeof(v));
        }
        vertices->Unlock();
        subset->SetVertexBuffer(vertices);
        // The subset has the buffer now, so the local reference is given up. The index buffer
        // below is handled the same way.
        vertices->Release();
        // Six faces of two triangles each give 36 indices. The first six use corners 0 to 3, whose
        // third bit is clear, so they form the face at z = -half.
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
        auto instance = std::make_unique<GFXMeshInstance>();
        instance->SetMesh(mesh);
        instance->SetSubsetMaterial(0, material);
        mInstances.push_back(std::move(instance));
        return mInstances.back().get();
    }
    // The diffuse colour is black, so the visible colour comes from the emissive value and does
    // not depend on lighting.
    GFXMaterial* Material(u32 emissive) {
        GFXMaterial* material = nullptr;
        EXPECT_TRUE(GFXMaterial::Create(&material));
        material->SetEmissiveColor(emissive);
        material->SetDiffuseColor(0x000000FF);
        mResources.push_back(material);
        return material;
    }
    // The item takes its material from the instance, so Box must have set it on subset 0 before
    // this call.
    void Add(GFXMeshInstance* instance) {
        Object* object = ObjectFactory::GetCurrent()->CreateObject(0, 0);
        mObjects.push_back(object);
        const DrawItem item = {
            DrawItem::kKindBatchable, 1, 0, object, instance->GetSubsetMaterial(0), instance, 0, 1.0f, 0.5f, 1.0f};
        mRenderer->opaqueItems.Add(item);
    }
    // The opaque pass in a frame of its own; GL draws counted.
    PNGImage Frame(u32* draws) {
        GFXDevice* device = Device();
        EXPECT_TRUE(device->BeginFrame(true, true, true));
        EXPECT_TRUE(device->Clear(true, true, false, true, 0x000000FF, true, true, true, true));
        // With view, projection and world all identity, the box coordinates reach the rasteriser
        // unchanged as clip space.
        device->SetViewProjection(Matrix44::Identity(), nullptr);
        device->ProjectionMatrix = Matrix44::Identity();
        device->SetWorldMatrices(Matrix44::Identity(), nullptr);
        {
            // The recorder lives only around the opaque pass, so drawing done by the clear or the
            // readback is not counted. KeepOnly drops the other GL calls, which makes the number
            // of recorded calls the number of draws.
            GLRecorder recorder(GLRecorder::kDriver);
            recorder.KeepOnly({"glDrawArrays", "glDrawElements"});
            EXPECT_TRUE(mRenderer->DrawOpaqueObjects(nullptr, true));
            *draws = static_cast<u32>(recorder.Calls().size());
        }
        PNGImage image;
        // The pixels are read before EndFrame, while the frame is still open.
        EXPECT_TRUE(ReadWindow(device, &image));
        device->EndFrame();
        device->ResetRenderState();
        return image;
    }

    LitProgramPair mBinder;
    std::unique_ptr<Renderer> mRenderer;
    std::vector<std::unique_ptr<GFXMeshInstance>> mInstances;
    std::vector<Object*> mObjects;
    std::vector<Resource*> mResources;
};

TEST_F(RendererBatchingHeadless, TwoHundredBoxesOfOneMaterialMatchTheUnbatchedFrame) {
    GFXMaterial* material = Material(0xC08040FF);
    // The grid has 20 columns and 10 rows. Box 21 lands in column 1, row 1, at (-0.855, -0.72).
    // Boxes are 0.06 wide and at least 0.095 apart, so none overlap and draw order cannot change
    // the picture.
    for (u32 i = 0; i < 200; ++i) {
        const float x = -0.95f + 0.095f * static_cast<float>(i % 20);
        const float y = -0.9f + 0.18f * static_cast<float>(i / 20);
        Add(Box(material, x, y, 0.03f));
    }
    mRenderer->SetBatchingEnabled(false);
    u32 draws = 0;
    const PNGImage reference = Frame(&draws);
    EXPECT_EQ(draws, 200u);
    // Two blank frames would match as well, so the reference must first show boxes. Their red is
    // 0xC0, or 192, well above the limit of 100.
    u32 lit = 0;
    for (u32 y = 0; y < reference.height; ++y) {
        for (u32 x = 0; x < reference.width; ++x) {
            lit += reference.Pixel(x, y)[0] > 100 ? 1 : 0;
        }
    }
    ASSERT_GT(lit, 1000u);

    // Indices run out before vertices, at 36 against 8 per box. With 2,048 slots a run ends once
    // 1,792 are filled: 49 boxes give 1,764 and the 50th gives 1,800, so 200 boxes take 4 draws.
    // With 8,192 slots all 7,200 indices fit below the limit of 7,936, hence one draw.
    const struct {
        const char* name;
        u32 capacity;
        u32 draws;
    } cases[] = {{"buffers for every box", 8192, 1}, {"default buffers: a run per 50 boxes", 2048, 4}};
    mRenderer->SetBatchingEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CreateBatchBuffers keeps buffers that exist already, so a new capacity takes effect only
        // after they are released.
        mRenderer->ReleaseBatchBuffers();
        mRenderer->batchVertexCapacity = c.capacity;
        mRenderer->batchIndexCapacity = c.capacity;
        ASSERT_TRUE(mRenderer->CreateBatchBuffers());
        const PNGImage image = Frame(&draws);
        EXPECT_EQ(draws, c.draws);
        ASSERT_EQ(image.width, reference.width);
        ASSERT_EQ(image.height, reference.height);
        u32 beyond = 0;
        for (u32 y = 0; y < image.height; ++y) {
            for (u32 x = 0; x < image.width; ++x) {
                for (u32 k = 0; k < 4; ++k) {
                    // A channel may differ by up to 2 levels, which leaves room for rounding when
                    // positions are transformed on the CPU. Misses are counted so that a bad frame
                    // gives one failure, not thousands.
                    beyond += std::abs(image.Pixel(x, y)[k] - reference.Pixel(x, y)[k]) > 2 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(beyond, 0u);
    }
}

}  // namespace

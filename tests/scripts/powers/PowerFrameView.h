#pragma once

// PowerFrameView: a scene of its own, drawn through the kernel's renderer
// on the headless device of a power playfield, holding playfield objects
// (given shapes here where the engine would load them) and a camera at a
// point looking down -Z. The view owns its renderer and leaves the kernel
// without a main target. The objects keep their ids, so the power models
// move and hide what is drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "PowerEmitters.h"
#include "support/GLHeadless.h"
#include "support/PNGImage.h"
#include "support/PowerPlayfield.h"

// Runtime meshes need the mesh class, which the flow host's kernel does not
// register; registered for the holder's life.
struct RuntimeMeshClass {
    RuntimeMeshClass() { ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New); }
    ~RuntimeMeshClass() { ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr); }
};

class PowerFrameView {
public:
    static constexpr u16 kSize = 128;

    PowerFrameView(PowerPlayfield& field, const Vector3& cameraAt) {
        if (!field.flow.SetViewport(kSize, kSize)) {
            return;
        }
        Kernel* kernel = Kernel::GetInstance();
        mDevice = kernel->GetGraphicsDevice();
        kernel->SetMainRenderTarget(mDevice->DefaultRenderTarget);
        // A renderer of its own: the kernel would keep one past the
        // playfield's device.
        mRenderer = MEM_NEW(kMemoryTagNone, Renderer);
        if (mRenderer == nullptr || !mRenderer->IsComplete() || !GFXMaterial::Create(&mMaterial)) {
            return;
        }
        mScene = MEM_NEW(kMemoryTagObjects, Scene);
        mScene->EditEnvironment().BackgroundColor = 0x102040FF;
        camera = mFactory.CreateObject(Object::kAttributeCamera, 0);
        camera->SetStateFlag(Object::kStateVisible, true);
        camera->GetTransform().SetTranslation(cameraAt, Transform::kSpaceGlobal);
        mScene->AddObject(camera);
        camera->UpdateTransformHierarchy(true);
        mScene->SetActiveCamera(camera);
        mReady = true;
    }
    ~PowerFrameView() {
        if (mScene != nullptr) {
            mScene->SetActiveCamera(nullptr);
            for (Object* o : mShown) {
                mScene->RemoveObject(o, false);
            }
            mScene->Release();
        }
        for (Object* o : mShaped) {
            o->DestroyAttributes(Object::kAttributeShape, true);
        }
        mEmitters.Clear();
        if (camera != nullptr) {
            camera->Release();
        }
        for (GFXMesh* mesh : mMeshes) {
            mesh->Release();
        }
        if (mMaterial != nullptr) {
            mMaterial->Release();
        }
        MEM_DELETE(mRenderer);
        Kernel::GetInstance()->SetMainRenderTarget(nullptr);
    }

    bool Ready() const { return mReady; }
    // The view's scene (the flood draws its ocean).
    Scene* GetScene() const { return mScene; }
    GFXMaterial* Material() const { return mMaterial; }

    // The object drawn in the scene.
    void Show(Object* o) {
        mScene->AddObjectKeepingID(o);
        mShown.push_back(o);
    }
    // A shape whose mesh is a sphere of that radius in the view's
    // material; hidden, as a pooled object is.
    void GiveSphere(Object* o, float radius) {
        GFXMesh* mesh = GiveShape(o);
        if (mesh != nullptr) {
            GFXMeshGenerator::Get().BuildSphere(mesh->AddSubset(), {0.0f, 0.0f, 0.0f}, radius, 16);
            mesh->UpdateBoundingVolumes();
            Shape(o)->GetMeshInstance()->SetSubsetMaterial(0, mMaterial);
        }
        o->SetStateFlag(Object::kStateVisible, false);
    }
    // A shape with an empty mesh (a runtime mesh replaces it).
    GFXMesh* GiveShape(Object* o) {
        GFXMesh* mesh = nullptr;
        if (!GFXMesh::New(&mesh)) {
            return nullptr;
        }
        mMeshes.push_back(mesh);
        o->CreateAttributes(Object::kAttributeShape, true);
        Shape(o)->SetMesh(mesh);
        mShaped.push_back(o);
        return mesh;
    }
    static ObjectShapeAttributes* Shape(Object* o) {
        return static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
    }

    // ---- particle effects ----
    // Effect emitters on the object, one per system, in order; the view
    // keeps the systems (PowerEmitters).
    ObjectSfxAttributes* GiveEmitters(Object* o, const std::vector<GFXParticleSystem*>& systems) {
        return mEmitters.Give(o, systems);
    }
    // Steps the effects given by GiveEmitters by dt, as a game frame does
    // after its models.
    void StepEffects(float dt) { mEmitters.Step(dt); }

    PNGImage Draw() {
        for (Object* o : mShown) {
            o->UpdateTransformHierarchy(true);
            o->UpdateBoundingBox();
        }
        PNGImage image;
        EXPECT_TRUE(mDevice->BeginFrame(true, true, true));
        mDevice->ResetRenderState();
        EXPECT_TRUE(mRenderer->RenderUserView(mScene, true));
        EXPECT_TRUE(ReadWindow(mDevice, &image));
        return image;
    }

    // Pixels of the square (centre cx, cy, half side r) whose colour
    // differs by more than a few levels between the frames.
    static int Differing(const PNGImage& a, const PNGImage& b, u32 cx, u32 cy, u32 r) {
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

    Object* camera = nullptr;

private:
    GFXDevice* mDevice = nullptr;
    Renderer* mRenderer = nullptr;
    Scene* mScene = nullptr;
    GFXMaterial* mMaterial = nullptr;
    ObjectFactory mFactory;
    std::vector<GFXMesh*> mMeshes;
    std::vector<Object*> mShown;
    std::vector<Object*> mShaped;
    PowerEmitters mEmitters;
    bool mReady = false;
};

// A lightning bolt's renderer shown in the view: its runtime mesh drawn with
// the view's material (the bolt's are data the pack brings) and seen from
// the view's camera, its line renderer straight (no random start or
// segments, so checks can look down the window's middle), then the bolt's
// own model attached and a frame run. Call under ASSERT_NO_FATAL_FAILURE.
inline void SetUpStraightBolt(PowerPlayfield& field, PowerFrameView& view, Object* bolt, Object* renderer) {
    view.GiveShape(renderer);
    view.Show(renderer);
    field.flow.OverrideSlot(ScriptAPI::Slot::shape_overrideMeshSubsetMaterial,
                            [&view, renderer](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
                                if (count >= 2) {
                                    PowerFrameView::Shape(renderer)->GetMeshInstance()->SetSubsetMaterial(
                                        static_cast<u32>(arguments[1].ToNumber()), view.Material());
                                }
                                return 0;
                            });
    field.flow.OverrideSlot(ScriptAPI::Slot::user_getActiveCamera,
                            [&field, &view](i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
                                results[0] = field.Handle(view.camera);
                                return 1;
                            });
    field.AttachModel(renderer, "LineRenderer");
    for (const char* spread : {"nStartPointRandomX", "nStartPointRandomZ", "nInacurracy"}) {
        ASSERT_TRUE(field.SetVar(renderer, "LineRenderer", spread, PowerPlayfield::Arg::Number(0)));
    }
    field.AttachModel(bolt, "PowerBoltAI");
    field.flow.Tick();
}

// About 6.7 pixels a unit at 20 units from the camera.
inline constexpr float kPixelsPerUnit = 20.0f / 3.0f;

// The frame column (or row, vertical) of a coordinate 20 units before the
// camera, the centre at 0.
inline u32 Pixel(float v, bool vertical) {
    const float c = static_cast<float>(PowerFrameView::kSize / 2);
    return static_cast<u32>(std::lround(vertical ? c - v * kPixelsPerUnit : c + v * kPixelsPerUnit));
}

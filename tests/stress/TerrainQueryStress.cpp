// The terrain's height queries from the particle updater's thread while
// the main thread saves, copies into and reloads the terrain, each of which
// waits for the updater to be idle first, and while it runs the terrain's
// per-frame step (chunk tree and vegetation) for a moving camera. Run under
// ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/MemoryFile.h"

namespace {

// The terrain the emitters' steps read, as particles colliding with the
// ground do.
const Terrain* gQueried = nullptr;
// Atomic because the steps add to it on the worker thread while the tests read it on the main
// thread.
std::atomic<u32> gReads{0};

// Each step queries the terrain behind gQueried, which is a plain pointer: the tests set it before
// the first Update and clear it only after the worker is deleted. Simulate does not check it for
// null.
class TerrainReadingEmitter : public GFXParticleSystemInstance {
protected:
    bool Simulate(float) override {
        float sum = 0.0f;
        // 32 points in 8 columns and 4 rows. Point 31 lies at x = 7 * 7.3 = 51.1 and z = 3 * 11.1
        // = 33.3, so the queries cross chunk borders in both directions and touch four of the nine
        // chunks.
        for (u32 i = 0; i < 32; ++i) {
            float height = 0.0f;
            Vector3 normal = {0.0f, 0.0f, 0.0f};
            const float x = static_cast<float>(i % 8) * 7.3f;
            const float z = static_cast<float>(i / 8) * 11.1f;
            if (gQueried->GetHeightAndNormalAt(x, z, height, normal)) {
                sum += height + normal.y;
            }
        }
        // A step counts only if its sum is finite, so a NaN or infinite height or normal does not
        // pass as a good read.
        gReads.fetch_add(std::isfinite(sum) ? 1u : 0u);
        // One live particle and a true result in every step keep the emitter alive, so it goes on
        // querying for the whole test.
        SetLiveParticles(1, {GetOffsetPosition(), GetOffsetPosition()});
        return true;
    }
};

// 3 x 3 chunks of 32 with a slope of `rise` along x.
void Fill(Terrain& terrain, float rise) {
    // Chunks are laid out row by row along x: c = 5 starts at x = 64, z = 32.
    for (u32 c = 0; c < 9; ++c) {
        u32 index = 0;
        ASSERT_TRUE(terrain.AddChunk(index));
        TerrainChunk& chunk = terrain.GetChunkAt(index);
        const float x0 = static_cast<float>(c % 3) * 32.0f;
        const float z0 = static_cast<float>(c / 3) * 32.0f;
        ASSERT_TRUE(chunk.heightGrid.Resize(9));
        for (u32 xi = 0; xi < 9; ++xi) {
            for (u32 zi = 0; zi < 9; ++zi) {
                // Nine samples 4 units apart span the 32 units of a chunk, so neighbours agree on
                // their shared edge: with a rise of 0.1, the last sample of chunk 0 and the first
                // of chunk 1 are both 3.2. SetHeight takes the z index first.
                chunk.heightGrid.SetHeight(zi, xi, rise * (x0 + 4.0f * static_cast<float>(xi)));
            }
        }
        // Has to follow the height loop, as the normals are derived from the finished heights.
        chunk.heightGrid.ComputeNormals(false);
        // The top is the highest point of the whole terrain, 9.6 for a rise of 0.1, so every chunk
        // gets the same vertical range rather than its own.
        chunk.SetBox({{x0, 0.0f, z0}, {x0 + 32.0f, 96.0f * rise, z0 + 32.0f}});
    }
    terrain.ComputeBounds();
}

// Sixteen emitters query one terrain from the real worker while the main thread rewrites it in
// every frame. Nothing here waits between queuing the steps and changing the terrain, so the
// waiting is left to Save, CopyFrom and Load themselves.
TEST(TerrainQueryStress, QueriesOnTheUpdaterWhileTheMainThreadRewritesTheTerrain) {
    ObjectFactory objects;
    GFXParticleSystem* system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    system->SetUsesUpdaterThread(true);
    auto* worker = MEM_NEW(kMemoryTagParticles, GFXParticleSystemUpdaterThread);
    worker->Install();
    // Install alone does not tell the kernel about this worker. It is set here as well, so that
    // code asking the kernel for the particle updater finds the one that runs the queries.
    Kernel::GetInstance()->SetParticleUpdaterForTests(worker);

    Terrain terrain;
    Fill(terrain, 0.1f);
    Terrain other;
    // The same layout with twice the slope, so a copy changes all heights except those at x = 0.
    Fill(other, 0.2f);
    gQueried = &terrain;
    constexpr u32 kEmitters = 16;
    GFXParticleSystemInstance* emitters[kEmitters] = {};
    for (GFXParticleSystemInstance*& e : emitters) {
        e = MEM_NEW(kMemoryTagParticles, TerrainReadingEmitter);
        e->SetParticleSystem(system);
        e->Start();
    }

    std::string saved;
    for (u32 frame = 0; frame < 200; ++frame) {
        // Steps go to the worker, which queries while the main thread goes
        // on to change the terrain: each change waits for the worker first.
        for (GFXParticleSystemInstance* e : emitters) {
            e->Update(1.0f / 60.0f, nullptr);
        }
        // The order matters: frame 0 fills `saved` before frame 2 first loads it. The slope goes
        // from 0.1 to 0.2 with the copy and back to 0.1 with the load, so each later save writes
        // the gentle terrain again.
        switch (frame % 3) {
            case 0: {
                File file;
                ASSERT_TRUE(OpenMemoryFile(file, ""));
                ASSERT_TRUE(terrain.Save(file));
                saved = MemoryFileBytes(file);
                break;
            }
            case 1:
                ASSERT_TRUE(terrain.CopyFrom(other));
                break;
            default: {
                File file;
                ASSERT_TRUE(OpenMemoryFile(file, saved));
                ASSERT_TRUE(terrain.Load(file));
                break;
            }
        }
    }
    // The emitters are destroyed only after their queued steps are done, so the read count is
    // final when it is checked.
    EXPECT_TRUE(worker->WaitIdle());
    EXPECT_GT(gReads.load(), 0u);
    for (GFXParticleSystemInstance* e : emitters) {
        GFXParticleSystemInstance::Destroy(e);
    }
    // The kernel lets go of the worker before it is deleted, so it is not left with a dangling
    // pointer.
    Kernel::GetInstance()->SetParticleUpdaterForTests(nullptr);
    MEM_DELETE(worker);
    gQueried = nullptr;
    EXPECT_EQ(system->GetRefCount(), 1);
    system->Release();
}

// The frame step between the queries: it writes nothing the queries read.
// Every 40 frames the terrain is replaced (a structural change, which
// waits for the updater), so the step's bounds copy runs again.
TEST(TerrainQueryStress, QueriesOnTheUpdaterWhileTheMainThreadRunsTheTerrainsFrames) {
    ObjectFactory objects;
    ResourceFactory resources;
    // Set before the chunk trees are built and the frames run. The registrations are static and
    // would outlast this test, so they are set back to null at the end.
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
    ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
    GFXParticleSystem* system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    system->SetUsesUpdaterThread(true);
    auto* worker = MEM_NEW(kMemoryTagParticles, GFXParticleSystemUpdaterThread);
    worker->Install();
    Kernel::GetInstance()->SetParticleUpdaterForTests(worker);

    Terrain terrain;
    Fill(terrain, 0.1f);
    // Each terrain gets its tree while no emitter has been started yet, and the two copy sources
    // have theirs ready before the frames begin.
    ASSERT_TRUE(terrain.BuildChunkTree());
    Terrain steeper;
    Fill(steeper, 0.2f);
    ASSERT_TRUE(steeper.BuildChunkTree());
    Terrain gentler;
    Fill(gentler, 0.05f);
    ASSERT_TRUE(gentler.BuildChunkTree());
    gQueried = &terrain;
    // The counter is shared with the test above. Without the reset, its reads could satisfy the
    // check at the end.
    gReads = 0;
    constexpr u32 kEmitters = 16;
    GFXParticleSystemInstance* emitters[kEmitters] = {};
    for (GFXParticleSystemInstance*& e : emitters) {
        e = MEM_NEW(kMemoryTagParticles, TerrainReadingEmitter);
        e->SetParticleSystem(system);
        e->Start();
    }
    // A camera looking down, flying over the terrain.
    Object* camera = objects.CreateObject(Object::kAttributeCamera, 0);
    Quaternion down = Quaternion::Identity();
    // A quarter turn in radians, which points the camera straight down at the terrain.
    Quaternion::SetFromEulerAngles(down, 1.57079633f, 0.0f, 0.0f);
    camera->GetTransform().SetRotation(down, Transform::kSpaceGlobal);
    auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    // The camera climbs to a height of 219 by the last frame, so the far plane has to lie well
    // beyond that to keep the ground in view.
    lens->SetFarClipDistance(5000.0f);

    u32 drawn = 0;
    for (u32 frame = 0; frame < 200; ++frame) {
        for (GFXParticleSystemInstance* e : emitters) {
            e->Update(1.0f / 60.0f, nullptr);
        }
        const float t = static_cast<float>(frame);
        // x swings between 8 and 88 and z stays at 48, so the camera remains above the 96 x 96
        // terrain while its height grows by 1 a frame, changing what the chunk tree selects.
        camera->GetTransform().SetTranslation({48.0f + 40.0f * std::sin(t * 0.05f), 20.0f + t, 48.0f},
                                              Transform::kSpaceGlobal);
        // The new translation has to reach the camera's transforms before the projection is
        // updated and the terrain's step reads the camera.
        camera->UpdateTransformHierarchy(true);
        lens->UpdateProjection(1.0f, 0);
        terrain.UpdateVegetation(&camera, 1);
        drawn += terrain.GetChunkTree().GetDrawEntryCount();
        if (frame % 40 == 39) {
            // Frames 39, 119 and 199 copy the steeper terrain, 79 and 159 the gentler one, so each
            // copy really changes the heights.
            ASSERT_TRUE(terrain.CopyFrom(frame % 80 == 39 ? steeper : gentler));
        }
    }
    EXPECT_TRUE(worker->WaitIdle());
    EXPECT_GT(gReads.load(), 0u);
    EXPECT_GT(drawn, 0u) << "the frames selected nothing to draw";
    // The camera came from the local object factory and is released while that factory still
    // exists.
    camera->Release();
    for (GFXParticleSystemInstance* e : emitters) {
        GFXParticleSystemInstance::Destroy(e);
    }
    Kernel::GetInstance()->SetParticleUpdaterForTests(nullptr);
    MEM_DELETE(worker);
    gQueried = nullptr;
    EXPECT_EQ(system->GetRefCount(), 1);
    system->Release();
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
    ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
}

}  // namespace

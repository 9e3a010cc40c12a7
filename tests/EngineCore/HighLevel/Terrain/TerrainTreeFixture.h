#pragma once

// A fixture for the chunk tree's per-frame work: an object factory, a
// resource factory that makes meshes and textures, flat terrains of square
// chunks and cameras with their frustums.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace terrain_tree {

constexpr float kQuarterTurn = 1.57079633f;

class Fixture : public ::testing::Test {
protected:
    Fixture() {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
    }
    ~Fixture() override {
        for (Object* o : mCameras) {
            o->Release();
        }
    }

    // columns x rows chunks of `size` from the origin (chunk x + z *
    // columns), each object at its box centre on y = 0, heights flat at
    // `height`, boxes from `floor` to height + 1; the tree built.
    std::unique_ptr<Terrain> MakeTerrain(u32 columns, u32 rows, float size, float height = 0.0f, float floor = -1.0f) {
        auto terrain = std::make_unique<Terrain>();
        for (u32 z = 0; z < rows; ++z) {
            for (u32 x = 0; x < columns; ++x) {
                u32 index = 0;
                EXPECT_TRUE(terrain->AddChunk(index));
                TerrainChunk& chunk = terrain->GetChunkAt(index);
                const float x0 = size * static_cast<float>(x);
                const float z0 = size * static_cast<float>(z);
                chunk.SetBox({{x0, floor, z0}, {x0 + size, height + 1.0f, z0 + size}});
                chunk.GetObject()->GetTransform().SetTranslation({x0 + size / 2, 0.0f, z0 + size / 2},
                                                                 Transform::kSpaceGlobal);
                chunk.GetObject()->UpdateTransformHierarchy(true);
                EXPECT_TRUE(chunk.heightGrid.Resize(5));
                chunk.heightGrid.Fill(height, {0.0f, 1.0f, 0.0f});
            }
        }
        EXPECT_TRUE(terrain->BuildChunkTree());
        return terrain;
    }

    // A camera at `eye` looking straight down (or along -z with
    // lookDown false), field of view pi/4: projection factor 0.5.
    Object* Camera(const Vector3& eye, bool lookDown = true, float fieldOfView = 0.78539816f) {
        Object* camera = objects.CreateObject(Object::kAttributeCamera, 0);
        mCameras.push_back(camera);
        Quaternion turn = Quaternion::Identity();
        if (lookDown) {
            Quaternion::SetFromEulerAngles(turn, kQuarterTurn, 0.0f, 0.0f);
        }
        camera->GetTransform().SetTranslation(eye, Transform::kSpaceGlobal);
        camera->GetTransform().SetRotation(turn, Transform::kSpaceGlobal);
        camera->UpdateTransformHierarchy(true);
        Lens(camera)->SetFieldOfView(fieldOfView);
        Lens(camera)->SetFarClipDistance(5000.0f);
        Lens(camera)->UpdateProjection(1.0f, 0);
        return camera;
    }
    static ObjectCameraAttributes* Lens(Object* camera) {
        return static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    }

    ObjectFactory objects;
    ResourceFactory resources;
    std::vector<Object*> mCameras;
};

}  // namespace terrain_tree

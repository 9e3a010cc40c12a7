#pragma once

// Graphics test doubles: a device recording its index buffer objects, a
// mesh made of triangle lists, mesh instances whose saved data is a u32
// (or whose save and load fail), a material with one texture dependency,
// and emitters and trails whose live content a test sets. Resources are
// made with one reference, like the factory's.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

namespace graphics_doubles {

struct Triangle {
    Vector3 a, b, c;
};

// Subset i is a triangle list of triangles[i] (format 1 vertices, no
// index buffer); the bounds are computed from the vertices.
class TriangleMesh : public GFXMesh {
public:
    static TriangleMesh* Make(const std::vector<std::vector<Triangle>>& subsets, const char* name = "mesh");
};

// A ready device with index buffer objects that records what reaches
// them. Its context loss rebuilds every live index buffer.
class RecordingDevice : public GFXDevice {
public:
    struct Upload {
        uintptr_t handle;
        u32 offset;
        u32 count;
        bool discard;
    };
    bool IsInitialized() const override { return true; }
    bool IsContextLost() const override { return contextLost; }
    void RebuildResources() override;
    bool CreateIndexBuffer(uintptr_t* handle, u8 indexSize, u32 byteSize, u8 usage, u32 flag) override;
    void UpdateIndexBuffer(uintptr_t handle, u32 offset, u32 count, const void* data, bool discard) override;
    void DestroyIndexBuffer(uintptr_t* handle) override;

    // False makes creation fail, as a device without buffer objects.
    bool buffers = true;
    bool contextLost = false;
    uintptr_t lastHandle = 0;
    std::vector<u32> created;  // byte sizes
    std::vector<uintptr_t> destroyed;
    std::vector<Upload> uploads;
};

class RecordingDeviceMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override;
};

// A mesh of one empty subset per count with the given box.
GFXMesh* MakeBoxMesh(const Box& box, u32 subsets = 1, const char* name = "mesh");

// Saves and loads a u32 payload; the results and the version seen are
// shared by every instance (one test at a time).
class PayloadMeshInstance : public GFXMeshInstance {
public:
    static GFXMeshInstance* Make();
    bool Save(File& file) override;
    bool Load(File& file, u32 version) override;

    static bool saveResult;
    static bool loadResult;
    static u32 payload;
    static u32 lastVersion;
    static u32 loads;
    // Resets the shared values.
    static void Clear();
};

// Adds {1, texture} when the filter is all or 1.
class TexturedMaterial : public GFXMaterial {
public:
    static TexturedMaterial* Make(const char* name, const char* texture);
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;
    std::string texture;
};

// Reports the live particles a test sets; the updater reads its pulls.
class LiveEmitter : public GFXParticleSystemInstance {
public:
    static GFXParticleSystemInstance* Make();
    // Live from the next update on.
    void SetLive(u16 count, const Box& box) {
        mCount = count;
        mBox = box;
    }
    u32 steps = 0;
    float pulled = 0.0f;

protected:
    bool Simulate(float dt) override;

private:
    u16 mCount = 0;
    Box mBox = {};
};

class LiveTrail : public GFXPolygonTrailInstance {
public:
    static GFXPolygonTrailInstance* Make();
    void SetLive(u16 count, const Box& box) {
        mCount = count;
        mBox = box;
    }

protected:
    bool Simulate(float dt) override;

private:
    u16 mCount = 0;
    Box mBox = {};
};

}  // namespace graphics_doubles

/*
 * Supplies the mesh instance tests with meshes, materials and vertex buffers whose contents follow
 * simple formulas, so expected values can be worked out by hand. Meshes and materials go into
 * mHeld, which owns one reference to each until TearDown; buffers from MakeColors and MakeUVs
 * belong to the caller, who must release them.
 */
#pragma once

// Mesh instance tests: a started kernel with a recording device, meshes
// and materials registered in the factory under their names.

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "GFXMeshFixture.h"
#include "support/LogRecorder.h"
#include "support/MeshInstanceWriter.h"

namespace mesh_instance_test {

// Test files give this class a local alias, which becomes the suite name, so both suites share the
// same helpers.
class InstanceFixture : public mesh_test::MeshFixture {
protected:
    void TearDown() override {
        // Held resources are released before the base fixture tears down what it set up, because
        // they were created on top of it.
        for (Resource* resource : mHeld) {
            resource->Release();
        }
        mHeld.clear();
        MeshFixture::TearDown();
    }

    // A registered mesh of one subset per format (0 = no vertex buffer),
    // each with count vertices; held until the test ends.
    GFXMesh* MakeMesh(const char* name, const std::vector<u8>& formats, u32 count = 3) {
        GFXMesh* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->NewResource(2, String(name)));
        EXPECT_NE(mesh, nullptr);
        for (u8 format : formats) {
            GFXMeshSubset* subset = mesh->AddSubset();
            if (format == 0) {
                continue;
            }
            GFXVertexBuffer* vertices = nullptr;
            EXPECT_TRUE(GFXVertexBuffer::Create(format, 0, 0, count, &vertices));
            FillVertices(vertices);
            subset->SetVertexBuffer(vertices);
            // The subset holds its own reference, so the one from Create is given back.
            vertices->Release();
        }
        mHeld.push_back(mesh);
        return mesh;
    }
    // A registered material with the flags (unnamed: not registered); held until the test ends.
    GFXMaterial* MakeMaterial(const char* name, u32 flags = 0, u32 flags2 = 0) {
        ResourceFactory* factory = ResourceFactory::GetInstance();
        GFXMaterial* material = static_cast<GFXMaterial*>(*name != 0 ? factory->NewResource(3, String(name))
                                                                     : factory->CreateTemporaryResource(3));
        EXPECT_NE(material, nullptr);
        if (*name == 0) {
            // A temporary resource is given an empty name explicitly, so that "unnamed" does not
            // depend on what the factory assigns.
            material->SetName(String());
        }
        // Setters run for clear bits too, which puts these flags into a known state whatever a new
        // material starts with. Bits without a setter here are ignored, so a test needing another
        // flag has to extend this list.
        material->SetFlag0x800((flags & GFXMaterial::kFlag0x800) != 0);
        material->SetLit((flags & GFXMaterial::kFlagLit) != 0);
        material->SetFlag0x2000((flags & GFXMaterial::kFlag0x2000) != 0);
        material->SetFlag0x4000((flags & GFXMaterial::kFlag0x4000) != 0);
        material->SetFlag0x10000Mode((flags & GFXMaterial::kFlag0x10000) != 0 ? 2 : 0);
        material->SetFlag2_0x20((flags2 & GFXMaterial::kFlag2_0x20) != 0);
        mHeld.push_back(material);
        return material;
    }
    // Vertex i gets position (i, i+1, i+2), normal (1, 0, 0), coordinates
    // (i, -i) and, where present, (2i, 3i) and skin bytes 1-8.
    static void FillVertices(GFXVertexBuffer* buffer) {
        // Returns without a test failure when there is nothing to lock; the vertices then stay
        // unfilled.
        if (buffer == nullptr || !buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
            return;
        }
        const GFXVertexFormat& f = buffer->GetLayout();
        for (u32 i = 0; i < buffer->GetCount(); ++i) {
            u8* v = buffer->GetLockPointer() + static_cast<size_t>(i) * buffer->GetStride();
            const float fi = static_cast<float>(i);
            const float position[3] = {fi, fi + 1, fi + 2};
            const float normal[3] = {1, 0, 0};
            const float uv0[2] = {fi, -fi};
            const float uv1[2] = {2 * fi, 3 * fi};
            const u8 skin[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            // A negative offset means that the format lacks the attribute. Vertex 3, for example,
            // gets position (3, 4, 5) and coordinates (3, -3).
            if (f.position >= 0)
                std::memcpy(v + f.position, position, 12);
            if (f.normal >= 0)
                std::memcpy(v + f.normal, normal, 12);
            if (f.texCoord0 >= 0)
                std::memcpy(v + f.texCoord0, uv0, 8);
            if (f.texCoord1 >= 0)
                std::memcpy(v + f.texCoord1, uv1, 8);
            if (f.skinWeights >= 0)
                std::memcpy(v + f.skinWeights, skin, 4);
            // The joints are the second half of the skin bytes, 5 to 8, so the first joint byte
            // reads 5.
            if (f.skinJoints >= 0)
                std::memcpy(v + f.skinJoints, skin + 4, 4);
        }
        buffer->Unlock();
    }
    // count colours r, g, b, a, one reference.
    static GFXVertexBuffer* MakeColors(u32 count, u8 r = 10, u8 g = 20, u8 b = 30, u8 a = 40) {
        GFXVertexBuffer* buffer = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(3, 0, 0, count, &buffer));
        if (buffer != nullptr && buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
            for (u32 i = 0; i < count; ++i) {
                const u8 c[4] = {r, g, b, a};
                // Format 3 is four bytes per vertex, written in the order r, g, b, a whatever
                // order the device prefers.
                std::memcpy(buffer->GetLockPointer() + i * 4, c, 4);
            }
            buffer->Unlock();
        }
        return buffer;
    }
    // count light-map coordinates (i * 0.5, 1 - i * 0.25), one reference.
    static GFXVertexBuffer* MakeUVs(u32 count) {
        GFXVertexBuffer* buffer = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(7, 0, 0, count, &buffer));
        if (buffer != nullptr && buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
            for (u32 i = 0; i < count; ++i) {
                // Vertex 2 gets (1.0, 0.5). Both components are exact in binary, so tests can
                // compare them with ==.
                const float uv[2] = {static_cast<float>(i) * 0.5f, 1.0f - static_cast<float>(i) * 0.25f};
                std::memcpy(buffer->GetLockPointer() + i * 8, uv, 8);
            }
            buffer->Unlock();
        }
        return buffer;
    }
    // Copies count * stride bytes, so zero bytes inside the data are kept. A null buffer and one
    // without data both give an empty string and therefore compare equal.
    static std::string Bytes(const GFXVertexBuffer* buffer) {
        if (buffer == nullptr || buffer->GetData() == nullptr) {
            return std::string();
        }
        return std::string(reinterpret_cast<const char*>(buffer->GetData()),
                           static_cast<size_t>(buffer->GetCount()) * buffer->GetStride());
    }

    // One owned reference per entry, in order of creation; tests rely on that order when they use
    // front() or pop_back().
    std::vector<Resource*> mHeld;
};

}  // namespace mesh_instance_test

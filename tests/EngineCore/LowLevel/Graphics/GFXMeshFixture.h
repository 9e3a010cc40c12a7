/*
 * Gives each mesh test a freshly initialised kernel whose root is the test's own temp folder, and
 * shuts it down afterwards. The data helpers come in pairs that undo each other: buffers are
 * filled from plain lists and read back as values, and meshes go to and from bytes in memory or
 * .msh files under the root. Both vertex directions work through the buffer's own layout and
 * stride, so tests need not know how a format is packed. Helpers report failures without stopping
 * the test, so callers check what they get back.
 */
#pragma once

// A started kernel with the product's resource classes and a recording
// graphics device; its root is a temp folder. Helpers build buffers,
// subsets and mesh files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/GraphicsDoubles.h"
#include "support/KernelDoubles.h"
#include "support/MemoryFile.h"
#include "support/MeshFileWriter.h"
#include "support/TempDir.h"

namespace mesh_test {

class MeshFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
    }
    void TearDown() override { Kernel::GetInstance()->Shutdown(); }

    static graphics_doubles::RecordingDevice* Device() {
        // The cast is unchecked: it holds only while the kernel's device is the recording one, so
        // call this after SetUp.
        return static_cast<graphics_doubles::RecordingDevice*>(Kernel::GetInstance()->GetGraphicsDevice());
    }

    // A buffer holding the indices (size 2 or 4), one reference.
    static GFXIndexBuffer* MakeIndices(const std::vector<u32>& indices, u8 size = 2) {
        GFXIndexBuffer* buffer = nullptr;
        // Functions that return a value cannot use ASSERT_TRUE, so a failed Create is recorded
        // here and the caller may receive null.
        EXPECT_TRUE(GFXIndexBuffer::Create(size, 0, 0, static_cast<u32>(indices.size()), &buffer));
        if (buffer != nullptr && !indices.empty() && buffer->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false)) {
            for (u32 i = 0; i < indices.size(); ++i) {
                buffer->SetLockedIndex(i, indices[i]);
            }
            buffer->Unlock();
        }
        return buffer;
    }
    // A null buffer gives an empty list, the same as a buffer with no indices.
    static std::vector<u32> Indices(GFXIndexBuffer* buffer) {
        std::vector<u32> out;
        for (u32 i = 0; buffer != nullptr && i < buffer->GetCount(); ++i) {
            out.push_back(buffer->GetIndex(i));
        }
        return out;
    }
    // Format 1 vertices at the positions, one reference.
    static GFXVertexBuffer* MakeVertices(const std::vector<Vector3>& positions, u8 format = 1) {
        GFXVertexBuffer* buffer = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(format, 0, 0, static_cast<u32>(positions.size()), &buffer));
        if (buffer != nullptr && !positions.empty() && buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
            for (u32 i = 0; i < positions.size(); ++i) {
                // Only the position bytes are written, and the format must have a position, since
                // ReadVertex treats a negative offset as an absent element.
                std::memcpy(buffer->GetLockPointer() + i * buffer->GetStride() + buffer->GetLayout().position,
                            &positions[i], sizeof(Vector3));
            }
            buffer->Unlock();
        }
        return buffer;
    }

    // Reads bytes as a mesh file into mesh.
    static bool ReadBytes(GFXMesh& mesh, const std::string& bytes) {
        File file;
        if (!OpenMemoryFile(file, bytes)) {
            return false;
        }
        return mesh.Read(file);
    }
    // The bytes are returned even when Write fails, so a test can look at partial output; ok, if
    // given, receives Write's result.
    static std::string WrittenBytes(GFXMesh& mesh, bool* ok = nullptr) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        const bool written = mesh.Write(file);
        if (ok != nullptr) {
            *ok = written;
        }
        return MemoryFileBytes(file);
    }
    void WriteMeshFile(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = mDir.Path() / "Resources" / "Meshes" / (name + ".msh");
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps newline bytes unchanged, and the temporary stream closes at the end of
        // the statement, so the file is complete on return.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadMeshFile(const std::string& name) const {
        return TempDir::Read((mDir.Path() / "Resources" / "Meshes" / (name + ".msh")).string());
    }

    graphics_doubles::RecordingDeviceMaker mMaker;
    // Holds the address of mMaker, so mMaker must stay declared before it: members are built in
    // order and destroyed in reverse.
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    TempDir mDir;
};

// A vertex's position, normal and first texture coordinates.
struct Vertex {
    Vector3 position;
    Vector3 normal;
    float u;
    float v;
};

// Vertex i of a buffer, read through its layout (elements the format lacks
// stay zero).
inline Vertex ReadVertex(const GFXVertexBuffer* buffer, u32 i) {
    Vertex out = {};
    const GFXVertexFormat& layout = buffer->GetLayout();
    const u8* from = buffer->GetData() + i * buffer->GetStride();
    if (layout.position >= 0) {
        // Copying the 12 bytes of three floats avoids any alignment demand on the vertex data.
        std::memcpy(&out.position, from + layout.position, 12);
    }
    if (layout.normal >= 0) {
        std::memcpy(&out.normal, from + layout.normal, 12);
    }
    if (layout.texCoord0 >= 0) {
        float uv[2];
        std::memcpy(uv, from + layout.texCoord0, 8);
        out.u = uv[0];
        out.v = uv[1];
    }
    return out;
}

// Compares each component separately, not the distance; a difference equal to the tolerance
// passes, and a NaN makes the result false.
inline bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

}  // namespace mesh_test

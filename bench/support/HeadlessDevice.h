#pragma once

// The set-up the drawing benchmarks share: a kernel whose graphics device
// is the GLES2 one, started on a headless window, small meshes and trails
// to draw, and the raw-GL peers' uniform upload.

#include <GLES2/gl2.h>

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"

namespace bench_headless {

// The window's width and height.
inline constexpr u16 kWindowSize = 256;

class DeviceMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// The base of a benchmark's world: the device maker is installed for as
// long as it lives. The world starts the kernel itself and stops it in its
// own destructor, before its members go.
struct HeadlessKernel {
    // The kernel and its device on a headless window of the size.
    static bool Start(u16 size = kWindowSize) {
        return Kernel::GetInstance()->Init(0) && InitHeadlessDevice(Device(), size, size);
    }
    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    // The device's programs released, the program texts the world put in
    // taken out again (when it says how), and the kernel shut down.
    static void Stop(void (*removeTexts)() = nullptr) {
        if (Device() != nullptr) {
            Device()->ReleaseShaderPrograms();
        }
        if (removeTexts != nullptr) {
            removeTexts();
        }
        Kernel::GetInstance()->Shutdown();
    }

    DeviceMaker maker;
    kernel_doubles::ScopedServiceMaker installed{&maker};
};

// The twelve triangles of a box whose corner i lies on the positive side
// of x, y and z for bits 0, 1 and 2 of i.
inline constexpr u32 kBoxFaces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                      2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

// One subset of a box of the half side about the centre: 8 vertices of
// position, the normal and zero coordinates, and 36 indices. False when a
// buffer cannot be made.
inline bool FillBoxSubset(GFXMeshSubset* subset, const Vector3& centre, float half, const Vector3& normal) {
    GFXVertexBuffer* vertices = nullptr;
    GFXIndexBuffer* indices = nullptr;
    if (subset == nullptr || !GFXVertexBuffer::Create(1, 0, 0, 8, &vertices) ||
        !GFXIndexBuffer::Create(2, 0, 0, 36, &indices)) {
        return false;
    }
    if (vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        for (u32 i = 0; i < 8; ++i) {
            const float v[8] = {centre.x + ((i & 1) != 0 ? half : -half),
                                centre.y + ((i & 2) != 0 ? half : -half),
                                centre.z + ((i & 4) != 0 ? half : -half),
                                normal.x,
                                normal.y,
                                normal.z,
                                0,
                                0};
            std::memcpy(vertices->GetLockPointer() + i * vertices->GetStride(), v, sizeof(v));
        }
        vertices->Unlock();
    }
    if (indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false)) {
        for (u32 i = 0; i < 36; ++i) {
            indices->SetLockedIndex(i, kBoxFaces[i]);
        }
        indices->Unlock();
    }
    subset->SetVertexBuffer(vertices);
    subset->SetIndexBuffer(indices);
    vertices->Release();
    indices->Release();
    return true;
}

// The device's projection maps window pixels, with an identity view.
inline void ProjectPixels(GFXDevice* device, u16 size = kWindowSize) {
    Matrix44::SetOrthographic(device->ProjectionMatrix, {0.0f, 0.0f}, {static_cast<float>(size), static_cast<float>(size)}, -1.0f, 1.0f, false);
    device->ViewMatrix = Matrix44::Identity();
}

// A trail that starts by itself, adds sections only when told, keeps each
// for two seconds and holds the given number.
inline GFXPolygonTrail* NewTrail(u32 sections) {
    auto* trail = MEM_NEW(kMemoryTagResources, GFXPolygonTrail);
    trail->SetAutoStart(true);
    trail->SetSectionPeriod(-1.0f);
    trail->SetSectionLifeTime(2.0f);
    trail->SetMaxSections(sections);
    return trail;
}

// The peer's upload of one uniform row at a location of the table: 1 when
// a GL call was made.
inline u32 Upload(const i32* locations, u32 id, const float* value) {
    if (locations[id] < 0) {
        return 0;
    }
    glUniform4fv(locations[id], 1, value);
    return 1;
}

}  // namespace bench_headless

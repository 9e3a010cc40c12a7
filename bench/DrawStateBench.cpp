// Draw submission of 1,000 vertex-lit objects through the device's own
// per-draw steps (render state, vertex and fragment stages, generic program
// bind) and its geometry draw, against raw GLES2 calls making the same
// uploads and draws with the same generated program.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "Platform/PlatformScreen.h"
#include "support/BenchSize.h"

namespace {

using D = GFXDeviceGLES2;

u32 ObjectCount() {
    return static_cast<u32>(BenchSize(1000, 10));
}

// Built once by Setup and shared by both benchmarks. The program and the two location tables
// belong to the device and are borrowed here, so that the raw calls draw with the very program the
// device generated.
struct Scene {
    GFXDevice* device = nullptr;
    GFXVertexBuffer* quad = nullptr;
    GFXMaterial* material = nullptr;
    GFXLightRecord sun = {};
    Matrix44 projection;
    u32 program = 0;
    const i32* vertexLocations = nullptr;
    const i32* fragmentLocations = nullptr;
};

// Places objects on a 10 x 10 grid, 0.3 apart, at three depths; the translation sits in elements
// 12 to 14. For i = 57 the column is 7 and the row 5, giving (0.6, 0, -6). The layout repeats
// after 300 objects, so later ones land on the same depth as earlier ones.
Matrix44 World(u32 i) {
    Matrix44 world = Matrix44::Identity();
    world.m[12] = static_cast<float>(i % 10) * 0.3f - 1.5f;
    world.m[13] = static_cast<float>((i / 10) % 10) * 0.3f - 1.5f;
    world.m[14] = -6.0f - static_cast<float>(i % 3);
    return world;
}

// Puts the device into the state that the draws expect. It runs before the linking draw in Setup
// and again before the timed loop, so everything it sets has to bear being set twice.
void Prepare(Scene* s) {
    GFXDevice* device = s->device;
    device->SetProgramBinder(nullptr);
    device->SetViewProjection(Matrix44::Identity(), nullptr);
    device->ProjectionMatrix = s->projection;
    device->SetDepthState(1, 1);
    // Cleared before the sun is added, so that a second Prepare does not leave two suns in the
    // lists and ask for a different lighting setup.
    device->ClearLightLists();
    device->AddLight(&s->sun);
    device->PrimitiveType = 0;
    device->SetBoundVertexBuffer(s->quad);
    device->SetBoundMaterial(s->material);
}

Scene* Setup() {
    // The lambda runs once and its result is kept, failures included: after a null, both
    // benchmarks report the error and nothing is tried again.
    static Scene* scene = []() -> Scene* {
        Platform::SetHostDisplaySize(256, 256);
        auto* s = new Scene;
        s->device = MEM_NEW(kMemoryTagNone, GFXDevice);
        if (!s->device->Init(0, 0, 256, 256, 0, 1, 0, 1, nullptr, 0, 0, 0)) {
            return nullptr;
        }
        // Two triangles forming a square with sides of 0.2 in the plane z = 0. At depth 6 that is
        // 0.2 * 1.5 / 6 = 0.05 of clip space, about 6 pixels of 256, so little of the time goes to
        // filling.
        const float corners[6][3] = {{-0.1f, -0.1f, 0}, {0.1f, -0.1f, 0}, {0.1f, 0.1f, 0},
                                     {-0.1f, -0.1f, 0}, {0.1f, 0.1f, 0},  {-0.1f, 0.1f, 0}};
        if (!GFXVertexBuffer::Create(1, 0, 0, 6, &s->quad) || !s->quad->Lock(GFXVertexBuffer::kLockWrite, 0, 0)) {
            return nullptr;
        }
        const float normal[3] = {0, 0, 1};
        for (u32 i = 0; i < 6; ++i) {
            // A vertex takes 32 bytes, with the position at 0 and the normal at 12. The peer's
            // attribute pointers use the same stride and offsets, so both have to change together.
            std::memcpy(s->quad->GetLockPointer() + i * 32, corners[i], 12);
            std::memcpy(s->quad->GetLockPointer() + i * 32 + 12, normal, 12);
        }
        s->quad->Unlock();
        if (!GFXMaterial::Create(&s->material)) {
            return nullptr;
        }
        s->material->SetEmissiveColor(0x101010FF);
        s->material->SetDiffuseColor(0x808080FF);
        s->sun = {GFXLightRecord::kTypeDirectional, 0, {0.3f, -0.5f, -1.0f}, 0.0f, 0xFFE0C0FF};
        // A column-major perspective matrix with near plane 1 and far plane 100: -101/99 is -(100
        // + 1) / (100 - 1) and -200/99 is -2 * 100 * 1 / 99. The objects, at depths 6 to 8, lie
        // well inside it.
        s->projection = {{1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0}};
        // One draw links the generated pair; the raw calls reuse it.
        Prepare(s);
        s->device->SetWorldMatrices(World(0), nullptr);
        s->device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
        // Read only after the draw above, which is what makes a program current. These are the
        // values for this combination of material, light and vertex format; another combination
        // could select another program and other locations.
        s->program = D::Current->CurrentProgram;
        s->vertexLocations = D::Current->VertexUniformLocations;
        s->fragmentLocations = D::Current->FragmentUniformLocations;
        if (s->program == 0 || s->vertexLocations == nullptr || s->fragmentLocations == nullptr) {
            return nullptr;
        }
        return s;
    }();
    return scene;
}

void Ours_DrawStateSubmission(benchmark::State& state) {
    Scene* s = Setup();
    if (s == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    // Done again here because the device may have been used since Setup, for example by the other
    // benchmark.
    Prepare(s);
    GFXDevice* device = s->device;
    for (auto _ : state) {
        for (u32 i = 0; i < ObjectCount(); ++i) {
            device->SetWorldMatrices(World(i), nullptr);
            device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
        }
        // Waits for the queued GL work, so that its cost falls inside the pass that issued it.
        glFinish();
    }
}
BENCHMARK(Ours_DrawStateSubmission)->Unit(benchmark::kMillisecond);

void Upload(const i32* locations, u32 id, const float* value) {
    // GL gives -1 for a uniform that the linked program does not use. The skip saves a call that
    // GL would ignore anyway.
    if (locations[id] >= 0) {
        glUniform4fv(locations[id], 1, value);
    }
}

// An attribute's offset in the buffer object, or its address in memory.
const void* At(u32 buffer, const u8* data, u32 offset) {
    // With a buffer object bound, GL reads the pointer argument as a byte offset; with buffer 0
    // bound it reads it as a client address. The buffer passed here must therefore be the one
    // bound when the pointer is set.
    return buffer != 0 ? reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)) : data + offset;
}

void Peer_DrawStateSubmission(benchmark::State& state) {
    Scene* s = Setup();
    if (s == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    const i32* lv = s->vertexLocations;
    const i32* lf = s->fragmentLocations;
    const glm::mat4 projection = glm::make_mat4(s->projection.m);
    const u8* data = s->quad->GetData();
    const u32 buffer = s->quad->GetDeviceBuffer();
    // 0.0627 is 16/255, the 0x10 of the emissive colour that Setup gives the material.
    const float emissive[4] = {0.0627f, 0.0627f, 0.0627f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 64.0f};
    // The sun's record holds the direction in which the light travels, so it is negated to point
    // towards the light: (0.3, -0.5, -1) becomes about (-0.26, 0.43, 0.86).
    glm::vec3 dir = -glm::normalize(glm::vec3(s->sun.Position[0], s->sun.Position[1], s->sun.Position[2]));
    const float dirValue[4] = {dir.x, dir.y, dir.z, 0.0f};
    // The half vector between the light and a viewer on +Z. Neither depends on the object, so it
    // is worked out once before the loop.
    const glm::vec3 half = glm::normalize(dir + glm::vec3(0, 0, 1));
    const float halfValue[4] = {half.x, half.y, half.z, 0.0f};
    // Sun colour times diffuse colour, worked out by hand: 0xFF, 0xE0 and 0xC0 over 255, each
    // times 0x80/255, give 0.5, 0.44 and 0.38. A change to either colour in Setup has to be
    // carried over here.
    const float color[4] = {0.5f, 0.44f, 0.38f, 0.0f};
    const float alpha[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float effect[4] = {1.0f, -1.0f, 1.0f, 1.0f};
    const float fog[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Fixed state is set once, since no draw in the loop changes it. GL_LEQUAL lets an object at
    // the same depth as an earlier one still be drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (auto _ : state) {
        for (u32 i = 0; i < ObjectCount(); ++i) {
            const Matrix44 world = World(i);
            const glm::mat4 mv = glm::make_mat4(world.m);
            const glm::mat4 mvp = projection * mv;
            const glm::mat4 inverse = glm::inverse(mv);
            glUseProgram(s->program);
            for (u32 r = 0; r < 4; ++r) {
                // glm indexes by column first, so taking element r of each column yields row r.
                // The uniforms hold rows, which puts the translation in the fourth component.
                const glm::vec4 row = glm::vec4(mvp[0][r], mvp[1][r], mvp[2][r], mvp[3][r]);
                Upload(lv, 7 + r, glm::value_ptr(row));
                const glm::vec4 mvRow = glm::vec4(mv[0][r], mv[1][r], mv[2][r], mv[3][r]);
                Upload(lv, r, glm::value_ptr(mvRow));
            }
            for (u32 r = 0; r < 3; ++r) {
                // Column r of the inverse is row r of the inverse transpose, the matrix that
                // carries normals. Three are enough, as a normal has no translation.
                Upload(lv, 4 + r, glm::value_ptr(inverse[r]));
            }
            Upload(lv, 37, emissive);
            Upload(lv, 38, black + 3);
            Upload(lv, 39, black);
            Upload(lv, D::kVPLight0, dirValue);
            Upload(lv, D::kVPLight0 + 1, halfValue);
            Upload(lv, D::kVPLight0 + 2, color);
            Upload(lf, 2, alpha);
            Upload(lf, 0, effect);
            Upload(lf, 1, fog);
            Upload(lf, 3, black);
            Upload(lf, 4, fog);
            // Bound before the pointers are set, because glVertexAttribPointer records the buffer
            // bound at that moment.
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, At(buffer, data, 12));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 32, At(buffer, data, 24));
            glEnableVertexAttribArray(5);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, At(buffer, data, 0));
            glEnableVertexAttribArray(0);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            // Leaves no array enabled for a later draw that does not supply these attributes.
            glDisableVertexAttribArray(1);
            glDisableVertexAttribArray(5);
            glDisableVertexAttribArray(0);
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
}
BENCHMARK(Peer_DrawStateSubmission)->Unit(benchmark::kMillisecond);

}  // namespace

// Draw submission of 1,000 objects under seven point lights, lit per
// pixel (a pass of six lights, then a scissored pass of one): the device's
// geometry draw through the lit program pair of the tests, against raw
// GLES2 calls drawing the same passes with the same program.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "Platform/PlatformScreen.h"
#include "support/BenchSize.h"
#include "support/ProgramBinders.h"

namespace {

using D = GFXDeviceGLES2;
// One more than the six lights of a pass, which is what forces the second pass.
constexpr u32 kLights = 7;

u32 ObjectCount() {
    return static_cast<u32>(BenchSize(1000, 10));
}

struct Scene {
    GFXDevice* device = nullptr;
    GFXVertexBuffer* quad = nullptr;
    GFXMaterial* material = nullptr;
    LitProgramPair binder;
    GFXLightRecord lights[kLights];
    Matrix44 projection;
    u32 program = 0;
    const i32* vertexLocations = nullptr;
};

// Places the objects on a 10 by 10 grid at three depths, with the translation in elements 12 to 14
// of a column-major matrix. Object 57 gets x = 7 * 0.3 - 1.5 = 0.6, y = 5 * 0.3 - 1.5 = 0 and z =
// -6.
Matrix44 World(u32 i) {
    Matrix44 world = Matrix44::Identity();
    world.m[12] = static_cast<float>(i % 10) * 0.3f - 1.5f;
    world.m[13] = static_cast<float>((i / 10) % 10) * 0.3f - 1.5f;
    world.m[14] = -6.0f - static_cast<float>(i % 3);
    return world;
}

Scene* Setup() {
    // The lambda runs on the first call only, so both benchmarks share one device, quad and
    // program. A failed setup is remembered as null too, and each benchmark then skips with an
    // error.
    static Scene* scene = []() -> Scene* {
        Platform::SetHostDisplaySize(256, 256);
        auto* s = new Scene;
        s->device = MEM_NEW(kMemoryTagNone, GFXDevice);
        if (!s->device->Init(0, 0, 256, 256, 0, 1, 0, 1, nullptr, 0, 0, 0)) {
            return nullptr;
        }
        LitProgramPair::InstallTexts();
        const float corners[6][3] = {{-0.1f, -0.1f, 0}, {0.1f, -0.1f, 0}, {0.1f, 0.1f, 0},
                                     {-0.1f, -0.1f, 0}, {0.1f, 0.1f, 0},  {-0.1f, 0.1f, 0}};
        if (!GFXVertexBuffer::Create(1, 0, 0, 6, &s->quad) || !s->quad->Lock(GFXVertexBuffer::kLockWrite, 0, 0)) {
            return nullptr;
        }
        const float normal[3] = {0, 0, 1};
        // A vertex takes 32 bytes: position at 0, normal at 12. The last 8 bytes are not written
        // here. The raw calls use the same stride and offsets.
        for (u32 i = 0; i < 6; ++i) {
            std::memcpy(s->quad->GetLockPointer() + i * 32, corners[i], 12);
            std::memcpy(s->quad->GetLockPointer() + i * 32 + 12, normal, 12);
        }
        s->quad->Unlock();
        if (!GFXMaterial::Create(&s->material)) {
            return nullptr;
        }
        s->material->SetPerPixelLighting(true);
        // Colours are packed with red in the top byte and alpha in the lowest, so the diffuse 0x80
        // is the 128 / 255 that the raw calls multiply by.
        s->material->SetEmissiveColor(0x000000FF);
        s->material->SetDiffuseColor(0x808080FF);
        for (u32 i = 0; i < kLights; ++i) {
            // The lights run from x = -3 to 3. Adding i << 24 raises only the red byte, so light 6
            // is 0x363030FF and no two lights have the same colour.
            s->lights[i] = {GFXLightRecord::kTypePoint, 0,
                            {static_cast<float>(i) - 3.0f, 0.5f * static_cast<float>(i % 3), -4.0f}, 0.5f,
                            0x303030FF + (i << 24)};
        }
        // A column-major perspective matrix with near plane 1 and far plane 100: -(100 + 1) / 99
        // and -2 * 100 * 1 / 99. The -1 puts the negated view z into w.
        s->projection = {{1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0}};
        // The program the pair links, for the raw calls.
        if (!s->device->BindSpecialProgram(LitProgramPair::kLitKey, LitProgramPair::kLitKey, 0)) {
            return nullptr;
        }
        // Read straight after the bind, while the pair's program is still the current one.
        s->program = D::Current->CurrentProgram;
        s->vertexLocations = D::Current->VertexUniformLocations;
        return s;
    }();
    return scene;
}

void Ours_LitDrawSubmission(benchmark::State& state) {
    Scene* s = Setup();
    if (s == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = s->device;
    device->SetProgramBinder(&s->binder);
    device->SetViewProjection(Matrix44::Identity(), nullptr);
    device->ProjectionMatrix = s->projection;
    // The benchmark library may call this function several times and the device is shared, so the
    // lists are emptied before the seven lights are added; otherwise they could add up from call
    // to call.
    device->ClearLightLists();
    for (const GFXLightRecord& light : s->lights) {
        device->AddLight(&light);
    }
    device->PerPixelLightingAllowed = 1;
    device->PrimitiveType = 0;
    device->SetBoundVertexBuffer(s->quad);
    device->SetBoundMaterial(s->material);
    for (auto _ : state) {
        for (u32 i = 0; i < ObjectCount(); ++i) {
            device->SetWorldMatrices(World(i), nullptr);
            device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
        }
        // Waits until GL has carried out the draws, so the time covers their execution and not
        // just the queueing. The raw loop ends the same way.
        glFinish();
    }
    device->SetProgramBinder(nullptr);
}
BENCHMARK(Ours_LitDrawSubmission)->Unit(benchmark::kMillisecond);

// id indexes the program's table of uniform locations. A negative location means the program has
// no such active uniform, and the call is saved.
void Upload(const i32* locations, u32 id, const float* value) {
    if (locations[id] >= 0) {
        glUniform4fv(locations[id], 1, value);
    }
}

void Peer_LitDrawSubmission(benchmark::State& state) {
    Scene* s = Setup();
    if (s == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    const i32* lv = s->vertexLocations;
    const glm::mat4 view(1.0f);
    const glm::mat4 projection = glm::make_mat4(s->projection.m);
    const u8* data = s->quad->GetData();
    const float emissive[4] = {0, 0, 0, 1};
    const float diffuse = 128.0f / 255.0f;
    glEnable(GL_DEPTH_TEST);
    // The second pass draws the same triangles at the same depth as the first, so equal depth has
    // to pass; GL_LESS would reject them.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_SCISSOR_TEST);
    for (auto _ : state) {
        for (u32 i = 0; i < ObjectCount(); ++i) {
            const Matrix44 world = World(i);
            const glm::mat4 mv = view * glm::make_mat4(world.m);
            const glm::mat4 mvp = projection * mv;
            const glm::mat4 inverse = glm::inverse(mv);
            // Pass 0 draws lights 0 to 5 and pass 1 draws light 6 alone.
            for (u32 pass = 0; pass < 2; ++pass) {
                const u32 first = pass == 0 ? 0 : 6;
                const u32 count = pass == 0 ? 6 : 1;
                glUseProgram(s->program);
                if (pass == 0) {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                    glScissor(0, 0, 256, 256);
                } else {
                    // The second pass adds its light to what the first has drawn. Depth was
                    // already written, so the mask is off, and the scissor is a fixed 80 by 80
                    // rectangle.
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                    glDepthMask(GL_FALSE);
                    glScissor(40, 60, 80, 80);
                }
                // glm stores columns, so row r is gathered from component r of each column. The
                // combined matrix goes to ids 7 to 10 and the model-view matrix to ids 0 to 3.
                for (u32 r = 0; r < 4; ++r) {
                    const glm::vec4 row = glm::vec4(mvp[0][r], mvp[1][r], mvp[2][r], mvp[3][r]);
                    Upload(lv, 7 + r, glm::value_ptr(row));
                    const glm::vec4 mvRow = glm::vec4(mv[0][r], mv[1][r], mv[2][r], mv[3][r]);
                    Upload(lv, r, glm::value_ptr(mvRow));
                }
                // The columns of the inverse are the rows of the inverse transpose, the matrix
                // that transforms normals, so they are passed without a transpose.
                for (u32 r = 0; r < 3; ++r) {
                    Upload(lv, 4 + r, glm::value_ptr(inverse[r]));
                }
                Upload(lv, 37, emissive);
                const float custom[4] = {0.0f, static_cast<float>(count), 0.0f, 0.0f};
                Upload(lv, D::kVPCustom0, custom);
                for (u32 n = 0; n < count; ++n) {
                    const GFXLightRecord& light = s->lights[first + n];
                    // Light positions are moved into view space. The colour is multiplied by the
                    // diffuse colour here on the CPU: a channel of 0x30 gives 48 / 255 * 128 /
                    // 255, about 0.094.
                    const glm::vec4 p = view * glm::vec4(light.Position[0], light.Position[1], light.Position[2], 1);
                    const float position[4] = {p.x, p.y, p.z, light.InverseRange};
                    const float color[4] = {float((light.Color >> 24) & 0xFF) / 255.0f * diffuse,
                                            float((light.Color >> 16) & 0xFF) / 255.0f * diffuse,
                                            float((light.Color >> 8) & 0xFF) / 255.0f * diffuse, light.InverseRange};
                    // Each light takes four ids, with the colour at offset 2 and the position at
                    // offset 3, so light 2 uses offsets 10 and 11 from kVPLight0.
                    Upload(lv, D::kVPLight0 + 4 * n + 3, position);
                    Upload(lv, D::kVPLight0 + 4 * n + 2, color);
                }
                // With no buffer bound, the pointers below are addresses in client memory; with
                // one bound, GL would take them as offsets into it.
                glBindBuffer(GL_ARRAY_BUFFER, 0);
                glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, data + 12);
                glEnableVertexAttribArray(1);
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, data);
                glEnableVertexAttribArray(0);
                glDrawArrays(GL_TRIANGLES, 0, 6);
                glDisableVertexAttribArray(1);
                glDisableVertexAttribArray(0);
            }
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
}
BENCHMARK(Peer_LitDrawSubmission)->Unit(benchmark::kMillisecond);

}  // namespace

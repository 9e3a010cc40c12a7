// Vertex buffers and the draw path. Draw submission: draws of 36 vertices
// through the device (streams, constants, draw) on Mesa's software
// rasteriser, against raw GLES2 making the same attribute, uniform and
// draw calls with the matrix precomputed. Loading: converting vertices
// from format 14 to 9 against std::memcpy of the same bytes.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "Platform/PlatformScreen.h"
#include "support/BenchSize.h"

namespace {

// Measures draw submission and vertex conversion, each as an engine benchmark beside a plain
// counterpart. The two draw benchmarks share the scene that Setup makes once: whichever runs first
// pays for it, before its timed loop. The engine side plugs the scene's program and location
// tables into the driver and lets the device issue the calls, while the raw side reads the same
// vertices and locations and calls GL itself. Both end each iteration with glFinish. The copy
// benchmarks need no scene and build their own buffers.
const char* const kVertexSource =
    "attribute vec3 aPosition;\n"
    "attribute vec4 aColor;\n"
    "uniform vec4 uVPModelViewProjRow0;\n"
    "uniform vec4 uVPModelViewProjRow1;\n"
    "uniform vec4 uVPModelViewProjRow2;\n"
    "uniform vec4 uVPModelViewProjRow3;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  gl_Position = vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n"
    "                     dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n"
    "  vColor = aColor;\n"
    "}\n";
const char* const kFragmentSource =
    "precision mediump float;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_FragColor = vColor; }\n";

// State shared by both draw benchmarks. The driver is handed pointers to the two location tables,
// so the scene must outlive its use there; Setup keeps it for the whole program.
struct Scene {
    GFXDevice* device = nullptr;
    GLuint program = 0;
    i32 vertexLocations[73];
    i32 fragmentLocations[141];
    GFXVertexBuffer* buffer = nullptr;
};

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// One device, one program and 36 small vertices for the whole program.
Scene* Setup() {
    // The static initialiser runs once and its result is kept, a null one too: after a failed Init
    // every later call returns null and the draw benchmarks skip with an error.
    static Scene* scene = [] {
        Platform::SetHostDisplaySize(64, 64);
        Scene* made = new Scene;
        GFXDevice* device = MEM_NEW(kMemoryTagNone, GFXDevice);
        if (!device->Init(0, 0, 64, 64, 0, 1, 0, 1, nullptr, 0, 0, 0)) {
            // The cast gives this return the same type as the one at the end, which the lambda's
            // deduced return type requires.
            return static_cast<Scene*>(nullptr);
        }
        made->device = device;
        const GLuint program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexSource));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentSource));
        // Attribute bindings take effect at the next link, so they come before glLinkProgram.
        // Slots 0 and 2 are the ones the raw GL loop feeds.
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 2, "aColor");
        glLinkProgram(program);
        made->program = program;
        // -1 marks a uniform the program lacks, the value glGetUniformLocation itself gives for an
        // unknown name. Only entries 7 to 10 of the vertex table are filled below.
        for (i32& location : made->vertexLocations) {
            location = -1;
        }
        for (i32& location : made->fragmentLocations) {
            location = -1;
        }
        const char* rows[4] = {"uVPModelViewProjRow0", "uVPModelViewProjRow1", "uVPModelViewProjRow2",
                               "uVPModelViewProjRow3"};
        for (u32 i = 0; i < 4; ++i) {
            made->vertexLocations[7 + i] = glGetUniformLocation(program, rows[i]);
        }
        GFXVertexBuffer::Create(5, 0, 0, 36, &made->buffer);
        if (made->buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0)) {
            // A vertex takes 16 bytes: three floats, then four colour bytes at offset 12. Vertex 8
            // starts at byte 128 with x = 2/6 and y = 1/6. Each group of three lies in one row of
            // the 6 by 6 grid, so as GL_TRIANGLES the groups have no area and filling pixels adds
            // next to nothing to the timing.
            for (u32 i = 0; i < 36; ++i) {
                const float p[3] = {float(i % 6) / 6.0f, float(i / 6) / 6.0f, 0.0f};
                std::memcpy(made->buffer->GetLockPointer() + i * 16, p, 12);
                std::memset(made->buffer->GetLockPointer() + i * 16 + 12, 0xFF, 4);
            }
            made->buffer->Unlock();
        }
        return made;
    }();
    return scene;
}

u32 DrawCount() {
    return static_cast<u32>(BenchSize(10000, 20));
}

void Ours_DrawSubmission(benchmark::State& state) {
    Scene* scene = Setup();
    if (scene == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = scene->device;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    // The program and its locations are set on the driver directly, so the loop runs with the
    // scene's own shaders.
    driver->CurrentProgram = scene->program;
    driver->VertexUniformLocations = scene->vertexLocations;
    driver->FragmentUniformLocations = scene->fragmentLocations;
    device->SetBoundVertexBuffer(scene->buffer);
    device->BindVertexAttributes();
    device->PrimitiveType = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < DrawCount(); ++i) {
            // The value cycles through 0 to 0.07, so successive draws carry different matrices:
            // draw 9 gets 0.01.
            device->WorldMatrix.m[12] = float(i & 7) * 0.01f;
            device->CommitTransformConstants();
            device->DrawPrimitives();
        }
        // GL may queue the draws, so waiting here brings their execution into the measured time.
        glFinish();
    }
    device->SetBoundVertexBuffer(nullptr);
    driver->CurrentProgram = 0;
}
BENCHMARK(Ours_DrawSubmission)->Unit(benchmark::kMillisecond);

void Peer_DrawSubmission(benchmark::State& state) {
    Scene* scene = Setup();
    if (scene == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    const u8* data = scene->buffer->GetData();
    // Eight ready-made matrices, one for each value of i & 7, keep matrix arithmetic out of the
    // timed loop.
    float rows[8][4][4];
    for (u32 k = 0; k < 8; ++k) {
        for (u32 r = 0; r < 4; ++r) {
            for (u32 c = 0; c < 4; ++c) {
                rows[k][r][c] = r == c ? 1.0f : 0.0f;
            }
        }
        // The shader takes the dot product of row 0 with (x, y, z, 1), so entry 3 is added to x:
        // matrix 3 shifts the vertices by 0.03.
        rows[k][0][3] = float(k) * 0.01f;
    }
    for (auto _ : state) {
        for (u32 i = 0; i < DrawCount(); ++i) {
            // With no buffer bound, the last argument of glVertexAttribPointer is an address in
            // client memory, here data, rather than an offset.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            // GL_TRUE normalises the bytes, so 0xFF reaches the shader as 1.0.
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 16, data + 12);
            glEnableVertexAttribArray(2);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, data);
            glEnableVertexAttribArray(0);
            glUseProgram(scene->program);
            for (u32 r = 0; r < 4; ++r) {
                glUniform4fv(scene->vertexLocations[7 + r], 1, rows[i & 7][r]);
            }
            glDrawArrays(GL_TRIANGLES, 0, 36);
            glDisableVertexAttribArray(2);
            glDisableVertexAttribArray(0);
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
}
BENCHMARK(Peer_DrawSubmission)->Unit(benchmark::kMillisecond);

u32 VertexCount() {
    return static_cast<u32>(BenchSize(100000, 100));
}

void Ours_CopyVertices(benchmark::State& state) {
    GFXVertexBuffer* source = nullptr;
    GFXVertexBuffer* target = nullptr;
    GFXVertexBuffer::Create(14, 0, 0, VertexCount(), &source);
    GFXVertexBuffer::Create(9, 0, 0, VertexCount(), &target);
    for (auto _ : state) {
        // Both buffers are created before the loop, so only the conversion is timed.
        target->CopyVertices(*source, 0, 0, VertexCount());
        benchmark::DoNotOptimize(target->GetData());
    }
    target->Release();
    source->Release();
}
BENCHMARK(Ours_CopyVertices)->Unit(benchmark::kMicrosecond);

void Peer_CopyVertices(benchmark::State& state) {
    // The bytes the conversion writes: 40 per vertex.
    std::vector<u8> from(static_cast<size_t>(VertexCount()) * 40, 1);
    // Both vectors are filled on construction, so their memory has been written before timing
    // starts. In a full run each holds 100000 * 40 = 4,000,000 bytes.
    std::vector<u8> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(Peer_CopyVertices)->Unit(benchmark::kMicrosecond);

}  // namespace

// One whole frame of the sample pack: its scene (the lit box under its
// light, seen by the camera model) and its HUD, drawn headless by the
// kernel's renderer, against raw GLES2 calls drawing the same meshes,
// glyph quads and panels with the same linked programs and uniforms. The
// peer records the GL calls of one of our frames once, leaves out those
// whose state GL already has at that point of the frame, and replays the
// rest directly.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "SamplePack.h"
#include "support/HeadlessDevice.h"
#include "support/SampleHUD.h"
#include "support/TempDir.h"

namespace {

// ---- the peer's record of a frame ----

enum Op : u8 {
    kViewport,
    kScissor,
    kEnable,
    kDisable,
    kBlendFunc,
    kColorMask,
    kCullFace,
    kDepthFunc,
    kDepthMask,
    kPolygonOffset,
    kStencilMask,
    kStencilFunc,
    kStencilOp,
    kUseProgram,
    kActiveTexture,
    kBindTexture,
    kUniform1i,
    kTexParameteri,
    kClearColor,
    kClearDepth,
    kClearStencil,
    kClear,
    kAttribPointer,
    kEnableAttrib,
    kDisableAttrib,
    kUniform4fv,
    kDrawArrays,
    kDrawElements,
    kBindBuffer,
    kBufferData,
    kBufferSubData,
    kBindFramebuffer,
};

struct Call {
    Op op;
    GLenum e[3];
    GLint i[4];
    GLfloat f[4];
    const void* pointer;
    size_t data;  // offset of the call's bytes in the record's pool
    size_t size;
};

// A GLApi that passes every call on to the real table and notes the
// drawing ones. A state call whose value the frame already set at that
// point is left out of the record: the replay is the minimal set.
class FrameRecorder : public GLApi {
public:
    std::vector<Call> calls;
    std::vector<u8> pool;

    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override {
        State(kViewport, 0, {x, y, w, h}, Make(kViewport, {}, {x, y, w, h}));
        GLApi::Viewport(x, y, w, h);
    }
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override {
        State(kScissor, 0, {x, y, w, h}, Make(kScissor, {}, {x, y, w, h}));
        GLApi::Scissor(x, y, w, h);
    }
    void Enable(GLenum cap) override {
        State(kEnable, cap, {1}, Make(kEnable, {cap}, {}));
        GLApi::Enable(cap);
    }
    void Disable(GLenum cap) override {
        State(kEnable, cap, {0}, Make(kDisable, {cap}, {}));
        GLApi::Disable(cap);
    }
    void BlendFunc(GLenum s, GLenum d) override {
        State(kBlendFunc, 0, {GLint(s), GLint(d)}, Make(kBlendFunc, {s, d}, {}));
        GLApi::BlendFunc(s, d);
    }
    void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) override {
        State(kColorMask, 0, {r, g, b, a}, Make(kColorMask, {}, {r, g, b, a}));
        GLApi::ColorMask(r, g, b, a);
    }
    void CullFace(GLenum face) override {
        State(kCullFace, 0, {GLint(face)}, Make(kCullFace, {face}, {}));
        GLApi::CullFace(face);
    }
    void DepthFunc(GLenum function) override {
        State(kDepthFunc, 0, {GLint(function)}, Make(kDepthFunc, {function}, {}));
        GLApi::DepthFunc(function);
    }
    void DepthMask(GLboolean flag) override {
        State(kDepthMask, 0, {flag}, Make(kDepthMask, {}, {flag}));
        GLApi::DepthMask(flag);
    }
    void PolygonOffset(GLfloat factor, GLfloat units) override {
        Call c = Make(kPolygonOffset, {}, {});
        c.f[0] = factor;
        c.f[1] = units;
        State(kPolygonOffset, 0, {Bits(factor), Bits(units)}, c);
        GLApi::PolygonOffset(factor, units);
    }
    void StencilMask(GLuint mask) override {
        State(kStencilMask, 0, {GLint(mask)}, Make(kStencilMask, {}, {GLint(mask)}));
        GLApi::StencilMask(mask);
    }
    void StencilFunc(GLenum function, GLint reference, GLuint mask) override {
        State(kStencilFunc, 0, {GLint(function), reference, GLint(mask)},
              Make(kStencilFunc, {function}, {reference, GLint(mask)}));
        GLApi::StencilFunc(function, reference, mask);
    }
    void StencilOp(GLenum fail, GLenum depthFail, GLenum depthPass) override {
        State(kStencilOp, 0, {GLint(fail), GLint(depthFail), GLint(depthPass)},
              Make(kStencilOp, {fail, depthFail, depthPass}, {}));
        GLApi::StencilOp(fail, depthFail, depthPass);
    }
    void UseProgram(GLuint program) override {
        mProgram = program;
        State(kUseProgram, 0, {GLint(program)}, Make(kUseProgram, {}, {GLint(program)}));
        GLApi::UseProgram(program);
    }
    void ActiveTexture(GLenum unit) override {
        mUnit = unit;
        State(kActiveTexture, 0, {GLint(unit)}, Make(kActiveTexture, {unit}, {}));
        GLApi::ActiveTexture(unit);
    }
    void BindTexture(GLenum target, GLuint texture) override {
        mBound[{mUnit, target}] = texture;
        State(kBindTexture, mUnit * 4 + (target == GL_TEXTURE_2D ? 0 : 1), {GLint(texture)},
              Make(kBindTexture, {target}, {GLint(texture)}));
        GLApi::BindTexture(target, texture);
    }
    void Uniform1i(GLint location, GLint value) override {
        State(kUniform1i, Key(location), {value}, Make(kUniform1i, {}, {location, value}));
        GLApi::Uniform1i(location, value);
    }
    void TexParameteri(GLenum target, GLenum name, GLint value) override {
        const u64 texture = mBound[{mUnit, target}];
        State(kTexParameteri, (texture << 16) ^ name, {value}, Make(kTexParameteri, {target, name}, {value}));
        GLApi::TexParameteri(target, name, value);
    }
    void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
        Call c = Make(kClearColor, {}, {});
        c.f[0] = r;
        c.f[1] = g;
        c.f[2] = b;
        c.f[3] = a;
        State(kClearColor, 0, {Bits(r), Bits(g), Bits(b), Bits(a)}, c);
        GLApi::ClearColor(r, g, b, a);
    }
    void ClearDepthf(GLfloat depth) override {
        Call c = Make(kClearDepth, {}, {});
        c.f[0] = depth;
        State(kClearDepth, 0, {Bits(depth)}, c);
        GLApi::ClearDepthf(depth);
    }
    void ClearStencil(GLint stencil) override {
        State(kClearStencil, 0, {stencil}, Make(kClearStencil, {}, {stencil}));
        GLApi::ClearStencil(stencil);
    }
    void Clear(GLbitfield mask) override {
        calls.push_back(Make(kClear, {mask}, {}));
        GLApi::Clear(mask);
    }
    void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                             const void* pointer) override {
        Call c = Make(kAttribPointer, {type}, {GLint(index), size, normalized, stride});
        c.pointer = pointer;
        calls.push_back(c);
        GLApi::VertexAttribPointer(index, size, type, normalized, stride, pointer);
    }
    void EnableVertexAttribArray(GLuint index) override {
        calls.push_back(Make(kEnableAttrib, {}, {GLint(index)}));
        GLApi::EnableVertexAttribArray(index);
    }
    void DisableVertexAttribArray(GLuint index) override {
        calls.push_back(Make(kDisableAttrib, {}, {GLint(index)}));
        GLApi::DisableVertexAttribArray(index);
    }
    void Uniform4fv(GLint location, GLsizei count, const GLfloat* values) override {
        const size_t bytes = static_cast<size_t>(count > 0 ? count : 0) * 4 * sizeof(GLfloat);
        std::vector<GLint> value(bytes / sizeof(GLint));
        std::memcpy(value.data(), values, bytes);
        value.push_back(count);
        Call c = Make(kUniform4fv, {}, {location, count});
        if (Changes(kUniform4fv, Key(location), value)) {
            Keep(&c, values, bytes);
            calls.push_back(c);
        }
        GLApi::Uniform4fv(location, count, values);
    }
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override {
        calls.push_back(Make(kDrawArrays, {mode}, {first, count}));
        GLApi::DrawArrays(mode, first, count);
    }
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override {
        Call c = Make(kDrawElements, {mode, type}, {count});
        c.pointer = indices;
        calls.push_back(c);
        GLApi::DrawElements(mode, count, type, indices);
    }
    void BindBuffer(GLenum target, GLuint buffer) override {
        State(kBindBuffer, target, {GLint(buffer)}, Make(kBindBuffer, {target}, {GLint(buffer)}));
        GLApi::BindBuffer(target, buffer);
    }
    void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override {
        Call c = Make(kBufferData, {target, usage}, {});
        c.pointer = data;
        if (data != nullptr) {
            Keep(&c, data, static_cast<size_t>(size));
        }
        c.size = static_cast<size_t>(size);
        calls.push_back(c);
        GLApi::BufferData(target, size, data, usage);
    }
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override {
        Call c = Make(kBufferSubData, {target}, {GLint(offset)});
        Keep(&c, data, static_cast<size_t>(size));
        calls.push_back(c);
        GLApi::BufferSubData(target, offset, size, data);
    }
    void BindFramebuffer(GLenum target, GLuint framebuffer) override {
        State(kBindFramebuffer, target, {GLint(framebuffer)}, Make(kBindFramebuffer, {target}, {GLint(framebuffer)}));
        GLApi::BindFramebuffer(target, framebuffer);
    }

private:
    static GLint Bits(GLfloat value) {
        GLint bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    static Call Make(Op op, std::initializer_list<GLenum> e, std::initializer_list<GLint> i) {
        Call c = {};
        c.op = op;
        std::copy(e.begin(), e.end(), c.e);
        std::copy(i.begin(), i.end(), c.i);
        return c;
    }
    u64 Key(GLint location) const { return (static_cast<u64>(mProgram) << 32) | static_cast<u32>(location); }
    void Keep(Call* c, const void* bytes, size_t size) {
        c->data = pool.size();
        c->size = size;
        const u8* from = static_cast<const u8*>(bytes);
        pool.insert(pool.end(), from, from + size);
    }
    bool Changes(Op op, u64 key, const std::vector<GLint>& value) {
        auto [at, added] = mLast.try_emplace({op, key}, value);
        if (!added && at->second == value) {
            return false;
        }
        at->second = value;
        return true;
    }
    void State(Op op, u64 key, std::vector<GLint> value, const Call& c) {
        if (Changes(op, key, value)) {
            calls.push_back(c);
        }
    }

    GLuint mProgram = 0;
    GLenum mUnit = GL_TEXTURE0;
    std::map<std::pair<GLenum, GLenum>, GLuint> mBound;
    std::map<std::pair<Op, u64>, std::vector<GLint>> mLast;
};

void Replay(const std::vector<Call>& calls, const std::vector<u8>& pool) {
    for (const Call& c : calls) {
        switch (c.op) {
            case kViewport:
                glViewport(c.i[0], c.i[1], c.i[2], c.i[3]);
                break;
            case kScissor:
                glScissor(c.i[0], c.i[1], c.i[2], c.i[3]);
                break;
            case kEnable:
                glEnable(c.e[0]);
                break;
            case kDisable:
                glDisable(c.e[0]);
                break;
            case kBlendFunc:
                glBlendFunc(c.e[0], c.e[1]);
                break;
            case kColorMask:
                glColorMask(GLboolean(c.i[0]), GLboolean(c.i[1]), GLboolean(c.i[2]), GLboolean(c.i[3]));
                break;
            case kCullFace:
                glCullFace(c.e[0]);
                break;
            case kDepthFunc:
                glDepthFunc(c.e[0]);
                break;
            case kDepthMask:
                glDepthMask(GLboolean(c.i[0]));
                break;
            case kPolygonOffset:
                glPolygonOffset(c.f[0], c.f[1]);
                break;
            case kStencilMask:
                glStencilMask(GLuint(c.i[0]));
                break;
            case kStencilFunc:
                glStencilFunc(c.e[0], c.i[0], GLuint(c.i[1]));
                break;
            case kStencilOp:
                glStencilOp(c.e[0], c.e[1], c.e[2]);
                break;
            case kUseProgram:
                glUseProgram(GLuint(c.i[0]));
                break;
            case kActiveTexture:
                glActiveTexture(c.e[0]);
                break;
            case kBindTexture:
                glBindTexture(c.e[0], GLuint(c.i[0]));
                break;
            case kUniform1i:
                glUniform1i(c.i[0], c.i[1]);
                break;
            case kTexParameteri:
                glTexParameteri(c.e[0], c.e[1], c.i[0]);
                break;
            case kClearColor:
                glClearColor(c.f[0], c.f[1], c.f[2], c.f[3]);
                break;
            case kClearDepth:
                glClearDepthf(c.f[0]);
                break;
            case kClearStencil:
                glClearStencil(c.i[0]);
                break;
            case kClear:
                glClear(c.e[0]);
                break;
            case kAttribPointer:
                glVertexAttribPointer(GLuint(c.i[0]), c.i[1], c.e[0], GLboolean(c.i[2]), c.i[3], c.pointer);
                break;
            case kEnableAttrib:
                glEnableVertexAttribArray(GLuint(c.i[0]));
                break;
            case kDisableAttrib:
                glDisableVertexAttribArray(GLuint(c.i[0]));
                break;
            case kUniform4fv:
                glUniform4fv(c.i[0], c.i[1], reinterpret_cast<const GLfloat*>(pool.data() + c.data));
                break;
            case kDrawArrays:
                glDrawArrays(c.e[0], c.i[0], c.i[1]);
                break;
            case kDrawElements:
                glDrawElements(c.e[0], c.i[0], c.e[1], c.pointer);
                break;
            case kBindBuffer:
                glBindBuffer(c.e[0], GLuint(c.i[0]));
                break;
            case kBufferData:
                glBufferData(c.e[0], static_cast<GLsizeiptr>(c.size),
                             c.pointer != nullptr ? pool.data() + c.data : nullptr, c.e[1]);
                break;
            case kBufferSubData:
                glBufferSubData(c.e[0], c.i[0], static_cast<GLsizeiptr>(c.size), pool.data() + c.data);
                break;
            case kBindFramebuffer:
                glBindFramebuffer(c.e[0], GLuint(c.i[0]));
                break;
        }
    }
}

// ---- the sample pack's frame ----

constexpr u16 kSize = bench_headless::kWindowSize;

// The kernel started on a headless window, the sample pack's scene, HUD
// and font written to a folder and loaded from it, and the camera model's
// camera in the scene; made on first use and shut down at exit.
struct Frame : bench_headless::HeadlessKernel {
    Frame() {
        Kernel* kernel = Kernel::GetInstance();
        if (!kernel->Init(1) || !InitHeadlessDevice(Device(), kSize, kSize)) {
            return;
        }
        kernel->SetMainRenderTarget(Device()->DefaultRenderTarget);
        renderer = kernel->GetRenderer();
        std::string error;
        sample_pack::PackFiles files = sample_pack::SceneFiles(&error);
        const sample_hud::PackFiles hud = sample_hud::Files(&error);
        files.insert(files.end(), hud.begin(), hud.end());
        if (renderer == nullptr || files.size() != 6) {
            return;
        }
        for (const auto& [path, bytes] : files) {
            std::filesystem::create_directories((dir.Path() / path).parent_path());
            dir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
        kernel->SetRootFolder((dir.Path().string() + "/").c_str());
        scene = scenes.GetScene(String(sample_pack::kSceneName));
        model = models.GetModel(String(sample_pack::kCameraModelName));
        if (scene == nullptr || !scene->Load() || model == nullptr) {
            return;
        }
        camera = objects.CreateObjectFromModel(model, 0);
        if (camera == nullptr || !scene->AddObject(camera)) {
            return;
        }
        camera->SetStateFlag(Object::kStateVisible, true);
        camera->UpdateTransformHierarchy(true);
        scene->SetActiveCamera(camera);
        Resource* loaded =
            ResourceFactory::GetInstance()->GetResource(HUDTemplate::kType, String(sample_hud::kTemplateName));
        if (dynamic_cast<HUDTemplate*>(loaded) == nullptr ||
            !tree.InstantiateTemplate(static_cast<HUDTemplate*>(loaded), sample_hud::kTemplateName)) {
            return;
        }
        loaded->Release();
        tree.Update(0.016f);
        // Glyph pages, programs and buffers are made by the first frames.
        for (u32 i = 0; i < 3; ++i) {
            Draw();
        }
        ok = true;
    }
    ~Frame() {
        tree.Reset();
        if (scene != nullptr) {
            scene->SetActiveCamera(nullptr);
        }
        if (camera != nullptr) {
            camera->Release();
        }
        if (scene != nullptr) {
            scene->Release();
        }
        if (model != nullptr) {
            model->Release();
        }
        Kernel::GetInstance()->SetRootFolder("");
        Stop();
    }
    void Draw() {
        GFXDevice* device = Device();
        device->BeginFrame(true, true, true);
        renderer->RenderUserView(scene, true);
        renderer->hud->QueueTree(&tree);
        renderer->hud->Draw(true);
        device->EndFrame();
        device->ResetRenderState();
    }

    bool ok = false;
    TempDir dir;
    SceneFactory scenes;
    ObjectModelFactory models;
    ObjectFactory objects;
    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
    ObjectModel* model = nullptr;
    Object* camera = nullptr;
    HUDTree tree;
};

// The window's pixels, RGBA, bottom row first.
std::vector<u8> WindowPixels() {
    std::vector<u8> rgba(static_cast<size_t>(kSize) * kSize * 4);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

Frame& TheFrame() {
    static Frame frame;
    return frame;
}

void Ours_SampleFrame(benchmark::State& state) {
    Frame& frame = TheFrame();
    if (!frame.ok) {
        state.SkipWithError("no sample frame");
        return;
    }
    for (auto _ : state) {
        frame.Draw();
        glFinish();
    }
    state.counters["draws"] = static_cast<double>(Frame::Device()->LastDrawCallCount);
}
BENCHMARK(Ours_SampleFrame)->Unit(benchmark::kMicrosecond);

void Peer_SampleFrame(benchmark::State& state) {
    Frame& frame = TheFrame();
    if (!frame.ok) {
        state.SkipWithError("no sample frame");
        return;
    }
    FrameRecorder recorder;
    GLApi::Set(&recorder);
    frame.Draw();
    GLApi::Set(nullptr);
    state.counters["calls"] = static_cast<double>(recorder.calls.size());
    // The replay must draw the frame it recorded.
    const std::vector<u8> ours = WindowPixels();
    Replay(recorder.calls, recorder.pool);
    const std::vector<u8> replayed = WindowPixels();
    u32 differing = 0;
    u32 unlikeCorner = 0;
    for (size_t p = 0; p + 3 < ours.size(); p += 4) {
        differing += std::memcmp(&ours[p], &replayed[p], 4) != 0 ? 1 : 0;
        unlikeCorner += std::memcmp(&ours[p], &ours[0], 3) != 0 ? 1 : 0;
    }
    if (differing != 0 || unlikeCorner == 0) {
        state.SkipWithError("the replay does not draw the recorded frame");
        GLApi::ForgetState();
        return;
    }
    for (auto _ : state) {
        Replay(recorder.calls, recorder.pool);
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
}
BENCHMARK(Peer_SampleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The shadows of one view on Mesa's software rasteriser, headless.
//
// ShadowPass: 1,000 small boxes that cast and receive, on a grid seen from
// above, under one tilted directional light. Ours: the shadow manager's
// whole view (light record, casters and receivers chosen, the depth map
// drawn into its framebuffer, the receiver pass with PCF 4). Peer: raw
// GLES2 calls drawing the same casters into the same framebuffer and the
// same receivers over the window, with the very GL programs the device
// linked for the two passes: per draw the matrix rows (and, for
// receivers, the map rows and constants) as uniforms, then glDrawElements.
// Both finish the GL queue every view; the boxes are small so that the
// per-object work, not rasterisation, is what is timed. The "gl_calls"
// counters give the GL calls of one view on each side.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"
#include "support/HeadlessDevice.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"

namespace {

// Draws the shadows of one view in two ways and times both. World builds the kernel, scene, boxes,
// camera and light, and the two benchmarks share it through TheWorld. The engine side refills the
// shadow lists and calls RenderShadows for each view. The peer first has FindPrograms render one
// view the same way, which yields the GL programs and leaves a filled light record, framebuffer
// and depth map; it then repeats the drawing from those with direct GL calls. Afterwards the
// device's cached GL state has to be dropped.
constexpr u16 kSize = bench_headless::kWindowSize;
constexpr u32 kMeshes = 10;
constexpr float kPi = 3.14159265f;

u32 BoxCount() {
    return static_cast<u32>(BenchSize(1000, 60));
}

// A started kernel with a headless device, the boxes, a camera above them
// and the light.
struct World : bench_headless::HeadlessKernel {
    // A failed check leaves ok false and returns at once. Members not reached yet stay null or
    // empty, which the destructor allows for, so a half-built world can still be taken down.
    World() {
        ok = Start();
        if (!ok) {
            return;
        }
        GFXDevice::ResetSpecialProgramTexts();
        // The map and receiver passes only: the frame is not kept around
        // them as the post-effect passes would have it.
        Device()->PostEffectPasses = 0;
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        scene->EditEnvironment().ShadowColor = 0x404040FF;
        renderer = std::make_unique<Renderer>();
        renderer->device = Device();
        renderer->scene = scene;
        ok = GFXMaterial::Create(&material);
        if (!ok) {
            return;
        }
        material->SetEmissiveColor(0xFFFFFFFF);
        material->SetDiffuseColor(0x000000FF);
        material->SetFlag0x2000(true);
        material->SetFlag0x4000(true);
        for (u32 m = 0; m < kMeshes && ok; ++m) {
            // Half sizes run from 0.2 to 0.38. The widest box is thus 0.76 across, less than the
            // grid step of 1, so neighbours do not touch.
            ok = AddMesh(0.2f + 0.02f * static_cast<float>(m));
        }
        // A 40 x 25 grid on x and z, heights in four steps.
        for (u32 i = 0; i < BoxCount() && ok; ++i) {
            Object* o = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeShape, 0);
            ok = o != nullptr;
            if (!ok) {
                break;
            }
            // Stored before the steps that can still fail, so that the destructor releases it in
            // any case.
            objects.push_back(o);
            auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
            ok = shape->SetMesh(meshes[i % kMeshes]);
            shape->GetMeshInstance()->SetSubsetMaterial(0, material);
            o->SetStateFlag(Object::kStateVisible, true);
            // Box 41 is in column 1 of row 1 and gets x = -18.5, z = -11 and y = 0.5. With 1,000
            // boxes x runs from -19.5 to 19.5 and z from -12 to 12, centred on the origin.
            const float x = -19.5f + static_cast<float>(i % 40);
            const float z = -12.0f + static_cast<float>(i / 40);
            const float y = 0.5f * static_cast<float>(i % 4);
            o->GetTransform().SetTranslation({x, y, z}, Transform::kSpaceGlobal);
            o->UpdateTransformHierarchy(true);
            o->UpdateBoundingBox();
        }
        if (!ok) {
            return;
        }
        camera = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeCamera, 0);
        camera->GetTransform().SetTranslation({0.0f, 45.0f, 20.0f}, Transform::kSpaceGlobal);
        Quaternion q;
        Quaternion::SetFromAxisAngle(q, {1.0f, 0.0f, 0.0f}, 1.1f);
        camera->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        camera->UpdateTransformHierarchy(true);
        lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        lens->SetNearClipDistance(1.0f);
        lens->SetFarClipDistance(200.0f);
        lens->SetFieldOfView(1.2f);
        // Comes after the clip distances and the field of view, which the projection is made from.
        lens->UpdateProjection(1.0f, 0);
        light = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeLight, 0);
        static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight))->SetType(2);
        // 0.3 radians, about 17 degrees, short of a quarter turn, which gives the light its tilt.
        Quaternion::SetFromAxisAngle(q, {1.0f, 0.0f, 0.0f}, kPi * 0.5f - 0.3f);
        light->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        light->UpdateTransformHierarchy(true);
        for (u32 i = 0; i < 6; ++i) {
            // A copy taken once the camera and lens are final. Changing either later means copying
            // the planes again.
            renderer->frustum[i] = lens->GetFrustum().planes[i];
        }
        // Zero, so that the small boxes are not left out for their size on screen.
        renderer->shadows->minScreenSize = 0.0f;
    }
    // Takes things down from user to used: the shadow lists are emptied while their objects still
    // exist, the renderer lets go of the scene before it is destroyed, and objects go before the
    // meshes and material they use. The kernel stops last, since the releases still need it.
    ~World() {
        if (renderer != nullptr) {
            renderer->shadows->ClearLists();
            renderer->scene = nullptr;
            renderer.reset();
        }
        for (Object* o : objects) {
            o->Release();
        }
        for (Object* o : {camera, light}) {
            if (o != nullptr) {
                o->Release();
            }
        }
        for (GFXMesh* mesh : meshes) {
            mesh->Release();
        }
        if (material != nullptr) {
            material->Release();
        }
        if (scene != nullptr) {
            scene->Release();
        }
        Stop();
    }

    // Makes a box mesh with one subset, reaching half a unit size each way from its origin. The
    // subset and the mesh get the same bounds as the geometry, so a change to one must be made to
    // all three.
    bool AddMesh(float half) {
        auto* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->CreateTemporaryResource(2));
        if (mesh == nullptr) {
            return false;
        }
        // Stored before it is filled, so a mesh whose filling fails is still released.
        meshes.push_back(mesh);
        GFXMeshSubset* subset = mesh->AddSubset();
        if (!bench_headless::FillBoxSubset(subset, {0.0f, 0.0f, 0.0f}, half, {0.0f, 1.0f, 0.0f})) {
            return false;
        }
        const Box box = {{-half, -half, -half}, {half, half, half}};
        subset->SetBoundingBox(box);
        mesh->SetBoundingBox(box);
        return true;
    }

    // The lists as the renderer fills them each main view.
    void FillLists() const {
        RendererShadows* shadows = renderer->shadows;
        // Without this, each view would add the same objects again to what the last one left.
        shadows->ClearLists();
        for (Object* o : objects) {
            (void)shadows->casters.Add(o);
            (void)shadows->receivers.Add(o);
        }
        (void)shadows->lights.Add(light);
    }
    void BeginView() const {
        GFXDevice* device = Device();
        device->SetViewProjection(lens->GetView(), nullptr);
        // Written after SetViewProjection, which is given no projection, so that this value is the
        // one that stands.
        device->ProjectionMatrix = lens->GetProjection();
    }

    bool ok = false;
    Scene* scene = nullptr;
    std::unique_ptr<Renderer> renderer;
    GFXMaterial* material = nullptr;
    std::vector<GFXMesh*> meshes;
    std::vector<Object*> objects;
    Object* camera = nullptr;
    Object* light = nullptr;
    // Belongs to the camera object, so it is not released on its own.
    ObjectCameraAttributes* lens = nullptr;
};

// Built on first use and destroyed at exit. The benchmarks therefore see whatever shadow records
// the other one left behind, and each renders a view of its own before reading them.
World& TheWorld() {
    static World world;
    return world;
}

void Ours_ShadowPass(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ok) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = World::Device();
    device->BeginFrame(true, true, true);
    world.BeginView();
    bool rendered = false;
    for (auto _ : state) {
        // Inside the timed loop, since filling the lists is part of each view's work.
        world.FillLists();
        rendered = world.renderer->shadows->RenderShadows(world.camera);
        // Waits until the drawing is done, so that the time covers it and not just the issuing of
        // calls.
        glFinish();
    }
    if (!rendered) {
        state.SkipWithError("no shadows drawn");
    }
    {
        // One further view, drawn after the loop so that recording does not slow the timed ones.
        // The recorder lives only in this block.
        GLRecorder recorder(GLRecorder::kDriver);
        recorder.KeepOnly({"gl"});
        world.FillLists();
        (void)world.renderer->shadows->RenderShadows(world.camera);
        state.counters["gl_calls"] = static_cast<double>(recorder.Calls().size());
    }
    // Holds the choice made for the recorded view, so the counters are for one view and not a sum
    // over the iterations.
    const ShadowLightRecord* record = world.renderer->shadows->records[0];
    state.counters["casters"] = record->casterObjects.GetCount();
    state.counters["receivers"] = record->receiverKeys.GetCount();
    device->ResetRenderState();
}
BENCHMARK(Ours_ShadowPass)->Unit(benchmark::kMillisecond);

// ---- the peer: the same programs through plain GLES2 calls ----

// The programs of the two passes, as one view of ours uses them: the last
// glUseProgram before the window is bound again draws the map, the last
// one of the view the receivers.
bool FindPrograms(World& world, GLuint* caster, GLuint* receiver) {
    GLRecorder recorder(GLRecorder::kDriver);
    recorder.KeepOnly({"glUseProgram", "glBindFramebuffer"});
    world.FillLists();
    world.BeginView();
    if (!world.renderer->shadows->RenderShadows(world.camera)) {
        return false;
    }
    *caster = 0;
    *receiver = 0;
    bool inMap = false;
    for (const std::string& call : recorder.Calls()) {
        if (call.rfind("glBindFramebuffer", 0) == 0) {
            // A bind whose last argument is written as 0 returns to the window; any other number,
            // such as 3, means the map is being drawn.
            inMap = call.find(", 0)") == std::string::npos;
            continue;
        }
        // The number follows the opening bracket: from "glUseProgram(7)" this reads 7 and stops at
        // the closing bracket.
        const GLuint program = static_cast<GLuint>(std::strtoul(call.c_str() + std::strlen("glUseProgram("), nullptr, 10));
        // Program 0 only unbinds, and must not overwrite the last real program found.
        if (program == 0) {
            continue;
        }
        (inMap ? *caster : *receiver) = program;
    }
    return *caster != 0 && *receiver != 0;
}

// Locations of one program's inputs. A uniform the program does not use has location -1 and is
// skipped when values are uploaded. The position attribute has to exist, as it is used without
// such a test.
struct Rows {
    GLint mvp[4];
    GLint texGen[4];
    GLint custom[5];
    GLint position;
};

Rows Locate(GLuint program) {
    Rows rows{};
    for (u32 r = 0; r < 4; ++r) {
        rows.mvp[r] = glGetUniformLocation(program, ("uVPModelViewProjRow" + std::to_string(r)).c_str());
        rows.texGen[r] = glGetUniformLocation(program, ("uVPTexGen0Row" + std::to_string(r)).c_str());
    }
    for (u32 c = 0; c < 5; ++c) {
        rows.custom[c] = glGetUniformLocation(program, ("uFPCustom" + std::to_string(c)).c_str());
    }
    rows.position = glGetAttribLocation(program, "aPosition");
    return rows;
}

// Rows of a product (column-vector convention) as the programs read them.
void UploadRows(const GLint* locations, const Matrix44& m) {
    for (u32 r = 0; r < 4; ++r) {
        if (locations[r] >= 0) {
            // The matrix is stored by columns, so a row is picked out in steps of four: row 1 is
            // elements 1, 5, 9 and 13.
            const float row[4] = {m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]};
            glUniform4fv(locations[r], 1, row);
        }
    }
}

// Expects the program in use and its position array enabled already. It makes four GL calls, which
// with four matrix rows gives the 8 calls per caster counted below.
void DrawBox(const Rows& rows, const Object* o) {
    const auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
    const GFXMeshSubset* subset = shape->GetMeshInstance()->GetMesh()->GetSubset(0);
    const GFXVertexBuffer* vertices = subset->GetVertexBuffer();
    const GFXIndexBuffer* indices = subset->GetIndexBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, vertices->GetDeviceBuffer());
    // Must follow the bind above, because the attribute remembers the buffer bound at this moment.
    // A vertex takes 32 bytes and starts with its position, hence offset 0.
    glVertexAttribPointer(static_cast<GLuint>(rows.position), 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(indices->GetDeviceHandle()));
    // Six faces of two triangles each make 36 indices.
    glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
}

void Peer_ShadowPass(benchmark::State& state) {
    World& world = TheWorld();
    GLuint casterProgram = 0;
    GLuint receiverProgram = 0;
    // FindPrograms runs only on a working world. Its rendered view also fills the light record
    // that everything below is copied from.
    if (!world.ok || !FindPrograms(world, &casterProgram, &receiverProgram)) {
        state.SkipWithError("no device or no shadows");
        return;
    }
    GFXDevice* device = World::Device();
    device->BeginFrame(true, true, true);
    RendererShadows* shadows = world.renderer->shadows;
    // A reference into the manager's records: the lists must not be cleared or refilled while the
    // loop uses it.
    const ShadowLightRecord& record = *shadows->records[0];
    std::vector<const Object*> casters;
    for (u32 i = 0; i < record.casterObjects.GetCount(); ++i) {
        casters.push_back(record.casterObjects[i]);
    }
    std::vector<const Object*> receivers;
    for (u32 i = 0; i < record.receiverKeys.GetCount(); ++i) {
        // The upper 16 bits of a key are the index into the receivers list: 0x00050002 gives
        // receiver 5.
        receivers.push_back(shadows->receivers[record.receiverKeys[i] >> 16]);
    }
    Matrix44 lightViewProjection;
    // Projection times view, so the view acts first. Done once here, it leaves one product per
    // caster in the loop.
    Matrix44::Multiply(lightViewProjection, record.projectionMatrices[0], record.viewMatrices[0]);
    Matrix44 cameraViewProjection;
    Matrix44::Multiply(cameraViewProjection, world.lens->GetProjection(), world.lens->GetView());
    // Looked up once, as locations stay the same while a program is not linked again.
    const Rows casterRows = Locate(casterProgram);
    const Rows receiverRows = Locate(receiverProgram);
    const GLuint framebuffer = shadows->framebuffers[0];
    const GLuint map = shadows->depthMaps[0]->GetDeviceHandle();
    const GLsizei mapSize = shadows->bufferSize;
    // Half a texel of the map: for a map 1,024 wide, about 0.00049.
    const float step = 0.5f / static_cast<float>(mapSize);
    // Values for uFPCustom0 to uFPCustom4, in that order. The first is the scene's shadow colour
    // 0x404040FF as fractions, 0x40 / 255 being about 0.25; it is written out by hand and must
    // follow a change of that colour. The second holds the start and the length of the fade.
    const float constants[5][4] = {{0.25f, 0.25f, 0.25f, 1.0f},
                                   {shadows->fadeStart, shadows->maxDistance - shadows->fadeStart, 0.0f, 0.0f},
                                   {step, 2.0f, -1.0f, 1.0f / static_cast<float>(mapSize)},
                                   {step, step, 0.0f, 0.0f},
                                   {-step, step, 0.0f, 0.0f}};
    for (auto _ : state) {
        // The map.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, mapSize, mapSize);
        // glClear leaves depth alone while depth writes are off, and the receiver pass of the
        // previous view turned them off, so this has to come before the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Only depth is wanted in the map.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Blending and the polygon offset are still on from the previous view's receivers.
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glUseProgram(casterProgram);
        glEnableVertexAttribArray(static_cast<GLuint>(casterRows.position));
        for (const Object* o : casters) {
            Matrix44 m;
            Matrix44::Multiply(m, lightViewProjection, o->GetTransform().GetGlobalMatrix());
            UploadRows(casterRows.mvp, m);
            DrawBox(casterRows, o);
        }
        // The receivers over the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The viewport does not follow the framebuffer, so it is set back to the window's size.
        glViewport(0, 0, kSize, kSize);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The receivers are surfaces drawn a second time, so they are tested against depth but
        // leave it as it is.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // The window's colour is multiplied by the program's output: 0.25 turns 0.8 into 0.2, and
        // 1 changes nothing.
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the receivers slightly towards the viewer, so that a surface at the same depth as
        // its first drawing still passes the test.
        glPolygonOffset(-1.0f, -1.0f);
        glUseProgram(receiverProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, map);
        // Nearest filtering gives the program single stored depths and not blends of neighbouring
        // ones.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnableVertexAttribArray(static_cast<GLuint>(receiverRows.position));
        for (const Object* o : receivers) {
            // The object's global matrix; inside this loop it hides the World of the same name.
            const Matrix44& world = o->GetTransform().GetGlobalMatrix();
            Matrix44 m;
            Matrix44::Multiply(m, cameraViewProjection, world);
            UploadRows(receiverRows.mvp, m);
            Matrix44 toMap;
            // Takes a vertex from the object's own space straight to map coordinates in one
            // product.
            Matrix44::Multiply(toMap, record.textureMatrices[0], world);
            UploadRows(receiverRows.texGen, toMap);
            // Four rows for the view, four for the map, up to five constants and four calls in
            // DrawBox make at most 17 per receiver.
            for (u32 c = 0; c < 5; ++c) {
                if (receiverRows.custom[c] >= 0) {
                    glUniform4fv(receiverRows.custom[c], 1, constants[c]);
                }
            }
            DrawBox(receiverRows, o);
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    // The last receiver pass left the offset and blending on and depth writes off. These are put
    // back, and the buffers and program unbound, before the device resets its own state.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    state.counters["casters"] = static_cast<double>(casters.size());
    state.counters["receivers"] = static_cast<double>(receivers.size());
    // The calls above: 8 per caster, 17 per receiver (the constants that
    // exist), 24 of state around the passes.
    state.counters["gl_calls"] = static_cast<double>(24 + 8 * casters.size() + 17 * receivers.size());
    device->ResetRenderState();
}
BENCHMARK(Peer_ShadowPass)->Unit(benchmark::kMillisecond);

}  // namespace

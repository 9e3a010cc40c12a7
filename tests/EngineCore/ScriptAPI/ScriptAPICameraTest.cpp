/*
 * Runs the camera script slots on an object with camera attributes, over a kernel whose graphics
 * device draws into a 640 by 480 test target. The fixture's helpers put the object's handle before
 * the arguments, make the call and check the shape of the result; the tests then compare it with
 * the camera's own state, the target or the log. Projection depends on the device's rotation, the
 * surface size and the viewport at the time of the call, so tests change these between calls and
 * restore them where later steps rely on them.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/KernelDoubles.h"
#include "support/MapResourceDoubles.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;
namespace kd = kernel_doubles;

namespace {

// A kernel whose only service is a graphics device drawing into a target
// of 640 x 480 pixels.
class DeviceMaker : public kd::Maker {
public:
    DeviceMaker() { makeNothing = true; }
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagDebug0, kd::Device); }
};

class KernelWithDevice {
public:
    // The members are initialised before this body runs, so the maker is already installed when
    // Init asks for a device. The cast relies on that maker, which creates a kd::Device.
    KernelWithDevice() {
        EXPECT_TRUE(Kernel::GetInstance()->Init(1));
        device = static_cast<kd::Device*>(Kernel::GetInstance()->GetGraphicsDevice());
        surface.SurfaceWidth = 640;
        surface.SurfaceHeight = 480;
        // The target takes its pixel size from this surface, so a test that changes SurfaceWidth
        // or SurfaceHeight resizes the target.
        target.driver = &surface;
        device->current = &target;
    }
    // Surface and target are members of this object, so the pointers to them are cleared before
    // Shutdown and before the members go away.
    ~KernelWithDevice() {
        device->current = nullptr;
        target.driver = nullptr;
        Kernel::GetInstance()->Shutdown();
    }
    // A copy would shut the kernel down a second time, and its device would still point at the
    // first object's target.
    KernelWithDevice(const KernelWithDevice&) = delete;
    KernelWithDevice& operator=(const KernelWithDevice&) = delete;

    DeviceMaker maker;
    // Must stay below the maker: it takes the maker's address, and being destroyed in reverse
    // order it is gone before the maker is.
    kd::ScopedServiceMaker installed{&maker};
    kd::Device* device = nullptr;
    GFXDeviceGLES2 surface;
    kd::RenderTarget target;
};

class ScriptAPICamera : public testing::Test {
protected:
    void SetUp() override {
        // These reports are kept by the namespace, not by the host, so they are cleared here to
        // keep one test from affecting the warnings of the next.
        ScriptAPI::ClearBadArgumentReports();
        mObject = mHost.AddObject(5, 1);
        mObject->CreateAttributes(Object::kAttributeCamera, false);
        mCamera = static_cast<ObjectCameraAttributes*>(mObject->GetAttributes(Object::kAttributeCamera));
        ASSERT_NE(mCamera, nullptr);
        // Has no camera attributes and stands for the wrong kind of object in the failure cases.
        mPlain = mHost.AddObject(6, 1);
        Quaternion turn;
        // Turned about all three axes and moved off the origin, so a projection that skipped or
        // mixed up the view transform would give different points.
        Quaternion::SetFromEulerAngles(turn, 0.3f, -0.8f, 0.1f);
        mObject->GetTransform().SetRotation(turn, 0);
        mObject->GetTransform().SetTranslation(Vector3{3.0f, -2.0f, 7.0f}, 0);
    }

    // Puts a handle to the object in front, so a script's argument 1 is always the camera and the
    // given values start at argument 2. Without an object it uses the fixture's camera. The vector
    // is taken by value because it is changed.
    Host::CallResult Call(Slot slot, std::vector<Value> arguments, Object* object = nullptr) {
        arguments.insert(arguments.begin(),
                         mHost.H(AIModelManager::kHandleObject, object != nullptr ? object : mObject));
        return mHost.Call(slot, arguments);
    }
    // The type is checked before the value is read, so a nil or a string cannot pass for the
    // number 0.
    float Number(Slot slot, std::vector<Value> arguments = {}, Object* object = nullptr) {
        const Host::CallResult r = Call(slot, std::move(arguments), object);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].type, Value::kTypeNumber);
        return r.results[0].GetNumber();
    }
    bool Boolean(Slot slot, std::vector<Value> arguments) {
        const Host::CallResult r = Call(slot, std::move(arguments));
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].type, Value::kTypeBoolean);
        return r.results[0].GetBoolean();
    }
    // Serves both directions: projecting takes a world point and gives a screen point with its
    // depth, and unprojecting takes that back.
    Vector3 Point(Slot slot, const Vector3& p, Object* object = nullptr) {
        const Host::CallResult r = Call(slot, {Host::N(p.x), Host::N(p.y), Host::N(p.z)}, object);
        EXPECT_EQ(r.count, 3);
        return {r.results[0].ToNumber(), r.results[1].ToNumber(), r.results[2].ToNumber()};
    }
    // Returns as many numbers as the slot gave, so comparing the vector also checks the result
    // count.
    std::vector<float> Numbers(Slot slot) {
        const Host::CallResult r = Call(slot, {});
        std::vector<float> values;
        for (i32 i = 0; i < r.count; ++i) {
            values.push_back(r.results[i].ToNumber());
        }
        return values;
    }
    // Picks the invalid argument lines out of the host's log in their order; other log lines do
    // not disturb the comparison.
    std::vector<std::string> Warnings() {
        std::vector<std::string> lines;
        for (const std::string& line : mHost.LogTexts()) {
            if (line.find(" : invalid argument ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The order counts: the kernel is up before the host adds objects, and since members are
    // destroyed in reverse, it shuts down after the scope and the host are gone.
    KernelWithDevice mKernel;
    Host mHost;
    Host::Scope mScope{mHost};
    Object* mObject = nullptr;
    Object* mPlain = nullptr;
    ObjectCameraAttributes* mCamera = nullptr;
};

// A tolerance of 0 demands equal coordinates, which some callers use to show that nothing moved at
// all.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// ---- lens and projection

TEST_F(ScriptAPICamera, LensValuesAndTheirFailureResults) {
    EXPECT_NEAR(Number(Slot::camera_getFieldOfView), 22.0f, 1e-4f) << "a camera never set";
    // Scripts use degrees and the attributes radians: 90 is stored as 1.5707963, half of pi.
    Call(Slot::camera_setFieldOfView, {Host::N(90)});
    EXPECT_NEAR(Number(Slot::camera_getFieldOfView), 90.0f, 1e-4f);
    EXPECT_NEAR(mCamera->GetFieldOfView(), 1.5707963f, 1e-6f);
    // A negative distance is stored as given; the setter does not limit it.
    Call(Slot::camera_setNearClipDistance, {Host::N(-0.25f)});
    EXPECT_EQ(Number(Slot::camera_getNearClipDistance), -0.25f);

    // An object that is no camera: setters change nothing, getters give
    // their failure values, and nothing is reported.
    struct Case {
        Slot slot;
        float failure;
    };
    // The scale fails to 1, which leaves a product unchanged; the other getters fail to 0.
    const Case cases[] = {{Slot::camera_getFieldOfView, 0},
                          {Slot::camera_getNearClipDistance, 0},
                          {Slot::camera_getFarClipDistance, 0},
                          {Slot::camera_getAspectRatioScale, 1}};
    Call(Slot::camera_setFieldOfView, {Host::N(10)}, mPlain);
    for (const Case& c : cases) {
        EXPECT_EQ(Number(c.slot, {}, mPlain), c.failure);
    }
    // The setter must not create camera attributes on an object that has none.
    EXPECT_EQ(mPlain->GetAttributes(Object::kAttributeCamera), nullptr);
    ExpectNear(Point(Slot::camera_projectPoint, {1, 2, 3}, mPlain), {0, 0, 0}, 0.0f);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ScriptAPICamera, UnprojectGivesBackTheProjectedPointAtEveryRotation) {
    Call(Slot::camera_setFieldOfView, {Host::N(35)});
    Call(Slot::camera_setFarClipDistance, {Host::N(200)});
    // Points at different depths and on both sides of the origin, so the round trip is not tested
    // only near the middle of the view.
    const Vector3 points[] = {{3.5f, -1.0f, -4.0f}, {-6.0f, 2.0f, 20.0f}, {10.0f, 0.5f, 2.0f}};
    for (const i16 rotation : {0, 90, 180, -90}) {
        SCOPED_TRACE(rotation);
        // Only the rotation changes here; the surface stays 640 by 480 even for the quarter turns.
        // The round trip must hold all the same, because both slots use the same matrices.
        mKernel.device->ScreenRotation = rotation;
        for (const Vector3& p : points) {
            const Vector3 screen = Point(Slot::camera_projectPoint, p);
            // The allowed error grows with the depth: 0.0005 at z = -4 and 0.0021 at z = 20.
            ExpectNear(Point(Slot::camera_unprojectPoint, screen), p, 1e-4f * (1.0f + std::fabs(p.z)));
        }
    }
}

TEST_F(ScriptAPICamera, ProjectionTurnsBackToTheUprightScreen) {
    // The same point lands on the same upright screen spot whatever the
    // rotation, once the viewport's sides swap with it.
    const Vector3 p = {4.0f, 1.0f, -3.0f};
    // Taken before the test sets a rotation; the turned results are measured against it.
    const Vector3 upright = Point(Slot::camera_projectPoint, p);
    // A half turn leaves width and height as they are, so the surface is not swapped here as it is
    // for the quarter turns.
    mKernel.device->ScreenRotation = 180;
    ExpectNear(Point(Slot::camera_projectPoint, p), upright, 1e-4f);
    for (const i16 rotation : {90, -90}) {
        SCOPED_TRACE(rotation);
        mKernel.device->ScreenRotation = rotation;
        mKernel.surface.SurfaceWidth = 480;
        mKernel.surface.SurfaceHeight = 640;
        ExpectNear(Point(Slot::camera_projectPoint, p), upright, 1e-4f);
        // Put back in each round, so the next rotation and the end of the test find the upright
        // size.
        mKernel.surface.SurfaceWidth = 640;
        mKernel.surface.SurfaceHeight = 480;
    }
}

TEST_F(ScriptAPICamera, PointsAndSpheresAgainstThePlanes) {
    // The centre of the view, then points moved out through each plane.
    const Vector3 centre = Point(Slot::camera_unprojectPoint, {0.0f, 0.0f, 0.5f});
    // Each point below is measured from this centre, so the loop would mean nothing if the centre
    // itself were outside.
    ASSERT_TRUE(Boolean(Slot::camera_isPointInFrustum, {Host::N(centre.x), Host::N(centre.y), Host::N(centre.z)}));
    for (int i = 0; i < Frustum::kPlaneCount; ++i) {
        SCOPED_TRACE(i);
        const Plane plane = mCamera->GetFrustum().planes[i];
        const Vector3 n = plane.Normal();
        // outside > 0: that far beyond the plane.
        const auto at = [&](float outside) {
            // The normals point into the view, so moving against one leads outwards. With the
            // centre 3 from the plane and outside 0.5, the move is 3.5 and the point ends at
            // distance -0.5. This needs normals of length 1.
            const float move = plane.Distance(centre) + outside;
            return Vector3{centre.x - n.x * move, centre.y - n.y * move, centre.z - n.z * move};
        };
        const auto point = [&](float outside) {
            const Vector3 q = at(outside);
            return Boolean(Slot::camera_isPointInFrustum, {Host::N(q.x), Host::N(q.y), Host::N(q.z)});
        };
        const auto sphere = [&](float outside, float radius) {
            const Vector3 q = at(outside);
            return Boolean(Slot::camera_isSphereInFrustum, {Host::N(q.x), Host::N(q.y), Host::N(q.z), Host::N(radius)});
        };
        // 0.01 to either side, so each plane has to decide on its own and a missing plane test
        // would show.
        EXPECT_TRUE(point(-0.01f));
        EXPECT_FALSE(point(0.01f));
        // With radius 1, a centre 0.5 out still reaches 0.5 into the view, while one 1.5 out stays
        // 0.5 short. With radius -1 the centre would have to lie at least 1 inside, and 0.5 is not
        // enough.
        EXPECT_TRUE(sphere(0.5f, 1.0f)) << "out by less than the radius";
        EXPECT_FALSE(sphere(1.5f, 1.0f));
        EXPECT_FALSE(sphere(-0.5f, -1.0f)) << "a negative radius shrinks the sphere";
    }
}

TEST_F(ScriptAPICamera, AViewportWithoutWidthKeepsTheMatrices) {
    const Vector3 p = {2.0f, 1.0f, -5.0f};
    // Taken with the field of view the camera starts with; the setter below changes it, so
    // refreshed matrices would give another point.
    const Vector3 before = Point(Slot::camera_projectPoint, p);
    Call(Slot::camera_setFieldOfView, {Host::N(60)});
    struct Case {
        u16 width;
        float fraction;
    };
    // No pixels at all, then 640 * 0.0005 = 0.32 of a pixel, then a fraction that is not a number.
    // None of them leaves a usable width, so the old matrices stay and the point must be exactly
    // the same.
    for (const Case& c : {Case{0, 1.0f}, Case{640, 0.0005f}, Case{640, kNaN}}) {
        mKernel.surface.SurfaceWidth = c.width;
        mKernel.target.viewport[2] = c.fraction;
        ExpectNear(Point(Slot::camera_projectPoint, p), before, 0.0f);
    }
    // A camera drawing into a map refreshes with ratio 1 all the same.
    map_doubles::MapResourceScope maps;
    maps.Allow("Pack/Mirror");
    Resource* map = maps.Get(22, "Pack/Mirror");
    ASSERT_NE(map, nullptr);
    // The target still has the NaN width of the last case, so only the map can be what lets the
    // matrices refresh.
    mCamera->SetRenderMap(map);
    map->Release();
    const Vector3 mapped = Point(Slot::camera_projectPoint, p);
    // The point moves now, because the field of view of 60 set earlier finally takes effect.
    EXPECT_GT(std::fabs(mapped.x - before.x) + std::fabs(mapped.y - before.y), 1e-3f);
    // Takes the map off the camera while the map scope still exists; that scope ends with the
    // test, before the fixture's objects do.
    mCamera->SetRenderMap(nullptr);
}

TEST_F(ScriptAPICamera, AUserViewingThroughTheCameraProjectsWithItsOwnViewport) {
    const Vector3 p = {2.0f, 1.0f, -5.0f};
    // What drawing the right half of a split screen gives: the target's
    // viewport is that half while the user is drawn.
    mKernel.target.viewport[0] = 0.5f;
    // Element 0 is the left edge and element 2 the width, both as fractions of the target.
    mKernel.target.viewport[2] = 0.5f;
    const Vector3 drawn = Point(Slot::camera_projectPoint, p);
    // Outside drawing the target's viewport is the whole screen.
    mKernel.target.viewport[0] = 0.0f;
    mKernel.target.viewport[2] = 1.0f;
    const Vector3 whole = Point(Slot::camera_projectPoint, p);
    // Makes sure the two viewports give different points; otherwise the comparisons below could
    // not tell which one was used.
    ASSERT_GT(std::fabs(drawn.x - whole.x) + std::fabs(drawn.y - whole.y), 1e-3f);

    GamePlayer* user = mHost.AddUser(1);
    ASSERT_NE(user, nullptr);
    const float half[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    user->SetViewport(half);
    user->SetActiveCamera(mObject);
    // The target is back to the whole screen, so only the user's own viewport can give the half
    // screen result.
    ExpectNear(Point(Slot::camera_projectPoint, p), drawn, 1e-5f);
    ExpectNear(Point(Slot::camera_unprojectPoint, drawn), p, 1e-4f * (1.0f + std::fabs(p.z)));
    // A camera the user does not view through keeps the target's viewport.
    user->SetActiveCamera(nullptr);
    ExpectNear(Point(Slot::camera_projectPoint, p), whole, 1e-5f);
}

// ---- post effects

TEST_F(ScriptAPICamera, PostEffectLimits) {
    // A reference, so each check below sees what the latest script call stored.
    const ObjectCameraPostEffects& fx = mCamera->GetPostEffects();
    Call(Slot::camera_setDepthBlurFactor, {Host::N(1.5f)});
    EXPECT_EQ(fx.depthBlurFactor, 1.0f);
    Call(Slot::camera_setDepthBlurFactor, {Host::N(-0.2f)});
    EXPECT_EQ(fx.depthBlurFactor, 0.0f);
    Call(Slot::camera_setDepthBlurFactor, {Host::N(kNaN)});
    EXPECT_EQ(fx.depthBlurFactor, 0.0f) << "NaN takes the low bound";

    struct Case {
        Slot setter;
        Slot getter;
        float u, v;
        std::vector<float> stored;
    };
    // Offsets are held to -64..64 and scales to 0..64, and NaN takes the low bound of each.
    // Channels keep the low byte, so 257 becomes 1, but a negative number becomes 0 instead of
    // wrapping to 252, and 255.9 is cut to 255.
    const Case cases[] = {
        {Slot::camera_setPostEffect11MapOffset, Slot::camera_getPostEffect11MapOffset, -100, 20, {-64, 20}},
        {Slot::camera_setPostEffect11MapOffset, Slot::camera_getPostEffect11MapOffset, kNaN, 64.5f, {-64, 64}},
        {Slot::camera_setPostEffect11MapScale, Slot::camera_getPostEffect11MapScale, -1, 100, {0, 64}},
        {Slot::camera_setPostEffect11MapScale, Slot::camera_getPostEffect11MapScale, 0.5f, kNaN, {0.5f, 0}},
        {Slot::camera_setPostEffect11Channels, Slot::camera_getPostEffect11Channels, 257, 3, {1, 3}},
        {Slot::camera_setPostEffect11Channels, Slot::camera_getPostEffect11Channels, -4, 255.9f, {0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        Call(c.setter, {Host::N(c.u), Host::N(c.v)});
        EXPECT_EQ(Numbers(c.getter), c.stored);
    }

    // Parameter B is its own value, not the strength's.
    Call(Slot::camera_setPostEffect11ParameterB, {Host::N(0.5f)});
    Call(Slot::camera_setPostEffect11Factor, {Host::N(0.25f)});
    EXPECT_EQ(Number(Slot::camera_getPostEffect11ParameterB), 0.5f);
    EXPECT_EQ(Number(Slot::camera_getPostEffect11Factor), 0.25f);

    // Components are limited to 0..1, multiplied by 255 and cut off: 0.5 gives 127.5 and so 127,
    // and 0.999 gives 254.7 and so 254. NaN becomes 0, and 1e30 is limited to 255.
    Call(Slot::camera_setPostEffect13Color, {Host::N(0.5f), Host::N(1), Host::N(-1)});
    EXPECT_EQ(std::vector<int>(fx.effect13Color, fx.effect13Color + 3), (std::vector<int>{127, 255, 0}));
    Call(Slot::camera_setPostEffect13Color, {Host::N(kNaN), Host::N(0.999f), Host::N(1e30f)});
    EXPECT_EQ(std::vector<int>(fx.effect13Color, fx.effect13Color + 3), (std::vector<int>{0, 254, 255}));
    Call(Slot::camera_setPostEffect13Enabled, {Host::Nil()});
    // The number 0 counts as true, so the flag becomes 1, whereas nil in the call before turns the
    // effect off.
    Call(Slot::camera_setPostEffect13Flag, {Host::N(0)});
    EXPECT_EQ(fx.effect13Enabled, 0);
    EXPECT_EQ(fx.effect13Flag, 1);
}

TEST_F(ScriptAPICamera, Effect11MapHoldsOneResourceOfOneKind) {
    map_doubles::MapResourceScope maps;
    // Only names allowed here load; "absent" is left out to stand for a file that does not exist.
    maps.Allow("grain");
    maps.Allow("mask");
    Call(Slot::camera_setPostEffect11Map, {mHost.S("grain"), Host::N(1)});
    Resource* grain = mCamera->GetPostEffect11Map();
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(mCamera->GetPostEffect11MapKind(), ObjectCameraAttributes::kMapTexture);
    EXPECT_EQ(grain->GetRefCount(), 1) << "the factory's reference is given back";
    // The test's own reference keeps the texture alive after the camera lets go, so its count can
    // still be read. From here 2 means camera and test, 1 the test alone.
    grain->AddRef();

    // The same name again changes nothing; an unknown kind, a name that
    // does not load or an unsafe one keeps the map.
    Call(Slot::camera_setPostEffect11Map, {mHost.S("grain"), Host::N(1)});
    Call(Slot::camera_setPostEffect11Map, {mHost.S("mask"), Host::N(3)});
    Call(Slot::camera_setPostEffect11Map, {mHost.S("absent"), Host::N(5)});
    Call(Slot::camera_setPostEffect11Map, {mHost.S("../mask"), Host::N(5)});
    EXPECT_EQ(mCamera->GetPostEffect11Map(), grain);
    EXPECT_EQ(grain->GetRefCount(), 2);
    // Exactly one warning: the unknown kind and the missing file are ignored silently. The name is
    // argument 2 because the camera handle is argument 1.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"camera.setPostEffect11Map : invalid argument 2 (unsafe name)"});

    // A pixel map replaces the texture (the kind keeps its low byte: 261
    // is 5).
    Call(Slot::camera_setPostEffect11Map, {mHost.S("mask"), Host::N(261)});
    EXPECT_EQ(mCamera->GetPostEffect11MapKind(), ObjectCameraAttributes::kMapPixelMap);
    ASSERT_NE(mCamera->GetPostEffect11Map(), nullptr);
    EXPECT_EQ(mCamera->GetPostEffect11Map()->GetName().GetText(), std::string("mask"));
    EXPECT_EQ(mCamera->GetPostEffect11Map()->GetRefCount(), 1);
    EXPECT_EQ(grain->GetRefCount(), 1) << "the texture's camera reference is released";
    // Gives back the reference taken above; the pointer must not be used after this.
    grain->Release();

    for (const Value& none : {mHost.S(""), Host::Nil()}) {
        // Sets a map again in each round, so the next call has something to clear. Clearing has to
        // reset the kind as well, although a valid kind is passed.
        Call(Slot::camera_setPostEffect11Map, {mHost.S("mask"), Host::N(5)});
        Call(Slot::camera_setPostEffect11Map, {none, Host::N(5)});
        EXPECT_EQ(mCamera->GetPostEffect11Map(), nullptr);
        EXPECT_EQ(mCamera->GetPostEffect11MapKind(), ObjectCameraAttributes::kMapNone);
    }
}

TEST_F(ScriptAPICamera, ASecondEffect13MeshReplacesTheFirst) {
    // Creating a mesh goes through the resource factory, which needs this registration to make
    // one.
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
    const Host::CallResult none = Call(Slot::camera_getPostEffect13Mesh, {});
    EXPECT_EQ(none.count, 1);
    EXPECT_EQ(none.results[0].type, Value::kTypeNil);

    const Host::CallResult first = Call(Slot::camera_createPostEffect13Mesh, {});
    ASSERT_EQ(first.results[0].type, Value::kTypeHandle);
    const HandleEntry* entry = mHost.GetManager()->ResolveHandle(first.results[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, AIModelManager::kHandleMesh) << "a handle the table does not own";
    // The entry holds an untyped pointer, so the kind is checked first; only then is the cast to
    // Resource justified.
    Resource* mesh = static_cast<Resource*>(entry->object);
    EXPECT_EQ(mesh, mCamera->GetPostEffect13Mesh());
    EXPECT_EQ(mesh->GetRefCount(), 1) << "the camera's reference only";
    // Keeps the first mesh alive past its replacement. Its count can then be read, and the second
    // mesh cannot be given the same address, which would upset the comparison of pointers.
    mesh->AddRef();

    const Host::CallResult second = Call(Slot::camera_createPostEffect13Mesh, {});
    const Host::CallResult read = Call(Slot::camera_getPostEffect13Mesh, {});
    EXPECT_NE(second.results[0].word, first.results[0].word);
    EXPECT_NE(mCamera->GetPostEffect13Mesh(), mesh);
    // The getter may hand out a handle of its own, so the objects behind the handles are compared,
    // not the handle numbers.
    EXPECT_EQ(mHost.GetManager()->ResolveHandle(read.results[0])->object, mCamera->GetPostEffect13Mesh());
    EXPECT_EQ(mesh->GetRefCount(), 1) << "the first mesh's camera reference is released";
    mesh->Release();

    // A failed creation leaves the camera without mesh.
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
    const Host::CallResult failed = Call(Slot::camera_createPostEffect13Mesh, {});
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(failed.results[0].type, Value::kTypeNil);
    EXPECT_EQ(mCamera->GetPostEffect13Mesh(), nullptr);
}

}  // namespace

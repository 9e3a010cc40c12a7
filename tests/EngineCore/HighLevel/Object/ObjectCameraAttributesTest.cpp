/*
 * Checks the camera attribute of an object: its projection, view and frustum, its versioned chunk,
 * and the references it holds on maps and meshes. Lens values and the owner's transform go in,
 * UpdateProjection or OnTransformChanged runs, and the matrices are compared with values worked
 * out separately. The chunk tests write bytes with the chunk helpers and load them through the
 * fixture, which notes in mEnd where reading stopped. Resources come from mMaps, which is told
 * with Allow which names exist. The last test starts a kernel of its own, to see device handles
 * given back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/MapAttributeChunks.h"
#include "support/MapAttributeFixture.h"
#include "support/MapResourceDoubles.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"

namespace {

namespace kd = kernel_doubles;
namespace mc = map_chunks;

// The template argument is the attribute kind that Make() gives an object when called without one.
// Make(0) gives an object with no camera.
class ObjectCamera : public MapAttributeFixture<Object::kAttributeCamera> {
protected:
    // The cast is valid because the slot is asked for by the camera kind. An object without a
    // camera gives null, which tests that may meet one check first.
    static ObjectCameraAttributes* CameraOf(const Object* object) {
        return static_cast<ObjectCameraAttributes*>(object->GetAttributes(Object::kAttributeCamera));
    }
};

TEST_F(ObjectCamera, FreshCameraDefaults) {
    ObjectCameraAttributes* camera = CameraOf(Make());
    ASSERT_NE(camera, nullptr) << "the camera kind is made";
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 0.38397244f);
    EXPECT_EQ(camera->GetAspectRatioFactor(), 1.0f);
    EXPECT_FLOAT_EQ(camera->GetNearClipDistance(), 0.1f);
    EXPECT_EQ(camera->GetFarClipDistance(), 1000.0f);
    // Both values are plain starting values, not derived from the angle: after UpdateProjection
    // the same angle gives about 0.808 and 1.2375. The identity projection below is likewise what
    // stands there before the first update.
    EXPECT_EQ(camera->GetDoubleTangent(), 2.0f);
    EXPECT_EQ(camera->GetInverseDoubleTangent(), 2.0f);
    EXPECT_TRUE(MatrixNear(camera->GetProjection(), Matrix44::Identity(), 0.0f));
    const ObjectCameraPostEffects& e = camera->GetPostEffects();
    EXPECT_EQ(e.depthBlurFocusRangeMax, 9999.0f);
    EXPECT_FLOAT_EQ(e.effect7ParameterB, 0.01f);
    EXPECT_FLOAT_EQ(e.effect7ParameterC, 0.15f);
    EXPECT_EQ(e.effect7ParameterD, 1.0f);
    EXPECT_FLOAT_EQ(e.effect11ParameterB, 0.01f);
    EXPECT_EQ(e.effect11MapScale.x, 1.0f);
    EXPECT_EQ(e.effect13Enabled, 1);
    EXPECT_EQ(camera->GetPostEffect11MapKind(), 0);
    // The box starts with other numbers, so reading zero shows that the call wrote to it.
    Box box = {{1, 1, 1}, {2, 2, 2}};
    EXPECT_TRUE(camera->GetBoundingBox(box));
    EXPECT_EQ(box.max.x, 0.0f) << "six zeros";
}

TEST_F(ObjectCamera, PerspectiveProjection) {
    ObjectCameraAttributes* camera = CameraOf(Make());
    camera->UpdateProjection(0.75f, 0);
    const float* m = camera->GetProjection().m;
    // The field of view is used as half the opening angle, in radians: the tangent is taken of the
    // value itself, not of half of it.
    const float m5 = 1.0f / std::tan(0.38397244f);
    EXPECT_NEAR(m[5], 2.47509f, 1e-4f);
    EXPECT_FLOAT_EQ(m[5], m5);
    // The aspect passed in is height over width, so it multiplies the x scale: 0.75 x 2.47509 is
    // about 1.856.
    EXPECT_FLOAT_EQ(m[0], 0.75f * m5);
    // With near 0.1 and far 1000 this is -(f + n) / (f - n) = -1000.1 / 999.9, and element 14 is
    // -2fn / (f - n) = -200 / 999.9. The matrix is stored by columns, so element 11 holds the -1
    // for the perspective divide.
    EXPECT_NEAR(m[10], -1.0002f, 1e-5f);
    EXPECT_EQ(m[11], -1.0f);
    EXPECT_NEAR(m[14], -0.20002f, 1e-5f);
    for (const int zero : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) {
        EXPECT_EQ(m[zero], 0.0f) << zero;
    }
    // The far projection has the same lens but twice the far distance, 2000 in place of 1000; only
    // the two depth elements differ.
    const float* f = camera->GetFarProjection().m;
    EXPECT_FLOAT_EQ(f[0], m[0]);
    EXPECT_FLOAT_EQ(f[10], -2000.1f / 1999.9f);
    EXPECT_FLOAT_EQ(f[14], -400.0f / 1999.9f);
    EXPECT_FLOAT_EQ(camera->GetDoubleTangent(), 2.0f * std::tan(0.38397244f));
    EXPECT_FLOAT_EQ(camera->GetInverseDoubleTangent(), 0.5f * m5);

    // The aspect-ratio factor multiplies the aspect.
    camera->SetAspectRatioFactor(2.0f);
    camera->UpdateProjection(0.75f, 0);
    EXPECT_FLOAT_EQ(camera->GetProjection().m[0], 1.5f * m5);
}

TEST_F(ObjectCamera, OrientationTurnsClipSpace) {
    ObjectCameraAttributes* camera = CameraOf(Make());
    camera->UpdateProjection(0.75f, 0);
    // Both bases are copies, because each later UpdateProjection rewrites the matrix inside the
    // camera.
    const Matrix44 upright = camera->GetProjection();
    // A quarter turn swaps width and height, so the base for 90 and -90 is built with the inverse
    // aspect, 1 / 0.75 = 1.333.
    camera->UpdateProjection(1.0f / 0.75f, 0);
    const Matrix44 sideways = camera->GetProjection();
    // 90, -90 and 180 are turned. The 270 and 45 rows expect the plain upright matrix, so 270 is
    // not treated as another way to write -90.
    const struct {
        i32 orientation;
        const Matrix44* base;
        float angle;
    } cases[] = {
        {90, &sideways, 0.5f * kPi}, {-90, &sideways, -0.5f * kPi}, {180, &upright, kPi},
        {270, &upright, 0.0f},       {45, &upright, 0.0f},
    };
    for (const auto& c : cases) {
        camera->UpdateProjection(0.75f, c.orientation);
        const float* m = camera->GetProjection().m;
        const float* b = c.base->m;
        const float cs = std::cos(c.angle), sn = std::sin(c.angle);
        // Only the x and y columns mix.
        EXPECT_NEAR(m[0], b[0] * cs, 1e-5f) << c.orientation;
        // Only the size of the mixed elements is checked here; their signs are covered by the
        // comparison with the full matrix below.
        EXPECT_NEAR(std::fabs(m[1]), std::fabs(b[0] * sn), 1e-5f) << c.orientation;
        EXPECT_NEAR(std::fabs(m[4]), std::fabs(b[5] * sn), 1e-5f) << c.orientation;
        EXPECT_NEAR(m[5], b[5] * cs, 1e-5f) << c.orientation;
        EXPECT_FLOAT_EQ(m[10], b[10]) << c.orientation;
        EXPECT_FLOAT_EQ(m[14], b[14]) << c.orientation;
        // The orientation turn: the projection, then the rotation matrix
        // of the quaternion of Euler angles (0, 0, angle).
        Quaternion q;
        Quaternion::SetFromEulerAngles(q, 0.0f, 0.0f, c.angle);
        Matrix44 turn, expected;
        Matrix44::SetTranslationRotation(turn, Vector3{0, 0, 0}, q);
        Matrix44::Multiply(expected, turn, *c.base);
        EXPECT_TRUE(MatrixNear(camera->GetProjection(), expected, 1e-5f)) << c.orientation;
        EXPECT_NEAR(camera->GetFarProjection().m[1], expected.m[1], 1e-5f) << "far turned too";
    }
    // 90 and -90 turn opposite ways.
    camera->UpdateProjection(0.75f, 90);
    const float plus = camera->GetProjection().m[1];
    camera->UpdateProjection(0.75f, -90);
    EXPECT_FLOAT_EQ(camera->GetProjection().m[1], -plus);
    EXPECT_NE(plus, 0.0f);
}

TEST_F(ObjectCamera, StereoEyeOffsetShiftsTheFrustum) {
    ObjectCameraAttributes* camera = CameraOf(Make());
    camera->SetStereoEyeOffset(0.5f);
    camera->SetStereoFocalDistance(1.9f);
    camera->UpdateProjection(0.75f, 0);
    const float n = 0.1f, f = 1000.0f;
    const float h = n * std::tan(0.38397244f);
    const float w = h / 0.75f;
    // The eye offset 0.5 is scaled by near and by near / (near + focal distance): 0.05 x 0.1 / 2.0
    // = 0.0025. The focal distance 1.9 was added to near 0.1, which gives the round 2.0.
    const float shift = (n * 0.5f) * n / (n + 1.9f);
    Matrix44 expected, expectedFar;
    Matrix44::SetFrustum(expected, shift - w, shift + w, -h, h, n, f);
    // Both frustums have the same window on the near plane, and just the far distance is doubled.
    Matrix44::SetFrustum(expectedFar, shift - w, shift + w, -h, h, n, 2.0f * f);
    EXPECT_TRUE(MatrixNear(camera->GetProjection(), expected, 1e-5f));
    EXPECT_TRUE(MatrixNear(camera->GetFarProjection(), expectedFar, 1e-5f));
    // Element 8 is (right + left) / (right - left) = 2 shift / 2w, here about 0.046. Without an
    // eye offset it would be zero.
    EXPECT_NEAR(camera->GetProjection().m[8], shift / w, 1e-6f) << "left and right = shift -+ w";
    EXPECT_NE(camera->GetProjection().m[8], 0.0f);
}

TEST_F(ObjectCamera, ViewFollowsTheOwner) {
    Object* object = Make();
    ObjectCameraAttributes* camera = CameraOf(object);
    Transform& t = object->GetTransform();
    t.SetTranslation(Vector3{0, 0, 5}, Transform::kSpaceParent);
    // The view takes the owner's scale as a factor and does not invert it, so row 0 becomes 2. The
    // camera world, as the inverse of the view, then carries 0.5 in x.
    t.SetScale(Vector3{2, 1, 1});
    camera->UpdateProjection(0.75f, 0);
    const float* v = camera->GetView().m;
    EXPECT_TRUE(Vector3Near(camera->GetView().GetRow(0), Vector3{2, 0, 0}, 1e-6f)) << "row 0 scaled by 2";
    EXPECT_TRUE(Vector3Near(camera->GetView().GetRow(1), Vector3{0, 1, 0}, 1e-6f));
    EXPECT_TRUE(Vector3Near(camera->GetView().GetRow(3), Vector3{0, 0, -5}, 1e-6f));
    EXPECT_EQ(v[15], 1.0f);
    Matrix44 product;
    Matrix44::Multiply(product, camera->GetCameraWorld(), camera->GetView());
    EXPECT_TRUE(MatrixNear(product, Matrix44::Identity(), 1e-5f)) << "camera world is the view's inverse";
    Matrix44 viewProjection;
    Matrix44::Multiply(viewProjection, camera->GetProjection(), camera->GetView());
    EXPECT_TRUE(MatrixNear(camera->GetViewProjection(), viewProjection, 1e-5f));
    Matrix44::Multiply(product, camera->GetInverseViewProjection(), camera->GetViewProjection());
    EXPECT_TRUE(MatrixNear(product, Matrix44::Identity(), 1e-4f));

    // Planes in the order right, left, bottom, top, far, near, facing in.
    const Plane* p = camera->GetFrustum().planes;
    // A plane facing in has its normal toward the middle of the view: the right plane points to -x
    // and so has a negative a, the left one the opposite.
    EXPECT_LT(p[Frustum::kRight].a, 0.0f);
    EXPECT_GT(p[Frustum::kLeft].a, 0.0f);
    EXPECT_GT(p[Frustum::kBottom].b, 0.0f);
    EXPECT_LT(p[Frustum::kTop].b, 0.0f);
    // The camera looks along -z, so the far plane's normal points back along +z and the near
    // plane's along -z.
    EXPECT_NEAR(p[Frustum::kFar].c, 1.0f, 1e-5f);
    EXPECT_NEAR(p[Frustum::kNear].c, -1.0f, 1e-5f);
    // The owner stands at z = 5, which puts the near plane at 5 - 0.1 = 4.9 and the far plane at 5
    // - 1000 = -995.
    EXPECT_NEAR(p[Frustum::kNear].Distance(Vector3{0, 0, 4.9f}), 0.0f, 1e-4f);
    // Projected depth hardly changes near the far distance, so a plane taken from the float matrix
    // can be off by a good part of a unit there.
    EXPECT_NEAR(p[Frustum::kFar].Distance(Vector3{0, 0, -995.0f}), 0.0f, 1.0f) << "float depth precision";
}

TEST_F(ObjectCamera, CameraWorldMatchesTheOwnersPlacement) {
    // A camera below a turned, moved parent: read dirty (computed) and
    // clean (cached); either way the camera world is the owner's matrix.
    Object* parent = Make(Object::kAttributeGroup);
    Object* object = Make();
    ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(object, false, -1));
    Quaternion turn;
    Quaternion::SetFromEulerAngles(turn, 0.3f, 1.1f, -0.4f);
    // Neither object is scaled. With a scale the camera world would hold its inverse and could not
    // equal the owner's matrix.
    parent->GetTransform().SetRotation(turn, Transform::kSpaceParent);
    parent->GetTransform().SetTranslation(Vector3{10, -2, 3}, Transform::kSpaceParent);
    Quaternion own;
    Quaternion::SetFromEulerAngles(own, -0.7f, 0.2f, 0.5f);
    object->GetTransform().SetRotation(own, Transform::kSpaceParent);
    object->GetTransform().SetTranslation(Vector3{1, 2, -4}, Transform::kSpaceParent);
    ObjectCameraAttributes* camera = CameraOf(object);
    camera->OnTransformChanged();
    // This has to be a copy taken before the hierarchy walk, or the dirty result would be
    // overwritten by the clean one.
    const Matrix44 dirtyWorld = camera->GetCameraWorld();
    // The walk itself refreshes the camera; there is no further OnTransformChanged call before the
    // second comparison.
    parent->UpdateTransformHierarchy(false);
    const Matrix44& global = object->GetTransform().GetGlobalMatrix();
    EXPECT_TRUE(MatrixNear(dirtyWorld, global, 1e-4f));
    EXPECT_TRUE(MatrixNear(camera->GetCameraWorld(), global, 1e-4f)) << "updated by the hierarchy walk";
}

TEST_F(ObjectCamera, DegenerateLensValuesNeverTrap) {
    ObjectCameraAttributes* camera = CameraOf(Make());
    camera->SetFieldOfView(0.0f);
    camera->UpdateProjection(0.75f, 0);
    EXPECT_EQ(camera->GetDoubleTangent(), 0.0f);
    // The reciprocal of a zero tangent would be infinite; the camera gives 0 here.
    EXPECT_EQ(camera->GetInverseDoubleTangent(), 0.0f);
    const float nan = std::nanf("");
    // The rows are an angle that is not a number, a near distance equal to far, which makes f - n
    // zero, an infinite angle, and distances that are not numbers.
    const float lens[][3] = {{nan, 0.1f, 1000.0f}, {0.4f, 5.0f, 5.0f}, {INFINITY, 0.1f, 1.0f}, {0.4f, nan, nan}};
    for (const auto& l : lens) {
        camera->SetFieldOfView(l[0]);
        camera->SetNearClipDistance(l[1]);
        camera->SetFarClipDistance(l[2]);
        for (const i32 orientation : {0, 90, 180}) {
            camera->UpdateProjection(0.75f, orientation);
            // A zero aspect would divide the half width by zero, so each lens is tried with it as
            // well.
            camera->UpdateProjection(0.0f, orientation);
        }
    }
    camera->SetStereoEyeOffset(1.0f);
    camera->SetStereoFocalDistance(-0.4f);  // n + focal = 0
    camera->UpdateProjection(0.0f, 0);
    // No matrix values are compared in the loop, since they have no meaning here. Getting to this
    // point is the check.
    SUCCEED() << "NaN or infinite matrices, nothing worse";
}

TEST_F(ObjectCamera, FlatOwnerLeavesTheCameraWorldAsTheView) {
    // A zero scale makes the view singular: the inversion leaves the copy.
    Object* object = Make();
    object->GetTransform().SetScale(Vector3{0, 1, 1});
    object->GetTransform().SetTranslation(Vector3{1, 2, 3}, Transform::kSpaceParent);
    ObjectCameraAttributes* camera = CameraOf(object);
    camera->UpdateProjection(0.75f, 0);
    // The tolerance is zero because a failed inversion must leave an exact copy of the view, not
    // something close to it.
    EXPECT_TRUE(MatrixNear(camera->GetCameraWorld(), camera->GetView(), 0.0f));
    EXPECT_EQ(camera->GetView().m[0], 0.0f);
    // Scaled back up, both inverses are right again.
    object->GetTransform().SetScale(Vector3{1, 1, 1});
    // The new scale reaches the matrices through this call; the projection is not updated again.
    camera->OnTransformChanged();
    Matrix44 product;
    Matrix44::Multiply(product, camera->GetCameraWorld(), camera->GetView());
    EXPECT_TRUE(MatrixNear(product, Matrix44::Identity(), 1e-5f));
    Matrix44::Multiply(product, camera->GetInverseViewProjection(), camera->GetViewProjection());
    EXPECT_TRUE(MatrixNear(product, Matrix44::Identity(), 1e-4f));
}

TEST_F(ObjectCamera, ChunkByVersion) {
    mc::Camera stored;
    stored.renderMap = "";
    // Each flag says whether a chunk of that version carries the group. A group that is absent
    // must leave the defaults of a fresh camera, which all differ from the stored values tested
    // below.
    const struct {
        u32 version;
        bool lens;
        bool effects;
        bool motionBlur;
    } cases[] = {
        {18, false, false, false},
        {26, true, false, false},
        {36, true, true, false},
        {39, true, true, true},
        {50, true, true, true},
    };
    for (const auto& c : cases) {
        ObjectCameraAttributes* camera = CameraOf(Make());
        // The four extra bytes stand for whatever follows in the file. Loading must stop right
        // before them, so mEnd is expected at the size less 4.
        const std::string bytes = mc::CameraChunk(stored, c.version) + "next";
        ASSERT_TRUE(LoadChunk(camera, bytes, c.version)) << c.version;
        EXPECT_EQ(mEnd, bytes.size() - 4) << "at the chunk's end";
        EXPECT_EQ(camera->GetFieldOfView(), c.lens ? 0.5f : 0.38397244f) << c.version;
        EXPECT_EQ(camera->GetFarClipDistance(), c.lens ? 500.0f : 1000.0f) << c.version;
        const ObjectCameraPostEffects& e = camera->GetPostEffects();
        EXPECT_EQ(e.effect3Factor, c.effects ? 0.1f : 0.0f) << c.version;
        EXPECT_EQ(e.depthBlurFocusRangeMax, c.effects ? 50.0f : 9999.0f) << c.version;
        EXPECT_EQ(e.effect7ParameterD, c.effects ? 2.0f : 1.0f) << c.version;
        EXPECT_EQ(e.motionBlurFactor, c.motionBlur ? 0.4f : 0.0f) << c.version;
    }

    // A stored focus maximum above 9999 loads as 9999; a longer chunk of a
    // newer writer is skipped to its end.
    stored.effects[3] = 20000.0f;
    std::string longer = mc::CameraChunk(stored, 50);
    // Dropping the first four bytes removes the old size, and Chunk puts a new one in front that
    // also covers the added text.
    longer = mc::Chunk(longer.substr(4) + "newer field");
    ObjectCameraAttributes* camera = CameraOf(Make());
    ASSERT_TRUE(LoadChunk(camera, longer + "next", 50));
    EXPECT_EQ(camera->GetPostEffects().depthBlurFocusRangeMax, 9999.0f);
    EXPECT_EQ(mEnd, longer.size());
}

TEST_F(ObjectCamera, MalformedChunksChangeNothing) {
    const std::string whole = mc::CameraChunk(mc::Camera{}, 50);
    // Holds three valid lens values, then a name length of 100 with just three characters behind
    // it.
    std::string nameTooLong;
    for (const float value : {0.5f, 0.25f, 500.0f}) {
        AppendFloatLE(nameTooLong, value);
    }
    AppendU32LE(nameTooLong, 100);
    nameTooLong += "abc";
    // In the last row 100 more bytes follow the chunk, so the file itself could supply the name.
    // Only a check against the end of the chunk can refuse it.
    const struct {
        std::string bytes;
        u32 version;
    } cases[] = {
        {"", 50},                             // no chunk
        {whole.substr(0, 20), 50},            // size beyond the file
        {mc::Chunk(whole.substr(4, 10)), 50},  // fields beyond the chunk
        {mc::Chunk(nameTooLong) + std::string(100, 'a'), 30},  // name beyond the chunk
    };
    for (const auto& c : cases) {
        ObjectCameraAttributes* camera = CameraOf(Make());
        // A recorder is made for each row, so the count of one is for this load alone.
        LogRecorder log;
        EXPECT_FALSE(LoadChunk(camera, c.bytes, c.version)) << c.bytes.size();
        EXPECT_EQ(log.CountPrefix("Malformed camera chunk"), 1) << c.bytes.size();
        // In the last row the lens values 0.5, 0.25 and 500 can be read before the name fails. The
        // defaults must still be there, so values may be applied only once the whole chunk has
        // been read.
        EXPECT_EQ(camera->GetFieldOfView(), 0.38397244f);
        EXPECT_EQ(camera->GetFarClipDistance(), 1000.0f);
        EXPECT_EQ(camera->GetRenderMap(), nullptr);
    }
}

TEST_F(ObjectCamera, RenderMapByName) {
    Kernel* kernel = Kernel::GetInstance();
    kernel->PushResourceFolder("Pack/");
    mMaps.Allow("Pack/Water");
    mc::Camera stored;
    stored.renderMap = "Water";
    ObjectCameraAttributes* camera = CameraOf(Make());
    ASSERT_TRUE(LoadChunk(camera, mc::CameraChunk(stored, 50), 50));
    Resource* water = camera->GetRenderMap();
    ASSERT_NE(water, nullptr);
    EXPECT_STREQ(water->GetName().GetText(), "Pack/Water") << "under the current resource folder";
    EXPECT_EQ(water->GetType(), 22);
    // The single reference is the camera's own. The test holds none, so the pointer is good only
    // while a camera keeps the map.
    EXPECT_EQ(water->GetRefCount(), 1) << "the factory's reference given back";

    // Saved by the map's own name.
    mc::Camera expected = stored;
    expected.renderMap = "Pack/Water";
    // The chunk was read with the short name but is written with the full one, so the bytes differ
    // from those loaded.
    EXPECT_EQ(Saved(camera), mc::CameraChunk(expected, 50));

    // Missing and unsafe names keep the old map and say so.
    const struct {
        const char* name;
        const char* factoryWarning;
    } missing[] = {{"Lake", "Could not load resource 'Pack/Lake'"}, {"../Lake", "Bad resource file name"}};
    // Loading still succeeds for both names: a map that cannot be found is reported twice, by the
    // factory and by the camera, but does not make the chunk malformed.
    for (const auto& m : missing) {
        LogRecorder log;
        stored.renderMap = m.name;
        ASSERT_TRUE(LoadChunk(camera, mc::CameraChunk(stored, 50), 50)) << m.name;
        EXPECT_EQ(camera->GetRenderMap(), water);
        EXPECT_EQ(log.Count(std::string("Could not load render map : '") + m.name + "'"), 1);
        EXPECT_EQ(log.Count(m.factoryWarning), 1);
    }
    // With the folder gone, the round trip below has to find the map by its full name alone.
    kernel->PopResourceFolder();

    // A round trip through a whole object record.
    Object* object = Make(Object::kAttributeCamera);
    CameraOf(object)->SetRenderMap(water);
    CameraOf(object)->SetFieldOfView(0.7f);
    CameraOf(object)->GetPostEffects().motionBlurFactor = 0.25f;
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(object->Save(out));
    mMaps.Allow("Pack/Water");
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, MemoryFileBytes(out)));
    // This object starts without any attribute, so the camera found after Load must have come from
    // the record.
    Object* loaded = Make(0);
    ASSERT_TRUE(loaded->Load(in));
    ASSERT_NE(CameraOf(loaded), nullptr);
    EXPECT_EQ(CameraOf(loaded)->GetFieldOfView(), 0.7f);
    EXPECT_EQ(CameraOf(loaded)->GetPostEffects().motionBlurFactor, 0.25f);
    EXPECT_EQ(CameraOf(loaded)->GetRenderMap(), water) << "found by its name";
    // The three holders are the first camera, the saved object's camera and the loaded one.
    EXPECT_EQ(water->GetRefCount(), 3);
}

// A map under a folder is saved by its whole name and found again, not
// under the folder twice.
TEST_F(ObjectCamera, RenderMapUnderAFolderSurvivesASaveAndReload) {
    Kernel* kernel = Kernel::GetInstance();
    kernel->PushResourceFolder("Pack/");
    mMaps.Allow("Pack/Water");
    mc::Camera stored;
    stored.renderMap = "Water";
    ObjectCameraAttributes* camera = CameraOf(Make());
    ASSERT_TRUE(LoadChunk(camera, mc::CameraChunk(stored, 50), 50));
    Resource* water = camera->GetRenderMap();
    ASSERT_NE(water, nullptr);
    const std::string saved = Saved(camera);

    ObjectCameraAttributes* reloaded = CameraOf(Make());
    LogRecorder log;
    // The folder is still pushed while the saved name already begins with it. Joining the two
    // again would ask for "Pack/Pack/Water", which was not allowed.
    ASSERT_TRUE(LoadChunk(reloaded, saved, 50));
    EXPECT_EQ(reloaded->GetRenderMap(), water);
    // The prefix matches the warnings of both the factory and the camera.
    EXPECT_EQ(log.CountPrefix("Could not load"), 0);
    // Saving again gives the same bytes, so the name does not grow with each save and load.
    EXPECT_EQ(Saved(reloaded), saved);
    kernel->PopResourceFolder();
}

TEST_F(ObjectCamera, PostEffect11HoldsOneMapKind) {
    ObjectCameraAttributes* camera = CameraOf(Make());
    mMaps.Allow("grain");
    mMaps.Allow("mask");
    mMaps.Allow("mask2");
    // Get() hands over a reference that the test owns, so a count of 1 below means that no camera
    // holds the resource. They are released at the end.
    Resource* texture = mMaps.Get(1, "grain");
    auto* pixels = static_cast<GFXPixelMap*>(mMaps.Get(24, "mask"));
    auto* otherPixels = static_cast<GFXPixelMap*>(mMaps.Get(24, "mask2"));
    ASSERT_TRUE(texture != nullptr && pixels != nullptr && otherPixels != nullptr);

    camera->SetPostEffect11Texture(texture);
    // Texture and pixel map share one slot, and the kind tells which is in it: 1 for a texture, 5
    // for a pixel map, 0 for none. Setting one has to release the other.
    EXPECT_EQ(camera->GetPostEffect11MapKind(), 1);
    EXPECT_EQ(texture->GetRefCount(), 2);
    camera->SetPostEffect11PixelMap(pixels);
    EXPECT_EQ(texture->GetRefCount(), 1) << "the texture released";
    EXPECT_EQ(camera->GetPostEffect11MapKind(), 5);
    EXPECT_EQ(camera->GetPostEffect11Map(), pixels);
    EXPECT_EQ(pixels->GetRefCount(), 2);
    camera->SetPostEffect11PixelMap(pixels);
    EXPECT_EQ(pixels->GetRefCount(), 2) << "the same map changes nothing";
    camera->SetPostEffect11PixelMap(otherPixels);
    EXPECT_EQ(pixels->GetRefCount(), 1);
    EXPECT_EQ(otherPixels->GetRefCount(), 2);
    // Null passed to the texture setter also empties a slot that holds a pixel map, and the pixel
    // map setter does the same for a texture further down.
    camera->SetPostEffect11Texture(nullptr);
    EXPECT_EQ(otherPixels->GetRefCount(), 1) << "null clears either kind";
    EXPECT_EQ(camera->GetPostEffect11MapKind(), 0);
    EXPECT_EQ(camera->GetPostEffect11Map(), nullptr);
    camera->SetPostEffect11Texture(texture);
    camera->SetPostEffect11PixelMap(nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(camera->GetPostEffect11MapKind(), 0);

    // The effect 13 mesh and the render map: one reference each, the same
    // again takes none.
    camera->SetPostEffect13Mesh(texture);
    camera->SetPostEffect13Mesh(texture);
    EXPECT_EQ(texture->GetRefCount(), 2);
    camera->SetPostEffect13Mesh(nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1);

    // The destructor gives everything back.
    Object* other = Make();
    CameraOf(other)->SetPostEffect11PixelMap(pixels);
    CameraOf(other)->SetPostEffect13Mesh(texture);
    CameraOf(other)->SetRenderMap(otherPixels);
    // Destroying the attribute must drop the references of all three slots: the effect 11 map, the
    // effect 13 mesh and the render map.
    other->DestroyAttributes(Object::kAttributeCamera, false);
    EXPECT_EQ(pixels->GetRefCount(), 1);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(otherPixels->GetRefCount(), 1);
    texture->Release();
    pixels->Release();
    otherPixels->Release();
}

TEST_F(ObjectCamera, CopyTakesTheSavedSettingsAndTheRenderMap) {
    mMaps.Allow("rt");
    mMaps.Allow("px");
    Resource* map = mMaps.Get(22, "rt");
    auto* pixels = static_cast<GFXPixelMap*>(mMaps.Get(24, "px"));
    Object* source = Make();
    ObjectCameraAttributes* from = CameraOf(source);
    from->SetFieldOfView(0.9f);
    from->SetNearClipDistance(1.0f);
    from->SetFarClipDistance(90.0f);
    from->SetAspectRatioFactor(3.0f);
    from->SetStereoEyeOffset(0.2f);
    from->SetRenderMap(map);
    from->SetPostEffect11PixelMap(pixels);
    ObjectCameraPostEffects& e = from->GetPostEffects();
    e.motionBlurFactor = 0.5f;
    e.depthBlurFocusRangeMax = 40.0f;
    e.effect7ParameterC = 0.9f;
    e.effect11Factor = 0.6f;
    e.effect11MapScale = {2.0f, 3.0f};
    e.effect11Channels[1] = 2;
    e.effect13Flag = 1;
    e.effect13Color[0] = 200;

    Object* copy = Make();
    ObjectCameraAttributes* to = CameraOf(copy);
    // CopyFrom takes the whole object and looks up the camera on it, not another attribute.
    ASSERT_TRUE(to->CopyFrom(*source));
    EXPECT_EQ(to->GetFieldOfView(), 0.9f);
    EXPECT_EQ(to->GetNearClipDistance(), 1.0f);
    EXPECT_EQ(to->GetFarClipDistance(), 90.0f);
    EXPECT_EQ(to->GetRenderMap(), map);
    // The test, the source camera and the copy each hold one reference.
    EXPECT_EQ(map->GetRefCount(), 3);
    const ObjectCameraPostEffects& c = to->GetPostEffects();
    EXPECT_EQ(c.motionBlurFactor, 0.5f);
    EXPECT_EQ(c.depthBlurFocusRangeMax, 40.0f);
    EXPECT_EQ(c.effect7ParameterC, 0.9f);
    EXPECT_EQ(c.effect11Factor, 0.6f);
    EXPECT_EQ(c.effect11MapScale.y, 3.0f);
    EXPECT_EQ(c.effect11Channels[1], 2);
    // Not copied.
    EXPECT_EQ(to->GetAspectRatioFactor(), 1.0f);
    EXPECT_EQ(to->GetStereoEyeOffset(), 0.0f);
    // The numeric effect 11 settings are copied but its map is not, so the count of the pixel map
    // stays at 2: the test and the source.
    EXPECT_EQ(to->GetPostEffect11Map(), nullptr) << "the map slot is left alone";
    EXPECT_EQ(to->GetPostEffect11MapKind(), 0);
    EXPECT_EQ(c.effect13Flag, 0);
    EXPECT_EQ(c.effect13Color[0], 0);
    EXPECT_EQ(pixels->GetRefCount(), 2);

    // Without a camera on the other object nothing changes.
    ASSERT_TRUE(to->CopyFrom(*Make(0)));
    EXPECT_EQ(to->GetFieldOfView(), 0.9f);
    // The object copy goes through the attribute.
    Object* third = Make(0);
    // The third object has no camera of its own, so the object copy has to create one before the
    // settings can be taken over.
    third->CopyFrom(*source, false);
    ASSERT_NE(CameraOf(third), nullptr);
    EXPECT_EQ(CameraOf(third)->GetRenderMap(), map);
    map->Release();
    pixels->Release();
}

TEST_F(ObjectCamera, CollectsTheRenderMapOnly) {
    mMaps.Allow("rt");
    Resource* map = mMaps.Get(22, "rt");
    ObjectCameraAttributes* camera = CameraOf(Make());
    ResourceReferenceList list;
    // The result tells whether an entry was added, not whether the camera has a map. That is why
    // the repeated call below returns false.
    EXPECT_FALSE(camera->CollectResources(Resource::kAllTypes, list, false, false)) << "no map";
    camera->SetRenderMap(map);
    EXPECT_FALSE(camera->CollectResources(1, list, false, false)) << "other type";
    // The third argument limits the search to resources with the selected flag, which the map does
    // not have yet.
    EXPECT_FALSE(camera->CollectResources(22, list, true, false)) << "not flagged";
    EXPECT_TRUE(camera->CollectResources(22, list, false, false));
    EXPECT_FALSE(camera->CollectResources(Resource::kAllTypes, list, false, false)) << "listed already";
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0].type, 22);
    EXPECT_STREQ(list[0].name.GetText(), "rt");
    map->SetFlag(Resource::kFlagSelected);
    // A fresh list is needed, because the map is already in the first one and would give false
    // whatever its flag.
    ResourceReferenceList flagged;
    EXPECT_TRUE(camera->CollectResources(Resource::kAllTypes, flagged, true, false));
    map->Release();
}

// The kernel with a recording graphics device.
class RecordingMaker : public kd::Maker {
public:
    // Replaces just the graphics device; the other services are those of the base maker.
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagDebug0, map_doubles::RecordingDevice); }
};

TEST(ObjectCameraRenderCaches, HandlesGoBackToTheDevice) {
    RecordingMaker maker;
    // The maker must be installed before Init, which creates the graphics device through it.
    kd::ScopedServiceMaker installed(&maker);
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    // The cast is valid because the maker above created this device.
    auto* device = static_cast<map_doubles::RecordingDevice*>(kernel->GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    {
        // The inner block ends the camera's life before Shutdown, so its destructor can still give
        // handles back to the device.
        ObjectCameraAttributes camera;
        ObjectCameraRenderState& state = camera.GetRenderState();
        // Fills every kind of cache with something to clear: two handles in a row, both flags, the
        // counter and two object lists. Null entries are enough, since the lists just need to have
        // storage.
        const auto fill = [&state](uintptr_t first) {
            state.deviceHandles.Add(first);
            state.deviceHandles.Add(first + 1);
            state.flags[0] = 1;
            state.flags[1] = 1;
            state.counter = 7;
            state.lists[1].objects.Add(nullptr);
            state.objects.Add(nullptr);
        };
        fill(0x10);
        camera.ClearRenderCaches();
        EXPECT_EQ(device->released, (std::vector<uintptr_t>{0x10, 0x11}));
        // Checks the capacity, because a list that was only emptied would have a count of zero and
        // still keep its memory.
        EXPECT_EQ(state.deviceHandles.GetCapacity(), 0u) << "storage freed";
        EXPECT_EQ(state.lists[1].objects.GetCapacity(), 0u);
        EXPECT_EQ(state.objects.GetCount(), 0u);
        EXPECT_EQ(state.flags[0] + state.flags[1], 0);
        EXPECT_EQ(state.counter, 0u);

        // A scene change empties it too, and so does the destructor.
        fill(~uintptr_t{0} - 1);
        camera.OnSceneChanged();
        // The device's record keeps growing: two handles from the first clear, two more here and
        // two from the destructor make six.
        EXPECT_EQ(device->released.size(), 4u);
        // The second handle has all bits set. On a 64-bit build it would come back changed if it
        // passed through a 32-bit value on the way.
        EXPECT_EQ(device->released.back(), ~uintptr_t{0}) << "pointer-sized handles";
        fill(0x20);
    }
    EXPECT_EQ(device->released.size(), 6u);
    EXPECT_EQ(device->released.back(), 0x21u);
    kernel->Shutdown();
}

}  // namespace

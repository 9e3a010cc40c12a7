// The directional shadow projection: shadow range, cascade splits, slice
// corners and boxes, and the fitted and stable light projections, checked
// against a camera frustum and projections computed here with glm.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "EngineCore/HighLevel/Rendering/RendererShadows.h"

namespace {

struct CameraSetup {
    glm::vec3 eye;
    glm::vec3 target;
    float fovY;  // radians
    float aspect;
    float nearClip;
    float farClip;
};

glm::mat4 ViewProjection(const CameraSetup& c) {
    return glm::perspective(c.fovY, c.aspect, c.nearClip, c.farClip) *
           glm::lookAt(c.eye, c.target, glm::vec3(0.0f, 1.0f, 0.0f));
}

// Planes in the order right, left, bottom, top, far, near, unit normals.
void ExtractPlanes(const glm::mat4& m, Plane* out) {
    const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
    const glm::vec4 planes[6] = {r3 - r0, r3 + r0, r3 + r1, r3 - r1, r3 - r2, r3 + r2};
    for (u32 i = 0; i < 6; ++i) {
        const float length = glm::length(glm::vec3(planes[i]));
        out[i] = {planes[i].x / length, planes[i].y / length, planes[i].z / length, planes[i].w / length};
    }
}

// The corner of the view at distance s: sx, sy = -1 or 1 (left/right,
// bottom/top), from the lens geometry alone.
glm::vec3 ViewCorner(const CameraSetup& c, float s, float sx, float sy) {
    const glm::vec3 forward = glm::normalize(c.target - c.eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, forward);
    const float halfHeight = std::tan(c.fovY * 0.5f) * s;
    const float halfWidth = halfHeight * c.aspect;
    return c.eye + forward * s + right * (sx * halfWidth) + up * (sy * halfHeight);
}

glm::vec3 CascadeVec(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// Engine matrices use row vectors: p * M. glm reads the same floats as
// the transpose, so M * p in glm is the same product.
glm::mat4 CascadeVec(const Matrix44& m) {
    return glm::make_mat4(m.m);
}

class RendererShadowsCascades : public ::testing::Test {
protected:
    void Use(const CameraSetup& c) {
        mCamera = c;
        ExtractPlanes(ViewProjection(c), mShadows.cameraPlanes);
        mShadows.cameraPosition = {c.eye.x, c.eye.y, c.eye.z};
        const glm::vec3 forward = glm::normalize(c.target - c.eye);
        mShadows.cameraDirection = {forward.x, forward.y, forward.z};
        mShadows.cameraNear = c.nearClip;
        mShadows.cameraFar = c.farClip;
    }
    // A light travelling straight down, tilted by angle about x.
    void Light(ShadowLightRecord& record, float tilt) {
        record.kind = ShadowLightRecord::kKindDirectional;
        Quaternion::SetFromAxisAngle(record.rotation, {1.0f, 0.0f, 0.0f}, kPi * 0.5f - tilt);
        record.rotation.RotateVector(record.direction, {0.0f, 0.0f, -1.0f});
        EXPECT_LT(record.direction.y, -0.9f);
    }
    RendererShadows mShadows;
    CameraSetup mCamera = {};
};

const CameraSetup kLevelCamera = {{0.0f, 2.0f, 10.0f}, {0.0f, 2.0f, 0.0f}, 0.8f, 1.5f, 1.0f, 200.0f};

TEST_F(RendererShadowsCascades, SplitsFollowTheWeightTable) {
    struct Case {
        u8 count;
        float length;
        float expected[4];  // beyond near
    };
    const Case cases[] = {
        {1, 0.5f, {1.0f}},
        {1, 40.0f, {40.0f}},
        {2, 10.0f, {3.75f, 10.0f}},
        {3, 2.0f, {1.0f, 2.0f, 3.0f}},  // each split at least i + 1 beyond near
        {3, 100.0f, {0.1f * 50.0f + 100.0f / 6.0f, 22.5f + 100.0f / 3.0f, 100.0f}},
        {4, 100.0f, {15.0f, 37.5f, 65.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        ShadowLightRecord record;
        record.nearDistance = 3.0f;
        record.farDistance = 3.0f + c.length;
        mShadows.cascadeCount = c.count;
        mShadows.ComputeCascadeSplits(record);
        for (u32 i = 0; i < c.count; ++i) {
            EXPECT_NEAR(record.splitDistances[i], 3.0f + c.expected[i], 1e-4f)
                << "n " << int(c.count) << " L " << c.length << " split " << i;
        }
    }
    // No cascade in force: nothing written.
    ShadowLightRecord record;
    record.splitDistances[0] = -7.0f;
    mShadows.cascadeCount = 0;
    mShadows.ComputeCascadeSplits(record);
    EXPECT_EQ(record.splitDistances[0], -7.0f);
}

TEST_F(RendererShadowsCascades, SliceCornersAndBoxMatchTheLens) {
    const CameraSetup cameras[] = {
        kLevelCamera,
        {{5.0f, 8.0f, -3.0f}, {-20.0f, 1.0f, -40.0f}, 0.6f, 1.25f, 0.5f, 500.0f},
    };
    for (const CameraSetup& camera : cameras) {
        Use(camera);
        ShadowLightRecord record;
        record.nearDistance = 4.0f;
        record.splitDistances[0] = 9.0f;
        record.splitDistances[1] = 30.0f;
        for (u32 c = 0; c < 2; ++c) {
            mShadows.ComputeCascadePlanes(record, c);
            RendererShadows::ComputeCascadeCorners(record, c);
            RendererShadows::ComputeCascadeBounds(record, c);
            const float s0 = c == 0 ? 4.0f : 9.0f;
            const float s1 = record.splitDistances[c];
            // left-bottom, right-bottom, right-top, left-top; near then far.
            const float sx[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
            const float sy[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
            glm::vec3 low(1e9f), high(-1e9f);
            for (u32 k = 0; k < 8; ++k) {
                const glm::vec3 expected = ViewCorner(camera, k < 4 ? s0 : s1, sx[k % 4], sy[k % 4]);
                const glm::vec3 actual = CascadeVec(record.sliceCorners[c][k]);
                EXPECT_LT(glm::length(actual - expected), 1e-3f * (1.0f + glm::length(expected))) << "corner " << k;
                low = glm::min(low, expected);
                high = glm::max(high, expected);
            }
            EXPECT_LT(glm::length(CascadeVec(record.sliceBounds[c].min) - low), 1e-2f);
            EXPECT_LT(glm::length(CascadeVec(record.sliceBounds[c].max) - high), 1e-2f);
        }
    }
}

TEST_F(RendererShadowsCascades, DepthRangeFromReceivers) {
    Use(kLevelCamera);
    mShadows.maxDistance = 50.0f;
    struct Case {
        Box receivers;
        float nearDistance;
        float farDistance;
    };
    // The camera sits at z = 10 looking down -z; its near plane at z = 9.
    const Case cases[] = {
        {{{-1.0f, 0.0f, -5.0f}, {1.0f, 1.0f, 4.0f}}, 1.0f + 5.0f, 1.0f + 14.0f},
        // All behind the near plane: the range collapses on the near clip.
        {{{-1.0f, 0.0f, 12.0f}, {1.0f, 1.0f, 20.0f}}, 1.0f, 1.0f},
        // Beyond the maximum distance: cut at near clip + maxDistance.
        {{{-1.0f, 0.0f, -300.0f}, {1.0f, 1.0f, 0.0f}}, 1.0f + 9.0f, 1.0f + 50.0f},
    };
    for (const Case& c : cases) {
        mShadows.receiverBounds = c.receivers;
        ShadowLightRecord record;
        mShadows.ComputeDepthRange(record);
        EXPECT_NEAR(record.nearDistance, c.nearDistance, 1e-4f);
        EXPECT_NEAR(record.farDistance, c.farDistance, 1e-4f);
        // The range planes cut the view at both distances.
        const glm::vec3 atNear = kLevelCamera.eye + glm::vec3(0.0f, 0.0f, -c.nearDistance);
        const glm::vec3 atFar = kLevelCamera.eye + glm::vec3(0.0f, 0.0f, -c.farDistance);
        EXPECT_NEAR(record.rangePlanes[5].Distance({atNear.x, atNear.y, atNear.z}), 0.0f, 1e-4f);
        EXPECT_NEAR(record.rangePlanes[4].Distance({atFar.x, atFar.y, atFar.z}), 0.0f, 1e-4f);
        EXPECT_GT(record.rangePlanes[4].Distance({atNear.x, atNear.y, atNear.z}), -1e-4f);
    }
    mShadows.stableProjection = 1;
    ShadowLightRecord record;
    mShadows.ComputeDepthRange(record);
    EXPECT_FLOAT_EQ(record.nearDistance, 1.0f);
    EXPECT_FLOAT_EQ(record.farDistance, 51.0f);
}

TEST_F(RendererShadowsCascades, FittedProjectionHoldsSliceAndCasters) {
    Use(kLevelCamera);
    mShadows.cascadeCount = 1;
    mShadows.maxDistance = 1000.0f;
    mShadows.biasMatrix = {{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f}};
    mShadows.receiverBounds = {{-20.0f, -1.0f, -30.0f}, {20.0f, 0.0f, 5.0f}};
    // One caster on the ground inside the slice, one high up between the
    // light and the slice.
    const Box inside = {{-1.0f, 0.0f, -1.0f}, {1.0f, 2.0f, 1.0f}};
    const Box above = {{-2.0f, 60.0f, -4.0f}, {2.0f, 64.0f, 0.0f}};
    mShadows.casterBounds = {{-2.0f, 0.0f, -4.0f}, {2.0f, 64.0f, 1.0f}};

    ShadowLightRecord record;
    Light(record, 0.2f);
    mShadows.ComputeDepthRange(record);
    mShadows.ComputeCascadeSplits(record);
    ASSERT_TRUE(mShadows.FitCascadeProjection(record, 0));

    const glm::mat4 view = CascadeVec(record.viewMatrices[0]);
    const glm::mat4 clip = CascadeVec(record.projectionMatrices[0]) * view;
    // The view looks along the light.
    const glm::vec3 turned = glm::mat3(view) * CascadeVec(record.direction);
    EXPECT_LT(glm::length(turned - glm::vec3(0.0f, 0.0f, -1.0f)), 1e-4f);

    auto inClip = [&](const glm::vec3& p, bool checkXY) {
        const glm::vec4 q = clip * glm::vec4(p, 1.0f);
        if (checkXY) {
            EXPECT_LE(std::fabs(q.x), 1.0f + 1e-4f);
            EXPECT_LE(std::fabs(q.y), 1.0f + 1e-4f);
        }
        EXPECT_LE(std::fabs(q.z), 1.0f + 1e-4f) << p.x << " " << p.y << " " << p.z;
        return q;
    };
    for (const Box& box : {inside, above}) {
        for (u32 k = 0; k < 8; ++k) {
            const glm::vec3 p((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                              (k & 4) ? box.max.z : box.min.z);
            inClip(p, false);
        }
    }
    // The x, y extent is the overlap of slice and casters widened by 5%:
    // the caster box's light-space extent (inside the slice here) maps to
    // 1 / 1.1 of the clip range.
    float lowX = 1e9f, highX = -1e9f;
    for (u32 k = 0; k < 8; ++k) {
        const Box& box = mShadows.casterBounds;
        const glm::vec3 p((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                          (k & 4) ? box.max.z : box.min.z);
        const glm::vec4 q = clip * glm::vec4(p, 1.0f);
        lowX = std::fmin(lowX, q.x);
        highX = std::fmax(highX, q.x);
    }
    EXPECT_NEAR(highX - lowX, 2.0f / 1.1f, 1e-3f);
    // Texture matrix: view, projection, then clip [-1, 1] to [0, 1].
    const glm::vec3 centre(0.0f, 1.0f, 0.0f);
    const glm::vec4 q = clip * glm::vec4(centre, 1.0f);
    const glm::vec4 t = CascadeVec(record.textureMatrices[0]) * glm::vec4(centre, 1.0f);
    EXPECT_NEAR(t.x, q.x * 0.5f + 0.5f, 1e-4f);
    EXPECT_NEAR(t.z, q.z * 0.5f + 0.5f, 1e-4f);
    // The culling planes hold the inside caster's centre.
    for (const Plane& plane : record.cascadePlanes[0]) {
        EXPECT_GE(plane.Distance({0.0f, 1.0f, 0.0f}), 0.0f);
    }
}

TEST_F(RendererShadowsCascades, ReceiversBehindTheCameraStillGiveOneCascade) {
    Use(kLevelCamera);
    mShadows.cascadeCount = 1;
    mShadows.receiverBounds = {{-1.0f, 0.0f, 12.0f}, {1.0f, 1.0f, 20.0f}};
    mShadows.casterBounds = {{-1.0f, 0.0f, 12.0f}, {1.0f, 1.0f, 20.0f}};
    ShadowLightRecord record;
    Light(record, 0.0f);
    mShadows.ComputeDepthRange(record);
    mShadows.ComputeCascadeSplits(record);
    EXPECT_FLOAT_EQ(record.splitDistances[0], 2.0f);
    ASSERT_TRUE(mShadows.FitCascadeProjection(record, 0));
    // Depth range of at least 1 with 10% slack each side: |P[2][2]| <= 2 / 1.2.
    EXPECT_LE(std::fabs(record.projectionMatrices[0].m[10]), 2.0f / 1.2f + 1e-5f);
    // Not a directional record: not fitted.
    record.kind = 1;
    EXPECT_FALSE(mShadows.FitCascadeProjection(record, 0));
}

TEST_F(RendererShadowsCascades, StableProjectionSnapsAndKeepsItsSize) {
    mShadows.cascadeCount = 1;
    mShadows.stableProjection = 1;
    mShadows.bufferSize = 512;
    mShadows.maxDistance = 60.0f;
    mShadows.casterBounds = {{-2.0f, 0.0f, -4.0f}, {2.0f, 4.0f, 0.0f}};
    const CameraSetup cameras[] = {
        kLevelCamera,
        {{13.3f, 2.0f, -7.1f}, {13.3f, 2.0f, -20.0f}, 0.8f, 1.5f, 1.0f, 200.0f},      // moved
        {{13.3f, 2.7f, -7.1f}, {40.0f, -5.0f, -15.0f}, 0.8f, 1.5f, 1.0f, 200.0f},     // turned
        {{-101.37f, 9.0f, 55.55f}, {-90.0f, 0.0f, 30.0f}, 0.8f, 1.5f, 1.0f, 200.0f},  // both
    };
    float firstScale = 0.0f;
    for (const CameraSetup& camera : cameras) {
        Use(camera);
        ShadowLightRecord record;
        Light(record, 0.3f);
        mShadows.ComputeDepthRange(record);
        mShadows.ComputeCascadeSplits(record);
        ASSERT_TRUE(mShadows.FitCascadeProjection(record, 0));
        const Vector3* corners = record.sliceCorners[0];
        const float size = std::fmax(glm::length(CascadeVec(corners[0]) - CascadeVec(corners[6])),
                                     glm::length(CascadeVec(corners[4]) - CascadeVec(corners[6])));
        const float texel = size / 512.0f;
        const float* m = record.viewMatrices[0].m;
        for (u32 i = 12; i < 15; ++i) {
            const float k = m[i] / texel;
            EXPECT_NEAR(k, std::round(k), 0.05f) << "component " << i - 12;
        }
        // The projection spans S on both axes.
        EXPECT_NEAR(record.projectionMatrices[0].m[0], 2.0f / size, 1e-6f);
        EXPECT_NEAR(record.projectionMatrices[0].m[5], 2.0f / size, 1e-6f);
        if (firstScale == 0.0f) {
            firstScale = record.projectionMatrices[0].m[0];
        }
        EXPECT_NEAR(record.projectionMatrices[0].m[0], firstScale, 1e-5f * firstScale);
    }
}

}  // namespace

// RendererShadows: the projection of a directional light. The shadow range
// along the view, the cascade splits, each cascade's slice of the camera
// frustum, and the light view and orthographic projection fitted to the
// slice and the casters (fitted mode) or snapped to texels (stable mode).
//
//  [SECTION] Set-up
//  [SECTION] Range and splits
//  [SECTION] Slices
//  [SECTION] Fitting

#include <cmath>

#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"

namespace {

// The split weights of 1 to 4 cascades.
constexpr float kSplitWeights[4][4] = {
    {1.0f, 0.0f, 0.0f, 0.0f},
    {0.25f, 1.0f, 0.0f, 0.0f},
    {0.1f, 0.45f, 1.0f, 0.0f},
    {0.05f, 0.25f, 0.55f, 1.0f},
};

// Slice planes meeting at each corner: near face, then far face, each
// left-bottom, right-bottom, right-top, left-top.
constexpr u8 kCornerPlanes[8][3] = {
    {Frustum::kLeft, Frustum::kBottom, Frustum::kNear},  {Frustum::kRight, Frustum::kBottom, Frustum::kNear},
    {Frustum::kRight, Frustum::kTop, Frustum::kNear},    {Frustum::kLeft, Frustum::kTop, Frustum::kNear},
    {Frustum::kLeft, Frustum::kBottom, Frustum::kFar},   {Frustum::kRight, Frustum::kBottom, Frustum::kFar},
    {Frustum::kRight, Frustum::kTop, Frustum::kFar},     {Frustum::kLeft, Frustum::kTop, Frustum::kFar},
};

// Bits 0, 1 and 2 of the index pick max over min for x, y and z, so corner 5 is (max.x, min.y,
// max.z). This is not the order of kCornerPlanes, so indices of box corners and slice corners do
// not correspond.
void BoxCorners(const Box& box, Vector3* corners) {
    for (u32 i = 0; i < 8; ++i) {
        corners[i] = {(i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
                      (i & 4) != 0 ? box.max.z : box.min.z};
    }
}

// The nearest whole multiple of the texel, halves going down.
float SnapToTexel(float t, float texel) {
    // The texel must not be zero. With a texel of 1, 2.6 goes to 3, while -2.5 lies exactly
    // halfway and goes to -3.
    const float q = t / texel;
    float k = std::floor(q);
    if (q - k > 0.5f) {
        k += 1.0f;
    }
    return texel * k;
}

}  // namespace

// [SECTION] Set-up

bool RendererShadows::SetupDirectionalLight(u32 recordIndex) {
    if (recordIndex >= records.GetCount()) {
        return false;
    }
    // The fit below reads casterBounds, one member shared by all records, so the bounds step has
    // to run for this record right before it.
    if (!CollectCasters(recordIndex) || !ComputeCasterBounds(recordIndex)) {
        return false;
    }
    ShadowLightRecord& record = *records[recordIndex];
    // The order matters: the splits divide the range, and each cascade fit reads the splits.
    ComputeDepthRange(record);
    ComputeCascadeSplits(record);
    // Counts up only after a successful fit and stops at the first failure, so the valid cascades
    // are always the first cascadeCount ones. It may end at 0 with the method still returning
    // true.
    record.cascadeCount = 0;
    for (u32 c = 0; c < cascadeCount && c < ShadowLightRecord::kMaxCascades; ++c) {
        if (!FitCascadeProjection(record, c)) {
            break;
        }
        ++record.cascadeCount;
    }
    return true;
}

// [SECTION] Range and splits

Plane RendererShadows::MakeNearPlane(float s) const {
    // Distances are positive beyond s. From the origin looking along -z with s = 10, d is -10, so
    // a point at z = -15 has distance 5. The point uses cameraDirection as stored, so s is a true
    // distance only if that vector has unit length.
    const Vector3 normal = Vector3::Normalize(cameraDirection);
    const Vector3 point = cameraPosition + cameraDirection * s;
    return {normal.x, normal.y, normal.z, -Vector3::Dot(normal, point)};
}

// The mirror of MakeNearPlane, positive on the camera's side of s: in the same example d is 10,
// and a point at z = -4 has distance 6.
Plane RendererShadows::MakeFarPlane(float s) const {
    const Vector3 normal = Vector3::Normalize(cameraDirection) * -1.0f;
    const Vector3 point = cameraPosition + cameraDirection * s;
    return {normal.x, normal.y, normal.z, -Vector3::Dot(normal, point)};
}

void RendererShadows::ComputeDepthRange(ShadowLightRecord& record) const {
    // Stable mode ignores the receivers, so the range, and with it the slice size, does not change
    // as objects move.
    if (stableProjection != 0) {
        record.nearDistance = cameraNear;
        record.farDistance = cameraNear + maxDistance;
    } else {
        Vector3 corners[8];
        BoxCorners(receiverBounds, corners);
        const Plane& nearPlane = cameraPlanes[Frustum::kNear];
        // Measured from the camera's near plane rather than its position, which is why cameraNear
        // is added back below.
        float smallest = nearPlane.Distance(corners[0]);
        float largest = smallest;
        for (u32 i = 1; i < 8; ++i) {
            const float d = nearPlane.Distance(corners[i]);
            smallest = d < smallest ? d : smallest;
            largest = d > largest ? d : largest;
        }
        // Corners behind the near plane count as 0. Distances from -5 to 300 with cameraNear 1 and
        // larger limits give a range of 1 to 301.
        const float dmin = smallest > 0.0f ? smallest : 0.0f;
        float dmax = largest > 0.0f ? largest : 0.0f;
        dmax = dmax < maxDistance ? dmax : maxDistance;
        dmax = dmax < cameraFar ? dmax : cameraFar;
        record.nearDistance = cameraNear + dmin;
        record.farDistance = cameraNear + dmax;
    }
    for (u32 p = 0; p < 6; ++p) {
        record.rangePlanes[p] = cameraPlanes[p];
    }
    // The side planes stay those of the camera; only the two ends move to the shadow range.
    record.rangePlanes[Frustum::kNear] = MakeNearPlane(record.nearDistance);
    record.rangePlanes[Frustum::kFar] = MakeFarPlane(record.farDistance);
}

void RendererShadows::ComputeCascadeSplits(ShadowLightRecord& record) const {
    const u32 n = cascadeCount < ShadowLightRecord::kMaxCascades ? cascadeCount : ShadowLightRecord::kMaxCascades;
    // The table row is n - 1, so a count of 0 has to leave before the lookup.
    if (n == 0) {
        return;
    }
    const float length = record.farDistance - record.nearDistance;
    for (u32 i = 0; i < n; ++i) {
        // For 2 cascades over 1 to 101, the first split is 12.5 + 25 past the near distance, at
        // 38.5, and the second 50 + 50, at 101. The last weight is 1, so the last split lands on
        // the far distance.
        const float w = kSplitWeights[n - 1][i];
        // The mean of the weighted split and the uniform one.
        const float e = length * w * 0.5f + length * static_cast<float>(i + 1) / static_cast<float>(n) * 0.5f;
        // Keeps the splits strictly increasing even for an empty range, where two cascades end 1
        // and 2 units past the near distance.
        const float least = static_cast<float>(i + 1);
        record.splitDistances[i] = record.nearDistance + (e > least ? e : least);
    }
}

// [SECTION] Slices

void RendererShadows::ComputeCascadePlanes(ShadowLightRecord& record, u32 cascade) const {
    // Each slice begins where the previous one ends, leaving no gap; the splits must already be
    // computed.
    const float s0 = cascade == 0 ? record.nearDistance : record.splitDistances[cascade - 1];
    const float s1 = record.splitDistances[cascade];
    for (u32 p = 0; p < 6; ++p) {
        record.slicePlanes[cascade][p] = cameraPlanes[p];
    }
    record.slicePlanes[cascade][Frustum::kNear] = MakeNearPlane(s0);
    record.slicePlanes[cascade][Frustum::kFar] = MakeFarPlane(s1);
}

// Solves for the point common to three planes with cross products. If a is x = 1 (normal x, d =
// -1) and the other two pass through the origin, the sum is (-1, 0, 0), the determinant 1 and the
// corner (1, 0, 0).
void RendererShadows::ComputeCascadeCorners(ShadowLightRecord& record, u32 cascade) {
    const Plane* planes = record.slicePlanes[cascade];
    for (u32 i = 0; i < 8; ++i) {
        const Plane& a = planes[kCornerPlanes[i][0]];
        const Plane& b = planes[kCornerPlanes[i][1]];
        const Plane& e = planes[kCornerPlanes[i][2]];
        const Vector3 na = a.Normal(), nb = b.Normal(), ne = e.Normal();
        const Vector3 be = Vector3::Cross(nb, ne);
        const float determinant = Vector3::Dot(na, be);
        // Two of the planes are nearly parallel, or all three nearly share a direction; dividing
        // would throw the corner far away.
        if (std::fabs(determinant) < 1e-6f) {
            continue;  // keeps the previous corner
        }
        const Vector3 sum = be * a.d + Vector3::Cross(ne, na) * b.d + Vector3::Cross(na, nb) * e.d;
        record.sliceCorners[cascade][i] = sum * (-1.0f / determinant);
    }
}

void RendererShadows::ComputeCascadeBounds(ShadowLightRecord& record, u32 cascade) {
    // Starts inside out so that the first corner sets both ends.
    Box box = {{999999.0f, 999999.0f, 999999.0f}, {-999999.0f, -999999.0f, -999999.0f}};
    for (u32 i = 0; i < 8; ++i) {
        box.AddPoint(record.sliceCorners[cascade][i]);
    }
    record.sliceBounds[cascade] = box;
}

// [SECTION] Fitting

bool RendererShadows::FitCascadeProjection(ShadowLightRecord& record, u32 cascade) const {
    if (record.kind != ShadowLightRecord::kKindDirectional || cascade >= ShadowLightRecord::kMaxCascades) {
        return false;
    }
    // Each step reads what the one before wrote: planes, then corners, then bounds.
    ComputeCascadePlanes(record, cascade);
    ComputeCascadeCorners(record, cascade);
    ComputeCascadeBounds(record, cascade);
    const Vector3* slice = record.sliceCorners[cascade];

    const Box& bounds = record.sliceBounds[cascade];
    const Vector3 centre = bounds.Center();
    const float diagonal = (bounds.max - bounds.min).Length();
    // The eye sits well back against the light direction, 160 units for a diagonal of 10. The
    // projection is orthographic, so this distance does not change the scale.
    const Vector3 eye = centre - record.direction * (16.0f * diagonal);

    // The conjugate inverts a unit rotation. Turning the eye by it and negating the result gives
    // the translation that puts the eye at the view's origin.
    const Quaternion inverse = record.rotation.Conjugate();
    Vector3 turned;
    inverse.RotateVector(turned, eye);
    Vector3 translation = turned * -1.0f;

    // Corner 0 is near left-bottom, 4 far left-bottom and 6 far right-top. The longer diagonal
    // depends on the slice's shape and not on where the camera looks, so the texel size holds
    // while the camera turns.
    const float bodyDiagonal = (slice[0] - slice[6]).Length();
    const float farDiagonal = (slice[4] - slice[6]).Length();
    const float size = bodyDiagonal > farDiagonal ? bodyDiagonal : farDiagonal;

    // Moving the view in whole texels keeps shadow edges from crawling as the camera moves. A size
    // of 512 over 1024 texels gives 0.5, and a translation of 3.3 becomes 3.5. The tests also keep
    // both divisions away from zero.
    if (stableProjection != 0 && bufferSize != 0 && size > 0.0f) {
        const float texel = size / static_cast<float>(bufferSize);
        translation = {SnapToTexel(translation.x, texel), SnapToTexel(translation.y, texel),
                       SnapToTexel(translation.z, texel)};
    }
    Matrix44& view = record.viewMatrices[cascade];
    Matrix44::SetTranslationRotation(view, translation, inverse);

    Vector3 casterCorners[8];
    BoxCorners(casterBounds, casterCorners);
    Vector3 casterView[8];
    Vector3 sliceView[8];
    for (u32 i = 0; i < 8; ++i) {
        Matrix44::TransformPoint(casterView[i], view, casterCorners[i]);
        Matrix44::TransformPoint(sliceView[i], view, slice[i]);
    }

    Vector2 low;
    Vector2 high;
    if (stableProjection != 0) {
        // A square around the light axis through the slice's centre, untouched by casters so that
        // its scale stays fixed.
        low = {-size * 0.5f, -size * 0.5f};
        high = {size * 0.5f, size * 0.5f};
    } else {
        Vector2 sliceLow = {sliceView[0].x, sliceView[0].y};
        Vector2 sliceHigh = sliceLow;
        Vector2 casterLow = {casterView[0].x, casterView[0].y};
        Vector2 casterHigh = casterLow;
        for (u32 i = 1; i < 8; ++i) {
            sliceLow = {std::fmin(sliceLow.x, sliceView[i].x), std::fmin(sliceLow.y, sliceView[i].y)};
            sliceHigh = {std::fmax(sliceHigh.x, sliceView[i].x), std::fmax(sliceHigh.y, sliceView[i].y)};
            casterLow = {std::fmin(casterLow.x, casterView[i].x), std::fmin(casterLow.y, casterView[i].y)};
            casterHigh = {std::fmax(casterHigh.x, casterView[i].x), std::fmax(casterHigh.y, casterView[i].y)};
        }
        // Keeps only the overlap of slice and casters, to spend the map's texels where shadows can
        // fall. A slice from -10 to 10 and casters from 4 to 30 give 4 to 10, and the margin
        // widens that to 3.7 to 10.3.
        low = {std::fmax(sliceLow.x, casterLow.x), std::fmax(sliceLow.y, casterLow.y)};
        high = {std::fmin(sliceHigh.x, casterHigh.x), std::fmin(sliceHigh.y, casterHigh.y)};
        const float marginX = (high.x - low.x) * 0.05f;
        const float marginY = (high.y - low.y) * 0.05f;
        low = {low.x - marginX, low.y - marginY};
        high = {high.x + marginX, high.y + marginY};
    }

    // Depth as distance in front of the light: negated view z.
    float zmin = -sliceView[0].z;
    float zmax = zmin;
    for (u32 i = 0; i < 8; ++i) {
        // Casters pull only the near end forward, since one between the light and the slice still
        // shadows it while one behind the slice cannot. The loop starts at 0 because the first
        // caster corner has not been counted yet.
        zmin = std::fmin(zmin, std::fmin(-sliceView[i].z, -casterView[i].z));
        zmax = std::fmax(zmax, -sliceView[i].z);
    }
    // At least 1, so a flat slice still gets a usable depth range. Depths 150 to 170 are widened
    // to 148 to 172.
    const float range = std::fmax(zmax - zmin, 1.0f);
    Matrix44& projection = record.projectionMatrices[cascade];
    Matrix44::SetOrthographic(projection, low, high, zmin - 0.1f * range, zmax + 0.1f * range, false);

    Matrix44 viewProjection;
    Matrix44::Multiply(viewProjection, projection, view);
    // Takes a world position straight to the map's texture coordinates and depth.
    Matrix44::Multiply(record.textureMatrices[cascade], biasMatrix, viewProjection);

    // These planes bound the fitted light volume, unlike slicePlanes, which bound the camera's
    // slice.
    Frustum frustum;
    frustum.SetFromMatrices(view, projection);
    for (u32 p = 0; p < 6; ++p) {
        record.cascadePlanes[cascade][p] = frustum.planes[p];
    }
    return true;
}

// Procedural meshes.
//
// [SECTION] Filling a subset
// [SECTION] Lines
// [SECTION] Boxes
// [SECTION] Round shapes
// [SECTION] Grids, planes and the table model
// [SECTION] Height field

#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGeneratorModel.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr u32 kLogGeometry = 1;
constexpr u8 kFormat = 1;
// Eight floats of 4 bytes: position (3), normal (3) and texture coordinates (2). VertexWriter::Put
// writes exactly this layout.
constexpr u32 kStride = 32;
constexpr float kTwoPi = 6.2831853f;
constexpr float kDegreesToRadians = 0.017453292f;
// One thirty-second of a full turn in radians, matching the 32 steps used by the circle and the
// disc.
constexpr float kDiscStep = 0.19634955f;

// Steps run after filling, in this order.
enum : u32 {
    // The bits choose which steps run; RunSteps fixes the order, whatever way the bits are
    // combined.
    kStepFlatNormals = 0x1,
    kStepSmoothShared = 0x2,
    kStepSmooth45 = 0x4,
    kStepIndices = 0x8,
    kStepWeld = 0x10,
    kStepsFlat = kStepFlatNormals | kStepIndices | kStepWeld,
};

const Vector3 kZero = {0.0f, 0.0f, 0.0f};

// Writes vertices in order; never past the buffer's count.
class VertexWriter {
public:
    VertexWriter(u8* data, u32 count) : mData(data), mCount(count) {}

    // Surplus vertices are dropped without a message, so the count passed to Build has to agree
    // with the number of Put calls in its fill function.
    void Put(const Vector3& position, const Vector3& normal, float u, float v) {
        if (mData == nullptr || mNext >= mCount) {
            return;
        }
        // The array order is the vertex layout in memory, so it must stay in step with kFormat and
        // kStride.
        const float values[8] = {position.x, position.y, position.z, normal.x, normal.y, normal.z, u, v};
        std::memcpy(mData + static_cast<size_t>(mNext) * kStride, values, sizeof(values));
        ++mNext;
    }

private:
    u8* mData;
    u32 mCount;
    u32 mNext = 0;
};

// A new static format-1 buffer of count vertices, filled by fill when it
// can be locked (else left zero), handed to the subset.
template <typename Fill>
bool FillSubset(GFXMeshSubset* subset, u32 count, u32 primitive, const Fill& fill) {
    GFXVertexBuffer* buffer = nullptr;
    // A null subset is refused before a buffer is created. BuildHeightField relies on this when it
    // passes on the result of AddSubset unchecked.
    if (subset == nullptr || !GFXVertexBuffer::Create(kFormat, 0, 0, count, &buffer)) {
        return false;
    }
    if (buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        VertexWriter writer(buffer->GetLockPointer(), count);
        fill(writer);
        buffer->Unlock();
    }
    // Indices, levels, tangents and culling data of an older shape would
    // not fit the new vertices.
    subset->SetIndexBuffer(nullptr);
    subset->ClearLODs();
    subset->DropTangents();
    subset->FreeCullingData();
    subset->SetVertexBuffer(buffer);
    subset->SetPrimitiveType(primitive);
    // Gives up the reference obtained from Create, leaving the buffer to the subset.
    buffer->Release();
    return true;
}

// Smoothing works on the flat normals, so those come first. Welding comes last, after the normals
// are final and the index buffer is there.
void RunSteps(GFXMeshSubset* subset, u32 steps) {
    if ((steps & kStepFlatNormals) != 0) {
        subset->ComputeFlatNormals();
    }
    if ((steps & kStepSmoothShared) != 0) {
        subset->SmoothNormalsAtSharedPositions();
    }
    if ((steps & kStepSmooth45) != 0) {
        subset->SmoothNormalsWithinAngle(kPi / 4.0f);
    }
    if ((steps & kStepIndices) != 0) {
        subset->MakeIdentityIndexBuffer();
    }
    if ((steps & kStepWeld) != 0) {
        subset->WeldVertices();
    }
}

template <typename Fill>
bool Build(GFXMeshSubset* subset, u32 count, u32 primitive, u32 steps, const Fill& fill) {
    // When no buffer could be made the steps are skipped and the subset keeps its earlier content,
    // since FillSubset returns before changing it.
    if (!FillSubset(subset, count, primitive, fill)) {
        return false;
    }
    RunSteps(subset, steps);
    return true;
}

// One face of a box: two triangles by corner signs, and the texture
// coordinates as 1/2 + sign x coordinate of one axis each.
struct BoxFace {
    // Each entry is +1 or -1 per axis, and three consecutive corners form a triangle. Their order
    // sets the winding, and with it the direction of the computed normal, so corners cannot be
    // swapped freely.
    i8 corners[6][3];
    u8 uAxis;
    i8 uSign;
    u8 vAxis;
    i8 vSign;
};

// Outward faces: top, bottom, left, right, front, back.
const BoxFace kBoxFaces[6] = {
    {{{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}, 0, 1, 2, -1},
    {{{1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {-1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, 0, 1, 2, 1},
    {{{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}, 2, 1, 1, 1},
    {{{1, 1, 1}, {1, -1, -1}, {1, 1, -1}, {1, -1, -1}, {1, 1, 1}, {1, -1, 1}}, 2, -1, 1, 1},
    {{{1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, 0, 1, 1, 1},
    {{{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, 0, -1, 1, 1},
};

// Inward faces: back, right, front, left, top, bottom.
const BoxFace kSkyFaces[6] = {
    {{{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}}, 0, 1, 1, 1},
    {{{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}}, 2, 1, 1, 1},
    {{{1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}, 0, -1, 1, 1},
    {{{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}}, 2, -1, 1, 1},
    {{{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}}, 0, 1, 2, 1},
    {{{1, -1, 1}, {1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}, 0, 1, 2, -1},
};

// Normals are written as zero because the flat normal step fills them in later.
void WriteBoxFace(VertexWriter& writer, const BoxFace& face, const Vector3& size, const Vector3& centre) {
    for (const auto& corner : face.corners) {
        // Half is +0.5 or -0.5, so the box is centred: with size 2 and centre 1, a sign of -1
        // gives 1 + 2 * -0.5 = 0.
        const float half[3] = {0.5f * corner[0], 0.5f * corner[1], 0.5f * corner[2]};
        const Vector3 p = {centre.x + size.x * half[0], centre.y + size.y * half[1], centre.z + size.z * half[2]};
        // Texture coordinates come from the signs and not from the size, so a face of any size
        // spans 0 to 1. For the top face, corner (1, 1, 1) gives u = 0.5 + 0.5 = 1 and v = 0.5 -
        // 0.5 = 0.
        writer.Put(p, kZero, 0.5f + face.uSign * half[face.uAxis], 0.5f + face.vSign * half[face.vAxis]);
    }
}

// Frame of cylinders and cones: the ring lies in (p2, p1), not rescaled.
struct RingFrame {
    Vector3 axis;
    Vector3 p1;
    Vector3 p2;

    explicit RingFrame(const Vector3& direction) {
        axis = Vector3::Normalize(direction);
        // The helper h must not be parallel to the axis, or the cross products below would vanish.
        // An axis leaning mostly along y therefore takes z, and others take y.
        const Vector3 h = std::fabs(axis.y) > 0.5f ? Vector3{0.0f, 0.0f, 1.0f} : Vector3{0.0f, 1.0f, 0.0f};
        // The double product leaves the part of h at right angles to the axis. For axis (0, 1, 0),
        // h is (0, 0, 1), which gives p1 = (0, 0, 1) and p2 = (-1, 0, 0). The length of both is
        // the sine of the angle between axis and h.
        p1 = Vector3::Cross(Vector3::Cross(axis, h), axis);
        p2 = Vector3::Cross(p1, axis);
    }
    // Angle 0 lies along p2 and a quarter turn along p1; along moves the point from base in the
    // direction of the unit axis.
    Vector3 Point(const Vector3& base, float angle, float along, float radius) const {
        return base + p2 * (radius * std::cos(angle)) + p1 * (radius * std::sin(angle)) + axis * along;
    }
};

}  // namespace

GFXMeshGenerator& GFXMeshGenerator::Get() {
    // Created on the first call and shared by its callers, so the progress values kept by the
    // height field code are shared too.
    static GFXMeshGenerator generator;
    return generator;
}

// [SECTION] Lines

bool GFXMeshGenerator::BuildAxes(GFXMeshSubset* subset) {
    // Three lines of two vertices each, running from -1 to 1 along x, y and z. No steps run, so
    // the zero normals stay.
    return Build(subset, 6, GFXMeshSubset::kPrimitiveLineList, 0, [](VertexWriter& w) {
        for (u32 axis = 0; axis < 3; ++axis) {
            float low[3] = {0.0f, 0.0f, 0.0f};
            float high[3] = {0.0f, 0.0f, 0.0f};
            low[axis] = -1.0f;
            high[axis] = 1.0f;
            w.Put({low[0], low[1], low[2]}, kZero, 0.0f, 0.0f);
            w.Put({high[0], high[1], high[2]}, kZero, 0.0f, 0.0f);
        }
    });
}

bool GFXMeshGenerator::BuildUnitLine(GFXMeshSubset* subset) {
    // Runs from the origin to (1, 1, 1), so scaling it by a vector draws the line from the origin
    // to that vector.
    return Build(subset, 2, GFXMeshSubset::kPrimitiveLineList, 0, [](VertexWriter& w) {
        w.Put(kZero, kZero, 0.0f, 0.0f);
        w.Put({1.0f, 1.0f, 1.0f}, kZero, 0.0f, 0.0f);
    });
}

bool GFXMeshGenerator::BuildBoxCorners(GFXMeshSubset* subset, const Vector3& size, const Vector3& centre) {
    static const i8 kSigns[8][3] = {{1, 1, 1},   {-1, 1, 1},  {1, -1, 1},  {1, 1, -1},
                                    {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    // 8 corners with 3 edges of 2 vertices each make 48.
    return Build(subset, 48, GFXMeshSubset::kPrimitiveLineList, 0, [&](VertexWriter& w) {
        const Vector3 up = {0.0f, 1.0f, 0.0f};
        const float extent[3] = {size.x, size.y, size.z};
        const float middle[3] = {centre.x, centre.y, centre.z};
        for (const auto& sign : kSigns) {
            float corner[3];
            for (u32 k = 0; k < 3; ++k) {
                corner[k] = middle[k] + extent[k] * 0.5f * sign[k];
            }
            for (u32 axis = 0; axis < 3; ++axis) {
                float end[3] = {corner[0], corner[1], corner[2]};
                // The corner lies half the extent from the middle and the end a quarter, so each
                // stroke covers a quarter of its edge and the middle half stays open. With extent
                // 4 around 0, the stroke runs from 2 to 1.
                end[axis] = middle[axis] + extent[axis] * 0.25f * sign[axis];
                w.Put({corner[0], corner[1], corner[2]}, up, 0.0f, 0.0f);
                w.Put({end[0], end[1], end[2]}, up, 0.0f, 0.0f);
            }
        }
    });
}

// [SECTION] Boxes

bool GFXMeshGenerator::BuildBox(GFXMeshSubset* subset, const Vector3& size, const Vector3& centre) {
    // Six faces of six vertices make 36. Faces share no vertices while filling, so each one gets
    // its own flat normal before welding.
    return Build(subset, 36, GFXMeshSubset::kPrimitiveTriangleList, kStepsFlat, [&](VertexWriter& w) {
        for (const BoxFace& face : kBoxFaces) {
            WriteBoxFace(w, face, size, centre);
        }
    });
}

bool GFXMeshGenerator::BuildSkyBox(GFXMesh* mesh, const Vector3& size) {
    if (mesh == nullptr) {
        return false;
    }
    // The mesh may already hold subsets; the six new ones follow them, and only these are filled
    // or taken back.
    const u32 first = mesh->GetSubsetCount();
    GFXMeshSubset* subsets[6] = {};
    for (u32 i = 0; i < 6; ++i) {
        subsets[i] = mesh->AddSubset();
        if (subsets[i] == nullptr) {
            // Removing from the end down to the old count undoes the partial addition and leaves
            // the earlier subsets where they were.
            while (mesh->GetSubsetCount() > first) {
                mesh->RemoveSubset(mesh->GetSubsetCount() - 1);
            }
            return false;
        }
    }
    bool ok = true;
    for (u32 i = 0; i < 6; ++i) {
        // Build stands before the && so that it still runs after an earlier face has failed; the
        // other way round, one failure would skip the remaining faces.
        ok = Build(mesh->GetSubset(first + i), 6, GFXMeshSubset::kPrimitiveTriangleList, kStepsFlat,
                   [&](VertexWriter& w) { WriteBoxFace(w, kSkyFaces[i], size, kZero); }) &&
             ok;
    }
    return ok;
}

// [SECTION] Round shapes

bool GFXMeshGenerator::BuildCircle(GFXMeshSubset* subset, float radius) {
    // 32 points around the circle plus one to close the strip.
    return Build(subset, 33, GFXMeshSubset::kPrimitiveLineStrip, 0, [&](VertexWriter& w) {
        for (u32 k = 0; k < 32; ++k) {
            const float angle = static_cast<float>(k) * kDiscStep;
            w.Put({radius * std::cos(angle), radius * std::sin(angle), 0.0f}, kZero, 0.0f, 0.0f);
        }
        // The closing point is written as exact numbers, equal to the point for k = 0, so rounding
        // in the angle cannot leave a gap.
        w.Put({radius, 0.0f, 0.0f}, kZero, 0.0f, 0.0f);
    });
}

bool GFXMeshGenerator::BuildDisc(GFXMeshSubset* subset, float radius) {
    // A fan of 32 triangles around the origin, 3 vertices each, gives 96. It is written as a plain
    // triangle list because the steps that follow create the index buffer.
    return Build(subset, 96, GFXMeshSubset::kPrimitiveTriangleList, kStepsFlat, [&](VertexWriter& w) {
        for (u32 k = 0; k < 32; ++k) {
            const float a = static_cast<float>(k) * kDiscStep;
            const float b = a + kDiscStep;
            w.Put(kZero, kZero, 0.0f, 0.0f);
            w.Put({radius * std::cos(a), radius * std::sin(a), 0.0f}, kZero, 0.0f, 0.0f);
            w.Put({radius * std::cos(b), radius * std::sin(b), 0.0f}, kZero, 0.0f, 0.0f);
        }
    });
}

bool GFXMeshGenerator::BuildSphere(GFXMeshSubset* subset, const Vector3& centre, float radius, u8 segments) {
    // The segment count divides the angles below, so zero has to be refused.
    if (segments == 0) {
        return false;
    }
    const u32 n = segments;
    // The same number divides both directions, but longitude covers a full turn and latitude half
    // of one. With 8 segments the steps are 45 and 22.5 degrees.
    const float longitudeStep = 360.0f / static_cast<float>(n);
    const float latitudeStep = 180.0f / static_cast<float>(n);
    // Latitude is counted from the top: 0 is the pole at +y, 90 the equator and 180 the pole at
    // -y. At the poles the longitude has no effect on the position beyond rounding.
    auto point = [&](float longitude, float latitude) {
        const float phi = longitude * kDegreesToRadians;
        const float lambda = latitude * kDegreesToRadians;
        return Vector3{centre.x + radius * std::cos(phi) * std::sin(lambda), centre.y + radius * std::cos(lambda),
                       centre.z + radius * std::sin(phi) * std::sin(lambda)};
    };
    // There are n by n cells of two triangles, so 8 segments give 384 vertices. Unlike the box,
    // the flat normals are smoothed where positions coincide, which gives a round look.
    return Build(subset, 6 * n * n, GFXMeshSubset::kPrimitiveTriangleList,
                 kStepFlatNormals | kStepSmoothShared | kStepIndices | kStepWeld, [&](VertexWriter& w) {
                     for (u32 i = 0; i < n; ++i) {
                         const float phi = static_cast<float>(i) * longitudeStep;
                         const float phiNext = phi + longitudeStep;
                         for (u32 k = 0; k < n; ++k) {
                             const float lambda = static_cast<float>(k) * latitudeStep;
                             const float lambdaNext = lambda + latitudeStep;
                             const float corners[6][2] = {{phi, lambda},         {phiNext, lambda},
                                                          {phiNext, lambdaNext}, {phiNext, lambdaNext},
                                                          {phi, lambdaNext},     {phi, lambda}};
                             // Texture coordinates follow the angles: u runs from 0 to 1 around
                             // the sphere and v from 0 at the top to 1 at the bottom. The last
                             // column reaches u = 1 instead of returning to 0, which keeps the
                             // image from running backwards across the seam.
                             for (const auto& c : corners) {
                                 w.Put(point(c[0], c[1]), kZero, c[0] / 360.0f, c[1] / 180.0f);
                             }
                         }
                     }
                 });
}

bool GFXMeshGenerator::BuildCylinder(GFXMeshSubset* subset, float radius, float length, const Vector3& axis,
                                     const Vector3& base, u8 segments, u8 stacks, u8 startCap, u8 endCap) {
    if (segments == 0 || stacks == 0) {
        return false;
    }
    const u32 caps = (startCap != 0 ? 1u : 0u) + (endCap != 0 ? 1u : 0u);
    // Each segment needs 6 vertices per stack and 3 per cap. With 8 segments, 2 stacks and both
    // caps this is 8 * (12 + 6) = 144.
    const u32 count = segments * (6u * stacks + 3u * caps);
    const RingFrame frame(axis);
    const float step = kTwoPi / static_cast<float>(segments);
    return Build(subset, count, GFXMeshSubset::kPrimitiveTriangleList, kStepsFlat, [&](VertexWriter& w) {
        const Vector3 top = base + frame.axis * length;
        for (u32 s = 0; s < segments; ++s) {
            const float a = static_cast<float>(s) * step;
            const float b = a + step;
            const float ua = a / kTwoPi;
            const float ub = b / kTwoPi;
            for (u32 i = 0; i < stacks; ++i) {
                // Heights are worked out from the stack number instead of being added up, so the
                // upper edge of one stack is computed just like the lower edge of the next. The
                // coordinate v falls from 1 at the base to 0 at the far end.
                const float t0 = length * static_cast<float>(i) / static_cast<float>(stacks);
                const float t1 = length * static_cast<float>(i + 1) / static_cast<float>(stacks);
                const float v0 = 1.0f - static_cast<float>(i) / static_cast<float>(stacks);
                const float v1 = 1.0f - static_cast<float>(i + 1) / static_cast<float>(stacks);
                w.Put(frame.Point(base, a, t0, radius), kZero, ua, v0);
                w.Put(frame.Point(base, b, t0, radius), kZero, ub, v0);
                w.Put(frame.Point(base, b, t1, radius), kZero, ub, v1);
                w.Put(frame.Point(base, b, t1, radius), kZero, ub, v1);
                w.Put(frame.Point(base, a, t1, radius), kZero, ua, v1);
                w.Put(frame.Point(base, a, t0, radius), kZero, ua, v0);
            }
            if (startCap != 0) {
                // This cap goes from b to a and the other from a to b. The opposite winding makes
                // the two caps face opposite ways, so the orders must stay different.
                w.Put(frame.Point(base, b, 0.0f, radius), kZero, 0.5f + 0.5f * std::cos(b), 0.5f - 0.5f * std::sin(b));
                w.Put(frame.Point(base, a, 0.0f, radius), kZero, 0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a));
                w.Put(base, kZero, 0.5f, 0.5f);
            }
            if (endCap != 0) {
                w.Put(frame.Point(base, a, length, radius), kZero, 0.5f + 0.5f * std::cos(a),
                      0.5f - 0.5f * std::sin(a));
                w.Put(frame.Point(base, b, length, radius), kZero, 0.5f + 0.5f * std::cos(b),
                      0.5f - 0.5f * std::sin(b));
                w.Put(top, kZero, 0.5f, 0.5f);
            }
        }
    });
}

bool GFXMeshGenerator::BuildCone(GFXMeshSubset* subset, float baseRadius, float height, const Vector3& axis,
                                 const Vector3& base, u8 segments, u8 stacks, u8 baseCap) {
    if (segments == 0 || stacks == 0) {
        return false;
    }
    // The stack at the apex is one triangle per segment instead of two, hence the 3 taken off.
    // With 8 segments, 3 stacks and a cap this is 8 * (18 - 3 + 3) = 144. Stacks is at least 1
    // here, so the unsigned subtraction cannot wrap.
    const u32 count = segments * (6u * stacks - 3u + (baseCap != 0 ? 3u : 0u));
    const RingFrame frame(axis);
    const float step = kTwoPi / static_cast<float>(segments);
    // Ring k: height h k / s, radius shrinking to 0 at the apex.
    auto along = [&](u32 k) { return height * static_cast<float>(k) / static_cast<float>(stacks); };
    // The radius shrinks in a straight line: with 4 stacks, ring 1 has three quarters of
    // baseRadius. Height is a divisor here and in v, so callers must pass a value other than zero.
    auto ring = [&](float angle, u32 k) {
        const float t = along(k);
        return frame.Point(base, angle, t, baseRadius * (height - t) / height);
    };
    auto v = [&](u32 k) { return (height - along(k)) / height; };
    // Smoothing is limited to 45 degrees so that the slanted side can look round while sharper
    // edges, such as the one to the base cap, stay hard.
    return Build(subset, count, GFXMeshSubset::kPrimitiveTriangleList,
                 kStepFlatNormals | kStepSmooth45 | kStepIndices | kStepWeld, [&](VertexWriter& w) {
                     const Vector3 apex = base + frame.axis * height;
                     for (u32 s = 0; s < segments; ++s) {
                         const float a = static_cast<float>(s) * step;
                         const float b = a + step;
                         const float ua = a / kTwoPi;
                         const float ub = b / kTwoPi;
                         // The last ring below the apex. With one stack this is ring 0, the base
                         // itself.
                         const u32 last = stacks - 1u;
                         w.Put(ring(a, last), kZero, ua, v(last));
                         w.Put(ring(b, last), kZero, ub, v(last));
                         w.Put(apex, kZero, 1.0f, 1.0f);
                         // The test looks at k before lowering it, so the body sees last - 1 down
                         // to 0. With one stack the body never runs, and the unsigned counter is
                         // not used after it wraps.
                         for (u32 k = last; k-- > 0;) {
                             w.Put(ring(a, k), kZero, ua, v(k));
                             w.Put(ring(b, k), kZero, ub, v(k));
                             w.Put(ring(b, k + 1), kZero, ub, v(k + 1));
                             w.Put(ring(b, k + 1), kZero, ub, v(k + 1));
                             w.Put(ring(a, k + 1), kZero, ua, v(k + 1));
                             w.Put(ring(a, k), kZero, ua, v(k));
                         }
                         if (baseCap != 0) {
                             w.Put(ring(b, 0), kZero, 0.5f + 0.5f * std::cos(b), 0.5f + 0.5f * std::sin(b));
                             w.Put(ring(a, 0), kZero, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
                             w.Put(base, kZero, 0.5f, 0.5f);
                         }
                     }
                 });
}

bool GFXMeshGenerator::BuildTorus(GFXMeshSubset* subset, float ringRadius, float tubeRadius, u8 ringSegments,
                                  u8 tubeSegments) {
    if (ringSegments == 0 || tubeSegments == 0) {
        return false;
    }
    // Widened to u32 for the vertex count; even 255 by 255 segments give only 390150 vertices.
    const u32 m = ringSegments;
    const u32 n = tubeSegments;
    const float ringStep = kTwoPi / static_cast<float>(m);
    const float tubeStep = kTwoPi / static_cast<float>(n);
    // Phi turns around the ring in the xy plane and psi around the tube. With ring radius 2 and
    // tube radius 0.5, psi = 0 lies 2.5 from the centre and half a turn further lies 1.5 from it.
    auto point = [&](float phi, float psi) {
        const float r = ringRadius + tubeRadius * std::cos(psi);
        return Vector3{r * std::cos(phi), r * std::sin(phi), tubeRadius * std::sin(psi)};
    };
    return Build(subset, 6 * m * n, GFXMeshSubset::kPrimitiveTriangleList, kStepsFlat, [&](VertexWriter& w) {
        for (u32 i = 0; i < m; ++i) {
            const float phi = static_cast<float>(i) * ringStep;
            const float phiNext = phi + ringStep;
            for (u32 k = 0; k < n; ++k) {
                const float psi = static_cast<float>(k) * tubeStep;
                const float psiNext = psi + tubeStep;
                const float corners[6][2] = {{phi, psi},         {phi, psiNext}, {phiNext, psiNext},
                                             {phiNext, psiNext}, {phiNext, psi}, {phi, psi}};
                for (const auto& c : corners) {
                    // Dividing by a full turn maps both angles to 0 to 1, with v reversed so that
                    // it falls as psi grows.
                    w.Put(point(c[0], c[1]), kZero, c[0] / kTwoPi, 1.0f - c[1] / kTwoPi);
                }
            }
        }
    });
}

// [SECTION] Grids, planes and the table model

bool GFXMeshGenerator::BuildWaveGrid(GFXMesh* mesh) {
    // The subset is added here, so a failed build below leaves it in the mesh.
    GFXMeshSubset* subset = mesh != nullptr ? mesh->AddSubset() : nullptr;
    if (subset == nullptr) {
        return false;
    }
    // Shifts a coordinate by one sine period over the 16 units: 4 becomes 5, while 0 and the edges
    // at -8 and 8 stay put apart from rounding. The slope stays above zero, so grid lines move
    // closer together or apart but never cross.
    auto displaced = [](float c) { return c + std::sin(c * kTwoPi / 16.0f); };
    // 16 by 16 cells with 6 vertices each make 1536.
    return Build(subset, 1536, GFXMeshSubset::kPrimitiveTriangleList, kStepsFlat, [&](VertexWriter& w) {
        for (i32 k = 0; k < 16; ++k) {
            for (i32 i = 0; i < 16; ++i) {
                const i32 corners[6][2] = {{k - 7, i - 7}, {k - 8, i - 7}, {k - 8, i - 8},
                                           {k - 7, i - 8}, {k - 7, i - 7}, {k - 8, i - 8}};
                for (const auto& c : corners) {
                    const float x = static_cast<float>(c[0]);
                    const float y = static_cast<float>(c[1]);
                    // Texture coordinates use the coordinates before the shift, so the image is
                    // stretched along with the grid. For x, -8 gives 0 and 8 gives 1; v runs the
                    // other way.
                    w.Put({displaced(x), displaced(y), 0.0f}, kZero, (x + 8.0f) / 16.0f, 1.0f - (y + 8.0f) / 16.0f);
                }
            }
        }
    });
}

bool GFXMeshGenerator::BuildPlane(GFXMeshSubset* subset, const Vector3& centre, const Vector3& directionA,
                                  const Vector3& directionB, float width, float height, float largestCell) {
    // The cell is never larger than the plane, so a huge largestCell simply yields one cell across
    // the shorter side.
    const float cell = std::fmin(width, std::fmin(height, largestCell));
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    // The finite tests are still needed because fmin passes over a NaN argument.
    if (subset == nullptr || !(cell > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) {
        return false;
    }
    auto cells = [&](float extent) {
        // Counts whole cells and adds one for a remainder of at least 1e-6, so rounding does not
        // create a sliver. An extent of 2.5 with cells of 1 gives 2 + 1 = 3.
        const double whole = std::floor(static_cast<double>(extent) / cell);
        return whole + (extent - whole * cell >= 1e-6 ? 1.0 : 0.0);
    };
    const double columnsWide = cells(width);
    const double rowsWide = cells(height);
    // The limit is applied while the counts are still doubles; converting a huge value to u32
    // first would not be defined, and the product could wrap.
    if (columnsWide * rowsWide > kMaxPlaneCells) {
        Log::WarningF(kLogGeometry, "Plane of %g x %g cells refused", columnsWide, rowsWide);
        return false;
    }
    const u32 columns = static_cast<u32>(columnsWide);
    const u32 rows = static_cast<u32>(rowsWide);
    const Vector3 a = Vector3::Normalize(directionA);
    const Vector3 b = Vector3::Normalize(directionB);
    // Moves from the centre to the corner where both offsets are 0. The directions are normalised
    // above, so their length does not change the size.
    const Vector3 origin = centre - a * (width * 0.5f) - b * (height * 0.5f);
    // Each cell has four triangles that meet in its middle, 12 vertices in all.
    return Build(subset, 12 * columns * rows, GFXMeshSubset::kPrimitiveTriangleList, kStepsFlat, [&](VertexWriter& w) {
        for (u32 row = 0; row < rows; ++row) {
            const float b0 = static_cast<float>(row) * cell;
            // The last row is cut off at the edge: with height 2.5 and cells of 1 it runs from 2
            // to 2.5. Columns are treated the same way.
            const float b1 = std::fmin(b0 + cell, height);
            for (u32 column = 0; column < columns; ++column) {
                const float a0 = static_cast<float>(column) * cell;
                const float a1 = std::fmin(a0 + cell, width);
                auto at = [&](float s, float t) { return origin + a * s + b * t; };
                const Vector3 m = at(0.5f * (a0 + a1), 0.5f * (b0 + b1));
                // Texture coordinates start again in each cell, so the image repeats per cell, and
                // a cut cell shows the whole image squeezed into its smaller size.
                w.Put(at(a1, b0), kZero, 1.0f, 0.0f);
                w.Put(m, kZero, 0.5f, 0.5f);
                w.Put(at(a0, b0), kZero, 0.0f, 0.0f);
                w.Put(at(a1, b1), kZero, 1.0f, 1.0f);
                w.Put(m, kZero, 0.5f, 0.5f);
                w.Put(at(a1, b0), kZero, 1.0f, 0.0f);
                w.Put(at(a0, b1), kZero, 0.0f, 1.0f);
                w.Put(m, kZero, 0.5f, 0.5f);
                w.Put(at(a1, b1), kZero, 1.0f, 1.0f);
                w.Put(at(a0, b0), kZero, 0.0f, 0.0f);
                w.Put(m, kZero, 0.5f, 0.5f);
                w.Put(at(a0, b1), kZero, 0.0f, 1.0f);
            }
        }
    });
}

bool GFXMeshGenerator::BuildUnitPlane(GFXMesh* mesh) {
    GFXMeshSubset* subset = mesh != nullptr ? mesh->AddSubset() : nullptr;
    // Size and largest cell are all 1, so the result is a single cell of four triangles, from -0.5
    // to 0.5 in x and y.
    return subset != nullptr && BuildPlane(subset, kZero, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
}

bool GFXMeshGenerator::BuildTableModel(GFXMesh* mesh) {
    using namespace generator_model;
    GFXMeshSubset* subset = mesh != nullptr ? mesh->AddSubset() : nullptr;
    if (subset == nullptr) {
        return false;
    }
    // The model brings its own normals, so no step computes them; only indices and welding are
    // needed.
    return Build(subset, kTriangleCount * 3, GFXMeshSubset::kPrimitiveTriangleList, kStepIndices | kStepWeld,
                 [](VertexWriter& w) {
                     for (const auto& triangle : kTriangles) {
                         for (u32 c = 0; c < 3; ++c) {
                             // In each triangle the first three entries number the positions and
                             // the next three the normals, corner by corner.
                             const float* p = kPositions[triangle[c]];
                             const float* n = kNormals[triangle[3 + c]];
                             // The model is doubled and then raised by 0.3, so a stored height of
                             // 0.1 becomes 0.5. Equal scaling on all axes leaves the normals
                             // valid.
                             w.Put({2.0f * p[0], 2.0f * p[1] + 0.3f, 2.0f * p[2]}, {n[0], n[1], n[2]}, 0.0f, 0.0f);
                         }
                     }
                 });
}

// [SECTION] Height field

void GFXMeshGenerator::SetStep(i32 step) {
    // Like the two setters below, this announces the change at once, so a listener can see a new
    // step while total and current still belong to the previous one.
    mNumber = step;
    NotifyProgress();
}

void GFXMeshGenerator::SetTotal(i32 total) {
    mTotal = total;
    NotifyProgress();
}

void GFXMeshGenerator::SetCurrent(i32 current) {
    mCurrent = current;
    NotifyProgress();
}

void GFXMeshGenerator::ReportStage(i32 stage) {
    SetCurrent(stage);
}

bool GFXMeshGenerator::BuildHeightField(GFXMesh* mesh, const Vector3& scale, u32 width, u32 depth, const u8* samples,
                                        u64 sampleCount, u32 patch) {
    if (mesh == nullptr || width == 0 || depth == 0 || samples == nullptr || patch == 0) {
        return false;
    }
    // Widened before multiplying, because 65536 by 65536 would wrap to 0 in 32 bits and slip past
    // the limit below.
    const u64 cellCount = static_cast<u64>(width) * depth;
    if (cellCount > kMaxHeightFieldCells || sampleCount < cellCount) {
        Log::WarningF(kLogGeometry, "Height field of %u x %u refused (%llu samples)", width, depth,
                      static_cast<unsigned long long>(sampleCount));
        return false;
    }
    // Sum of the four samples around grid point (x, z), indices clamped.
    auto height = [&](u32 x, u32 z) {
        u32 sum = 0;
        for (u32 dz = 0; dz < 2; ++dz) {
            for (u32 dx = 0; dx < 2; ++dx) {
                // Grid points lie between samples, one more per direction than there are samples.
                // With width 4, x = 2 uses samples 1 and 2, while x = 0 uses sample 0 twice and x
                // = 4 uses sample 3 twice.
                const u32 sx = std::min(x + dx > 0 ? x + dx - 1 : 0u, width - 1);
                const u32 sz = std::min(z + dz > 0 ? z + dz - 1 : 0u, depth - 1);
                sum += samples[static_cast<size_t>(sz) * width + sx];
            }
        }
        // A quarter of the sum is the average. Samples of 10, 20, 30 and 40 with scale.y 0.1 give
        // 0.25 * 0.1 * 100 = 2.5.
        return 0.25f * scale.y * static_cast<float>(sum);
    };
    auto position = [&](u32 x, u32 z) {
        // Centres the field on the origin in x and z: with width 4 and scale.x 1 the points run
        // from -2 to 2.
        return Vector3{scale.x * (static_cast<float>(x) - 0.5f * static_cast<float>(width)), height(x, z),
                       scale.z * (static_cast<float>(z) - 0.5f * static_cast<float>(depth))};
    };

    // Progress has two parts: step 0 counts cells while the vertices are written, and step 1
    // counts the four stages of finishing.
    SetStep(0);
    SetTotal(static_cast<i32>(cellCount));
    SetCurrent(0);
    // Marks where the new patches begin, so the later stages leave subsets already in the mesh
    // alone.
    const u32 first = mesh->GetSubsetCount();
    const float texel = 1.0f / static_cast<float>(patch);
    for (u32 pz = 0; pz < depth; pz += patch) {
        // Patches at the far edge are cut to what is left: a depth of 100 with patch 32 gives 32,
        // 32, 32 and 4.
        const u32 patchDepth = std::min(patch, depth - pz);
        for (u32 px = 0; px < width; px += patch) {
            const u32 patchWidth = std::min(patch, width - px);
            GFXMeshSubset* subset = mesh->AddSubset();
            // Only fills the patch; the other steps wait until all patches exist so that they can
            // be reported as stages. Neighbouring patches compute their common border from the
            // same grid points, so their edges meet without gaps.
            const bool filled = FillSubset(subset, 6 * patchWidth * patchDepth, GFXMeshSubset::kPrimitiveTriangleList,
                                           [&](VertexWriter& w) {
                                               for (u32 row = 0; row < patchDepth; ++row) {
                                                   for (u32 column = 0; column < patchWidth; ++column) {
                                                       const u32 x = px + column;
                                                       const u32 z = pz + row;
                                                       // The coordinate u follows the rows and v the
                                                       // columns. A full patch spans 0 to 1, while a cut
                                                       // patch of 4 rows out of 32 only reaches 0.125.
                                                       const float u0 = static_cast<float>(row) * texel;
                                                       const float v0 = static_cast<float>(column) * texel;
                                                       w.Put(position(x, z), kZero, u0, v0);
                                                       w.Put(position(x, z + 1), kZero, u0 + texel, v0);
                                                       w.Put(position(x + 1, z + 1), kZero, u0 + texel, v0 + texel);
                                                       w.Put(position(x + 1, z + 1), kZero, u0 + texel, v0 + texel);
                                                       w.Put(position(x + 1, z), kZero, u0, v0 + texel);
                                                       w.Put(position(x, z), kZero, u0, v0);
                                                       // The member itself is the running count across
                                                       // patches, which is why it is set to 0 before the
                                                       // loops and not per patch.
                                                       SetCurrent(mCurrent + 1);
                                                   }
                                               }
                                           });
            // Stops at the first patch that cannot be made. The patches added before it stay in
            // the mesh, and the finishing stages are not run for them.
            if (!filled) {
                return false;
            }
        }
    }
    SetStep(1);
    SetTotal(4);
    const u32 last = mesh->GetSubsetCount();
    ReportStage(0);
    // From here on the stages follow the same order as RunSteps, one pass over the new patches per
    // stage.
    for (u32 i = first; i < last; ++i) {
        mesh->GetSubset(i)->ComputeFlatNormals();
    }
    ReportStage(1);
    for (u32 i = first; i < last; ++i) {
        mesh->GetSubset(i)->SmoothNormalsAtSharedPositions();
    }
    ReportStage(2);
    for (u32 i = first; i < last; ++i) {
        mesh->GetSubset(i)->MakeIdentityIndexBuffer();
    }
    ReportStage(3);
    for (u32 i = first; i < last; ++i) {
        mesh->GetSubset(i)->WeldVertices();
    }
    ReportStage(4);
    // Comes last because it reads the finished vertex buffers, and it covers the whole mesh,
    // including subsets that were there before.
    mesh->UpdateBoundingVolumes();
    return true;
}

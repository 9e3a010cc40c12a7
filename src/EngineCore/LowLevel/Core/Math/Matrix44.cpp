/*
 * Builds, combines, inverts and applies 4 x 4 matrices for row vectors: a point is multiplied from
 * the left, and its translation sits in m[12] to m[14]. The strided array functions run the
 * single-vector ones on each element. Inversion supports the oblique clip builder, the off-centre
 * projections go through SetFrustum, and the orientation builders end in SetFrame. Functions that
 * return bool report input they cannot handle, such as a singular matrix, so callers need to check
 * the result before using the output.
 */
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

#include <cmath>
#include <cstring>

// [SECTION] Transforming points
// [SECTION] Products and inversion
// [SECTION] Rotation and decomposition
// [SECTION] Projections
// [SECTION] Orientation builders

// [SECTION] Transforming points

void Matrix44::TransformPoint(Vector3& out, const Matrix44& matrix, const Vector3& p) {
    const float* m = matrix.m;
    // The result is built in full before out is written, so out and p may be the same vector;
    // ForEachStrided depends on this.
    const Vector3 r = {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                       p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
    out = r;
}

void Matrix44::RotateVector(Vector3& out, const Matrix44& matrix, const Vector3& v) {
    // The translation row is left out, so directions do not move with the origin. Scale in the
    // matrix still changes the length.
    const float* m = matrix.m;
    const Vector3 r = {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                       v.x * m[2] + v.y * m[6] + v.z * m[10]};
    out = r;
}

void Matrix44::TransformCoord(Vector3& out, const Matrix44& matrix, const Vector3& p) {
    const float* m = matrix.m;
    Vector3 r;
    TransformPoint(r, matrix, p);
    // w is computed from the original p, which is why TransformPoint writes to a local. When w is
    // 0 the division is skipped and the undivided coordinates are returned.
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    if (w != 0.0f) {
        const float k = 1.0f / w;
        r = r * k;
    }
    out = r;
}

void Matrix44::TransformVector4(Vector4& out, const Matrix44& matrix, const Vector4& v) {
    const float* m = matrix.m;
    const Vector4 r = {
        v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
        v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14], v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]};
    out = r;
}

namespace {

using PointFunction = void (*)(Vector3&, const Matrix44&, const Vector3&);

// Vertex buffers need not align their fields: copy in and out.
void ForEachStrided(PointFunction function, const Matrix44& matrix, u32 count, const void* source, u32 sourceStride,
                    void* destination, u32 destinationStride) {
    const u8* in = static_cast<const u8*>(source);
    u8* out = static_cast<u8*>(destination);
    for (u32 i = 0; i < count; ++i) {
        Vector3 p;
        std::memcpy(&p, in, sizeof(p));
        // Only the vector itself is copied back, so other fields of a destination vertex keep
        // their values. Source and destination may be one buffer when the strides match, since
        // each element is read before it is written.
        function(p, matrix, p);
        std::memcpy(out, &p, sizeof(p));
        in += sourceStride;
        out += destinationStride;
    }
}

}  // namespace

void Matrix44::TransformPointArray(const Matrix44& matrix, u32 count, const void* source, u32 sourceStride,
                                   void* destination, u32 destinationStride) {
    ForEachStrided(TransformPoint, matrix, count, source, sourceStride, destination, destinationStride);
}

void Matrix44::RotateVectorArray(const Matrix44& matrix, u32 count, const void* source, u32 sourceStride,
                                 void* destination, u32 destinationStride) {
    ForEachStrided(RotateVector, matrix, count, source, sourceStride, destination, destinationStride);
}

void Matrix44::TransformCoordArray(const Matrix44& matrix, u32 count, const void* source, u32 sourceStride,
                                   void* destination, u32 destinationStride) {
    ForEachStrided(TransformCoord, matrix, count, source, sourceStride, destination, destinationStride);
}

// [SECTION] Products and inversion

namespace {

using Float4 = MathFloat4;

}  // namespace

void Matrix44::MultiplySafe(Matrix44& out, const Matrix44& a, const Matrix44& b) {
    // Multiply writes into a local, so out can be the same matrix as a or b.
    Matrix44 product;
    Multiply(product, a, b);
    out = product;
}

namespace {

inline void SwapRows(Float4& a, Float4& b) {
    const Float4 t = a;
    a = b;
    b = t;
}

// One column of the forward elimination. Working row i is column i of the
// matrix (left) and the i-th unit row (right). False when the pivot is
// exactly 0; otherwise inverse is 1 / pivot.
template <int K>
inline bool EliminateColumn(Float4 (&left)[4], Float4 (&right)[4], float& inverse) {
    // Bubble the largest |value| up from the bottom; ties keep the upper row.
#pragma GCC unroll 4
    for (int i = 3; i > K; --i) {
        // Adjacent swaps carry the largest entry to row K: for K = 1 and entries 1, 3, 2 in rows 1
        // to 3, the 3 moves up one place. The right side is swapped in step, or the rows would no
        // longer belong together.
        if (std::fabs(left[i][K]) > std::fabs(left[i - 1][K])) {
            SwapRows(left[i], left[i - 1]);
            SwapRows(right[i], right[i - 1]);
        }
    }
    // After the swaps a zero pivot means the rest of the column is zero too, so the matrix is
    // singular.
    const float pivot = left[K][K];
    if (pivot == 0.0f) {
        return false;
    }
    inverse = 1.0f / pivot;
#pragma GCC unroll 4
    // Just the rows below K are cleared, and row K itself is not scaled. Its reciprocal pivot is
    // therefore handed back for the back-substitution in Invert.
    for (int i = K + 1; i < 4; ++i) {
        const float f = left[i][K] * inverse;
        left[i] -= f * left[K];
        right[i] -= f * right[K];
    }
    return true;
}

}  // namespace

bool Matrix44::Invert() {
    // Gauss-Jordan with partial pivoting on the transpose; inverting the
    // transpose and writing it back transposed gives the inverse.
    Float4 left[4] = {
        {m[0], m[4], m[8], m[12]}, {m[1], m[5], m[9], m[13]}, {m[2], m[6], m[10], m[14]}, {m[3], m[7], m[11], m[15]}};
    Float4 right[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float i0, i1, i2, i3;
    if (!EliminateColumn<0>(left, right, i0) || !EliminateColumn<1>(left, right, i1) ||
        !EliminateColumn<2>(left, right, i2) || !EliminateColumn<3>(left, right, i3)) {
        // m has not been written yet, so a failed inversion leaves the matrix as it was.
        return false;
    }
    // Back-substitution, last row first.
    right[3] *= i3;
    // Each row needs the finished rows below it, so the order from 3 to 0 cannot change.
    // Subtracting the known terms leaves pivot times the wanted row, and the stored reciprocal
    // removes the pivot.
    right[2] = (right[2] - left[2][3] * right[3]) * i2;
    right[1] = (right[1] - left[1][2] * right[2] - left[1][3] * right[3]) * i1;
    right[0] = (right[0] - left[0][1] * right[1] - left[0][2] * right[2] - left[0][3] * right[3]) * i0;
    // Column c of working row i goes to m[4c + i].
    for (u32 i = 0; i < 4; ++i) {
        for (u32 c = 0; c < 4; ++c) {
            m[4 * c + i] = right[i][c];
        }
    }
    return true;
}

bool Matrix44::InvertAffineFrom(Matrix44& destination, const Matrix44& source) {
    const float* m = source.m;
    // Only the upper 3 x 3 part and the translation are read; the fourth column is taken to be 0,
    // 0, 0, 1 without a check. Source and destination must be different matrices, because source
    // entries are still read after destination entries have been written.
    const float c00 = m[5] * m[10] - m[6] * m[9];
    const float c01 = m[6] * m[8] - m[4] * m[10];
    const float c02 = m[4] * m[9] - m[5] * m[8];
    const float determinant = m[0] * c00 + m[1] * c01 + m[2] * c02;
    // The negated test rejects NaN as well as 0, and isfinite rejects an overflowed determinant.
    // The destination is untouched on failure.
    if (!(std::fabs(determinant) > 0.0f) || !std::isfinite(determinant)) {
        return false;
    }
    const float k = 1.0f / determinant;
    float* d = destination.m;
    d[0] = c00 * k;
    d[1] = (m[2] * m[9] - m[1] * m[10]) * k;
    d[2] = (m[1] * m[6] - m[2] * m[5]) * k;
    d[4] = c01 * k;
    d[5] = (m[0] * m[10] - m[2] * m[8]) * k;
    d[6] = (m[2] * m[4] - m[0] * m[6]) * k;
    d[8] = c02 * k;
    d[9] = (m[1] * m[8] - m[0] * m[9]) * k;
    d[10] = (m[0] * m[5] - m[1] * m[4]) * k;
    d[3] = d[7] = d[11] = 0.0f;
    // The inverse translation is the negated original one passed through the inverted 3 x 3 part,
    // so d[0] to d[10] must be ready. For a uniform scale of 2 and translation (6, 0, 0), d[0] is
    // 0.5 and d[12] is -3.
    d[12] = -(m[12] * d[0] + m[13] * d[4] + m[14] * d[8]);
    d[13] = -(m[12] * d[1] + m[13] * d[5] + m[14] * d[9]);
    d[14] = -(m[12] * d[2] + m[13] * d[6] + m[14] * d[10]);
    d[15] = 1.0f;
    return true;
}

bool Matrix44::InvertFrom(Matrix44& destination, const Matrix44& source) {
    // The copy comes first and Invert leaves it alone on failure, so the destination then equals
    // the source.
    destination = source;
    return destination.Invert();
}

float Matrix44::GetDeterminant() const {
    // Cofactor expansion along the first row.
    const float s0 = m[10] * m[15] - m[11] * m[14];
    const float s1 = m[9] * m[15] - m[11] * m[13];
    const float s2 = m[9] * m[14] - m[10] * m[13];
    const float s3 = m[8] * m[15] - m[11] * m[12];
    const float s4 = m[8] * m[14] - m[10] * m[12];
    const float s5 = m[8] * m[13] - m[9] * m[12];
    // Each 3 x 3 minor leaves out the first row and one column. It combines the second row with
    // the 2 x 2 minors of the last two rows, which are computed once and shared by the four.
    const float c0 = m[5] * s0 - m[6] * s1 + m[7] * s2;
    const float c1 = m[4] * s0 - m[6] * s3 + m[7] * s4;
    const float c2 = m[4] * s1 - m[5] * s3 + m[7] * s5;
    const float c3 = m[4] * s2 - m[5] * s4 + m[6] * s5;
    return m[0] * c0 - m[1] * c1 + m[2] * c2 - m[3] * c3;
}

// [SECTION] Rotation and decomposition

void Matrix44::Rotate(const Quaternion& rotation) {
    if (rotation.IsIdentity()) {
        return;
    }
    Vector3 q0, q1, q2;
    rotation.GetAxes(q0, q1, q2);
    // The three rows are copied before the loop because each new row mixes all of them, and SetRow
    // would otherwise destroy inputs still needed. The rotation multiplies from the left, so for
    // row vectors it acts before the existing transform.
    const Vector3 a0 = GetRow(0), a1 = GetRow(1), a2 = GetRow(2);
    const Vector3* qs[3] = {&q0, &q1, &q2};
    for (u32 i = 0; i < 3; ++i) {
        const Vector3& q = *qs[i];
        SetRow(i, a0 * q.x + a1 * q.y + a2 * q.z);
    }
}

bool Matrix44::Decompose(Vector3& translation, Quaternion& rotation, Vector3& scale, Vector3& shear) const {
    // The rows are divided by m[15] below, so a value near 0 is refused; the negated test also
    // refuses NaN. The outputs are not written in that case.
    if (!(std::fabs(m[15]) >= kMathEpsilon)) {
        return false;
    }
    const float k = 1.0f / m[15];
    Vector3 r0 = GetRow(0) * k;
    Vector3 r1 = GetRow(1) * k;
    Vector3 r2 = GetRow(2) * k;
    Vector3 s, h;
    // Gram-Schmidt on the rows: each row loses its part along the earlier unit rows, and what
    // remains gives its scale. The order matters because r2 is projected on an r1 that is already
    // cleaned and normalised.
    s.x = r0.Length();
    r0 = Vector3::Normalize(r0);
    h.x = Vector3::Dot(r0, r1);
    r1 -= r0 * h.x;
    s.y = r1.Length();
    r1 = Vector3::Normalize(r1);
    // Shear is stored relative to the scale of its own row. Rows (2, 0, 0), (1, 3, 0), (0, 0, 4)
    // give scale (2, 3, 4) and h.x = 1 / 3. A row of zero length gets zero shear instead of a
    // division by zero.
    h.x = s.y != 0.0f ? h.x / s.y : 0.0f;
    h.y = Vector3::Dot(r0, r2);
    r2 -= r0 * h.y;
    h.z = Vector3::Dot(r1, r2);
    r2 -= r1 * h.z;
    s.z = r2.Length();
    r2 = Vector3::Normalize(r2);
    h.y = s.z != 0.0f ? h.y / s.z : 0.0f;
    h.z = s.z != 0.0f ? h.z / s.z : 0.0f;
    // A negative triple product means the axes are mirrored, which a quaternion cannot express.
    // Negating all three axes makes them right-handed, and negating the scales as well leaves each
    // product of scale and axis unchanged. The shear factors need no change.
    if (Vector3::Dot(r0, Vector3::Cross(r1, r2)) < 0.0f) {
        s = -s;
        r0 = -r0;
        r1 = -r1;
        r2 = -r2;
    }
    translation = Vector3{m[12], m[13], m[14]} * k;
    scale = s;
    shear = h;
    Quaternion::SetFromAxes(rotation, r0, r1, r2);
    return true;
}

// [SECTION] Projections

void Matrix44::SetFrustum(Matrix44& out, float left, float right, float bottom, float top, float zNear, float zFar) {
    std::memset(out.m, 0, sizeof(out.m));
    // The four edges are measured on the near plane and need not be centred. Opposite edges must
    // differ, and so must zNear and zFar, since their differences are divisors.
    out.m[0] = 2.0f * zNear / (right - left);
    out.m[5] = 2.0f * zNear / (top - bottom);
    out.m[8] = (right + left) / (right - left);
    out.m[9] = (top + bottom) / (top - bottom);
    out.m[10] = -(zFar + zNear) / (zFar - zNear);
    // This makes w equal to -z, so the visible side is negative z. Depth after the division is -1
    // at zNear and 1 at zFar.
    out.m[11] = -1.0f;
    out.m[14] = -2.0f * zFar * zNear / (zFar - zNear);
}

void Matrix44::SetPerspective(Matrix44& out, float horizontal, float vertical, float zNear, float zFar,
                              bool zeroToOne) {
    std::memset(out.m, 0, sizeof(out.m));
    // vertical is half the opening angle in radians: a point whose y / -z equals t lands on the
    // top edge. horizontal enters only through its ratio to vertical, and the stereo and region
    // variants use the same ratio, so the three must change together.
    const float t = std::tan(vertical);
    out.m[0] = horizontal / (vertical * t);
    out.m[5] = 1.0f / t;
    out.m[11] = -1.0f;
    if (zeroToOne) {
        // With zNear 1 and zFar 3 both terms are -1.5: z = -1 gives depth 0, and z = -3 gives 3
        // over w = 3, which is 1. The other branch has -2 and -3, giving -1 and 1 for the same
        // points.
        out.m[10] = -zFar / (zFar - zNear);
        out.m[14] = -zFar * zNear / (zFar - zNear);
    } else {
        out.m[10] = -(zFar + zNear) / (zFar - zNear);
        out.m[14] = -2.0f * zFar * zNear / (zFar - zNear);
    }
}

void Matrix44::SetPerspectiveStereo(Matrix44& out, float horizontal, float vertical, float zNear, float zFar,
                                    float eyeOffset, float convergence) {
    const float top = zNear * std::tan(vertical);
    const float halfWidth = top * vertical / horizontal;
    // Similar triangles carry the eye offset from distance zNear + convergence back to the near
    // plane: offset 0.1, zNear 1 and convergence 9 give 0.01. Both side edges move equally, so the
    // width stays the same. The matrix gets no eye translation, just the skewed window.
    const float shift = eyeOffset * zNear / (zNear + convergence);
    SetFrustum(out, shift - halfWidth, shift + halfWidth, -top, top, zNear, zFar);
}

void Matrix44::SetPerspectiveRegion(Matrix44& out, float horizontal, float vertical, float zNear, float zFar, float x0,
                                    float y0, float x1, float y1) {
    const float top = zNear * std::tan(vertical);
    const float left = -top * vertical / horizontal;
    const float width = 2.0f * top * vertical / horizontal;
    const float height = 2.0f * top;
    // x0 to y1 are fractions of the full window, counted from its left and bottom edges. 0, 0, 1,
    // 1 gives the whole window, while x0 = 0.5 and x1 = 1 cover its right half. Tiles that share
    // an edge fraction therefore meet exactly in the projected image, apart from rounding.
    SetFrustum(out, left + width * x0, left + width * x1, -top + height * y0, -top + height * y1, zNear, zFar);
}

void Matrix44::SetOrthographic(Matrix44& out, const Vector2& min, const Vector2& max, float zNear, float zFar,
                               bool zeroToOne) {
    // A collapsed span gives scale 0 instead of infinity, which flattens that axis. The sign is
    // kept, so swapped limits mirror the axis.
    auto reciprocal = [](float span) { return std::fabs(span) < kMathEpsilon ? 0.0f : 1.0f / span; };
    const float sx = reciprocal(max.x - min.x);
    const float sy = reciprocal(max.y - min.y);
    const float sz = reciprocal(zFar - zNear);
    std::memset(out.m, 0, sizeof(out.m));
    out.m[0] = 2.0f * sx;
    out.m[5] = 2.0f * sy;
    // For x from 0 to 800 the scale is 0.0025 and this offset is -1, so 0 maps to -1 and 800 to 1.
    out.m[12] = -(max.x + min.x) * sx;
    out.m[13] = -(max.y + min.y) * sy;
    out.m[15] = 1.0f;
    if (zeroToOne) {
        out.m[10] = -sz;
        out.m[14] = -zNear * sz;
    } else {
        out.m[10] = -2.0f * sz;
        out.m[14] = -(zFar + zNear) * sz;
    }
}

void Matrix44::SetObliqueClip(Matrix44& out, const Matrix44& matrix, const Plane& plane, bool zeroToOne) {
    Matrix44 inverse;
    InvertFrom(inverse, matrix);
    // c = plane * transpose(inverse), i.e. row i of c is plane . row i of inverse.
    const float* n = inverse.m;
    Vector4 c = {plane.a * n[0] + plane.b * n[1] + plane.c * n[2] + plane.d * n[3],
                 plane.a * n[4] + plane.b * n[5] + plane.c * n[6] + plane.d * n[7],
                 plane.a * n[8] + plane.b * n[9] + plane.c * n[10] + plane.d * n[11],
                 plane.a * n[12] + plane.b * n[13] + plane.c * n[14] + plane.d * n[15]};
    const float magnitude = std::fabs(c.z);
    // Dividing by |c.z| makes the depth coefficient 1 or -1 without moving the plane. A plane
    // almost parallel to the depth axis is left unscaled, as the divisor would be close to 0.
    if (magnitude > kMathEpsilon) {
        const float k = 1.0f / magnitude;
        c = {c.x * k, c.y * k, c.z * k, c.w * k};
    }
    // A point on the plane has a zero dot product with c. When c.z is positive, subtracting 1 from
    // the w term puts that point at depth -w, the near limit of a -w to w range.
    float d = c.w - 1.0f;
    if (c.z < 0.0f) {
        c.x = -c.x;
        c.y = -c.y;
        c.z = -c.z;
        d = -d;
    }
    if (zeroToOne && d < 0.0f) {
        d += 1.0f;
    }
    // x, y and w pass through and only depth is replaced, so the result is meant to be applied
    // after matrix, in the space c was carried into.
    out.SetIdentity();
    out.m[2] = c.x;
    out.m[6] = c.y;
    out.m[10] = c.z;
    out.m[14] = d;
}

// [SECTION] Orientation builders

namespace {

// The rows are stored as given, without normalising, so callers can fold scale into them.
void SetFrame(Matrix44& out, const Vector3& r0, const Vector3& r1, const Vector3& r2, const Vector3& position) {
    out.SetRow(0, r0);
    out.SetRow(1, r1);
    out.SetRow(2, r2);
    out.m[3] = out.m[7] = out.m[11] = 0.0f;
    out.m[12] = position.x;
    out.m[13] = position.y;
    out.m[14] = position.z;
    out.m[15] = 1.0f;
}

}  // namespace

void Matrix44::SetLookAt(Matrix44& out, const Vector3& position, const Vector3& target, const Vector3& up) {
    // The third row points from position to target, and position goes in as the translation, so
    // this places an object in the world instead of building a view matrix. From the origin
    // towards (0, 0, 5) with up (0, 1, 0) the result is the identity. up need not be
    // perpendicular, but must not be parallel to the direction.
    const Vector3 d = Vector3::Normalize(target - position);
    const Vector3 side = Vector3::Cross(up, d);
    SetFrame(out, Vector3::Normalize(side), Vector3::Normalize(Vector3::Cross(d, side)), d, position);
}

void Matrix44::SetFacing(Matrix44& out, const Vector3& position, const Vector3& other, const Vector3& up,
                         const Vector3& scale) {
    // The third row points away from other, the reverse of SetLookAt. The cross products are not
    // normalised, so the rows have exactly the lengths in scale when up is a unit vector
    // perpendicular to d.
    const Vector3 d = Vector3::Normalize(position - other);
    const Vector3 r0 = Vector3::Cross(up, d);
    const Vector3 r1 = Vector3::Cross(d, r0);
    SetFrame(out, r0 * scale.x, r1 * scale.y, d * scale.z, position);
}

void Matrix44::SetFacingUniform(Matrix44& out, const Vector3& position, const Vector3& other, const Vector3& up,
                                const float* scale) {
    // scale points to a single float used for the three axes, and must not be null.
    SetFacing(out, position, other, up, {*scale, *scale, *scale});
}

void Matrix44::SetFacingWithFixedAxis(Matrix44& out, const Vector3& position, const Vector3& other, const Vector3& axis,
                                      const Vector3& scale) {
    // The frame turns about axis alone, which stays the second row. With axis (0, 1, 0) and a
    // difference of (0, 4, 3), r0 is (1, 0, 0) and r2 is (0, 0, 1): the height difference has no
    // effect. axis should have unit length, since it is scaled as it stands and r2 inherits its
    // length.
    const Vector3 r0 = Vector3::Normalize(Vector3::Cross(axis, position - other));
    const Vector3 r2 = Vector3::Cross(r0, axis);
    SetFrame(out, r0 * scale.x, axis * scale.y, r2 * scale.z, position);
}

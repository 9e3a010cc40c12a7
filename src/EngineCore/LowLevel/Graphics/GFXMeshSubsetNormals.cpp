// Subset normals (flat, smooth, smoothed within an angle or at shared
// positions) and tangents. Triangles are read as a triangle list through
// the index buffer when there is one.
//
// [SECTION] Corners
// [SECTION] Normals
// [SECTION] Tangents

#include <cmath>

#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTools.h"

using namespace subset_tools;

// [SECTION] Corners

namespace {

// The corners of a subset's triangles with both buffers locked for reading
// (the vertex buffer by the caller). Unlocks the index buffer when done.
class Corners {
public:
    // Without an index buffer, or with an empty one, mIndices stays null and the vertices
    // themselves are the corners, in buffer order.
    Corners(GFXIndexBuffer* indices, const GFXVertexBuffer& vertices) {
        mIndexed =
            indices != nullptr && indices->GetCount() != 0 && indices->Lock(GFXIndexBuffer::kLockRead, 0, 0, false);
        mIndices = mIndexed ? indices : nullptr;
        mCount = mIndexed ? indices->GetCount() : vertices.GetCount();
        // A count of 8 becomes 6, so loops that step by three can read corner c + 2 without
        // passing the end.
        mCount -= mCount % 3;
    }
    // Releases just the lock taken by the constructor. Callers keep the object in an inner block
    // so that this happens before they unlock the vertex buffer.
    ~Corners() {
        if (mIndices != nullptr) {
            mIndices->Unlock();
        }
    }
    Corners(const Corners&) = delete;
    Corners& operator=(const Corners&) = delete;

    // Whole triangles only: a trailing partial one is left out.
    u32 GetCount() const { return mCount; }
    // The index isn't checked against the vertex count here; the methods that use this class call
    // IndicesInRange beforehand.
    u32 VertexOf(u32 corner) const { return mIndices != nullptr ? mIndices->GetLockedIndex(corner) : corner; }

private:
    GFXIndexBuffer* mIndices = nullptr;
    bool mIndexed = false;
    u32 mCount = 0;
};

// Offsets below 0 mark elements that the format lacks. Texture coordinates matter to the tangents
// alone, so the normal methods pass false.
bool HasElements(const GFXVertexBuffer& vb, bool texCoords) {
    const GFXVertexFormat& layout = vb.GetLayout();
    return layout.position >= 0 && layout.normal >= 0 && (!texCoords || layout.texCoord0 >= 0);
}

}  // namespace

// [SECTION] Normals

bool GFXMeshSubset::ComputeFlatNormals() {
    // Flat shading needs three vertices per triangle that no other triangle uses, because a vertex
    // stores one normal. Indexed subsets are therefore expanded, given their face normals, then
    // indexed and welded again.
    if (mPrimitiveType != kPrimitiveTriangleList) {
        return false;
    }
    if (mVertexBuffer == nullptr || mVertexBuffer->GetCount() == 0) {
        return true;
    }
    // Tested before the expansion, so a refusal here leaves the indices, levels and tangents in
    // place.
    if (!HasElements(*mVertexBuffer, false) || !IndicesInRange()) {
        return false;
    }
    const bool wasIndexed = mIndexBuffer != nullptr;
    if (wasIndexed) {
        ExpandIndices();
        // An index buffer that is still there means the expansion did not happen. Writing now
        // would let triangles overwrite each other's normals at shared vertices.
        if (mIndexBuffer != nullptr) {
            return false;
        }
    }
    // Fetched after the expansion, which changes the subset's vertices to one per index.
    GFXVertexBuffer* vb = mVertexBuffer;
    if (vb->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, false)) {
        const GFXVertexFormat& layout = vb->GetLayout();
        const u32 stride = vb->GetStride();
        u8* data = vb->GetLockPointer();
        for (u32 k = 0; k + 3 <= vb->GetCount(); k += 3) {
            u8* v0 = VertexAt(data, stride, k);
            u8* v1 = VertexAt(data, stride, k + 1);
            u8* v2 = VertexAt(data, stride, k + 2);
            // The winding decides the side: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping
            // the last two corners gives (0,0,-1).
            const Vector3 n = FaceNormal(ReadVector3(v0, layout.position), ReadVector3(v1, layout.position),
                                         ReadVector3(v2, layout.position));
            WriteVector3(v0, layout.normal, n);
            WriteVector3(v1, layout.normal, n);
            WriteVector3(v2, layout.normal, n);
        }
        vb->Unlock();
    }
    if (wasIndexed) {
        // The weld needs an index buffer to renumber, so the identity one comes first. Corners
        // with matching elements can then merge again, while corners whose normals differ across
        // an edge stay apart.
        MakeIdentityIndexBuffer();
        WeldVertices();
    }
    return true;
}

bool GFXMeshSubset::GetSmoothNormals(Array<Vector3, kMemoryTagMeshes>& normals) {
    // Cleared before any return, so a true result with an empty list means that there was nothing
    // to compute or the vertices could not be locked.
    normals.Clear(false);
    if (mPrimitiveType != kPrimitiveTriangleList) {
        return false;
    }
    GFXVertexBuffer* vb = mVertexBuffer;
    if (vb == nullptr || vb->GetCount() == 0) {
        return true;
    }
    if (!HasElements(*vb, false) || !IndicesInRange()) {
        return false;
    }
    // Done before the lock, since a buffer holds one lock at a time and the box is recomputed from
    // the vertices. Its least corner is the origin of the distance keys below.
    ComputeBoundingBox();
    if (!vb->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        return true;
    }
    const GFXVertexFormat& layout = vb->GetLayout();
    const u32 stride = vb->GetStride();
    const u32 vertexCount = vb->GetCount();
    const u8* data = vb->GetLockPointer();
    // The sum over the corners at a position equals the sum, over the
    // vertices at that position, of each vertex's own corner faces: the
    // search runs over vertices, however many corners share them.
    bool ok = false;
    {
        const Corners corners(mIndexBuffer, *vb);
        const u32 count = corners.GetCount();
        // The sums and used marks start from zero because the triangle loop adds to them; the
        // other lists are filled for each vertex before they are read.
        TempList<Vector3> sums(vertexCount, true);
        TempList<u8> used(vertexCount, true);
        TempList<Vector3> positions(vertexCount);
        TempList<double> keyOf(vertexCount);
        TempList<DistanceKey> keys(vertexCount);
        ok = sums.IsValid() && used.IsValid() && positions.IsValid() && keyOf.IsValid() && keys.IsValid() &&
             normals.Reserve(vertexCount);
        if (ok) {
            for (u32 v = 0; v < vertexCount; ++v) {
                const u8* vertex = VertexAt(data, stride, v);
                positions[v] = ReadVector3(vertex, layout.position);
                keyOf[v] = ComputeKey(mBoundingBox.min, positions[v]);
                keys[v] = {keyOf[v], v, positions[v].x};
                // A vertex no corner uses keeps its stored normal.
                normals.Add(ReadVector3(vertex, layout.normal));
            }
            for (u32 c = 0; c < count; c += 3) {
                const u32 a = corners.VertexOf(c);
                const u32 b = corners.VertexOf(c + 1);
                const u32 d = corners.VertexOf(c + 2);
                // The face normal has unit length, so each triangle counts the same whatever its
                // area.
                const Vector3 face = FaceNormal(positions[a], positions[b], positions[d]);
                for (const u32 v : {a, b, d}) {
                    sums[v] = sums[v] + face;
                    used[v] = 1;
                }
            }
            // Sorting moves the entries, so from here keys[k].item names the vertex, while keyOf,
            // positions and sums are still indexed by vertex.
            SortKeys(keys.GetItems(), vertexCount);
            for (u32 v = 0; v < vertexCount; ++v) {
                // An unused vertex keeps the stored normal added above. Its sum is zero, so it
                // adds nothing to other vertices at its position either.
                if (used[v] == 0) {
                    continue;
                }
                u32 first = 0;
                u32 end = 0;
                FindCandidates(keys.GetItems(), vertexCount, keyOf[v], &first, &end);
                Vector3 sum = {0.0f, 0.0f, 0.0f};
                for (u32 k = first; k < end; ++k) {
                    const u32 other = keys[k].item;
                    // Equal keys do not mean equal positions: (1,0,0) and (0,1,0) are both 1 away
                    // from (0,0,0), hence the final position test. No match is lost by the window,
                    // since positions within 0.0001 on each axis differ in key by less than about
                    // 0.00018, well under 0.001.
                    if (std::fabs(keys[k].x - positions[v].x) < kPositionTolerance && InWindow(keys[k].key, keyOf[v]) &&
                        PositionsMatch(positions[v], positions[other], kPositionTolerance)) {
                        sum = sum + sums[other];
                    }
                }
                // The vertex itself is among the matches. Where three sides of a box meet and one
                // of them brings two triangles to the corner, the sum (2,1,1) becomes about (0.82,
                // 0.41, 0.41).
                normals[v] = Vector3::Normalize(sum);
            }
        }
    }
    vb->Unlock();
    if (!ok) {
        normals.Clear(false);
    }
    return ok;
}

// The normals are gathered under a read lock that is released before the write lock is taken here,
// as the buffer can't hold both.
bool GFXMeshSubset::ComputeSmoothNormals() {
    Array<Vector3, kMemoryTagMeshes> normals;
    if (!GetSmoothNormals(normals)) {
        return false;
    }
    GFXVertexBuffer* vb = mVertexBuffer;
    // Equal counts tell a full result from the empty list that also comes with true.
    if (vb != nullptr && normals.GetCount() == vb->GetCount() && normals.GetCount() != 0 &&
        vb->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        const i8 offset = vb->GetLayout().normal;
        for (u32 v = 0; v < normals.GetCount(); ++v) {
            WriteVector3(VertexAt(vb->GetLockPointer(), vb->GetStride(), v), offset, normals[v]);
        }
        vb->Unlock();
    }
    return true;
}

namespace {

// Each vertex's normal becomes the normalised sum of the copied normals of
// the vertices at its position (within tolerance) whose normal passes
// dot >= limit against its own. Normals are read only from the copy, so
// the order of the vertices does not matter.
bool SmoothAtPositions(GFXVertexBuffer& vb, const Vector3& origin, float tolerance, bool useLimit, float limit) {
    // The caller holds the read and write lock. The limit is the cosine of an angle, which the dot
    // product matches for normals of unit length.
    const GFXVertexFormat& layout = vb.GetLayout();
    const u32 stride = vb.GetStride();
    const u32 count = vb.GetCount();
    u8* data = vb.GetLockPointer();
    TempList<Vector3> copied(count);
    TempList<Vector3> positions(count);
    TempList<double> keyOf(count);
    TempList<DistanceKey> keys(count);
    // Tested before the first write, so a failed allocation leaves the normals as they were.
    if (!copied.IsValid() || !positions.IsValid() || !keyOf.IsValid() || !keys.IsValid()) {
        return false;
    }
    for (u32 v = 0; v < count; ++v) {
        const u8* vertex = VertexAt(data, stride, v);
        copied[v] = ReadVector3(vertex, layout.normal);
        positions[v] = ReadVector3(vertex, layout.position);
        keyOf[v] = ComputeKey(origin, positions[v]);
        keys[v] = {keyOf[v], v, positions[v].x};
    }
    SortKeys(keys.GetItems(), count);
    for (u32 j = 0; j < count; ++j) {
        u32 first = 0;
        u32 end = 0;
        FindCandidates(keys.GetItems(), count, keyOf[j], &first, &end);
        Vector3 sum = {0.0f, 0.0f, 0.0f};
        for (u32 k = first; k < end; ++k) {
            const u32 l = keys[k].item;
            // Each vertex gathers its own set, so vertices at one position can end up with
            // different normals. With normals at 0, 40 and 80 degrees in one plane and a limit of
            // 50, the middle one sums all three and the outer ones two each.
            if (InWindow(keys[k].key, keyOf[j]) && PositionsMatch(positions[j], positions[l], tolerance) &&
                (!useLimit || Vector3::Dot(copied[j], copied[l]) >= limit)) {
                sum = sum + copied[l];
            }
        }
        WriteVector3(VertexAt(data, stride, j), layout.normal, Vector3::Normalize(sum));
    }
    return true;
}

}  // namespace

bool GFXMeshSubset::SmoothNormalsWithinAngle(float angle) {
    GFXVertexBuffer* vb = mVertexBuffer;
    // Written as a negated comparison so that a NaN angle is turned away along with zero and
    // negative ones.
    if (vb == nullptr || vb->GetCount() == 0 || !(angle > 0.0f)) {
        return true;
    }
    if (!HasElements(*vb, false)) {
        return false;
    }
    // For angles up to pi, a larger angle gives a smaller cosine and lets more normals join: 60
    // degrees, about 1.047 radians, gives a limit of 0.5. Normals further apart than the angle
    // keep their hard edge.
    const float limit = std::cos(angle);
    if (!vb->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, false)) {
        return true;
    }
    // Compared by key instead of every pair: positions within the
    // tolerance always share a key window, so the result is the same.
    const bool ok = SmoothAtPositions(*vb, LeastCorner(*vb, vb->GetLockPointer()), 0.00001f, true, limit);
    vb->Unlock();
    return ok;
}

// Uses no triangles, so the primitive type isn't tested. The vertex's own triangle usage plays no
// part either: stored normals are all that is summed.
bool GFXMeshSubset::SmoothNormalsAtSharedPositions() {
    GFXVertexBuffer* vb = mVertexBuffer;
    if (vb == nullptr || vb->GetCount() == 0) {
        return true;
    }
    if (!HasElements(*vb, false)) {
        return false;
    }
    // Must come before the lock, because the box is recomputed from the vertices of the same
    // buffer.
    ComputeBoundingBox();
    if (!vb->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, false)) {
        return true;
    }
    // With the limit switched off, the last argument is ignored and normals pointing any way are
    // joined.
    const bool ok = SmoothAtPositions(*vb, mBoundingBox.min, kPositionTolerance, false, 0.0f);
    vb->Unlock();
    return ok;
}

// [SECTION] Tangents

bool GFXMeshSubset::ComputeTangents() {
    // Sums the directions of growing u and v over the triangles of each vertex, then fits the u
    // direction to the stored normal. The normals must be final beforehand, since a later change
    // to them isn't carried into the tangents.
    if (mPrimitiveType != kPrimitiveTriangleList) {
        return false;
    }
    GFXVertexBuffer* vb = mVertexBuffer;
    if (vb == nullptr || vb->GetCount() == 0) {
        return true;
    }
    if (!HasElements(*vb, true) || !IndicesInRange()) {
        return false;
    }
    const u32 count = vb->GetCount();
    // Comes after the checks above, so a refused subset keeps its old tangents; past this point
    // they are gone even when a later step fails.
    DropTangents();
    GFXVertexBuffer* tangents = nullptr;
    if (!GFXVertexBuffer::Create(GFXVertexBuffer::kFormatTangent, 0, 0, count, &tangents)) {
        return false;
    }
    // Held without the flag until the tangents are written.
    mTangentBuffer = tangents;
    // A false return from here on leaves the new buffer attached with kFlagTangents clear, so
    // readers must test the flag and not just the pointer.
    if (!tangents->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        return false;
    }
    // One block holds both sums, u directions in the first half and v directions in the second.
    // The product is widened first so that it can't wrap at 32 bits.
    TempList<Vector3> accumulators(static_cast<u64>(count) * 2, true);
    if (!accumulators.IsValid() || !vb->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        tangents->Unlock();
        return false;
    }
    Vector3* tan1 = accumulators.GetItems();
    Vector3* tan2 = tan1 + count;
    const GFXVertexFormat& layout = vb->GetLayout();
    const u32 stride = vb->GetStride();
    const u8* data = vb->GetLockPointer();
    {
        const Corners corners(mIndexBuffer, *vb);
        for (u32 k = 0; k < corners.GetCount(); k += 3) {
            const u32 a = corners.VertexOf(k);
            const u32 b = corners.VertexOf(k + 1);
            const u32 c = corners.VertexOf(k + 2);
            const u8* va = VertexAt(data, stride, a);
            const u8* vbx = VertexAt(data, stride, b);
            const u8* vc = VertexAt(data, stride, c);
            const Vector3 pa = ReadVector3(va, layout.position);
            const Vector3 e1 = ReadVector3(vbx, layout.position) - pa;
            const Vector3 e2 = ReadVector3(vc, layout.position) - pa;
            float uva[2];
            float uvb[2];
            float uvc[2];
            std::memcpy(uva, va + layout.texCoord0, 8);
            std::memcpy(uvb, vbx + layout.texCoord0, 8);
            std::memcpy(uvc, vc + layout.texCoord0, 8);
            const float du1 = uvb[0] - uva[0];
            const float du2 = uvc[0] - uva[0];
            const float dv1 = uvb[1] - uva[1];
            const float dv2 = uvc[1] - uva[1];
            // Solves the two edges for the directions in which u and v grow. Edges (2,0,0) and
            // (0,2,0) with texture steps (1,0) and (0,1) give d = 1, sdir (2,0,0) and tdir
            // (0,2,0).
            const float d = du1 * dv2 - du2 * dv1;
            // A triangle with almost no texture area would divide by a value near zero; r = 0
            // makes it add nothing instead.
            const float r = std::fabs(d) >= 1e-6f ? 1.0f / d : 0.0f;
            const Vector3 sdir = (e1 * dv2 - e2 * dv1) * r;
            const Vector3 tdir = (e2 * du1 - e1 * du2) * r;
            for (const u32 v : {a, b, c}) {
                // Summed by vertex and not by position, so vertices split at a texture seam keep
                // separate tangents.
                tan1[v] = tan1[v] + sdir;
                tan2[v] = tan2[v] + tdir;
            }
        }
    }
    u8* out = tangents->GetLockPointer();
    for (u32 v = 0; v < count; ++v) {
        const Vector3 n = ReadVector3(VertexAt(data, stride, v), layout.normal);
        const Vector3 t = tan1[v];
        // Takes out the part of t along the normal, which leaves them at right angles when n has
        // unit length: n (0,0,1) and t (1,0,1) give (1,0,0).
        Vector3 tangent = t - n * Vector3::Dot(n, t);
        // Too short to normalise: left as it is.
        if (tangent.LengthSquared() > kZeroLengthSquared) {
            tangent = Vector3::Normalize(tangent);
        }
        // w records whether the v direction agrees with cross(n, t). With n (0,0,1), t (2,0,0) and
        // a v sum of (0,2,0) the product is 4 and w is 1; mirrored texture coordinates turn the v
        // sum round and give -1. A product of exactly 0 counts as 1.
        const float w = Vector3::Dot(Vector3::Cross(n, t), tan2[v]) < 0.0f ? -1.0f : 1.0f;
        const float values[4] = {tangent.x, tangent.y, tangent.z, w};
        // Relies on the tangent format being four floats, 16 bytes, with nothing else in the
        // vertex; a change to that format must be matched here.
        std::memcpy(out + static_cast<size_t>(v) * 16, values, sizeof(values));
    }
    vb->Unlock();
    tangents->Unlock();
    // Set last, so the flag stands for a buffer whose vertices have all been written.
    mFlags |= kFlagTangents;
    return true;
}

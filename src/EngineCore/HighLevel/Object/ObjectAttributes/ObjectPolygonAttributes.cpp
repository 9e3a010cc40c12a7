/*
 * Keeps a list of triangles and a local box around them, and turns that box into a world-space one
 * on request. The box is a cached value: AddTriangle leaves it stale, Load refreshes it through
 * UpdateBounds, and CopyFrom takes it over from the source. A box of six zeros stands for no
 * bounds, so GetBoundingBox reports failure for it.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectPolygonAttributes.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Three corners of three 4-byte floats: 36 bytes in the chunk.
constexpr u32 kTriangleSize = 3 * 3 * 4;

bool Malformed(const File& file) {
    Log::ErrorF(3, "Malformed polygon chunk at byte %u", file.GetPosition());
    return false;
}

bool IsZeroBox(const Box& box) {
    return box.min.x == 0.0f && box.min.y == 0.0f && box.min.z == 0.0f && box.max.x == 0.0f &&
           box.max.y == 0.0f && box.max.z == 0.0f;
}

}  // namespace

bool ObjectPolygonAttributes::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    return mTriangles.Add(Triangle{{a, b, c}}) >= 0;
}

void ObjectPolygonAttributes::UpdateBounds() {
    if (mTriangles.GetCount() == 0) {
        mLocalBounds = {};
        return;
    }
    // Seeded from a real corner, since growing the zero box would pull the origin in: corners with
    // x from 5 to 7 would give 0 to 7.
    mLocalBounds.min = mLocalBounds.max = mTriangles[0].corners[0];
    for (u32 i = 0; i < mTriangles.GetCount(); ++i) {
        for (const Vector3& corner : mTriangles[i].corners) {
            mLocalBounds.AddPoint(corner);
        }
    }
}

bool ObjectPolygonAttributes::Load(File& file, u32 version) {
    (void)version;
    const u32 limit = file.GetReadLimit();
    const u32 at = file.GetPosition();
    if (file.HasOverrun() || at > limit || limit - at < 4) {
        return Malformed(file);
    }
    const u32 size = file.ReadUInt32();
    file.SetPosition(at);
    // Written as a subtraction because at + 4 + size could overflow a u32; the test above
    // guarantees limit - at is at least 4.
    if (size > limit - at - 4) {
        return Malformed(file);
    }
    file.BeginReadChunk();
    if (size < 4) {
        file.EndReadChunk();
        return Malformed(file);
    }
    u32 count = file.ReadUInt32();
    // Bounds both the allocation and the reads by what the chunk can hold: a size of 100 leaves 96
    // bytes, room for 2 triangles, so a stored count of 5 becomes 2.
    if (count > (size - 4) / kTriangleSize) {
        count = (size - 4) / kTriangleSize;
    }
    bool ok = mTriangles.Reserve(mTriangles.GetCount() + count);
    for (u32 i = 0; i < count && ok; ++i) {
        const Vector3 a = file.ReadVector3();
        const Vector3 b = file.ReadVector3();
        const Vector3 c = file.ReadVector3();
        ok = AddTriangle(a, b, c);
    }
    file.EndReadChunk();
    // Runs even when an allocation failed, so the bounds match the triangles that did get in.
    UpdateBounds();
    if (!ok) {
        Log::Error(3, "Cannot allocate the triangles of a polygon");
    }
    return ok;
}

bool ObjectPolygonAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt32(mTriangles.GetCount());
    for (u32 i = 0; i < mTriangles.GetCount() && ok; ++i) {
        const Triangle& t = mTriangles[i];
        ok = file.WriteVector3(t.corners[0]) && file.WriteVector3(t.corners[1]) && file.WriteVector3(t.corners[2]);
    }
    return file.EndWriteChunk() && ok;
}

bool ObjectPolygonAttributes::CopyFrom(const Object& other) {
    const auto* from = static_cast<const ObjectPolygonAttributes*>(other.GetAttributes(Object::kAttributePolygon));
    // Must precede Clear, which would otherwise empty the very list being copied.
    if (from == this) {
        return true;
    }
    mTriangles.Clear(false);
    if (from != nullptr) {
        mTriangles.Reserve(from->mTriangles.GetCount());
        for (u32 i = 0; i < from->mTriangles.GetCount(); ++i) {
            mTriangles.Add(from->mTriangles[i]);
        }
        mLocalBounds = from->mLocalBounds;
    }
    return true;
}

bool ObjectPolygonAttributes::GetBoundingBox(Box& out) {
    if (IsZeroBox(mLocalBounds) || GetOwner() == nullptr) {
        out = {};
        return false;
    }
    const Transform& node = GetOwner()->GetTransform();
    const Vector3& lo = mLocalBounds.min;
    const Vector3& hi = mLocalBounds.max;
    // Bits 0, 1 and 2 of i choose the high x, y and z: i = 5 takes (hi.x, lo.y, hi.z). All eight
    // corners are needed because a rotation can make any of them the extreme one. The result
    // encloses the turned box, so it can be looser than the triangles themselves.
    for (u32 i = 0; i < 8; ++i) {
        Vector3 p = {(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z};
        node.LocalToGlobal(p, true, true, true, true);
        if (i == 0) {
            out.min = out.max = p;
        } else {
            out.AddPoint(p);
        }
    }
    return true;
}

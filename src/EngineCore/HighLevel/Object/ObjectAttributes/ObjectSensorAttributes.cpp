/*
 * Keeps an object's list of sensors and works out where they lie in the owner's space and in the
 * world. New records reach the list through Append, whether they come from a default, another
 * object's sensor, a whole-list copy or a saved chunk, and later edits go by index. Setters that
 * change a shape or its extent mark the owner's bounds out of date, and GetBoundingBox derives the
 * box from the list and the owner's transform. The placement queries need an owner and leave their
 * output untouched without one.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr u32 kLogLoadSave = 3;
// Saved record sizes: the fixed fields, then category and mask.
constexpr u32 kRecordSize = 4 + 6 * 4 + 4;
// That is 32 bytes for four single bytes, two points of three floats and the radius, then 36 with
// the two 16-bit words.
constexpr u32 kRecordSizeV50 = kRecordSize + 4;

// Returns false so that a caller can log and fail in one statement. The byte named is the position
// at the call, so a caller that rewinds first reports the chunk's start.
bool Malformed(const File& file) {
    Log::ErrorF(kLogLoadSave, "Malformed sensor chunk at byte %u", file.GetPosition());
    return false;
}

// A negative scale swaps the order of two box points on that axis, which is why GetBoundingBox
// takes absolute half extents.
Vector3 Scaled(const Vector3& p, const Vector3& scale) {
    return {p.x * scale.x, p.y * scale.y, p.z * scale.z};
}

// The world position of the node's origin by the cached values when they
// are clean.
Vector3 WorldPosition(const Transform& node) {
    // Without a parent the local translation already is the world position.
    if ((node.GetFlags() & Transform::kHasParent) == 0) {
        return node.GetTranslation();
    }
    Vector3 position;
    // A dirty node's cached matrix is out of date, so the position is computed instead of read.
    if ((node.GetFlags() & Transform::kDirty) != 0) {
        node.ComputeGlobalTranslation(position);
        return position;
    }
    // The translation sits in elements 12 to 14 and is divided by element 15: 6 with w = 2 gives
    // 3. A w near zero gives the factor 0, hence the origin instead of infinities.
    const Matrix44& m = node.GetGlobalMatrix();
    const float w = m.m[15];
    const float k = std::fabs(w) < 1e-6f ? 0.0f : 1.0f / w;
    return {m.m[12] * k, m.m[13] * k, m.m[14] * k};
}

// Takes the same three cases as WorldPosition, so both describe the node in the same state: local
// value without a parent, computed value when dirty, cached value otherwise.
Quaternion WorldRotation(const Transform& node) {
    if ((node.GetFlags() & Transform::kHasParent) == 0) {
        return node.GetRotation();
    }
    if ((node.GetFlags() & Transform::kDirty) != 0) {
        Quaternion rotation;
        node.GetGlobalRotation(rotation);
        return rotation;
    }
    return node.GetCachedGlobalRotation();
}

// Skips a saved String whose bytes lie before the limit.
bool SkipString(File& file, u32 limit) {
    // Both tests subtract from the limit instead of adding to the position, so a huge length
    // cannot wrap round and pass. With limit 100 and position 90, the longest string accepted has
    // 6 bytes and leaves the position at 100.
    const u32 at = file.GetPosition();
    if (at > limit || limit - at < 4) {
        return false;
    }
    const u32 length = file.ReadUInt32();
    if (length > limit - at - 4) {
        return false;
    }
    file.SetPosition(at + 4 + length);
    return true;
}

}  // namespace

// A negative index from the list means it could not grow; it is handed on to the caller and mFlags
// stays as it was.
bool ObjectSensorAttributes::Append(const SensorRecord& record, i32& index) {
    index = mSensors.Add(record);
    if (index < 0) {
        return false;
    }
    mFlags |= kFlagHasActiveSensor;
    return true;
}

// Attributes can exist before they have an owner; there are no bounds to mark then.
void ObjectSensorAttributes::InvalidateOwner() {
    if (GetOwner() != nullptr) {
        Object::InvalidateHierarchy(GetOwner(), true, false);
    }
}

bool ObjectSensorAttributes::AddSensor(i32& index) {
    return Append(SensorRecord{}, index);
}

bool ObjectSensorAttributes::AddSensorCopy(i32& index, const Object& source, u32 sourceIndex,
                                           const Matrix44* matrix) {
    // Set before the checks, so a missing source or sensor also hands back an invalid index.
    index = -1;
    const auto* from = static_cast<const ObjectSensorAttributes*>(source.GetAttributes(Object::kAttributeSensor));
    if (from == nullptr || sourceIndex >= from->mSensors.GetCount()) {
        return false;
    }
    // A copy, not a reference: the source may be this same object, and Append can move the array's
    // storage as it grows.
    SensorRecord record = from->mSensors[sourceIndex];
    if (matrix != nullptr) {
        if (record.shape == SensorRecord::kShapeBox) {
            Box moved = {};
            // Bits 0, 1 and 2 of the corner number choose x, y and z from the second point; corner
            // 5 is (second.x, first.y, second.z). All eight are needed because a rotation can make
            // any of them the outermost. The result is again axis-aligned, so it may be larger
            // than the turned box.
            for (u32 corner = 0; corner < 8; ++corner) {
                const Vector3 p = {(corner & 1) != 0 ? record.second.x : record.first.x,
                                   (corner & 2) != 0 ? record.second.y : record.first.y,
                                   (corner & 4) != 0 ? record.second.z : record.first.z};
                Vector3 q;
                Matrix44::TransformPoint(q, *matrix, p);
                if (corner == 0) {
                    moved.min = moved.max = q;
                } else {
                    moved.AddPoint(q);
                }
            }
            record.first = moved.min;
            record.second = moved.max;
        } else {
            // Only the centre moves; the radius is kept whatever scale the matrix holds.
            Vector3 q;
            Matrix44::TransformPoint(q, *matrix, record.first);
            record.first = q;
        }
    }
    return Append(record, index);
}

void ObjectSensorAttributes::RemoveSensorAt(u32 index) {
    if (index < mSensors.GetCount()) {
        mSensors.RemoveAt(index);
    }
    InvalidateOwner();
}

void ObjectSensorAttributes::RemoveAllSensors() {
    // Each pass marks the owner's bounds through RemoveSensorAt, so a list that is already empty
    // marks nothing.
    while (mSensors.GetCount() > 0) {
        RemoveSensorAt(0);
    }
}

void ObjectSensorAttributes::SetSensorActive(u32 index, bool active) {
    if (index >= mSensors.GetCount()) {
        return;
    }
    SensorRecord& record = mSensors[index];
    // Nothing changes when the state is already as asked, which also spares the scan below.
    if (((record.flags & SensorRecord::kFlagActive) != 0) == active) {
        return;
    }
    if (active) {
        record.flags |= SensorRecord::kFlagActive;
        mFlags |= kFlagHasActiveSensor;
        return;
    }
    record.flags &= static_cast<u8>(~SensorRecord::kFlagActive);
    // The summary bit is cleared, then set again if another sensor is still active. With sensors 0
    // and 2 active, switching 0 off finds 2 and keeps the bit; switching 2 off as well leaves it
    // clear.
    mFlags &= ~static_cast<u32>(kFlagHasActiveSensor);
    for (u32 i = 0; i < mSensors.GetCount(); ++i) {
        if ((mSensors[i].flags & SensorRecord::kFlagActive) != 0) {
            mFlags |= kFlagHasActiveSensor;
            break;
        }
    }
}

// ID, kind, category and mask play no part in GetBoundingBox, so their setters do not mark the
// owner.
void ObjectSensorAttributes::SetSensorID(u32 index, u8 id) {
    if (index < mSensors.GetCount()) {
        mSensors[index].id = id;
    }
}

void ObjectSensorAttributes::SetSensorKind(u32 index, u8 kind) {
    if (index < mSensors.GetCount()) {
        mSensors[index].kind = kind;
    }
}

// The shape decides which fields the bounds are computed from, so the owner is marked although no
// point moves.
void ObjectSensorAttributes::SetSensorShapeType(u32 index, u8 shape) {
    if (index < mSensors.GetCount()) {
        mSensors[index].shape = shape;
        InvalidateOwner();
    }
}

// Does not change the shape. The centre shares its field with the box minimum, so on a box sensor
// this overwrites that corner.
void ObjectSensorAttributes::SetSensorSphere(u32 index, const Sphere& sphere) {
    if (index < mSensors.GetCount()) {
        mSensors[index].first = sphere.center;
        mSensors[index].radius = sphere.radius;
        InvalidateOwner();
    }
}

void ObjectSensorAttributes::SetSensorBox(u32 index, const Box& box) {
    if (index < mSensors.GetCount()) {
        mSensors[index].first = box.min;
        mSensors[index].second = box.max;
        InvalidateOwner();
    }
}

void ObjectSensorAttributes::SetSensorCategory(u32 index, u16 category) {
    if (index < mSensors.GetCount()) {
        mSensors[index].category = category;
    }
}

void ObjectSensorAttributes::SetSensorMask(u32 index, u16 mask) {
    if (index < mSensors.GetCount()) {
        mSensors[index].mask = mask;
    }
}

// The shape is not looked at: for a box sensor the centre returned is its minimum corner.
void ObjectSensorAttributes::GetSensorInfo(Sphere& out, u32 index) const {
    if (index < mSensors.GetCount()) {
        out = {mSensors[index].first, mSensors[index].radius};
    }
}

void ObjectSensorAttributes::GetSensorScaledBox(Box& out, u32 index) const {
    if (index >= mSensors.GetCount() || GetOwner() == nullptr) {
        return;
    }
    const Vector3& scale = GetOwner()->GetTransform().GetScale();
    out = {Scaled(mSensors[index].first, scale), Scaled(mSensors[index].second, scale)};
}

void ObjectSensorAttributes::GetSensorWorldCenter(Sphere& out, u32 index) const {
    if (index >= mSensors.GetCount() || GetOwner() == nullptr) {
        return;
    }
    const Transform& node = GetOwner()->GetTransform();
    const Vector3& scale = node.GetScale();
    Vector3 offset;
    // Scale comes first, then rotation, then translation. Only the owner's own scale is applied,
    // not that of its parents.
    WorldRotation(node).RotateVector(offset, Scaled(mSensors[index].first, scale));
    out.center = WorldPosition(node) + offset;
    // A sphere stays a sphere under uneven scale by taking the mean: scale (1, 2, 3) turns radius
    // 0.5 into 1.
    out.radius = mSensors[index].radius * (scale.x + scale.y + scale.z) / 3.0f;
}

void ObjectSensorAttributes::GetSensorCapsule(Cylinder& out, u32 index) const {
    (void)index;
    // The index is ignored because the capsule comes wholly from the owner's transform, so every
    // sensor of an object gives the same one.
    if (GetOwner() == nullptr) {
        return;
    }
    const Transform& node = GetOwner()->GetTransform();
    Vector3 axis;
    node.GetZAxis(axis, Transform::kSpaceParent);
    // Half the length goes to each side of the translation: with Z scale 4 the ends lie at minus
    // and plus 2 times the axis.
    const Vector3 h = axis * (0.5f * node.GetScale().z);
    out.start = node.GetTranslation() - h;
    out.end = node.GetTranslation() + h;
    out.radius = node.GetScale().x;
}

bool ObjectSensorAttributes::GetBoundingBox(Box& out) {
    const u32 count = mSensors.GetCount();
    if (count == 0 || GetOwner() == nullptr) {
        return false;
    }
    // Speed: the placement every sensor shares is worked out once per call
    // (the scene asks often). Spheres use the rows of the world rotation
    // as GetSensorWorldCenter does; boxes use the linear map of
    // LocalToGlobal without translation and scale, known by its images of
    // the three axes, so the eight turned corners bound to the turned
    // centre plus, per axis, the summed absolute images of the half extents.
    const Transform& node = GetOwner()->GetTransform();
    const Vector3& scale = node.GetScale();
    const float meanScale = (scale.x + scale.y + scale.z) / 3.0f;
    const Vector3 position = WorldPosition(node);
    Vector3 r0, r1, r2;
    WorldRotation(node).GetAxes(r0, r1, r2);
    // The axis images are computed at the first box sensor met, so a list of spheres alone never
    // pays for them.
    bool haveMap = false;
    Vector3 origin = {0.0f, 0.0f, 0.0f};
    // These start as unit axes and are replaced in place by their images. Scale is left out of
    // that mapping because Scaled has already applied it to the points.
    Vector3 m0 = {1.0f, 0.0f, 0.0f}, m1 = {0.0f, 1.0f, 0.0f}, m2 = {0.0f, 0.0f, 1.0f};
    bool have = false;
    Box box = {};
    for (u32 i = 0; i < count; ++i) {
        const SensorRecord& record = mSensors[i];
        Vector3 low, high;
        if (record.shape == SensorRecord::kShapeSphere) {
            const Vector3 p = Scaled(record.first, scale);
            const Vector3 center = position + r0 * p.x + r1 * p.y + r2 * p.z;
            const float r = record.radius * meanScale;
            low = {center.x - r, center.y - r, center.z - r};
            high = {center.x + r, center.y + r, center.z + r};
        } else if (record.shape == SensorRecord::kShapeBox) {
            if (!haveMap) {
                node.LocalToGlobal(origin, true, true, true, true);
                node.LocalToGlobal(m0, false, true, false, true);
                node.LocalToGlobal(m1, false, true, false, true);
                node.LocalToGlobal(m2, false, true, false, true);
                haveMap = true;
            }
            const Vector3 a = Scaled(record.first, scale);
            const Vector3 b = Scaled(record.second, scale);
            const Vector3 c = (a + b) * 0.5f;
            // Absolute values keep the half extents positive when a negative scale has put the
            // second point below the first.
            const Vector3 h = {std::fabs(b.x - a.x) * 0.5f, std::fabs(b.y - a.y) * 0.5f, std::fabs(b.z - a.z) * 0.5f};
            const Vector3 center = origin + m0 * c.x + m1 * c.y + m2 * c.z;
            // For a quarter turn about Z, m0 is (0, 1, 0) and m1 is (-1, 0, 0), so half extents 2
            // and 1 in x and y become 1 and 2.
            const Vector3 extent = {std::fabs(m0.x) * h.x + std::fabs(m1.x) * h.y + std::fabs(m2.x) * h.z,
                                    std::fabs(m0.y) * h.x + std::fabs(m1.y) * h.y + std::fabs(m2.y) * h.z,
                                    std::fabs(m0.z) * h.x + std::fabs(m1.z) * h.y + std::fabs(m2.z) * h.z};
            low = center - extent;
            high = center + extent;
        } else {
            // Other shapes add nothing, so a list holding only those reports no box.
            continue;
        }
        // The first sensor's box is taken as it is; growing the zeroed box instead would always
        // pull in the world origin.
        if (have) {
            box.AddPoint(low);
            box.AddPoint(high);
        } else {
            box = {low, high};
            have = true;
        }
    }
    if (have) {
        out = box;
    }
    return have;
}

bool ObjectSensorAttributes::CopyFrom(const Object& other) {
    const auto* from = static_cast<const ObjectSensorAttributes*>(other.GetAttributes(Object::kAttributeSensor));
    // Copying from itself must stop here, since the clear below would empty the source.
    if (from == this) {
        return true;
    }
    mSensors.Clear(false);
    if (from == nullptr) {
        return true;
    }
    for (u32 i = 0; i < from->mSensors.GetCount(); ++i) {
        i32 index;
        Append(from->mSensors[i], index);
    }
    return true;
}

bool ObjectSensorAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt32(mSensors.GetCount());
    for (u32 i = 0; i < mSensors.GetCount() && ok; ++i) {
        const SensorRecord& r = mSensors[i];
        // The leading zero fills the place of the flags, so an inactive sensor is not saved as
        // such.
        ok = file.WriteUInt8(0) && file.WriteUInt8(r.id) && file.WriteUInt8(r.kind) && file.WriteUInt8(r.shape) &&
             file.WriteVector3(r.first) && file.WriteVector3(r.second) && file.WriteFloat(r.radius) &&
             file.WriteUInt16(r.category) && file.WriteUInt16(r.mask);
    }
    // The chunk is closed first in this expression so that it is also closed after a failed write.
    return file.EndWriteChunk() && ok;
}

bool ObjectSensorAttributes::Load(File& file, u32 version) {
    const u32 at = file.GetPosition();
    u32 limit = file.GetReadLimit();
    // Four bytes are the chunk's own size word, which has to fit before the chunk is opened.
    if (file.HasOverrun() || at > limit || limit - at < 4) {
        return Malformed(file);
    }
    file.BeginReadChunk();
    // A chunk claiming more bytes than its surroundings have left is closed, and the position goes
    // back to where it began.
    if (file.GetChunkSize() > limit - at - 4) {
        file.EndReadChunk();
        file.SetPosition(at);
        return Malformed(file);
    }
    limit = file.GetReadLimit();
    if (limit - file.GetPosition() < 4) {
        file.EndReadChunk();
        return Malformed(file);
    }
    u32 count = file.ReadUInt32();
    // Every record takes at least its fixed fields (and strings' lengths).
    const u32 strings = version == 12 ? 2 : version <= 15 ? 1 : 0;
    // A version 12 record takes at least 32 + 2 * 4 = 40 bytes, a version 50 record 36. With 100
    // bytes left the latter allows 2 records, so a larger count is cut to 2; dividing avoids the
    // overflow that count times size could meet.
    const u32 smallest = (version >= 50 ? kRecordSizeV50 : kRecordSize) + 4 * strings;
    const u32 left = limit - file.GetPosition();
    if (count > left / smallest) {
        count = left / smallest;
    }
    bool ok = true;
    for (u32 i = 0; i < count; ++i) {
        // The capped count alone does not ensure room, because strings may be longer than the
        // empty ones it assumed.
        if (limit - file.GetPosition() < kRecordSize) {
            ok = Malformed(file);
            break;
        }
        SensorRecord record;
        // The saved flags are not kept: loaded sensors are active.
        bool tailRead = false;
        if (file.IsBinary()) {
            // Scenes hold many sensors: a record's fields are read in one
            // piece (room for them was checked above) and decoded here.
            // From version 50 no strings come before category and mask.
            const bool whole = version >= 50 && limit - file.GetPosition() >= kRecordSizeV50;
            const u32 size = whole ? kRecordSizeV50 : kRecordSize;
            u8 bytes[kRecordSizeV50] = {};
            if (file.ReadData(bytes, 1, size) != size) {
                ok = Malformed(file);
                break;
            }
            // Byte 0 is the placeholder and is passed over; the offsets follow the order in which
            // Save writes the fields.
            record.id = bytes[1];
            record.kind = bytes[2];
            record.shape = bytes[3];
            record.first = {ReadF32LE(bytes + 4), ReadF32LE(bytes + 8), ReadF32LE(bytes + 12)};
            record.second = {ReadF32LE(bytes + 16), ReadF32LE(bytes + 20), ReadF32LE(bytes + 24)};
            record.radius = ReadF32LE(bytes + 28);
            if (whole) {
                record.category = ReadU16LE(bytes + 32);
                record.mask = ReadU16LE(bytes + 34);
                tailRead = true;
            }
        } else {
            // The same fields one call at a time, in the order Save writes them; the placeholder
            // is read only to move past it.
            file.ReadUInt8();
            record.id = file.ReadUInt8();
            record.kind = file.ReadUInt8();
            record.shape = file.ReadUInt8();
            record.first = file.ReadVector3();
            record.second = file.ReadVector3();
            record.radius = file.ReadFloat();
        }
        bool fits = true;
        for (u32 s = 0; s < strings && fits; ++s) {
            fits = SkipString(file, limit);
        }
        // Reached from version 50 by files that are not binary, or by a binary record with room
        // for 32 bytes but not 36, which then fails the check. Older records keep the default
        // category and mask.
        if (fits && version >= 50 && !tailRead) {
            fits = limit - file.GetPosition() >= 4;
            if (fits) {
                record.category = file.ReadUInt16();
                record.mask = file.ReadUInt16();
            }
        }
        // The record in hand is dropped, while those appended before it stay in the list.
        if (!fits || file.HasOverrun()) {
            ok = Malformed(file);
            break;
        }
        i32 index;
        Append(record, index);
    }
    if (count != 0) {
        mFlags |= kFlagHasActiveSensor;
    }
    file.EndReadChunk();
    // Marked once after the loop, not per record, as the bounds depend on the finished list.
    if (count != 0) {
        InvalidateOwner();
    }
    return ok;
}

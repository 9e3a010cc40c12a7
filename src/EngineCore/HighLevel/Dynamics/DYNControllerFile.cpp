// DYNController: the saved form, one chunk of the object record.
//
//   body type u8, shape size, [composite: u16 count, count chunks of
//   (kind u8, reserved u16, size, offset)], body offset, reserved vector,
//   state u16, mass, friction, contact softness, bounce, bounce threshold,
//   linear damping, angular damping, max linear speed, idle linear and
//   angular thresholds, idle time, position limit min and max, [v50+:
//   category u16, collide u16]
//
// Values ODE cannot take are replaced by their defaults with a warning.

#include <cmath>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Writes a controller's description into one chunk and reads it back field by field in the same
// fixed order, so Save and Load must change together. Load resets the controller first, reads the
// whole chunk into locals, and assigns the loaded values to members only once the chunk is closed.
// A truncated chunk therefore fails the load and leaves the reset description, while an unusable
// value in a complete chunk is passed over and the load still succeeds. The helpers serve that
// second case: they test shape sizes, make them positive and filter plain numbers.
constexpr u32 kLogCategory = 13;
// A composite geometry's chunk: size word, kind, reserved, two vectors.
constexpr u32 kGeometryChunkBytes = 4 + 1 + 2 + 12 + 12;
// The fields after the shape, before the v50 bits.
constexpr u32 kTailBytes = 12 + 12 + 2 + 5 * 4 + 12 + 12 + 4 + 3 * 4 + 12 + 12;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Negative values pass because PositiveSize drops the sign afterwards; a zero could not be
// repaired that way.
bool Usable(float v) {
    return std::isfinite(v) && v != 0.0f;
}

// Whether a shape of this kind can be built from size.
bool ShapeUsable(u8 kind, const Vector3& size) {
    switch (kind) {
        case DYNController::kBodySphere:
            return Usable(size.x);
        case DYNController::kBodyBox:
            return Usable(size.x) && Usable(size.y) && Usable(size.z);
        // A capsule may have zero in y but not in x: {0.5, 0, 1} is accepted and {0, 2, 1} is
        // refused.
        case DYNController::kBodyCapsule:
            return Usable(size.x) && std::isfinite(size.y);
        default:
            return true;
    }
}

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Sizes as the shape operations store them: absolute values, a capsule's
// axis code as it is.
Vector3 PositiveSize(u8 kind, const Vector3& size) {
    // A capsule of {-0.5, -2, 1} becomes {0.5, 2, 1}; for other kinds z loses its sign too.
    return kind == DYNController::kBodyCapsule ? Vector3{std::fabs(size.x), std::fabs(size.y), size.z} : Abs(size);
}

// A NaN or infinity leaves field as it was, which during Load is the value it had after the reset.
void Keep(float& field, float read, const char* what) {
    if (std::isfinite(read)) {
        field = read;
    } else {
        Log::WarningF(kLogCategory, "Dynamics chunk: %s refused", what);
    }
}

void Keep(Vector3& field, const Vector3& read, const char* what) {
    if (Finite(read)) {
        field = read;
    } else {
        Log::WarningF(kLogCategory, "Dynamics chunk: %s refused", what);
    }
}

}  // namespace

// Takes no version: the category and collide bits are written every time, so the result has to be
// read back as version 50 or later.
bool DYNController::Save(File& file) const {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt8(mBodyType) && file.WriteVector3(mShapeSize);
    if (ok && mBodyType == kBodyComposite) {
        // The count is stored in 16 bits, and the loop below runs to the same cap: of 70000
        // geometries the first 65535 are taken.
        const u32 count = mComposite.GetCount() < 0xFFFFu ? mComposite.GetCount() : 0xFFFFu;
        ok = file.WriteUInt16(static_cast<u16>(count));
        for (u32 i = 0; i < count && ok; ++i) {
            const CompositeGeometry& g = mComposite[i];
            if (!file.BeginWriteChunk()) {
                continue;
            }
            ok = file.WriteUInt8(g.kind) && file.WriteUInt16(g.reserved) && file.WriteVector3(g.size) &&
                 file.WriteVector3(g.offset) && file.EndWriteChunk();
        }
    }
    ok = ok && file.WriteVector3(mBodyOffset) && file.WriteVector3({0.0f, 0.0f, 0.0f}) &&
         file.WriteUInt16(mStateFlags) && file.WriteFloat(mMass) && file.WriteFloat(mFriction) &&
         file.WriteFloat(mContactSoftness) && file.WriteFloat(mBounce) && file.WriteFloat(mBounceThreshold) &&
         file.WriteVector3(mLinearDamping) && file.WriteVector3(mAngularDamping) &&
         file.WriteFloat(mMaxLinearSpeed) && file.WriteFloat(mIdleLinearThreshold) &&
         file.WriteFloat(mIdleAngularThreshold) && file.WriteFloat(mIdleTime) &&
         file.WriteVector3(mPositionLimitMin) && file.WriteVector3(mPositionLimitMax) &&
         file.WriteUInt16(mCategoryBits) && file.WriteUInt16(mCollideBits);
    // EndWriteChunk stands first in the expression so that it is called even when an earlier write
    // has failed.
    return file.EndWriteChunk() && ok;
}

bool DYNController::Load(File& file, u32 version) {
    Clear();
    ResetDescription();
    if (!file.NextChunkFits()) {
        Log::Error(kLogCategory, "Dynamics chunk does not fit its record");
        return false;
    }
    file.BeginReadChunk();
    // Records up to version 30 are not parsed: the chunk is opened and closed, and the reset
    // description stands.
    if (version <= 30) {
        file.EndReadChunk();
        return true;
    }
    // Closes the outer chunk before reporting failure. Code inside a geometry chunk must close
    // that one first, as the truncated geometry case does.
    auto fail = [&file](const char* why) {
        Log::ErrorF(kLogCategory, "Dynamics chunk: %s", why);
        file.EndReadChunk();
        return false;
    };
    if (file.GetBytesLeft() < 1 + 12) {
        return fail("truncated shape");
    }
    u8 type = file.ReadUInt8();
    Vector3 size = file.ReadVector3();
    Array<CompositeGeometry, kMemoryTagDynamics> composite;
    if (type == kBodyComposite) {
        if (file.GetBytesLeft() < 2) {
            return fail("truncated geometry count");
        }
        u32 count = file.ReadUInt16();
        // The count comes from the file, so it is capped by the bytes that remain: with 100 bytes
        // left and 31 per geometry, a count of 5000 becomes 3.
        const u32 room = file.GetBytesLeft() / kGeometryChunkBytes;
        count = count < room ? count : room;
        for (u32 i = 0; i < count; ++i) {
            if (!file.NextChunkFits()) {
                return fail("bad geometry chunk");
            }
            file.BeginReadChunk();
            // The size word lies outside the payload, so 31 - 4 = 27 bytes are needed here.
            if (file.GetBytesLeft() < kGeometryChunkBytes - 4) {
                file.EndReadChunk();
                return fail("truncated geometry");
            }
            CompositeGeometry g;
            g.kind = file.ReadUInt8();
            g.reserved = file.ReadUInt16();
            g.size = file.ReadVector3();
            g.offset = file.ReadVector3();
            file.EndReadChunk();
            // The geometry chunk has been read and closed by now, so passing over this entry does
            // not disturb the next one.
            if (g.kind < kBodySphere || g.kind > kBodyCapsule) {
                Log::WarningF(kLogCategory, "Dynamics chunk: geometry kind %u skipped", g.kind);
            } else if (!ShapeUsable(g.kind, g.size) || !DYNOffsetUsable(g.offset)) {
                Log::Warning(kLogCategory, "Dynamics chunk: geometry size refused");
            } else {
                g.size = PositiveSize(g.kind, g.size);
                if (composite.Add(g) < 0) {
                    Log::Warning(kLogCategory, "Dynamics chunk: geometry left out");
                }
            }
        }
    } else if (type > kBodyComposite) {
        Log::WarningF(kLogCategory, "Dynamics chunk: body type %u refused", type);
        // Parsing goes on with no body, so the fields after the shape are still loaded.
        type = kBodyNone;
    }
    // The tail takes 110 bytes, or 114 from version 50 on; this one check covers the reads below.
    if (file.GetBytesLeft() < kTailBytes + (version >= 50 ? 4u : 0u)) {
        return fail("truncated fields");
    }
    const Vector3 offset = file.ReadVector3();
    // The reserved vector is dropped, but it must be read to keep the following fields in step.
    file.ReadVector3();
    const u16 state = file.ReadUInt16();
    const float mass = file.ReadFloat();
    const float friction = file.ReadFloat();
    const float softness = file.ReadFloat();
    const float bounce = file.ReadFloat();
    const float bounceThreshold = file.ReadFloat();
    const Vector3 linearDamping = file.ReadVector3();
    const Vector3 angularDamping = file.ReadVector3();
    const float maxLinearSpeed = file.ReadFloat();
    const float idleLinear = file.ReadFloat();
    const float idleAngular = file.ReadFloat();
    const float idleTime = file.ReadFloat();
    const Vector3 limitMin = file.ReadVector3();
    const Vector3 limitMax = file.ReadVector3();
    // Records before version 50 carry no masks and get bit 0 in both.
    u16 category = 1;
    u16 collide = 1;
    if (version >= 50) {
        category = file.ReadUInt16();
        collide = file.ReadUInt16();
    }
    file.EndReadChunk();

    mBodyType = type;
    if (type >= kBodySphere && type <= kBodyCapsule) {
        if (ShapeUsable(type, size)) {
            mShapeSize = PositiveSize(type, size);
        } else {
            Log::Warning(kLogCategory, "Dynamics chunk: shape size refused");
        }
    } else if (Finite(size)) {
        // Types without a simple shape keep a finite size as it stands, sign and zeros included.
        mShapeSize = size;
    }
    // For a type other than composite the local array is empty, so no geometries remain from
    // before.
    mComposite = static_cast<Array<CompositeGeometry, kMemoryTagDynamics>&&>(composite);
    if (DYNOffsetUsable(offset)) {
        mBodyOffset = offset;
    } else {
        Log::Warning(kLogCategory, "Dynamics chunk: body offset refused");
    }
    mStateFlags = state;
    // Zero and negative masses are refused as well as non-finite ones. A mass equal to kStaticMass
    // forces the static flag on, even if the saved state lacked it.
    if (std::isfinite(mass) && mass > 0.0f) {
        mMass = mass;
        if (mass == kStaticMass) {
            mStateFlags |= kStateStatic;
        }
    } else {
        Log::Warning(kLogCategory, "Dynamics chunk: mass refused");
    }
    Keep(mFriction, friction, "friction");
    Keep(mContactSoftness, softness, "contact softness");
    Keep(mBounce, bounce, "bounce");
    Keep(mBounceThreshold, bounceThreshold, "bounce threshold");
    Keep(mLinearDamping, linearDamping, "linear damping");
    Keep(mAngularDamping, angularDamping, "angular damping");
    Keep(mMaxLinearSpeed, maxLinearSpeed, "linear speed limit");
    Keep(mIdleLinearThreshold, idleLinear, "idle threshold");
    Keep(mIdleAngularThreshold, idleAngular, "idle threshold");
    // A negative or NaN time is turned into NAN so that Keep refuses it: -1 leaves the default, 0
    // is accepted.
    Keep(mIdleTime, idleTime >= 0.0f ? idleTime : NAN, "idle time");
    // The limits are taken as a pair, so a loaded bound is not combined with a default one.
    if (Finite(limitMin) && Finite(limitMax)) {
        mPositionLimitMin = limitMin;
        mPositionLimitMax = limitMax;
    } else {
        Log::Warning(kLogCategory, "Dynamics chunk: position limits refused");
    }
    mCategoryBits = category;
    mCollideBits = collide;
    // Assigned rather than merged, so it replaces pending flags; BuildJoints is one method that
    // acts on these bits.
    mChangeFlags = kChangeAll;
    return true;
}

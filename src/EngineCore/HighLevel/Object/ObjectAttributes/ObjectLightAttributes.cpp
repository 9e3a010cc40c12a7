/*
 * Moves a light's settings into and out of its saved chunk and derives two values from the owner:
 * the range scaled along the parent chain, and the box built from that range. Load checks the
 * chunk's size before opening it, gathers the fields in locals and assigns them together at the
 * end, so a rejected chunk leaves the light as it was. The range itself takes no part in loading,
 * saving or copying.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

bool Malformed(const File& file) {
    Log::ErrorF(3, "Malformed light chunk at byte %u", file.GetPosition());
    return false;
}

}  // namespace

float ObjectLightAttributes::GetScaledRange() const {
    float scale = 1.0f;
    // Climbs from the owner through its parents, multiplying in the mean of the three scale
    // components at each step. A range of 10 on an owner scaled (1, 2, 3) under a parent scaled
    // (3, 3, 3) gives 10 * 2 * 3 = 60. Without an owner the plain range comes back.
    for (const Object* object = GetOwner(); object != nullptr;) {
        const Vector3& s = object->GetTransform().GetScale();
        scale *= (s.x + s.y + s.z) / 3.0f;
        object = (object->GetStateFlags() & Object::kStateHasParent) != 0 ? object->GetParent() : nullptr;
    }
    return scale * mRange;
}

bool ObjectLightAttributes::Load(File& file, u32 version) {
    const u32 left = file.HasOverrun() ? 0 : file.GetBytesLeft();
    if (left < 4) {
        return Malformed(file);
    }
    const u32 at = file.GetPosition();
    // Peeks at the size, then rewinds so that BeginReadChunk starts at the chunk's head. As left
    // is at least 4 here, left - 4 cannot wrap around.
    const u32 size = file.ReadUInt32();
    file.SetPosition(at);
    if (size > left - 4) {
        return Malformed(file);
    }
    file.BeginReadChunk();
    // Type (and mask), colour and flags: 12 bytes in every layout.
    if (size < 12) {
        file.EndReadChunk();
        return Malformed(file);
    }
    u16 type = mType;
    u16 mask = mLayerMask;
    if (version > 44) {
        type = file.ReadUInt16();
        mask = file.ReadUInt16();
    } else {
        type = static_cast<u16>(file.ReadUInt32() & 0xFFFFu);
    }
    u8 color[4];
    file.ReadColor(color);
    u32 flags = file.ReadUInt32();
    // Must come before the flag is tested below: an old record with 0x20 set would otherwise have
    // coefficients read that its layout does not hold.
    if (version <= 23) {
        flags &= ~static_cast<u32>(kFlagAttenuation);
    }
    if (version <= 17) {
        flags |= kFlagActive;
    }
    float linear = mLinearAttenuation;
    float quadratic = mQuadraticAttenuation;
    if ((flags & kFlagAttenuation) != 0) {
        // The 12 fixed bytes plus two f32 make 20.
        if (size < 20) {
            file.EndReadChunk();
            return Malformed(file);
        }
        linear = file.ReadFloat();
        quadratic = file.ReadFloat();
    }
    file.EndReadChunk();
    if (file.HasOverrun()) {
        return Malformed(file);
    }
    mType = type;
    mLayerMask = mask;
    mColor = ReadU32LE(color);
    mFlags = flags;
    mLinearAttenuation = linear;
    mQuadraticAttenuation = quadratic;
    return true;
}

bool ObjectLightAttributes::Save(File& file) {
    // The trimmed flags decide the chunk's length: 0x25 (dynamic) becomes 0x5 and writes 12 bytes,
    // 0x22 (static) becomes 0x20 and writes 20.
    if ((mFlags & kFlagDynamic) != 0) {
        mFlags &= ~static_cast<u32>(kFlagAttenuation);
    } else {
        mFlags &= ~static_cast<u32>(kFlagStaticOnly);
    }
    if (!file.BeginWriteChunk()) {
        return false;
    }
    u8 color[4];
    WriteU32LE(color, mColor);
    bool ok = file.WriteUInt16(mType) && file.WriteUInt16(mLayerMask) && file.WriteColor(color) &&
              file.WriteUInt32(mFlags);
    if (ok && (mFlags & kFlagAttenuation) != 0) {
        ok = file.WriteFloat(mLinearAttenuation) && file.WriteFloat(mQuadraticAttenuation);
    }
    // EndWriteChunk stands first so that the chunk is closed even after a failed write.
    return file.EndWriteChunk() && ok;
}

bool ObjectLightAttributes::CopyFrom(const Object& other) {
    const auto* from = static_cast<const ObjectLightAttributes*>(other.GetAttributes(Object::kAttributeLight));
    if (from != nullptr && from != this) {
        mColor = from->mColor;
        mType = from->mType;
        mFlags = from->mFlags;
        mLayerMask = from->mLayerMask;
        mLinearAttenuation = from->mLinearAttenuation;
        mQuadraticAttenuation = from->mQuadraticAttenuation;
    }
    return true;
}

bool ObjectLightAttributes::GetBoundingBox(Box& out) {
    if (mType != kTypePositioned || GetOwner() == nullptr) {
        out.min = {0.0f, 0.0f, 0.0f};
        out.max = {0.0f, 0.0f, 0.0f};
        return false;
    }
    const Vector3 p = GetOwner()->GetGlobalPosition();
    const float r = GetScaledRange();
    out.min = {p.x - r, p.y - r, p.z - r};
    out.max = {p.x + r, p.y + r, p.z + r};
    return true;
}

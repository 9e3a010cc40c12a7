#pragma once

// ObjectLightAttributes (kind 0x4): makes its owner a light with a type,
// colour, layer mask, flags, range and two attenuation coefficients. Type 1
// is the positioned light with a range, the only one with a bounding box.
//
// Chunk (newest layout): u16 type, u16 layer mask, colour (the packed word
// little-endian), u32 flags, then with flag 0x20 the linear and quadratic
// attenuation as f32.

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"

class ObjectLightAttributes : public ObjectAttributes {
public:
    enum : u16 { kTypePositioned = 1 };
    enum : u32 {
        kFlagDynamic = 0x1,
        kFlagStaticOnly = 0x2,  // an option of static lights
        kFlagActive = 0x4,
        kFlagAttenuation = 0x20,
    };

    ObjectLightAttributes() = default;

    u16 GetType() const { return mType; }
    void SetType(u16 type) { mType = type; }
    // Bit n set: the light affects layer n.
    u16 GetLayerMask() const { return mLayerMask; }
    void SetLayerMask(u16 mask) { mLayerMask = mask; }
    float GetRange() const { return mRange; }
    void SetRange(float range) { mRange = range; }
    u32 GetFlags() const { return mFlags; }
    void SetFlags(u32 flags) { mFlags = flags; }
    // R << 24 | G << 16 | B << 8 | A.
    u32 GetColor() const { return mColor; }
    void SetColor(u32 color) { mColor = color; }
    float GetLinearAttenuation() const { return mLinearAttenuation; }
    float GetQuadraticAttenuation() const { return mQuadraticAttenuation; }
    void SetAttenuation(float linear, float quadratic) {
        mLinearAttenuation = linear;
        mQuadraticAttenuation = quadratic;
    }

    // The range times the mean local scale of the owner and each ancestor.
    float GetScaledRange() const;

    // Older records: a u32 type (the mask kept) up to version 44; no
    // coefficients before version 24; always active up to version 17.
    bool Load(File& file, u32 version) override;
    // Drops 0x20 from a dynamic light and 0x2 from a static one (kept in
    // the attribute), then writes the newest layout.
    bool Save(File& file) override;
    // Colour, type, flags, mask and coefficients of other's light; not the
    // range.
    bool CopyFrom(const Object& other) override;
    // Type 1: the owner's world position plus and minus the scaled range.
    // Other types: six zeros, false.
    bool GetBoundingBox(Box& out) override;

private:
    u16 mType = 0;
    u16 mLayerMask = 0x0001;
    float mRange = 1.0f;
    u32 mFlags = 0;
    u32 mColor = 0xFFFFFFFFu;
    float mLinearAttenuation = 1.0f;
    float mQuadraticAttenuation = 0.3f;
};

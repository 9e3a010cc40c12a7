#pragma once

// AnimTrack: the keys of one animated value, ordered by rising keyframe.
// A key is a u32 keyframe followed by its value in floats: a Vector3 (key
// type 1), a Quaternion (2), one float (3), two floats (4) or four floats
// (5); any other key type has key size 0 and the track counts as empty.
// Keys are kept as raw bytes in one block and read with memcpy.
//
// A dense track (made by a channel's bake) holds one key per whole keyframe
// from its first to its last keyframe and is indexed instead of searched.
//
// Track chunk: u32 chunk size, u8 key type, u32 key byte count N, N bytes
// of keys. Files before version 4 store each keyframe as a u16.

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class File;

class AnimTrack {
public:
    enum Flag : u16 {
        kFlagConstant = 0x1,  // one key, or two keys of equal value
        kFlagDense = 0x2,     // one key per keyframe, found by position
    };
    enum KeyType : u8 {
        kKeyVector3 = 1,
        kKeyQuaternion = 2,
        kKeyFloat = 3,
        kKeyVector2 = 4,
        kKeyVector4 = 5,
    };
    // Files before this version store 16-bit keyframes.
    static constexpr u8 kVersionWideKeyFrames = 4;

    AnimTrack() = default;
    ~AnimTrack() = default;
    // Copies own their key bytes; a copy that cannot get its memory is left
    // without keys. CopyFrom tells whether the copy was made.
    AnimTrack(const AnimTrack& other);
    AnimTrack(AnimTrack&& other) noexcept;
    AnimTrack& operator=(const AnimTrack&) = delete;
    AnimTrack& operator=(AnimTrack&&) = delete;
    bool CopyFrom(const AnimTrack& other);

    // Bytes per key of a key type; 0 for an unknown type.
    static u8 KeySizeOf(u8 keyType);

    u16 GetFlags() const { return mFlags; }
    bool IsConstant() const { return (mFlags & kFlagConstant) != 0; }
    bool IsDense() const { return (mFlags & kFlagDense) != 0; }
    u8 GetKeyType() const { return mKeyType; }
    u8 GetKeySize() const { return mKeySize; }
    u32 GetKeyCount() const { return mKeySize != 0 ? mKeys.GetSize() / mKeySize : 0; }
    u32 GetKeyFrame(u32 index) const;
    // The raw keys, GetKeyCount() * GetKeySize() bytes.
    const u8* GetKeyData() const { return mKeys.GetData(); }
    // First and last keyframe of a dense track.
    u32 GetFirstKeyFrame() const { return mFirstKeyFrame; }
    u32 GetLastKeyFrame() const { return mLastKeyFrame; }
    // Marks the track dense over [first, last]; the keys must already be one
    // per keyframe.
    void SetDense(u32 first, u32 last);

    void SetKeyType(u8 keyType);
    bool Reserve(u32 keyCount);
    u32 GetDataSize() const { return mKeys.GetSize(); }
    void ClearKeyData() { mKeys.SetSize(0); }

    // The keys around a keyframe: lower alone at or after the last key,
    // upper alone at or before the first, else the last key at or below the
    // keyframe and the next one. False for a track without keys.
    bool FindKeys(float keyFrame, i32& lower, i32& upper) const;

    // The value at a keyframe; false for an empty track or another key type.
    bool EvaluateVector3(float keyFrame, Vector3& out) const;
    // Spherical interpolation, not normalised.
    bool EvaluateQuaternion(float keyFrame, Quaternion& out) const;
    // The interpolation between two keys: b negated when dot(a, b) < 0,
    // linear weights when the two are within 1e-6, not normalised.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    bool EvaluateFloat(float keyFrame, float& out) const;
    bool EvaluateVector2(float keyFrame, Vector2& out) const;
    bool EvaluateVector4(float keyFrame, Vector4& out) const;

    // Insert a key of the track's own type in keyframe order; false for
    // another key type, a keyframe that already has a key, or no memory.
    // Quaternions are normalised first.
    bool InsertVector3Key(u32 keyFrame, const Vector3& value);
    bool InsertQuaternionKey(u32 keyFrame, const Quaternion& value);
    bool InsertFloatKey(u32 keyFrame, float value);
    bool InsertVector2Key(u32 keyFrame, const Vector2& value);
    bool InsertVector4Key(u32 keyFrame, const Vector4& value);
    void RemoveKey(u32 index);

    // Drops inner keys equal to both neighbours; the ends always stay.
    bool RemoveRedundantKeys();
    // Every value component within 1e-6; keyframes are not compared.
    bool KeysEqual(u32 a, u32 b) const;
    void UpdateConstantFlag();
    // Multiplies every value component; false (nothing changed) for
    // quaternion keys.
    bool Scale(float factor);
    // Shifts the Euler angles of each quaternion key by whole turns so that
    // none jumps by more than half a turn from the key before.
    bool UnwrapRotationKeys();

    bool Save(File& file) const;
    // Reads one track chunk into this track, replacing its keys. False (the
    // track left empty) when the chunk does not fit the bytes left, its key
    // bytes are not whole keys or its keyframes go down.
    bool Load(File& file, u8 version);

private:
    // Where a keyframe falls among count > 0 keys.
    enum Span { kSpanBefore, kSpanAfter, kSpanBetween };

    u32 GetComponentCount() const { return mKeySize != 0 ? mKeySize / 4u - 1u : 0; }
    void ReadValue(u32 index, float* out) const;
    void WriteValue(u32 index, const float* value);
    // Key index a dense track of count keys answers for a keyframe.
    u32 DenseIndex(u32 count, float keyFrame) const;
    // kSpanBefore (lower = 0), kSpanAfter (lower = the last key) or
    // kSpanBetween (keys lower and lower + 1).
    Span Locate(u32 count, float keyFrame, u32& lower) const;
    u32 FindLowerKey(u32 count, float keyFrame) const;
    bool EvaluateLinear(float keyFrame, u8 keyType, float* out) const;
    bool InsertKey(u32 keyFrame, u8 keyType, const float* value);
    bool LoadKeys(File& file, u8 version, u32 chunkSize);

    u16 mFlags = 0;
    u8 mKeyType = 0;
    u8 mKeySize = 0;
    Buffer mKeys;
    u32 mFirstKeyFrame = 0;
    u32 mLastKeyFrame = 0;
};

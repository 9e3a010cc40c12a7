// [SECTION] Copies and key access
// [SECTION] Search and evaluation
// [SECTION] Editing
// [SECTION] Saved form

#include "EngineCore/HighLevel/Animation/AnimTrack.h"

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"

namespace {

// Bounds both the 1 - d test in SlerpKeys and the per-component difference in KeysEqual, so
// changing it affects interpolation and key removal together.
constexpr float kKeyEpsilon = 1e-6f;
// The widest value is four floats. This sizes the stack arrays below and the key buffer in
// InsertKey, so a wider key type in KeySizeOf would need it raised as well.
constexpr u32 kMaxComponents = 4;

// memcpy reads the keyframe out of the byte block without relying on alignment or on the block
// holding real u32 objects.
u32 LoadU32(const u8* bytes) {
    u32 value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Slerp of two keys: b negated when dot(a, b) < 0, linear weights when the
// two are within the key epsilon, not normalised. Kept inline for the
// track's own evaluation.
inline void SlerpKeys(const float* a, const float* from, float t, float* out) {
    // b is a local copy because it may be negated; the caller's key stays as it was.
    float b[4] = {from[0], from[1], from[2], from[3]};
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (d < 0.0f) {
        d = -d;
        for (float& c : b) {
            c = -c;
        }
    }
    float wa = 1.0f - t;
    float wb = t;
    // A dot product rounded slightly above 1 also fails this test and takes the linear weights, so
    // acos and the square root below get no value outside their range.
    if (1.0f - d > kKeyEpsilon) {
        // sin((1 - t)θ) / sin θ = cos tθ - cos θ sin tθ / sin θ, with
        // sin θ = sqrt((1 - d)(1 + d)): one sine and cosine pair instead of
        // three sines.
        const float theta = std::acos(d);
        // For keys 90 degrees apart, d = 0.7071 and theta = 45 degrees. At t = 0.5 the sine is
        // 0.3827, so wb = 0.3827 * 1.4142 = 0.5412, and wa = 0.9239 - 0.7071 * 0.5412 = 0.5412:
        // equal weights, as expected halfway.
        const float inverseSine = 1.0f / std::sqrt((1.0f - d) * (1.0f + d));
        const float sine = std::sin(t * theta);
        const float cosine = std::cos(t * theta);
        wb = sine * inverseSine;
        wa = cosine - d * wb;
    }
    for (int i = 0; i < 4; ++i) {
        out[i] = wa * a[i] + wb * b[i];
    }
}

}  // namespace

// [SECTION] Copies and key access

AnimTrack::AnimTrack(const AnimTrack& other) {
    CopyFrom(other);
}

AnimTrack::AnimTrack(AnimTrack&& other) noexcept
    : mFlags(other.mFlags),
      mKeyType(other.mKeyType),
      mKeySize(other.mKeySize),
      mFirstKeyFrame(other.mFirstKeyFrame),
      mLastKeyFrame(other.mLastKeyFrame) {
    // The key bytes change hands by swapping with this track's still empty buffer, so nothing is
    // allocated and other ends up without keys.
    mKeys.Swap(other.mKeys);
}

bool AnimTrack::CopyFrom(const AnimTrack& other) {
    if (this == &other) {
        return true;
    }
    // The keys are copied first, because this is the step that can fail. The fields that describe
    // them are taken over only once the bytes are there.
    if (!mKeys.Set(other.mKeys)) {
        return false;
    }
    mFlags = other.mFlags;
    mKeyType = other.mKeyType;
    mKeySize = other.mKeySize;
    mFirstKeyFrame = other.mFirstKeyFrame;
    mLastKeyFrame = other.mLastKeyFrame;
    return true;
}

u8 AnimTrack::KeySizeOf(u8 keyType) {
    switch (keyType) {
        case kKeyVector3:
            return 16;
        case kKeyQuaternion:
            return 20;
        case kKeyFloat:
            return 8;
        case kKeyVector2:
            return 12;
        case kKeyVector4:
            return 20;
        default:
            return 0;
    }
}

// The type and its size change together, since the key count and each key offset are derived from
// mKeySize. Keys already in the block are not converted.
void AnimTrack::SetKeyType(u8 keyType) {
    mKeyType = keyType;
    mKeySize = KeySizeOf(keyType);
}

bool AnimTrack::Reserve(u32 keyCount) {
    // The product is formed in 64 bits: 268435456 keys of 16 bytes are 2^32 bytes, which would
    // wrap to 0 in a u32 and pass as a tiny request. The key type has to be set beforehand, as
    // mKeySize is a factor.
    const u64 bytes = static_cast<u64>(keyCount) * mKeySize;
    return bytes <= UINT32_MAX && mKeys.Reserve(static_cast<u32>(bytes));
}

u32 AnimTrack::GetKeyFrame(u32 index) const {
    // An index past the end answers 0, which is also a valid keyframe, so callers that must tell
    // the two apart check the count first.
    return index < GetKeyCount() ? LoadU32(mKeys.GetData() + static_cast<size_t>(index) * mKeySize) : 0;
}

void AnimTrack::SetDense(u32 first, u32 last) {
    mFlags = static_cast<u16>(mFlags | kFlagDense);
    mFirstKeyFrame = first;
    mLastKeyFrame = last;
}

// The common key sizes copy a fixed count, which compiles to plain moves
// instead of a library call: evaluation reads a key per joint and frame.
void AnimTrack::ReadValue(u32 index, float* out) const {
    // Skips the 4-byte keyframe in front of the value. The index is not checked here; callers pass
    // one below the key count.
    const u8* value = mKeys.GetData() + static_cast<size_t>(index) * mKeySize + 4;
    switch (mKeySize) {
        case 16:
            std::memcpy(out, value, 12);
            break;
        case 20:
            std::memcpy(out, value, 16);
            break;
        default:
            std::memcpy(out, value, mKeySize - 4u);
            break;
    }
}

void AnimTrack::WriteValue(u32 index, const float* value) {
    std::memcpy(mKeys.GetData() + static_cast<size_t>(index) * mKeySize + 4, value, mKeySize - 4u);
}

// [SECTION] Search and evaluation

// Index of the last key whose keyframe is at or below x, for x strictly
// between the first and the last keyframe. Evaluation runs this for every
// joint each frame, so it is branch-free halving: the probe offsets do not
// depend on the comparisons, leaving only a load and a compare on the
// critical path. While every keyframe is below 2^24 the float conversion of
// a keyframe is exact, so keyframe <= x is keyframe <= trunc(x) (x > 0 here)
// and the compare stays in integers.
u32 AnimTrack::FindLowerKey(u32 count, float keyFrame) const {
    const u8* keys = mKeys.GetData();
    const size_t stride = mKeySize;
    const u8* base = keys;
    u32 lower = 0;
    u32 n = count;
    // Keys are in rising order, so testing the last keyframe covers the ones before it.
    if (LoadU32(keys + (count - 1) * stride) < (1u << 24)) {
        // The conversion is in range because keyFrame lies between two u32 keyframes.
        const u32 k = static_cast<u32>(keyFrame);
        // With keyframes 0, 10, 20, 30, 40 and x = 25: n = 5 probes key 2 (20, go right), n = 3
        // probes key 3 (30, stay), n = 2 probes key 3 again (stay), and n = 1 ends with lower = 2.
        while (n > 1) {
            const u32 half = n / 2;
            const bool right = LoadU32(base + half * stride) <= k;
            base = right ? base + half * stride : base;
            lower = right ? lower + half : lower;
            n -= half;
        }
    } else {
        while (n > 1) {
            const u32 half = n / 2;
            const bool right = static_cast<float>(LoadU32(base + half * stride)) <= keyFrame;
            base = right ? base + half * stride : base;
            lower = right ? lower + half : lower;
            n -= half;
        }
    }
    return lower;
}

AnimTrack::Span AnimTrack::Locate(u32 count, float keyFrame, u32& lower) const {
    const u8* keys = mKeys.GetData();
    const u32 last = count - 1;
    // Written as a negated "less than" so that a NaN keyframe also lands here and gets the last
    // key, instead of reaching the search, whose integer conversion needs a real number. Needs
    // count > 0, or last would wrap.
    if (!(keyFrame < static_cast<float>(LoadU32(keys + static_cast<size_t>(last) * mKeySize)))) {
        lower = last;
        return kSpanAfter;
    }
    if (!(keyFrame > static_cast<float>(LoadU32(keys)))) {
        lower = 0;
        return kSpanBefore;
    }
    lower = FindLowerKey(count, keyFrame);
    return kSpanBetween;
}

bool AnimTrack::FindKeys(float keyFrame, i32& lower, i32& upper) const {
    lower = -1;
    upper = -1;
    const u32 count = GetKeyCount();
    if (count == 0) {
        return false;
    }
    // Locate gives a single index. It becomes lower after the last key and upper before the first,
    // and the side without a key keeps its -1.
    u32 found = 0;
    switch (Locate(count, keyFrame, found)) {
        case kSpanAfter:
            lower = static_cast<i32>(found);
            break;
        case kSpanBefore:
            upper = 0;
            break;
        case kSpanBetween:
            lower = static_cast<i32>(found);
            upper = static_cast<i32>(found + 1);
            break;
    }
    return true;
}

// Needs count > 0, since the final clamp uses count - 1.
u32 AnimTrack::DenseIndex(u32 count, float keyFrame) const {
    const u32 k = FloatToU32(keyFrame);
    if (k <= mFirstKeyFrame) {
        return 0;
    }
    // For a track dense over 10 to 14 with five keys, k = 12 gives index 2 and k = 20 is held at
    // 14, giving index 4. The clamp to the count covers a block with fewer keys than the range
    // promises.
    const u32 index = (k < mLastKeyFrame ? k : mLastKeyFrame) - mFirstKeyFrame;
    return index < count ? index : count - 1;
}

bool AnimTrack::EvaluateLinear(float keyFrame, u8 keyType, float* out) const {
    const u32 count = GetKeyCount();
    // The type check also protects the caller's buffer: out has room for just the components of
    // the type asked for.
    if (mKeyType != keyType || count == 0) {
        return false;
    }
    // Dense tracks return the stored key as it is, without blending between neighbours.
    if (IsDense()) {
        ReadValue(DenseIndex(count, keyFrame), out);
        return true;
    }
    u32 lower = 0;
    // Outside the keys, or exactly on an end, the nearest end key is held; there is no
    // extrapolation.
    if (Locate(count, keyFrame, lower) != kSpanBetween) {
        ReadValue(lower, out);
        return true;
    }
    const u8* a = mKeys.GetData() + static_cast<size_t>(lower) * mKeySize;
    const u8* b = a + mKeySize;
    const float ta = static_cast<float>(LoadU32(a));
    const float tb = static_cast<float>(LoadU32(b));
    // Between keyframes 10 and 20, a keyframe of 12.5 gives t = 2.5 * 0.1 = 0.25, so a value going
    // from 4 to 8 comes out as 5.
    const float t = (keyFrame - ta) * Math::SafeInverse(tb - ta);
    float va[kMaxComponents];
    float vb[kMaxComponents];
    std::memcpy(va, a + 4, mKeySize - 4u);
    std::memcpy(vb, b + 4, mKeySize - 4u);
    const u32 n = GetComponentCount();
    for (u32 i = 0; i < n; ++i) {
        out[i] = va[i] + t * (vb[i] - va[i]);
    }
    return true;
}

bool AnimTrack::EvaluateVector3(float keyFrame, Vector3& out) const {
    float v[3];
    if (!EvaluateLinear(keyFrame, kKeyVector3, v)) {
        return false;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool AnimTrack::EvaluateFloat(float keyFrame, float& out) const {
    return EvaluateLinear(keyFrame, kKeyFloat, &out);
}

bool AnimTrack::EvaluateVector2(float keyFrame, Vector2& out) const {
    float v[2];
    if (!EvaluateLinear(keyFrame, kKeyVector2, v)) {
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

bool AnimTrack::EvaluateVector4(float keyFrame, Vector4& out) const {
    float v[4];
    if (!EvaluateLinear(keyFrame, kKeyVector4, v)) {
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool AnimTrack::EvaluateQuaternion(float keyFrame, Quaternion& out) const {
    const u32 count = GetKeyCount();
    if (mKeyType != kKeyQuaternion || count == 0) {
        return false;
    }
    float a[4];
    u32 lower = 0;
    if (IsDense()) {
        lower = DenseIndex(count, keyFrame);
    }
    // The dense test comes first so that Locate is not run and cannot overwrite the index
    // DenseIndex put in lower.
    if (IsDense() || Locate(count, keyFrame, lower) != kSpanBetween) {
        ReadValue(lower, a);
        out = {a[0], a[1], a[2], a[3]};
        return true;
    }
    const u8* ka = mKeys.GetData() + static_cast<size_t>(lower) * mKeySize;
    const u8* kb = ka + mKeySize;
    const float ta = static_cast<float>(LoadU32(ka));
    const float tb = static_cast<float>(LoadU32(kb));
    const float t = (keyFrame - ta) * Math::SafeInverse(tb - ta);
    float b[4];
    std::memcpy(a, ka + 4, 16);
    std::memcpy(b, kb + 4, 16);
    float q[4];
    SlerpKeys(a, b, t, q);
    out = {q[0], q[1], q[2], q[3]};
    return true;
}

Quaternion AnimTrack::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    const float fa[4] = {a.x, a.y, a.z, a.w};
    const float fb[4] = {b.x, b.y, b.z, b.w};
    float out[4];
    SlerpKeys(fa, fb, t, out);
    return {out[0], out[1], out[2], out[3]};
}

// [SECTION] Editing

bool AnimTrack::InsertKey(u32 keyFrame, u8 keyType, const float* value) {
    // Refusing a track without a key size also keeps mKeySize - 4u below from wrapping.
    if (mKeyType != keyType || mKeySize == 0) {
        return false;
    }
    const u32 count = GetKeyCount();
    // First key at or after the keyframe; keys are appended most often.
    u32 lo = count;
    // A keyframe past the last key skips the search and keeps lo = count, which inserts at the
    // end.
    if (count > 0 && GetKeyFrame(count - 1) >= keyFrame) {
        lo = 0;
        u32 hi = count;
        while (lo < hi) {
            const u32 mid = lo + (hi - lo) / 2;
            if (GetKeyFrame(mid) < keyFrame) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        // lo is a valid index here, because the last key is at or after the keyframe and so the
        // search stops on an existing key.
        if (GetKeyFrame(lo) == keyFrame) {
            return false;
        }
    }
    u8 key[4 + kMaxComponents * 4];
    std::memcpy(key, &keyFrame, 4);
    std::memcpy(key + 4, value, mKeySize - 4u);
    // Grow by half again, so keys added one by one do not copy the block
    // each time.
    const u32 size = mKeys.GetSize();
    // A full block of 160 bytes with 16-byte keys asks for 160 + 80 = 240 bytes. If that cannot be
    // had, the exact 176 bytes are tried before giving up.
    if (mKeys.GetCapacity() - size < mKeySize) {
        const u64 wanted = static_cast<u64>(size) + (size / 2 > mKeySize ? size / 2 : mKeySize);
        if ((wanted > UINT32_MAX || !mKeys.Reserve(static_cast<u32>(wanted))) && !mKeys.Reserve(size + mKeySize)) {
            return false;
        }
    }
    if (!mKeys.Insert(mKeySize, key, lo * mKeySize)) {
        return false;
    }
    // A second key with a different value ends the constant state, so the flag is worked out again
    // after each insertion.
    UpdateConstantFlag();
    return true;
}

bool AnimTrack::InsertVector3Key(u32 keyFrame, const Vector3& value) {
    const float v[3] = {value.x, value.y, value.z};
    return InsertKey(keyFrame, kKeyVector3, v);
}

bool AnimTrack::InsertQuaternionKey(u32 keyFrame, const Quaternion& value) {
    // The normalising is done on a copy; the caller's quaternion is left alone.
    Quaternion q = value;
    q.Normalize();
    const float v[4] = {q.x, q.y, q.z, q.w};
    return InsertKey(keyFrame, kKeyQuaternion, v);
}

bool AnimTrack::InsertFloatKey(u32 keyFrame, float value) {
    return InsertKey(keyFrame, kKeyFloat, &value);
}

bool AnimTrack::InsertVector2Key(u32 keyFrame, const Vector2& value) {
    const float v[2] = {value.x, value.y};
    return InsertKey(keyFrame, kKeyVector2, v);
}

bool AnimTrack::InsertVector4Key(u32 keyFrame, const Vector4& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    return InsertKey(keyFrame, kKeyVector4, v);
}

void AnimTrack::RemoveKey(u32 index) {
    // An index past the end removes nothing, and only the flag is refreshed.
    if (index < GetKeyCount()) {
        mKeys.RemoveRange(index * mKeySize, (index + 1) * mKeySize);
    }
    UpdateConstantFlag();
}

bool AnimTrack::KeysEqual(u32 a, u32 b) const {
    const u32 count = GetKeyCount();
    const u32 n = GetComponentCount();
    if (n == 0 || a >= count || b >= count) {
        return false;
    }
    float va[kMaxComponents];
    float vb[kMaxComponents];
    ReadValue(a, va);
    ReadValue(b, vb);
    for (u32 i = 0; i < n; ++i) {
        // The negated test makes a NaN component count as different, so such keys are not dropped
        // as redundant. Quaternions are compared by component too: q and -q differ here although
        // they are the same rotation.
        if (!(std::fabs(va[i] - vb[i]) < kKeyEpsilon)) {
            return false;
        }
    }
    return true;
}

bool AnimTrack::RemoveRedundantKeys() {
    const u32 count = GetKeyCount();
    if (count > 2) {
        // One pass: key i is compared with the last key kept and the next
        // one, then kept keys slide down over the dropped ones.
        u8* keys = mKeys.GetData();
        const size_t stride = mKeySize;
        u32 kept = 1;
        for (u32 i = 1; i + 1 < count; ++i) {
            // Values 5, 5, 5, 5, 7 keep keys 0, 3 and 4: keys 1 and 2 match both sides, while key
            // 3 stays because the next value is 7. Comparing with the last kept key, not the last
            // one read, stops a slow drift of tiny steps from being dropped as a whole.
            if (KeysEqual(kept - 1, i) && KeysEqual(i, i + 1)) {
                continue;
            }
            if (kept != i) {
                std::memmove(keys + kept * stride, keys + i * stride, stride);
            }
            ++kept;
        }
        // The last key is not visited by the loop, so it is moved down behind the kept ones here,
        // before the block is cut to kept + 1 keys.
        if (kept != count - 1) {
            std::memmove(keys + kept * stride, keys + (count - 1) * stride, stride);
        }
        mKeys.SetSize((kept + 1) * mKeySize);
    }
    UpdateConstantFlag();
    return true;
}

void AnimTrack::UpdateConstantFlag() {
    const u32 count = GetKeyCount();
    // Three or more equal keys do not count as constant until RemoveRedundantKeys has cut them to
    // two. An empty track is not constant either.
    if (count == 1 || (count == 2 && KeysEqual(0, 1))) {
        mFlags = static_cast<u16>(mFlags | kFlagConstant);
    } else {
        mFlags = static_cast<u16>(mFlags & ~kFlagConstant);
    }
}

bool AnimTrack::Scale(float factor) {
    // Scaling the four components would change a quaternion's length, not its angle.
    if (mKeyType == kKeyQuaternion) {
        return false;
    }
    const u32 count = GetKeyCount();
    const u32 n = GetComponentCount();
    for (u32 k = 0; k < count; ++k) {
        float v[kMaxComponents];
        ReadValue(k, v);
        for (u32 i = 0; i < n; ++i) {
            v[i] *= factor;
        }
        WriteValue(k, v);
    }
    return true;
}

bool AnimTrack::UnwrapRotationKeys() {
    const u32 count = GetKeyCount();
    if (mKeyType != kKeyQuaternion || count <= 2) {
        return true;
    }
    constexpr float kTurn = 2.0f * kPi;
    for (u32 k = 1; k < count; ++k) {
        float p[4];
        float c[4];
        // Key k - 1 is read back from the block, so a key rewritten in the previous round is the
        // one the next key is measured against.
        ReadValue(k - 1, p);
        ReadValue(k, c);
        Vector3 before;
        Vector3 angles;
        Quaternion{p[0], p[1], p[2], p[3]}.ToEulerAngles(before);
        Quaternion{c[0], c[1], c[2], c[3]}.ToEulerAngles(angles);
        float* now[3] = {&angles.x, &angles.y, &angles.z};
        const float then[3] = {before.x, before.y, before.z};
        bool changed = false;
        for (u32 i = 0; i < 3; ++i) {
            // In degrees, 170 followed by -170 differs by -340, below -180, so a full turn is
            // added and the angle becomes 190. Each axis is shifted by at most one turn.
            if (*now[i] - then[i] > kPi) {
                *now[i] -= kTurn;
                changed = true;
            } else if (*now[i] - then[i] < -kPi) {
                *now[i] += kTurn;
                changed = true;
            }
        }
        if (changed) {
            Quaternion q;
            Quaternion::SetFromEulerAngles(q, angles.x, angles.y, angles.z);
            const float v[4] = {q.x, q.y, q.z, q.w};
            WriteValue(k, v);
        }
    }
    return true;
}

// [SECTION] Saved form

bool AnimTrack::Save(File& file) const {
    // The chunk holds the key type, the byte count and the raw keys. Flags and the dense range are
    // not written, so a loaded track starts without the dense mark.
    if (!file.BeginWriteChunk()) {
        return false;
    }
    const u32 size = mKeys.GetSize();
    bool ok = file.WriteUInt8(mKeyType) && file.WriteUInt32(size);
    if (ok && size > 0) {
        ok = file.WriteData(mKeys.GetData(), 1, size);
    }
    // The chunk is closed even after a failed write, which is why EndWriteChunk stands before ok
    // in the test.
    return file.EndWriteChunk() && ok;
}

bool AnimTrack::Load(File& file, u8 version) {
    // Flags and range are cleared with the keys; a dense mark left from earlier content would make
    // evaluation index the new keys by position.
    mKeys.SetSize(0);
    mFlags = 0;
    mFirstKeyFrame = 0;
    mLastKeyFrame = 0;
    const u32 at = file.GetPosition();
    const u32 limit = file.GetReadLimit();
    // The first test keeps limit - at from wrapping, and the second leaves room for the chunk size
    // field.
    if (at > limit || limit - at < 4) {
        return false;
    }
    file.BeginReadChunk();
    const u32 size = file.GetChunkSize();
    // The chunk must fit behind its own 4-byte size field. EndReadChunk runs in either case, as
    // LoadKeys may stop partway through.
    const bool ok = size <= limit - at - 4 && LoadKeys(file, version, size);
    file.EndReadChunk();
    if (!ok) {
        mKeys.SetSize(0);
    }
    UpdateConstantFlag();
    return ok;
}

bool AnimTrack::LoadKeys(File& file, u8 version, u32 chunkSize) {
    // 5 bytes are the key type and the byte count that stand before the keys.
    if (chunkSize < 5) {
        return false;
    }
    SetKeyType(file.ReadUInt8());
    const u32 n = file.ReadUInt32();
    if (n > chunkSize - 5) {
        return false;
    }
    // Keys of an unknown type are skipped with the rest of the chunk.
    if (mKeySize == 0 || n == 0) {
        return true;
    }
    const bool narrow = version < kVersionWideKeyFrames;
    // A narrow key is 2 bytes shorter: a Vector3 key takes 14 bytes in the file and 16 in memory,
    // so n = 28 gives two keys and a 32-byte block.
    const u32 stored = narrow ? mKeySize - 2u : mKeySize;
    if (n % stored != 0) {
        return false;
    }
    const u32 count = n / stored;
    if (!Reserve(count)) {
        return false;
    }
    u8* keys = mKeys.GetData();
    if (!narrow) {
        if (file.ReadData(keys, 1, n) != n) {
            return false;
        }
    } else {
        for (u32 k = 0; k < count; ++k) {
            u8* key = keys + static_cast<size_t>(k) * mKeySize;
            // The 16-bit keyframe is widened into the 4-byte field, so the rest of the class sees
            // a single key layout.
            const u32 keyFrame = file.ReadUInt16();
            std::memcpy(key, &keyFrame, 4);
            if (file.ReadData(key + 4, 1, mKeySize - 4u) != mKeySize - 4u) {
                return false;
            }
        }
    }
    // The size is set once the bytes are in place; Load empties the buffer again if a later check
    // fails.
    mKeys.SetSize(count * mKeySize);
    // The search needs keyframes in order; equal neighbours are allowed.
    u32 previous = 0;
    for (u32 k = 0; k < count; ++k) {
        const u32 keyFrame = LoadU32(keys + static_cast<size_t>(k) * mKeySize);
        if (keyFrame < previous) {
            return false;
        }
        previous = keyFrame;
    }
    // The plain integer reads above report no failure themselves, so running past the data is
    // caught here.
    return !file.HasOverrun();
}

// [SECTION] Tracks and references
// [SECTION] Saved form
// [SECTION] Bake

#include "EngineCore/HighLevel/Animation/AnimChannel.h"

#include <utility>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Holds a channel's tracks in two sorted sets, the source set that is saved and the baked set
// derived from it, and keeps a kind mask and a small array of positions beside each. Adding or
// removing a track shifts positions, so the methods that change a set call SetReferences before
// they return to outside callers. Load fills the source set from a chunk with bounds checks, and
// BakeWithin then samples it into the baked set one keyframe at a time.
constexpr u32 kLogLoadSave = 3;
// A track record is at least its kind and its chunk size.
constexpr u32 kMinTrackRecordSize = 8;

}  // namespace

// [SECTION] Tracks and references

AnimChannel::~AnimChannel() {
    Clear();
}

AnimChannel::AnimChannel(const AnimChannel& other) {
    // The result cannot be passed on from a constructor. CopyFrom changes members only after all
    // copying has worked, so a failure leaves the empty defaults; call CopyFrom directly where
    // failure must be noticed.
    CopyFrom(other);
}

bool AnimChannel::CopyTracks(TrackSet& to, const TrackSet& from) {
    to.Clear(false);
    for (u32 i = 0; i < from.GetCount(); ++i) {
        // The keys come in rising order into an empty set, so the track just added is at position
        // i. On failure the target is left half filled, and the caller has to drop it.
        if (!to.Add(from.GetKeyAt(i), AnimTrack()) || !to.GetValueAt(i).CopyFrom(from.GetValueAt(i))) {
            return false;
        }
    }
    return true;
}

bool AnimChannel::CopyFrom(const AnimChannel& other) {
    if (this == &other) {
        return true;
    }
    // Both sets are copied into locals first, as only these steps can return false; the moves
    // below then replace the old tracks together.
    TrackSet source;
    TrackSet baked;
    if (!CopyTracks(source, other.mSource) || !CopyTracks(baked, other.mBaked)) {
        return false;
    }
    mSource = std::move(source);
    mBaked = std::move(baked);
    mSourceKinds = other.mSourceKinds;
    mBakedKinds = other.mBakedKinds;
    SetReferences(mSource, mSourceReferences);
    SetReferences(mBaked, mBakedReferences);
    mName.Set(other.mName);
    return true;
}

void AnimChannel::Clear() {
    mSource.Clear(true);
    mBaked.Clear(true);
    mSourceKinds = 0;
    mBakedKinds = 0;
    SetReferences(mSource, mSourceReferences);
    SetReferences(mBaked, mBakedReferences);
}

void AnimChannel::SetReferences(const TrackSet& set, i8 (&references)[kReferenceCount]) {
    for (u32 i = 0; i < kReferenceCount; ++i) {
        u32 position = 0;
        // Slot i belongs to kind i + 1. A set holding kinds 0, 1 and 3 gives {1, -1, 2}:
        // translation at position 1, no rotation, scale at position 2. At most 16 kinds are held,
        // so a position fits an i8.
        references[i] = set.Find(i + 1, &position) ? static_cast<i8>(position) : static_cast<i8>(-1);
    }
}

const AnimTrack* AnimChannel::Referenced(const TrackSet& set, const i8 (&references)[kReferenceCount], u32 kind) {
    // Kind 0 has to be ruled out before kind - 1 is used as an array index.
    if (kind < 1 || kind > kReferenceCount || references[kind - 1] < 0) {
        return nullptr;
    }
    return &set.GetValueAt(static_cast<u32>(references[kind - 1]));
}

AnimTrack* AnimChannel::GetSourceTrack(u32 kind) {
    // The cast only takes off the const added by the shared helper; mSource is not const in this
    // method.
    return const_cast<AnimTrack*>(Referenced(mSource, mSourceReferences, kind));
}

const AnimTrack* AnimChannel::GetSourceTrack(u32 kind) const {
    return Referenced(mSource, mSourceReferences, kind);
}

const AnimTrack* AnimChannel::GetBakedTrack(u32 kind) const {
    return Referenced(mBaked, mBakedReferences, kind);
}

AnimTrack* AnimChannel::FindSourceTrack(u32 kind) {
    u32 position = 0;
    return mSource.Find(kind, &position) ? &mSource.GetValueAt(position) : nullptr;
}

const AnimTrack* AnimChannel::FindSourceTrack(u32 kind) const {
    u32 position = 0;
    return mSource.Find(kind, &position) ? &mSource.GetValueAt(position) : nullptr;
}

bool AnimChannel::AddTrack(u32 kind) {
    // The range test comes first because the kind is used as a shift count for the 16-bit mask
    // below. Mask and references change only after Add has worked.
    if (kind >= kKindLimit || mSource.Find(kind, nullptr) || !mSource.Add(kind, AnimTrack())) {
        return false;
    }
    mSourceKinds = static_cast<u16>(mSourceKinds | (1u << kind));
    SetReferences(mSource, mSourceReferences);
    return true;
}

void AnimChannel::RemoveTrack(u32 kind) {
    if (kind < kKindLimit) {
        mSourceKinds = static_cast<u16>(mSourceKinds & ~(1u << kind));
        mBakedKinds = static_cast<u16>(mBakedKinds & ~(1u << kind));
    }
    mSource.Remove(kind);
    // The baked track goes along with its source, so no baked track outlives the keys it was made
    // from.
    mBaked.Remove(kind);
    SetReferences(mSource, mSourceReferences);
    SetReferences(mBaked, mBakedReferences);
}

void AnimChannel::RemoveTrackAt(u32 position) {
    if (position < mSource.GetCount()) {
        // Positions in the two sets can differ, so the position is turned into a kind, which is
        // valid for both.
        RemoveTrack(mSource.GetKeyAt(position));
    }
}

u32 AnimChannel::GetMemorySize() const {
    u32 size = 0;
    for (u32 i = 0; i < mSource.GetCount(); ++i) {
        size += mSource.GetValueAt(i).GetDataSize();
    }
    return size;
}

bool AnimChannel::ScaleTranslations(float factor) {
    AnimTrack* track = FindSourceTrack(kKindTranslation);
    return track == nullptr || track->Scale(factor);
}

bool AnimChannel::RemoveRedundantKeys() {
    bool ok = true;
    for (u32 i = 0; i < mSource.GetCount(); ++i) {
        // The call comes first so that the remaining tracks are still cleaned after one has
        // failed.
        ok = mSource.GetValueAt(i).RemoveRedundantKeys() && ok;
    }
    return ok;
}

// [SECTION] Saved form

bool AnimChannel::Save(File& file) const {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt32(mSource.GetCount());
    for (u32 i = 0; ok && i < mSource.GetCount(); ++i) {
        ok = file.WriteUInt32(mSource.GetKeyAt(i)) && mSource.GetValueAt(i).Save(file);
    }
    // The chunk is ended even after a failed write, to match BeginWriteChunk.
    return file.EndWriteChunk() && ok;
}

bool AnimChannel::SkipTrackChunk(File& file) const {
    const u32 at = file.GetPosition();
    const u32 limit = file.GetReadLimit();
    // The first test keeps limit - at from wrapping; the second makes sure the chunk size itself
    // can be read.
    if (at > limit || limit - at < 4) {
        return false;
    }
    file.BeginReadChunk();
    // The four bytes of the size field are taken off as well: at position 100 with the limit at
    // 120, a chunk of up to 16 bytes fits.
    const bool fits = file.GetChunkSize() <= limit - at - 4;
    file.EndReadChunk();
    return fits;
}

bool AnimChannel::Load(File& file, u8 version) {
    const u32 at = file.GetPosition();
    const u32 limit = file.GetReadLimit();
    if (at > limit || limit - at < 4) {
        return false;
    }
    file.BeginReadChunk();
    const u32 size = file.GetChunkSize();
    // A chunk must lie within the read limit and have room for the track count. The lower bound
    // also keeps size - 4 below from wrapping.
    bool ok = size <= limit - at - 4 && size >= 4;
    if (ok) {
        const u32 count = file.ReadUInt32();
        // A chunk of 28 bytes has 24 after the count, so it can hold at most 3 records.
        ok = count <= (size - 4) / kMinTrackRecordSize;
        for (u32 i = 0; ok && i < count; ++i) {
            const u32 kind = file.ReadUInt32();
            // Of two records with the same kind the first is kept. The test also means that
            // AddTrack below can fail only for lack of memory.
            if (kind >= kKindLimit || mSource.Find(kind, nullptr)) {
                Log::WarningF(kLogLoadSave, "Skipped animation track of kind %u in channel '%s'", kind,
                              mName.GetText());
                ok = SkipTrackChunk(file);
                continue;
            }
            ok = AddTrack(kind) && FindSourceTrack(kind)->Load(file, version);
        }
    }
    // Runs on failure too, so that every chunk begun is ended. Tracks read before a failure stay
    // in the channel, and the caller decides whether to drop it.
    file.EndReadChunk();
    return ok && !file.HasOverrun();
}

// [SECTION] Bake

void AnimChannel::FreeBaked() {
    mBaked.Clear(true);
    mBakedKinds = 0;
    SetReferences(mBaked, mBakedReferences);
}

void AnimChannel::Bake() {
    // Three tracks of at most 65536 keys each cannot use this up, so the budget never stops a
    // single channel's bake.
    u32 keysLeft = UINT32_MAX;
    BakeWithin(keysLeft);
}

bool AnimChannel::BakeWithin(u32& keysLeft) {
    mBaked.Clear(false);
    mBakedKinds = 0;
    bool within = true;
    for (u32 kind = kKindTranslation; within && kind <= kKindScale; ++kind) {
        const u8 keyType = kind == kKindRotation ? AnimTrack::kKeyQuaternion : AnimTrack::kKeyVector3;
        const AnimTrack* source = GetSourceTrack(kind);
        // The key count is tested before the span is computed, so the first and last keys exist
        // there. The key type must match the kind because BakeTrack picks its evaluator by kind.
        if (source == nullptr || source->GetKeyType() != keyType || source->GetKeyCount() <= 2 ||
            source->IsConstant() || source->IsDense()) {
            continue;
        }
        // Both ends count: keys from 10 to 40 span 31 keyframes. The sum is 64-bit because a range
        // from 0 to the largest u32 would wrap to 0.
        const u64 span = static_cast<u64>(source->GetKeyFrame(source->GetKeyCount() - 1)) - source->GetKeyFrame(0) + 1;
        // With 100 keys left, a span of 31 leaves 69, and a following span of 80 ends the bake. A
        // track over the per-track limit does not end it: it goes to BakeTrack, which warns and
        // refuses it, and no keys are charged.
        if (span <= kMaxBakedKeyFrames && span > keysLeft) {
            within = false;
        } else if (BakeTrack(kind, *source)) {
            keysLeft -= static_cast<u32>(span);
        }
    }
    // BakeTrack leaves the references alone, so they are set here, also when the budget ended the
    // loop early.
    SetReferences(mBaked, mBakedReferences);
    return within;
}

bool AnimChannel::BakeTrack(u32 kind, const AnimTrack& source) {
    const u32 first = source.GetKeyFrame(0);
    const u32 last = source.GetKeyFrame(source.GetKeyCount() - 1);
    const u64 span = static_cast<u64>(last) - first + 1;
    if (span > kMaxBakedKeyFrames) {
        Log::WarningF(kLogLoadSave, "Animation track of kind %u in channel '%s' spans %llu keyframes: not baked",
                      kind, mName.GetText(), static_cast<unsigned long long>(span));
        return false;
    }
    u32 position = 0;
    // The new track's position is looked up because the set is sorted. No track is added after
    // this, so the reference to the track holds through the loop.
    if (!mBaked.Add(kind, AnimTrack()) || !mBaked.Find(kind, &position)) {
        return false;
    }
    AnimTrack& baked = mBaked.GetValueAt(position);
    baked.SetKeyType(source.GetKeyType());
    bool ok = baked.Reserve(static_cast<u32>(span));
    // The counter is 64-bit so that the loop still ends when last is the largest u32.
    for (u64 k = first; ok && k <= last; ++k) {
        const u32 keyFrame = static_cast<u32>(k);
        const float at = static_cast<float>(keyFrame);
        if (kind == kKindRotation) {
            Quaternion q;
            ok = !source.EvaluateQuaternion(at, q) || baked.InsertQuaternionKey(keyFrame, q);
        } else {
            Vector3 v;
            ok = !source.EvaluateVector3(at, v) || baked.InsertVector3Key(keyFrame, v);
        }
    }
    if (!ok) {
        // Removes the half-filled track. Its mask bit is not set yet, so mask and set still agree.
        mBaked.RemoveAt(position);
        return false;
    }
    baked.SetDense(first, last);
    mBakedKinds = static_cast<u16>(mBakedKinds | (1u << kind));
    return true;
}

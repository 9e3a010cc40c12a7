#pragma once

// AnimChannel: the animation of one joint (or of the object itself) inside
// a clip. It holds at most one source track per kind 0-15, read from and
// saved to the clip file, and a baked set derived from them (one key per
// keyframe) that is never saved. Kinds 1 translation, 2 rotation and 3
// scale have a reference per set: the position of that kind's track in its
// set, so the references stay right when the clip moves its channels.
//
// Channel chunk: u32 chunk size, u32 track count, then per track its u32
// kind and its track chunk, in rising kind order.

#include "EngineCore/HighLevel/Animation/AnimTrack.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class File;

class AnimChannel {
public:
    enum Kind : u32 {
        kKindTranslation = 1,
        kKindRotation = 2,
        kKindScale = 3,
    };
    // Kinds fit a 16-bit mask.
    static constexpr u32 kKindLimit = 16;
    // The longest range a bake covers, in keyframes.
    static constexpr u32 kMaxBakedKeyFrames = 65536;

    AnimChannel() = default;
    ~AnimChannel();
    // Copies are deep (see CopyFrom); a copy that cannot get its memory is
    // left empty. Moving keeps the tracks where they are.
    AnimChannel(const AnimChannel& other);
    AnimChannel(AnimChannel&& other) noexcept = default;
    AnimChannel& operator=(const AnimChannel&) = delete;
    AnimChannel& operator=(AnimChannel&&) = delete;

    // Copies the masks, both sets with their key bytes and the name; false
    // (and this channel unchanged) when memory runs out.
    bool CopyFrom(const AnimChannel& other);
    // Destroys every track of both sets.
    void Clear();

    const String& GetName() const { return mName; }
    void SetName(const String& name) { mName.Set(name); }

    // An empty track of a kind below 16 in the source set; false when the
    // kind is held already, out of range or memory runs out.
    bool AddTrack(u32 kind);
    void RemoveTrack(u32 kind);
    void RemoveTrackAt(u32 position);

    // Bit (1 << kind) for each kind held.
    u16 GetSourceKinds() const { return mSourceKinds; }
    u16 GetBakedKinds() const { return mBakedKinds; }
    u32 GetSourceTrackCount() const { return mSource.GetCount(); }
    u32 GetSourceKindAt(u32 position) const { return mSource.GetKeyAt(position); }
    AnimTrack* GetSourceTrackAt(u32 position) { return &mSource.GetValueAt(position); }
    const AnimTrack* GetSourceTrackAt(u32 position) const { return &mSource.GetValueAt(position); }
    // The source track of any kind, or null.
    AnimTrack* FindSourceTrack(u32 kind);
    const AnimTrack* FindSourceTrack(u32 kind) const;
    // The referenced tracks of kinds 1-3; null for other kinds and absent
    // tracks.
    AnimTrack* GetSourceTrack(u32 kind);
    const AnimTrack* GetSourceTrack(u32 kind) const;
    const AnimTrack* GetBakedTrack(u32 kind) const;

    // Key bytes of the source tracks.
    u32 GetMemorySize() const;
    // Scales the translation track; true when there is none.
    bool ScaleTranslations(float factor);
    bool RemoveRedundantKeys();

    bool Save(File& file) const;
    // Reads a channel chunk into this (new, empty) channel. A record of a
    // kind 16 or above, or of a kind already read, is skipped. False when
    // the chunk or one of its tracks is corrupted or memory runs out.
    bool Load(File& file, u8 version);

    // Rebuilds the baked set: a dense copy of each translation, rotation and
    // scale track of more than two keys that is neither constant nor dense,
    // over at most kMaxBakedKeyFrames keyframes.
    void Bake();
    // Bake within a number of keys, lowered by the keys baked. False, with
    // the tracks of this and later kinds left unbaked, when a track would
    // take more than are left.
    bool BakeWithin(u32& keysLeft);
    void FreeBaked();

private:
    using TrackSet = SortedHashTable<u32, AnimTrack, kMemoryTagAnimations>;
    static constexpr u32 kReferenceCount = 3;

    static void SetReferences(const TrackSet& set, i8 (&references)[kReferenceCount]);
    static const AnimTrack* Referenced(const TrackSet& set, const i8 (&references)[kReferenceCount], u32 kind);
    static bool CopyTracks(TrackSet& to, const TrackSet& from);
    bool BakeTrack(u32 kind, const AnimTrack& source);
    bool SkipTrackChunk(File& file) const;

    u16 mSourceKinds = 0;
    u16 mBakedKinds = 0;
    TrackSet mSource;
    TrackSet mBaked;
    i8 mSourceReferences[kReferenceCount] = {-1, -1, -1};
    i8 mBakedReferences[kReferenceCount] = {-1, -1, -1};
    String mName;
};

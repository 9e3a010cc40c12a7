#pragma once

// SoundController: an object's sound controller. It refers to one sound
// bank and plays the bank's sounds by index on channels of the kernel's
// sound device, remembering each index's channel (-1: none) so the sound
// can be paused, resumed, stopped, re-tuned or asked about. Spatialised
// (flag 0x2), sounds play at the owner's global position with the
// controller's rolloff factor and reference distance and follow the owner;
// otherwise they play relative to the listener.
//
// Chunk: bank name (String, empty for none), then from object file version
// 42 the flags (u32), reference distance and rolloff factor (floats).
//
// The operations the object calls (update, stop, moves, copies) are
// virtual so tests can watch the object's call order.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class File;
class Object;
class SNDDevice;
class SoundBank;
class Transform;

class SoundController {
public:
    enum : u32 { kFlagSpatialized = 0x2 };
    // Object file version from which the chunk holds flags and distances.
    static constexpr u32 kSettingsVersion = 42;

    SoundController() = default;
    // Releases the bank; the channels are not stopped.
    virtual ~SoundController();
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    Object* GetOwner() const { return mOwner; }
    // Remembers the owner and its transform. A template so that this folder
    // needs no object header: the object, which includes this one, sets
    // itself as owner where its type is complete.
    template <class Owner>
    void SetOwner(Owner* owner) {
        mOwner = owner;
        mOwnerTransform = owner != nullptr ? &owner->GetTransform() : nullptr;
    }

    // The same bank changes nothing; the remembered channels are kept.
    void SetSoundBank(SoundBank* bank);
    SoundBank* GetSoundBank() const { return mBank; }

    // Starts the sound at index, or resumes it with this volume and
    // looping when paused; a sound still playing is left alone.
    void Play(u32 index, float volume, bool loop, float priority);
    void Pause(u32 index);
    void Resume(u32 index);
    void Stop(u32 index);
    void SetVolume(u32 index, float volume);
    void SetPitch(u32 index, float pitch);
    void SetPlaybackProgress(u32 index, float fraction);
    bool IsPlaying(u32 index) const;
    bool IsPaused(u32 index) const;
    float GetPlaybackProgress(u32 index) const;

    u32 GetFlags() const { return mFlags; }
    bool IsSpatialized() const { return (mFlags & kFlagSpatialized) != 0; }
    // Sounds already playing keep the distances they started with.
    void SetSpatialized(bool on);
    float GetRolloffFactor() const { return mRolloffFactor; }
    float GetReferenceDistance() const { return mReferenceDistance; }
    // A value within 1e-6 of the stored one changes nothing.
    void SetRolloffFactor(float factor);
    void SetReferenceDistance(float distance);
    // The channel remembered for an index, -1 when none.
    i32 GetChannel(u32 index) const;
    u32 GetChannelCount() const { return mChannels.GetCount(); }

    // Forgets the channels that no longer play.
    virtual void Update(float dt);
    // Stops and forgets every remembered channel.
    virtual void StopAll();
    // Moves the playing channels to the owner's position (spatialised).
    virtual void OnTransformChanged();
    // Takes other's bank, spatialisation and distances.
    virtual void CopyFrom(const SoundController* other);

    bool Save(File& file) const;
    // False only when the chunk cannot be opened (does not fit the file).
    bool Load(File& file, u32 version);
    // Adds the bank {18, name} and its sounds.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly) const;

private:
    // The device when it takes channel calls at all.
    static SNDDevice* Device();
    // Grows the channel array with -1 to cover index; false when it cannot.
    bool Cover(u32 index);
    // The index's channel when the bank covers the index (growing the
    // array), else -1.
    i32 ChannelToUse(u32 index);
    // The index's channel for the queries, which do not grow the array.
    i32 ChannelToAsk(u32 index) const;
    Vector3 OwnerPosition() const;

    Object* mOwner = nullptr;
    const Transform* mOwnerTransform = nullptr;
    SoundBank* mBank = nullptr;
    u32 mFlags = 0;
    Array<i32, kMemoryTagSounds> mChannels;
    float mReferenceDistance = 1.0f;
    float mRolloffFactor = 1.0f;
};

#pragma once

// SceneMusicPlayer: a scene's numbered music list, saved with the scene,
// and the player that streams one of them on a music channel of the sound
// device, crossfading linearly to the next and ramping its volume. The
// player is steady when the current and incoming music are the same (both
// null: silence) and crossfading otherwise. Channels are -1 when none.
//
// Music section: u8 version (1), u32 count, then count names (u32 length
// and bytes); an empty name leaves its index empty.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"

class File;
class Scene;
class SNDMusic;

class SceneMusicPlayer {
public:
    static constexpr u8 kSectionVersion = 1;

    SceneMusicPlayer() = default;
    virtual ~SceneMusicPlayer();
    SceneMusicPlayer(const SceneMusicPlayer&) = delete;
    SceneMusicPlayer& operator=(const SceneMusicPlayer&) = delete;

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }

    // ---- list
    // Null when the index holds nothing.
    SNDMusic* GetMusic(i32 index) const;
    // Stores the music (not null) under the index, with its own reference.
    void SetMusic(u32 index, SNDMusic* music);
    u32 GetMusicCount() const { return mList.GetCount(); }
    u32 GetIndexAt(u32 position) const { return mList.GetKeyAt(position); }

    // ---- playing
    // The list's music at index (none: fade out).
    void Play(i32 index, float fadeTime, float startPosition);
    // Crossfades to the music (null: fade out) over fadeTime seconds;
    // startPosition is a fraction of its length.
    void PlayMusic(SNDMusic* music, float fadeTime, float startPosition);
    // Moves the volume toward target over rampTime seconds of updates.
    void SetVolume(float target, float rampTime);
    // Pauses or resumes the current channel only.
    void SetPaused(bool pause);
    // Played fraction of the incoming channel, else the current one.
    float GetPlaybackProgress() const;

    float GetVolume() const { return mVolume; }
    SNDMusic* GetCurrentMusic() const { return mCurrent; }
    SNDMusic* GetIncomingMusic() const { return mIncoming; }
    i32 GetCurrentChannel() const { return mCurrentChannel; }
    i32 GetIncomingChannel() const { return mIncomingChannel; }
    float GetCrossfadeElapsed() const { return mElapsed; }
    bool IsSteady() const { return mCurrent == mIncoming; }

    // ---- scene calls
    // Reset, then the list is emptied.
    virtual void Clear();
    // Stops both channels and drops the playing state; the list stays.
    virtual void Reset();
    // Advances the volume ramp and the crossfade by the frame's time.
    virtual void Update(float frameTime);
    // Appends {13, name} of every listed music not listed yet (type
    // 0x7FFFFFFF or 13), then each music's own dependencies; true when
    // something was appended.
    virtual bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly);
    // Clear, then the other's list at positions 0, 1, ...
    void CopyFrom(const SceneMusicPlayer& other);
    // Releases both music and the list; the channels are left alone.
    void ClearList();

    // The section's content at the file's position.
    bool Load(File& file);
    bool Save(File& file) const;

private:
    using MusicList = SortedHashTable<u32, SNDMusic*, kMemoryTagSounds>;

    Scene* mScene = nullptr;
    MusicList mList;
    SNDMusic* mCurrent = nullptr;
    i32 mCurrentChannel = -1;
    SNDMusic* mIncoming = nullptr;
    i32 mIncomingChannel = -1;
    float mCrossfadeDuration = 0.5f;
    float mElapsed = 0.0f;
    float mVolume = 0.0f;
    float mTargetVolume = 1.0f;
    float mRampTime = 0.5f;
};

#pragma once

// MOVPlayer: the kernel's movie player. Its thread advances every movie
// resource whose texture exists; it finds or opens movies for the script
// API and the game; full-screen movies play either as movie resources or,
// with overlayMode set, through the platform's overlay player.
//
// Lock order: a movie's decoder mutex, then the thread's list mutex.

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/FramePassGate.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"

class MOVMovie;

namespace Platform {
class OverlayPlayer;
}

// Ticks the registered movies until none is left. Holds no reference.
class MOVPlayerThread : public Thread {
public:
    MOVPlayerThread();
    ~MOVPlayerThread() override;

    i32 Run() override;
    // Ticks every movie under the list mutex; false for an empty list.
    bool Tick(float dt);

    // Adds (once) and starts the thread when it is not running or leaving.
    void AddMovie(MOVMovie* movie);
    void RemoveMovie(MOVMovie* movie);
    bool HasMovie(const MOVMovie* movie);
    u32 GetMovieCount();
    // The movie at that place in the list, or null.
    MOVMovie* GetMovieAt(u32 index);
    // Sets the stop byte and waits for the body to return.
    void StopAndWait();
    // Passes the body has made since it was constructed.
    u32 GetPassCount() const { return mPasses.load(std::memory_order_acquire); }
    // Locked, the body makes one pass when RunFramePass asks for it.
    void SetFrameLocked(bool locked) { mFramePasses.SetLocked(locked); }
    void RunFramePass() { mFramePasses.RunPass(*this); }

private:
    bool GrowList();

    std::atomic<u8> mStop{0};
    std::atomic<u8> mLeaving{0};
    std::atomic<u32> mPasses{0};
    FramePassGate mFramePasses;
    Mutex mListMutex;
    Mutex mStartMutex;
    MOVMovie** mMovies = nullptr;
    u32 mCount = 0;
    u32 mCapacity = 0;
};

class MOVPlayer {
public:
    // Indexes of the flag bytes.
    static constexpr u32 kFlagUsesOverlay = 0;
    static constexpr u32 kFlagOverlayUntracked = 1;

    // Without a seam the platform's overlay player is used.
    explicit MOVPlayer(Platform::OverlayPlayer* overlay = nullptr, u8 overlayMode = 0);
    virtual ~MOVPlayer();
    MOVPlayer(const MOVPlayer&) = delete;
    MOVPlayer& operator=(const MOVPlayer&) = delete;

    // The player's current frame, or null.
    virtual void* GetCurrentFrame() { return nullptr; }

    // [0] overlayMode: movies play through the platform overlay player;
    // [1] overlayUntracked: the game does not keep an overlay movie's name.
    const u8* GetFlags() const { return mFlags; }
    bool UsesOverlay() const { return mFlags[kFlagUsesOverlay] != 0; }
    bool IsOverlayUntracked() const { return mFlags[kFlagOverlayUntracked] != 0; }

    // Movies the thread ticks, without references.
    void AddMovie(MOVMovie* movie);
    void RemoveMovie(MOVMovie* movie);
    MOVPlayerThread& GetThread() { return mThread; }

    // How a movie reaches the sound device's stream channels; installed by
    // the service maker (the sound folder includes this one).
    using SoundAdd = bool (*)(MOVMovie* movie);
    using SoundRemove = void (*)(MOVMovie* movie);
    void SetSoundLink(SoundAdd add, SoundRemove remove) {
        mSoundAdd = add;
        mSoundRemove = remove;
    }
    bool AddSoundMovie(MOVMovie* movie) { return mSoundAdd != nullptr && mSoundAdd(movie); }
    void RemoveSoundMovie(MOVMovie* movie) {
        if (mSoundRemove != nullptr) {
            mSoundRemove(movie);
        }
    }

    // True while the overlay movie exists.
    virtual bool IsOverlayPlaying();
    // Plays a movie file through the overlay player; false when one runs
    // already or the player refuses.
    virtual bool PlayOverlay(const String& name);
    // Stops and destroys the overlay movie.
    virtual void StopOverlay();
    // Speed 0 or normal.
    virtual void SetOverlayPaused(bool paused);

    // The movie resource of that name in the current resource folder,
    // found or loaded, with a reference for the caller; null when none.
    virtual MOVMovie* LoadMovie(const String& path);
    // A movie opened from a path or URL, with a reference for the caller;
    // null when it cannot be opened.
    virtual MOVMovie* OpenMovie(const String& name);
    // Called by each game every frame and at its reset: nothing to do.
    virtual void Update() {}
    virtual void StopAll() {}

protected:
    u8 mFlags[2] = {0, 0};

private:
    Platform::OverlayPlayer* Overlay() const;

    MOVPlayerThread mThread;
    Platform::OverlayPlayer* mOverlay = nullptr;
    SoundAdd mSoundAdd = nullptr;
    SoundRemove mSoundRemove = nullptr;
    // The overlay movie.
    u8 mConnected = 0;
    u8 mContext = 0;
    u8 mEvents = 0;
    u8 mStarted = 0;
    i32 mAudioOutput = -1;
    i32 mVideoOutput = -1;
};

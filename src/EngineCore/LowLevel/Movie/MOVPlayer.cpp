/*
 * Advances movies on a background thread and plays full-screen movies through a platform overlay
 * player. AddMovie registers a movie and starts the thread, whose loop ticks the list until it is
 * empty and then ends itself; the next AddMovie starts it again. One mutex guards the list and a
 * second one makes starts take turns, while atomic flags carry the stop and leaving signals. The
 * overlay half is a small state machine: PlayOverlay records each step that succeeded, StopOverlay
 * undoes just those, and IsOverlayPlaying polls for the end.
 */
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"

#include <unistd.h>

#include <cstdio>

#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Movie/MOVGraphicsLink.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "Platform/PlatformOverlayPlayer.h"

//  [SECTION] thread
//  [SECTION] movie list
//  [SECTION] resources
//  [SECTION] overlay movies

// [SECTION] thread

MOVPlayerThread::MOVPlayerThread() {
    SetName("MOVPlayerThread");
    SetProcessorHint(4);
    mListMutex.Init();
    mStartMutex.Init();
    mCapacity = 32;
    mMovies = static_cast<MOVMovie**>(MEM_ALLOC(mCapacity * sizeof(MOVMovie*), kMemoryTagMovies));
    // With capacity 0 the first AddMovie finds the list full and GrowList makes a fresh
    // allocation, so a failure here only postpones the request.
    if (mMovies == nullptr) {
        mCapacity = 0;
    }
}

// The thread must have ended before the list is freed, because Run reads it. The size given to
// Free follows mCapacity, so that field has to match the block at all times.
MOVPlayerThread::~MOVPlayerThread() {
    StopAndWait();
    if (mMovies != nullptr) {
        Memory::Free(mMovies, mCapacity * static_cast<u32>(sizeof(MOVMovie*)));
    }
    mListMutex.Destroy();
    mStartMutex.Destroy();
}

// Must not be called from the movie thread, which would wait for itself, nor with the list mutex
// held, which Run may need to finish its pass.
void MOVPlayerThread::StopAndWait() {
    mStop.store(1, std::memory_order_release);
    while (IsRunning()) {
        usleep(1000);
    }
}

i32 MOVPlayerThread::Run() {
    // The stop byte was cleared by AddMovie before the start, so a stop
    // asked for at once is not lost.
    Timer timer;
    timer.Reset();
    while (mStop.load(std::memory_order_acquire) == 0) {
        // Without a turn the loop only polls. It still goes back to the mStop test, so a stop
        // request ends the thread between passes too.
        if (!mFramePasses.TakeTurn()) {
            usleep(50);
            continue;
        }
        // The timer is reset right after each reading, so dt spans the whole time since the
        // previous pass, sleeps included.
        timer.Update();
        const float dt = static_cast<float>(timer.GetElapsedSeconds());
        timer.Reset();
        {
            // The exit is decided under the list mutex, so a movie added
            // meanwhile sees the thread leaving and restarts it.
            LockGuard guard(mListMutex);
            if (!Tick(dt)) {
                mLeaving.store(1, std::memory_order_release);
                mStop.store(1, std::memory_order_release);
            }
        }
        mPasses.fetch_add(1, std::memory_order_acq_rel);
        mFramePasses.EndPass();
        if (mStop.load(std::memory_order_acquire) == 0) {
            usleep(1000);
        }
    }
    return 0;
}

bool MOVPlayerThread::Tick(float dt) {
    // Called with the list mutex held.
    for (u32 i = 0; i < mCount; ++i) {
        MOVMovie* movie = mMovies[i];
        // A movie with no frame rate is skipped but still counts as registered, so it keeps the
        // thread alive.
        if (movie->GetFramesPerSecond() > 0.0f) {
            movie->Tick(dt);
        }
    }
    return mCount != 0;
}

// [SECTION] movie list

bool MOVPlayerThread::GrowList() {
    // Called with the list mutex held. Capacity goes 0 to 4, doubles up to 1024, then rises by
    // 1024: 32, 64, ... 1024, 2048, 3072. A capacity of 600 would double to 1200 and is cut to
    // 1024 below.
    u32 next = mCapacity < 4 ? 4 : (mCapacity < 1024 ? mCapacity * 2 : mCapacity + 1024);
    if (next > 1024 && mCapacity < 1024) {
        next = 1024;
    }
    const u32 oldBytes = mCapacity * static_cast<u32>(sizeof(MOVMovie*));
    const u32 newBytes = next * static_cast<u32>(sizeof(MOVMovie*));
    void* grown = mMovies != nullptr
                      ? Memory::Realloc(mMovies, oldBytes, newBytes, kMemoryTagMovies, __FILE__, __LINE__)
                      : MEM_ALLOC(newBytes, kMemoryTagMovies);
    // The list pointer and capacity change only after success, so they still agree when memory
    // runs out.
    if (grown == nullptr) {
        return false;
    }
    mMovies = static_cast<MOVMovie**>(grown);
    mCapacity = next;
    return true;
}

void MOVPlayerThread::AddMovie(MOVMovie* movie) {
    if (movie == nullptr) {
        return;
    }
    // Held for the whole call, so two callers cannot both see a stopped thread and start it. It is
    // taken before the list mutex, and that order must stay.
    LockGuard starting(mStartMutex);
    bool leaving = false;
    {
        LockGuard guard(mListMutex);
        bool present = false;
        for (u32 i = 0; i < mCount; ++i) {
            present = present || mMovies[i] == movie;
        }
        if (!present) {
            if (mCount == mCapacity && !GrowList()) {
                Log::Error(0, "Not enough memory to register movie");
                return;
            }
            mMovies[mCount++] = movie;
        }
        leaving = mLeaving.load(std::memory_order_acquire) != 0;
    }
    // The thread has already decided to exit but may still report itself as running. Without this
    // wait the start below would be skipped and the new movie would never be ticked.
    if (leaving) {
        while (IsRunning()) {
            usleep(1000);
        }
    }
    if (!IsRunning()) {
        // Both flags are cleared before Start, since Run tests mStop first and would return at
        // once if it were still set.
        mLeaving.store(0, std::memory_order_release);
        mStop.store(0, std::memory_order_release);
        Start();
    }
}

// Ticks run under the same mutex, so once this returns the thread is no longer inside that movie's
// Tick. An emptied list is noticed by the next pass, which ends the thread.
void MOVPlayerThread::RemoveMovie(MOVMovie* movie) {
    LockGuard guard(mListMutex);
    for (u32 i = 0; i < mCount; ++i) {
        if (mMovies[i] == movie) {
            for (u32 j = i + 1; j < mCount; ++j) {
                mMovies[j - 1] = mMovies[j];
            }
            --mCount;
            return;
        }
    }
}

bool MOVPlayerThread::HasMovie(const MOVMovie* movie) {
    LockGuard guard(mListMutex);
    for (u32 i = 0; i < mCount; ++i) {
        if (mMovies[i] == movie) {
            return true;
        }
    }
    return false;
}

u32 MOVPlayerThread::GetMovieCount() {
    LockGuard guard(mListMutex);
    return mCount;
}

// The lock covers only the lookup. The list holds no reference, so the caller must keep the movie
// alive by other means.
MOVMovie* MOVPlayerThread::GetMovieAt(u32 index) {
    LockGuard guard(mListMutex);
    return index < mCount ? mMovies[index] : nullptr;
}

MOVPlayer::MOVPlayer(Platform::OverlayPlayer* overlay, u8 overlayMode) : mOverlay(overlay) {
    mFlags[kFlagUsesOverlay] = overlayMode;
    mFlags[kFlagOverlayUntracked] = 0;
}

MOVPlayer::~MOVPlayer() {
    StopOverlay();
}

void MOVPlayer::AddMovie(MOVMovie* movie) {
    mThread.AddMovie(movie);
}

void MOVPlayer::RemoveMovie(MOVMovie* movie) {
    mThread.RemoveMovie(movie);
}

// [SECTION] resources

MOVMovie* MOVPlayer::LoadMovie(const String& path) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Kernel* kernel = Kernel::GetInstance();
    if (factory == nullptr || kernel == nullptr) {
        return nullptr;
    }
    String name;
    name.InitConcat(kernel->GetCurrentResourceFolder(), path);
    Resource* found = factory->GetResource(MOVMovie::kType, name);
    MOVMovie* movie = dynamic_cast<MOVMovie*>(found);
    // The name may belong to a resource of another type; the reference obtained for it is dropped,
    // as the caller gets only null.
    if (movie == nullptr && found != nullptr) {
        found->Release();
    }
    return movie;
}

MOVMovie* MOVPlayer::OpenMovie(const String& name) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr) {
        return nullptr;
    }
    Resource* made = factory->CreateTemporaryResource(MOVMovie::kType);
    MOVMovie* movie = dynamic_cast<MOVMovie*>(made);
    if (movie == nullptr) {
        if (made != nullptr) {
            made->Release();
        }
        return nullptr;
    }
    // From here the temporary resource is ours, so a failed open has to release it.
    if (!movie->OpenFromPath(name)) {
        movie->Release();
        return nullptr;
    }
    return movie;
}

// [SECTION] overlay movies

Platform::OverlayPlayer* MOVPlayer::Overlay() const {
    return mOverlay != nullptr ? mOverlay : Platform::GetOverlayPlayer();
}

bool MOVPlayer::PlayOverlay(const String& name) {
    if (mContext != 0) {
        return false;
    }
    // The game window turns transparent black under the overlay.
    const MOVGraphicsLink* graphics = MOVGetGraphicsLink();
    if (graphics != nullptr && graphics->clearWindow != nullptr) {
        graphics->clearWindow();
    }
    Platform::OverlayPlayer* overlay = Overlay();
    if (!overlay->Connect()) {
        return false;
    }
    // Set as soon as the connection exists, so StopOverlay can undo a failure in any later step.
    mConnected = 1;
    static const char kContextName[] = "OVXOverlayMovie";
    if (!overlay->CreateContext(kContextName, 0777)) {
        StopOverlay();
        return false;
    }
    mContext = 1;
    // Missing events do not stop playback; the flag only decides whether StopEvents is called
    // later.
    mEvents = overlay->RequestEvents(kContextName) ? 1 : 0;

    const void* window = reinterpret_cast<const void*>(static_cast<uintptr_t>(overlay->GetScreenWindow()));
    char url[256];
    std::snprintf(url, sizeof(url), "screen:?winid=OVXWindowGroup%p&wingrp=OVXWindowGroup%p", window, window);
    // A failed output is not fatal here. StopOverlay takes -1 to mean that there is nothing to
    // detach.
    mVideoOutput = overlay->AttachOutput(url, "video");
    mAudioOutput = overlay->AttachOutput("audio:default", "audio");
    const char* track = name.GetText() != nullptr ? name.GetText() : "";
    if (overlay->AttachInput(track, "track") != 0 || overlay->Play() != 0) {
        StopOverlay();
        return false;
    }
    return true;
}

// Can be called in any state: with nothing open it just resets the fields. The context goes before
// the connection it was created on.
void MOVPlayer::StopOverlay() {
    Platform::OverlayPlayer* overlay = Overlay();
    if (mContext != 0) {
        overlay->Stop();
        if (mEvents != 0) {
            overlay->StopEvents();
        }
        if (mAudioOutput != -1) {
            overlay->DetachOutput(mAudioOutput);
        }
        if (mVideoOutput != -1) {
            overlay->DetachOutput(mVideoOutput);
        }
        overlay->DestroyContext();
    }
    if (mConnected != 0) {
        overlay->Disconnect();
    }
    mConnected = 0;
    mContext = 0;
    mEvents = 0;
    mStarted = 0;
    mAudioOutput = -1;
    mVideoOutput = -1;
}

void MOVPlayer::SetOverlayPaused(bool paused) {
    if (mContext != 0) {
        Overlay()->SetSpeed(paused ? 0 : 1000);
    }
}

bool MOVPlayer::IsOverlayPlaying() {
    if (mContext == 0) {
        return false;
    }
    Kernel* kernel = Kernel::GetInstance();
    const INPDevice* input = kernel != nullptr ? kernel->GetInputDevice() : nullptr;
    if (input != nullptr && input->IsOverlayMoviePlaying()) {
        mStarted = 1;
        return true;
    }
    // A stop report counts only after playback was seen once, so a movie that is still starting is
    // not torn down. Until then the existing context makes the result true.
    if (mStarted != 0 && input != nullptr && input->IsOverlayMovieStopped()) {
        StopOverlay();
    }
    return mContext != 0;
}

/*
 * Keeps a scene's music under indices that may have gaps and crossfades between two pieces on the
 * device's channels. PlayMusic records the request and, where the device allows, starts the new
 * music silently; Update then ramps the volume, mixes both channels and finally makes the incoming
 * music the current one. The list, mCurrent and mIncoming each own a reference, so a list entry
 * can be replaced while its music plays. Channels are stopped before references are dropped, hence
 * Reset before ClearList.
 */
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"

#include <cmath>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr float kEpsilon = 1e-6f;

SNDDevice* Device() {
    return Kernel::GetInstance()->GetSoundDevice();
}

void StopChannel(i32 channel) {
    SNDDevice* device = Device();
    if (channel >= 0 && device != nullptr) {
        device->StopChannel(channel);
    }
}

void SetChannelVolume(i32 channel, float volume) {
    SNDDevice* device = Device();
    if (channel != -1 && device != nullptr) {
        device->SetMusicChannelVolume(channel, volume);
    }
}

void Drop(SNDMusic*& music) {
    if (music != nullptr) {
        music->Release();
        music = nullptr;
    }
}

}  // namespace

SceneMusicPlayer::~SceneMusicPlayer() {
    // Not the virtual Clear: a derived part is already gone here.
    SceneMusicPlayer::Reset();
    SceneMusicPlayer::ClearList();
}

// [LIST] ---------------------------------------------------------------

SNDMusic* SceneMusicPlayer::GetMusic(i32 index) const {
    u32 at = 0;
    // The sign is tested before the cast, since -1 would become 0xFFFFFFFF, a possible key. Find
    // gives the key's position in the table, and values are read by position.
    if (index < 0 || !mList.Find(static_cast<u32>(index), &at)) {
        return nullptr;
    }
    return mList.GetValueAt(at);
}

void SceneMusicPlayer::SetMusic(u32 index, SNDMusic* music) {
    if (music == nullptr) {
        return;
    }
    u32 at = 0;
    if (mList.Find(index, &at)) {
        SNDMusic*& held = mList.GetValueAt(at);
        if (held == music) {
            return;
        }
        held->Release();
        held = music;
    } else if (!mList.Add(index, music)) {
        // A failed Add leaves before AddRef, so no reference is taken for an entry that does not
        // exist.
        return;
    }
    music->AddRef();
}

void SceneMusicPlayer::ClearList() {
    Drop(mCurrent);
    Drop(mIncoming);
    for (u32 i = 0; i < mList.GetCount(); ++i) {
        mList.GetValueAt(i)->Release();
    }
    mList.Clear(true);
}

// [PLAYING] ------------------------------------------------------------

void SceneMusicPlayer::Play(i32 index, float fadeTime, float startPosition) {
    PlayMusic(GetMusic(index), fadeTime, startPosition);
}

void SceneMusicPlayer::PlayMusic(SNDMusic* music, float fadeTime, float startPosition) {
    // Once steady, mIncoming still points at the playing music, so asking for it again does not
    // restart it.
    if (music == mIncoming) {
        return;
    }
    if (mIncomingChannel != -1 && mIncomingChannel != mCurrentChannel) {
        StopChannel(mIncomingChannel);
    }
    Drop(mIncoming);
    mIncomingChannel = -1;
    mCrossfadeDuration = fadeTime;
    // A request in mid-fade starts over: the replaced incoming music is cut off and the current
    // one returns to its full share of the volume.
    mElapsed = 0.0f;
    if (music == nullptr) {
        return;
    }
    mIncoming = music;
    music->AddRef();
    SNDDevice* device = Device();
    // Overlapping needs a channel for each music. With fewer, the current one fades out alone and
    // Update starts the new one at the switch.
    if (device != nullptr && device->GetCapabilities().musicChannelCount >= 2) {
        mIncomingChannel = device->PlayMusic(music, 0.0f, startPosition);
    }
}

void SceneMusicPlayer::SetVolume(float target, float rampTime) {
    mTargetVolume = target;
    mRampTime = rampTime;
}

void SceneMusicPlayer::SetPaused(bool pause) {
    SNDDevice* device = Device();
    if (mCurrentChannel != -1 && device != nullptr) {
        device->PauseChannel(mCurrentChannel, pause);
    }
}

float SceneMusicPlayer::GetPlaybackProgress() const {
    const i32 channel = mIncomingChannel != -1 ? mIncomingChannel : mCurrentChannel;
    SNDDevice* device = Device();
    if (channel == -1 || device == nullptr) {
        return 0.0f;
    }
    const float progress = device->GetChannelPlaybackProgress(channel);
    if (!(progress > 0.0f)) {
        return 0.0f;
    }
    return progress < 1.0f ? progress : 1.0f;
}

void SceneMusicPlayer::Update(float frameTime) {
    if (std::fabs(mVolume - mTargetVolume) >= kEpsilon) {
        if (mRampTime > kEpsilon) {
            // Dividing by the time left, which shrinks by each frame, keeps the ramp linear: from
            // 0 to 1 over 0.5 s in 0.1 s frames, the steps are 1 x 0.1 / 0.5 = 0.2, then 0.8 x 0.1
            // / 0.4 = 0.2. A frame longer than the time left may overshoot and is clamped; the
            // next update sets the target itself.
            mVolume += (mTargetVolume - mVolume) * frameTime / mRampTime;
            if (!(mVolume > 0.0f)) {
                mVolume = 0.0f;
            } else if (mVolume >= 1.0f) {
                mVolume = 1.0f;
            }
            mRampTime = mRampTime - frameTime > 0.0f ? mRampTime - frameTime : 0.0f;
        } else {
            mVolume = mTargetVolume;
        }
    }

    if (mCurrent == mIncoming) {
        SetChannelVolume(mCurrentChannel, mVolume);
        return;
    }

    if (mElapsed >= mCrossfadeDuration) {
        // Stopped first, so that a device with a single music channel has it free for the
        // PlayMusic below.
        StopChannel(mCurrentChannel);
        if (mIncoming != nullptr) {
            // From here mCurrent and mIncoming name the same music and each needs its own
            // reference; PlayMusic took only one.
            mIncoming->AddRef();
            if (mIncomingChannel == -1) {
                SNDDevice* device = Device();
                mIncomingChannel = device != nullptr ? device->PlayMusic(mIncoming, mVolume, 0.0f) : -1;
            }
        }
        Drop(mCurrent);
        mCurrent = mIncoming;
        mCurrentChannel = mIncomingChannel;
        mIncomingChannel = -1;
        mCrossfadeDuration = 0.0f;
        mElapsed = frameTime;
        return;
    }

    // The shares add up to mVolume: 0.5 s into a 2 s fade gives f = 0.25, so at volume 0.8 the
    // current channel gets 0.6 and the incoming one 0.2.
    const float f = std::fabs(mCrossfadeDuration) >= kEpsilon ? mElapsed / mCrossfadeDuration : 0.0f;
    SetChannelVolume(mCurrentChannel, (1.0f - f) * mVolume);
    SetChannelVolume(mIncomingChannel, f * mVolume);
    mElapsed += frameTime;
}

// [SCENE CALLS] --------------------------------------------------------

void SceneMusicPlayer::Reset() {
    StopChannel(mCurrentChannel);
    StopChannel(mIncomingChannel);
    Drop(mCurrent);
    Drop(mIncoming);
    mCurrentChannel = -1;
    mIncomingChannel = -1;
    mVolume = 0.0f;
    mTargetVolume = 1.0f;
    mRampTime = 0.5f;
    mCrossfadeDuration = 0.5f;
    mElapsed = 0.0f;
}

void SceneMusicPlayer::Clear() {
    Reset();
    ClearList();
}

void SceneMusicPlayer::CopyFrom(const SceneMusicPlayer& other) {
    // Clear would empty the source before it is read.
    if (&other == this) {
        return;
    }
    Clear();
    // Under the same indices: a list with gaps plays the same music.
    for (u32 i = 0; i < other.mList.GetCount(); ++i) {
        SetMusic(other.mList.GetKeyAt(i), other.mList.GetValueAt(i));
    }
}

bool SceneMusicPlayer::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) {
    bool any = false;
    if (typeFilter == Resource::kAllTypes || typeFilter == SNDMusic::kType) {
        for (u32 i = 0; i < mList.GetCount(); ++i) {
            const SNDMusic* music = mList.GetValueAt(i);
            if (!flaggedOnly || music->TestFlag4()) {
                // The call stands left of the ||, so that short-circuiting never skips an append.
                any = AddResourceReference(list, SNDMusic::kType, music->GetName()) || any;
            }
        }
    }
    for (u32 i = 0; i < mList.GetCount(); ++i) {
        any = mList.GetValueAt(i)->CollectDependencies(typeFilter, list, flaggedOnly, 0) || any;
    }
    return any;
}

// [SECTION] ------------------------------------------------------------

bool SceneMusicPlayer::Load(File& file) {
    if (file.GetBytesLeft() < 5) {
        Log::Error(kLogLoadSave, "Truncated music list");
        return false;
    }
    file.ReadUInt8();
    const u32 count = file.ReadUInt32();
    // Each name takes at least its 4 length bytes: 20 bytes left allow 5 names at most.
    if (count > file.GetBytesLeft() / 4) {
        Log::Error(kLogLoadSave, "Bad music count");
        return false;
    }
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    for (u32 i = 0; i < count; ++i) {
        // With under 4 bytes left the length becomes 0xFFFFFFFF and fails the next test, so both
        // truncations end in one place. Entries already set stay in the list.
        const u32 length = file.GetBytesLeft() >= 4 ? file.ReadUInt32() : 0xFFFFFFFFu;
        if (length > file.GetBytesLeft()) {
            Log::Error(kLogLoadSave, "Truncated music list");
            return false;
        }
        if (length == 0) {
            continue;
        }
        String stored;
        const u32 start = file.GetPosition();
        stored.AppendBytes(length, file.GetBuffer().GetData() + start);
        String name;
        ResourceFactory::ResolveStoredName(stored, name);
        // The bytes came straight from the buffer, so the position is moved by hand, and before
        // the factory test, to keep the next entry aligned.
        file.SetPosition(start + length);
        if (factory == nullptr) {
            continue;
        }
        Resource* resource = factory->GetResource(SNDMusic::kType, name);
        if (resource != nullptr) {
            if (resource->GetType() == SNDMusic::kType) {
                SetMusic(i, static_cast<SNDMusic*>(resource));
            }
            resource->Release();
        }
    }
    return true;
}

bool SceneMusicPlayer::Save(File& file) const {
    // A name per index up to the last one, empty for an index without
    // music, so that the list reloads under the same indices.
    const u32 entries = mList.GetCount();
    // Keys ascend, so the last is the largest: keys 0 and 2 give count 3, written as name, empty,
    // name. In 32 bits, key 0xFFFFFFFF plus 1 would wrap to 0.
    const u64 count = entries == 0 ? 0 : static_cast<u64>(mList.GetKeyAt(entries - 1)) + 1;
    if (count > 0xFFFFFFFFu) {
        Log::Error(kLogLoadSave, "Music list index too large to save");
        return false;
    }
    const String empty;
    bool ok = file.WriteUInt8(kSectionVersion) && file.WriteUInt32(static_cast<u32>(count));
    for (u32 index = 0, at = 0; ok && at < entries; ++index) {
        if (mList.GetKeyAt(at) == index) {
            ok = file.WriteString(mList.GetValueAt(at++)->GetName());
        } else {
            ok = file.WriteString(empty);
        }
    }
    return ok;
}

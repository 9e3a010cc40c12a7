// HUDTree sounds: the tree's sound bank and the device channel playing
// each of its indexes.

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

namespace {

// Plays a tree's sounds by bank index, with mSoundChannels holding the device channel of each
// index, or -1 for none. Calls that act on one sound go through ReachSoundChannel, which grows
// that table on demand; queries use GetSoundChannel, which leaves it alone. The device is fetched
// anew by each call and may be null. A sound that has ended keeps its entry until
// UpdateSoundChannels resets it, and until then PlaySound does not start it again.
SNDDevice* Device() {
    return Kernel::GetInstance()->GetSoundDevice();
}

constexpr float kPriority = 0.5f;

// Volumes reach the device within 0-1 (255 x 1/255 rounds above 1).
float ClampVolume(float volume) {
    // A NaN fails the first comparison and becomes 0.
    return volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f;
}

}  // namespace

i32* HUDTree::ReachSoundChannel(u32 index) {
    if (mSoundBank == nullptr || Device() == nullptr || index >= mSoundBank->GetNextIndex()) {
        return nullptr;
    }
    if (index >= mSoundChannels.GetCount()) {
        // The index is below the bank's next index here, so adding 1 cannot wrap. Reserving first
        // lets a failure leave the table as it was.
        if (!mSoundChannels.Reserve(index + 1)) {
            return nullptr;
        }
        while (mSoundChannels.GetCount() <= index) {
            mSoundChannels.Add(-1);
        }
    }
    // Points into the table, so it must not be kept across a call that may grow it.
    return &mSoundChannels[index];
}

i32 HUDTree::GetSoundChannel(u32 index) const {
    // An index past the end of the table has had no channel yet, which reads the same as -1.
    if (mSoundBank == nullptr || Device() == nullptr || index >= mSoundChannels.GetCount()) {
        return -1;
    }
    return mSoundChannels[index];
}

void HUDTree::SetSoundBank(SoundBank* bank) {
    if (bank == mSoundBank) {
        return;
    }
    if (mSoundBank != nullptr) {
        // Must run while the old bank is still set, since StopAllSounds does nothing when
        // mSoundBank is null.
        StopAllSounds();
        mSoundBank->Release();
    }
    mSoundBank = bank;
    if (bank != nullptr) {
        bank->AddRef();
    }
}

void HUDTree::PlaySound(u32 index, float volume, bool loop) {
    i32* channel = ReachSoundChannel(index);
    if (channel == nullptr) {
        return;
    }
    SNDSound* sound = mSoundBank->GetSound(index);
    if (sound == nullptr) {
        return;
    }
    SNDDevice* device = Device();
    volume = ClampVolume(volume);
    if (*channel < 0) {
        *channel = device->PlaySound(sound, volume, loop, kPriority, 0.0f, 0, nullptr, 0.0f, 1.0f);
        // Any negative result is stored as -1, the mark for no channel.
        if (*channel < 0) {
            *channel = -1;
        }
        return;
    }
    // A playing sound is not restarted; a paused one resumes as asked.
    if (device->IsChannelPaused(*channel)) {
        device->PauseChannel(*channel, false);
        device->SetChannelVolume(*channel, volume);
        device->SetChannelLooping(*channel, loop);
    }
}

void HUDTree::PauseSound(u32 index) {
    const i32* channel = ReachSoundChannel(index);
    if (channel != nullptr && *channel >= 0) {
        // A non-null entry implies that ReachSoundChannel found a device, so it is not checked
        // again.
        Device()->PauseChannel(*channel, true);
    }
}

void HUDTree::ResumeSound(u32 index) {
    const i32* channel = ReachSoundChannel(index);
    if (channel != nullptr && *channel >= 0) {
        Device()->PauseChannel(*channel, false);
    }
}

void HUDTree::StopSound(u32 index) {
    i32* channel = ReachSoundChannel(index);
    if (channel != nullptr && *channel >= 0) {
        Device()->StopChannel(*channel);
        *channel = -1;
    }
}

void HUDTree::SetSoundVolume(u32 index, float volume) {
    const i32* channel = ReachSoundChannel(index);
    if (channel != nullptr && *channel >= 0) {
        Device()->SetChannelVolume(*channel, ClampVolume(volume));
    }
}

void HUDTree::StopAllSounds() {
    SNDDevice* device = Device();
    if (mSoundBank == nullptr || device == nullptr || device->IsSuspended()) {
        return;
    }
    for (u32 i = 0; i < mSoundChannels.GetCount(); ++i) {
        if (mSoundChannels[i] >= 0) {
            device->StopChannel(mSoundChannels[i]);
            mSoundChannels[i] = -1;
        }
    }
    // Later calls grow the table again from empty, filling it with -1.
    mSoundChannels.Clear(false);
}

bool HUDTree::HasSoundChannel(u32 index) const {
    return GetSoundChannel(index) >= 0;
}

bool HUDTree::IsSoundPaused(u32 index) const {
    const i32 channel = GetSoundChannel(index);
    // A channel of 0 or more also means GetSoundChannel saw a device.
    return channel >= 0 && Device()->IsChannelPaused(channel);
}

float HUDTree::GetSoundPlaybackProgress(u32 index) const {
    const i32 channel = GetSoundChannel(index);
    return channel >= 0 ? Device()->GetChannelPlaybackProgress(channel) : 0.0f;
}

void HUDTree::UpdateSoundChannels() {
    SNDDevice* device = Device();
    if (mSoundBank == nullptr || mSoundChannels.GetCount() == 0 || device == nullptr || device->IsSuspended()) {
        return;
    }
    for (u32 i = 0; i < mSoundChannels.GetCount(); ++i) {
        // Dropping the ended channel lets the next PlaySound start the sound afresh and keeps
        // later calls from acting on a channel it no longer uses.
        if (mSoundChannels[i] >= 0 && !device->IsChannelPlaying(mSoundChannels[i])) {
            mSoundChannels[i] = -1;
        }
    }
}

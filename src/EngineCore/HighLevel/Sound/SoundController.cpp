/*
 * Maps sound indexes of one bank to device channels and turns each request on an index into a call
 * on its channel. Play fills a slot of the channel array; Stop, StopAll and Update set slots back
 * to -1, which means no channel. Requests that change a sound find their channel through
 * ChannelToUse, which may grow the array, while const queries use ChannelToAsk, which does not.
 * The device is fetched from the kernel for each operation and may be null, so it is tested before
 * use. Update has to run regularly, since a sound that ended by itself keeps its slot until then.
 */
#include "EngineCore/HighLevel/Sound/SoundController.h"

#include <cmath>

#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr float kSameValue = 1e-6f;
// Object sounds pass this flag byte to the device.
constexpr u8 kObjectSoundFlag = 1;

}  // namespace

SoundController::~SoundController() {
    if (mBank != nullptr) {
        mBank->Release();
    }
}

SNDDevice* SoundController::Device() {
    return Kernel::GetInstance()->GetSoundDevice();
}

void SoundController::SetSoundBank(SoundBank* bank) {
    // Without this test, setting the current bank again could release its last reference before
    // taking a new one.
    if (bank == mBank) {
        return;
    }
    if (mBank != nullptr) {
        mBank->Release();
    }
    mBank = bank;
    if (bank != nullptr) {
        bank->AddRef();
    }
}

bool SoundController::Cover(u32 index) {
    if (index < mChannels.GetCount()) {
        return true;
    }
    // Room is reserved first, so a failure returns before any slot is added. With 2 slots and
    // index 5, room is made for 6 and four -1 entries follow.
    if (!mChannels.Reserve(index + 1)) {
        return false;
    }
    while (mChannels.GetCount() <= index) {
        mChannels.Add(-1);
    }
    return true;
}

// An index in a gap of the bank passes the bound too, but its slot reads -1 unless a channel was
// remembered there earlier.
i32 SoundController::ChannelToUse(u32 index) {
    if (mBank == nullptr || index >= mBank->GetNextIndex() || !Cover(index)) {
        return -1;
    }
    return mChannels[index];
}

// Without a bank this answers -1 even for a remembered channel, whereas GetChannel reports the
// slot regardless of the bank.
i32 SoundController::ChannelToAsk(u32 index) const {
    if (mBank == nullptr || index >= mChannels.GetCount()) {
        return -1;
    }
    return mChannels[index];
}

i32 SoundController::GetChannel(u32 index) const {
    return index < mChannels.GetCount() ? mChannels[index] : -1;
}

// The origin stands in when there is no owner transform.
Vector3 SoundController::OwnerPosition() const {
    Vector3 position = {0.0f, 0.0f, 0.0f};
    if (mOwnerTransform != nullptr) {
        mOwnerTransform->GetGlobalTranslation(position);
    }
    return position;
}

// The slot decides: a negative one starts the sound, a paused channel is resumed, and any other
// channel is left alone. A finished sound therefore starts again only after Update, Stop or
// StopAll has reset its slot.
void SoundController::Play(u32 index, float volume, bool loop, float priority) {
    if (mBank == nullptr || index >= mBank->GetNextIndex()) {
        return;
    }
    SNDSound* sound = mBank->GetSound(index);
    if (sound == nullptr || !Cover(index)) {
        return;
    }
    SNDDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    const i32 channel = mChannels[index];
    if (channel < 0) {
        if (IsSpatialized()) {
            const Vector3 position = OwnerPosition();
            // The result is stored as it comes; a negative one reads as no channel, so the next
            // Play tries again.
            mChannels[index] = device->PlaySound(sound, volume, loop, priority, 0.0f, kObjectSoundFlag, &position,
                                                 mRolloffFactor, mReferenceDistance);
        } else {
            mChannels[index] =
                device->PlaySound(sound, volume, loop, priority, 0.0f, kObjectSoundFlag, nullptr, 0.0f, 1.0f);
        }
    } else if (device->IsChannelPaused(channel)) {
        // Resuming reuses the channel, so the priority argument has no effect here.
        device->PauseChannel(channel, false);
        device->SetChannelVolume(channel, volume);
        device->SetChannelLooping(channel, loop);
        if (IsSpatialized()) {
            // The owner may have moved during the pause, so the position is brought up to date.
            device->SetChannelPosition(channel, OwnerPosition());
        }
    }
}

void SoundController::Pause(u32 index) {
    const i32 channel = ChannelToUse(index);
    SNDDevice* device = Device();
    if (channel >= 0 && device != nullptr) {
        device->PauseChannel(channel, true);
    }
}

void SoundController::Resume(u32 index) {
    const i32 channel = ChannelToUse(index);
    SNDDevice* device = Device();
    if (channel >= 0 && device != nullptr) {
        device->PauseChannel(channel, false);
    }
}

// The slot is cleared even without a device, so a later Play starts afresh.
void SoundController::Stop(u32 index) {
    const i32 channel = ChannelToUse(index);
    if (channel < 0) {
        return;
    }
    if (SNDDevice* device = Device()) {
        device->StopChannel(channel);
    }
    mChannels[index] = -1;
}

void SoundController::SetVolume(u32 index, float volume) {
    const i32 channel = ChannelToUse(index);
    SNDDevice* device = Device();
    if (channel >= 0 && device != nullptr) {
        device->SetChannelVolume(channel, volume);
    }
}

void SoundController::SetPitch(u32 index, float pitch) {
    const i32 channel = ChannelToUse(index);
    SNDDevice* device = Device();
    if (channel >= 0 && device != nullptr) {
        device->SetChannelPitch(channel, pitch);
    }
}

void SoundController::SetPlaybackProgress(u32 index, float fraction) {
    const i32 channel = ChannelToUse(index);
    SNDDevice* device = Device();
    if (channel >= 0 && device != nullptr) {
        device->SetChannelPlaybackProgress(channel, fraction);
    }
}

bool SoundController::IsPlaying(u32 index) const {
    const i32 channel = ChannelToAsk(index);
    const SNDDevice* device = Device();
    return channel >= 0 && device != nullptr && device->IsChannelPlaying(channel);
}

bool SoundController::IsPaused(u32 index) const {
    const i32 channel = ChannelToAsk(index);
    const SNDDevice* device = Device();
    return channel >= 0 && device != nullptr && device->IsChannelPaused(channel);
}

float SoundController::GetPlaybackProgress(u32 index) const {
    const i32 channel = ChannelToAsk(index);
    const SNDDevice* device = Device();
    return channel >= 0 && device != nullptr ? device->GetChannelPlaybackProgress(channel) : 0.0f;
}

void SoundController::SetSpatialized(bool on) {
    // Only bit 0x2 changes: flags 0x5 become 0x7 when switched on and return to 0x5 when switched
    // off.
    mFlags = on ? (mFlags | kFlagSpatialized) : (mFlags & ~static_cast<u32>(kFlagSpatialized));
}

void SoundController::SetRolloffFactor(float factor) {
    if (std::fabs(factor - mRolloffFactor) <= kSameValue) {
        return;
    }
    // Stored before the checks below, so the next spatialised Play uses the new factor even if no
    // channel is adjusted now.
    mRolloffFactor = factor;
    SNDDevice* device = Device();
    if (!IsSpatialized() || mChannels.GetCount() == 0 || device == nullptr || device->IsSuspended()) {
        return;
    }
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        if (mChannels[i] >= 0 && device->IsChannelPlaying(mChannels[i])) {
            device->SetChannelRolloffFactor(mChannels[i], factor);
        }
    }
}

void SoundController::SetReferenceDistance(float distance) {
    if (std::fabs(distance - mReferenceDistance) <= kSameValue) {
        return;
    }
    // As with the rolloff factor, the value is kept for later sounds even when no playing channel
    // can take it.
    mReferenceDistance = distance;
    SNDDevice* device = Device();
    if (!IsSpatialized() || mChannels.GetCount() == 0 || device == nullptr || device->IsSuspended()) {
        return;
    }
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        if (mChannels[i] >= 0 && device->IsChannelPlaying(mChannels[i])) {
            device->SetChannelReferenceDistance(mChannels[i], distance);
        }
    }
}

void SoundController::Update(float dt) {
    (void)dt;
    const SNDDevice* device = Device();
    const u32 count = mChannels.GetCount();
    if (mBank == nullptr || mOwner == nullptr || count == 0 || device == nullptr || device->IsSuspended()) {
        return;
    }
    // The raw pointer stays valid because nothing in the loop adds to the array.
    i32* channels = mChannels.GetItems();
    for (u32 i = 0; i < count; ++i) {
        if (channels[i] >= 0 && !device->IsChannelPlaying(channels[i])) {
            channels[i] = -1;
        }
    }
}

// Needs no bank, unlike Stop, so channels remembered from an earlier bank are stopped as well.
void SoundController::StopAll() {
    SNDDevice* device = Device();
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        if (mChannels[i] >= 0) {
            if (device != nullptr) {
                device->StopChannel(mChannels[i]);
            }
            mChannels[i] = -1;
        }
    }
}

void SoundController::OnTransformChanged() {
    SNDDevice* device = Device();
    if (!IsSpatialized() || mChannels.GetCount() == 0 || device == nullptr || device->IsSuspended()) {
        return;
    }
    // Read once, so every channel moved in this pass gets the same position.
    const Vector3 position = OwnerPosition();
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        if (mChannels[i] >= 0 && device->IsChannelPlaying(mChannels[i])) {
            device->SetChannelPosition(mChannels[i], position);
        }
    }
}

// The owner, the remembered channels and flag bits other than 0x2 stay as they are. Spatialisation
// is set before the distances because their setters adjust playing channels only when it is on.
void SoundController::CopyFrom(const SoundController* other) {
    if (other == nullptr) {
        return;
    }
    SetSoundBank(other->mBank);
    SetSpatialized(other->IsSpatialized());
    SetReferenceDistance(other->mReferenceDistance);
    SetRolloffFactor(other->mRolloffFactor);
}

bool SoundController::Save(File& file) const {
    const String empty;
    // The && chain stops at the first failed write, and the order of fields must match Load.
    return file.BeginWriteChunk() && file.WriteString(mBank != nullptr ? mBank->GetName() : empty) &&
           file.WriteUInt32(mFlags) && file.WriteFloat(mReferenceDistance) && file.WriteFloat(mRolloffFactor) &&
           file.EndWriteChunk();
}

bool SoundController::Load(File& file, u32 version) {
    SetSoundBank(nullptr);
    // The chunk must lie inside what is left to read.
    const u32 start = file.GetPosition();
    if (!file.NextChunkFits()) {
        return false;
    }
    const u32 size = file.ReadUInt32();
    // The size was only peeked at; BeginReadChunk must start at the chunk's first byte.
    file.SetPosition(start);
    file.BeginReadChunk();
    // The size excludes its own 4 bytes: a chunk at 100 with size 20 ends at 124.
    const u32 end = start + 4 + size;
    u32 at = file.GetPosition();
    String name;
    if (end - at >= 4) {
        const u32 length = file.ReadUInt32();
        file.SetPosition(at);
        // Compared by subtraction so that a huge length cannot overflow. With the end at 124 and
        // the name at 104, up to 16 bytes are accepted; a longer name is not read and no bank is
        // set.
        if (length <= end - at - 4) {
            file.ReadString(name);
        } else {
            Log::Warning(kLogLoadSave, "Malformed sound controller chunk: bank name");
        }
    }
    if (!name.IsEmpty()) {
        ResourceFactory* factory = ResourceFactory::GetInstance();
        String fullName;
        ResourceFactory::ResolveStoredName(name, fullName);
        Resource* bank = factory != nullptr ? factory->GetResource(SoundBank::kType, fullName) : nullptr;
        if (bank != nullptr) {
            SetSoundBank(static_cast<SoundBank*>(bank));
            // SetSoundBank holds its own reference, so the one from GetResource is returned.
            bank->Release();
        }
    }
    at = file.GetPosition();
    // The 12 bytes are the flags and two floats. The test at <= end comes first to keep the
    // subtraction from wrapping. If any test fails, the current settings stay.
    if (version >= kSettingsVersion && !file.HasOverrun() && at <= end && end - at >= 12) {
        // Assigned directly rather than through the setters, so no playing channel is adjusted.
        mFlags = file.ReadUInt32();
        mReferenceDistance = file.ReadFloat();
        mRolloffFactor = file.ReadFloat();
    }
    // Also reached after a malformed name, so an opened chunk is closed on each path.
    file.EndReadChunk();
    return true;
}

bool SoundController::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly) const {
    if (mBank == nullptr) {
        return false;
    }
    bool added = false;
    // The selection test here covers only the bank's own entry; its sounds are tested one by one
    // in CollectDependencies.
    if ((typeFilter == Resource::kAllTypes || typeFilter == SoundBank::kType) &&
        !(selectedOnly && !mBank->TestFlag4())) {
        added = AddResourceReference(list, SoundBank::kType, mBank->GetName());
    }
    // Called before added is looked at, so the sounds are listed even when the bank itself already
    // was.
    return mBank->CollectDependencies(typeFilter, list, selectedOnly, 0) || added;
}

/*
 * Holds one piece of music as a resource and ties it to a stream on the kernel's sound device.
 * Loading either keeps the file's bytes in memory and streams from them, or hands the device the
 * resource name instead. The stream handle counts only while the device's shutdown count matches
 * the one noted at load, so other methods go through GetStreamHandle before using it.
 */
#include "EngineCore/LowLevel/Sound/SNDMusic.h"

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

namespace {

SNDDevice* Device() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel != nullptr ? kernel->GetSoundDevice() : nullptr;
}

}  // namespace

SNDMusic::SNDMusic() : Resource(kType) {}

SNDMusic::~SNDMusic() {
    // The stream goes first because it may still be reading the bytes in mData.
    ReleaseStream();
    mData.Reset(true);
}

Resource* SNDMusic::Create() {
    SNDMusic* created = MEM_NEW(kMemoryTagSounds, SNDMusic);
    if (created == nullptr) {
        Log::Error(0, "Not enough memory to allocate music");
    }
    return created;
}

u32 SNDMusic::GetObjectMemorySize() const {
    return Resource::GetObjectMemorySize() + mData.GetSize();
}

i32 SNDMusic::GetStreamHandle() const {
    const SNDDevice* device = Device();
    // A handle stored at count 2 reads as 0 once the count is 3, so a stale handle never reaches
    // the reopened device.
    return device != nullptr && device->GetShutdownCount() == mStreamShutdowns ? mStreamHandle : 0;
}

void SNDMusic::ReleaseStream() {
    SNDDevice* device = Device();
    // A non-zero handle implies a device, so no null check is needed here.
    if (GetStreamHandle() != 0) {
        device->ReleaseMusicStream(mStreamHandle);
    }
    mStreamHandle = 0;
}

bool SNDMusic::Load() {
    SNDDevice* device = Device();
    if (device == nullptr || !device->IsInitialized()) {
        return false;
    }
    bool created = false;
    if (device->GetCapabilities().streamsMusic != 0) {
        File file;
        if (!OpenFile(file, true, nullptr, false)) {
            return false;
        }
        const u32 size = file.GetSize();
        // The size check keeps the copy below from reading past the file's buffer.
        const bool copied = size <= file.GetBuffer().GetSize() && mData.SetCapacity(size);
        if (copied && size > 0) {
            std::memcpy(mData.GetData(), file.GetBuffer().GetData(), size);
        }
        mData.SetSize(copied ? size : 0);
        file.Close();
        created = copied && device->CreateMusicStream(&mStreamHandle, mData.GetData(), mData.GetSize());
        if (!created) {
            mData.Reset(true);
        }
    } else {
        const String& name = GetName();
        created = device->CreateMusicStream(&mStreamHandle, reinterpret_cast<const u8*>(name.GetText()),
                                            name.GetTextLength());
    }
    mStreamShutdowns = device->GetShutdownCount();
    mDuration = created ? device->GetMusicStreamDuration(mStreamHandle) : 0.0f;
    return created;
}

bool SNDMusic::Reload() {
    // Load overwrites mStreamHandle without releasing it, so the old stream must go first.
    ReleaseStream();
    mData.Reset(true);
    return Load();
}

float SNDMusic::GetStreamTime() const {
    SNDDevice* device = Device();
    return GetStreamHandle() != 0 ? device->GetMusicStreamTime(mStreamHandle) : 0.0f;
}

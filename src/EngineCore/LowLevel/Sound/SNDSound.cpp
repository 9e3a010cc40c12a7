#include "EngineCore/LowLevel/Sound/SNDSound.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;

SNDDevice* Device() {
    return Kernel::GetInstance()->GetSoundDevice();
}

}  // namespace

SNDSound::SNDSound() : Resource(kType) {}

SNDSound::~SNDSound() {
    DeleteBuffer();
}

Resource* SNDSound::Create() {
    SNDSound* created = MEM_NEW(kMemoryTagSounds, SNDSound);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate sound");
    }
    return created;
}

void SNDSound::DeleteBuffer() {
    SNDDevice* device = Device();
    if (mHandle != 0 && device != nullptr) {
        device->DeleteSoundBuffer(mHandle);
    }
    mHandle = 0;
}

bool SNDSound::Load() {
    SNDDevice* device = Device();
    if (device == nullptr || !device->IsInitialized()) {
        return false;
    }
    File file;
    if (!OpenFile(file, true, nullptr, false)) {
        return false;
    }
    const u32 size = file.GetSize();
    if (size > kBigFileSize) {
        Log::WarningF(kLogLoadSave, "Loading a big sound file : '%s' (%d bytes)", GetName().GetText(),
                      static_cast<i32>(size));
    }
    DeleteBuffer();
    const bool created = device->CreateSoundBuffer(&mHandle, file.GetBuffer().GetData(), size, false, 0, 0);
    mDuration = created ? device->GetSoundBufferDuration(mHandle) : 0.0f;
    file.Close();
    return created;
}

bool SNDSound::Reload() {
    DeleteBuffer();
    return Load();
}

bool SNDSound::SetPCM(const i16* samples, u32 frames, u32 channels, u32 rate) {
    SNDDevice* device = Device();
    const u64 bytes = static_cast<u64>(frames) * channels * 2;
    if (device == nullptr || samples == nullptr || channels == 0 || bytes == 0 || bytes > 0x7FFFFFFF) {
        return false;
    }
    DeleteBuffer();
    const bool created = device->CreateSoundBuffer(&mHandle, reinterpret_cast<const u8*>(samples),
                                                   static_cast<u32>(bytes), true, channels, rate);
    mDuration = created ? device->GetSoundBufferDuration(mHandle) : 0.0f;
    return created;
}

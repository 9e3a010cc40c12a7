// Bytes as a sound file: loaded as a sound on the loopback output (WAV
// through freealut, VAG, or Ogg Vorbis decoded on its thread), played once
// and updated once.

#include <cstdint>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

class LoopbackMaker : public KernelServiceMaker {
public:
    SNDDevice* MakeSoundDevice() override {
        SNDDeviceOpenAL* device = MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL);
        device->InitLoopback(22050, 2);
        return device;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<LoopbackMaker> engine;
    if (size > (1u << 20)) {
        return 0;
    }
    auto* device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
    SNDSound* sound = static_cast<SNDSound*>(SNDSound::Create());
    sound->SetName(String("fuzz"));
    {
        MemoryOpenScope scope(std::string(reinterpret_cast<const char*>(data), size));
        sound->Load();
    }
    const i32 channel = device->PlaySound(sound, 1.0f, false, 0.0f, 0.5f, 1, nullptr, 1.0f, 1.0f);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float forward[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    device->Update(origin, forward, up);
    i16 out[256 * 2];
    device->RenderSamples(out, 256);
    device->StopChannel(channel);
    sound->Release();
    return 0;
}

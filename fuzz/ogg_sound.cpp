// Bytes as an Ogg Vorbis sound or music: both of the device's Ogg helpers,
// then a music stream over the bytes played through 20 updates on the
// loopback output and released.

#include <cstdint>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

// Runs the input through the two static Ogg helpers, then through a streamed music whose output is
// rendered into a local buffer. LoopbackMaker supplies the sound device to a kernel that is static
// and shared by all inputs, so each run must release its own music.
class LoopbackMaker : public KernelServiceMaker {
public:
    SNDDevice* MakeSoundDevice() override {
        SNDDeviceOpenAL* device = MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL);
        device->InitLoopback(22050, 1);
        return device;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<LoopbackMaker> engine;
    if (size > (1u << 20)) {
        return 0;
    }
    const u32 bytes = static_cast<u32>(size);
    u32 channels = 0;
    u32 rate = 0;
    float duration = 0.0f;
    u32 decoded = 0;
    if (SNDDevice::GetOggInfo(data, bytes, &channels, &rate, &duration, &decoded)) {
        // Bounded like a sound's decode: refused from 64 MiB.
        const u32 capacity = decoded < (4u << 20) ? decoded + 128 : (4u << 20);
        // A reported size of 1000 gives 1128 bytes, and 4194304 or more gives exactly 4194304. The
        // reported size comes from the input, so the cap bounds this allocation.
        std::vector<u8> out(capacity);
        u32 length = 0;
        bool overflow = false;
        SNDDevice::DecodeOggToPCM(data, bytes, capacity, out.data(), &length, &overflow);
        // Checked even when decoding fails or overflows, as the result and the flag are not read.
        FuzzCheck(length <= capacity);
    }
    auto* device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
    SNDMusic* music = static_cast<SNDMusic*>(SNDMusic::Create());
    music->SetName(String("fuzz"));
    bool loaded = false;
    {
        // The bytes are served only while Load runs; playback starts after this scope has ended.
        MemoryOpenScope scope(std::string(reinterpret_cast<const char*>(data), size));
        loaded = music->Load();
    }
    if (loaded) {
        const i32 channel = device->PlayMusic(music, 1.0f, 0.25f);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        const float forward[3] = {0.0f, 0.0f, -1.0f};
        const float up[3] = {0.0f, 1.0f, 0.0f};
        i16 out[368];
        for (int i = 0; i < 20; ++i) {
            device->Update(origin, forward, up);
            // The count must not exceed the array. Twenty passes ask for 7360 samples in all, so a
            // long input is heard only in part.
            device->RenderSamples(out, 368);
            device->GetChannelPlaybackProgress(channel);
        }
    }
    music->Release();
    return 0;
}

// SoundController::Update over 1,000 objects with 4 remembered channels
// each, on OpenAL Soft's loopback device, against the same
// alGetSourcei(AL_SOURCE_STATE) queries made directly over a std::vector of
// channels. Every channel plays (looping), so nothing is forgotten and
// both sides ask every channel each pass.

#include <benchmark/benchmark.h>

#include <AL/al.h>

#include <cmath>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/BenchSize.h"
#include "support/KernelDoubles.h"

namespace kd = kernel_doubles;

namespace {

constexpr u32 kChannelsPerObject = 4;
constexpr u32 kRate = 22050;

u32 ObjectCount() {
    return static_cast<u32>(BenchSize(1000, 50));
}

class LoopbackMaker : public kd::Maker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL); }
};

// The kernel on the loopback device, objects whose controllers remember
// four playing channels each.
struct Stage {
    Stage() : installed(&maker) {
        Kernel::GetInstance()->Init(1);
        device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
        device->InitLoopback(kRate);
        sound = static_cast<SNDSound*>(SNDSound::Create());
        sound->SetName(String("tone"));
        std::vector<i16> samples(kRate / 10);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<i16>(8000.0 * std::sin(0.125 * static_cast<double>(i)));
        }
        sound->SetPCM(samples.data(), static_cast<u32>(samples.size()), 1, kRate);
        bank = static_cast<SoundBank*>(SoundBank::Create());
        for (u32 i = 0; i < kChannelsPerObject; ++i) {
            bank->SetSound(i, sound);
        }
        ObjectFactory* factory = Kernel::GetInstance()->GetObjectFactory();
        i32 stolen = SNDDeviceOpenAL::kFirstSoundChannel;
        for (u32 n = 0; n < ObjectCount(); ++n) {
            Object* object = factory->CreateObject(0, 0);
            SoundController* controller = object->CreateSoundController();
            controller->SetSoundBank(bank);
            for (u32 i = 0; i < kChannelsPerObject; ++i) {
                controller->Play(i, 1.0f, true, 1.0f);
                if (controller->GetChannel(i) < 0) {
                    // All channels loop: free one; whoever remembered it
                    // finds it playing again.
                    device->StopChannel(stolen);
                    stolen = stolen + 1 < 32 ? stolen + 1 : SNDDeviceOpenAL::kFirstSoundChannel;
                    controller->Play(i, 1.0f, true, 1.0f);
                }
                channels.push_back(controller->GetChannel(i));
            }
            objects.push_back(object);
        }
    }
    ~Stage() {
        for (Object* object : objects) {
            object->Release();
        }
        bank->Release();
        sound->Release();
        Kernel::GetInstance()->Shutdown();
    }

    LoopbackMaker maker;
    kd::ScopedServiceMaker installed;
    SNDDeviceOpenAL* device = nullptr;
    SNDSound* sound = nullptr;
    SoundBank* bank = nullptr;
    std::vector<Object*> objects;
    std::vector<i32> channels;
};

}  // namespace

static void Ours_ControllerUpdate(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        for (Object* object : stage.objects) {
            object->GetSoundController()->Update(0.016f);
        }
    }
    i32 remembered = 0;
    for (Object* object : stage.objects) {
        for (u32 i = 0; i < kChannelsPerObject; ++i) {
            remembered += object->GetSoundController()->GetChannel(i) >= 0 ? 1 : 0;
        }
    }
    if (remembered != static_cast<i32>(stage.channels.size())) {
        state.SkipWithError("channels were forgotten");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stage.channels.size()));
}
BENCHMARK(Ours_ControllerUpdate);

static void Peer_ControllerUpdate(benchmark::State& state) {
    Stage stage;
    // Sixteen looping sources of its own, as an OpenAL program would keep
    // them, remembered in the same pattern as the controllers' channels.
    ALuint sources[16] = {};
    alGenSources(16, sources);
    for (ALuint source : sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(stage.sound->GetBufferHandle()));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcePlay(source);
    }
    std::vector<i32> channels = stage.channels;
    for (i32& channel : channels) {
        channel -= SNDDeviceOpenAL::kFirstSoundChannel;
    }
    for (auto _ : state) {
        for (i32& channel : channels) {
            if (channel >= 0) {
                ALint sourceState = 0;
                alGetSourcei(sources[channel], AL_SOURCE_STATE, &sourceState);
                if (sourceState != AL_PLAYING && sourceState != AL_PAUSED) {
                    channel = -1;
                }
            }
        }
        benchmark::DoNotOptimize(channels.data());
    }
    for (i32 channel : channels) {
        if (channel < 0) {
            state.SkipWithError("channels were forgotten");
            break;
        }
    }
    alDeleteSources(16, sources);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(channels.size()));
}
BENCHMARK(Peer_ControllerUpdate);

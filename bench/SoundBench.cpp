// SoundController::Update over 1,000 objects with 4 remembered channels
// each, on OpenAL Soft's loopback device, against the same
// alGetSourcei(AL_SOURCE_STATE) queries made directly over a std::vector of
// channels. Every channel plays (looping), so nothing is forgotten and
// both sides ask every channel each pass. Then a music slot's refills and
// the decode of an Ogg sound, each against vorbisfile's own ov_read loop
// into the same OpenAL calls or block.

#include <benchmark/benchmark.h>

#include <AL/al.h>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/BenchSize.h"
#include "support/KernelDoubles.h"
#include "support/MemoryFile.h"
#include "support/OggFixtures.h"

namespace kd = kernel_doubles;

namespace {

// The controller and music benchmarks each start a kernel of their own on a loopback device, held
// by a Stage or MusicStage that lives as long as the benchmark function. The peers make raw OpenAL
// calls into the context that stage set up, so they have to delete their sources and buffers
// before it is destroyed. Stage also records which channel each controller got, and the peer
// replays that pattern on its own sources. The refill and decode peers read one shared in-memory
// Ogg through PeerFile.
constexpr u32 kChannelsPerObject = 4;
constexpr u32 kRate = 22050;

u32 ObjectCount() {
    return static_cast<u32>(BenchSize(1000, 50));
}

// Because this maker creates the sound device, the stages can cast the kernel's device to
// SNDDeviceOpenAL.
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
        // A loopback device mixes into memory on request, so no sound hardware is needed.
        device->InitLoopback(kRate);
        sound = static_cast<SNDSound*>(SNDSound::Create());
        sound->SetName(String("tone"));
        // A tenth of a second, 2205 samples. At 0.125 radians a sample the tone is about 439 Hz,
        // and its peak of 8000 is well inside 16 bits.
        std::vector<i16> samples(kRate / 10);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<i16>(8000.0 * std::sin(0.125 * static_cast<double>(i)));
        }
        sound->SetPCM(samples.data(), static_cast<u32>(samples.size()), 1, kRate);
        bank = static_cast<SoundBank*>(SoundBank::Create());
        for (u32 i = 0; i < kChannelsPerObject; ++i) {
            // All four bank slots share one sound, so the controllers differ only in the channels
            // they hold.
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
                // A negative channel means that Play found none free, which is the normal case
                // once the first few objects have taken them all.
                if (controller->GetChannel(i) < 0) {
                    // All channels loop: free one; whoever remembered it
                    // finds it playing again.
                    device->StopChannel(stolen);
                    // Walks round the sound channels so that the stealing is spread evenly: after
                    // channel 31 it returns to the first one.
                    stolen = stolen + 1 < 32 ? stolen + 1 : SNDDeviceOpenAL::kFirstSoundChannel;
                    controller->Play(i, 1.0f, true, 1.0f);
                }
                // The same channel number turns up many times, since thousands of entries share
                // the few channels below 32.
                channels.push_back(controller->GetChannel(i));
            }
            objects.push_back(object);
        }
    }
    ~Stage() {
        // Teardown runs from user to used: objects, then the bank they play from, then the sound
        // in it, and the kernel last.
        for (Object* object : objects) {
            object->Release();
        }
        bank->Release();
        sound->Release();
        Kernel::GetInstance()->Shutdown();
    }

    // maker must come before installed, which holds its address, and is therefore destroyed after
    // it.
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
    // A forgotten channel would no longer be queried and would make the pass look faster than it
    // is, so the result is rejected unless all are still held: 4000 for 1000 objects.
    if (remembered != static_cast<i32>(stage.channels.size())) {
        state.SkipWithError("channels were forgotten");
    }
    // One item is one remembered channel, the same unit as in the peer, so the two rates compare
    // directly.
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
        // Turns device channel numbers into indices of the sources array, which start at zero.
        channel -= SNDDeviceOpenAL::kFirstSoundChannel;
    }
    for (auto _ : state) {
        for (i32& channel : channels) {
            if (channel >= 0) {
                ALint sourceState = 0;
                alGetSourcei(sources[channel], AL_SOURCE_STATE, &sourceState);
                // A paused source keeps its entry; one that is stopped or was not started loses it
                // and is skipped from then on.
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
    // The sources go before Stage is destroyed, because they still use the buffer of its sound and
    // OpenAL refuses to delete a buffer in use.
    alDeleteSources(16, sources);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(channels.size()));
}
BENCHMARK(Peer_ControllerUpdate);

// ---- music refills and Ogg decoding
// Ten seconds of a 44.1 kHz stereo tone as an Ogg Vorbis file.

namespace {

// Encoded once, on the first call, and shared afterwards. 441000 frames at 44100 Hz last ten
// seconds and decode to 1,764,000 bytes of 16-bit stereo.
const std::vector<uint8_t>& TenSeconds() {
    static const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(44100, 2, 441000, 440.0f);
    return ogg;
}

struct MusicStage {
    MusicStage() : installed(&maker) {
        Kernel::GetInstance()->Init(1);
        device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
        device->InitLoopback(44100, 2);
        music = static_cast<SNDMusic*>(SNDMusic::Create());
        music->SetName(String("music"));
        // The scope supplies the Ogg bytes to what is opened while it lives, so it has to exist
        // before Load runs; it ends with the constructor.
        MemoryOpenScope scope(std::string(TenSeconds().begin(), TenSeconds().end()));
        music->Load();
    }
    ~MusicStage() {
        music->Release();
        Kernel::GetInstance()->Shutdown();
    }
    LoopbackMaker maker;
    kd::ScopedServiceMaker installed;
    SNDDeviceOpenAL* device = nullptr;
    SNDMusic* music = nullptr;
};

// vorbisfile over the bytes in memory, as a program without our stream
// would read them.
struct PeerFile {
    // Follows fread: it copies what is left if less than asked and returns whole items. With 100
    // bytes left and a request for 8192 items of one byte it returns 100, then 0, which vorbisfile
    // takes as the end.
    static size_t Read(void* out, size_t size, size_t count, void* source) {
        auto* self = static_cast<PeerFile*>(source);
        const size_t left = self->bytes->size() - self->at;
        const size_t n = size * count < left ? size * count : left;
        std::memcpy(out, self->bytes->data() + self->at, n);
        self->at += n;
        return size != 0 ? n / size : 0;
    }
    static int Seek(void* source, ogg_int64_t offset, int whence) {
        auto* self = static_cast<PeerFile*>(source);
        const ogg_int64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(self->at)
                                                      : static_cast<ogg_int64_t>(self->bytes->size());
        const ogg_int64_t to = base + offset;
        // Seeking to exactly the size is allowed, as vorbisfile goes there to learn the length. A
        // target outside the data fails and leaves the position unchanged.
        if (to < 0 || to > static_cast<ogg_int64_t>(self->bytes->size())) {
            return -1;
        }
        self->at = static_cast<size_t>(to);
        return 0;
    }
    static long Tell(void* source) { return static_cast<long>(static_cast<PeerFile*>(source)->at); }

    explicit PeerFile(const std::vector<uint8_t>& data) : bytes(&data) {
        // The close callback is null because the bytes are only borrowed.
        const ov_callbacks callbacks = {&Read, &Seek, nullptr, &Tell};
        // vorbisfile keeps this pointer for its callbacks, so the object must not be moved or
        // copied while open. opened makes the destructor call ov_clear only after a successful
        // open.
        opened = ov_open_callbacks(this, &file, nullptr, 0, callbacks) == 0;
    }
    ~PeerFile() {
        if (opened) {
            ov_clear(&file);
        }
    }
    // Up to n bytes, as many ov_read calls as it takes.
    long Fill(char* out, long n) {
        long done = 0;
        int section = 0;
        while (done < n) {
            // One ov_read returns at most about a packet's worth, hence the loop. It asks for
            // little-endian signed 16-bit samples; zero at the end or a negative error stops it,
            // so the result can be shorter than n.
            const long got = ov_read(&file, out + done, static_cast<int>(n - done), 0, 2, 1, &section);
            if (got <= 0) {
                break;
            }
            done += got;
        }
        return done;
    }
    // Not owned: the vector must outlive this object.
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
    OggVorbis_File file;
    bool opened = false;
};

}  // namespace

// One slot filled through its 64 buffers and stopped, again and again:
// the decoding, buffer loads and queueing a music stream does.
static void Ours_MusicRefill(benchmark::State& state) {
    MusicStage stage;
    for (auto _ : state) {
        const i32 channel = stage.device->PlayMusic(stage.music, 1.0f, 0.0f);
        stage.device->StopChannel(channel);
    }
    // Counts 64 buffers of 16384 bytes, 1,048,576 bytes per iteration, the same figure as the
    // peer's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64 * 16384);
}
BENCHMARK(Ours_MusicRefill);

static void Peer_MusicRefill(benchmark::State& state) {
    MusicStage stage;
    PeerFile peer(TenSeconds());
    ALuint source = 0;
    ALuint buffers[64] = {};
    alGenSources(1, &source);
    alGenBuffers(64, buffers);
    std::vector<char> pcm(16384);
    for (auto _ : state) {
        // Each pass starts from the first sample, so every iteration decodes the same audio.
        ov_pcm_seek(&peer.file, 0);
        for (ALuint buffer : buffers) {
            const long got = peer.Fill(pcm.data(), 16384);
            // OpenAL copies the samples, so pcm can be reused for the next buffer.
            alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), static_cast<ALsizei>(got), 44100);
            // A short fill means the stream has ended, so the next buffer starts from the
            // beginning again. The ten-second tone would fill about 107 buffers, so 64 do not
            // reach its end.
            if (got < 16384) {
                ov_pcm_seek(&peer.file, 0);
            }
        }
        alSourceQueueBuffers(source, 64, buffers);
        alSourcePlay(source);
        alSourceStop(source);
        // Detaches the queue from the stopped source. Buffers left queued could not be refilled by
        // alBufferData in the next pass.
        alSourcei(source, AL_BUFFER, 0);
    }
    // The source goes first, since a buffer still attached to one cannot be deleted.
    alDeleteSources(1, &source);
    alDeleteBuffers(64, buffers);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64 * 16384);
}
BENCHMARK(Peer_MusicRefill);

static void Ours_DecodeOggToPCM(benchmark::State& state) {
    const std::vector<uint8_t>& ogg = TenSeconds();
    std::vector<u8> out(441000 * 4 + 128);
    for (auto _ : state) {
        u32 length = 0;
        bool overflow = false;
        SNDDevice::DecodeOggToPCM(ogg.data(), static_cast<u32>(ogg.size()), static_cast<u32>(out.size()), out.data(),
                                  &length, &overflow);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(Ours_DecodeOggToPCM);

static void Peer_DecodeOggToPCM(benchmark::State& state) {
    const std::vector<uint8_t>& ogg = TenSeconds();
    // The 1,764,000 bytes of sound leave 128 spare, so the last ov_read still has room to write
    // and its zero means the end of the stream, not a full buffer.
    std::vector<char> out(441000 * 4 + 128);
    for (auto _ : state) {
        // Opening is part of the timed work, because the engine's call also starts from the raw
        // Ogg bytes.
        PeerFile peer(ogg);
        long length = 0;
        int section = 0;
        for (;;) {
            const long got =
                ov_read(&peer.file, out.data() + length, static_cast<int>(out.size() - length), 0, 2, 1, &section);
            if (got <= 0) {
                break;
            }
            length += got;
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(Peer_DecodeOggToPCM);

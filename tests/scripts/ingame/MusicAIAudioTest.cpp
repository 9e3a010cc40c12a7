// The music, an interface sound and a pool emitter's sound, heard on the
// sound device's loopback output: script call, engine, device, samples.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "SDK/OVXXSDK.h"
#include "ingame/MusicAI.h"
#include "support/AudioProbe.h"
#include "support/FlowModelHost.h"
#include "support/MemoryFile.h"
#include "support/OggFixtures.h"
#include "support/ScriptTestHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Value = OVXX::AIVariable;
using audio_probe::Signal;

constexpr u32 kRate = 44100;
constexpr float kTrackTone = 330.0f;
constexpr float kInterfaceTone = 523.0f;
constexpr float kPoolTone = 880.0f;

// The frames [from, to) of the signal, in seconds.
Signal Slice(const Signal& signal, float from, float to) {
    Signal part;
    part.channels = signal.channels;
    part.rate = signal.rate;
    const size_t begin = static_cast<size_t>(from * static_cast<float>(signal.rate)) * signal.channels;
    const size_t end =
        std::min(signal.samples.size(), static_cast<size_t>(to * static_cast<float>(signal.rate)) * signal.channels);
    part.samples.assign(signal.samples.begin() + static_cast<std::ptrdiff_t>(begin),
                        signal.samples.begin() + static_cast<std::ptrdiff_t>(end));
    return part;
}

// The Ogg stream decoded by the engine; empty when it does not decode.
Signal Decode(const std::vector<uint8_t>& ogg) {
    Signal signal;
    u32 channels = 0, rate = 0, decoded = 0;
    const u32 size = static_cast<u32>(ogg.size());
    if (!SNDDevice::GetOggInfo(ogg.data(), size, &channels, &rate, nullptr, &decoded) || channels == 0) {
        return signal;
    }
    std::vector<u8> pcm(decoded + 128);
    u32 length = 0;
    bool overflow = true;
    if (!SNDDevice::DecodeOggToPCM(ogg.data(), size, static_cast<u32>(pcm.size()), pcm.data(), &length, &overflow)) {
        return signal;
    }
    signal.channels = channels;
    signal.rate = rate;
    signal.samples.resize(length / 2);
    std::memcpy(signal.samples.data(), pcm.data(), signal.samples.size() * 2);
    return signal;
}

// A second of a mono sine at that pitch and amplitude (of full scale).
SNDSound* ToneSound(float frequency, float amplitude) {
    SNDSound* tone = static_cast<SNDSound*>(SNDSound::Create());
    std::vector<i16> samples(kRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<i16>(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kRate));
    }
    EXPECT_TRUE(tone->SetPCM(samples.data(), static_cast<u32>(samples.size()), 1, kRate));
    return tone;
}

// A started kernel (its OpenAL device on the loopback output) under the
// flow host; user 0 in the host scene; stored volumes from `stored`.
class MusicAIPlayAudio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(flow.UseLoopbackSound());
        anchor = flow.AddSceneObject(900);
        scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        ASSERT_NE(scene, nullptr);
        flow.MainUser()->SetScene(scene);
        flow.OverridePackage("peltoSave", "getStoredNumber", [this](i32 count, const Value* a, Value* r) {
            const std::string name = count > 1 && a[1].type == Value::kTypeString ? a[1].ToString() : "";
            const auto found = stored.find(name);
            r[0] = found != stored.end() ? OVXX::N(found->second) : OVXX::kNil;
            return 1;
        });
    }
    void TearDown() override {
        // The scene's objects go while the scene is alive.
        for (Object* made : flow.Made("RT_Sound_Manager")) {
            flow.DestroyObject(made);
        }
        if (anchor != nullptr) {
            flow.DestroyObject(anchor);
        }
        if (music != nullptr) {
            music->Release();
        }
    }

    KernelScope kernel;
    FlowModelHost flow;
    Scene* scene = nullptr;
    Object* anchor = nullptr;
    GamePlayer* player = nullptr;
    SNDMusic* music = nullptr;
    std::map<std::string, float> stored = {{"nVolumeMusic", 0.5f}, {"nVolumeSFX", 0.8f}};
};

}  // namespace

TEST_F(MusicAIPlayAudio, TheMenuTrackIsHeardAtTheStoredVolume) {
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(kRate, 2, kRate * 4, kTrackTone);
    music = static_cast<SNDMusic*>(SNDMusic::Create());
    music->SetName(String("Music_Menu"));
    {
        MemoryOpenScope open(std::string(ogg.begin(), ogg.end()));
        ASSERT_TRUE(music->Load());
    }
    ASSERT_NE(scene->GetMusicPlayer(), nullptr);
    scene->GetMusicPlayer()->SetMusic(0, music);
    const double source = audio_probe::RmsDb(Slice(Decode(ogg), 1.0f, 2.0f));
    ASSERT_TRUE(std::isfinite(source));

    flow.Attach("MusicAI");
    flow.Tick();
    flow.Send("MusicAI", "onPlayMusic", {Arg::Text("Menu")});
    flow.Flush();
    // The track fades in over 2 s; then it plays at the stored volume.
    const Signal heard = flow.RenderAudio(3.0f);
    const Signal steady = Slice(heard, 2.2f, 3.0f);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(steady), kTrackTone, 2.0);
    EXPECT_NEAR(audio_probe::RmsDb(steady), source + 20.0 * std::log10(0.5), 0.5);
    // The fade: quieter half way through.
    EXPECT_LT(audio_probe::RmsDb(Slice(heard, 0.9f, 1.1f)), audio_probe::RmsDb(steady) - 2.0);
}

TEST_F(MusicAIPlayAudio, AnInterfaceSoundIsHeardAtItsPitch) {
    HUDTree* tree = flow.MainUser()->hudTree;
    ASSERT_NE(tree, nullptr);
    SoundBank* bank = static_cast<SoundBank*>(SoundBank::Create());
    SNDSound* tone = ToneSound(kInterfaceTone, 0.5f);
    ASSERT_TRUE(bank->SetSound(1, tone));  // "NewWave"
    tone->Release();
    tree->SetSoundBank(bank);
    bank->Release();

    flow.Attach("MusicAI");
    flow.Tick();
    flow.RunAs("MusicAI", [] {
        MusicAI model;
        model.buildSoundIndex();
    });
    EXPECT_LT(audio_probe::RmsDb(flow.RenderAudio(0.1f)), -60.0) << "silent before";
    flow.Send("MusicAI", "onPlaySound", {Arg::Text("NewWave")});
    flow.Flush();
    const Signal heard = flow.RenderAudio(0.5f);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(Slice(heard, 0.1f, 0.5f)), kInterfaceTone, 3.0);
    EXPECT_GT(audio_probe::ToneEnergy(heard, kInterfaceTone), 0.001);
    tree->SetSoundBank(nullptr);
}

// The pool's emitters play through the sound family (the call
// SoundManagerAI makes); a pool table read back under a started kernel
// does not resolve its objects in this host, so the call is made here.
TEST_F(MusicAIPlayAudio, AnEmittersSoundIsHeardAtItsPitch) {
    Object* emitter = flow.AddSceneObject(201);
    SoundController* controller = emitter->CreateSoundController();
    SoundBank* bank = static_cast<SoundBank*>(SoundBank::Create());
    SNDSound* tone = ToneSound(kPoolTone, 0.5f);
    ASSERT_TRUE(bank->SetSound(3, tone));
    tone->Release();
    controller->SetSoundBank(bank);
    bank->Release();
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value handle = flow.Host().H(AIModelManager::kHandleObject, emitter);
        flow.Host().Call(ScriptAPI::Slot::sound_enableSpatialization, {handle, OVXX::B(true)}, true);
        flow.Host().Call(ScriptAPI::Slot::sound_play,
                         {handle, OVXX::N(3.0f), OVXX::N(0.8f), OVXX::B(false), OVXX::N(1.0f)}, true);
    }
    const Signal heard = flow.RenderAudio(0.5f);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(Slice(heard, 0.1f, 0.5f)), kPoolTone, 4.0);
    EXPECT_GT(audio_probe::ToneEnergy(heard, kPoolTone), 0.001);
    flow.DestroyObject(emitter);
}

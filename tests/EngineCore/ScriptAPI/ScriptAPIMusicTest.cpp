// The music family on a scene whose player drives a recording sound device
// with two music channels; the scene's frames are the player's updates.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/KernelDoubles.h"
#include "support/MusicDevice.h"
#include "support/ScriptTestHost.h"

namespace kd = kernel_doubles;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Host = ScriptTestHost;
using Calls = std::vector<std::string>;

namespace {

// Puts a recording device in the kernel, so what the player does can be read back as a list of
// calls.
class MusicMaker : public kd::Maker {
public:
    MusicMaker() { makeNothing = true; }
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, MusicDevice); }
};

// Scripts act on the scene's player, and the device notes each call as text such as "play b 0 0 ->
// 1", which ends with the channel used. Tests compare those lists exactly, so a call left over
// from an earlier step would fail the next comparison.
class ScriptAPIMusic : public testing::Test {
protected:
    void SetUp() override {
        ScriptAPI::ClearBadArgumentReports();
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        device = KernelMusicDevice();
        host = std::make_unique<Host>();
        // The class has to be registered before NewResource can create a music by type.
        ResourceFactory::RegisterClass(SNDMusic::kType, &SNDMusic::Create);
        scene = std::make_unique<Scene>();
        player = scene->GetMusicPlayer();
        ASSERT_NE(player, nullptr);
        const char* names[] = {"a", "b", "c"};
        // Index 1 is left empty, so script indexes and the musics array differ: script index 2 is
        // "b" in musics[1], and 3 is "c" in musics[2].
        const u32 indexes[] = {0, 2, 3};
        for (int i = 0; i < 3; ++i) {
            musics[i] =
                static_cast<SNDMusic*>(ResourceFactory::GetInstance()->NewResource(SNDMusic::kType, String(names[i])));
            ASSERT_NE(musics[i], nullptr);
            player->SetMusic(indexes[i], musics[i]);
        }
    }
    void TearDown() override {
        // The player lets go of the musics before the test releases its own references, and the
        // scene goes before the kernel shuts down.
        player->Clear();
        for (SNDMusic* music : musics) {
            music->Release();
        }
        scene.reset();
        ResourceFactory::RegisterClass(SNDMusic::kType, nullptr);
        host.reset();
        Kernel::GetInstance()->Shutdown();
    }
    // Puts the scene handle in front of the given values, so the script function sees one argument
    // more than the test lists. The tail is taken by value because it is changed here.
    void Call(Slot slot, std::vector<Value> tail) {
        Host::Scope scope(*host);
        tail.insert(tail.begin(), host->H(AIModelManager::kHandleScene, scene.get()));
        last = host->Call(slot, tail);
    }
    // Volume 1 and music 0 ("a") steady on channel 0.
    void PlayASteady() {
        // With a fade of 0 the volume does not ramp, so later fades start from exactly 1.
        Call(Slot::music_setVolume, {Host::N(1), Host::N(0)});
        Call(Slot::music_play, {Host::N(0), Host::N(0)});
        player->Update(0.1f);
        player->Update(0.1f);
        ASSERT_TRUE(player->IsSteady());
        ASSERT_EQ(player->GetCurrentChannel(), 0);
        // Drops the calls made while starting, so each test begins with an empty record.
        device->Take();
    }
    // Runs the updates and returns their calls in order. Calls still waiting in the device come
    // out with the first frame, so take them beforehand when they matter.
    Calls Frames(int count, float dt) {
        Calls seen;
        for (int i = 0; i < count; ++i) {
            player->Update(dt);
            for (const std::string& c : device->Take()) {
                seen.push_back(c);
            }
        }
        return seen;
    }

    MusicMaker maker;
    kd::ScopedServiceMaker installed{&maker};
    MusicDevice* device = nullptr;
    std::unique_ptr<Host> host;
    std::unique_ptr<Scene> scene;
    SceneMusicPlayer* player = nullptr;
    SNDMusic* musics[3] = {};
    Host::CallResult last;
};

}  // namespace

TEST_F(ScriptAPIMusic, PlayingThePendingMusicAgainChangesNothing) {
    PlayASteady();
    Call(Slot::music_play, {Host::N(2), Host::N(1)});
    // The new music starts during the call, on the next channel, before the player is updated.
    EXPECT_EQ(device->Take(), (Calls{"play b 0 0 -> 1"}));
    Call(Slot::music_play, {Host::N(2), Host::N(1)});
    // 2.7 is cut to index 2, which is already coming in, so neither the repeat nor the different
    // fade time touches the device.
    Call(Slot::music_play, {Host::N(2.7f), Host::N(3)});
    EXPECT_EQ(device->Take(), (Calls{}));
    EXPECT_EQ(player->GetIncomingMusic(), musics[1]);
}

TEST_F(ScriptAPIMusic, FadeZeroSwitchesAtTheNextUpdate) {
    PlayASteady();
    Call(Slot::music_play, {Host::N(2), Host::N(0)});
    EXPECT_EQ(device->Take(), (Calls{"play b 0 0 -> 1"}));
    // Even with no fade, "a" is stopped by the update and not by the play call.
    EXPECT_EQ(Frames(1, 0.1f), (Calls{"stop 0"}));
    EXPECT_EQ(player->GetCurrentMusic(), musics[1]);
}

TEST_F(ScriptAPIMusic, StopFadesOutThenStops) {
    PlayASteady();
    Call(Slot::music_stop, {Host::N(2)});
    // A fade of 2 s in steps of 0.5 s takes a quarter off per frame. The first frame still writes
    // the full volume, so silence is reached in the fifth, as a stop.
    EXPECT_EQ(Frames(5, 0.5f), (Calls{"volume 0 1", "volume 0 0.75", "volume 0 0.5", "volume 0 0.25", "stop 0"}));
    EXPECT_EQ(player->GetCurrentMusic(), nullptr);
}

TEST_F(ScriptAPIMusic, PauseAndResumeIgnoreTheirFade) {
    PlayASteady();
    Call(Slot::music_pause, {Host::N(3)});
    // Both calls reach the device at once, with no update and no ramp, whatever the fade argument
    // says.
    EXPECT_EQ(device->Take(), (Calls{"pause 0 1"}));
    Call(Slot::music_resume, {Host::N(3)});
    EXPECT_EQ(device->Take(), (Calls{"pause 0 0"}));
}

TEST_F(ScriptAPIMusic, VolumeFadesAndJumps) {
    PlayASteady();
    Call(Slot::music_setVolume, {Host::N(0.5f), Host::N(2)});
    Frames(2, 0.5f);
    // One second into a two-second fade from 1 to 0.5 the volume is halfway, at 0.75.
    EXPECT_FLOAT_EQ(player->GetVolume(), 0.75f);
    Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(player->GetVolume(), 0.5f);

    Call(Slot::music_setVolume, {Host::N(2), Host::N(0)});
    // Volumes above 1 are passed on, and a jump reaches the device at the next update.
    EXPECT_EQ(Frames(1, 0.1f), (Calls{"volume 0 2"}));

    // Non-finite volumes and fade times are refused.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Call(Slot::music_setVolume, {Host::N(nan), Host::N(0)});
    // The volume here is a normal number, but a bad fade time refuses the whole call.
    Call(Slot::music_setVolume, {Host::N(0.1f), Host::N(inf)});
    Call(Slot::music_play, {Host::N(2), Host::N(nan)});
    Call(Slot::music_stop, {Host::N(-inf)});
    // One plain volume write shows that all four calls were refused: there is no new volume, no
    // started music and no fade.
    EXPECT_EQ(Frames(1, 0.1f), (Calls{"volume 0 2"}));
    EXPECT_TRUE(player->IsSteady());
}

TEST_F(ScriptAPIMusic, PlayByName) {
    PlayASteady();
    Call(Slot::music_playByName, {host->S("missing"), Host::N(1)});
    ASSERT_EQ(last.count, 1);
    EXPECT_FALSE(last.results[0].IsTrue());
    // An unknown name returns false and leaves "a" playing undisturbed.
    EXPECT_TRUE(player->IsSteady());

    Call(Slot::music_playByName, {host->S("b"), Host::N(1)});
    EXPECT_TRUE(last.results[0].IsTrue());
    EXPECT_EQ(device->Take(), (Calls{"play b 0 0 -> 1"}));

    // An empty name fades out over the given time.
    Call(Slot::music_playByName, {host->S(""), Host::N(1)});
    EXPECT_TRUE(last.results[0].IsTrue());
    EXPECT_EQ(device->Take(), (Calls{"stop 1"}));
    // The incoming "b" was cut at once, while "a" fades over 1 s: full, half, then stop.
    EXPECT_EQ(Frames(3, 0.5f), (Calls{"volume 0 1", "volume 0 0.5", "stop 0"}));
}

TEST_F(ScriptAPIMusic, StartPositionOnlyWithExactlyFourArguments) {
    PlayASteady();
    // These four values make five with the scene, so the 0.5 is ignored and "b" starts at 0. The
    // next call has four in total, and "c" starts at 0.5.
    Call(Slot::music_play, {Host::N(2), Host::N(1), Host::N(0.5f), Host::N(9)});
    EXPECT_EQ(device->Take(), (Calls{"play b 0 0 -> 1"}));
    Call(Slot::music_play, {Host::N(3), Host::N(1), Host::N(0.5f)});
    EXPECT_EQ(device->Take(), (Calls{"stop 1", "play c 0 0.5 -> 2"}));
}

TEST_F(ScriptAPIMusic, APlayDuringACrossFadeRestartsIt) {
    PlayASteady();
    Call(Slot::music_play, {Host::N(2), Host::N(2)});
    Frames(3, 0.5f);
    // The third frame of a 2 s fade writes 0.5, after 1 and 0.75.
    EXPECT_FLOAT_EQ(device->volumes[0], 0.5f);
    Call(Slot::music_play, {Host::N(3), Host::N(2)});
    EXPECT_EQ(device->Take(), (Calls{"stop 1", "play c 0 0 -> 2"}));
    // The fade starts over, so "a" returns from 0.5 to full volume while "c" comes in from 0 on
    // channel 2.
    EXPECT_EQ(Frames(1, 0.5f), (Calls{"volume 0 1", "volume 2 0"}));
    // Progress is read from the incoming music's channel and not from the one fading out.
    device->playbackProgress[2] = 0.25f;
    Call(Slot::music_getPlaybackProgress, {});
    EXPECT_FLOAT_EQ(last.results[0].ToNumber(), 0.25f);
}

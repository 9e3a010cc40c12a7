// The hud sound functions on a recording sound device: a user's tree
// playing the sounds of its bank by index.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/KernelDoubles.h"
#include "support/RecordingSoundDevice.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/SoundFixtures.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;
using Calls = std::vector<std::string>;

namespace {

// The kernel with a recording sound device as its only service.
class KernelWithRecordingSound {
public:
    // The members are ready before this body runs, so the maker is already installed when Init
    // sets up the services. The device comes from the kernel and so can be fetched only after
    // Init.
    KernelWithRecordingSound() {
        maker.makeNothing = true;
        EXPECT_TRUE(Kernel::GetInstance()->Init(1));
        device = KernelRecordingSoundDevice();
    }
    // The body of a destructor runs before the members are destroyed, so the maker is still
    // installed while the kernel goes down.
    ~KernelWithRecordingSound() { Kernel::GetInstance()->Shutdown(); }
    // A copy would shut the one kernel down a second time.
    KernelWithRecordingSound(const KernelWithRecordingSound&) = delete;
    KernelWithRecordingSound& operator=(const KernelWithRecordingSound&) = delete;

    // Must be declared ahead of installed, which takes its address.
    RecordingSoundDeviceMaker maker;
    kernel_doubles::ScopedServiceMaker installed{&maker};
    RecordingSoundDevice* device = nullptr;
};

// The current user's tree on the bank "bank", which holds sounds 0 ("a")
// and 5 ("b").
class ScriptAPIHUDSound : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptAPI::ClearBadArgumentReports();
        device = kernel.device;
        ASSERT_NE(device, nullptr);
        // The current user, with its tree.
        u = host.AnyOfKind(AIModelManager::kHandleUser);
        user = Game::GetCurrentPlayer(host.GetGame());
        ASSERT_TRUE(user != nullptr && user->hudTree != nullptr);
        tree = user->hudTree;
        // The factory needs the class registered before it can make the bank. TearDown takes the
        // registration out again, so it does not carry over into other tests.
        ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
        bank = static_cast<SoundBank*>(ResourceFactory::GetInstance()->NewResource(SoundBank::kType, String("bank")));
        ASSERT_NE(bank, nullptr);
        a = NewSound("a");
        b = NewSound("b");
        // Indexes 1 to 4 stay empty, which gives the tests silent indexes inside the bank as well
        // as past its end.
        bank->SetSound(0, a);
        bank->SetSound(5, b);
        ASSERT_TRUE(One(Slot::hud_setSoundBank, {u, host.S("bank")}).GetBoolean());
    }
    // gtest calls this even after a failed assertion in SetUp, and tree, a and b are sure to be
    // set only once bank is. The tree lets go of the bank before the fixture gives up its own
    // references.
    void TearDown() override {
        ResourceFactory::RegisterClass(SoundBank::kType, nullptr);
        if (bank != nullptr) {
            tree->SetSoundBank(nullptr);
            bank->Release();
            a->Release();
            b->Release();
        }
    }
    static SNDSound* NewSound(const char* name) {
        SNDSound* sound = static_cast<SNDSound*>(sound_fixtures::FakeSound::Create());
        sound->SetName(String(name));
        return sound;
    }
    Value One(Slot slot, const std::vector<Value>& arguments) {
        const Host::CallResult r = host.Call(slot, arguments);
        EXPECT_EQ(r.count, 1) << ScriptAPI::kNames[static_cast<u32>(slot)];
        return r.results[0];
    }
    // The volume is on the script scale of 0 to 255, which reaches the device as 0 to 1.
    void Play(float index, float volume, bool loop) {
        host.Call(Slot::hud_playSound, {u, N(index), N(volume), Host::B(loop)});
    }
    bool Playing(float index) { return One(Slot::hud_isSoundPlaying, {u, N(index)}).GetBoolean(); }
    bool Paused(float index) { return One(Slot::hud_isSoundPaused, {u, N(index)}).GetBoolean(); }

    // Declared first and so destroyed last: the host, its scope and the fake sounds are gone
    // before the kernel shuts down.
    KernelWithRecordingSound kernel;
    sound_fixtures::ScopedFakeSounds fakeSounds;
    Host host;
    Host::Scope scope{host};
    RecordingSoundDevice* device = nullptr;
    GamePlayer* user = nullptr;
    HUDTree* tree = nullptr;
    Value u;
    SoundBank* bank = nullptr;
    SNDSound* a = nullptr;
    SNDSound* b = nullptr;
};

}  // namespace

TEST_F(ScriptAPIHUDSound, VolumesAndIndexesReachTheDeviceAsTheyShould) {
    struct Case {
        float index;
        float volume;
        bool loop;
        const char* call;  // null: nothing played
    };
    const float nan = std::nanf("");
    // Volumes are divided by 255 and held to 0..1: 510 gives 1, -10 gives 0, 51 gives 0.2, and NaN
    // counts as 0. A negative index becomes 0 and fractions are cut, so 5.9 plays entry 5.
    // 4294967296 is 2 to the power of 32, which would turn into 0 and play "a" if it simply
    // wrapped around in 32 bits.
    const Case cases[] = {
        {0, 510, true, "play a volume 1 loop 1 start 0 flag 0 at none rolloff 0 distance 1"},
        {5, -10, false, "play b volume 0 loop 0 start 0 flag 0 at none rolloff 0 distance 1"},
        {-3, 51, false, "play a volume 0.2 loop 0 start 0 flag 0 at none rolloff 0 distance 1"},
        {5.9f, nan, false, "play b volume 0 loop 0 start 0 flag 0 at none rolloff 0 distance 1"},
        {2, 255, false, nullptr},  // no sound at that index
        {6, 255, false, nullptr},  // past the bank
        {4294967296.0f, 255, false, nullptr},
    };
    for (const Case& c : cases) {
        // A sound that still has its channel is not played again, so without this the third case
        // would record nothing while "a" was running from the first. The Take after it drops the
        // recorded stops.
        tree->StopAllSounds();
        device->Take();
        Play(c.index, c.volume, c.loop);
        const Calls calls = device->Take();
        if (c.call == nullptr) {
            EXPECT_EQ(calls, Calls{}) << c.index;
            EXPECT_FALSE(Playing(c.index)) << c.index;
        } else {
            EXPECT_EQ(calls, Calls{c.call}) << c.index;
            EXPECT_TRUE(Playing(c.index)) << c.index;
        }
    }
    int reports = 0;
    // Only the NaN case may log this line. Arguments are counted from 1 with the user first, which
    // makes the volume number 3.
    for (const std::string& line : host.LogTexts()) {
        reports += line == "hud.playSound : invalid argument 3 (not finite)" ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(ScriptAPIHUDSound, PlayingAgainChangesNothingAndAPausedSoundResumesAsAsked) {
    Play(0, 127.5f, true);
    EXPECT_EQ(device->Take(), (Calls{"play a volume 0.5 loop 1 start 0 flag 0 at none rolloff 0 distance 1"}));
    Play(0, 255, false);
    EXPECT_EQ(device->Take(), Calls{}) << "neither restarted nor changed";

    host.Call(Slot::hud_pauseSound, {u, N(0)});
    EXPECT_TRUE(Paused(0));
    EXPECT_TRUE(Playing(0)) << "a paused sound has its channel";
    Play(0, 255, false);
    // The list begins with the pause because no Take came after it. Playing a paused sound resumes
    // its channel, 16, and then applies the new volume and loop, without a new "play". A running
    // sound ignores both, as shown above.
    EXPECT_EQ(device->Take(), (Calls{"pause 16", "resume 16", "volume 16 1", "loop 16 0"}));
    EXPECT_FALSE(Paused(0));

    host.Call(Slot::hud_pauseSound, {u, N(0)});
    host.Call(Slot::hud_resumeSound, {u, N(0)});
    // 1000 and -1 lie outside the script scale and arrive as 1 and 0.
    host.Call(Slot::hud_setSoundVolume, {u, N(0), N(1000)});
    host.Call(Slot::hud_setSoundVolume, {u, N(0), N(-1)});
    EXPECT_EQ(device->Take(), (Calls{"pause 16", "resume 16", "volume 16 1", "volume 16 0"}));
    // Progress: the device's fraction (16 / 100 here) times 255.
    EXPECT_FLOAT_EQ(One(Slot::hud_getSoundPlaybackProgress, {u, N(0)}).GetNumber(), 0.16f * 255.0f);

    // Sounds without a channel are left alone.
    for (Slot slot : {Slot::hud_pauseSound, Slot::hud_resumeSound, Slot::hud_stopSound}) {
        // Entry 5 has a sound in the bank but was never played, so there is no channel to act on
        // and the device hears nothing.
        host.Call(slot, {u, N(5)});
    }
    host.Call(Slot::hud_setSoundVolume, {u, N(5), N(10)});
    EXPECT_EQ(device->Take(), Calls{});
}

TEST_F(ScriptAPIHUDSound, StoppedAndEndedSoundsLoseTheirChannel) {
    Play(0, 255, false);
    // The device hands out channels upwards from 16, so entry 0 has 16 and entry 5 has 17.
    Play(5, 255, false);
    device->Take();
    host.Call(Slot::hud_stopSound, {u, N(0)});
    EXPECT_EQ(device->Take(), (Calls{"stop 16"}));
    EXPECT_FALSE(Playing(0)) << "right after the stop";
    // Without a channel there is nothing to measure, and the progress reads 0.
    EXPECT_EQ(One(Slot::hud_getSoundPlaybackProgress, {u, N(0)}).GetNumber(), 0.0f);

    // An ended sound counts as playing until the tree's next update.
    device->Finish(17);
    // The answer follows the tree's own entry for the sound, which stays in place until Update
    // drops it.
    EXPECT_TRUE(Playing(5));
    tree->Update(0.0f);
    EXPECT_FALSE(Playing(5));
    Play(5, 255, false);
    EXPECT_EQ(device->Take(), (Calls{"play b volume 1 loop 0 start 0 flag 0 at none rolloff 0 distance 1"}));
    EXPECT_TRUE(Playing(5));

    // No free channel: the entry stays -1 and the next play tries again.
    device->refuse = true;
    Play(0, 255, false);
    EXPECT_FALSE(Playing(0));
    device->refuse = false;
    Play(0, 255, false);
    // Both attempts reach the device, the refused one included.
    EXPECT_EQ(device->Take().size(), 2u);
    EXPECT_TRUE(Playing(0));

    host.Call(Slot::hud_stopAllSounds, {u});
    // The stops go by index and not by age: entry 0 comes first with 19, its latest channel, and
    // entry 5 follows with 18 from its second play. The refused attempt used up no number.
    EXPECT_EQ(device->Take(), (Calls{"stop 19", "stop 18"}));
    EXPECT_EQ(tree->GetSoundChannelListSize(), 0u);
    EXPECT_FALSE(Playing(0));
    EXPECT_FALSE(Playing(5));
}

TEST_F(ScriptAPIHUDSound, QueriesNeverGrowTheChannelList) {
    Play(0, 255, false);
    // The list reaches only as far as the highest entry accessed, so playing index 0 makes it one
    // long.
    ASSERT_EQ(tree->GetSoundChannelListSize(), 1u);
    EXPECT_FALSE(Playing(5));
    EXPECT_FALSE(Paused(4));
    EXPECT_EQ(One(Slot::hud_getSoundPlaybackProgress, {u, N(3)}).GetNumber(), 0.0f);
    EXPECT_EQ(tree->GetSoundChannelListSize(), 1u);
    // Channel access does grow it (up to the bank's indexes only).
    host.Call(Slot::hud_pauseSound, {u, N(5)});
    // Reaching entry 5 takes entries 0 to 5, so six, even though that sound has no channel and
    // nothing is paused.
    EXPECT_EQ(tree->GetSoundChannelListSize(), 6u);
    // The bank ends at index 5, so this index is turned away before the list is resized; otherwise
    // one call could stretch it to 60001 entries.
    host.Call(Slot::hud_pauseSound, {u, N(60000)});
    EXPECT_EQ(tree->GetSoundChannelListSize(), 6u);
}

TEST_F(ScriptAPIHUDSound, TheBankByNameAndItsSoundNames) {
    EXPECT_STREQ(One(Slot::hud_getSoundBankName, {u}).ToString(), "bank");
    EXPECT_STREQ(One(Slot::hud_getSoundBankName, {Host::Nil()}).ToString(), "bank") << "the current user";
    // Indexes are read as in hud_playSound: -1 becomes 0 and 0.9 is cut to 0. Index 2 is a gap,
    // and 6 and 1e10 lie past the end; these read as empty text.
    const struct {
        float index;
        const char* name;
    } names[] = {{5, "b"}, {-1, "a"}, {0.9f, "a"}, {2, ""}, {6, ""}, {1e10f, ""}};
    for (const auto& c : names) {
        EXPECT_STREQ(One(Slot::hud_getSoundName, {u, N(c.index)}).ToString(), c.name) << c.index;
    }

    // A bank that cannot be had leaves the bank; "" removes it and stops
    // its sounds.
    Play(0, 255, true);
    device->Take();
    EXPECT_FALSE(One(Slot::hud_setSoundBank, {u, host.S("missing")}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_setSoundBank, {u, host.S("../bank")}).GetBoolean());
    EXPECT_EQ(tree->GetSoundBank(), bank);
    // The looping sound plays on, since a failed change touches neither the bank nor its channels.
    EXPECT_EQ(device->Take(), Calls{});
    EXPECT_TRUE(One(Slot::hud_setSoundBank, {u, host.S("")}).GetBoolean());
    EXPECT_EQ(device->Take(), (Calls{"stop 16"}));
    EXPECT_EQ(tree->GetSoundBank(), nullptr);
    EXPECT_STREQ(One(Slot::hud_getSoundBankName, {u}).ToString(), "");
    EXPECT_STREQ(One(Slot::hud_getSoundName, {u, N(0)}).ToString(), "");
    // Without a bank no index leads to a sound, so the call ends before the device.
    Play(0, 255, false);
    EXPECT_EQ(device->Take(), Calls{});

    // Nil names the current user; a non-text bank removes the bank.
    EXPECT_TRUE(One(Slot::hud_setSoundBank, {Host::Nil(), host.S("bank")}).GetBoolean());
    EXPECT_EQ(tree->GetSoundBank(), bank);
    // The result is true because a value that is not text is handled like "", as a request to
    // remove the bank, and not as a failed lookup.
    EXPECT_TRUE(One(Slot::hud_setSoundBank, {u, Host::B(true)}).GetBoolean());
    EXPECT_EQ(tree->GetSoundBank(), nullptr);
}

TEST_F(ScriptAPIHUDSound, ARemoteUserHasNoSounds) {
    // The offset gives the new user an id different from the current user's.
    GamePlayer* remote = host.AddUser(host.GetGame()->GetCurrentUserId() + 7);
    remote->flags |= GamePlayer::kFlagRemote;
    ASSERT_TRUE(remote->CreateHUDTree());
    // Set directly on the tree, because the script function refuses remote users. With a tree and
    // a bank in place, the empty results below come from the remote flag and not from something
    // being absent.
    remote->hudTree->SetSoundBank(bank);
    const Value r = host.H(AIModelManager::kHandleUser, remote);
    // For the current user "" removes the bank and returns true; here it returns false and the
    // bank stays.
    EXPECT_FALSE(One(Slot::hud_setSoundBank, {r, host.S("")}).GetBoolean());
    EXPECT_EQ(remote->hudTree->GetSoundBank(), bank);
    EXPECT_STREQ(One(Slot::hud_getSoundBankName, {r}).ToString(), "");
    host.Call(Slot::hud_playSound, {r, N(0), N(255), Host::B(false)});
    EXPECT_EQ(device->Take(), Calls{});
    EXPECT_STREQ(One(Slot::hud_getSoundName, {r, N(0)}).ToString(), "");
    // TearDown clears the bank only on the current user's tree, so this tree has to let go of it
    // here, before the fixture releases its own reference.
    remote->hudTree->SetSoundBank(nullptr);
}

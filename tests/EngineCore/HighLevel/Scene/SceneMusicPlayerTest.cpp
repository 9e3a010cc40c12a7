// The scene music player against a recording sound device: crossfades,
// volume ramps, pauses, progress, the scene calls and the music section.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "support/ByteHelpers.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/MusicDevice.h"

namespace {

using Calls = std::vector<std::string>;

// Gives the tests a kernel whose sound device writes down the calls it gets, two registered musics
// and a player. Members are constructed before SetUp runs, so the maker is in place when
// Kernel::Init asks for its services. Tests compare device->Take(), which returns the calls since
// the last Take and empties the record. A play entry reads name, volume, start position and the
// channel returned.
class MusicPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        device = KernelMusicDevice();
        a = NewMusic("a");
        b = NewMusic("b");
    }
    void TearDown() override {
        // The player lets go of its musics and channels first, while the device still exists; the
        // player itself is destroyed only after TearDown. The fixture's own references follow, and
        // the kernel shuts down last.
        player.Clear();
        a->Release();
        b->Release();
        Kernel::GetInstance()->Shutdown();
    }
    // Registered in the factory, so a section naming it finds it.
    static SNDMusic* NewMusic(const char* name) {
        // The reference returned here belongs to the fixture and is given back in TearDown, so a
        // music starts with a count of 1.
        return static_cast<SNDMusic*>(ResourceFactory::GetInstance()->NewResource(SNDMusic::kType, String(name)));
    }
    // Volume 1 at once and music a steady on channel 0.
    void PlayASteady() {
        player.SetVolume(1.0f, 0.0f);
        player.PlayMusic(a, 0.0f, 0.0f);
        // The first Update ends the zero-length fade, the second sends the volume to the channel.
        // Both are needed, or a late volume call would turn up in the list a test compares.
        player.Update(0.1f);
        player.Update(0.1f);
        ASSERT_TRUE(player.IsSteady());
        ASSERT_EQ(player.GetCurrentChannel(), 0);
        // Drops the calls made so far, so a test sees only its own.
        device->Take();
    }
    std::string Saved() {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(player.Save(file));
        return MemoryFileBytes(file);
    }
    // Hands back the result instead of expecting success, since the tests of bad sections count on
    // a refusal.
    bool Load(const std::string& bytes) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        return player.Load(file);
    }

    kernel_doubles::ScopedServiceMaker scope{&maker};
    MusicDeviceMaker maker;
    MusicDevice* device = nullptr;
    SNDMusic* a = nullptr;
    SNDMusic* b = nullptr;
    SceneMusicPlayer player;
};

TEST_F(MusicPlayer, PlayingTheSteadyMusicAgainDoesNothing) {
    PlayASteady();
    // In the steady state the incoming slot still refers to a as well as the current one. Play(-1)
    // empties that slot, hence one reference less, while the current slot holds a until the fade
    // is over.
    const i32 refs = a->GetRefCount();
    player.PlayMusic(a, 1.0f, 0.5f);
    player.Play(-1, 0.0f, 0.0f);  // nothing listed: fades out
    player.PlayMusic(nullptr, 0.0f, 0.0f);  // already fading out
    EXPECT_EQ(device->Take(), (Calls{}));
    EXPECT_EQ(a->GetRefCount(), refs - 1);  // the incoming slot let go
}

TEST_F(MusicPlayer, FadeZeroSwapsOnTheNextUpdate) {
    PlayASteady();
    player.PlayMusic(b, 0.0f, 0.25f);
    // Music b starts silent on channel 1 at position 0.25, while a sounds on until the next Update
    // stops channel 0. The volume reaches channel 1 one Update later still.
    EXPECT_EQ(device->Take(), (Calls{"play b 0 0.25 -> 1"}));
    player.Update(0.1f);
    EXPECT_EQ(device->Take(), (Calls{"stop 0"}));
    EXPECT_TRUE(player.IsSteady());
    EXPECT_EQ(player.GetCurrentChannel(), 1);
    EXPECT_FLOAT_EQ(player.GetCrossfadeElapsed(), 0.1f);
    player.Update(0.1f);
    EXPECT_EQ(device->Take(), (Calls{"volume 1 1"}));
}

TEST_F(MusicPlayer, StopWithFadeLowersTheVolumeLinearlyThenStops) {
    PlayASteady();
    // Update sets the volume from the time elapsed before its own step. With a fade of 2 s and
    // steps of 0.5 s, the elapsed times 0, 0.5, 1 and 1.5 give 1, 0.75, 0.5 and 0.25; the fifth
    // call finds 2 s gone and stops the channel.
    player.Play(-1, 2.0f, 0.0f);
    Calls seen;
    for (int i = 0; i < 5; ++i) {
        player.Update(0.5f);
        for (const std::string& c : device->Take()) {
            seen.push_back(c);
        }
    }
    EXPECT_EQ(seen, (Calls{"volume 0 1", "volume 0 0.75", "volume 0 0.5", "volume 0 0.25", "stop 0"}));
    EXPECT_TRUE(player.IsSteady());
    EXPECT_EQ(player.GetCurrentMusic(), nullptr);
    EXPECT_EQ(player.GetCurrentChannel(), -1);
    player.Update(0.5f);
    EXPECT_EQ(device->Take(), (Calls{}));
}

TEST_F(MusicPlayer, OneMusicChannelFadesOutThenStartsFromTheBeginning) {
    PlayASteady();
    // With a single music channel the two cannot overlap, so PlayMusic makes no device call. Music
    // a fades over 1 s, and b starts only once channel 0 has stopped, at full volume and from 0
    // instead of the requested 0.5.
    device->musicChannels = 1;
    player.PlayMusic(b, 1.0f, 0.5f);
    EXPECT_EQ(device->Take(), (Calls{}));
    player.Update(0.5f);
    player.Update(0.5f);
    player.Update(0.5f);
    EXPECT_EQ(device->Take(), (Calls{"volume 0 1", "volume 0 0.5", "stop 0", "play b 1 0 -> 1"}));
    EXPECT_EQ(player.GetCurrentMusic(), b);
    EXPECT_EQ(player.GetCurrentChannel(), 1);
}

TEST_F(MusicPlayer, VolumeRamps) {
    struct Step {
        float dt;
        float volume;
    };
    struct Case {
        const char* name;
        bool fromOne;
        // A negative target means that SetVolume is not called, which leaves the ramp a new player
        // starts with.
        float target;
        float ramp;
        std::vector<Step> steps;
    };
    // A new player rises from 0 to 1 in 0.5 s, so 0.25 s gives 0.5. From 1 to 0.5 over 2 s, one
    // second gives 0.75. From 0 towards 3 over 1 s, half a second would give 1.5 and is cut to 1,
    // whereas a jump to 1.5 without a ramp stays as it is.
    const Case cases[] = {
        {"a new player reaches 1 after 0.5 s", false, -1.0f, 0.0f, {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.25f, 1.0f}}},
        {"no ramp jumps", true, 0.5f, 0.0f, {{0.1f, 0.5f}}},
        {"no ramp is not clamped", true, 1.5f, 0.0f, {{0.1f, 1.5f}}},
        {"a ramp is linear", true, 0.5f, 2.0f, {{1.0f, 0.75f}, {1.0f, 0.5f}, {1.0f, 0.5f}}},
        {"a ramp clamps at 1", false, 3.0f, 1.0f, {{0.5f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneMusicPlayer fresh;
        if (c.fromOne) {
            fresh.SetVolume(1.0f, 0.0f);
            // A step of no length lets the jump to 1 land without using up any time of the ramp
            // under test.
            fresh.Update(0.0f);
        }
        if (c.target >= 0.0f) {
            fresh.SetVolume(c.target, c.ramp);
        }
        for (const Step& s : c.steps) {
            fresh.Update(s.dt);
            EXPECT_FLOAT_EQ(fresh.GetVolume(), s.volume);
        }
    }
}

TEST_F(MusicPlayer, ProgressComesFromTheIncomingChannelDuringACrossfade) {
    EXPECT_EQ(player.GetPlaybackProgress(), 0.0f);
    PlayASteady();
    device->playbackProgress[0] = 0.9f;
    EXPECT_FLOAT_EQ(player.GetPlaybackProgress(), 0.9f);
    player.PlayMusic(b, 2.0f, 0.0f);
    ASSERT_EQ(player.GetIncomingChannel(), 1);
    // Channel 0 still reports 0.9, so a result that followed the old music would show. Values
    // outside 0 to 1 are clamped: -0.5 gives 0 and 1.5 gives 1.
    for (const auto& [reported, expected] : {std::pair{0.3f, 0.3f}, {-0.5f, 0.0f}, {0.0f, 0.0f}, {1.5f, 1.0f}}) {
        device->playbackProgress[1] = reported;
        EXPECT_FLOAT_EQ(player.GetPlaybackProgress(), expected) << reported;
    }
}

TEST_F(MusicPlayer, PauseTouchesOnlyTheCurrentChannel) {
    // Nothing is playing yet, so there is no channel to pause and no call is made.
    player.SetPaused(true);
    EXPECT_EQ(device->Take(), (Calls{}));
    PlayASteady();
    player.PlayMusic(b, 2.0f, 0.0f);
    device->Take();
    player.SetPaused(true);
    player.SetPaused(false);
    // The entries hold the channel and then the paused state; channel 1, where b is fading in,
    // gets neither call.
    EXPECT_EQ(device->Take(), (Calls{"pause 0 1", "pause 0 0"}));
}

TEST_F(MusicPlayer, ARefusingDeviceLeavesOnlyTheState) {
    // Play now returns -1. The player still takes a as its current music, but with no channel it
    // sends neither volume nor pause calls.
    device->refuse = true;
    player.PlayMusic(a, 0.0f, 0.0f);
    player.Update(0.1f);
    player.Update(0.1f);
    EXPECT_EQ(player.GetCurrentMusic(), a);
    EXPECT_EQ(player.GetCurrentChannel(), -1);
    player.SetPaused(true);
    // Asked again, at the player's volume, when the crossfade ends.
    EXPECT_EQ(device->Take(), (Calls{"play a 0 0 -> -1", "play a 0.2 0 -> -1"}));
}

TEST_F(MusicPlayer, ResetClearCopyAndResources) {
    player.SetMusic(0, a);
    player.SetMusic(3, b);
    // Setting the same music at the same index again must not add a reference: the count stays at
    // 2, one for the fixture and one for the list.
    player.SetMusic(3, b);
    EXPECT_EQ(b->GetRefCount(), 2);
    PlayASteady();
    player.PlayMusic(b, 2.0f, 0.0f);
    device->Take();

    // Reset stops both channels of the running crossfade and drops the volume to 0 but keeps the
    // list. Music a is left with 2 references, the fixture's and the list's.
    player.Reset();
    EXPECT_EQ(device->Take(), (Calls{"stop 0", "stop 1"}));
    EXPECT_TRUE(player.IsSteady());
    EXPECT_EQ(player.GetCurrentMusic(), nullptr);
    EXPECT_EQ(player.GetVolume(), 0.0f);
    EXPECT_EQ(player.GetMusicCount(), 2u);
    EXPECT_EQ(a->GetRefCount(), 2);

    ResourceReferenceList list;
    // The result tells whether something was added. The second call finds both musics in the list
    // already, and the third asks for a type that is not music, so both return false.
    EXPECT_TRUE(player.CollectResources(Resource::kAllTypes, list, false));
    EXPECT_FALSE(player.CollectResources(SNDMusic::kType, list, false));
    EXPECT_FALSE(player.CollectResources(1, list, false));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].type, 13);
    EXPECT_STREQ(list[0].name.GetText(), "a");
    EXPECT_STREQ(list[1].name.GetText(), "b");
    ResourceReferenceList flagged;
    b->SetFlag(Resource::kFlagSelected);
    // The last argument limits the result to resources with the selected flag, which only b
    // carries.
    EXPECT_TRUE(player.CollectResources(SNDMusic::kType, flagged, true));
    ASSERT_EQ(flagged.GetCount(), 1u);
    EXPECT_STREQ(flagged[0].name.GetText(), "b");

    SceneMusicPlayer copy;
    copy.SetMusic(7, a);
    // Copying replaces the list instead of merging it, so the entry at 7 is gone.
    copy.CopyFrom(player);
    EXPECT_EQ(copy.GetMusicCount(), 2u);
    EXPECT_EQ(copy.GetMusic(0), a);
    EXPECT_EQ(copy.GetMusic(1), nullptr);
    EXPECT_EQ(copy.GetMusic(3), b);  // under the same indices
    EXPECT_EQ(copy.GetMusic(7), nullptr);

    player.Clear();
    EXPECT_EQ(player.GetMusicCount(), 0u);
    EXPECT_EQ(b->GetRefCount(), 2);  // the fixture's and the copy's
    copy.Clear();
    // Both reference lists are still alive here, yet the counts are back at 1: they store type and
    // name and hold no reference.
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
}

TEST_F(MusicPlayer, SectionKeepsIndicesOfEmptyNames) {
    // A version byte, the number of slots, then for each slot a name length and the name. Three
    // slots load as two musics, because GetMusicCount leaves out the empty one.
    const std::string bytes =
        std::string("\x01", 1) + U32LEBytes(3) + U32LEBytes(1) + "a" + U32LEBytes(0) + U32LEBytes(1) + "b";
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(player.GetMusic(0), a);
    EXPECT_EQ(player.GetMusic(1), nullptr);
    EXPECT_EQ(player.GetMusic(2), b);
    EXPECT_EQ(player.GetMusicCount(), 2u);
    PlayASteady();
    // Index 1 is inside the list but has no music, so Play treats it like -1 and fades out.
    player.Play(1, 1.0f, 0.0f);
    EXPECT_EQ(player.GetIncomingMusic(), nullptr);
    EXPECT_FALSE(player.IsSteady());

    // Saved as read: an empty name keeps the index of b.
    EXPECT_EQ(Saved(), bytes);
}

// Save, load, save: the list comes back under its indices and the bytes
// are the same.
TEST_F(MusicPlayer, SectionRoundTripKeepsIndices) {
    struct Case {
        std::vector<u32> indices;
        std::string bytes;
    };
    const std::string version("\x01", 1);
    // The stored number is the highest index plus one, not the number of musics: a alone at index
    // 1 is saved as two slots, the first with an empty name.
    const Case cases[] = {
        {{}, version + U32LEBytes(0)},
        {{0, 2}, version + U32LEBytes(3) + U32LEBytes(1) + "a" + U32LEBytes(0) + U32LEBytes(1) + "b"},
        {{1}, version + U32LEBytes(2) + U32LEBytes(0) + U32LEBytes(1) + "a"},
        {{0, 1}, version + U32LEBytes(2) + U32LEBytes(1) + "a" + U32LEBytes(1) + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        player.Clear();
        for (size_t i = 0; i < c.indices.size(); ++i) {
            player.SetMusic(c.indices[i], i == 0 ? a : b);
        }
        const std::string first = Saved();
        EXPECT_EQ(first, c.bytes);
        // Emptied before loading, so what the checks find can only come from the bytes.
        player.Clear();
        ASSERT_TRUE(Load(first));
        for (size_t i = 0; i < c.indices.size(); ++i) {
            EXPECT_EQ(player.GetMusic(c.indices[i]), i == 0 ? a : b);
        }
        EXPECT_EQ(player.GetMusicCount(), c.indices.size());
        EXPECT_EQ(Saved(), first);
    }
}

TEST_F(MusicPlayer, BadSectionsAreRefused) {
    LogRecorder log;
    const std::string head = std::string("\x01", 1);
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        // Musics left in the list after the load, also when it fails.
        u32 listed;
    };
    // Three slots need at least 12 bytes for their lengths but only 5 follow, so nothing is
    // listed. Where the second name claims 50 bytes, a was already read and stays. A refused or
    // unknown name costs only its own slot: b behind "../a" is still listed.
    const Case cases[] = {
        {"empty", "", false, 0},
        {"count above the bytes", head + U32LEBytes(3) + U32LEBytes(1) + "a", false, 0},
        {"name longer than the bytes", head + U32LEBytes(2) + U32LEBytes(1) + "a" + U32LEBytes(50), false, 1},
        {"unsafe name", head + U32LEBytes(2) + U32LEBytes(4) + "../a" + U32LEBytes(1) + "b", true, 1},
        {"missing music", head + U32LEBytes(1) + U32LEBytes(4) + "none", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.Clear();
        EXPECT_EQ(Load(c.bytes), c.loads);
        EXPECT_EQ(player.GetMusicCount(), c.listed);
    }
    EXPECT_TRUE(log.Contains("Bad resource file name"));
}

}  // namespace

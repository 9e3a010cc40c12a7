/*
 * Checks how a sound bank maps indexes to sounds, counts its references to them, reads both file
 * versions, writes version 2 and lists its dependencies. Banks and sounds come from the fixture's
 * resource factory, so a bank file's names are turned into sounds by the same factory that the
 * tests use. Malformed files are built by cutting or patching the bytes from SoundBankBytes. A
 * reference obtained from the factory is held by the test until it calls Release.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/SoundFixtures.h"
#include "support/TestResources.h"

namespace {

using sound_fixtures::FakeSound;
using sound_fixtures::SoundBankBytes;

class SoundBankTest : public test_resources::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // The factory needs this creator before NewBank or LoadBank can ask for a bank. TearDown
        // removes it again while the base fixture is still set up, so that it does not carry over
        // into other tests.
        ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(SoundBank::kType, nullptr);
        ResourceFixture::TearDown();
    }
    // The caller owns the returned reference and must release it; the reference counts checked
    // below include it.
    SNDSound* Sound(const char* name) {
        return static_cast<SNDSound*>(mFactory.GetResource(SNDSound::kType, String(name)));
    }
    SoundBank* NewBank(const char* name) {
        return static_cast<SoundBank*>(mFactory.NewResource(SoundBank::kType, String(name)));
    }
    // Loads a bank file written under name; null when it does not load.
    SoundBank* LoadBank(const char* name, const std::string& bytes) {
        WriteResource(std::string("SoundBanks/") + name + ".snb", bytes);
        return static_cast<SoundBank*>(mFactory.GetResource(SoundBank::kType, String(name)));
    }
    // Reads the file straight from disk, so a save is checked without going through the bank's own
    // loader.
    std::string SavedBytes(const char* name) {
        return TempDir::Read(mDir.File(std::string("Resources/SoundBanks/") + name + ".snb"));
    }

    sound_fixtures::ScopedFakeSounds mSounds;
};

TEST_F(SoundBankTest, IndexesNextIndexAndReferences) {
    SoundBank* bank = NewBank("bank");
    SNDSound* a = Sound("a");
    SNDSound* b = Sound("b");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(bank->GetNextIndex(), 0u);
    EXPECT_TRUE(bank->SetSound(0, a));
    EXPECT_TRUE(bank->SetSound(2, b));
    EXPECT_TRUE(bank->SetSound(5, a));
    // One past the highest used index, not the number of sounds: 0, 2 and 5 are set, so the next
    // is 6.
    EXPECT_EQ(bank->GetNextIndex(), 6u);
    EXPECT_EQ(bank->GetSound(1), nullptr);
    EXPECT_EQ(bank->GetSound(5), a);
    EXPECT_EQ(a->GetRefCount(), 3) << "the test and two entries";

    // The same sound again: nothing changes, not even the modified mark.
    bank->SetModified(false);
    EXPECT_TRUE(bank->SetSound(2, b));
    EXPECT_FALSE(bank->IsModified());
    // One reference for the test and one for the entry. Setting the same sound again must not add
    // a third.
    EXPECT_EQ(b->GetRefCount(), 2);
    // Another sound replaces it; null at the highest index lowers the next.
    EXPECT_TRUE(bank->SetSound(2, a));
    EXPECT_TRUE(bank->IsModified());
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_TRUE(bank->SetSound(5, nullptr));
    // Index 5 is gone and index 2 is now the highest, which gives 2 + 1 = 3.
    EXPECT_EQ(bank->GetNextIndex(), 3u);
    EXPECT_TRUE(bank->SetSound(9, nullptr)) << "absent and null: nothing";
    EXPECT_EQ(bank->GetNextIndex(), 3u);

    // Far indexes are refused: a Pause would grow a controller's channels.
    LogRecorder log;
    // The limit itself is the first refused index; 65535 is still accepted, as the load cases
    // below show.
    EXPECT_FALSE(bank->SetSound(SoundBank::kIndexLimit, a));
    EXPECT_EQ(log.CountPrefix("Sound bank 'bank': sound index 65536 refused"), 1);
    EXPECT_EQ(bank->GetNextIndex(), 3u);

    bank->Clear();
    EXPECT_EQ(bank->GetNextIndex(), 0u);
    // Clear gives back the references of the entries, so the test's own is the last one left.
    EXPECT_EQ(a->GetRefCount(), 1);
    bank->Release();
    a->Release();
    b->Release();
}

TEST_F(SoundBankTest, LoadsVersionsAndLeavesBadEntriesEmpty) {
    struct Case {
        const char* what;
        std::string bytes;
        u32 nextIndex;
        std::vector<std::pair<u32, const char*>> expected;  // index, sound name
        int warnings;                                        // of the bank's own
    };
    // Version 1 ignores the stored index and counts positions, so three entries with index 0 land
    // on 0, 1 and 2. An entry whose sound cannot be had leaves its index empty without moving the
    // later ones. In the far index case 0xFFFFFFFF and 65536 give the two warnings, while 65535 is
    // kept and makes the next index 65536.
    const Case cases[] = {
        {"v1 numbers by position", SoundBankBytes(1, {{0, "a"}, {0, "b"}, {0, "c"}}), 3, {{0, "a"}, {1, "b"}, {2, "c"}}, 0},
        {"v2 explicit indexes", SoundBankBytes(2, {{4, "b"}, {1, "a"}}), 5, {{1, "a"}, {4, "b"}}, 0},
        {"empty name and failed load", SoundBankBytes(2, {{0, ""}, {1, "x-broken"}, {2, "c"}}), 3, {{2, "c"}}, 0},
        {"far index refused", SoundBankBytes(2, {{0xFFFFFFFF, "a"}, {65536, "b"}, {65535, "c"}}), 65536, {{65535, "c"}}, 2},
        {"unsafe name", SoundBankBytes(2, {{0, "../a"}, {1, "b"}}), 2, {{1, "b"}}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case gives it a file and a resource of its own.
        const std::string name = "bank" + std::to_string(n++);
        LogRecorder log;
        SoundBank* bank = LoadBank(name.c_str(), c.bytes);
        ASSERT_NE(bank, nullptr) << c.what;
        EXPECT_EQ(bank->GetNextIndex(), c.nextIndex) << c.what;
        // The count catches surplus entries, which the loop over the expected ones would not
        // notice.
        ASSERT_EQ(bank->GetSounds().GetCount(), c.expected.size()) << c.what;
        for (const auto& [index, sound] : c.expected) {
            ASSERT_NE(bank->GetSound(index), nullptr) << c.what << " " << index;
            EXPECT_STREQ(bank->GetSound(index)->GetName().GetText(), sound) << c.what;
        }
        // The prefix restricts the count to the bank's refused indexes, so messages about sounds
        // that failed to load do not disturb it.
        EXPECT_EQ(log.CountPrefix("Sound bank '" + name + "': sound index"), c.warnings) << c.what;
        EXPECT_FALSE(bank->IsModified()) << c.what;
        bank->Release();
    }
}

TEST_F(SoundBankTest, SavesVersion2InIndexOrder) {
    // Saved after a v1 load: version 2 with explicit indexes.
    SoundBank* bank = LoadBank("old", SoundBankBytes(1, {{0, "a"}, {0, ""}, {0, "b"}}));
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(bank->Save());
    // The nameless second entry took position 1 but holds no sound, so it is not written, and b
    // keeps index 2 instead of moving up.
    EXPECT_EQ(SavedBytes("old"), SoundBankBytes(2, {{0, "a"}, {2, "b"}}));
    bank->Release();

    SoundBank* one = NewBank("one");
    SNDSound* a = Sound("a");
    one->SetSound(2, a);
    ASSERT_TRUE(one->Save());
    EXPECT_FALSE(one->IsModified());
    // Literal bytes pin the file layout independently of SoundBankBytes, which would hide a
    // mistake shared by the helper and the bank. The single sound sits at index 2, so an index
    // cannot be mistaken for a position.
    EXPECT_EQ(UpperHex(SavedBytes("one")), "030000004E63580201000000020000000100000061");
    one->Release();
    a->Release();
}

// Sounds resolve below the bank's folder; the bank saves their whole
// names, which read back below the same folder once.
TEST_F(SoundBankTest, BankUnderAFolderKeepsItsSoundsThroughASave) {
    WriteFile("Pack/Resources/SoundBanks/bank.snb", SoundBankBytes(2, {{0, "a"}, {3, "b"}}));
    SoundBank* bank = static_cast<SoundBank*>(mFactory.GetResource(SoundBank::kType, String("Pack/bank")));
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(bank->GetSound(3), nullptr);
    EXPECT_STREQ(bank->GetSound(3)->GetName().GetText(), "Pack/b");
    ASSERT_TRUE(bank->Save());
    const std::string saved = TempDir::Read(mDir.File("Pack/Resources/SoundBanks/bank.snb"));
    EXPECT_EQ(saved, SoundBankBytes(2, {{0, "Pack/a"}, {3, "Pack/b"}}));

    // The last reference has to go first; otherwise the factory could hand back the bank still in
    // memory and the saved file would not be read.
    bank->Release();
    SoundBank* again = static_cast<SoundBank*>(mFactory.GetResource(SoundBank::kType, String("Pack/bank")));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->GetSound(0), nullptr);
    // Must not become "Pack/Pack/a": a name that already starts with the folder is not prefixed a
    // second time.
    EXPECT_STREQ(again->GetSound(0)->GetName().GetText(), "Pack/a");
    EXPECT_STREQ(again->GetSound(3)->GetName().GetText(), "Pack/b");
    again->Release();
}

TEST_F(SoundBankTest, CollectsEachSoundOnce) {
    SoundBank* bank = NewBank("bank");
    SNDSound* a = Sound("a");
    SNDSound* b = Sound("b");
    bank->SetSound(0, a);
    bank->SetSound(1, b);
    bank->SetSound(7, a);
    ResourceReferenceList list;
    // The result tells whether the call added something. The bank does not list itself, so asking
    // for its own type adds nothing.
    EXPECT_FALSE(bank->CollectDependencies(SoundBank::kType, list, false, 0)) << "only sounds are listed";
    EXPECT_TRUE(bank->CollectDependencies(Resource::kAllTypes, list, false, 0));
    // Three entries but two sounds: a, at indexes 0 and 7, is listed once, at its first place.
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].type, SNDSound::kType);
    EXPECT_STREQ(list[0].name.GetText(), "a");
    EXPECT_STREQ(list[1].name.GetText(), "b");
    // The same list is passed again and already holds both sounds.
    EXPECT_FALSE(bank->CollectDependencies(SNDSound::kType, list, false, 0)) << "nothing new";

    // Only flagged: only the selected sound.
    ResourceReferenceList selected;
    b->SetFlag(Resource::kFlagSelected);
    EXPECT_TRUE(bank->CollectDependencies(SNDSound::kType, selected, true, 0));
    ASSERT_EQ(selected.GetCount(), 1u);
    EXPECT_STREQ(selected[0].name.GetText(), "b");

    bank->Clear();
    EXPECT_FALSE(bank->CollectDependencies(Resource::kAllTypes, selected, false, 0)) << "empty bank";
    bank->Release();
    a->Release();
    b->Release();
}

TEST_F(SoundBankTest, HostileFilesFailWithAnEmptyBank) {
    const std::string whole = SoundBankBytes(2, {{0, "a"}, {3, "b"}});
    // Every cut after the header fails and leaves nothing.
    for (size_t cut = 8; cut < whole.size(); ++cut) {
        // A recorder for each cut keeps the count below to the message of that one load.
        LogRecorder log;
        const std::string name = "cut" + std::to_string(cut);
        EXPECT_EQ(LoadBank(name.c_str(), whole.substr(0, cut)), nullptr) << "cut at " << cut;
        EXPECT_EQ(log.Count("Truncated sound bank file '" + name + "'"), 1) << "cut at " << cut;
    }
    // A count far beyond the bytes is capped by them, not trusted.
    std::string huge = SoundBankBytes(2, {{0, "a"}});
    // Bytes 8 to 11 are the entry count, lowest byte first, so these four make it 0x7FFFFFFF, or
    // 2147483647, while one entry follows.
    huge[8] = '\xFF';
    huge[9] = '\xFF';
    huge[10] = '\xFF';
    huge[11] = '\x7F';
    EXPECT_EQ(LoadBank("huge", huge), nullptr);
    // A name length beyond the file.
    std::string longName = SoundBankBytes(2, {{0, "a"}});
    // Byte 16 comes after 8 bytes of header, 4 of count and 4 of index. It is the low byte of the
    // first name's length, which becomes 64 although one byte of name follows.
    longName[16] = '\x40';
    EXPECT_EQ(LoadBank("long", longName), nullptr);
    // A bad header.
    EXPECT_EQ(LoadBank("tag", LiteralBytes("\x03\0\0\0XYZ\x02") + std::string(4, '\0')), nullptr);
    // A cut inside the second entry comes after a was read, so a failed load must also release the
    // sounds it had already taken.
    EXPECT_EQ(mFactory.CountPersistentResources(), 0u) << "no sound left loaded";
}

}  // namespace

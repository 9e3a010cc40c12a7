/*
 * Runs AnimBank against files written to a temporary resource folder: editing entries, both file
 * versions, reloading, collecting dependencies and refusing damaged data. The fixture supplies
 * clips a, b and c and counts loads through a factory hook, which lets a test tell a shared clip
 * from one that was loaded again. A resource fetched from the factory carries a reference that the
 * test must release, and the expected reference counts are made up of those plus the ones the
 * banks hold. The last two tests cover AnimValueSet and the kernel that creates one.
 */
#include "EngineCore/HighLevel/Animation/AnimBank.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/AnimFileWriter.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/TestResources.h"

namespace {

using anim_files::BankFile;

class AnimBankTest : public test_resources::ResourceFixture {
protected:
    // The classes are registered before any test asks for a bank, since loading a bank makes the
    // factory create clips as well. The hook comes last and receives the address of mLoads.
    void SetUp() override {
        ResourceFixture::SetUp();
        ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
        ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
        for (const char* name : {"a", "b", "c"}) {
            WriteResource(std::string("AnimClips/") + name + ".ani", anim_files::SimpleClip(name, 0, 10));
        }
        mFactory.SetLoadHook(&CountLoad, &mLoads);
    }
    void TearDown() override {
        // The hook points at mLoads, which dies with the fixture, so it is removed first. The
        // creators are registered for the whole process and are cleared so that other tests do not
        // inherit them.
        mFactory.SetLoadHook(nullptr, nullptr);
        ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
        ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
        ResourceFixture::TearDown();
    }

    // Counts under "type:name", so "9:b" in the tests is clip b, 9 being AnimClip::kType.
    static void CountLoad(i32 type, const String& name, void* user) {
        (*static_cast<std::map<std::string, int>*>(user))[std::to_string(type) + ":" + name.GetText()]++;
    }

    // Returns null when the load fails or the resource has another type. On success the caller
    // owns one reference.
    AnimBank* GetBank(const char* name) {
        return dynamic_cast<AnimBank*>(mFactory.GetResource(AnimBank::kType, String(name)));
    }
    AnimClip* GetClip(const char* name) {
        return dynamic_cast<AnimClip*>(mFactory.GetResource(AnimClip::kType, String(name)));
    }
    // Only looks among the resources already present, so asking does not load the clip.
    bool IsLoaded(const char* name) const { return mFactory.FindResource(AnimClip::kType, String(name)) != nullptr; }

    std::map<std::string, int> mLoads;
};

// Lists the entries by position together with the index each is stored under, so comparing the
// list also checks the order. Each entry has a clip, because setting null removes the entry.
std::vector<std::pair<u32, std::string>> Entries(const AnimBank& bank) {
    std::vector<std::pair<u32, std::string>> entries;
    for (u32 i = 0; i < bank.GetClipCount(); ++i) {
        entries.emplace_back(bank.GetClipIndexAt(i), bank.GetClipAt(i)->GetName().GetText());
    }
    return entries;
}

TEST_F(AnimBankTest, SetClipPutsReplacesAndRemoves) {
    AnimClip* a = GetClip("a");
    AnimClip* b = GetClip("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    AnimBank bank;
    EXPECT_TRUE(bank.SetClip(3, a));
    // One reference belongs to the test and one to the bank. Setting the same clip at the same
    // index again must not add a third.
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_TRUE(bank.SetClip(3, a));
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(bank.GetClipCount(), 1u);
    // Clearing an index that has no entry succeeds and changes nothing.
    EXPECT_TRUE(bank.SetClip(9, nullptr));
    EXPECT_EQ(bank.GetClipCount(), 1u);

    EXPECT_TRUE(bank.SetClip(3, b));
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 2);
    EXPECT_EQ(bank.GetClip(3), b);
    EXPECT_TRUE(bank.SetClip(3, nullptr));
    EXPECT_EQ(bank.GetClipCount(), 0u);
    EXPECT_EQ(b->GetRefCount(), 1);
    a->Release();
    b->Release();
}

TEST_F(AnimBankTest, IndexesByVersion) {
    // Version 1 numbers clips by their position, so three zeros become 0, 1 and 2. Version 2 uses
    // the stored index, and the entries are kept sorted whatever their order in the file.
    WriteResource("AnimBanks/old.anb", BankFile(1, {{0, "a"}, {0, "b"}, {0, "c"}}));
    WriteResource("AnimBanks/sparse.anb", BankFile(2, {{17, "c"}, {0, "a"}, {5, "b"}}));
    AnimBank* old = GetBank("old");
    ASSERT_NE(old, nullptr);
    using Entry = std::pair<u32, std::string>;
    EXPECT_EQ(Entries(*old), (std::vector<Entry>{{0, "a"}, {1, "b"}, {2, "c"}}));

    AnimBank* sparse = GetBank("sparse");
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(Entries(*sparse), (std::vector<Entry>{{0, "a"}, {5, "b"}, {17, "c"}}));
    EXPECT_EQ(sparse->GetClip(3), nullptr);
    // Index 5 in one bank and index 1 in the other are the same object, so clip b has two
    // references, one from each bank.
    EXPECT_EQ(sparse->GetClip(5), old->GetClip(1));
    // Shared clips are loaded once.
    EXPECT_EQ(mLoads["9:b"], 1);
    EXPECT_EQ(old->GetClip(1)->GetRefCount(), 2);

    ASSERT_TRUE(sparse->Save());
    // Saving writes the sorted order, so the file no longer matches the order it was loaded from.
    EXPECT_EQ(TempDir::Read(mDir.File("Resources/AnimBanks/sparse.anb")), BankFile(2, {{0, "a"}, {5, "b"}, {17, "c"}}));
    old->Release();
    sparse->Release();
    EXPECT_FALSE(IsLoaded("a"));
}

TEST_F(AnimBankTest, RepeatedIndexReplacesTheEarlierClip) {
    // The second entry for index 4 drops the bank's only reference to a, which unloads that clip.
    // The empty name at 6 makes no entry, so one clip remains.
    WriteResource("AnimBanks/twice.anb", BankFile(2, {{4, "a"}, {4, "b"}, {6, ""}}));
    AnimBank* bank = GetBank("twice");
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->GetClipCount(), 1u);
    EXPECT_STREQ(bank->GetClip(4)->GetName().GetText(), "b");
    EXPECT_FALSE(IsLoaded("a"));
    bank->Release();
}

TEST_F(AnimBankTest, ReloadKeepsReferenceCounts) {
    WriteResource("AnimBanks/hero.anb", BankFile(2, {{1, "a"}, {2, "b"}}));
    AnimBank* bank = GetBank("hero");
    ASSERT_NE(bank, nullptr);
    // This extra reference keeps b alive while the bank empties itself during the reload, so b is
    // found again and not loaded a second time. A count of 3 afterwards would mean the old
    // reference had leaked.
    AnimClip* held = GetClip("b");
    ASSERT_EQ(held->GetRefCount(), 2);
    ASSERT_TRUE(bank->Reload());
    EXPECT_EQ(held->GetRefCount(), 2);
    EXPECT_EQ(bank->GetClip(2), held);
    EXPECT_EQ(bank->GetClip(1)->GetRefCount(), 1);
    // "a" was held by the bank alone: destroyed when it emptied, loaded again.
    EXPECT_EQ(mLoads["9:a"], 2);
    EXPECT_EQ(mLoads["9:b"], 1);
    held->Release();
    bank->Release();
}

TEST_F(AnimBankTest, CollectsEachClipOnce) {
    // Clip a sits at two indexes but must be listed once.
    WriteResource("AnimBanks/deps.anb", BankFile(2, {{0, "a"}, {1, "a"}, {2, "b"}}));
    AnimBank* bank = GetBank("deps");
    ASSERT_NE(bank, nullptr);
    ResourceReferenceList list;
    EXPECT_FALSE(bank->CollectDependencies(AnimBank::kType, list, false, 0));
    // The third argument limits the result to selected clips, and none is flagged yet.
    EXPECT_FALSE(bank->CollectDependencies(AnimClip::kType, list, true, 0));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_TRUE(bank->CollectDependencies(AnimClip::kType, list, false, 0));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].type, AnimClip::kType);
    EXPECT_STREQ(list[0].name.GetText(), "a");
    EXPECT_STREQ(list[1].name.GetText(), "b");
    // The result tells whether something was added. Both clips are already in the list, so a
    // second pass returns false.
    EXPECT_FALSE(bank->CollectDependencies(Resource::kAllTypes, list, false, 0));
    bank->GetClip(2)->SetFlag(Resource::kFlagSelected);
    ResourceReferenceList selected;
    EXPECT_TRUE(bank->CollectDependencies(Resource::kAllTypes, selected, true, 0));
    EXPECT_EQ(selected.GetCount(), 1u);

    AnimBank empty;
    EXPECT_FALSE(empty.CollectDependencies(AnimClip::kType, list, false, 0));
    bank->Release();
}

TEST_F(AnimBankTest, SkipsClipsItCannotHave) {
    // The first two names lead out of the clip folder and are refused by name, and the third has
    // no file. Each costs only its own entry: the bank still loads and keeps c at index 3.
    WriteResource("AnimBanks/odd.anb", BankFile(2, {{0, "../a"}, {1, "/a"}, {2, "missing"}, {3, "c"}}));
    LogRecorder log;
    AnimBank* bank = GetBank("odd");
    ASSERT_NE(bank, nullptr);
    using Entry = std::pair<u32, std::string>;
    EXPECT_EQ(Entries(*bank), (std::vector<Entry>{{3, "c"}}));
    EXPECT_EQ(log.Count("Bad resource file name"), 2);
    EXPECT_EQ(log.Count("Could not load resource 'missing'"), 1);
    bank->Release();
}

TEST_F(AnimBankTest, RefusesCorruptedFiles) {
    std::string hugeCount = test_resources::HeaderBytes("NcP", 2);
    // Announces far more entries than the bytes that follow could hold.
    AppendU32LE(hugeCount, 0x20000000);
    AppendU32LE(hugeCount, 0);
    std::string longName = BankFile(2, {{0, "a"}, {1, "b"}});
    // Cuts the last byte, so the second entry ends too early, after the first has been read.
    longName.resize(longName.size() - 1);
    for (const std::string& bytes : {hugeCount, longName, test_resources::HeaderBytes("NcX", 2), std::string("NcP")}) {
        LogRecorder log;
        AnimBank bank;
        bank.SetName(String("bad"));
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, bytes));
        EXPECT_FALSE(bank.LoadFromFile(file)) << UpperHex(bytes);
        EXPECT_EQ(log.Count("Trying to load corrupted resource file 'bad'"), 1) << UpperHex(bytes);
        // An entry read before the damage may stay in the bank, so a failed load does not promise
        // an empty one.
        EXPECT_LE(bank.GetClipCount(), 1u);
    }
    AnimBank missing;
    missing.SetName(String("nowhere"));
    EXPECT_FALSE(missing.Load());
}

// Values keep the order in which they were added, so 0 is at position 1 and not sorted before 7.
// Zero is an ordinary value, and adding a value twice returns false and leaves the count alone.
TEST(AnimValueSet, HoldsDistinctValues) {
    AnimValueSet set;
    EXPECT_TRUE(set.Add(7));
    EXPECT_TRUE(set.Add(0));
    EXPECT_FALSE(set.Add(7));
    EXPECT_EQ(set.GetCount(), 2u);
    EXPECT_EQ(set.GetAt(1), 0u);
}

// The set lives from Init() to Shutdown(). The kernel is a shared instance, so the test shuts it
// down again and checks that the pointer is null afterwards.
TEST(AnimValueSet, KernelMakesOne) {
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    EXPECT_NE(dynamic_cast<AnimValueSet*>(kernel->GetScriptIdentifierList()), nullptr);
    kernel->Shutdown();
    EXPECT_EQ(kernel->GetScriptIdentifierList(), nullptr);
}

}  // namespace

#include "EngineCore/Kernel/ResourceNameIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/RefusingAllocator.h"
#include "support/TestResources.h"

namespace {

Resource* Fake(uintptr_t n) {
    return reinterpret_cast<Resource*>(n * 16);
}

// Random adds and removes over a small name set, checked against a model
// after every step; the index grows through several sizes and its probe
// runs wrap around the slot array, which exercises the backward shift.
TEST(ResourceNameIndexTest, MatchesAModelThroughAddsAndRemoves) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("Pack/Textures/t" + std::to_string(i * 7919 % 1000));
    }
    names.push_back("x");
    names.push_back("exactly8");
    names.push_back("sixteen-bytes-ab");
    // Names that differ from stored ones only in their last byte, or by a
    // prefix, are never added.
    names.push_back("Pack/Textures/t");
    std::vector<String> keys;
    for (size_t k = 0; k + 1 < names.size(); ++k) {
        keys.emplace_back(names[k].c_str());
    }
    const String missing(names.back().c_str());
    const String oneByteOff("Pack/Textures/t1x");

    const i32 blocksBefore = Memory::GetAllocationCount();
    {
        ResourceNameIndex index;
        std::unordered_map<std::string, Resource*> model;
        std::mt19937 random(12345);
        for (uintptr_t step = 1; step <= 6000; ++step) {
            const size_t pick = random() % keys.size();
            const std::string& name = names[pick];
            if (random() % 3 != 0) {
                const bool fresh = model.find(name) == model.end();
                EXPECT_EQ(index.Add(keys[pick], Fake(step)), fresh) << name;
                if (fresh) {
                    model[name] = Fake(step);
                }
            } else {
                EXPECT_EQ(index.Remove(keys[pick]), model.erase(name) == 1) << name;
            }
            ASSERT_EQ(index.GetCount(), model.size());
            if (step % 100 == 0) {
                for (size_t k = 0; k < keys.size(); ++k) {
                    const auto it = model.find(names[k]);
                    ASSERT_EQ(index.Find(keys[k]), it == model.end() ? nullptr : it->second)
                        << names[k] << " at step " << step;
                }
                ASSERT_EQ(index.Find(missing), nullptr);
                ASSERT_EQ(index.Find(oneByteOff), nullptr);
            }
        }
    }
    // Slots and name copies are all freed.
    EXPECT_EQ(Memory::GetAllocationCount(), blocksBefore);
}

TEST(ResourceNameIndexTest, EmptyNamesOfLengthZeroAndOneAreDifferentKeys) {
    String none;
    String removed("a");
    removed.Remove(0, 1);  // leaves length 1
    ASSERT_EQ(none.GetLength(), 0u);
    ASSERT_EQ(removed.GetLength(), 1u);
    ResourceNameIndex index;
    EXPECT_TRUE(index.Add(none, Fake(1)));
    EXPECT_EQ(index.Find(removed), nullptr);
    EXPECT_TRUE(index.Add(removed, Fake(2)));
    EXPECT_EQ(index.Find(none), Fake(1));
    EXPECT_EQ(index.Find(removed), Fake(2));
    EXPECT_TRUE(index.Remove(none));
    EXPECT_EQ(index.Find(removed), Fake(2));
}

TEST(ResourceNameIndexTest, RefusedMemoryLeavesTheIndexUnchanged) {
    ResourceNameIndex index;
    {
        RefusingAllocator refuse;
        EXPECT_FALSE(index.Add("First", Fake(1)));  // no slots yet
    }
    EXPECT_EQ(index.GetCount(), 0u);
    ASSERT_TRUE(index.Add("First", Fake(1)));
    {
        RefusingAllocator refuse;
        EXPECT_FALSE(index.Add("Second", Fake(2)));  // no room for the name's copy
    }
    EXPECT_EQ(index.GetCount(), 1u);
    EXPECT_EQ(index.Find("Second"), nullptr);
    EXPECT_EQ(index.Find("First"), Fake(1));
}

// The factory keeps its table and index in step: a name the index could not
// take leaves no table entry either.
class ResourceFactoryIndexTest : public test_resources::ResourceFixture {};

TEST_F(ResourceFactoryIndexTest, RegistrationIsWholeOrNotAtAllUnderRefusedMemory) {
    using test_resources::TestResource;
    Resource* kept = mFactory.NewResource(TestResource::kType, "Kept");
    ASSERT_NE(kept, nullptr);
    Resource* orphan = mFactory.CreateResource(TestResource::kType, "Orphan", false);
    ASSERT_NE(orphan, nullptr);
    bool sawFailure = false;
    bool sawSuccess = false;
    // Every allocation of the registration refused in turn.
    for (u32 allowed = 0; allowed < 12 && !sawSuccess; ++allowed) {
        {
            RefusingAllocator refuse(allowed);
            mFactory.RegisterResource(orphan);
        }
        const bool found = mFactory.FindResource(TestResource::kType, "Orphan") == orphan;
        EXPECT_EQ(mFactory.CountPersistentResources(), found ? 2u : 1u) << allowed;
        sawFailure = sawFailure || !found;
        sawSuccess = found;
    }
    EXPECT_TRUE(sawFailure);
    ASSERT_TRUE(sawSuccess);
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Kept"), kept);
    orphan->Release();
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Orphan"), nullptr);
    kept->Release();
    EXPECT_EQ(mFactory.CountPersistentResources(), 0u);
}

TEST_F(ResourceFactoryIndexTest, ARegisteredResourceLeavesTheTablesWhenItDies) {
    using test_resources::TestResource;
    // Made without the persistent flag, then registered.
    Resource* plain = mFactory.AllocateResource(TestResource::kType);
    ASSERT_NE(plain, nullptr);
    plain->SetName(String("Plain"));
    mFactory.RegisterResource(plain);
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Plain"), plain);
    plain->Release();
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Plain"), nullptr);
    EXPECT_EQ(mFactory.CountPersistentResources(), 0u);

    // A temporary resource registered under a name counts once.
    Resource* temporary = mFactory.CreateTemporaryResource(TestResource::kType);
    ASSERT_NE(temporary, nullptr);
    temporary->SetName(String("Named"));
    mFactory.RegisterResource(temporary);
    EXPECT_EQ(mFactory.CountTemporaryResources(), 0u);
    temporary->Release();
    EXPECT_EQ(mFactory.FindResource(TestResource::kType, "Named"), nullptr);
    EXPECT_EQ(mFactory.CountPersistentResources(), 0u);
}

}  // namespace

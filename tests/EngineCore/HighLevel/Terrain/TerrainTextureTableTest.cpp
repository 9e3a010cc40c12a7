// The shared node textures' table: finds, growth and removals that keep
// every other key reachable.

#include <gtest/gtest.h>

#include <map>

#include "EngineCore/HighLevel/Terrain/TerrainTextureTable.h"

namespace {

GFXTexture* TerrainTextureTableFake(u32 i) {
    // Never read: the table only keeps the pointer.
    return reinterpret_cast<GFXTexture*>(static_cast<uintptr_t>(i) * 16u);
}

void TerrainTextureTableExpectSame(const TerrainTextureTable& table, const std::map<u32, u32>& model, u32 range) {
    ASSERT_EQ(table.GetCount(), model.size());
    for (u32 key = 1; key <= range; ++key) {
        const TerrainTextureRef* ref = table.Find(key);
        const auto it = model.find(key);
        if (it == model.end()) {
            EXPECT_EQ(ref, nullptr) << key;
        } else {
            ASSERT_NE(ref, nullptr) << key;
            EXPECT_EQ(ref->texture, TerrainTextureTableFake(it->second)) << key;
            EXPECT_EQ(ref->users, it->second) << key;
        }
    }
}

TEST(TerrainTextureTableTest, KeyZeroAndDuplicatesAreRefused) {
    TerrainTextureTable table;
    EXPECT_EQ(table.Find(7), nullptr);
    EXPECT_FALSE(table.Remove(7));
    EXPECT_FALSE(table.Add(0, {TerrainTextureTableFake(1), 1}));
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_TRUE(table.Add(7, {TerrainTextureTableFake(1), 1}));
    EXPECT_FALSE(table.Add(7, {TerrainTextureTableFake(2), 2}));
    ASSERT_NE(table.Find(7), nullptr);
    EXPECT_EQ(table.Find(7)->texture, TerrainTextureTableFake(1));
    table.Find(7)->users = 5;  // written in place
    EXPECT_EQ(table.Find(7)->users, 5u);
    EXPECT_EQ(table.GetCount(), 1u);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.Find(7), nullptr);
    EXPECT_TRUE(table.Add(7, {TerrainTextureTableFake(3), 3}));
}

// Adds and removes in a fixed pseudo-random order, through several
// growths, checked against a map after each batch: a removal that cut a
// probe run would lose a key placed after it.
TEST(TerrainTextureTableTest, MatchesAMapThroughGrowthAndRemovals) {
    constexpr u32 kRange = 600;
    TerrainTextureTable table;
    std::map<u32, u32> model;
    u32 seed = 2024;
    for (u32 round = 0; round < 40; ++round) {
        for (u32 step = 0; step < 50; ++step) {
            seed = seed * 1664525u + 1013904223u;
            const u32 key = 1 + (seed >> 8) % kRange;
            const bool add = ((seed >> 4) & 3u) != 0 || round < 5;
            if (add) {
                const bool fresh = model.find(key) == model.end();
                EXPECT_EQ(table.Add(key, {TerrainTextureTableFake(key), key}), fresh) << key;
                model.emplace(key, key);
            } else {
                EXPECT_EQ(table.Remove(key), model.erase(key) == 1) << key;
            }
        }
        TerrainTextureTableExpectSame(table, model, kRange);
    }
    for (auto it = model.begin(); it != model.end();) {
        EXPECT_TRUE(table.Remove(it->first));
        it = model.erase(it);
    }
    TerrainTextureTableExpectSame(table, model, kRange);
}

}  // namespace

// The sample mission's wave spawner documents (tools/packbuilder/data)
// loaded by the factory: every pool made, the four paths, no error.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SpawnerLevel.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"

using Texts = std::vector<std::string>;

namespace {

using sample_data::Document;

}  // namespace

TEST(CharacterFactorySamplePack, SampleMissionLoadsEveryPoolAndPath) {
    SpawnerLevel level;
    for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1", "RT_Path_B1"}) {
        level.DefinePath(path, 5);
    }
    const char* const types[] = {"Worker",      "SuperWorker", "Supervisor", "Priest",
                                 "SuperPriest", "Urn",         "SiegeTower", "Boat"};
    for (const char* type : types) {
        // Two looks for each of the eight types, so names such as RT_Worker_A and RT_Boat_B. They
        // and the path names above have to agree with the sample documents, or the load logs
        // errors.
        for (const char* look : {"_A", "_B"}) {
            level.DefineUnit(std::string("RT_") + type + look, type);
        }
    }
    level.SetWaves("WavesIntro1", Document("WavesIntro1"));
    level.SetMission(Document("Mission01"));
    level.SetLevel(Document("LevelIntro1"));
    level.Load();

    // The text after << is evaluated only when the check fails, so the first element is never read
    // from an empty list.
    EXPECT_TRUE(level.Log(LogRecorder::kError).empty()) << level.Log(LogRecorder::kError)[0];
    Texts creates;
    for (const std::string& line : level.Log(LogRecorder::kMessage)) {
        // rfind with position 0 is a starts-with test; other messages are skipped. The list
        // compared below is ordered, so the order in which the pools are made counts as well as
        // their sizes.
        if (line.rfind("Create ", 0) == 0) {
            creates.push_back(line);
        }
    }
    EXPECT_EQ(creates, (Texts{"Create 12 Worker", "Create 3 SuperWorker", "Create 2 Supervisor", "Create 3 Priest",
                              "Create 3 SuperPriest", "Create 3 Urn", "Create 1 SiegeTower", "Create 2 Boat"}));
    EXPECT_EQ(level.Var("htPaths"), "ht:4");
    // Beyond the count of four, the link shows that the tower path T1 is tied to P2.
    EXPECT_EQ(level.At("htPathLinks", "T1"), "s:P2");
    EXPECT_EQ(level.Var("sDefaultWaveSetName"), "s:Main");
    EXPECT_EQ(level.Var("bCurrentWavesSetLoaded"), "b:1");
    EXPECT_EQ(level.At("htWaveDifficultyCount", "1"), "n:1");
    EXPECT_EQ(level.At("htBoatWaveDifficultyCount", "1"), "n:1");
    EXPECT_EQ(level.Var("htTypeMap"), "ht:8");
}

// The wave spawner's unit pools: capacities scaled by the ratio, the
// units' numbering, looks and materials by the scripted random, the
// factory handed to each unit, and the pools' errors and limits.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "SpawnerLevel.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// A mission with the capacities and a level whose Enemies children are
// given as text.
std::unique_ptr<SpawnerLevel> LoadPools(const std::string& capacities, const std::string& enemies, float ratio = 1.0f,
                                        bool log = false) {
    // The order counts: looks and both texts must be in place before Load builds the pools, and
    // the ratio and the log switch are set after the tick so that Load runs with these values. The
    // log is cleared just before Load, which leaves only the lines the pools write.
    auto level = std::make_unique<SpawnerLevel>();
    level->DefineUnit("WorkerA", "Worker");
    level->DefineUnit("WorkerB", "Worker");
    level->DefineUnit("WorkerC", "Worker");
    // Capacities come from the mission and looks from the level, so a test can give a type in one
    // and leave it out of the other.
    level->SetMission("<M><Level>" + capacities + "</Level></M>");
    level->SetLevel("<L><Enemies>" + enemies + "</Enemies></L>");
    level->flow.Tick();
    level->Set("nCharacterNumberRatio", Arg::Number(ratio));
    level->Set("bDisplayLog", Arg::Boolean(log));
    level->flow.TraceSlots({Slot::object_setAIVariable});
    level->ClearLog();
    level->Load();
    return level;
}

// One look and no materials, so all workers are found under the alias WorkerA and no material
// event is expected.
constexpr const char* kWorkers = R"(<Worker><UnitModels><U Name="WorkerA"/></UnitModels></Worker>)";

// Finds the part anywhere in a line and keeps the order. Tests use it to compare one kind of
// message without depending on what else was logged.
Texts Lines(const Texts& lines, const std::string& part) {
    Texts found;
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

}  // namespace

// The product is cut down to a whole number: 10 * 0.5 makes 5 units, and 3 * 0.9 = 2.7 makes 2. A
// capacity that is not a number, "many", counts as 0.
TEST(UnitPool, CapacityTimesRatioUnitsNumberedInOrder) {
    struct Case {
        const char* pool;
        float ratio;
        int units;
    };
    for (const Case& c : {Case{"10", 0.5f, 5}, Case{"3", 0.9f, 2}, Case{"0", 1.0f, 0}, Case{"many", 1.0f, 0}}) {
        const auto level = LoadPools(std::string(R"(<Worker Pool=")") + c.pool + R"("/>)", kWorkers, c.ratio);
        const std::vector<Object*>& made = level->flow.Made("WorkerA");
        // Has to stop the test on a mismatch, because the loop below reads made[i] up to the
        // expected count.
        ASSERT_EQ(made.size(), static_cast<size_t>(c.units)) << c.pool;
        Texts numbered;
        Texts expected;
        for (int i = 0; i < c.units; ++i) {
            // Numbers start at 0 and follow the order of creation. The events are posted, not
            // sent, hence the different prefix.
            expected.push_back("post 0 " + level->O(made[i]) + " CharacterAI.onInitCharacter(n:" + std::to_string(i) +
                               ")");
        }
        EXPECT_EQ(level->Trace("post 0 o"), expected) << c.pool;
        EXPECT_EQ(level->At("htPoolSize", "Worker"), "n:" + std::to_string(c.units));
        EXPECT_EQ(level->Var("htWorkerPool"), "ht:" + std::to_string(c.units));
        // The line is written for an empty pool as well: "Create 0 Worker".
        EXPECT_EQ(Lines(level->Log(LogRecorder::kMessage), "Create "),
                  (Texts{"Create " + std::to_string(c.units) + " Worker"}));
    }
}

TEST(UnitPool, CreateLineWhateverTheLogSwitch) {
    for (const bool log : {false, true}) {
        const auto level = LoadPools(R"(<Worker Pool="5"/>)", kWorkers, 1.0f, log);
        const Texts messages = level->Log(LogRecorder::kMessage);
        EXPECT_EQ(Lines(messages, "Create "), (Texts{"Create 5 Worker"})) << log;
        // The detailed line depends on the switch, unlike the "Create" line, which is expected in
        // both runs.
        EXPECT_EQ(Lines(messages, "Pool of ").size(), log ? 1u : 0u);
        if (log) {
            EXPECT_EQ(Lines(messages, "Pool of ")[0], "[WAVES]CharacterFactoryAI.LoadEnemy: Pool of 5 Worker created");
        }
    }
}

TEST(UnitPool, LooksAndMaterialsByTheRandomAndTheFactoryHandedOver) {
    // Built by hand because the random values must be queued before Load, and LoadPools has no
    // place for that.
    auto level = std::make_unique<SpawnerLevel>();
    for (const char* alias : {"WorkerA", "WorkerB", "WorkerC"}) {
        level->DefineUnit(alias, "Worker");
    }
    level->SetMission(R"(<M><Level><Worker Pool="3"/></Level></M>)");
    level->SetLevel(R"(<L><Enemies><Worker>
        <UnitModels><U Name="WorkerA"/><U Name="WorkerB"/><U Name="WorkerC"/></UnitModels>
        <Materials><M MaterialName="MatA"/><M MaterialName="MatB"/></Materials></Worker></Enemies></L>)");
    // look, material for each unit in turn
    level->flow.QueueRandom({0.0f, 0.99f, 0.5f, 0.2f, 0.9999f, 0.6f});
    level->flow.TraceSlots({Slot::object_setAIVariable});
    level->Load();
    // One unit per look is required before the first element of each list is read.
    ASSERT_EQ(level->flow.Made("WorkerA").size(), 1u);
    ASSERT_EQ(level->flow.Made("WorkerB").size(), 1u);
    ASSERT_EQ(level->flow.Made("WorkerC").size(), 1u);
    const std::string a = level->O(level->flow.Made("WorkerA")[0]);
    const std::string b = level->O(level->flow.Made("WorkerB")[0]);
    const std::string c = level->O(level->flow.Made("WorkerC")[0]);
    EXPECT_EQ(level->Trace("send o"), (Texts{"send " + a + " CharacterAI.onChangeMainMaterial(s:MatB)",
                                             "send " + b + " CharacterAI.onChangeMainMaterial(s:MatA)",
                                             "send " + c + " CharacterAI.onChangeMainMaterial(s:MatB)"}));
    const std::string factory = level->O(level->factory);
    // Every unit receives the same factory in its CharacterAI, in the order of creation.
    EXPECT_EQ(level->Trace("call object.setAIVariable"),
              (Texts{"call object.setAIVariable(" + a + ", s:CharacterAI, s:hCharacterFactory, " + factory + ")",
                     "call object.setAIVariable(" + b + ", s:CharacterAI, s:hCharacterFactory, " + factory + ")",
                     "call object.setAIVariable(" + c + ", s:CharacterAI, s:hCharacterFactory, " + factory + ")"}));
}

TEST(UnitPool, OneLookAndNoMaterialsSendNoMaterial) {
    const auto level = LoadPools(R"(<Worker Pool="3"/>)", kWorkers);
    EXPECT_EQ(level->flow.Made("WorkerA").size(), 3u);
    // Without a Materials element the unit keeps the look it was made with, so no event goes out.
    EXPECT_TRUE(Lines(level->Trace("send o"), "onChangeMainMaterial").empty());
}

TEST(UnitPool, MissingCapacityUnknownTypeAndFailedCreation) {
    {
        // A type in the level but not in the mission logs an error and is skipped, while the
        // worker beside it still gets its pool. No size is recorded for the skipped type.
        const auto level = LoadPools(R"(<Worker Pool="1"/>)", std::string(kWorkers) + "<Urn/>");
        EXPECT_EQ(Lines(level->Log(LogRecorder::kError), "No capacity"),
                  (Texts{"CharacterFactoryAI: No capacity indicated for unit Urn in the mission settings "}));
        EXPECT_EQ(level->Var("htWorkerPool"), "ht:1");
        EXPECT_EQ(level->At("htPoolSize", "Urn"), "");
    }
    {
        // Type names are case-sensitive. The size and the "Create" line are there for the unknown
        // name, but no unit is made.
        const auto level =
            LoadPools(R"(<worker Pool="2"/>)", R"(<worker><UnitModels><U Name="WorkerA"/></UnitModels></worker>)");
        EXPECT_EQ(Lines(level->Log(LogRecorder::kWarning), "getRightPool"),
                  (Texts{"CharacterFactoryAI.getRightPool: Unknown unit worker"}));
        EXPECT_EQ(level->At("htPoolSize", "worker"), "n:2");
        EXPECT_EQ(Lines(level->Log(LogRecorder::kMessage), "Create "), (Texts{"Create 2 worker"}));
        EXPECT_TRUE(level->flow.Made("WorkerA").empty());
    }
    {
        auto level = std::make_unique<SpawnerLevel>();
        // The alias yields a unit twice and then null, so the third of four creations fails.
        int left = 2;
        level->flow.DefineAlias("WorkerA",
                                [&] { return left-- > 0 ? level->flow.AddUnit(level->NextId(), "Worker") : nullptr; });
        level->SetMission(R"(<M><Level><Worker Pool="4"/></Level></M>)");
        level->SetLevel(std::string("<L><Enemies>") + kWorkers + "</Enemies></L>");
        level->Load();
        // One warning, not one for each of the two units lacking.
        EXPECT_EQ(Lines(level->Log(LogRecorder::kWarning), "LoadEnemy"),
                  (Texts{"CharacterFactoryAI.LoadEnemy: Cannot create the pool of Worker"}));
        EXPECT_EQ(level->Var("htWorkerPool"), "ht:2");
        // The recorded size is the capacity asked for, 4, although the pool holds 2. Code that
        // needs the real number must count the pool.
        EXPECT_EQ(level->At("htPoolSize", "Worker"), "n:4");
    }
}

TEST(UnitPool, CapacitiesAreSaturatedAndCapped) {
    struct Case {
        const char* pool;
        float ratio;
        const char* size;
        const char* warning;
    };
    // Negative capacities and a product that is not a number (4 times NaN) become 0; large ones
    // stop at 512, whether slightly above, like 600, or far above, like 1e9.
    const Case cases[] = {
        {"-3", 1.0f, "n:0", "CharacterFactoryAI.LoadEnemy: capacity of Worker is not a count, no unit made"},
        {"4", std::nanf(""), "n:0", "CharacterFactoryAI.LoadEnemy: capacity of Worker is not a count, no unit made"},
        {"1e9", 1.0f, "n:512", "CharacterFactoryAI.LoadEnemy: capacity of Worker capped at 512"},
        {"600", 1.0f, "n:512", "CharacterFactoryAI.LoadEnemy: capacity of Worker capped at 512"},
    };
    for (const Case& c : cases) {
        // No look resolves: the pool stops at its first unit.
        const auto level = LoadPools(std::string(R"(<Worker Pool=")") + c.pool + R"("/>)",
                                     R"(<Worker><UnitModels><U Name="NoSuchLook"/></UnitModels></Worker>)", c.ratio);
        // The size is recorded even though no unit could be made, which lets the cap be tested
        // without creating 512 objects.
        EXPECT_EQ(level->At("htPoolSize", "Worker"), c.size) << c.pool;
        const Texts warnings = Lines(level->Log(LogRecorder::kWarning), "capacity");
        ASSERT_FALSE(warnings.empty()) << c.pool;
        // The first warning that mentions the capacity is compared; the list was checked for
        // content just before, so index 0 exists.
        EXPECT_EQ(warnings[0], c.warning) << c.pool;
    }
}

// The sample level's showcase row as the sample mission drives it: units
// carrying their kind model without CharacterAI (the two workers also
// ObjectFadeAI, through which the mission shows them), started with the
// mission's values, then hit, put down, frozen and thawed.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitReactions.h"

using Arg = FlowModelHost::Arg;

namespace {

const char* const kRow[] = {"Worker", "SuperWorker", "Urn", "Priest", "SuperPriest", "Supervisor"};

bool IsWorker(const std::string& type) {
    return type == "Worker" || type == "SuperWorker";
}

// The row's units and their start, as the sample mission sends them.
struct Row {
    KindWorld w;
    std::map<std::string, Object*> units;

    Row() {
        for (const char* type : kRow) {
            KindWorld::Options options;
            options.characterAI = false;
            options.visible = true;
            if (IsWorker(type)) {
                options.models = {"ObjectFadeAI"};
            }
            units[type] = w.Make(type, options);
        }
    }
    Object* operator[](const std::string& type) { return units.at(type); }
    void Start() {
        const auto n = [](float value) { return Arg::Number(value); };
        for (const char* type : {"Worker", "SuperWorker"}) {
            w.flow.SendTo(units.at(type), "ObjectFadeAI", "onSetVisible", {Arg::Boolean(true)});
        }
        w.flow.SendTo(units.at("Worker"), "CharacterWorkerAI", "onStart", {Arg::Boolean(false)});
        w.flow.SendTo(units.at("SuperWorker"), "CharacterSuperWorkerAI", "onStart", {Arg::Boolean(false), n(0), n(2)});
        w.flow.SendTo(units.at("Urn"), "CharacterUrn", "onStart", {n(5)});
        w.flow.SendTo(units.at("Priest"), "CharacterPriestAI", "onStart", {n(0), n(0), n(0), n(0), n(5)});
        w.flow.SendTo(units.at("SuperPriest"), "CharacterSuperPriestAI", "onStart", {n(1), n(0), n(1.1f), n(4)});
        w.flow.SendTo(units.at("Supervisor"), "CharacterSupervisorAI", "onStart", {n(2), n(1.5f)});
        for (int i = 0; i < 3; ++i) {
            w.flow.Tick();
        }
    }
    void Hit(const std::string& type, float power) {
        w.flow.SendTo(units.at(type), KindWorld::KindOf(type), "onHit", {Arg::Number(power)});
    }
};

}  // namespace

// Saved visible, the workers' objects and the urn carrier's figure are
// hidden by their own initialisation; the start shows every unit and its
// figure, walking on the spot.
TEST(UnitShowcaseRow, TheStartShowsEveryUnitWithoutCharacterAI) {
    Row row;
    EXPECT_FALSE(row.w.Visible(row["Worker"]));
    EXPECT_FALSE(row.w.Visible(row["SuperWorker"]));
    EXPECT_FALSE(row.w.Visible(KindWorld::Part(row["Urn"], {0, 0})));
    row.Start();
    for (const char* type : kRow) {
        EXPECT_TRUE(row.w.Visible(row[type])) << type;
        EXPECT_TRUE(row.w.Visible(KindWorld::Part(row[type], {0, 0}))) << type;
        EXPECT_EQ(row.w.Number(row[type], "nCharacterState"), 1.0f) << type;
    }
}

// The mission's hits: the death clips of the bolt, crush and firewall, the
// ragdoll way of an unknown power with the stone's own fall, the urn put
// down, the supervisor frozen, thawed, then killed by the blizzard.
TEST(UnitShowcaseRow, TheMissionsHitsKillPutDownAndFreeze) {
    Row row;
    row.Start();
    KindWorld& w = row.w;
    row.Hit("Worker", 2);
    row.Hit("Priest", 1);
    row.Hit("SuperPriest", 8);
    row.Hit("SuperWorker", 99);
    w.flow.SendTo(row["SuperWorker"], "CharacterSuperWorkerAI", "onRagdollAnimateSecondaryObject");
    w.flow.SendTo(row["Urn"], "CharacterUrn", "onPutUrn");
    w.flow.SendTo(row["Supervisor"], "CharacterSupervisorAI", "onFrozen");
    w.flow.Tick();
    w.flow.Tick();
    EXPECT_EQ(w.State(row["Worker"]), "Dying");
    EXPECT_EQ(w.Number(row["Worker"], "nCurrentClipIndex"), 2.0f);
    // The bolt's electrified look.
    EXPECT_EQ(w.Var(row["Worker"], "bHasToResetMaterial"), "b:1");
    for (const char* type : {"Priest", "SuperPriest"}) {
        EXPECT_EQ(w.State(row[type]), "Dying") << type;
    }
    EXPECT_EQ(w.Number(row["Priest"], "nCurrentClipIndex"), 8.0f);
    EXPECT_EQ(w.Number(row["SuperPriest"], "nCurrentClipIndex"), 12.0f);
    EXPECT_EQ(w.Var(row["SuperWorker"], "bDieWithoutAnim"), "b:1");
    EXPECT_EQ(w.Var(row["SuperWorker"], "bStoneAnimated"), "b:1");
    EXPECT_EQ(w.State(row["Urn"]), "dyingForPuttingUrn");
    EXPECT_EQ(w.Var(row["Urn"], "bOnlyUrnActive"), "b:1");
    const std::string frozen = w.State(row["Supervisor"]);
    // The ragdoll way after its delay.
    w.flow.RunFor(1.5f);
    EXPECT_EQ(w.State(row["SuperWorker"]), "ragdollDying");
    EXPECT_EQ(w.State(row["Supervisor"]), frozen);

    w.flow.SendTo(row["Supervisor"], "CharacterSupervisorAI", "onEndFrozen");
    w.flow.Tick();
    w.flow.Tick();
    EXPECT_EQ(w.Number(row["Supervisor"], "nCharacterState"), 1.0f);
    row.Hit("Supervisor", 9);
    w.flow.Tick();
    w.flow.Tick();
    EXPECT_EQ(w.Number(row["Supervisor"], "nCurrentClipIndex"), 5.0f);
    EXPECT_EQ(w.Number(row["Supervisor"], "nCharacterState"), 0.0f);
}

// The urn put down lies on the ground, is spared, fades and is removed;
// on no path, it sends nothing to a queue (a send to nil logs an error).
TEST(UnitShowcaseRow, TheUrnPutDownFadesWithoutAPath) {
    Row row;
    row.Start();
    KindWorld& w = row.w;
    Object* urn = row["Urn"];
    w.flow.ClearTrace();
    w.flow.SendTo(urn, "CharacterUrn", "onPutUrn");
    w.flow.Tick();
    w.flow.Tick();
    ASSERT_EQ(w.State(urn), "dyingForPuttingUrn");
    w.flow.SetPlaybackKeyFrame(KindWorld::Part(urn, {0, 0}), LastKeyFrame(15));
    w.flow.Tick();
    w.flow.Tick();
    EXPECT_EQ(w.State(urn), "urnActive");
    w.flow.RunFor(5.5f);
    EXPECT_EQ(w.State(urn), "fadingOut");
    w.flow.RunFor(5.5f);
    EXPECT_EQ(w.State(urn), "idle");
    EXPECT_FALSE(w.Visible(KindWorld::Part(urn, {0, 0})));
    for (const std::string& line : w.flow.TraceTexts("send ")) {
        EXPECT_EQ(line.find("PathQueueManagerAI"), std::string::npos) << line;
    }
}

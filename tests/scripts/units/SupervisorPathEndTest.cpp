// A supervisor at its path's end, walked by the factory through the path's
// real queue: it flogs there out of the queue, so the units behind it walk
// on to their own ends.

#include <gtest/gtest.h>

#include <string>

#include "QueueWalk.h"

// A unit behind the supervisor: a worker, an urn carrier (which the whip
// never drives on), and a worker that waits behind it when it reaches its
// end, then alone in the queue. The queue never stops it again, and it
// walks on to its own end.
TEST(QueueWalkSupervisorAtItsPathEnd, TheUnitBehindWalksOnToItsOwnEnd) {
    struct Row {
        const char* what;
        const char* type;
        bool waiting;  // stopped behind the supervisor when it reaches its end
    };
    const Row rows[] = {{"a worker", "Worker", false},
                        {"an urn carrier", "Urn", false},
                        {"a worker waiting behind it", "Worker", true}};
    for (const Row& row : rows) {
        QueueWalk q({{"Supervisor", 1}, {row.type, 1}});
        // The walking transitions end at once.
        q.world.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        Object* supervisor = q.Launch("Supervisor");
        ASSERT_NE(supervisor, nullptr) << row.what;
        // A little way along: the unit launched next walks behind it.
        ASSERT_TRUE(q.RunUntil(30, [&] { return q.Factor(supervisor) > 0.02f; })) << row.what;
        Object* unit = q.Launch(row.type);
        ASSERT_NE(unit, nullptr) << row.what;
        q.world.flow.Tick();
        q.SetFactor(supervisor, 0.97f);
        // The supervisor 1 unit ahead: the queue stops the unit behind.
        q.SetFactor(unit, row.waiting ? 0.92f : 0.5f);
        q.world.flow.Tick();
        if (row.waiting) {
            ASSERT_GE(q.Stops(unit), 1u) << row.what;
        }
        ASSERT_TRUE(q.RunUntil(300, [&] { return q.AtItsEnd(supervisor); })) << row.what;
        q.world.flow.Tick();
        const size_t stops = q.Stops(unit);
        if (row.waiting) {
            EXPECT_EQ(q.world.flow.VarOf(unit, "CharacterAI", "bWaiting"), "b:1") << row.what;
        }
        EXPECT_TRUE(q.RunUntil(600, [&] { return q.AtItsEnd(unit); }))
            << row.what << ": stands at " << q.Factor(unit);
        EXPECT_EQ(q.Stops(unit), stops) << row.what;
        // The supervisor flogs at its end all along.
        EXPECT_EQ(q.world.flow.VarOf(supervisor, "CharacterSupervisorAI", "nCharacterState"), "n:2") << row.what;
    }
}

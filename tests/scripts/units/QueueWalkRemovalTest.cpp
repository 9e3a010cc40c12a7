// Units that leave for good, walked by the factory through the path's real
// queue: whatever registered them last, a unit back in its pool holds no
// entry, so the units behind its last place walk on to their ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/KVRX/QueueManager.h"
#include "QueueWalk.h"

namespace {

using Arg = QueueWalk::Arg;

// korvaConstants.kSensorIDSuperWorker: the super worker registers with the
// worker's sensor id.
constexpr float kSensorIDSuperWorker = 20.0f;

// The path's queue, as the factory's walk updates it.
PathQueue* QueueOf(QueueWalk& q) {
    QueueManager* manager = QueueManager::PeekInstance();
    return manager != nullptr ? manager->FindQueue(FlowModelHost::IDString(q.path->GetID())) : nullptr;
}

bool HasEntry(QueueWalk& q, Object* unit) {
    PathQueue* queue = QueueOf(q);
    return queue != nullptr && queue->FindEntry(FlowModelHost::IDString(unit->GetID())) != nullptr;
}

// A launched unit 0.6 along the path, a worker launched after it 0.3
// along, both walking.
struct AheadAndBehind {
    explicit AheadAndBehind(const std::string& type) : q({{type, 1}, {"Worker", 2}}) {
        q.world.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        ahead = q.Launch(type);
        if (ahead == nullptr) {
            return;
        }
        q.RunUntil(30, [&] { return q.Factor(ahead) > 0.02f; });
        behind = q.Launch("Worker");
        q.world.flow.Tick();
        q.SetFactor(ahead, 0.6f);
        q.SetFactor(behind, 0.3f);
        q.world.flow.Tick();
    }
    QueueWalk q;
    Object* ahead = nullptr;
    Object* behind = nullptr;
};

}  // namespace

// The game's end takes the unit out of its queue, a late registration puts
// it back (as the super worker's building did when its fall left it), then
// its kind's Destroy sends it back to its pool: no entry is left, and the
// worker behind walks past its last place to its own end.
TEST(QueueWalkRemoval, DestroyedUnitLeavesItsQueue) {
    for (const char* type : {"SuperWorker", "Worker"}) {
        AheadAndBehind w(type);
        QueueWalk& q = w.q;
        ASSERT_NE(w.ahead, nullptr) << type;
        ASSERT_NE(w.behind, nullptr) << type;
        ASSERT_TRUE(HasEntry(q, w.ahead)) << type;
        q.world.flow.SendTo(q.path, "PathQueueManagerAI", "onUnregisterCharacter", {Arg::ObjectRef(w.ahead)});
        q.world.flow.SendTo(q.path, "PathQueueManagerAI", "onRegisterCharacter",
                            {Arg::ObjectRef(w.ahead), Arg::Number(kSensorIDSuperWorker)});
        q.world.flow.Flush();
        ASSERT_TRUE(HasEntry(q, w.ahead)) << type;
        // onAutoDestroy runs the kind's Destroy, which sends CharacterAI
        // its onDestroy.
        q.world.flow.SendTo(w.ahead, KindWorld::KindOf(type), "onAutoDestroy");
        q.world.flow.Tick();
        q.world.flow.Tick();
        EXPECT_FALSE(HasEntry(q, w.ahead)) << type;
        EXPECT_EQ(q.world.flow.VarOf(w.ahead, "CharacterAI", "bActive"), "b:0") << type;
        EXPECT_TRUE(q.RunUntil(900, [&] { return q.AtItsEnd(w.behind); }))
            << type << ": the worker behind stands at " << q.Factor(w.behind);
    }
}

// A super worker that builds when the game ends and falls: the fall
// reaches only its kind model, whose building ends in its death; it joins
// no queue again, and neither does one the level's reset takes back while
// it builds. One that stops building to walk on joins its queue again, also
// when it stops in the frame it began.
TEST(QueueWalkRemoval, ABuildingSuperWorkerRejoinsOnlyToWalkOn) {
    struct Row {
        const char* what;
        const char* model;
        const char* handler;
        std::vector<Arg> arguments;
        bool rejoins;
        bool sameFrame = false;  // sent with the order to build
    };
    // The game's end sends a unit standing high its kind's death by the
    // rolling stone (power 4), after taking it out of its queue.
    const Row rows[] = {
        {"the fall at the game's end", "CharacterSuperWorkerAI", "onHit", {Arg::Number(4)}, false},
        {"the level's reset", "CharacterAI", "onDestroyAtRestart", {}, false},
        {"its step destroyed", "CharacterSuperWorkerAI", "onCancelBuilding", {}, true},
        {"its step destroyed at once", "CharacterSuperWorkerAI", "onCancelBuilding", {}, true, true},
    };
    for (const Row& row : rows) {
        AheadAndBehind w("SuperWorker");
        QueueWalk& q = w.q;
        ASSERT_NE(w.ahead, nullptr) << row.what;
        q.world.flow.SendTo(w.ahead, "CharacterSuperWorkerAI", "onStartBuilding");
        if (row.sameFrame) {
            q.world.flow.SendTo(w.ahead, row.model, row.handler, row.arguments);
        }
        q.world.flow.Tick();
        if (!row.sameFrame) {
            ASSERT_EQ(q.world.flow.StateOf(w.ahead, "CharacterSuperWorkerAI"), "Building") << row.what;
            EXPECT_FALSE(HasEntry(q, w.ahead)) << row.what << ": it builds out of its queue";
            q.world.flow.SendTo(w.ahead, row.model, row.handler, row.arguments);
        }
        // The ragdoll's death starts after its delay.
        EXPECT_TRUE(q.RunUntil(600, [&] {
            return q.world.flow.StateOf(w.ahead, "CharacterSuperWorkerAI") != "Building";
        })) << row.what;
        q.world.flow.Tick();
        EXPECT_EQ(HasEntry(q, w.ahead), row.rejoins) << row.what;
    }
}

// korvaPath as the path scripts call it: exact argument checks, then the
// one queue manager's operations on the path queue world.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/KVRX/QueueManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/PathQueueWorld.h"
#include "korvaPath/KorvaPathPackage.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

using OVXX::N;
using Texts = std::vector<std::string>;

// The world holds the path, its queue and the units of one test. gtest builds a new fixture for
// each test, so units added in one do not reach the next. The tests keep Object pointers between
// calls and turn them into script handles inside the call that uses them.
class KorvaPathPackageTest : public ::testing::Test {
protected:
    // One package call inside one script call of the world.
    void Call(const char* function, const std::vector<Value>& arguments) {
        // The caller builds the arguments before the script call opens, so this form suits numbers
        // and texts. A call that needs handles goes through CallWith or opens InCall itself.
        world.InCall([&] { package_calls::Call("korvaPath", function, arguments); });
    }
    // The same with handles made in the call.
    void CallWith(const char* function, Object* path, Object* unit, const std::vector<Value>& rest = {}) {
        world.InCall([&] {
            // The handles stand in the order hPath, hChar, and rest follows them, so a sensor id
            // given there becomes the third argument.
            std::vector<Value> arguments = {world.Handle(path), world.Handle(unit)};
            arguments.insert(arguments.end(), rest.begin(), rest.end());
            package_calls::Call("korvaPath", function, arguments);
        });
    }
    // The defaults are a stop distance of 0.1 and a restart distance of 0.2, so two units placed
    // at 0.55 and 0.5 are too close when the next update runs.
    void Create(float stop = 0.1f, float restart = 0.2f) {
        world.InCall([&] {
            package_calls::Call("korvaPath", "createPathQueue", {world.PathHandle(), N(stop), N(restart)});
        });
    }

    PathQueueWorld world;
};

}  // namespace

// Rows are compared with the package by position, so reordering the descriptors fails this test
// just as changing a text does. createPathQueue fills two rows, one per argument form, which makes
// twelve entries for eleven names.
TEST(KorvaPathPackageDescriptors, ElevenFunctionsInTwelveEntriesWithTheirTexts) {
    const ScriptPackage* package = package_calls::FindPackage("korvaPath");
    ASSERT_NE(package, nullptr);
    struct Row {
        const char* name;
        const char* arguments;
        const char* description;
        // The empty default lets a row leave its results out; the last row alone names one,
        // nCount.
        const char* results = "";
    };
    const char* create = "Create a path queue to handle the queue on a path";
    const Row rows[] = {
        {"clearPathSystem", "", "Clear all the path system, use when the scene is destroyed"},
        {"resetPathSystem", "", "Reset all the path system, use at restart"},
        {"createPathQueue", "hPath, nDistanceBetweenChar", create},
        {"createPathQueue", "hPath, nDistanceBetweenChar, nDistanceToRestart", create},
        {"registerCharacterOnQueue", "hPath, hChar, nSensorID", ""},
        {"unregisterCharacterOnQueue", "hPath, hChar", ""},
        {"restartCharacterInQueue", "hPath, hChar", ""},
        {"updateQueueManager", "", ""},
        {"setTowerInQueueManager", "",
         "On a reset of the game, the tower is destroyed and then re-created. Since the QueueManager keep a static "
         "handle of the tower, it should be warned of this change."},
        {"logPathQueue", "hPath", ""},
        {"characterStoppedByPower", "hPath, hChar", "inform the queue manager that a character was stopped by a power"},
        {"getQueueEntryCount", "hPath, sKindModel",
         "How many units the path queue holds, of that kind model only when one is given", "nCount"},
    };
    // Fatal, because the loop below runs to the package's count and would read past rows if the
    // package had more entries.
    ASSERT_EQ(package->GetFunctionCount(), std::size(rows));
    EXPECT_EQ(package->GetConstantCount(), 0u);
    for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, rows[i].name) << i;
        EXPECT_STREQ(d->results, rows[i].results) << i;
        EXPECT_STREQ(d->arguments, rows[i].arguments) << i;
        EXPECT_STREQ(d->description, rows[i].description) << i;
    }
}

TEST(KorvaPathPackageKinds, SensorIdsMapToQueueKinds) {
    EXPECT_EQ(KorvaPathPackage::GetCharacterType(20), CharacterType::Worker);
    EXPECT_EQ(KorvaPathPackage::GetCharacterType(21), CharacterType::Priest);
    EXPECT_EQ(KorvaPathPackage::GetCharacterType(22), CharacterType::Boat);
    EXPECT_EQ(KorvaPathPackage::GetCharacterType(23), CharacterType::Urn);
    EXPECT_EQ(KorvaPathPackage::GetCharacterType(24), CharacterType::WoodTower);
    // An id outside 20 to 24 falls back to Worker instead of being refused.
    EXPECT_EQ(KorvaPathPackage::GetCharacterType(0), CharacterType::Worker);
}

TEST_F(KorvaPathPackageTest, CreateTakesExactlyAHandleAndTwoNumbers) {
    struct Case {
        const char* what;
        // What follows the path handle, which the loop puts in front: the case named "two
        // arguments" therefore has one value here.
        std::vector<Value> rest;
        bool creates;
    };
    // The creating case has to stay last: the world lives through the whole loop, so a refused
    // case placed after it would still find the queue and fail its check. A text is refused even
    // where it reads as a number.
    const Case cases[] = {
        {"two arguments", {N(2.0f)}, false},
        {"a numeric text", {world.Host().S("2"), N(5.0f)}, false},
        {"a numeric text last", {N(2.0f), world.Host().S("5")}, false},
        {"a boolean", {N(2.0f), Value::MakeBoolean(true)}, false},
        {"three arguments", {N(2.0f), N(5.0f)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.ClearLog();
        world.InCall([&] {
            std::vector<Value> arguments = {world.PathHandle()};
            arguments.insert(arguments.end(), c.rest.begin(), c.rest.end());
            package_calls::Call("korvaPath", "createPathQueue", arguments);
        });
        // Fatal on a mismatch, since the distance checks below dereference the queue.
        ASSERT_EQ(world.Queue() != nullptr, c.creates);
        // Refusals are silent, and so is a successful creation, as this check runs for both.
        EXPECT_EQ(world.LogTexts(), Texts{});
        if (c.creates) {
            EXPECT_FLOAT_EQ(world.Queue()->GetDistanceToStop(), 2.0f);
            EXPECT_FLOAT_EQ(world.Queue()->GetDistanceToRestart(), 5.0f);
        }
    }
    // A number where the path goes creates nothing either.
    Call("createPathQueue", {N(32.0f), N(2.0f), N(5.0f)});
    // The one queue counted is the one the loop's last case made.
    EXPECT_EQ(QueueManager::GetInstance()->GetQueueCount(), 1u);
}

// The queues keep no entry for wood towers and boats.
TEST_F(KorvaPathPackageTest, RegisterMapsTheSensorIdToTheKind) {
    struct Case {
        Value sensor;
        // Null means that the unit must get no entry.
        const char* kind;
    };
    // Fractions are cut, not rounded: 21.9 becomes 21 and gives Priest, where rounding would give
    // 22, a boat without an entry. 25, 29 and -3 lie outside 20 to 24 and count as Worker.
    const Case cases[] = {
        {N(24.0f), nullptr},  {N(25.0f), "Worker"}, {N(29.0f), "Worker"}, {N(-3.0f), "Worker"},
        {N(21.9f), "Priest"}, {N(22.0f), nullptr},  {N(23.0f), "Urn"},    {N(20.0f), "Worker"},
    };
    Create();
    u32 id = 0x40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensor.GetNumber());
        // A new unit with its own id for each case, counting up from 0x40, keeps the entry of an
        // earlier case from answering for a later one.
        Object* unit = world.AddUnit(id++, 0.5f);
        CallWith("registerCharacterOnQueue", world.Path(), unit, {c.sensor});
        if (c.kind == nullptr) {
            EXPECT_EQ(world.Entry(unit), nullptr);
            continue;
        }
        ASSERT_NE(world.Entry(unit), nullptr);
        EXPECT_STREQ(GetCharacterTypeName(world.Entry(unit)->type), c.kind);
    }
}

TEST_F(KorvaPathPackageTest, RefusedCallsChangeNothingAndLogNothing) {
    Create();
    Object* unit = world.AddUnit(0x40, 0.5f);
    world.ClearLog();
    // A sensor id given as text, a number for a handle, too few arguments.
    CallWith("registerCharacterOnQueue", world.Path(), unit, {world.Host().S("24")});
    // 64 is 0x40, the unit's own id, so the first call shows that a plain number is not taken for
    // a handle even when it matches an existing unit. The second call has both handles but lacks
    // the sensor id.
    world.InCall([&] {
        package_calls::Call("korvaPath", "registerCharacterOnQueue", {world.PathHandle(), N(64.0f), N(24.0f)});
        package_calls::Call("korvaPath", "registerCharacterOnQueue", {world.PathHandle(), world.Handle(unit)});
    });
    EXPECT_EQ(world.Entry(unit), nullptr);

    // A valid registration gives the calls below an entry they could remove or alter; without it
    // their refusal would look the same as an empty queue.
    CallWith("registerCharacterOnQueue", world.Path(), unit, {N(20.0f)});
    world.ClearLog();
    // These three share the argument list hPath, hChar, so one set of malformed calls fits them:
    // the unit left out, its id as a number, and nil for the path.
    for (const char* function : {"unregisterCharacterOnQueue", "restartCharacterInQueue", "characterStoppedByPower"}) {
        SCOPED_TRACE(function);
        world.InCall([&] {
            package_calls::Call("korvaPath", function, {world.PathHandle()});
            package_calls::Call("korvaPath", function, {world.PathHandle(), N(64.0f)});
            package_calls::Call("korvaPath", function, {Value::MakeNil(), world.Handle(unit)});
        });
        // The entry still being there rules out an unregister, and Walking rules out a stop by
        // power.
        ASSERT_NE(world.Entry(unit), nullptr);
        EXPECT_EQ(world.State(unit), "Walking");
    }
    EXPECT_EQ(world.LogTexts(), Texts{});
    EXPECT_EQ(world.TakeEvents(), Texts{});
}

// The steps build on one another: a function starts from the queue state that the steps before it
// left, so moving one changes what the later ones find.
TEST_F(KorvaPathPackageTest, EachFunctionReachesItsQueueOperation) {
    for (int i = 0; i < 3; ++i) {
        world.AddBlock(3.0f);
    }
    // 0.55 minus 0.5 leaves a gap of 0.05, below Create's stop distance of 0.1, which is what
    // makes the update further down stop the follower.
    Object* leader = world.AddUnit(1, 0.55f);
    Object* follower = world.AddUnit(2, 0.5f);
    Create();
    ASSERT_NE(world.Queue(), nullptr);
    CallWith("registerCharacterOnQueue", world.Path(), leader, {N(20.0f)});
    CallWith("registerCharacterOnQueue", world.Path(), follower, {N(20.0f)});
    EXPECT_EQ(world.WalkingIds(), (std::vector<u32>{1, 2}));
    // Every entry, then only those of a kind model: none of them runs it,
    // then the leader alone does; a path without a queue answers nothing.
    Object* other = world.AddPath(0x21);
    const auto countOfKind = [&](const char* kind) {
        // A failed ASSERT_EQ returns from the inner lambda alone. The outer one then answers -1,
        // which matches none of the expected counts.
        float count = -1.0f;
        world.InCall([&] {
            const package_calls::Answer answer =
                package_calls::Call("korvaPath", "getQueueEntryCount", {world.PathHandle(), world.Host().S(kind)});
            ASSERT_EQ(answer.count, 1);
            count = answer.results[0].ToNumber();
        });
        return count;
    };
    // Without a kind both entries count, giving 2. For a path without a queue no result is written
    // at all, which differs from a result of 0.
    world.InCall([&] {
        const package_calls::Answer all = package_calls::Call("korvaPath", "getQueueEntryCount", {world.PathHandle()});
        ASSERT_EQ(all.count, 1);
        EXPECT_EQ(all.results[0].ToNumber(), 2.0f);
        EXPECT_EQ(package_calls::Call("korvaPath", "getQueueEntryCount", {world.Handle(other)}).count, 0);
    });
    EXPECT_EQ(countOfKind("CharacterWorkerAI"), 0.0f);
    // The model name is set after registration and still counts, so the query goes by the unit's
    // current CharacterAI variable, not by something stored when the unit was registered.
    world.InCall([&] {
        world.Host().Call(Slot::object_setAIVariable,
                          {world.Handle(leader), world.Host().S("CharacterAI"), world.Host().S("sSpecCharAIModelName"),
                           world.Host().S("CharacterWorkerAI")});
    });
    EXPECT_EQ(countOfKind("CharacterWorkerAI"), 1.0f);
    EXPECT_EQ(countOfKind("CharacterSuperWorkerAI"), 0.0f);

    // The follower is too close: the update stops it.
    Call("updateQueueManager", {});
    EXPECT_EQ(world.State(follower), "NormalWaiting");
    // The stop reaches the follower, unit 2, as a single onWait event with true; the leader gets
    // none.
    EXPECT_EQ(world.TakeEvents(), Texts{"2 CharacterAI.onWait(b:1)"});

    // A normal wait gives way to StoppedByPower, and from that state the restart leads back to
    // Walking. The follower walks although its gap is unchanged, as no update runs in between.
    CallWith("characterStoppedByPower", world.Path(), follower);
    EXPECT_EQ(world.State(follower), "StoppedByPower");
    CallWith("restartCharacterInQueue", world.Path(), follower);
    EXPECT_EQ(world.State(follower), "Walking");

    world.ClearLog();
    world.InCall([&] { package_calls::Call("korvaPath", "logPathQueue", {world.PathHandle()}); });
    const Texts lines = world.LogTexts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Path Path_A: ");
    EXPECT_EQ(lines.size(), 9u);

    CallWith("unregisterCharacterOnQueue", world.Path(), leader);
    EXPECT_EQ(world.Entry(leader), nullptr);
    // The queue retains the units it holds; with the entry gone the leader's count is back at 0.
    EXPECT_EQ(leader->GetNativeRetainCount(), 0u);

    // The tower is taken anew.
    world.Untag("TowerManager");
    world.ClearLog();
    // With the TowerManager tag removed beforehand, the call lets go of the tower it held and
    // takes no new hold on it, so the retain count drops to 0.
    Call("setTowerInQueueManager", {});
    EXPECT_EQ(world.Tower()->GetNativeRetainCount(), 0u);

    // A reset empties the queue and releases its units but keeps the queue; a clear removes the
    // queue as well. The reset therefore has to come first here.
    Call("resetPathSystem", {});
    EXPECT_NE(world.Queue(), nullptr);
    EXPECT_EQ(world.Queue()->GetEntryCount(), 0u);
    EXPECT_EQ(follower->GetNativeRetainCount(), 0u);

    Call("clearPathSystem", {});
    EXPECT_EQ(QueueManager::GetInstance()->GetQueueCount(), 0u);
}

TEST_F(KorvaPathPackageTest, LogPathQueuePassesItsArgumentUnchecked) {
    Create();
    // Recording starts after Create, so the list below covers the three logPathQueue calls and
    // nothing from the queue's creation.
    world.Engine().Record(Slot::object_getIDString);
    Call("logPathQueue", {world.Host().S("text")});
    Call("logPathQueue", {N(32.0f)});
    Call("logPathQueue", {});
    // The argument arrives as it was given: a text stays a text, a number stays a number, and a
    // missing one becomes nil.
    EXPECT_EQ(world.Engine().Calls(),
              (Texts{"object.getIDString(s:text)", "object.getIDString(n:32)", "object.getIDString(nil)"}));
}

TEST_F(KorvaPathPackageTest, APathWithoutAQueueChangesNothing) {
    Object* other = world.AddPath(0x21);
    Create();
    Object* unit = world.AddUnit(0x40, 0.5f);
    CallWith("registerCharacterOnQueue", world.Path(), unit, {N(20.0f)});
    world.ClearLog();
    for (const char* function : {"registerCharacterOnQueue", "characterStoppedByPower", "restartCharacterInQueue",
                                 "unregisterCharacterOnQueue"}) {
        // Sensor id 21 would turn the unit into a Priest if this registration landed in the
        // existing queue; the Worker check below would show it.
        CallWith(function, other, unit, {N(21.0f)});
    }
    world.InCall([&] { package_calls::Call("korvaPath", "logPathQueue", {world.Handle(other)}); });
    EXPECT_EQ(QueueManager::GetInstance()->GetQueueCount(), 1u);
    EXPECT_EQ(world.State(unit), "Walking");
    EXPECT_EQ(world.Entry(unit)->type, CharacterType::Worker);
    // The one retain comes from the first registration: a second hold would give 2, a stray
    // unregister 0.
    EXPECT_EQ(unit->GetNativeRetainCount(), 1u);
    EXPECT_EQ(world.LogTexts(), Texts{});
}

TEST_F(KorvaPathPackageTest, PowerKeepsAWaitingPriest) {
    for (int i = 0; i < 3; ++i) {
        world.AddBlock(3.0f);
    }
    world.SetStandData({0.1f}, {1.0f}, {1.0f, 2.0f});
    // The gap is 1.5 minus 0.9, or 0.6, well over the stop distance of 0.1, so the priest's wait
    // does not come from being too close to the leader.
    Object* leader = world.AddUnit(1, 1.5f);
    Object* priest = world.AddUnit(2, 0.9f);
    Create();
    CallWith("registerCharacterOnQueue", world.Path(), leader, {N(20.0f)});
    CallWith("registerCharacterOnQueue", world.Path(), priest, {N(21.0f)});
    Call("updateQueueManager", {});
    // Fatal, since the last check proves something only if the priest was already waiting when the
    // power call came.
    ASSERT_EQ(world.State(priest), "PriestWaiting");
    CallWith("characterStoppedByPower", world.Path(), priest);
    // PriestWaiting outlasts a stop by power, whereas a NormalWaiting unit becomes StoppedByPower.
    EXPECT_EQ(world.State(priest), "PriestWaiting");
}

TEST_F(KorvaPathPackageTest, RestartKeepsANormalWait) {
    Object* leader = world.AddUnit(1, 0.55f);
    Object* follower = world.AddUnit(2, 0.5f);
    Create();
    CallWith("registerCharacterOnQueue", world.Path(), leader, {N(20.0f)});
    CallWith("registerCharacterOnQueue", world.Path(), follower, {N(20.0f)});
    Call("updateQueueManager", {});
    ASSERT_EQ(world.State(follower), "NormalWaiting");
    CallWith("restartCharacterInQueue", world.Path(), follower);
    // A restart frees a unit stopped by a power, not one that waits because of its distance: this
    // follower is still 0.05 behind the leader.
    EXPECT_EQ(world.State(follower), "NormalWaiting");
}

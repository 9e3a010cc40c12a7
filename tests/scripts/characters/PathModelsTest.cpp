// The tower paths: PathAI's curve through the way points, its length
// handed to the queue model, its visibility and the block dependence log;
// PathQueueManagerAI's queue, unit registration, closest path factor,
// block under a point, stand dummies and stand log.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "SpawnerLevel.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// A level with the path P1 (way points at x = 0, 10, 20) made by the
// factory. Rays hit block A (index 3, surface 2) under x <= 8.05, block B
// (5, surface 2) under x <= 15.05, B's surface 0 under x <= 17.05 and
// block C (7, surface 1) further on;
// the tower answers the blocks' indexes; runtime objects are made in the
// host scene.
class PathLevel {
public:
    // Overrides and traces go in before Load, because the path's models already run their handlers
    // while the level loads; set later, they would miss the first queue, the first dummies and the
    // hiding of the path. The lambdas capture this, so a PathLevel has to stay where it was built.
    explicit PathLevel(bool debugPath = false, int points = 3, bool queue = true) {
        level.SetSessionBool("DebugConfiguration", "bDebugPath", debugPath);
        level.DefinePath("PathA", points, queue);
        level.SetMission("<M/>");
        level.SetLevel(R"(<L><Paths><PathModel Name="P1" ModelName="PathA"/></Paths></L>)");
        blocks[0] = level.flow.AddSceneObject(0xA00);
        blocks[1] = level.flow.AddSceneObject(0xB00);
        blocks[2] = level.flow.AddSceneObject(0xC00);
        FlowModelHost& flow = level.flow;
        // Stands in for the ray cast. Argument 1 is taken as x and decides the hit: x = 8 gives
        // block A with surface 2, x = 16 gives B with surface 0, x = 20 gives C with surface 1.
        // Every ray hits something here, so a block index of -1 in a test never comes from a miss.
        flow.OverrideSlot(Slot::scene_castRayCollidersEx, [this](i32 count, const Value* arguments, Value* results) {
            // Nine results are returned but three are filled below; the rest have to read as nil
            // and not as leftovers.
            for (int i = 0; i < 9; ++i) {
                results[i] = Value::MakeNil();
            }
            const float x = count > 1 ? arguments[1].ToNumber() : 0.0f;
            rays.push_back({x, count > 2 ? arguments[2].ToNumber() : 0.0f});
            // The bounds end in .05 so that they fall between sample points: 201 evenly spaced
            // rays over a length of 20 lie 0.1 apart, and 8.0 and 8.1 then land clearly on
            // different sides despite float rounding.
            const int block = x <= 8.05f ? 0 : (x <= 17.05f ? 1 : 2);
            results[0] = level.flow.Host().H(AIModelManager::kHandleObject, blocks[block]);
            results[1] = Value::MakeNumber(0.2f);
            results[2] = Value::MakeNumber(block == 2 ? 1.0f : (x > 15.05f && x <= 17.05f ? 0.0f : 2.0f));
            return 9;
        });
        // Answers one variable name itself, whichever object and model is asked, with a new table
        // on each call. The keys are the blocks' ID strings, so a block found by a ray can be
        // turned into index 3, 5 or 7.
        flow.OverrideSlot(Slot::object_getAIVariable, [this](i32 count, const Value* arguments, Value* results) {
            const char* variable = count > 2 ? arguments[2].ToString() : nullptr;
            if (variable != nullptr && std::string(variable) == "htBlockIndexByCollisionBlockHashCode") {
                AIAPI::hashtable::create(0, nullptr, results);
                const float index[3] = {3.0f, 5.0f, 7.0f};
                for (int i = 0; i < 3; ++i) {
                    const Value add[3] = {results[0], level.flow.Host().S(FlowModelHost::IDString(blocks[i]->GetID())),
                                          Value::MakeNumber(index[i])};
                    AIAPI::hashtable::add(3, add, nullptr);
                }
                return 1;
            }
            // Other variables must still reach the real function; Fill reads the queue model's
            // tables through this same slot.
            return AIAPI::object::getAIVariable(count, arguments, results);
        });
        // Makes a real scene object, so that it can be placed, parented and shown, and notes it
        // twice: created[i] holds the model name and object text of made[i]. Tests rely on the two
        // lists staying in step.
        flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32 count, const Value* arguments, Value* results) {
            const char* model = count > 1 ? arguments[1].ToString() : nullptr;
            Object* made = level.flow.AddSceneObject(level.NextId());
            created.push_back((model != nullptr ? model : "nil") + std::string(" ") + level.O(made));
            // The local variable made hides the member of the same name, hence this->.
            this->made.push_back(made);
            results[0] = level.flow.Host().H(AIModelManager::kHandleObject, made);
            return 1;
        });
        // Notes the request without removing the object from the scene. The text has to match what
        // level.O gives, since tests compare the two.
        flow.OverrideSlot(Slot::scene_destroyRuntimeObject, [this](i32 count, const Value* arguments, Value*) {
            destroyed.push_back(count > 1 ? "o" + std::to_string(ObjectId(arguments[1])) : "nil");
            return 0;
        });
        flow.TracePackage("korvaPath");
        flow.TraceSlots({Slot::object_setVisible});
        level.flow.Tick();
        level.Load();
        level.flow.Tick();
        // When the factory made no path the pointer stays null, and the helpers below use it
        // unchecked. That is why each test first asserts that path is not null.
        if (!level.flow.Made("PathA").empty()) {
            path = level.flow.Made("PathA")[0];
        }
    }

    // Gives 0 for a handle that does not resolve to an object.
    u32 ObjectId(const Value& handle) {
        const HandleEntry* entry = level.flow.Host().GetManager()->ResolveHandle(handle);
        return entry != nullptr && entry->object != nullptr ? static_cast<const Object*>(entry->object)->GetID() : 0;
    }
    std::string P() const { return level.O(path); }
    std::string Var(const std::string& model, const std::string& variable) {
        return level.flow.VarOf(path, model, variable);
    }
    Texts Items(const std::string& variable) { return level.flow.ItemsOf(path, "PathQueueManagerAI", variable); }
    // Flushes after sending, so a test can check the handler's effects on the next line.
    void Send(const std::string& model, const std::string& handler, const std::vector<Arg>& arguments = {}) {
        level.flow.SendTo(path, model, handler, arguments);
        level.flow.Flush();
    }
    // Numbers into a table variable of the queue model.
    void Fill(const std::string& variable, const std::vector<float>& numbers) {
        ScriptTestHost& host = level.flow.Host();
        ScriptTestHost::Scope scope(host);
        // The model's own table is fetched and then changed in place; nothing is written back to
        // the variable afterwards.
        const Value list = host.Call(Slot::object_getAIVariable, {host.H(AIModelManager::kHandleObject, path),
                                                                  host.S("PathQueueManagerAI"), host.S(variable)})
                               .results[0];
        host.Call(Slot::table_empty, {list});
        for (const float n : numbers) {
            host.Call(Slot::table_add, {list, Value::MakeNumber(n)});
        }
    }
    bool Visible(Object* object) {
        ScriptTestHost& host = level.flow.Host();
        ScriptTestHost::Scope scope(host);
        return host.Call(Slot::object_isVisible, {host.H(AIModelManager::kHandleObject, object)}).results[0].IsTrue();
    }
    // Null when the path has no shape attributes. The index is passed on unchecked, so look at
    // CurveCount first.
    ShapeCurve* Curve(u32 index) {
        auto* shape = static_cast<ObjectShapeAttributes*>(path->GetAttributes(Object::kAttributeShape));
        return shape != nullptr ? shape->GetCurveAt(index) : nullptr;
    }
    u32 CurveCount() {
        auto* shape = static_cast<ObjectShapeAttributes*>(path->GetAttributes(Object::kAttributeShape));
        return shape != nullptr ? shape->GetCurveCount() : 0;
    }

    SpawnerLevel level;
    Object* path = nullptr;
    Object* blocks[3] = {nullptr, nullptr, nullptr};
    // Arguments 1 and 2 of each cast, in call order. Casts made during the load are in here too,
    // so clear it before counting.
    std::vector<std::array<float, 2>> rays;
    Texts created;
    std::vector<Object*> made;
    Texts destroyed;
};

Texts Messages(SpawnerLevel& level) {
    return level.Log(LogRecorder::kMessage);
}

// The lines from the first that starts with the text.
Texts From(const Texts& lines, const std::string& start) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // rfind with position 0 looks at the start of the line alone, so this is a prefix test and
        // not a search.
        if (lines[i].rfind(start, 0) == 0) {
            return Texts(lines.begin() + static_cast<long>(i), lines.end());
        }
    }
    // Without a match the result is empty, which makes the caller's comparison fail with a
    // readable difference.
    return {};
}

}  // namespace

TEST(PathAI, CurveThroughTheWayPointsMeasuredAndHandedToTheQueue) {
    PathLevel p;
    ASSERT_NE(p.path, nullptr);
    ASSERT_EQ(p.CurveCount(), 1u);
    ShapeCurve* curve = p.Curve(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetCurve().GetType(), 3u);
    ASSERT_EQ(curve->GetCurve().GetPointCount(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(curve->GetCurve().GetPoint(i).position.x, 10.0f * static_cast<float>(i));
    }
    EXPECT_EQ(curve->GetStartColor(), 0xFF0000FFu);
    EXPECT_EQ(curve->GetEndColor(), 0xFF0000FFu);
    // The way points lie on one line, so the curve's length is the plain distance 10 + 10 = 20.
    EXPECT_EQ(p.Var("PathAI", "nLength"), "n:20");
    // Compares the whole list, so the length must have been handed over exactly once during the
    // load. It has to stand before onCreateCurve is sent again below.
    EXPECT_EQ(p.level.Trace("send " + p.P() + " PathQueueManagerAI"),
              (Texts{"send " + p.P() + " PathQueueManagerAI.onSetPathDistance(n:20)"}));

    // Sent again: still one curve.
    p.Send("PathAI", "onCreateCurve");
    EXPECT_EQ(p.CurveCount(), 1u);
    EXPECT_EQ(p.Curve(0)->GetCurve().GetPointCount(), 3u);
}

TEST(PathAI, NoQueueModelNoDistanceAndHiddenUnlessDebugged) {
    for (const bool debug : {false, true}) {
        // The last argument leaves the queue model out of the path's definition. The length must
        // still be measured, but nothing may be sent to the absent model.
        PathLevel p(debug, 3, false);
        ASSERT_NE(p.path, nullptr);
        EXPECT_EQ(p.Var("PathAI", "nLength"), "n:20");
        EXPECT_TRUE(p.level.Trace("send " + p.P() + " PathQueueManagerAI").empty());
        const Texts hidden = {"call object.setVisible(" + p.P() + ", b:0)"};
        // With the debug flag off the path is hidden by exactly one call; with it on, setVisible
        // is not called on the path at all.
        EXPECT_EQ(p.level.Trace("call object.setVisible(" + p.P()), debug ? Texts{} : hidden);
    }
}

TEST(PathAI, BlockDependenceLogsEachBlockAndItsLastFactor) {
    PathLevel p;
    ASSERT_NE(p.path, nullptr);
    // Drops the messages and rays of the load, so that the counts below belong to this one
    // handler.
    p.level.ClearLog();
    p.rays.clear();
    p.Send("PathAI", "onComputeBlockDependance");
    EXPECT_EQ(p.rays.size(), 201u);
    ASSERT_FALSE(p.rays.empty());
    EXPECT_FLOAT_EQ(p.rays[0][1], 0.2f);
    // Block 3 is last hit at x = 8, and 8 / 20 = 0.4. Block 7, hit with surface 1 up to the end,
    // gets no line, and block 5 is logged with the end factor 1. The leading -1 with nil is the
    // state before the first block. From keeps everything up to the last message, so an extra line
    // fails too.
    EXPECT_EQ(From(Messages(p.level), "Path "), (Texts{"Path P1: ", "\tDependance block: -1. Max Path Factor: nil",
                                                       "\tDependance block: 3. Max Path Factor: 0.4",
                                                       "\tDependance block: 5. Max Path Factor: 1", "End Path ", ""}));
}

TEST(PathQueueManager, QueueMadeFromTheLengthThenTheFactoryTold) {
    PathLevel p;
    ASSERT_NE(p.path, nullptr);
    EXPECT_EQ(p.Var("PathQueueManagerAI", "nNormalQueueDistanceToStopOnPath"), "n:0.1");
    EXPECT_EQ(p.Var("PathQueueManagerAI", "nNormalQueueDistanceToRestartOnPath"), "n:0.15");
    const Texts trace = p.level.flow.TraceTexts();
    const Texts queue = {"pkg korvaPath.createPathQueue(" + p.P() + ", n:0.1, n:0.15)",
                         "send " + p.level.O(p.level.factory) + " CharacterFactoryAI.onPathInitialized(" + p.P() + ")"};
    // Other trace lines may stand between the two, but the filtered list must equal queue: each
    // line once, and the queue made before the factory hears of the path.
    Texts seen;
    for (const std::string& line : trace) {
        if (line == queue[0] || line == queue[1]) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, queue);
    EXPECT_TRUE(p.created.empty()) << "no dummies without bDebugPath";
}

TEST(PathQueueManager, PathWithoutLengthGetsNoQueueButReports) {
    // Neither zero nor one way point spans a distance, so both must take the same branch.
    for (const int points : {0, 1}) {
        PathLevel p(false, points);
        ASSERT_NE(p.path, nullptr);
        EXPECT_TRUE(p.level.Logged("PathQueueManagerAI.onSetPathDistance: path " +
                                   FlowModelHost::IDString(p.path->GetID()) +
                                   " has no length (fewer than two way points), no queue is made"))
            << points;
        EXPECT_TRUE(p.level.Trace("pkg korvaPath.createPathQueue").empty());
        // The factory is told once even though no queue exists; a path without length still counts
        // as initialized.
        EXPECT_EQ(p.level.Trace("send " + p.level.O(p.level.factory) + " CharacterFactoryAI.onPathInitialized").size(),
                  1u);
    }
}

TEST(PathQueueManager, PriestsAndUrnsAreKeptWhileRegistered) {
    PathLevel p;
    ASSERT_NE(p.path, nullptr);
    Object* priest = p.level.flow.AddUnit(0x5000, "Priest");
    Object* urn = p.level.flow.AddUnit(0x5100, "Urn");
    Object* worker = p.level.flow.AddUnit(0x5200, "Worker");
    // The load already called korvaPath.createPathQueue, which would otherwise head the list
    // compared at the end.
    p.level.flow.ClearTrace();
    p.Send("PathQueueManagerAI", "onRegisterCharacter", {Arg::ObjectRef(priest), Arg::Number(21)});
    p.Send("PathQueueManagerAI", "onRegisterCharacter", {Arg::ObjectRef(urn), Arg::Number(23)});
    p.Send("PathQueueManagerAI", "onRegisterCharacter", {Arg::ObjectRef(worker), Arg::Number(20)});
    // Sensor ids 21 and 23 enter the table and 20 does not, though all three units are registered
    // on the queue, as the trace below shows.
    EXPECT_EQ(p.level.flow.KeysOf(p.path, "PathQueueManagerAI", "htPriestOnPath").size(), 2u);
    EXPECT_EQ(
        p.level.flow.AtOf(p.path, "PathQueueManagerAI", "htPriestOnPath", FlowModelHost::IDString(priest->GetID())),
        p.level.O(priest));

    // The worker was never in the table: unregistering it must leave the other two entries alone
    // and still reach korvaPath.
    p.Send("PathQueueManagerAI", "onUnregisterCharacter", {Arg::ObjectRef(worker)});
    EXPECT_EQ(p.level.flow.KeysOf(p.path, "PathQueueManagerAI", "htPriestOnPath").size(), 2u);
    p.Send("PathQueueManagerAI", "onUnregisterCharacter", {Arg::ObjectRef(priest)});
    EXPECT_EQ(p.level.flow.KeysOf(p.path, "PathQueueManagerAI", "htPriestOnPath"),
              (Texts{FlowModelHost::IDString(urn->GetID())}));
    p.Send("PathQueueManagerAI", "onRestartCharacter", {Arg::ObjectRef(worker)});
    p.Send("PathQueueManagerAI", "onCharacterStopByPower", {Arg::ObjectRef(worker)});

    const std::string h = p.P();
    // One package call for each message, in the order sent. Restart and stop by power are passed
    // on with the path and the unit alone.
    EXPECT_EQ(p.level.Trace("pkg korvaPath"),
              (Texts{"pkg korvaPath.registerCharacterOnQueue(" + h + ", " + p.level.O(priest) + ", n:21)",
                     "pkg korvaPath.registerCharacterOnQueue(" + h + ", " + p.level.O(urn) + ", n:23)",
                     "pkg korvaPath.registerCharacterOnQueue(" + h + ", " + p.level.O(worker) + ", n:20)",
                     "pkg korvaPath.unregisterCharacterOnQueue(" + h + ", " + p.level.O(worker) + ")",
                     "pkg korvaPath.unregisterCharacterOnQueue(" + h + ", " + p.level.O(priest) + ")",
                     "pkg korvaPath.restartCharacterInQueue(" + h + ", " + p.level.O(worker) + ")",
                     "pkg korvaPath.characterStoppedByPower(" + h + ", " + p.level.O(worker) + ")"}));
}

TEST(PathQueueManager, StandDummiesMadeSnappedAndReplaced) {
    PathLevel p(true);
    ASSERT_NE(p.path, nullptr);
    // The load's queue made the parent only: no stand places yet.
    ASSERT_EQ(p.created.size(), 1u);
    EXPECT_EQ(p.created[0].rfind("Dummy o", 0), 0u);

    p.Fill("tPriestPathFactorStandPosition", {0.5f, 0.25f, 0.75f});
    p.Send("PathQueueManagerAI", "onSetPathDistance", {Arg::Number(20)});
    // One from the load, then a new parent and one dummy for each of the three factors: 1 + 1 + 3
    // = 5. In made, index 0 is the old parent, 1 the new one, and 2 to 4 are the dummies in factor
    // order.
    ASSERT_EQ(p.created.size(), 5u);
    EXPECT_EQ(p.created[1].rfind("Dummy o", 0), 0u);
    EXPECT_EQ(p.created[2].rfind("DummyStandPosition o", 0), 0u);
    EXPECT_EQ(p.created[3].rfind("DummyStandPosition o", 0), 0u);
    ASSERT_EQ(p.made.size(), 5u);
    EXPECT_EQ(p.Items("tStandPosDummies"), (Texts{p.level.O(p.made[2]), p.level.O(p.made[3]), p.level.O(p.made[4])}));
    // Position is factor times length: 0.5 * 20 = 10 here and 0.25 * 20 = 5 for the next.
    EXPECT_NEAR(p.level.flow.PositionOf(p.made[2])[0], 10.0f, 1e-3f);
    EXPECT_NEAR(p.level.flow.PositionOf(p.made[3])[0], 5.0f, 1e-3f);
    EXPECT_EQ(p.made[2]->GetParent(), p.made[1]);

    // The debug switch off: nothing moves.
    p.level.SetSessionBool("DebugConfiguration", "bDebugPath", false);
    // Three cases for the update: on the start, 10 beyond the end, and 3 off to the side at x =
    // 16. The dummies stay there through the ignored update and are read by the second one.
    p.level.flow.PlaceObject(p.made[2], 0.0f, 0.0f, 0.0f);
    p.level.flow.PlaceObject(p.made[3], 30.0f, 0.0f, 0.0f);
    p.level.flow.PlaceObject(p.made[4], 16.0f, 3.0f, 0.0f);
    p.Send("PathQueueManagerAI", "onUpdateDummies");
    EXPECT_EQ(p.Items("tPriestPathFactorStandPosition"), (Texts{"n:0.5", "n:0.25", "n:0.75"}));

    // On: the start gives 0 and beyond the end 1, with the blocks under
    // them (any surface above 0; none over surface 0), and the dummies
    // snap onto the path.
    p.level.SetSessionBool("DebugConfiguration", "bDebugPath", true);
    p.rays.clear();
    p.Send("PathQueueManagerAI", "onUpdateDummies");
    // The nearest point on the path counts: 0 / 20 = 0, x = 30 is held at the end and gives 1, and
    // 16 / 20 = 0.8 whatever the sideways offset.
    EXPECT_EQ(p.Items("tPriestPathFactorStandPosition"), (Texts{"n:0", "n:1", "n:0.8"}));
    // x = 0 lies on block A, index 3. x = 20 lies on C, whose surface 1 is enough here although
    // the dependence log skips it. x = 16 lies on B's surface 0 and so gives -1.
    EXPECT_EQ(p.Items("tPriestBlockIndexStandPosition"), (Texts{"n:3", "n:7", "n:-1"}));
    EXPECT_NEAR(p.level.flow.PositionOf(p.made[3])[0], 20.0f, 1e-3f);
    EXPECT_NEAR(p.level.flow.PositionOf(p.made[4])[1], 0.0f, 1e-3f);
    // One ray for each dummy, none for the parent.
    ASSERT_EQ(p.rays.size(), 3u);
    EXPECT_FLOAT_EQ(p.rays[0][1], 0.2f);

    p.Send("PathQueueManagerAI", "onSetDummiesVisible", {Arg::Boolean(true)});
    EXPECT_TRUE(p.Visible(p.made[2]));
    EXPECT_TRUE(p.Visible(p.made[3]));
    p.Send("PathQueueManagerAI", "onSetDummiesVisible", {Arg::Boolean(false)});
    EXPECT_FALSE(p.Visible(p.made[2]));
    EXPECT_FALSE(p.Visible(p.made[3]));

    // A new queue replaces the dummies; the parents stay.
    p.Send("PathQueueManagerAI", "onSetPathDistance", {Arg::Number(20)});
    // The list covers the whole test, so it also shows that the earlier onSetPathDistance, which
    // found no dummies, destroyed nothing. Neither parent, made[0] or made[1], appears in it.
    EXPECT_EQ(p.destroyed, (Texts{p.level.O(p.made[2]), p.level.O(p.made[3]), p.level.O(p.made[4])}));
    // Again a parent and three dummies, since the factor table still holds three entries: 5 + 4 =
    // 9.
    EXPECT_EQ(p.created.size(), 9u);
}

TEST(PathQueueManager, StandLogNamesThePathAndEachPlace) {
    PathLevel p;
    ASSERT_NE(p.path, nullptr);
    // The two tables are read side by side: entry i of each makes line i, so they are filled to
    // the same length.
    p.Fill("tPriestPathFactorStandPosition", {0.5f, 0.75f});
    p.Fill("tPriestBlockIndexStandPosition", {3.0f, -1.0f});
    p.level.ClearLog();
    p.Send("PathQueueManagerAI", "onLogStandPosition");
    // Places count from 0, and a place without a block is logged with its -1 rather than left out.
    EXPECT_EQ(From(Messages(p.level), "Path "),
              (Texts{"Path P1: ", "\tStandPosition 0. Path Factor: 0.5. On the block 3.",
                     "\tStandPosition 1. Path Factor: 0.75. On the block -1."}));
}

// PowerManagerAI: the ultimate's auto-aim point. The scene's answers are
// the test's: the camera stands at (0, 0, 10), so a point is in front of
// the tower when its z is positive; a point (x, y, z) projects to (x / 10,
// y / 10); the path curve at u answers (100 u, 7, 8).

#include <array>
#include <cfloat>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scripts/powers/PowerManagerRunFixture.h"

namespace {

using Arg = FlowModelHost::Arg;
using Strings = std::vector<std::string>;
using Point = std::array<float, 3>;
using OVXX::B;
using OVXX::N;
using OVXX::S;

// Each answer of the scene is read from this class's maps and flags at the moment of the call, so
// a case only fills them through the Add helpers and then asks for the aim. Objects are told apart
// by pointer, which is why the units, blocks and state objects need no model of their own beyond
// the probes that hold their containers.
class PowerManagerAutoAimTest : public PowerManagerRunFixture {
protected:
    void SetUp() override {
        PowerManagerRunFixture::SetUp();
        // Probes hold the containers: the units (htMap) and the blocks
        // (tList) on one, the dying units on another.
        factory = flow.Attach(ai_probe::kName, flow.Host().AddObject(200, 1));
        dying = flow.Attach(ai_probe::kName, flow.Host().AddObject(201, 1));
        path = flow.Host().AddObject(202, 1);
        // The tower gets no position, so its translation is answered as the origin. The direction
        // from the tower to the camera is then (0, 0, 10), and its dot product with a point is 10
        // times the point's z.
        positions[tagged["Camera_Player1"]] = {0, 0, 10};
        Install();
    }

    // The index, path factor and path speed are stored under the variable names that the
    // object_getAIVariable answer looks up for CharacterAI. A factor and speed of 0 leave a
    // predicted unit at the start of the path.
    Object* AddUnit(float index, const Point& p, float factor = 0, float speed = 0) {
        Object* unit = flow.Host().AddObject(300 + static_cast<u32>(units.size()), 1);
        units.push_back(unit);
        positions[unit] = p;
        numbers[{unit, "nCharacterIndex"}] = index;
        numbers[{unit, "nPathFactor"}] = factor;
        numbers[{unit, "nSpeedPath"}] = speed;
        // The unit is already in the vector, so the keys run "u1", "u2" and so on. The key must
        // not be empty, because AddTo takes an empty key to mean a table.
        AddTo(factory, "htMap", "u" + std::to_string(units.size()), Handle(unit));
        return unit;
    }
    // A block in the state, whose state object's sphere centre is p.
    void AddBlock(float state, const Point& p) {
        // Ids step by 10 to leave room for the state objects: block 400 has 401 to 403, the next
        // block is 410.
        const u32 id = 400 + static_cast<u32>(blocks.size()) * 10;
        Object* block = flow.Host().AddObject(id, 1);
        AIModelInstance* states = flow.Attach(ai_probe::kName, block);
        blocks.push_back(block);
        blockStates[block] = states;
        numbers[{block, "nCurrentState"}] = state;
        for (u32 s = 0; s <= 2; ++s) {
            Object* stateObject = flow.Host().AddObject(id + 1 + s, 1);
            // Only the object of the current state gets p, the other two sit at the origin. Code
            // that picked the wrong state would thus answer (0, 0, 0) instead of the expected
            // point.
            positions[stateObject] = s == static_cast<u32>(state) ? p : Point{0, 0, 0};
            AddTo(states, "tList", "", Handle(stateObject));
        }
        AddTo(factory, "tList", "", Handle(block));
    }
    // The index becomes the key, and it must be the index given to AddUnit: the unit with index 4
    // counts as dying through the key "4".
    void AddDying(float index) { AddTo(dying, "htMap", NumberKey(index), B(true)); }
    // Adds a value to a probe's table (key "") or hashtable.
    void AddTo(AIModelInstance* probe, const std::string& variable, const std::string& key, const Value& value) {
        // The PowerManagerAI here is only a way to reach GetVariable. RunAs makes the probe the
        // current instance, so the container found is the probe's and not the manager's.
        flow.Host().RunAs(probe, [&] {
            PowerManagerAI m;
            const Value container = m.GetVariable(S(variable.c_str()));
            if (key.empty()) {
                OVXX::table.add(container, value);
            } else {
                OVXX::hashtable.add(container, S(key.c_str()), value);
            }
        });
    }
    // No unit, no block, aspect 1, a camera.
    void Clear() {
        // All cases of a test share one host, so whatever a case adds must be taken out again. The
        // positions stay, since the camera's entry is among them; stale entries do no harm because
        // the containers no longer lead to their objects.
        for (AIModelInstance* probe : {factory, dying}) {
            flow.Host().RunAs(probe, [] {
                PowerManagerAI m;
                OVXX::table.empty(m.GetVariable(S("tList")));
                OVXX::hashtable.empty(m.GetVariable(S("htMap")));
            });
        }
        units.clear();
        blocks.clear();
        numbers.clear();
        blockStates.clear();
        aspect = 1;
        hasCamera = true;
        // A case may rename a power, so the names are written back in full. The order matters: the
        // cases count on index 2 being MeteorShower and index 5 being Flood.
        SetTable("tPowersNameByID",
                 {S("Fireball"), S("Firewall"), S("MeteorShower"), S("Rain"), S("Blizzard"), S("Flood")});
    }
    Value Handle(Object* object) { return flow.Host().H(AIModelManager::kHandleObject, object); }
    static std::string NumberKey(float n) {
        char text[32];
        // %g writes a whole number without decimals, so 4 gives "4", where std::to_string on a
        // float would give "4.000000" and miss the key.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(n));
        return text;
    }
    // The aim point for the power index, described.
    Strings Aim(int index) {
        Strings point;
        As([&](PowerManagerAI& m) {
            const OVXX::AIResults<3> r = m.computeUltiTarget(N(static_cast<float>(index)));
            for (int i = 0; i < 3; ++i) {
                point.push_back(ai_probe::Describe(r[i]));
            }
        });
        return point;
    }
    // Goes through the same Describe as Aim, so both sides of a comparison are formatted alike.
    static Strings At(const Point& p) {
        Strings point;
        for (float v : p) {
            point.push_back(ai_probe::Describe(N(v)));
        }
        return point;
    }

    std::vector<Object*> units;
    std::vector<Object*> blocks;
    // Serves both the translation and the bounding sphere centre; the two answers differ only for
    // an object with no entry.
    std::map<const Object*, Point> positions;
    // Keyed by object and variable name. A pair that is absent is answered as nil, not as 0.
    std::map<std::pair<const Object*, std::string>, float> numbers;
    std::map<const Object*, AIModelInstance*> blockStates;
    AIModelInstance* factory = nullptr;
    AIModelInstance* dying = nullptr;
    Object* path = nullptr;
    float aspect = 1;
    bool hasCamera = true;

private:
    // Null for a value that resolves to no entry and for a handle of another kind, such as a
    // table. No map here is filled with a null key, so the lookups that follow simply find
    // nothing.
    const Object* ObjectOf(const Value& value) {
        const HandleEntry* entry = flow.Host().GetManager()->ResolveHandle(value);
        return entry != nullptr && entry->kind == AIModelManager::kHandleObject
                   ? static_cast<const Object*>(entry->object)
                   : nullptr;
    }
    static std::string TextOf(i32 count, const Value* arguments, i32 i) {
        const char* text = i < count && arguments[i].type == Value::kTypeString ? arguments[i].ToString() : nullptr;
        return text != nullptr ? text : "";
    }
    i32 Put(Value* results, const Point& p) {
        for (int i = 0; i < 3; ++i) {
            results[i] = N(p[static_cast<size_t>(i)]);
        }
        return 3;
    }
    // A handle to the probe's table or hashtable, for the current call.
    Value Container(AIModelInstance* probe, const char* variable, u32 kind) {
        // Only the raw pointer leaves the probe's run. The handle is made after RunAs has
        // returned, so it belongs to the call that asked and not to the probe's run.
        void* pointer = nullptr;
        flow.Host().RunAs(probe, [&] {
            PowerManagerAI m;
            const HandleEntry* entry = flow.Host().GetManager()->ResolveHandle(m.GetVariable(S(variable)));
            pointer = entry != nullptr ? entry->object : nullptr;
        });
        return flow.Host().H(kind, pointer);
    }

    // The answers capture this and read the members when called, so changing aspect or hasCamera
    // in a case takes effect without installing again.
    void Install() {
        flow.OverrideSlot(ScriptAPI::Slot::user_getActiveCamera, [this](i32, const Value*, Value* results) {
            results[0] = hasCamera ? Handle(tagged["Camera_Player1"]) : Value::MakeNil();
            return 1;
        });
        flow.OverrideSlot(ScriptAPI::Slot::application_getCurrentUserViewportAspectRatio,
                          [this](i32, const Value*, Value* r) {
                              r[0] = N(aspect);
                              return 1;
                          });
        flow.OverrideSlot(ScriptAPI::Slot::object_getTranslation,
                          [this](i32 count, const Value* arguments, Value* results) {
                              const auto found = positions.find(count > 0 ? ObjectOf(arguments[0]) : nullptr);
                              return Put(results, found != positions.end() ? found->second : Point{0, 0, 0});
                          });
        flow.OverrideSlot(
            ScriptAPI::Slot::object_getBoundingSphereCenter, [this](i32 count, const Value* arguments, Value* results) {
                const auto found = positions.find(count > 0 ? ObjectOf(arguments[0]) : nullptr);
                // An unknown object has its sphere centre at FLT_MAX rather than at the origin, so
                // a missing entry can't pass for the origin that some cases expect.
                return Put(results, found != positions.end() ? found->second : Point{FLT_MAX, FLT_MAX, FLT_MAX});
            });
        flow.OverrideSlot(ScriptAPI::Slot::camera_projectPoint,
                          [this](i32 count, const Value* arguments, Value* results) {
                              // The first argument is skipped and the point's z is ignored, so (3,
                              // 0, 1) and (3, 0, -1) both project to (0.3, 0). Whether a point is
                              // in front can't be told from the projection.
                              return Put(results, {count > 1 ? arguments[1].ToNumber() / 10 : 0,
                                                   count > 2 ? arguments[2].ToNumber() / 10 : 0, 0});
                          });
        flow.OverrideSlot(ScriptAPI::Slot::shape_evaluateCurve,
                          [this](i32 count, const Value* arguments, Value* results) {
                              // Only the shared path, with 0 as the second argument, gives a curve
                              // point. Another object or another second argument gives (-1, -1,
                              // -1), which no case expects.
                              const bool onPath = count > 2 && ObjectOf(arguments[0]) == path && arguments[1] == 0.0f;
                              Put(results, onPath ? Point{arguments[2].ToNumber() * 100, 7, 8} : Point{-1, -1, -1});
                              // The slot answers seven values. The four after the point are filled
                              // with 0 so that no result is left unset.
                              for (int i = 3; i < 7; ++i) {
                                  results[i] = N(0);
                              }
                              return 7;
                          });
        // Replaces the slot for every model, so a combination not listed below answers nil. The
        // branches are tried in order.
        flow.OverrideSlot(
            ScriptAPI::Slot::object_getAIVariable, [this](i32 count, const Value* arguments, Value* results) {
                const Object* target = count > 0 ? ObjectOf(arguments[0]) : nullptr;
                const std::string model = TextOf(count, arguments, 1);
                const std::string variable = TextOf(count, arguments, 2);
                results[0] = Value::MakeNil();
                if (target == tagged["SceneManager"] && model == "CharacterFactoryAI") {
                    if (variable == "htActiveEnemies") {
                        results[0] = Container(factory, "htMap", AIModelManager::kHandleHashTable);
                    } else if (variable == "htRIPList") {
                        results[0] = Container(dying, "htMap", AIModelManager::kHandleHashTable);
                    }
                } else if (target == tagged["TowerManager"] && model == "TowerAI" && variable == "tBlocks") {
                    // The blocks share the factory probe with the units: units in its htMap,
                    // blocks in its tList.
                    results[0] = Container(factory, "tList", AIModelManager::kHandleTable);
                } else if (model == "CharacterAI" && variable == "hCurrentPath") {
                    results[0] = Handle(path);
                } else if (model == "TowerBlockAI" && variable == "tBlockStates" && blockStates.count(target) != 0) {
                    results[0] = Container(blockStates[target], "tList", AIModelManager::kHandleTable);
                } else if (model == "CharacterAI" || model == "TowerBlockAI") {
                    const auto found = numbers.find({target, variable});
                    if (found != numbers.end()) {
                        results[0] = N(found->second);
                    }
                }
                return 1;
            });
    }
};

TEST_F(PowerManagerAutoAimTest, Choice) {
    // The name replaces the entry at index before the call, so a case can use a power that the
    // default names don't hold.
    struct Case {
        const char* what;
        int index;         // 2 MeteorShower (strike 0.5), 5 Flood (no strike entry)
        const char* name;  // "" keeps the power's name
        std::function<void()> arrange;
        Strings point;
    };
    const Strings origin = At({0, 0, 0});
    const Case cases[] = {
        {"flood",
         2,
         "Tsunami",
         [&] {
             // A unit stands in the middle of the view, so the nil point comes from the power and
             // not from a lack of targets.
             AddUnit(1, {0, 0, 1});
         },
         {"nil", "nil", "nil"}},
        {"aspect 2: (0.3, 0) loses to (0, 0.5)", 5, "",
         [&] {
             // With x scaled by the aspect, 0.3 becomes 0.6 and is farther from the centre than
             // 0.5. The next case has the same units at aspect 1, where 0.3 is nearer.
             aspect = 2;
             AddUnit(1, {3, 0, 1});
             AddUnit(2, {0, 5, 1});
         },
         At({0, 5, 1})},
        {"aspect 1: (0.3, 0) wins", 5, "",
         [&] {
             AddUnit(1, {3, 0, 1});
             AddUnit(2, {0, 5, 1});
         },
         At({3, 0, 1})},
        {"a tie keeps the earlier", 5, "",
         [&] {
             // Both units are 0.3 from the centre, one on each side, so only the order of adding
             // can decide.
             AddUnit(1, {3, 0, 1});
             AddUnit(2, {-3, 0, 1});
         },
         At({3, 0, 1})},
        {"units in front before blocks in front", 5, "",
         [&] {
             // The block is at the exact centre and the unit about 0.71 away, so the group must
             // count before the distance. The next two cases are built the same way for the other
             // groups.
             AddUnit(1, {5, 5, 1});
             AddBlock(1, {0, 0, 2});
         },
         At({5, 5, 1})},
        {"blocks in front before units behind", 5, "",
         [&] {
             AddUnit(1, {0, 0, -1});
             AddBlock(1, {1, 0, 2});
         },
         At({1, 0, 2})},
        {"units behind before blocks behind", 5, "",
         [&] {
             AddUnit(1, {2, 0, -1});
             AddBlock(2, {0, 0, -1});
         },
         At({2, 0, -1})},
        {"blocks behind; an unbuilt block never", 5, "",
         [&] {
             // The block in state 0 is at the centre and would win on distance; the one in state 2
             // is about 0.14 away.
             AddBlock(0, {0, 0, -1});
             AddBlock(2, {1, 1, -1});
         },
         At({1, 1, -1})},
        {"a dying unit is never taken", 5, "",
         [&] {
             AddUnit(4, {0, 0, 1});
             AddUnit(5, {5, 0, 1});
             AddDying(4);
         },
         At({5, 0, 1})},
        {"a dot product of 0 is never taken", 5, "",
         [&] {
             // A z of 0 gives a dot product of 0, neither in front nor behind. Taking the unit
             // would give (5, 0, 0), so the origin shows it was left out.
             AddUnit(1, {5, 0, 0});
         },
         origin},
        {"entries that are no object", 5, "",
         [&] {
             // Neither a number nor a string resolves to an object, and the real unit after them
             // must still be found.
             AddTo(factory, "htMap", "a", N(5));
             AddTo(factory, "htMap", "b", S("unit"));
             AddTo(factory, "tList", "", N(1));
             AddUnit(1, {4, 0, 1});
         },
         At({4, 0, 1})},
        {"no camera", 5, "",
         [&] {
             hasCamera = false;
             AddUnit(1, {4, 0, 1});
         },
         origin},
        {"nothing at all", 5, "", [] {}, origin},
        {"strike in 1 s: the path clamped at its end", 2, "IronBall",
         [&] {
             // 0.95 + 0.1 * 1 s is 1.05, held at 1, and the curve at 1 is (100, 7, 8). Without the
             // limit x would be about 105.
             AddUnit(1, {4, 0, 1}, 0.95f, 0.1f);
         },
         At({100, 7, 8})},
        {"strike in 0.5 s along the path", 2, "",
         [&] {
             // 0.5 + 0.2 * 0.5 s is 0.6, so x is 60.
             AddUnit(1, {4, 0, 1}, 0.5f, 0.2f);
         },
         At({60, 7, 8})},
        {"strike time 0", 2, "Tempest",
         [&] {
             // The unit's own position is expected. A prediction over 0 s would read the path at
             // 0.5 and give (50, 7, 8).
             AddUnit(1, {4, 0, 1}, 0.5f, 0.2f);
         },
         At({4, 0, 1})},
        {"no strike time", 5, "",
         [&] {
             AddUnit(1, {4, 0, 1}, 0.5f, 0.2f);
         },
         At({4, 0, 1})},
        {"no prediction behind the tower", 2, "IronBall",
         [&] {
             // With the 1 s of this power a prediction would give 0.5 + 0.2 = 0.7 and so (70, 7,
             // 8); the unit's own position shows that none was made.
             AddUnit(1, {4, 0, -1}, 0.5f, 0.2f);
         },
         At({4, 0, -1})},
    };
    for (const Case& c : cases) {
        // The order counts: Clear writes the default names, so the rename has to follow it, and
        // the case's own changes come last so that they override the defaults.
        Clear();
        if (c.name[0] != '\0') {
            SetEntry("tPowersNameByID", c.index, S(c.name));
        }
        c.arrange();
        EXPECT_EQ(Aim(c.index), c.point) << c.what;
    }
}

// Follows the aim through the event: the launch must carry the same (60, 7, 8) as the 0.5 s case
// in Choice. The mana entry at index 2 is filled first for the power that is launched.
TEST_F(PowerManagerAutoAimTest, LaunchAimsAtTheChoice) {
    SetVar("bUltiAutoAiming", B(true));
    SetEntry("tPowersCurrentMana", 2, N(100));
    AddUnit(1, {4, 0, 1}, 0.5f, 0.2f);
    Deliver("onLaunchPower", {Arg::Number(2), Arg::ObjectRef(tagged["TowerManager"])});
    EXPECT_EQ(Sends(PowerRef("MeteorShower")),
              (Strings{"now " + PowerRef("MeteorShower") + " Probe.onLaunchPower(n:60, n:7, n:8, nil, nil, b:1)"}));
}

}  // namespace

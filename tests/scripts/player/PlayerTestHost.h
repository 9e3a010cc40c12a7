/*
 * Builds a playfield on which one scripted player runs while the engine's answers come from plain
 * public fields. The constructor makes the scene objects and installs overrides that read those
 * fields at call time, so a test can change a field before or after the model is attached. Start
 * attaches the model, brings it to its enabled state and then clears the recordings, so what a
 * test reads afterwards was caused by its own events. Input goes in through Send and its short
 * forms; results come back through model variables, traced event lines, log lines and the recorded
 * rays and unprojected points.
 */
#pragma once

// PlayerAI on user 1 of a power playfield. The game phase, the menu flag,
// the players' input type, the in-game clock, the viewport, the active
// camera (a straight-down view: screen (x, y) looks at ground (10x, 0, -10y)
// from height 50) and the ray's answer are set by the test. Player 1's
// object is tagged "Player1" (no power manager model: its events are
// traced).

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "SDK/OVXXSDK.h"
#include "player/PlayerAI.h"
#include "support/PowerPlayfield.h"

namespace player_test {

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

constexpr const char* kPlayer = "PlayerAI";

inline float Phase(const Value& constant) {
    return constant.GetNumber();
}

// The answer to the next ray casts. A null object means a miss, and then the other fields are
// ignored.
struct RayHit {
    Object* object = nullptr;
    float distance = 0.0f;
    float surface = 0.0f;
    std::array<float, 3> point{};
    std::array<float, 3> normal{};
};

// The overrides capture this, so the host must stay at one address for as long as the flow can
// call them.
class PlayerTestHost : public PowerPlayfield {
public:
    // Without stand-ins the game phase and the players' input types are the
    // native layer's own.
    explicit PlayerTestHost(bool standIns = true) {
        sceneAnchor = flow.AddSceneObject(0x700);
        playerObject = Make(0x100);
        marker = Make(0x101);
        SetSubObjects(playerObject, {marker});
        Tag("Player1", playerObject);
        cameraObject = Make(0x300);
        phase = Phase(korvaGame::kGamePhaseRunning);

        // With standIns false the fields phase and inputType have no effect, because only these
        // overrides read them.
        if (standIns) {
            StandInPhaseAndInput();
        }
        flow.OverridePackage("korvaGame", "isInMenu", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(inMenu);
            return 1;
        });
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(elapsed);
            return 1;
        });
        flow.OverrideSlot(Slot::user_getScene, [this](i32, const Value*, Value* r) {
            if (!hasScene) {
                r[0] = Value::MakeNil();
                return 1;
            }
            // The real getScene is asked about the anchor object, so the model receives a genuine
            // scene value that other scene calls can use, not an invented one.
            const Value anchor = Handle(sceneAnchor);
            return AIAPI::object::getScene(1, &anchor, r);
        });
        flow.OverrideSlot(Slot::user_getViewport, [this](i32, const Value*, Value* r) {
            // Four separate results in the order of the array; the right half of a split screen is
            // 0.5, 0, 0.5, 1.
            for (int i = 0; i < 4; ++i) {
                r[i] = Value::MakeNumber(viewport[i]);
            }
            return 4;
        });
        flow.OverrideSlot(Slot::user_getActiveCamera, [this](i32, const Value*, Value* r) {
            r[0] = hasCamera ? Handle(cameraObject) : Value::MakeNil();
            return 1;
        });
        flow.OverrideSlot(Slot::camera_unprojectPoint, [this](i32 count, const Value* a, Value* r) {
            // The count is tested before the arguments are touched, so a short call never reads
            // past its end. A nil camera fails the handle test and gives three nils.
            const bool ok = hasCamera && count >= 4 && a[0].type == Value::kTypeHandle;
            // The list is flat: an accepted call adds three numbers and a refused one adds none,
            // so call n starts at index 3n.
            for (int i = 1; ok && i < 4; ++i) {
                unprojected.push_back(a[i].ToNumber());
            }
            // Depth changes only the height, which makes the view ray vertical. Screen (0.5, 0.6)
            // at depth 0 gives (5, 50, -6), and at depth 1 it gives (5, 0, -6) on the ground.
            r[0] = ok ? Value::MakeNumber(10.0f * a[1].ToNumber()) : Value::MakeNil();
            r[1] = ok ? Value::MakeNumber(50.0f - 50.0f * a[3].ToNumber()) : Value::MakeNil();
            r[2] = ok ? Value::MakeNumber(-10.0f * a[2].ToNumber()) : Value::MakeNil();
            return 3;
        });
        // The power manager's ultimate states and the factory's enemies.
        flow.OverrideSlot(Slot::object_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            // A std::string must not be built from a null pointer, so absent or non-text names
            // become empty. They match no case below and end in the real getAIVariable.
            const std::string model = count >= 3 && a[1].ToString() != nullptr ? a[1].ToString() : "";
            const std::string variable = count >= 3 && a[2].ToString() != nullptr ? a[2].ToString() : "";
            if (model == "PowerManagerAI" && variable == "tUltiPowerStates") {
                // A new table holding the single state is built on each read, so a change of
                // ultiState is seen the next time the model asks.
                AIAPI::table::create(0, nullptr, r);
                const Value add[2] = {r[0], Value::MakeNumber(ultiState)};
                AIAPI::table::add(2, add, nullptr);
                return 1;
            }
            if (model == "PowerManagerAI" && variable == "nCurrentArcaneNum") {
                r[0] = Value::MakeNumber(0.0f);
                return 1;
            }
            // Without a factory the request goes on to the real call. With a factory but no
            // enemies the model gets an empty hashtable, which is a different case from no table
            // at all.
            if (model == "CharacterFactoryAI" && variable == "htActiveEnemies" && hasFactory) {
                AIAPI::hashtable::create(0, nullptr, r);
                for (const auto& [key, enemy] : enemies) {
                    const Value add[3] = {r[0], Value::MakeString(key.c_str()), Handle(enemy)};
                    AIAPI::hashtable::add(3, add, nullptr);
                }
                return 1;
            }
            return AIAPI::object::getAIVariable(count, a, r);
        });
        flow.OverrideSlot(Slot::scene_castRayCollidersEx, [this](i32 count, const Value* a, Value* r) {
            // Records the numbers after the first argument before the answer is chosen, so misses
            // are recorded as well as hits.
            std::vector<float> ray;
            for (int i = 1; i < count; ++i) {
                ray.push_back(a[i].ToNumber());
            }
            rays.push_back(ray);
            if (hit.object == nullptr) {
                // A miss still returns nine results, so the script's unpacking keeps the same
                // shape as for a hit.
                for (int i = 0; i < 9; ++i) {
                    r[i] = Value::MakeNil();
                }
                return 9;
            }
            r[0] = Handle(hit.object);
            r[1] = Value::MakeNumber(hit.distance);
            r[2] = Value::MakeNumber(hit.surface);
            // The point fills results 3 to 5 and the normal results 6 to 8, after object, distance
            // and surface.
            for (int i = 0; i < 3; ++i) {
                r[3 + i] = Value::MakeNumber(hit.point[i]);
                r[6 + i] = Value::MakeNumber(hit.normal[i]);
            }
            return 9;
        });
    }

    void StandInPhaseAndInput() {
        flow.OverridePackage("korvaGame", "getGamePhase", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(phase);
            return 1;
        });
        // The input type can be asked through two packages under different function names. Both
        // get the same answer, so the model sees one input type whichever way it asks.
        for (const char* package : {"korvaGame", "peltoInput"}) {
            const char* name = package[0] == 'k' ? "getPlayerInput" : "getInput";
            flow.OverridePackage(package, name, [this](i32, const Value*, Value* r) {
                r[0] = Value::MakeNumber(inputType);
                r[1] = Value::MakeNumber(0.0f);
                return 2;
            });
        }
    }

    // PlayerAI on user 1 after onInit and, unless told, onInitializePlayer(1)
    // and onStart and onEnable(true); the trace cleared.
    void Start(bool initialise = true) {
        // The assertion needs a function returning void, and on failure it leaves Start only, not
        // the calling test.
        ASSERT_NE(flow.Attach(kPlayer, users[1]), nullptr);
        flow.Tick();
        flow.Flush();
        // The player number is given first, then start, then enable. With initialise false the
        // test sends these events itself, for example to look at the state before them.
        if (initialise) {
            Send("onInitializePlayer", {Arg::Number(1)});
            Send("onStart");
            Send("onEnable", {Arg::Boolean(true)});
        }
        // Cleared last, so that events, log lines and rays of the start-up are not counted as the
        // test's own.
        flow.ClearTrace();
        ClearLog();
        rays.clear();
        unprojected.clear();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        // Flushing after the send lets a test read variables and traces right after the call.
        flow.Send(kPlayer, handler, arguments, users[1]);
        flow.Flush();
    }
    // onGestureDetected(0, g, x, y, 0, automatic).
    void Gesture(const Value& g, float x = 0.0f, float y = 0.0f, const Arg& automatic = Arg::Nil()) {
        Send("onGestureDetected",
             {Arg::Number(0), Arg::Number(g.GetNumber()), Arg::Number(x), Arg::Number(y), Arg::Number(0), automatic});
    }
    void Pointer(float x, float y) { Send("onPlayerPointerMove", {Arg::Number(1), Arg::Number(x), Arg::Number(y)}); }
    using PowerPlayfield::Number;
    using PowerPlayfield::State;
    using PowerPlayfield::Var;
    // These short forms fix the model and the user. They would hide the base class functions of
    // the same name, which the using declarations keep reachable for other models.
    std::string Var(const std::string& variable) { return flow.Var(kPlayer, variable, users[1]); }
    float Number(const std::string& variable) { return flow.Number(kPlayer, variable, users[1]); }
    std::string State() { return flow.State(kPlayer, users[1]); }
    // A table variable's number items.
    std::vector<float> Items(const std::string& variable) {
        std::vector<float> items;
        flow.RunAs(
            kPlayer,
            [&] {
                // The model is constructed inside RunAs so that GetVariable works on the PlayerAI
                // of user 1; table indexes start at 0.
                PlayerAI model;
                const Value t = model.GetVariable(OVXX::S(variable.c_str()));
                const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
                for (int i = 0; i < size; ++i) {
                    items.push_back(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i))).ToNumber());
                }
            },
            users[1]);
        return items;
    }
    // Writes from index 0 upwards and removes nothing, so items after the last given value stay as
    // they were.
    void SetItems(const std::string& variable, const std::vector<float>& values) {
        flow.RunAs(
            kPlayer,
            [&] {
                PlayerAI model;
                const Value t = model.GetVariable(OVXX::S(variable.c_str()));
                for (size_t i = 0; i < values.size(); ++i) {
                    OVXX::table.setAt(t, OVXX::N(static_cast<float>(i)), OVXX::N(values[i]));
                }
            },
            users[1]);
    }
    // Event lines (send, post, now) naming the handler part "Model.handler".
    Texts Events(const std::string& holding = "") const {
        Texts lines;
        // The prefixes select event lines and leave out traced slot calls. An empty holding keeps
        // them all.
        for (const std::string& line : Lines({"send ", "post ", "now "})) {
            if (holding.empty() || line.find(holding) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // A negative level searches levels 0 to 4; otherwise only the given one is searched.
    bool Logged(const std::string& text, int level = -1) const {
        for (int l : level < 0 ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{level}) {
            for (const std::string& line : Log(l)) {
                if (line.find(text) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }
    size_t Keys() { return flow.Keys(kPlayer, "htPressedKeys", users[1]).size(); }
    std::string PO() const { return O(playerObject); }

    Object* sceneAnchor = nullptr;
    Object* playerObject = nullptr;
    Object* marker = nullptr;
    Object* cameraObject = nullptr;
    float phase = 0.0f;
    bool inMenu = false;
    // The clock stands still until a test changes this field, so timed behaviour needs an explicit
    // new value.
    float elapsed = 12.0f;
    float inputType = peltoInput::kInputTouch.GetNumber();
    bool hasScene = true;
    bool hasCamera = true;
    std::array<float, 4> viewport{0.0f, 0.0f, 1.0f, 1.0f};
    RayHit hit;
    float ultiState = 0.0f;
    bool hasFactory = true;
    std::vector<std::pair<std::string, Object*>> enemies;
    // One inner vector for each cast, in call order.
    std::vector<std::vector<float>> rays;
    std::vector<float> unprojected;
};

}  // namespace player_test

/*
 * Does per-frame game work natively for the scripts: power curses, mana and reloads, the camera's
 * turn and height, and enemies walking their paths. Each entry point takes its object from the
 * arguments, reads script variables by name through Model, computes in plain floats and writes the
 * results back, so those variables are what carries over between frames. Events go to the
 * mission's event manager, to a user's models or to the characters themselves. Both camera entry
 * points run UpdateCamera and differ only in the tuning model and in how the input is shaped.
 */
#include "korvaOptim/KorvaOptimPackage.h"

// Sections: [MODEL] [POWERS] [CAMERA] [WALKING] [DESCRIPTORS]

#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "Common/KVRX/EngineCalls.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Game/EventManager.h"

using Value = OVXX::AIVariable;
using kvrx::Num;
using kvrx::Text;
using ScriptAPI::Slot;

// [MODEL] ------------------------------------------------------------------

namespace {

constexpr float kGlobalSpace = 0.0f;
// Marks a trigger as switched off. It is compared exactly, so a real threshold or duration must
// not be -1.
constexpr float kNotArmed = -1.0f;
constexpr const char* kHUDModel = "HUDInGame";

// One AI model of one object, read and written by variable name.
class Model {
public:
    // The name is kept as a bare pointer and must outlive the Model; the callers here pass string
    // literals.
    Model(const Value& object, const char* name) : mObject(object), mName(name) {}

    // Each read is an engine call and nothing is cached: a variable changed by an event handler
    // shows up in the next Get, but not in a number read earlier.
    Value Get(const char* variable) const {
        return kvrx::Call(Slot::object_getAIVariable, {mObject, Text(mName), Text(variable)}).At(0);
    }
    float Number(const char* variable) const { return Get(variable).ToNumber(); }
    void Set(const char* variable, const Value& value) const {
        kvrx::Do(Slot::object_setAIVariable, {mObject, Text(mName), Text(variable), value});
    }
    void SetNumber(const char* variable, float value) const { Set(variable, Num(value)); }

private:
    Value mObject;
    const char* mName;
};

Value TableAt(const Value& table, i64 index) {
    return kvrx::Call(Slot::table_getAt, {table, Num(static_cast<float>(index))}).At(0);
}

void TableSet(const Value& table, i64 index, const Value& value) {
    kvrx::Do(Slot::table_setAt, {table, Num(static_cast<float>(index)), value});
}

// Only a boolean false is false: nil and every other value are not.
bool IsFalse(const Value& value) {
    // A missing availability entry therefore leaves its power enabled; UpdatePowers skips one only
    // on an explicit false.
    return value.type == Value::kTypeBoolean && !value.GetBoolean();
}

float Clamp(float value, float low, float high) {
    return kvrx::Call(Slot::math_clamp, {Num(value), Num(low), Num(high)}).Number(0);
}

float LastFrameTime() {
    return kvrx::Call(Slot::application_getLastFrameTime, {}).Number(0);
}

// To the mission event manager, made on first use.
void SendMissionEvent(const char* name, i32 player, std::span<const Value> parameters = {}) {
    EventManager::GetInstance()->SendEvent(name, static_cast<u32>(player), parameters);
}

// To the HUD model of the application's first user, whatever the player.
void SendHUDEvent(const char* handler, std::initializer_list<Value> arguments) {
    const Value user = kvrx::Call(Slot::application_getUserAt, {Num(0.0f)}).At(0);
    // The user, model and handler take three of the eight slots, which leaves five for arguments.
    // The longest call here passes four; enlarge the array before passing more than five.
    Value call[8];
    i32 count = 0;
    call[count++] = user;
    call[count++] = Text(kHUDModel);
    call[count++] = Text(handler);
    for (const Value& argument : arguments) {
        call[count++] = argument;
    }
    pEngine::CallEngine(Slot::user_sendEvent, count, call, nullptr);
}

}  // namespace

// [POWERS] -----------------------------------------------------------------

i32 KorvaOptimPackage::UpdatePowers(i32 argc, const Value* args, Value*) {
    // Walks the powers once, reading the script's tables entry by entry and writing changed
    // entries straight back. The flags are read again inside the loop, so what one step writes
    // steers the steps after it.
    const pEngine::ScriptArgs in(argc, args);
    const Model powers(in.At(0), "PowerManagerAI");
    const float dt = LastFrameTime();

    // Wide, so that c + 2 and i + 3 cannot overflow.
    const i64 counter = FloatToI32(powers.Number("nUpdateManaFillerCounter"));
    const i32 player = FloatToI32(powers.Number("nPlayerId"));
    const Value arcaneAvailable = powers.Get("tArcaneAvailable");
    const Value available = powers.Get("tPowersAvailable");
    const Value curseTime = powers.Get("tPowersCurseTime");
    const Value cursed = powers.Get("tPowersCursed");
    const Value currentReload = powers.Get("tPowersCurrentTimeReload");
    const Value reloadTime = powers.Get("tPowersReloadTime");
    const Value mana = powers.Get("tPowersCurrentMana");
    const Value manaRegen = powers.Get("tPowersCurrentManaRegen");
    const Value manaAbove = powers.Get("tEventManaAbove");
    const Value notUsedFor = powers.Get("tEventPowerNotUseForATime");
    const Value lastUse = powers.Get("tPowersLastTimeUse");
    const Value names = powers.Get("tPowersNameByID");
    const float waitForReloading = powers.Number("nWaitForReloadingValue");
    const float manaMax = powers.Number("nManaMax");
    const i64 count = FloatToI32(kvrx::Call(Slot::table_getSize, {powers.Get("tPowers")}).Number(0));

    i64 i = 0;
    while (i < count) {
        // Three consecutive powers share one arcane entry: power 7 looks at 7 / 3 = 2. When i
        // reaches a locked group at 6, it jumps to 9 and the whole group is passed over.
        if (IsFalse(TableAt(arcaneAvailable, i / 3))) {
            i += 3;
            continue;
        }
        if (IsFalse(TableAt(available, i))) {
            ++i;
            continue;
        }
        const float index = static_cast<float>(i);

        // The curse has to come before mana and reload: clearing the cursed flag here lets the
        // same power regenerate and reload within this frame.
        float curse = TableAt(curseTime, i).ToNumber();
        if (curse > 0.0f) {
            curse -= dt;
            TableSet(curseTime, i, Num(curse));
            // The negative time is already stored and fails the outer test on the next frame, so
            // the end of a curse is not announced again.
            if (curse < 0.0f) {
                SendMissionEvent("onPowerUnblocked", player);
                SendHUDEvent("onEndCursePower", {Num(index), Num(static_cast<float>(player))});
                TableSet(cursed, i, Value::MakeBoolean(false));
            }
        }

        float reload = TableAt(currentReload, i).ToNumber();
        // A cursed power neither regains mana nor reloads. A reload equal to
        // nWaitForReloadingValue is a marker, not a time: it holds both back until another value
        // is written to the table.
        if (!TableAt(cursed, i).IsTrue() && reload != waitForReloading) {
            if (powers.Get("bRegenManaAvailable").IsTrue()) {
                // Mana grows by its rate times the frame time: 40 with a regeneration of 5 and a
                // frame of 0.1 becomes 40.5, kept between 0 and nManaMax.
                const float regained =
                    Clamp(TableAt(mana, i).ToNumber() + dt * TableAt(manaRegen, i).ToNumber(), 0.0f, manaMax);
                TableSet(mana, i, Num(regained));
                // Mana is stored on every pass, but at most two powers per frame report it to the
                // HUD: with the counter at 4, powers 4 and 5. The counter's step after the loop
                // brings the others round.
                if (i == counter || i == counter + 1) {
                    SendHUDEvent("onUpdateManaFiller", {Num(static_cast<float>(player)), Num(index), Num(regained)});
                }
                const float threshold = TableAt(manaAbove, i).ToNumber();
                // With a threshold of 50, mana rising from 49.8 to 50.3 sends the event and
                // disarms the entry. A new threshold must be written before the event can come
                // again.
                if (threshold != kNotArmed && regained >= threshold) {
                    const Value parameters[] = {TableAt(names, i), Num(index)};
                    SendMissionEvent("onManaAbove", player, parameters);
                    TableSet(manaAbove, i, Num(kNotArmed));
                }
            }
            // The HUD gets the part already done, not the part left: a total of 8 with 2.5 left
            // and a frame of 0.5 gives (8 - 2) / 8 = 0.75. Pinning the time at 0 makes the last
            // ratio 1, and the next frame then skips this block.
            if (reload > 0.0f) {
                const float total = TableAt(reloadTime, i).ToNumber();
                reload -= dt;
                if (reload < 0.0f) {
                    reload = 0.0f;
                }
                // A full time of 0 would divide by zero: the reload counts
                // as done.
                const float ratio =
                    total == 0.0f ? 1.0f
                                  : kvrx::Call(Slot::math_min, {Num((total - reload) / total), Num(1.0f)}).Number(0);
                TableSet(currentReload, i, Num(reload));
                SendHUDEvent("onUpdateHighlightReloadTime",
                             {Num(static_cast<float>(player)), Num(index), Num(0.0f), Num(ratio)});
            }
        }

        const float duration = TableAt(notUsedFor, i).ToNumber();
        if (duration != kNotArmed) {
            const float now = kvrx::Call(Slot::application_getTotalFrameTime, {}).Number(0);
            if (duration + TableAt(lastUse, i).ToNumber() > now) {
                const Value parameters[] = {TableAt(names, i), Num(index)};
                SendMissionEvent("onPowerNotUseForATime", player, parameters);
                TableSet(notUsedFor, i, Num(kNotArmed));
            }
        }
        ++i;
    }

    // Moves the pair reported to the HUD on by two and wraps it: with 12 powers, a counter of 10
    // gives 12 mod 12 = 0, so six frames cover them all. It is done after the loop so that all
    // powers are tested against the same counter.
    const float next =
        kvrx::Call(Slot::math_mod, {Num(static_cast<float>(counter + 2)), Num(static_cast<float>(count))}).Number(0);
    powers.SetNumber("nUpdateManaFillerCounter", static_cast<float>(FloatToI32(next)));
    return 0;
}

// [CAMERA] -----------------------------------------------------------------

namespace {

struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vector GetTranslation(const Value& object) {
    const kvrx::EngineResults r = kvrx::Call(Slot::object_getTranslation, {object, Num(kGlobalSpace)});
    return {r.Number(0), r.Number(1), r.Number(2)};
}

void SetTranslation(const Value& object, const Vector& v) {
    kvrx::Do(Slot::object_setTranslation, {object, Num(v.x), Num(v.y), Num(v.z), Num(kGlobalSpace)});
}

void LookAt(const Value& object, const Vector& v) {
    kvrx::Do(Slot::object_lookAt, {object, Num(v.x), Num(v.y), Num(v.z), Num(kGlobalSpace), Num(1.0f)});
}

float Lerp(float a, float b, float t) {
    // Does not limit t; UpdateCamera clamps its ratio to 0..1 before calling.
    return a + (b - a) * t;
}

// One frame of the camera; pad is whether the inputs are squared.
void UpdateCamera(const Value& camera, const char* tuningModel, bool pad) {
    // Order matters. The turn comes first, because the height step reads the turned position and
    // keeps its bearing; aiming and saving come last, so that they reflect both moves.
    // CameraController holds the state written back each frame, while the tuning model is only
    // read.
    const Model state(camera, "CameraController");
    const Model tuning(camera, tuningModel);
    const float dt = LastFrameTime();
    const i32 player = FloatToI32(state.Number("nPlayerId"));
    const float x = state.Number("nInputX");
    const float y = state.Number("nInputY");
    // Squaring softens small stick movements, and fabs preserves the sign: 0.5 becomes 0.25, -0.5
    // becomes -0.25 and 1 stays 1.
    const float ux = pad ? x * std::fabs(x) : x;
    const float uy = pad ? y * std::fabs(y) : y;

    // Rotation around the world's vertical axis.
    const float maxRotation = state.Number("nCurrentMaxRotationSpeed");
    // The speed limit itself eases towards the aimed speed. With damping 5, a frame of 0.1, an
    // aimed speed of 60 and full input it goes 0, 30, 45, closing half of the gap each time.
    const float rotationBound = maxRotation + dt * tuning.Number("nConfigRotationDamping") *
                                                  (tuning.Number("nConfigMaxAimedRotationSpeed") * ux - maxRotation);
    // Without input the acceleration term is 0 and the shrinking limit is what brings the camera
    // to rest. The limit carries the sign of the input, hence fabs to keep the low bound below the
    // high one.
    const float rotation =
        Clamp(state.Number("nCurrentRotationSpeed") + tuning.Number("nConfigMaxRotationAcceleration") * ux * dt,
              -std::fabs(rotationBound), std::fabs(rotationBound));
    if (rotation != 0.0f) {
        const float angle = dt * rotation;
        kvrx::Do(Slot::object_rotateAround,
                 {camera, Num(0.0f), Num(0.0f), Num(0.0f), Num(0.0f), Num(angle), Num(0.0f), Num(kGlobalSpace)});
        const float trigger = state.Number("nAngleToTriggerHorizontalMove");
        // Turning either way counts. The trigger is disarmed once it has fired.
        if (trigger != kNotArmed && trigger - std::fabs(angle) < 0.0f) {
            SendMissionEvent("onCameraHorizontalMove", player);
            state.SetNumber("nAngleToTriggerHorizontalMove", kNotArmed);
        }
        const float users = kvrx::Call(Slot::application_getUserCount, {}).Number(0);
        // A lone user sits at index 0 even when nPlayerId is something else; with two or more, the
        // player id serves as the index.
        const float userIndex = users < 2.0f ? 0.0f : static_cast<float>(player);
        const Value user = kvrx::Call(Slot::application_getUserAt, {Num(userIndex)}).At(0);
        kvrx::Do(Slot::user_sendEvent, {user, Text("PlayerAI"), Text("onPointerForceUpdate")});
    }
    state.SetNumber("nCurrentMaxRotationSpeed", rotationBound);
    state.SetNumber("nCurrentRotationSpeed", rotation);

    // Height between the low and the high placement.
    const float maxAltitude = state.Number("nCurrentMaxAltitudeSpeed");
    // The same easing limit and clamped speed as for the rotation, driven by the vertical input.
    float altitudeBound = maxAltitude + dt * tuning.Number("nConfigAltitudeDamping") *
                                            (tuning.Number("nConfigMaxAimedAltitudeSpeed") * uy - maxAltitude);
    float altitude =
        Clamp(state.Number("nCurrentAltitudeSpeed") + tuning.Number("nConfigMaxAltitudeAcceleration") * uy * dt,
              -std::fabs(altitudeBound), std::fabs(altitudeBound));
    float ratio = state.Number("nCurrentAltitudeRatio");
    const Value target = state.Get("hLookAtTarget");
    if (altitudeBound != 0.0f) {
        ratio = Clamp(ratio + dt * altitude, 0.0f, 1.0f);
        // At either end the speed and its limit are dropped; otherwise the built-up speed would
        // still push against the stop when the input reverses. The exact comparison works because
        // clamping yields the bound itself.
        if (ratio == 0.0f || ratio == 1.0f) {
            altitude = 0.0f;
            altitudeBound = 0.0f;
        }
        // One ratio drives the camera's height, the target's height and the distance together:
        // heights of 10 and 30 at a ratio of 0.25 give 15.
        const float height =
            Lerp(state.Number("nCameraConfigMinHeight"), state.Number("nCameraConfigMaxHeight"), ratio);
        const float targetHeight =
            Lerp(state.Number("nCameraConfigTargetMinHeight"), state.Number("nCameraConfigTargetMaxHeight"), ratio);
        const float distance = Lerp(state.Number("nCameraConfigCameraToTargetDistanceAtMinHeight"),
                                    state.Number("nCameraConfigCameraToTargetDistanceAtMaxHeight"), ratio);
        const Vector targetAt = GetTranslation(target);
        // A distance shorter than the height difference has no horizontal
        // part: the camera stands straight above the target.
        const float rise = height - targetHeight;
        // The distance is the hypotenuse and the rise one side, so a distance of 13 and a rise of
        // 5 leave 12 across. The negated test also turns a NaN into 0, which a plain "square <= 0"
        // would let through.
        float square = distance * distance - rise * rise;
        if (!(square > 0.0f)) {
            square = 0.0f;
        }
        const float across = kvrx::Call(Slot::math_sqrt, {Num(square)}).Number(0);
        const Vector cameraAt = GetTranslation(camera);
        const float verticalTrigger = state.Number("nDistanceToTriggerVerticalMove");
        if (verticalTrigger != kNotArmed && verticalTrigger - std::fabs(cameraAt.y - height) < 0.0f) {
            SendMissionEvent("onCameraVerticalMove", player);
        }
        // The direction from target to camera with the height left out, so the new position
        // changes distance and height but keeps the bearing.
        const kvrx::EngineResults bearing = kvrx::Call(
            Slot::math_vectorNormalize, {Num(cameraAt.x - targetAt.x), Num(0.0f), Num(cameraAt.z - targetAt.z)});
        SetTranslation(target, {targetAt.x, targetHeight, targetAt.z});
        SetTranslation(camera,
                       {targetAt.x + across * bearing.Number(0), height, targetAt.z + across * bearing.Number(2)});
    }
    state.SetNumber("nCurrentAltitudeSpeed", altitude);
    state.SetNumber("nCurrentMaxAltitudeSpeed", altitudeBound);
    state.SetNumber("nCurrentAltitudeRatio", ratio);

    // Look at the target and keep both positions.
    const Vector targetAt = GetTranslation(target);
    // Runs even when the input moved nothing, so a camera or target moved from elsewhere is still
    // aimed and saved.
    LookAt(camera, targetAt);
    const Vector cameraAt = GetTranslation(camera);
    kvrx::Do(Slot::table_setRangeAt,
             {state.Get("tSavedCameraPosition"), Num(0.0f), Num(cameraAt.x), Num(cameraAt.y), Num(cameraAt.z)});
    kvrx::Do(Slot::table_setRangeAt,
             {state.Get("tSavedTargetPosition"), Num(0.0f), Num(targetAt.x), Num(targetAt.y), Num(targetAt.z)});
}

}  // namespace

i32 KorvaOptimPackage::CameraPadUpdate(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    UpdateCamera(in.At(0), "CameraPadController", true);
    return 0;
}

i32 KorvaOptimPackage::CameraMouseUpdate(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    UpdateCamera(in.At(0), "CameraMouseController", false);
    return 0;
}

// [WALKING] ----------------------------------------------------------------

i32 KorvaOptimPackage::UpdateWalkingCharacter(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // The step comes from the caller's argument here, not from LastFrameTime as in the other
    // functions.
    const float dt = in.Number(0);
    const Value enemies = Model(in.At(1), "CharacterFactoryAI").Get("htActiveEnemies");
    const i32 count = FloatToI32(kvrx::Call(Slot::hashtable_getSize, {enemies}).Number(0));
    for (i32 i = 0; i < count; ++i) {
        const Value character = kvrx::Call(Slot::hashtable_getAt, {enemies, Num(static_cast<float>(i))}).At(0);
        // A state given as a number compares by its "%g" text.
        const char* stateName = kvrx::Call(Slot::object_getAIState, {character, Text("CharacterAI")}).At(0).ToString();
        if (stateName == nullptr || std::strcmp(stateName, "Walking") != 0) {
            continue;
        }
        const Model walker(character, "CharacterAI");
        // A waiting character keeps its path factor and goes on from the same point once the flag
        // clears.
        if (walker.Get("bWaiting").IsTrue()) {
            continue;
        }
        // The factor is a share of the path, 1 being its end: a speed of 0.5 over a step of 0.1
        // adds 0.05. It is stored before the events below, so a handler that resets it is not
        // overwritten.
        const float factor = walker.Number("nPathFactor") + walker.Number("nSpeedPath") * dt;
        walker.SetNumber("nPathFactor", factor);
        const kvrx::EngineResults point =
            kvrx::Call(Slot::shape_evaluateCurve, {walker.Get("hCurrentPath"), Num(0.0f), Num(factor)});
        // Facing the point it is about to stand on: the way it walks.
        const Vector at{point.Number(0), point.Number(1), point.Number(2)};
        // Must precede the move: once the character stands on the point, there is no direction
        // left to face.
        LookAt(character, at);
        SetTranslation(character, at);
        // Both the common model and the character's own special one are told. Nothing here resets
        // the factor or leaves the state, so the events repeat on the next call unless a handler
        // does.
        if (factor > 1.0f) {
            kvrx::Do(Slot::object_sendEvent, {character, Text("CharacterAI"), Text("onEndPath")});
            kvrx::Do(Slot::object_sendEvent, {character, walker.Get("sSpecCharAIModelName"), Text("onEndPath")});
        }
    }
    return 0;
}

// [DESCRIPTORS] ------------------------------------------------------------

namespace {

// The row of nulls ends the table, so new functions go above it. The names are what scripts call.
constexpr ScriptPackageFunction kFunctions[] = {
    {"cameraPadUpdate", &KorvaOptimPackage::CameraPadUpdate, "", "hCamera", "", 0},
    {"cameraMouseUpdate", &KorvaOptimPackage::CameraMouseUpdate, "", "hCamera", "", 0},
    {"updatePowers", &KorvaOptimPackage::UpdatePowers, "", "hPowerManager", "", 0},
    {"updateWalkingCharacter", &KorvaOptimPackage::UpdateWalkingCharacter, "", "nDeltaTime, hCharacterFactory",
     "Update all walking Character ( replace CharacterAI::State_Walking_onLoop for performance reasons ).", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

KorvaOptimPackage::KorvaOptimPackage() : PluginPackage("korvaOptim", kFunctions, pEngine::kNoConstants) {}

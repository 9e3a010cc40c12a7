/*
 * Gives the power models their shared helpers as free functions that keep no state of their own;
 * what lasts sits in the engine's tables and in the running model's variables. Pooled objects go
 * round in a circle: AddCreated fills the pool, TakeFromPool moves one to the active hashtable
 * under its ID string, and ReturnToPool moves it back. NextRunToken and IsCurrentRun work as a
 * pair that tells the current run from older ones. Level and size checks turn bad data into a
 * logged warning, while Number quietly turns it into 0.
 */
#include "powers/PowerCommon.h"

#include <cmath>
#include <string>

#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;

namespace power_common {

// ---- session ----

bool SessionBool(const char* dictionary, const char* name) {
    // Both lookups are made on every call and nothing is cached, so a changed session value is
    // seen at the next call.
    const AIVariable index = peltoSave::getSessionDictionary(S(dictionary));
    return peltoSave::getSessionBool(index, S(name)).IsTrue();
}

bool IsBoatMiniGame() {
    return SessionBool("RunningVariables", "bBoatMiniGame");
}

bool IsTabletMode() {
    return SessionBool("RunningVariables", "bTabletMode");
}

bool IsPhysicsDisabled() {
    return SessionBool("DebugConfiguration", "bPhysicsDisable");
}

// ---- numbers ----

float Number(const AIVariable& value) {
    // The type is tested first so that GetNumber is only asked of a value that holds a number.
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : 0.0f;
}

float NumberAt(const AIVariable& table, int i) {
    return Number(OVXX::table.getAt(table, N(static_cast<float>(i))));
}

int TableSize(const AIVariable& table) {
    return OVXX::ToCount(OVXX::table.getSize(table));
}

float RangeValue(const AIVariable& range, float ratio) {
    // NaN counts as 0 and gives the range's first item. For a range of 10 to 30, a ratio of -0.2
    // gives 10 and a ratio of 1.7 gives 30.
    const float t = std::isnan(ratio) ? 0.0f : std::fmin(std::fmax(ratio, 0.0f), 1.0f);
    return Number(OVXX::math.interpolate(N(NumberAt(range, 0)), N(NumberAt(range, 1)), N(t)));
}

void SetVector(const AIVariable& table, float x, float y, float z) {
    // These calls set existing positions rather than append, so the table should already hold
    // three items.
    OVXX::table.setAt(table, N(0), N(x));
    OVXX::table.setAt(table, N(1), N(y));
    OVXX::table.setAt(table, N(2), N(z));
}

// ---- levels ----

int EffectTier(float level) {
    // Whatever the float, the result is 0, 1 or 2, which lets PlayCameraEffects index its
    // three-name arrays without a check. Level 7 gives 2, and so do 0.5 and NaN.
    if (level == 0.0f) {
        return 0;
    }
    return level == 1.0f ? 1 : 2;
}

bool IsValidLevel(const AIVariable& level, const char* handler) {
    // NaN stands in for a non-number because each comparison with it is false, so one test covers
    // wrong type, range and fraction. 0 and 256 pass; 2.5, -1 and 257 are refused.
    const float n = level.type == AIVariable::kTypeNumber ? level.GetNumber() : NAN;
    if (n >= 0.0f && n <= kMaxLevel && std::floor(n) == n) {
        return true;
    }
    const std::string text = std::string(handler) + ": level should be a whole number from 0 to 256, got ";
    OVXX::log.warning(S(text.c_str()), level);
    return false;
}

int PoolSize(const AIVariable& size, const char* model, const char* variable) {
    const float n = size.type == AIVariable::kTypeNumber ? size.GetNumber() : NAN;
    if (n >= 0.0f && n <= 256.0f && std::floor(n) == n) {
        return SaturateCast<int>(n);
    }
    // Rounds down before clamping: 7.9 gives 7, -3 gives 0, 300 and infinity give 256. NaN, which
    // also covers a value of the wrong type, gives 0 and is kept away from the integer cast.
    const int clamped = std::isnan(n) ? 0 : SaturateCast<int>(std::fmin(std::fmax(std::floor(n), 0.0f), 256.0f));
    const std::string text = std::string(model) + ": " + variable + " should be a count from 0 to 256, using ";
    OVXX::log.warning(S(text.c_str()), N(static_cast<float>(clamped)));
    return clamped;
}

AIVariable AddCreated(const AIVariable& tPool, const AIVariable& hScene, const AIVariable& sAlias,
                      const char* warning) {
    // Nil is kept out of the pool, so the pool may end up shorter than the size asked for; users
    // should go by the table's own size.
    const AIVariable h = peltoResource::createObjectWithAlias(hScene, sAlias);
    if (h.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S(warning), sAlias);
    } else {
        OVXX::table.add(tPool, h);
    }
    return h;
}

// ---- the player ----

AIVariable PlayerUser(const AIVariable& nPlayerId) {
    return OVXX::application.getUserAt(nPlayerId);
}

AIVariable PlayerTaggedObject(const AIVariable& nPlayerId, const char* tag) {
    const AIVariable scene = OVXX::user.getScene(PlayerUser(nPlayerId));
    return OVXX::scene.getTaggedObject(scene, S(tag));
}

AIVariable ManagerPlayerId(const AIVariable& hPowerManager) {
    return OVXX::object.getAIVariable(hPowerManager, S("PowerManagerAI"), S("nPlayerId"));
}

// ---- sounds ----

bool ManagerIsReset(const AIVariable& hPowerManager) {
    // The type test is needed because a missing flag is not true either, and would otherwise pass
    // for a manager that was reset.
    const AIVariable running = OVXX::object.getAIVariable(hPowerManager, S("PowerManagerAI"), S("bRunning"));
    return running.type == AIVariable::kTypeBoolean && !running.IsTrue();
}

// ---- effects by level ----

void PlayCameraEffects(OVXX::AIModel& self, const AIVariable& nPlayerId, float level) {
    static constexpr const char* kSpring[3] = {"nCamFxLevel1SpringMoveAmplitude", "nCamFxLevel2SpringMoveAmplitude",
                                               "nCamFxLevel3SpringMoveAmplitude"};
    static constexpr const char* kShake[3] = {"nCamFxLevel1RandomShakeAmplitude", "nCamFxLevel2RandomShakeAmplitude",
                                              "nCamFxLevel3RandomShakeAmplitude"};
    // Tiers 0, 1 and 2 pick the variables named Level1, Level2 and Level3, so launch level 0 uses
    // the Level1 amplitudes. Only the amplitudes vary with the level; the other settings are
    // shared.
    const int tier = EffectTier(level);
    const AIVariable tag = AIVariable::Concat(S("Camera_Player"), nPlayerId);
    const AIVariable scene = OVXX::user.getScene(PlayerUser(nPlayerId));
    const AIVariable camera = OVXX::scene.getTaggedObject(scene, tag);
    OVXX::object.sendEvent(camera, S("CameraController"), S("onAddAmortizedCameraMovement"), N(0),
                           self.GetVariable(S(kSpring[tier])), N(0), self.GetVariable(S("nCamFxSpringMoveFrequency")),
                           self.GetVariable(S("nCamFxSpringMoveFadeTime")),
                           self.GetVariable(S("nCamFxSpringMoveAmortizement")));
    OVXX::object.sendEvent(camera, S("CameraController"), S("onAddAmortizedRandomShake"),
                           self.GetVariable(S(kShake[tier])), self.GetVariable(S("nCamFxRandomShakeFrequency")),
                           self.GetVariable(S("nCamFxRandomShakeFadeTime")),
                           self.GetVariable(S("nCamFxRandomShakeAmortizement")));
}

void PlayRumble(OVXX::AIModel& self, const AIVariable& nPlayerId, float level) {
    // The rumble is indexed by the level itself, not by its tier, so the three vibration tables
    // need an item for each level. A level beyond their end sends 0 for that value.
    const int item = OVXX::ToCount(N(level));
    OVXX::user.sendEvent(PlayerUser(nPlayerId), S("VibrationAI"), S("onAddBlastEffect"),
                         N(NumberAt(self.GetVariable(S("tVibrationLeftLevel")), item)),
                         N(NumberAt(self.GetVariable(S("tVibrationRightLevel")), item)),
                         N(NumberAt(self.GetVariable(S("tVibrationDurationLevel")), item)));
}

// ---- run tokens ----

void StoreUnitPower(OVXX::AIModel& self, const char* managerVariable, int argumentCount, const AIVariable* arguments) {
    using model_helpers::Arg;
    self.SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    self.SetVariable(S(managerVariable), Arg(argumentCount, arguments, 1));
    self.SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 2));
    self.SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 3));
    self.SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 4));
    self.SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 5));
    const AIVariable energies = self.GetVariable(S("tEnergyLevel"));
    // Arguments 6 to 8 are appended in level order, so a tEnergyLevel that starts empty holds the
    // energy of level i at item i.
    for (int i = 6; i < 9; ++i) {
        OVXX::table.add(energies, Arg(argumentCount, arguments, i));
    }
    self.SetVariable(S("nPlayerId"), Arg(argumentCount, arguments, 9));
}

AIVariable NextRunToken(OVXX::AIModel& self) {
    // A variable not yet set reads as 0, so the first token is 1. At 16777216, which is 2 to the
    // 24th, adding 1 to a float no longer changes it, so the count restarts at 1 before two runs
    // could share a stuck token.
    const float next = Number(self.GetVariable(S("nRunToken"))) + 1.0f;
    return self.SetVariable(S("nRunToken"), N(next >= 16777216.0f ? 1.0f : next));
}

bool IsCurrentRun(OVXX::AIModel& self, const AIVariable& nRun) {
    // The type test stops a nil token from matching. Tokens are compared for equality, not order,
    // which keeps working after the count restarts.
    return nRun.type == AIVariable::kTypeNumber && nRun.GetNumber() == Number(self.GetVariable(S("nRunToken")));
}

// ---- pools ----

void Put(const AIVariable& ht, const AIVariable& key, const AIVariable& value) {
    if (OVXX::hashtable.contains(ht, key).IsTrue()) {
        OVXX::hashtable.set(ht, key, value);
    } else {
        OVXX::hashtable.add(ht, key, value);
    }
}

AIVariable TakeFromPool(const AIVariable& tPool, const AIVariable& htActive, const char* warning) {
    if (TableSize(tPool) == 0) {
        OVXX::log.warning(S(warning));
        return OVXX::kNil;
    }
    // Objects leave at the front and come back at the end, so the one that has rested longest is
    // used next. Booking it by ID string is what later lets ReturnToPool find it.
    const AIVariable h = OVXX::table.getFirst(tPool);
    OVXX::table.removeFirst(tPool);
    Put(htActive, OVXX::object.getIDString(h), h);
    return h;
}

void ResetPooled(const AIVariable& tPool, const char* model) {
    const int size = TableSize(tPool);
    for (int i = 0; i < size; ++i) {
        OVXX::object.sendEvent(OVXX::table.getAt(tPool, N(static_cast<float>(i))), S(model), S("onReset"));
    }
}

AIVariable ReturnToPool(const AIVariable& tPool, const AIVariable& htActive, const AIVariable& sID) {
    // An ID counts only while it is booked, so a second return of the same object, or the return
    // of one that never came from the pool, adds nothing.
    if (sID.type != AIVariable::kTypeString || !OVXX::hashtable.contains(htActive, sID).IsTrue()) {
        return OVXX::kNil;
    }
    const AIVariable h = OVXX::hashtable.get(htActive, sID);
    OVXX::hashtable.remove(htActive, sID);
    OVXX::table.add(tPool, h);
    return h;
}

}  // namespace power_common

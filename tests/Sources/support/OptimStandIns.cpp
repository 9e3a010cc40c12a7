/*
 * Registers bare script models that give native code variables to read and write and handlers to
 * call. The power and camera models share one empty class and differ only in their variable
 * tables; the HUD and worker models have no variables, only handlers that pass through Note into
 * gCalls. Reset registers them all and empties that list, so it comes before any attaching, and
 * Calls shows what was recorded since. Each table function returns a static array closed by an
 * entry with an empty name.
 */
#include "Sources/support/OptimStandIns.h"

#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

namespace optim_stand_in {
namespace {

// One list for both recording models, so the order between HUD and worker calls is kept as well.
std::vector<std::string> gCalls;

// Builds the text piece by piece: a worker call with two arguments gives
// "WorkerTestAI.onEndPath(a,b)", where a and b stand for their descriptions, and one without
// arguments gives "WorkerTestAI.onEndPath()".
void Note(const char* model, const char* handler, int count, const OVXX::AIVariable* arguments) {
    std::string call = std::string(model) + "." + handler + "(";
    for (int i = 0; i < count; ++i) {
        // The comma goes in front of each argument but the first, so none trails. The parentheses
        // are needed, since + binds tighter than the conditional.
        call += (i > 0 ? "," : "") + ai_probe::Describe(arguments[i]);
    }
    gCalls.push_back(call + ")");
}

// Has no handlers of its own; the name and variable table given at registration make it a power
// manager or a camera model.
class VariablesOnly : public OVXX::AIModel {};

// Records under kHUD, the name it is registered with, so the recorded text matches the name the
// caller addressed. Each handler returns 0.
class HUDInGame : public OVXX::AIModel {
public:
    int onEndCursePower(int n, const OVXX::AIVariable* a) {
        Note(kHUD, "onEndCursePower", n, a);
        return 0;
    }
    int onUpdateManaFiller(int n, const OVXX::AIVariable* a) {
        Note(kHUD, "onUpdateManaFiller", n, a);
        return 0;
    }
    int onUpdateHighlightReloadTime(int n, const OVXX::AIVariable* a) {
        Note(kHUD, "onUpdateHighlightReloadTime", n, a);
        return 0;
    }
};

// Keeps its handler apart from the HUD's, so a path's end shows up in the list under the worker's
// name.
class WorkerTestAI : public OVXX::AIModel {
public:
    int onEndPath(int n, const OVXX::AIVariable* a) {
        Note(kWorker, "onEndPath", n, a);
        return 0;
    }
};

// Holds the end entry alone, which makes it an empty table. Registration takes the address of this
// function, not of the array.
const OVXX::StateDescriptor* NoStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* NoHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* NoVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

// The names have 15, 18 and 27 characters, so they stand in the same length order as the variable
// tables. The thunk ties each name to its method, so a renamed handler must change here and in its
// Note text too.
const OVXX::HandlerDescriptor* HUDHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onEndCursePower", &OVXX::Thunk<HUDInGame, &HUDInGame::onEndCursePower>},
        {"onUpdateManaFiller", &OVXX::Thunk<HUDInGame, &HUDInGame::onUpdateManaFiller>},
        {"onUpdateHighlightReloadTime", &OVXX::Thunk<HUDInGame, &HUDInGame::onUpdateHighlightReloadTime>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::HandlerDescriptor* WorkerHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onEndPath", &OVXX::Thunk<WorkerTestAI, &WorkerTestAI::onEndPath>}, {"", nullptr}};
    return kHandlers;
}

// Type codes: 1 number, 3 boolean, 4 table, 5 object. Ordered by length,
// then bytes.
const OVXX::VariableDescriptor* PowerVariables() {
    // Among names of equal length the bytes decide: tArcaneAvailable, tPowersAvailable and
    // tPowersCurseTime all have 16 characters, and A sorts before P, then A before C. A new
    // variable has to go in at its sorted place, not at the end.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tPowers", 4},
                                                              {"nManaMax", 1},
                                                              {"nPlayerId", 1},
                                                              {"tPowersCursed", 4},
                                                              {"tEventManaAbove", 4},
                                                              {"tPowersNameByID", 4},
                                                              {"tArcaneAvailable", 4},
                                                              {"tPowersAvailable", 4},
                                                              {"tPowersCurseTime", 4},
                                                              {"tPowersReloadTime", 4},
                                                              {"tPowersCurrentMana", 4},
                                                              {"tPowersLastTimeUse", 4},
                                                              {"bRegenManaAvailable", 3},
                                                              {"nWaitForReloadingValue", 1},
                                                              {"tPowersCurrentManaRegen", 4},
                                                              {"nUpdateManaFillerCounter", 1},
                                                              {"tPowersCurrentTimeReload", 4},
                                                              {"tEventPowerNotUseForATime", 4},
                                                              {"", 0}};
    return kVariables;
}

const OVXX::VariableDescriptor* CameraVariables() {
    // The same order holds here: nCurrentAltitudeRatio, nCurrentAltitudeSpeed and
    // nCurrentRotationSpeed have 21 characters each, so they are ordered by the first byte that
    // differs. hLookAtTarget is the one object among numbers and tables, hence its code 5.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nInputX", 1},
                                                              {"nInputY", 1},
                                                              {"nPlayerId", 1},
                                                              {"hLookAtTarget", 5},
                                                              {"tSavedCameraPosition", 4},
                                                              {"tSavedTargetPosition", 4},
                                                              {"nCurrentAltitudeRatio", 1},
                                                              {"nCurrentAltitudeSpeed", 1},
                                                              {"nCurrentRotationSpeed", 1},
                                                              {"nCameraConfigMaxHeight", 1},
                                                              {"nCameraConfigMinHeight", 1},
                                                              {"nCurrentMaxAltitudeSpeed", 1},
                                                              {"nCurrentMaxRotationSpeed", 1},
                                                              {"nCameraConfigTargetMaxHeight", 1},
                                                              {"nCameraConfigTargetMinHeight", 1},
                                                              {"nAngleToTriggerHorizontalMove", 1},
                                                              {"nDistanceToTriggerVerticalMove", 1},
                                                              {"nCameraConfigCameraToTargetDistanceAtMaxHeight", 1},
                                                              {"nCameraConfigCameraToTargetDistanceAtMinHeight", 1},
                                                              {"", 0}};
    return kVariables;
}

// Serves both the pad and the mouse controller, so a variable added here appears in both models.
const OVXX::VariableDescriptor* TuningVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nConfigAltitudeDamping", 1},
                                                              {"nConfigRotationDamping", 1},
                                                              {"nConfigMaxAimedAltitudeSpeed", 1},
                                                              {"nConfigMaxAimedRotationSpeed", 1},
                                                              {"nConfigMaxAltitudeAcceleration", 1},
                                                              {"nConfigMaxRotationAcceleration", 1},
                                                              {"", 0}};
    return kVariables;
}

}  // namespace

void Reset() {
    // The four variable-only models come first, each with its own name and table over the same
    // class. Nothing is attached here; a test attaches the models it needs.
    ScriptTestHost::RegisterCompiledModel<VariablesOnly>(kPowerManager, &NoStates, &NoHandlers, &PowerVariables);
    ScriptTestHost::RegisterCompiledModel<VariablesOnly>(kCamera, &NoStates, &NoHandlers, &CameraVariables);
    ScriptTestHost::RegisterCompiledModel<VariablesOnly>(kCameraPad, &NoStates, &NoHandlers, &TuningVariables);
    ScriptTestHost::RegisterCompiledModel<VariablesOnly>(kCameraMouse, &NoStates, &NoHandlers, &TuningVariables);
    ScriptTestHost::RegisterCompiledModel<HUDInGame>(kHUD, &NoStates, &HUDHandlers, &NoVariables);
    ScriptTestHost::RegisterCompiledModel<WorkerTestAI>(kWorker, &NoStates, &WorkerHandlers, &NoVariables);
    // Runs on every Reset, so calls recorded by an earlier test do not show up in the next one.
    gCalls.clear();
}

// Refers to the live list, so calls made later appear in it and Reset empties it; copy it to
// compare before and after.
const std::vector<std::string>& Calls() {
    return gCalls;
}

}  // namespace optim_stand_in

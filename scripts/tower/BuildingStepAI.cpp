// BuildingStepAI: a building step's sensor and its reports to the tower.

#include "tower/BuildingStepAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "tower/TowerCalls.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::sensor;

namespace {

using namespace model_helpers;
using namespace tower_calls;

}  // namespace

// The two macros build the table rows from a state's or handler's name alone, so the name the
// engine looks up and the method it calls cannot drift apart. They are undefined again after the
// tables.
#define STEP_STATE(name) OVXX_STATE_ENTRY(BuildingStepAI, name)
#define STEP_HANDLER(name) OVXX_HANDLER_ENTRY(BuildingStepAI, name)

const OVXX::StateDescriptor* BuildingStepAI::GetStates() {
    // The tables are returned as bare pointers without a count, so the entry with the empty name
    // marks the end and has to stay last.
    static constexpr OVXX::StateDescriptor kStates[] = {
        STEP_STATE(Idle), STEP_STATE(Active), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* BuildingStepAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {STEP_HANDLER(onInit),
                                                            STEP_HANDLER(onEnableSensor),
                                                            STEP_HANDLER(onDisableSensor),
                                                            STEP_HANDLER(onCharacterEnter),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef STEP_STATE
#undef STEP_HANDLER

const OVXX::VariableDescriptor* BuildingStepAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hTower", kObject},
                                                              {"nBlockIndex", kNumber},
                                                              {"nStairsIndex", kNumber},
                                                              {"bHasBeenDestroyed", kBoolean},
                                                              {"bEnableSensorOnInit", kBoolean},
                                                              {"bWillActuallyEnterBlock", kBoolean},
                                                              {"bAlreadyCalledDuringFrame", kBoolean},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(BuildingStepAI)

void BuildingStepAI::setupSensorMasks() {
    // Writes all 16 bits of both fields, the cleared ones too, so the result does not depend on
    // what the object's sensor held before. Bit 1 alone gives a mask of 2, bit 4 alone a category
    // of 16.
    const AIVariable self = GetLinkedObject();
    for (int bit = 0; bit < 16; ++bit) {
        sensor.setMaskBitAt(self, N(0.0f), N(static_cast<float>(bit)), B(bit == 1));
    }
    for (int bit = 0; bit < 16; ++bit) {
        sensor.setCategoryBitAt(self, N(0.0f), N(static_cast<float>(bit)), B(bit == 4));
    }
}

int BuildingStepAI::Idle_onEnter() {
    return 0;
}
int BuildingStepAI::Idle_onLoop() {
    SetVariable(S("bAlreadyCalledDuringFrame"), B(false));
    return 0;
}
int BuildingStepAI::Idle_onLeave() {
    return 0;
}
int BuildingStepAI::Active_onEnter() {
    return 0;
}
int BuildingStepAI::Active_onLoop() {
    SetVariable(S("bAlreadyCalledDuringFrame"), B(false));
    return 0;
}
int BuildingStepAI::Active_onLeave() {
    return 0;
}

// The masks and the id are in place before the sensors are switched on, so a first contact already
// meets the right filter.
int BuildingStepAI::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    SetVariable(S("hTower"), Parent(Parent(self)));
    setupSensorMasks();
    sensor.setIDAt(self, N(0.0f), korvaConstants::kSensorIDWorkerBuild);
    // When the flag is false the sensors are switched off explicitly and no state change is sent;
    // onEnableSensor can activate the step later.
    const bool enable = GetVariable(S("bEnableSensorOnInit")).IsTrue();
    sensor.setAllActive(self, B(enable));
    if (enable) {
        SendStateChange(S("Active"));
    }
    return 0;
}

// With A, B and C entering in one frame, A is reported and B and C are posted back to this
// handler. Once an onLoop has cleared the flag, B is reported and C is posted again, so the tower
// gets them one by one.
int BuildingStepAI::onCharacterEnter(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    if (GetVariable(S("bAlreadyCalledDuringFrame")).IsTrue()) {
        PostEvent(N(0.0f), S("onCharacterEnter"), hCharacter);
    } else {
        OVXX::object.sendEvent(GetVariable(S("hTower")), S("TowerAI"), S("onBuildSensorEnter"), hCharacter,
                               GetLinkedObject(), GetVariable(S("nStairsIndex")), GetVariable(S("nBlockIndex")),
                               GetVariable(S("bWillActuallyEnterBlock")));
    }
    SetVariable(S("bAlreadyCalledDuringFrame"), B(true));
    return 0;
}

// Once onDisableSensor has run there are no sensors left to activate, so the request is dropped
// and the step stays Idle. No method here clears bHasBeenDestroyed.
int BuildingStepAI::onEnableSensor(int, const AIVariable*) {
    if (GetVariable(S("bHasBeenDestroyed")).IsTrue()) {
        return 0;
    }
    sensor.setAllActive(GetLinkedObject(), B(true));
    SendStateChange(S("Active"));
    return 0;
}

int BuildingStepAI::onDisableSensor(int, const AIVariable*) {
    // The sensors are removed, not just deactivated, which is why the flag has to be set with it.
    sensor.removeAll(GetLinkedObject());
    SetVariable(S("bHasBeenDestroyed"), B(true));
    SendStateChange(S("Idle"));
    return 0;
}

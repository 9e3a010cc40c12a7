/*
 * Records whether the model listens for gains by which of its two states is current.
 * onListenForGains asks for AdvertiserListener and onStopListeningForGains asks for idle; the
 * state functions do no work, so the state itself is the whole record. The other two events end in
 * the log. No method here touches the variables in the table, which other models can look up by
 * name.
 */
#include "menu/GiftManagerAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* GiftManagerAI::GetStates() {
    // Each entry gives a state's name and then its enter, loop and leave functions, in that order.
    // The names must match the texts passed to SendStateChange below letter for letter.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::idle_onEnter>,
         &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::idle_onLoop>,
         &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::idle_onLeave>},
        {"AdvertiserListener", &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::AdvertiserListener_onEnter>,
         &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::AdvertiserListener_onLoop>,
         &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::AdvertiserListener_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* GiftManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onListenForGains", &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::onListenForGains>},
        {"onComputeDailyGift", &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::onComputeDailyGift>},
        {"onLaunchAdvertiserMenu", &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::onLaunchAdvertiserMenu>},
        {"onStopListeningForGains", &OVXX::Thunk<GiftManagerAI, &GiftManagerAI::onStopListeningForGains>},
        {"", nullptr}};
    return kHandlers;
}

// The type constants tell the engine what each variable holds, and the entry of type 0 closes the
// list.
const OVXX::VariableDescriptor* GiftManagerAI::GetVariables() {
    using namespace model_helpers;
    // sPackName: the daily gift's pack; sLastDayGift: the last day's gift;
    // tPackOfTheWeek: the daily gift calendar, one pack name per day;
    // nNumberOfConsecutiveConnection: the player's consecutive days of
    // connection, which the economy manager reports with its gifts.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"sPackName", kString},
                                                              {"sLastDayGift", kString},
                                                              {"tPackOfTheWeek", kTable},
                                                              {"nNumberOfConsecutiveConnection", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(GiftManagerAI)

int GiftManagerAI::idle_onEnter() {
    // The six state functions return at once; they are there to fill the three function slots of
    // each state's table entry.
    return 0;
}
int GiftManagerAI::idle_onLoop() {
    return 0;
}
int GiftManagerAI::idle_onLeave() {
    return 0;
}
int GiftManagerAI::AdvertiserListener_onEnter() {
    return 0;
}
int GiftManagerAI::AdvertiserListener_onLoop() {
    return 0;
}
int GiftManagerAI::AdvertiserListener_onLeave() {
    return 0;
}

int GiftManagerAI::onListenForGains(int, const AIVariable*) {
    OVXX::log.message(S("[GIFT] GiftManagerAI.onListenForGains"));
    // The change is requested without a look at the current state, so a second listen request
    // sends the same change again.
    SendStateChange(S("AdvertiserListener"));
    return 0;
}

int GiftManagerAI::onStopListeningForGains(int, const AIVariable*) {
    OVXX::log.message(S("[GIFT] GiftManagerAI.onStopListeningForGains"));
    // A stop that comes without an earlier listen takes this path too and asks for idle.
    SendStateChange(S("idle"));
    return 0;
}

int GiftManagerAI::onComputeDailyGift(int, const AIVariable*) {
    OVXX::log.message(S("[GIFT] GiftManagerAI.onComputeDailyGift"));
    return 0;
}

int GiftManagerAI::onLaunchAdvertiserMenu(int, const AIVariable*) {
    OVXX::log.message(S("[GIFT] GiftManagerAI.onLaunchAdvertiserMenu"));
    return 0;
}

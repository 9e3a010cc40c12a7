// BoatMiniGame_StonesFeedBack: the harbour stones of the boat mini-game.

#include "tower/BoatMiniGame_StonesFeedBack.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::group;
using OVXX::N;
using OVXX::object;
using OVXX::S;

using model_helpers::kNumber;

// Shows the children of the linked group one after another, one step for each onBoatArrived event.
// nNextStoneIndex carries the position between events, and onInit and onReset both go through
// hideAllStones to return to the start. The model has no states, so it acts on events alone.
const OVXX::StateDescriptor* BoatMiniGame_StonesFeedBack::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* BoatMiniGame_StonesFeedBack::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<BoatMiniGame_StonesFeedBack, &BoatMiniGame_StonesFeedBack::onInit>},
        {"onReset", &OVXX::Thunk<BoatMiniGame_StonesFeedBack, &BoatMiniGame_StonesFeedBack::onReset>},
        {"onBoatArrived", &OVXX::Thunk<BoatMiniGame_StonesFeedBack, &BoatMiniGame_StonesFeedBack::onBoatArrived>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* BoatMiniGame_StonesFeedBack::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nNextStoneIndex", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(BoatMiniGame_StonesFeedBack)

void BoatMiniGame_StonesFeedBack::hideAllStones() {
    // The stones are whatever children the group has, so their number is not fixed here. Hiding
    // and setting the index to 0 belong together: with the old index kept, the next game would
    // begin at a later stone.
    const AIVariable self = GetLinkedObject();
    const int count = SaturateCast<int>(group.getSubObjectCount(self).ToNumber());
    for (int i = 0; i < count; ++i) {
        object.setVisible(group.getSubObjectAt(self, N(static_cast<float>(i))), B(false));
    }
    SetVariable(S("nNextStoneIndex"), N(0.0f));
}

int BoatMiniGame_StonesFeedBack::onInit(int, const AIVariable*) {
    hideAllStones();
    return 0;
}

int BoatMiniGame_StonesFeedBack::onReset(int, const AIVariable*) {
    hideAllStones();
    return 0;
}

// No child at the index (more boats than stones): only the index moves.
int BoatMiniGame_StonesFeedBack::onBoatArrived(int, const AIVariable*) {
    const AIVariable index = GetVariable(S("nNextStoneIndex"));
    // With 3 stones, the first three arrivals show children 0, 1 and 2; a fourth finds nil at
    // index 3, shows nothing and leaves the index at 4.
    const AIVariable stone = group.getSubObjectAt(GetLinkedObject(), index);
    if (stone.type != AIVariable::kTypeNil) {
        object.setVisible(stone, B(true));
    }
    SetVariable(S("nNextStoneIndex"), index + 1.0f);
    return 0;
}

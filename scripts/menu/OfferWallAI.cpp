// OfferWallAI: the offer wall's visibility, read by other models through its
// state ("idle" or "displayed"). Showing the wall is logged only.

#include "EngineCore/OVXX/CompiledModels.h"
#include "SDK/OVXXSDK.h"

class OfferWallAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
    int Nothing() { return 0; }
    int onShowOfferWall(int argumentCount, const OVXX::AIVariable* arguments);
};

#define OFFERWALL_STATE(name)                                                                                          \
    {                                                                                                                  \
#name, &OVXX::Thunk < OfferWallAI, &OfferWallAI::Nothing>, &OVXX::Thunk < OfferWallAI, &OfferWallAI::Nothing>, \
            &OVXX::Thunk < OfferWallAI, &OfferWallAI::Nothing>                                                         \
    }

const OVXX::StateDescriptor* OfferWallAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        OFFERWALL_STATE(idle), OFFERWALL_STATE(displayed), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#undef OFFERWALL_STATE

const OVXX::HandlerDescriptor* OfferWallAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onShowOfferWall", &OVXX::Thunk<OfferWallAI, &OfferWallAI::onShowOfferWall>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* OfferWallAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(OfferWallAI)

int OfferWallAI::onShowOfferWall(int, const OVXX::AIVariable*) {
    OVXX::log.message(OVXX::S("[OFFERWALL] OfferWallAI.onShowOfferWall"));
    return 0;
}

/*
 * Provides a user model that carries variables but no behaviour, described by three static tables
 * whose accessors are handed to the script host at registration.
 */
#include "Sources/support/AliasConfigModels.h"

#include "EngineCore/OVXX/AIValueType.h"
#include "support/ScriptTestHost.h"

namespace alias_stand_in {
namespace {

class MainAI : public OVXX::AIModel {};

const OVXX::StateDescriptor* States() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* Handlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* Variables() {
    // The accessor returns a bare pointer without a length, so the entry with the empty name marks
    // the end and must stay last. The tables above hold nothing but that entry.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{kDefaultConfig, kAIValueXML},
                                                              {kPlatformConfig, kAIValueXML},
                                                              {"xUserSettingsXmlHandle", kAIValueXML},
                                                              {"", 0}};
    return kVariables;
}

}  // namespace

void RegisterMainAI() {
    ScriptTestHost::RegisterCompiledModel<MainAI>(kMainAI, &States, &Handlers, &Variables);
}

}  // namespace alias_stand_in

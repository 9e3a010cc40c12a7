#include "Sources/support/StandInModels.h"

#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

namespace stand_in {

// With count 0 the loop is skipped, arguments is not read and the text ends in "()". Two arguments
// come out as "model.handler(first,second)".
std::string DescribeCall(const char* model, const char* handler, int count, const OVXX::AIVariable* arguments) {
    std::string call = std::string(model) + "." + handler + "(";
    for (int i = 0; i < count; ++i) {
        // The comma goes in front of every argument but the first, so none trails. The parentheses
        // are needed because + binds tighter than the conditional.
        call += (i > 0 ? "," : "") + ai_probe::Describe(arguments[i]);
    }
    return call + ")";
}

// A function rather than a plain array, because registration takes functions that return the
// tables. The lone end entry means there are no states.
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

namespace {

// Separate from the list of the same name in shop_stand_in. The shop models use DescribeCall but
// not Note, so their calls do not show up here, and each Reset empties only its own list.
std::vector<std::string> gCalls;

void Note(const char* model, const char* handler, int count, const OVXX::AIVariable* arguments) {
    gCalls.push_back(DescribeCall(model, handler, count, arguments));
}

class DebugConsoleAI : public OVXX::AIModel {
public:
    int onPrintPluginDebug(int n, const OVXX::AIVariable* a) {
        Note(kDebugConsole, "onPrintPluginDebug", n, a);
        return 0;
    }
};

// Adds nothing to AIModel; it gives the registration a type of its own, and its seven numbers come
// from LineRendererVariables.
class LineRenderer : public OVXX::AIModel {};

class FakePlatformAI : public OVXX::AIModel {
public:
    int onGetPlayerInput(int n, const OVXX::AIVariable* a) {
        Note(kFakePlatform, "onGetPlayerInput", n, a);
        // A call without arguments counts as player 0, so nInputId becomes 100; player 2 gives
        // 102.
        const float player = n > 0 ? a[0].ToNumber() : 0.0f;
        // The result is the same constant for every player, while nInputId differs by player, so
        // only the second shows whose input was asked for. Both names must also be declared in
        // FakePlatformVariables.
        SetVariable(OVXX::AIVariable::MakeString("nInputLastResult"), OVXX::AIVariable::MakeNumber(kAnsweredInput));
        SetVariable(OVXX::AIVariable::MakeString("nInputId"), OVXX::AIVariable::MakeNumber(player + 100.0f));
        return 0;
    }
};

const OVXX::HandlerDescriptor* DebugConsoleHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onPrintPluginDebug", &OVXX::Thunk<DebugConsoleAI, &DebugConsoleAI::onPrintPluginDebug>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::HandlerDescriptor* FakePlatformHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onGetPlayerInput", &OVXX::Thunk<FakePlatformAI, &FakePlatformAI::onGetPlayerInput>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* FakePlatformVariables() {
    // No handler here writes kOSType, so a test that depends on its value has to set it.
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"kOSType", 1}, {"nInputId", 1}, {"nInputLastResult", 1}, {"", 0}};
    return kVariables;
}

const OVXX::VariableDescriptor* LineRendererVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nBranchingSegmentLengthMin", 1},
                                                              {"nBranchingSegmentLengthMax", 1},
                                                              {"nBranchingAngleFromVerticalMin", 1},
                                                              {"nBranchingAngleFromVerticalMax", 1},
                                                              {"nBranchingStartIndexMin", 1},
                                                              {"nBranchingStartIndexMax", 1},
                                                              {"nImageRatio", 1},
                                                              {"", 0}};
    return kVariables;
}

}  // namespace

void Reset() {
    ScriptTestHost::RegisterCompiledModel<DebugConsoleAI>(kDebugConsole, &NoStates, &DebugConsoleHandlers,
                                                          &NoVariables);
    ScriptTestHost::RegisterCompiledModel<LineRenderer>(kLineRenderer, &NoStates, &NoHandlers,
                                                        &LineRendererVariables);
    ScriptTestHost::RegisterCompiledModel<FakePlatformAI>(kFakePlatform, &NoStates, &FakePlatformHandlers,
                                                          &FakePlatformVariables);
    // Only the recorded calls are emptied here; MainAI is not among the models above and needs
    // RegisterMainAI.
    gCalls.clear();
}

const std::vector<std::string>& Calls() {
    return gCalls;
}

// ---- MainAI ----

namespace {

// Has no behaviour of its own. What matters are the three XML variables (type 7) in
// MainAIVariables, one of which UserSettingsBed reads by name as its scratch document.
class MainAI : public OVXX::AIModel {};

const OVXX::StateDescriptor* MainAIStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* MainAIHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* MainAIVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {kUserSettingsXmlVariable, 7}, {kDefaultConfig, 7}, {kPlatformConfig, 7}, {"", 0}};
    return kVariables;
}

}  // namespace

void RegisterMainAI() {
    ScriptTestHost::RegisterCompiledModel<MainAI>(kMainAI, &MainAIStates, &MainAIHandlers, &MainAIVariables);
}

}  // namespace stand_in

#pragma once

// Compiled models under the names the plug-in's natives address, standing
// in for the game's own models (plugin_tests never links the scripts). Each
// handler call is recorded as "<model>.<handler>(<arguments>)", arguments
// described as ai_probe::Describe does.
//
//   DebugConsoleAI   onPrintPluginDebug(nLine, sText)
//   FakePlatformAI   onGetPlayerInput(nPlayer) sets nInputLastResult to
//                    kAnsweredInput and nInputId to nPlayer + 100; numbers
//                    kOSType, nInputId, nInputLastResult
//   LineRenderer     no handlers; seven numbers: nBranchingSegmentLengthMin,
//                    nBranchingSegmentLengthMax, nBranchingAngleFromVerticalMin,
//                    nBranchingAngleFromVerticalMax, nBranchingStartIndexMin,
//                    nBranchingStartIndexMax, nImageRatio
//
// Attach them with ScriptTestHost::Attach after Reset.

#include <string>
#include <vector>

namespace OVXX {
class AIVariable;
struct StateDescriptor;
struct HandlerDescriptor;
struct VariableDescriptor;
}  // namespace OVXX

namespace stand_in {

constexpr const char* kDebugConsole = "DebugConsoleAI";
constexpr const char* kLineRenderer = "LineRenderer";
constexpr const char* kFakePlatform = "FakePlatformAI";
constexpr float kAnsweredInput = 5.0f;

// Registers the stand-ins unless they are registered, and empties the calls.
void Reset();
const std::vector<std::string>& Calls();

// MainAI: the game's main user model as the user settings and the resource
// aliases meet it, with the XML variables "xUserSettingsXmlHandle",
// "xDefaultConfig" and "xPlatformConfig" and no handlers. Registers it
// unless it is registered; attach it with ScriptTestHost::Attach.
constexpr const char* kMainAI = "MainAI";
constexpr const char* kUserSettingsXmlVariable = "xUserSettingsXmlHandle";
constexpr const char* kDefaultConfig = "xDefaultConfig";
constexpr const char* kPlatformConfig = "xPlatformConfig";
void RegisterMainAI();

// For stand-ins of other files: a handler call as "<model>.<handler>(<arguments>)",
// and the empty descriptor tables.
std::string DescribeCall(const char* model, const char* handler, int count, const OVXX::AIVariable* arguments);
const OVXX::StateDescriptor* NoStates();
const OVXX::HandlerDescriptor* NoHandlers();
const OVXX::VariableDescriptor* NoVariables();

}  // namespace stand_in

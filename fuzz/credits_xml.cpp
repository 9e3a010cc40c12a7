// Bytes as the help and options menu's "Credits" resource; then the credits
// are read and their labels built as at the menus' set-up, started and
// scrolled for a few frames on the flow host, and left with Back. Nothing
// may crash or hang, whatever the document holds.
//
// Each input runs in a flow host of its own.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

using Arg = FlowModelHost::Arg;

constexpr const char* kModel = "HelpOptionAI";

// The credits screen: its container and the label container.
constexpr const char* kScreen =
    "component Container container\n"
    "\n"
    "component Credits_LabelContainer container\n"
    "parent Container\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    FlowModelHost flow;
    flow.AddXMLResource("Credits", input);
    FuzzCheck(flow.AddHUDTemplate("HUDMenuCredits", kScreen));
    flow.Attach(kModel);
    flow.Tick();
    {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance,
                         {flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()), OVXX::S("HUDMenuCredits"),
                          OVXX::S("HUDMenuCredits")});
    }
    flow.Send(kModel, "onInitCredits");
    flow.Flush();
    FuzzCheck(flow.State(kModel) == "idle");
    flow.SetVar(kModel, "nCreditsSpeed", Arg::Number(400));
    flow.Send(kModel, "onClickedButton",
              {Arg::Number(0), Arg::Text("HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXcredits_credits")});
    flow.Flush();
    for (int i = 0; i < 5; ++i) {
        flow.Tick();
    }
    flow.Send(kModel, "onClickedButton", {Arg::Number(0), Arg::Text("HUDMenuCredits.Common_Button_Back_Idle_back")});
    flow.Flush();
    FuzzCheck(flow.State(kModel) == "idle");
    return 0;
}

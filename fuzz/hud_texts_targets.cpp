// Bytes as a translated text or a navigation target, run through the HUD
// manager on the flow host. The first byte chooses: even, the rest is a
// translation whose caller variable "v" takes the rest's first half, run
// through replaceTextVariables and onSetSpecialCharacterInText with
// fitting on a label; odd, the rest is what the navigation graph answers
// for the focused button, run through onReceiveAction with every menu
// action, each followed by the flushes its queued events need. Nothing may
// crash or hang, and a rewritten text is a string.
//
// Each input runs in a flow host of its own.

#include <cstdint>
#include <string>

#include "hud/HUDManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

const char* const kTemplate =
    "component Container container\n"
    "component Label label\nparent Container\ntextheight 0.5\n"
    "component Common_Button_Idle_a button\nparent Container\n"
    "component Common_Button_Selected_a button\nparent Container\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool texts = (data[0] & 1u) == 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    FlowModelHost flow;
    flow.OverridePackage("peltoTools", "getLocalizedText",
                         [&](int32_t count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                             results[0] = count > 0 ? arguments[0] : OVXX::kNil;
                             return 1;
                         });
    flow.OverridePackage("peltoHud", "graphNavigationGetNextButton",
                         [&](int32_t, const OVXX::AIVariable*, OVXX::AIVariable* results) {
                             results[0] = flow.Host().S(rest);
                             return 1;
                         });
    flow.Attach("HUDManagerAI");
    flow.Tick();
    FuzzCheck(flow.AddHUDTemplate("HUDMenuFuzz", kTemplate));
    flow.Send("HUDManagerAI", "onAddHUDInstance",
              {FlowModelHost::Arg::Text("HUDMenuFuzz"), FlowModelHost::Arg::Text("HUDMenuFuzz")});
    flow.Flush();

    if (texts) {
        const std::string value = rest.substr(0, rest.size() / 2);
        flow.RunAs("HUDManagerAI", [&] {
            HUDManagerAI model;
            const OVXX::AIVariable rewritten =
                model.replaceTextVariables(flow.Host().S(rest), OVXX::S("v"), flow.Host().S(value));
            FuzzCheck(rewritten.type == OVXX::AIVariable::kTypeString);
        });
        flow.Send("HUDManagerAI", "onSetSpecialCharacterInText",
                  {FlowModelHost::Arg::Text("HUDMenuFuzz.Label"), FlowModelHost::Arg::Text(rest),
                   FlowModelHost::Arg::Text("v"), FlowModelHost::Arg::Text(value), FlowModelHost::Arg::Boolean(true),
                   FlowModelHost::Arg::Number(static_cast<float>(data[0]) * 4.0f)});
        flow.Flush();
        return 0;
    }
    flow.SetVar("HUDManagerAI", "sButtonTag", FlowModelHost::Arg::Text("HUDMenuFuzz.Common_Button_Idle_a"));
    for (int action = -1; action <= 24; ++action) {
        flow.SetVar("HUDManagerAI", "nNbFramesSinceLastReceivedAction", FlowModelHost::Arg::Number(2.0f));
        flow.Send("HUDManagerAI", "onReceiveAction",
                  {FlowModelHost::Arg::Number(1.0f), FlowModelHost::Arg::Number(static_cast<float>(action))});
        for (int i = 0; i < 4; ++i) {
            flow.Tick();
        }
    }
    return 0;
}

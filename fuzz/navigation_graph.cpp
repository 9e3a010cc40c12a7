// Bytes as the button navigation graph resource "Graph_Fuzz", read by
// MainAI's loadNavigationGraph on the flow host with the test menu
// manager on the main user; then every declared button is asked for its
// next button in each direction. Nothing may crash, and the links are
// registered in document order: a button's name comes from the data.
//
// Each input runs in a flow host of its own: a game start to a game stop.

#include <cstdint>
#include <string>
#include <vector>

#include "flow/MainAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

constexpr const char* kDirections[] = {"up", "down", "left", "right"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FlowModelHost flow;
    flow.AddXMLResource("Graph_Fuzz", std::string(reinterpret_cast<const char*>(data), size));
    flow.Attach("MainAI");
    flow.AttachTestMenuManager();
    // Names map to themselves; every link set is seen.
    flow.OverridePackage("peltoResource", "getResourceName",
                         [](int32_t count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                             results[0] = count > 0 ? arguments[0] : OVXX::kNil;
                             return 1;
                         });
    std::vector<std::string> buttons;
    const OVXX::PluginFunction setNext = peltoHud::graphNavigationSetNextButtonFn;
    flow.OverridePackage("peltoHud", "graphNavigationSetNextButton",
                         [&](int32_t count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                             FuzzCheck(count == 3);
                             const char* name = arguments[0].ToString();
                             if (name != nullptr) {
                                 buttons.push_back(name);
                             }
                             return setNext != nullptr ? setNext(count, arguments, results) : 0;
                         });
    flow.Tick();
    flow.RunAs("MainAI", [] {
        MainAI model;
        model.loadNavigationGraph(OVXX::S("Fuzz"), OVXX::kNil);
    });
    {
        ScriptTestHost::Scope scope(flow.Host());
        for (const std::string& button : buttons) {
            for (const char* direction : kDirections) {
                const OVXX::AIVariable next =
                    peltoHud::graphNavigationGetNextButton(flow.Host().S(button), OVXX::S(direction));
                FuzzCheck(next.type == OVXX::AIVariable::kTypeNil || next.type == OVXX::AIVariable::kTypeString);
            }
        }
    }
    return 0;
}

// Bytes as the tips settings document ("TipsTuto") the tips manager loads,
// then its start, the tips game states 0, 1 and 2, twenty polls, and a
// display and a hide request for every tip name. Nothing may crash or
// hang, whatever the document holds.
//
// Each input runs in a flow host of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

using Arg = FlowModelHost::Arg;

constexpr const char* kModel = "HUDTipsTutoManager";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    FlowModelHost flow;
    flow.AddUser(1);
    flow.AddXMLResource("TipsTuto", input);
    flow.OverridePackage("peltoSave", "getStoredBool", [](int32_t, const OVXX::AIVariable*, OVXX::AIVariable* r) {
        r[0] = OVXX::B(true);
        return 1;
    });
    flow.OverridePackage("korvaGame", "getElapsedInGameTime",
                         [&flow](int32_t, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                             r[0] = OVXX::N(flow.GetTotalTime() * 10.0f);
                             return 1;
                         });
    flow.Attach("MainAI");
    flow.Attach("HUDInGame");
    flow.Attach(kModel);
    flow.Tick();
    // The first player plays by touch.
    flow.RunAs(kModel, [] {
        const OVXX::AIVariable kinds = OVXX::user.getAIVariable(OVXX::application.getUserAt(OVXX::N(0)),
                                                                OVXX::S("HUDInGame"), OVXX::S("tPlayerInputType"));
        OVXX::table.empty(kinds);
        OVXX::table.add(kinds, peltoInput::kInputTouch);
    });
    const auto send = [&](const char* handler, const std::vector<Arg>& arguments) {
        flow.Send(kModel, handler, arguments);
        flow.Tick(0.25f);
    };
    send("onInit", {});
    send("onStart", {});
    send("onInitializeHUD", {});
    for (const float state : {0.0f, 1.0f, 2.0f}) {
        send("onChangeGameState", {Arg::Number(state)});
    }
    for (const char* poll : {"onCheckInGameCondition", "onCheckMiniGameCondition", "onCheckUltiLockedCondition"}) {
        send("onChangeGameState", {Arg::Number(poll[7] == 'I' ? 0.0f : (poll[7] == 'M' ? 1.0f : 2.0f))});
        for (int i = 0; i < 7; ++i) {
            send(poll, {});
        }
    }
    const std::vector<std::string> names = flow.Keys(kModel, "htTipsTutoIndexByName");
    for (size_t i = 0; i < names.size() && i < 64; ++i) {
        send("onDisplayTipsTuto", {Arg::Text(names[i]), Arg::Boolean(i % 2 == 0), Arg::Nil()});
        flow.RunFor(0.5f);
        send("onHideTipsTuto", {Arg::Text(names[i])});
    }
    send("onDisableAllTipsTuto", {});
    send("onEnableAllTipsTuto", {});
    flow.RunFor(3.0f);
    send("onGameOver", {});
    return 0;
}

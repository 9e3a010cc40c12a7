// Bytes as the boat mini-game's settings document, named by the mission;
// then one whole mini-game on the flow host: the offer accepted, the
// harbour view reached, four boats (one sunk, one reported twice, two
// through), the result time, the return and its penalty wave. Nothing may
// crash or hang, whatever the document holds.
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

constexpr const char* kModel = "BoatMiniGameAI";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    FlowModelHost flow;
    flow.AddXMLResource("FuzzBoatSettings", input);
    flow.OverridePackage("peltoResource", "loadXMLConfigs",
                         [](int32_t, const OVXX::AIVariable*, OVXX::AIVariable*) { return 0; });
    flow.OverridePackage("peltoResource", "getResourceName",
                         [](int32_t count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                             results[0] = count > 0 ? arguments[0] : OVXX::kNil;
                             return 1;
                         });
    flow.Attach("MainAI");
    flow.SetXMLVariable("MainAI", "xCurMissionConfig", "<Mission><MiniGameBoat Path=\"FuzzBoatSettings\"/></Mission>");
    Object* manager = flow.AddSceneObject(11);
    flow.TagObject(manager, "SceneManager");
    flow.TagObject(flow.AddSceneObject(15), "Player1");
    Object* stones = flow.AddSceneObject(40);
    flow.TagObject(stones, "MiniGameStones_Feedback");
    for (uint32_t i = 0; i < 3; ++i) {
        flow.AddChild(stones, flow.AddSceneObject(41 + i));
    }
    flow.Attach("BoatMiniGame_StonesFeedBack", stones);
    // The main user answers for the offer's pop-up.
    flow.AnswerVariable("HUDInGameMiniGameBoat_PopUp", "nTimerTime", Arg::Number(0));
    flow.Attach(kModel, manager);
    flow.Tick();
    const auto send = [&](const char* handler, const std::vector<Arg>& arguments) {
        flow.SendTo(manager, kModel, handler, arguments);
        flow.Tick();
    };
    send("onAskMiniGame", {Arg::Number(5)});
    FuzzCheck(flow.StateOf(manager, kModel) == "WaitingStart");
    send("onStartMiniGame", {Arg::Boolean(true)});
    send("onCameraTargetReached", {});
    send("onSetMaxBoat", {Arg::Number(4)});
    send("onBoatLess", {Arg::Boolean(true), Arg::Number(1)});
    send("onBoatLess", {Arg::Boolean(false), Arg::Number(2)});
    send("onBoatLess", {Arg::Boolean(true), Arg::Number(2)});
    send("onBoatLess", {Arg::Boolean(false), Arg::Number(3)});
    send("onBoatLess", {Arg::Boolean(false), Arg::Number(4)});
    flow.RunFor(0.5f);
    send("onCameraTargetReached", {});
    send("onReset", {});
    FuzzCheck(flow.StateOf(manager, kModel) == "idle");
    return 0;
}

// Bytes as the level settings document the cutscene manager reads when the
// mission loads (camera paths and camera animations), then every camera
// relay. Nothing may crash or hang, whatever the document holds.
//
// Each input runs in a flow host of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

using Arg = FlowModelHost::Arg;

constexpr const char* kModel = "CutsceneManager";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    FlowModelHost flow;
    GamePlayer* player = flow.AddUser(1);
    uint32_t next = 100;
    flow.OverridePackage(
        "peltoResource", "createObjectWithAlias", [&](int32_t, const OVXX::AIVariable*, OVXX::AIVariable* results) {
            // Every alias makes a path object, up to a bound.
            results[0] =
                next < 400 ? flow.Host().H(AIModelManager::kHandleObject, flow.AddSceneObject(next++)) : OVXX::kNil;
            return 1;
        });
    flow.Attach("MainAI");
    flow.SetXMLVariable("MainAI", "xCurLevelConfig", input);
    flow.Attach(kModel, player);
    flow.Tick();
    const auto send = [&](const char* handler, const std::vector<Arg>& arguments) {
        flow.Send(kModel, handler, arguments, player);
        flow.Tick();
    };
    send("onLoadMission", {Arg::Number(1), Arg::Nil()});
    FuzzCheck(next <= 400);
    send("onInitializeCutsceneManager", {Arg::Number(1), Arg::Nil()});
    send("onFaceUnit", {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4)});
    send("onTargetUnit", {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4), Arg::Number(5)});
    send("onMoveCameraToPosition", {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    send("onSetCameraTargetPosition", {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    send("onCameraFollowTarget", {Arg::Boolean(true), Arg::Number(2)});
    send("onSoftBackToTower", {Arg::Number(1), Arg::Number(2)});
    send("onAskCamVerticalMove", {Arg::Number(1)});
    send("onAskCamHorizontalMove", {Arg::Number(1)});
    return 0;
}

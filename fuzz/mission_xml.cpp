// The first byte chooses the document the rest replaces: 0 the mission
// file, 1 its level file, 2 "PreloadModelsSettings", 3 "InputsSettings"
// (the others keep a small valid text). Then MainAI on the flow host, in
// tablet mode with model and terrain preloading on, loads the mission
// (onLoadMissionXML), starts a single-player game (onStartGame 1, false),
// enters Loading and runs its loop until the players' scenes are set and
// the terrain is ready, and reads the input settings. Nothing may crash or
// hang; the state reached is one of the model's own.
//
// Each input runs in a flow host of its own: a game start to a game stop.

#include <cstdint>
#include <string>

#include "flow/MainAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;

constexpr const char* kNames[] = {"FuzzMission", "FuzzLevel", "PreloadModelsSettings", "InputsSettings"};

constexpr const char* kDefaults[] = {
    "<Mission><Level Path=\"FuzzLevel\"/><Tower ModelName=\"Tower\"/>"
    "<HiddenMenus><Passive Hidden=\"true\"/></HiddenMenus>"
    "<Arcanes><A ArcaneName=\"Fire\" Hidden=\"true\"/></Arcanes></Mission>",
    "<Level><Scene Name=\"FuzzScene\"/><Enemies><W><U><E Name=\"Worker\"/></U></W></Enemies>"
    "<Paths><PathModel ModelName=\"Path\"/></Paths></Level>",
    "<Preload><Powers><ArcaneFire><P Name=\"Fireball\"><Model ModelName=\"F\"/></P>"
    "<Ponctual><Model ModelName=\"S\"/></Ponctual></ArcaneFire></Powers>"
    "<Protection><Fire ModelName=\"P\"/></Protection><ModelsList><Model ModelName=\"C\"/></ModelsList></Preload>",
    "<Inputs><Input Name=\"Touch\"/></Inputs>",
};

i32 AnswerOne(i32, const Value*, Value* results) {
    if (results == nullptr) {
        return 0;
    }
    results[0] = OVXX::N(1.0f);
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned role = data[0] % 4;
    FlowModelHost flow;
    for (unsigned i = 0; i < 4; ++i) {
        flow.AddXMLResource(kNames[i], i == role ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                                 : std::string(kDefaults[i]));
    }
    flow.Host().AddScene("FuzzScene", true);
    flow.Attach("MainAI");
    flow.OverridePackage("peltoResource", "getResourceName", [](i32 count, const Value* arguments, Value* results) {
        results[0] = count > 0 ? arguments[0] : OVXX::kNil;
        return 1;
    });
    flow.OverrideSlot(ScriptAPI::Slot::user_getScenePreloadingProgress, &AnswerOne);
    flow.OverrideSlot(ScriptAPI::Slot::scene_getTerrainLODSwitchThreshold, &AnswerOne);
    flow.QueueRandom({0.4f});
    flow.Tick();
    flow.RunAs("MainAI", [] {
        const Value running = peltoSave::getSessionDictionary(OVXX::S("RunningVariables"));
        for (const char* flag : {"bTabletMode", "bPreloadModels", "bPreloadTerrain"}) {
            peltoSave::setSessionBool(running, OVXX::S(flag), OVXX::B(true));
        }
        const Value player =
            peltoSave::getSessionDictionary(OVXX::S("Player1"), peltoSave::getSessionDictionary(OVXX::S("LevelVariables")));
        peltoSave::setSessionString(player, OVXX::S("nSelectedArcane1"), OVXX::S("Fire"));
        peltoSave::setSessionString(player, OVXX::S("nSelectedArcane2"), OVXX::S("Water"));
    });
    flow.SetVar("MainAI", "bTabletMode", Arg::Boolean(true));

    flow.Send("MainAI", "onLoadMissionXML", {Arg::Text("FuzzMission")});
    flow.Flush();
    flow.Send("MainAI", "onStartGame", {Arg::Number(1), Arg::Boolean(false)});
    flow.RunFor(0.3f);
    // Loading was entered and its loop set the scenes.
    FuzzCheck(flow.Var("MainAI", "bSceneLoaded") == "b:1");
    const std::string state = flow.State("MainAI");
    FuzzCheck(state == "Loading" || state == "Initialization" || state == "EndLoading");
    flow.RunAs("MainAI", [] {
        MainAI model;
        model.loadInputSettings();
    });

    flow.RunAs("MainAI", [] {
        OVXX::InvokePlugin<1>(peltoSave::resetSessionUserSettingsFn);
        OVXX::InvokePlugin<1>(peltoSave::resetStoredUserSettingsFn);
    });
    return 0;
}

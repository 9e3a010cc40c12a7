// Bytes as the in-game HUD configuration, loaded by HUDManagerInGameAI on
// the flow host: three templates, every player configuration the document
// names for players 1 and 2, ratio changes (0 and NaN among them), then the
// unload. Nothing may crash or hang.
//
// Each input runs in a flow host of its own.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ingame/HUDManagerInGameAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

using Arg = FlowModelHost::Arg;

constexpr const char* kModel = "HUDManagerInGameAI";
// Caps the names gathered for each template, so one template sends at most 16 x 2 = 32 player
// loads, however long the document's list is.
constexpr uint32_t kMaxConfigs = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    FlowModelHost flow;
    for (const char* hud : {"HUDInGameHud", "HUDInGamePowers", "HUDInGameScore", "HUDInGameArcane1"}) {
        FuzzCheck(flow.AddHUDTemplate(hud, "component Container container\n"));
    }
    FuzzCheck(flow.AddHUDTemplate("HUDPlacementFuzz",
                                  "component Container container\n"
                                  "component PlacementFuzz_ContainerPct_Hud_1 container\n"
                                  "parent Container\n"
                                  "component PlacementFuzz_ContainerPct_Score_1_P1 container\n"
                                  "parent Container\n"));
    // The explicit length keeps zero bytes inside the input; building the string from the pointer
    // alone would stop at the first one.
    flow.AddXMLResource("InGameHUDConfig", std::string(reinterpret_cast<const char*>(data), size));
    flow.Attach(kModel);
    flow.Tick();
    for (const char* name : {"InGameSingle", "InGameMultiVersus", "BoatMiniGame"}) {
        flow.Send(kModel, "onLoadTemplate",
                  {Arg::Text(name), Arg::Text("InGameHUDConfig"), Arg::Boolean(true), Arg::Text("HUDPlacementFuzz")});
        // Flushes before xInGameConfig is read, so that the names gathered below come after this
        // template's load event.
        flow.Flush();
        // The configurations the document names.
        std::vector<std::string> configs;
        // Only std::string copies leave this block, so the sends that follow do not depend on text
        // owned by script values.
        flow.RunAs(kModel, [&] {
            HUDManagerInGameAI model;
            const OVXX::AIVariable root = OVXX::xml.getRootElement(model.GetVariable(OVXX::S("xInGameConfig")));
            const OVXX::AIVariable list = OVXX::xml.getElementFirstChildWithName(root, OVXX::S("PlayerConfigs"));
            const float count = OVXX::xml.getElementChildCount(list).ToNumber();
            // A NaN count fails the comparison at once and gives no names. Duplicates are kept,
            // and a null name becomes an empty one.
            for (float i = 0.0f; i < count && configs.size() < kMaxConfigs; i += 1.0f) {
                const char* text = OVXX::xml.getElementName(OVXX::xml.getElementChildAt(list, OVXX::N(i))).ToString();
                configs.emplace_back(text != nullptr ? text : "");
            }
        });
        for (const std::string& config : configs) {
            for (float player : {1.0f, 2.0f}) {
                flow.Send(kModel, "onLoadPlayerConfig", {Arg::Number(player), Arg::Text(config), Arg::Text(name)});
            }
        }
        flow.Flush();
    }
    // A usable ratio follows the 0 and the NaN, so the model also has to take a normal value after
    // bad ones. These four events and the unload go out before a single flush.
    for (float ratio : {1.6f, 0.0f, std::nanf(""), 4.0f / 3.0f}) {
        flow.Send(kModel, "onChangeScreenRatio", {Arg::Number(ratio)});
    }
    flow.Send(kModel, "onUnloadInGameHUDs");
    flow.Flush();
    return 0;
}

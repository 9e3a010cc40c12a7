// Bytes as a tile bank resource, read by TilesManagerAI on the flow host
// into tiles, frames and animations below the manager, then emptied again.
// Nothing may crash or hang, whatever the bank holds.
//
// Each input runs in a flow host of its own.

#include <cstdint>
#include <string>

#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

using Arg = FlowModelHost::Arg;

constexpr const char* kModel = "TilesManagerAI";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    FlowModelHost flow;
    flow.AddXMLResource("FuzzTileBank", input);
    Object* manager = flow.AddSceneObject(100);
    uint32_t next = 1000;
    const auto alias = [&](const char* name, const char* model) {
        flow.DefineAlias(name, [&flow, &next, model] {
            Object* o = flow.AddSceneObject(next++);
            flow.Attach(model, o);
            return o;
        });
    };
    alias("RT_Fwk_Tiles", "TilesAI");
    alias("RT_Fwk_TilesEntry", "TilesEntryAI");
    alias("RT_Fwk_TilesAnimation", "TilesAnimationAI");
    flow.Attach(kModel, manager);
    flow.Tick();
    flow.SendTo(manager, kModel, "onLoad", {Arg::Text("FuzzTileBank")});
    flow.Tick();
    flow.SendTo(manager, kModel, "onEmpty");
    flow.Tick();
    FuzzCheck(flow.KeysOf(manager, kModel, "htTiles").empty());
    return 0;
}

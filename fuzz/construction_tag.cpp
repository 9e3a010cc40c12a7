// Bytes as a tower's build order, on the flow host: first as a
// construction tag (onBuildTowerWithTag), then as an advanced order
// (onBuildTowerAdvancedPercentage), on a tower of two stairs of four
// blocks with two start blocks, dependencies and next blocks that lead
// back to the start. Nothing may crash or hang, and every block ends
// between states 0 and 4.
//
// Each input runs in a flow host of its own.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"
#include "support/TowerTreeBuilder.h"

namespace {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;

constexpr const char* kDocument =
    "<Deps><Stairs>"
    "<Stair StairId=\"0\">"
    "<Block BlockId=\"0\" StartBlock=\"true\"><NextBlock StairId=\"0\" BlockId=\"1\"/>"
    "<NextBlock StairId=\"0\" BlockId=\"0\"/></Block>"
    "<Block BlockId=\"1\"><ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"2\"/>"
    "<NextBlock StairId=\"1\" BlockId=\"0\"/></Block>"
    "</Stair>"
    "<Stair StairId=\"1\">"
    "<Block BlockId=\"0\" StartBlock=\"true\"><ConstructionDependancy StairId=\"0\" BlockId=\"1\" "
    "MinStateToBuild=\"3\"/><NextBlock StairId=\"0\" BlockId=\"0\"/></Block>"
    "<Block BlockId=\"3\"><ConstructionDependancy StairId=\"1\" BlockId=\"0\" MinStateToBuild=\"1\"/></Block>"
    "</Stair>"
    "</Stairs></Deps>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FlowModelHost flow;
    TowerTreeBuilder builder(flow);
    TowerTreeBuilder::Spec spec;
    spec.stairs = {4, 4};
    const TowerTreeBuilder::Tree tree = builder.Build(spec);
    builder.AttachTower(tree);
    flow.AddXMLResource("RT_Fuzz_Tower", kDocument);
    flow.Tick();
    flow.Host().PostEvent(tree.tower, "TowerAI", "onInitializeTower",
                          {Arg::Number(1), Arg::Number(2), Arg::Text(""), Arg::Text("RT_Fuzz_Tower")});
    flow.Flush();
    flow.Flush();

    const std::string input(reinterpret_cast<const char*>(data), size);
    flow.Host().PostEvent(tree.tower, "TowerAI", "onBuildTowerWithTag", {Arg::Text(input)});
    flow.Flush();
    flow.Flush();
    flow.Flush();
    flow.Host().PostEvent(tree.tower, "TowerAI", "onBuildTowerAdvancedPercentage", {Arg::Text(input)});
    flow.Flush();
    flow.Flush();
    flow.Tick();

    ScriptTestHost::Scope scope(flow.Host());
    FuzzCheck(builder.Blocks().size() == 8);
    for (const Object* block : builder.Blocks()) {
        const Value arguments[3] = {flow.Host().H(AIModelManager::kHandleObject, const_cast<Object*>(block)),
                                    Value::MakeString("TowerBlockAI"), Value::MakeString("nCurrentState")};
        Value state;
        AIAPI::object::getAIVariable(3, arguments, &state);
        FuzzCheck(state.ToNumber() >= 0.0f && state.ToNumber() <= 4.0f);
    }
    return 0;
}

// Bytes as the dependencies document of a tower of three stairs (3, 2 and
// 4 blocks, a step per block), read by TowerAI on the flow host:
// onInitializeTower, onStart and the flushes that deliver the blocks' set-up.
// Nothing may crash or hang; the tower ends loaded with its nine blocks,
// and no block depends on itself.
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

Value Get(FlowModelHost& flow, const Object* o, const char* model, const char* variable) {
    const Value arguments[3] = {flow.Host().H(AIModelManager::kHandleObject, const_cast<Object*>(o)),
                                Value::MakeString(model), Value::MakeString(variable)};
    Value result;
    AIAPI::object::getAIVariable(3, arguments, &result);
    return result;
}

float Size(const Value& table) {
    Value size;
    AIAPI::table::getSize(1, &table, &size);
    return size.ToNumber();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FlowModelHost flow;
    TowerTreeBuilder builder(flow);
    TowerTreeBuilder::Spec spec;
    spec.stairs = {3, 2, 4};
    for (size_t s = 0; s < spec.stairs.size(); ++s) {
        for (int b = 1; b <= spec.stairs[s]; ++b) {
            spec.steps.push_back({static_cast<float>(s), static_cast<float>(b), b == 1, false});
        }
    }
    const TowerTreeBuilder::Tree tree = builder.Build(spec);
    builder.AttachTower(tree);
    flow.AddXMLResource("RT_Fuzz_Tower", std::string(reinterpret_cast<const char*>(data), size));
    flow.Tick();
    flow.Host().PostEvent(tree.tower, "TowerAI", "onInitializeTower",
                          {Arg::Number(1), Arg::Number(2), Arg::Text(""), Arg::Text("RT_Fuzz_Tower")});
    flow.Flush();
    flow.Host().PostEvent(tree.tower, "TowerAI", "onStart");
    flow.Flush();
    flow.Flush();
    flow.Tick();

    ScriptTestHost::Scope scope(flow.Host());
    FuzzCheck(Get(flow, tree.tower, "TowerAI", "bLoaded").IsTrue());
    FuzzCheck(Size(Get(flow, tree.tower, "TowerAI", "tBlocks")) == 9.0f);
    FuzzCheck(builder.Blocks().size() == 9);
    for (const Object* block : builder.Blocks()) {
        const Value deps = Get(flow, block, "TowerBlockAI", "tBlockDeps");
        for (float i = 0.0f; i < Size(deps); i += 2.0f) {
            const Value at[2] = {deps, Value::MakeNumber(i)};
            Value required;
            AIAPI::table::getAt(2, at, &required);
            const HandleEntry* entry = flow.Host().GetManager()->ResolveHandle(required);
            FuzzCheck(entry == nullptr || entry->object != block);
        }
    }
    return 0;
}

// Condition texts of mission data through the expression parser: the input
// is the text, over a value table of five names (n: a spied Probe variable
// of an object the event manager holds, w: a waited event that has come, a,
// b, c: the constants 10, 'x' and true). A valid expression is evaluated
// twice with the same result and displayed; whatever the text, every node
// is released.

#include <cstdint>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/EventConditionExpression.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "support/AIProbeModel.h"
#include "support/FuzzKernel.h"
#include "support/PluginEngineFixture.h"

namespace {

using Value = OVXX::AIVariable;

struct World {
    World() {
        ai_probe::Reset();
        FuzzCheck(engine.Install(KorvaPlugin::GetInstance()));
        ScriptTestHost& host = engine.Host();
        Object* door = host.AddObject(7);
        FuzzCheck(host.Attach(door, ai_probe::kName) != nullptr);
        ScriptTestHost::Scope scope(host);
        const Value handle = host.H(AIModelManager::kHandleObject, door);
        FuzzCheck(EventManager::GetInstance()->StoreObject("Door", 0, handle));
        host.Call(ScriptAPI::Slot::object_setAIVariable,
                  {handle, host.S("Probe"), host.S("nCount"), Value::MakeNumber(3.0f)});
    }
    ~World() { EventManager::DestroyInstance(); }

    FuzzKernel<KernelServiceMaker> kernel;
    PluginEngineFixture engine;
};

ConditionValueTable MakeTable() {
    ConditionValueTable table;
    table["n"] = std::make_unique<SpiedValue>(EventManager::GetInstance(), "Door", "Probe", "nCount", 0);
    const Value expected[] = {Value::MakeNumber(1.0f)};
    auto wait = std::make_unique<WaitEventValue>("w", 0, expected);
    wait->Check("w", 0, expected);
    table["w"] = std::move(wait);
    table["a"] = std::make_unique<EventConditionConstant>(Value::MakeNumber(10.0f));
    table["b"] = std::make_unique<EventConditionConstant>(Value::MakeString("x"));
    table["c"] = std::make_unique<EventConditionConstant>(Value::MakeBoolean(true));
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Destroyed at exit before the engine's string manager, which the
    // kernel's shutdown still uses.
    static World world;
    ScriptTestHost& host = world.engine.Host();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const i64 before = EventConditionNode::GetLiveNodeCount();
    {
        ScriptTestHost::Scope scope(host);
        const EventConditionExpression expression(MakeTable(), text);
        if (expression.IsValid()) {
            const bool first = expression.Evaluate();
            FuzzCheck(expression.Evaluate() == first);
            if (expression.GetRoot() != nullptr) {
                const Value display = expression.GetRoot()->GetDisplayValue(true);
                FuzzCheck(display.type == Value::kTypeString || display.type == Value::kTypeNumber ||
                          display.type == Value::kTypeBoolean);
            }
        }
    }
    FuzzCheck(EventConditionNode::GetLiveNodeCount() == before);
    host.GetLog().Clear();
    return 0;
}

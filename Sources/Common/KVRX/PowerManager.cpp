#include "Common/KVRX/PowerManager.h"

#include <cstdio>

#include "Common/KVRX/EngineCalls.h"
#include "Common/pEngine/Core/ScriptArgs.h"

using Value = OVXX::AIVariable;

PowerManager& PowerManager::GetInstance() {
    // Never destroyed: scripts may reach it until the process ends.
    static PowerManager* instance = new PowerManager;
    return *instance;
}

PowerManager::~PowerManager() {
    Clear();
}

i32 PowerManager::CreateBoltRenderer(i32 argc, const Value* args, Value* results) {
    renderers.push_back(std::make_unique<PowerBolt>(argc, args));
    if (results != nullptr) {
        results[0] = Value::MakeNumber(static_cast<float>(renderers.size() - 1));
    }
    return 1;
}

PowerBolt* PowerManager::GetRenderer(u32 index) const {
    return index < renderers.size() ? renderers[index].get() : nullptr;
}

PowerBolt* PowerManager::Addressed(i32 argc, const Value* args, const char* operation) const {
    const pEngine::ScriptArgs in(argc, args);
    const u32 index = in.UInt(0);
    PowerBolt* renderer = GetRenderer(index);
    if (renderer == nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "PowerManager::%s: no bolt renderer at index %u (%u created)", operation,
                      index, GetRendererCount());
        kvrx::Do(ScriptAPI::Slot::log_warning, {kvrx::Text(text)});
    }
    return renderer;
}

void PowerManager::AddNewBoltTarget(i32 argc, const Value* args) {
    if (PowerBolt* renderer = Addressed(argc, args, "AddNewBoltTarget")) {
        renderer->AddNewTarget(argc, args);
    }
}

void PowerManager::StartBoltRenderer(i32 argc, const Value* args) {
    if (PowerBolt* renderer = Addressed(argc, args, "StartBoltRenderer")) {
        renderer->StartBoltRenderer(argc, args);
    }
}

void PowerManager::UpdateBoltRenderer(i32 argc, const Value* args) {
    if (PowerBolt* renderer = Addressed(argc, args, "UpdateBoltRenderer")) {
        renderer->UpdateBoltRenderer(argc, args);
    }
}

void PowerManager::Clear() {
    for (std::unique_ptr<PowerBolt>& renderer : renderers) {
        renderer.reset();
    }
    renderers.clear();
    renderers.shrink_to_fit();
}

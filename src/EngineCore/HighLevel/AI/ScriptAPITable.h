#pragma once

// ScriptAPIRegistry: receiver of (key, function) pairs.
// ScriptAPITable: the engine's table of script API slots, filled by key and
// read by slot; one table is published to the compiled scripts.

#include <array>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/OVXX/ScriptAPIFunction.h"

class ScriptAPIRegistry {
public:
    virtual ~ScriptAPIRegistry() = default;
    virtual void RegisterFunction(u32 key, ScriptAPIFunction function) = 0;

    // Registers every engine script API function into the registry under
    // its key, logs the count and returns true.
    static bool RegisterEngineFunctions(ScriptAPIRegistry& registry);
};

class ScriptAPITable : public ScriptAPIRegistry {
public:
    using Slots = std::array<ScriptAPIFunction, ScriptAPI::kTableSize>;

    ScriptAPITable() = default;

    // Stores the function in the slot of the key; unknown keys are ignored.
    void RegisterFunction(u32 key, ScriptAPIFunction function) override;

    ScriptAPIFunction GetFunction(ScriptAPI::Slot slot) const { return mSlots[ScriptAPI::SlotIndex(slot)]; }
    ScriptAPIFunction GetFunctionAt(u32 slot) const { return slot < ScriptAPI::kTableSize ? mSlots[slot] : nullptr; }
    const Slots& GetSlots() const { return mSlots; }

    // The table the compiled scripts call through; null until published.
    static void Publish(ScriptAPITable* table) { sPublished = table; }
    static ScriptAPITable* GetPublished() { return sPublished; }

    // Logs, once per slot, that a call found no table or an empty slot.
    static void ReportMissingFunction(ScriptAPI::Slot slot);
    // Tests: every slot is reported again.
    static void ForgetMissingReports();

private:
    Slots mSlots{};

    static inline ScriptAPITable* sPublished = nullptr;
};

#pragma once

// PluginAPITable: the native plug-in's own table of engine script API
// functions. The engine fills it by key when it adds the plug-in; plug-in
// code reads the published table and calls a slot with (count, arguments,
// results) as a script would. Slots follow the plug-in layout: the engine
// order without the six functions the plug-in interface lacks.

#include <array>

#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"

class PluginAPITable : public ScriptAPIRegistry {
public:
    using Slots = std::array<ScriptAPIFunction, ScriptAPI::kPluginTableSize>;

    // Publishes this table to the plug-in's code.
    PluginAPITable();
    // Withdraws the table when it is the published one.
    ~PluginAPITable() override;

    PluginAPITable(const PluginAPITable&) = delete;
    PluginAPITable& operator=(const PluginAPITable&) = delete;

    // Stores the function in the plug-in slot of the key; a key the plug-in
    // layout does not know is ignored. A second call replaces the function.
    void RegisterFunction(u32 key, ScriptAPIFunction function) override;

    // By plug-in slot (1-1487); null when empty or out of range.
    ScriptAPIFunction GetFunctionAt(u32 pluginSlot) const {
        return pluginSlot < ScriptAPI::kPluginTableSize ? mSlots[pluginSlot] : nullptr;
    }
    // By engine slot; null when empty or when the plug-in layout lacks it.
    ScriptAPIFunction GetFunction(ScriptAPI::Slot slot) const {
        return GetFunctionAt(ScriptAPI::PluginSlotOf(ScriptAPI::SlotIndex(slot)));
    }
    const Slots& GetSlots() const { return mSlots; }
    // Puts every slot back at once, as an earlier GetSlots() held them.
    void SetSlots(const Slots& slots) { mSlots = slots; }

    // The table plug-in code calls through; null while none exists.
    static PluginAPITable* GetPublished() { return sPublished; }

private:
    Slots mSlots{};

    static inline PluginAPITable* sPublished = nullptr;
};

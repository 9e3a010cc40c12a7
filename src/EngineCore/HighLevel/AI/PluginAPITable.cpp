#include "EngineCore/HighLevel/AI/PluginAPITable.h"

PluginAPITable::PluginAPITable() {
    sPublished = this;
}

PluginAPITable::~PluginAPITable() {
    if (sPublished == this) {
        sPublished = nullptr;
    }
}

void PluginAPITable::RegisterFunction(u32 key, ScriptAPIFunction function) {
    const u32 slot = ScriptAPI::FindPluginSlot(key);
    if (slot != 0) {
        mSlots[slot] = function;
    }
}

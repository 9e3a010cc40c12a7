/*
 * Publishes the most recently constructed table and fills its slots by key.
 */
#include "EngineCore/HighLevel/AI/PluginAPITable.h"

#include "EngineCore/HighLevel/AI/ScriptAPIKeyIndex.h"

PluginAPITable::PluginAPITable() {
    sPublished = this;
}

PluginAPITable::~PluginAPITable() {
    // A table constructed later may have taken over publication, which must survive this one's
    // destruction.
    if (sPublished == this) {
        sPublished = nullptr;
    }
}

void PluginAPITable::RegisterFunction(u32 key, ScriptAPIFunction function) {
    const u32 slot = ScriptAPI::FindPluginSlotIndexed(key);
    if (slot != 0) {
        mSlots[slot] = function;
    }
}

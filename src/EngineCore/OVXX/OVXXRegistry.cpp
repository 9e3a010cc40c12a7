/*
 * Keeps two fixed-size tables, one of compiled models and one of native plug-ins, that Register
 * appends to and the getters read by index. Indexes follow registration order, and an entry stays
 * put until ResetForTests clears its table. Register reports a full table with 0 and a log line,
 * and the getters answer null past the count, so callers can walk from 0 to GetCount.
 */
#include "EngineCore/OVXX/OVXXRegistry.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

// Zero-initialised: constant-initialised before any static constructor runs.
struct ModelEntries {
    // Both the number of filled slots and the index of the next free one.
    u32 count;
    // Parallel arrays: slot i of each describes the same model, so Register must fill all five.
    OVXX::ModelFactory factories[OVXXModelRegistry::kCapacity];
    OVXX::StatesGetter states[OVXXModelRegistry::kCapacity];
    OVXX::HandlersGetter handlers[OVXXModelRegistry::kCapacity];
    OVXX::VariablesGetter variables[OVXXModelRegistry::kCapacity];
    // Only the pointer is kept, so the text must outlive the table.
    const char* names[OVXXModelRegistry::kCapacity];
};
ModelEntries gModels;

// Needs the same zero initialisation as the models: a constructor run later would wipe plug-ins
// registered before it.
struct PluginEntries {
    u32 count;
    NativePlugin* plugins[OVXXPluginRegistry::kCapacity];
    const char* identifiers[OVXXPluginRegistry::kCapacity];
};
PluginEntries gPlugins;

// Stands in for null in the log line only, as "%s" must not get a null pointer; the tables store
// the name as given.
const char* NameForLog(const char* name) {
    return name != nullptr ? name : "(null)";
}

}  // namespace

int OVXXModelRegistry::Register(OVXX::ModelFactory factory, OVXX::StatesGetter states, OVXX::HandlersGetter handlers,
                                OVXX::VariablesGetter variables, const char* name) {
    if (gModels.count >= kCapacity) {
        Log::ErrorF(5, "Cannot register compiled AI model '%s': %u models already registered", NameForLog(name),
                    kCapacity);
        return 0;
    }
    // Names are not compared, so registering a model twice fills two slots.
    const u32 i = gModels.count++;
    gModels.factories[i] = factory;
    gModels.states[i] = states;
    gModels.handlers[i] = handlers;
    gModels.variables[i] = variables;
    gModels.names[i] = name;
    return 1;
}

u32 OVXXModelRegistry::GetCount() {
    return gModels.count;
}

OVXX::ModelFactory OVXXModelRegistry::GetFactory(u32 index) {
    return index < gModels.count ? gModels.factories[index] : nullptr;
}

OVXX::StatesGetter OVXXModelRegistry::GetStates(u32 index) {
    return index < gModels.count ? gModels.states[index] : nullptr;
}

OVXX::HandlersGetter OVXXModelRegistry::GetHandlers(u32 index) {
    return index < gModels.count ? gModels.handlers[index] : nullptr;
}

OVXX::VariablesGetter OVXXModelRegistry::GetVariables(u32 index) {
    return index < gModels.count ? gModels.variables[index] : nullptr;
}

const char* OVXXModelRegistry::GetName(u32 index) {
    // Null can also mean a model registered without a name; only GetCount tells the two apart.
    return index < gModels.count ? gModels.names[index] : nullptr;
}

void OVXXModelRegistry::ResetForTests() {
    gModels = ModelEntries{};
}

int OVXXPluginRegistry::Register(NativePlugin* plugin, const char* identifier) {
    if (gPlugins.count >= kCapacity) {
        Log::ErrorF(5, "Cannot register native plugin '%s': %u plugins already registered", NameForLog(identifier),
                    kCapacity);
        return 0;
    }
    // The table borrows the plug-in and never deletes it, not even in ResetForTests.
    const u32 i = gPlugins.count++;
    gPlugins.plugins[i] = plugin;
    gPlugins.identifiers[i] = identifier;
    return 1;
}

u32 OVXXPluginRegistry::GetCount() {
    return gPlugins.count;
}

NativePlugin* OVXXPluginRegistry::GetPlugin(u32 index) {
    return index < gPlugins.count ? gPlugins.plugins[index] : nullptr;
}

const char* OVXXPluginRegistry::GetIdentifier(u32 index) {
    return index < gPlugins.count ? gPlugins.identifiers[index] : nullptr;
}

void OVXXPluginRegistry::ResetForTests() {
    gPlugins = PluginEntries{};
}

#pragma once

// Registries filled by static initialisers before main and only read after:
//  - OVXXModelRegistry: the compiled AI models (factory, descriptor table
//    getters and name), at most 1,024;
//  - OVXXPluginRegistry: the native plug-ins linked into the program, at most
//    64, with the identifier each registered under.
// Both are zero-initialised static arrays, usable before anything else of
// the engine exists. Names and identifiers are stored as pointers, never
// copied; stored values are not checked. Getters answer null for an index
// at or past the count.

#include "EngineCore/OVXX/AIModel.h"

class NativePlugin;

class OVXXModelRegistry {
public:
    static constexpr u32 kCapacity = 1024;

    // 1 when stored, 0 (and an error line) when the registry is full.
    static int Register(OVXX::ModelFactory factory, OVXX::StatesGetter states, OVXX::HandlersGetter handlers,
                        OVXX::VariablesGetter variables, const char* name);

    static u32 GetCount();
    static OVXX::ModelFactory GetFactory(u32 index);
    static OVXX::StatesGetter GetStates(u32 index);
    static OVXX::HandlersGetter GetHandlers(u32 index);
    static OVXX::VariablesGetter GetVariables(u32 index);
    static const char* GetName(u32 index);

    // Empties the registry; for tests only.
    static void ResetForTests();
};

class OVXXPluginRegistry {
public:
    static constexpr u32 kCapacity = 64;

    // 1 when stored, 0 (and an error line) when the registry is full.
    static int Register(NativePlugin* plugin, const char* identifier);

    static u32 GetCount();
    static NativePlugin* GetPlugin(u32 index);
    static const char* GetIdentifier(u32 index);

    // Empties the registry; for tests only.
    static void ResetForTests();
};

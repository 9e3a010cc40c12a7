#pragma once

// Server and session handles carry a key (the CRC-32 of a name) instead of
// an object; shared by the network, server and session families.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

namespace ScriptAPINetwork {

// The key a handle of that kind carries; 0 for nil, other types, handles
// that do not resolve and handles of other kinds. Nothing is reported: a
// missing server or session is a valid argument.
inline u32 KeyOf(const OVXX::AIVariable& value, u32 kind) {
    if (value.type != OVXX::AIVariable::kTypeHandle) {
        return 0;
    }
    const AIModelManager* manager = AIModelManager::GetCurrent();
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    if (entry == nullptr || (entry->kind & AIModelManager::kHandleKindMask) != kind) {
        return 0;
    }
    return static_cast<u32>(entry->sessionId);
}

// A new handle of that kind carrying the key; nil for key 0 or without a
// handle table.
inline void PutKey(ScriptAPIResults& out, u32 kind, u32 key) {
    AIModelManager* manager = AIModelManager::GetCurrent();
    if (key == 0 || manager == nullptr) {
        out.Nil();
        return;
    }
    const i32 handle = kind == AIModelManager::kHandleSession
                           ? manager->CreateSessionHandle(key)
                           : manager->CreateHandle(kind, reinterpret_cast<void*>(static_cast<uintptr_t>(key)), false);
    out.Value(OVXX::AIVariable::MakeHandle(static_cast<u32>(handle)));
}

}  // namespace ScriptAPINetwork

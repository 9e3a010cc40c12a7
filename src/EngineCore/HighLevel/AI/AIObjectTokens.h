#pragma once

// AIObjectTokens: process-local 32-bit names of live objects, carried by AI
// messages and HUD action programs in place of pointers.
//
// A token is a slot index plus one in the low 20 bits and the slot's
// generation in the high 12 bits; 0 is no object. Objects register when they
// are constructed and unregister when destroyed, so a token kept past its
// object resolves to null. Tokens never leave the process: the message queue
// zeroes those that arrive from peers. Main thread only.
//
// Each entry keeps an untyped pointer and its kind (the handle kinds: scene
// objects, users, HUD components, actions and timers); a token resolves only
// as the kind it was registered with. The message queue resolves objects
// only.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;

class AIObjectTokens {
public:
    static constexpr u32 kIndexBits = 20;
    static constexpr u32 kMaxObjects = (1u << kIndexBits) - 1;

    enum Kind : u8 {
        kKindNone = 0,
        kKindObject = 2,
        kKindUser = 3,
        kKindHUDComponent = 5,
        kKindHUDAction = 6,
        kKindHUDTimer = 7,
    };

    // A scene object's new token; see RegisterAs.
    static u32 Register(Object* object) { return RegisterAs(object, kKindObject); }
    // The pointer's new token; 0 (and an error line) when no slot can be
    // had. Registering a pointer twice gives its existing token.
    static u32 RegisterAs(void* pointer, u8 kind);
    // Frees the pointer's slot; unknown pointers are ignored.
    static void Unregister(const void* pointer);
    // The live scene object the token names, else null.
    static Object* Resolve(u32 token) { return static_cast<Object*>(ResolveAs(token, kKindObject)); }
    // The live pointer the token names when it was registered as that
    // kind; null for 0, stale, unknown or other-kind tokens.
    static void* ResolveAs(u32 token, u8 kind);
    // The kind of a live token, kKindNone otherwise.
    static u8 GetKind(u32 token);
    // The pointer's token, 0 when it is not registered (or null).
    static u32 Find(const void* pointer);
    static u32 GetCount();
};

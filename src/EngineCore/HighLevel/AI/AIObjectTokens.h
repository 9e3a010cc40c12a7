#pragma once

// AIObjectTokens: process-local 32-bit names of live objects, carried by AI
// messages in place of pointers.
//
// A token is a slot index plus one in the low 20 bits and the slot's
// generation in the high 12 bits; 0 is no object. Objects register when they
// are constructed and unregister when destroyed, so a token kept past its
// object resolves to null. Tokens never leave the process: the message queue
// zeroes those that arrive from peers. Main thread only.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;

class AIObjectTokens {
public:
    static constexpr u32 kIndexBits = 20;
    static constexpr u32 kMaxObjects = (1u << kIndexBits) - 1;

    // The object's new token; 0 (and an error line) when no slot can be had.
    // Registering an object twice gives its existing token.
    static u32 Register(Object* object);
    // Frees the object's slot; unknown objects are ignored.
    static void Unregister(const Object* object);
    // The live object the token names, else null.
    static Object* Resolve(u32 token);
    // The object's token, 0 when it is not registered (or null).
    static u32 Find(const Object* object);
    static u32 GetCount();
};

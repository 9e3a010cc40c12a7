#pragma once

// NetworkInfo: the kernel's network state, read and written by the network
// code and the network script functions.

#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class NetworkInfo {
public:
    static constexpr u32 kStatusDisconnected = 0;
    static constexpr u32 kStatusConnecting = 1;

    // Known servers by the CRC-32 of their name; the records belong to the
    // network code.
    HashTable<u32, void*> servers;
    u32 status = kStatusDisconnected;
    u32 statusWords[2] = {0, 0};
    String environmentServer;
    // Set when a script changes environmentServer; the client reads it.
    u8 environmentServerChanged = 0;
    u8 flags[2] = {0, 0};
};

#pragma once

// NetworkInfo: the kernel's network state, read and written by the network
// code and the network, server and session script functions.
//
// Servers are keyed by the CRC-32 of their name (0 for an empty name) in
// ascending key order; each server's sessions by the CRC-32 of the session
// name, in ascending id order. The records belong to the table.

#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

struct NetworkSession {
    String name;
    u32 userCount = 0;
};

class NetworkServer {
public:
    NetworkServer() = default;
    ~NetworkServer();
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    // The session of that id, or null.
    NetworkSession* FindSession(u32 id) const;
    // Inserts an empty session (user count 0) at its sorted place; the
    // existing one when the id is known; null when out of memory.
    NetworkSession* AddSession(u32 id, const char* name);
    void ClearSessions();

    String name;
    SortedHashTable<u32, NetworkSession*, kMemoryTagNetwork> sessions;
};

class NetworkInfo {
public:
    static constexpr u32 kStatusDisconnected = 0;
    static constexpr u32 kStatusConnecting = 1;
    // Session states.
    static constexpr u32 kSessionNone = 0;
    static constexpr u32 kSessionRequested = 1;
    static constexpr u32 kSessionConnected = 2;

    NetworkInfo() = default;
    ~NetworkInfo();
    NetworkInfo(const NetworkInfo&) = delete;
    NetworkInfo& operator=(const NetworkInfo&) = delete;

    // The key of a server or session name: its CRC-32, 0 for none or "".
    static u32 KeyOf(const char* name);

    // The server of that key, or null.
    NetworkServer* FindServer(u32 key) const;
    NetworkServer* GetCurrentServerRecord() const { return FindServer(currentServer); }
    // Inserts an empty server named name at its sorted place; the existing
    // one when the key is known; null when out of memory.
    NetworkServer* AddServer(u32 key, const char* name);
    void ClearServers();
    // What the network layer does when it resets: no servers, no current
    // server, status, information, session id or session state.
    void Reset();

    SortedHashTable<u32, NetworkServer*, kMemoryTagNetwork> servers;
    u32 status = kStatusDisconnected;
    String environmentServer;
    // Set when a script changes environmentServer; the client reads it.
    u8 environmentServerChanged = 0;
    u8 flags[2] = {0, 0};

    // The current server (0 none), its status and the two values the
    // network layer reports about it.
    u32 currentServer = 0;
    u32 currentServerStatus = 0;
    float serverInfo[2] = {0.0f, 0.0f};
    // The current session (0 none), its state and name.
    u32 sessionId = 0;
    u32 sessionState = kSessionNone;
    String sessionName;
};

#pragma once

// NetworkRecord and HostTable: the client's network environment. Game
// servers and web hosts are keyed by the CRC-32 of their name; a web host's
// record carries the cookie text sent to that host (in extra).

#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

using NetworkSessionTable = SortedHashTable<u32, NetworkSession, kMemoryTagNetwork>;

class NetworkRecord {
public:
    static constexpr i32 kNoPort = -1;

    NetworkRecord() = default;

    u32 key = 0;  // CRC-32 of the name, written when the record is stored
    String host;  // address without port
    i32 port = kNoPort;
    String extra;  // a server's session attribute, or a web host's cookies
    String name;   // display name of a game server
    NetworkSessionTable sessions;
    float infoA = 0.0f;  // last round-trip time, seconds
    float infoB = 0.0f;  // its running mean
};

using NetworkRecordTable = SortedHashTable<u32, NetworkRecord, kMemoryTagNetwork>;

class HostTable {
public:
    HostTable() = default;
    HostTable(const HostTable&) = delete;
    HostTable& operator=(const HostTable&) = delete;

    // Host records. Pointers stay valid until the next record is added.
    NetworkRecord* Find(const String& name);
    // The record of the host, created when absent, with its host and extra
    // text replaced; null when it cannot be stored.
    NetworkRecord* Add(const String& name, const String& extra);
    NetworkRecord* FindRecord(u32 key);
    u32 GetRecordCount() const { return hosts.GetCount(); }
    // Records in key order; null past the end.
    NetworkRecord* GetRecordAt(u32 index);

    // The host record of a server key, created when absent; null while the
    // key is 0.
    NetworkRecord* GetEnvServerRecord() { return GetServerRecord(envServerKey); }
    NetworkRecord* GetAuthServerRecord() { return GetServerRecord(authServerKey); }
    NetworkRecord* GetDataServerRecord() { return GetServerRecord(dataServerKey); }

    // The game server of a key, created when absent.
    NetworkRecord* FindOrAddServer(u32 key);
    NetworkRecord* FindServer(u32 key);
    void ClearServers() { servers.Clear(true); }
    // Every field zeroed and both tables emptied (cookies too).
    void Clear();

    NetworkRecordTable servers;
    NetworkRecordTable hosts;
    u32 envServerKey = 0;
    u32 authServerKey = 0;
    u32 dataServerKey = 0;
    i32 requestState = 0;  // 0 idle, 1 outstanding, 2 known, 3 search finished
    u32 currentServerKey = 0;
    i32 serverState = 0;  // 0 none, 1 connecting, 2 connected
    u32 sessionKey = 0;
    i32 sessionState = 0;  // 0 none, 1 requested, 2 joined

private:
    NetworkRecord* GetServerRecord(u32 key);
    // The record of the key, inserted with its key set when absent.
    static NetworkRecord* FindOrInsert(NetworkRecordTable& table, u32 key);
};

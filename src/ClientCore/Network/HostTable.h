#pragma once

// NetworkRecord and HostTable: the network code's records of hosts and
// servers. Host records are keyed by the CRC-32 of the host name and carry
// the cookie text sent to that host; server records are found by the keys
// of the environment, authentication and data servers.

#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

struct NetworkValue {
    String text;
    u32 word = 0;
};

class NetworkRecord {
public:
    static constexpr i32 kNoPort = -1;

    NetworkRecord() = default;

    u32 key = 0;  // CRC-32 of the name, written when the record is stored
    String name;
    i32 port = kNoPort;
    String text;  // cookies of a host, or the configured value of a server
    String secondText;
    SortedHashTable<u32, NetworkValue, kMemoryTagNetwork> values;
    float floats[2] = {0.0f, 0.0f};
    u32 word = 0;
};

using NetworkRecordTable = SortedHashTable<u32, NetworkRecord, kMemoryTagNetwork>;

class HostTable {
public:
    HostTable() = default;
    HostTable(const HostTable&) = delete;
    HostTable& operator=(const HostTable&) = delete;

    // Host records. Pointers stay valid until the next record is added.
    NetworkRecord* Find(const String& name);
    // The record of the name, created when absent, with its name and text
    // replaced; null when it cannot be stored.
    NetworkRecord* Add(const String& name, const String& text);
    NetworkRecord* FindRecord(u32 key);
    u32 GetRecordCount() const { return hostRecords.GetCount(); }
    // Records in key order; null past the end.
    NetworkRecord* GetRecordAt(u32 index);

    // The record of a server key, created when absent; null while the key
    // is 0.
    NetworkRecord* GetCurrentServerRecord() { return GetServerRecord(environmentServerKey); }
    NetworkRecord* GetAuthServerRecord() { return GetServerRecord(authServerKey); }
    NetworkRecord* GetFileServerRecord() { return GetServerRecord(dataServerKey); }

    NetworkRecordTable environmentRecords;
    NetworkRecordTable hostRecords;
    u32 environmentServerKey = 0;
    u32 authServerKey = 0;
    u32 dataServerKey = 0;
    // Connection state kept for the network manager.
    u32 environmentWord = 0;
    u32 connectionRecordKey = 0;
    u32 connectionState = 0;
    u32 stateWords[2] = {0, 0};

private:
    NetworkRecord* GetServerRecord(u32 key);
    // The record of the key, inserted with its key set when absent.
    NetworkRecord* FindOrInsert(u32 key);
};

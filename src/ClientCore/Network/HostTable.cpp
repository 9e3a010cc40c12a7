/*
 * Finds and creates network records in two tables, servers and hosts, both keyed by a 32-bit
 * number. Web hosts are looked up by hashing their name, while server callers bring the key
 * themselves. Insertion into either table goes through FindOrInsert.
 */
#include "ClientCore/Network/HostTable.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"

namespace {

// The CRC-32 of the name's text.
u32 NameKey(const String& name) {
    return CRC32::Compute(name.GetTextLength(), name.GetText(), 0);
}

}  // namespace

NetworkRecord* HostTable::Find(const String& name) {
    return FindRecord(NameKey(name));
}

NetworkRecord* HostTable::FindRecord(u32 key) {
    u32 index = 0;
    return hosts.Find(key, &index) ? &hosts.GetValueAt(index) : nullptr;
}

NetworkRecord* HostTable::GetRecordAt(u32 index) {
    return index < hosts.GetCount() ? &hosts.GetValueAt(index) : nullptr;
}

NetworkRecord* HostTable::FindServer(u32 key) {
    u32 index = 0;
    return servers.Find(key, &index) ? &servers.GetValueAt(index) : nullptr;
}

NetworkRecord* HostTable::FindOrAddServer(u32 key) {
    return FindOrInsert(servers, key);
}

NetworkRecord* HostTable::FindOrInsert(NetworkRecordTable& table, u32 key) {
    u32 index = 0;
    if (!table.Find(key, &index)) {
        // The second Find is needed to learn the index at which Add placed the new record.
        if (!table.Add(key, NetworkRecord()) || !table.Find(key, &index)) {
            Log::Warning(0, "Not enough memory to add a network host record");
            return nullptr;
        }
    }
    NetworkRecord* record = &table.GetValueAt(index);
    record->key = key;
    return record;
}

// Cookies belong to the exact host: a new host never takes the text of
// another one that shares its domain part.
NetworkRecord* HostTable::Add(const String& name, const String& extra) {
    // For a known host the record is reused: host and extra are replaced, its port and sessions
    // stay.
    NetworkRecord* record = FindOrInsert(hosts, NameKey(name));
    if (record != nullptr) {
        record->host.Set(name);
        record->extra.Set(extra);
    }
    return record;
}

NetworkRecord* HostTable::GetServerRecord(u32 key) {
    // Key 0 means no server is set, so no record is created for it. The lookup uses hosts, not
    // servers.
    return key != 0 ? FindOrInsert(hosts, key) : nullptr;
}

void HostTable::Clear() {
    servers.Clear(true);
    hosts.Clear(true);
    // The keys go together with the tables: a leftover key would make its getter create an empty
    // record again.
    envServerKey = 0;
    authServerKey = 0;
    dataServerKey = 0;
    requestState = 0;
    currentServerKey = 0;
    serverState = 0;
    sessionKey = 0;
    sessionState = 0;
}

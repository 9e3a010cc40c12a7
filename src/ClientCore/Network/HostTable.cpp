#include "ClientCore/Network/HostTable.h"

#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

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
    return hostRecords.Find(key, &index) ? &hostRecords.GetValueAt(index) : nullptr;
}

NetworkRecord* HostTable::GetRecordAt(u32 index) {
    return index < hostRecords.GetCount() ? &hostRecords.GetValueAt(index) : nullptr;
}

NetworkRecord* HostTable::FindOrInsert(u32 key) {
    u32 index = 0;
    if (!hostRecords.Find(key, &index)) {
        if (!hostRecords.Add(key, NetworkRecord()) || !hostRecords.Find(key, &index)) {
            Log::Warning(0, "Not enough memory to add a network host record");
            return nullptr;
        }
    }
    NetworkRecord* record = &hostRecords.GetValueAt(index);
    record->key = key;
    return record;
}

// Cookies belong to the exact host: a new host never takes the text of
// another one that shares its domain part.
NetworkRecord* HostTable::Add(const String& name, const String& text) {
    NetworkRecord* record = FindOrInsert(NameKey(name));
    if (record != nullptr) {
        record->name.Set(name);
        record->text.Set(text);
    }
    return record;
}

NetworkRecord* HostTable::GetServerRecord(u32 key) {
    return key != 0 ? FindOrInsert(key) : nullptr;
}

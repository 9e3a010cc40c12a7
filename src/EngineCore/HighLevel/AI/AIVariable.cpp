#include "EngineCore/HighLevel/AI/AIVariable.h"

#include <bit>
#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/LowLevel/Core/StringManager.h"

// [SECTION] Content

namespace {

void ClearItems(AIVariableArray* table) {
    for (u32 i = 0; i < table->GetCount(); ++i) {
        (*table)[i].SetType(AIVariable::kTypeNil);
    }
    table->Clear(false);
}

void ClearValues(AIVariableHashTable* hashTable) {
    for (u32 i = 0; i < hashTable->GetCount(); ++i) {
        hashTable->GetValueAt(i).SetType(AIVariable::kTypeNil);
    }
    hashTable->Clear(true);
}

// Appends deep copies of items; false when the table cannot grow.
bool AppendCopies(AIVariableArray* table, const AIVariable* items, u32 count) {
    if (!table->Reserve(table->GetCount() + count)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        const i32 index = table->Add(AIVariable());
        (*table)[static_cast<u32>(index)].CopyFrom(items[i]);
    }
    return true;
}

void CopyEntries(AIVariableHashTable* to, const AIVariableHashTable& from) {
    for (u32 i = 0; i < from.GetCount(); ++i) {
        if (!to->Add(from.GetKeyAt(i), AIVariable())) {
            continue;
        }
        u32 index = 0;
        if (to->Find(from.GetKeyAt(i), &index)) {
            to->GetValueAt(index).CopyFrom(from.GetValueAt(i));
        }
    }
}

}  // namespace

void AIVariable::SetType(u8 newType) {
    if (type == newType) {
        return;
    }
    switch (type) {
        case kTypeString:
            if (a != 0 && string != nullptr) {
                StringManager::GetInstance().Free(a, &string);
            }
            break;
        case kTypeTable:
            if (table != nullptr) {
                ClearItems(table);
                MEM_DELETE(table);
            }
            break;
        case kTypeHashTable:
            if (hashTable != nullptr) {
                ClearValues(hashTable);
                MEM_DELETE(hashTable);
            }
            break;
        case kTypeXML:
            if (xml != nullptr && AIXMLLink::Get() != nullptr) {
                AIXMLLink::Get()->DeleteDocument(xml);
            }
            break;
        default:
            break;
    }
    type = newType;
    a = 0;
    string = nullptr;
    switch (newType) {
        case kTypeTable:
            table = MEM_NEW(kMemoryTagAI, AIVariableArray);
            break;
        case kTypeHashTable:
            hashTable = MEM_NEW(kMemoryTagAI, AIVariableHashTable);
            break;
        case kTypeXML:
            xml = AIXMLLink::Get() != nullptr ? AIXMLLink::Get()->NewDocument() : nullptr;
            break;
        default:
            break;
    }
}

float AIVariable::GetNumber() const {
    return std::bit_cast<float>(a);
}

void AIVariable::SetNumber(float value) {
    SetType(kTypeNumber);
    a = std::bit_cast<u32>(value);
}

void AIVariable::SetBoolean(bool value) {
    SetType(kTypeBoolean);
    a = value ? 1u : 0u;
}

void AIVariable::SetString(const String& text) {
    SetType(kTypeString);
    const u32 length = text.GetLength() == 1 ? 0 : text.GetLength();
    if (length != a) {
        if (a != 0 && string != nullptr) {
            StringManager::GetInstance().Free(a, &string);
        }
        a = 0;
        string = nullptr;
        if (length != 0) {
            string = static_cast<char*>(StringManager::GetInstance().Alloc(length));
            a = string != nullptr ? length : 0;
        }
    }
    if (a != 0) {
        // The source may be shorter than its length claims only if corrupt;
        // copy its text and always end with the NUL.
        const char* source = text.GetText();
        const size_t count = strnlen(source, a - 1);
        std::memcpy(string, source, count);
        std::memset(string + count, 0, a - count);
    }
}

// [SECTION] Objects

void AIVariable::SetObject(const Object* object) {
    SetType(kTypeObject);
    AIGameLink* link = AIGameLink::Get();
    if (object == nullptr || link == nullptr) {
        a = 0;
        b = 0;
        return;
    }
    a = link->GetObjectSceneID(object);
    b = link->GetObjectID(object);
}

Object* AIVariable::GetObject() const {
    if (type != kTypeObject || b == 0) {
        return nullptr;
    }
    AIGameLink* link = AIGameLink::Get();
    if (link == nullptr) {
        return nullptr;
    }
    Object* object = link->FindObject(b, a);
    if (object == nullptr || link->IsObjectBeingDestroyed(object)) {
        return nullptr;
    }
    return object;
}

void AIVariable::ClearObjectReference(const Object* object) {
    AIGameLink* link = AIGameLink::Get();
    if (object == nullptr || link == nullptr) {
        return;
    }
    switch (type) {
        case kTypeObject: {
            const u32 id = link->GetObjectID(object);
            if (b != id) {
                break;
            }
            const u32 sceneId = link->GetObjectSceneID(object);
            if ((id & kOutsideSceneIDBit) != 0 || (sceneId != 0 && sceneId == a)) {
                a = 0;
                b = 0;
            }
            break;
        }
        case kTypeTable:
            for (u32 i = 0; table != nullptr && i < table->GetCount(); ++i) {
                (*table)[i].ClearObjectReference(object);
            }
            break;
        case kTypeHashTable:
            for (u32 i = 0; hashTable != nullptr && i < hashTable->GetCount(); ++i) {
                hashTable->GetValueAt(i).ClearObjectReference(object);
            }
            break;
        default:
            break;
    }
}

// [SECTION] Copies
//
// Each copy is built in a fresh variable first and then takes this one's
// place, so a source nested inside this variable stays valid while it is
// read.

AIVariable& AIVariable::CopyFrom(const AIVariable& source) {
    if (&source == this) {
        return *this;
    }
    AIVariable copy;
    copy.SetType(source.type);
    switch (source.type) {
        case kTypeNumber:
        case kTypeBoolean:
            copy.a = source.a;
            break;
        case kTypeString: {
            String text;
            text.SetText(source.GetString());
            copy.SetString(text);
            break;
        }
        case kTypeTable:
            if (copy.table != nullptr && source.table != nullptr) {
                AppendCopies(copy.table, source.table->GetItems(), source.table->GetCount());
            }
            break;
        case kTypeObject:
            copy.SetObject(source.GetObject());
            break;
        case kTypeHashTable:
            if (copy.hashTable != nullptr && source.hashTable != nullptr) {
                CopyEntries(copy.hashTable, *source.hashTable);
            }
            break;
        case kTypeXML:
            copy.SetXML(source.xml);
            break;
        default:
            break;
    }
    SetType(kTypeNil);
    *this = copy;
    return *this;
}

void AIVariable::SetTableCopy(const AIVariableArray& items) {
    AIVariable copy;
    copy.SetType(kTypeTable);
    if (copy.table != nullptr) {
        AppendCopies(copy.table, items.GetItems(), items.GetCount());
    }
    SetType(kTypeNil);
    *this = copy;
}

void AIVariable::SetHashTable(const AIVariableHashTable& source) {
    AIVariable copy;
    copy.SetType(kTypeHashTable);
    if (copy.hashTable != nullptr) {
        CopyEntries(copy.hashTable, source);
    }
    SetType(kTypeNil);
    *this = copy;
}

void AIVariable::SetXML(const XMLObject* source) {
    SetType(kTypeXML);
    AIXMLLink* link = AIXMLLink::Get();
    if (xml != nullptr && source != nullptr && source != xml && link != nullptr) {
        link->CopyDocument(xml, source);
    }
}

// AIVariable: engine script values, their tables and objects, copies and
// saved form.
//
// [SECTION] Content
// [SECTION] Objects
// [SECTION] Copies
// [SECTION] Saved form

#include "EngineCore/HighLevel/AI/AIVariable.h"

#include <bit>
#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/StringManager.h"

// [SECTION] Content

namespace {

// Variables have no destructor, so dropping the items alone would leak their strings and nested
// containers. Setting each to nil first frees them, recursively through SetType.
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
    // Each item is added as nil and then filled by CopyFrom; adding the source item itself would
    // copy its pointers and give one block two owners.
    for (u32 i = 0; i < count; ++i) {
        const i32 index = table->Add(AIVariable());
        (*table)[static_cast<u32>(index)].CopyFrom(items[i]);
    }
    return true;
}

void CopyEntries(AIVariableHashTable* to, const AIVariableHashTable& from) {
    for (u32 i = 0; i < from.GetCount(); ++i) {
        // Add reports only success, so the entry's position has to be looked up before its value
        // can be filled in. A key that cannot be added is skipped and the rest still copied.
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

// Every change of content goes through here. Because an unchanged type returns at once,
// SetType(kTypeTable) on a table keeps its items; callers that need an empty container set nil
// first.
void AIVariable::SetType(u8 newType) {
    if (type == newType) {
        return;
    }
    switch (type) {
        case kTypeString:
            if (a != 0 && string != nullptr) {
                // StringManager is given the size along with the pointer, so a must still hold the
                // allocated byte count, NUL included, when the string is freed.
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
    // Clearing the widest union member also clears b, so an object variable starts out as no
    // object and a container stays null if its allocation fails.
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

void AIVariable::SetNumber(float value) {
    SetType(kTypeNumber);
    // The float is kept as its bit pattern, not converted: 1.0 is stored as 0x3F800000.
    a = std::bit_cast<u32>(value);
}

void AIVariable::SetBoolean(bool value) {
    SetType(kTypeBoolean);
    a = value ? 1u : 0u;
}

void AIVariable::SetString(const String& text) {
    SetType(kTypeString);
    // Lengths count the NUL, so "abc" has 4 and a length of 1 means empty text, which is stored as
    // 0 with no block.
    const u32 length = text.GetLength() == 1 ? 0 : text.GetLength();
    // A block of the right size is reused; otherwise it is replaced. If the allocation fails, a
    // stays 0 and the variable becomes the empty string rather than claiming bytes it lacks.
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
    // Only the two ids are kept, not the pointer, so the variable does not keep the object alive
    // and may outlast it; GetObject looks the pair up again.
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
            // An id with the outside-scene bit is enough by itself, while other ids must also
            // agree on a non-zero scene. For an object with id 7 in scene 3, a variable holding a
            // = 3, b = 7 is cleared and one holding a = 4, b = 7 is left alone.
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

namespace {

constexpr u32 kLogCategory = 5;
// Nesting of the copy under way on this thread, and whether it has warned.
thread_local u32 tCopyDepth = 0;
thread_local bool tCopyWarned = false;

}  // namespace

// Copies through a fresh variable, recursing by way of AppendCopies and CopyEntries. The nesting
// count lives outside the call because those helpers pass no depth along.
AIVariable& AIVariable::CopyFrom(const AIVariable& source) {
    if (&source == this) {
        return *this;
    }
    const bool nests = source.type == kTypeTable || source.type == kTypeHashTable;
    // A count of 0 means an outermost copy is starting, so the warning is rearmed here and appears
    // at most once per outermost copy, however many tables are too deep.
    if (tCopyDepth == 0) {
        tCopyWarned = false;
    }
    // The outermost table sees 0, so 32 nested levels are copied and a table at the 33rd becomes
    // nil, though its flags and status are still kept.
    if (nests && tCopyDepth >= kMaxLoadDepth) {
        if (!tCopyWarned) {
            Log::WarningF(kLogCategory, "AIVariable: tables nested deeper than %u copied as nil", kMaxLoadDepth);
            tCopyWarned = true;
        }
        SetType(kTypeNil);
        flags = source.flags;
        status = source.status;
        return *this;
    }
    if (nests) {
        ++tCopyDepth;
    }
    AIVariable copy;
    copy.SetType(source.type);
    copy.flags = source.flags;
    copy.status = source.status;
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
    // The count must go down on the same condition that raised it, and no path may return in
    // between, or later copies on this thread would start too deep.
    if (nests) {
        --tCopyDepth;
    }
    // Freeing the old content may free the source as well, so nothing may be read from it after
    // this. The plain assignment then hands over copy's pointers; copy has no destructor, so they
    // are not freed twice.
    SetType(kTypeNil);
    *this = copy;
    return *this;
}

void AIVariable::SetTableCopy(const AIVariableArray& items) {
    // The items may belong to this variable's own table, so they are copied before that table is
    // released.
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
    // A document is not copied onto itself, and a null source leaves the document as it was. An
    // xml variable that already has a document keeps it and has its content copied over.
    if (xml != nullptr && source != nullptr && source != xml && link != nullptr) {
        link->CopyDocument(xml, source);
    }
}

// [SECTION] Saved form

namespace {

// A table item takes at least its chunk size and its type byte.
constexpr u32 kMinItemSize = 5;

bool WriteText(File& file, const char* text, u32 length) {
    return file.WriteUInt32(length) && file.WriteData(text, 1, length);
}

// Reads a u32 count of bytes and the bytes, all before end; the text gets a
// NUL. False (nothing allocated) on truncation or no memory.
bool ReadText(File& file, u32 end, char** text, u32* length) {
    *text = nullptr;
    *length = 0;
    // The order of the tests matters: the subtraction is unsigned and would wrap to a huge value
    // if the position were already past end.
    const u32 position = file.GetPosition();
    if (end < position || end - position < 4) {
        return false;
    }
    const u32 count = file.ReadUInt32();
    if (count > end - file.GetPosition()) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    // The count was checked against the bytes left, so adding one for the NUL cannot wrap. The
    // length handed back includes the NUL, as a does for strings: 3 saved bytes give 4.
    char* storage = static_cast<char*>(StringManager::GetInstance().Alloc(count + 1));
    if (storage == nullptr) {
        return false;
    }
    file.ReadData(storage, 1, count);
    storage[count] = '\0';
    *text = storage;
    *length = count + 1;
    return true;
}

// Absolute names, "..", NUL and backslashes could leave the resource folders.
bool IsSafeTemplateName(const char* name, u32 count) {
    // The second character is tested for a colon to catch drive prefixes such as "C:x".
    if (count == 0 || name[0] == '/' || (count >= 2 && name[1] == ':')) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        // Two dots in a row are refused anywhere, so "a..b" fails as well as "../a", while a
        // single dot as in "menu.xml" passes.
        if (name[i] == '\0' || name[i] == '\\' || (name[i] == '.' && i + 1 < count && name[i + 1] == '.')) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Leaves go out in one write each: a File write costs far more than a few
// bytes of copying.
bool AIVariable::Save(File& file) const {
    // The type byte and up to four bytes of payload share this buffer, so a number takes 5 bytes
    // and a boolean 2. Flags and status are not written.
    u8 head[5] = {type, 0, 0, 0, 0};
    bool ok = true;
    switch (type) {
        case kTypeNumber:
            WriteU32LE(head + 1, a);
            return file.WriteData(head, 1, 5);
        case kTypeString: {
            // The NUL is not saved: a string with a = 4 writes a count of 3. For the empty string
            // GetString gives "", so the pointer passed is valid even with no bytes to write.
            const u32 length = a != 0 ? a - 1 : 0;
            WriteU32LE(head + 1, length);
            return file.WriteData(head, 1, 5) && file.WriteData(GetString(), 1, length);
        }
        case kTypeBoolean:
            head[1] = GetBoolean() ? 1 : 0;
            return file.WriteData(head, 1, 2);
        case kTypeTable: {
            const u32 count = table != nullptr ? table->GetCount() : 0;
            WriteU32LE(head + 1, count);
            ok = file.WriteData(head, 1, 5);
            // The chunk around each item carries its size, which lets LoadTable bound the item and
            // skip what it leaves unread. Three booleans make 5 + 3 * (4 + 2) = 23 bytes.
            for (u32 i = 0; ok && i < count; ++i) {
                ok = file.BeginWriteChunk() && (*table)[i].Save(file) && file.EndWriteChunk();
            }
            return ok;
        }
        case kTypeXML: {
            String text;
            AIXMLLink* link = AIXMLLink::Get();
            // The template name is preferred; the full text is produced only when there is no
            // name, and if that fails too an empty string is saved.
            if (xml != nullptr && link != nullptr && !link->GetTemplateName(xml, &text) && !link->ToText(xml, &text)) {
                text.Clear();
            }
            return file.WriteUInt8(type) && WriteText(file, text.GetText(), text.GetTextLength());
        }
        default:
            // Objects and hashtables save just their type, so they load back as no object and an
            // empty hashtable.
            return file.WriteUInt8(type);
    }
}

bool AIVariable::Load(File& file) {
    return LoadWithin(file, file.GetBuffer().GetSize(), 0);
}

// Reads one value that must lie before end, an absolute file position. Depth is the number of
// tables around the value, 0 for the outermost.
bool AIVariable::LoadWithin(File& file, u32 end, u32 depth) {
    // Going through nil matters when the saved type equals the current one: SetType would
    // otherwise keep the old content, and ReadText would overwrite a string pointer that was never
    // freed.
    SetType(kTypeNil);
    const u32 position = file.GetPosition();
    if (position >= end) {
        Log::ErrorF(kLogCategory, "AIVariable: truncated value at byte %u", position);
        return false;
    }
    const u8 savedType = file.ReadUInt8();
    if (savedType == kTypeTable && depth >= kMaxLoadDepth) {
        Log::ErrorF(kLogCategory, "AIVariable: tables nested deeper than %u at byte %u", kMaxLoadDepth, position);
        return false;
    }
    SetType(savedType);
    bool ok = true;
    switch (savedType) {
        case kTypeNumber:
        case kTypeBoolean: {
            const u32 size = savedType == kTypeNumber ? 4 : 1;
            // The position was below end before the single type byte was read, so it is at most
            // end now and the subtraction cannot wrap.
            ok = end - file.GetPosition() >= size;
            if (ok && savedType == kTypeNumber) {
                SetNumber(file.ReadFloat());
            } else if (ok) {
                SetBoolean(file.ReadUInt8() != 0);
            }
            break;
        }
        case kTypeString:
            // Reads straight into the variable's own fields. On failure they are left null and 0,
            // which is a valid empty string.
            ok = ReadText(file, end, &string, &a);
            break;
        case kTypeTable:
            return LoadTable(file, end, depth);
        case kTypeXML:
            return LoadXML(file, end);
        default:
            break;
    }
    if (!ok) {
        Log::ErrorF(kLogCategory, "AIVariable: truncated value of type %u at byte %u", savedType, position);
    }
    return ok;
}

bool AIVariable::LoadTable(File& file, u32 end, u32 depth) {
    const u32 position = file.GetPosition();
    if (end - position < 4) {
        Log::ErrorF(kLogCategory, "AIVariable: truncated table at byte %u", position);
        return false;
    }
    const u32 count = file.ReadUInt32();
    // Checked before Reserve so that a bogus count cannot ask for a huge allocation. With 23 bytes
    // left, at most 4 items are accepted.
    if (count > (end - file.GetPosition()) / kMinItemSize) {
        Log::ErrorF(kLogCategory, "AIVariable: table of %u items in %u bytes at byte %u", count,
                    end - file.GetPosition(), position);
        return false;
    }
    if (table == nullptr || !table->Reserve(count)) {
        Log::ErrorF(kLogCategory, "AIVariable: not enough memory for a table of %u items", count);
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        // The check on the count assumed the smallest items; earlier ones may have been larger, so
        // the room is tested again before each chunk header is read.
        if (end - file.GetPosition() < kMinItemSize) {
            Log::ErrorF(kLogCategory, "AIVariable: truncated table item %u at byte %u", i, file.GetPosition());
            return false;
        }
        file.BeginReadChunk();
        const u32 size = file.GetChunkSize();
        if (size > end - file.GetPosition()) {
            // The chunk is closed on this path too, so every BeginReadChunk has its EndReadChunk.
            file.EndReadChunk();
            Log::ErrorF(kLogCategory, "AIVariable: table item %u of %u bytes overruns its table at byte %u", i, size,
                        file.GetPosition());
            return false;
        }
        // An item reads within its own chunk; what it leaves is skipped.
        const i32 index = table->Add(AIVariable());
        // The item's end is its chunk's end, which keeps a nested table from reading its
        // neighbours. A chunk of size 0 puts the position at end, so the item is refused as
        // truncated; a failed item stays in the table, partly filled.
        const bool loaded = (*table)[static_cast<u32>(index)].LoadWithin(file, file.GetPosition() + size, depth + 1);
        file.EndReadChunk();
        if (!loaded) {
            return false;
        }
    }
    return true;
}

bool AIVariable::LoadXML(File& file, u32 end) {
    char* text = nullptr;
    u32 length = 0;
    const u32 position = file.GetPosition();
    if (!ReadText(file, end, &text, &length)) {
        Log::ErrorF(kLogCategory, "AIVariable: truncated xml value at byte %u", position);
        return false;
    }
    bool ok = true;
    AIXMLLink* link = AIXMLLink::Get();
    // An empty text leaves the new document empty and counts as success, as does having no link or
    // document to fill.
    if (length > 1 && xml != nullptr && link != nullptr) {
        // The text is told to be a document or a template name by what the
        // link will be given: the bytes up to the first NUL.
        const u32 count = length - 1;
        const u32 textLength = static_cast<u32>(strnlen(text, count));
        if (std::memchr(text, '<', textLength) != nullptr) {
            link->Parse(xml, text);
        } else if (!IsSafeTemplateName(text, count)) {
            Log::ErrorF(kLogCategory, "AIVariable: refused xml template name '%s'", text);
            // The failure is recorded instead of returned so that the text is still freed below,
            // with the same length it was allocated with.
            ok = false;
        } else {
            String name;
            name.SetText(text);
            link->CreateFromTemplate(xml, name);
        }
    }
    if (text != nullptr) {
        StringManager::GetInstance().Free(length, &text);
    }
    return ok;
}

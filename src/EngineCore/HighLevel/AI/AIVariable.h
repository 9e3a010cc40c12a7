#pragma once

// AIVariable: the engine's owning script variable (instance variables,
// model defaults, environment variables, message arguments, table and
// hashtable items).
//
//   type             a             union
//   0 nil            0             0
//   1 number         float bits    0
//   2 string         length + NUL  string: exactly `a` bytes from StringManager
//                    (0 for "")    (null for "")
//   3 boolean        low byte 0/1  0
//   4 table          0             table: owned Array of AIVariable
//   5 object         scene id      b: object id (0: no object), not owned
//   6 hashtable      0             hashTable: owned SortedHashTable
//   7 xml            0             xml: owned XMLObject
//
// The struct is plain data: whoever owns a variable sets it to nil before
// dropping it, which frees its content recursively. Containers whose
// allocation failed are null. Objects are resolved again at each use.
//
// Saved form (little-endian): type byte, then by type an f32, a string
// (u32 count + bytes), a byte, a table (u32 count, then each item in a
// chunk: u32 size + the item), or nothing; xml saves its template name or
// its XML text as a string.

#include <bit>

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/OVXX/AIValueType.h"

class File;
class Object;
class XMLObject;
class AIVariable;

using AIVariableArray = Array<AIVariable, kMemoryTagAI>;
using AIVariableHashTable = SortedHashTable<String, AIVariable, kMemoryTagAI>;

class AIVariable {
public:
    // Type codes shared with script values.
    static constexpr u8 kTypeNil = kAIValueNil;
    static constexpr u8 kTypeNumber = kAIValueNumber;
    static constexpr u8 kTypeString = kAIValueString;
    static constexpr u8 kTypeBoolean = kAIValueBoolean;
    static constexpr u8 kTypeTable = kAIValueTable;
    static constexpr u8 kTypeObject = kAIValueObject;
    static constexpr u8 kTypeHashTable = kAIValueHashTable;
    static constexpr u8 kTypeXML = kAIValueXML;

    // Object ids with this bit belong to objects kept outside scenes.
    static constexpr u32 kOutsideSceneIDBit = 0x80000000u;

    u8 type = kTypeNil;
    // Kept beside the value and copied with it: two flag bits of table
    // items, and the storage status of an environment variable (0 in step,
    // 1 not found, 2 loading, 3 saving).
    u8 flags = 0;
    u16 status = 0;
    u32 a = 0;
    union {
        u32 b;
        char* string = nullptr;
        AIVariableArray* table;
        AIVariableHashTable* hashTable;
        XMLObject* xml;
    };

    // Frees the old content and prepares the new type; nothing at all when
    // the type does not change.
    void SetType(u8 newType);

    float GetNumber() const { return std::bit_cast<float>(a); }
    void SetNumber(float value);
    bool GetBoolean() const { return (a & 0xFFu) != 0; }
    void SetBoolean(bool value);
    // The text of a string variable, "" for the empty string.
    const char* GetString() const { return string != nullptr ? string : ""; }
    void SetString(const String& text);

    void SetObject(const Object* object);
    // Null for no object, a missing one or one being destroyed.
    Object* GetObject() const;
    // Turns references to object, here and in nested tables and
    // hashtables, into null references (type stays object).
    void ClearObjectReference(const Object* object);

    // Deep copy; objects are resolved, so a stale reference copies as null.
    AIVariable& CopyFrom(const AIVariable& source);
    void SetTableCopy(const AIVariableArray& items);
    void SetHashTable(const AIVariableHashTable& source);
    void SetXML(const XMLObject* source);

    // Writes the saved form; false when the file cannot take it.
    bool Save(File& file) const;
    // Reads a saved value into this variable, emptied first. The bytes are
    // outside input: counts and lengths are checked against the bytes left
    // (of the enclosing item), tables nest at most kMaxLoadDepth deep, and
    // xml template names that could leave the resource folders are refused.
    // On any fault: an error line, false, and a valid (partial) variable.
    bool Load(File& file);

    static constexpr u32 kMaxLoadDepth = 32;

private:
    bool LoadWithin(File& file, u32 end, u32 depth);
    bool LoadTable(File& file, u32 end, u32 depth);
    bool LoadXML(File& file, u32 end);
};

// The hashtable family: script values by text key behind hashtable
// handles. Keys sort by length, then by byte; a key argument without text
// (nil, a boolean, a handle) is the empty key, which sorts first.
//
// Sections: helpers; lookups; changes; creation and copies.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIValues.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

AIVariableHashTable* HashTableArg(const ScriptAPIArguments& args, u32 index = 0) {
    // A null result is an ordinary case for the callers: the lookups answer with their fallback
    // value and the changes do nothing. The kind constant must belong to the type named in the
    // template argument.
    return args.ObjectOf<AIVariableHashTable>(index, AIModelManager::kHandleHashTable);
}

// The key text; "" for a value without text.
const char* KeyText(const ScriptAPIArguments& args) {
    // The key is argument 1, behind the table's own handle, in every function that goes through
    // here.
    const char* text = args.Text(1);
    return text != nullptr ? text : "";
}

// The key's position, or false.
bool FindKey(const AIVariableHashTable& table, const ScriptAPIArguments& args, u32* index) {
    // The wrapped key lives only for this search. The position may be read only when the result is
    // true; callers that get false must not use it.
    WrappedString key(KeyText(args));
    return table.Find(key.Get(), index);
}

// Empties the table but keeps the table itself, so its handle still names it afterwards. Used by
// empty and twice by copy.
void ClearAll(AIVariableHashTable& table) {
    for (u32 i = 0; i < table.GetCount(); ++i) {
        // Values are cleared while the table still holds them, because after Clear there is no way
        // left to reach them.
        ScriptAPI::ClearItem(&table.GetValueAt(i));
    }
    table.Clear(false);
}

}  // namespace

// [SECTION] lookups

i32 AIAPI::hashtable::isEmpty(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hashtable_isEmpty, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableHashTable* table = HashTableArg(args);
    // A handle that names no table counts as an empty one, so the script gets true and not nil.
    out.Boolean(table == nullptr || table->GetCount() == 0);
    return out.Done();
}

i32 AIAPI::hashtable::getSize(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hashtable_getSize, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableHashTable* table = HashTableArg(args);
    // 0 stands both for an empty table and for no table at all.
    out.Unsigned(table != nullptr ? table->GetCount() : 0);
    return out.Done();
}

i32 AIAPI::hashtable::get(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hashtable_get, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableHashTable* table = HashTableArg(args);
    u32 index = 0;
    // The null test must come first, since FindKey takes the table by reference.
    if (table != nullptr && FindKey(*table, args, &index)) {
        ScriptAPI::PutItem(out, table->GetValueAt(index));
    } else {
        // A missing key reads as nil; contains tells whether the key is there without going
        // through the value.
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::hashtable::getIndex(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hashtable_getIndex, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableHashTable* table = HashTableArg(args);
    u32 index = 0;
    if (table != nullptr && FindKey(*table, args, &index)) {
        // Positions hold only until the keys change. With the keys "b" and "aa", "b" is at 0;
        // adding "a", which is as short but sorts before it, moves "b" to 1.
        out.Unsigned(index);
    } else {
        // Signed, because the not-found answer lies outside the range of positions.
        out.Signed(-1);
    }
    return out.Done();
}

i32 AIAPI::hashtable::getAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hashtable_getAt, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableHashTable* table = HashTableArg(args);
    const u32 index = args.Unsigned(1);
    // Positions run from 0 to the count less one, so an empty table fails this test for every
    // index.
    if (table != nullptr && index < table->GetCount()) {
        ScriptAPI::PutItem(out, table->GetValueAt(index));
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::hashtable::getKeyAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hashtable_getKeyAt, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableHashTable* table = HashTableArg(args);
    const u32 index = args.Unsigned(1);
    if (table != nullptr && index < table->GetCount()) {
        out.EngineText(table->GetKeyAt(index));
    } else {
        // The fallback here is a text, where getAt gives nil, so the script receives a string
        // either way.
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::hashtable::contains(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hashtable_contains, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableHashTable* table = HashTableArg(args);
    u32 index = 0;
    // FindKey needs somewhere to put the position; only its true or false is used.
    out.Boolean(table != nullptr && FindKey(*table, args, &index));
    return out.Done();
}

// [SECTION] changes

i32 AIAPI::hashtable::set(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hashtable_set, argc, arguments);
    AIVariableHashTable* table = HashTableArg(args);
    u32 index = 0;
    // Only a key already present is changed, and an unknown key is ignored. This is the reverse of
    // add, so a script that wants "insert or replace" has to call both.
    if (table != nullptr && FindKey(*table, args, &index)) {
        ScriptAPI::StoreItem(args.Get(2), &table->GetValueAt(index));
    }
    return 0;
}

i32 AIAPI::hashtable::empty(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hashtable_empty, argc, arguments);
    if (AIVariableHashTable* table = HashTableArg(args)) {
        ClearAll(*table);
    }
    return 0;
}

i32 AIAPI::hashtable::add(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hashtable_add, argc, arguments);
    AIVariableHashTable* table = HashTableArg(args);
    u32 index = 0;
    // An existing key keeps its old value; add never overwrites. Returning before the item is made
    // also means there is nothing to release on this path.
    if (table == nullptr || FindKey(*table, args, &index)) {
        return 0;
    }
    // Made before the insertion, so a value naming this table copies it as
    // it was.
    AIVariable item;
    ScriptAPI::MakeItem(args.Get(2), &item);
    WrappedString key(KeyText(args));
    // Once added, the item's contents belong to the table's entry, so the local is left alone.
    // When the insertion fails nobody else holds them, and the change to nil gives them up here.
    if (!table->Add(key.Get(), item)) {
        item.SetType(AIVariable::kTypeNil);
    }
    return 0;
}

i32 AIAPI::hashtable::remove(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hashtable_remove, argc, arguments);
    AIVariableHashTable* table = HashTableArg(args);
    u32 index = 0;
    if (table != nullptr && FindKey(*table, args, &index)) {
        // The value is cleared before its entry goes: after RemoveAt the same index would name the
        // following entry, or none.
        ScriptAPI::ClearItem(&table->GetValueAt(index));
        table->RemoveAt(index);
    }
    return 0;
}

// [SECTION] creation and copies

i32 AIAPI::hashtable::create(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    // Takes no arguments; the new table's handle is the only result.
    ScriptAPI::PutNewContainer<AIVariableHashTable>(out, AIModelManager::kHandleHashTable);
    return out.Done();
}

i32 AIAPI::hashtable::copy(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hashtable_copy, argc, arguments);
    AIVariableHashTable* table = HashTableArg(args, 0);
    const AIVariableHashTable* source = HashTableArg(args, 1);
    // Both handles must resolve before anything is touched, so a bad source leaves the target's
    // contents as they were.
    if (table == nullptr || source == nullptr) {
        return 0;
    }
    // A table copied onto itself ends up empty. It is handled apart so that no temporary copy is
    // made.
    if (table == source) {
        ClearAll(*table);
        return 0;
    }
    // The source may be nested in the table, and freed with its values: the
    // copy is taken first and its values moved in afterwards.
    AIVariable copy;
    copy.SetHashTable(*source);
    ClearAll(*table);
    // The target has been emptied by now, so without a temporary table it simply stays empty.
    if (copy.hashTable != nullptr) {
        for (u32 i = 0; i < copy.hashTable->GetCount(); ++i) {
            AIVariable& value = copy.hashTable->GetValueAt(i);
            if (table->Add(copy.hashTable->GetKeyAt(i), value)) {
                // The table now holds what this entry held. Overwriting the entry with a fresh
                // value keeps the release of the copy below from freeing it a second time; an
                // entry that could not be added keeps its value and goes with the copy.
                value = AIVariable();
            }
        }
    }
    // Releases the temporary table together with the values that were not moved.
    copy.SetType(AIVariable::kTypeNil);
    return 0;
}

// The table family: ordered lists of script values behind table handles.
//
// Sections: helpers; size and items; changes; search and order; ranges;
// creation and copies.

#include <cstring>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIValues.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

// Results a compiled caller has room for.
constexpr u32 kMaxRangeResults = 32;

// Gives null for an argument that is not a usable table handle. The callers below turn that into a
// default answer for queries and into no change for edits, so a bad handle does not stop the
// script.
AIVariableArray* TableArg(const ScriptAPIArguments& args, u32 index = 0) {
    return args.ObjectOf<AIVariableArray>(index, AIModelManager::kHandleTable);
}

// Items are plain records: exchanging them moves ownership, copies nothing.
void SwapItems(AIVariableArray& table, u32 i, u32 j) {
    // These must stay raw record copies. No SetType or StoreItem runs here, so strings and nested
    // containers change slots without being freed or duplicated.
    const AIVariable item = table[i];
    table[i] = table[j];
    table[j] = item;
}

// Releases what the items own before dropping them. Clear(false) alone does not release item
// contents, which copy relies on when it drops records it has already moved.
void ClearAll(AIVariableArray& table) {
    for (u32 i = 0; i < table.GetCount(); ++i) {
        ScriptAPI::ClearItem(&table[i]);
    }
    table.Clear(false);
}

// The item made from value appended at index (index <= size).
void InsertItem(AIVariableArray& table, u32 index, const Value& value) {
    // The item is built completely before the table is touched, so until InsertAt succeeds this
    // local is the sole owner of its contents.
    AIVariable item;
    ScriptAPI::MakeItem(value, &item);
    // On success the record in the table owns the contents and the local must be left alone. On
    // failure nobody else holds them, so setting the type to nil releases them here.
    if (!table.InsertAt(index, item)) {
        item.SetType(AIVariable::kTypeNil);
    }
}

// The type of the script value picks the comparison and the item must have the matching type: the
// number 1 does not match the string "1". The sought object matters just for the default case and
// is resolved once by contains.
bool Matches(const AIVariable& item, const Value& value, const Object* sought) {
    switch (value.type) {
        case Value::kTypeNumber:
            // Plain float equality, so a NaN is not found even in a table that holds one.
            return item.type == AIVariable::kTypeNumber && item.GetNumber() == value.GetNumber();
        case Value::kTypeString: {
            if (item.type != AIVariable::kTypeString) {
                return false;
            }
            const char* text = value.ToString();
            const size_t length = std::strlen(text);
            const size_t itemLength = item.a > 0 ? item.a - 1 : 0;
            // Comparing lengths first keeps memcmp within both texts and stops "ab" from matching
            // the start of "abc".
            return itemLength == length && std::memcmp(item.GetString(), text, length) == 0;
        }
        case Value::kTypeBoolean:
            return item.type == AIVariable::kTypeBoolean && item.GetBoolean() == value.GetBoolean();
        default:
            // A nil value arrives with sought null, so it matches an object item that refers to no
            // object.
            return item.type == AIVariable::kTypeObject && item.GetObject() == sought;
    }
}

}  // namespace

// [SECTION] size and items

i32 AIAPI::table::isEmpty(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::table_isEmpty, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableArray* table = TableArg(args);
    // An invalid handle answers true, in line with getSize, which gives 0 for it.
    out.Boolean(table == nullptr || table->GetCount() == 0);
    return out.Done();
}

i32 AIAPI::table::getSize(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::table_getSize, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableArray* table = TableArg(args);
    out.Unsigned(table != nullptr ? table->GetCount() : 0);
    return out.Done();
}

i32 AIAPI::table::getAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::table_getAt, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableArray* table = TableArg(args);
    const u32 index = args.Unsigned(1);
    // Indices start at 0, so with 3 items 0 to 2 are valid and 3 gives nil.
    if (table != nullptr && index < table->GetCount()) {
        ScriptAPI::PutItem(out, (*table)[index]);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::table::getLast(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::table_getLast, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableArray* table = TableArg(args);
    // The count test must come before the index is formed: on an empty table the unsigned count
    // less one would wrap to the largest u32.
    if (table != nullptr && table->GetCount() > 0) {
        ScriptAPI::PutItem(out, (*table)[table->GetCount() - 1]);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::table::getFirst(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::table_getFirst, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableArray* table = TableArg(args);
    if (table != nullptr && table->GetCount() > 0) {
        ScriptAPI::PutItem(out, (*table)[0]);
    } else {
        out.Nil();
    }
    return out.Done();
}

// [SECTION] changes

i32 AIAPI::table::setAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_setAt, argc, arguments);
    AIVariableArray* table = TableArg(args);
    const u32 index = args.Unsigned(1);
    // Replaces an existing item and does not grow the table: an index equal to the size is ignored
    // here, while insertAt accepts it as an append.
    if (table != nullptr && index < table->GetCount()) {
        ScriptAPI::StoreItem(args.Get(2), &(*table)[index]);
    }
    return 0;
}

i32 AIAPI::table::empty(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_empty, argc, arguments);
    if (AIVariableArray* table = TableArg(args)) {
        ClearAll(*table);
    }
    return 0;
}

i32 AIAPI::table::add(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_add, argc, arguments);
    if (AIVariableArray* table = TableArg(args)) {
        InsertItem(*table, table->GetCount(), args.Get(1));
    }
    return 0;
}

i32 AIAPI::table::removeAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_removeAt, argc, arguments);
    AIVariableArray* table = TableArg(args);
    const u32 index = args.Unsigned(1);
    if (table != nullptr && index < table->GetCount()) {
        // The contents must be released while the item is still in its slot. After RemoveAt this
        // index no longer names it, and what it owned would be lost or another item cleared.
        ScriptAPI::ClearItem(&(*table)[index]);
        table->RemoveAt(index);
    }
    return 0;
}

i32 AIAPI::table::removeLast(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_removeLast, argc, arguments);
    AIVariableArray* table = TableArg(args);
    if (table != nullptr && table->GetCount() > 0) {
        // Same order as in removeAt: release the contents first, then drop the record.
        ScriptAPI::ClearItem(&(*table)[table->GetCount() - 1]);
        table->RemoveLast();
    }
    return 0;
}

i32 AIAPI::table::removeFirst(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_removeFirst, argc, arguments);
    AIVariableArray* table = TableArg(args);
    if (table != nullptr && table->GetCount() > 0) {
        ScriptAPI::ClearItem(&(*table)[0]);
        table->RemoveAt(0);
    }
    return 0;
}

i32 AIAPI::table::insertAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_insertAt, argc, arguments);
    AIVariableArray* table = TableArg(args);
    const u32 index = args.Unsigned(1);
    // The size itself is a valid position: with 3 items, 0 to 3 are accepted and 3 appends.
    if (table != nullptr && index <= table->GetCount()) {
        InsertItem(*table, index, args.Get(2));
    }
    return 0;
}

// [SECTION] search and order

i32 AIAPI::table::contains(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::table_contains, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableArray* table = TableArg(args);
    bool found = false;
    if (table != nullptr) {
        const Value& value = args.Get(1);
        const Object* sought = nullptr;
        // The handle is resolved once, ahead of the scan, and its kind is checked before the cast
        // because the entry's pointer is untyped.
        if (value.type == Value::kTypeHandle) {
            const AIModelManager* manager = AIModelManager::GetCurrent();
            const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
            if (entry != nullptr && (entry->kind & AIModelManager::kHandleKindMask) == AIModelManager::kHandleObject) {
                sought = static_cast<const Object*>(entry->object);
            }
        }
        for (u32 i = 0; !found && i < table->GetCount(); ++i) {
            found = Matches((*table)[i], value, sought);
        }
    }
    out.Boolean(found);
    return out.Done();
}

i32 AIAPI::table::shuffle(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_shuffle, argc, arguments);
    AIVariableArray* table = TableArg(args);
    if (table == nullptr) {
        return 0;
    }
    const u32 n = table->GetCount();
    // Taking a little off keeps the truncated product below n while floats are fine enough. Just
    // below 32 they lie about 0.0000019 apart, so the span stays under 32. For an empty table the
    // span is negative, but the loop does not run.
    const float span = static_cast<float>(n) - 0.000001f;
    for (u32 i = 0; i < n; ++i) {
        // Truncation turns the product into an index: with 10 items a draw of 0.5 gives about
        // 4.9999995 and so index 4. The partner is drawn from the whole table on each pass, not
        // just from the items after i.
        u32 j = static_cast<u32>(span * Random::GetFloat());
        // From 33 items the span rounds to n, and the product can reach it.
        if (j >= n) {
            j = n - 1;
        }
        if (j != i) {
            SwapItems(*table, i, j);
        }
    }
    return 0;
}

i32 AIAPI::table::reverse(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_reverse, argc, arguments);
    if (AIVariableArray* table = TableArg(args)) {
        const u32 n = table->GetCount();
        // Stopping at half matters, since going on would swap the pairs back. With 5 items it
        // swaps 0 with 4 and 1 with 3, and item 2 stays.
        for (u32 i = 0; i < n / 2; ++i) {
            SwapItems(*table, i, n - 1 - i);
        }
    }
    return 0;
}

i32 AIAPI::table::swap(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_swap, argc, arguments);
    AIVariableArray* table = TableArg(args);
    const u32 first = args.Unsigned(1);
    const u32 second = args.Unsigned(2);
    if (table != nullptr && first < table->GetCount() && second < table->GetCount() && first != second) {
        SwapItems(*table, first, second);
    }
    return 0;
}

i32 AIAPI::table::reserve(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::table_reserve, argc, arguments);
    ScriptAPIResults out(results);
    AIVariableArray* table = TableArg(args);
    bool done = false;
    if (table != nullptr) {
        // The argument counts items beyond the present size: 10 items and an argument of 5 ask for
        // room for 15. The sum is taken in 64 bits, since in 32 bits a huge argument would wrap to
        // a small request and seem to succeed.
        const u64 wanted = static_cast<u64>(table->GetCount()) + args.Unsigned(1);
        done = wanted <= table->GetCapacity() || (wanted <= 0xFFFFFFFFu && table->Reserve(static_cast<u32>(wanted)));
    }
    out.Boolean(done);
    return out.Done();
}

// [SECTION] ranges

i32 AIAPI::table::getRangeAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::table_getRangeAt, argc, arguments);
    ScriptAPIResults out(results);
    const AIVariableArray* table = TableArg(args);
    const u32 index = args.Unsigned(1);
    // A bad request returns no results at all, not a nil, unlike getAt.
    if (table == nullptr || index >= table->GetCount() || !args.Get(2).IsNumeric()) {
        return out.Done();
    }
    u32 count = args.Unsigned(2);
    // Index is below the size here, so the subtraction cannot wrap, whereas index + count could.
    // With 10 items, index 7 and count 5 this gives 3.
    count = count < table->GetCount() - index ? count : table->GetCount() - index;
    count = count < kMaxRangeResults ? count : kMaxRangeResults;
    for (u32 i = 0; i < count; ++i) {
        ScriptAPI::PutItem(out, (*table)[index + i]);
    }
    return out.Done();
}

i32 AIAPI::table::setRangeAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_setRangeAt, argc, arguments);
    AIVariableArray* table = TableArg(args);
    const u32 index = args.Unsigned(1);
    if (table == nullptr || index >= table->GetCount()) {
        return 0;
    }
    // Values start at argument 2 and land on consecutive items until either runs out. With 5
    // items, index 3 and three values, items 3 and 4 are written and the third value is dropped.
    for (u32 i = 2; i < args.GetCount() && index + (i - 2) < table->GetCount(); ++i) {
        ScriptAPI::StoreItem(args.Get(i), &(*table)[index + (i - 2)]);
    }
    return 0;
}

// [SECTION] creation and copies

i32 AIAPI::table::create(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    ScriptAPI::PutNewContainer<AIVariableArray>(out, AIModelManager::kHandleTable);
    return out.Done();
}

i32 AIAPI::table::copy(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::table_copy, argc, arguments);
    AIVariableArray* table = TableArg(args, 0);
    const AIVariableArray* source = TableArg(args, 1);
    if (table == nullptr || source == nullptr) {
        return 0;
    }
    // Copying a table onto itself leaves it empty, and returning here avoids building a temporary
    // for nothing.
    if (table == source) {
        ClearAll(*table);
        return 0;
    }
    // The source may be nested in the table, and freed with its items: the
    // copy is taken first and its items moved in afterwards.
    AIVariable copy;
    copy.SetTableCopy(*source);
    ClearAll(*table);
    // Room is reserved up front so that the loop can add the records without growing the table. If
    // the reserve fails the table stays empty and the temporary keeps its items.
    if (copy.table != nullptr && table->Reserve(copy.table->GetCount())) {
        for (u32 i = 0; i < copy.table->GetCount(); ++i) {
            table->Add((*copy.table)[i]);
        }
        // The table now owns these contents. The records are dropped without being released, or
        // the SetType below would free them a second time.
        copy.table->Clear(false);
    }
    // Frees the temporary table, together with its items when they were not moved.
    copy.SetType(AIVariable::kTypeNil);
    return 0;
}

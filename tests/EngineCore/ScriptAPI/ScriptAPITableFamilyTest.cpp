/*
 * Drives the script table functions through a test host and checks them from two sides: the values
 * the calls return, and the native item array behind the table's handle. Each test builds its own
 * host, opens a scope before it makes its first handle, and then calls slots with a table as the
 * first argument. Small helpers build tables of numbers and read them back, so many checks come
 * down to comparing two float vectors. Handles stand between script and storage, so the tests also
 * follow what a handle reaches after its table is copied, changed or emptied.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Checks with EXPECT because gtest's ASSERT macros return without a value and so do not compile in
// a function that returns one.
Value NewTable(Host& host) {
    const Host::CallResult r = host.Call(Slot::table_create, {});
    EXPECT_EQ(r.count, 1);
    return r.results[0];
}

// Gives null when the handle does not resolve. The cast does not look at the entry's kind, so pass
// only handles to tables.
AIVariableArray* ItemArray(Host& host, const Value& handle) {
    const HandleEntry* entry = host.GetManager()->ResolveHandle(handle);
    return entry != nullptr ? static_cast<AIVariableArray*>(entry->object) : nullptr;
}

// Goes through the script call instead of the native array, so it also works on a handle that no
// longer resolves; the last test relies on getting 0 there.
float Size(Host& host, const Value& table) {
    return host.Call(Slot::table_getSize, {table}).results[0].GetNumber();
}

// A table of the numbers given.
Value Numbers(Host& host, const std::vector<float>& numbers) {
    const Value table = NewTable(host);
    for (float n : numbers) {
        host.Call(Slot::table_add, {table, Host::N(n)});
    }
    return table;
}

// Needs a handle that resolves, since the array is used without a null check. An item that is not
// a number becomes -999, so a wrong item type shows up as a mismatch in the compared vectors and
// keeps its position.
std::vector<float> NumbersOf(Host& host, const Value& table) {
    std::vector<float> numbers;
    for (const AIVariable* item = ItemArray(host, table)->GetItems();
         item != ItemArray(host, table)->GetItems() + ItemArray(host, table)->GetCount(); ++item) {
        numbers.push_back(item->type == AIVariable::kTypeNumber ? item->GetNumber() : -999.0f);
    }
    return numbers;
}

}  // namespace

TEST(ScriptAPITableItems, ValuesAreStoredByTypeAndGivenBack) {
    Host host;
    Object* ship = host.AddObject(5);
    Host::Scope scope(host);
    const Value table = NewTable(host);
    const Value nested = Numbers(host, {1, 2});
    const Value hashtable = host.Call(Slot::hashtable_create, {}).results[0];
    host.Call(Slot::hashtable_add, {hashtable, host.S("k"), Host::N(4)});
    struct Case {
        const char* what;
        Value value;
        u8 stored;  // item type, or 0xFF when no item is added
        u8 given;   // script type read back
    };
    // The order matters: each case appends one item, so a case's position is its index in the
    // table, and the checks after the loop read items 0, 1, 2 and 4 by number. Ten cases fill
    // indexes 0 to 9, which makes 10 the first index out of range. A script nil is stored as an
    // object item, while user and dead handles become nil items; all three read back as nil.
    const Case cases[] = {
        {"number", Host::N(2.5f), AIVariable::kTypeNumber, Value::kTypeNumber},
        {"string", host.S("abc"), AIVariable::kTypeString, Value::kTypeString},
        {"empty string", host.S(""), AIVariable::kTypeString, Value::kTypeString},
        {"boolean", Host::B(false), AIVariable::kTypeBoolean, Value::kTypeBoolean},
        {"object", host.H(AIModelManager::kHandleObject, ship), AIVariable::kTypeObject, Value::kTypeHandle},
        {"table", nested, AIVariable::kTypeTable, Value::kTypeHandle},
        {"hashtable", hashtable, AIVariable::kTypeHashTable, Value::kTypeHandle},
        {"nil", Host::Nil(), AIVariable::kTypeObject, Value::kTypeNil},
        {"user handle", host.AnyOfKind(AIModelManager::kHandleUser), AIVariable::kTypeNil, Value::kTypeNil},
        {"dead handle", Value::MakeHandle(100000), AIVariable::kTypeNil, Value::kTypeNil},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Call(Slot::table_add, {table, c.value});
        // Fetched again after each add, so the check does not hold on to an array pointer from
        // before the table grew.
        const AIVariableArray* items = ItemArray(host, table);
        const u32 last = items->GetCount() - 1;
        EXPECT_EQ((*items)[last].type, c.stored);
        const Host::CallResult r = host.Call(Slot::table_getLast, {table});
        // Must stop the test here, because the next line reads the first result.
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].type, c.given);
    }
    EXPECT_EQ(host.Call(Slot::table_getAt, {table, Host::N(0)}).results[0].GetNumber(), 2.5f);
    EXPECT_STREQ(host.Call(Slot::table_getAt, {table, Host::N(1)}).results[0].ToString(), "abc");
    EXPECT_STREQ(host.Call(Slot::table_getAt, {table, Host::N(2)}).results[0].ToString(), "");
    const HandleEntry* object =
        host.GetManager()->ResolveHandle(host.Call(Slot::table_getAt, {table, Host::N(4)}).results[0]);
    ASSERT_NE(object, nullptr);
    // An object item refers to the host's own object: the handle read back leads to the same
    // pointer, unlike tables, which are copied when stored.
    EXPECT_EQ(object->object, ship);
    // Out of range and the first item.
    EXPECT_EQ(host.Call(Slot::table_getAt, {table, Host::N(10)}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(host.Call(Slot::table_getFirst, {table}).results[0].GetNumber(), 2.5f);
    // Indexes are unsigned: a negative one, or NaN, reads item 0; callers
    // that step below 0 check the index themselves.
    for (const float index : {-1.0f, -1e30f, NAN}) {
        EXPECT_EQ(host.Call(Slot::table_getAt, {table, Host::N(index)}).results[0].GetNumber(), 2.5f) << index;
    }
    // Once the object is gone its item reads as nil.
    host.DestroyObject(ship);
    EXPECT_EQ(host.Call(Slot::table_getAt, {table, Host::N(4)}).results[0].type, Value::kTypeNil);
}

TEST(ScriptAPITableItems, StoredTablesAreDeepCopiesAndHandlesReachTheCopy) {
    Host host;
    Host::Scope scope(host);
    const Value source = Numbers(host, {1, 2});
    const Value table = NewTable(host);
    host.Call(Slot::table_add, {table, source});
    // Source grows to three items after it was stored, and the stored copy must still have two.
    host.Call(Slot::table_add, {source, Host::N(3)});
    const Value stored = host.Call(Slot::table_getAt, {table, Host::N(0)}).results[0];
    EXPECT_EQ(Size(host, stored), 2.0f);
    // Writing through the handle from getAt changes the stored copy, giving 1, 2, 9, and leaves
    // source at its three items.
    host.Call(Slot::table_add, {stored, Host::N(9)});
    EXPECT_EQ(NumbersOf(host, stored), (std::vector<float>{1, 2, 9}));
    EXPECT_EQ(Size(host, source), 3.0f);

    // A table stored into itself is copied as it was before the call.
    const Value self = Numbers(host, {1, 2});
    // The table {1, 2} becomes {1, 2, {1, 2}}: the nested copy has two items and does not contain
    // itself.
    host.Call(Slot::table_add, {self, self});
    EXPECT_EQ(Size(host, self), 3.0f);
    EXPECT_EQ(NumbersOf(host, host.Call(Slot::table_getAt, {self, Host::N(2)}).results[0]), (std::vector<float>{1, 2}));
    // The copy must be taken before item 0 is overwritten. It therefore holds three items, and its
    // own item 0 is still the number 1.
    host.Call(Slot::table_setAt, {self, Host::N(0), self});
    const Value first = host.Call(Slot::table_getAt, {self, Host::N(0)}).results[0];
    EXPECT_EQ(Size(host, first), 3.0f);
    EXPECT_EQ(host.Call(Slot::table_getAt, {first, Host::N(0)}).results[0].GetNumber(), 1.0f);
}

TEST(ScriptAPITableItems, ContainsComparesByTheValuesType) {
    Host host;
    Object* ship = host.AddObject(5);
    Object* gone = host.AddObject(6);
    Host::Scope scope(host);
    const Value strings = NewTable(host);
    host.Call(Slot::table_add, {strings, host.S("1")});
    host.Call(Slot::table_add, {strings, host.S("")});
    const Value numbers = Numbers(host, {1});
    const Value objects = NewTable(host);
    host.Call(Slot::table_add, {objects, host.H(AIModelManager::kHandleObject, ship)});
    const Value vanished = NewTable(host);
    host.Call(Slot::table_add, {vanished, host.H(AIModelManager::kHandleObject, gone)});
    // Destroyed only after it was stored, which leaves an object item whose object is gone. Such
    // an item has to match nil.
    host.DestroyObject(gone);
    const Value nils = NewTable(host);
    host.Call(Slot::table_add, {nils, Host::Nil()});
    const Value users = NewTable(host);
    host.Call(Slot::table_add, {users, host.AnyOfKind(AIModelManager::kHandleUser)});
    const Value nested = NewTable(host);
    host.Call(Slot::table_add, {nested, Numbers(host, {})});
    struct Case {
        const char* what;
        Value table;
        Value sought;
        bool found;
    };
    // A match needs the same type as well as the same value, so 1 does not find "1" and true does
    // not find 1. Nil finds object items with no live object behind them, whether stored as nil or
    // vanished since, but not the nil item that a user handle leaves. An unresolved table still
    // gives one result, false.
    const Case cases[] = {
        {"1 vs \"1\"", strings, Host::N(1), false},
        {"\"1\" vs \"1\"", strings, host.S("1"), true},
        {"\"\" vs \"\"", strings, host.S(""), true},
        {"\"1\" vs 1", numbers, host.S("1"), false},
        {"1 vs 1", numbers, Host::N(1), true},
        {"true vs 1", numbers, Host::B(true), false},
        {"object", objects, host.H(AIModelManager::kHandleObject, ship), true},
        {"nil vs live object", objects, Host::Nil(), false},
        {"nil vs vanished object", vanished, Host::Nil(), true},
        {"nil vs stored nil", nils, Host::Nil(), true},
        {"nil vs user item", users, Host::Nil(), false},
        {"table items never match", nested, Host::Nil(), false},
        {"invalid table", Value::MakeHandle(0), Host::N(1), false},
    };
    for (const Case& c : cases) {
        const Host::CallResult r = host.Call(Slot::table_contains, {c.table, c.sought});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].GetBoolean(), c.found) << c.what;
    }
}

TEST(ScriptAPITableChanges, InsertRemoveSwapAndSetRangeStayWithinTheTable) {
    Host host;
    Host::Scope scope(host);
    struct Case {
        const char* what;
        Slot slot;
        std::vector<Value> arguments;  // after the table
        std::vector<float> after;
    };
    // Each case starts from a fresh {0, 1, 2}. Inserting at 3, the size, appends, while inserting
    // at 4 changes nothing; -1 counts as index 0. Setting never grows the table: a range of 7, 8,
    // 9 from index 1 fills indexes 1 and 2 and drops the 9.
    const std::vector<Case> cases = {
        {"insert at size", Slot::table_insertAt, {Host::N(3), Host::N(7)}, {0, 1, 2, 7}},
        {"insert past size", Slot::table_insertAt, {Host::N(4), Host::N(7)}, {0, 1, 2}},
        {"insert at -1", Slot::table_insertAt, {Host::N(-1), Host::N(7)}, {7, 0, 1, 2}},
        {"insert in the middle", Slot::table_insertAt, {Host::N(1), Host::N(7)}, {0, 7, 1, 2}},
        {"remove at", Slot::table_removeAt, {Host::N(1)}, {0, 2}},
        {"remove past size", Slot::table_removeAt, {Host::N(3)}, {0, 1, 2}},
        {"remove first", Slot::table_removeFirst, {}, {1, 2}},
        {"remove last", Slot::table_removeLast, {}, {0, 1}},
        {"swap", Slot::table_swap, {Host::N(0), Host::N(2)}, {2, 1, 0}},
        {"swap out of range", Slot::table_swap, {Host::N(0), Host::N(7)}, {0, 1, 2}},
        {"swap with itself", Slot::table_swap, {Host::N(1), Host::N(1)}, {0, 1, 2}},
        {"set at", Slot::table_setAt, {Host::N(2), Host::N(7)}, {0, 1, 7}},
        {"set past size", Slot::table_setAt, {Host::N(3), Host::N(7)}, {0, 1, 2}},
        {"set range", Slot::table_setRangeAt, {Host::N(1), Host::N(7), Host::N(8), Host::N(9)}, {0, 7, 8}},
        {"set range without values", Slot::table_setRangeAt, {Host::N(1)}, {0, 1, 2}},
        {"set range past size", Slot::table_setRangeAt, {Host::N(3), Host::N(7)}, {0, 1, 2}},
        {"reverse", Slot::table_reverse, {}, {2, 1, 0}},
        {"empty", Slot::table_empty, {}, {}},
    };
    for (const Case& c : cases) {
        const Value table = Numbers(host, {0, 1, 2});
        // The table goes in front here, because each table needs its own handle and the cases list
        // only the arguments after it.
        std::vector<Value> arguments = {table};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        host.Call(c.slot, arguments);
        EXPECT_EQ(NumbersOf(host, table), c.after) << c.what;
    }
    // Removing from an empty table and reversing two items.
    const Value none = NewTable(host);
    host.Call(Slot::table_removeLast, {none});
    host.Call(Slot::table_removeFirst, {none});
    host.Call(Slot::table_shuffle, {none});
    EXPECT_EQ(Size(host, none), 0.0f);
    // An even count has no middle item, unlike the three items in the cases above.
    const Value two = Numbers(host, {1, 2});
    host.Call(Slot::table_reverse, {two});
    EXPECT_EQ(NumbersOf(host, two), (std::vector<float>{2, 1}));
}

TEST(ScriptAPITableRanges, GetRangeGivesWhatIsThereUpToTheCallersRoom) {
    Host host;
    Host::Scope scope(host);
    const Value five = Numbers(host, {0, 1, 2, 3, 4});
    // Index and count are script values, not numbers, so that strings and nil can be passed as the
    // count.
    struct Case {
        Value index;
        Value count;
        i32 results;
    };
    // The count is cut to the items left: from index 2 of five, asking for 10 gives 3. The string
    // "2" counts as 2, while "x", nil, zero and negative counts give no results.
    const Case cases[] = {
        {Host::N(2), Host::N(10), 3}, {Host::N(5), Host::N(1), 0},  {Host::N(0), Host::N(0), 0},
        {Host::N(0), Host::N(-3), 0}, {Host::N(1), host.S("2"), 2}, {Host::N(1), host.S("x"), 0},
        {Host::N(0), Host::Nil(), 0}, {Host::N(-1), Host::N(2), 2},
    };
    for (const Case& c : cases) {
        const Host::CallResult r = host.Call(Slot::table_getRangeAt, {five, c.index, c.count});
        EXPECT_EQ(r.count, c.results) << c.index.ToNumber() << " " << c.count.ToNumber();
        for (i32 i = 0; i < r.count; ++i) {
            // Each item in the table equals its own index, so result i must be the start index
            // plus i. A negative start is taken as 0: index -1 with count 2 gives 0 and 1.
            EXPECT_EQ(r.results[i].GetNumber(),
                      static_cast<float>(static_cast<i32>(c.index.ToNumber() < 0 ? 0 : c.index.ToNumber()) + i));
        }
    }
    std::vector<float> many(40);
    for (u32 i = 0; i < many.size(); ++i) {
        many[i] = static_cast<float>(i);
    }
    const Value forty = Numbers(host, many);
    // One call returns at most 32 results, so asking for all 40 items stops after item 31.
    const Host::CallResult r = host.Call(Slot::table_getRangeAt, {forty, Host::N(0), Host::N(40)});
    EXPECT_EQ(r.count, 32);
    EXPECT_EQ(r.results[31].GetNumber(), 31.0f);
}

TEST(ScriptAPITableOrder, ShuffleFollowsTheGeneratorAndStaysInRange) {
    Host host;
    Host::Scope scope(host);
    for (u32 n : {1u, 2u, 5u, 33u, 200u}) {
        std::vector<float> numbers(n);
        for (u32 i = 0; i < n; ++i) {
            numbers[i] = static_cast<float>(i);
        }
        const Value table = Numbers(host, numbers);
        Random::SetSeed(1234);
        host.Call(Slot::table_shuffle, {table});
        // Seeded again with the same value so that the model below draws the same numbers as the
        // shuffle did. A change in the number or order of draws on either side breaks the
        // comparison.
        Random::SetSeed(1234);
        std::vector<float> expected = numbers;
        for (u32 i = 0; i < n; ++i) {
            // One draw for each position, and j ranges over the whole table, not just the part
            // still to come. With 33 or 200 items the small subtraction is lost in float rounding,
            // so a draw of 1 would give j equal to n; the next line holds it at the last index.
            u32 j = static_cast<u32>((static_cast<float>(n) - 0.000001f) * Random::GetFloat());
            j = j < n ? j : n - 1;
            std::swap(expected[i], expected[j]);
        }
        EXPECT_EQ(NumbersOf(host, table), expected) << n;
    }
}

TEST(ScriptAPITableCopies, CopyIsDeepAndOntoItselfEmptiesAndReserveIsExact) {
    Host host;
    Host::Scope scope(host);
    const Value source = Numbers(host, {1});
    host.Call(Slot::table_add, {source, Numbers(host, {5, 6})});
    const Value target = Numbers(host, {9, 9, 9});
    // Replaces the three nines with source's two items, the number 1 and the nested {5, 6}.
    host.Call(Slot::table_copy, {target, source});
    EXPECT_EQ(Size(host, target), 2.0f);
    EXPECT_EQ(ItemArray(host, target)->GetCapacity(), 4u);  // kept: large enough already
    const Value copiedNested = host.Call(Slot::table_getAt, {target, Host::N(1)}).results[0];
    // Changing the copy's nested table must leave the source's nested table at {5, 6}.
    host.Call(Slot::table_add, {copiedNested, Host::N(7)});
    const Value sourceNested = host.Call(Slot::table_getAt, {source, Host::N(1)}).results[0];
    EXPECT_EQ(NumbersOf(host, sourceNested), (std::vector<float>{5, 6}));

    const Value small = NewTable(host);
    host.Call(Slot::table_copy, {small, target});
    // Sized to the two items copied, not to the capacity of 4 that target has.
    EXPECT_EQ(ItemArray(host, small)->GetCapacity(), 2u);

    host.Call(Slot::table_copy, {source, source});
    EXPECT_EQ(Size(host, source), 0.0f);

    // A source nested in the table is copied before the table is emptied.
    const Value outer = NewTable(host);
    host.Call(Slot::table_add, {outer, Numbers(host, {4, 5})});
    const Value inner = host.Call(Slot::table_getAt, {outer, Host::N(0)}).results[0];
    host.Call(Slot::table_copy, {outer, inner});
    EXPECT_EQ(NumbersOf(host, outer), (std::vector<float>{4, 5}));

    const Value three = Numbers(host, {1, 2, 3});
    const Host::CallResult reserved = host.Call(Slot::table_reserve, {three, Host::N(10)});
    EXPECT_TRUE(reserved.results[0].GetBoolean());
    // Reserve counts from the items present, not from the capacity: 3 items plus 10 gives 13. The
    // next request, for 2 more, already fits and must not shrink the array.
    EXPECT_EQ(ItemArray(host, three)->GetCapacity(), 13u);
    EXPECT_TRUE(host.Call(Slot::table_reserve, {three, Host::N(2)}).results[0].GetBoolean());
    EXPECT_EQ(ItemArray(host, three)->GetCapacity(), 13u);
    // This is 2 to the power 32, one more than an unsigned 32-bit count can hold, and the call
    // must report failure.
    EXPECT_FALSE(host.Call(Slot::table_reserve, {three, Host::N(4294967296.0f)}).results[0].GetBoolean());
    EXPECT_FALSE(host.Call(Slot::table_reserve, {Value::MakeHandle(0), Host::N(1)}).results[0].GetBoolean());
}

TEST(ScriptAPITableItems, HandlesToRemovedNestedTablesStopResolving) {
    Host host;
    Host::Scope scope(host);
    const Value outer = NewTable(host);
    const Value inner = Numbers(host, {1});
    // Inner becomes {1, {2}}, so storing it gives a table two levels deep and the cases can check
    // a handle at each level.
    host.Call(Slot::table_add, {inner, Numbers(host, {2})});
    struct Case {
        const char* what;
        Slot slot;
        std::vector<Value> arguments;
    };
    const Case cases[] = {
        {"removed", Slot::table_removeAt, {outer, Host::N(0)}},
        {"overwritten", Slot::table_setAt, {outer, Host::N(0), Host::N(3)}},
        {"emptied", Slot::table_empty, {outer}},
        {"copied into", Slot::table_copy, {outer, inner}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one outer table, so it is emptied and filled again each time. Inner
        // survives this because outer only holds a copy of it, and the last case can still copy
        // from it.
        host.Call(Slot::table_empty, {outer});
        host.Call(Slot::table_add, {outer, inner});
        const Value nested = host.Call(Slot::table_getAt, {outer, Host::N(0)}).results[0];
        const Value deeper = host.Call(Slot::table_getAt, {nested, Host::N(1)}).results[0];
        // Proves that the deeper handle worked before the change; without this, a size of 0
        // afterwards would say nothing.
        ASSERT_EQ(Size(host, deeper), 1.0f);
        host.Call(c.slot, c.arguments);
        // Losing the nested table must also end the handle to the table inside it. After the
        // "copied into" case outer holds a new {2} at index 1, and the old handles must not reach
        // it.
        for (const Value& dead : {nested, deeper}) {
            EXPECT_EQ(Size(host, dead), 0.0f);
            EXPECT_TRUE(host.Call(Slot::table_isEmpty, {dead}).results[0].GetBoolean());
            EXPECT_EQ(host.Call(Slot::table_getAt, {dead, Host::N(0)}).results[0].type, Value::kTypeNil);
            // Writes through a dead handle have no result to compare; they only have to return
            // without harm.
            host.Call(Slot::table_add, {dead, Host::N(1)});
            host.Call(Slot::table_setAt, {dead, Host::N(0), Host::N(1)});
        }
    }
}

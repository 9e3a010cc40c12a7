/*
 * Drives the hashtable script functions through a ScriptTestHost, naming each by its slot and
 * reading the values that come back. Every test builds its own host, opens a scope on it and
 * creates hashtables, whose handles then go in as the first argument of later calls. The helpers
 * read a table back by index or by key through the same script calls, so order and content are
 * judged from outside. Key order, key conversion, add against set, deep copies and the end of
 * handles to nested values are covered.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

Value NewHashTable(Host& host) {
    return host.Call(Slot::hashtable_create, {}).results[0];
}

// Walks the indices 0 to size - 1, so the list comes out in the table's own sorted order and can
// be compared with a literal one. A handle that no longer resolves reports size 0 and gives an
// empty list.
std::vector<std::string> Keys(Host& host, const Value& hashtable) {
    std::vector<std::string> keys;
    const u32 size = static_cast<u32>(host.Call(Slot::hashtable_getSize, {hashtable}).results[0].GetNumber());
    for (u32 i = 0; i < size; ++i) {
        keys.emplace_back(
            host.Call(Slot::hashtable_getKeyAt, {hashtable, Host::N(static_cast<float>(i))}).results[0].ToString());
    }
    return keys;
}

// Anything but a number, the nil of a missing key included, becomes -999, a value no test stores,
// so an absent key cannot pass for a match.
float NumberAt(Host& host, const Value& hashtable, const Value& key) {
    const Value value = host.Call(Slot::hashtable_get, {hashtable, key}).results[0];
    return value.type == Value::kTypeNumber ? value.GetNumber() : -999.0f;
}

}  // namespace

TEST(ScriptAPIHashTableKeys, KeysSortByLengthThenBytesAndNumbersAreTheirText) {
    Host host;
    Host::Scope scope(host);
    const Value h = NewHashTable(host);
    host.Call(Slot::hashtable_add, {h, host.S("b"), Host::N(1)});
    host.Call(Slot::hashtable_add, {h, host.S("aa"), Host::N(2)});
    host.Call(Slot::hashtable_add, {h, host.S("a"), Host::N(3)});
    EXPECT_EQ(Keys(host, h), (std::vector<std::string>{"a", "b", "aa"}));
    // The index is the position in sorted order, counted from 0: "a" is 0 and "b" is 1, although
    // "b" was added first. An absent key gives -1.
    EXPECT_EQ(host.Call(Slot::hashtable_getIndex, {h, host.S("b")}).results[0].GetNumber(), 1.0f);
    EXPECT_EQ(host.Call(Slot::hashtable_getIndex, {h, host.S("c")}).results[0].GetNumber(), -1.0f);
    EXPECT_EQ(host.Call(Slot::hashtable_getAt, {h, Host::N(2)}).results[0].GetNumber(), 2.0f);
    // At the size: no key, no value.
    EXPECT_STREQ(host.Call(Slot::hashtable_getKeyAt, {h, Host::N(3)}).results[0].ToString(), "");
    EXPECT_EQ(host.Call(Slot::hashtable_getAt, {h, Host::N(3)}).results[0].type, Value::kTypeNil);

    // The number 10 is stored under the text "10", so the string finds the same entry.
    host.Call(Slot::hashtable_add, {h, Host::N(10), Host::N(10)});
    EXPECT_EQ(NumberAt(host, h, host.S("10")), 10.0f);
    EXPECT_TRUE(host.Call(Slot::hashtable_contains, {h, host.S("10")}).results[0].GetBoolean());

    // Keys without text are the empty key, which sorts first.
    host.Call(Slot::hashtable_add, {h, Host::Nil(), Host::N(5)});
    EXPECT_EQ(Keys(host, h).front(), "");
    // The value went in under nil, yet an empty string, a boolean and a user handle all reach it,
    // since they share the one empty key.
    for (const Value& key : {Host::Nil(), host.S(""), Host::B(true), host.AnyOfKind(AIModelManager::kHandleUser)}) {
        EXPECT_EQ(NumberAt(host, h, key), 5.0f);
    }
    host.Call(Slot::hashtable_remove, {h, host.S("b")});
    // "10" and "aa" have the same length, so their bytes decide, and '1' sorts before 'a'.
    EXPECT_EQ(Keys(host, h), (std::vector<std::string>{"", "a", "10", "aa"}));
    host.Call(Slot::hashtable_remove, {h, host.S("zz")});
    EXPECT_EQ(Keys(host, h).size(), 4u);
}

TEST(ScriptAPIHashTableValues, AddKeepsTheFirstValueAndSetOnlyReplaces) {
    Host host;
    Host::Scope scope(host);
    const Value h = NewHashTable(host);
    host.Call(Slot::hashtable_add, {h, host.S("k"), Host::N(1)});
    host.Call(Slot::hashtable_add, {h, host.S("k"), Host::N(2)});
    EXPECT_EQ(NumberAt(host, h, host.S("k")), 1.0f);
    host.Call(Slot::hashtable_set, {h, host.S("k"), Host::N(3)});
    EXPECT_EQ(NumberAt(host, h, host.S("k")), 3.0f);
    // Setting an absent key creates nothing: the size stays at 1 and a lookup still gives nil.
    host.Call(Slot::hashtable_set, {h, host.S("absent"), Host::N(4)});
    EXPECT_EQ(host.Call(Slot::hashtable_getSize, {h}).results[0].GetNumber(), 1.0f);
    EXPECT_FALSE(host.Call(Slot::hashtable_contains, {h, host.S("absent")}).results[0].GetBoolean());
    EXPECT_EQ(host.Call(Slot::hashtable_get, {h, host.S("absent")}).results[0].type, Value::kTypeNil);

    // A stored table is a copy of the source as it was.
    const Value table = host.Call(Slot::table_create, {}).results[0];
    host.Call(Slot::table_add, {table, Host::N(1)});
    host.Call(Slot::hashtable_add, {h, host.S("t"), table});
    host.Call(Slot::table_add, {table, Host::N(2)});
    // The source table has two entries by now, while the stored copy keeps the one it had when it
    // was added.
    const Value stored = host.Call(Slot::hashtable_get, {h, host.S("t")}).results[0];
    EXPECT_EQ(host.Call(Slot::table_getSize, {stored}).results[0].GetNumber(), 1.0f);

    // A hashtable stored into itself is copied as it was.
    host.Call(Slot::hashtable_add, {h, host.S("self"), h});
    const Value self = host.Call(Slot::hashtable_get, {h, host.S("self")}).results[0];
    // The copy was made before the entry "self" went in, so it holds "k" and "t" but not itself.
    EXPECT_EQ(Keys(host, self), (std::vector<std::string>{"k", "t"}));

    host.Call(Slot::hashtable_empty, {h});
    EXPECT_TRUE(host.Call(Slot::hashtable_isEmpty, {h}).results[0].GetBoolean());
    EXPECT_TRUE(host.Call(Slot::hashtable_isEmpty, {Value::MakeHandle(0)}).results[0].GetBoolean());
}

TEST(ScriptAPIHashTableCopies, CopyIsDeepAndOntoItselfEmpties) {
    Host host;
    Host::Scope scope(host);
    const Value source = NewHashTable(host);
    const Value inner = NewHashTable(host);
    host.Call(Slot::hashtable_add, {inner, host.S("x"), Host::N(1)});
    host.Call(Slot::hashtable_add, {source, host.S("inner"), inner});
    host.Call(Slot::hashtable_add, {source, host.S("n"), Host::N(2)});
    const Value target = NewHashTable(host);
    host.Call(Slot::hashtable_add, {target, host.S("old"), Host::N(9)});
    // The target comes first and loses what it held: "old" is gone afterwards.
    host.Call(Slot::hashtable_copy, {target, source});
    EXPECT_EQ(Keys(host, target), (std::vector<std::string>{"n", "inner"}));
    const Value copied = host.Call(Slot::hashtable_get, {target, host.S("inner")}).results[0];
    // Changes only the copy. The source's inner table must still list just "x", which shows that
    // nested tables are duplicated and not shared.
    host.Call(Slot::hashtable_add, {copied, host.S("y"), Host::N(2)});
    const Value original = host.Call(Slot::hashtable_get, {source, host.S("inner")}).results[0];
    EXPECT_EQ(Keys(host, original), (std::vector<std::string>{"x"}));

    // A source nested in the hashtable is copied before it is emptied.
    host.Call(Slot::hashtable_copy, {target, copied});
    EXPECT_EQ(Keys(host, target), (std::vector<std::string>{"x", "y"}));

    host.Call(Slot::hashtable_copy, {source, source});
    EXPECT_EQ(host.Call(Slot::hashtable_getSize, {source}).results[0].GetNumber(), 0.0f);
    // The nested values it held are gone, and so are their handles.
    EXPECT_EQ(host.Call(Slot::hashtable_getSize, {original}).results[0].GetNumber(), 0.0f);
}

TEST(ScriptAPIHashTableValues, HandlesToRemovedValuesStopResolving) {
    Host host;
    Host::Scope scope(host);
    const Value h = NewHashTable(host);
    struct Case {
        const char* what;
        Slot slot;
        std::vector<Value> arguments;
    };
    // The argument lists are built once around the handle h, so the loop has to empty that table
    // between cases and not create a new one.
    const Case cases[] = {
        {"removed", Slot::hashtable_remove, {h, host.S("t")}},
        {"replaced", Slot::hashtable_set, {h, host.S("t"), Host::N(1)}},
        {"emptied", Slot::hashtable_empty, {h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "replaced" case leaves the number 1 under "t", and add keeps an existing value.
        // Without this call the next case would get that number back instead of a table.
        host.Call(Slot::hashtable_empty, {h});
        const Value table = host.Call(Slot::table_create, {}).results[0];
        host.Call(Slot::table_add, {table, Host::N(1)});
        host.Call(Slot::hashtable_add, {h, host.S("t"), table});
        const Value nested = host.Call(Slot::hashtable_get, {h, host.S("t")}).results[0];
        // Shows that the handle resolves beforehand, so the size of 0 further down can only come
        // from the call under test.
        ASSERT_EQ(host.Call(Slot::table_getSize, {nested}).results[0].GetNumber(), 1.0f);
        host.Call(c.slot, c.arguments);
        EXPECT_EQ(host.Call(Slot::table_getSize, {nested}).results[0].GetNumber(), 0.0f);
        // Writing through the dead handle has no expected result; the call just has to return.
        host.Call(Slot::table_add, {nested, Host::N(2)});
    }
}

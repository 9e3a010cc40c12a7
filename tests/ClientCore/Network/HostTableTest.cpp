/*
 * Checks the table that keeps one record per host, identified by the CRC32 of the host's text.
 * Records are added and found by name, by that key or by position, and three server records are
 * created from a key alone when first asked for. Tests compute the expected keys with the Key
 * helper and start from a table of their own.
 */
#include "ClientCore/Network/HostTable.h"

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Files/CRC32.h"

namespace {

// Must use the same checksum and start value as the table, or no expected key would match.
u32 Key(const char* name) {
    return CRC32::ComputeText(name, 0);
}

// Adding a known name replaces its text, so a=1; is gone rather than joined to b=2;. A record made
// by name starts with port -1.
TEST(HostTable, AddReplacesTextOfTheSameName) {
    HostTable table;
    NetworkRecord* first = table.Add("www.example.com", "a=1;");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key, Key("www.example.com"));
    EXPECT_EQ(first->port, -1);
    NetworkRecord* second = table.Add("www.example.com", "b=2;");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(table.GetRecordCount(), 1u);
    EXPECT_STREQ(second->extra.GetText(), "b=2;");
    EXPECT_STREQ(second->host.GetText(), "www.example.com");
}

// A shared ending is not enough: bank.co.uk has just co.uk in common with the first host and
// api.example.co.uk its whole parent domain, yet both start without its cookies.
TEST(HostTable, CookiesStayWithTheExactHost) {
    HostTable table;
    table.Add("shop.example.co.uk", "session=secret;");
    NetworkRecord* other = table.Add("bank.co.uk", "");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->extra.IsEmpty());
    NetworkRecord* sibling = table.Add("api.example.co.uk", "");
    ASSERT_NE(sibling, nullptr);
    EXPECT_TRUE(sibling->extra.IsEmpty());
    EXPECT_STREQ(table.Find("shop.example.co.uk")->extra.GetText(), "session=secret;");
}

TEST(HostTable, LooksUpByNameKeyAndPosition) {
    HostTable table;
    const char* names[] = {"alpha.net", "beta.net", "gamma.net", "delta.net", "epsilon.net"};
    for (const char* name : names) {
        // The name doubles as the text, so a lookup that lands on the wrong record is noticed.
        ASSERT_NE(table.Add(name, name), nullptr);
    }
    ASSERT_EQ(table.GetRecordCount(), 5u);
    for (const char* name : names) {
        NetworkRecord* byName = table.Find(name);
        ASSERT_NE(byName, nullptr) << name;
        EXPECT_STREQ(byName->extra.GetText(), name);
        EXPECT_EQ(table.FindRecord(Key(name)), byName);
    }
    EXPECT_EQ(table.Find("zeta.net"), nullptr);
    EXPECT_EQ(table.FindRecord(Key("zeta.net")), nullptr);
    // Positions follow rising keys, not the order of adding; the strict comparison also rules out
    // duplicates.
    for (u32 i = 1; i < table.GetRecordCount(); ++i) {
        EXPECT_LT(table.GetRecordAt(i - 1)->key, table.GetRecordAt(i)->key);
    }
    // Five records fill positions 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(table.GetRecordAt(5), nullptr);
}

// Pointers to members let one loop check the three key and getter pairs. With no key set, a getter
// returns null and adds nothing.
TEST(HostTable, ServerRecordsAreMadeOnDemand) {
    struct Case {
        u32 HostTable::*key;
        NetworkRecord* (HostTable::*get)();
    };
    const Case cases[] = {
        {&HostTable::envServerKey, &HostTable::GetEnvServerRecord},
        {&HostTable::authServerKey, &HostTable::GetAuthServerRecord},
        {&HostTable::dataServerKey, &HostTable::GetDataServerRecord},
    };
    for (const Case& c : cases) {
        HostTable table;
        EXPECT_EQ((table.*c.get)(), nullptr);
        EXPECT_EQ(table.GetRecordCount(), 0u);
        table.*c.key = Key("files.example.com");
        NetworkRecord* made = (table.*c.get)();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->key, Key("files.example.com"));
        EXPECT_EQ(made->port, -1);
        // The name stays empty, as a checksum cannot be turned back into text.
        EXPECT_TRUE(made->name.IsEmpty());
        EXPECT_EQ(table.GetRecordCount(), 1u);
        // The next call finds the same record, also by name.
        made->port = 8080;
        // The changed port is still there, so the getter found the record instead of making a new
        // one.
        EXPECT_EQ((table.*c.get)()->port, 8080);
        EXPECT_EQ(table.Find("files.example.com"), made);
    }
}

}  // namespace

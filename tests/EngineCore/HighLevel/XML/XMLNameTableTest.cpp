#include "EngineCore/HighLevel/XML/XMLNameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineCore/HighLevel/XML/XMLDocument.h"
#include "support/LogRecorder.h"

namespace {

// The table is process-wide and FullTableFallsBackToOwnNames fills it: the
// names the sharing test reads go in before any test runs.
class SharedNamesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        XMLNameTable::Intern("item", 4);
        XMLNameTable::Intern("a", 1);
    }
};
::testing::Environment* const gSharedNames = ::testing::AddGlobalTestEnvironment(new SharedNamesEnvironment);

// Element and attribute names of a parse share one copy per name; values,
// long names and names read on other threads have storage of their own.
TEST(XMLNameTableTest, ParsedNamesShareOneCopy) {
    const std::string longName(XMLNameTable::kMaxNameLength + 1, 'n');
    const std::string text =
        "<?pi a=\"1\"?><r><item a=\"same\" b=\"x\"/><item a=\"same\"/><" + longName + "/><" + longName + "/></r>";
    auto check = [&](bool shared) {
        XMLDocument document;
        ASSERT_NE(document.Parse(text.c_str(), nullptr), nullptr);
        const XMLNode* r = document.GetDocumentElement();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->GetChildCount(), 4u);
        const XMLNode* first = r->GetChild(0);
        const XMLNode* second = r->GetChild(1);
        EXPECT_STREQ(first->GetName().GetText(), "item");
        EXPECT_EQ(first->GetName().GetBuffer() == second->GetName().GetBuffer(), shared);
        const XMLAttribute* a1 = first->GetAttributeAt(0);
        const XMLAttribute* a2 = second->GetAttributeAt(0);
        EXPECT_EQ(a1->name.GetBuffer() == a2->name.GetBuffer(), shared);
        EXPECT_NE(a1->value.GetBuffer(), a2->value.GetBuffer());
        EXPECT_EQ(document.GetDocumentNode()->GetChild(0)->GetName().GetBuffer() == r->GetName().GetBuffer(), false);
        EXPECT_NE(r->GetChild(2)->GetName().GetBuffer(), r->GetChild(3)->GetName().GetBuffer());
        EXPECT_EQ(r->GetChild(2)->GetName().GetText(), longName);
        // Copies and edits never touch the shared copy.
        XMLNode copy("", nullptr);
        ASSERT_TRUE(copy.CopyFrom(first));
        EXPECT_NE(copy.GetName().GetBuffer(), first->GetName().GetBuffer());
        copy.SetName("renamed");
        EXPECT_STREQ(second->GetName().GetText(), "item");
        EXPECT_EQ(XMLNameTable::Intern("item", 4) == first->GetName().GetBuffer(), shared);
    };
    LogRecorder log;
    check(true);
    std::thread worker([&] { check(false); });
    worker.join();
    EXPECT_TRUE(log.Lines().empty());
}

// Hostile documents may bring any number of names: the table stops taking
// new ones when full, and parsing goes on with names of their own.
TEST(XMLNameTableTest, FullTableFallsBackToOwnNames) {
    EXPECT_EQ(XMLNameTable::Intern("", 0), nullptr);
    EXPECT_EQ(XMLNameTable::Intern("\0a", 2), nullptr);
    const char* kept = XMLNameTable::Intern("kept", 4);
    ASSERT_NE(kept, nullptr);
    u32 refused = 0;
    for (u32 i = 0; i < 2 * XMLNameTable::kMaxNames; ++i) {
        const std::string name = "n" + std::to_string(i);
        const char* shared = XMLNameTable::Intern(name.c_str(), static_cast<u32>(name.size()));
        if (shared == nullptr) {
            ++refused;
        } else {
            EXPECT_EQ(name, shared);
        }
    }
    EXPECT_GE(refused, XMLNameTable::kMaxNames);
    EXPECT_EQ(XMLNameTable::Intern("kept", 4), kept);

    XMLDocument document;
    ASSERT_NE(document.Parse("<fresh1 unseen=\"v\"><fresh2/></fresh1>", nullptr), nullptr);
    const XMLNode* root = document.GetDocumentElement();
    EXPECT_STREQ(root->GetName().GetText(), "fresh1");
    EXPECT_STREQ(root->GetAttributeAt(0)->name.GetText(), "unseen");
    EXPECT_STREQ(root->GetChild(0)->GetName().GetText(), "fresh2");
}

// Short names pack into one word with the bytes in order and zeros above.
TEST(XMLNameTableTest, PackShortNameKeepsEveryByte) {
    const unsigned char bytes[8] = {0x61, 0xFF, 0x80, 0x7A, 0x01, 0xC3, 0x3D, 0x9E};
    for (u32 count = 1; count <= 8; ++count) {
        u64 expected = 0;
        for (u32 i = 0; i < count; ++i) {
            expected |= static_cast<u64>(bytes[i]) << (8 * i);
        }
        EXPECT_EQ(XMLNameTable::PackShortName(reinterpret_cast<const char*>(bytes), count), expected) << count;
    }
}

// Many short names alike in their first bytes or length, repeated in a
// shifting order, each come back as written.
TEST(XMLNameTableTest, RepeatedShortNamesKeepTheirOwnText) {
    std::vector<std::string> names;
    for (u32 length = 1; length <= 9; ++length) {
        for (char c : {'a', 'b', 'x'}) {
            names.push_back(std::string(length, c));
            names.push_back(std::string(length - 1, c) + "z");
        }
    }
    std::string text = "<r>";
    std::vector<std::string> expected;
    for (u32 round = 0; round < 3; ++round) {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& element = names[(i * 7 + round) % names.size()];
            const std::string& attribute = names[(i * 5 + round * 3) % names.size()];
            text += "<" + element + " " + attribute + "=\"v\"/>";
            expected.push_back(element + "/" + attribute);
        }
    }
    text += "</r>";
    XMLDocument document;
    ASSERT_NE(document.Parse(text.c_str(), nullptr), nullptr);
    const XMLNode* root = document.GetDocumentElement();
    ASSERT_EQ(root->GetChildCount(), expected.size());
    for (u32 i = 0; i < root->GetChildCount(); ++i) {
        const XMLNode* child = root->GetChild(i);
        ASSERT_EQ(child->GetAttributeCount(), 1u);
        EXPECT_EQ(std::string(child->GetName().GetText()) + "/" + child->GetAttributeAt(0)->name.GetText(),
                  expected[i]);
    }
}

}  // namespace

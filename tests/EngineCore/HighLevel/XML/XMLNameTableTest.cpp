#include "EngineCore/HighLevel/XML/XMLNameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "EngineCore/HighLevel/XML/XMLDocument.h"
#include "support/LogRecorder.h"

namespace {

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

}  // namespace

/*
 * Runs xml variables through AIXMLDocumentLink and real XMLObject documents. The fixture puts its
 * own link in and the earlier one back, and its helpers move values to and from in-memory files. A
 * value is saved as a type byte, a 4-byte length and the text; the tests follow it through
 * loading, saving, copying and failed parsing.
 */
#include "EngineCore/HighLevel/AI/AIXMLDocumentLink.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

class AIXMLDocumentLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = AIXMLLink::Get();
        AIXMLLink::Set(&mLink);
    }
    void TearDown() override { AIXMLLink::Set(mPrevious); }

    static std::string Save(const AIVariable& value) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(value.Save(file));
        return MemoryFileBytes(file);
    }
    static bool Load(AIVariable& value, const std::string& bytes) {
        File file;
        return OpenMemoryFile(file, bytes) && value.Load(file);
    }
    static std::string Text(const XMLObject* document) {
        String text;
        EXPECT_TRUE(document->ToString(text));
        return text.IsEmpty() ? std::string() : std::string(text.GetText());
    }

    AIXMLDocumentLink mLink;
    AIXMLLink* mPrevious = nullptr;
};

TEST_F(AIXMLDocumentLinkTest, TheKernelInstallsALink) {
    // SetUp read this before it put mLink in, so it is the link that was already installed.
    EXPECT_NE(mPrevious, nullptr);
}

// A saved xml value loads into a document, saves again, and the second save
// loads to the same bytes.
TEST_F(AIXMLDocumentLinkTest, SavedValuesRoundTrip) {
    AIVariable first;
    // Type 7, length 11, then 11 characters: 16 bytes, given as a count because the zero bytes
    // would end a plain literal.
    ASSERT_TRUE(Load(first, std::string("\x07\x0B\x00\x00\x00<a><b/></a>", 16)));
    ASSERT_EQ(first.type, AIVariable::kTypeXML);
    ASSERT_NE(first.xml, nullptr);
    const XMLNode* root = first.xml->GetDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName().GetText(), "a");
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_STREQ(root->GetChild(0)->GetName().GetText(), "b");

    const std::string saved = Save(first);
    ASSERT_GT(saved.size(), 5u);
    EXPECT_EQ(saved[0], '\x07');
    EXPECT_NE(saved.find("<b/>"), std::string::npos);
    AIVariable second;
    ASSERT_TRUE(Load(second, saved));
    // The first save may lay the xml out differently from the input, so the two saves are compared
    // with each other and not with the input.
    EXPECT_EQ(Save(second), saved);
    EXPECT_EQ(Text(second.xml), Text(first.xml));

    // Copies are deep and carry no template.
    AIVariable copy;
    copy.SetType(AIVariable::kTypeXML);
    copy.SetXML(first.xml);
    EXPECT_EQ(Text(copy.xml), Text(first.xml));
    String name;
    EXPECT_FALSE(mLink.GetTemplateName(copy.xml, &name));

    // Values own their documents until they are set to nil.
    for (AIVariable* value : {&first, &second, &copy}) {
        value->SetType(AIVariable::kTypeNil);
    }
}

TEST_F(AIXMLDocumentLinkTest, EmptyAndBrokenDocuments) {
    AIVariable empty;
    empty.SetType(AIVariable::kTypeXML);
    EXPECT_EQ(Save(empty), std::string("\x07\x00\x00\x00\x00", 5));

    // Text that does not parse leaves the document empty; it saves empty.
    LogRecorder log;
    AIVariable broken;
    // A failed parse is not a failed load: Load returns true and the document is empty.
    ASSERT_TRUE(Load(broken, std::string("\x07\x04\x00\x00\x00<a><", 9)));
    EXPECT_TRUE(broken.xml->IsEmpty());
    EXPECT_EQ(Save(broken), std::string("\x07\x00\x00\x00\x00", 5));

    XMLObject* document = mLink.NewDocument();
    ASSERT_NE(document, nullptr);
    mLink.AddElementIfEmpty(document, "xml");
    // The document has a root by now, so this call must add nothing.
    mLink.AddElementIfEmpty(document, "other");
    EXPECT_EQ(Text(document), "<xml/>");
    EXPECT_TRUE(mLink.Parse(document, "<c>t</c>"));
    EXPECT_EQ(Text(document), "<c>t</c>");
    // A failed parse also drops the earlier content instead of keeping it.
    EXPECT_FALSE(mLink.Parse(document, "<c>"));
    EXPECT_TRUE(document->IsEmpty());
    // No template resource of that name: the document stays empty.
    EXPECT_FALSE(mLink.CreateFromTemplate(document, String("missing/Template")));
    EXPECT_TRUE(document->IsEmpty());
    // No variable owns this document, so it is released by hand.
    mLink.DeleteDocument(document);
    empty.SetType(AIVariable::kTypeNil);
    broken.SetType(AIVariable::kTypeNil);
}

}  // namespace

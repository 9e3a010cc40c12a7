/*
 * Builds XML trees by hand or by parsing and checks the node operations on them: adding,
 * inserting, removing, looking up, copying and reading attributes as numbers. Tree shapes are
 * compared as text through Write, which uses the shared writer settings, so those settings must
 * come back to depth 0 after a write. A parent takes over a node it accepts and destroys it on
 * removal, while a refused node stays with the caller. Trees too deep for recursion are walked,
 * written, copied and cleared too.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "EngineCore/HighLevel/XML/XMLDocument.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLWriter.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/DecimalCommaLocale.h"
#include "support/LogRecorder.h"

namespace {

std::string Write(const XMLNode* node) {
    String out;
    XMLWriteNode(node, &XMLWriterSettings::Shared(), out);
    return out.GetText();
}

// Builds a tree of many nodes and attributes (more than one storage block
// each), copies a part and destroys everything.
void BuildCopyAndDestroy() {
    XMLDocument document;
    XMLNode* root = document.GetDocumentNode()->AddChild("r", nullptr);
    for (int i = 0; i < 1500; ++i) {
        XMLNode* child = root->AddChild("c", nullptr);
        child->SetAttributeInt("i", i);
        child->AppendAttribute("k", "v");
    }
    XMLNode* own = MEM_NEW(kMemoryTagXML, XMLNode, "own", nullptr);
    // The tree takes the node over: the same pointer comes back, and RemoveChild below destroys
    // it, or the byte counts of the calling test would not balance.
    ASSERT_EQ(root->AppendChild(own), own);
    ASSERT_NE(root->AppendChildCopy(root->GetChild(7)), nullptr);
    EXPECT_EQ(root->GetChildCount(), 1502u);
    EXPECT_TRUE(root->RemoveChildAt(3));
    EXPECT_TRUE(root->RemoveChild(own));
}

TEST(XMLNodeTest, StorageIsReleasedWithTheLastTreeOnAnyThread) {
    LogRecorder log;
    BuildCopyAndDestroy();  // string pools opened now stay until exit
    const i32 blocksBefore = Memory::GetAllocationCount();
    const u32 bytesBefore = Memory::GetAllocatedBytes();
    BuildCopyAndDestroy();
    EXPECT_EQ(Memory::GetAllocationCount(), blocksBefore);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
    std::thread worker([] { BuildCopyAndDestroy(); });
    worker.join();
    EXPECT_EQ(Memory::GetAllocationCount(), blocksBefore);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(XMLNodeTest, NavigationByName) {
    XMLDocument document;
    XMLNode* root = document.GetDocumentNode()->AddChild("r", nullptr);
    EXPECT_EQ(root->GetFirstChild(nullptr), nullptr);
    XMLNode* a = root->AddChild("a", nullptr);
    XMLNode* unnamed = root->AddChild("", nullptr);
    XMLNode* b = root->AddChild("b", nullptr);
    XMLNode* a2 = root->AddChild("a", nullptr);

    EXPECT_EQ(root->GetFirstChild(nullptr), a);
    EXPECT_EQ(root->GetFirstChild(""), unnamed);
    EXPECT_EQ(root->GetFirstChild("b"), b);
    EXPECT_EQ(root->GetFirstChild("ab"), nullptr);
    EXPECT_EQ(a->GetNextSibling(nullptr), unnamed);
    EXPECT_EQ(a->GetNextSibling("a"), a2);
    EXPECT_EQ(a2->GetNextSibling(nullptr), nullptr);
    EXPECT_EQ(root->CountChildren("a"), 2u);
    // A null name means different things here: GetFirstChild and GetNextSibling take it as no
    // filter, but CountChildren counts the nodes without a name, one of these four.
    EXPECT_EQ(root->CountChildren(nullptr), 1u);
    EXPECT_EQ(root->GetChild(4), nullptr);
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(document.GetDocumentElement(), root);

    // A node no longer in its parent's list has no next sibling.
    XMLNode detached("x", nullptr);
    EXPECT_EQ(detached.GetNextSibling(nullptr), nullptr);
    XMLNode* c = root->AddChild("c", nullptr);
    XMLNode* d = root->AddChild("d", nullptr);
    (void)d;
    root->GetChild(0);
    // Removal from the middle shifts a2, c and d down by one, c from index 4 to 3, and the sibling
    // searches that follow must still start from the right place.
    EXPECT_TRUE(root->RemoveChild(b));
    EXPECT_EQ(unnamed->GetNextSibling(nullptr), a2);
    EXPECT_EQ(c->GetNextSibling("d"), d);
    EXPECT_FALSE(root->RemoveChild(b == nullptr ? nullptr : &detached));
}

TEST(XMLNodeTest, ValueBlocksNewChildren) {
    XMLNode node("e", "abc");
    // Held by the test throughout: a refused call leaves ownership with the caller, hence the
    // delete below.
    XMLNode* orphan = new XMLNode("o", nullptr);
    EXPECT_EQ(node.AddChild("x", nullptr), nullptr);
    EXPECT_EQ(node.AppendChild(orphan), nullptr);
    EXPECT_EQ(node.InsertChildBefore(nullptr, orphan), nullptr);
    EXPECT_EQ(node.AppendChildCopy(orphan), nullptr);
    EXPECT_EQ(node.GetChildCount(), 0u);
    delete orphan;

    // A value of blanks and line breaks is stored as empty, which opens the node to children
    // again.
    node.SetValue(String("   \r\n"));
    EXPECT_TRUE(node.GetValue().IsEmpty());
    EXPECT_NE(node.AddChild("x", nullptr), nullptr);
    EXPECT_EQ(node.AppendChild(nullptr), nullptr);
}

TEST(XMLNodeTest, InsertAndRemove) {
    XMLNode root("r", nullptr);
    XMLNode* a = root.AddChild("a", nullptr);
    XMLNode* c = root.AddChild("c", nullptr);
    XMLNode* b = root.InsertChildAfter(a, MEM_NEW(kMemoryTagXML, XMLNode, "b", nullptr));
    XMLNode* first = root.InsertChildBefore(a, MEM_NEW(kMemoryTagXML, XMLNode, "first", nullptr));
    XMLNode outsider("z", nullptr);
    // The reference node is not a child of root, so the new node goes to the end instead of being
    // refused.
    XMLNode* last = root.InsertChildBefore(&outsider, MEM_NEW(kMemoryTagXML, XMLNode, "last", nullptr));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(b->GetPosition(), 1u);
    EXPECT_EQ(Write(&root), "<r>\t<first/>\t<a/>\t<b/>\t<c/>\t<last/>\r\n</r>");
    EXPECT_EQ(last->GetParent(), &root);

    // An index equal to the count returns true yet removes nothing; the five children stay.
    // RemoveChild, in contrast, returns false for a node that is not a child.
    EXPECT_TRUE(root.RemoveChildAt(root.GetChildCount()));
    EXPECT_EQ(root.GetChildCount(), 5u);
    EXPECT_TRUE(root.RemoveChildAt(0));
    EXPECT_TRUE(root.RemoveChild(c));
    EXPECT_FALSE(root.RemoveChild(&outsider));
    EXPECT_EQ(Write(&root), "<r>\t<a/>\t<b/>\t<last/>\r\n</r>");

    // The first argument is the place, the second the node to copy. a, b, last becomes b, a, b,
    // last, and the next call puts a copy of a behind the original b.
    XMLNode* copy = root.InsertChildCopyBefore(a, b);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, b);
    EXPECT_NE(root.InsertChildCopyAfter(b, a), nullptr);
    EXPECT_EQ(Write(&root), "<r>\t<b/>\t<a/>\t<b/>\t<a/>\t<last/>\r\n</r>");
    root.RemoveAll();
    EXPECT_EQ(root.GetChildCount(), 0u);
    EXPECT_EQ(root.GetName().GetText(), std::string("r"));
}

TEST(XMLNodeTest, Attributes) {
    XMLNode node("e", nullptr);
    node.SetAttribute("a", "1");
    node.SetAttribute("a", "1");
    EXPECT_EQ(node.GetAttributeCount(), 1u);
    // AppendAttribute does not look for the name, so a second a appears, where SetAttribute above
    // reused the first. Lookups by name return the earlier one.
    XMLAttribute* firstA = node.AppendAttribute("a", "2");
    (void)firstA;
    EXPECT_EQ(node.GetAttributeCount(), 2u);
    EXPECT_STREQ(node.FindAttribute("a")->value.GetText(), "1");

    node.SetAttributeInt("n", -42);
    node.SetAttributeFloat("f", 1.5f);
    node.SetAttribute("blank", "");
    node.SetAttribute("g", "  2.25e1xyz");
    node.SetAttribute("big", "99999999999");
    EXPECT_STREQ(node.GetAttributeValue("f"), "1.500000");
    EXPECT_STREQ(node.GetAttributeValue("blank"), "");
    EXPECT_EQ(node.GetAttributeValue("missing"), nullptr);
    // A null name gives an empty string, whereas a name that is not there gives null.
    EXPECT_STREQ(node.GetAttributeValue(nullptr), "");

    struct Case {
        const char* name;
        float expectedFloat;
        i32 expectedInt;
    };
    // The same text can give different numbers. For g the leading blanks are skipped and the float
    // reads 2.25e1 = 22.5 up to the x, while the integer stops at the point with 2. The eleven
    // digits of big exceed an i32 and end at 0x7FFFFFFF.
    const Case cases[] = {
        {"n", -42.0f, -42}, {"f", 1.5f, 1}, {"g", 22.5f, 2}, {"missing", 0.0f, 0}, {"big", 1e11f, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that a missing attribute writes 0 into the output and does not
        // leave it alone.
        float f = -1.0f;
        i32 i = -1;
        node.GetAttributeFloat(c.name, &f);
        node.GetAttributeInt(c.name, &i);
        EXPECT_FLOAT_EQ(f, c.expectedFloat) << c.name;
        EXPECT_EQ(i, c.expectedInt) << c.name;
    }

    EXPECT_FALSE(node.RemoveAttributeAt(node.GetAttributeCount()));
    XMLAttribute stranger("a", "1");
    // Attributes are matched by address: stranger has the same name and value but is not in the
    // node.
    EXPECT_FALSE(node.RemoveAttribute(&stranger));
    EXPECT_TRUE(node.RemoveAttribute(node.FindAttribute("a")));
    EXPECT_STREQ(node.FindAttribute("a")->value.GetText(), "2");
}

TEST(XMLNodeTest, ChildLookups) {
    XMLDocument document;
    ASSERT_NE(document.Parse("<r><a k=\"v\">x&amp;y</a><b><c>1</c><![CDATA[<2>]]><!--no--></b></r>", nullptr), nullptr);
    XMLNode* r = document.GetDocumentElement();
    EXPECT_STREQ(r->GetChildValue("a"), "x&y");
    EXPECT_EQ(r->GetChildValue("z"), nullptr);
    EXPECT_STREQ(r->GetChildAttributeValue("a", "k"), "v");
    EXPECT_EQ(r->GetChildAttributeValue("a", "q"), nullptr);
    // GetChildValue gives the decoded value, GetChildText the encoded one. For b the text joins 1
    // from c with the raw CDATA content <2> and passes over the comment.
    EXPECT_EQ(std::string(r->GetChildText("a").GetText()), "x&amp;y");
    EXPECT_EQ(std::string(r->GetChildText("b").GetText()), "1<2>");
    EXPECT_TRUE(r->GetChildText("z").IsEmpty());
}

TEST(XMLNodeTest, CopyAndSearch) {
    XMLDocument document;
    ASSERT_NE(document.Parse("<r><a><x/></a><b>\n<x id=\"2\"/></b></r>", nullptr), nullptr);
    XMLNode* r = document.GetDocumentElement();
    // a, b and the two x nodes; the node itself is not counted, nor does FindDescendant return it.
    EXPECT_EQ(r->CountDescendants(), 4u);
    XMLNode* found = r->FindDescendant("x");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetParent()->GetName().GetText(), std::string("a"));
    EXPECT_EQ(r->FindDescendant("r"), nullptr);

    XMLNode blank("s", nullptr);
    XMLNode* child = blank.AddChild("c", nullptr);
    child->AddChild("d", nullptr);
    XMLNode copy("old", "text");
    copy.AppendAttribute("stale", "1");
    ASSERT_TRUE(copy.CopyFrom(r));
    EXPECT_EQ(Write(&copy), Write(r));
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetAttributeCount(), 0u);

    // Copying a node's own descendant into it.
    ASSERT_TRUE(copy.CopyFrom(copy.GetFirstChild("b")));
    // The source lies in the tree being replaced, so the old children may not go before the copy
    // is made.
    EXPECT_EQ(Write(&copy), "<b>\t<x id=\"2\" />\r\n</b>");
}

TEST(XMLNodeTest, CopyDropsBlankValuesKeepsParsedChildren) {
    XMLDocument document;
    ASSERT_NE(document.Parse("<r>x<b/>y</r>", nullptr), nullptr);
    XMLNode* r = document.GetDocumentElement();
    r->GetFirstChild("b")->SetValue(String("v"));
    XMLNode copy("", nullptr);
    ASSERT_TRUE(copy.CopyFrom(r));
    // r holds both a value and a child, a pair AddChild would refuse to build, and the copy keeps
    // both. The value is x, the text ahead of b, and is written after the children.
    EXPECT_EQ(Write(&copy), "<r>\t<b>v</b>x\r\n</r>");

    XMLNode spaces("s", nullptr);
    spaces.AddChild("c", " \t ");
    XMLNode* kept = spaces.AddChild("d", "k");
    (void)kept;
    ASSERT_TRUE(copy.CopyFrom(&spaces));
    EXPECT_TRUE(copy.GetFirstChild("c")->GetValue().IsEmpty());
    EXPECT_STREQ(copy.GetChildValue("d"), "k");
}

// A chain far deeper than any machine stack allows recursion for.
TEST(XMLNodeTest, DeepTreeWalksWithoutRecursion) {
    constexpr u32 kDepth = 100000;
    XMLDocument document;
    XMLNode* node = document.GetDocumentNode();
    // Built by hand, since the parser refuses such a depth.
    for (u32 i = 0; i < kDepth; ++i) {
        node = node->AddChild("n", nullptr);
    }
    node->SetValue(String("leaf"));
    const XMLNode* top = document.GetDocumentElement();
    EXPECT_EQ(top->CountDescendants(), kDepth - 1);
    EXPECT_EQ(top->FindDescendant("missing"), nullptr);
    // Indented text grows with the square of the depth: write it flat.
    XMLWriterSettings flat;
    flat.indent = 0;
    String text;
    XMLWriteNode(document.GetDocumentNode(), &flat, text);
    // Each element writes <n></n>, 7 characters, and the innermost adds the 4 of leaf: 100000 * 7
    // + 4 = 700004.
    EXPECT_EQ(text.GetTextLength(), kDepth * 7 + 4);
    String inner;
    XMLWriteInnerText(top, &XMLWriterSettings::Shared(), inner);
    EXPECT_STREQ(inner.GetText(), "leaf");
    XMLNode copy("", nullptr);
    ASSERT_TRUE(copy.CopyFrom(top));
    EXPECT_EQ(copy.CountDescendants(), kDepth - 1);
    document.Clear();
}

TEST(XMLNodeTest, IndentedDeepTreeRestoresDepth) {
    XMLDocument document;
    XMLNode* node = document.GetDocumentNode();
    for (u32 i = 0; i < 3000; ++i) {
        node = node->AddChild("n", nullptr);
    }
    String text;
    ASSERT_TRUE(document.ToString(text));
    // The depth is kept in the shared settings, so a leftover would indent whatever is written
    // next.
    EXPECT_EQ(XMLWriterSettings::Shared().depth, 0u);
    EXPECT_EQ(std::string(text.GetText()).substr(0, 7), "<n>\t<n>");
}

TEST(XMLNodeTest, FloatAttributesIgnoreADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.IsActive()) {
        GTEST_SKIP() << DecimalCommaLocale::kSkipReason;
    }
    XMLNode node("e", nullptr);
    node.SetAttributeFloat("f", 1.5f);
    EXPECT_STREQ(node.GetAttributeValue("f"), "1.500000");
    float f = 0.0f;
    node.GetAttributeFloat("f", &f);
    EXPECT_EQ(f, 1.5f);
}

}  // namespace

/*
 * Feeds texts to the XML parser and trees to the writer and compares exact results. Parser cases
 * flatten the resulting tree with Describe and also check the error kind, message and offset;
 * nesting, lenient end tags and progress have tests of their own. Writer cases compare against
 * fixed text or parse the output again, because what is written has to read back to the same
 * values. A failed parse leaves an error in the document that blocks writing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/XML/XMLDocument.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

namespace {

// Writes the tree flat, one node per bracketed token: kind, name, value,
// attributes as name=value, then the children.
void Describe(const XMLNode* node, std::string& out) {
    // The number is the node kind; by the table below 1 is an element, 2 an instruction, 3 a
    // comment, 4 CDATA and 5 a document type. An empty value leaves out the bar, so <a b=1
    // c='2'>t</a> gives [1:a|t b=1 c=2]. The function recurses once per level, which suits the
    // shallow trees used here.
    out += "[" + std::to_string(node->GetKind()) + ":" + node->GetName().GetText();
    if (!node->GetValue().IsEmpty()) {
        out += std::string("|") + node->GetValue().GetText();
    }
    for (u32 i = 0; i < node->GetAttributeCount(); ++i) {
        out +=
            std::string(" ") + node->GetAttributeAt(i)->name.GetText() + "=" + node->GetAttributeAt(i)->value.GetText();
    }
    for (u32 i = 0; i < node->GetChildCount(); ++i) {
        Describe(node->GetChild(i), out);
    }
    out += "]";
}

// One text and what parsing it must leave behind. ok asks for a returned end and no recorded
// error, and kind 0 goes with the message "no error occurs". The offset is compared only when
// Parse returns null, so it is 0 in rows that succeed.
struct ParseCase {
    const char* text;
    bool ok;
    const char* tree;  // document node's children
    u32 kind;
    const char* message;
    u32 offset;
};

// Offsets point at the place the message is about. In <a><b></c></a> the wrong end tag starts at
// 6, in <a><!-- open the unfinished comment starts at 3, and <a b="1/> gives 5, the opening quote.
// A text that stops inside a start tag gives its own length, as 4 for <abc.
const ParseCase kCases[] = {
    {"<a/>", true, "[1:a]", 0, "no error occurs", 0},
    {"<a></a>", true, "[1:a]", 0, "no error occurs", 0},
    {"  text only", false, "", 3, "'<' not found.", 11},
    {"<abc", false, "", 3, "'>' not found.", 4},
    {"<a / >", false, "", 2, "a is not closed.", 3},
    {"<a>text", false, "", 2, "a is not closed.", 3},
    {"<a><b></c></a>", false, "", 3, "b is not closed.", 6},
    {"<abcdefgh></abcdefgx>", false, "", 3, "abcdefgh is not closed.", 10},
    {"<abcde></abXde>", false, "", 3, "abcde is not closed.", 7},
    {"<?xml version=\"1.0\"<a/>", false, "", 3, "?> expected.", 0},
    {"<a><!-- open", false, "", 3, "--> expected.", 3},
    {"<a><![CDATA[ open", false, "", 3, "]]> expected.", 3},
    {"<!DOCTYPE open", false, "", 3, "> expected.", 0},
    {"<a b", false, "", 4, "a has an attribute without value.", 4},
    {"<a b c=\"1\"/>", true, "[1:a b= c=1]", 0, "no error occurs", 0},
    {"<a b=\"1/>", false, "", 4, "End of \"b\" value not found.", 5},
    {"<a b=1", false, "", 4, "End of \"b\" value not found.", 5},
    {"<a b=1 c='2'>t</a>", true, "[1:a|t b=1 c=2]", 0, "no error occurs", 0},
    {"<a b=\"x", false, "", 4, "End of \"b\" value not found.", 5},
    {"<!-- only -->", false, "[3:#COMMENT| only ]", 3, "'<' not found.", 13},
    {"<?xml version=\"1.0\"?><a/><!--c--><b/>", true, "[2:xml version=1.0][1:a][3:#COMMENT|c]", 0, "no error occurs",
     0},
    {"<a><?pi x=\"1\"?><b/></a>", true, "[2:pi x=1][1:a[1:b]]", 0, "no error occurs", 0},
    {"<a>x<b/>y</a>", true, "[1:a|x[1:b]]", 0, "no error occurs", 0},
    {"<a><b/>y</a>", true, "[1:a|y[1:b]]", 0, "no error occurs", 0},
    {"<a>1 \\< 2</a>", true, "[1:a|1 \\< 2]", 0, "no error occurs", 0},
    {"<!doctype html><a/>", true, "[5:#DOCTYPE| html][1:a]", 0, "no error occurs", 0},
    {"<a v=\"&amp;.&quot;.&apos;.&lt;.&gt;.&#38;\"/>", true, "[1:a v=&.\".'.<.>.&#38;]", 0, "no error occurs", 0},
    {"<a>&lt;&amp;amp;</a>", true, "[1:a|<&amp;]", 0, "no error occurs", 0},
    {"<a><![CDATA[&amp;<x>]]></a>", true, "[1:a[4:#CDATA|&amp;<x>]]", 0, "no error occurs", 0},
    {"<a b=\"   \"/>", true, "[1:a b=]", 0, "no error occurs", 0},
    {"<a>\n\t<b>\t t \n</b>\n</a>", true, "[1:a[1:b| t ]]", 0, "no error occurs", 0},
    {"<a></a >", true, "[1:a]", 0, "no error occurs", 0},
    {"<a><b>", false, "", 2, "b is not closed.", 6},
    // Texts that end inside an element say which one.
    {"<a><b/>", false, "", 2, "a is not closed.", 7},
    {"<a><b></b>", false, "", 2, "a is not closed.", 10},
    {"<a></", false, "", 2, "a is not closed.", 5},
    {"<a ", false, "", 2, "a is not closed.", 3},
    {"<a b ", false, "", 4, "a has an attribute without value.", 5},
    {"<a b= ", false, "", 4, "End of \"b\" value not found.", 6},
    // A document type's internal subset runs to its "]", past quoted ">" and "]" and comments.
    {"<!DOCTYPE x [ <!ELEMENT x ANY> <!-- ]> --> <!ATTLIST x y CDATA \"]>\"> ]><x/>", true,
     "[5:#DOCTYPE| x [ <!ELEMENT x ANY> <!-- ]> --> <!ATTLIST x y CDATA \"]>\"> ]][1:x]", 0, "no error occurs", 0},
    {"<!DOCTYPE x SYSTEM \"x.dtd\"><x/>", true, "[5:#DOCTYPE| x SYSTEM \"x.dtd\"][1:x]", 0, "no error occurs", 0},
    {"<!DOCTYPE x [ <!ELEMENT x ANY>", false, "", 3, "]> expected.", 0},
    {"<!DOCTYPE x [ <!ENTITY e \"open> ]><x/>", false, "", 3, "]> expected.", 0},
    {"<?pi x=\"open?><a/>", true, "[2:pi x=][1:a]", 0, "no error occurs", 0},
    {"<?pi novalue?><a/>", false, "[2:pi][1:a]", 4, "pi has an attribute without value.", 0},
    // Entities in values: after an escaped quote, unquoted, inside kept spaces, before trimmed tabs.
    {"<a v=\"x\\\"&amp;y\" w='&lt;'/>", true, "[1:a v=x\\\"&y w=<]", 0, "no error occurs", 0},
    {"<a v=&amp;x>t</a>", true, "[1:a|t v=&x]", 0, "no error occurs", 0},
    {"<a v=\" &amp; \" w=\"\t&gt;\n\" x=\"&\"/>", true, "[1:a v= &  w=> x=&]", 0, "no error occurs", 0},
};

TEST(XMLParserTest, Table) {
    for (const ParseCase& c : kCases) {
        XMLDocument document;
        const char* end = document.Parse(c.text, nullptr);
        std::string tree;
        for (u32 i = 0; i < document.GetDocumentNode()->GetChildCount(); ++i) {
            Describe(document.GetDocumentNode()->GetChild(i), tree);
        }
        const bool parsed = end != nullptr;
        // An error does not have to stop the parse: <?pi novalue?><a/> records the missing value
        // and still yields the node for a, so both conditions are needed.
        EXPECT_EQ(parsed && !document.HasError(), c.ok) << c.text;
        EXPECT_EQ(document.GetErrorText().GetText(), std::string(c.message)) << c.text;
        EXPECT_EQ(document.GetErrorKind(), c.kind) << c.text;
        if (parsed) {
            // Some rows show what is dropped or moved: in <a>x<b/>y</a> the first text wins and y
            // is lost, an instruction inside a goes to the document node ahead of a, and a second
            // top-level element such as <b/> after <a/> leaves no node.
            EXPECT_EQ(tree, c.tree) << c.text;
        } else {
            EXPECT_EQ(document.GetErrorOffset(), c.offset) << c.text;
            // A failed text keeps what was finished before the failure, such as the comment in
            // <!-- only -->, but not the element that broke off.
            EXPECT_EQ(tree, c.tree) << c.text;
        }
    }
}

// Values and names of every short length, each byte different, come back
// whole, and the value at the very end of the text too.
TEST(XMLParserTest, ShortValuesAndNamesKeepEveryByte) {
    std::string text = "<r>";
    std::vector<std::string> values;
    for (u32 length = 1; length <= 40; ++length) {
        std::string value;
        for (u32 i = 0; i < length; ++i) {
            // 7 and 26 share no factor, so letters repeat only after 26 bytes. Length 3 gives D,
            // K, R.
            value += static_cast<char>('A' + (i * 7 + length) % 26);
        }
        values.push_back(value);
        text += "<" + value + " " + value + "=\"" + value + "\">" + value + "</" + value + ">";
    }
    // The instruction closes the text, so its value ends just 3 bytes before the terminator.
    // Standing after the root, it becomes child 1 of the document node.
    text += "</r><?pi v=\"tail\"?>";
    XMLDocument document;
    ASSERT_NE(document.Parse(text.c_str(), nullptr), nullptr);
    const XMLNode* root = document.GetDocumentElement();
    ASSERT_EQ(root->GetChildCount(), values.size());
    for (u32 i = 0; i < values.size(); ++i) {
        const XMLNode* child = root->GetChild(i);
        EXPECT_EQ(child->GetName().GetText(), values[i]);
        EXPECT_EQ(child->GetValue().GetText(), values[i]);
        ASSERT_EQ(child->GetAttributeCount(), 1u);
        EXPECT_EQ(child->GetAttributeAt(0)->name.GetText(), values[i]);
        EXPECT_EQ(child->GetAttributeAt(0)->value.GetText(), values[i]);
    }
    EXPECT_STREQ(document.GetDocumentNode()->GetChild(1)->GetAttributeValue("v"), "tail");
}

TEST(XMLParserTest, LenientClosingSkipsWrongEndTag) {
    XMLDocument document;
    XMLParseSettings settings;
    // With the setting on, </c> matches no open element and is skipped; without it the table
    // expects the error "b is not closed." for such a tag.
    settings.lenientClosing = 1;
    ASSERT_NE(document.Parse("<a><b></c></b></a>", &settings), nullptr);
    std::string tree;
    Describe(document.GetDocumentElement(), tree);
    EXPECT_EQ(tree, "[1:a[1:b]]");
}

TEST(XMLParserTest, NestingIsCapped) {
    // Numbered names let an error tell its depth: nested(2) is <e1><e2></e2></e1>.
    auto nested = [](u32 depth) {
        std::string text;
        for (u32 i = 0; i < depth; ++i) {
            text += "<e" + std::to_string(i + 1) + ">";
        }
        for (u32 i = depth; i > 0; --i) {
            text += "</e" + std::to_string(i) + ">";
        }
        return text;
    };
    XMLDocument document;
    EXPECT_NE(document.Parse(nested(kXMLMaxDepth).c_str(), nullptr), nullptr);
    EXPECT_EQ(document.GetDocumentElement()->CountDescendants(), kXMLMaxDepth - 1);

    XMLDocument deep;
    EXPECT_EQ(deep.Parse(nested(100000).c_str(), nullptr), nullptr);
    EXPECT_EQ(deep.GetErrorKind(), 3u);
    // The message names the element that was refused, so parsing stopped on the way down and did
    // not go through the remaining levels.
    EXPECT_STREQ(deep.GetErrorText().GetText(), "e256 is nested too deeply.");
}

TEST(XMLParserTest, ProgressReachesTotal) {
    XMLDocument document;
    ASSERT_NE(document.Parse("<a><b/><c/></a>", nullptr), nullptr);
    EXPECT_EQ(document.GetCurrent(), document.GetTotal());
}

TEST(XMLWriterTest, GoldenExample) {
    XMLDocument document;
    ASSERT_NE(document.Parse("<?xml version=\"1.0\"?>\n<r>\n  <a k=\"v\"/>\n  <b>text &amp; more</b>\n</r>", nullptr),
              nullptr);
    // The layout of the shared settings: a tab per level before a child, a line break only ahead
    // of the end tag, and a space before /> or ?> when attributes were written. The blanks and
    // line breaks between the source's elements are not kept.
    static const char kGolden[] = "<?xml version=\"1.0\" ?><r>\t<a k=\"v\" />\t<b>text &amp; more</b>\r\n</r>";
    String text;
    ASSERT_TRUE(document.ToString(text));
    EXPECT_EQ(std::string(text.GetText()), kGolden);

    Buffer buffer;
    // Two bytes already in the buffer show that writing appends. The size leaves out the
    // terminating zero of kGolden, hence the - 1 below.
    ASSERT_TRUE(buffer.Append(2, "<<"));
    ASSERT_TRUE(document.WriteToBuffer(buffer));
    EXPECT_EQ(buffer.GetSize(), 2 + sizeof(kGolden) - 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetData()) + 2, buffer.GetSize() - 2), kGolden);

    // Written text parses back to the same text.
    XMLDocument again;
    ASSERT_NE(again.Parse(text.GetText(), nullptr), nullptr);
    String second;
    ASSERT_TRUE(again.ToString(second));
    EXPECT_EQ(std::string(second.GetText()), kGolden);
}

// Texts of every size class of the writer's storage (inline, first block,
// many blocks) come out whole, byte for byte.
TEST(XMLWriterTest, LongTextsAreWrittenWhole) {
    for (int count : {0, 1, 7, 300, 20000}) {
        std::string source = "<r>";
        std::string expected = count == 0 ? "<r/>" : "<r>";
        for (int i = 0; i < count; ++i) {
            // Every third value has an entity, which is decoded on reading and encoded again on
            // writing, and ends in a space that must survive.
            const std::string value = i % 3 == 0 ? std::to_string(i) + " &amp; " : std::to_string(i);
            source += "<c a=\"" + value + "\"/>";
            expected += "\t<c a=\"" + value + "\" />";
        }
        source += "</r>";
        if (count != 0) {
            expected += "\r\n</r>";
        }
        XMLDocument document;
        ASSERT_NE(document.Parse(source.c_str(), nullptr), nullptr) << count;
        String text;
        ASSERT_TRUE(document.ToString(text));
        // GetLength counts the terminating zero, so it is one more than the text.
        EXPECT_EQ(text.GetLength(), expected.size() + 1) << count;
        EXPECT_EQ(std::string(text.GetText()), expected) << count;
        EXPECT_EQ(XMLWriterSettings::Shared().depth, 0u);
    }
}

TEST(XMLWriterTest, KindsAttributesAndEncoding) {
    XMLDocument document;
    // One document with the special cases: the blank e becomes empty, y is lost to the earlier x,
    // and the & in CDATA and in the comment stays as it is while the one in c is encoded.
    ASSERT_NE(document.Parse("<!DOCTYPE d><a e=\"  \" q=\"&lt;&amp;\">x<b><c>&amp;</c></b>y<![CDATA[&]]><!--&--></a>",
                             nullptr),
              nullptr);
    String text;
    ASSERT_TRUE(document.ToString(text));
    EXPECT_EQ(
        std::string(text.GetText()),
        "<!DOCTYPE d><a e=\"\" q=\"&lt;&amp;\" >\t<b>\t\t<c>&amp;</c>\r\n\t</b>\t<![CDATA[&]]>\t<!--&-->x\r\n</a>");

    String inner;
    XMLWriteInnerText(document.GetDocumentNode(), &XMLWriterSettings::Shared(), inner);
    // The encoded text of c followed by the raw CDATA. The x that a holds beside its children is
    // left out, and so is the comment.
    EXPECT_STREQ(inner.GetText(), "&amp;&");

    XMLNode plain("p", "a&b");
    String unsettled;
    // Without settings the value goes out unencoded, so a&b stays as it is.
    XMLWriteNode(&plain, nullptr, unsettled);
    EXPECT_STREQ(unsettled.GetText(), "<p>a&b</p>");

    String encoded;
    // Existing entities get no special treatment: the & of &amp; is encoded again, giving
    // &amp;amp;. The 9 is the byte length of the input.
    XMLEncodeEntities(&XMLEntityTable::Standard(), "&amp;\"'<>", 9, encoded);
    EXPECT_STREQ(encoded.GetText(), "&amp;amp;&quot;&apos;&lt;&gt;");
    XMLAttribute empty("", "");
    String attribute;
    XMLWriteAttribute(&empty, &XMLWriterSettings::Shared(), attribute);
    EXPECT_TRUE(attribute.IsEmpty());
}

// Whatever the writer writes parses back to the same values: every
// printable character, and a backslash before the parser's delimiters,
// before a tab and at the end of a value.
TEST(XMLWriterTest, ValuesRoundTrip) {
    std::vector<std::string> values;
    // 95 values, from space to tilde, among them the five characters that have entities. The
    // letters around the character keep a lone space from being dropped as a blank value.
    for (char c = ' '; c <= '~'; ++c) {
        values.push_back(std::string("a") + c + "b");
    }
    for (const char* value : {"x\\", "\\", "\\\\", "x\\<y", "x\\\"y", "x\\'y", "x\\\ty", "x\\&y", "x\\>", "<\\"}) {
        values.push_back(value);
    }
    for (const std::string& value : values) {
        // A value with no children, an attribute, and a value after a child.
        XMLNode root("r", nullptr);
        XMLNode* leaf = root.AddChild("e", value.c_str());
        ASSERT_NE(leaf, nullptr);
        leaf->AppendAttribute("v", value.c_str());
        XMLNode* mixed = root.AddChild("m", nullptr);
        ASSERT_NE(mixed, nullptr);
        mixed->AddChild("c", nullptr);
        // The child comes first, since a node that has a value refuses AddChild.
        mixed->SetValue(String(value.c_str()));
        String text;
        XMLWriteNode(&root, &XMLWriterSettings::Shared(), text);

        XMLDocument document;
        ASSERT_NE(document.Parse(text.GetText(), nullptr), nullptr) << value << " as " << text.GetText();
        const XMLNode* parsed = document.GetDocumentElement();
        ASSERT_NE(parsed, nullptr) << value;
        ASSERT_EQ(parsed->GetChildCount(), 2u) << text.GetText();
        const XMLNode* parsedLeaf = parsed->GetChild(0);
        EXPECT_EQ(std::string(parsedLeaf->GetValue().GetText()), value) << text.GetText();
        ASSERT_EQ(parsedLeaf->GetAttributeCount(), 1u) << text.GetText();
        EXPECT_EQ(std::string(parsedLeaf->GetAttributeAt(0)->value.GetText()), value) << text.GetText();
        EXPECT_EQ(std::string(parsed->GetChild(1)->GetValue().GetText()), value) << text.GetText();
        // A value whose end was misread could swallow the child or split off another.
        EXPECT_EQ(parsed->GetChild(1)->GetChildCount(), 1u) << text.GetText();
    }
}

// A document type with an internal subset is written back readable.
TEST(XMLWriterTest, DocTypeSubsetRoundTrips) {
    static const char kText[] = "<!DOCTYPE x [ <!ENTITY e \"a>b\"> ]><x/>";
    XMLDocument document;
    ASSERT_NE(document.Parse(kText, nullptr), nullptr);
    String text;
    ASSERT_TRUE(document.ToString(text));
    // The text comes back unchanged: the > in quotes does not end the document type, and nothing
    // in the subset is encoded.
    EXPECT_STREQ(text.GetText(), kText);
    XMLDocument again;
    ASSERT_NE(again.Parse(text.GetText(), nullptr), nullptr);
    ASSERT_NE(again.GetDocumentElement(), nullptr);
    EXPECT_STREQ(again.GetDocumentElement()->GetName().GetText(), "x");
}

// An attribute with neither name nor value (a lone "=" in an instruction,
// or one made empty by hand) writes nothing, not even the space before the
// list, so the written text reads back as itself.
TEST(XMLWriterTest, AttributesThatWriteNothingLeaveNoSpace) {
    struct Case {
        const char* text;
        const char* written;
    };
    // <?x =?> has an attribute that writes nothing, so the space before the list and the one
    // before ?> both go. When a real attribute stands beside it, both spaces are there: <?x a="1"
    // ?>.
    const Case cases[] = {
        {"<?x =?><r/>", "<?x?><r/>"},
        {"<?x =?><r a=\"1\"/>", "<?x?><r a=\"1\" />"},
        {"<?x a=\"1\" =?><r/>", "<?x a=\"1\" ?><r/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XMLDocument document;
        ASSERT_NE(document.Parse(c.text, nullptr), nullptr);
        String text;
        ASSERT_TRUE(document.ToString(text));
        EXPECT_STREQ(text.GetText(), c.written);
        XMLDocument again;
        ASSERT_NE(again.Parse(text.GetText(), nullptr), nullptr);
        String second;
        ASSERT_TRUE(again.ToString(second));
        EXPECT_STREQ(second.GetText(), text.GetText());
    }
    XMLNode element("e", nullptr);
    element.AppendAttribute("", "");
    String text;
    XMLWriteNode(&element, &XMLWriterSettings::Shared(), text);
    EXPECT_STREQ(text.GetText(), "<e/>");
}

// An element without a name and attribute text cannot be written "</>": that
// reads back as an end tag, and what follows the element is lost.
TEST(XMLWriterTest, NamelessEmptyElementKeepsItsEndTag) {
    struct Case {
        const char* text;
        const char* written;
    };
    // < a="1"/> may keep the short form because its attribute text stands between < and />. In <
    // =""></> the attribute writes nothing, so that element needs the end tag as well.
    const Case cases[] = {
        {"<></><![CDATA[&amp]]>", "<></><![CDATA[&amp]]>"},
        {"<></><!--c-->", "<></><!--c-->"},
        {"< =\"\"></>", "<></>"},
        {"< a=\"1\"/><!--c-->", "< a=\"1\" /><!--c-->"},
        {"<>x</>", "<>x</>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XMLDocument document;
        ASSERT_NE(document.Parse(c.text, nullptr), nullptr);
        String text;
        ASSERT_TRUE(document.ToString(text));
        EXPECT_STREQ(text.GetText(), c.written);
        XMLDocument again;
        ASSERT_NE(again.Parse(text.GetText(), nullptr), nullptr);
        // A node lost to a misread end tag would show as a smaller count here.
        EXPECT_EQ(again.GetDocumentNode()->GetChildCount(), document.GetDocumentNode()->GetChildCount());
        String second;
        ASSERT_TRUE(again.ToString(second));
        EXPECT_STREQ(second.GetText(), text.GetText());
    }
}

TEST(XMLWriterTest, NothingWrittenAfterError) {
    XMLDocument document;
    EXPECT_EQ(document.Parse("<a>", nullptr), nullptr);
    document.GetDocumentNode()->AddChild("kept", nullptr);
    String text("old");
    Buffer buffer;
    EXPECT_EQ(document.Parse("<a b", nullptr), nullptr);
    // Both writers refuse while the last parse has left an error, and the buffer gets no bytes.
    EXPECT_FALSE(document.ToString(text));
    EXPECT_FALSE(document.WriteToBuffer(buffer));
    EXPECT_EQ(buffer.GetSize(), 0u);
}

}  // namespace

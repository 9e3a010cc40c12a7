// Component text and edit fields: limits, the caret over one-byte and
// UTF-8 text, typing and deleting, line counts and the caret under a
// pointer (a fixed-advance font, and DejaVu Sans once).

#include <string>

#include "EngineCore/LowLevel/Graphics/GFXFontFixture.h"
#include "HUDTestSupport.h"
#include "support/FontFileWriter.h"
#include "support/HUDFakeFont.h"

namespace {

class HUDTextTest : public hud_test::KernelFixture {
protected:
    HUDElement* MakeEdit(const std::string& bytes, u8 encoding) {
        HUDElement* edit = mTree.CreateComponent(HUDElement::kTypeEdit, nullptr);
        edit->textEncoding = encoding;
        edit->SetText(String(bytes.c_str()));
        return edit;
    }
    static std::string Text(const HUDElement* e) { return e->GetText().GetText(); }
    HUDTree mTree;
};

TEST_F(HUDTextTest, SetTextKeepsTheLimit) {
    HUDElement* edit = MakeEdit("", 0);
    const std::string long2000(2000, 'x');
    edit->SetText(String(long2000.c_str()));
    EXPECT_EQ(edit->GetText().GetTextLength(), 1024u);
    EXPECT_EQ(edit->caret, 1024);
    EXPECT_TRUE(edit->IsTextDrawCacheStale());
    // The same text again changes nothing.
    edit->caret = 5;
    edit->SetTextDrawCacheStale(false);
    const String same(edit->GetText());
    edit->SetText(same);
    EXPECT_EQ(edit->caret, 5);
    EXPECT_FALSE(edit->IsTextDrawCacheStale());

    // Exactly the limit is kept whole; typing into it is refused.
    edit->maxTextLength = 4;
    edit->SetText(String("abcd"));
    EXPECT_EQ(Text(edit), "abcd");
    edit->InsertCharacter('e');
    const u8 two[] = {0xC3, 0xA9};
    edit->InsertCharacterBytes(two, 2);
    EXPECT_EQ(Text(edit), "abcd");
    // A limit of 0 keeps nothing.
    edit->maxTextLength = 0;
    edit->SetText(String("abc"));
    EXPECT_EQ(Text(edit), "");
    EXPECT_EQ(edit->caret, 0);
    edit->InsertCharacter('a');
    EXPECT_EQ(Text(edit), "");
}

TEST_F(HUDTextTest, CaretOverUTF8) {
    HUDElement* edit = MakeEdit("a\xC3\xA9", 1);
    EXPECT_EQ(edit->caret, 3);
    EXPECT_EQ(edit->GetCaretCharacterIndex(true), 2);
    EXPECT_EQ(edit->GetCaretCharacterIndex(false), 3);
    edit->MoveCaretLeft();
    EXPECT_EQ(edit->caret, 1);
    EXPECT_EQ(edit->GetCaretCharacterIndex(true), 1);
    EXPECT_EQ(Text(edit).substr(0, 1), edit->GetTextBeforeCaret().GetText());
    EXPECT_STREQ(edit->GetTextAfterCaret().GetText(), "\xC3\xA9");
    edit->DeleteCharacterAtCaret();
    EXPECT_EQ(Text(edit), "a");

    struct Case {
        const char* text;
        u8 encoding;
        u16 set;
        bool inCharacters;
        u16 caret;
    };
    const Case cases[] = {
        {"a\xC3\xA9", 1, 5, true, 3},    // two characters: stops at the end
        {"a\xC3\xA9", 1, 2, true, 3},
        {"a\xC3\xA9", 1, 1, true, 1},
        {"a\xC3\xA9", 0, 2, true, 2},    // one-byte text counts bytes
        {"a\xC3\xA9", 1, 9, false, 3},
        {"", 1, 4, false, 0},
        {"a\xA9z", 1, 3, true, 1},       // stuck on a byte that leads nothing
        {"a\xC3\xA9", 2, 2, true, 2},    // only encoding 1 counts characters
    };
    for (const Case& c : cases) {
        HUDElement* e = MakeEdit(c.text, c.encoding);
        e->SetCaret(c.set, c.inCharacters);
        EXPECT_EQ(e->caret, c.caret) << c.text << " " << c.set;
    }
    // Any other non-zero encoding still steps over whole sequences.
    HUDElement* other = MakeEdit("a\xC3\xA9", 2);
    other->caret = 1;
    other->MoveCaretRight();
    EXPECT_EQ(other->caret, 3);
    EXPECT_EQ(other->GetCaretCharacterIndex(true), 3);
    other->MoveCaretLeft();
    EXPECT_EQ(other->caret, 1);
}

TEST_F(HUDTextTest, TypingAndDeleting) {
    HUDElement* edit = MakeEdit("ab", 1);
    edit->SetCaret(1, false);
    const u8 eAcute[] = {0xC3, 0xA9};
    edit->InsertCharacterBytes(eAcute, 2);
    EXPECT_EQ(Text(edit), "a\xC3\xA9" "b");
    EXPECT_EQ(edit->caret, 3);
    edit->DeleteCharacterBeforeCaret();
    EXPECT_EQ(Text(edit), "ab");
    EXPECT_EQ(edit->caret, 1);

    // Backspace at 0 and delete at the end do nothing.
    edit->SetCaret(0, false);
    edit->DeleteCharacterBeforeCaret();
    edit->SetCaret(2, false);
    edit->DeleteCharacterAtCaret();
    EXPECT_EQ(Text(edit), "ab");
    // At the end the whole text is before the caret and nothing after it.
    EXPECT_STREQ(edit->GetTextBeforeCaret().GetText(), "ab");
    EXPECT_STREQ(edit->GetTextAfterCaret().GetText(), "");

    // One-byte typing into an empty text.
    HUDElement* plain = MakeEdit("", 0);
    plain->InsertCharacter('x');
    plain->InsertCharacter('y');
    EXPECT_EQ(Text(plain), "xy");
    EXPECT_EQ(plain->caret, 2);

    // A continuation byte under the caret: no step, nothing deleted.
    HUDElement* bad = MakeEdit("a\xA9z", 1);
    bad->caret = 1;
    bad->MoveCaretRight();
    bad->DeleteCharacterAtCaret();
    EXPECT_EQ(bad->caret, 1);
    EXPECT_EQ(Text(bad), "a\xA9z");

    // Caret 0xFFFF: no step right, no text around it; left starts at the end.
    HUDElement* lost = MakeEdit("abc", 0);
    lost->caret = HUDElement::kNoCaret;
    lost->MoveCaretRight();
    EXPECT_EQ(lost->caret, HUDElement::kNoCaret);
    EXPECT_STREQ(lost->GetTextBeforeCaret().GetText(), "");
    lost->DeleteCharacterAtCaret();
    lost->MoveCaretLeft();
    EXPECT_EQ(lost->caret, 2);
    // Typing with a caret past the end appends.
    lost->caret = 40;
    lost->InsertCharacter('d');
    EXPECT_EQ(Text(lost), "abcd");
    EXPECT_EQ(lost->caret, 4);
}

TEST_F(HUDTextTest, CutsInsideASequenceKeepTheBrokenTail) {
    HUDElement* edit = mTree.CreateComponent(HUDElement::kTypeEdit, nullptr);
    edit->textEncoding = 1;
    edit->maxTextLength = 2;
    edit->SetText(String("a\xC3\xA9"));
    EXPECT_EQ(Text(edit), "a\xC3");
    EXPECT_EQ(edit->GetCaretCharacterIndex(true), 2);
    edit->MoveCaretLeft();
    EXPECT_EQ(edit->caret, 1);
    edit->DeleteCharacterAtCaret();
    EXPECT_EQ(Text(edit), "a");
}

class HUDTextLayoutTest : public HUDTextTest {
protected:
    // A full-screen label with the fixed-advance font: 6 glyphs a line.
    HUDElement* MakeLabel(const char* text) {
        HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        label->SetSize(2.0f, 2.0f);
        label->textLetterSpacing = 0.0f;
        label->SetFont(mFont);
        label->SetText(String(text));
        return label;
    }
    void SetUp() override {
        HUDTextTest::SetUp();
        mFont = MakeFixedAdvanceFont(0.3f);
        ASSERT_NE(mFont, nullptr);
    }
    void TearDown() override {
        mTree.Reset();
        mFont->Release();
        HUDTextTest::TearDown();
    }
    GFXFont* mFont = nullptr;
};

TEST_F(HUDTextLayoutTest, LineCounts) {
    struct Case {
        const char* text;
        u32 lines;
    };
    const Case cases[] = {{"", 0}, {"a", 1}, {"aaaaaa", 1}, {"aaaaaaa", 2}, {"aaaaaaaaaaaa", 2}, {"aaaaaaaaaaaaa", 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(MakeLabel(c.text)->GetTextLineCount(), c.lines) << c.text;
    }
    // Half as wide: 3 glyphs a line.
    HUDElement* narrow = MakeLabel("aaaaaaa");
    narrow->SetSize(1.0f, 2.0f);
    EXPECT_EQ(narrow->GetTextLineCount(), 3u);
    // Drawn with the tree's default font, but measured with none.
    HUDElement* bare = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    mTree.SetDefaultFont(mFont);
    bare->SetText(String("aaaaaaaaaaaaa"));
    EXPECT_EQ(bare->GetTextLineCount(), 0u);
    bare->caret = 7;
    EXPECT_EQ(bare->GetCaretFromPoint({0.0f, 0.0f}), 7);
    mTree.SetDefaultFont(nullptr);
}

TEST_F(HUDTextLayoutTest, CaretFromPoint) {
    // "abcd" centred: glyph k starts at 0.298 k - 0.596 (advance 76/255).
    HUDElement* label = MakeLabel("abcd");
    const float advance = 76.0f / 255.0f;
    const float first = -2.0f * advance;
    struct Case {
        float x;
        u16 caret;
    };
    const Case cases[] = {
        {first - 0.5f, 0},
        {first + 0.05f, 0},
        {first + advance + 0.05f, 1},
        {first + 3.0f * advance + 0.2f * advance, 3},
        {first + 3.0f * advance + 0.8f * advance, 4},  // right of the last glyph's middle
        {first + 9.0f, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(label->GetCaretFromPoint({c.x, -0.25f}), c.caret) << c.x;
    }
}

class HUDRealFontTest : public font_test::FontFixture {};

TEST_F(HUDRealFontTest, DejaVuTextIsCachedAndWrapped) {
    GFXFont* font = nullptr;
    ASSERT_TRUE(GFXFont::Create(GFXFont::kKindDynamic, &font));
    font->SetRequestedPageSize(512);
    ASSERT_TRUE(font->LoadFontData(DejaVuSansPath()));
    {
        HUDTree tree;
        HUDElement* label = tree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        label->SetSize(2.0f, 0.2f);
        label->textEncoding = 1;
        label->SetFont(font);
        EXPECT_EQ(font->GetGlyphIndex(0x416), 0);
        label->SetText(String("Hello \xD0\x96orld"));
        EXPECT_NE(font->GetGlyphIndex(0x416), 0);
        EXPECT_EQ(label->GetTextLineCount(), 1u);
        EXPECT_EQ(label->GetCaretFromPoint({0.99f, 0.0f}), 11);
        label->SetSize(0.1f, 0.2f);
        EXPECT_GT(label->GetTextLineCount(), 1u);
        // List cells cache with the list's font and encoding.
        HUDElement* list = tree.CreateComponent(HUDElement::kTypeList, nullptr);
        list->textEncoding = 1;
        list->SetFont(font);
        list->AddListRow(String(""), nullptr);
        list->SetListCellText(0, 1, String("\xD0\xAE"));
        EXPECT_NE(font->GetGlyphIndex(0x42E), 0);
    }
    font->Release();
}

}  // namespace

/*
 * Checks the script functions that read and write the text properties of HUD elements, running
 * them against a real tree through the script host. A table of properties drives one test: each
 * row lists the setters and getters for four kinds of element, and its values are written as
 * strings that ValueOf turns into script arguments and ExpectValue compares with results. The
 * other tests look at what those calls do to the element itself: when its text layout goes stale,
 * where text is cut, which font it ends up holding and how many lines it counts. Fonts created
 * here are kept in a list and released only after the tree has been reset.
 */
#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "ScriptAPIHUDFixture.h"
#include "support/AIProbeModel.h"
#include "support/HUDFakeFont.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// The position in this array is also the index into Property::set and Property::get, so the orders
// must stay alike: index 2 is the check in all three.
constexpr u8 kKinds[4] = {HUDElement::kTypeLabel, HUDElement::kTypeEdit, HUDElement::kTypeCheck,
                          HUDElement::kTypeButton};

// A result as expected: a number (within float rounding), "text" in
// quotes, true, false or nil.
void ExpectValue(const std::string& expected, const Value& value, const std::string& what) {
    // The type is tested along with the value, so a nil result does not pass for an expected
    // "false".
    if (expected == "true" || expected == "false") {
        EXPECT_TRUE(value.type == Value::kTypeBoolean && value.GetBoolean() == (expected == "true")) << what;
    } else if (expected.front() == '"') {
        EXPECT_EQ(value.type, Value::kTypeString) << what;
        // Cutting the first and last character removes the quotes: "\"ab\"" has size 4, so
        // substr(1, 2) leaves ab, and "\"\"" leaves an empty string.
        EXPECT_EQ(std::string(value.ToString()), expected.substr(1, expected.size() - 2)) << what;
    } else {
        // ASSERT leaves this helper but not the calling test, which goes on to its next value. It
        // also keeps GetNumber from being used on a result of another type.
        ASSERT_EQ(value.type, Value::kTypeNumber) << what;
        EXPECT_NEAR(value.GetNumber(), std::stof(expected), 1e-4f) << what;
    }
}

// Resources the test made are released after the tree.
class ScriptAPIHUDText : public ScriptAPIHUDFixture {
protected:
    void TearDown() override {
        // The reset comes first so that elements let go of their fonts while the test's own
        // references still keep those fonts alive.
        tree->Reset();
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            (*it)->Release();
        }
    }
    Resource* NewResource(i32 type, const char* name) {
        // The reference that comes with a new resource belongs to the test and is given back in
        // TearDown. A null result is recorded as a failure but still returned, so callers must not
        // rely on the pointer blindly.
        Resource* r = ResourceFactory::GetInstance()->NewResource(type, String(name));
        EXPECT_NE(r, nullptr) << name;
        if (r != nullptr) {
            held.push_back(r);
        }
        return r;
    }

    // One entry stands for one reference to release, so a resource must not be added twice. Fonts
    // from MakeFixedAdvanceFont are put here by hand.
    std::vector<Resource*> held;
};

// One property: its setter and getter under each kind (label, edit, check,
// button; none where the kind has no such function), the defaults, what
// an unresolved handle reads, and set > read cases.
struct Property {
    const char* name;
    // Indexed like kKinds. A none entry here is harmless as long as the row has no cases, since
    // the setter is called just for those.
    Slot set[4];
    // A none entry makes the test skip the whole property for that kind, setter included.
    Slot get[4];
    // One string per value the getter returns, so alignment and visible range have two.
    std::vector<std::string> defaults;
    // Must have as many entries as defaults, because one loop over defaults.size() indexes both.
    std::vector<std::string> failure;
    // The first list holds the setter's arguments after the component handle, the second what the
    // getter must return afterwards.
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases;
};

// Reads the same notation as ExpectValue and also accepts nil. The text must not be empty, because
// front() needs a character. Strings are made through the host object, which is why it is passed
// in.
Value ValueOf(Host& host, const std::string& text) {
    if (text == "nil") {
        return Host::Nil();
    }
    if (text == "true" || text == "false") {
        return Host::B(text == "true");
    }
    if (text.front() == '"') {
        return host.S(text.substr(1, text.size() - 2));
    }
    return Host::N(std::stof(text));
}

}  // namespace

// Runs every table row against one element per kind, so the four function families are held to the
// same defaults, failure values and conversions.
TEST_F(ScriptAPIHUDText, EveryKindReadsAndWritesTheSameFields) {
    using S = Slot;
    const S none = S::none;
    // The cases show how arguments are converted. Byte-sized properties keep the low eight bits:
    // 258 becomes 2 and 256 becomes 0, while negative numbers become 0. Visible range keeps
    // sixteen bits, so 70000 reads back as 70000 - 65536 = 4464. A number given as text is
    // formatted, but a boolean gives an empty text. Mip-mapping goes by script truth, where the
    // number 0 is true and nil is false; monospaced wants a number, so true reads as 0.
    const std::vector<Property> properties = {
        {"text",
         {S::hud_setLabelText, S::hud_setEditText, S::hud_setCheckText, S::hud_setButtonText},
         {S::hud_getLabelText, S::hud_getEditText, S::hud_getCheckText, S::hud_getButtonText},
         {"\"\""},
         {"\"\""},
         {{{"\"ab\""}, {"\"ab\""}}, {{"2.5"}, {"\"2.5\""}}, {{"true"}, {"\"\""}}}},
        {"height",
         {S::hud_setLabelTextHeight, S::hud_setEditTextHeight, S::hud_setCheckTextHeight, S::hud_setButtonTextHeight},
         {S::hud_getLabelTextHeight, S::hud_getEditTextHeight, S::hud_getCheckTextHeight, S::hud_getButtonTextHeight},
         {"50"},
         {"0"},
         {{{"33"}, {"33"}}, {{"250"}, {"250"}}, {{"-10"}, {"-10"}}}},
        {"letter spacing",
         {S::hud_setLabelTextLetterSpacing, S::hud_setEditTextLetterSpacing, S::hud_setCheckTextLetterSpacing,
          S::hud_setButtonTextLetterSpacing},
         {S::hud_getLabelTextLetterSpacing, S::hud_getEditTextLetterSpacing, S::hud_getCheckTextLetterSpacing,
          S::hud_getButtonTextLetterSpacing},
         {"5"},
         {"0"},
         {{{"12"}, {"12"}}, {{"-3"}, {"-3"}}}},
        {"line spacing",
         {S::hud_setLabelTextLineSpacing, S::hud_setEditTextLineSpacing, S::hud_setCheckTextLineSpacing,
          S::hud_setButtonTextLineSpacing},
         {S::hud_getLabelTextLineSpacing, S::hud_getEditTextLineSpacing, S::hud_getCheckTextLineSpacing,
          S::hud_getButtonTextLineSpacing},
         {"5"},
         {"0"},
         {{{"300"}, {"300"}}}},
        {"alignment",
         {S::hud_setLabelTextAlignment, S::hud_setEditTextAlignment, S::hud_setCheckTextAlignment,
          S::hud_setButtonTextAlignment},
         {S::hud_getLabelTextAlignment, S::hud_getEditTextAlignment, S::hud_getCheckTextAlignment,
          S::hud_getButtonTextAlignment},
         {"0", "0"},
         {"0", "0"},
         {{{"258", "-1"}, {"2", "0"}}, {{"3", "1"}, {"3", "1"}}}},
        {"monospaced",
         {S::hud_setLabelTextMonospaced, S::hud_setEditTextMonospaced, S::hud_setCheckTextMonospaced,
          S::hud_setButtonTextMonospaced},
         {S::hud_getLabelTextMonospaced, S::hud_getEditTextMonospaced, S::hud_getCheckTextMonospaced,
          S::hud_getButtonTextMonospaced},
         {"0"},
         {"0"},
         {{{"1"}, {"1"}}, {{"true"}, {"0"}}, {{"258"}, {"2"}}}},
        {"encoding",
         {S::hud_setLabelTextEncoding, S::hud_setEditTextEncoding, S::hud_setCheckTextEncoding,
          S::hud_setButtonTextEncoding},
         {S::hud_getLabelTextEncoding, S::hud_getEditTextEncoding, S::hud_getCheckTextEncoding,
          S::hud_getButtonTextEncoding},
         {"0"},
         {"0"},
         {{{"1"}, {"1"}}, {{"256"}, {"0"}}}},
        {"direction",
         {S::hud_setLabelTextDirection, S::hud_setEditTextDirection, S::hud_setCheckTextDirection,
          S::hud_setButtonTextDirection},
         {S::hud_getLabelTextDirection, S::hud_getEditTextDirection, S::hud_getCheckTextDirection,
          S::hud_getButtonTextDirection},
         {"0"},
         {"0"},
         {{{"1"}, {"1"}}, {{"-4"}, {"0"}}}},
        {"font",
         {S::hud_setLabelFont, S::hud_setEditFont, S::hud_setCheckFont, S::hud_setButtonFont},
         {S::hud_getLabelFontName, S::hud_getEditFontName, S::hud_getCheckFontName, S::hud_getButtonFontName},
         {"\"\""},
         {"\"\""},
         {{{"\"\""}, {"\"\""}}}},
        {"mip-mapped text",
         {S::hud_setLabelTextMipmapped, S::hud_setEditTextMipmapped, S::hud_setCheckTextMipmapped,
          S::hud_setButtonTextMipmapped},
         {S::hud_isLabelTextMipmapped, S::hud_isEditTextMipmapped, S::hud_isCheckTextMipmapped,
          S::hud_isButtonTextMipmapped},
         {"false"},
         {"false"},
         {{{"true"}, {"true"}}, {{"0"}, {"true"}}, {{"nil"}, {"false"}}}},
        {"line count",
         {none, none, none, none},
         {S::hud_getLabelTextLineCount, S::hud_getEditTextLineCount, S::hud_getCheckTextLineCount,
          S::hud_getButtonTextLineCount},
         {"0"},
         {"0"},
         {}},
        {"visible range",
         {S::hud_setLabelTextVisibleRange, S::hud_setEditTextVisibleRange, none, none},
         {S::hud_getLabelTextVisibleRange, S::hud_getEditTextVisibleRange, none, none},
         {"0", "65535"},
         {"0", "65535"},
         {{{"-5", "70000"}, {"0", "4464"}}, {{"7", "3"}, {"7", "3"}}}},
    };
    for (u32 k = 0; k < 4; ++k) {
        // The element is shared by all rows for this kind, so a row's defaults hold only if the
        // setters of earlier rows leave its property alone.
        HUDElement* component = New(kKinds[k]);
        const Value h = C(component);
        for (const Property& p : properties) {
            if (p.get[k] == none) {
                continue;
            }
            // Failures are labelled with the getter's script name, which tells both the property
            // and the kind.
            const std::string what = std::string(ScriptAPI::kNames[static_cast<u32>(p.get[k])]);
            // Read before this row's cases run, while the property still has its initial value.
            const Host::CallResult fresh = host.Call(p.get[k], {h});
            ASSERT_EQ(fresh.count, static_cast<i32>(p.defaults.size())) << what;
            // The number 5 is not a component handle. The getter must still return its full count
            // of results, with values that may differ from the defaults: height gives 0 here
            // instead of 50.
            const Host::CallResult failed = host.Call(p.get[k], {Host::N(5)});
            ASSERT_EQ(failed.count, static_cast<i32>(p.failure.size())) << what;
            for (size_t i = 0; i < p.defaults.size(); ++i) {
                ExpectValue(p.defaults[i], fresh.results[i], what + " default");
                ExpectValue(p.failure[i], failed.results[i], what + " failure");
            }
            for (const auto& c : p.cases) {
                // The handle is the first argument of each setter, followed by the values of the
                // case.
                std::vector<Value> arguments = {h};
                for (const std::string& v : c.first) {
                    arguments.push_back(ValueOf(host, v));
                }
                host.Call(p.set[k], arguments);
                const Host::CallResult read = host.Call(p.get[k], {h});
                // Stops the test before the loop below would index results that are not there.
                ASSERT_EQ(read.count, static_cast<i32>(c.second.size())) << what;
                for (size_t i = 0; i < c.second.size(); ++i) {
                    ExpectValue(c.second[i], read.results[i], what + " after " + c.first[0]);
                }
            }
        }
        // The last height case passes -10, and the element stores a hundredth of the script value:
        // -10 / 100 = -0.1.
        EXPECT_NEAR(component->textHeight, -0.1f, 1e-6f);
    }
}

// The stale flag is what makes a text be laid out again, so a setter must raise it for a real
// change and leave it alone for a repeated value.
TEST_F(ScriptAPIHUDText, TextSettersInvalidateTheLayoutOnlyOnChange) {
    HUDElement* label = New(HUDElement::kTypeLabel);
    const Value h = C(label);
    host.Call(Slot::hud_setLabelText, {h, host.S("same")});
    EXPECT_TRUE(label->IsTextDrawCacheStale());
    // Nothing is drawn in this test, so the flag is lowered by hand.
    label->SetTextDrawCacheStale(false);
    // The same values again leave the layout valid.
    const std::vector<std::pair<Slot, std::vector<Value>>> unchanged = {
        {Slot::hud_setLabelText, {h, host.S("same")}},
        {Slot::hud_setLabelTextHeight, {h, Host::N(50)}},
        {Slot::hud_setLabelTextAlignment, {h, Host::N(0), Host::N(0)}},
        {Slot::hud_setLabelTextMonospaced, {h, Host::N(0)}},
        {Slot::hud_setLabelTextEncoding, {h, Host::N(0)}},
        {Slot::hud_setLabelTextDirection, {h, Host::N(0)}},
        {Slot::hud_setLabelTextVisibleRange, {h, Host::N(0), Host::N(65535)}},
        {Slot::hud_setEditTextMaxLength, {h, Host::N(1024)}},
    };
    // The flag is not lowered between these calls, so one setter that raises it also fails the
    // checks after it; the first name reported is the one to look at. Apart from the text, the
    // values passed are the ones a new element starts with.
    for (const auto& call : unchanged) {
        host.Call(call.first, call.second);
        EXPECT_FALSE(label->IsTextDrawCacheStale()) << ScriptAPI::kNames[static_cast<u32>(call.first)];
    }
    // Each change does not.
    const std::vector<std::pair<Slot, std::vector<Value>>> changed = {
        {Slot::hud_setLabelText, {h, Host::Nil()}},
        {Slot::hud_setLabelTextLineSpacing, {h, Host::N(9)}},
        {Slot::hud_setLabelTextAlignment, {h, Host::N(0), Host::N(1)}},
        {Slot::hud_setLabelTextEncoding, {h, Host::N(1)}},
        {Slot::hud_setLabelTextVisibleRange, {h, Host::N(0), Host::N(3)}},
        {Slot::hud_setEditTextEncoding, {h, Host::N(0)}},
    };
    // The order of the list matters: the label function first sets the encoding to 1, so that
    // setting it to 0 through the edit function at the end is a change again.
    for (const auto& call : changed) {
        label->SetTextDrawCacheStale(false);
        host.Call(call.first, call.second);
        EXPECT_TRUE(label->IsTextDrawCacheStale()) << ScriptAPI::kNames[static_cast<u32>(call.first)];
    }
    // Nil was the text passed last, and it empties the text instead of being ignored.
    EXPECT_STREQ(label->text.GetText(), "");

    // A NaN height or spacing is refused with the warning.
    const Host::CallResult nan = host.Call(Slot::hud_setLabelTextHeight, {h, Host::N(std::nanf(""))});
    EXPECT_EQ(nan.log.size(), 1u);
    // The height is still the initial script value 50, stored as 50 / 100 = 0.5.
    EXPECT_EQ(label->textHeight, 0.5f);
    host.Call(Slot::hud_setLabelTextLetterSpacing, {h, Host::N(std::nanf(""))});
    // Likewise the initial letter spacing of 5 is kept as 0.05.
    EXPECT_EQ(label->textLetterSpacing, 0.05f);
}

TEST_F(ScriptAPIHUDText, LabelsKeepLongTextsWholeAndEditsCutThem) {
    // Longer than the 1024 characters an edit takes by default, so the two kinds must give
    // different lengths.
    const std::string long5000(5000, 'q');
    HUDElement* label = New(HUDElement::kTypeLabel);
    HUDElement* edit = New(HUDElement::kTypeEdit);
    host.Call(Slot::hud_setLabelText, {C(label), host.S(long5000)});
    host.Call(Slot::hud_setEditText, {C(edit), host.S(long5000)});
    EXPECT_EQ(label->text.GetTextLength(), 5000u);
    EXPECT_EQ(edit->text.GetTextLength(), 1024u);
    // Setting the text leaves the caret behind the last character that was kept, not at the length
    // that was asked for.
    EXPECT_EQ(edit->caret, 1024);
    EXPECT_EQ(std::string(One(Slot::hud_getLabelText, {C(label)}).ToString()), long5000);
}

TEST_F(ScriptAPIHUDText, FontsByNameThroughThePackageFolders) {
    // Both fonts end in F but lie in different folders, so the pointer found tells which path was
    // searched.
    Resource* packaged = NewResource(GFXFont::kType, "A/B/F");
    Resource* plain = NewResource(GFXFont::kType, "Other/F");
    HUDElement* label = New(HUDElement::kTypeLabel);
    ai_probe::Reset();
    // The model's name supplies the folder: with A/B/Probe running, the short name F is looked up
    // as A/B/F.
    AIModelInstance* running = host.Attach(user, "A/B/Probe");
    ASSERT_NE(running, nullptr);
    host.RunAs(running, [&] {
        Host::Scope inner(host);
        const Value c = C(label);
        EXPECT_TRUE(One(Slot::hud_setLabelFont, {c, host.S("F")}).GetBoolean());
        EXPECT_EQ(label->GetFont(), packaged);
        EXPECT_STREQ(One(Slot::hud_getLabelFontName, {c}).ToString(), "A/B/F");
        // A name with "/" is taken as it is.
        EXPECT_TRUE(One(Slot::hud_setLabelFont, {c, host.S("Other/F")}).GetBoolean());
        EXPECT_EQ(label->GetFont(), plain);
        // A font that cannot be had keeps the one there.
        EXPECT_FALSE(One(Slot::hud_setLabelFont, {c, host.S("Missing")}).GetBoolean());
        EXPECT_EQ(label->GetFont(), plain);
        // One reference is the test's own and one the label's. The failed call before must neither
        // drop the label's reference nor add another.
        EXPECT_EQ(plain->GetRefCount(), 2);
    });
    // Without a running model the name is used unchanged; "" removes the font.
    const Value h = C(label);
    // No folder is put in front now, and no font is called plain F, so the call fails. The button,
    // check and edit functions are used on a label on purpose, as they act on the same font field.
    EXPECT_FALSE(One(Slot::hud_setButtonFont, {h, host.S("F")}).GetBoolean());
    EXPECT_TRUE(One(Slot::hud_setCheckFont, {h, host.S("")}).GetBoolean());
    EXPECT_EQ(label->GetFont(), nullptr);
    // Removing the font gives back the label's reference and leaves the test's.
    EXPECT_EQ(plain->GetRefCount(), 1);
    // Without a component there is nothing to remove a font from, so even the empty name answers
    // false.
    EXPECT_FALSE(One(Slot::hud_setEditFont, {Host::Nil(), host.S("")}).GetBoolean());
}

TEST_F(ScriptAPIHUDText, LineCountNeedsTheComponentsOwnFont) {
    GFXFont* bitmap = MakeFixedAdvanceFont(0.3f);
    ASSERT_NE(bitmap, nullptr);
    held.push_back(bitmap);
    // Full screen, no letter spacing: six glyphs a line.
    HUDElement* label = New(HUDElement::kTypeLabel);
    label->SetSize(2.0f, 2.0f);
    const Value h = C(label);
    // The initial spacing of 5 would widen each glyph and change where lines break.
    host.Call(Slot::hud_setLabelTextLetterSpacing, {h, Host::N(0)});
    host.Call(Slot::hud_setLabelText, {h, host.S("aaaaaaaaaaaaa")});
    tree->SetDefaultFont(bitmap);
    // The tree's default font does not count for this function: the label has text but no font of
    // its own, so the answer is 0.
    EXPECT_EQ(One(Slot::hud_getLabelTextLineCount, {h}).GetNumber(), 0.0f);
    label->SetFont(bitmap);
    // Thirteen glyphs at six a line break as 6 + 6 + 1, which makes three lines. The button's
    // getter gives the label's count.
    EXPECT_EQ(One(Slot::hud_getButtonTextLineCount, {h}).GetNumber(), 3.0f);
    host.Call(Slot::hud_setLabelText, {h, host.S("aa\naa")});
    // A line feed starts a new line although two glyphs are far from filling the first.
    EXPECT_EQ(One(Slot::hud_getCheckTextLineCount, {h}).GetNumber(), 2.0f);
    // Takes the font off the tree while the test still holds its own reference.
    tree->SetDefaultFont(nullptr);
}

TEST_F(ScriptAPIHUDText, EncodingAboveOneCountsAsUTF8) {
    GFXFont* bitmap = MakeFixedAdvanceFont(0.3f);
    ASSERT_NE(bitmap, nullptr);
    held.push_back(bitmap);
    HUDElement* label = New(HUDElement::kTypeLabel);
    label->SetSize(2.0f, 2.0f);
    label->SetFont(bitmap);
    const Value h = C(label);
    host.Call(Slot::hud_setLabelTextLetterSpacing, {h, Host::N(0)});
    // Twelve bytes, six two-byte characters: one line as UTF-8, two as bytes.
    host.Call(Slot::hud_setLabelText, {h, host.S("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")});
    // Pairs of encoding and expected line count. With encoding 0 the twelve bytes are twelve
    // glyphs, 12 / 6 = 2 lines; with 1 they are six characters on one line. The values 2 and 255
    // must count like 1.
    const float expected[][2] = {{0, 2}, {1, 1}, {2, 1}, {255, 1}};
    for (const auto& c : expected) {
        // The text stays the same throughout, so a changed count shows that the encoding alone
        // causes a new layout.
        host.Call(Slot::hud_setLabelTextEncoding, {h, Host::N(c[0])});
        EXPECT_EQ(One(Slot::hud_getLabelTextLineCount, {h}).GetNumber(), c[1]) << c[0];
    }
}

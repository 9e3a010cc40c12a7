/*
 * Checks the script functions of edit, check, button, progress, slider and list controls. Each
 * test makes elements in the tree, calls setters through host with their handles, then compares
 * the element's own fields with what the getters return. The fixture registers one texture under
 * the name "tex", so image setters have one name that resolves while others fail. Several tests
 * also call a function on a control of another kind, because some functions refuse it and others
 * share the same storage.
 */
#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "ScriptAPIHUDFixture.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {


// A loadable texture "tex".
class ScriptAPIHUDEdit : public ScriptAPIHUDFixture {
protected:
    void SetUp() override {
        ScriptAPIHUDFixture::SetUp();
        // The base SetUp has to come first. The pointer is kept so that tests can compare it with
        // the image an element ends up holding.
        texture = ResourceFactory::GetInstance()->NewResource(GFXTexture::kType, String("tex"));
        ASSERT_NE(texture, nullptr);
    }
    // The tree is reset before the fixture gives up its own reference, so elements that still show
    // the texture let go of it while it is certainly alive.
    void TearDown() override {
        tree->Reset();
        texture->Release();
    }
    // Takes an element and makes the handle itself, so tests that pass nil as the component call
    // One directly.
    float Number(Slot slot, HUDElement* component) { return One(slot, {C(component)}).GetNumber(); }
    // Copying into a std::string makes EXPECT_EQ compare characters, not the pointer that ToString
    // returns.
    std::string Text(Slot slot, HUDElement* component) { return One(slot, {C(component)}).ToString(); }

    Resource* texture = nullptr;
};

// Adds nothing to its base; it only gives the slider and progress tests a group name of their own.
class ScriptAPIHUDSlider : public ScriptAPIHUDEdit {};

}  // namespace

// The limit applies when text is set. Lowering it leaves the current text whole, and only the next
// text is cut.
TEST_F(ScriptAPIHUDEdit, MaximumLengthCutsTheNextText) {
    HUDElement* edit = New(HUDElement::kTypeEdit);
    const Value h = C(edit);
    EXPECT_EQ(Number(Slot::hud_getEditTextMaxLength, edit), 1024.0f);
    EXPECT_EQ(Number(Slot::hud_getEditCursorPosition, edit), 0.0f);
    host.Call(Slot::hud_setEditText, {h, host.S("abcde")});
    // Setting text moves the caret to its end, so all of it lies before the cursor and nothing
    // after.
    EXPECT_EQ(edit->caret, 5);
    EXPECT_EQ(Text(Slot::hud_getEditTextBeforeCursor, edit), "abcde");
    EXPECT_EQ(Text(Slot::hud_getEditTextAfterCursor, edit), "");

    host.Call(Slot::hud_setEditTextMaxLength, {h, Host::N(3)});
    EXPECT_EQ(Text(Slot::hud_getEditText, edit), "abcde");
    host.Call(Slot::hud_setEditText, {h, host.S("vwxyz")});
    EXPECT_EQ(Text(Slot::hud_getEditText, edit), "vwx");
    EXPECT_EQ(edit->caret, 3);
    // A UTF-8 character may be cut.
    host.Call(Slot::hud_setEditText, {h, host.S("ab\xE2\x82\xAC")});
    // The text has 2 + 3 = 5 bytes. A limit of 3 bytes keeps "ab" and only the first byte of the
    // three-byte character.
    EXPECT_EQ(edit->text.GetTextLength(), 3u);
    host.Call(Slot::hud_setEditTextMaxLength, {h, Host::N(65539)});
    // 65539 is 65536 + 3, and the limit reads 3: it never grows past sixteen bits.
    EXPECT_EQ(Number(Slot::hud_getEditTextMaxLength, edit), 3.0f);
    // Without a component the answer is 0, not the default of 1024.
    EXPECT_EQ(One(Slot::hud_getEditTextMaxLength, {Host::Nil()}).GetNumber(), 0.0f);
}

// The caret field is always a byte offset. The encoding only changes how script positions are
// counted: 1 counts UTF-8 characters and 0 counts bytes.
TEST_F(ScriptAPIHUDEdit, CursorPositionsCountCharactersInUTF8) {
    HUDElement* edit = New(HUDElement::kTypeEdit);
    const Value h = C(edit);
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one. The text is four bytes but three characters.
    host.Call(Slot::hud_setEditText, {h, host.S("a\xC3\xA9" "b")});
    struct Case {
        float encoding;
        float position;
        u16 caret;
        float read;
        const char* before;
        const char* after;
    };
    // With encoding 1, position 2 passes "a" (one byte) and the accented letter (two bytes), so
    // the caret is 3 and reads back as 2. With encoding 0 the same position is byte 2, inside that
    // letter. Position 100 stops at the end, caret 4, which reads 3 in characters or 4 in bytes;
    // -1 stops at 0.
    const Case cases[] = {
        {1, 2, 3, 2, "a\xC3\xA9", "b"},
        {0, 2, 2, 2, "a\xC3", "\xA9" "b"},
        {1, 100, 4, 3, "a\xC3\xA9" "b", ""},
        {0, 100, 4, 4, "a\xC3\xA9" "b", ""},
        {1, -1, 0, 0, "", "a\xC3\xA9" "b"},
        {0, 1, 1, 1, "a", "\xC3\xA9" "b"},
    };
    for (const Case& c : cases) {
        // The encoding goes first, because the position is converted to a byte offset under the
        // encoding in force at that moment.
        host.Call(Slot::hud_setEditTextEncoding, {h, Host::N(c.encoding)});
        host.Call(Slot::hud_setEditCursorPosition, {h, Host::N(c.position)});
        EXPECT_EQ(edit->caret, c.caret) << c.encoding << " " << c.position;
        EXPECT_EQ(Number(Slot::hud_getEditCursorPosition, edit), c.read) << c.encoding << " " << c.position;
        EXPECT_EQ(Text(Slot::hud_getEditTextBeforeCursor, edit), c.before);
        EXPECT_EQ(Text(Slot::hud_getEditTextAfterCursor, edit), c.after);
    }
    // An invalid lead byte ends the walk.
    host.Call(Slot::hud_setEditText, {h, host.S("a\xFF" "bc")});
    host.Call(Slot::hud_setEditTextEncoding, {h, Host::N(1)});
    // Written directly to put the caret past the bad byte. The getter counts "a", stops at 0xFF
    // and answers 1; the setter, asked for position 3, stops there too and leaves the caret at
    // byte 1.
    edit->caret = 4;
    EXPECT_EQ(Number(Slot::hud_getEditCursorPosition, edit), 1.0f);
    host.Call(Slot::hud_setEditCursorPosition, {h, Host::N(3)});
    EXPECT_EQ(edit->caret, 1);

    // Other kinds are left alone.
    HUDElement* label = New(HUDElement::kTypeLabel);
    host.Call(Slot::hud_setLabelText, {C(label), host.S("abc")});
    // A caret that is not 0 makes an unwanted write by the setter visible, and shows that the
    // getter's 0 is a refusal, not the field's value.
    label->caret = 2;
    host.Call(Slot::hud_setEditCursorPosition, {C(label), Host::N(0)});
    EXPECT_EQ(label->caret, 2);
    EXPECT_EQ(Number(Slot::hud_getEditCursorPosition, label), 0.0f);
    EXPECT_EQ(Text(Slot::hud_getEditTextBeforeCursor, label), "");
    EXPECT_EQ(Text(Slot::hud_getEditTextAfterCursor, label), "");
}

TEST_F(ScriptAPIHUDEdit, OneKindFlagServesPasswordModeAndCheckState) {
    HUDElement* check = New(HUDElement::kTypeCheck);
    const Value h = C(check);
    HUDAction* checked = tree->CreateAction("checked");
    host.Call(Slot::hud_setCheckOnCheckedAction, {h, A(checked)});
    host.Call(Slot::hud_setCheckState, {h, Host::B(true)});
    EXPECT_TRUE(One(Slot::hud_getCheckState, {h}).GetBoolean());
    // The password getter reads true on a check box, because both functions use the same flag and
    // do not look at the kind.
    EXPECT_TRUE(One(Slot::hud_isEditPasswordMode, {h}).GetBoolean());
    // Changing the state from script does not start the checked action.
    EXPECT_EQ(tree->GetRunningActionCount(), 0u);
    // The mark is cleared by hand before each call, so its state afterwards shows what that call
    // did. A real change marks the cached text stale; setting the value already held does not.
    check->SetTextDrawCacheStale(false);
    host.Call(Slot::hud_setEditPasswordMode, {h, Host::B(false)});
    EXPECT_FALSE(One(Slot::hud_getCheckState, {h}).GetBoolean());
    EXPECT_TRUE(check->IsTextDrawCacheStale());
    check->SetTextDrawCacheStale(false);
    host.Call(Slot::hud_setEditPasswordMode, {h, Host::B(false)});
    EXPECT_FALSE(check->IsTextDrawCacheStale());
    EXPECT_FALSE(One(Slot::hud_getCheckState, {Host::Nil()}).GetBoolean());
}

TEST_F(ScriptAPIHUDEdit, CheckImagesCountOnlyLoadedImages) {
    HUDElement* check = New(HUDElement::kTypeCheck);
    const Value h = C(check);
    // The first name goes to the foreground image (checked) and the second to the alternate one
    // (unchecked). The result is true when at least one of them loads.
    EXPECT_TRUE(One(Slot::hud_setCheckImages, {h, host.S("tex"), host.S("tex")}).GetBoolean());
    EXPECT_EQ(check->GetForegroundImage(), texture);
    EXPECT_EQ(check->GetAlternateImage(), texture);
    // "" removes the checked image; the unchecked one loads.
    EXPECT_TRUE(One(Slot::hud_setCheckImages, {h, host.S(""), host.S("tex")}).GetBoolean());
    EXPECT_EQ(check->GetForegroundImage(), nullptr);
    EXPECT_EQ(check->GetAlternateImage(), texture);
    // A name that does not load keeps its image.
    EXPECT_TRUE(One(Slot::hud_setCheckImages, {h, host.S("tex"), host.S("missing")}).GetBoolean());
    EXPECT_EQ(check->GetForegroundImage(), texture);
    EXPECT_EQ(check->GetAlternateImage(), texture);
    // When neither name loads, the result is false and both images stay.
    EXPECT_FALSE(One(Slot::hud_setCheckImages, {h, host.S("missing"), host.S("gone")}).GetBoolean());
    EXPECT_EQ(check->GetForegroundImage(), texture);
    // Both images are removed, yet the result is false, since removal does not count as a load.
    EXPECT_FALSE(One(Slot::hud_setCheckImages, {h, host.S(""), Host::Nil()}).GetBoolean());
    EXPECT_EQ(check->GetForegroundImage(), nullptr);
    EXPECT_EQ(check->GetAlternateImage(), nullptr);
    // Only the fixture's own reference is left, so each replaced or removed image gave its
    // reference back.
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_FALSE(One(Slot::hud_setCheckImages, {Host::Nil(), host.S("tex"), host.S("tex")}).GetBoolean());
}

TEST_F(ScriptAPIHUDEdit, ActionSlotsKeepTheirActionUnlessOneResolves) {
    HUDElement* button = New(HUDElement::kTypeButton);
    const Value h = C(button);
    EXPECT_EQ(One(Slot::hud_getButtonOnClickedAction, {h}).type, Value::kTypeNil);
    HUDAction* first = tree->CreateAction("first");
    HUDAction* second = tree->CreateAction("second");
    struct Case {
        Slot set;
        HUDAction* HUDElement::*slot;
    };
    // All five setters work on a button, as the kind is not checked. They share two fields:
    // pressed and checked use kindActionA, the other three kindActionB.
    const Case cases[] = {
        {Slot::hud_setButtonOnPressedAction, &HUDElement::kindActionA},
        {Slot::hud_setButtonOnClickedAction, &HUDElement::kindActionB},
        {Slot::hud_setCheckOnCheckedAction, &HUDElement::kindActionA},
        {Slot::hud_setCheckOnUncheckedAction, &HUDElement::kindActionB},
        {Slot::hud_setEditOnValidateAction, &HUDElement::kindActionB},
    };
    for (const Case& c : cases) {
        host.Call(c.set, {h, A(first)});
        EXPECT_EQ(button->*c.slot, first);
        host.Call(c.set, {h, Host::Nil()});
        // A name is not looked up as an action, even though one called "second" exists. Like nil,
        // it leaves the stored action alone.
        host.Call(c.set, {h, host.S("second")});
        EXPECT_EQ(button->*c.slot, first);
        host.Call(c.set, {h, A(second)});
        EXPECT_EQ(button->*c.slot, second);
    }
    // The pressed getter finds the action that the checked setter stored last, since both use
    // kindActionA.
    const HandleEntry* pressed = host.GetManager()->ResolveHandle(One(Slot::hud_getButtonOnPressedAction, {h}));
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->object, second);
    // A destroyed action is no longer handed out.
    tree->DestroyAction(second);
    // The clicked slot also held the destroyed action, and its getter now answers nil instead of a
    // dead handle.
    EXPECT_EQ(One(Slot::hud_getButtonOnClickedAction, {h}).type, Value::kTypeNil);
}

TEST_F(ScriptAPIHUDSlider, ProgressBarsTakeTheLowByte) {
    HUDElement* bar = New(HUDElement::kTypeProgress);
    HUDElement* slider = New(HUDElement::kTypeSlider);
    host.Call(Slot::hud_setProgressValue, {C(bar), Host::N(200)});
    EXPECT_EQ(Number(Slot::hud_getProgressValue, bar), 200.0f);
    // Only the low byte is kept: 256 reads 0, and 259 below reads 259 - 256 = 3.
    host.Call(Slot::hud_setProgressValue, {C(bar), Host::N(256)});
    EXPECT_EQ(Number(Slot::hud_getProgressValue, bar), 0.0f);
    host.Call(Slot::hud_setProgressType, {C(bar), Host::N(259)});
    EXPECT_EQ(Number(Slot::hud_getProgressType, bar), 3.0f);
    // Sliders ignore the progress setters; the type byte is shared.
    host.Call(Slot::hud_setProgressValue, {C(slider), Host::N(9)});
    host.Call(Slot::hud_setProgressType, {C(slider), Host::N(1)});
    EXPECT_EQ(slider->progressValue, 0);
    host.Call(Slot::hud_setSliderType, {C(slider), Host::N(2)});
    // The progress getter accepts a slider, but the slider getter refuses a bar: it answers 0
    // although the bar's type is 3.
    EXPECT_EQ(Number(Slot::hud_getProgressType, slider), 2.0f);
    EXPECT_EQ(Number(Slot::hud_getSliderType, slider), 2.0f);
    EXPECT_EQ(Number(Slot::hud_getSliderType, bar), 0.0f);
}

TEST_F(ScriptAPIHUDSlider, ValuesAreSixteenBitsClampedToTheRange) {
    HUDElement* slider = New(HUDElement::kTypeSlider);
    const Value h = C(slider);
    struct Case {
        float min;
        float max;
        float value;
        float read;
    };
    // Numbers lose their fraction and become signed 16-bit values, so 40000 turns into 40000 -
    // 65536 = -25536. The maximum is applied before the minimum: with range 10 to 5, the value 7
    // drops to 5 and is then raised to 10.
    const Case cases[] = {
        {0, 255, 300, 255},
        {0, 255, -5, 0},
        {10, 5, 7, 10},  // a minimum above the maximum wins
        {-100, 100, -40.7f, -40},
        {0, 40000, 30000, 0},  // the maximum is -25536: the minimum wins
    };
    for (const Case& c : cases) {
        // The range has to be set first, because the value is clamped only at the moment it is
        // stored.
        host.Call(Slot::hud_setSliderRange, {h, Host::N(c.min), Host::N(c.max)});
        host.Call(Slot::hud_setSliderValue, {h, Host::N(c.value)});
        EXPECT_EQ(Number(Slot::hud_getSliderValue, slider), c.read) << c.value;
    }
    // The range left by the last row reads back as stored, with the wrapped maximum.
    EXPECT_EQ(host.Call(Slot::hud_getSliderRange, {h}).Numbers(), (std::vector<float>{0, -25536}));
    // The value is not clamped again by a new range.
    host.Call(Slot::hud_setSliderRange, {h, Host::N(0), Host::N(255)});
    host.Call(Slot::hud_setSliderValue, {h, Host::N(200)});
    host.Call(Slot::hud_setSliderRange, {h, Host::N(0), Host::N(100)});
    EXPECT_EQ(Number(Slot::hud_getSliderValue, slider), 200.0f);

    // Other kinds: nothing stored, nil, nil and 0.
    HUDElement* label = New(HUDElement::kTypeLabel);
    host.Call(Slot::hud_setSliderRange, {C(label), Host::N(1), Host::N(2)});
    host.Call(Slot::hud_setSliderValue, {C(label), Host::N(2)});
    // 255 and 0 are the values a new element starts with, so neither setter wrote to the label.
    EXPECT_EQ(label->sliderMax, 255);
    EXPECT_EQ(label->sliderValue, 0);
    const Host::CallResult range = host.Call(Slot::hud_getSliderRange, {C(label)});
    // The count is asserted before the results are indexed. Two nils are returned, not an empty
    // result.
    ASSERT_EQ(range.count, 2);
    EXPECT_EQ(range.results[0].type, Value::kTypeNil);
    EXPECT_EQ(range.results[1].type, Value::kTypeNil);
    EXPECT_EQ(Number(Slot::hud_getSliderValue, label), 0.0f);
}

// With equal ends the span is 0, and dividing by it would give infinity or NaN. The thumb corners
// must stay finite for bar types 0 to 3.
TEST_F(ScriptAPIHUDSlider, AnEmptyRangePlacesTheThumbAtTheStart) {
    HUDElement* slider = New(HUDElement::kTypeSlider);
    host.Call(Slot::hud_setSliderRange, {C(slider), Host::N(7), Host::N(7)});
    host.Call(Slot::hud_setSliderValue, {C(slider), Host::N(9)});
    EXPECT_EQ(slider->sliderValue, 7);
    for (u8 type = 0; type < 4; ++type) {
        slider->barType = type;
        const Vector2 low = slider->GetSliderThumbMin(0.5f);
        const Vector2 high = slider->GetSliderThumbMax(0.5f);
        EXPECT_TRUE(std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y))
            << static_cast<int>(type);
    }
}

TEST_F(ScriptAPIHUDSlider, ThumbImagesAnswerWhetherASlotChanged) {
    HUDElement* slider = New(HUDElement::kTypeSlider);
    const Value h = C(slider);
    EXPECT_TRUE(One(Slot::hud_setSliderThumbImage, {h, host.S("tex")}).GetBoolean());
    EXPECT_EQ(slider->GetForegroundImage(), texture);
    EXPECT_FALSE(One(Slot::hud_setSliderThumbImage, {h, host.S("missing")}).GetBoolean());
    EXPECT_EQ(slider->GetForegroundImage(), texture);
    EXPECT_FALSE(One(Slot::hud_setSliderThumbImage, {h, Host::N(3)}).GetBoolean());  // no texture "3"
    // Clearing counts as a change here, unlike in hud_setCheckImages, where only a loaded image
    // gives true.
    EXPECT_TRUE(One(Slot::hud_setSliderThumbImage, {h, Host::Nil()}).GetBoolean());
    EXPECT_EQ(slider->GetForegroundImage(), nullptr);
    HUDElement* label = New(HUDElement::kTypeLabel);
    EXPECT_FALSE(One(Slot::hud_setSliderThumbImage, {C(label), host.S("tex")}).GetBoolean());

    // The list thumb takes any kind; cleared slots count as changed.
    const Value l = C(label);
    // The three names fill image slots 5, 6 and 7, each on its own: the one that fails leaves its
    // slot empty while the others load, and one changed slot is enough for true.
    EXPECT_TRUE(One(Slot::hud_setListVerticalScrollBarSliderImages, {l, host.S("tex"), host.S("missing"), host.S("tex")})
                    .GetBoolean());
    EXPECT_EQ(label->GetListScrollBarImage(5), texture);
    EXPECT_EQ(label->GetListScrollBarImage(6), nullptr);
    EXPECT_EQ(label->GetListScrollBarImage(7), texture);
    EXPECT_FALSE(
        One(Slot::hud_setListVerticalScrollBarSliderImages, {l, host.S("missing"), host.S("gone"), host.S("none")})
            .GetBoolean());
    // With no name found, the result is false and the earlier image stays in place.
    EXPECT_EQ(label->GetListScrollBarImage(5), texture);
    EXPECT_TRUE(One(Slot::hud_setListVerticalScrollBarSliderImages, {l, host.S(""), host.S("missing"), host.S("none")})
                    .GetBoolean());
    EXPECT_EQ(label->GetListScrollBarImage(5), nullptr);
    host.Call(Slot::hud_setListVerticalScrollBarSliderColor, {l, Host::N(1), Host::N(2), Host::N(3), Host::N(260)});
    // Packed like the component colours, first channel in the top byte and low bytes only: 260
    // becomes 4.
    EXPECT_EQ(label->listScrollBarSliderColor, 0x01020304u);

    // The change action: any kind, and an unresolved action clears it.
    HUDAction* changed = tree->CreateAction("changed");
    host.Call(Slot::hud_setSliderOnChangedAction, {l, A(changed)});
    EXPECT_EQ(label->kindActionB, changed);
    // Nil clears the action here, while the button, check and edit setters keep the old one when
    // given nil.
    host.Call(Slot::hud_setSliderOnChangedAction, {l, Host::Nil()});
    EXPECT_EQ(label->kindActionB, nullptr);
}

// Keys on the focused component: key actions, validation, typing into
// edits (with and without key events) and the wheel on lists.

#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "HUDInputTestSupport.h"

namespace {

class HUDTreeKeysTest : public hud_input_test::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        Device()->SetKeyboardAvailable(true);
    }
    HUDElement* Focused(u8 kind) {
        HUDElement* c = mTree->CreateComponent(kind, nullptr);
        c->SetSize(0.5f, 0.5f);
        EXPECT_TRUE(mTree->SetFocus(c));
        return c;
    }
    // Keys held down for one frame (then up, without a frame).
    void Press(std::initializer_list<u8> keys) {
        for (u8 key : keys) {
            Device()->SetKeyDown(key, true);
        }
        Frame();
        for (u8 key : keys) {
            Device()->SetKeyDown(key, false);
        }
        Frame();
    }
    void Event(u16 character, u8 key) {
        ASSERT_TRUE(Device()->PushKeyEvent({character, key, 1}));
        Frame();
        ASSERT_TRUE(Device()->PushKeyEvent({character, key, 0}));
        Frame();
    }
    static std::vector<u8> Bytes(const HUDElement* edit) {
        const String& text = edit->GetText();
        const u8* data = reinterpret_cast<const u8*>(text.GetText());
        return std::vector<u8>(data, data + text.GetTextLength());
    }
};

TEST_F(HUDTreeKeysTest, KeyActionsStartInEventOrder) {
    HUDElement* probe = mTree->CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDElement* button = Focused(HUDElement::kTypeButton);
    button->eventActions[0] = OpacityAction(probe, 10.0f);
    button->eventActions[2] = OpacityAction(probe, 30.0f);
    button->kindActionB = OpacityAction(probe, 50.0f);
    Device()->SetKeyDown(30, true);
    Device()->SetKeyDown(32, true);
    Frame();
    EXPECT_TRUE(mTree->IsActionRunning(button->eventActions[0]));
    EXPECT_TRUE(mTree->IsActionRunning(button->eventActions[2]));
    mTree->Update(0.0f);
    EXPECT_EQ(probe->GetOpacity(), 30);  // event 1's action ran first
    // Held keys start nothing more; validation clicks a button.
    Device()->SetKeyDown(35, true);
    Frame();
    EXPECT_EQ(mTree->GetRunningActionCount(), 1u);
    EXPECT_TRUE(mTree->IsActionRunning(button->kindActionB));
}

TEST_F(HUDTreeKeysTest, TypingWithoutKeyEvents) {
    HUDElement* edit = Focused(HUDElement::kTypeEdit);
    struct Step {
        std::vector<u8> keys;
        std::vector<u8> typed;  // appended this step
    };
    const std::vector<Step> steps = {
        {{0}, {'a'}},
        {{28, 0}, {'A'}},     // shift gives capitals
        {{29, 56}, {'0'}},    // not to digits
        {{28, 85}, {'@'}},    // nor punctuation
        {{75}, {'9'}},        // the second digit block
        {{98}, {128}},
        {{107, 114}, {'%', 232}},  // '%' before the accented letters
        {{36, 0}, {'a', ' '}},     // letters first, then the space
        {{56, 66}, {'0'}},          // one digit for both of its keys
        {{37}, {}},
    };
    std::vector<u8> expected;
    for (const Step& step : steps) {
        for (u8 key : step.keys) {
            Device()->SetKeyDown(key, true);
        }
        Frame();
        for (u8 key : step.keys) {
            Device()->SetKeyDown(key, false);
        }
        Frame();
        expected.insert(expected.end(), step.typed.begin(), step.typed.end());
        EXPECT_EQ(Bytes(edit), expected) << int(step.keys.back());
    }
    // Caret keys: to the start, delete there, to the end, back one.
    Press({39});
    Press({42});
    expected.erase(expected.begin());
    EXPECT_EQ(Bytes(edit), expected);
    Press({40});
    Press({76});
    expected.pop_back();
    EXPECT_EQ(Bytes(edit), expected);
}

TEST_F(HUDTreeKeysTest, TypingFromKeyEvents) {
    Device()->EnableKeyboard();
    HUDElement* edit = Focused(HUDElement::kTypeEdit);
    edit->SetTextEncoding(1);
    Event(0x00E9, 3);
    EXPECT_EQ(Bytes(edit), (std::vector<u8>{0xC3, 0xA9}));
    EXPECT_EQ(edit->GetCaretCharacterIndex(true), 1);
    Event(0, 36);
    Event('x', 41);
    Event('q', 26);  // a key that types nothing
    Event(0, 5);     // no character
    EXPECT_EQ(Bytes(edit), (std::vector<u8>{0xC3, 0xA9, ' ', 'x'}));
    Event(0, 39);
    EXPECT_EQ(edit->GetCaretCharacterIndex(true), 0);
    Event(0, 40);
    EXPECT_EQ(edit->GetCaretCharacterIndex(true), 3);
    Event(0, 33);
    Event(0, 76);
    EXPECT_EQ(Bytes(edit), (std::vector<u8>{0xC3, 0xA9, 'x'}));

    // One-byte text takes the table, shift included.
    edit->SetTextEncoding(0);
    edit->SetText(String(""));
    Device()->SetKeyDown(28, true);
    Event(0, 1);
    Device()->SetKeyDown(28, false);
    Event(0xE9, 108);
    Event(0, 36);
    EXPECT_EQ(Bytes(edit), (std::vector<u8>{'B', 233, ' '}));
}

TEST_F(HUDTreeKeysTest, ValidateAndLimits) {
    Device()->EnableKeyboard();
    HUDElement* edit = Focused(HUDElement::kTypeEdit);
    edit->kindActionB = mTree->CreateAction(nullptr);
    edit->maxTextLength = 2;
    for (u8 key : {0, 1, 2}) {
        Event(0, key);
    }
    EXPECT_EQ(Bytes(edit), (std::vector<u8>{'a', 'b'}));  // the third is refused
    ASSERT_TRUE(Device()->PushKeyEvent({0, 35, 1}));
    Frame();
    EXPECT_TRUE(mTree->IsActionRunning(edit->kindActionB));
}

TEST_F(HUDTreeKeysTest, WheelScrollsAFocusedListOneRowAFrame) {
    HUDElement* list = Focused(HUDElement::kTypeList);
    for (int i = 0; i < 20; ++i) {
        list->AddListRow(String("row"), nullptr);
    }
    list->SetListScroll(0.5f);
    Device()->PushMouseWheel(7, 3.0f);
    Frame();
    EXPECT_FLOAT_EQ(list->GetListScrollTarget(), 0.5f);  // not a wheel list
    list->SetListMouseWheelScrolling(true);
    Device()->PushMouseWheel(7, 3.0f);
    Frame();
    EXPECT_FLOAT_EQ(list->GetListScrollTarget(), 0.45f);
    Device()->PushMouseWheel(-1, -1.0f);
    Frame();
    Frame();  // no wheel this frame
    EXPECT_FLOAT_EQ(list->GetListScrollTarget(), 0.5f);
    // Without a keyboard the wheel never reaches the list.
    Device()->SetKeyboardAvailable(false);
    Device()->PushMouseWheel(1, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(list->GetListScrollTarget(), 0.5f);
}

}  // namespace

// HUD keyboard entry: the frame's keys on the focused component: key
// actions, validation, typing into edits and the wheel on lists.

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Text/UTF8.h"

namespace {

// Key codes with a role here.
constexpr u32 kKeyLastLetter = 25;
// The shift keys are looked up in keysDown, not keysPressed, because they count for as long as
// they are held.
constexpr u32 kKeyShiftLeft = 28;
constexpr u32 kKeyShiftRight = 29;
constexpr u32 kKeyAction1 = 30;  // keys 30-33 start events 1-4
// Right and Left share their codes with the action keys of events 3 and 4. In a focused edit one
// press therefore both starts the event's action and moves the caret.
constexpr u32 kKeyRight = 32;
constexpr u32 kKeyLeft = 33;
constexpr u32 kKeyValidate = 35;
constexpr u32 kKeySpace = 36;
constexpr u32 kKeyHome = 39;
constexpr u32 kKeyEnd = 40;
constexpr u32 kKeyDelete = 42;
constexpr u32 kKeyDigits = 56;
constexpr u32 kKeyPadDigits = 66;
constexpr u32 kKeyBackspace = 76;
constexpr u32 kKeyPercent = 114;

// Characters of keys 77-111, one byte each.
constexpr u8 kPunctuation[] = {
    ',', '!', ':', ';', '<', '=', '>', '?', 64,  '[', ']', '{', '}', '(', ')', '_', '.', '#',
    '/', 92,  '$', 128, '&', '-', '+', '*', 39,  96,  34,  '|', 232, 233, 224, 231, 249,
};
// Key 77 takes entry 0 of the table and key 111 entry 34. An entry added or removed in the middle
// shifts the character of every key after it.
constexpr u32 kPunctuationFirst = 77;

constexpr u8 kTextEncodingUTF8 = 1;

// The byte a key types, or -1; letters are capitals while shift is down.
i32 CharacterOf(u32 key, bool shift) {
    // Letters count up from key 0, so key 2 gives 'c', or 'C' with shift. Shift changes nothing
    // but letters.
    if (key <= kKeyLastLetter) {
        return static_cast<i32>((shift ? 'A' : 'a') + key);
    }
    if (key == kKeySpace) {
        return ' ';
    }
    if (key >= kKeyDigits && key < kKeyDigits + 10) {
        return static_cast<i32>('0' + key - kKeyDigits);
    }
    if (key >= kKeyPadDigits && key < kKeyPadDigits + 10) {
        return static_cast<i32>('0' + key - kKeyPadDigits);
    }
    // The entries are single bytes, so sizeof is also their number.
    if (key >= kPunctuationFirst && key < kPunctuationFirst + sizeof(kPunctuation)) {
        return kPunctuation[key - kPunctuationFirst];
    }
    if (key == kKeyPercent) {
        return '%';
    }
    // TypeFromEvents tests for this value. TypeFromPressedKeys does not, so it may only pass keys
    // that have a character.
    return -1;
}

// Keys whose event character a UTF-8 edit inserts.
bool TypesEventCharacter(u32 key) {
    // Space (36) is missing because the caller inserts it itself, and Backspace (76) falls between
    // two ranges. The digit keys 56 to 75 are covered by the range from 44.
    return key <= 25 || key == 41 || (key >= 44 && key <= 75) || (key >= 77 && key <= 111) || key >= 114;
}

// Caret and delete keys; false for any other key.
bool ApplyEditingKey(HUDElement* edit, u32 key) {
    switch (key) {
        case kKeyRight:
            edit->MoveCaretRight();
            return true;
        case kKeyLeft:
            edit->MoveCaretLeft();
            return true;
        case kKeyHome:
            edit->SetCaret(0, false);
            return true;
        case kKeyEnd:
            edit->SetCaret(static_cast<u16>(edit->GetText().GetTextLength()), false);
            return true;
        case kKeyDelete:
            edit->DeleteCharacterAtCaret();
            return true;
        case kKeyBackspace:
            edit->DeleteCharacterBeforeCaret();
            return true;
        default:
            return false;
    }
}

// Events are applied in the order they arrived, so caret moves and typing interleave as entered,
// and a key with two down events acts twice. Shift is one state for the whole frame, not per
// event.
void TypeFromEvents(const HUDTree::InputState& in, HUDElement* edit, bool shift) {
    const bool utf8 = edit->textEncoding == kTextEncodingUTF8;
    for (u32 i = 0; i < in.keyEvents.GetCount(); ++i) {
        const HUDTree::InputState::KeyEvent& event = in.keyEvents[i];
        if (event.down == 0) {
            continue;
        }
        const u32 key = event.keyCode;
        // Editing keys are tried first, so they never reach the insertion code in either encoding.
        if (ApplyEditingKey(edit, key)) {
            continue;
        }
        if (utf8) {
            if (key == kKeySpace) {
                edit->InsertCharacter(' ');
            } else if (TypesEventCharacter(key) && event.character != 0) {
                // A UTF-8 sequence takes at most four bytes, so eight leave room to spare.
                char bytes[8];
                const u32 count = UTF8::Encode(event.character, bytes);
                edit->InsertCharacterBytes(reinterpret_cast<const u8*>(bytes), count);
            }
        } else {
            // Other encodings ignore the event's character and derive one byte from the key code.
            const i32 c = CharacterOf(key, shift);
            if (c >= 0) {
                edit->InsertCharacter(static_cast<u8>(c));
            }
        }
    }
}

// The pressed set carries no order, so a fixed one is imposed: letters, digits, space,
// punctuation, then editing keys. 'b' and 'a' pressed in one frame give "ab", and a key types at
// most once per frame.
void TypeFromPressedKeys(const HUDTree::InputState& in, HUDElement* edit, bool shift) {
    auto pressed = [&](u32 key) { return in.IsKeyIn(in.keysPressed, key); };
    auto type = [&](u32 key) { edit->InsertCharacter(static_cast<u8>(CharacterOf(key, shift))); };
    for (u32 key = 0; key <= kKeyLastLetter; ++key) {
        if (pressed(key)) {
            type(key);
        }
    }
    for (u32 d = 0; d < 10; ++d) {
        // A main-row digit and the same digit on the pad, pressed in one frame, type it once.
        if (pressed(kKeyDigits + d) || pressed(kKeyPadDigits + d)) {
            type(kKeyDigits + d);
        }
    }
    if (pressed(kKeySpace)) {
        type(kKeySpace);
    }
    // Punctuation in key order, then '%', the accented letters and byte 128.
    static constexpr u32 kOrder[] = {77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,
                                     90,  91,  92,  93,  94,  95,  96,  97,  99,  100, 101, 102, 103,
                                     104, 105, 106, 114, 107, 108, 109, 110, 111, 98};
    for (u32 key : kOrder) {
        if (pressed(key)) {
            type(key);
        }
    }
    // Editing keys come last, so a Backspace pressed in the same frame as a letter acts after the
    // letter went in.
    static constexpr u32 kEditing[] = {kKeyBackspace, kKeyDelete, kKeyLeft, kKeyRight, kKeyEnd, kKeyHome};
    for (u32 key : kEditing) {
        if (pressed(key)) {
            ApplyEditingKey(edit, key);
        }
    }
}

void Collect(HUDTree::InputState& in, HUDAction* action) {
    if (action != nullptr) {
        in.actionsToStart.Add(action);
    }
}

}  // namespace

// Runs before the pointer step, so the frame's keys go to the component that had the focus before
// any press of this frame moves it. Actions are only queued here; UpdateComponentsFromInput starts
// them afterwards.
void HUDTree::ApplyKeysToFocus() {
    InputState& in = input;
    HUDElement* focus = mFocused;
    if (in.keyboardAvailable == 0 || focus == nullptr) {
        return;
    }
    auto pressed = [&](u32 key) { return in.IsKeyIn(in.keysPressed, key); };
    // Keys 30 to 33 map onto slots 0 to 3, whatever the type of the component.
    for (u32 i = 0; i < 4; ++i) {
        if (pressed(kKeyAction1 + i)) {
            Collect(in, focus->eventActions[i]);
        }
    }
    if (pressed(kKeyValidate) &&
        (focus->GetType() == HUDElement::kTypeButton || focus->GetType() == HUDElement::kTypeEdit)) {
        // For a button this is the action that a pointer release over it also starts.
        Collect(in, focus->kindActionB);
    }
    if (focus->GetType() == HUDElement::kTypeEdit) {
        const bool shift = in.IsKeyIn(in.keysDown, kKeyShiftLeft) || in.IsKeyIn(in.keysDown, kKeyShiftRight);
        const INPDevice* device = Kernel::GetInstance()->GetInputDevice();
        // With the device's keyboard enabled the ordered events are used, otherwise the unordered
        // set of pressed keys. Only one path runs, so no key is typed twice.
        if (device != nullptr && device->IsKeyboardEnabled()) {
            TypeFromEvents(in, focus, shift);
        } else {
            TypeFromPressedKeys(in, focus, shift);
        }
    } else if (focus->GetType() == HUDElement::kTypeList &&
               (focus->kindFlags & HUDElement::kKindFlagListMouseWheelScrolling) != 0) {
        // The wheel moves the focused list, not the one under the pointer, and by one step per
        // frame however large the value is.
        if (in.wheel > 0) {
            focus->ScrollListUp();
        } else if (in.wheel < 0) {
            focus->ScrollListDown();
        }
    }
}

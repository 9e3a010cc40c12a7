// HUD action commands that steer execution and reach beyond one
// component: calls, events to AI models, timers, stopping and finishing
// actions, and the store commands writing the action's locals.

#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDAction.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// [SECTION] argument lists
// [SECTION] calls
// [SECTION] events
// [SECTION] timers and actions
// [SECTION] store commands

namespace {

constexpr u32 kLogScripting = 5;

}  // namespace

// [SECTION] argument lists

u8 HUDAction::PeekByte() const {
    // A counter at or past the end yields the program's first byte, and an empty program yields 0,
    // so the peek never reads outside the buffer.
    const u32 size = mProgram.GetSize();
    const u8* data = mProgram.GetData();
    return programCounter < size ? data[programCounter] : (size != 0 ? data[0] : 0);
}

// Running off the end counts as the end of the list too, which stops the argument loops on a
// program that lacks its terminator. The terminator itself is not consumed; callers follow their
// loop with one ReadByte.
bool HUDAction::AtListEnd() const {
    return programCounter >= mProgram.GetSize() || mProgram.GetData()[programCounter] == kTerminator;
}

// Peeks at the kind byte to pick a value type, then lets the matching typed reader consume the
// whole operand, kind byte included. Only the object and nil branches read that byte themselves.
// The reset at the top matters because callers reuse one Argument for a whole list.
void HUDAction::ReadArgument(Argument& out) {
    out = Argument{};
    const u8 kind = PeekByte();
    u8 type = kValueNil;
    if (kind == kOperandBoolean) {
        type = kValueBoolean;
    } else if (kind >= kOperandInt8 && kind <= kOperandFloat32) {
        type = kValueNumber;
    } else if (kind == kOperandString) {
        type = kValueString;
    } else if (kind == kOperandObject) {
        // A token stays a token: the receiver resolves it by kind.
        ReadByte();
        out.type = kValueObject;
        out.token = ReadU32();
        return;
    } else if (kind == kOperandRuntime) {
        // The selector follows the kind byte and is looked at without moving the counter, since
        // the reader chosen below decodes the operand again from its kind byte.
        const u32 at = programCounter + 1;
        const u8 selector = at < mProgram.GetSize() ? mProgram.GetData()[at] : PeekByte();
        const i32 slot = SlotOfSelector(selector);
        if (selector == kRuntimeUserObject || selector == kRuntimeUserDefaultCamera || selector == kRuntimeUser) {
            const u8 objectKind = selector == kRuntimeUser ? static_cast<u8>(AIObjectTokens::kKindUser)
                                                           : static_cast<u8>(AIObjectTokens::kKindObject);
            out.type = kValueObject;
            out.token = AIObjectTokens::Find(ReadObject(objectKind));
            return;
        }
        // A selector backed by a slot takes whatever type that slot holds at this moment, so the
        // same operand can yield different types on different runs. A selector without a slot is
        // read as a number.
        type = slot >= 0 ? mSlots[slot].type : static_cast<u8>(kValueNumber);
    } else {
        // Kind 0 and unknown kinds: nil, the kind byte alone.
        ReadByte();
        return;
    }
    out.type = type;
    switch (type) {
        case kValueBoolean:
            out.boolean = ReadBoolean() ? 1 : 0;
            break;
        case kValueNumber:
            out.number = ReadNumber();
            break;
        case kValueString: {
            const char* text = ReadText(nullptr);
            // StoreArgument takes strlen of this text, so a null must become an empty string here.
            out.text = text != nullptr ? text : "";
            break;
        }
        case kValueObject:
            // An object handed on from a slot arrives as none.
            SkipOperand();
            out.token = 0;
            break;
        default:
            SkipOperand();
            out.type = kValueNil;
            break;
    }
}

// [SECTION] calls

bool HUDAction::RunCallAction(u32 start) {
    HUDAction* target = static_cast<HUDAction*>(ReadObject(AIObjectTokens::kKindHUDAction));
    const bool wait = ReadBoolean();
    // Zero means this is the first run of the command. While a wait is pending the command is run
    // again from its start, and this branch keeps it from storing the arguments and starting the
    // target a second time.
    if (waiting == 0) {
        if (mTree != nullptr && mTree->IsActionRegistered(target)) {
            // Clears what the previous call left behind. After a call with three arguments, a call
            // with one resets slots 0 to 2 and fills slot 0, so slots 1 and 2 read as nil instead
            // of holding old values.
            for (u32 i = 0; i < target->callArgumentCount && i < kSlotCount; ++i) {
                target->mSlots[i].type = kValueNil;
            }
            target->callArgumentCount = 0;
            bool warned = false;
            Argument argument;
            while (!AtListEnd()) {
                // Surplus arguments are still decoded and then dropped, because the counter has to
                // reach the terminator for the next command to be read correctly.
                ReadArgument(argument);
                if (target->callArgumentCount >= kSlotCount) {
                    if (!warned) {
                        Log::Warning(kLogScripting, "HUD : too many call arguments (max 8)");
                        warned = true;
                    }
                    continue;
                }
                target->StoreArgument(target->callArgumentCount, argument);
                ++target->callArgumentCount;
            }
        } else {
            SkipArgumentList();
        }
        ReadByte();
        if (mTree != nullptr) {
            mTree->StartAction(target);
        }
        waiting = wait ? 1 : 0;
        if (!wait) {
            return true;
        }
    } else {
        // On a repeated run the list is only stepped over, so the counter ends up behind the
        // command if the wait is over.
        SkipArgumentList();
        ReadByte();
    }
    // The wait operand is read again on each run; if it reads false this time, the pending wait
    // ends here even though the target may still be running.
    if (!wait) {
        waiting = 0;
        return true;
    }
    // Rewinding to the command's start and returning false makes the next run decode it again. A
    // target that is no longer running, even right after being started, lets execution go on at
    // once.
    if (target != nullptr && mTree != nullptr && mTree->IsActionRunning(target)) {
        programCounter = start;
        return false;
    }
    waiting = 0;
    return true;
}

void HUDAction::StoreArgument(u32 slot, const Argument& argument) {
    switch (argument.type) {
        case kValueBoolean:
            SetSlot(slot, kValueBoolean, &argument.boolean, 1);
            break;
        case kValueNumber:
            SetSlot(slot, kValueNumber, &argument.number, sizeof(argument.number));
            break;
        case kValueString:
            // The size includes the closing zero, so "abc" is stored as 4 bytes.
            SetSlot(slot, kValueString, argument.text, static_cast<u32>(std::strlen(argument.text)) + 1);
            break;
        case kValueObject:
            SetSlot(slot, kValueObject, &argument.token, sizeof(argument.token));
            break;
        default:
            SetSlot(slot, kValueNil, nullptr, 0);
            break;
    }
}

// [SECTION] events

void HUDAction::RunSendEvent(u8 code) {
    const bool toUser = code == kCommandSendUserEvent;
    // Only a token of the right kind is a target.
    void* target = ReadObject(toUser ? AIObjectTokens::kKindUser : AIObjectTokens::kKindObject);
    const char* model = ReadText(nullptr);
    const char* handler = ReadText(nullptr);
    Game* game = Kernel::GetInstance()->GetCurrentGame();
    AIGameLink* link = AIGameLink::Get();
    AIMessageQueue* queue = game != nullptr && link != nullptr ? link->GetMessageQueue(game) : nullptr;
    // Without a queue or a target nothing is pushed, but the argument list and its terminator are
    // still consumed so that the following command starts at the right byte.
    if (queue == nullptr || target == nullptr) {
        Log::WarningF(kLogScripting, "Could not send message to ai : \"%s\"", model != nullptr ? model : "nil");
        SkipArgumentList();
        ReadByte();
        return;
    }
    // The handler name travels as the first queued argument, ahead of the list's own. All
    // arguments must be pushed before PostMessage is called for them.
    queue->PushStringArgument(handler != nullptr ? handler : "");
    Argument argument;
    while (!AtListEnd()) {
        ReadArgument(argument);
        switch (argument.type) {
            case kValueBoolean:
                queue->PushBooleanArgument(argument.boolean);
                break;
            case kValueNumber:
                queue->PushNumberArgument(argument.number);
                break;
            case kValueString:
                queue->PushStringArgument(argument.text);
                break;
            case kValueObject:
                // The receiver gets no object here, only a boolean telling whether the token has a
                // kind other than none.
                queue->PushBooleanArgument(AIObjectTokens::GetKind(argument.token) != AIObjectTokens::kKindNone ? 1 : 0);
                break;
            default:
                queue->PushNilArgument();
                break;
        }
    }
    queue->PostMessage(target, model, toUser ? kAIMessageUserEvent : kAIMessageObjectEvent);
    ReadByte();
}

// [SECTION] timers and actions

void HUDAction::RunTimerCommand(u8 code) {
    HUDTimer* timer = static_cast<HUDTimer*>(ReadObject(AIObjectTokens::kKindHUDTimer));
    // The terminator is consumed before the check below, so a timer the tree does not list turns
    // the command into a no-op without upsetting the counter.
    ReadByte();
    if (mTree == nullptr || !mTree->IsTimerRegistered(timer)) {
        return;
    }
    if (code == kCommandStartTimer) {
        timer->Start();
    } else if (code == kCommandPauseTimer) {
        timer->Pause();
    } else {
        timer->Stop();
    }
}

void HUDAction::RunStopCommand(u8 code) {
    HUDAction* action = static_cast<HUDAction*>(ReadObject(AIObjectTokens::kKindHUDAction));
    ReadByte();
    if (mTree != nullptr && mTree->IsActionRegistered(action)) {
        // A code other than kCommandStopAction takes the finish path, so a new command routed here
        // needs its own case.
        if (code == kCommandStopAction) {
            mTree->StopAction(action, true);
        } else {
            mTree->FinishAction(action, true);
        }
    }
}

// [SECTION] store commands

void HUDAction::RunStore(u8 code) {
    HUDElement* component = ReadComponent();
    u32 row = 0;
    u32 column = 0;
    // Only this command carries a row and a column, and they come before the local's index;
    // reading them for another code would shift every later operand.
    if (code == kCommandStoreListItemText) {
        row = FloatToU32(ReadNumber());
        column = FloatToU32(ReadNumber());
    }
    // Locals 0-3 exist; the setters ignore the others.
    const u8 local = static_cast<u8>(FloatToU32(ReadNumber()) & 0xFF);
    ReadByte();
    const u8 kind = component != nullptr ? component->GetType() : 0;
    switch (code) {
        case kCommandStoreEditText:
            // A component of another kind, or none, stores an empty string, so the local never
            // keeps its earlier value. The other cases fall back in the same way.
            SetLocalString(local, kind == HUDElement::kTypeEdit ? component->text.GetText() : "");
            break;
        case kCommandStoreComponentTag: {
            const char* tag = component != nullptr ? mTree->GetComponentTag(component) : nullptr;
            SetLocalString(local, tag != nullptr ? tag : "");
            break;
        }
        case kCommandStoreCheckState:
            // Locals occupy slots 4 to 7, so local 2 is slot 6. SetSlot is called directly here,
            // hence the explicit bound. Call arguments 4 to 7 land in the same slots and can be
            // overwritten by a store.
            if (local < 4) {
                const u8 checked =
                    kind == HUDElement::kTypeCheck && (component->kindFlags & HUDElement::kKindFlagCheckChecked) != 0;
                SetSlot(4u + local, kValueBoolean, &checked, 1);
            }
            break;
        case kCommandStoreListItemText: {
            const char* cell = "";
            const HUDListRow* entry = kind == HUDElement::kTypeList ? component->GetListRowAt(row) : nullptr;
            // A row may hold fewer cells than the column asked for, so the index is checked
            // against the row's own count.
            if (entry != nullptr && column < entry->cellTexts.GetCount() &&
                entry->cellTexts[column].GetTextLength() != 0) {
                cell = entry->cellTexts[column].GetText();
            }
            SetLocalString(local, cell);
            break;
        }
        case kCommandStoreListLastSelectedItem: {
            float last = -1.0f;
            if (kind == HUDElement::kTypeList) {
                // Searches from the back, so "last" means the highest row index and not the most
                // recent selection: with rows 1 and 4 selected it stores 4, and with none it
                // stores -1.
                for (u32 i = component->GetListRowCount(); i-- > 0;) {
                    if ((component->GetListRowAt(i)->flags & HUDListRow::kFlagSelected) != 0) {
                        last = static_cast<float>(i);
                        break;
                    }
                }
            }
            SetLocalNumber(local, last);
            break;
        }
        case kCommandStoreProgressValue:
            SetLocalNumber(local, kind == HUDElement::kTypeProgress ? static_cast<float>(component->progressValue) : 0.0f);
            break;
        default:
            SetLocalNumber(local, kind == HUDElement::kTypeSlider ? static_cast<float>(component->sliderValue) : 0.0f);
            break;
    }
}

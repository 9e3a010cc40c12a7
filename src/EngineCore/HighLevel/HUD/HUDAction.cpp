/*
 * Builds and runs small byte-coded programs that act on a HUD tree. BeginCommand, the push methods
 * and EndCommand write a command byte, tagged operands and a terminator into mProgram; Run walks
 * those bytes with programCounter and hands each command to Execute. A wait that is not over puts
 * the counter back on its own command byte and keeps its elapsed seconds in commandTime, so the
 * next Run resumes there. Slots hold typed values that operands can name at run time. Nothing but
 * the operand kinds tells where the next command begins, so the writers, the readers and
 * SkipOperand must agree on every operand's size.
 */
#include "EngineCore/HighLevel/HUD/HUDAction.h"

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// [SECTION] life
// [SECTION] building
// [SECTION] operand readers
HUDElement* HUDAction::ReadComponent() {
    // ReadObject checks the kind, which makes the cast valid; the tree check then turns away a
    // component that is not registered with this action's tree. Without a tree the operand is
    // still consumed and the result is null.
    HUDElement* component = static_cast<HUDElement*>(ReadObject(AIObjectTokens::kKindHUDComponent));
    return mTree != nullptr && mTree->IsComponentRegistered(component) ? component : nullptr;
}

u32 HUDAction::ReadColor() {
    u32 packed = 0;
    for (u32 i = 0; i < 4; ++i) {
        // The first operand ends up in the highest byte: 255, 128, 0, 255 packs to 0xFF8000FF. All
        // four are read whatever their values, so the counter stays in step.
        packed = (packed << 8) | ToByte(ReadNumber());
    }
    return packed;
}

u8 HUDAction::ToByte(float value) {
    // Only the low byte is kept, so values wrap instead of clamping: 256 gives 0 and 300 gives 44.
    return static_cast<u8>(FloatToU32(value) & 0xFF);
}

float HUDAction::WrapAngle(float radians) {
    constexpr float kTurn = 6.2831855f;
    // Angles within one turn pass unchanged. fmod keeps the sign, so 7.0 gives about 0.717 and
    // -7.0 about -0.717.
    return std::fabs(radians) >= kTurn ? std::fmod(radians, kTurn) : radians;
}

// [SECTION] running
// [SECTION] interpolation

namespace {

constexpr u32 kLogScripting = 5;
// Bits of mBusy; Finish does nothing while either is set.
constexpr u8 kBusyRunning = 0x1;
constexpr u8 kBusyFinishing = 0x2;
constexpr u8 kArgumentList = 0x80;  // operands end at the terminator

// Fixed operands of each command code (an argument list may follow); how
// many bytes each takes depends only on its kind, so a command whose body
// lives elsewhere is still stepped over exactly.
constexpr u8 kOperandCounts[69] = {
    0, 0,                    // 0, 1: not commands
    2 | kArgumentList,       // 2 CallAction
    3 | kArgumentList,       // 3 SendObjectEvent
    2, 2, 1, 3, 3, 2,        // 4-9
    5, 5, 4,                 // 10-12 interpolations
    1,                       // 13 Wait
    1, 1, 1, 1, 2,           // 14-18
    1, 1, 1,                 // 19-21 movies
    4,                       // 22 InterpolateProgressValue
    3 | kArgumentList,       // 23 SendUserEvent
    1,                       // 24 StopAction
    2,                       // 25 PlaySound
    5, 5, 5,                 // 26-28 colours
    2, 2,                    // 29, 30
    7, 7, 7,                 // 31-33 interpolated colours
    2, 2, 1, 1, 2, 2,        // 34-39
    2, 2, 2, 2, 2,           // 40-44 placement
    4, 4, 2, 2, 2, 2,        // 45-50
    2, 2, 2, 4, 2, 2, 2,     // 51-57 stores
    2, 4, 3, 3,              // 58-61
    1, 1, 1, 2, 2,           // 62-66
    0,                       // 67 Restart (no terminator)
    1,                       // 68 FinishAction
};

// Nested HUDAction::Finish calls (main thread only).
u32 sFinishDepth = 0;

float FloatOf(u32 bits) {
    float value = 0.0f;
    // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0, where a cast would
    // give 1065353216.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace

// [SECTION] life

HUDAction::HUDAction() {
    // The token made here is what an object operand stores in place of a pointer, so other
    // programs can name this action.
    AIObjectTokens::RegisterAs(this, AIObjectTokens::kKindHUDAction);
}

HUDAction::~HUDAction() {
    // Tokens outlive what they name, so this one has to be withdrawn before the memory goes.
    AIObjectTokens::Unregister(this);
    AIModelManager::ForgetHandles(this);
}

// [SECTION] building

bool HUDAction::ReserveProgram(u32 count) {
    const u32 size = mProgram.GetSize();
    // Written as a subtraction because size + count could wrap, while the size is never above the
    // capacity.
    if (mProgram.GetCapacity() - size >= count) {
        return true;
    }
    // Keeps size + count within half the 32-bit range, so the sums below, with their 16 spare
    // bytes, cannot wrap.
    if (count > UINT32_MAX / 2 - size) {
        return false;
    }
    // Doubling keeps many small appends from reallocating each time. With capacity 32, size 30 and
    // 5 more bytes it reserves 64; from empty, one byte reserves 17.
    const u32 doubled = mProgram.GetCapacity() * 2;
    return mProgram.Reserve(doubled > size + count ? doubled : size + count + 16);
}

void HUDAction::BeginCommand(u8 code) {
    if (ReserveProgram(1)) {
        mProgram.Append(1, &code);
    }
    // Opens the command for arguments; the push methods refuse them until this is set, and
    // EndCommand clears it.
    commandPending = 1;
}

// Writes one operand as a kind byte followed by its payload. The result only tells whether a
// command was open to take it.
bool HUDAction::PushArgument(u8 valueType, u32 value, const char* text) {
    if (commandPending == 0) {
        Log::Message(kLogScripting, "HUD : Trying to push an argument into a locked action...");
        return false;
    }
    u8 bytes[5];
    switch (valueType) {
        case kValueBoolean:
            bytes[0] = kOperandBoolean;
            bytes[1] = value != 0 ? 1 : 0;
            if (ReserveProgram(2)) {
                mProgram.Append(2, bytes);
            }
            break;
        case kValueNumber:
        case kValueObject:
            bytes[0] = valueType == kValueNumber ? kOperandFloat32 : kOperandObject;
            // The value arrives as 32 raw bits, a float's pattern or an object token. The number
            // 1.0 is stored as its kind and then 00 00 80 3F.
            WriteU32LE(bytes + 1, value);
            if (ReserveProgram(5)) {
                mProgram.Append(5, bytes);
            }
            break;
        case kValueString: {
            const size_t length = text != nullptr ? std::strlen(text) : 0;
            if (length >= UINT32_MAX / 2) {
                break;
            }
            // The stored length counts the terminating zero, so null (0) and an empty text (1)
            // stay distinct. "Ok" takes 5 + 3 = 8 bytes.
            const u32 stored = text != nullptr ? static_cast<u32>(length) + 1 : 0;
            bytes[0] = kOperandString;
            WriteU32LE(bytes + 1, stored);
            // Head and text are reserved together, so an operand is never left with a length but
            // no text.
            if (ReserveProgram(5 + stored)) {
                mProgram.Append(5, bytes);
                mProgram.Append(stored, text);
            }
            break;
        }
        default:
            break;
    }
    return true;
}

bool HUDAction::PushRuntimeArgument(u8 selector) {
    if (commandPending == 0) {
        Log::Message(kLogScripting, "HUD : Trying to push an argument into a locked action...");
        return false;
    }
    // Only the selector is stored. The value is looked up when the command runs, so it follows the
    // slots and the pointer as they are at that moment.
    const u8 bytes[2] = {kOperandRuntime, selector};
    if (ReserveProgram(2)) {
        mProgram.Append(2, bytes);
    }
    return true;
}

void HUDAction::EndCommand() {
    // Ends an open argument list, and is also the byte that SkipCommand and RunWait consume after
    // the fixed operands.
    const u8 terminator = kTerminator;
    if (ReserveProgram(1)) {
        mProgram.Append(1, &terminator);
    }
    commandPending = 0;
}

bool HUDAction::SetProgram(const u8* bytes, u32 count) {
    // The old program goes first and the counter returns to the start, so a load that finds no
    // room leaves an empty program, which Run reports as done.
    mProgram.SetSize(0);
    programCounter = 0;
    return ReserveProgram(count) && mProgram.Append(count, bytes);
}

void HUDAction::SetLocalString(u8 index, const char* text) {
    if (index < 4) {
        const char* value = text != nullptr ? text : "";
        // Locals 0 to 3 live in slots 4 to 7. The terminating zero is stored too, because ReadText
        // rejects a slot string without one; null is stored as "".
        SetSlot(4u + index, kValueString, value, static_cast<u32>(std::strlen(value)) + 1);
    }
}

void HUDAction::SetLocalNumber(u8 index, float value) {
    if (index < 4) {
        SetSlot(4u + index, kValueNumber, &value, sizeof(value));
    }
}

// Stores the bytes first and the type last, and a failed store turns the slot into nil, so a
// reader never takes old or partial bytes for a value of the new type.
bool HUDAction::SetSlot(u32 slot, u8 type, const void* bytes, u32 count) {
    if (slot >= kSlotCount) {
        return false;
    }
    HUDActionSlot& target = mSlots[slot];
    // A value read from this very slot (a call to the own action) is
    // copied out before the block is rewritten.
    const u8* from = static_cast<const u8*>(bytes);
    const u8* block = target.value.GetData();
    // Tells by address whether the source lies in the block about to be rewritten; emptying and
    // refilling it directly could overwrite or free the bytes still to be copied.
    if (count != 0 && block != nullptr && from >= block && from < block + target.value.GetCapacity()) {
        Buffer copy;
        if (!copy.Append(count, bytes)) {
            target.type = kValueNil;
            return false;
        }
        target.value.SetSize(0);
        const bool ok = target.value.Append(count, copy.GetData());
        target.type = ok ? type : static_cast<u8>(kValueNil);
        return ok;
    }
    target.value.SetSize(0);
    // Call arguments are stored on every call: once the block has grown,
    // the bytes go straight into it.
    if (u8* room = count != 0 && bytes != nullptr ? target.value.ExtendWithinCapacity(count) : nullptr) {
        std::memcpy(room, bytes, count);
        target.type = type;
        return true;
    }
    // Reached when the block has to grow, or when there are no bytes at all; then only the type
    // changes and the slot holds an empty value.
    if (count != 0 && !target.value.Append(count, bytes)) {
        target.type = kValueNil;
        return false;
    }
    target.type = type;
    return true;
}

// [SECTION] operand readers

u16 HUDAction::ReadU16() {
    // Two statements fix the order, low byte first. Both calls in one expression could run in
    // either order and swap the bytes.
    const u8 a = ReadByte();
    const u8 b = ReadByte();
    return static_cast<u16>(a | (b << 8));
}

u32 HUDAction::ReadU32() {
    const u32 at = programCounter;
    // The first test keeps the subtraction from wrapping. With four bytes left the word is read in
    // one go, otherwise byte by byte, lowest first.
    if (at < mProgram.GetSize() && mProgram.GetSize() - at >= 4) {
        programCounter = at + 4;
        return ReadU32LE(mProgram.GetData() + at);
    }
    u32 value = 0;
    for (u32 i = 0; i < 4; ++i) {
        value |= static_cast<u32>(ReadByte()) << (8 * i);
    }
    return value;
}

// The result points into the program or a slot, so it is good only until that storage changes.
// Null means no usable text, while a stored null string reads as "". The length leaves out the
// terminating zero.
const char* HUDAction::ReadText(u32* length) {
    const u8 kind = ReadByte();
    if (kind == kOperandString) {
        const u32 stored = ReadU32();
        const u32 size = mProgram.GetSize();
        if (stored == 0) {
            if (length != nullptr) {
                *length = 0;
            }
            return "";
        }
        // The sum is made in 64 bits so a huge stored length cannot wrap past the test. Moving the
        // counter to the end makes Run treat the program as over.
        if (static_cast<u64>(programCounter) + stored > size) {
            programCounter = size;
            return nullptr;
        }
        const char* text = reinterpret_cast<const char*>(mProgram.GetData() + programCounter);
        // Moved before the text is checked, so a string without a terminating zero is still
        // stepped over whole.
        programCounter += stored;
        // The search is bounded by the stored size, and the text ends at its first zero: six bytes
        // holding "ab", zero, "cd", zero have length 2.
        const void* end = std::memchr(text, 0, stored);
        if (end == nullptr) {
            return nullptr;
        }
        if (length != nullptr) {
            *length = static_cast<u32>(static_cast<const char*>(end) - text);
        }
        return text;
    }
    if (kind == kOperandRuntime) {
        const i32 slot = SlotOfSelector(ReadByte());
        // A selector that names no slot, or a slot of another type, gives null instead of a
        // converted value.
        if (slot < 0 || mSlots[slot].type != kValueString) {
            return nullptr;
        }
        const Buffer& value = mSlots[slot].value;
        const char* text = reinterpret_cast<const char*>(value.GetData());
        const void* end = value.GetSize() != 0 ? std::memchr(text, 0, value.GetSize()) : nullptr;
        if (end == nullptr) {
            return nullptr;
        }
        if (length != nullptr) {
            *length = static_cast<u32>(static_cast<const char*>(end) - text);
        }
        return text;
    }
    // Puts the kind byte back so SkipOperand can read it again and step over the payload that
    // belongs to it.
    --programCounter;
    SkipOperand();
    return nullptr;
}

// Consumes one operand without using it. The sizes here must match what the push methods write and
// the typed readers take; an unknown kind counts as its single byte.
void HUDAction::SkipOperand() {
    switch (ReadByte()) {
        case kOperandBoolean:
        case kOperandInt8:
        case kOperandUInt8:
        case kOperandRuntime:
            ReadByte();
            break;
        case kOperandInt16:
        case kOperandUInt16:
            ReadU16();
            break;
        case kOperandInt32:
        case kOperandUInt32:
        case kOperandFloat32:
        case kOperandObject:
            ReadU32();
            break;
        case kOperandString: {
            const u32 stored = ReadU32();
            const u32 size = mProgram.GetSize();
            // A string that claims more bytes than remain moves the counter to the end, never
            // beyond it.
            programCounter = static_cast<u64>(programCounter) + stored > size ? size : programCounter + stored;
            break;
        }
        default:
            break;
    }
}

float HUDAction::ReadRuntimeNumber(u8 selector) const {
    switch (selector) {
        case kRuntimePressPositionX:
            // Press positions are scaled by 1000, so 0.25 reads as 250, while the pointer
            // coordinates below are passed on as they are.
            return mTree != nullptr ? mTree->input.pressPositions[0][0] * 1000.0f : 0.0f;
        case kRuntimePressPositionY:
            return mTree != nullptr ? mTree->input.pressPositions[0][1] * 1000.0f : 0.0f;
        case kRuntimePointerX:
            return mTree != nullptr ? mTree->input.pointer.x : 0.0f;
        case kRuntimePointerY:
            return mTree != nullptr ? mTree->input.pointer.y : 0.0f;
        default: {
            const i32 slot = SlotOfSelector(selector);
            // The size is tested before four bytes are read as a word. A slot that holds no number
            // reads as 0.
            if (slot < 0 || mSlots[slot].type != kValueNumber || mSlots[slot].value.GetSize() < 4) {
                return 0.0f;
            }
            return FloatOf(ReadU32LE(mSlots[slot].value.GetData()));
        }
    }
}

float HUDAction::ReadNumber() {
    switch (ReadByte()) {
        case kOperandBoolean:
        case kOperandUInt8:
            return static_cast<float>(ReadByte());
        case kOperandInt8:
            // The cast through i8 restores the sign: byte 0xFF reads as -1, not 255. The 16- and
            // 32-bit signed kinds do the same.
            return static_cast<float>(static_cast<i8>(ReadByte()));
        case kOperandInt16:
            return static_cast<float>(static_cast<i16>(ReadU16()));
        case kOperandUInt16:
            return static_cast<float>(ReadU16());
        case kOperandInt32:
            return static_cast<float>(static_cast<i32>(ReadU32()));
        case kOperandUInt32:
            return static_cast<float>(ReadU32());
        case kOperandFloat32:
            return FloatOf(ReadU32());
        case kOperandRuntime:
            return ReadRuntimeNumber(ReadByte());
        default:
            // Strings, objects and unknown kinds have no number. They are stepped over whole and
            // read as 0, so the next operand is still found.
            --programCounter;
            SkipOperand();
            return 0.0f;
    }
}

bool HUDAction::ReadBoolean() {
    switch (ReadByte()) {
        case kOperandBoolean:
        case kOperandUInt8:
            return ReadByte() != 0;
        case kOperandUInt16:
            return ReadU16() != 0;
        case kOperandUInt32:
            return ReadU32() != 0;
        case kOperandFloat32:
            // A float is true only above zero, so -1.0 is false, whereas the integer kinds here
            // accept any nonzero value.
            return FloatOf(ReadU32()) > 0.0f;
        case kOperandRuntime: {
            const i32 slot = SlotOfSelector(ReadByte());
            // No conversion takes place: a slot that holds the number 1 is still false, since only
            // a boolean slot can be true.
            return slot >= 0 && mSlots[slot].type == kValueBoolean && mSlots[slot].value.GetSize() != 0 &&
                   mSlots[slot].value.GetData()[0] != 0;
        }
        default:
            --programCounter;
            SkipOperand();
            return false;
    }
}

// Answers an untyped pointer that callers cast straight to a class, so kind must be the one that
// matches that cast.
void* HUDAction::ReadObject(u8 kind) {
    const u8 operand = ReadByte();
    if (operand == kOperandObject) {
        return AIObjectTokens::ResolveAs(ReadU32(), kind);
    }
    if (operand == kOperandRuntime) {
        // Read before the owner is tested, so the operand is fully consumed even when the answer
        // is null.
        const u8 selector = ReadByte();
        GamePlayer* user = mTree != nullptr ? mTree->GetOwner() : nullptr;
        AIGameLink* link = AIGameLink::Get();
        const void* object = nullptr;
        if (user == nullptr) {
            return nullptr;
        }
        if (selector == kRuntimeUser) {
            object = user;
        } else if (selector == kRuntimeUserObject && link != nullptr) {
            object = link->GetUserObject(user);
        } else if (selector == kRuntimeUserDefaultCamera && link != nullptr) {
            object = link->GetUserCamera(user);
        }
        // Resolved through its token, so the kind is checked and a user
        // never passes for a component.
        return object != nullptr ? AIObjectTokens::ResolveAs(AIObjectTokens::Find(object), kind) : nullptr;
    }
    --programCounter;
    SkipOperand();
    return nullptr;
}

// [SECTION] running

void HUDAction::Reset() {
    // Goes back to the first command with no time elapsed. The program and the slots stay, so
    // locals set before a reset are still there.
    commandTime = 0.0f;
    paused = 0;
    programCounter = 0;
    waiting = 0;
}

bool HUDAction::IsRunning() const {
    return mTree != nullptr && mTree->IsActionRunning(this);
}

void HUDAction::SkipArgumentList() {
    const u8* data = mProgram.GetData();
    // The terminator is looked for only where an operand begins, so a payload byte of the same
    // value does not end the list. It is left unread for the caller to consume.
    while (programCounter < mProgram.GetSize() && data[programCounter] != kTerminator) {
        SkipOperand();
    }
}

// False means still waiting, with the counter back at start so that the next Run decodes the same
// command again.
bool HUDAction::RunWait(u32 start, float dt) {
    // Waits on a plain number are what running trees spend most frames
    // in: a whole operand inside the program is decoded in place.
    float milliseconds;
    const u32 at = programCounter;
    const u8* data = mProgram.GetData();
    // Six bytes are the kind, the four of the float and the terminator, which the fast path steps
    // over without checking.
    if (at < mProgram.GetSize() && mProgram.GetSize() - at >= 6 && data[at] == kOperandFloat32) {
        milliseconds = FloatOf(ReadU32LE(data + at + 1));
        programCounter = at + 6;
    } else {
        milliseconds = ReadNumber();
        ReadByte();
    }
    const float d = milliseconds * 0.001f;
    if (commandTime + 0.000001f < d) {
        // Time stops at d, and the wait passes on the run after that. For 500 ms in steps of 0.2 s
        // it holds 0.2, 0.4, then 0.5, and the fourth run goes on. The small margin above absorbs
        // rounding.
        commandTime = commandTime + dt < d ? commandTime + dt : d;
        programCounter = start;
        return false;
    }
    // The next timed command shares this counter and has to start from zero.
    commandTime = 0.0f;
    return true;
}

void HUDAction::SkipCommand(u8 code) {
    // A code beyond the table counts as having no operands. Code 23 has three fixed ones, then a
    // list up to the terminator.
    const u8 shape = code < sizeof(kOperandCounts) ? kOperandCounts[code] : 0;
    for (u32 i = 0; i < (shape & ~kArgumentList); ++i) {
        SkipOperand();
    }
    if ((shape & kArgumentList) != 0) {
        SkipArgumentList();
    }
    // Consumes the terminator, which neither loop above takes.
    ReadByte();
}

// True lets Run go on to the next command at once; false ends this Run and leaves the counter
// where the command put it.
bool HUDAction::Execute(u8 code, u32 start, float dt) {
    switch (code) {
        case kCommandRestart:
            programCounter = 0;
            commandTime = 0.0f;
            // Ending the run here gives a restarting program one pass per call; returning true
            // would let a program without waits loop inside Run for good.
            return false;
        case kCommandCallAction:
            return RunCallAction(start);
        case kCommandSendObjectEvent:
        case kCommandSendUserEvent:
            RunSendEvent(code);
            return true;
        case kCommandStartTimer:
        case kCommandPauseTimer:
        case kCommandStopTimer:
            RunTimerCommand(code);
            return true;
        case kCommandStopAction:
        case kCommandFinishAction:
            RunStopCommand(code);
            return true;
        case kCommandInterpolateComponentPosition:
        case kCommandInterpolateComponentSize:
        case kCommandInterpolateComponentOpacity:
        case kCommandInterpolateProgressValue:
        case kCommandInterpolateComponentBackgroundColor:
        case kCommandInterpolateComponentForegroundColor:
        case kCommandInterpolateComponentBorderColor:
        case kCommandInterpolateComponentWidth:
        case kCommandInterpolateComponentHeight:
        case kCommandInterpolateComponentRotation:
            return RunInterpolation(code, start, dt);
        case kCommandStoreEditText:
        case kCommandStoreComponentTag:
        case kCommandStoreCheckState:
        case kCommandStoreListItemText:
        case kCommandStoreListLastSelectedItem:
        case kCommandStoreProgressValue:
        case kCommandStoreSliderValue:
            RunStore(code);
            return true;
        default:
            ExecuteComponent(code);
            return true;
    }
}

// The end of the program is reported through done; the return value is true on every path.
bool HUDAction::Run(float dt, bool& done) {
    // A NaN added to commandTime would stay there, and a negative step would run a wait backwards,
    // so either counts as no time passed.
    if (!std::isfinite(dt) || dt < 0.0f) {
        dt = 0.0f;
    }
    if (mProgram.GetSize() == 0) {
        done = true;
        return true;
    }
    if (paused != 0) {
        // A paused action is not done, so it stays alive without moving.
        done = false;
        return true;
    }
    // Kept and put back rather than cleared, since Finish calls Run with its own bit set and needs
    // it to survive each run.
    const u8 busy = mBusy;
    mBusy |= kBusyRunning;
    for (;;) {
        if (programCounter >= mProgram.GetSize()) {
            done = true;
            commandTime = 0.0f;
            // Leaves the action ready to play again from its first command without a Reset.
            programCounter = 0;
            break;
        }
        // Set before each command, so breaking out of the loop early always reports an unfinished
        // program.
        done = false;
        const u32 start = programCounter;
        const u8 code = ReadByte();
        // Wait has to be caught here, because Execute has no case for it and would hand it to
        // ExecuteComponent.
        if (code == kCommandWait) {
            if (!RunWait(start, dt)) {
                break;
            }
            continue;
        }
        // A byte that is no command is passed over by itself, and the next byte is tried as a
        // command.
        if (code < kCommandCallAction || code > kCommandFinishAction) {
            continue;
        }
        if (!Execute(code, start, dt)) {
            break;
        }
    }
    mBusy = busy;
    return true;
}

// Plays the rest of the program with a step so large that normal waits elapse. Each wait takes two
// runs, one to fill its time and one to pass it.
void HUDAction::Finish() {
    if (mBusy != 0) {
        return;  // its run or finish is under way: never re-entered
    }
    const char* tag = mTree != nullptr ? mTree->GetActionTag(this) : nullptr;
    // One action's program can finish another, which nests these calls on the stack; the limit
    // bounds that depth.
    if (sFinishDepth >= kMaxFinishDepth) {
        Log::WarningF(kLogScripting, "HUD : could not finish action '%s'", tag != nullptr ? tag : "");
        return;
    }
    ++sFinishDepth;
    mBusy |= kBusyFinishing;
    // A paused Run never reports done, so without this the loop would use up all its runs for
    // nothing.
    paused = 0;
    bool done = false;
    for (u32 runs = 0; !done; ++runs) {
        // A program that restarts itself never gets done, so the number of runs is capped.
        if (runs == kMaxFinishRuns) {
            Log::WarningF(kLogScripting, "HUD : could not finish action '%s'", tag != nullptr ? tag : "");
            break;
        }
        Run(9999.0f, done);
    }
    mBusy &= static_cast<u8>(~kBusyFinishing);
    --sFinishDepth;
}

// [SECTION] interpolation

float HUDAction::GetInterpolationFactor(u8 curve, float t0, float t1, float d) {
    // The result is the share of the remaining way to cover between t0 and t1, not the share of
    // the whole. Linear with d = 1, from 0.5 to 0.75, gives 0.25 / 0.5 = 0.5. A d near zero makes
    // k zero, so both times fall together and the result is 0.
    const float k = std::fabs(d) < 0.000001f ? 0.0f : 1.0f / d;
    const float u0 = t0 * k;
    const float u1 = t1 * k;
    auto curveAt = [curve](float u) -> float {
        switch (curve) {
            case 1:
                return u;
            case 2:
                return u * u;
            case 3:
                return u * u * u;
            case 4:
                return u * u * u * u;
            case 5:
                // The roots start fast and slow down: a quarter of the time gives 0.5 here, where
                // the square of curve 2 gives 0.0625.
                return powf(u, 0.5f);
            case 6:
                return powf(u, 0.33333334f);
            case 7:
                return powf(u, 0.25f);
            case 8:
            case 9:
            case 10:
            case 11:
            case 12:
            case 13: {
                // Curves 8 to 13 swing around the target with w from 10 to 60, so a higher number
                // swings faster. The power of ten damps the wave, which is 1 at u = 0 and about
                // 0.00001 or less at u = 1.
                const float w = 10.0f * static_cast<float>(curve - 7);
                float wave = (sinf(w * u) + cosf(w * u)) * powf(10.0f, -5.0f * u);
                // The sine and cosine sum can pass 1 in size, so the clamp keeps the curve between
                // 0 and 2.
                wave = wave < -1.0f ? -1.0f : (wave > 1.0f ? 1.0f : wave);
                return 1.0f - wave;
            }
            default:
                return 0.0f;
        }
    };
    const float f0 = curveAt(u0);
    const float rest = 1.0f - f0;
    // Nothing is left to cover when the curve already stands at 1, and the division below would
    // have no meaningful result.
    if (std::fabs(rest) < 0.000001f) {
        return 0.0f;
    }
    return (curveAt(u1) - f0) / rest;
}

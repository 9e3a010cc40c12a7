#pragma once

// HUDAction: a small command program that a HUD tree runs a little every
// frame.
//
// Program: commands of a code byte (2-68), typed operands (a kind byte and
// its little-endian payload) and a 0xFF terminator. Object operands carry a
// 4-byte AIObjectTokens token, never an address. Programs come from
// templates and scripts: every read is bounded (a read past the end takes
// the first byte), and every object read is resolved by kind and then
// checked against the tree.
//
// [SECTION] building
// [SECTION] running
// [SECTION] operand readers
// Main thread only.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

class HUDElement;
class HUDTree;

struct HUDActionSlot {
    u8 type = 0;   // HUDAction::ValueType
    Buffer value;  // boolean 1 byte, number 4, string with its zero, object a token
};

class HUDAction {
public:
    enum ValueType : u8 {
        kValueNil = 0,
        kValueBoolean = 1,
        kValueNumber = 2,
        kValueString = 3,
        kValueObject = 4,
    };
    enum OperandKind : u8 {
        kOperandBoolean = 1,
        kOperandInt8 = 2,
        kOperandUInt8 = 3,
        kOperandInt16 = 4,
        kOperandUInt16 = 5,
        kOperandInt32 = 6,
        kOperandUInt32 = 7,
        kOperandFloat32 = 8,
        kOperandString = 9,
        kOperandObject = 10,
        kOperandRuntime = 11,
    };
    enum RuntimeValue : u8 {
        kRuntimePressPositionX = 3,
        kRuntimePressPositionY = 4,
        kRuntimeUserObject = 5,
        kRuntimeUserDefaultCamera = 6,
        kRuntimeSlot0 = 7,  // to kRuntimeSlot3 = 10
        kRuntimePointerX = 11,
        kRuntimePointerY = 12,
        kRuntimeUser = 13,
        kRuntimeSlot4 = 14,  // to kRuntimeSlot7 = 17
    };
    enum Command : u8 {
        kCommandCallAction = 2,
        kCommandSendObjectEvent = 3,
        kCommandSetComponentVisible = 4,
        kCommandSetComponentActive = 5,
        kCommandSetFocus = 6,
        kCommandSetComponentPosition = 7,
        kCommandSetComponentSize = 8,
        kCommandSetComponentOpacity = 9,
        kCommandInterpolateComponentPosition = 10,
        kCommandInterpolateComponentSize = 11,
        kCommandInterpolateComponentOpacity = 12,
        kCommandWait = 13,
        kCommandSetCursorVisible = 14,
        kCommandStartTimer = 15,
        kCommandPauseTimer = 16,
        kCommandStopTimer = 17,
        kCommandSetCursorPosition = 18,
        kCommandPlayMovie = 19,
        kCommandPauseMovie = 20,
        kCommandStopMovie = 21,
        kCommandInterpolateProgressValue = 22,
        kCommandSendUserEvent = 23,
        kCommandStopAction = 24,
        kCommandPlaySound = 25,
        kCommandSetComponentBackgroundColor = 26,
        kCommandSetComponentForegroundColor = 27,
        kCommandSetComponentBorderColor = 28,
        kCommandSetLabelText = 29,
        kCommandSetComponentBackgroundImage = 30,
        kCommandInterpolateComponentBackgroundColor = 31,
        kCommandInterpolateComponentForegroundColor = 32,
        kCommandInterpolateComponentBorderColor = 33,
        kCommandSetButtonText = 34,
        kCommandSetEditText = 35,
        kCommandEnterModalMode = 36,
        kCommandLeaveModalMode = 37,
        kCommandSetCheckText = 38,
        kCommandSetCheckState = 39,
        kCommandPlaceComponentAtCenterOf = 40,
        kCommandPlaceComponentAtBottomLeftCornerOf = 41,
        kCommandPlaceComponentAtTopLeftCornerOf = 42,
        kCommandPlaceComponentAtBottomRightCornerOf = 43,
        kCommandPlaceComponentAtTopRightCornerOf = 44,
        kCommandInterpolateComponentWidth = 45,
        kCommandInterpolateComponentHeight = 46,
        kCommandSetComponentWidth = 47,
        kCommandSetComponentHeight = 48,
        kCommandMatchComponentWidth = 49,
        kCommandMatchComponentHeight = 50,
        kCommandStoreEditText = 51,
        kCommandStoreComponentTag = 52,
        kCommandStoreCheckState = 53,
        kCommandStoreListItemText = 54,
        kCommandStoreListLastSelectedItem = 55,
        kCommandStoreProgressValue = 56,
        kCommandStoreSliderValue = 57,
        kCommandSetComponentRotation = 58,
        kCommandInterpolateComponentRotation = 59,
        kCommandSetComponentBackgroundImageUVOffset = 60,
        kCommandSetComponentBackgroundImageUVScale = 61,
        kCommandStopSound = 62,
        kCommandPauseSound = 63,
        kCommandResumeSound = 64,
        kCommandPlaySoundLooping = 65,
        kCommandRotateComponent = 66,
        kCommandRestart = 67,
        kCommandFinishAction = 68,
    };
    static constexpr u8 kTerminator = 0xFF;
    static constexpr u32 kSlotCount = 8;
    // Runs HUDAction::Finish gives an action before it gives up.
    static constexpr u32 kMaxFinishRuns = 1000;
    // Finishes nested inside finishes (through command 68) stop here.
    static constexpr u32 kMaxFinishDepth = 16;
    static constexpr float kDegreesToRadians = 0.017453292f;

    // Registers the action's token.
    HUDAction();
    ~HUDAction();
    HUDAction(const HUDAction&) = delete;
    HUDAction& operator=(const HUDAction&) = delete;

    HUDTree* GetTree() const { return mTree; }
    void SetTree(HUDTree* tree) { mTree = tree; }

    // [SECTION] building
    // Appends the code and opens the command for operands.
    void BeginCommand(u8 code);
    // Appends one operand while a command is open: boolean (value != 0),
    // number (value holds the float's bits), string (text, null for none),
    // object (value is a token, 0 for none). Unknown types append nothing.
    // False, with a message, when no command is open.
    bool PushArgument(u8 valueType, u32 value, const char* text);
    bool PushRuntimeArgument(u8 selector);
    // Appends the terminator and closes the command.
    void EndCommand();
    const Buffer& GetProgram() const { return mProgram; }
    // Replaces the program by a copy of bytes (tests and fuzzing).
    bool SetProgram(const u8* bytes, u32 count);

    // [SECTION] running
    // Back to the first command; slots are kept.
    void Reset();
    // One run of at most one frame's time; done comes back true when the
    // program ended (or is empty). Always true.
    bool Run(float dt, bool& done);
    // Plays the action to its end at once; gives up (with a warning) after
    // kMaxFinishRuns runs, and never re-enters an action whose run or
    // finish is under way.
    void Finish();
    bool IsRunning() const;
    // Locals 0-3 are slots 4-7; other indexes are ignored.
    void SetLocalString(u8 index, const char* text);
    void SetLocalNumber(u8 index, float value);
    // Stores into a slot; false when its block cannot grow.
    bool SetSlot(u32 slot, u8 type, const void* bytes, u32 count);
    const HUDActionSlot& GetSlot(u32 slot) const { return mSlots[slot < kSlotCount ? slot : 0]; }
    u8 GetCallArgumentCount() const { return callArgumentCount; }
    static float GetInterpolationFactor(u8 curve, float t0, float t1, float d);

    // [SECTION] operand readers: each reads one operand at the program
    // counter and moves past it.
    float ReadNumber();
    bool ReadBoolean();
    // The text, or null for none; *length (may be null) is its byte count.
    const char* ReadText(u32* length);
    // The live object of that AIObjectTokens kind, else null.
    void* ReadObject(u8 kind);
    // Moves past one operand of any kind.
    void SkipOperand();
    // A component registered in the action's tree, else null.
    HUDElement* ReadComponent();

    // Unsigned integer part, low 8 bits (256 gives 0).
    static u8 ToByte(float value);
    // Into (-2 pi, 2 pi) by the float remainder once a full turn or more.
    static float WrapAngle(float radians);

    u32 programCounter = 0;
    float commandTime = 0.0f;
    u8 waiting = 0;
    u8 commandPending = 0;
    u8 paused = 0;
    u8 callArgumentCount = 0;
    // Set by the tree while the action is in its running list, so asking
    // whether it runs needs no walk of that list (scripts ask on every
    // call). Only HUDTree writes it.
    u8 listedRunning = 0;

private:
    // The byte at the program counter (the first byte past the end), then
    // moves on.
    u8 ReadByte() {
        const u32 size = mProgram.GetSize();
        const u8* data = mProgram.GetData();
        const u8 byte = programCounter < size ? data[programCounter] : (size != 0 ? data[0] : 0);
        ++programCounter;
        return byte;
    }
    u16 ReadU16();
    u32 ReadU32();
    // Room for count more bytes, grown by doubling.
    bool ReserveProgram(u32 count);
    // One value of a call or message argument list.
    struct Argument {
        u8 type = kValueNil;
        u8 boolean = 0;
        float number = 0.0f;
        const char* text = nullptr;
        u32 token = 0;  // objects travel as tokens
    };

    // Slot of a runtime selector, or -1.
    static i32 SlotOfSelector(u8 selector) {
        if (selector >= kRuntimeSlot0 && selector <= kRuntimeSlot0 + 3) {
            return selector - kRuntimeSlot0;
        }
        if (selector >= kRuntimeSlot4 && selector <= kRuntimeSlot4 + 3) {
            return selector - kRuntimeSlot4 + 4;
        }
        return -1;
    }
    u8 PeekByte() const;
    // At the terminator or past the program.
    bool AtListEnd() const;
    // Its type decided by the operand's kind before it is read: kind 0
    // and unknown kinds are nil, kind 10 an object token.
    void ReadArgument(Argument& out);
    void StoreArgument(u32 slot, const Argument& argument);
    // Red in the top byte, alpha in the bottom one.
    u32 ReadColor();

    // A command's effect; false when it yields or restarts (the run ends).
    bool Execute(u8 code, u32 start, float dt);
    bool RunWait(u32 start, float dt);
    bool RunCallAction(u32 start);
    void RunSendEvent(u8 code);
    void RunTimerCommand(u8 code);
    void RunStopCommand(u8 code);
    void RunStore(u8 code);
    void ExecuteComponent(u8 code);
    bool RunInterpolation(u8 code, u32 start, float dt);
    // Steps over a command's operands and terminator.
    void SkipCommand(u8 code);
    void SkipArgumentList();
    float ReadRuntimeNumber(u8 selector) const;

    // What every run reads sits beside the public fields above, in the
    // record's first cache line; the slots come last.
    Buffer mProgram;
    HUDTree* mTree = nullptr;
    u8 mBusy = 0;  // a run or a finish is under way
    HUDActionSlot mSlots[kSlotCount];
};

#pragma once

// UserInput: which kind of input device drives each of the two players (the
// input type) and which device of that kind (the input index, -1 for none
// in particular). One instance for the program, made on first use and
// never destroyed. Device events find their player here; a change of a
// player's input type, device status and feedback go to the installed
// link: the game engine tells its context and the player's gesture manager.
//
//   UserInput::GetInstance()->SetInput(0, 0, kInputTouch);
//   UserInput::GetInstance()->GetPlayerId(kInputTouch, 0)  // 0

#include "Common/pEngine/Input/InputLayer.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

// Input types.
enum InputType : i32 {
    kInputNone = 0,
    kInputPad = 1,
    kInputKinect = 2,
    kInputPSMove = 3,
    kInputMouse = 4,
    kInputTouch = 5,
    kInputPSEye = 6,
    // Matches every type in a player lookup.
    kInputAll = 7,
};

// What user input reaches of the running game.
class UserInputLink {
public:
    // Before the new type is stored.
    virtual void OnInputTypeChanging(u32 player, u32 inputType) = 0;
    // After it is stored.
    virtual void OnInputTypeChanged(u32 player, u32 inputType) = 0;
    virtual void OnDeviceStatusChanged(u32 inputType, i32 slot, u32 status, u32 extra) = 0;
    virtual void OnInputFeedback(u32 first, u32 second, u32 third) = 0;

protected:
    ~UserInputLink() = default;
};

class UserInput : public InputListener {
public:
    static constexpr u32 kPlayerCount = 2;
    // A slot that matches every index in a player lookup, and the index of
    // a player on no particular device.
    static constexpr i32 kAnySlot = -1;

    struct PlayerInput {
        i32 type;
        i32 index;
    };

    static UserInput* GetInstance();
    // The link told of input type changes; null for none.
    static void SetLink(UserInputLink* link) { sLink = link; }
    static UserInputLink* GetLink() { return sLink; }

    virtual ~UserInput() = default;
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

    // Both players: type 0 (none), index -1.
    void Reset();
    // Players other than 0 and 1 are refused with a log line. A new type is
    // told to the link before it is stored; a new index to nobody.
    void SetInput(i32 player, i32 inputIndex, i32 inputType);
    // Type 0 and index -1 for players other than 0 and 1.
    PlayerInput GetInput(i32 player) const;
    // The first player whose type is the type (any with kInputAll) and whose
    // index is the slot (any with kAnySlot); -1 when none.
    i32 GetPlayerId(i32 inputType, i32 slot) const;
    // Passes the player's type and index to the input layer; nothing for
    // players other than 0 and 1.
    void SendIntentToPlay(i32 player) const;

    // To the link, unchanged.
    void OnDeviceStatusChanged(u32 inputType, i32 slot, u32 status, u32 extra) override;
    // "InputManager"."onKinectPointerMove"(pointer, x, y), queued for user 0.
    void OnKinectPointerMove(u32 pointer, float x, float y) override;
    // To the link, unchanged.
    void OnInputFeedback(u32 first, u32 second, u32 third) override;

private:
    UserInput() { Reset(); }

    i32 mInputType[kPlayerCount];
    i32 mInputIndex[kPlayerCount];

    static inline UserInputLink* sLink = nullptr;
};

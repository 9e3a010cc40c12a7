#pragma once

// UserInput: which kind of input device drives each of the two players (the
// input type) and which device of that kind (the input index, -1 for none
// in particular). One instance for the program, made on first use and
// never destroyed. A change of a player's input type goes to the installed
// link: the game engine tells its context and the player's gesture manager.
//
//   UserInput::GetInstance()->SetInput(0, 0, kInputTouch);

#include "Common/pEngine/Input/InputLayer.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

// What a player's input type change reaches outside the input layer.
class UserInputLink {
public:
    // Before the new type is stored.
    virtual void OnInputTypeChanging(u32 player, u32 inputType) = 0;
    // After it is stored.
    virtual void OnInputTypeChanged(u32 player, u32 inputType) = 0;

protected:
    ~UserInputLink() = default;
};

class UserInput : public InputListener {
public:
    static constexpr u32 kPlayerCount = 2;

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
    // Players other than 0 and 1 are refused with a log line.
    void SetInput(i32 player, i32 inputIndex, i32 inputType);
    // Type 0 and index -1 for players other than 0 and 1.
    PlayerInput GetInput(i32 player) const;
    // The player using that device (the lower one when both do); -1 for none.
    i32 FindPlayer(i32 inputType, i32 inputIndex) const;

private:
    UserInput() { Reset(); }

    i32 mInputType[kPlayerCount];
    i32 mInputIndex[kPlayerCount];

    static inline UserInputLink* sLink = nullptr;
};

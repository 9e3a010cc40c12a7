/*
 * Keeps a device type and a device index for each player in two parallel arrays, and looks them up
 * both ways, from player to device and from device to player. After Reset, SetInput is the one
 * method that writes them. Status and feedback events go straight through to the link and are
 * dropped when none is set, while a pointer move bypasses the link and becomes a script event.
 */
#include "Common/pEngine/Input/UserInput.h"

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"

#define USER_INPUT_LOG(...) pEngine::Log(pEngine::kLogInfo, pEngine::kLogInput, __FILE__, "", __LINE__, __VA_ARGS__)

UserInput* UserInput::GetInstance() {
    static UserInput* instance = new UserInput();
    return instance;
}

void UserInput::Reset() {
    for (u32 player = 0; player < kPlayerCount; ++player) {
        mInputType[player] = 0;
        mInputIndex[player] = -1;
    }
}

void UserInput::SetInput(i32 player, i32 inputIndex, i32 inputType) {
    USER_INPUT_LOG("UserInput::SetInput(). Player=%d, InputIndex=%d, Input Type=%d", player, inputIndex, inputType);
    // The unsigned cast folds both range checks into one: player -1 becomes 4294967295 and fails
    // the comparison just as 2 does.
    const u32 slot = static_cast<u32>(player);
    if (slot >= kPlayerCount) {
        USER_INPUT_LOG("UserInput::SetInput(). Incorrect parameters");
        return;
    }
    if (mInputType[slot] != inputType) {
        USER_INPUT_LOG("Player %i. Switching input type from %i to %i", player, mInputType[slot], inputType);
        // While OnInputTypeChanging runs, GetInput still gives the old type; in OnInputTypeChanged
        // it gives the new one. Both calls still see the old index, which is stored further down.
        if (sLink != nullptr) {
            sLink->OnInputTypeChanging(slot, static_cast<u32>(inputType));
        }
        mInputType[slot] = inputType;
        if (sLink != nullptr) {
            sLink->OnInputTypeChanged(slot, static_cast<u32>(inputType));
        }
    }
    if (mInputIndex[slot] != inputIndex) {
        USER_INPUT_LOG("Player %i: switching input index from %i to %i.", player, mInputIndex[slot], inputIndex);
        mInputIndex[slot] = inputIndex;
    }
}

UserInput::PlayerInput UserInput::GetInput(i32 player) const {
    const u32 slot = static_cast<u32>(player);
    if (slot >= kPlayerCount) {
        return {0, -1};
    }
    return {mInputType[slot], mInputIndex[slot]};
}

i32 UserInput::GetPlayerId(i32 inputType, i32 slot) const {
    for (u32 player = 0; player < kPlayerCount; ++player) {
        // The lowest matching player wins. With both players on type 5 and indexes 0 and 1, (5, 1)
        // gives player 1 and (5, kAnySlot) gives player 0. A player whose index is -1 is found
        // only through kAnySlot.
        const bool typeMatches = inputType == kInputAll || inputType == mInputType[player];
        const bool slotMatches = slot == kAnySlot || slot == mInputIndex[player];
        if (typeMatches && slotMatches) {
            return static_cast<i32>(player);
        }
    }
    return -1;
}

void UserInput::SendIntentToPlay(i32 player) const {
    const u32 slot = static_cast<u32>(player);
    if (slot < kPlayerCount) {
        InputLayer::SendIntentToPlay(mInputType[slot], mInputIndex[slot]);
    }
}

void UserInput::OnDeviceStatusChanged(u32 inputType, i32 slot, u32 status, u32 extra) {
    if (sLink != nullptr) {
        sLink->OnDeviceStatusChanged(inputType, slot, status, extra);
    }
}

void UserInput::OnKinectPointerMove(u32 pointer, float x, float y) {
    const OVXX::AIVariable index = OVXX::AIVariable::MakeNumber(0.0f);
    OVXX::AIVariable user;
    // A result of 0 means there is no user to address, so the move is dropped.
    if (pEngine::CallEngine(ScriptAPI::Slot::application_getUserAt, 1, &index, &user) == 0) {
        return;
    }
    const OVXX::AIVariable event[] = {user,
                                      OVXX::AIVariable::MakeString("InputManager"),
                                      OVXX::AIVariable::MakeString("onKinectPointerMove"),
                                      OVXX::AIVariable::MakeNumber(static_cast<float>(pointer)),
                                      OVXX::AIVariable::MakeNumber(x),
                                      OVXX::AIVariable::MakeNumber(y)};
    pEngine::CallEngine(ScriptAPI::Slot::user_sendEvent, 6, event, nullptr);
}

void UserInput::OnInputFeedback(u32 first, u32 second, u32 third) {
    if (sLink != nullptr) {
        sLink->OnInputFeedback(first, second, third);
    }
}

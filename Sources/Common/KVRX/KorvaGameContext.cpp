/*
 * Keeps the phase and power states that the engine and the gesture wrappers read, and forwards
 * notifications to the scripts. Each notification turns its arguments into numbers and goes
 * through SendToFirstUser, which looks up user 0 afresh on every call and queues the event.
 */
#include "Common/KVRX/KorvaGameContext.h"

#include <initializer_list>
#include <iterator>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Input/UserInput.h"

namespace {

using Value = OVXX::AIVariable;

constexpr const char* kInputManagerModel = "InputManager";
constexpr const char* kMainModel = "MainAI";
// user.sendEvent: the user, the model, the handler, then the arguments.
constexpr u32 kMaxEventNumbers = 5;

// Queues handler(numbers...) for the model on the engine's user 0; nothing
// when there is no such user.
void SendToFirstUser(const char* model, const char* handler, std::initializer_list<float> numbers) {
    const Value index = Value::MakeNumber(0.0f);
    Value user;
    // The user counts only when the call gave at least one result and that result is a handle.
    if (pEngine::CallEngine(ScriptAPI::Slot::application_getUserAt, 1, &index, &user) < 1 ||
        user.type != Value::kTypeHandle) {
        return;
    }
    Value arguments[3 + kMaxEventNumbers] = {user, Value::MakeString(model), Value::MakeString(handler)};
    i32 count = 3;
    for (const float number : numbers) {
        // Numbers past the fifth are dropped instead of overrunning the array. The device status
        // event uses all five, filling it to 8 values.
        if (count < static_cast<i32>(std::size(arguments))) {
            arguments[count++] = Value::MakeNumber(number);
        }
    }
    pEngine::CallEngine(ScriptAPI::Slot::user_sendEvent, count, arguments, nullptr);
}

float Number(u32 value) {
    return static_cast<float>(value);
}

float Number(i32 value) {
    return static_cast<float>(value);
}

}  // namespace

// The list is sized here and not resized afterwards, so pointers from GetPlayerPowerState stay
// valid as long as the context.
KorvaGameContext::KorvaGameContext(GameContextParameters parameters)
    : GameContext(parameters), m_vPlayerPowerStates(parameters.m_iMaxPlayerCount) {}

bool KorvaGameContext::IsInGame() {
    return m_iGamePhase == kGamePhaseRunning || m_iGamePhase == kGamePhaseMiniGame ||
           m_iGamePhase == kGamePhaseCutscene;
}

bool KorvaGameContext::IsInMenu() {
    return m_iGamePhase == kGamePhaseMenu || m_iGamePhase == kGamePhaseGameOver || m_iGamePhase == kGamePhasePaused;
}

void KorvaGameContext::OnInputTypeChanged(u32 player, u32 inputType) {
    SendToFirstUser(kInputManagerModel, "onInputTypeChanged", {Number(player), Number(inputType)});
}

void KorvaGameContext::OnInputFeedback(u32 first, u32 second, u32 third) {
    // The first number sent is 0 when first is 2, else it is second. So (2, 1, 7) sends 0, 7, 2,
    // 1, while (3, 1, 7) sends 1, 7, 3, 1.
    const u32 lead = first == 2 ? 0 : second;
    SendToFirstUser(kInputManagerModel, "onInputFeedback",
                    {Number(lead), Number(third), Number(first), Number(second)});
}

void KorvaGameContext::OnDeviceStatusChanged(u32 inputType, i32 inputIndex, u32 status, u32 extra) {
    const i32 player = UserInput::GetInstance()->GetPlayerId(static_cast<i32>(inputType), inputIndex);
    SendToFirstUser(kInputManagerModel, "onDeviceStatusChanged",
                    {Number(player), Number(inputType), Number(inputIndex), Number(status), Number(extra)});
}

void KorvaGameContext::OnUserSignInStatusChanged(u32 player, i32 status) {
    SendToFirstUser(kMainModel, "onUserSignInStatusChanged", {Number(player), Number(status)});
}

// Only stores the phase; KorvaEngine::SetGamePhase also tells the wrappers, which do not notice a
// change made here alone.
void KorvaGameContext::SetGamePhase(i32 phase) {
    m_iGamePhase = phase;
}

PlayerPowerState* KorvaGameContext::GetPlayerPowerState(u32 player) {
    return player < m_vPlayerPowerStates.size() ? &m_vPlayerPowerStates[player] : nullptr;
}

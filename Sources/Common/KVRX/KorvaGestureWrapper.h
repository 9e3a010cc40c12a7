#pragma once

// KorvaGestureWrapper: the game's listener of one player's gesture manager.
// It runs the manager's check only in an in-game phase, sends every
// detected gesture to the gesture listener script model ("onGestureDetected"
// on the user at player + 1), and allows or blocks the game's gesture ids
// when the game phase or the player's power states change. Lifting every
// finger gives the camera gesture back.
//
//   KorvaGestureWrapper wrapper(0, context, manager);
//   context->SetGamePhase(KorvaGameContext::kGamePhaseRunning);
//   wrapper.GamePhaseChanged(KorvaGameContext::kGamePhaseMenu);
//   wrapper.PowerStateChanged();
//   wrapper.Update();  // check, then clearing

#include <vector>

#include "Common/pEngine/Core/TimeCounter.h"
#include "Common/pEngine/Game/GestureListener.h"
#include "EngineCore/OVXX/AIVariable.h"

class KorvaGameContext;

class KorvaGestureWrapper : public GestureListener {
public:
    // An identical posture within this many seconds of the last is dropped.
    static constexpr float kPostureRepeatSeconds = 1.0f;

    // Becomes the manager's listener. The destructor never touches the
    // manager, which the engine may have freed already.
    KorvaGestureWrapper(u32 player, KorvaGameContext* context, GestureManager* manager);

    // The manager's update, in phases running, mini-game and cut-scene only.
    void Update() override;
    void OnGestureDetected(u32 player, AbstractGesture* gesture) override;
    void OnPostureDetected(u32 player, u32 postureType, const std::vector<u32>& values) override;

    // After the context took its new phase: resets the input state and
    // allows or blocks ids by that phase.
    void GamePhaseChanged(u32 previousPhase);
    // After a change of the player's power states: allows or blocks ids and
    // sets pointer recording by them.
    void PowerStateChanged();

private:
    // The user at player + 1, where the player's events go: a handle, or
    // nil. The wrapper warns of the first nil only.
    OVXX::AIVariable FindUser(u32 player);

    KorvaGameContext* mContext;
    u32 mLastPostureType = 0;
    u32 mLastPostureValue = 0;
    bool mHasPosture = false;
    pEngine::TimeCounter mPostureTimer;
    bool mWarnedNoUser = false;
};

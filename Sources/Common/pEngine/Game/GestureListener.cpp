/*
 * Forwards to the player's gesture manager when there is one; without a manager, updates do
 * nothing.
 */
#include "Common/pEngine/Game/GestureListener.h"

#include "Common/pEngine/Game/AbstractGesture.h"
#include "Common/pEngine/Game/GestureManager.h"

GestureListener::GestureListener(u32 player, GameContext* context, GestureManager* manager)
    : mGameContext(context), mPlayer(player), mGestureManager(manager) {
    // Replaces any listener the manager had.
    if (mGestureManager != nullptr) {
        mGestureManager->SetListener(this);
    }
}

void GestureListener::Update() {
    if (mGestureManager != nullptr) {
        mGestureManager->Update();
    }
}

void GestureListener::RegisterGesture(u32 inputType, AbstractGesture* gesture) {
    if (mGestureManager != nullptr) {
        mGestureManager->RegisterGesture(inputType, gesture);
    } else {
        // The caller has already given the gesture up, so it is freed here.
        delete gesture;
    }
}

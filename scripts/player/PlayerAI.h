#pragma once

// PlayerAI: one playing user's in-game controller. Gestures, pointer moves
// and keys arrive as user events; it filters them (game phase, demo mode,
// disabled player, blocks, HUD buttons) and asks the power manager on the
// player object (hTargetFinder) to aim, launch or cancel powers, turns the
// camera, keeps the screen cursor and the 3D target under it, and drives the
// player's InGameCursorAI. State ultiLocking times an ultimate's locking.
//
// Screen x and y run from -1 to 1 over the whole screen; a viewport
// (vx, vy, vw, vh) spans x from 2vx - 1 to 2(vx + vw) - 1.

#include "SDK/OVXXSDK.h"

class PlayerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int ultiLocking_onEnter();
    int ultiLocking_onLoop();
    int ultiLocking_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnable(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameOver(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onLockFinder(int argumentCount, const OVXX::AIVariable* arguments);
    int onKeyboardKeyUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplay3DTarget(int argumentCount, const OVXX::AIVariable* arguments);
    int onGestureDetected(int argumentCount, const OVXX::AIVariable* arguments);
    int onKeyboardKeyDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetUltiFeedback(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableSelectMode(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializePlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetTrailFeedback(int argumentCount, const OVXX::AIVariable* arguments);
    int onBlockNextPonctual(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerPointerMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onUltiQTELockCamera(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableCutSceneMode(int argumentCount, const OVXX::AIVariable* arguments);
    int onPointerForceUpdate(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayCursorInGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onKinectGestureFailed(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerKeyboardKeyUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerKeyboardKeyDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterSelectModeCallBack(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The power manager is asked to aim a power of that type (running
    // phase only).
    void askForLaunch(const OVXX::AIVariable& nType);
    // The power manager launches at once (running phase, not in the boat
    // mini-game).
    void launchPowerOfType(const OVXX::AIVariable& nType, const OVXX::AIVariable& nX, const OVXX::AIVariable& nY);
    // Tells the select-mode callbacks the enemy nearest the player object.
    void selectNearestEnemy();
    // Pad-style cursor step of nPadCursorSensitivity per second at full
    // deflection.
    void moveTargetCursor(float dx, float dy);
    // Moves the cursor (clamped), then casts the ray through it.
    void setCursorScreenPosition(float x, float y);
    void clampToPointerRange(float& x, float& y);
    void setTargetFromHit(const float hit[3], const float direction[3], const float normal[3]);
    // The player object and its 3D target where the mission found them,
    // kept at the player's initialisation and put back at each reset: the
    // next game starts with its target where a first game has it, not
    // where the last game's finger left it.
    void keepTargetStartPositions();
    void restoreTargetStartPositions();
    // The power state of the current arcane's ultimate, logged.
    OVXX::AIVariable currentUltiState();
    void dispatchGesture(const OVXX::AIVariable& p, const OVXX::AIVariable& g, const OVXX::AIVariable& x,
                         const OVXX::AIVariable& y, bool kinect);
    void pointLaunch();
};

#pragma once

// InGameCursorAI: a player's cursor during play, driven by the player
// model. In cursor play a HUD template instance (main cursor, arrows,
// circle, their locked looks, two lights, a trail ring, a hover ring) and a
// trail sprite under the cursor; in tablet play only two frame feedbacks
// faded in and out by the HUD animation model. States: idle, locking (the
// arrows shrink and turn), locked (the lights pulse), inTrail.

#include "SDK/OVXXSDK.h"

class InGameCursorAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int locked_onEnter();
    int locked_onLoop();
    int locked_onLeave();
    int inTrail_onEnter();
    int inTrail_onLoop();
    int inTrail_onLeave();
    int locking_onEnter();
    int locking_onLoop();
    int locking_onLeave();

    // ---- handlers ----
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroy(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopTrail(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitialize(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartTrail(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeArcane(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayHover(int argumentCount, const OVXX::AIVariable* arguments);
    int onPonctualEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopLockedAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartLockedAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopLockingAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartLockingAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetArrowsCursor(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartRunningCursor(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetHUDCursorVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetHUDCursorPosition(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    void buildComponentNameTable();
    // Paints the arcane's colour, once initialised.
    void applyArcaneColor(const OVXX::AIVariable& nArcane);
    void createCursorHUD(const OVXX::AIVariable& sPrefix);
    void createTrailAnimObject();
    void prepareCursorComponents();
    void resetArrowsCursor();
    void resetCursor();
    void placeTrailAnimObject();

private:
    bool isTablet();
    // User 0's component of the short name, or nil.
    OVXX::AIVariable component(const char* name);
    OVXX::AIVariable fullTag(const char* name);
    OVXX::AIResults<3> arcaneColor();
    // The tablet frame fades: in at once, out after a stop.
    void fadeIn(const char* name, float peak);
    void fadeOut(const char* name, float delay, float duration, float from, float period);
    void setVisible(const char* name, bool visible);
};

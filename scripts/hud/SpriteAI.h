#pragma once

// SpriteAI: a frame-animated 2D sprite. Its frames come from a tile (an
// atlas and its frame rectangles); it shows them in one container component
// of user 0's HUD, which follows the object's translation, z rotation and
// scale every frame.

#include "SDK/OVXXSDK.h"

class SpriteAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();
    int PlayingAnimation_onEnter();
    int PlayingAnimation_onLoop();
    int PlayingAnimation_onLeave();

    // ---- handlers ----
    int onCreate(int argumentCount, const OVXX::AIVariable* arguments);
    int onDeactivate(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeBackgroundColor(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Makes the sprite component (replacing an earlier one) with a tag that
    // the tile manager's counter keeps unique.
    void createComponent(const OVXX::AIVariable& hTileManager, const OVXX::AIVariable& nZOrder);
    // Shows the frame of hCurrentTilesEntry.
    void applyCurrentTilesEntry();
    // Sizes, places and rotates the component from the object.
    void updateComponentLayout();

    // Most tags tried past a taken one.
    static constexpr int kTagRetries = 16;

private:
    OVXX::AIVariable component();
    // The tile entry at index, clamped to the tile's entries; nil when
    // there are none.
    OVXX::AIVariable entryAt(float index);
};

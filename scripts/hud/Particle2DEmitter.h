#pragma once

// Particle2DEmitter: draws the live particles of its object's first
// particle emitter as HUD sprites (SpriteAI), one per particle, moved and
// scaled every frame; a reborn particle replays the sprite's animation.

#include "SDK/OVXXSDK.h"

class Particle2DEmitter : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onCreate(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Grows the sprite pool to nCount (at most kMaxSprites); returns the
    // pool's size.
    float createSprites(float nCount);

    // Most sprites one emitter makes.
    static constexpr int kMaxSprites = 256;
};

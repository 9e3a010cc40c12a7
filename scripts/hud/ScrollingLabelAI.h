#pragma once

// ScrollingLabelAI: a one-line text banner that runs right to left through
// a full-width band of a menu HUD, once or without end.

#include "SDK/OVXXSDK.h"

class ScrollingLabelAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int Scrolling_onEnter();
    int Scrolling_onLoop();
    int Scrolling_onLeave();

    // ---- handlers ----
    int onStartToScroll(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopScrolling(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Makes the band and the label the first time for that HUD, sets the
    // text and the start place; returns the label's width.
    float setupLabel(const OVXX::AIVariable& sHUDName, const OVXX::AIVariable& sText,
                     const OVXX::AIVariable& nLabelHeight, const OVXX::AIVariable& nBandOffset);
    // Widens the label until its text lays out on one line; returns the
    // width.
    float fitLabelWidth(const OVXX::AIVariable& hLabel);

    // Most widening steps: a text with a line break never fits one line.
    static constexpr int kMaxFitSteps = 1000;
};

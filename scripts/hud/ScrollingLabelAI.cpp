// ScrollingLabelAI: a scrolling text banner.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Model functions

#include "hud/ScrollingLabelAI.h"

#include <cmath>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

// [SECTION] Helpers

using namespace model_helpers;

// Scrolls a line of text from right to left through a band on a menu HUD. onStartToScroll checks
// the duration, has setupLabel build or reuse the band and label, derives the speed from the
// fitted width and enters Scrolling. That state moves the label each frame and puts it back on the
// right once it has left on the left; onStopScrolling hides the band. The band's tag carries the
// HUD's name, while the label is found by one fixed tag. setupLabel must run before the speed is
// set, since the speed depends on its result.
constexpr const char* kLabel = "ScrollingLabel";
// The engine's language number of Russian.
constexpr float kRussian = 26.0f;

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// Only a string passes through; a value of another type gets the fixed fallback, so a nil is never
// turned into text inside a component tag.
std::string Name(const AIVariable& value) {
    return value.type == AIVariable::kTypeString ? value.ToString() : "";
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* ScrollingLabelAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {OVXX_STATE_ENTRY(ScrollingLabelAI, idle),
                                                        OVXX_STATE_ENTRY(ScrollingLabelAI, Scrolling),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* ScrollingLabelAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {OVXX_HANDLER_ENTRY(ScrollingLabelAI, onStartToScroll),
                                                            OVXX_HANDLER_ENTRY(ScrollingLabelAI, onStopScrolling),
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* ScrollingLabelAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"bLoop", kBoolean}, {"sHUDName", kString}, {"nScrollingSpeed", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ScrollingLabelAI)

// [SECTION] States

int ScrollingLabelAI::idle_onEnter() {
    return 0;
}

int ScrollingLabelAI::idle_onLoop() {
    return 0;
}

int ScrollingLabelAI::idle_onLeave() {
    return 0;
}

int ScrollingLabelAI::Scrolling_onEnter() {
    return 0;
}

int ScrollingLabelAI::Scrolling_onLoop() {
    const float dt = application.getLastFrameTime().ToNumber();
    const AIVariable label = hud.getComponent(GetLinkedUser(), S(kLabel));
    // The state is kept when the label is missing, so the next frame looks for it again.
    if (!Exists(label)) {
        return 0;
    }
    const OVXX::AIResults<2> position = hud.getComponentPosition(label);
    const OVXX::AIResults<2> size = hud.getComponentSize(label);
    const float w = size[0].ToNumber();
    // Scaling by frame time keeps the pace the same at every frame rate: a speed of 6 moves the
    // label 3 units in half a second.
    float x = position[0].ToNumber() - GetVariable(S("nScrollingSpeed")).ToNumber() * dt;
    // x is the label's centre, so x + w / 2 is its right edge, and the label is fully out once
    // that is below 0. With a width of 60 this happens below x = -30. The new centre is then 150,
    // which puts the left edge at 120, 20 units beyond the band's right end.
    if (x + w * 0.5f < 0.0f) {
        x = w * 0.5f + 120.0f;
        if (GetVariable(S("bLoop")).IsTrue()) {
            SendStateChange(S("idle"));
        }
    }
    hud.setComponentPosition(label, N(x), position[1]);
    return 0;
}

int ScrollingLabelAI::Scrolling_onLeave() {
    return 0;
}

// [SECTION] Handlers

// (sHUDName, sText, nDuration, nLabelHeight, nBandOffset, bLoop)
int ScrollingLabelAI::onStartToScroll(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable duration = Arg(argumentCount, arguments, 2);
    const float seconds = duration.ToNumber();
    // Written as !(seconds > 0) so that NaN is refused along with zero and negative values; zero
    // would also break the division below. The return comes before anything is stored, so a banner
    // already running goes on unchanged.
    if (duration.type != AIVariable::kTypeNumber || !(seconds > 0.0f) || !std::isfinite(seconds)) {
        OVXX::log.warning(S("[HUD] Scrolling banner refused: its duration is not a positive number for HUD : "), name);
        return 0;
    }
    SetVariable(S("sHUDName"), name);
    SetVariable(S("bLoop"), B(Arg(argumentCount, arguments, 5).IsTrue()));
    const float w = setupLabel(name, Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 3),
                               Arg(argumentCount, arguments, 4));
    // The label covers its own width in the given duration, not the whole crossing. A width of 60
    // over 10 s gives a speed of 6, and the full run of 100 + 60 units takes about 27 s. If
    // setupLabel found no label, the width and the speed are 0.
    SetVariable(S("nScrollingSpeed"), N(w / seconds));
    SendStateChange(S("Scrolling"));
    return 0;
}

// (sHUDName)
int ScrollingLabelAI::onStopScrolling(int argumentCount, const AIVariable* arguments) {
    // The name has to be the one given to onStartToScroll, because the band's tag is rebuilt from
    // it.
    const std::string band = Name(Arg(argumentCount, arguments, 0)) + "ScrollingBackground";
    const AIVariable c = hud.getComponent(GetLinkedUser(), S(band.c_str()));
    // Stopping depends on finding the band: without it the state is left alone too. Only the band
    // is hidden, and setupLabel shows it again at the next start.
    if (Exists(c)) {
        SendStateChange(S("idle"));
        hud.setComponentVisible(c, B(false));
    }
    return 0;
}

// [SECTION] Model functions

float ScrollingLabelAI::setupLabel(const AIVariable& sHUDName, const AIVariable& sText, const AIVariable& nLabelHeight,
                                   const AIVariable& nBandOffset) {
    const AIVariable u = GetLinkedUser();
    const std::string prefix = Name(sHUDName);
    const std::string bandTag = prefix + "ScrollingBackground";
    const AIVariable container = hud.getComponent(u, S((prefix + ".Container").c_str()));
    AIVariable band = hud.getComponent(u, S(bandTag.c_str()));
    AIVariable label = hud.getComponent(u, S(kLabel));
    // Position, colours, image and font are set only when the band is first made. Later starts
    // reuse them, so a different nBandOffset has no effect on an existing band.
    if (!Exists(band)) {
        hud.newComponent(u, N(1.0f), S(bandTag.c_str()));
        band = hud.getComponent(u, S(bandTag.c_str()));
        // The component is looked up again after newComponent, and a nil here means it was not
        // made. The label is created only inside a band that exists.
        if (Exists(band)) {
            hud.setComponentContainer(band, container);
            hud.newComponent(u, N(4.0f), S(kLabel));
            label = hud.getComponent(u, S(kLabel));
            if (Exists(label)) {
                hud.setComponentContainer(label, band);
            }
        }
        if (Exists(band)) {
            // The offset counts up from the bottom: 12 puts the band's centre at 88. A centre of
            // 50 with a width of 100 spans the container from 0 to 100.
            hud.setComponentPosition(band, N(50.0f), N(100.0f - nBandOffset.ToNumber()));
            hud.setComponentSize(band, N(100.0f), N(10.0f));
            hud.setComponentBackgroundColor(band, N(0.0f), N(0.0f), N(0.0f), N(255.0f));
            hud.setComponentBorderColor(band, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
            hud.setComponentZOrder(band, N(255.0f));
            const AIVariable bar = hud.getComponent(u, S((prefix + ".Common_Container_CommandBar").c_str()));
            if (Exists(bar)) {
                // The image is copied with its UV offset and scale, so the band shows the same
                // part of the picture as the command bar. Without a bar the band keeps the opaque
                // black set above.
                hud.setComponentBackgroundImage(band, hud.getComponentBackgroundImageName(bar));
                const OVXX::AIResults<2> offset = hud.getComponentBackgroundImageUVOffset(bar);
                hud.setComponentBackgroundImageUVOffset(band, offset[0], offset[1]);
                const OVXX::AIResults<2> scale = hud.getComponentBackgroundImageUVScale(bar);
                hud.setComponentBackgroundImageUVScale(band, scale[0], scale[1]);
            } else {
                OVXX::log.message(S("No command bar for HUD : "), sHUDName);
            }
        }
        if (Exists(label)) {
            hud.setComponentOrigin(label, N(0.0f));
            const AIVariable language = user.getAIVariable(u, S("HUDManagerAI"), S("kCurrentLanguage"));
            hud.setLabelFont(label, S(language == kRussian ? "Basic_Comical_NC" : "Diogenes"));
            hud.setLabelTextAlignment(label, N(0.0f), N(0.0f));
            hud.setLabelTextMonospaced(label, N(0.0f));
            hud.setLabelTextHeight(label, N(100.0f));
            hud.setComponentBackgroundColor(label, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
            hud.setComponentBorderColor(label, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
            hud.setComponentForegroundColor(label, N(108.0f), N(105.0f), N(102.0f), N(255.0f));
            hud.setLabelTextEncoding(label, N(1.0f));
            hud.setLabelTextLetterSpacing(label, N(0.0f));
        }
    }
    if (!Exists(label)) {
        return 0.0f;
    }
    // The width goes back to 50 before each new text because fitLabelWidth only widens; otherwise
    // a short text would keep the width of a longer one before it. The text must be set before the
    // fit, which counts its lines.
    hud.setComponentSize(label, N(50.0f), nLabelHeight);
    hud.setLabelText(label, sText);
    const float w = fitLabelWidth(label);
    // Puts the label's left edge at 100, just outside the band's right end: a width of 60 gives a
    // centre of 130.
    hud.setComponentPosition(label, N(100.0f + w * 0.5f), N(50.0f));
    if (Exists(band)) {
        hud.setComponentVisible(band, B(true));
    }
    hud.setComponentVisible(label, B(true));
    hud.setComponentOpacity(label, N(255.0f));
    return w;
}

float ScrollingLabelAI::fitLabelWidth(const AIVariable& hLabel) {
    float lines = hud.getLabelTextLineCount(hLabel).ToNumber();
    const OVXX::AIResults<2> size = hud.getComponentSize(hLabel);
    float w = size[0].ToNumber();
    const AIVariable h = size[1];
    // Each step adds one unit and asks for the line count again, so a text that needs 73.4 units
    // goes from 50 to 74 in 24 steps. The step limit ends the search at 1050 for a text that never
    // fits one line.
    for (int step = 0; lines > 1.0f && step < kMaxFitSteps; ++step) {
        w += 1.0f;
        hud.setComponentSize(hLabel, N(w), h);
        lines = hud.getLabelTextLineCount(hLabel).ToNumber();
    }
    // Screens narrower than 16:9 get 100 units more; 4:3, about 1.33, is one of them. The 0.01
    // keeps a 16:9 ratio that was rounded slightly down from counting as narrower. The extra width
    // is part of the result, so it also raises the scrolling speed.
    if (application.getCurrentUserViewportAspectRatio().ToNumber() + 0.01f < 16.0f / 9.0f) {
        w += 100.0f;
        hud.setComponentSize(hLabel, N(w), h);
    }
    return w;
}

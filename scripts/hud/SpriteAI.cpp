// SpriteAI: a frame-animated 2D sprite.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Model functions

#include "hud/SpriteAI.h"

#include <cmath>
#include <cstdio>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

// [SECTION] Helpers

using namespace model_helpers;

// Plays a tile's frame animations in a HUD component and keeps that component aligned with the
// linked object. onCreate copies the tile's frame entries and builds the component;
// onPlayAnimation checks a request, stores its frame range, timing and callback in the model's
// variables, and asks for the PlayingAnimation state. That state picks the current entry,
// applyCurrentTilesEntry sends it to the HUD and records its size, and updateComponentLayout turns
// the size into viewport percentages. Handlers and states pass data through these named variables,
// so onCreate has to run before an animation can start.
constexpr float kPi = 3.14159265358979f;

// Tests for nil alone: a zero, a false or an empty string still exists here, which is why
// component() checks for an empty tag separately.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// The parameter hides OVXX::object inside this function, hence the qualified call. The model
// argument matters because the manager, tile, animation and entry each keep their variables under
// a different model name.
AIVariable TileVar(const AIVariable& object, const char* model, const char* name) {
    return OVXX::object.getAIVariable(object, S(model), S(name));
}

// Turns NaN and infinities into 0, so one bad tile or transform value does not spread through the
// layout sums.
float Finite(const AIVariable& value) {
    const float f = value.ToNumber();
    return std::isfinite(f) ? f : 0.0f;
}

AIVariable FirstUser() {
    return application.getUserAt(N(0.0f));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* SpriteAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {OVXX_STATE_ENTRY(SpriteAI, Idle),
                                                        OVXX_STATE_ENTRY(SpriteAI, PlayingAnimation),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* SpriteAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {OVXX_HANDLER_ENTRY(SpriteAI, onCreate),
                                                            OVXX_HANDLER_ENTRY(SpriteAI, onDeactivate),
                                                            OVXX_HANDLER_ENTRY(SpriteAI, onSetVisible),
                                                            OVXX_HANDLER_ENTRY(SpriteAI, onPlayAnimation),
                                                            OVXX_HANDLER_ENTRY(SpriteAI, onStopAnimation),
                                                            OVXX_HANDLER_ENTRY(SpriteAI, onChangeBackgroundColor),
                                                            {"", nullptr}};
    return kHandlers;
}

// The methods reach these variables by string, so a name misspelt in GetVariable or SetVariable
// still compiles. The row with the empty name ends the table and stays last.
const OVXX::VariableDescriptor* SpriteAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hTile", kObject},
                                                              {"nPlayerId", kNumber},
                                                              {"sTileName", kString},
                                                              {"sComponent", kString},
                                                              {"tTilesEntries", kTable},
                                                              {"nSizeCoefficient", kNumber},
                                                              {"tBackGroundColor", kTable},
                                                              {"nCurrentFrameTime", kNumber},
                                                              {"hCurrentTilesEntry", kObject},
                                                              {"nCurrentFrameSizeX", kNumber},
                                                              {"nCurrentFrameSizeY", kNumber},
                                                              {"nEndAnimationBehavior", kNumber},
                                                              {"sCurrentAnimationName", kString},
                                                              {"nCurrentFrameElapsedTime", kNumber},
                                                              {"hEndAnimationCallbackObject", kObject},
                                                              {"sEndAnimationCallbackAIName", kString},
                                                              {"nCurrentAnimationTilesEntryIndex", kNumber},
                                                              {"sEndAnimationCallbackHandlerName", kString},
                                                              {"nCurrentAnimationLastTilesEntryIndex", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(SpriteAI)

// [SECTION] States

int SpriteAI::Idle_onEnter() {
    return 0;
}

// Layout goes on after the animation has ended, so a sprite left on its last frame keeps following
// the object.
int SpriteAI::Idle_onLoop() {
    updateComponentLayout();
    return 0;
}

int SpriteAI::Idle_onLeave() {
    return 0;
}

int SpriteAI::PlayingAnimation_onEnter() {
    // With an empty entry list this stores nil, and applyCurrentTilesEntry and
    // updateComponentLayout then return without touching the component.
    SetVariable(S("hCurrentTilesEntry"), entryAt(GetVariable(S("nCurrentAnimationTilesEntryIndex")).ToNumber()));
    const AIVariable c = component();
    if (Exists(c)) {
        hud.setComponentVisible(c, B(true));
    }
    // Has to come before the layout, which reads the nCurrentFrameSizeX and nCurrentFrameSizeY
    // written here. In the other order the new frame would be laid out with the old frame's size.
    applyCurrentTilesEntry();
    updateComponentLayout();
    return 0;
}

int SpriteAI::PlayingAnimation_onLoop() {
    const float frameTime = GetVariable(S("nCurrentFrameTime")).ToNumber();
    // The negated test also catches NaN. No time accumulates on this path and Idle is not
    // requested, so the end behaviour and the callback wait until something else ends the state.
    if (!(frameTime > 0.0f) || !std::isfinite(frameTime)) {
        // A frame rate that is not a positive number holds the first frame.
        updateComponentLayout();
        return 0;
    }
    float e = GetVariable(S("nCurrentFrameElapsedTime")).ToNumber() + Finite(application.getLastFrameTime());
    float index = GetVariable(S("nCurrentAnimationTilesEntryIndex")).ToNumber();
    const float last = GetVariable(S("nCurrentAnimationLastTilesEntryIndex")).ToNumber();
    // Advances by as many frames as the elapsed time covers, so a slow game frame skips pictures
    // instead of slowing the animation. With a frame time of 0.1 and e at 0.25, q is 2.5 and k is
    // 2: the index moves on by two and e keeps about 0.05. The index stops at last even when k
    // would carry it further.
    if (e >= frameTime && index < last) {
        const float q = e / frameTime;
        const float k = std::floor(q);
        e = (q - k) * frameTime;
        index = std::fmin(index + k, last);
        SetVariable(S("nCurrentAnimationTilesEntryIndex"), N(index));
        const AIVariable entry = entryAt(index);
        if (Exists(entry)) {
            SetVariable(S("hCurrentTilesEntry"), entry);
        }
        applyCurrentTilesEntry();
    }
    // Gives the last frame its own display time. When the step above has just reached last, e
    // holds only the remainder, so Idle is requested after the rest of that frame time has passed.
    // A one-frame animation starts with index equal to last and is shown for one frame time.
    if (index >= last && e >= frameTime) {
        SendStateChange(S("Idle"));
    }
    SetVariable(S("nCurrentFrameElapsedTime"), N(e));
    updateComponentLayout();
    return 0;
}

// Carries out the end behaviour and reports the end, whether the frames ran out or onStopAnimation
// cut them short. The callback values are read before the replay event is sent, since
// onPlayAnimation writes the same variables.
int SpriteAI::PlayingAnimation_onLeave() {
    const AIVariable u = FirstUser();
    const AIVariable behaviour = GetVariable(S("nEndAnimationBehavior"));
    const AIVariable name = GetVariable(S("sCurrentAnimationName"));
    const AIVariable model = GetVariable(S("sEndAnimationCallbackAIName"));
    const AIVariable handler = GetVariable(S("sEndAnimationCallbackHandlerName"));
    const AIVariable target = GetVariable(S("hEndAnimationCallbackObject"));
    // Behaviour 1 loops by repeating the request with its callback, so the receiver is told at the
    // end of each pass. Behaviour 2 hides the component, and 0 leaves the last frame showing.
    if (behaviour == 1.0f) {
        SendEvent(S("onPlayAnimation"), name, N(1.0f), model, handler, target);
    } else if (behaviour == 2.0f) {
        const AIVariable c = component();
        if (Exists(c)) {
            hud.setComponentVisible(c, B(false));
        }
    }
    // An object target takes precedence; without one, the event goes to the named model on user 0,
    // and an empty model name sends nothing. The receiver gets the animation name and this
    // sprite's object, so it can tell several sprites apart.
    if (Exists(target)) {
        OVXX::object.sendEvent(target, model, handler, name, GetLinkedObject());
    } else if (model != "") {
        user.sendEvent(u, model, handler, name, GetLinkedObject());
    }
    return 0;
}

// [SECTION] Handlers

// (hTileManager, sTileName, nZOrder)
int SpriteAI::onCreate(int argumentCount, const AIVariable* arguments) {
    const AIVariable manager = Arg(argumentCount, arguments, 0);
    const AIVariable name = Arg(argumentCount, arguments, 1);
    AIVariable zOrder = Arg(argumentCount, arguments, 2);
    OVXX::object.setVisible(GetLinkedObject(), B(false));
    SetVariable(S("sTileName"), name);
    const AIVariable tiles = TileVar(manager, "TilesManagerAI", "htTiles");
    const AIVariable tile = Exists(tiles) ? hashtable.get(tiles, name) : kNil;
    SetVariable(S("hTile"), tile);
    SetVariable(S("nSizeCoefficient"), TileVar(manager, "TilesManagerAI", "nSizeCoefficient"));
    // Logged but not fatal: the component is still made, with nil as its atlas, and
    // onPlayAnimation refuses requests while hTile is nil.
    if (!Exists(tile)) {
        OVXX::log.error(S("Tiles "), name, S(" has not been found!"));
    }
    if (!Exists(zOrder)) {
        zOrder = N(255.0f);
    }
    // Our own copy of the tile's frame list.
    const AIVariable entries = GetVariable(S("tTilesEntries"));
    // Emptied first so that a second onCreate replaces the frames instead of appending to them.
    table.empty(entries);
    const AIVariable source = Exists(tile) ? TileVar(tile, "TilesAI", "tTilesEntries") : kNil;
    if (source.type == AIVariable::kTypeHandle) {
        const float size = table.getSize(source).ToNumber();
        for (float i = 0.0f; i < size; i += 1.0f) {
            table.add(entries, table.getAt(source, N(i)));
        }
    }
    createComponent(manager, zOrder);
    SetVariable(S("nEndAnimationBehavior"), N(0.0f));
    return 0;
}

int SpriteAI::onDeactivate(int, const AIVariable*) {
    const AIVariable c = component();
    if (Exists(c)) {
        hud.destroyComponent(c);
    }
    return 0;
}

// (bVisible)
int SpriteAI::onSetVisible(int argumentCount, const AIVariable* arguments) {
    const AIVariable c = component();
    if (Exists(c)) {
        hud.setComponentVisible(c, Arg(argumentCount, arguments, 0));
    }
    return 0;
}

// (sAnimation, nEndBehaviour, sCallbackModel, sCallbackHandler, hCallbackObject)
int SpriteAI::onPlayAnimation(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable behaviour = Arg(argumentCount, arguments, 1);
    const AIVariable model = Arg(argumentCount, arguments, 2);
    const AIVariable handler = Arg(argumentCount, arguments, 3);
    const AIVariable target = Arg(argumentCount, arguments, 4);
    const AIVariable tile = GetVariable(S("hTile"));
    // This check and the next return before any variable is written, so a refused request leaves
    // the current animation as it was.
    if (!Exists(tile)) {
        // The literal is split because a \x escape takes in every hex digit that follows; joined
        // up, the f of the second half would become part of the character code.
        OVXX::log.error(S("Erreur hTile non d\xe9"
                          "fini"),
                        name, behaviour, model, handler, target);
        return 0;
    }
    const AIVariable animations = TileVar(tile, "TilesAI", "htAnimationData");
    if (!Exists(animations) || !hashtable.contains(animations, name).IsTrue()) {
        OVXX::log.error(S("Could not find the animation "), name, S(" among the animations of "),
                        GetVariable(S("sTileName")));
        return 0;
    }
    const AIVariable animation = hashtable.get(animations, name);
    SetVariable(S("sCurrentAnimationName"), name);
    const float first = Finite(TileVar(animation, "TilesAnimationAI", "nFirstFrameIndex"));
    const float count = Finite(TileVar(animation, "TilesAnimationAI", "nFrameCount"));
    SetVariable(S("nCurrentAnimationTilesEntryIndex"), N(first));
    // Inclusive index of the last frame: a first frame of 4 and a count of 3 give 6.
    SetVariable(S("nCurrentAnimationLastTilesEntryIndex"), N(first + count - 1.0f));
    const float rate = TileVar(animation, "TilesAnimationAI", "nFramerate").ToNumber();
    // Negated so that NaN lands here too. The zero stored below is what makes
    // PlayingAnimation_onLoop hold the frame; a rate of 25 gives a frame time of 0.04 instead.
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        OVXX::log.warning(S("[SPRITE] Frame rate of "), name, S(" is not a positive number: first frame held"));
        SetVariable(S("nCurrentFrameTime"), N(0.0f));
    } else {
        SetVariable(S("nCurrentFrameTime"), N(1.0f / rate));
    }
    SetVariable(S("nCurrentFrameElapsedTime"), N(0.0f));
    // Anything but a number from 0 to 2 falls back to 0, so the last frame stays on screen.
    const bool inRange =
        behaviour.type == AIVariable::kTypeNumber && behaviour.GetNumber() >= 0.0f && behaviour.GetNumber() <= 2.0f;
    SetVariable(S("nEndAnimationBehavior"), inRange ? behaviour : N(0.0f));
    // A callback needs both names. Otherwise all three values are cleared, because those of an
    // earlier animation would still be stored and PlayingAnimation_onLeave would notify the wrong
    // receiver.
    if (Exists(model) && Exists(handler)) {
        SetVariable(S("sEndAnimationCallbackAIName"), model);
        SetVariable(S("sEndAnimationCallbackHandlerName"), handler);
        SetVariable(S("hEndAnimationCallbackObject"), target.type == AIVariable::kTypeHandle ? target : kNil);
    } else {
        SetVariable(S("sEndAnimationCallbackAIName"), S(""));
        SetVariable(S("sEndAnimationCallbackHandlerName"), S(""));
        SetVariable(S("hEndAnimationCallbackObject"), kNil);
    }
    SendStateChange(S("PlayingAnimation"));
    return 0;
}

int SpriteAI::onStopAnimation(int, const AIVariable*) {
    // Behaviour 2 replaces a loop request before the state is left; with 1 still in place,
    // PlayingAnimation_onLeave would start the animation again. The end callback is still sent.
    if (OVXX::object.getAIState(GetLinkedObject(), S("SpriteAI")) == "PlayingAnimation") {
        SetVariable(S("nEndAnimationBehavior"), N(2.0f));
        SendStateChange(S("Idle"));
    }
    SendEvent(S("onSetVisible"), B(false));
    return 0;
}

// (nRed, nGreen, nBlue)
int SpriteAI::onChangeBackgroundColor(int argumentCount, const AIVariable* arguments) {
    const AIVariable r = Arg(argumentCount, arguments, 0);
    const AIVariable g = Arg(argumentCount, arguments, 1);
    const AIVariable b = Arg(argumentCount, arguments, 2);
    // The colour is stored even when there is no component, since createComponent takes its
    // background from this table.
    table.setRangeAt(GetVariable(S("tBackGroundColor")), N(0.0f), r, g, b);
    const AIVariable c = component();
    if (Exists(c)) {
        hud.setComponentBackgroundColor(c, r, g, b, N(255.0f));
    }
    return 0;
}

// [SECTION] Model functions

AIVariable SpriteAI::component() {
    // Only the tag is kept between calls and the component is looked up each time. The answer is
    // nil until createComponent has stored a tag, so callers check it.
    const AIVariable tag = GetVariable(S("sComponent"));
    if (tag.type != AIVariable::kTypeString || tag == "") {
        return kNil;
    }
    return hud.getComponent(FirstUser(), tag);
}

AIVariable SpriteAI::entryAt(float index) {
    const AIVariable entries = GetVariable(S("tTilesEntries"));
    const float size = table.getSize(entries).ToNumber();
    if (!(size >= 1.0f)) {
        return kNil;
    }
    // With 4 entries, an index of 7 is cut to 3, -2 is raised to 0 and 2.9 is floored to 2. NaN or
    // infinity reads entry 0.
    const float at = std::isfinite(index) ? std::fmax(0.0f, std::fmin(std::floor(index), size - 1.0f)) : 0.0f;
    return table.getAt(entries, N(at));
}

void SpriteAI::createComponent(const AIVariable& hTileManager, const AIVariable& nZOrder) {
    const AIVariable u = FirstUser();
    const AIVariable old = component();
    if (Exists(old)) {
        hud.destroyComponent(old);
    }
    // Cleared before the attempts so that, if they all fail, component() answers nil instead of
    // looking up the old tag.
    SetVariable(S("sComponent"), S(""));
    // Each try takes the counter's number and advances it; a taken tag
    // (newComponent answers nil) moves on to the next number.
    AIVariable made = kNil;
    char tag[48] = "";
    // The <= allows kTagRetries + 1 attempts, 17 in all. The loop ends as soon as a component is
    // made, so tag still holds that component's name afterwards.
    for (int attempt = 0; attempt <= kTagRetries && !Exists(made); ++attempt) {
        const float n = Finite(TileVar(hTileManager, "TilesManagerAI", "nTotalTilesNumber"));
        OVXX::object.setAIVariable(hTileManager, S("TilesManagerAI"), S("nTotalTilesNumber"), N(n + 1.0f));
        // %g prints a small whole number without decimals: a counter of 12 gives Sprite12.
        std::snprintf(tag, sizeof(tag), "Sprite%g", static_cast<double>(n));
        if (!Exists(hud.getComponent(u, S(tag)))) {
            made = hud.newComponent(u, N(1.0f), S(tag));
        }
    }
    if (!Exists(made)) {
        OVXX::log.warning(S("[SPRITE] No free component tag for the sprite of "), GetVariable(S("sTileName")));
        return;
    }
    SetVariable(S("sComponent"), S(tag));
    const AIVariable atlas =
        Exists(GetVariable(S("hTile"))) ? TileVar(GetVariable(S("hTile")), "TilesAI", "sAtlasFile") : kNil;
    const OVXX::AIResults<OVXX::kMaxRangeResults> rgb =
        table.getRangeAt(GetVariable(S("tBackGroundColor")), N(0.0f), N(3.0f));
    hud.setComponentBackgroundColor(made, rgb[0], rgb[1], rgb[2], N(255.0f));
    hud.setComponentBackgroundImage(made, atlas);
    hud.setComponentIgnoredByPointer(made, B(true));
    hud.setComponentBorderColor(made, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    hud.setComponentOrigin(made, N(0.0f));
    hud.setComponentZOrder(made, nZOrder);
}

void SpriteAI::applyCurrentTilesEntry() {
    const AIVariable entry = GetVariable(S("hCurrentTilesEntry"));
    if (!Exists(entry)) {
        return;
    }
    const AIVariable c = component();
    if (Exists(c)) {
        hud.setComponentBackgroundImageUVOffset(c, TileVar(entry, "TilesEntryAI", "uvOffsetX"),
                                                TileVar(entry, "TilesEntryAI", "uvOffsetY"));
        hud.setComponentBackgroundImageUVScale(c, TileVar(entry, "TilesEntryAI", "uvScaleX"),
                                               TileVar(entry, "TilesEntryAI", "uvScaleY"));
    }
    SetVariable(S("nCurrentFrameSizeX"), N(Finite(TileVar(entry, "TilesEntryAI", "sizeX"))));
    SetVariable(S("nCurrentFrameSizeY"), N(Finite(TileVar(entry, "TilesEntryAI", "sizeY"))));
}

void SpriteAI::updateComponentLayout() {
    const AIVariable entry = GetVariable(S("hCurrentTilesEntry"));
    const AIVariable tile = GetVariable(S("hTile"));
    if (!Exists(entry) || !Exists(tile)) {
        return;
    }
    const AIVariable c = component();
    if (!Exists(c)) {
        return;
    }
    const AIVariable self = GetLinkedObject();
    const float ox = Finite(TileVar(entry, "TilesEntryAI", "offsetX"));
    const float oy = Finite(TileVar(entry, "TilesEntryAI", "offsetY"));
    const float cx = Finite(TileVar(tile, "TilesAI", "zRotationCenterX"));
    const float cy = Finite(TileVar(tile, "TilesAI", "zRotationCenterY"));
    const float w = application.getCurrentUserViewportWidth().ToNumber();
    const float h = application.getCurrentUserViewportHeight().ToNumber();
    // Protects the divisions by w and h below. A NaN size fails the test as well, and the
    // component then keeps its last layout.
    if (!(w > 0.0f) || !(h > 0.0f)) {
        return;
    }
    const float rz = Finite(OVXX::object.getRotation(self, N(0.0f))[2]);
    const OVXX::AIResults<3> t = OVXX::object.getTranslation(self, N(0.0f));
    const OVXX::AIResults<3> scale = OVXX::object.getScale(self);
    const float tx = Finite(t[0]);
    const float ty = Finite(t[1]);
    const float sx = Finite(scale[0]);
    const float sy = Finite(scale[1]);
    const float fw = GetVariable(S("nCurrentFrameSizeX")).ToNumber();
    const float fh = GetVariable(S("nCurrentFrameSizeY")).ToNumber();
    const float radians = -rz * kPi / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    // ax and ay are the scaled vector from the rotation centre to the middle of the frame. dx and
    // dy are the turned vector minus the original, which is how far the rotation moves that
    // middle. With rz 90, ax 10 and ay 0, cs is 0 and sn is -1, so both come out as -10; with rz 0
    // both are 0.
    const float ax = sx * (fw * 0.5f + ox + cx);
    const float ay = sy * (fh * 0.5f + oy + cy);
    const float dx = cs * ax - sn * ay - ax;
    const float dy = cs * ay + sn * ax - ay;
    const float px = tx + sx * (ox + fw * 0.5f) + dx;
    const float py = ty + sy * (oy + fh * 0.5f) + dy;
    // Sizes and positions go to the HUD as percentages of the viewport: a frame 64 wide at scale 1
    // in a viewport 1280 wide gets a width of 5.
    hud.setComponentSize(c, N(sx * fw * 100.0f / w), N(sy * fh * 100.0f / h));
    hud.setComponentPosition(c, N(px * 100.0f / w), N(py * 100.0f / h));
    hud.setComponentRotation(c, N(rz));
}

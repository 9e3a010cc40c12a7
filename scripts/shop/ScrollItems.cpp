// ScrollItems: dragging the main menu's item carousels.

#include "shop/ScrollItems.h"

#include <cmath>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::user;

// Adding a data member breaks the build here: what the model keeps between events belongs in the
// variables listed by GetVariables.
static_assert(sizeof(ScrollItems) == sizeof(OVXX::AIModel));

const OVXX::StateDescriptor* ScrollItems::GetStates() {
    // The single empty-named entry also closes the handler and variable tables, so this model has
    // no states and runs on its handlers alone.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* ScrollItems::GetHandlers() {
    using M = ScrollItems;
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onMouseMove", &OVXX::Thunk<M, &M::onMouseMove>},
        {"onMouseButtonUp", &OVXX::Thunk<M, &M::onMouseButtonUp>},
        {"onMouseButtonDown", &OVXX::Thunk<M, &M::onMouseButtonDown>},
        {"onStopUsingScroll", &OVXX::Thunk<M, &M::onStopUsingScroll>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* ScrollItems::GetVariables() {
    using namespace model_helpers;
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nDelta", kNumber},
                                                              {"sHUDName", kString},
                                                              {"bMouseButtonDown", kBoolean},
                                                              {"nNextActionLeftPosition", kNumber},
                                                              {"nNextActionRightPosition", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ScrollItems)

namespace {

constexpr const char* kMainMenu = "MainMenuAI";

// A value that is not a string, or a null text, becomes the empty string, so callers can search
// and append without checking.
std::string Text(const AIVariable& value) {
    const char* text = value.type == AIVariable::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? text : "";
}

// Uses a pool copy because the callers' strings are locals or temporaries that end before the
// value may be read.
AIVariable Pooled(const std::string& text) {
    const char* pooled = AIVariable::StringPoolCopy(text.c_str());
    return S(pooled != nullptr ? pooled : "");
}

bool IsCarousel(const std::string& tag) {
    return tag.find("HUDMenuPassif") != std::string::npos || tag.find("HUDMenuConso") != std::string::npos;
}

// A pointer position from the queue; false, with a warning, for anything
// but a finite number.
bool PointX(const AIVariable& value, const char* handler, float& x) {
    // A NaN would make both comparisons in onMouseMove false and, once stored through
    // centreThresholds, stop the drag from stepping. On refusal x is left unchanged.
    if (value.type != AIVariable::kTypeNumber || !std::isfinite(value.GetNumber())) {
        OVXX::log.warning(S("[ScrollItems] "), S(handler), S(": pointer position ignored"));
        return false;
    }
    x = value.GetNumber();
    return true;
}

}  // namespace

// With nDelta 50 and the pointer at 300, the thresholds become 250 and 350.
void ScrollItems::centreThresholds(float pointX) {
    const float delta = GetVariable(S("nDelta")).ToNumber();
    SetVariable(S("nNextActionLeftPosition"), N(pointX - delta));
    SetVariable(S("nNextActionRightPosition"), N(pointX + delta));
}

// Acts as a click on the carousel's arrow. bIsScrolling is set before the event goes out, and the
// thresholds move to the current pointer, so the next step needs a further nDelta of travel: with
// nDelta 50, a step at 240 gives 190 and 290.
void ScrollItems::step(const char* arrow, float pointX) {
    const AIVariable u = GetLinkedUser();
    user.setAIVariable(u, S(kMainMenu), S("bIsScrolling"), B(true));
    centreThresholds(pointX);
    user.sendEventImmediate(u, S(kMainMenu), S("onClickedButton"), OVXX::kNil,
                            Pooled(Text(GetVariable(S("sHUDName"))) + arrow));
}

// (nButton, nPointX)
int ScrollItems::onMouseButtonDown(int count, const AIVariable* arguments) {
    if (!korvaGame::isInMenu().IsTrue()) {
        return 0;
    }
    std::string tag = Text(user.getAIVariable(GetLinkedUser(), S("HUDManagerAI"), S("sButtonTag")));
    if (!IsCarousel(tag)) {
        return 0;
    }
    float x = 0.0f;
    if (!PointX(Arg(count, arguments, 1), "onMouseButtonDown", x)) {
        return 0;
    }
    // The search resumes at the erased position because the rest of the text has moved down to it.
    // This runs before the cut at the dot, so the stored name is free of the word too.
    for (std::size_t at = tag.find("Tablet"); at != std::string::npos; at = tag.find("Tablet", at)) {
        tag.erase(at, 6);
    }
    const std::size_t dot = tag.find('.');
    if (dot == std::string::npos) {
        OVXX::log.warning(S("[ScrollItems] onMouseButtonDown: no HUD name in button tag "), Pooled(tag));
        return 0;
    }
    // The dot is kept because step appends the arrow name directly: "HUDMenuConso.Item" is stored
    // as "HUDMenuConso." and later gives "HUDMenuConso.RightArrow".
    SetVariable(S("sHUDName"), Pooled(tag.substr(0, dot + 1)));
    SetVariable(S("bMouseButtonDown"), B(true));
    centreThresholds(x);
    return 0;
}

// (nPointX)
int ScrollItems::onMouseMove(int count, const AIVariable* arguments) {
    // Moves during the carousel's animation are dropped without touching the thresholds, so the
    // drag carries on from the same ones afterwards.
    if (!korvaGame::isInMenu().IsTrue() || !GetVariable(S("bMouseButtonDown")).IsTrue() ||
        user.getAIVariable(GetLinkedUser(), S(kMainMenu), S("bInCarouselAnimation")).IsTrue()) {
        return 0;
    }
    float x = 0.0f;
    if (!PointX(Arg(count, arguments, 0), "onMouseMove", x)) {
        return 0;
    }
    // Dragging left presses the right arrow, and the reverse. One event gives at most one step
    // however far the pointer jumped, and a pointer exactly on a threshold gives none.
    if (x < GetVariable(S("nNextActionLeftPosition")).ToNumber()) {
        step("RightArrow", x);
    } else if (x > GetVariable(S("nNextActionRightPosition")).ToNumber()) {
        step("LeftArrow", x);
    }
    return 0;
}

int ScrollItems::onMouseButtonUp(int, const AIVariable*) {
    // sHUDName keeps the last carousel pressed, and is still empty before the first such press,
    // when a release does nothing.
    if (!korvaGame::isInMenu().IsTrue() || !IsCarousel(Text(GetVariable(S("sHUDName"))))) {
        return 0;
    }
    SetVariable(S("bMouseButtonDown"), B(false));
    // bIsScrolling stays true for this delay after the release, and onStopUsingScroll then clears
    // it.
    PostEvent(N(0.2f), S("onStopUsingScroll"));
    return 0;
}

int ScrollItems::onStopUsingScroll(int, const AIVariable*) {
    // A new press during the delay has set bMouseButtonDown again, so the flag is left for that
    // drag's own release to clear.
    if (!GetVariable(S("bMouseButtonDown")).IsTrue()) {
        user.setAIVariable(GetLinkedUser(), S(kMainMenu), S("bIsScrolling"), B(false));
    }
    return 0;
}

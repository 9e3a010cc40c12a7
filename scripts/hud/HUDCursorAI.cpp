// HUDCursorAI: the menu pointer.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "hud/HUDCursorAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;

// The tag is spelled out with the prefix under which loadCursorHUD creates the instance, so the
// two have to change together.
constexpr const char* kFeedback = "HUDCursor.Indication_Kinect_Common_Feedback";

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* HUDCursorAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDCursorAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<HUDCursorAI, &HUDCursorAI::onInit>},
        {"onSetMenuCursorVisible", &OVXX::Thunk<HUDCursorAI, &HUDCursorAI::onSetMenuCursorVisible>},
        {"onSetMenuCursorPosition", &OVXX::Thunk<HUDCursorAI, &HUDCursorAI::onSetMenuCursorPosition>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* HUDCursorAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"bTabletMode", kBoolean}, {"tHUDCursorName", kTable}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDCursorAI)

// [SECTION] Model functions

void HUDCursorAI::loadCursorHUD() {
    // The session flag is copied into the model variable, which the two request handlers read. A
    // later change of the session value is not seen until this runs again.
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    const bool tablet = peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
    SetVariable(S("bTabletMode"), B(tablet));
    if (tablet) {
        return;
    }
    const AIVariable u = GetLinkedUser();
    // The table keeps the instance prefix that cursor() reads back as its first entry. Without
    // this entry both handlers would find no component, even with the HUD loaded.
    table.add(GetVariable(S("tHUDCursorName")), S("HUDCursor"));
    hud.newTemplateInstance(u, S("HUDCursor"), S("HUDCursor"));
    const AIVariable feedback = hud.getComponent(u, S(kFeedback));
    if (feedback.type != AIVariable::kTypeNil) {
        hud.setComponentShapeEllipseStartAngle(feedback, N(0.0f));
        hud.setComponentShapeEllipseEndAngle(feedback, N(0.0f));
    }
}

AIVariable HUDCursorAI::cursor(std::string* prefix) {
    // An empty table gives no string. The prefix then reads "nil", which serves the error message
    // of onSetMenuCursorVisible, and the lookup is skipped.
    const AIVariable first = table.getFirst(GetVariable(S("tHUDCursorName")));
    *prefix = first.type == AIVariable::kTypeString ? std::string(first.ToString()) : std::string("nil");
    if (first.type != AIVariable::kTypeString) {
        return OVXX::kNil;
    }
    return hud.getComponent(GetLinkedUser(), S((*prefix + ".Cursor").c_str()));
}

// [SECTION] Handlers

int HUDCursorAI::onInit(int, const AIVariable*) {
    loadCursorHUD();
    // The HUD is loaded first because hiding the pointer needs the prefix and the component that
    // loadCursorHUD provides.
    SendEvent(S("onSetMenuCursorVisible"), B(false));
    return 0;
}

// (bVisible)
int HUDCursorAI::onSetMenuCursorVisible(int argumentCount, const AIVariable* arguments) {
    // On a tablet no instance exists, so going on would log an error for each request.
    if (GetVariable(S("bTabletMode")).IsTrue()) {
        return 0;
    }
    std::string prefix;
    const AIVariable c = cursor(&prefix);
    const bool visible = Arg(argumentCount, arguments, 0).IsTrue();
    if (c.type != AIVariable::kTypeNil) {
        OVXX::log.message(S("[HUD] Cursor visible: "), S(visible ? "true" : "false"));
        hud.setComponentVisible(c, B(visible));
    } else {
        OVXX::log.error(S("[HUD] Could not find cursor '"), S(prefix.c_str()), S("'"));
    }
    return 0;
}

// (nX, nY), each -1 to 1
int HUDCursorAI::onSetMenuCursorPosition(int argumentCount, const AIVariable* arguments) {
    if (GetVariable(S("bTabletMode")).IsTrue()) {
        return 0;
    }
    std::string prefix;
    const AIVariable c = cursor(&prefix);
    // A missing cursor is passed over without a log line here, unlike in the visibility handler.
    if (c.type == AIVariable::kTypeNil) {
        return 0;
    }
    const float x = Arg(argumentCount, arguments, 0).ToNumber();
    const float y = Arg(argumentCount, arguments, 1).ToNumber();
    // Maps -1..1 to the 0..100 range of component positions: -1 gives 0, 0 gives 50 and 0.5 gives
    // 75. The input is not clamped, so 1.2 gives 110, beyond the edge.
    hud.setComponentPosition(c, N((x + 1.0f) * 50.0f), N((y + 1.0f) * 50.0f));
    return 0;
}

// CameraTargetAI: straight glides, path rides and instant placing of the
// camera's look-at target.

#include "player/CameraTargetAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::shape;
using OVXX::table;

namespace {

using namespace model_helpers;

// Must name the same space as the 0 that GlobalPosition passes to getTranslation, because
// positions are read, advanced and written back without any conversion.
constexpr u8 kGlobal = 0;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 GlobalPosition(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(0.0f));
    return {p[0].ToNumber(), p[1].ToNumber(), p[2].ToNumber()};
}

void SetGlobalPosition(const AIVariable& h, const Vec3& p) {
    object.setTranslation(h, N(p.x), N(p.y), N(p.z), kGlobal);
}

// Stricter than finiteArguments: nil and other non-numbers fail here too, which suits a value that
// is about to be a divisor.
bool IsFiniteNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

float FrameTime() {
    const float dt = application.getLastFrameTime().ToNumber();
    // A non-finite frame time counts as 0, so the target stands still for that frame. Without this
    // a NaN would enter nPathFactor, which is accumulated, and stay there for the rest of the
    // ride.
    return std::isfinite(dt) ? dt : 0.0f;
}

}  // namespace

#define TARGET_STATE(name) OVXX_STATE_ENTRY(CameraTargetAI, name)

const OVXX::StateDescriptor* CameraTargetAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        TARGET_STATE(idle), TARGET_STATE(translate), TARGET_STATE(followPath), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#undef TARGET_STATE

#define TARGET_HANDLER(name) OVXX_HANDLER_ENTRY(CameraTargetAI, name)

const OVXX::HandlerDescriptor* CameraTargetAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {TARGET_HANDLER(onStart),
                                                            TARGET_HANDLER(onFollowPath),
                                                            TARGET_HANDLER(onChangeSpeed),
                                                            TARGET_HANDLER(onTranslateTo),
                                                            TARGET_HANDLER(onInitCameraTarget),
                                                            TARGET_HANDLER(onInstantTranslate),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef TARGET_HANDLER

const OVXX::VariableDescriptor* CameraTargetAI::GetVariables() {
    // State shared between handlers and loops: the handlers fill in the order (aim or path, rate,
    // listener) and the state loops read it back by name each frame.
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"nPlayerId", kNumber},        {"nPathSpeed", kNumber},
        {"nPathFactor", kNumber},      {"nPathLength", kNumber},
        {"nTargetSpeed", kNumber},     {"hPathToFollow", kObject},
        {"vAimedPosition", kTable},    {"hObjectToInform", kObject},
        {"sAIModelToInform", kString}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CameraTargetAI)

// ---- helpers ----

void CameraTargetAI::setListener(const AIVariable& hObject, const AIVariable& sModel) {
    // Object and model are stored as a pair or cleared as a pair, so an order given without a
    // complete listener doesn't inherit half of an earlier one.
    if (hObject.IsTrue() && sModel.IsTrue()) {
        SetVariable(S("hObjectToInform"), hObject);
        SetVariable(S("sAIModelToInform"), sModel);
    } else {
        SetVariable(S("hObjectToInform"), OVXX::kNil);
        SetVariable(S("sAIModelToInform"), S(""));
    }
}

bool CameraTargetAI::finiteArguments(const char* handler, std::initializer_list<AIVariable> values) {
    for (const AIVariable& value : values) {
        // Only values of number type are tested. A nil or missing argument passes and is converted
        // later by ToNumber, so callers that can't accept nil need their own check, as
        // onFollowPath does for its path.
        if (value.type == AIVariable::kTypeNumber && !std::isfinite(value.GetNumber())) {
            OVXX::log.warning(S("[CAMERA] CameraTargetAI."), S(handler), S(": non-finite argument refused"));
            return false;
        }
    }
    return true;
}

// ---- states ----

int CameraTargetAI::idle_onEnter() {
    return 0;
}

int CameraTargetAI::idle_onLoop() {
    return 0;
}

int CameraTargetAI::idle_onLeave() {
    return 0;
}

int CameraTargetAI::translate_onEnter() {
    return 0;
}

// One unit per second toward the aimed point, never past it.
int CameraTargetAI::translate_onLoop() {
    const AIVariable self = GetLinkedObject();
    const float dt = FrameTime();
    const Vec3 p = GlobalPosition(self);
    const AIVariable aimed = GetVariable(S("vAimedPosition"));
    const Vec3 a = {table.getAt(aimed, N(0.0f)).ToNumber(), table.getAt(aimed, N(1.0f)).ToNumber(),
                    table.getAt(aimed, N(2.0f)).ToNumber()};
    // The direction is taken afresh from the current position each frame, so a changed aim or an
    // outside move of the target is followed without any stored start point.
    const OVXX::AIResults<3> n = OVXX::math.vectorNormalize(N(a.x - p.x), N(a.y - p.y), N(a.z - p.z));
    const Vec3 u = {n[0].ToNumber(), n[1].ToNumber(), n[2].ToNumber()};
    const Vec3 q = {p.x + u.x * dt, p.y + u.y * dt, p.z + u.z * dt};
    // Distance still to go along the direction of travel, measured after the step. With 0.01 left
    // and dt 0.016 the step ends 0.006 beyond the point, ahead is -0.006, and the target is put
    // exactly on the aim instead of swinging back and forth around it. A target that already sits
    // on the aim gives no positive value either, so the glide ends on its first frame.
    const float ahead = u.x * (a.x - q.x) + u.y * (a.y - q.y) + u.z * (a.z - q.z);
    if (ahead > 0.0f) {
        SetGlobalPosition(self, q);
        return 0;
    }
    SetGlobalPosition(self, a);
    SendStateChange(S("idle"));
    return 0;
}

int CameraTargetAI::translate_onLeave() {
    // The notice is tied to leaving the state, so the loop only has to request idle and doesn't
    // contact the listener itself.
    object.sendEvent(GetVariable(S("hObjectToInform")), GetVariable(S("sAIModelToInform")),
                     S("onTargetReachedDestination"));
    return 0;
}

int CameraTargetAI::followPath_onEnter() {
    // The factor is the ride's only progress, so clearing it here starts a new ride at the
    // beginning of the curve.
    SetVariable(S("nPathFactor"), N(0.0f));
    return 0;
}

int CameraTargetAI::followPath_onLoop() {
    // nPathSpeed is a share of the path per second, not a distance. At 0.25 and a frame of 0.02 s
    // the factor grows by 0.005.
    const float factor =
        GetVariable(S("nPathFactor")).ToNumber() + FrameTime() * GetVariable(S("nPathSpeed")).ToNumber();
    SetVariable(S("nPathFactor"), N(factor));
    // Evaluates curve 0 of the path object; of the seven results only the first three, the
    // position, are used.
    const OVXX::AIResults<7> p = shape.evaluateCurve(GetVariable(S("hPathToFollow")), N(0.0f), N(factor));
    SetGlobalPosition(GetLinkedObject(), {p[0].ToNumber(), p[1].ToNumber(), p[2].ToNumber()});
    // The test comes after the move and is strict: a factor of exactly 1 still gets one more
    // frame. The event manager is told here with the player's id, while the listener is told by
    // followPath_onLeave.
    if (factor > 1.0f) {
        SendStateChange(S("idle"));
        peltoEventManager::sendEventToEventManager(S("CameraTargetEndPath"), GetVariable(S("nPlayerId")));
    }
    return 0;
}

int CameraTargetAI::followPath_onLeave() {
    const AIVariable listener = GetVariable(S("hObjectToInform"));
    const AIVariable model = GetVariable(S("sAIModelToInform"));
    // ToString is called only on a string value. A ride ordered without a listener therefore ends
    // without sending anything from here.
    const char* text = model.type == AIVariable::kTypeString ? model.ToString() : nullptr;
    if (listener.IsTrue() && text != nullptr && text[0] != '\0') {
        object.sendEvent(listener, model, S("onTargetReachedDestination"));
    }
    return 0;
}

// ---- handlers ----

// (nPlayerId)
int CameraTargetAI::onInitCameraTarget(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nPlayerId"), Arg(argumentCount, arguments, 0));
    return 0;
}

// (nPlayerId)
int CameraTargetAI::onStart(int argumentCount, const AIVariable* arguments) {
    // Both events store the same id, which is later sent with CameraTargetEndPath to tell whose
    // ride has ended.
    return onInitCameraTarget(argumentCount, arguments);
}

// (nX, nY, nZ, nSpeed, hObjectToInform, sAIModelToInform)
int CameraTargetAI::onTranslateTo(int argumentCount, const AIVariable* arguments) {
    const AIVariable x = Arg(argumentCount, arguments, 0);
    const AIVariable y = Arg(argumentCount, arguments, 1);
    const AIVariable z = Arg(argumentCount, arguments, 2);
    // Checked before anything is written, so a refused order leaves the earlier aim, listener and
    // state untouched.
    if (!finiteArguments("onTranslateTo", {x, y, z})) {
        return 0;
    }
    const AIVariable aimed = GetVariable(S("vAimedPosition"));
    // The table is refilled in x, y, z order because translate_onLoop reads items 0, 1 and 2;
    // without emptying it first, the old aim would remain in those places.
    table.empty(aimed);
    table.add(aimed, N(x.ToNumber()));
    table.add(aimed, N(y.ToNumber()));
    table.add(aimed, N(z.ToNumber()));
    const AIVariable speed = Arg(argumentCount, arguments, 3);
    if (speed.IsTrue()) {
        SetVariable(S("nTargetSpeed"), speed);
    }
    setListener(Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5));
    SendStateChange(S("translate"));
    return 0;
}

// (nX, nY, nZ)
int CameraTargetAI::onInstantTranslate(int argumentCount, const AIVariable* arguments) {
    const AIVariable x = Arg(argumentCount, arguments, 0);
    const AIVariable y = Arg(argumentCount, arguments, 1);
    const AIVariable z = Arg(argumentCount, arguments, 2);
    if (!finiteArguments("onInstantTranslate", {x, y, z})) {
        return 0;
    }
    SetGlobalPosition(GetLinkedObject(), {x.ToNumber(), y.ToNumber(), z.ToNumber()});
    // Going idle stops a glide or ride in progress, whose next loop would otherwise move the
    // target away from the position just set.
    SendStateChange(S("idle"));
    OVXX::log.message(S("setTranslation: "), x, S("/"), y, S("/"), z);
    return 0;
}

// (hPath, nSpeed, hObjectToInform, sAIModelToInform)
int CameraTargetAI::onFollowPath(int argumentCount, const AIVariable* arguments) {
    const AIVariable path = Arg(argumentCount, arguments, 0);
    // A nil path is ignored without a warning, and whatever the target is doing goes on.
    if (path.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable speed = Arg(argumentCount, arguments, 1);
    if (!finiteArguments("onFollowPath", {speed})) {
        return 0;
    }
    // 0 would end the ride at once, a negative length never.
    const AIVariable length = object.getAIVariable(path, S("PathAI"), S("nLength"));
    // The length is read from the path's own PathAI model, so a path without a usable nLength is
    // refused here, before any variable of the current ride is changed.
    if (!IsFiniteNumber(length) || !(length.GetNumber() > 0.0f)) {
        OVXX::log.warning(S("[CAMERA] CameraTargetAI.onFollowPath: path length must be positive, ride refused"));
        return 0;
    }
    SetVariable(S("hPathToFollow"), path);
    SetVariable(S("nPathLength"), length);
    if (speed.IsTrue()) {
        SetVariable(S("nTargetSpeed"), speed);
    }
    setListener(Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3));
    // Turns distance per second into curve share per second: speed 5 on a path of length 20 gives
    // 0.25, so the factor reaches 1 after about 4 seconds.
    SetVariable(S("nPathSpeed"), N(speed.ToNumber() / length.GetNumber()));
    SendStateChange(S("followPath"));
    return 0;
}

// (nSpeed): a ride in progress changes speed at once.
int CameraTargetAI::onChangeSpeed(int argumentCount, const AIVariable* arguments) {
    const AIVariable speed = Arg(argumentCount, arguments, 0);
    if (!finiteArguments("onChangeSpeed", {speed})) {
        return 0;
    }
    SetVariable(S("nTargetSpeed"), speed);
    const float length = GetVariable(S("nPathLength")).ToNumber();
    // Needs a path and length kept from an accepted onFollowPath; before the first one there is
    // nothing to divide by. Only the rate changes and nPathFactor is kept, so the target doesn't
    // jump: on a length of 20, going from speed 5 to 10 raises the rate from 0.25 to 0.5 from the
    // current point on.
    if (GetVariable(S("hPathToFollow")).IsTrue() && length != 0.0f && std::isfinite(length)) {
        SetVariable(S("nPathSpeed"), N(speed.ToNumber() / length));
    }
    return 0;
}

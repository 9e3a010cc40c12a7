// CameraController: orbit set-up and placement, the player-input state,
// input control and the effect stack.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Set-up and requests
// [SECTION] Orbit placement and pose
// [SECTION] Player-input state
// [SECTION] Input control
// [SECTION] Effect handlers
// [SECTION] Effect stack
// [SECTION] Curves
// [SECTION] Scripted states and moves

#include "player/CameraController.h"

#include <cmath>
#include <set>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::animation;
using OVXX::application;
using OVXX::B;
using OVXX::camera;
using OVXX::hashtable;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::shape;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// Space code for world coordinates in the engine's transform calls. Calls that take the space as a
// script value pass N(0.0f) for the same space, and kLocal further down is the code for an
// object's own axes.
constexpr u8 kGlobal = 0;
// Multiplying by this turns degrees into the radians that std::sin and std::tan expect; ToDegrees
// divides by it for the way back. Bearings, fields of view and handler angles are kept in degrees.
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// The most records one flat effect table keeps.
constexpr int kMaxRecords = 64;
// Bounds in degrees on the averaged field of view in applyCameraEffects. They keep the angle away
// from 0 and 180, where the tangent that rescales the camera distance would drop to 0.
constexpr float kMinFoV = 1.0f;
constexpr float kMaxFoV = 179.0f;

// The zero defaults matter: an empty initialiser stands for the world origin or for no direction,
// which is how Normalized reports a zero-length vector and how Animation_onEnter puts the rig at
// the origin.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

float Number(const AIVariable& value) {
    return value.ToNumber();
}

// Requests and tuning values: only the number -1 means none.
bool IsNoRequest(const AIVariable& value) {
    return value == -1.0f;
}

Vec3 GlobalPosition(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(0.0f));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

void SetGlobalPosition(const AIVariable& h, const Vec3& p) {
    object.setTranslation(h, N(p.x), N(p.y), N(p.z), kGlobal);
}

Vec3 Axis(const OVXX::AIResults<3>& a) {
    return {Number(a[0]), Number(a[1]), Number(a[2])};
}

// The unit vector, or zero for a zero vector.
Vec3 Normalized(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated test also catches a NaN length, since a comparison with NaN is false. Callers
    // then get a zero direction, so placeOnOrbit puts a camera that stands exactly above its
    // target at the target's own x and z instead of spreading NaN.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return {};
    }
    return {v.x / length, v.y / length, v.z / length};
}

float Clamp(float v, float lo, float hi) {
    // A NaN passes through unchanged, because both comparisons fail. Factor and the field-of-view
    // average therefore test for it before they clamp.
    return v < lo ? lo : v > hi ? hi : v;
}

// A fade factor: NaN counts as 0, the rest is clamped to [0, 1].
float Factor(float f) {
    return std::isnan(f) ? 0.0f : Clamp(f, 0.0f, 1.0f);
}

// (1 - r)^k, 0 when the base is not positive.
float Envelope(float r, float k) {
    // The weight shared by the fading effects: r is the progress from 0 to 1 and k the
    // amortizement. With r = 0.25 and k = 2 the result is 0.75 * 0.75 = 0.5625; a larger k fades
    // sooner, and k = 0 holds full strength until r reaches 1. Testing the base first keeps
    // std::pow away from a negative base, which gives NaN for a fractional exponent.
    const float base = 1.0f - r;
    return base > 0.0f ? std::pow(base, k) : 0.0f;
}

std::string Text(const AIVariable& value) {
    // Anything but a string becomes an empty text, so a curve name or object ID of another type
    // can still be used to build a warning key.
    const char* text = value.type == AIVariable::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? text : "";
}

int Size(const AIVariable& t) {
    return OVXX::ToCount(table.getSize(t));
}

int HashSize(const AIVariable& ht) {
    return OVXX::ToCount(hashtable.getSize(ht));
}

float ItemAt(const AIVariable& t, int i) {
    return Number(table.getAt(t, N(static_cast<float>(i))));
}

void SetItemAt(const AIVariable& t, int i, float value) {
    table.setAt(t, N(static_cast<float>(i)), N(value));
}

// Flat tables store a record as consecutive items. Removing the item at start shifts the rest
// down, so the same index is removed size times: start 5 and size 5 drop items 5 to 9. Later
// records move down by size, which is why callers walk from the last record to the first.
void RemoveRecord(const AIVariable& t, int start, int size) {
    for (int i = 0; i < size; ++i) {
        table.removeAt(t, N(static_cast<float>(start)));
    }
}

bool SessionFlag(const AIVariable& dict, const char* name) {
    return peltoSave::getSessionBool(dict, S(name)).IsTrue();
}

// Warnings already logged, by camera object ID and key; onInit forgets a
// camera's own.
std::set<std::string>& Warned() {
    // One set serves all the cameras, hence the object ID at the front of each key.
    static std::set<std::string> warned;
    return warned;
}

std::string CameraKey(const AIVariable& self) {
    return Text(object.getIDString(self));
}

// The order is shared, entry for entry, with the values array in onAddFoVEffect.
// applyCameraEffects reads the five hashtables by the same index, so a name must be added to or
// removed from the whole group together.
constexpr const char* kFoVGroup[] = {"htCamFxFoVAimedFoV", "htCamFxFoVDuration", "htCamFxFoVFxIn", "htCamFxFoVRatio",
                                     "htCamFxFoVCurveUsed"};
// Four parallel hashtables describe a named shake: amplitude, frequency, position along the walk
// and fade factor. They are read by index as well as by name, so they must keep the same keys in
// the same order.
constexpr const char* kShakeGroup[] = {"htCamFxRandomShakeAmplitude", "htCamFxRandomShakeFrequency",
                                       "htCamFxRandomShakeRatio", "htCamFxRandomShakeAmortizement"};
// Effects kept as records of consecutive items in plain tables. clearCameraEffects empties the
// tables in this list; the field-of-view group is not among them.
constexpr const char* kFlatTables[] = {"tCamFxAmortizedCameraMovements", "tCamFxAmortizedRandomShakes",
                                       "tCamFxAmortizedRollMovements", "tCamFxAmortizedPitchMovements",
                                       "tCamFxRandomShakesToAmortize"};

}  // namespace

// [SECTION] Tables

#define CAMERA_STATE(name) OVXX_STATE_ENTRY(CameraController, name)

// The array is static because callers get a bare pointer to it. No count goes with it, so the
// entry with the empty name marks the end and must stay last. The names are the ones passed to
// SendStateChange.
const OVXX::StateDescriptor* CameraController::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {CAMERA_STATE(idle),           CAMERA_STATE(Animation),
                                                        CAMERA_STATE(followPath),     CAMERA_STATE(PlayerInput),
                                                        CAMERA_STATE(MovingToTarget), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#undef CAMERA_STATE

#define CAMERA_HANDLER(name) OVXX_HANDLER_ENTRY(CameraController, name)

// An event finds its method through the name in this table, so a new handler needs an entry here,
// ahead of the empty-named last one.
const OVXX::HandlerDescriptor* CameraController::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {CAMERA_HANDLER(onInit),
                                                            CAMERA_HANDLER(onReset),
                                                            CAMERA_HANDLER(onStart),
                                                            CAMERA_HANDLER(onFollowPath),
                                                            CAMERA_HANDLER(onSpinCamera),
                                                            CAMERA_HANDLER(onInstantMove),
                                                            CAMERA_HANDLER(onMoveToTower),
                                                            CAMERA_HANDLER(onPlayerInput),
                                                            CAMERA_HANDLER(onRandomShake),
                                                            CAMERA_HANDLER(onAddFoVEffect),
                                                            CAMERA_HANDLER(onMoveToTarget),
                                                            CAMERA_HANDLER(onTargetObject),
                                                            CAMERA_HANDLER(onFaceCharacter),
                                                            CAMERA_HANDLER(onStopFoVEffect),
                                                            CAMERA_HANDLER(onEnableCutScene),
                                                            CAMERA_HANDLER(onRotateToTarget),
                                                            CAMERA_HANDLER(onStartAnimation),
                                                            CAMERA_HANDLER(onAskVerticalMove),
                                                            CAMERA_HANDLER(onTargetCharacter),
                                                            CAMERA_HANDLER(onAskHorizontalMove),
                                                            CAMERA_HANDLER(onRandomShakeFinish),
                                                            CAMERA_HANDLER(onSetTargetPosition),
                                                            CAMERA_HANDLER(onCameraFollowTarget),
                                                            CAMERA_HANDLER(onInstantMoveToTower),
                                                            CAMERA_HANDLER(onSetInputController),
                                                            CAMERA_HANDLER(onRandomShakeAmortized),
                                                            CAMERA_HANDLER(onCameraTargetFollowPath),
                                                            CAMERA_HANDLER(onAddAmortizedRandomShake),
                                                            CAMERA_HANDLER(onAddAmortizedRollMovement),
                                                            CAMERA_HANDLER(onAddAmortizedPitchMovement),
                                                            CAMERA_HANDLER(onAddAmortizedCameraMovement),
                                                            CAMERA_HANDLER(onInitializeCameraController),
                                                            CAMERA_HANDLER(onRegisterCurveFromObjectTable),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef CAMERA_HANDLER

// Names and types of the model's script variables. The methods keep their state between frames in
// these and reach them by string, so a name must be spelled here exactly as in the GetVariable and
// SetVariable calls.
const OVXX::VariableDescriptor* CameraController::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"nInputX", kNumber},
        {"nInputY", kNumber},
        {"nPlayerId", kNumber},
        {"nInputType", kNumber},
        {"nPathSpeed", kNumber},
        {"tCurveData", kTable},
        {"bInCutscene", kBoolean},
        {"nPathFactor", kNumber},
        {"nPathLength", kNumber},
        {"nMovingToFoV", kNumber},
        {"hLookAtTarget", kObject},
        {"hPathToFollow", kObject},
        {"hPowerManager", kObject},
        {"sAnimBankName", kString},
        {"bHasARunningFx", kBoolean},
        {"htCamFxFoVFxIn", kHashtable},
        {"nCameraFoVBase", kNumber},
        {"nRotationSpeed", kNumber},
        {"bTowerViewSaved", kBoolean},  // the tower slot holds a view
        {"htCamFxFoVRatio", kHashtable},
        {"nLastCameraMove", kNumber},
        {"nCurrentClipIndex", kNumber},
        {"vMovingToPosition", kTable},
        {"htCamFxFoVAimedFoV", kHashtable},
        {"htCamFxFoVDuration", kHashtable},
        {"htCamFxFoVCurveUsed", kHashtable},
        {"nDefaultMaxViewDist", kNumber},
        {"nFoVCameraDistRatio", kNumber},
        {"vRotatingToPosition", kTable},
        {"nCutSceneMaxViewDist", kNumber},
        {"nMovingToLookAtSpeed", kNumber},
        {"tSavedCameraPosition", kTable},
        {"tSavedTargetPosition", kTable},
        {"nCameraConfigXEllipse", kNumber},
        {"nCameraConfigZEllipse", kNumber},
        {"nCameraSaveTowerIndex", kNumber},
        {"nCurrentAltitudeRatio", kNumber},
        {"nCurrentAltitudeSpeed", kNumber},
        {"nCurrentRotationSpeed", kNumber},
        {"nFollowTargetDistance", kNumber},
        {"nRunningVariablesDict", kNumber},
        {"htCurveDataIndexByName", kHashtable},
        {"nCameraConfigMaxHeight", kNumber},
        {"nCameraConfigMinHeight", kNumber},
        {"tInitialCameraPosition", kTable},
        {"hCutSceneCallbackObject", kObject},
        {"htCamFxRandomShakeRatio", kHashtable},
        {"nCameraSaveRunningIndex", kNumber},
        {"nCutsceneCallbackUserId", kNumber},
        {"nCurrentMaxAltitudeSpeed", kNumber},
        {"nCurrentMaxRotationSpeed", kNumber},
        {"sCutSceneCallbackAIModel", kString},
        {"nCurrentAnimClipLastFrame", kNumber},
        {"nMovingToTranslationSpeed", kNumber},
        {"bCutSceneConfigFollowTarget", kBoolean},
        {"bCutSceneConfigLookAtTarget", kBoolean},
        {"htCamFxRandomShakeAmplitude", kHashtable},
        {"htCamFxRandomShakeFrequency", kHashtable},
        {"tCamFxAmortizedRandomShakes", kTable},
        {"nCameraConfigTargetMaxHeight", kNumber},
        {"nCameraConfigTargetMinHeight", kNumber},
        {"sCameraConfigTargetModelName", kString},
        {"tCamFxAmortizedRollMovements", kTable},
        {"tCamFxRandomShakesToAmortize", kTable},
        {"nAngleToTriggerHorizontalMove", kNumber},
        {"tCamFxAmortizedPitchMovements", kTable},
        {"htCamFxRandomShakeAmortizement", kHashtable},
        {"nCameraConfigEllipsoidalFactor", kNumber},
        {"nDistanceToTriggerVerticalMove", kNumber},
        {"tCamFxAmortizedCameraMovements", kTable},
        {"bCutSceneConfigRotatingToTarget", kBoolean},
        {"tCamFxRandomShakeNormalizedPoints", kTable},
        {"bCutSceneConfigTryToReachCharacter", kBoolean},
        {"nCameraConfigSquaredEllipseExcentricity", kNumber},
        {"nCameraConfigCameraToTargetDistanceAtMaxHeight", kNumber},
        {"nCameraConfigCameraToTargetDistanceAtMinHeight", kNumber},
        {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CameraController)

// [SECTION] Helpers

void CameraController::warnOnce(const char* key, const AIVariable& text, bool error) {
    // insert reports whether the key was new, so testing and marking are one step. A second
    // message with the same key from this camera stops here until onInit drops the camera's keys.
    if (!Warned().insert(CameraKey(GetLinkedObject()) + "/" + key).second) {
        return;
    }
    if (error) {
        OVXX::log.error(text);
    } else {
        OVXX::log.warning(text);
    }
}

float CameraController::finiteOrZero(const AIVariable& value, const char* what) {
    // A NaN or infinite number is replaced and reported; a value of another type takes the plain
    // conversion below. The what text is both wording and warning key, so inputs that share it,
    // such as the six tuning values in updateCamera, warn once between them.
    if (value.type == AIVariable::kTypeNumber && !std::isfinite(value.GetNumber())) {
        const std::string text = std::string("[Camera] CameraController: non-finite ") + what + " counts as 0";
        warnOnce(what, S(text.c_str()));
        return 0.0f;
    }
    return Number(value);
}

bool CameraController::canAddRecord(const char* name, int recordSize) {
    // Counts whole records, so a table of 5-item records is full at 64 * 5 = 320 items. The
    // handlers ask before their first table.add, because they append item by item and a partly
    // written record would shift the meaning of those after it.
    if (Size(GetVariable(S(name))) / recordSize < kMaxRecords) {
        return true;
    }
    const std::string text = std::string("[CameraController] ") + name + " is full, effect dropped";
    warnOnce(name, S(text.c_str()));
    return false;
}

// [SECTION] Set-up and requests

int CameraController::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    const std::string prefix = CameraKey(self) + "/";
    std::set<std::string>& warned = Warned();
    // The set is ordered, so one camera's keys stand next to each other from lower_bound of the
    // prefix on, and the loop stops at the first foreign key. The slash in the prefix keeps ID "1"
    // from matching the keys of ID "12". erase returns the next iterator, which keeps the walk
    // valid.
    for (auto it = warned.lower_bound(prefix); it != warned.end() && it->rfind(prefix, 0) == 0;) {
        it = warned.erase(it);
    }

    const AIVariable moving = GetVariable(S("vMovingToPosition"));
    for (int i = 0; i < 3; ++i) {
        table.add(moving, N(0.0f));
    }
    // Six items make two saved views of three coordinates, one for the running view and one for
    // the tower view. The save indices are item offsets, so the two fit without overlap at 0 and
    // 3. Until the first save a slot reads as zeros.
    const AIVariable savedCamera = GetVariable(S("tSavedCameraPosition"));
    for (int i = 0; i < 6; ++i) {
        table.add(savedCamera, N(0.0f));
    }
    const AIVariable rotating = GetVariable(S("vRotatingToPosition"));
    table.add(rotating, OVXX::kNil);
    table.add(rotating, OVXX::kNil);
    const AIVariable savedTarget = GetVariable(S("tSavedTargetPosition"));
    for (int i = 0; i < 6; ++i) {
        table.add(savedTarget, N(0.0f));
    }

    // The look-at point is a scene object of its own. resetLookAtTargetPosition reads it from
    // hLookAtTarget, so the variable is set before that call.
    const AIVariable target =
        scene.createRuntimeObject(object.getScene(self), GetVariable(S("sCameraConfigTargetModelName")));
    // The reference angle: field-of-view effects blend away from it, and onReset, orbits and the
    // flight to the tower return to it.
    SetVariable(S("nCameraFoVBase"), camera.getFieldOfView(self));
    SetVariable(S("hLookAtTarget"), target);
    resetLookAtTargetPosition();
    SetVariable(S("nDefaultMaxViewDist"), camera.getFarClipDistance(self));

    // onStart puts the camera back at this position before it computes the orbit, so a level start
    // does not depend on where the previous run left the camera.
    const Vec3 p = GlobalPosition(self);
    const AIVariable initial = GetVariable(S("tInitialCameraPosition"));
    table.add(initial, N(p.x));
    table.add(initial, N(p.y));
    table.add(initial, N(p.z));

    float f = Number(GetVariable(S("nCameraConfigEllipsoidalFactor")));
    // The negated comparison refuses NaN as well as values below 1, for which the result stored
    // next would be negative. A factor of 1 gives 0, a circular orbit.
    if (!(f >= 1.0f) || !std::isfinite(f)) {
        OVXX::log.warning(S("[Camera] Wrong configuration!!!! nCameraConfigEllipsoidalFactor MUST be >= 1!!!!"));
        f = 1.0f;
    }
    // Squared excentricity of an ellipse whose long axis is f times the short one. With f = 2 it
    // is 1 - 1/4 = 0.75, from which placeOnOrbit gets twice the radius along the configured axis.
    SetVariable(S("nCameraConfigSquaredEllipseExcentricity"), N(1.0f - 1.0f / (f * f)));

    AIVariable x = GetVariable(S("nCameraConfigXEllipse"));
    const AIVariable z = GetVariable(S("nCameraConfigZEllipse"));
    if (x == 0.0f && z == 0.0f) {
        OVXX::log.warning(
            S("[Camera] Wrong configuration!!!! nEllipseX = 0 and nEllipseY = 0 : vector cant be null!!!!"));
        x = N(1.0f);
    }
    // placeOnOrbit uses the dot product with this axis as a cosine, which holds only for a unit
    // vector. The axis lies in the horizontal plane, so the y result at index 1 is not kept. A
    // zero vector has no direction to normalize, hence the x axis chosen above.
    const OVXX::AIResults<3> axis =
        math.vectorNormalize(N(finiteOrZero(x, "ellipse axis")), N(0.0f), N(finiteOrZero(z, "ellipse axis")));
    SetVariable(S("nCameraConfigXEllipse"), N(finiteOrZero(axis[0], "ellipse axis")));
    SetVariable(S("nCameraConfigZEllipse"), N(finiteOrZero(axis[2], "ellipse axis")));

    if (camera.getNearClipDistance(self) > N(2.0f)) {
        OVXX::log.error(
            S("[CAMERA] Near clip distance is too big. You should tweak that for the game to work "
              "correctly with a sky box."));
    }
    return 0;
}

// (nPlayerId)
int CameraController::onInitializeCameraController(int argumentCount, const AIVariable* arguments) {
    const AIVariable n = Arg(argumentCount, arguments, 0);
    SetVariable(S("nPlayerId"), n);
    object.sendEvent(GetVariable(S("hLookAtTarget")), S("CameraTargetAI"), S("onInitCameraTarget"), n);
    // The input lookup counts from 0, hence the - 1: player 1 reads input 0. The result goes back
    // to this same model as an event, so that onSetInputController logs and stores it like any
    // later change.
    const AIVariable input = peltoInput::getInput(n - 1.0f)[0];
    SendEvent(S("onSetInputController"), input);
    return 0;
}

int CameraController::onStart(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    const AIVariable n = GetVariable(S("nPlayerId"));
    user.setActiveCamera(peltoTools::getPlayer(n), self);
    // The order matters from here on. The target's rest position and the ratio 0 must be in place
    // before placeCameraAtCurrentAltitude computes the lowest orbit from them, and the camera
    // looks at the target after it has moved. The save follows because PlayerInput_onLoop starts
    // each frame by restoring that slot.
    const OVXX::AIResults<OVXX::kMaxRangeResults> start =
        table.getRangeAt(GetVariable(S("tInitialCameraPosition")), N(0.0f), N(3.0f));
    SetGlobalPosition(self, {Number(start[0]), Number(start[1]), Number(start[2])});
    resetLookAtTargetPosition();
    SetVariable(S("nCurrentAltitudeRatio"), N(0.0f));
    placeCameraAtCurrentAltitude();
    lookAtTarget(OVXX::kNil);
    saveCameraPosition(GetVariable(S("nCameraSaveRunningIndex")));
    SetVariable(S("nLastCameraMove"), korvaGame::getElapsedInGameTime(B(false), B(false)));
    SetVariable(S("hPowerManager"), scene.getTaggedObject(object.getScene(self), AIVariable::Concat(S("Player"), n)));
    SetVariable(S("nRunningVariablesDict"), peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil));
    return 0;
}

int CameraController::onReset(int, const AIVariable*) {
    SendStateChange(S("PlayerInput"));
    SetVariable(S("nCurrentAltitudeRatio"), N(0.0f));
    // A restart in the middle of a scripted view (the harbour's flight, a
    // cut-scene) ends it: the camera's own field of view comes back, and
    // the cut-scene mode is left without restoring its view (the level's
    // start places the camera), so the next intro saves its own.
    const AIVariable self = GetLinkedObject();
    const AIVariable fov = GetVariable(S("nCameraFoVBase"));
    // Without a number stored by onInit the field of view is left as it is.
    if (fov.type == AIVariable::kTypeNumber) {
        camera.setFieldOfView(self, fov);
    }
    if (GetVariable(S("bInCutscene")).IsTrue()) {
        camera.setFarClipDistance(self, GetVariable(S("nDefaultMaxViewDist")));
        SetVariable(S("bInCutscene"), B(false));
    }
    return 0;
}

// (nInputType)
int CameraController::onSetInputController(int argumentCount, const AIVariable* arguments) {
    const AIVariable type = Arg(argumentCount, arguments, 0);
    OVXX::log.message(S("[Camera] Input controller has changed from "), GetVariable(S("nInputType")), S(" to "), type);
    SetVariable(S("nInputType"), type);
    return 0;
}

// (nAngle)
int CameraController::onAskHorizontalMove(int argumentCount, const AIVariable* arguments) {
    // A pending request wins: while the variable holds anything but -1, a new angle is dropped.
    // updateCamera puts it back to -1 once it has sent onCameraHorizontalMove.
    if (IsNoRequest(GetVariable(S("nAngleToTriggerHorizontalMove")))) {
        SetVariable(S("nAngleToTriggerHorizontalMove"), Arg(argumentCount, arguments, 0));
    }
    return 0;
}

// (nDistance)
int CameraController::onAskVerticalMove(int argumentCount, const AIVariable* arguments) {
    // A new distance is taken only while none is stored. placeOnOrbit measures it against the
    // camera's change of height.
    if (IsNoRequest(GetVariable(S("nDistanceToTriggerVerticalMove")))) {
        SetVariable(S("nDistanceToTriggerVerticalMove"), Arg(argumentCount, arguments, 0));
    }
    return 0;
}

int CameraController::onTargetObject(int, const AIVariable*) {
    return 0;
}

// [SECTION] Orbit placement and pose

void CameraController::lookAtTarget(const AIVariable& nFactor) {
    const Vec3 t = GlobalPosition(GetVariable(S("hLookAtTarget")));
    // Nil means a full turn, factor 1. The scripted flight passes nMovingToLookAtSpeed instead, so
    // there the camera can swing towards its target over several frames.
    const AIVariable factor = nFactor.type == AIVariable::kTypeNil ? N(1.0f) : nFactor;
    object.lookAt(GetLinkedObject(), N(t.x), N(t.y), N(t.z), kGlobal, factor);
}

// Stores where the camera and its target stand but not the camera's rotation, which
// restoreCameraPosition rebuilds by looking at the target. nIndex is the offset of the first item,
// not the number of a slot.
void CameraController::saveCameraPosition(const AIVariable& nIndex) {
    const Vec3 c = GlobalPosition(GetLinkedObject());
    const Vec3 t = GlobalPosition(GetVariable(S("hLookAtTarget")));
    const AIVariable index = N(static_cast<float>(OVXX::ToCount(nIndex)));
    table.setRangeAt(GetVariable(S("tSavedCameraPosition")), index, N(c.x), N(c.y), N(c.z));
    table.setRangeAt(GetVariable(S("tSavedTargetPosition")), index, N(t.x), N(t.y), N(t.z));
}

// Takes the ratio from nCurrentAltitudeRatio, so callers set that variable first. Of the two
// wrappers around placeOnOrbit this is the one that writes back the vertical request.
void CameraController::placeCameraAtCurrentAltitude() {
    placeOnOrbit(GetLinkedObject(), GetVariable(S("hLookAtTarget")), Number(GetVariable(S("nCurrentAltitudeRatio"))),
                 GetVariable(S("nPlayerId")), true);
}

// Takes the ratio as an argument and leaves the vertical request variable untouched. updateCamera
// calls this one and stores the ratio itself afterwards.
void CameraController::placeCameraAtAltitudeRatio(const AIVariable& hCamera, const AIVariable& hTarget, float nRatio,
                                                  const AIVariable& nPlayerId) {
    placeOnOrbit(hCamera, hTarget, nRatio, nPlayerId, false);
}

void CameraController::placeOnOrbit(const AIVariable& hCamera, const AIVariable& hTarget, float r,
                                    const AIVariable& nPlayerId, bool consumeVerticalRequest) {
    // Both heights and the distance slide linearly between their low and high settings: low 2,
    // high 10 and r = 0.25 give 2 + 8 * 0.25 = 4. Nothing is clamped here, so r outside 0 to 1
    // runs past the settings; updateCamera clamps its ratio before the call.
    const auto lerp = [this, r](const char* low, const char* high) {
        const float a = Number(GetVariable(S(low)));
        return a + (Number(GetVariable(S(high))) - a) * r;
    };
    const float h = lerp("nCameraConfigMinHeight", "nCameraConfigMaxHeight");
    const float th = lerp("nCameraConfigTargetMinHeight", "nCameraConfigTargetMaxHeight");
    const float d =
        lerp("nCameraConfigCameraToTargetDistanceAtMinHeight", "nCameraConfigCameraToTargetDistanceAtMaxHeight");
    const Vec3 t = GlobalPosition(hTarget);
    // The configured distance is the slanted line from camera to target, so the horizontal radius
    // is the remaining side of a right triangle. Height 5, target height 2 and distance 5 give 25
    // - 9 = 16 and a radius of 4. A distance shorter than the height difference has no solution;
    // that case, or a NaN, is logged once and counts as radius 0.
    float radicand = d * d - (h - th) * (h - th);
    if (!(radicand >= 0.0f)) {
        warnOnce("radicand", S("[CAMERA] camera to target distance below height difference"), true);
        radicand = 0.0f;
    }
    const float radius = std::sqrt(radicand);

    const Vec3 p = GlobalPosition(hCamera);
    // c is the cosine between the camera's direction from the world origin and the ellipse axis,
    // without its sign because both ends of the axis are alike. With c = 0 the radius stays as it
    // is. With c = 1 and an ellipse factor of 2 the denominator is 1 - 0.75 = 0.25, and the radius
    // doubles.
    const Vec3 u = Normalized(p);
    const float c = std::fabs(u.x * Number(GetVariable(S("nCameraConfigXEllipse"))) +
                              u.z * Number(GetVariable(S("nCameraConfigZEllipse"))));
    const float e = Number(GetVariable(S("nCameraConfigSquaredEllipseExcentricity")));
    const float denominator = 1.0f - e * c * c;
    const float ellipse = denominator > 0.0f ? radius * std::sqrt(1.0f / denominator) : radius;

    const AIVariable request = GetVariable(S("nDistanceToTriggerVerticalMove"));
    if (!IsNoRequest(request)) {
        // The height change of this step is taken off the requested distance. When the request is
        // consumed, the rest is stored: a request of 3 and two steps of 2 leave 1, then -1, which
        // is below 0, so the event is sent and the variable returns to -1.
        const float left = Number(request) - std::fabs(p.y - h);
        if (consumeVerticalRequest) {
            SetVariable(S("nDistanceToTriggerVerticalMove"), N(left));
        }
        if (left < 0.0f) {
            peltoEventManager::sendEventToEventManager(S("onCameraVerticalMove"), nPlayerId);
            if (consumeVerticalRequest) {
                SetVariable(S("nDistanceToTriggerVerticalMove"), N(-1.0f));
            }
        }
    }

    // The horizontal direction from target to camera is kept and just the distance along it
    // changes, so a camera that was turned before this call keeps its new bearing. Both positions
    // were read before either is written.
    const Vec3 w = Normalized({p.x - t.x, 0.0f, p.z - t.z});
    SetGlobalPosition(hTarget, {t.x, th, t.z});
    SetGlobalPosition(hCamera, {t.x + w.x * ellipse, h, t.z + w.z * ellipse});
}

void CameraController::restoreCameraPosition(const AIVariable& nIndex) {
    // The rig is released first because this writes the rig's pose into the camera; done later, it
    // would overwrite the position restored below.
    releaseCameraAnimation();
    const AIVariable index = N(static_cast<float>(OVXX::ToCount(nIndex)));
    const OVXX::AIResults<OVXX::kMaxRangeResults> c =
        table.getRangeAt(GetVariable(S("tSavedCameraPosition")), index, N(3.0f));
    const OVXX::AIResults<OVXX::kMaxRangeResults> t =
        table.getRangeAt(GetVariable(S("tSavedTargetPosition")), index, N(3.0f));
    SetGlobalPosition(GetLinkedObject(), {Number(c[0]), Number(c[1]), Number(c[2])});
    SetGlobalPosition(GetVariable(S("hLookAtTarget")), {Number(t[0]), Number(t[1]), Number(t[2])});
    lookAtTarget(N(1.0f));
}

// Hands the rig's world pose to the camera and puts the rig back at rest. The pose is read before
// the resets, which would erase it, and the camera is written after them, since moving a parent
// carries its child along. The channel "None" then takes the intro animation off the rig. Without
// a parent there is nothing to release.
void CameraController::releaseCameraAnimation() {
    const AIVariable self = GetLinkedObject();
    const AIVariable rig = object.getParent(self);
    if (rig.type == AIVariable::kTypeNil) {
        return;
    }
    const OVXX::AIResults<3> rotation = object.getRotation(rig, N(0.0f));
    const OVXX::AIResults<3> translation = object.getTranslation(rig, N(0.0f));
    object.resetRotation(rig, kGlobal);
    object.resetTranslation(rig, kGlobal);
    object.setRotation(self, rotation[0], rotation[1], rotation[2], N(0.0f));
    object.setTranslation(self, translation[0], translation[1], translation[2], kGlobal);
    animation.setObjectChannel(rig, S("None"));
}

// The rest point is on the world's vertical axis at the lowest target height, the same axis around
// which updateCamera turns the camera.
void CameraController::resetLookAtTargetPosition() {
    SetGlobalPosition(GetVariable(S("hLookAtTarget")),
                      {0.0f, Number(GetVariable(S("nCameraConfigTargetMinHeight"))), 0.0f});
}

// [SECTION] Player-input state

// (nX, nY)
int CameraController::onPlayerInput(int argumentCount, const AIVariable* arguments) {
    const AIVariable dict = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    // During a cut-scene or the boat mini game the input is dropped whole: it is neither stored
    // nor counted as a camera move. The dictionary is fetched here and not taken from
    // nRunningVariablesDict, which is filled in onStart.
    if (SessionFlag(dict, "bCutsceneMode") || SessionFlag(dict, "bBoatMiniGame")) {
        return 0;
    }
    const AIVariable x = Arg(argumentCount, arguments, 0);
    const AIVariable y = Arg(argumentCount, arguments, 1);
    // PlayerInput_onLoop zeroes the stored pair after using it, so a stick held at the same
    // non-zero position counts as a change again on the next frame. Repeated zeros do not, and
    // leave nLastCameraMove alone.
    const bool changed = !(x == GetVariable(S("nInputX"))) || !(y == GetVariable(S("nInputY")));
    if (changed) {
        SetVariable(S("nLastCameraMove"), korvaGame::getElapsedInGameTime(B(false), B(false)));
        const AIVariable pm = GetVariable(S("hPowerManager"));
        const AIVariable arcane = object.getAIVariable(pm, S("PowerManagerAI"), S("nCurrentArcaneNum"));
        const AIVariable states = object.getAIVariable(pm, S("PowerManagerAI"), S("tTrailPowerState"));
        // The power manager's state table is indexed by its current power number. If that power is
        // in the locked trail state, moving the camera is also reported to PlayerAI as the launch
        // gesture.
        if (table.getAt(states, arcane) == korvaGame::kPowerTrailStateLocked) {
            user.sendEvent(application.getUserAt(GetVariable(S("nPlayerId"))), S("PlayerAI"), S("onGestureDetected"),
                           GetVariable(S("nPlayerId")), korvaConstants::kGesturePowerTrailLaunch);
        }
    }
    SetVariable(S("nInputX"), x);
    SetVariable(S("nInputY"), y);
    return 0;
}

int CameraController::PlayerInput_onEnter() {
    // The loop begins by restoring this slot, so without the save the first frame after a scripted
    // move would jump back to an older view.
    saveCameraPosition(GetVariable(S("nCameraSaveRunningIndex")));
    return 0;
}

int CameraController::PlayerInput_onLoop() {
    const AIVariable index = GetVariable(S("nCameraSaveRunningIndex"));
    // Effects displace the camera after its undisturbed pose has been saved. Starting each frame
    // from the saved pose takes last frame's displacement away, so shakes and rolls do not pile
    // up.
    restoreCameraPosition(index);
    const AIVariable dict = GetVariable(S("nRunningVariablesDict"));
    // In these two modes no input is applied, yet the camera keeps looking at its target and the
    // running effects go on.
    if (SessionFlag(dict, "bCutsceneMode") || SessionFlag(dict, "bBoatMiniGame")) {
        lookAtTarget(OVXX::kNil);
        saveCameraPosition(index);
        if (GetVariable(S("bHasARunningFx")).IsTrue()) {
            applyCameraEffects();
        }
        return 0;
    }
    const float dt = finiteOrZero(application.getLastFrameTime(), "frame time");
    const AIVariable self = GetLinkedObject();
    const AIVariable target = GetVariable(S("hLookAtTarget"));
    const AIVariable type = GetVariable(S("nInputType"));
    const AIVariable x = GetVariable(S("nInputX"));
    const AIVariable y = GetVariable(S("nInputY"));
    const AIVariable n = GetVariable(S("nPlayerId"));
    // These three types use the input values as they come. Any other type takes the pad path, with
    // its squared response and its own tuning model.
    if (type == peltoInput::kInputMouse || type == peltoInput::kInputTouch || type == peltoInput::kInputPSMove) {
        updateCameraWithMouse(self, target, dt, x, y, n);
    } else {
        updateCameraWithPad(self, target, dt, x, y, n);
    }
    lookAtTarget(OVXX::kNil);
    saveCameraPosition(index);
    if (GetVariable(S("bHasARunningFx")).IsTrue()) {
        applyCameraEffects();
    }
    // An input acts for one frame. Without this reset the camera would go on turning after
    // onPlayerInput stops being called.
    SetVariable(S("nInputX"), N(0.0f));
    SetVariable(S("nInputY"), N(0.0f));
    return 0;
}

int CameraController::PlayerInput_onLeave() {
    return 0;
}

// [SECTION] Input control

void CameraController::updateCameraWithMouse(const AIVariable& hCamera, const AIVariable& hTarget, float dt,
                                             const AIVariable& nInputX, const AIVariable& nInputY,
                                             const AIVariable& nPlayerId) {
    updateCamera(false, hCamera, hTarget, dt, nInputX, nInputY, nPlayerId);
}

void CameraController::updateCameraWithPad(const AIVariable& hCamera, const AIVariable& hTarget, float dt,
                                           const AIVariable& nInputX, const AIVariable& nInputY,
                                           const AIVariable& nPlayerId) {
    updateCamera(true, hCamera, hTarget, dt, nInputX, nInputY, nPlayerId);
}

void CameraController::updateCamera(bool pad, const AIVariable& hCamera, const AIVariable& hTarget, float dt,
                                    const AIVariable& nInputX, const AIVariable& nInputY, const AIVariable& nPlayerId) {
    const AIVariable model = S(pad ? "CameraPadController" : "CameraMouseController");
    // The tuning values live in a second AI model on the same camera object, chosen by the kind of
    // input. They are read again on each call, so a change there takes effect on the next frame.
    const auto tuning = [&](const char* name) {
        return finiteOrZero(object.getAIVariable(hCamera, model, S(name)), "tuning value");
    };
    const float maxAimedRotation = tuning("nConfigMaxAimedRotationSpeed");
    const float maxRotationAcceleration = tuning("nConfigMaxRotationAcceleration");
    const float rotationDamping = tuning("nConfigRotationDamping");
    const float maxAimedAltitude = tuning("nConfigMaxAimedAltitudeSpeed");
    const float maxAltitudeAcceleration = tuning("nConfigMaxAltitudeAcceleration");
    const float altitudeDamping = tuning("nConfigAltitudeDamping");

    float ix = finiteOrZero(nInputX, "input");
    float iy = finiteOrZero(nInputY, "input");
    if (pad) {
        // Multiplying by the absolute value squares the input and keeps its sign: 0.5 becomes 0.25
        // and -0.5 becomes -0.25. Small deflections give finer control while a full one stays at
        // 1.
        ix = std::fabs(ix) * ix;
        iy = std::fabs(iy) * iy;
    }
    const float aimedRotation = ix * maxAimedRotation;
    const float rotationAcceleration = ix * maxRotationAcceleration;
    const float aimedAltitude = iy * maxAimedAltitude;
    const float altitudeAcceleration = iy * maxAltitudeAcceleration;

    // A limit and a speed kept inside it: -|limit| .. |limit|.
    const auto step = [dt](float currentLimit, float damping, float aimed, float currentSpeed, float acceleration,
                           float* speed) {
        // The limit eases towards the aimed speed and the speed is clamped to it. Limit 0, aimed
        // 10, damping 5 and dt 0.1 give a limit of 5; an acceleration of 20 then takes the speed
        // from 0 to 2. Without input the acceleration is 0 and the limit shrinks towards 0,
        // pulling the speed down with it, which is how the camera slows to a halt.
        const float limit = currentLimit + dt * damping * (aimed - currentLimit);
        // Input in the negative direction makes the limit negative. s turns it into its size, so
        // that -5 allows -5 to 5; otherwise Clamp would get its bounds the wrong way round.
        const float s = limit < 0.0f ? -1.0f : 1.0f;
        *speed = Clamp(currentSpeed + dt * acceleration, -s * limit, s * limit);
        return limit;
    };

    float rotationSpeed = 0.0f;
    const float rotationLimit =
        step(Number(GetVariable(S("nCurrentMaxRotationSpeed"))), rotationDamping, aimedRotation,
             Number(GetVariable(S("nCurrentRotationSpeed"))), rotationAcceleration, &rotationSpeed);
    if (rotationSpeed != 0.0f) {
        const float angle = rotationSpeed * dt;
        // Speed times frame time makes the turn independent of the frame rate. The pivot is the
        // world origin, not the look-at target. A camera at rest skips this whole block, so no
        // pointer update goes out from here.
        object.rotateAround(hCamera, N(0.0f), N(0.0f), N(0.0f), N(0.0f), N(angle), N(0.0f), kGlobal);
        const AIVariable request = GetVariable(S("nAngleToTriggerHorizontalMove"));
        if (!IsNoRequest(request) && Number(request) - std::fabs(angle) < 0.0f) {
            peltoEventManager::sendEventToEventManager(S("onCameraHorizontalMove"), nPlayerId);
            SetVariable(S("nAngleToTriggerHorizontalMove"), N(-1.0f));
        }
        user.sendEvent(peltoTools::getPlayer(nPlayerId), S("PlayerAI"), S("onPointerForceUpdate"));
    }
    SetVariable(S("nCurrentMaxRotationSpeed"), N(rotationLimit));
    SetVariable(S("nCurrentRotationSpeed"), N(rotationSpeed));

    float altitudeSpeed = 0.0f;
    float altitudeLimit = step(Number(GetVariable(S("nCurrentMaxAltitudeSpeed"))), altitudeDamping, aimedAltitude,
                               Number(GetVariable(S("nCurrentAltitudeSpeed"))), altitudeAcceleration, &altitudeSpeed);
    const float current = finiteOrZero(GetVariable(S("nCurrentAltitudeRatio")), "altitude ratio");
    const float ratio = Clamp(current + altitudeSpeed * dt, 0.0f, 1.0f);
    // At either end of the range both the speed and its limit are cleared. They would otherwise
    // build up against the stop, and the camera would hesitate when the input turns round. Clamp
    // returns exactly 0 or 1 there, so testing for equality works.
    if (ratio == 0.0f || ratio == 1.0f) {
        altitudeSpeed = 0.0f;
        altitudeLimit = 0.0f;
    }
    placeCameraAtAltitudeRatio(hCamera, hTarget, ratio, nPlayerId);
    SetVariable(S("nCurrentAltitudeSpeed"), N(altitudeSpeed));
    SetVariable(S("nCurrentMaxAltitudeSpeed"), N(altitudeLimit));
    SetVariable(S("nCurrentAltitudeRatio"), N(ratio));
}

// [SECTION] Effect handlers

// (sName, nAimedFoV, nDuration, sCurve)
int CameraController::onAddFoVEffect(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable values[5] = {Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2), B(true), N(0.0f),
                                  Arg(argumentCount, arguments, 3)};
    // add is for a new name and set for a running one, so a repeated name takes over its entry.
    // Its progress goes back to 0 with the fade-in flag set, so the fade starts again from the
    // base angle.
    const bool running = hashtable.contains(GetVariable(S("htCamFxFoVAimedFoV")), name).IsTrue();
    for (int i = 0; i < 5; ++i) {
        const AIVariable ht = GetVariable(S(kFoVGroup[i]));
        if (running) {
            hashtable.set(ht, name, values[i]);
        } else {
            hashtable.add(ht, name, values[i]);
        }
    }
    SetVariable(S("bHasARunningFx"), B(true));
    return 0;
}

// (sName, nDuration, sCurve)
int CameraController::onStopFoVEffect(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    // Stopping just turns the fade round. The progress is kept, and applyCameraEffects counts it
    // down over the new duration and then removes the name: an effect stopped at 0.4 with a
    // duration of 2 s is gone after about 0.8 s. An unknown name is ignored.
    if (!hashtable.contains(GetVariable(S("htCamFxFoVDuration")), name).IsTrue()) {
        return 0;
    }
    hashtable.set(GetVariable(S("htCamFxFoVDuration")), name, Arg(argumentCount, arguments, 1));
    hashtable.set(GetVariable(S("htCamFxFoVFxIn")), name, B(false));
    hashtable.set(GetVariable(S("htCamFxFoVCurveUsed")), name, Arg(argumentCount, arguments, 2));
    return 0;
}

// (sName, nAmplitude, nFrequency)
int CameraController::onRandomShake(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable amplitude = GetVariable(S("htCamFxRandomShakeAmplitude"));
    const AIVariable frequency = GetVariable(S("htCamFxRandomShakeFrequency"));
    // A running shake takes the new amplitude and frequency but keeps its walk position and fade
    // factor, so its strength changes without the walk starting over. A new one begins at position
    // 0 with factor 1, full strength.
    if (hashtable.contains(amplitude, name).IsTrue()) {
        hashtable.set(amplitude, name, Arg(argumentCount, arguments, 1));
        hashtable.set(frequency, name, Arg(argumentCount, arguments, 2));
        return 0;
    }
    hashtable.add(amplitude, name, Arg(argumentCount, arguments, 1));
    hashtable.add(frequency, name, Arg(argumentCount, arguments, 2));
    hashtable.add(GetVariable(S("htCamFxRandomShakeRatio")), name, N(0.0f));
    hashtable.add(GetVariable(S("htCamFxRandomShakeAmortizement")), name, N(1.0f));
    SetVariable(S("bHasARunningFx"), B(true));
    return 0;
}

// (sName, nFadeTime, nAmortizement)
int CameraController::onRandomShakeAmortized(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    if (!hashtable.contains(GetVariable(S("htCamFxRandomShakeAmplitude")), name).IsTrue()) {
        OVXX::log.warning(S("[CameraController] trying to amortize an unexisting or already finished shake."));
        return 0;
    }
    const AIVariable records = GetVariable(S("tCamFxRandomShakesToAmortize"));
    if (table.contains(records, name).IsTrue()) {
        OVXX::log.warning(S("[CameraController] trying to amortize a random shake effect twice, removing the old one"));
        // The name is the first item of each 4-item record, so those items are the ones compared.
        // Dropping the older fade leaves one record per name; two would both write the same fade
        // factor in applyCameraEffects.
        for (int r = Size(records) / 4 - 1; r >= 0; --r) {
            if (table.getAt(records, N(static_cast<float>(4 * r))) == name) {
                RemoveRecord(records, 4 * r, 4);
            }
        }
    }
    if (!canAddRecord("tCamFxRandomShakesToAmortize", 4)) {
        return 0;
    }
    // The 0 after the name is the progress of the fade. bHasARunningFx needs no change here,
    // because the shake that is being faded already keeps it set.
    table.add(records, name);
    table.add(records, N(0.0f));
    table.add(records, Arg(argumentCount, arguments, 1));
    table.add(records, Arg(argumentCount, arguments, 2));
    return 0;
}

// (sName)
int CameraController::onRandomShakeFinish(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    // Ends the shake at once, without the fade that onRandomShakeAmortized gives. The name leaves
    // all four tables together so that their indices keep matching.
    for (const char* ht : kShakeGroup) {
        hashtable.remove(GetVariable(S(ht)), name);
    }
    return 0;
}

// (nAmplitude, nFrequency, nFadeTime, nAmortizement)
int CameraController::onAddAmortizedRandomShake(int argumentCount, const AIVariable* arguments) {
    if (!canAddRecord("tCamFxAmortizedRandomShakes", 5)) {
        return 0;
    }
    const AIVariable t = GetVariable(S("tCamFxAmortizedRandomShakes"));
    const AIVariable frequency = Arg(argumentCount, arguments, 1);
    table.add(t, Arg(argumentCount, arguments, 0));
    table.add(t, frequency);
    table.add(t, N(0.0f));
    // The end is stored as a walk position, not as a time. The position grows by frequency * dt,
    // so it gets there when the fade time is over: frequency 10 and fade time 2 give an end of 20.
    // applyCameraEffects takes position / end as the progress.
    table.add(t, frequency * Arg(argumentCount, arguments, 2));
    table.add(t, Arg(argumentCount, arguments, 3));
    SetVariable(S("bHasARunningFx"), B(true));
    return 0;
}

// (nAngle, nFrequency, nDuration, nAmortizement)
int CameraController::onAddAmortizedRollMovement(int argumentCount, const AIVariable* arguments) {
    if (!canAddRecord("tCamFxAmortizedRollMovements", 5)) {
        return 0;
    }
    const AIVariable t = GetVariable(S("tCamFxAmortizedRollMovements"));
    table.add(t, Arg(argumentCount, arguments, 0));
    table.add(t, Arg(argumentCount, arguments, 1));
    // The progress sits at item 2 of the record. applyCameraEffects advances it there and names
    // the same item to removeFinishedEffectRecords, so a change of order must be made in both
    // methods.
    table.add(t, N(0.0f));
    table.add(t, Arg(argumentCount, arguments, 2));
    table.add(t, Arg(argumentCount, arguments, 3));
    SetVariable(S("bHasARunningFx"), B(true));
    return 0;
}

// (nAngle, nFrequency, nDuration, nAmortizement)
int CameraController::onAddAmortizedPitchMovement(int argumentCount, const AIVariable* arguments) {
    if (!canAddRecord("tCamFxAmortizedPitchMovements", 5)) {
        return 0;
    }
    // The layout must stay the same as that of a roll record, because one lambda in
    // applyCameraEffects plays both tables.
    const AIVariable t = GetVariable(S("tCamFxAmortizedPitchMovements"));
    table.add(t, Arg(argumentCount, arguments, 0));
    table.add(t, Arg(argumentCount, arguments, 1));
    table.add(t, N(0.0f));
    table.add(t, Arg(argumentCount, arguments, 2));
    table.add(t, Arg(argumentCount, arguments, 3));
    SetVariable(S("bHasARunningFx"), B(true));
    return 0;
}

// (nX, nY, nZ, nFrequency, nDuration, nAmortizement)
int CameraController::onAddAmortizedCameraMovement(int argumentCount, const AIVariable* arguments) {
    if (!canAddRecord("tCamFxAmortizedCameraMovements", 7)) {
        return 0;
    }
    const AIVariable t = GetVariable(S("tCamFxAmortizedCameraMovements"));
    // The first five arguments are stored in the order they arrive. The progress goes in between
    // duration and amortizement, which makes it item 5 and the last argument item 6, as
    // applyCameraEffects expects.
    for (int i = 0; i < 5; ++i) {
        table.add(t, Arg(argumentCount, arguments, i));
    }
    table.add(t, N(0.0f));
    table.add(t, Arg(argumentCount, arguments, 5));
    SetVariable(S("bHasARunningFx"), B(true));
    return 0;
}

// [SECTION] Effect stack

void CameraController::walkPoints(const AIVariable& points, int count, float a, float p, const float right[3],
                                  const float up[3], float position[3]) {
    // The flat table holds pairs of a right and an up offset. An even count also makes the wrapped
    // index j odd exactly when the step k is odd, and the choice of items below depends on that.
    if (count < 2 || count % 2 != 0) {
        warnOnce("points", S("[CameraController] tCamFxRandomShakeNormalizedPoints must hold an even number of "
                             "items, at least 2: no shake walk"));
        return;
    }
    if (!std::isfinite(p) || !std::isfinite(a)) {
        return;
    }
    // The work is done in double with fmod because the position of a named shake keeps growing,
    // and a cast of a large value to int would overflow. A negative position leaves a negative
    // remainder, which adding count brings back into range: with 6 items, k = -1 becomes 5.
    const double k = std::floor(static_cast<double>(p));
    double j = std::fmod(k, static_cast<double>(count));
    if (j < 0.0) {
        j += count;
    }
    const float t = static_cast<float>(static_cast<double>(p) - k);
    const bool odd = std::fmod(std::fabs(k), 2.0) != 0.0;
    const int item = SaturateCast<int>(j);
    float l = 0.0f;
    float m = 0.0f;
    // An even step goes from the centre out to a point, and the odd step after it comes back. With
    // 6 items, position 2.25 uses items 2 and 3 at a quarter of their size, and 3.25 uses the same
    // two at three quarters on the way back. An odd step has an odd item, so item - 1 is at least
    // 0.
    if (!odd) {
        l = a * ItemAt(points, item) * t;
        m = a * ItemAt(points, item + 1) * t;
    } else {
        l = a * ItemAt(points, item - 1) * (1.0f - t);
        m = a * ItemAt(points, item) * (1.0f - t);
    }
    for (int i = 0; i < 3; ++i) {
        position[i] += right[i] * l + up[i] * m;
    }
}

// Collects the displacement of the running effects in p, roll and pitch and applies it once at the
// end. It must come after lookAtTarget and saveCameraPosition, as in PlayerInput_onLoop: a
// displaced pose that got saved would be the start of the next frame, and the camera would drift.
void CameraController::applyCameraEffects() {
    const AIVariable self = GetLinkedObject();
    const Vec3 start = GlobalPosition(self);
    float p[3] = {start.x, start.y, start.z};
    // The axes are read before any effect has moved or turned the camera, so the shakes, the roll
    // and the pitch all refer to the undisturbed view whatever their order.
    const Vec3 xv = Axis(object.getXAxis(self, kGlobal));
    const Vec3 yv = Axis(object.getYAxis(self, kGlobal));
    const Vec3 zv = Axis(object.getZAxis(self, kGlobal));
    const float right[3] = {xv.x, xv.y, xv.z};
    const float up[3] = {yv.x, yv.y, yv.z};
    float roll = 0.0f;
    float pitch = 0.0f;
    bool moved = false;
    bool rotated = false;
    const float dt = finiteOrZero(application.getLastFrameTime(), "frame time");
    const AIVariable points = GetVariable(S("tCamFxRandomShakeNormalizedPoints"));
    const int pointCount = Size(points);

    // Field of view.
    const AIVariable fxIn = GetVariable(S("htCamFxFoVFxIn"));
    const int fovCount = HashSize(fxIn);
    if (fovCount > 0) {
        const AIVariable aimed = GetVariable(S("htCamFxFoVAimedFoV"));
        const AIVariable duration = GetVariable(S("htCamFxFoVDuration"));
        const AIVariable ratio = GetVariable(S("htCamFxFoVRatio"));
        const AIVariable curve = GetVariable(S("htCamFxFoVCurveUsed"));
        const float base = Number(GetVariable(S("nCameraFoVBase")));
        float sum = 0.0f;
        // The index moves on only if the entry stays, because a removal shifts the next entry into
        // its place. The size is read again each time for the same reason, while fovCount keeps
        // the number of entries at the start for the average.
        for (int i = 0; i < HashSize(fxIn);) {
            const AIVariable at = N(static_cast<float>(i));
            const float d = Number(hashtable.getAt(duration, at));
            float r = finiteOrZero(hashtable.getAt(ratio, at), "effect ratio");
            const bool in = hashtable.getAt(fxIn, at).IsTrue();
            const float a = Number(hashtable.getAt(aimed, at));
            const AIVariable c = hashtable.getAt(curve, at);
            // A duration <= 0 completes the fade at once.
            const float step = d > 0.0f ? dt / d : INFINITY;
            bool ended = false;
            float f = 0.0f;
            // Fading in runs the curve forwards and then holds at 1 until onStopFoVEffect. Fading
            // out reads it on the part already elapsed: at r = 0.75 it evaluates the curve at 0.25
            // and takes 1 minus the result, so a curve that rises from 0 to 1 serves both ways.
            if (in) {
                r = std::fmin(r + step, 1.0f);
                f = evaluateRegisteredCurve(r, c);
            } else {
                r = r - step;
                // An entry that has run out still counts in this frame's sum with r = 0. With a
                // curve that ends at 1 its share is exactly the base angle, so the last frame of
                // the last effect leaves the camera at its normal field of view.
                if (r < 0.0f || std::isnan(r)) {
                    r = 0.0f;
                    ended = true;
                }
                f = 1.0f - evaluateRegisteredCurve(1.0f - r, c);
            }
            // Each effect contributes a whole angle and the angles are then averaged: with base
            // 60, two completed fades to 40 and 50 give (40 + 50) / 2 = 45.
            sum += base + (a - base) * Factor(f);
            const AIVariable key = hashtable.getKeyAt(fxIn, at);
            if (ended) {
                for (const char* ht : kFoVGroup) {
                    hashtable.remove(GetVariable(S(ht)), key);
                }
            } else {
                hashtable.set(ratio, key, N(r));
                ++i;
            }
        }
        float fov = sum / static_cast<float>(fovCount);
        fov = std::isnan(fov) ? base : Clamp(fov, kMinFoV, kMaxFoV);
        camera.setFieldOfView(self, N(fov));
        const float tanF = std::tan(fov * kDegrees);
        if (std::fabs(tanF) >= 1e-6f) {
            const Vec3 t = GlobalPosition(GetVariable(S("hLookAtTarget")));
            // The distance to the target is rescaled to balance the new angle. Base 45 and a
            // current angle of 30 give 1 / 0.577 = 1.73, so a camera 10 away is put 17.3 away.
            // This comes before the shakes are added to p, so their offsets are not scaled.
            const float scale = std::tan(base * kDegrees) / tanF;
            if (std::isfinite(scale)) {
                p[0] = t.x + (p[0] - t.x) * scale;
                p[1] = t.y + (p[1] - t.y) * scale;
                p[2] = t.z + (p[2] - t.z) * scale;
            }
        }
        moved = true;
    }

    // Position oscillations: x, y, z, frequency, duration, progress, amortizement.
    {
        const AIVariable t = GetVariable(S("tCamFxAmortizedCameraMovements"));
        const int records = Size(t) / 7;
        for (int k = 0; k < records; ++k) {
            const OVXX::AIResults<OVXX::kMaxRangeResults> rec =
                table.getRangeAt(t, N(static_cast<float>(7 * k)), N(7.0f));
            const float duration = Number(rec[4]);
            const float r = Number(rec[5]) + dt / duration;
            // The progress is stored before it is tested, because removeFinishedEffectRecords
            // reads it from the table. A duration of 0 in a frame of positive length gives
            // infinity, which ends the record at once.
            SetItemAt(t, 7 * k + 5, r);
            if (r < 1.0f) {
                // r * duration is the elapsed time. With frequency 1 the offset is full after 1 s
                // and back at zero after 2 s, before the envelope reduces it. The wave starts at
                // 0, so the effect begins without a jump, and it stays on one side of the rest
                // position.
                const float w = Envelope(r, Number(rec[6])) *
                                (1.0f - std::cos(180.0f * kDegrees * Number(rec[3]) * r * duration)) / 2.0f;
                if (std::isfinite(w)) {
                    p[0] += Number(rec[0]) * w;
                    p[1] += Number(rec[1]) * w;
                    p[2] += Number(rec[2]) * w;
                }
                moved = true;
            }
        }
        removeFinishedEffectRecords(t, 7, 5);
    }

    // Self-fading shakes: amplitude, frequency, position, end, amortizement.
    {
        const AIVariable t = GetVariable(S("tCamFxAmortizedRandomShakes"));
        const int records = Size(t) / 5;
        for (int k = 0; k < records; ++k) {
            const OVXX::AIResults<OVXX::kMaxRangeResults> rec =
                table.getRangeAt(t, N(static_cast<float>(5 * k)), N(5.0f));
            const float position = Number(rec[2]) + Number(rec[1]) * dt;
            const float end = Number(rec[3]);
            SetItemAt(t, 5 * k + 2, position);
            if (position < end) {
                // With an end of 20, a position of 5 and an amortizement of 1, the shake still has
                // 0.75 of its amplitude.
                const float a = Number(rec[0]) * Envelope(position / end, Number(rec[4]));
                walkPoints(points, pointCount, a, position, right, up, p);
                moved = true;
            }
        }
        for (int k = records - 1; k >= 0; --k) {
            // The negated test also removes a record whose position or end is NaN, which a plain
            // comparison would not match.
            if (!(ItemAt(t, 5 * k + 2) < ItemAt(t, 5 * k + 3))) {
                RemoveRecord(t, 5 * k, 5);
            }
        }
    }

    // Roll and pitch: angle, frequency, progress, duration, amortizement.
    const auto oscillate = [&](const char* name, float* angle) {
        const AIVariable t = GetVariable(S(name));
        const int records = Size(t) / 5;
        for (int k = 0; k < records; ++k) {
            const OVXX::AIResults<OVXX::kMaxRangeResults> rec =
                table.getRangeAt(t, N(static_cast<float>(5 * k)), N(5.0f));
            const float duration = Number(rec[3]);
            const float r = Number(rec[2]) + dt / duration;
            SetItemAt(t, 5 * k + 2, r);
            if (r < 1.0f) {
                // The sine swings to both sides of the rest pose, unlike the position offset
                // above. Because of the halving, the largest turn is half the angle in the record.
                // With frequency 1 it passes through zero after 1 s and repeats after 2 s.
                const float v = Number(rec[0]) * Envelope(r, Number(rec[4])) *
                                std::sin(180.0f * kDegrees * Number(rec[1]) * r * duration) / 2.0f;
                if (std::isfinite(v)) {
                    *angle += v;
                }
                rotated = true;
            }
        }
        removeFinishedEffectRecords(t, 5, 2);
    };
    oscillate("tCamFxAmortizedRollMovements", &roll);
    oscillate("tCamFxAmortizedPitchMovements", &pitch);

    // Named shakes, the fading ones first: name, progress, fade time, amortizement.
    const AIVariable amplitude = GetVariable(S("htCamFxRandomShakeAmplitude"));
    if (HashSize(amplitude) > 0) {
        // A fade acts on its shake through the factor table. When a fade is complete the shake
        // itself is removed from all four tables, before the walk below can use it again.
        const AIVariable fading = GetVariable(S("tCamFxRandomShakesToAmortize"));
        const AIVariable factor = GetVariable(S("htCamFxRandomShakeAmortizement"));
        const int records = Size(fading) / 4;
        for (int k = 0; k < records; ++k) {
            const OVXX::AIResults<OVXX::kMaxRangeResults> rec =
                table.getRangeAt(fading, N(static_cast<float>(4 * k)), N(4.0f));
            const float r = Number(rec[1]) + dt / Number(rec[2]);
            SetItemAt(fading, 4 * k + 1, r);
            if (r < 1.0f) {
                hashtable.set(factor, rec[0], N(Envelope(r, Number(rec[3]))));
            }
        }
        for (int k = records - 1; k >= 0; --k) {
            // Not below 1 includes NaN, which a fade time of 0 gives in a frame of zero length;
            // such a fade counts as complete.
            if (!(ItemAt(fading, 4 * k + 1) < 1.0f)) {
                const AIVariable name = table.getAt(fading, N(static_cast<float>(4 * k)));
                RemoveRecord(fading, 4 * k, 4);
                for (const char* ht : kShakeGroup) {
                    hashtable.remove(GetVariable(S(ht)), name);
                }
            }
        }
        const AIVariable frequency = GetVariable(S("htCamFxRandomShakeFrequency"));
        const AIVariable position = GetVariable(S("htCamFxRandomShakeRatio"));
        // Counted after the removals above. The loop that follows changes values but removes
        // nothing, so the count holds for all of it.
        const int shakes = HashSize(amplitude);
        for (int i = 0; i < shakes; ++i) {
            const AIVariable at = N(static_cast<float>(i));
            const float a = Number(hashtable.getAt(amplitude, at)) * Number(hashtable.getAt(factor, at));
            // A named shake has no end of its own: its position grows until the shake is finished
            // by name or its fade is complete.
            const float walked = Number(hashtable.getAt(position, at)) + Number(hashtable.getAt(frequency, at)) * dt;
            hashtable.set(position, hashtable.getKeyAt(position, at), N(walked));
            walkPoints(points, pointCount, a, walked, right, up, p);
            moved = true;
        }
    }

    if (moved) {
        object.translateTo(self, N(p[0]), N(p[1]), N(p[2]), kGlobal, N(1.0f));
    }
    if (rotated) {
        object.rotateAxisAngle(self, N(zv.x), N(zv.y), N(zv.z), N(roll), kGlobal);
        object.rotateAxisAngle(self, N(xv.x), N(xv.y), N(xv.z), N(pitch), kGlobal);
    }
    // The flag switches itself off. Once a pass finds nothing left to move or rotate,
    // PlayerInput_onLoop stops calling this method until a handler that adds an effect sets the
    // flag again.
    SetVariable(S("bHasARunningFx"), B(moved || rotated));
}

// Used when a scripted move starts or the camera jumps to the tower, so that earlier shakes do not
// carry over. Field-of-view effects are kept, and bHasARunningFx is left for the next
// applyCameraEffects to work out.
void CameraController::clearCameraEffects() {
    for (const char* t : kFlatTables) {
        table.empty(GetVariable(S(t)));
    }
    for (const char* ht : kShakeGroup) {
        hashtable.empty(GetVariable(S(ht)));
    }
}

void CameraController::removeFinishedEffectRecords(const AIVariable& hTable, int nRecordSize, int nProgressItem) {
    // Goes from the last record to the first, so that a removal shifts just the records already
    // checked.
    for (int r = Size(hTable) / nRecordSize - 1; r >= 0; --r) {
        if (ItemAt(hTable, r * nRecordSize + nProgressItem) >= 1.0f) {
            RemoveRecord(hTable, r * nRecordSize, nRecordSize);
        }
    }
}

// [SECTION] Curves

// (sCurveName, hObject, sAIModel, sVariable)
int CameraController::onRegisterCurveFromObjectTable(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable index = GetVariable(S("htCurveDataIndexByName"));
    // The first registration of a name wins. Several objects can therefore register the same
    // curve, and the start positions already handed out stay valid.
    if (hashtable.contains(index, name).IsTrue()) {
        return 0;
    }
    const AIVariable source = object.getAIVariable(Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2),
                                                   Arg(argumentCount, arguments, 3));
    const AIVariable count = table.getSize(source);
    // Two samples are the least that make an interval, and evaluateRegisteredCurve divides by the
    // count minus 1. The negated comparison refuses NaN too.
    if (count.type != AIVariable::kTypeNumber || !(count.GetNumber() >= 2.0f)) {
        OVXX::log.warning(S("[CameraController] curve "), name, S(" refused: it needs at least 2 samples"));
        return 0;
    }
    const AIVariable data = GetVariable(S("tCurveData"));
    // All curves share one table, each as its count followed by its samples. The start is noted
    // before anything is appended: a first curve with 5 samples takes items 0 to 5 and the next
    // one starts at 6.
    hashtable.add(index, name, table.getSize(data));
    table.add(data, count);
    const int n = OVXX::ToCount(count);
    for (int i = 0; i < n; ++i) {
        table.add(data, table.getAt(source, N(static_cast<float>(i))));
    }
    return 0;
}

float CameraController::evaluateRegisteredCurve(float nT, const AIVariable& sCurveName) {
    const AIVariable start = hashtable.get(GetVariable(S("htCurveDataIndexByName")), sCurveName);
    const AIVariable data = GetVariable(S("tCurveData"));
    const int b = OVXX::ToCount(start);
    const int n =
        start.type == AIVariable::kTypeNumber ? OVXX::ToCount(table.getAt(data, N(static_cast<float>(b)))) : 0;
    // A name without a numeric start position has a count of 0 and ends here. Returning nT
    // unchanged makes the effect run along a straight line, with one warning per curve name.
    if (n < 2) {
        const std::string key = "curve/" + Text(sCurveName);
        const std::string text = "[CameraController] curve " + Text(sCurveName) + " is not registered: linear";
        warnOnce(key.c_str(), S(text.c_str()));
        return nT;
    }
    const auto sample = [&](int i) { return table.getAt(data, N(static_cast<float>(b + 1 + i))); };
    // The samples are spread evenly over 0 to 1. With 5 samples w is 0.25, and nT = 0.6 falls into
    // interval 2 with u = (0.6 - 0.5) / 0.25 = 0.4. The spline then takes samples 1 to 4 and
    // blends between 2 and 3.
    const float w = 1.0f / static_cast<float>(n - 1);
    const float kf = std::floor(nT / w);
    if (!std::isfinite(kf)) {
        return nT;
    }
    // The value is limited before the cast, since a large float does not fit an int. An nT below 0
    // ends up with k = 0 and u = 0, the first sample; from 1 upwards the last sample is returned.
    const int k = kf < 0.0f ? 0 : kf > static_cast<float>(n) ? n : SaturateCast<int>(kf);
    if (k >= n - 1) {
        return Number(sample(n - 1));
    }
    const float u = Clamp((nT - static_cast<float>(k) * w) / w, 0.0f, 1.0f);
    const AIVariable p1 = sample(k);
    const AIVariable p2 = sample(k + 1);
    // The spline needs a neighbour on both sides. At either end it is made by continuing the line
    // through the two end samples: 0 and 0.3 at the start give 2 * 0 - 0.3 = -0.3.
    const AIVariable p0 = k == 0 ? N(2.0f * Number(p1) - Number(p2)) : sample(k - 1);
    const AIVariable p3 = k == n - 2 ? N(2.0f * Number(p2) - Number(p1)) : sample(k + 2);
    return Number(math.evaluateCatmullRom(p0, p1, p2, p3, N(u)));
}

// [SECTION] Scripted states and moves

namespace {

constexpr u8 kLocal = 2;
// The orbit speed is a fraction of the remaining bearing per frame: kept in
// (0, 1] so the orbit converges.
constexpr float kMinRotationSpeed = 0.01f;

float ToDegrees(float radians) {
    return radians / kDegrees;
}

// The callback fields cannot hold nil: no model is "", no user -1.
bool IsSetText(const AIVariable& value) {
    // setCallback stores an empty text when no model is given, so an empty name counts as no
    // callback.
    return value.type == AIVariable::kTypeString && !Text(value).empty();
}

bool IsFiniteNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

void SetVector(const AIVariable& t, std::initializer_list<float> values) {
    table.empty(t);
    for (const float v : values) {
        table.add(t, N(v));
    }
}

}  // namespace

bool CameraController::finiteArguments(const char* handler, std::initializer_list<AIVariable> values) {
    for (const AIVariable& value : values) {
        // Just numbers are tested; nil or another type passes, so arguments may be left out. The
        // handlers ask before they change any state, so a refused event leaves the camera as it
        // was.
        if (value.type == AIVariable::kTypeNumber && !std::isfinite(value.GetNumber())) {
            const std::string text =
                std::string("[CAMERA] CameraController.") + handler + ": non-finite argument refused";
            warnOnce(handler, S(text.c_str()));
            return false;
        }
    }
    return true;
}

void CameraController::setCutSceneMode(bool bEnable) {
    const AIVariable self = GetLinkedObject();
    if (bEnable) {
        // A second enable stops here, since saving again would replace the player's view with a
        // scripted one. However many scripted moves are chained, the view restored at the end is
        // the one from before the first.
        if (GetVariable(S("bInCutscene")).IsTrue()) {
            return;
        }
        saveCameraPosition(GetVariable(S("nCameraSaveTowerIndex")));
        SetVariable(S("bTowerViewSaved"), B(true));
        camera.setFarClipDistance(self, GetVariable(S("nCutSceneMaxViewDist")));
        SetVariable(S("bInCutscene"), B(true));
        return;
    }
    // The view is restored before the state change so that PlayerInput_onEnter saves the restored
    // view as its starting point.
    restoreTowerView();
    camera.setFarClipDistance(self, GetVariable(S("nDefaultMaxViewDist")));
    SetVariable(S("bInCutscene"), B(false));
    SendStateChange(S("PlayerInput"));
}

void CameraController::restoreTowerView() {
    if (GetVariable(S("bTowerViewSaved")).IsTrue()) {
        restoreCameraPosition(GetVariable(S("nCameraSaveTowerIndex")));
        return;
    }
    // No view saved yet: the rig is released and the camera keeps its
    // global pose.
    const AIVariable self = GetLinkedObject();
    // releaseCameraAnimation writes the rig's pose into the camera, so the camera's own pose is
    // read before that call and written back after it.
    const OVXX::AIResults<3> rotation = object.getRotation(self, N(0.0f));
    const Vec3 p = GlobalPosition(self);
    releaseCameraAnimation();
    object.setRotation(self, rotation[0], rotation[1], rotation[2], N(0.0f));
    SetGlobalPosition(self, p);
    lookAtTarget(N(1.0f));
}

// True under the same two flags that make onPlayerInput drop its input. onSpinCamera and
// onRotateToTarget then do nothing.
bool CameraController::orbitRequestIgnored() {
    const AIVariable dict = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    return SessionFlag(dict, "bCutsceneMode") || SessionFlag(dict, "bBoatMiniGame");
}

void CameraController::startOrbit(float bearing, float ratio, const AIVariable& nRotationSpeed) {
    float speed = Number(nRotationSpeed);
    // At 1 the whole remaining turn is made in one frame, and more would overshoot. Zero or a
    // negative speed becomes 0.01, so the orbit still comes to an end.
    speed = speed > 1.0f ? 1.0f : speed < kMinRotationSpeed ? kMinRotationSpeed : speed;
    SetVector(GetVariable(S("vRotatingToPosition")), {bearing, ratio});
    SetVariable(S("nRotationSpeed"), N(speed));
    SetVariable(S("bCutSceneConfigRotatingToTarget"), B(true));
    SetVariable(S("nMovingToFoV"), GetVariable(S("nCameraFoVBase")));
    SendStateChange(S("MovingToTarget"));
}

void CameraController::startFly(float x, float y, float z, const AIVariable& nTranslationSpeed,
                                const AIVariable& nLookAtSpeed, const AIVariable& nFoV) {
    SetVector(GetVariable(S("vMovingToPosition")), {x, y, z});
    SetVariable(S("nMovingToTranslationSpeed"), nTranslationSpeed);
    SetVariable(S("nMovingToLookAtSpeed"), nLookAtSpeed);
    SetVariable(S("nMovingToFoV"), nFoV);
    // MovingToTarget_onLoop would orbit or follow if either flag were left over from an earlier
    // move. Both are cleared, and the destination is written, before the state change is sent.
    SetVariable(S("bCutSceneConfigRotatingToTarget"), B(false));
    SetVariable(S("bCutSceneConfigFollowTarget"), B(false));
    SendStateChange(S("MovingToTarget"));
}

void CameraController::setCallback(const AIVariable& hObject, const AIVariable& sModel) {
    // Both fields are written on each call, so a move without a callback also clears the one left
    // by the move before.
    SetVariable(S("hCutSceneCallbackObject"), hObject.type == AIVariable::kTypeHandle ? hObject : OVXX::kNil);
    SetVariable(S("sCutSceneCallbackAIModel"), sModel.type == AIVariable::kTypeString ? sModel : S(""));
}

int CameraController::idle_onEnter() {
    return 0;
}

int CameraController::idle_onLoop() {
    return 0;
}

int CameraController::idle_onLeave() {
    return 0;
}

int CameraController::Animation_onEnter() {
    const AIVariable self = GetLinkedObject();
    const AIVariable rig = object.getParent(self);
    if (rig.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("Error in CameraController, no parent find"));
        return 0;
    }
    animation.setObjectChannel(rig, S("Cam01_Intro"));
    // The rig is the camera's parent and carries it through the clip. The rig is placed first,
    // because moving it later would take the camera along; the camera then sits at the rig's
    // origin, turned half round the vertical axis.
    SetGlobalPosition(rig, {});
    SetGlobalPosition(self, {});
    object.setRotation(rig, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    object.setRotation(self, N(0.0f), N(180.0f), N(0.0f), N(0.0f));
    const AIVariable clip = GetVariable(S("nCurrentClipIndex"));
    animation.setPlaybackMode(rig, N(0.0f), N(0.0f));
    animation.setCurrentClip(rig, N(0.0f), clip);
    // Playback starts at the clip's own first keyframe, which need not be 0. The last one is
    // stored for Animation_onLoop, which compares against it to find the end.
    animation.setPlaybackKeyFrame(rig, N(0.0f), animation.getClipKeyFrameRangeMin(rig, clip));
    SetVariable(S("nCurrentAnimClipLastFrame"), animation.getClipKeyFrameRangeMax(rig, clip));
    return 0;
}

int CameraController::Animation_onLoop() {
    const AIVariable rig = object.getParent(GetLinkedObject());
    if (rig.type == AIVariable::kTypeNil) {
        return 0;
    }
    // Ends on or past the last keyframe, so a playback that steps over it
    // cannot hang the intro.
    const AIVariable kf = animation.getPlaybackKeyFrame(rig, N(0.0f));
    const AIVariable last = GetVariable(S("nCurrentAnimClipLastFrame"));
    if (!IsFiniteNumber(kf) || !IsFiniteNumber(last) || kf.GetNumber() < last.GetNumber()) {
        return 0;
    }
    peltoEventManager::sendEventToEventManager(S("CameraEndAnimation"), GetVariable(S("nPlayerId")));
    const AIVariable userId = GetVariable(S("nCutsceneCallbackUserId"));
    const AIVariable model = GetVariable(S("sCutSceneCallbackAIModel"));
    // The event manager hears about the end in any case; the user's model is told only if both a
    // user and a model were given. The callback is cleared afterwards so that it fires once.
    if (!IsNoRequest(userId) && IsSetText(model)) {
        user.sendEvent(application.getUserAt(N(static_cast<float>(OVXX::ToCount(userId)))), model,
                       S("onCameraEndAnimation"));
        setCallback(OVXX::kNil, OVXX::kNil);
        SetVariable(S("nCutsceneCallbackUserId"), N(-1.0f));
    }
    SendStateChange(S("idle"));
    return 0;
}

int CameraController::Animation_onLeave() {
    return 0;
}

int CameraController::followPath_onEnter() {
    SetVariable(S("nPathFactor"), N(0.0f));
    return 0;
}

int CameraController::followPath_onLoop() {
    const float dt = finiteOrZero(application.getLastFrameTime(), "frame time");
    // nPathSpeed is a share of the path per second, since onFollowPath has already divided the
    // speed by the length. The factor therefore runs from 0 at the start to 1 at the end, whatever
    // the path's length.
    const float factor = Number(GetVariable(S("nPathFactor"))) + dt * Number(GetVariable(S("nPathSpeed")));
    SetVariable(S("nPathFactor"), N(factor));
    const OVXX::AIResults<7> p = shape.evaluateCurve(GetVariable(S("hPathToFollow")), N(0.0f), N(factor));
    SetGlobalPosition(GetLinkedObject(), {Number(p[0]), Number(p[1]), Number(p[2])});
    if (GetVariable(S("bCutSceneConfigLookAtTarget")).IsTrue()) {
        lookAtTarget(OVXX::kNil);
    }
    if (factor > 1.0f) {
        SendStateChange(S("PlayerInput"));
        peltoEventManager::sendEventToEventManager(S("CameraEndPath"), GetVariable(S("nPlayerId")));
    }
    return 0;
}

int CameraController::followPath_onLeave() {
    // This runs when the state is left, so a ride broken off by another state change notifies the
    // callback object as well.
    const AIVariable callback = GetVariable(S("hCutSceneCallbackObject"));
    const AIVariable model = GetVariable(S("sCutSceneCallbackAIModel"));
    if (callback.IsTrue() && IsSetText(model)) {
        object.sendEvent(callback, model, S("onCameraEndPath"));
    }
    return 0;
}

int CameraController::MovingToTarget_onEnter() {
    return 0;
}

int CameraController::MovingToTarget_onLoop() {
    const AIVariable self = GetLinkedObject();
    const Vec3 p = GlobalPosition(self);
    if (GetVariable(S("bCutSceneConfigRotatingToTarget")).IsTrue()) {
        const float minHeight = Number(GetVariable(S("nCameraConfigMinHeight")));
        const float range = Number(GetVariable(S("nCameraConfigMaxHeight"))) - minHeight;
        // The bearing is measured at the world origin, from the x axis towards the z axis, between
        // -180 and 180 degrees.
        const float bearing = ToDegrees(std::atan2(p.z, p.x));
        // A zero height range counts as the lowest altitude.
        const float alt = range != 0.0f && std::isfinite(range) ? (p.y - minHeight) / range : 0.0f;
        const AIVariable aim = GetVariable(S("vRotatingToPosition"));
        const float aimBearing = ItemAt(aim, 0);
        const float aimAlt = ItemAt(aim, 1);
        // Each frame covers a share of what is left: 40 degrees at speed 0.25 give a turn of 10,
        // then 7.5 and so on. The steps shrink without ever covering the whole rest, so the orbit
        // ends once it is within 5 degrees and 0.01 of altitude.
        if (std::fabs(aimBearing - bearing) > 5.0f || std::fabs(aimAlt - alt) > 0.01f) {
            const float speed = Number(GetVariable(S("nRotationSpeed")));
            const float targetMin = Number(GetVariable(S("nCameraConfigTargetMinHeight")));
            const float th = targetMin + (Number(GetVariable(S("nCameraConfigTargetMaxHeight"))) - targetMin) *
                                             Number(GetVariable(S("nCurrentAltitudeRatio")));
            object.rotateAround(self, N(0.0f), N(th), N(0.0f), N(0.0f), N((aimBearing - bearing) * speed), N(0.0f),
                                kGlobal);
            object.lookAt(self, N(0.0f), N(th), N(0.0f), kGlobal, N(1.0f));
            // The new ratio is stored first because placeCameraAtCurrentAltitude reads it from the
            // variable. An altitude of 0.2 with an aim of 0.6 and speed 0.5 gives 0.4.
            SetVariable(S("nCurrentAltitudeRatio"), N(alt + (aimAlt - alt) * speed));
            placeCameraAtCurrentAltitude();
        } else {
            SendStateChange(S("PlayerInput"));
        }
        user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("PlayerAI"), S("onPointerForceUpdate"));
        return 0;
    }

    const bool follow = GetVariable(S("bCutSceneConfigFollowTarget")).IsTrue();
    Vec3 d;
    if (follow) {
        const Vec3 t = GlobalPosition(GetVariable(S("hLookAtTarget")));
        // The destination keeps the camera's direction from the target and shortens the distance
        // to nFollowTargetDistance at most. A camera already closer than that gets its own
        // position as destination and stays put.
        Vec3 v = {p.x - t.x, p.y - t.y, p.z - t.z};
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const float distance = Number(GetVariable(S("nFollowTargetDistance")));
        if (length > distance) {
            const Vec3 u = Normalized(v);
            v = {u.x * distance, u.y * distance, u.z * distance};
        }
        d = {t.x + v.x, t.y + v.y, t.z + v.z};
    } else {
        const AIVariable moving = GetVariable(S("vMovingToPosition"));
        d = {ItemAt(moving, 0), ItemAt(moving, 1), ItemAt(moving, 2)};
    }
    const float d2 = (p.x - d.x) * (p.x - d.x) + (p.y - d.y) * (p.y - d.y) + (p.z - d.z) * (p.z - d.z);
    lookAtTarget(GetVariable(S("nMovingToLookAtSpeed")));
    const AIVariable fov = GetVariable(S("nMovingToFoV"));
    // d2 is a squared distance, so the flight counts as arrived within about 1.41 units. The
    // remaining gap is not closed.
    if (d2 > 2.0f) {
        const AIVariable speed = GetVariable(S("nMovingToTranslationSpeed"));
        object.translateTo(self, N(d.x), N(d.y), N(d.z), kGlobal, speed);
        // The angle eases by the same speed as the position: from 60 towards 40 at 0.1 it goes to
        // 58 in the first frame. An aimed angle of 1 or less is not approached during the flight.
        if (fov.type == AIVariable::kTypeNumber && fov.GetNumber() > 1.0f) {
            const float current = Number(camera.getFieldOfView(self));
            camera.setFieldOfView(self, N(current - Number(speed) * (current - fov.GetNumber())));
        }
        return 0;
    }
    // A follow has no arrival: it sends no event and lasts until the state is changed from
    // elsewhere.
    if (follow) {
        return 0;
    }
    if (fov.type == AIVariable::kTypeNumber) {
        camera.setFieldOfView(self, fov);
    }
    SendStateChange(S("PlayerInput"));
    const AIVariable n = GetVariable(S("nPlayerId"));
    // onFaceCharacter and onTargetCharacter set this flag to choose which event reports the
    // arrival. It is cleared here so that a later flight to a plain position sends onTargetReached
    // again.
    if (GetVariable(S("bCutSceneConfigTryToReachCharacter")).IsTrue()) {
        peltoEventManager::sendEventToEventManager(S("onCharacterReached"), n);
        SetVariable(S("bCutSceneConfigTryToReachCharacter"), B(false));
    } else {
        peltoEventManager::sendEventToEventManager(S("onTargetReached"), n);
    }
    const AIVariable callback = GetVariable(S("hCutSceneCallbackObject"));
    const AIVariable model = GetVariable(S("sCutSceneCallbackAIModel"));
    if (callback.IsTrue() && IsSetText(model)) {
        object.sendEvent(callback, model, S("onCameraTargetReached"));
    }
    return 0;
}

int CameraController::MovingToTarget_onLeave() {
    SetVariable(S("bCutSceneConfigFollowTarget"), B(false));
    return 0;
}

// (hPath, bLookAtTarget, nSpeed, hCallbackObject, sCallbackAIModel)
int CameraController::onFollowPath(int argumentCount, const AIVariable* arguments) {
    const AIVariable path = Arg(argumentCount, arguments, 0);
    const AIVariable speed = Arg(argumentCount, arguments, 2);
    if (!finiteArguments("onFollowPath", {speed})) {
        return 0;
    }
    setCutSceneMode(true);
    SetVariable(S("bCutSceneConfigLookAtTarget"), B(Arg(argumentCount, arguments, 1).IsTrue()));
    setCallback(Arg(argumentCount, arguments, 3), Arg(argumentCount, arguments, 4));
    // With a nil path there is no ride, but the cut-scene mode is on and the callback is stored by
    // this point.
    if (path.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable length = object.getAIVariable(path, S("PathAI"), S("nLength"));
    if (!IsFiniteNumber(length) || !(length.GetNumber() > 0.0f)) {
        warnOnce("path length",
                 S("[CAMERA] CameraController.onFollowPath: path length must be positive, ride refused"));
        return 0;
    }
    SetVariable(S("hPathToFollow"), path);
    SetVariable(S("nPathLength"), length);
    // The length was checked to be positive because it divides here. A speed of 10 on a path of
    // length 50 gives 0.2 per second, a ride of 5 s.
    SetVariable(S("nPathSpeed"), N(Number(speed) / length.GetNumber()));
    SendStateChange(S("followPath"));
    return 0;
}

// (nRotationSpeed)
int CameraController::onSpinCamera(int argumentCount, const AIVariable* arguments) {
    const AIVariable speed = Arg(argumentCount, arguments, 0);
    if (orbitRequestIgnored() || !finiteArguments("onSpinCamera", {speed})) {
        return 0;
    }
    const Vec3 p = GlobalPosition(GetLinkedObject());
    const float a = ToDegrees(std::atan2(p.z, p.x));
    // Picks the opposite bearing within -180 to 180, the range in which MovingToTarget_onLoop
    // measures: 30 becomes -150 and -30 becomes 150. The altitude ratio is passed on unchanged.
    startOrbit(a < 0.0f ? a + 180.0f : a - 180.0f, Number(GetVariable(S("nCurrentAltitudeRatio"))), speed);
    return 0;
}

// (nX, nY, nZ, nTargetX, nTargetY, nTargetZ)
int CameraController::onInstantMove(int argumentCount, const AIVariable* arguments) {
    const AIVariable x = Arg(argumentCount, arguments, 0);
    const AIVariable y = Arg(argumentCount, arguments, 1);
    const AIVariable z = Arg(argumentCount, arguments, 2);
    const AIVariable tx = Arg(argumentCount, arguments, 3);
    const AIVariable ty = Arg(argumentCount, arguments, 4);
    const AIVariable tz = Arg(argumentCount, arguments, 5);
    if (!finiteArguments("onInstantMove", {x, y, z, tx, ty, tz})) {
        return 0;
    }
    // The cut-scene mode comes first because it saves the player's view, and that must include the
    // target's position from before the move below.
    setCutSceneMode(true);
    SetGlobalPosition(GetLinkedObject(), {Number(x), Number(y), Number(z)});
    if (tx.IsTrue() && ty.IsTrue() && tz.IsTrue()) {
        SetGlobalPosition(GetVariable(S("hLookAtTarget")), {Number(tx), Number(ty), Number(tz)});
    }
    clearCameraEffects();
    lookAtTarget(N(1.0f));
    return 0;
}

// (nTranslationSpeed, nLookAtSpeed, hCallbackObject, sCallbackAIModel)
int CameraController::onMoveToTower(int argumentCount, const AIVariable* arguments) {
    clearCameraEffects();
    resetLookAtTargetPosition();
    setCallback(Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3));
    // setCutSceneMode fills this slot when a scripted view begins, so the camera flies back to
    // where the player left it. Only the camera's position is taken from the save; the target has
    // already gone to its rest point.
    const AIVariable index = N(static_cast<float>(OVXX::ToCount(GetVariable(S("nCameraSaveTowerIndex")))));
    const OVXX::AIResults<OVXX::kMaxRangeResults> c =
        table.getRangeAt(GetVariable(S("tSavedCameraPosition")), index, N(3.0f));
    startFly(Number(c[0]), Number(c[1]), Number(c[2]), Arg(argumentCount, arguments, 0),
             Arg(argumentCount, arguments, 1), GetVariable(S("nCameraFoVBase")));
    return 0;
}

// (nX, nY, nZ, nTargetX, nTargetY, nTargetZ, nTranslationSpeed, nLookAtSpeed, nFoV, hCallbackObject,
// sCallbackAIModel)
int CameraController::onMoveToTarget(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("[CAMERA] onMoveToTarget!"));
    const AIVariable x = Arg(argumentCount, arguments, 0);
    const AIVariable y = Arg(argumentCount, arguments, 1);
    const AIVariable z = Arg(argumentCount, arguments, 2);
    const AIVariable tx = Arg(argumentCount, arguments, 3);
    const AIVariable ty = Arg(argumentCount, arguments, 4);
    const AIVariable tz = Arg(argumentCount, arguments, 5);
    const AIVariable fov = Arg(argumentCount, arguments, 8);
    if (!finiteArguments("onMoveToTarget", {x, y, z, tx, ty, tz, fov})) {
        return 0;
    }
    // Saves the player's view before the look-at target is moved below; the other order would
    // store the scripted target as the one to come back to.
    setCutSceneMode(true);
    clearCameraEffects();
    SetGlobalPosition(GetVariable(S("hLookAtTarget")), {Number(tx), Number(ty), Number(tz)});
    setCallback(Arg(argumentCount, arguments, 9), Arg(argumentCount, arguments, 10));
    startFly(Number(x), Number(y), Number(z), Arg(argumentCount, arguments, 6), Arg(argumentCount, arguments, 7), fov);
    return 0;
}

// (hCharacter, nDistance, nAngle, nTranslationSpeed, nLookAtSpeed)
int CameraController::onFaceCharacter(int argumentCount, const AIVariable* arguments) {
    const AIVariable character = Arg(argumentCount, arguments, 0);
    if (character.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("[CAMERA] CameraController.onFaceCharacter: try to face a nil character."));
        return 0;
    }
    const AIVariable distance = Arg(argumentCount, arguments, 1);
    const AIVariable angle = Arg(argumentCount, arguments, 2);
    if (!finiteArguments("onFaceCharacter", {distance, angle})) {
        return 0;
    }
    const float d = Number(distance);
    const Vec3 z = Axis(object.getZAxis(character, kGlobal));
    const Vec3 c = GlobalPosition(character);
    SetGlobalPosition(GetVariable(S("hLookAtTarget")), c);
    // The destination lies on the character's negative z side. The height is d * sin(angle) in
    // world coordinates, without the character's own height: distance 10 and angle 30 give y = 5.
    // The horizontal distance stays 10 whatever the angle.
    startFly(c.x - d * z.x, d * std::sin(Number(angle) * kDegrees), c.z - d * z.z, Arg(argumentCount, arguments, 3),
             Arg(argumentCount, arguments, 4), GetVariable(S("nCameraFoVBase")));
    SetVariable(S("bCutSceneConfigTryToReachCharacter"), B(true));
    return 0;
}

// (bEnable)
int CameraController::onEnableCutScene(int argumentCount, const AIVariable* arguments) {
    setCutSceneMode(Arg(argumentCount, arguments, 0).IsTrue());
    return 0;
}

// (nBearing, nHeight, nRotationSpeed), bearing and height in [-1, 1]
int CameraController::onRotateToTarget(int argumentCount, const AIVariable* arguments) {
    const AIVariable bearing = Arg(argumentCount, arguments, 0);
    const AIVariable height = Arg(argumentCount, arguments, 1);
    const AIVariable speed = Arg(argumentCount, arguments, 2);
    if (orbitRequestIgnored() || !finiteArguments("onRotateToTarget", {bearing, height, speed})) {
        return 0;
    }
    // Values outside the range are clamped, then scaled to what startOrbit takes: a bearing of 0.5
    // becomes 90 degrees, and a height of 0 becomes an altitude ratio of 0.5, halfway up.
    const float b = Clamp(Number(bearing), -1.0f, 1.0f);
    const float h = Clamp(Number(height), -1.0f, 1.0f);
    startOrbit(b * 180.0f, (h + 1.0f) * 0.5f, speed);
    return 0;
}

// (nClipIndex, nCallbackUserId, sCallbackAIModel)
int CameraController::onStartAnimation(int argumentCount, const AIVariable* arguments) {
    const AIVariable userId = Arg(argumentCount, arguments, 1);
    const AIVariable model = Arg(argumentCount, arguments, 2);
    // -1 stands for no user, so a missing or non-finite ID makes Animation_onLoop skip the user
    // callback.
    SetVariable(S("nCutsceneCallbackUserId"), IsFiniteNumber(userId) ? userId : N(-1.0f));
    SetVariable(S("sCutSceneCallbackAIModel"), model.type == AIVariable::kTypeString ? model : S(""));
    SetVariable(S("nCurrentClipIndex"), Arg(argumentCount, arguments, 0));
    SendStateChange(S("Animation"));
    return 0;
}

// (hCharacter, nDistance, nHorizontalAngle, nVerticalAngle, nTranslationSpeed, nLookAtSpeed)
int CameraController::onTargetCharacter(int argumentCount, const AIVariable* arguments) {
    const AIVariable character = Arg(argumentCount, arguments, 0);
    if (character.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("[CAMERA] CameraController.onTargetCharacter: try to face a nil character."));
        return 0;
    }
    const AIVariable distance = Arg(argumentCount, arguments, 1);
    const AIVariable horizontal = Arg(argumentCount, arguments, 2);
    const AIVariable vertical = Arg(argumentCount, arguments, 3);
    if (!finiteArguments("onTargetCharacter", {distance, horizontal, vertical})) {
        return 0;
    }
    const float d = Number(distance);
    const float h = Number(horizontal) * kDegrees;
    // The direction is built in the character's own axes and then turned into world axes. A
    // horizontal angle of 0 gives the negative z side, as in onFaceCharacter, and 90 gives the
    // negative x side.
    const Vec3 dir =
        Axis(object.transformVector(character, N(-std::sin(h)), N(0.0f), N(-std::cos(h)), kLocal, kGlobal));
    const Vec3 c = GlobalPosition(character);
    SetGlobalPosition(GetVariable(S("hLookAtTarget")), c);
    startFly(c.x + d * dir.x, d * std::sin(Number(vertical) * kDegrees), c.z + d * dir.z,
             Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5), GetVariable(S("nCameraFoVBase")));
    SetVariable(S("bCutSceneConfigTryToReachCharacter"), B(true));
    return 0;
}

// (nX, nY, nZ)
int CameraController::onSetTargetPosition(int argumentCount, const AIVariable* arguments) {
    const AIVariable x = Arg(argumentCount, arguments, 0);
    const AIVariable y = Arg(argumentCount, arguments, 1);
    const AIVariable z = Arg(argumentCount, arguments, 2);
    if (!finiteArguments("onSetTargetPosition", {x, y, z})) {
        return 0;
    }
    setCutSceneMode(true);
    SetGlobalPosition(GetVariable(S("hLookAtTarget")), {Number(x), Number(y), Number(z)});
    lookAtTarget(N(1.0f));
    return 0;
}

// (ignored, nTranslationSpeed, nLookAtSpeed)
int CameraController::onCameraFollowTarget(int argumentCount, const AIVariable* arguments) {
    setCutSceneMode(true);
    // The fields are set one by one here because startFly would clear the follow flag. No
    // destination is stored either, since the loop works it out from the target each frame.
    SetVariable(S("bCutSceneConfigFollowTarget"), B(true));
    // A follow is a fly move, whatever the last move was.
    SetVariable(S("bCutSceneConfigRotatingToTarget"), B(false));
    SetVariable(S("nMovingToTranslationSpeed"), Arg(argumentCount, arguments, 1));
    SetVariable(S("nMovingToLookAtSpeed"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nMovingToFoV"), GetVariable(S("nCameraFoVBase")));
    SendStateChange(S("MovingToTarget"));
    return 0;
}

int CameraController::onInstantMoveToTower(int, const AIVariable*) {
    restoreTowerView();
    // The restored view brings back the saved target position as well. The target is moved to its
    // rest point after that, so the camera has to look at it once more.
    resetLookAtTargetPosition();
    lookAtTarget(N(1.0f));
    SendStateChange(S("PlayerInput"));
    clearCameraEffects();
    return 0;
}

// (hPath, nSpeed)
int CameraController::onCameraTargetFollowPath(int argumentCount, const AIVariable* arguments) {
    setCutSceneMode(true);
    // The ride is carried out by the look-at target's own model; the camera itself changes no
    // state here.
    object.sendEvent(GetVariable(S("hLookAtTarget")), S("CameraTargetAI"), S("onFollowPath"),
                     Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1));
    return 0;
}

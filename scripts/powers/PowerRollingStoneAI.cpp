// PowerRollingStoneAI: the iron ball's launcher, fall direction, impact
// and kill reports.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerRollingStoneAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/IronBallPaths.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerRollingStoneAI;

// Model names that the stone, impact and crater events are addressed to. They must match the
// models carried by the objects that onInit creates.
constexpr const char* kModel = "PowerRollingStoneAI";
constexpr const char* kStone = "PowerRollingStone_StoneAI";
constexpr const char* kImpact = "PowerRollingStone_SensorImpact";
constexpr const char* kCrater = "ObjectFadeAI";
// The key of the light effect and of the shake's end. running_onEnter and running_onLeave must use
// the same one, or the light effect would stay on.
constexpr const char* kEffect = "RollingStone";
constexpr const char* kNoPath = "[POWERS] PowerRollingStone: did not find a path on the tower";
// How long a launch without a path runs.
constexpr float kNoPathRun = 0.5f;
// Counted from the impact, not from the launch.
constexpr float kCraterFadeDelay = 5.0f;

// Plain floats for the vector steps, so values are wrapped as AIVariable just at the engine calls.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 Of(const OVXX::AIResults<3>& r) {
    return {Number(r[0]), Number(r[1]), Number(r[2])};
}

// The order of the arguments matters: swapping them flips the result, and with it the side the
// stone leans to in computeStoneFallingDirection.
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return Of(math.vectorCrossProduct(N(a.x), N(a.y), N(a.z), N(b.x), N(b.y), N(b.z)));
}

Vec3 Normalize(float x, float y, float z) {
    return Of(math.vectorNormalize(N(x), N(y), N(z)));
}

// A vector variable rewritten: emptied, then x, y and z appended.
void WriteVector(const AIVariable& t, float x, float y, float z) {
    // The table itself is kept and refilled, so the variable goes on holding the same one. Without
    // emptying it first, the new values would land behind the old and readers of entries 0 to 2
    // would see the last launch.
    table.empty(t);
    table.add(t, N(x));
    table.add(t, N(y));
    table.add(t, N(z));
}

// Strict on purpose of type: nil or a number is false, so a launch without the auto aim argument
// counts as aimed by the player.
bool IsTrue(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && value.GetBoolean();
}

// The surface under a ray, 0 for a miss.
float Surface(const OVXX::AIResults<9>& hit) {
    // Result 0 is nil when nothing was hit, and result 2 is then not read. The 0 returned for a
    // miss falls below 1, so onLaunchPower treats it like a hit on the ground.
    return hit[0].type == AIVariable::kTypeNil ? 0.0f : Number(hit[2]);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // "running" has no work per frame. It ends through onStopRollingStone, onRunTimeout or
    // onReset, so each launch needs one of these to arrive.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // onRunTimeout is listed because the model posts it to itself by name; the others are sent
    // from outside.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onImpact", &OVXX::Thunk<M, &M::onImpact>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onKillAnUrn", &OVXX::Thunk<M, &M::onKillAnUrn>},
        {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onSetPowerRatio", &OVXX::Thunk<M, &M::onSetPowerRatio>},
        {"onStopRollingStone", &OVXX::Thunk<M, &M::onStopRollingStone>},
        {"onAddCharacterKilled", &OVXX::Thunk<M, &M::onAddCharacterKilled>},
        {"onComputeTowerDependance", &OVXX::Thunk<M, &M::onComputeTowerDependance>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // These names must match the strings used in the methods. nPowerCount numbers the launches,
    // while nRunToken marks which posted timeouts still count; a reset changes the token but not
    // the launch number.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hTower", kObject},
                                                              {"hCrater", kObject},
                                                              {"hImpact", kObject},
                                                              {"nNbPath", kNumber},
                                                              {"tPathTab", kTable},
                                                              {"nArcaneID", kNumber},
                                                              {"nRunToken", kNumber},
                                                              {"sPowerName", kString},
                                                              {"nNbPathStep", kNumber},
                                                              {"nPowerCount", kNumber},
                                                              {"tPathAborted", kTable},
                                                              {"hHittedObject", kObject},
                                                              {"hLightManager", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"hRollingStone", kObject},
                                                              {"sStoneModelName", kString},
                                                              {"vCursorPosition", kTable},
                                                              {"nCurrentQTERatio", kNumber},
                                                              {"sCraterModelName", kString},
                                                              {"sImpactModelName", kString},
                                                              {"sPathModelPrefix", kString},
                                                              {"nCraterTimeToFade", kNumber},
                                                              {"nMinimumBlockState", kNumber},
                                                              {"nNbCharacterKilled", kNumber},
                                                              {"tGroundPathFactors", kTable},
                                                              {"nAngleFromHorizontal", kNumber},
                                                              {"nCraterFadeStartTime", kNumber},
                                                              {"vStoneFallingDirection", kTable},
                                                              {"vNormalSelectedPosition", kTable},
                                                              {"nCamFxSpringMoveFadeTime", kNumber},
                                                              {"nCamFxRandomShakeFadeTime", kNumber},
                                                              {"nCamFxSpringMoveAmplitude", kNumber},
                                                              {"nCamFxSpringMoveFrequency", kNumber},
                                                              {"nCamFxRandomShakeAmplitude", kNumber},
                                                              {"nCamFxRandomShakeFrequency", kNumber},
                                                              {"nCamFxSpringMoveAmortizement", kNumber},
                                                              {"nCamFxRandomShakeAmortizement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerRollingStoneAI)

// [SECTION] Model functions

AIVariable M::camera() {
    // Found through the manager's player on each call, so hPowerManager must be set first.
    // onInitPower does that, and the launch and impact code depend on it.
    const AIVariable n = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable scene = OVXX::user.getScene(OVXX::application.getUserAt(n));
    return OVXX::scene.getTaggedObject(scene, AIVariable::Concat(S("Camera_Player"), n));
}

AIVariable M::tower() {
    // Searches by tag in this object's own scene. onInit needs this direct lookup because hTower
    // is not filled until onInitPower.
    return OVXX::scene.getTaggedObject(object.getScene(GetLinkedObject()), S("TowerManager"));
}

OVXX::AIResults<3> M::computeStoneFallingDirection(float nX, float nY, float nZ, float nDirX, float nDirY,
                                                   bool bTowardTower) {
    // Turns a drag on the screen into the direction the stone falls in. The drag becomes a level
    // heading d, straight down is tilted about an axis across d, and the result is bent along the
    // tower if the way down is blocked. The direction is both stored and returned.
    const AIVariable self = GetLinkedObject();
    const AIVariable hUser = peltoTools::getPlayer(power_common::ManagerPlayerId(GetVariable(S("hPowerManager"))));
    const Vec3 cam = Of(object.getTranslation(OVXX::user.getActiveCamera(hUser), N(0)));
    // The view is taken to run from the camera to the scene's origin, where the tower's axis
    // stands.
    const Vec3 f = Normalize(-cam.x, -cam.y, -cam.z);
    const Vec3 flat = {f.x, 0.0f, f.z};
    const Vec3 r = Cross(flat, {0.0f, 1.0f, 0.0f});
    const Vec3 g = Normalize(nDirX, nDirY, 0.0f);
    // Sideways drag moves along r and upward drag along flat, away from the camera. With the
    // camera at (0, 0, 10), flat is (0, 0, -1) and r is (1, 0, 0), so a drag of (1, 0) heads for
    // (1, 0, 0) and one of (0, 1) for (0, 0, -1).
    Vec3 d = {r.x * g.x + flat.x * g.y, 0.0f, r.z * g.x + flat.z * g.y};
    // Auto aim has no drag to go by, so the heading runs from the point to the tower's axis
    // instead.
    if (bTowardTower) {
        d = Normalize(-nX, 0.0f, -nZ);
    }
    const Vec3 a = Cross(d, {0.0f, 1.0f, 0.0f});
    // This object serves as the tool for the rotation. Without the reset, the tilt of the last
    // launch would add to this one.
    object.resetRotation(self, 0);
    object.rotateAxisAngle(self, N(a.x), N(a.y), N(a.z), GetVariable(S("nAngleFromHorizontal")), 0);
    // The tilt is applied to straight down, so an angle of 0 would make the stone fall vertically.
    Vec3 v = Of(object.transformVector(self, N(0), N(-1), N(0), 2, 0));
    // Looks back up the fall line from just above the target, over a length of 200, to see whether
    // the tower stands in the stone's way.
    const OVXX::AIResults<9> hit = OVXX::scene.castRayCollidersEx(object.getScene(self), N(nX), N(nY + 0.1f), N(nZ),
                                                                  N(-v.x), N(-v.y), N(-v.z), N(200));
    if (hit[0].type != AIVariable::kTypeNil && hit[2] == 1.0f) {
        // The fall line crosses the tower: fall parallel to its face.
        const Vec3 p = Normalize(-nX, 0.0f, -nZ);
        // The double cross product takes out the part of v that points at the axis and keeps the
        // rest. With p = (-1, 0, 0) and v = (-0.5, -0.87, 0) it leaves (0, -0.87, 0). The result
        // is not brought back to length 1.
        v = Cross(p, Cross(v, p));
    }
    WriteVector(GetVariable(S("vStoneFallingDirection")), v.x, v.y, v.z);
    // This is the point as aimed. onLaunchPower replaces it with the path's point when one is
    // found, so this method has to run before that lookup.
    WriteVector(GetVariable(S("vCursorPosition")), nX, nY, nZ);
    OVXX::AIResults<3> result;
    result[0] = N(v.x);
    result[1] = N(v.y);
    result[2] = N(v.z);
    return result;
}

void M::loadIronBallPaths() {
    // The helper fills both tables and returns the number of paths. FindPathOnTower and
    // computeTowerDependance are given that number, so loading must come before either.
    const AIVariable self = GetLinkedObject();
    const int n = iron_ball_paths::LoadIronBallPaths(tower(), object.getScene(self), GetVariable(S("tPathTab")),
                                                     GetVariable(S("tGroundPathFactors")));
    SetVariable(S("nNbPath"), N(static_cast<float>(n)));
}

void M::computeTowerDependance() {
    // Works on the paths that onInit loaded and passes the tower as it is found now, not the
    // stored hTower.
    iron_ball_paths::ComputeTowerDependance(tower(), object.getScene(GetLinkedObject()), GetVariable(S("tPathTab")),
                                            Number(GetVariable(S("nNbPath"))), Number(GetVariable(S("nNbPathStep"))));
}

// [SECTION] States

int M::idle_onEnter() {
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

int M::running_onEnter() {
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onAddEffect"), S(kEffect));
    return 0;
}

int M::running_onLoop() {
    return 0;
}

int M::running_onLeave() {
    // Every way out of "running" comes through here, so the manager hears of the end whether the
    // stone stopped, no path was found or a reset came in between.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nPowerCount")));
    object.sendEvent(camera(), S("CameraController"), S("onRandomShakeFinish"), S(kEffect));
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onStopEffect"), S(kEffect));
    // Kills are counted for one run, so the next launch starts again from 0.
    SetVariable(S("nNbCharacterKilled"), N(0));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    // The stone, the impact and the crater are created once and reused by all launches. The crater
    // stays hidden until onImpact places it.
    const AIVariable self = GetLinkedObject();
    const AIVariable scene = object.getScene(self);
    const AIVariable stone = peltoResource::createObjectWithAlias(scene, GetVariable(S("sStoneModelName")));
    const AIVariable impact = peltoResource::createObjectWithAlias(scene, GetVariable(S("sImpactModelName")));
    const AIVariable crater = peltoResource::createObjectWithAlias(scene, GetVariable(S("sCraterModelName")));
    // Gives the stone its link to this object before any event is sent to it.
    object.setAIVariable(stone, S(kStone), S("hPower"), self);
    SetVariable(S("hRollingStone"), stone);
    SetVariable(S("hImpact"), impact);
    SetVariable(S("hCrater"), crater);
    object.setVisible(crater, B(false));
    // The object is found under the tag "SceneManager", while the events sent to it address its
    // LightManager model.
    SetVariable(S("hLightManager"), OVXX::scene.getTaggedObject(scene, S("SceneManager")));
    // Loaded a single time; onReset does not repeat it. The tower must therefore already be in the
    // scene.
    loadIronBallPaths();
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyMin, nEnergyMax)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    // Keeps the name, the manager and the arcane's ID, and passes the energy limits straight to
    // the stone without storing them. The manager has to be stored before a launch, since the
    // player and the camera are found through it.
    const AIVariable sPowerName = SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable hPowerManager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    const AIVariable nArcaneID = SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    const AIVariable n = power_common::ManagerPlayerId(hPowerManager);
    object.sendEvent(GetVariable(S("hRollingStone")), S(kStone), S("onInitStone"), n, nArcaneID, hPowerManager,
                     Arg(argumentCount, arguments, 5), Arg(argumentCount, arguments, 6));
    object.sendEvent(GetVariable(S("hImpact")), S(kImpact), S("onInitPower"), hPowerManager, sPowerName);
    SetVariable(S("hTower"), tower());
    return 0;
}

// (nX, nY, nZ, nDirX, nDirY, bUltiAutoAiming)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    // Decides between two kinds of launch. On the ground the stone crashes where it lands; on any
    // other surface it needs a path down the tower. Both enter "running", even when no path is
    // found.
    const AIVariable self = GetLinkedObject();
    const float x = Number(Arg(argumentCount, arguments, 0));
    const float y = Number(Arg(argumentCount, arguments, 1));
    const float z = Number(Arg(argumentCount, arguments, 2));
    const bool autoAim = IsTrue(Arg(argumentCount, arguments, 5));
    const AIVariable count = SetVariable(S("nPowerCount"), N(Number(GetVariable(S("nPowerCount"))) + 1.0f));
    // Cleared so the ratio of the last launch does not reach this one's impact if onSetPowerRatio
    // never comes.
    SetVariable(S("nCurrentQTERatio"), N(0));
    // The new token voids a timeout that an earlier launch may have left pending; it could
    // otherwise end this run early.
    const AIVariable run = power_common::NextRunToken(*this);
    const AIVariable hUser = peltoTools::getPlayer(power_common::ManagerPlayerId(GetVariable(S("hPowerManager"))));
    float hitId = Number(OVXX::user.getAIVariable(hUser, S("PlayerAI"), S("nObjectHitID")));
    // The cursor says nothing about an automatically chosen point, so the surface is read by a ray
    // straight down, from 0.5 above the point and over a length of 100.
    if (autoAim) {
        hitId = Surface(
            OVXX::scene.castRayCollidersEx(object.getScene(self), N(x), N(y + 0.5f), N(z), N(0), N(-1), N(0), N(100)));
    }
    // Surface 0, which a missed ray also gives, means a crash; 1 and above go looking for a path.
    const bool willCrash = hitId < 1.0f;
    SetVariable(S("hHittedObject"), OVXX::user.getAIVariable(hUser, S("PlayerAI"), S("hLastHitObject")));
    const OVXX::AIResults<3> v = computeStoneFallingDirection(x, y, z, Number(Arg(argumentCount, arguments, 3)),
                                                              Number(Arg(argumentCount, arguments, 4)), autoAim);
    AIVariable hPath = OVXX::kNil;
    AIVariable factor = OVXX::kNil;
    AIVariable ground = OVXX::kNil;
    // Stays true for a crash, which needs no path and must still launch the stone.
    bool found = true;
    if (willCrash) {
        const AIVariable normal = OVXX::user.getAIVariable(hUser, S("PlayerAI"), S("vObjectHitNormal"));
        // Without the cursor's normal the crater lies flat.
        const bool given = normal.type == AIVariable::kTypeHandle;
        WriteVector(GetVariable(S("vNormalSelectedPosition")), given ? NumberAt(normal, 0) : 0.0f,
                    given ? NumberAt(normal, 1) : 1.0f, given ? NumberAt(normal, 2) : 0.0f);
    } else {
        const iron_ball_paths::Found path = iron_ball_paths::FindPathOnTower(
            GetVariable(S("hTower")), GetVariable(S("tPathTab")), GetVariable(S("tGroundPathFactors")),
            Number(GetVariable(S("nNbPath"))), Number(GetVariable(S("nNbPathStep"))),
            Number(GetVariable(S("nMinimumBlockState"))), object.getScene(self), x, y, z);
        found = path.found;
        if (found) {
            // The stored point moves onto the path, while the stone is still sent the aimed x, y
            // and z together with the path.
            WriteVector(GetVariable(S("vCursorPosition")), path.point[0], path.point[1], path.point[2]);
            WriteVector(GetVariable(S("vNormalSelectedPosition")), path.normal[0], path.normal[1], path.normal[2]);
            hPath = path.hPath;
            factor = N(path.factor);
            ground = N(path.groundFactor);
        }
    }
    if (found) {
        // For a crash the path and both factors are still nil, and willCrash tells the stone so.
        object.sendEventImmediate(GetVariable(S("hRollingStone")), S(kStone), S("onLaunch"), count, B(willCrash), N(x),
                                  N(y), N(z), v[0], v[1], v[2], hPath, factor, ground, camera());
    } else {
        OVXX::log.warning(S(kNoPath));
        // The stone was not launched and so will not report a stop. This timer ends the run in its
        // place after half a second, and the manager still gets its onEndPower.
        PostEvent(N(kNoPathRun), S("onRunTimeout"), run, S("idle"));
    }
    // One crater serves all launches, so it is put back before the new stone lands.
    object.sendEvent(GetVariable(S("hCrater")), S(kCrater), S("onReset"));
    SendStateChange(S("running"));
    return 0;
}

// (nRatio)
int M::onSetPowerRatio(int argumentCount, const AIVariable* arguments) {
    // The stone gets the ratio at once; the copy kept here is what onImpact later hands to the
    // impact.
    const AIVariable ratio = Arg(argumentCount, arguments, 0);
    object.sendEvent(GetVariable(S("hRollingStone")), S(kStone), S("onSetPowerRatio"), ratio);
    SetVariable(S("nCurrentQTERatio"), N(Number(ratio)));
    return 0;
}

// (hStone, nDirX, nDirY, nDirZ)
int M::onImpact(int argumentCount, const AIVariable* arguments) {
    // Shakes the camera, starts the impact and lays the crater, all from the stone's position and
    // the direction it struck in.
    const AIVariable self = GetLinkedObject();
    const AIVariable hStone = Arg(argumentCount, arguments, 0);
    const float dx = Number(Arg(argumentCount, arguments, 1));
    const float dy = Number(Arg(argumentCount, arguments, 2));
    const float dz = Number(Arg(argumentCount, arguments, 3));
    const Vec3 d = Normalize(dx, dy, dz);
    // The direction is brought to length 1 first, so the strength of the push is the amplitude
    // alone.
    const Vec3 s = Of(math.vectorScale(N(d.x), N(d.y), N(d.z), GetVariable(S("nCamFxSpringMoveAmplitude"))));
    const AIVariable cam = camera();
    object.sendEvent(cam, S("CameraController"), S("onAddAmortizedCameraMovement"), N(s.x), N(s.y), N(s.z),
                     GetVariable(S("nCamFxSpringMoveFrequency")), GetVariable(S("nCamFxSpringMoveFadeTime")),
                     GetVariable(S("nCamFxSpringMoveAmortizement")));
    object.sendEvent(cam, S("CameraController"), S("onAddAmortizedRandomShake"),
                     GetVariable(S("nCamFxRandomShakeAmplitude")), GetVariable(S("nCamFxRandomShakeFrequency")),
                     GetVariable(S("nCamFxRandomShakeFadeTime")), GetVariable(S("nCamFxRandomShakeAmortizement")));
    const Vec3 p = Of(object.getTranslation(hStone, N(0)));
    const float r = Number(object.getAIVariable(hStone, S(kStone), S("nSphereRadius")));
    // Moves from the stone's centre to its surface along the strike. A stone at (2, 5, 0) with a
    // radius of 1.5 and a direction of (0, -1, 0) touches at (2, 3.5, 0). The direction is used as
    // received here, so the point is right for a vector of length 1.
    const Vec3 i = {p.x + r * dx, p.y + r * dy, p.z + r * dz};
    object.sendEvent(GetVariable(S("hImpact")), S(kImpact), S("onLaunch"), hStone, N(i.x), N(i.y), N(i.z), N(dx), N(dy),
                     N(dz), GetVariable(S("nArcaneID")), GetVariable(S("nPowerCount")),
                     GetVariable(S("nCurrentQTERatio")), self);
    const AIVariable crater = GetVariable(S("hCrater"));
    // Placed before it is shown, so the crater does not appear for a moment at its last spot.
    object.setTranslation(crater, N(i.x), N(i.y), N(i.z), 0);
    object.sendEvent(crater, S(kCrater), S("onSetVisible"), B(true));
    object.postEvent(crater, N(kCraterFadeDelay), S(kCrater), S("onStartFading"));
    const AIVariable normal = GetVariable(S("vNormalSelectedPosition"));
    const Vec3 up = {NumberAt(normal, 0), NumberAt(normal, 1), NumberAt(normal, 2)};
    // The cross product gives a direction lying in the surface, so the crater looks along the
    // ground with the normal as its up. On flat ground at (4, 0, 0) with up (0, 1, 0), t is (0, 0,
    // 1) and the target (4, 0, 1).
    const Vec3 t = Cross(up, Normalize(-i.x, -i.y, -i.z));
    object.lookAtWithUp(crater, N(i.x + t.x), N(i.y + t.y), N(i.z + t.z), N(up.x), N(up.y), N(up.z), 0, N(1));
    return 0;
}

// (hStone)
int M::onStopRollingStone(int, const AIVariable*) {
    // The normal end of a run, reported by the stone; running_onLeave then does the rest.
    SendStateChange(S("idle"));
    return 0;
}

// (nCount)
int M::onAddCharacterKilled(int argumentCount, const AIVariable* arguments) {
    // Sends the total of the run, not the step: reports of 2 and then 3 send 2 and then 5. The
    // first user of the application gets it, whichever player launched the stone.
    const AIVariable total = SetVariable(S("nNbCharacterKilled"), N(Number(GetVariable(S("nNbCharacterKilled"))) +
                                                                    Number(Arg(argumentCount, arguments, 0))));
    OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("AchievementsAI"), S("onUpdateRealValue"),
                         korvaConstants::kTrophyIronBall, korvaConstants::kPowerRollingStone, total);
    return 0;
}

int M::onKillAnUrn(int, const AIVariable*) {
    // The power's name tells the manager which power is to be cursed.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onCursePower"),
                     GetVariable(S("sPowerName")));
    return 0;
}

int M::onComputeTowerDependance(int, const AIVariable*) {
    computeTowerDependance();
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    // Only the timeout of the current run may change the state. If a launch posts its timeout and
    // a reset follows, the token has moved on and the late event does nothing.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Taken first, so a timeout still on its way can no longer act. If the power was running, the
    // change to "idle" also reports the end of the launch to the manager.
    power_common::NextRunToken(*this);
    SendStateChange(S("idle"));
    object.sendEvent(GetVariable(S("hRollingStone")), S(kStone), S("onReset"));
    object.sendEvent(GetVariable(S("hImpact")), S(kImpact), S("onReset"));
    object.setVisible(GetVariable(S("hCrater")), B(false));
    // running_onLeave clears this as well, but a reset while idle does not pass through it.
    SetVariable(S("nNbCharacterKilled"), N(0));
    // The tower is looked up again because the stored one is what the next path search will use.
    SetVariable(S("hTower"), tower());
    return 0;
}

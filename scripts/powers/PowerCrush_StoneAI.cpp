// PowerCrush_StoneAI: a crush stone's fall, burst and fade.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerCrush_StoneAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::dynamics;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sfx;
using OVXX::shape;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerCrush_StoneAI;

// The state checks in onSensorCollisionBegin and onMakeInvisible look this model up by kModel, and
// the events to hPower are addressed to kPower, so both strings have to match the models'
// registered names.
constexpr const char* kModel = "PowerCrush_StoneAI";
constexpr const char* kPower = "PowerCrushAI";
constexpr float kFallSound = 4.0f;
constexpr float kBurstSound = 5.0f;
// A replacement, not a lower limit: it stands in for an nVelocity that is zero, negative or not
// finite, with which a stone might never arrive. A valid 0.05 is used as it is.
constexpr float kSlowestFall = 0.1f;
// Share of the victim's height the stone bursts at, and the height above a
// bare point.
constexpr float kTopShare = 0.8f;
// Only the resting height of the burst. The fall itself runs until the stone is below the point:
// with the point at y 2, a stone that reaches 1.9 is put back at 2.5.
constexpr float kBarePointHeight = 0.5f;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Reads in space 0, the one falling_onLoop and onLaunch write the stone's translation in, so the
// results can be mixed. The pieces are stored and restored in space 1 instead.
Vec3 Position(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(0));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

// Items 0-2 of a three-item vector table; any other table is rebuilt.
void WriteVector(const AIVariable& t, float x, float y, float z) {
    // The table is changed in place, so callers pass what GetVariable returned and do not set the
    // variable again. An empty table leaves with three items, and the next call takes this short
    // path.
    if (power_common::TableSize(t) == 3) {
        power_common::SetVector(t, x, y, z);
        return;
    }
    table.empty(t);
    table.add(t, N(x));
    table.add(t, N(y));
    table.add(t, N(z));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // A launch runs falling, exploding, fading and idle in that order; onReset asks for idle from
    // whatever state the stone is in. State changes and state checks use these names as strings,
    // so a rename has to reach them too. The entry with the empty name ends the list.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"fading", &OVXX::Thunk<M, &M::fading_onEnter>, &OVXX::Thunk<M, &M::fading_onLoop>,
         &OVXX::Thunk<M, &M::fading_onLeave>},
        {"falling", &OVXX::Thunk<M, &M::falling_onEnter>, &OVXX::Thunk<M, &M::falling_onLoop>,
         &OVXX::Thunk<M, &M::falling_onLeave>},
        {"exploding", &OVXX::Thunk<M, &M::exploding_onEnter>, &OVXX::Thunk<M, &M::exploding_onLoop>,
         &OVXX::Thunk<M, &M::exploding_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // onRunTimeout, onMakeInvisible and onEnableCollision are events the stone posts to itself,
    // with the run token as first argument. The names are repeated as strings in the PostEvent
    // calls.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onLaunch", &OVXX::Thunk<M, &M::onLaunch>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
        {"onMakeInvisible", &OVXX::Thunk<M, &M::onMakeInvisible>},
        {"onEnableCollision", &OVXX::Thunk<M, &M::onEnableCollision>},
        {"onSensorCollisionBegin", &OVXX::Thunk<M, &M::onSensorCollisionBegin>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // tBrokenPieces, tPiecesInitialPlaces and tPiecesInitialOrientation are filled once in onInit
    // and belong together by index. hTarget, nTargetSensorID, nTargetTopY, vTargetedPosition and
    // nPowerCount belong to one launch and are rewritten by onLaunch, except that nTargetTopY
    // keeps its old value, unread, when there is no victim.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hPower", kObject},
                                                              {"hTarget", kObject},
                                                              {"nPlayerId", kNumber},
                                                              {"nRunToken", kNumber},
                                                              {"nVelocity", kNumber},
                                                              {"hWholeStone", kObject},
                                                              {"nPowerCount", kNumber},
                                                              {"nTargetTopY", kNumber},
                                                              {"hPiecesParent", kObject},
                                                              {"tBrokenPieces", kTable},
                                                              {"nStartAltitude", kNumber},
                                                              {"tVibrationData", kTable},
                                                              {"vRotationSpeed", kTable},
                                                              {"nExplosionForce", kNumber},
                                                              {"nFadingDuration", kNumber},
                                                              {"nPiecesVelocity", kNumber},
                                                              {"nTargetSensorID", kNumber},
                                                              {"nTimeBeforeFade", kNumber},
                                                              {"vTargetedPosition", kTable},
                                                              {"tPiecesInitialPlaces", kTable},
                                                              {"nFallingAngularVelocity", kNumber},
                                                              {"nCamFxSpringMoveFadeTime", kNumber},
                                                              {"nCamFxSpringMoveAmplitude", kNumber},
                                                              {"nCamFxSpringMoveFrequency", kNumber},
                                                              {"tPiecesInitialOrientation", kTable},
                                                              {"nTimeBeforeEnableCollision", kNumber},
                                                              {"nCamFxSpringMoveAmortizement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerCrush_StoneAI)

// [SECTION] Model functions

int M::pieceCount() {
    return power_common::TableSize(GetVariable(S("tBrokenPieces")));
}

AIVariable M::pieceAt(int i) {
    return table.getAt(GetVariable(S("tBrokenPieces")), N(static_cast<float>(i)));
}

// Tells only that the handle is not nil. A victim that has been removed still counts until
// falling_onLoop finds that it has no ID string and clears hTarget.
bool M::hasVictim() {
    return GetVariable(S("hTarget")).type != AIVariable::kTypeNil;
}

// Writes all 16 bits, so no earlier setting survives. A piece ends up in category 0 and accepts
// only category 1, so its mask does not select the other pieces.
void M::initPieceCollisions(const AIVariable& hPiece) {
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionMaskBit(hPiece, N(static_cast<float>(bit)), B(bit == 1));
    }
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionCategoryBit(hPiece, N(static_cast<float>(bit)), B(bit == 0));
    }
}

// Enabled and idle are kept opposite: a piece that is switched on is also woken. Collisions are a
// separate switch, turned on by onEnableCollision and off by fading_onLeave.
void M::enablePiecePhysics(const AIVariable& hPiece, bool bOn) {
    dynamics.setEnabled(hPiece, B(bOn));
    dynamics.setIdle(hPiece, B(!bOn));
}

void M::playSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    // The position is sampled once, when the event is sent, so the stone has to be in place before
    // the call. onLaunch therefore moves it before it asks for falling.
    const Vec3 p = Position(self);
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(p.x), N(p.y), N(p.z));
}

// Makes a used stone ready for its next launch: everything transparent, sensor off, pieces back
// where onInit found them. The object's visible flag is left alone; onMakeInvisible and onReset
// handle that.
void M::resetStone() {
    const AIVariable self = GetLinkedObject();
    shape.setMeshOpacity(GetVariable(S("hWholeStone")), N(0));
    OVXX::sensor.setActiveAt(self, N(0), B(false));
    const AIVariable places = GetVariable(S("tPiecesInitialPlaces"));
    const AIVariable angles = GetVariable(S("tPiecesInitialOrientation"));
    const int count = pieceCount();
    for (int i = 0; i < count; ++i) {
        const AIVariable piece = pieceAt(i);
        // Physics goes off before the piece is moved, so that the simulation does not carry it
        // away from the restored place.
        enablePiecePhysics(piece, false);
        shape.setMeshOpacity(piece, N(0));
        object.setTranslation(piece, N(NumberAt(places, 3 * i)), N(NumberAt(places, 3 * i + 1)),
                              N(NumberAt(places, 3 * i + 2)), 1);
        object.setRotation(piece, N(NumberAt(angles, 3 * i)), N(NumberAt(angles, 3 * i + 1)),
                           N(NumberAt(angles, 3 * i + 2)), N(1));
    }
}

// [SECTION] States

int M::idle_onEnter() {
    resetStone();
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

int M::fading_onEnter() {
    return 0;
}

int M::fading_onLoop() {
    const float duration = Number(GetVariable(S("nFadingDuration")));
    const float dt = Number(OVXX::application.getLastFrameTime());
    // Piece 0 stands for all pieces, which share one opacity. With a duration of 2 and frames of
    // 0.25 each pass takes off 0.125: eight passes go from 1 to 0, and the ninth gives -0.125 and
    // ends the fade. A duration of zero or less ends it on the first pass.
    const float o = duration > 0.0f ? Number(shape.getMeshOpacity(pieceAt(0))) - dt * (1.0f / duration) : -1.0f;
    // Written as a negation so that a NaN opacity also ends the fade instead of keeping the stone
    // in this state.
    if (!(o >= 0.0f)) {
        SendStateChange(S("idle"));
    }
    const int count = pieceCount();
    for (int i = 0; i < count; ++i) {
        shape.setMeshOpacity(pieceAt(i), N(o));
    }
    return 0;
}

int M::fading_onLeave() {
    const int count = pieceCount();
    for (int i = 0; i < count; ++i) {
        const AIVariable piece = pieceAt(i);
        enablePiecePhysics(piece, false);
        dynamics.setCollisionsEnabled(piece, B(false));
        sfx.pauseAllParticleEmitters(piece);
    }
    // The only place that reports the stone as finished, passing the stone itself so the power
    // knows which one. A reset during the fade comes through here as well; a reset during falling
    // or exploding does not and sends no notice.
    object.sendEvent(GetVariable(S("hPower")), S(kPower), S("onStoneEnded"), GetLinkedObject());
    return 0;
}

int M::falling_onEnter() {
    shape.setMeshOpacity(GetVariable(S("hWholeStone")), N(1));
    // The sensor is meant to be live only during the fall: falling_onLeave switches it off, and
    // resetStone does so again.
    OVXX::sensor.setActiveAt(GetLinkedObject(), N(0), B(true));
    // One random rate per axis, between -bound and bound, is drawn for the whole fall.
    // falling_onLoop multiplies it by the frame time, so the bound is a turn per second.
    const float bound = Number(GetVariable(S("nFallingAngularVelocity")));
    const float a = Number(OVXX::math.random(N(-bound), N(bound)));
    const float b = Number(OVXX::math.random(N(-bound), N(bound)));
    const float c = Number(OVXX::math.random(N(-bound), N(bound)));
    WriteVector(GetVariable(S("vRotationSpeed")), a, b, c);
    playSound(kFallSound, false);
    return 0;
}

int M::falling_onLoop() {
    const AIVariable self = GetLinkedObject();
    const float dt = Number(OVXX::application.getLastFrameTime());
    float velocity = Number(GetVariable(S("nVelocity")));
    // Repeats the test of onLaunch, which only warns; the replacement speed is applied here, on
    // each frame, and nVelocity itself stays unchanged.
    if (!(velocity > 0.0f) || !std::isfinite(velocity)) {
        velocity = kSlowestFall;
    }
    const float step = velocity * dt;
    Vec3 p = Position(self);
    const AIVariable targeted = GetVariable(S("vTargetedPosition"));
    bool victim = hasVictim();
    // Clearing hTarget has later effects too: exploding_onEnter sends no hit and no kill notice,
    // and a priest's shield can now stop the stone.
    if (victim && object.getIDString(GetVariable(S("hTarget"))).type != AIVariable::kTypeString) {
        // The victim is gone: land where it last stood.
        SetVariable(S("hTarget"), OVXX::kNil);
        victim = false;
    }
    Vec3 t = {NumberAt(targeted, 0), NumberAt(targeted, 1), NumberAt(targeted, 2)};
    if (victim) {
        // The stone follows a moving victim, and storing the position each frame is what leaves a
        // landing point if the victim disappears.
        t = Position(GetVariable(S("hTarget")));
        WriteVector(targeted, t.x, t.y, t.z);
    }
    // The direction aims at the victim's position, not at the height where the stone bursts; that
    // height only enters the arrival test below.
    const OVXX::AIResults<3> n = OVXX::math.vectorNormalize(N(t.x - p.x), N(t.y - p.y), N(t.z - p.z));
    const Vec3 dir = {Number(n[0]), Number(n[1]), Number(n[2])};
    p = {p.x + dir.x * step, p.y + dir.y * step, p.z + dir.z * step};
    const float top = victim ? Number(GetVariable(S("nTargetTopY"))) : 0.0f;
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // The step is not cut at the target, so arrival is judged by height and the overshoot is then
    // corrected. With the victim at y 0 and a top of 1.6, a stone at 1.9 stepping 0.5 straight
    // down gets to 1.4 and is put at 1.6. The length test covers a stone exactly on its target,
    // which has no direction left to move in and would otherwise hang there.
    if (p.y < t.y + top || length < 1e-6f) {
        p = {t.x, t.y + (victim ? top : kBarePointHeight), t.z};
        // The method goes on after this request, so the corrected position is still written below
        // in the same call.
        SendStateChange(S("exploding"));
    }
    const AIVariable spin = GetVariable(S("vRotationSpeed"));
    object.rotate(self, N(NumberAt(spin, 0) * dt), N(NumberAt(spin, 1) * dt), N(NumberAt(spin, 2) * dt), N(0));
    object.setTranslation(self, N(p.x), N(p.y), N(p.z), 0);
    return 0;
}

int M::falling_onLeave() {
    OVXX::sensor.setActiveAt(GetLinkedObject(), N(0), B(false));
    return 0;
}

int M::exploding_onEnter() {
    const AIVariable self = GetLinkedObject();
    const AIVariable nPlayerId = GetVariable(S("nPlayerId"));
    const AIVariable user = OVXX::application.getUserAt(nPlayerId);
    const AIVariable camera =
        OVXX::scene.getTaggedObject(OVXX::user.getScene(user), AIVariable::Concat(S("Camera_Player"), nPlayerId));
    // The amplitude is passed negated as the second of the three movement components; the other
    // two are zero, so the camera is moved along one axis only.
    object.sendEvent(camera, S("CameraController"), S("onAddAmortizedCameraMovement"), N(0),
                     N(-Number(GetVariable(S("nCamFxSpringMoveAmplitude")))), N(0),
                     GetVariable(S("nCamFxSpringMoveFrequency")), GetVariable(S("nCamFxSpringMoveFadeTime")),
                     GetVariable(S("nCamFxSpringMoveAmortizement")));
    const AIVariable rumble = GetVariable(S("tVibrationData"));
    OVXX::user.sendEvent(user, S("VibrationAI"), S("onAddBlastEffect"), N(NumberAt(rumble, 0)), N(NumberAt(rumble, 1)),
                         N(NumberAt(rumble, 2)));
    const AIVariable whole = GetVariable(S("hWholeStone"));
    // Stopping first makes the emitters start afresh on a stone that is used again, even if they
    // still run from an earlier burst.
    sfx.stopAllParticleEmitters(whole);
    sfx.startAllParticleEmitters(whole);
    shape.setMeshOpacity(whole, N(0));
    playSound(kBurstSound, false);
    if (power_common::IsPhysicsDisabled()) {
        // Without physics the pieces are not shown and keep the zero opacity from resetStone. The
        // fade therefore ends on its first pass with a nonzero frame time, but still goes through
        // fading_onLeave, so the power gets its end notice.
        SendStateChange(S("fading"));
    } else {
        const int count = pieceCount();
        for (int i = 0; i < count; ++i) {
            const AIVariable piece = pieceAt(i);
            sfx.stopAllParticleEmitters(piece);
            sfx.startAllParticleEmitters(piece);
            enablePiecePhysics(piece, true);
            shape.setMeshOpacity(piece, N(1));
            dynamics.setLinearVelocity(piece, N(0), GetVariable(S("nPiecesVelocity")), N(0), N(2));
        }
        // Both events carry the token of this run. A reset or a new launch asks for the next token
        // first, so an event still under way from an old burst is dropped by its handler and
        // cannot disturb the new fall.
        const AIVariable run = GetVariable(S("nRunToken"));
        PostEvent(GetVariable(S("nTimeBeforeFade")), S("onRunTimeout"), run, S("fading"));
        PostEvent(GetVariable(S("nTimeBeforeEnableCollision")), S("onEnableCollision"), run);
    }
    // A stone on a bare point, or one whose victim vanished, still shakes the camera, rumbles and
    // sounds, but hits nobody and reports no kill.
    if (!hasVictim()) {
        return 0;
    }
    const AIVariable target = GetVariable(S("hTarget"));
    object.sendEvent(target, S("CharacterAI"), S("onHit"), nPlayerId, korvaConstants::kPowerCrush,
                     GetVariable(S("nPowerCount")), self, GetVariable(S("nExplosionForce")));
    // The first AI model on the victim decides which notice the power gets. It is sent straight
    // after the hit event, without waiting for any answer from the victim about the outcome.
    const bool urn = object.getAIModelNameAt(target, N(0)) == "CharacterUrn";
    object.sendEvent(GetVariable(S("hPower")), S(kPower), S(urn ? "onKillAnUrn" : "onKillCharacter"));
    return 0;
}

int M::exploding_onLoop() {
    return 0;
}

int M::exploding_onLeave() {
    // Asks for a check one second later; the handler hides the stone only if it is idle by then. A
    // launch in the meantime changes the token and makes the event void, so the new fall is not
    // hidden.
    PostEvent(N(1), S("onMakeInvisible"), GetVariable(S("nRunToken")));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // Relies on the order inside the group: sub-object 0 is the whole stone and sub-object 1 the
    // parent of the pieces.
    SetVariable(S("hWholeStone"), OVXX::group.getSubObjectAt(self, N(0)));
    const AIVariable parent = SetVariable(S("hPiecesParent"), OVXX::group.getSubObjectAt(self, N(1)));
    const AIVariable pieces = GetVariable(S("tBrokenPieces"));
    const AIVariable places = GetVariable(S("tPiecesInitialPlaces"));
    const AIVariable angles = GetVariable(S("tPiecesInitialOrientation"));
    const int count = OVXX::ToCount(OVXX::group.getSubObjectCount(parent));
    for (int i = 0; i < count; ++i) {
        // Runs before any burst, while the pieces are still at their authored places. The tables
        // are only appended to, so a second run would enter each piece twice.
        const AIVariable piece = OVXX::group.getSubObjectAt(parent, N(static_cast<float>(i)));
        const OVXX::AIResults<3> at = object.getTranslation(piece, N(1));
        const OVXX::AIResults<3> turn = object.getRotation(piece, N(1));
        initPieceCollisions(piece);
        table.add(pieces, piece);
        // Places and angles are flat lists of three numbers per piece, in the order of
        // tBrokenPieces: piece 2 owns items 6, 7 and 8. resetStone relies on this.
        for (int k = 0; k < 3; ++k) {
            table.add(places, N(Number(at[k])));
        }
        for (int k = 0; k < 3; ++k) {
            table.add(angles, N(Number(turn[k])));
        }
    }
    object.setVisible(self, B(false));
    return 0;
}

// (nPlayerId, hPower)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    // Has to come before the first launch: sounds, camera and rumble are found through nPlayerId,
    // and the end and kill notices go to hPower.
    SetVariable(S("nPlayerId"), Arg(argumentCount, arguments, 0));
    SetVariable(S("hPower"), Arg(argumentCount, arguments, 1));
    return 0;
}

// (hTarget, nTargetSensorID, nX, nY, nZ, nPowerCount)
int M::onLaunch(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    // Comes first because the stone is reused: events posted by its previous run become stale
    // before anything of the new run is set.
    power_common::NextRunToken(*this);
    // Only an object can be a victim.
    const AIVariable given = Arg(argumentCount, arguments, 0);
    // Anything that is not a handle becomes nil, and the stone then falls on the point in
    // arguments 2 to 4. With a victim those three are ignored.
    const AIVariable hTarget = given.type == AIVariable::kTypeHandle ? given : OVXX::kNil;
    const AIVariable sensorId = Arg(argumentCount, arguments, 1);
    SetVariable(S("hTarget"), hTarget);
    SetVariable(S("nPowerCount"), Arg(argumentCount, arguments, 5));
    // A sensor ID that is not a number matches no contact.
    SetVariable(S("nTargetSensorID"), sensorId.type == AIVariable::kTypeNumber ? sensorId : N(NAN));
    const float velocity = Number(GetVariable(S("nVelocity")));
    if (!(velocity > 0.0f) || !std::isfinite(velocity)) {
        OVXX::log.warning(S("PowerCrush_StoneAI: nVelocity should be above 0, falling at "), N(kSlowestFall));
    }
    Vec3 t;
    if (hTarget.type != AIVariable::kTypeNil) {
        t = Position(hTarget);
        const bool tower = object.getAIModelNameAt(hTarget, N(0)) == "CharacterWoodTowerAI";
        // A wood tower is measured itself; for other victims it is the first sub-object of their
        // first sub-object. A victim with another group layout would yield the wrong box or none.
        const AIVariable measured =
            tower ? hTarget : OVXX::group.getSubObjectAt(OVXX::group.getSubObjectAt(hTarget, N(0)), N(0));
        // The part of the box below zero is not counted: from -0.5 to 2 the height is 2, and the
        // burst height 1.6. A NaN minimum also becomes 0, since fmax returns the other operand.
        const float minY = std::fmax(Number(object.getBoundingBoxMin(measured)[1]), 0.0f);
        const float maxY = Number(object.getBoundingBoxMax(measured)[1]);
        // A victim without a box to measure (no mesh) is burst on at its
        // position.
        const float top = (maxY - minY) * kTopShare;
        SetVariable(S("nTargetTopY"), N(std::isfinite(top) && top > 0.0f ? top : 0.0f));
        WriteVector(GetVariable(S("vTargetedPosition")), t.x, t.y, t.z);
    } else {
        t = {Number(Arg(argumentCount, arguments, 2)), Number(Arg(argumentCount, arguments, 3)),
             Number(Arg(argumentCount, arguments, 4))};
        WriteVector(GetVariable(S("vTargetedPosition")), t.x, t.y, t.z);
    }
    // Starts straight above the target, so the fall is vertical unless the victim moves.
    object.setTranslation(self, N(t.x), N(t.y + Number(GetVariable(S("nStartAltitude")))), N(t.z), 0);
    // The object is shown while its meshes are still transparent; falling_onEnter then makes the
    // whole stone opaque.
    object.setVisible(self, B(true));
    SendStateChange(S("falling"));
    return 0;
}

// (nSensorID, hObject, nObjectSensorID)
int M::onSensorCollisionBegin(int argumentCount, const AIVariable* arguments) {
    // A contact reported in another state is ignored, so a late one cannot set off a second burst.
    if (!(object.getAIState(GetLinkedObject(), S(kModel)) == "falling")) {
        return 0;
    }
    const AIVariable hObject = Arg(argumentCount, arguments, 1);
    const AIVariable sensorId = Arg(argumentCount, arguments, 2);
    if (sensorId.type != AIVariable::kTypeNumber) {
        return 0;
    }
    if (hasVictim()) {
        const AIVariable id = object.getIDString(hObject);
        // Objects are compared by ID string. Requiring a string first keeps two objects without an
        // ID from counting as equal. A match bursts the stone on contact, even above the height
        // falling_onLoop waits for.
        if (sensorId.GetNumber() == Number(GetVariable(S("nTargetSensorID"))) && id.type == AIVariable::kTypeString &&
            id == object.getIDString(GetVariable(S("hTarget")))) {
            SendStateChange(S("exploding"));
        }
        // While there is a victim, contacts with anything else end here, shields included, so only
        // a stone without a victim can be stopped by a priest.
        return 0;
    }
    if (sensorId == korvaConstants::kSensorIDPriestShield.GetNumber()) {
        // The shield shows its resist effect and the stone bursts where it is. As there is no
        // victim, exploding_onEnter deals no hit.
        object.sendEvent(hObject, S("PriestProtectionAI"), S("onStartResistEffect"), korvaConstants::kArcaneEarth);
        SendStateChange(S("exploding"));
    }
    return 0;
}

// (nRun)
int M::onEnableCollision(int argumentCount, const AIVariable* arguments) {
    if (!power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        return 0;
    }
    const int count = pieceCount();
    for (int i = 0; i < count; ++i) {
        dynamics.setCollisionsEnabled(pieceAt(i), B(true));
    }
    return 0;
}

// (nRun)
int M::onMakeInvisible(int argumentCount, const AIVariable* arguments) {
    if (!power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    // A stone that is still fading when the event arrives stays visible, so the fade is not cut
    // short.
    if (object.getAIState(self, S(kModel)) == "idle") {
        object.setVisible(self, B(false));
    }
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        // The target state travels with the event, so one handler can serve any timed change;
        // exploding_onEnter uses it for fading.
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // The token changes before the state does, so timed events of the interrupted run can no
    // longer act on the idle stone.
    power_common::NextRunToken(*this);
    SendStateChange(S("idle"));
    const int count = pieceCount();
    for (int i = 0; i < count; ++i) {
        const AIVariable piece = pieceAt(i);
        // fading_onLeave merely pauses the emitters, and a reset during exploding does not pass
        // through it, so they are stopped here for every piece.
        sfx.stopAllParticleEmitters(piece);
        enablePiecePhysics(piece, false);
    }
    // Hides at once, without the one-second check that follows a normal burst.
    object.setVisible(GetLinkedObject(), B(false));
    return 0;
}

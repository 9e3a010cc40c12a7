// PowerTempestAI: the tempest's wind box, its wind field, the objects it
// carries, its scale and its contacts.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerTempestAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerTempestAI;

constexpr const char* kModel = "PowerTempestAI";
constexpr const char* kCharacter = "CharacterAI";
constexpr u8 kGlobal = 0;
constexpr u8 kLocal = 2;

// The other half of the model is not built yet.
int NotImplemented(const char* handler) {
    static bool logged = false;
    return power_common::NotImplemented(kModel, handler, &logged);
}

bool IsNil(const AIVariable& v) {
    return v.type == AIVariable::kTypeNil;
}

// Items 0-2 of a three-item vector table; any other table is rebuilt.
void WriteVector(const AIVariable& t, float x, float y, float z) {
    if (power_common::TableSize(t) == 3) {
        power_common::SetVector(t, x, y, z);
        return;
    }
    table.empty(t);
    table.add(t, N(x));
    table.add(t, N(y));
    table.add(t, N(z));
}

bool InUnitRange(float c) {
    // NaN fails both tests: it counts as outside.
    return c >= 0.0f && c <= 1.0f;
}

void Release(const AIVariable& hCharacter) {
    object.sendEvent(hCharacter, S(kCharacter), S("onReleaseFromAir"), korvaConstants::kPowerTempest);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onSetPowerRatio", &OVXX::Thunk<M, &M::onSetPowerRatio>},
        {"onAddHitCharacter", &OVXX::Thunk<M, &M::onAddHitCharacter>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onRegisterPhysicObject", &OVXX::Thunk<M, &M::onRegisterPhysicObject>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

// The private nRunToken, sRumbleKey and bNoWindWarned hold the run token,
// the rumble's key and the launch's missing-wind warning.
const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nSideAdd", kNumber},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nRunToken", kNumber},
                                                              {"nTickTime", kNumber},
                                                              {"vNbSample", kTable},
                                                              {"sPowerName", kString},
                                                              {"sRumbleKey", kString},
                                                              {"nAimedScale", kNumber},
                                                              {"nPowerCount", kNumber},
                                                              {"tRangeScale", kTable},
                                                              {"bVibrationOn", kBoolean},
                                                              {"hTempestMesh", kObject},
                                                              {"nCurrentTime", kNumber},
                                                              {"tRangeEnergy", kTable},
                                                              {"vLowVelocity", kTable},
                                                              {"bDisplayDebug", kBoolean},
                                                              {"bNoWindWarned", kBoolean},
                                                              {"hImpactSensor", kObject},
                                                              {"hLightManager", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nCurrentScale", kNumber},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nScaleVelocity", kNumber},
                                                              {"nVibrationTime", kNumber},
                                                              {"tLoadedBoxSize", kTable},
                                                              {"nRagdollQuality", kNumber},
                                                              {"tLocalParticles", kTable},
                                                              {"tRangeWindForce", kTable},
                                                              {"hGlobalParticles", kObject},
                                                              {"nCurrentQTERatio", kNumber},
                                                              {"nTempestDuration", kNumber},
                                                              {"sVelocityYMapName", kString},
                                                              {"vWindBoxDirection", kTable},
                                                              {"nVibrationDuration", kNumber},
                                                              {"sVelocityXZMapName", kString},
                                                              {"tVibrationTickData", kTable},
                                                              {"htCharacterInTempest", kHashtable},
                                                              {"htPhysicsObjectTaken", kHashtable},
                                                              {"nVibrationFadeFactor", kNumber},
                                                              {"nVibrationTimeToFade", kNumber},
                                                              {"tRangeTimeBetweenTick", kTable},
                                                              {"vBottomLeftBackVertex", kTable},
                                                              {"tVibrationConstantData", kTable},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"nCamFxSpringMoveFadeTime", kNumber},
                                                              {"nCamFxRandomShakeFadeTime", kNumber},
                                                              {"nCamFxSpringMoveAmplitude", kNumber},
                                                              {"nCamFxSpringMoveFrequency", kNumber},
                                                              {"sGlobalParticlesModelName", kString},
                                                              {"nCamFxRandomShakeAmplitude", kNumber},
                                                              {"nCamFxRandomShakeFrequency", kNumber},
                                                              {"tRangeParticlesPathVelocity", kTable},
                                                              {"nCamFxSpringMoveAmortizement", kNumber},
                                                              {"nCamFxRandomShakeAmortizement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerTempestAI)

// [SECTION] Model functions

void M::copyTextureToPixelMap(const AIVariable& hPixelMap, const AIVariable& sTextureName) {
    const AIVariable brush = S("myTexture");
    if (!OVXX::pixelmap.createBrushFromTexture(hPixelMap, brush, sTextureName).IsTrue()) {
        return;
    }
    OVXX::pixelmap.drawBrush(hPixelMap, brush, N(0), N(0));
    if (!OVXX::pixelmap.lock(hPixelMap).IsTrue()) {
        return;
    }
    OVXX::pixelmap.setPenBrush(hPixelMap, brush);
    OVXX::pixelmap.setBlendMode(hPixelMap, N(1));
    OVXX::pixelmap.setFillMode(hPixelMap, N(2));
    OVXX::pixelmap.setPenMode(hPixelMap, N(2));
    OVXX::pixelmap.drawPoint(hPixelMap, N(0), N(0));
    OVXX::pixelmap.unlock(hPixelMap);
}

float M::getRangeValue(const AIVariable& tRange) {
    return power_common::RangeValue(tRange, Number(GetVariable(S("nCurrentQTERatio"))));
}

void M::playTempestSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(kGlobal));
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(Number(p[0])), N(Number(p[1])),
                         N(Number(p[2])));
}

void M::stopTempestSound(float nSoundIndex) {
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

bool M::samplePixelMap(const AIVariable& hPixelMap, float nU, float nV, std::array<float, 4>& rgba) {
    return readPixel(hPixelMap, Number(OVXX::pixelmap.getWidth(hPixelMap)), Number(OVXX::pixelmap.getHeight(hPixelMap)),
                     nU, nV, rgba);
}

bool M::readPixel(const AIVariable& hPixelMap, float width, float height, float nU, float nV,
                  std::array<float, 4>& rgba) {
    const OVXX::AIResults<4> p = OVXX::pixelmap.getPixel(hPixelMap, N(nU * (width - 1.0f)), N(nV * (height - 1.0f)));
    for (int i = 0; i < 4; ++i) {
        if (p[i].type != AIVariable::kTypeNumber) {
            return false;
        }
        rgba[static_cast<size_t>(i)] = p[i].GetNumber() / 255.0f;
    }
    return true;
}

// What the box projection of a frame reads once: the tempest's axes in
// global space, the wind box's extents and corner, and the tablet mode.
struct PowerTempestAI::Frame {
    float x[3], y[3], z[3];
    float extents[3];
    float corner[3];
    bool tablet;
    // The wind maps and their sizes.
    AIVariable top, side;
    float topWidth, topHeight, sideWidth, sideHeight;
};

PowerTempestAI::Frame M::readFrame(const AIVariable& hTopMap, const AIVariable& hSideMap) {
    Frame f{};
    f.top = hTopMap;
    f.side = hSideMap;
    if (!IsNil(hTopMap) && !IsNil(hSideMap)) {
        f.topWidth = Number(OVXX::pixelmap.getWidth(hTopMap));
        f.topHeight = Number(OVXX::pixelmap.getHeight(hTopMap));
        f.sideWidth = Number(OVXX::pixelmap.getWidth(hSideMap));
        f.sideHeight = Number(OVXX::pixelmap.getHeight(hSideMap));
    }
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> ax = object.getXAxis(self, kGlobal);
    const OVXX::AIResults<3> ay = object.getYAxis(self, kGlobal);
    const OVXX::AIResults<3> az = object.getZAxis(self, kGlobal);
    const OVXX::AIResults<3> size = OVXX::sensor.getBoxSizeAt(GetVariable(S("hImpactSensor")), N(0));
    const float add = 2.0f * Number(GetVariable(S("nSideAdd")));
    const AIVariable corner = GetVariable(S("vBottomLeftBackVertex"));
    for (int i = 0; i < 3; ++i) {
        f.x[i] = Number(ax[i]);
        f.y[i] = Number(ay[i]);
        f.z[i] = Number(az[i]);
        f.extents[i] = Number(size[i]) + add;
        f.corner[i] = NumberAt(corner, i);
    }
    f.tablet = power_common::IsTabletMode();
    return f;
}

std::array<float, 3> M::getBoxCoordinates(float nX, float nY, float nZ) {
    return boxCoordinates(readFrame(OVXX::kNil, OVXX::kNil), nX, nY, nZ);
}

std::array<float, 3> M::boxCoordinates(const Frame& f, float nX, float nY, float nZ) {
    const float d[3] = {nX - f.corner[0], nY - f.corner[1], nZ - f.corner[2]};
    const auto dot = [&d](const float* a) { return a[0] * d[0] + a[1] * d[1] + a[2] * d[2]; };
    return {-dot(f.x) / f.extents[0], dot(f.y) / f.extents[1], dot(f.z) / f.extents[2]};
}

void M::setTempestScale(float nScale) {
    const AIVariable self = GetLinkedObject();
    const AIVariable sensor = GetVariable(S("hImpactSensor"));
    object.setScale(self, N(nScale), N(nScale), N(nScale));
    const AIVariable loaded = GetVariable(S("tLoadedBoxSize"));
    const float l0 = NumberAt(loaded, 0) * nScale;
    const float l1 = NumberAt(loaded, 1) * nScale;
    const float l2 = NumberAt(loaded, 2) * nScale;
    OVXX::sensor.setBoxSizeAt(sensor, N(0), N(l0), N(l1), N(l2));
    const OVXX::AIResults<3> c = OVXX::sensor.getBoxCenterAt(sensor, N(0), kGlobal);
    const float add = 2.0f * Number(GetVariable(S("nSideAdd")));
    const float hx = (l0 + add) / 2.0f;
    const float hy = (l1 + add) / 2.0f;
    const float hz = (l2 + add) / 2.0f;
    const OVXX::AIResults<3> ax = object.getXAxis(self, kGlobal);
    const OVXX::AIResults<3> ay = object.getYAxis(self, kGlobal);
    const OVXX::AIResults<3> az = object.getZAxis(self, kGlobal);
    float corner[3];
    for (int i = 0; i < 3; ++i) {
        corner[i] = Number(c[i]) + Number(ax[i]) * hx - Number(ay[i]) * hy - Number(az[i]) * hz;
    }
    WriteVector(GetVariable(S("vBottomLeftBackVertex")), corner[0], corner[1], corner[2]);
}

void M::updateTempestScale() {
    const float aimed = Number(GetVariable(S("nAimedScale")));
    float current = Number(GetVariable(S("nCurrentScale")));
    if (aimed == current) {
        return;
    }
    current += Number(GetVariable(S("nScaleVelocity"))) * Number(OVXX::application.getLastFrameTime());
    if (current > aimed) {
        current = aimed;
    }
    SetVariable(S("nCurrentScale"), N(current));
    setTempestScale(current);
}

M::Wind M::getWindDirectionAt(const AIVariable& hTopMap, const AIVariable& hSideMap, float nX, float nY, float nZ) {
    return windAt(readFrame(hTopMap, hSideMap), nX, nY, nZ);
}

M::Wind M::windAt(const Frame& f, float nX, float nY, float nZ) {
    Wind wind;
    const std::array<float, 3> uvw = boxCoordinates(f, nX, nY, nZ);
    if (!InUnitRange(uvw[0]) || !InUnitRange(uvw[1]) || !InUnitRange(uvw[2])) {
        return wind;
    }
    wind.inside = true;
    AIVariable dx;
    AIVariable dy;
    AIVariable dz;
    if (f.tablet) {
        const AIVariable low = GetVariable(S("vLowVelocity"));
        dx = N(NumberAt(low, 0));
        dy = N(NumberAt(low, 1));
        dz = N(NumberAt(low, 2));
    } else {
        std::array<float, 4> top{};
        std::array<float, 4> side{};
        if (IsNil(f.top) || IsNil(f.side) || !readPixel(f.top, f.topWidth, f.topHeight, uvw[0], uvw[2], top) ||
            !readPixel(f.side, f.sideWidth, f.sideHeight, uvw[0], uvw[1], side)) {
            return wind;
        }
        // Never the zero vector: c / 255 - 0.5 is not 0 for any channel.
        const float x = top[0] - 0.5f;
        const float y = side[0] - 0.5f;
        const float z = top[1] - 0.5f;
        const float length = std::sqrt(x * x + y * y + z * z);
        dx = N(x / length);
        dy = N(y / length);
        dz = N(z / length);
    }
    const OVXX::AIResults<3> g = object.transformVector(GetLinkedObject(), dx, dy, dz, kLocal, kGlobal);
    wind.valid = true;
    wind.x = Number(g[0]);
    wind.y = Number(g[1]);
    wind.z = Number(g[2]);
    return wind;
}

void M::dropCarried(const AIVariable& key) {
    hashtable.remove(GetVariable(S("htPhysicsObjectTaken")), key);
    const AIVariable inTempest = GetVariable(S("htCharacterInTempest"));
    if (hashtable.contains(inTempest, key).IsTrue()) {
        Release(hashtable.get(inTempest, key));
        hashtable.remove(inTempest, key);
    }
}

void M::applyWindToPhysicsObjects() {
    const AIVariable hTopMap = OVXX::pixelmap.getResourceHandle(GetVariable(S("sVelocityXZMapName")));
    const AIVariable hSideMap = OVXX::pixelmap.getResourceHandle(GetVariable(S("sVelocityYMapName")));
    const AIVariable taken = GetVariable(S("htPhysicsObjectTaken"));
    const float speed = getRangeValue(GetVariable(S("tRangeWindForce")));
    const Frame frame = readFrame(hTopMap, hSideMap);
    bool noWind = false;
    for (int i = 0; i < OVXX::ToCount(hashtable.getSize(taken));) {
        const AIVariable at = N(static_cast<float>(i));
        const AIVariable obj = hashtable.getAt(taken, at);
        if (IsNil(obj) || !object.hasController(obj, N(3)).IsTrue()) {
            dropCarried(hashtable.getKeyAt(taken, at));
            continue;
        }
        const OVXX::AIResults<3> p = object.getTranslation(obj, N(kGlobal));
        const Wind wind = windAt(frame, Number(p[0]), Number(p[1]), Number(p[2]));
        if (!wind.inside) {
            dropCarried(object.getIDString(obj));
            continue;
        }
        if (wind.valid) {
            OVXX::dynamics.setLinearVelocity(obj, N(wind.x * speed), N(wind.y * speed), N(wind.z * speed), N(kGlobal));
        } else {
            noWind = true;
        }
        ++i;
    }
    if (noWind && !GetVariable(S("bNoWindWarned")).IsTrue()) {
        SetVariable(S("bNoWindWarned"), B(true));
        OVXX::log.warning(S("PowerTempestAI::applyWindToPhysicsObjects: no wind map, the objects keep their velocity"));
    }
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
    const AIVariable self = GetLinkedObject();
    const AIVariable nPlayerId = GetVariable(S("nPlayerId"));
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onAddEffect"), S("Tempest"));
    const AIVariable camera = OVXX::scene.getTaggedObject(OVXX::user.getScene(power_common::PlayerUser(nPlayerId)),
                                                          AIVariable::Concat(S("Camera_Player"), nPlayerId));
    const AIVariable d = GetVariable(S("vWindBoxDirection"));
    const float a = Number(GetVariable(S("nCamFxSpringMoveAmplitude")));
    object.sendEvent(camera, S("CameraController"), S("onAddAmortizedCameraMovement"), N(-NumberAt(d, 0) * a),
                     N(-NumberAt(d, 1) * a), N(-NumberAt(d, 2) * a), GetVariable(S("nCamFxSpringMoveFrequency")),
                     GetVariable(S("nCamFxSpringMoveFadeTime")), GetVariable(S("nCamFxSpringMoveAmortizement")));
    object.sendEvent(camera, S("CameraController"), S("onRandomShake"), S("PowerStorm"),
                     GetVariable(S("nCamFxRandomShakeAmplitude")), GetVariable(S("nCamFxRandomShakeFrequency")));
    playTempestSound(3, true);
    SetVariable(S("nTickTime"), N(0));
    const AIVariable run = power_common::NextRunToken(*this);
    object.postEvent(self, GetVariable(S("nTempestDuration")), S(kModel), S("onRunTimeout"), run, S("idle"));
    object.setVisible(GetVariable(S("hTempestMesh")), B(true));
    const AIVariable key =
        SetVariable(S("sRumbleKey"), AIVariable::Concat(S("Tempest"), GetVariable(S("nPowerCount"))));
    const AIVariable strengths = GetVariable(S("tVibrationConstantData"));
    OVXX::user.sendEvent(power_common::PlayerUser(nPlayerId), S("VibrationAI"), S("onAddConstantEffect"), key,
                         N(NumberAt(strengths, 0)), N(NumberAt(strengths, 1)));
    SetVariable(S("nVibrationTime"), N(Number(korvaGame::getElapsedInGameTime(B(false), B(false)))));
    SetVariable(S("bVibrationOn"), B(true));
    SetVariable(S("nVibrationFadeFactor"), N(1));
    SetVariable(S("bNoWindWarned"), B(false));
    return 0;
}

int M::running_onLoop() {
    return NotImplemented("running.onLoop");
}

int M::running_onLeave() {
    return NotImplemented("running.onLeave");
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    return NotImplemented("onInit");
}

int M::onLaunchPower(int, const AIVariable*) {
    return NotImplemented("onLaunchPower");
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyMin, nEnergyMax): the tempest earns no fury.
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable manager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nPlayerId"), power_common::ManagerPlayerId(manager));
    const AIVariable energy = GetVariable(S("tRangeEnergy"));
    table.add(energy, Arg(argumentCount, arguments, 5));
    table.add(energy, Arg(argumentCount, arguments, 6));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    power_common::NextRunToken(*this);
    SendStateChange(S("idle"));
    SetVariable(S("nPowerCount"), N(0));
    object.setVisible(GetVariable(S("hTempestMesh")), B(false));
    stopTempestSound(2);
    stopTempestSound(3);
    return 0;
}

// (nRatio)
int M::onSetPowerRatio(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nCurrentQTERatio"), N(Number(Arg(argumentCount, arguments, 0))));
    SetVariable(S("nAimedScale"), N(getRangeValue(GetVariable(S("tRangeScale")))));
    return 0;
}

// (sCharacterID, hCharacter): an entry already there is kept.
int M::onAddHitCharacter(int argumentCount, const AIVariable* arguments) {
    const AIVariable key = Arg(argumentCount, arguments, 0);
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    if (key.type == AIVariable::kTypeString && !hashtable.contains(hit, key).IsTrue()) {
        hashtable.add(hit, key, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(hCharacter);
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    if (key.type != AIVariable::kTypeString || hashtable.contains(hit, key).IsTrue()) {
        return 0;
    }
    hashtable.add(hit, key, hCharacter);
    object.sendEvent(hCharacter, S(kCharacter), S("onPlayResistAnim"), korvaConstants::kPowerTempest, B(false),
                     GetVariable(S("nArcaneID")));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(hCharacter);
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    if (key.type != AIVariable::kTypeString || !hashtable.contains(hit, key).IsTrue()) {
        return 0;
    }
    hashtable.remove(hit, key);
    hashtable.remove(GetVariable(S("htCharacterHitResistTab")), key);
    object.sendEvent(hCharacter, S(kCharacter), S("onStopResistAnim"), korvaConstants::kPowerTempest);
    return 0;
}

// (hObject, bIsCharacter, hCharacter)
int M::onRegisterPhysicObject(int argumentCount, const AIVariable* arguments) {
    const AIVariable hObject = Arg(argumentCount, arguments, 0);
    const bool bIsCharacter = Arg(argumentCount, arguments, 1).IsTrue();
    const AIVariable hCharacter = Arg(argumentCount, arguments, 2);
    if (IsNil(hObject)) {
        OVXX::log.warning(S("PowerTempestAI::onRegisterPhysicObject: Object Nil"));
        return 0;
    }
    if (bIsCharacter && !OVXX::sensor.isActiveAt(GetVariable(S("hImpactSensor")), N(0)).IsTrue()) {
        Release(hCharacter);
    }
    if (!object.hasController(hObject, N(3)).IsTrue()) {
        OVXX::log.warning(S("PowerTempestAI::onRegisterPhysicObject: Object has no dynamics controller"));
        if (bIsCharacter) {
            Release(hCharacter);
        }
        return 0;
    }
    const AIVariable key = object.getIDString(hObject);
    const AIVariable taken = GetVariable(S("htPhysicsObjectTaken"));
    if (!hashtable.contains(taken, key).IsTrue() && OVXX::ToCount(hashtable.getSize(taken)) >= kMaxCarried) {
        OVXX::log.warning(S("PowerTempestAI::onRegisterPhysicObject: already carrying 64 objects"));
        if (bIsCharacter) {
            Release(hCharacter);
        }
        return 0;
    }
    power_common::Put(taken, key, hObject);
    const AIVariable inTempest = GetVariable(S("htCharacterInTempest"));
    if (bIsCharacter && !hashtable.contains(inTempest, key).IsTrue()) {
        hashtable.add(inTempest, key, hCharacter);
    }
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// PowerTempestAI: the tempest's set-up and launch, its run, its wind box
// and wind field, the objects it carries, its scale and its contacts.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerTempestAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/AirTickHits.h"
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
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
// These two values name the coordinate space in transform calls: windAt passes kLocal then kGlobal
// to turn a direction in the tempest's own axes into global space.
constexpr u8 kGlobal = 0;
constexpr u8 kLocal = 2;

// Tests the type tag and not the value, so a number 0 or a false boolean does not count as nil.
bool IsNil(const AIVariable& v) {
    return v.type == AIVariable::kTypeNil;
}

// Items 0-2 of a three-item vector table; any other table is rebuilt.
void WriteVector(const AIVariable& t, float x, float y, float z) {
    if (power_common::TableSize(t) == 3) {
        power_common::SetVector(t, x, y, z);
        return;
    }
    // Emptying first keeps the count at exactly three. Adding to leftovers would push the new
    // values past indices 0-2, which NumberAt reads.
    table.empty(t);
    table.add(t, N(x));
    table.add(t, N(y));
    table.add(t, N(z));
}

// Both ends are included, so a point lying exactly on a face of the wind box still counts as
// inside.
bool InUnitRange(float c) {
    // NaN fails both tests: it counts as outside.
    return c >= 0.0f && c <= 1.0f;
}

// Only tells the character that the tempest lets go. It leaves htCharacterInTempest alone:
// dropCarried removes the entry itself, and after a run the tables stay filled until the next
// launch empties them.
void Release(const AIVariable& hCharacter) {
    object.sendEvent(hCharacter, S(kCharacter), S("onReleaseFromAir"), korvaConstants::kPowerTempest);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names must match the strings used for state changes: "running" in onLaunchPower, "idle"
    // in onReset and in the timeout that running_onEnter posts. The row with the empty name closes
    // the table.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Events are matched by these strings. onRunTimeout in particular is posted by running_onEnter
    // to this same model, so both spellings have to change together.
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
    // The methods keep their state between calls in these variables and reach them by name through
    // GetVariable and SetVariable, so the compiler does not catch a misspelt name. The second
    // column gives the type.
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
    // The brush name is local to the map and links the calls below: the brush is created from the
    // texture, stamped at (0, 0), then set as the pen for one more draw under the lock.
    const AIVariable brush = S("myTexture");
    // A map that is missing stays missing.
    if (IsNil(hPixelMap) || !OVXX::pixelmap.createBrushFromTexture(hPixelMap, brush, sTextureName).IsTrue()) {
        return;
    }
    OVXX::pixelmap.drawBrush(hPixelMap, brush, N(0), N(0));
    // Only a successful lock reaches the pen calls and the unlock that pairs with it. If locking
    // fails, the stamp drawn just above is all the map receives.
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

// The current ratio picks the value within the range, so scale, tick interval and wind speed all
// follow nCurrentQTERatio. onLaunchPower sets it to 0 and onSetPowerRatio replaces it.
float M::getRangeValue(const AIVariable& tRange) {
    return power_common::RangeValue(tRange, Number(GetVariable(S("nCurrentQTERatio"))));
}

void M::playTempestSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    // The position is read once, at the moment of the call, and sent along with the request.
    // Nothing in this class updates it for a loop that is already playing.
    const OVXX::AIResults<3> p = object.getTranslation(self, N(kGlobal));
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(Number(p[0])), N(Number(p[1])),
                         N(Number(p[2])));
}

void M::stopTempestSound(float nSoundIndex) {
    // Reset by the restart, which has stopped every sound: the loop is gone.
    if (power_common::ManagerIsReset(GetVariable(S("hPowerManager")))) {
        return;
    }
    // Sends the same ID string and index as playTempestSound did. Changing how one of them
    // identifies the sound means changing the other.
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

// For a single lookup: it asks the map for its size on each call. windAt goes to readPixel
// directly with the sizes kept in the frame, which spares those queries for each object.
bool M::samplePixelMap(const AIVariable& hPixelMap, float nU, float nV, std::array<float, 4>& rgba) {
    return readPixel(hPixelMap, Number(OVXX::pixelmap.getWidth(hPixelMap)), Number(OVXX::pixelmap.getHeight(hPixelMap)),
                     nU, nV, rgba);
}

bool M::readPixel(const AIVariable& hPixelMap, float width, float height, float nU, float nV,
                  std::array<float, 4>& rgba) {
    // Maps 0..1 onto the first to the last pixel. With a width of 64, nU = 0 gives 0, nU = 0.5
    // gives 31.5 and nU = 1 gives 63, so the upper end never asks for a pixel beyond the map.
    const OVXX::AIResults<4> p = OVXX::pixelmap.getPixel(hPixelMap, N(nU * (width - 1.0f)), N(nV * (height - 1.0f)));
    for (int i = 0; i < 4; ++i) {
        if (p[i].type != AIVariable::kTypeNumber) {
            // A channel that is not a number means the pixel could not be read. Channels before it
            // may already be written to rgba, so callers must ignore the array when the result is
            // false.
            return false;
        }
        // Brings a 0..255 channel to 0..1, for example 51 to 0.2. windAt later subtracts 0.5 to
        // get a signed component.
        rgba[static_cast<size_t>(i)] = p[i].GetNumber() / 255.0f;
    }
    return true;
}

// What the box projection of a frame reads once: the tempest's axes in
// global space, the wind box's extents and corner, and the tablet mode.
struct PowerTempestAI::Frame {
    // These are copies taken at one moment. After the tempest is moved, turned or scaled a frame
    // is out of date and has to be read again.
    float x[3], y[3], z[3];
    // Full side lengths with the nSideAdd margin on both sides, not half lengths.
    float extents[3];
    float corner[3];
    bool tablet;
    // The wind maps and their sizes.
    AIVariable top, side;
    // They stay 0 unless both maps exist. windAt tests the two handles for nil before it uses
    // them.
    float topWidth, topHeight, sideWidth, sideHeight;
};

// Gathers the engine queries that are the same for every point, so that applyWindToPhysicsObjects
// and drawWindDebug make them once per call and not once per object or sample. Nil maps are
// allowed when only the box projection is wanted.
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
    // The margin applies to both ends of each axis, hence the factor 2: a side of 10 with nSideAdd
    // = 1 becomes 12. setTempestScale and onLaunchPower use the same margin for the corner, and
    // the three must agree.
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
    // The projection needs no wind maps, so nil is passed for both and their sizes are not
    // queried.
    return boxCoordinates(readFrame(OVXX::kNil, OVXX::kNil), nX, nY, nZ);
}

std::array<float, 3> M::boxCoordinates(const Frame& f, float nX, float nY, float nZ) {
    const float d[3] = {nX - f.corner[0], nY - f.corner[1], nZ - f.corner[2]};
    const auto dot = [&d](const float* a) { return a[0] * d[0] + a[1] * d[1] + a[2] * d[2]; };
    // Projects the offset from the corner onto each axis and divides by the side, giving 0 at the
    // corner and 1 at the far face. X is negated because the corner sits on the +X side. With
    // world-aligned axes, corner (5, 0, -5) and sides of 10, the point (2, 5, 0) has offset (-3,
    // 5, 5) and gives (0.3, 0.5, 0.5). A side of 0 gives infinity or NaN, which windAt counts as
    // outside.
    return {-dot(f.x) / f.extents[0], dot(f.y) / f.extents[1], dot(f.z) / f.extents[2]};
}

// Applies one uniform scale to the object and its sensor box, then works out the wind box corner
// again. The three must change together, because readFrame combines the sensor's size with the
// stored corner.
void M::setTempestScale(float nScale) {
    const AIVariable self = GetLinkedObject();
    const AIVariable sensor = GetVariable(S("hImpactSensor"));
    object.setScale(self, N(nScale), N(nScale), N(nScale));
    const AIVariable loaded = GetVariable(S("tLoadedBoxSize"));
    // Always starts from the size stored by onInit and not from the sensor's present size, so
    // repeated calls during growth do not multiply the scale onto itself.
    const float l0 = NumberAt(loaded, 0) * nScale;
    const float l1 = NumberAt(loaded, 1) * nScale;
    const float l2 = NumberAt(loaded, 2) * nScale;
    OVXX::sensor.setBoxSizeAt(sensor, N(0), N(l0), N(l1), N(l2));
    // Read after the box has been resized, so that centre and half sides describe the same box.
    const OVXX::AIResults<3> c = OVXX::sensor.getBoxCenterAt(sensor, N(0), kGlobal);
    const float add = 2.0f * Number(GetVariable(S("nSideAdd")));
    // Half a side including the margin. A loaded side of 4 at scale 2 with nSideAdd = 1 gives (8 +
    // 2) / 2 = 5.
    const float hx = (l0 + add) / 2.0f;
    const float hy = (l1 + add) / 2.0f;
    const float hz = (l2 + add) / 2.0f;
    const OVXX::AIResults<3> ax = object.getXAxis(self, kGlobal);
    const OVXX::AIResults<3> ay = object.getYAxis(self, kGlobal);
    const OVXX::AIResults<3> az = object.getZAxis(self, kGlobal);
    float corner[3];
    for (int i = 0; i < 3; ++i) {
        // Goes from the centre to the +X, -Y, -Z corner. boxCoordinates and drawWindDebug rely on
        // this choice when they run along negated X and positive Y and Z, so a changed sign here
        // has to be changed there too.
        corner[i] = Number(c[i]) + Number(ax[i]) * hx - Number(ay[i]) * hy - Number(az[i]) * hz;
    }
    WriteVector(GetVariable(S("vBottomLeftBackVertex")), corner[0], corner[1], corner[2]);
}

void M::updateTempestScale() {
    const float aimed = Number(GetVariable(S("nAimedScale")));
    float current = Number(GetVariable(S("nCurrentScale")));
    // The exact comparison works because the clamp below stores the aimed value itself. Once the
    // aim is reached, later frames skip the sensor and corner work.
    if (aimed == current) {
        return;
    }
    current += Number(GetVariable(S("nScaleVelocity"))) * Number(OVXX::application.getLastFrameTime());
    // Stops growth from overshooting. With an aim of 2, a current scale of 1.9, a velocity of 1
    // and a frame of 0.2 s, the sum 2.1 is cut back to 2.
    if (current > aimed) {
        current = aimed;
    }
    SetVariable(S("nCurrentScale"), N(current));
    setTempestScale(current);
}

// Builds a whole frame for one point. Code that asks for many points in one update should read the
// frame once and call windAt, as applyWindToPhysicsObjects does.
M::Wind M::getWindDirectionAt(const AIVariable& hTopMap, const AIVariable& hSideMap, float nX, float nY, float nZ) {
    return windAt(readFrame(hTopMap, hSideMap), nX, nY, nZ);
}

// Has three outcomes: outside the box, inside without a direction (a map is missing or
// unreadable), and inside with a direction in global space. Callers must test inside first and
// then valid: applyWindToPhysicsObjects drops the object in the first case and leaves its velocity
// alone in the second.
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
    // In tablet mode one fixed vector serves the whole box. onInit does not fill the wind maps in
    // that mode, so they must not be sampled here. The vector is used as it stands, without being
    // normalized.
    if (f.tablet) {
        const AIVariable low = GetVariable(S("vLowVelocity"));
        dx = N(NumberAt(low, 0));
        dy = N(NumberAt(low, 1));
        dz = N(NumberAt(low, 2));
    } else {
        std::array<float, 4> top{};
        std::array<float, 4> side{};
        // The top map is looked up by the X and Z coordinates and the side map by X and Y. The nil
        // tests come first, so no pixel is read from a missing map.
        if (IsNil(f.top) || IsNil(f.side) || !readPixel(f.top, f.topWidth, f.topHeight, uvw[0], uvw[2], top) ||
            !readPixel(f.side, f.sideWidth, f.sideHeight, uvw[0], uvw[1], side)) {
            return wind;
        }
        // Never the zero vector: c / 255 - 0.5 is not 0 for any channel.
        const float x = top[0] - 0.5f;
        const float y = side[0] - 0.5f;
        const float z = top[1] - 0.5f;
        // Only the direction is kept, since the strength comes from tRangeWindForce. Channels of
        // 255, 0 and 255 for x, y and z give (0.5, -0.5, 0.5) with length 0.866, so the result is
        // about (0.577, -0.577, 0.577).
        const float length = std::sqrt(x * x + y * y + z * z);
        dx = N(x / length);
        dy = N(y / length);
        dz = N(z / length);
    }
    // The maps and vLowVelocity hold directions in the tempest's own axes. Turning them into
    // global space makes the wind pattern follow the orientation chosen at launch.
    const OVXX::AIResults<3> g = object.transformVector(GetLinkedObject(), dx, dy, dz, kLocal, kGlobal);
    wind.valid = true;
    wind.x = Number(g[0]);
    wind.y = Number(g[1]);
    wind.z = Number(g[2]);
    return wind;
}

// Both tables are searched with the same key. An object that belongs to no character is only in
// the first one, so it is dropped without a release event.
void M::dropCarried(const AIVariable& key) {
    hashtable.remove(GetVariable(S("htPhysicsObjectTaken")), key);
    const AIVariable inTempest = GetVariable(S("htCharacterInTempest"));
    if (hashtable.contains(inTempest, key).IsTrue()) {
        // The character handle is read from the entry, so the release has to come before the
        // removal.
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
    // The size is read again on each pass and the index moves on only when an entry is kept. With
    // three entries, dropping the one at index 1 leaves two, and index 1 is examined again;
    // advancing there would skip an entry.
    for (int i = 0; i < OVXX::ToCount(hashtable.getSize(taken));) {
        const AIVariable at = N(static_cast<float>(i));
        const AIVariable obj = hashtable.getAt(taken, at);
        if (IsNil(obj) || !object.hasController(obj, N(3)).IsTrue()) {
            // The object may be nil here, so the key is taken from the table position and not
            // asked of the object.
            dropCarried(hashtable.getKeyAt(taken, at));
            continue;
        }
        const OVXX::AIResults<3> p = object.getTranslation(obj, N(kGlobal));
        const Wind wind = windAt(frame, Number(p[0]), Number(p[1]), Number(p[2]));
        if (!wind.inside) {
            // Finds the entry by the object's ID string, so entries in htPhysicsObjectTaken have
            // to be keyed by it.
            dropCarried(object.getIDString(obj));
            continue;
        }
        if (wind.valid) {
            // Sets the velocity outright instead of adding to it, so the object follows the wind
            // field whatever its speed was before. A direction of (0, 1, 0) at speed 12 gives 12
            // straight up.
            OVXX::dynamics.setLinearVelocity(obj, N(wind.x * speed), N(wind.y * speed), N(wind.z * speed), N(kGlobal));
        } else {
            noWind = true;
        }
        ++i;
    }
    // This method runs each frame of the run, so the flag limits the message to one per launch.
    // running_onEnter clears it.
    if (noWind && !GetVariable(S("bNoWindWarned")).IsTrue()) {
        SetVariable(S("bNoWindWarned"), B(true));
        OVXX::log.warning(S("PowerTempestAI::applyWindToPhysicsObjects: no wind map, the objects keep their velocity"));
    }
}

void M::startTempestParticles(float wx, float wz) {
    const AIVariable global = GetVariable(S("hGlobalParticles"));
    // The wind vector is passed as a point in global space at height 0, so it gives the wind's
    // heading as seen from the origin.
    object.lookAt(global, N(wx), N(0), N(wz), kGlobal, N(1));
    const auto restart = [](const AIVariable& h) {
        // The end of a run only pauses the emitters. Stopping them before the start makes them
        // begin anew instead of carrying on from the paused state.
        OVXX::sfx.stopAllParticleEmitters(h);
        OVXX::sfx.startAllParticleEmitters(h);
    };
    const int children = OVXX::ToCount(OVXX::group.getSubObjectCount(global));
    for (int i = 0; i < children; ++i) {
        restart(OVXX::group.getSubObjectAt(global, N(static_cast<float>(i))));
    }
    // The local emitters are not children of the global particle object. They come from the list
    // that onInit filled, so they need their own loop.
    const AIVariable locals = GetVariable(S("tLocalParticles"));
    for (int i = 0; i < power_common::TableSize(locals); ++i) {
        restart(table.getAt(locals, N(static_cast<float>(i))));
    }
}

// Counterpart of startTempestParticles, covering the same two sets of emitters; an emitter added
// to one method belongs in the other as well. It is called when the running state is left.
void M::pauseTempestParticles() {
    const AIVariable global = GetVariable(S("hGlobalParticles"));
    const int children = OVXX::ToCount(OVXX::group.getSubObjectCount(global));
    for (int i = 0; i < children; ++i) {
        OVXX::sfx.pauseAllParticleEmitters(OVXX::group.getSubObjectAt(global, N(static_cast<float>(i))));
    }
    const AIVariable locals = GetVariable(S("tLocalParticles"));
    for (int i = 0; i < power_common::TableSize(locals); ++i) {
        OVXX::sfx.pauseAllParticleEmitters(table.getAt(locals, N(static_cast<float>(i))));
    }
}

void M::drawWindDebug() {
    const AIVariable hTopMap = OVXX::pixelmap.getResourceHandle(GetVariable(S("sVelocityXZMapName")));
    const AIVariable hSideMap = OVXX::pixelmap.getResourceHandle(GetVariable(S("sVelocityYMapName")));
    const Frame f = readFrame(hTopMap, hSideMap);
    const AIVariable samples = GetVariable(S("vNbSample"));
    int n[3];
    float cell[3];
    for (int i = 0; i < 3; ++i) {
        const float count = NumberAt(samples, i);
        // At most kMaxDebugSamples per axis: the loop is n x n x n.
        n[i] = count >= 1.0f ? SaturateCast<int>(std::fmin(count, static_cast<float>(kMaxDebugSamples))) : 0;
        cell[i] = n[i] > 0 ? f.extents[i] / static_cast<float>(n[i]) : 0.0f;
    }
    // R is the negated X axis: the box runs from the corner along R, Y, Z.
    float o[3];
    for (int i = 0; i < 3; ++i) {
        // Starts half a cell in from the corner so that each sample sits in the middle of its
        // cell. A side of 10 with 5 samples has cells of 2 and samples at 1, 3, 5, 7 and 9.
        o[i] = f.corner[i] - f.x[i] * cell[0] / 2.0f + f.y[i] * cell[1] / 2.0f + f.z[i] * cell[2] / 2.0f;
    }
    for (int a = 0; a < n[0]; ++a) {
        for (int b = 0; b < n[1]; ++b) {
            for (int c = 0; c < n[2]; ++c) {
                float p[3];
                for (int i = 0; i < 3; ++i) {
                    p[i] = o[i] - f.x[i] * static_cast<float>(a) * cell[0] + f.y[i] * static_cast<float>(b) * cell[1] +
                           f.z[i] * static_cast<float>(c) * cell[2];
                }
                const Wind wind = windAt(f, p[0], p[1], p[2]);
                // Cell centres lie within the box by construction, so a sample outside it means
                // that the corner, axes and sides in the frame do not fit together.
                if (!wind.inside) {
                    OVXX::log.warning(S("displayDebugVelocity: problem, sample not in the box"));
                    continue;
                }
                OVXX::debug.drawLine(N(p[0]), N(p[1]), N(p[2]), N(p[0] + wind.x), N(p[1] + wind.y), N(p[2] + wind.z),
                                     N(0), N(1), N(1), N(1));
            }
        }
    }
}

void M::resolveTickHits() {
    // The hit logic lives in the shared air-tick code and reads this model's variables; the policy
    // object carries what is particular to the tempest. running_onLoop decides when a tick is due.
    air_tick_hits::resolveTickHits(*this, air_tick_hits::TempestPolicy());
}

void M::fadeVibration() {
    const float now = Number(korvaGame::getElapsedInGameTime(B(false), B(false)));
    // Both terms are in elapsed in-game time, the clock that running_onEnter stored in
    // nVibrationTime. Mixing in another clock would shift the fade.
    const float end = Number(GetVariable(S("nVibrationTime"))) + Number(GetVariable(S("nVibrationDuration")));
    const float fade = Number(GetVariable(S("nVibrationTimeToFade")));
    const AIVariable user = power_common::PlayerUser(GetVariable(S("nPlayerId")));
    const AIVariable key = GetVariable(S("sRumbleKey"));
    // Until the fade window opens, the rumble keeps the full strength it was given in
    // running_onEnter and no event is sent.
    if (!(now > end - fade)) {
        return;
    }
    // No fade time: the vibration stops at its end.
    const float k = fade > 0.0f ? (end - now) / fade : (now > end ? -1.0f : 1.0f);
    if (k < 0.0f) {
        OVXX::user.sendEvent(user, S("VibrationAI"), S("onStopConstantEffect"), key);
        // Clearing the flag ends the calls from running_onLoop and keeps running_onLeave from
        // stopping the same effect a second time.
        SetVariable(S("bVibrationOn"), B(false));
        SetVariable(S("nVibrationFadeFactor"), N(0));
        return;
    }
    if (fade <= 0.0f) {
        return;
    }
    SetVariable(S("nVibrationFadeFactor"), N(k));
    const AIVariable strengths = GetVariable(S("tVibrationConstantData"));
    // The force is scaled from the configured strengths each time and not from the last value
    // sent, so the fade is linear: at k = 0.5 a strength of 0.8 becomes 0.4.
    OVXX::user.sendEvent(user, S("VibrationAI"), S("onChangeConstantEffectForce"), key, N(NumberAt(strengths, 0) * k),
                         N(NumberAt(strengths, 1) * k));
}

// [SECTION] States

int M::idle_onEnter() {
    // Idle has nothing to do: onLaunchPower prepares a run before it changes state, and
    // running_onLeave does the clean-up.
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
    // Pushes the camera against the wind: a direction of (1, 0, 0) with amplitude 0.5 gives (-0.5,
    // 0, 0). onLaunchPower must have written vWindBoxDirection before this state is entered.
    object.sendEvent(camera, S("CameraController"), S("onAddAmortizedCameraMovement"), N(-NumberAt(d, 0) * a),
                     N(-NumberAt(d, 1) * a), N(-NumberAt(d, 2) * a), GetVariable(S("nCamFxSpringMoveFrequency")),
                     GetVariable(S("nCamFxSpringMoveFadeTime")), GetVariable(S("nCamFxSpringMoveAmortizement")));
    // running_onLeave fades the shake out under this same name, so the two strings have to stay
    // equal.
    object.sendEvent(camera, S("CameraController"), S("onRandomShake"), S("PowerStorm"),
                     GetVariable(S("nCamFxRandomShakeAmplitude")), GetVariable(S("nCamFxRandomShakeFrequency")));
    playTempestSound(3, true);
    SetVariable(S("nTickTime"), N(0));
    // The new token makes timeouts posted by earlier runs stale. Without it, a run cut short by a
    // reset could leave a timeout behind that ends the next tempest too early.
    const AIVariable run = power_common::NextRunToken(*this);
    object.postEvent(self, GetVariable(S("nTempestDuration")), S(kModel), S("onRunTimeout"), run, S("idle"));
    object.setVisible(GetVariable(S("hTempestMesh")), B(true));
    // The key is stored and not rebuilt when needed, because nPowerCount changes at the next
    // launch and on reset. fadeVibration and running_onLeave must name the very effect that was
    // started here.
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
    // Adds up frame time, so the pace of the hits does not depend on the frame rate.
    const float tick = Number(GetVariable(S("nTickTime"))) + Number(OVXX::application.getLastFrameTime());
    SetVariable(S("nTickTime"), N(tick));
    // The interval is read again each frame, so a new power ratio counts at once. The counter
    // restarts from 0 without keeping the excess: with an interval of 0.5 s and frames of 0.2 s,
    // the hit falls on the third frame, at 0.6. No frame resolves more than one tick.
    if (tick > getRangeValue(GetVariable(S("tRangeTimeBetweenTick")))) {
        resolveTickHits();
        SetVariable(S("nTickTime"), N(0));
    }
    if (GetVariable(S("bDisplayDebug")).IsTrue()) {
        drawWindDebug();
    }
    // The wind uses the box as it stands before this frame's growth. updateTempestScale then
    // changes sensor and corner together for the next frame.
    applyWindToPhysicsObjects();
    updateTempestScale();
    if (GetVariable(S("bVibrationOn")).IsTrue()) {
        fadeVibration();
    }
    return 0;
}

// Holds the clean-up for each way out of a run, whether by timeout or by reset. Anything new that
// running_onEnter switches on should be undone here.
int M::running_onLeave() {
    const AIVariable nPlayerId = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable hUser = OVXX::application.getUserAt(nPlayerId);
    const AIVariable camera =
        OVXX::scene.getTaggedObject(OVXX::user.getScene(hUser), AIVariable::Concat(S("Camera_Player"), nPlayerId));
    object.sendEvent(camera, S("CameraController"), S("onRandomShakeAmortized"), S("PowerStorm"),
                     GetVariable(S("nCamFxRandomShakeFadeTime")), GetVariable(S("nCamFxRandomShakeAmortizement")));
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nPowerCount")));
    object.setVisible(GetVariable(S("hTempestMesh")), B(false));
    const AIVariable inTempest = GetVariable(S("htCharacterInTempest"));
    const int carried = OVXX::ToCount(hashtable.getSize(inTempest));
    // Releases each carried character, but leaves the entries in place; onLaunchPower empties the
    // tables before the next run.
    for (int i = 0; i < carried; ++i) {
        Release(hashtable.getAt(inTempest, N(static_cast<float>(i))));
    }
    // Two loops are involved: onLaunchPower starts sound 2 and running_onEnter starts sound 3.
    stopTempestSound(2);
    stopTempestSound(3);
    pauseTempestParticles();
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onStopEffect"), S("Tempest"));
    // A run cut short stops its rumble too.
    if (GetVariable(S("bVibrationOn")).IsTrue()) {
        OVXX::user.sendEvent(power_common::PlayerUser(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                             S("onStopConstantEffect"), GetVariable(S("sRumbleKey")));
        SetVariable(S("bVibrationOn"), B(false));
    }
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The group's order is fixed: sub-object 0 is the impact sensor, 1 the mesh and 2 the parent
    // of the local particles. Reordering the group breaks the lookups in this method.
    const AIVariable sensor = SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(self, N(0)));
    object.sendEvent(sensor, S(kSensor), S("onInitByPower"), self, B(true));
    OVXX::sensor.setIDAt(sensor, N(0), korvaConstants::kPowerTempest);
    const OVXX::AIResults<3> box = OVXX::sensor.getBoxSizeAt(sensor, N(0));
    // Records the box before any scaling, as the base for setTempestScale. The values are
    // appended, so the table has to be empty at this point for them to land at indices 0-2.
    const AIVariable loaded = GetVariable(S("tLoadedBoxSize"));
    for (int i = 0; i < 3; ++i) {
        table.add(loaded, N(Number(box[i])));
    }
    // The mesh stays hidden until running_onEnter shows it.
    object.setVisible(SetVariable(S("hTempestMesh"), OVXX::group.getSubObjectAt(self, N(1))), B(false));
    // Tablet mode takes its wind from vLowVelocity, so the two maps need no content there.
    if (!power_common::IsTabletMode()) {
        copyTextureToPixelMap(OVXX::pixelmap.getResourceHandle(GetVariable(S("sVelocityXZMapName"))),
                              S("FX_Tempest_Top"));
        copyTextureToPixelMap(OVXX::pixelmap.getResourceHandle(GetVariable(S("sVelocityYMapName"))),
                              S("FX_Tempest_Side"));
    }
    const AIVariable particles = OVXX::group.getSubObjectAt(self, N(2));
    const AIVariable locals = GetVariable(S("tLocalParticles"));
    const int count = OVXX::ToCount(OVXX::group.getSubObjectCount(particles));
    for (int i = 0; i < count; ++i) {
        table.add(locals, OVXX::group.getSubObjectAt(particles, N(static_cast<float>(i))));
    }
    const AIVariable scene = object.getScene(self);
    // The global particles are created once here and reused by later launches through this handle.
    SetVariable(S("hGlobalParticles"),
                peltoResource::createObjectWithAlias(scene, GetVariable(S("sGlobalParticlesModelName"))));
    SetVariable(S("hLightManager"), OVXX::scene.getTaggedObject(scene, S("SceneManager")));
    return 0;
}

// (x, y, z, dx, dy, bAutoAim): the aimed point, the launch direction in
// the camera's frame (sideways, forward).
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const float x = Number(Arg(argumentCount, arguments, 0));
    const float y = Number(Arg(argumentCount, arguments, 1));
    const float z = Number(Arg(argumentCount, arguments, 2));
    const bool autoAim = Arg(argumentCount, arguments, 5).IsTrue();
    // Has to come before getRangeValue below, which reads it: each launch begins with the scale
    // for ratio 0 and not with the last one's ratio.
    SetVariable(S("nCurrentQTERatio"), N(0));
    playTempestSound(2, true);
    const float scale = getRangeValue(GetVariable(S("tRangeScale")));
    SetVariable(S("nCurrentScale"), N(scale));
    // With aim and current scale equal, updateTempestScale does nothing until onSetPowerRatio
    // moves the aim.
    SetVariable(S("nAimedScale"), N(scale));
    setTempestScale(scale);
    // Counted before the state change, because running_onEnter builds the rumble key from this
    // number.
    SetVariable(S("nPowerCount"), N(Number(GetVariable(S("nPowerCount"))) + 1.0f));
    object.setTranslation(self, N(x), N(y), N(z), kGlobal);

    // The camera's frame: F its horizontal look toward the origin, S its
    // side.
    const AIVariable camera = OVXX::user.getActiveCamera(
        peltoTools::getPlayer(power_common::ManagerPlayerId(GetVariable(S("hPowerManager")))));
    // Without an active camera the frame is empty: no wind direction.
    float fx = 0.0f;
    float fz = 0.0f;
    if (!IsNil(camera)) {
        const OVXX::AIResults<3> c = object.getTranslation(camera, N(kGlobal));
        // The look direction is the negated camera position, normalized. A camera at (0, 30, 40)
        // gives (0, -0.6, -0.8), so fx = 0 and fz = -0.8.
        const OVXX::AIResults<3> f = OVXX::math.vectorNormalize(N(-Number(c[0])), N(-Number(c[1])), N(-Number(c[2])));
        fx = Number(f[0]);
        fz = Number(f[2]);
    }
    // The side vector is the horizontal look turned by a quarter: (fx, fz) = (0, -0.8) gives (sx,
    // sz) = (0.8, 0).
    const float sx = -fz;
    const float sz = fx;
    const OVXX::AIResults<3> u = OVXX::math.vectorNormalize(N(Number(Arg(argumentCount, arguments, 3))),
                                                            N(Number(Arg(argumentCount, arguments, 4))), N(0));
    // Combines the two frame vectors, with the first launch component going sideways and the
    // second forward. In the example above, (1, 0) gives the wind (0.8, 0) and (0, 1) gives (0,
    // -0.8).
    float wx = sx * Number(u[0]) + fx * Number(u[1]);
    float wz = sz * Number(u[0]) + fz * Number(u[1]);
    const AIVariable sensor = GetVariable(S("hImpactSensor"));
    // Read after setTempestScale, so these sides already carry the launch scale and only the
    // margin is added to them below.
    const OVXX::AIResults<3> box = OVXX::sensor.getBoxSizeAt(sensor, N(0));
    if (autoAim) {
        // Around the world's vertical axis.
        const OVXX::AIResults<3> h = OVXX::math.vectorNormalize(N(-x), N(0), N(-z));
        // Auto aim replaces the camera-based wind by one at right angles to the line from the
        // aimed point to the origin. For an aimed point with x = 10 and z = 0, h is (-1, 0, 0) and
        // the wind is (0, -1).
        wx = -Number(h[2]);
        wz = Number(h[0]);
        object.lookAt(self, N(0), N(y), N(0), kGlobal, N(1));
        // The quarter turn builds on the orientation set by lookAt, so the two calls cannot change
        // places.
        object.rotate(self, N(0), N(90), N(0), N(kGlobal));
    } else {
        // The target lies one wind vector upwind of the aimed point and at the same height, so the
        // tempest is not tilted.
        object.lookAt(self, N(x - wx), N(y), N(z - wz), kGlobal, N(1));
    }
    WriteVector(GetVariable(S("vWindBoxDirection")), wx, 0.0f, wz);
    object.sendEvent(sensor, S(kSensor), S("onStartImpact"), N(x), N(y), N(z));

    // The corner stored by setTempestScale dates from before the move and the turn, so it is
    // worked out again here from the final position and axes. The formula and its signs must match
    // that method.
    const OVXX::AIResults<3> k = OVXX::sensor.getBoxCenterAt(sensor, N(0), kGlobal);
    const float add = 2.0f * Number(GetVariable(S("nSideAdd")));
    const OVXX::AIResults<3> ax = object.getXAxis(self, kGlobal);
    const OVXX::AIResults<3> ay = object.getYAxis(self, kGlobal);
    const OVXX::AIResults<3> az = object.getZAxis(self, kGlobal);
    float corner[3];
    for (int i = 0; i < 3; ++i) {
        corner[i] = Number(k[i]) + Number(ax[i]) * (Number(box[0]) + add) / 2.0f -
                    Number(ay[i]) * (Number(box[1]) + add) / 2.0f - Number(az[i]) * (Number(box[2]) + add) / 2.0f;
    }
    WriteVector(GetVariable(S("vBottomLeftBackVertex")), corner[0], corner[1], corner[2]);
    // Hits, resistances and carried objects belong to one launch. Entries kept from the last run
    // would be carried along or counted as hit in this one.
    for (const char* ht :
         {"htCharacterHit", "htCharacterHitResistTab", "htCharacterInTempest", "htPhysicsObjectTaken"}) {
        hashtable.empty(GetVariable(S(ht)));
    }
    startTempestParticles(wx, wz);
    // Comes last because running_onEnter relies on the wind direction and the launch count set
    // above.
    SendStateChange(S("running"));
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyMin, nEnergyMax): the tempest earns no fury.
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable manager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    // The player is taken from the manager once and kept for sounds, rumble and camera.
    SetVariable(S("nPlayerId"), power_common::ManagerPlayerId(manager));
    // The minimum goes in first and the maximum second. Both are appended, so the table must be
    // empty before this call.
    const AIVariable energy = GetVariable(S("tRangeEnergy"));
    table.add(energy, Arg(argumentCount, arguments, 5));
    table.add(energy, Arg(argumentCount, arguments, 6));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Renewing the token makes a timeout that is still pending stale, so it cannot change the
    // state of a later run.
    power_common::NextRunToken(*this);
    SendStateChange(S("idle"));
    SetVariable(S("nPowerCount"), N(0));
    object.setVisible(GetVariable(S("hTempestMesh")), B(false));
    // Asked for here as well, whatever state the model was in. stopTempestSound itself returns
    // early when the manager has been reset.
    stopTempestSound(2);
    stopTempestSound(3);
    return 0;
}

// (nRatio)
int M::onSetPowerRatio(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nCurrentQTERatio"), N(Number(Arg(argumentCount, arguments, 0))));
    // The ratio must be stored first, since getRangeValue reads it. Only the aim changes here; the
    // running loop then moves the actual scale towards it, while wind speed and tick interval use
    // the new ratio when they are next read.
    SetVariable(S("nAimedScale"), N(getRangeValue(GetVariable(S("tRangeScale")))));
    return 0;
}

// (sCharacterID, hCharacter): an entry already there is kept.
int M::onAddHitCharacter(int argumentCount, const AIVariable* arguments) {
    const AIVariable key = Arg(argumentCount, arguments, 0);
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    // A key that is not a string, such as the nil of a missing argument, is ignored without a
    // message.
    if (key.type == AIVariable::kTypeString && !hashtable.contains(hit, key).IsTrue()) {
        hashtable.add(hit, key, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    // The sensor ID that comes with the event is not used. The begin and end handlers pass the
    // same power ID, which ties both to the tempest.
    air_tick_hits::characterCollisionBegin(*this, Arg(argumentCount, arguments, 0), korvaConstants::kPowerTempest);
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    air_tick_hits::characterCollisionEnd(*this, Arg(argumentCount, arguments, 0), korvaConstants::kPowerTempest);
    return 0;
}

// (hObject, bIsCharacter, hCharacter)
int M::onRegisterPhysicObject(int argumentCount, const AIVariable* arguments) {
    // The third message spells out the limit of 64, so its text has to be changed along with
    // kMaxCarried.
    static constexpr air_tick_hits::CarryMessages kMessages = {
        "PowerTempestAI::onRegisterPhysicObject: Object Nil",
        "PowerTempestAI::onRegisterPhysicObject: Object has no dynamics controller",
        "PowerTempestAI::onRegisterPhysicObject: already carrying 64 objects"};
    // The table name tells the shared code where to note a carried character. dropCarried and
    // running_onLeave release characters from that same table.
    air_tick_hits::registerCarriedObject(*this, Arg(argumentCount, arguments, 0),
                                         Arg(argumentCount, arguments, 1).IsTrue(), Arg(argumentCount, arguments, 2),
                                         korvaConstants::kPowerTempest, kMessages, kMaxCarried, "htCharacterInTempest",
                                         true);
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    // A timeout whose token is no longer current belongs to a run that has been reset or replaced,
    // and is dropped. Otherwise the message itself names the next state, which running_onEnter
    // sets to "idle".
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

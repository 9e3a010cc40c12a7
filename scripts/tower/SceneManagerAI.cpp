// SceneManagerAI: the set-up of a level scene.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Handlers

#include "tower/SceneManagerAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;

// This platform's OS type.
constexpr float kOSTypeLinux = 23.0f;
// Used for both components of both ocean vector parameters, in onStopOcean, in onInitializeScene
// and in the values saved for onStartOcean, so a change here moves all three together.
constexpr float kCalmVector = -0.1f;

// Tests the type only: a number 0 or a false boolean is a value here, not nil.
bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// Writes the value whether it is true or false, so a level that leaves a switch off also clears a
// flag that an earlier level set in the same session dictionary.
void SetDebugFlag(const AIVariable& dictionary, const char* name, bool value) {
    peltoSave::setSessionBool(dictionary, S(name), B(value));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* SceneManagerAI::GetStates() {
    // Holds nothing but the end marker: the model has no states and acts only when one of its
    // handlers is called.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* SceneManagerAI::GetHandlers() {
    // The array is returned as a bare pointer without a length, so the empty entry must stay last.
    // It is static so that the pointer outlives the call.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<SceneManagerAI, &SceneManagerAI::onInit>},
        {"onStopOcean", &OVXX::Thunk<SceneManagerAI, &SceneManagerAI::onStopOcean>},
        {"onStartOcean", &OVXX::Thunk<SceneManagerAI, &SceneManagerAI::onStartOcean>},
        {"onInitializeScene", &OVXX::Thunk<SceneManagerAI, &SceneManagerAI::onInitializeScene>},
        {"onIncreaseTerrainLODThreshold", &OVXX::Thunk<SceneManagerAI, &SceneManagerAI::onIncreaseTerrainLODThreshold>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* SceneManagerAI::GetVariables() {
    // The names must match the strings passed to Var and Set in this file, since variables are
    // reached by name and a misspelling is not caught at compile time.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bIsDay", kBoolean},
                                                              {"bDisableFog", kBoolean},
                                                              {"bMergeTower", kBoolean},
                                                              {"bDisableOcean", kBoolean},
                                                              {"nShaderQuality", kNumber},
                                                              {"bPhysicsDisable", kBoolean},
                                                              {"nTerrainQuality", kNumber},
                                                              {"bCreateTowerBase", kBoolean},
                                                              {"nDynamicFrequency", kNumber},
                                                              {"bVeryVeryLowVersion", kBoolean},
                                                              {"nDefaultOceanHeight", kNumber},
                                                              {"bMergeTowerIfItIsDay", kBoolean},
                                                              {"nTerrainLoDThreshold", kNumber},
                                                              {"tDefaultOceanParameters", kTable},
                                                              {"nDynamicIterationPerStep", kNumber},
                                                              {"nCurrentTerrainLoDThreshold", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(SceneManagerAI)

// [SECTION] Helpers

AIVariable SceneManagerAI::Scene() {
    return object.getScene(GetLinkedObject());
}

AIVariable SceneManagerAI::Var(const char* name) {
    return GetVariable(S(name));
}

void SceneManagerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

void SceneManagerAI::createTowerBase(const AIVariable& hScene, const AIVariable& sModel) {
    // The flag wins over the tablet case: for a model "L04_Tower" it creates "L04_Tower_Base" and
    // returns, so the low base is never added on top of it.
    if (Var("bCreateTowerBase").IsTrue()) {
        peltoResource::createObjectWithAlias(hScene, AIVariable::Concat(sModel, S("_Base")));
        return;
    }
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    // Without the flag, a base is created only in tablet mode and only for model names containing
    // "L04_Tower", for example "L04_Tower_BaseLow"; other levels get none.
    if (string.contains(sModel, S("L04_Tower")).IsTrue() &&
        peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue()) {
        peltoResource::createObjectWithAlias(hScene, AIVariable::Concat(sModel, S("_BaseLow")));
    }
}

// [SECTION] Handlers

int SceneManagerAI::onInit(int, const AIVariable*) {
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    const bool veryLow = Var("bVeryVeryLowVersion").IsTrue();
    SetDebugFlag(debug, "bAnimationDisable", veryLow);
    SetDebugFlag(debug, "bDisableTowerFx", veryLow);
    // These overrides must come before the reads below: bPhysicsDisable feeds the session flags,
    // nShaderQuality feeds the engine option and the post effect test, and bDisableFog the fog
    // step. The frequency of 0 is picked up later by onInitializeScene.
    if (veryLow) {
        Set("bPhysicsDisable", B(true));
        Set("bDisableFog", B(true));
        Set("nShaderQuality", N(0.0f));
        Set("nDynamicFrequency", N(0.0f));
    }
    // One switch drives two session flags, so ragdolls are always turned off together with
    // physics.
    const bool physicsOff = Var("bPhysicsDisable").IsTrue();
    SetDebugFlag(debug, "bPhysicsDisable", physicsOff);
    SetDebugFlag(debug, "bRagdollDisable", physicsOff);
    application.setOption(N(11.0f), Var("nShaderQuality"));
    application.setOption(N(9.0f), Var("nTerrainQuality"));

    const AIVariable mission = user.getAIVariable(application.getUserAt(N(0.0f)), S("MainAI"), S("xCurMissionConfig"));
    const AIVariable root = IsNil(mission) ? OVXX::kNil : xml.getRootElement(mission);
    // No MainAI, or a mission document never loaded (an empty root).
    if (IsNil(root) || xml.getElementChildCount(root).ToNumber() <= 0.0f) {
        // The session flags and engine options above are already applied by now; only the tower
        // base, the fog and the post effect steps are skipped.
        return 0;
    }
    const AIVariable tower = xml.getElementFirstChildWithName(root, S("Tower"));
    const AIVariable attribute = xml.getElementAttributeWithName(tower, S("ModelName"));
    const AIVariable sModel = IsNil(attribute) ? S("") : xml.getAttributeValue(attribute);
    const AIVariable hScene = Scene();
    createTowerBase(hScene, sModel);
    if (Var("bDisableFog").IsTrue()) {
        scene.setFogDensity(hScene, N(0.0f));
    }
    // Shader quality 0 also turns off the post effect and the bloom, whether it was set in the
    // level or forced by the very-low switch.
    if (Var("nShaderQuality") == 0.0f) {
        scene.setPostEffect2Parameters(hScene, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
        scene.setBloomIntensity(hScene, N(0.0f));
    }
    return 0;
}

int SceneManagerAI::onStopOcean(int, const AIVariable*) {
    // With the ocean disabled, onInitializeScene has destroyed it, so there is nothing left to
    // calm.
    if (Var("bDisableOcean").IsTrue()) {
        return 0;
    }
    const AIVariable hScene = Scene();
    // Puts back the same calm values that onInitializeScene sets. The saved table is not touched,
    // so onStartOcean can raise the ocean again afterwards.
    scene.setOceanParameterB(hScene, N(0.0f));
    scene.setOceanHeight(hScene, N(0.0f));
    scene.setOceanVectorParameterB(hScene, N(kCalmVector), N(kCalmVector));
    scene.setOceanVectorParameterA(hScene, N(kCalmVector), N(kCalmVector));
    return 0;
}

int SceneManagerAI::onStartOcean(int count, const AIVariable* arguments) {
    if (Var("bDisableOcean").IsTrue()) {
        return 0;
    }
    const AIVariable hScene = Scene();
    // Relies on onInitializeScene having filled the table first: slot 0 is ocean parameter B, slot
    // 1 the height, slots 2 to 5 the two vectors in the order B, A.
    const AIVariable t = Var("tDefaultOceanParameters");
    const auto at = [&t](float i) { return table.getAt(t, N(i)); };
    scene.setOceanParameterB(hScene, at(0.0f));
    scene.setOceanHeight(hScene, at(1.0f));
    // The vectors are written only when the first argument is true; otherwise they keep whatever
    // they hold and just parameter B and the height come back.
    if (Arg(count, arguments, 0).IsTrue()) {
        scene.setOceanVectorParameterB(hScene, at(2.0f), at(3.0f));
        scene.setOceanVectorParameterA(hScene, at(4.0f), at(5.0f));
    }
    return 0;
}

int SceneManagerAI::onInitializeScene(int count, const AIVariable* arguments) {
    const bool day = Arg(count, arguments, 0).IsTrue();
    Set("bIsDay", B(day));
    // Day can only switch merging on, never off: a bMergeTower that is already true stays true,
    // and outside the day bMergeTowerIfItIsDay is not looked at.
    if (day && !Var("bMergeTower").IsTrue()) {
        Set("bMergeTower", Var("bMergeTowerIfItIsDay"));
    }
    // On this platform the frequency is replaced before it is read below, so a 0 set by the
    // very-low switch does not reach the step: 100 gives a time step of 0.01.
    if (OVXX::system.getOSType() == kOSTypeLinux) {
        Set("nDynamicFrequency", N(100.0f));
    }
    const AIVariable hScene = Scene();
    const float frequency = Var("nDynamicFrequency").ToNumber();
    if (frequency > 0.0f) {
        scene.setDynamicsTimeStep(hScene, N(1.0f / frequency));
    } else {
        OVXX::log.warning(S("[SCENE] SceneManagerAI: no physics frequency, the engine's step is kept"));
    }
    scene.setDynamicsIterationsPerStep(hScene, Var("nDynamicIterationPerStep"));
    const AIVariable threshold = Var("nTerrainLoDThreshold");
    scene.setTerrainLODSwitchThreshold(hScene, threshold);
    // Starts the running value that onIncreaseTerrainLODThreshold adds to, and leaves
    // nTerrainLoDThreshold as the level's own setting.
    Set("nCurrentTerrainLoDThreshold", threshold);
    scene.setTerrainSecondaryLODThreshold(hScene, N(1.0f));

    const AIVariable hOcean = scene.getTaggedObject(hScene, S("OceanPlane"));
    const AIVariable t = Var("tDefaultOceanParameters");
    if (Var("bDisableOcean").IsTrue()) {
        const OVXX::AIResults<3> position = object.getTranslation(hOcean, N(0.0f));
        // The default height is the second translation component of the tagged plane, or 0 when
        // the scene has no such object; the position is used only after that nil test.
        Set("nDefaultOceanHeight", IsNil(hOcean) ? N(0.0f) : N(position[1].ToNumber()));
        // Two zeros stand in for slots 0 and 1, so that readers of those slots find numbers even
        // though no ocean exists.
        table.add(t, N(0.0f));
        table.add(t, N(0.0f));
        scene.destroyOcean(hScene);
        return 0;
    }
    Set("nDefaultOceanHeight", scene.getOceanParameterA(hScene));
    // Both values must be saved before the zeroes below overwrite them, because onStartOcean
    // restores the ocean from this table.
    table.add(t, scene.getOceanParameterB(hScene));
    table.add(t, scene.getOceanHeight(hScene));
    scene.setOceanParameterB(hScene, N(0.0f));
    scene.setOceanHeight(hScene, N(0.0f));
    scene.setOceanParameterF(hScene, N(0.05f));
    scene.setOceanVectorParameterB(hScene, N(kCalmVector), N(kCalmVector));
    scene.setOceanVectorParameterA(hScene, N(kCalmVector), N(kCalmVector));
    // Fills slots 2 to 5 with the calm value, not with vectors read from the scene.
    for (int i = 0; i < 4; ++i) {
        table.add(t, N(kCalmVector));
    }
    scene.setOceanSwitch(hScene, B(true));
    const OVXX::AIResults<3> color = scene.getOceanColorParameterA(hScene);
    // The colour lands in slots 6 to 8, after the six entries that onStartOcean reads. The order
    // of the add calls fixes these positions, so a new entry belongs at the end.
    for (int i = 0; i < 3; ++i) {
        table.add(t, color[i]);
    }
    scene.setOceanParameterM(hScene, N(0.1f));
    if (!IsNil(hOcean)) {
        object.setVisible(hOcean, B(false));
    }
    return 0;
}

int SceneManagerAI::onIncreaseTerrainLODThreshold(int count, const AIVariable* arguments) {
    float v = Var("nCurrentTerrainLoDThreshold").ToNumber() + Arg(count, arguments, 0).ToNumber();
    // Keeps the sum within 0 to 1: 0.9 plus 0.25 is stored as 1, and a negative argument lowers
    // the threshold down to 0 at the least.
    v = v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v);
    Set("nCurrentTerrainLoDThreshold", N(v));
    scene.setTerrainLODSwitchThreshold(Scene(), N(v));
    // The popup shows the clamped value that was applied, not the requested sum.
    user.sendEvent(application.getUserAt(N(0.0f)), S("GenericPopupAI"), S("onCreatePopup"),
                   korvaConstants::kPopupTypeInfo,
                   AIVariable::Concat(S("Current Terrain LoD Switch Threshold: "), N(v)), N(1.0f), N(3.0f));
    return 0;
}

#pragma once

// LightManager: the lighting of a level, on the scene's manager object
// (tagged "SceneManager"). onInit applies the shadow, bloom and saturation
// switches; onLoad reads the named light configurations (16 numbers a row,
// the scene's own light last as "InGame") and the light effects of
// MainAI's xLightSettings. The scene, the sun light ("LightDir01") and the
// sky dome ("SkyDome") are blended from a captured light toward one
// configuration; linear effects drive the blend over time from a stack
// (onAddEffect, onStopEffect), saw-tooth effects flash toward another
// configuration once a linked one is reached. onReset puts the level's own
// light back. Three debug handlers print the light and toggle shadows and
// saturation.
//
// Light settings are pack data; the choices where they are incomplete:
// a SettingFrom naming no setting stores the scene's current light (as
// "InGame" would be) with a warning; a Linear Duration of 0 or below, or
// missing, makes the effect instant; an effect whose To or From names no
// configuration is dropped at load with a warning; a saw-tooth has at most
// kMaxTeeth teeth; a saw-tooth with no tooth in the future goes idle at
// once. A repeated configuration name, and a later saw-tooth on the same
// From, replace the earlier.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include "SDK/OVXXSDK.h"

class LightManager : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Values per configuration row, whatever nNbElementsPerConfig says.
    static constexpr int kRowLength = 16;
    static constexpr int kMaxTeeth = 256;

    // ---- configurations ----
    void loadConfigurations(const OVXX::AIVariable& xSettings);
    void setAimedConfiguration(const OVXX::AIVariable& sName);
    void resetFromConfiguration();

    // ---- blending ----
    void captureCurrentLight();
    void applyFactor(float f);
    void applySkyDome(float f);

    // ---- effects ----
    void loadEffects(const OVXX::AIVariable& xEffects);
    void startSawToothEffect(const OVXX::AIVariable& sName);
    // Position of the time of the next tooth strictly in the future, or -1.
    float findNextTooth();
    void finishEffectOut();
    // Lowest position of the name in the running stack, or -1.
    float findRunningEffect(const OVXX::AIVariable& sName);
    OVXX::AIVariable getLinearEffectTarget(const OVXX::AIVariable& sName);
    float getLinearEffectSpeed(const OVXX::AIVariable& sName);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int effectIn_onEnter();
    int effectIn_onLoop();
    int effectIn_onLeave();
    int effectOut_onEnter();
    int effectOut_onLoop();
    int effectOut_onLeave();
    int sawToothEffect_onEnter();
    int sawToothEffect_onLoop();
    int sawToothEffect_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoad(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayCurrentValues(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableShadows(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableSaturation(int argumentCount, const OVXX::AIVariable* arguments);

private:
    using Row = OVXX::AIResults<kRowLength>;

    // The kRowLength values of the table from the position (nil past its end).
    static Row ReadRow(const OVXX::AIVariable& t, const OVXX::AIVariable& first);

    // The sky-dome overrides for f from the two rows (from, aimed).
    void blendSkyDome(const OVXX::AIVariable& dome, const Row& a, const Row& b, float f);
    OVXX::AIVariable Scene();
    OVXX::AIVariable Var(const char* name);
    float Num(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    OVXX::AIVariable LightSettingsRoot();
    // The shadow switch-on sequence of the engine options.
    void enableShadows();
    // Lightens the scene's ambient colour after the bloom was switched off.
    void compensateBloom(const OVXX::AIVariable& hScene);
    // Appends the scene's light as the "InGame" row holds it.
    void appendSceneRow(const OVXX::AIVariable& hScene, float startFog, float startBloom);
    // A name key that replaces an earlier value of the same key.
    static void Put(const OVXX::AIVariable& map, const OVXX::AIVariable& key, const OVXX::AIVariable& value);
};

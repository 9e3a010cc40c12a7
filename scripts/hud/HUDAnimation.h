#pragma once

// HUDAnimation: one animation of one HUD component of user 0, run on a
// pooled object of the animation factory. A start handler stores its
// arguments and enters the kind's state; the state's onLoop runs it frame
// by frame; leaving the state (its end, a stop or another start) reports
// the end to HUDAnimationFactory with the object's ID string and clears the
// variables for the next launch.

#include "SDK/OVXXSDK.h"

class HUDAnimation : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Saves position, size, origin and opacity of the component; returns
    // it, or nil (with a warning) when it is missing.
    OVXX::AIVariable saveComponentValue();
    // Puts back what saveComponentValue saved; origin 5 when none was.
    void restoreComponentValue();
    // Only a new origin 0 moves a top-left component so that it keeps its
    // place about its centre.
    void changeComponentOrigin(const OVXX::AIVariable& hComponent, const OVXX::AIVariable& kOldOrigin,
                               const OVXX::AIVariable& kNewOrigin);
    // The reset column of the variables.
    void resetAnimationValues();
    // World x, z (viewport pixels) to x percent and 100 - z percent.
    OVXX::AIResults<2> convertPixelsToPercent(const OVXX::AIVariable& nX, const OVXX::AIVariable& nZ);

    // ---- states ----
    int Fade_onEnter();
    int Fade_onLoop();
    int Fade_onLeave();
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int Scale_onEnter();
    int Scale_onLoop();
    int Scale_onLeave();
    int Rotate_onEnter();
    int Rotate_onLoop();
    int Rotate_onLeave();
    int Translate_onEnter();
    int Translate_onLoop();
    int Translate_onLeave();
    int AnimationClip_onEnter();
    int AnimationClip_onLoop();
    int AnimationClip_onLeave();
    int BlinkWithColor_onEnter();
    int BlinkWithColor_onLoop();
    int BlinkWithColor_onLeave();
    int IncrementScore_onEnter();
    int IncrementScore_onLoop();
    int IncrementScore_onLeave();
    int SinusoidalFade_onEnter();
    int SinusoidalFade_onLoop();
    int SinusoidalFade_onLeave();
    int SpriteAnimated_onEnter();
    int SpriteAnimated_onLoop();
    int SpriteAnimated_onLeave();
    int SinusoidalScale_onEnter();
    int SinusoidalScale_onLoop();
    int SinusoidalScale_onLeave();
    int SinusoidalShake_onEnter();
    int SinusoidalShake_onLoop();
    int SinusoidalShake_onLeave();
    int InterpolateColor_onEnter();
    int InterpolateColor_onLoop();
    int InterpolateColor_onLeave();
    int UpdateProgressBar_onEnter();
    int UpdateProgressBar_onLoop();
    int UpdateProgressBar_onLeave();
    int KorvaAnimationMana_onEnter();
    int KorvaAnimationMana_onLoop();
    int KorvaAnimationMana_onLeave();
    int SinusoidalChangeColor_onEnter();
    int SinusoidalChangeColor_onLoop();
    int SinusoidalChangeColor_onLeave();

    // ---- handlers ----
    int onStartFade(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartScale(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartRotate(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartKorvaMana(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartTranslation(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartAnimatedSprite(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartBlinkWithColor(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartIncrementScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartSinusoidalFade(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartSinusoidalScale(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartSinusoidalShake(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartInterpolateColor(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartProgressBarUpdate(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartAnimationWithAnimClip(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartSinusoidalColorChange(int argumentCount, const OVXX::AIVariable* arguments);

private:
    float num(const char* variable);
    void setNum(const char* variable, float value);
    // The animated component on user 0 (or the user peltoTools gives).
    OVXX::AIVariable component(bool fromPelto = false);
    // HUDAnimationFactory.onAnimationEnd with the object's ID string.
    void reportEnd();
    // k = (cos theta + 1) / 2 of the sinusoidal kinds, for f seconds.
    float sinusoidFactor(float f);
    float sinusoidAngle(float f);
    // A duration or speed argument stored; a non-finite number becomes 0
    // with a warning.
    void storeTime(const char* variable, const OVXX::AIVariable& value, const char* handler);
    void storeLoopFrequency(const OVXX::AIVariable& frequency, float count);
    // Both kinds of scale: origin, target size and start size.
    OVXX::AIVariable enterScale();
};

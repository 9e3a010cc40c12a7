#pragma once

// HUDAnimationFactory: the one entry through which models animate HUD
// components. It keeps a pool of "RT_Fwk_HUDAnimation" objects in user 0's
// scene (each running HUDAnimation), lends one per launch, forwards the
// launch to it, stops animations by component tag and, when an object
// reports its end, takes it back and tells the model that launched it
// (onHUDAnimationEnd with the tag and the animation name). Stopped
// animations are not reported.

#include "SDK/OVXXSDK.h"

class HUDAnimationFactory : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // A lent object for the launch, recorded under its ID string; nil (and
    // an immediate end report to the caller) when the pool is empty.
    OVXX::AIVariable getAnimationObject(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sCallingModel,
                                        const OVXX::AIVariable& sAnimationName);
    // The first free object, or nil with a warning.
    OVXX::AIVariable takeObjectFromPool();
    // False when any lent object animates the tag.
    bool isComponentFree(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sAnimationName);
    // Forgets the records of the ID string and returns its object to the pool.
    void resetObjectAnimation(const OVXX::AIVariable& sHashCode);

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onAnimationEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopHUDAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAllHUDAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationFade(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationScale(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationRotate(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationKorvaMana(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationTranslate(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDSpecificShopButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationBlinkColor(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationSpriteAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationProgressBar(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAllHUDAnimationShopButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationWithAnimClip(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationIncrementScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationSinusoidalFade(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopHUDAnimationShopButtonOfMenu(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationSinusoidalScale(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationSinusoidalShake(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationInterpolateColor(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchHUDAnimationSinusoidalColorChange(int argumentCount, const OVXX::AIVariable* arguments);

    struct Launch;

private:
    // One launch: component check, the handler's own check, an object,
    // then the start handler with the forwarded arguments.
    int launch(const Launch& kind, int argumentCount, const OVXX::AIVariable* arguments);
};

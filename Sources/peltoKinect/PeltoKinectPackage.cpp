/*
 * Lets scripts written for a motion sensor keep running: the constructor hands the base class a
 * table of callbacks and a table of numbers. Script calls land in a few shared stubs that leave
 * their arguments unread and differ only in what they answer. The one exception passes a player
 * number on to UserInput. Nothing is remembered between calls, so they may come in any order.
 */
#include "peltoKinect/PeltoKinectPackage.h"

#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Input/UserInput.h"

using Value = OVXX::AIVariable;

namespace {

// For queries where any concrete answer would mislead. An index of 0 would read as a real user,
// and false from isPlayerLeftHanded would read as right-handed; nil stays distinct from both.
i32 AnswerNil(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Nil();
    return out.Done();
}

// A definite no for the queries about a sensor's presence or use, so a script that tests them
// takes its branch for play without one.
i32 AnswerFalse(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Boolean(false);
    return out.Done();
}

// Returns 0 without touching the results, so a script gets no value back. The arguments are
// ignored, so their number and types make no difference.
i32 DoNothing(i32, const Value*, Value*) {
    return 0;
}

// The player is a number, or a text that reads wholly as one; anything
// else is player 0. Players past 1 reach nothing.
i32 SendIntentToPlay(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    const u32 player = in.UInt(0);
    // The number is unsigned, so this one comparison bounds it at both ends and the cast below
    // cannot turn negative. Player 1 passes, player 2 is dropped.
    if (player < UserInput::kPlayerCount) {
        UserInput::GetInstance()->SendIntentToPlay(static_cast<i32>(player));
    }
    // The same 0 follows in both cases, so a script cannot tell a dropped player from one that was
    // passed on.
    return 0;
}

// The row of null pointers closes the table, so new functions go above it. The result names only
// describe: "nStatus" is listed although its callback answers nil.
constexpr ScriptPackageFunction kFunctions[] = {
    {"getCurrentUserIndex", &AnswerNil, "nUserIndex", "", "", 0},
    {"setAutoDetectMainHand", &DoNothing, "", "bAutoDetect", "", 0},
    {"initializeKinect", &DoNothing, "", "", "", 0},
    {"sendIntentToPlay", &SendIntentToPlay, "", "nPlayer", "", 0},
    {"enrollAsUnknown", &DoNothing, "", "", "", 0},
    {"setNuiVisualizerVisible", &DoNothing, "", "bVisible", "", 0},
    {"setPointerEnabled", &DoNothing, "", "bEnabled", "", 0},
    {"setPointerSmoothFactor", &DoNothing, "", "nValue", "", 0},
    {"showNuiTuner", &DoNothing, "", "", "", 0},
    {"showNuiGuide", &DoNothing, "", "", "", 0},
    {"setNuiVisualizerPosition", &DoNothing, "", "nPosX, nPosY", "", 0},
    {"setNuiVisualizerSize", &DoNothing, "", "nWidth, nHeight", "", 0},
    {"setNuiGuideOnPauseGesture", &DoNothing, "", "bEnable", "", 0},
    {"isPlayerLeftHanded", &AnswerNil, "bIsLeftHanded", "nPlayerID",
     "Asks Kinect if the player ID is left or right-handed", 0},
    {"setPlayerLeftHanded", &DoNothing, "", "nPlayerID, bIsLeftHanded",
     "Tells Kinect that  the player ID is left or right-handed", 0},
    {"isKinectConnected", &AnswerFalse, "bConnected", "", "Tests if a Kinect is connected to the XBox", 0},
    {"isActive", &AnswerFalse, "bActive", "", "Tests if a Kinect is currently in use", 0},
    {"isSpeechAvailable", &AnswerFalse, "bSpeechOn", "", "Tests if a Kinect is currently in use", 0},
    {"getKinectIdentificationStatus", &AnswerNil, "nStatus", "nPlayerIndex", "", 0},
    {"getKinectIdentityQualityFlagToPrompt", &AnswerNil, "nFlag", "nPlayerIndex", "", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// Script numbers are floats; whole numbers as small as those below are held exactly, so scripts
// can compare them for equality.
constexpr ScriptPackageConstant Constant(const char* name, float value) {
    return {name, Value::MakeNumber(value), "", 0};
}

// The two feedback groups share one range without overlap, 4 to 15 and then 16 to 26, so a single
// number can carry either kind. The identification groups reuse low values: 1 is both
// kIdentificationBusy and a quality flag, so a value has meaning only within its group. Quality
// flags add up: 2 + 64 = 66 holds kIdentityQualityUserBodyTurned and kIdentityQualityUserClose.
constexpr ScriptPackageConstant kConstants[] = {
    // Feedback on a player's movement.
    Constant("kFeedbackFasterMove", 4),
    Constant("kFeedbackSharperStop", 5),
    Constant("kFeedbackHandTooLow", 6),
    Constant("kFeedbackHandVertical", 7),
    Constant("kFeedbackHandTooHigh", 8),
    Constant("kFeedbackHorizontalArm", 9),
    Constant("kFeedbackFrontArm", 10),
    Constant("kFeedbackStraighterArm", 11),
    Constant("kFeedbackHigherHand", 12),
    Constant("kFeedbackSameDir", 13),
    Constant("kFeedbackMoveBothHands", 14),
    Constant("kFeedbackFasterQTEMove", 15),
    // Feedback on a player's position and tracking (20 and 21 unused).
    Constant("kPlayerFeedbackPlaySpaceOk", 26),
    Constant("kPlayerFeedbackPlaySpaceTooClose", 23),
    Constant("kPlayerFeedbackPlaySpaceTooFar", 22),
    Constant("kPlayerFeedbackPlaySpaceTooLeft", 24),
    Constant("kPlayerFeedbackPlaySpaceTooRight", 25),
    Constant("kPlayerFeedbackSkeletonLost", 18),
    Constant("kPlayerFeedbackSkeletonBack", 19),
    Constant("kPlayerFeedbackHandReady", 16),
    Constant("kPlayerFeedbackHandNotReady", 17),
    // Identification status.
    Constant("kIdentificationBusy", 1),
    Constant("kIdentificationGuest", 2),
    Constant("kIdentificationSignedIn", 3),
    Constant("kIdentificationInvalid", 0),
    // Identity quality flags, one bit each.
    Constant("kIdentityQualityFaceDetectFailure", 1),
    Constant("kIdentityQualityUserBodyTurned", 2),
    Constant("kIdentityQualityUserNotUpright", 4),
    Constant("kIdentityQualityUserOccluderFace", 8),
    Constant("kIdentityQualityUserOccludedBody", 16),
    Constant("kIdentityQualityUserFarAway", 32),
    Constant("kIdentityQualityUserClose", 64),
    Constant("kIdentityQualityUserClippedAtLeft", 128),
    Constant("kIdentityQualityUserClippedAtRight", 256),
    Constant("kIdentityQualityUserClippedAtTop", 512),
    Constant("kIdentityQualityUserClippedAtBottom", 1024),
    Constant("kIdentityQualityEnvironmentTooDark", 2048),
    Constant("kIdentityQualityEnvironmentTooBright", 4096),
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

// Both tables have static storage, so they stay valid for as long as any package object exists.
PeltoKinectPackage::PeltoKinectPackage() : PluginPackage("peltoKinect", kFunctions, kConstants) {}

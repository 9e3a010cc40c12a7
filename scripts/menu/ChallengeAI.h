#pragma once

// ChallengeAI: the challenges. For now it only logs the events it is sent, with
// their arguments, and changes nothing. tChallengeIconData is the challenge
// icon of notifications: UV scale (u, v), UV offset (u, v), image name.

#include "SDK/OVXXSDK.h"

class ChallengeAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onMissionStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onMissionFinish(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateChallenge(int argumentCount, const OVXX::AIVariable* arguments);
    // (nScaleU, nScaleV, nOffsetU, nOffsetV, sImage): logged only.
    int onSetIconData(int argumentCount, const OVXX::AIVariable* arguments);
};

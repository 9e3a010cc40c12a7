#pragma once

// FacebookAI: the social network layer. The network is never enabled
// here: a post is logged with its arguments, refused with a log line, and
// nothing is sent. It keeps the Facebook icon that notifications show, and
// tells a login callback once that it is not enabled (bEnabled false).

#include "SDK/OVXXSDK.h"

class FacebookAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // (sLink, sName, sCaption, sDescription, sPicture)
    int onPost(int argumentCount, const OVXX::AIVariable* arguments);
    // (nScaleU, nScaleV, nOffsetU, nOffsetV, sImage) into tFacebookIconData.
    int onSetFacebookIconData(int argumentCount, const OVXX::AIVariable* arguments);
    // Logged only: the network is never enabled.
    int onRestoreSession(int argumentCount, const OVXX::AIVariable* arguments);
    // Logged only: no login is made.
    int onLogin(int argumentCount, const OVXX::AIVariable* arguments);
    // (sModel, sHandler): sends sModel.sHandler(bEnabled) once.
    int onRegisterLoginCallback(int argumentCount, const OVXX::AIVariable* arguments);
};

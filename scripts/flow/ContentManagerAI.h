#pragma once

// ContentManagerAI: the game's content at start-up. onLoadContentSettings
// loads the content settings (the package configuration resource
// "ContentSettings" .. application name, when the application references
// the model "PKG_Data_" .. name .. "XML") through peltoContent, sets up the
// additional-content menu and answers the start menu;
// onLoadContent(sAIModel, sHandler) calls back the model and handler that
// asked. It stays in idle.

#include "SDK/OVXXSDK.h"

class ContentManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();

    int onLoadContent(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadContentSettings(int argumentCount, const OVXX::AIVariable* arguments);

    // Reads the content settings resource into xPackagesXML and loads it.
    void readContentSettingsResource();
    // Back to idle, then the stored handler of the stored model.
    void finishContentLoad();
};

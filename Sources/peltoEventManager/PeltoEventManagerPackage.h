#pragma once

// The script package "peltoEventManager": the mission script drives the
// event manager through it (load from the two documents its
// "MissionManagerAI" model holds, per-frame update, game steps, clear) and
// scripts send it named events. It keeps no state of its own.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoEventManagerPackage : public pEngine::PluginPackage {
public:
    PeltoEventManagerPackage();

    static i32 ClearEventManager(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 InitEventManager(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 NextGameStep(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 SetGameStep(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 UpdateEventManager(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 StopEvent(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 SendEventToEventManager(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 EnableEventLog(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
};

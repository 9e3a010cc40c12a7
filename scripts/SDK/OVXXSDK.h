#pragma once

// The script SDK: everything a compiled AI model includes.
//
//   values      OVXX::AIVariable, S("txt"), N(1.f), B(true), AIResults<N>
//   families    one object per family with its constants and call stubs
//               (OVXX::hud.kX, OVXX::hud.getComponent)
//   plug-in     binding slots, constants and stubs (korvaGame::getPlayerInput),
//               and the plug-in's table of engine functions
//   models      OVXX::AIModel, descriptor tables, thunks and the registries
//   "this"      OVXX::AIModel members on the running instance: GetLinkedObject,
//               GetLinkedUser, SendEvent, PostEvent, SendStateChange,
//               PostStateChange, GetVariable, SetVariable and the array
//               forms (...Args, CallNativePluginFunctionArgs)

#include "EngineCore/HighLevel/AI/PluginAPITable.h"
#include "EngineCore/OVXX/AIModel.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "SDK/OVXXFamilies.h"
#include "SDK/OVXXPluginBinder.h"
#include "SDK/OVXXPluginStubs.h"
#include "SDK/OVXXValues.h"

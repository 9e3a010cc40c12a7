#pragma once

// The script package "peltoContent": the scripts initialise the content
// settings, load the package configuration a model holds in an XML
// variable, finalise the contents, then ask whether the running game and
// its packages are available and which models a package lists. The current
// game is the logical game named after the running application (the game
// engine's name; "" when none runs, which matches no game).
//
//   initContentSettings → loadLogicalPackageXML → finalizeContentSettings
//   → queries → cleanLogicalGame or cleanLogicalPackagesContents
//
// A package name is a text or a number ("%g"); any other value is "",
// which names no package. Queries about a missing game or package answer
// false, 0 or "".

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoContentPackage : public pEngine::PluginPackage {
public:
    PeltoContentPackage();

    static i32 GetAllModelInPackage(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 FinalizeContentSettings(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 InitContentSettings(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 FinalizeLogicalGame(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 LoadLogicalPackageXML(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 CleanLogicalPackagesContents(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 CleanLogicalGame(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 IsLogicalPackageAvailable(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 IsLogicalGameAvailable(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 GetLogicalPackageModelCount(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 GetLogicalPackageModelAt(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
};

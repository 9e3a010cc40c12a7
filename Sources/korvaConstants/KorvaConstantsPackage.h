#pragma once

// The script package "korvaConstants": the game's numeric vocabulary shared
// by every script (powers, arcanes, gestures, sensors, menus, popups,
// presence, leaderboards, trophies, audio tags), the name of the version
// configuration file and the game's version text.

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaConstantsPackage : public pEngine::PluginPackage {
public:
    // The version file name's buffer, its last byte always zero.
    static constexpr u32 kVersionFileNameSize = 1024;

    KorvaConstantsPackage();

    static i32 GetVersionFileName(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 SetVersionFileName(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 GetVersion(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);

    // The stored name itself.
    static const char* GetVersionFileNameBuffer();
    // Stores the first 1,023 bytes of the text; null keeps the stored name.
    static void CopyVersionFileName(const char* name);
};

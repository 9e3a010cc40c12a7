#pragma once

// UserSettingsBed: the engine as the user settings meet it. The plug-in is
// installed, user 0 is the current user and holds the MainAI stand-in with
// its scratch document "xUserSettingsXmlHandle", and one outermost script
// call stays open (handles and pool texts live until the bed ends). The
// UserSettings instance is destroyed when the bed starts and when it ends.
//
//   UserSettingsBed bed;
//   bed.UsePath();                       // MainAI / xUserSettingsXmlHandle
//   bed.Settings().Synchronize();
//   bed.Saved()                          // "UserSettings" of user 0
//   bed.Warnings()                       // warning lines logged so far

#include <optional>
#include <string>
#include <vector>

#include "Common/pEngine/Core/UserSettings.h"
#include "support/PluginEngineFixture.h"

class UserSettingsBed {
public:
    UserSettingsBed();
    ~UserSettingsBed();
    UserSettingsBed(const UserSettingsBed&) = delete;
    UserSettingsBed& operator=(const UserSettingsBed&) = delete;

    PluginEngineFixture& Engine() { return mEngine; }
    ScriptTestHost& Host() { return mEngine.Host(); }
    pEngine::UserSettings& Settings() { return *pEngine::UserSettings::GetInstance(); }

    // Names the stand-in's document as the scratch document.
    void UsePath();
    // The scratch document's handle, as the current user's variable.
    OVXX::AIVariable Document();
    // Parses the text into a new document of its own; its handle.
    OVXX::AIVariable NewDocument(const std::string& text);

    // The environment variable "UserSettings" of the current user.
    OVXX::AIVariable Saved();
    std::string SavedText();
    void SetSaved(const OVXX::AIVariable& value);

    // Texts of the warning lines logged since the bed started (or the last
    // ClearLog).
    std::vector<std::string> Warnings();
    void ClearLog() { mEngine.Host().GetLog().Clear(); }

private:
    PluginEngineFixture mEngine;
    std::optional<ScriptTestHost::Scope> mScope;
};

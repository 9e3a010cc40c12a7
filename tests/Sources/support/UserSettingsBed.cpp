#include "Sources/support/UserSettingsBed.h"

#include <gtest/gtest.h>

#include "Common/KVRX/KorvaPlugin.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/StandInModels.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

UserSettingsBed::UserSettingsBed() {
    // An instance left by an earlier test would bring its state into this one.
    pEngine::UserSettings::DestroyInstance();
    EXPECT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
    stand_in::RegisterMainAI();
    ScriptTestHost& host = mEngine.Host();
    EXPECT_NE(host.Attach(host.AddUser(0), stand_in::kMainAI), nullptr);
    mScope.emplace(host);
}

UserSettingsBed::~UserSettingsBed() {
    // The settings go first, while the scope and the engine still exist; mEngine is destroyed only
    // after this body, as a member.
    pEngine::UserSettings::DestroyInstance();
    mScope.reset();
}

void UserSettingsBed::UsePath() {
    Settings().SetXmlHandlePath(stand_in::kMainAI, stand_in::kUserSettingsXmlVariable);
}

Value UserSettingsBed::Document() {
    ScriptTestHost& host = Host();
    const ScriptTestHost::CallResult r =
        host.Call(Slot::application_getCurrentUserAIVariable,
                  {host.S(stand_in::kMainAI), host.S(stand_in::kUserSettingsXmlVariable)});
    return r.count == 1 ? r.results[0] : Value::MakeNil();
}

Value UserSettingsBed::NewDocument(const std::string& text) {
    ScriptTestHost& host = Host();
    const Value document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
    const ScriptTestHost::CallResult r = host.Call(Slot::xml_createFromString, {document, host.S(text)});
    // A text that does not parse fails the test and is shown in the message, but the handle is
    // returned all the same.
    EXPECT_TRUE(r.count == 1 && r.results[0].GetBoolean()) << text;
    return document;
}

Value UserSettingsBed::Saved() {
    ScriptTestHost& host = Host();
    const ScriptTestHost::CallResult r = host.Call(Slot::application_getCurrentUserEnvironmentVariable,
                                                   {host.S(pEngine::UserSettings::kEnvironmentVariable)});
    return r.count == 1 ? r.results[0] : Value::MakeNil();
}

std::string UserSettingsBed::SavedText() {
    const Value saved = Saved();
    // Nil, a value of another type and a null text all come back as an empty string; use Saved to
    // tell them apart.
    return saved.type == Value::kTypeString && saved.text != nullptr ? saved.text : "";
}

void UserSettingsBed::SetSaved(const Value& value) {
    ScriptTestHost& host = Host();
    // User 0 is the current user of the bed, so this writes the variable that Saved reads.
    const ScriptTestHost::CallResult user = host.Call(Slot::application_getUserAt, {host.N(0)});
    host.Call(Slot::user_setEnvironmentVariable,
              {user.results[0], host.S(pEngine::UserSettings::kEnvironmentVariable), value});
}

std::vector<std::string> UserSettingsBed::Warnings() {
    std::vector<std::string> warnings;
    for (const LogRecorder::Line& line : mEngine.Host().GetLog().Lines()) {
        if (line.level == LogRecorder::kWarning) {
            warnings.push_back(line.text);
        }
    }
    return warnings;
}

/*
 * Gives each test fresh localised texts and user settings, a model to load them into, and a system
 * language and type of its choice. SetUp replaces two system natives with functions that read
 * file-level values, attaches the HUD manager model to a user and opens a script scope; Load and
 * LoadInto then go through the framework's own loader. TearDown closes the scope before it resets
 * the rest.
 */
#include "Sources/support/LocalizedTextsFixture.h"

#include "Common/pEngine/Core/UserSettings.h"
#include "Common/pEngine/Core/LocalizedTexts.h"

using Value = OVXX::AIVariable;

namespace stand_in {
namespace {

class HUDManagerAI : public OVXX::AIModel {};

const OVXX::StateDescriptor* HUDManagerStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDManagerHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* HUDManagerVariables() {
    // Both variables share this type code, and the shorter name comes first: xLocData has 8
    // characters, xOtherData 10.
    static constexpr u32 kXml = 7;
    static constexpr OVXX::VariableDescriptor kVariables[] = {{kLocDataVariable, kXml}, {kOtherDataVariable, kXml}, {"", 0}};
    return kVariables;
}

}  // namespace

void RegisterHUDManagerAI() {
    ScriptTestHost::RegisterCompiledModel<HUDManagerAI>(kHUDManager, &HUDManagerStates, &HUDManagerHandlers,
                                                        &HUDManagerVariables);
}

}  // namespace stand_in

namespace {

// The overrides are plain functions without access to the fixture, so their answers live at file
// level and SetUp has to set them anew for each test.
float gOSLanguage = 0.0f;
float gOSType = 0.0f;
int gOSTypeCalls = 0;

i32 OSLanguage(i32, const Value*, Value* results) {
    if (results == nullptr) {
        return 0;
    }
    results[0] = Value::MakeNumber(gOSLanguage);
    return 1;
}

i32 OSType(i32, const Value*, Value* results) {
    // Counted before the null check, so a call that offers no result array counts too.
    ++gOSTypeCalls;
    if (results == nullptr) {
        return 0;
    }
    results[0] = Value::MakeNumber(gOSType);
    return 1;
}

}  // namespace

void LocalizedTextsFixture::SetUp() {
    FrameworkLogFixture::SetUp();
    pEngine::LocalizedTexts::ResetForTests();
    // Drops the settings instance, so a language forced by an earlier test cannot leak into this
    // one.
    pEngine::UserSettings::DestroyInstance();
    gOSTypeCalls = 0;
    Engine().Override(ScriptAPI::Slot::system_getOSLanguage, &OSLanguage);
    Engine().Override(ScriptAPI::Slot::system_getOSType, &OSType);
    SetSystem(0, 23.0f);

    stand_in::RegisterHUDManagerAI();
    ScriptTestHost& host = Engine().Host();
    // If this fails, SetUp ends here with mScope empty, and the reset in TearDown then does
    // nothing.
    ASSERT_NE(host.Attach(host.AddUser(1), stand_in::kHUDManager), nullptr);
    mScope.emplace(host);
}

void LocalizedTextsFixture::TearDown() {
    // The scope was opened on the host, so it closes before the base class tears down.
    mScope.reset();
    pEngine::LocalizedTexts::ResetForTests();
    pEngine::UserSettings::DestroyInstance();
    FrameworkLogFixture::TearDown();
}

void LocalizedTextsFixture::SetSystem(float language, float osType) {
    gOSLanguage = language;
    gOSType = osType;
}

void LocalizedTextsFixture::ForceLanguage(const char* suffix) {
    pEngine::UserSettingsDictionarySet* stored = pEngine::UserSettings::GetInstance()->GetStoredDictionaries();
    const Value index = stored->GetDictionaryIndex(Value::MakeString("RunningVariables"));
    // A failed assertion leaves only this helper; the test itself goes on.
    ASSERT_TRUE(stored->SetStringFromScript(index, Value::MakeString("sForcedLanguage"), Value::MakeString(suffix)));
}

void LocalizedTextsFixture::Load(const char* prefix) {
    pEngine::LocalizedTexts::LoadLangFile(S(stand_in::kHUDManager), S(stand_in::kLocDataVariable), S(prefix));
}

void LocalizedTextsFixture::LoadInto(const char* variable, const char* prefix) {
    pEngine::LocalizedTexts::LoadLangFile(S(stand_in::kHUDManager), S(variable), S(prefix));
}

std::vector<std::string> LocalizedTextsFixture::TextLines() {
    std::vector<std::string> lines;
    for (const std::string& line : EngineLines()) {
        if (line.find("[TEXTS]") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

int LocalizedTextsFixture::OSTypeCalls() const {
    return gOSTypeCalls;
}

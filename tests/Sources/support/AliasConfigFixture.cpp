/*
 * Sets up one scripted user and keeps its handle in mUser, through which Variable and LoadConfig
 * reach the model's variables by script calls.
 */
#include "Sources/support/AliasConfigFixture.h"

#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

void AliasConfigFixture::SetUp() {
    FrameworkLogFixture::SetUp();
    pEngine::OrvexResourceNameManager::DestroyInstance();
    stand_in::RegisterMainAI();
    ASSERT_NE(Host().Attach(Host().AddUser(1), stand_in::kMainAI), nullptr);
    mScope = std::make_unique<ScriptTestHost::Scope>(Host());
    mUser = Host().Call(Slot::application_getUserAt, {ScriptTestHost::N(0)}).results[0];
    ASSERT_EQ(mUser.type, Value::kTypeHandle);
    ASSERT_EQ(Variable(stand_in::kDefaultConfig).type, Value::kTypeHandle);
    // Drops what setup logged, so a test sees only its own lines.
    ClearLines();
}

void AliasConfigFixture::TearDown() {
    mScope.reset();
    pEngine::OrvexResourceNameManager::DestroyInstance();
    FrameworkLogFixture::TearDown();
}

Value AliasConfigFixture::Variable(const std::string& name) {
    return Host().Call(Slot::user_getAIVariable, {mUser, Host().S(stand_in::kMainAI), Host().S(name)}).results[0];
}

bool AliasConfigFixture::LoadConfig(const std::string& variable, const std::string& text) {
    // The counter gives each load its own resource name, AliasConfig1 and then AliasConfig2, so a
    // second text never reuses the first one's name.
    const std::string resource = "AliasConfig" + std::to_string(++mResources);
    Host().AddXMLResource(resource, text);
    const Value built = Host().Call(Slot::xml_createFromResource, {Variable(variable), Host().S(resource)}).results[0];
    // A result that isn't a boolean also counts as failure.
    return built.type == Value::kTypeBoolean && built.GetBoolean();
}

#pragma once

// AliasConfigFixture: the plug-in on the engine fixture with one user
// running a MainAI stand-in, whose XML variables "xDefaultConfig" and
// "xPlatformConfig" the tests fill from XML resources they write. One
// outermost call stays open for the whole test; the resource name manager
// is destroyed at both ends.
//
//   class PEngineThing : public AliasConfigFixture {};
//   TEST_F(PEngineThing, ...) {
//       LoadConfig(alias_stand_in::kDefaultConfig, "<c><ResourcesName>...</ResourcesName></c>");
//       OrvexResourceNameManager::GetInstance()->LoadConfigIfSet(Variable(alias_stand_in::kDefaultConfig));
//
// The MainAI stand-in (alias_stand_in::RegisterMainAI) also carries
// "xUserSettingsXmlHandle", so that it serves the user settings' tests too.

#include <memory>
#include <string>

#include "Sources/support/FrameworkLogFixture.h"

namespace alias_stand_in {

constexpr const char* kMainAI = "MainAI";
constexpr const char* kDefaultConfig = "xDefaultConfig";
constexpr const char* kPlatformConfig = "xPlatformConfig";

// Registers the model unless a compiled model of its name is registered.
void RegisterMainAI();

}  // namespace alias_stand_in

class AliasConfigFixture : public FrameworkLogFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptTestHost& Host() { return Engine().Host(); }
    // The user's MainAI variable of that name (an XML document handle).
    OVXX::AIVariable Variable(const std::string& name);
    // Writes the text as a new XML resource and builds the variable's
    // document from it; false when the engine did not build it.
    bool LoadConfig(const std::string& variable, const std::string& text);
    OVXX::AIVariable User() const { return mUser; }

private:
    std::unique_ptr<ScriptTestHost::Scope> mScope;
    OVXX::AIVariable mUser;
    int mResources = 0;
};

#pragma once

// AliasConfigFixture: the plug-in on the engine fixture with one user
// running the MainAI stand-in (StandInModels.h), whose XML variables
// "xDefaultConfig" and "xPlatformConfig" the tests fill from XML resources
// they write. One outermost call stays open for the whole test; the
// resource name manager is destroyed at both ends.
//
//   class PEngineThing : public AliasConfigFixture {};
//   TEST_F(PEngineThing, ...) {
//       LoadConfig(stand_in::kDefaultConfig, "<c><ResourcesName>...</ResourcesName></c>");
//       OrvexResourceNameManager::GetInstance()->LoadConfigIfSet(Variable(stand_in::kDefaultConfig));

#include <memory>
#include <string>

#include "Sources/support/FrameworkLogFixture.h"
#include "Sources/support/StandInModels.h"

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

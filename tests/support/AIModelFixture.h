#pragma once

// A resource fixture that knows scripts (type 5) and AI models (type 8),
// starts with an empty compiled model registry and fake XML documents.

#include <string>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Scripting/Script.h"
#include "support/AIFakeLinks.h"
#include "support/TestResources.h"

class AIModelFixture : public test_resources::ResourceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A registered model of that name, holding one reference for the test.
    AIModel* NewModel(const std::string& name);
    // A registered script with that source, one reference for the test.
    Script* NewScript(const std::string& name, const std::string& source = "");
    // The registered script of that name, or null.
    Script* FindScript(const std::string& name);

    FakeAIXMLLink mXml;
    AIXMLLink* mPreviousXml = nullptr;
};

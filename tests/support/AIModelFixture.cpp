/*
 * Sets up the shared state that model tests rely on and takes it down again: the resource classes,
 * the compiled model registry and the XML link. The helpers then make and find resources through
 * the base fixture's factory.
 */
#include "support/AIModelFixture.h"

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/OVXX/OVXXRegistry.h"

void AIModelFixture::SetUp() {
    ResourceFixture::SetUp();
    ResourceFactory::RegisterClass(Script::kType, &Script::Create);
    ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
    OVXXModelRegistry::ResetForTests();
    // Saved before the fake replaces it, because mXml dies with the fixture and must not stay
    // installed.
    mPreviousXml = AIXMLLink::Get();
    AIXMLLink::Set(&mXml);
}

void AIModelFixture::TearDown() {
    AIXMLLink::Set(mPreviousXml);  // the kernel's own link outlives the test
    OVXXModelRegistry::ResetForTests();
    ResourceFactory::RegisterClass(Script::kType, nullptr);
    ResourceFactory::RegisterClass(AIModel::kType, nullptr);
    // Counted before the base fixture is torn down, so a test has to release its resources by
    // then.
    EXPECT_EQ(mFactory.CountPersistentResources(), 0u) << "resources left alive";
    ResourceFixture::TearDown();
}

AIModel* AIModelFixture::NewModel(const std::string& name) {
    return static_cast<AIModel*>(mFactory.NewResource(AIModel::kType, String(name.c_str())));
}

Script* AIModelFixture::NewScript(const std::string& name, const std::string& source) {
    Script* script = static_cast<Script*>(mFactory.NewResource(Script::kType, String(name.c_str())));
    // A null script is passed on to the caller without a source.
    if (script != nullptr) {
        script->SetSource(String(source.c_str()));
    }
    return script;
}

Script* AIModelFixture::FindScript(const std::string& name) {
    return static_cast<Script*>(mFactory.FindResource(Script::kType, String(name.c_str())));
}

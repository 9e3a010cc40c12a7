// The sample pack's input settings, read back through the engine's XML
// resources: a characters' speed for each input kind MainAI names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SamplePack.h"
#include "support/ScriptTestHost.h"

namespace {

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// The pack's one settings file is served to the script host under its resource name and then
// walked with the XML calls scripts use: root, element of the input kind, its CharactersSpeed
// child, that child's Speed attribute, the attribute's text. Each lookup feeds the next, so a nil
// stops the test at the step that failed, with the kind printed.
TEST(SamplePackInputSettings, EachInputKindHasACharactersSpeed) {
    const sample_pack::PackFiles files = sample_pack::InputSettingsFiles();
    // Exactly one file is required, which also keeps the files[0] reads below in range.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "Resources/XML/InputsSettings.xml");

    ScriptTestHost host;
    host.AddXMLResource(sample_pack::kInputSettingsName, std::string(files[0].second.begin(), files[0].second.end()));
    ScriptTestHost::Scope scope(host);
    const Value document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
    ASSERT_TRUE(host.Call(Slot::xml_createFromResource, {document, host.S(sample_pack::kInputSettingsName)})
                    .results[0]
                    .GetBoolean());
    const Value root = host.Call(Slot::xml_getRootElement, {document}).results[0];
    for (const char* kind : {"Kinect", "Mouse", "PSMove", "Pad", "Touch"}) {
        const Value element = host.Call(Slot::xml_getElementFirstChildWithName, {root, host.S(kind)}).results[0];
        ASSERT_NE(element.type, Value::kTypeNil) << kind;
        const Value speed =
            host.Call(Slot::xml_getElementFirstChildWithName, {element, host.S("CharactersSpeed")}).results[0];
        ASSERT_NE(speed.type, Value::kTypeNil) << kind;
        const Value attribute = host.Call(Slot::xml_getElementAttributeWithName, {speed, host.S("Speed")}).results[0];
        ASSERT_NE(attribute.type, Value::kTypeNil) << kind;
        const char* text = host.Call(Slot::xml_getAttributeValue, {attribute}).results[0].ToString();
        ASSERT_NE(text, nullptr) << kind;
        // std::stof throws when the text does not start with a number, so such a value fails the
        // test too.
        const float value = std::stof(text);
        // The accepted range leaves out zero and includes one: 0 fails, 0.5 and 1 pass.
        EXPECT_GT(value, 0.0f) << kind;
        EXPECT_LE(value, 1.0f) << kind;
    }
}

}  // namespace

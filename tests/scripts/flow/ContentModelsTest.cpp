// The content models on the flow host: their declarations, the content
// request's callback, the content settings loaded at start-up with and
// without the data model and the resource, and the additional-content menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/ContentSettings.h"
#include "flow/ContentManagerAI.h"
#include "flow/DownloadableContentAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kContent = "ContentManagerAI";
constexpr const char* kDataModel = "PKG_Data_KVRX_LowXML";
constexpr const char* kResource = "ContentSettingsKVRX_Low";

// Neither top-level list names Shared. It is reached through Fire and again through Ice, so the
// later check that Shared is available shows that nested package lists are followed and that a
// package met twice is accepted.
const char* const kConfig =
    "<Config><Games><Game Name=\"KVRX_Low\">"
    "<MainAIs><AIModel Name=\"MainAI\"/></MainAIs>"
    "<PackageList><Package Name=\"Fire\"/><Package Name=\"Ice\"/></PackageList>"
    "</Game></Games><Packages>"
    "<Package Name=\"Fire\"><ModelsList><Model Name=\"FireAI\"/></ModelsList>"
    "<PackageList><Package Name=\"Shared\"/></PackageList></Package>"
    "<Package Name=\"Ice\"><ModelsList><Model Name=\"IceAI\"/></ModelsList>"
    "<PackageList><Package Name=\"Shared\"/></PackageList></Package>"
    "<Package Name=\"Shared\"><ModelsList><Model Name=\"SharedAI\"/></ModelsList></Package>"
    "</Packages></Config>";

// The content settings are process-wide: empty at both ends.
class ContentModelsBase : public ::testing::Test {
protected:
    // Members are built before this body runs and destroyed after the destructor's body, so both
    // calls to Clear happen while the flow host exists.
    ContentModelsBase() { Clear(); }
    ~ContentModelsBase() override { Clear(); }
    // Static, so a test can also call it between rows that share one fixture. The resource check
    // is a switch of its own and is put back on by a separate call.
    static void Clear() {
        pEngine::ContentSettings::GetInstance().Reset();
        pEngine::ContentSettings::GetInstance().SetResourceCheck(true);
    }
    // Counts matching lines, not matches: a line that holds the text twice adds one. Callers
    // compare with an exact 0 or 1, so the log has to be cleared before a new round.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
};

class ContentManagerAIFlow : public ContentModelsBase {
protected:
    // The tick lets the model start. Whatever it sends while starting is then dropped from the
    // trace, so the tests see just the answers to their own events.
    ContentManagerAIFlow() {
        flow.Attach(kContent);
        flow.Tick();
        flow.ClearTrace();
    }
};

}  // namespace

TEST(ContentManagerAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<ContentManagerAI>({1, 2, 4});
}

TEST(DownloadableContentAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<DownloadableContentAI>({1, 1, 0});
}

TEST_F(ContentManagerAIFlow, EachContentRequestIsAnsweredOnce) {
    EXPECT_EQ(flow.State(kContent), "idle");
    // The second round shows that the model is back in a state where it accepts a request.
    for (int request = 1; request <= 2; ++request) {
        flow.Send(kContent, "onLoadContent", {Arg::Text("StartMenuAI"), Arg::Text("onContentLoaded")});
        flow.Tick();
        // One more tick than a single answer should take: a repeated answer would add a second
        // entry, and the comparison with a one-entry list would fail.
        flow.Tick();
        EXPECT_EQ(flow.TraceTexts("send u0 StartMenuAI"), Texts{"send u0 StartMenuAI.onContentLoaded()"}) << request;
        EXPECT_EQ(flow.State(kContent), "idle") << request;
        EXPECT_EQ(flow.Var(kContent, "sHandlerName"), "s:onContentLoaded");
        // Without this the second round would find two answers in the trace, its own and the first
        // one.
        flow.ClearTrace();
    }
}

TEST_F(ContentManagerAIFlow, ContentSettingsLoadWhenTheDataModelIsReferenced) {
    struct Row {
        const char* what;
        bool referenced;
        bool resource;
    };
    // The resource, once written, stays: the rows without it come first.
    const Row rows[] = {
        {"neither", false, false},
        {"data model without the resource", true, false},
        {"resource without the data model", false, true},
        {"both", true, true},
    };
    for (const Row& row : rows) {
        FlowModelHost& host = flow;
        // All rows run in one fixture, so settings loaded by one row would still be there for the
        // next. The log is cleared for the same reason, as its lines are counted exactly.
        ContentModelsBase::Clear();
        host.Host().GetLog().Clear();
        // The lambda below captures nothing and can read the flag because it is static. The
        // initialiser runs once, hence the separate assignment for each row.
        static bool sReferenced = false;
        sReferenced = row.referenced;
        host.OverrideSlot(Slot::application_isModelReferenced, [](i32 count, const Value* arguments, Value* results) {
            const char* name = count > 0 ? arguments[0].ToString() : nullptr;
            // The null test has to come before the std::string is built, which may not be made
            // from a null pointer. A model name other than the data model's is reported as not
            // referenced.
            results[0] = Value::MakeBoolean(sReferenced && name != nullptr && std::string(name) == kDataModel);
            return 1;
        });
        if (row.resource) {
            host.AddXMLResource(kResource, kConfig);
        }
        // Tracing is switched on before the event is sent, and the trace is emptied so that calls
        // made for the previous row are not counted again.
        host.TracePackage("peltoContent");
        host.ClearTrace();
        host.Send(kContent, "onLoadContentSettings");
        host.Flush();

        const Texts trace = host.TraceTexts();
        Texts sends;
        for (const std::string& line : trace) {
            // Keeps the sends to user 0 that do not mention the content model. Its events to
            // itself would otherwise shift the two positions compared below.
            if (line.rfind("send u0 ", 0) == 0 && line.find(kContent) == std::string::npos) {
                sends.push_back(line);
            }
        }
        // An assertion that ends the test, because the next lines index the first two sends.
        // Further sends are allowed and not compared.
        ASSERT_GE(sends.size(), 2u) << row.what;
        EXPECT_EQ(sends[0], "send u0 DownloadableContentAI.onInitDLCMenu()") << row.what;
        EXPECT_EQ(sends[1], "send u0 StartMenuAI.onContentSettingsLoaded()") << row.what;
        EXPECT_EQ(host.TraceTexts("pkg peltoContent.initContentSettings"),
                  Texts{"pkg peltoContent.initContentSettings()"})
            << row.what;
        // Loading needs both conditions. With the data model but no resource,
        // finalizeContentSettings is still called once while loadLogicalPackageXML is not, and the
        // missing resource is logged. With the resource alone, neither function is called and no
        // problem is logged.
        const bool loads = row.referenced && row.resource;
        EXPECT_EQ(Logged("[CONTENT] Load content settings ContentSettingsKVRX_Low"), loads ? 1 : 0) << row.what;
        EXPECT_EQ(host.TraceTexts("pkg peltoContent.loadLogicalPackageXML").size(), loads ? 1u : 0u) << row.what;
        EXPECT_EQ(host.TraceTexts("pkg peltoContent.finalizeContentSettings").size(), row.referenced ? 1u : 0u)
            << row.what;
        EXPECT_EQ(Logged("[CONTENT] Problem loading package xml ContentSettingsKVRX_Low. Resource not found."),
                  row.referenced && !row.resource ? 1 : 0)
            << row.what;
        // Expected in all four rows, so this line does not tell whether settings were loaded.
        EXPECT_EQ(Logged("[CONTENT] DLC Correctly loaded, change menu."), 1) << row.what;
        EXPECT_EQ(flow.State(kContent), "idle") << row.what;

        // Loaded, every package of the game is declared.
        pEngine::ContentSettings& settings = pEngine::ContentSettings::GetInstance();
        for (const char* package : {"Fire", "Ice", "Shared"}) {
            // Checked in the rows that load nothing as well: there the three packages must be
            // unavailable, which also shows that Clear removed what came before.
            EXPECT_EQ(settings.IsPackageAvailable("KVRX_Low", package), loads) << row.what << " " << package;
        }
        // The result of FindGame is dereferenced, so it is asked for only in the row where the
        // game was declared.
        if (loads) {
            EXPECT_TRUE(settings.FindGame("KVRX_Low")->IsFinalized());
        }
    }
}

TEST(DownloadableContentAIFlow, InitDLCMenuStartsTheMenuThenTheGraphs) {
    // A host of its own instead of the fixture.
    FlowModelHost flow;
    flow.Attach("DownloadableContentAI");
    flow.Tick();
    EXPECT_EQ(flow.State("DownloadableContentAI"), "Idle");
    flow.ClearTrace();
    flow.Send("DownloadableContentAI", "onInitDLCMenu");
    flow.Flush();
    // The trace is compared whole and without a filter: the order of the two sends counts, and one
    // extra entry of whatever kind fails the test.
    EXPECT_EQ(flow.TraceTexts(),
              (Texts{"send u0 KorvaMenuAI.onStartDLCMenu()", "send u0 MainAI.onLoadNavigationGraphForDLC()"}));
}

// The korvaPowerBolt package: its six descriptor forms, and renderers
// numbered and addressed through the package.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Common/KVRX/PowerManager.h"
#include "Sources/Common/KVRX/BoltFixture.h"
#include "Sources/support/PackageCalls.h"

namespace {

constexpr const char* kKorvaPowerBolt = "korvaPowerBolt";

// PowerManager is a single instance that outlives the fixture, and a renderer's number is its
// place in that list. Clearing it before and after a test makes the numbers start at 0 and leaves
// no renderer behind for other tests.
class KorvaPowerBoltPackage : public BoltFixture {
protected:
    KorvaPowerBoltPackage() { PowerManager::GetInstance().Clear(); }
    ~KorvaPowerBoltPackage() override { PowerManager::GetInstance().Clear(); }

    // Runs the descriptor at that index with these arguments.
    package_calls::Answer Form(u32 index, const std::vector<Value>& arguments) {
        // Looked up by index, since two names have two forms each and a name could not tell them
        // apart. The index must lie between 0 and 5.
        const ScriptPackageFunction* d = package_calls::FindPackage(kKorvaPowerBolt)->GetFunctionAt(index);
        package_calls::Answer answer;
        // An empty vector's data() may be null or not, so null is passed explicitly along with the
        // count of 0.
        answer.count = d->function(static_cast<i32>(arguments.size()), arguments.empty() ? nullptr : arguments.data(),
                                   answer.results.data());
        return answer;
    }
    float Create(u32 form) {
        const package_calls::Answer a = Form(form, Settings());
        // EXPECT rather than ASSERT, because a fatal gtest check cannot be used in a function that
        // returns a value.
        EXPECT_EQ(a.count, 1);
        EXPECT_EQ(a.results[0].type, Value::kTypeNumber);
        return a.results[0].GetNumber();
    }
    // The renderers whose first sub-bolt took a target, as their indices.
    std::string Targeted() const {
        // The indices are joined without a separator: targets on renderers 0 and 2 would read
        // "02". This stays readable for up to ten renderers.
        std::string addressed;
        for (u32 i = 0; i < PowerManager::GetInstance().GetRendererCount(); ++i) {
            if (PowerManager::GetInstance().GetRenderer(i)->GetBolts()[1].bActive != 0) {
                addressed += std::to_string(i);
            }
        }
        return addressed;
    }
};

}  // namespace

TEST_F(KorvaPowerBoltPackage, DescribesSixForms) {
    const ScriptPackage* package = package_calls::FindPackage(kKorvaPowerBolt);
    ASSERT_NE(package, nullptr);
    std::string thirtyTwo = "hBoltRendererSettings";
    // Appends a2 to a32 without blanks, 31 names after the first, so the text lists 32 arguments.
    for (int i = 2; i <= 32; ++i) {
        thirtyTwo += ",a" + std::to_string(i);
    }
    struct Form {
        const char* name;
        const char* results;
        std::string arguments;
    };
    const Form forms[] = {
        {"createBoltRenderer", "hBoltRenderer", "hBoltRendererSettings"},
        {"updateBoltRenderer", "", "hBoltRenderer, nDt"},
        {"addNewBoltTarget", "", "nPositionX, nPositionY, nPositionZ, a4"},
        {"startBoltRenderer", "", "nBoltRendererIndex, hLineRenderer, a3"},
        {"createBoltRenderer", "hBoltRenderer", thirtyTwo},
        {"updateBoltRenderer", "", "hBoltRenderer, nDt,a3"},
    };
    ASSERT_EQ(package->GetFunctionCount(), std::size(forms));
    EXPECT_EQ(package->GetConstantCount(), 0u);
    for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, forms[i].name) << i;
        EXPECT_STREQ(d->results, forms[i].results) << i;
        EXPECT_EQ(d->arguments, forms[i].arguments) << i;
        EXPECT_STREQ(d->description, "") << i;
    }
    EXPECT_EQ(package_calls::SplitNames(package->GetFunctionAt(4)->arguments).size(), 32u);
    // Both forms of a name run the same function.
    EXPECT_EQ(package->GetFunctionAt(0)->function, package->GetFunctionAt(4)->function);
    EXPECT_EQ(package->GetFunctionAt(1)->function, package->GetFunctionAt(5)->function);
}

TEST_F(KorvaPowerBoltPackage, RenderersAreNumberedInCreationOrder) {
    // Forms 0 and 4 feed the same list, so switching between them does not restart the count.
    EXPECT_EQ(Create(0), 0.0f);
    EXPECT_EQ(Create(4), 1.0f);
    // A scene later: the list goes on.
    EXPECT_EQ(Create(0), 2.0f);
    EXPECT_EQ(PowerManager::GetInstance().GetRendererCount(), 3u);
    // With no result array nothing is answered, the renderer still made.
    const std::vector<Value> settings = Settings();
    EXPECT_EQ(package_calls::FindPackage(kKorvaPowerBolt)
                  ->GetFunctionAt(0)
                  ->function(static_cast<i32>(settings.size()), settings.data(), nullptr),
              0);
    // The call without a result array returned 0 yet raised the count from 3 to 4.
    EXPECT_EQ(PowerManager::GetInstance().GetRendererCount(), 4u);
}

TEST_F(KorvaPowerBoltPackage, TheFirstArgumentSelectsTheRenderer) {
    struct Case {
        const char* name;
        Value index;
        const char* addressed;
    };
    // A text must be a number as a whole to count: "1" selects renderer 1, "1x" falls to 0. A
    // boolean and a negative number also fall to 0, and 2.7 is cut to 2.
    const Case cases[] = {
        {"the text 1", S("1"), "1"},
        {"the text 1x", S("1x"), "0"},
        {"true", Value::MakeBoolean(true), "0"},
        {"2.7", N(2.7f), "2"},
        {"-1", N(-1), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the renderers of the case before would stay, and the new ones would be
        // numbered from 3.
        PowerManager::GetInstance().Clear();
        for (int i = 0; i < 3; ++i) {
            Create(0);
            Form(3, {N(static_cast<float>(i)), LineRenderer(), Camera()});
        }
        // The value that selects the renderer stands first, where the descriptor's text reads
        // nPositionX.
        Form(2, {c.index, N(1), N(2), N(3)});
        EXPECT_EQ(Targeted(), c.addressed);
    }
}

TEST_F(KorvaPowerBoltPackage, ANumberPastTheListIsIgnoredWithAWarning) {
    // The first list asks for renderer 0 and goes to form 2; the second asks for renderer 5 and
    // serves forms 1, 3 and 5.
    const std::vector<std::vector<Value>> calls = {
        {N(0), N(1), N(2), N(3)},
        {N(5), LineRenderer(), Camera()},
    };
    // Before any creation, then past the one renderer made.
    for (int round = 0; round < 2; ++round) {
        // Forms 0 and 4 are left out because they create a renderer and take no number.
        for (u32 form : {1u, 2u, 3u, 5u}) {
            const size_t before = LogTexts().size();
            EXPECT_EQ(Form(form, form == 2 ? calls[0] : calls[1]).count, 0) << form;
            // In the second round renderer 0 exists, so form 2 addresses a valid one and no
            // warning is asked of it. Number 5 is still past a list of one.
            if (round == 0 || form != 2) {
                EXPECT_EQ(LogTexts().size(), before + 1) << form;
                EXPECT_NE(LogTexts().back().find("no bolt renderer"), std::string::npos) << form;
            }
        }
        Create(0);
    }
}

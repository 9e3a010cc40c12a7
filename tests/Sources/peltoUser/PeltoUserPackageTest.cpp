// The peltoUser package: its descriptors, the storage manager it opens
// through the engine, and the user queries it forwards to the social
// driver, with the real driver on a local service too.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DovovOviru/pEngine/Game/SocialDriverScoreloop.h"
#include "Platform/Social/LocalSocialService.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/ProbeSocialDriver.h"
#include "support/AIProbeModel.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

constexpr const char* kPeltoUser = "peltoUser";

// A game run whose driver is the real one over a local service where "ada"
// is signed in; prompts are answered headless (cancelled).
class LocalServiceEngine : public GameEngine {
public:
    // Installing the factory hands back the previous one, which mSaved keeps for the destructor.
    // The factory and the account data are both in place before Initialize runs, so a driver made
    // from then on comes from Make and finds "ada" already stored.
    LocalServiceEngine() : mSaved(SetSocialDriverFactory(&Make)) {
        Platform::LocalSocialData data;
        data.hasLogin = true;
        data.login = "ada";
        data.hasEmail = true;
        data.email = "ada@example.org";
        Service().SetData(data);
        Initialize();
    }
    // Finalize runs while this class's overrides still apply and Make is still installed. Only
    // then does the previous factory return, so later tests don't inherit this one.
    ~LocalServiceEngine() override {
        Finalize();
        SetSocialDriverFactory(mSaved);
    }
    const u32* GetVersionNumbers(u32& count) const override {
        count = 0;
        return nullptr;
    }
    std::unique_ptr<GameContext> CreateGameContext() override { return nullptr; }
    // One service serves every engine of this class for the whole process, so its data and request
    // counts outlive an engine. The constructor therefore sets the data anew, and a test on the
    // counts must compare with an earlier reading.
    static Platform::LocalSocialService& Service() {
        static Platform::LocalSocialService service;
        return service;
    }

private:
    // A factory has no engine to reach, so it takes the service from the static accessor. The
    // prompt provider is static too and stays valid after Make returns.
    static std::unique_ptr<AbstractSocialDriver> Make() {
        static Platform::HeadlessPromptProvider prompts;
        return std::make_unique<SocialDriverScoreloop>(Service(), prompts);
    }
    SocialDriverFactory mSaved;
};

}  // namespace

// Entries are compared by position, so reordering the package's functions or constants fails here
// even when every name stays.
TEST(PeltoUserPackage, DescribesItsFunctionsAndConstants) {
    const ScriptPackage* package = package_calls::FindPackage(kPeltoUser);
    ASSERT_NE(package, nullptr);
    struct Function {
        const char* name;
        const char* arguments;
        const char* results;
    };
    const Function functions[] = {
        {"openPersistentStorageManager", "nPlayerIndex, bForceShowUI", "bOk"},
        {"getUserName", "nPlayerIndex", "sUserName"},
        {"getUserData", "nPlayerIndex, kUserDataType", "sData"},
        {"editUserData", "nPlayerIndex, kUserDataType", ""},
        {"isUserSignedIn", "nPlayerIndex", "bIsSignedIn"},
        {"isOnline", "nPlayerIndex", "bIsOnline"},
        {"showSignInUI", "", ""},
        {"isUserCanAccessContentOnline", "nPlayerIndex", "bisUserCanAccessOnline"},
    };
    // A wrong count stops the test before the loop asks for an index that one of the two lists
    // doesn't have.
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < std::size(functions); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, functions[i].name) << i;
        EXPECT_STREQ(d->arguments, functions[i].arguments) << i;
        EXPECT_STREQ(d->results, functions[i].results) << i;
        // The last function has no description text at all.
        if (i + 1 < std::size(functions)) {
            // EXPECT_STREQ tells an empty string from a null pointer, so indices 0 to 6 need a
            // real empty text.
            EXPECT_STREQ(d->description, "") << i;
        } else {
            EXPECT_EQ(d->description, nullptr);
        }
    }
    // Two numberings both begin at 0: the sign-in states run to 3, the data types to 1.
    const std::pair<const char*, float> constants[] = {
        {"kUserSignInStatusSignedIn", 0.0f}, {"kUserSignInStatusSignedOut", 1.0f},
        {"kUserSignInStatusChanged", 2.0f},  {"kUserSignInStatusNuiBindingChanged", 3.0f},
        {"kUserDataTypeUserName", 0.0f},     {"kUserDataTypeEmail", 1.0f},
    };
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < std::size(constants); ++i) {
        EXPECT_STREQ(package->GetConstantAt(i)->name, constants[i].first) << i;
        EXPECT_EQ(package->GetConstantAt(i)->value.GetNumber(), constants[i].second) << i;
    }
    // The literals 8 and 6 repeat the sizes of the two tables above and must change with them.
    package_calls::ExpectBoundSlots(kPeltoUser, 8, 6);
}

TEST(PeltoUserPackage, TheStorageManagerIsTheEnginesWithOrWithoutADriver) {
    FrameworkTestBed bed;
    bed.Engine().Record(Slot::system_openPersistentStorageManager);
    for (const bool withDriver : {false, true}) {
        // The probe engine lives for one round; declared before the scope, it is destroyed after
        // it.
        std::unique_ptr<ProbeSocialEngine> engine = withDriver ? std::make_unique<ProbeSocialEngine>() : nullptr;
        ScriptTestHost::Scope scope(bed.Engine().Host());
        // The record grows over both rounds, so each one counts from its own start.
        const size_t before = bed.Engine().Calls().size();
        const package_calls::Answer answer = package_calls::Call(kPeltoUser, "openPersistentStorageManager",
                                                                 {Value::MakeNumber(1.0f), Value::MakeBoolean(true)});
        EXPECT_EQ(Results(answer), "b:0") << withDriver;
        ASSERT_EQ(bed.Engine().Calls().size(), before + 1) << withDriver;
        // The recorded call has empty parentheses although the script passed player 1 and true.
        EXPECT_EQ(bed.Engine().Calls().back(), "system.openPersistentStorageManager()");
        EXPECT_TRUE(ProbeSocialDriver::Calls().empty());
    }
}

TEST(PeltoUserPackage, QueriesForwardToTheDriverOrAnswerNilAndFalse) {
    FrameworkTestBed bed;
    ScriptTestHost::Scope scope(bed.Engine().Host());
    const Value n0 = Value::MakeNumber(0.0f);
    const Value n1 = Value::MakeNumber(1.0f);
    // The field without holds the result text before a driver exists, with the one under the probe
    // engine. An empty call means that the driver must record nothing.
    struct Row {
        const char* function;
        std::vector<Value> arguments;
        const char* without;
        const char* with;
        const char* call;
    };
    // Differing arguments, as in {n0, n1} giving GetUserData(0,1), would expose a swapped order.
    const Row rows[] = {
        {"getUserName", {n1}, "nil", "s:ada", "GetUserName(1)"},
        {"getUserData", {n0, n1}, "nil", "s:ada@example.org", "GetUserData(0,1)"},
        {"getUserData", {n0, n0}, "nil", "s:", "GetUserData(0,0)"},
        {"editUserData", {n1, n0}, "", "", "EditUserData(1,0)"},
        {"isUserSignedIn", {n1}, "b:0", "b:1", "IsUserSignedIn(1)"},
        {"isOnline", {n0}, "b:0", "b:1", "IsOnline(0)"},
        {"showSignInUI", {}, "", "", "ShowSignInUI()"},
        {"isUserCanAccessContentOnline", {n0}, "b:0", "b:1", ""},
    };
    // This pass has to come before the probe engine is constructed, as it expects the answers
    // given without a driver.
    for (const Row& row : rows) {
        EXPECT_EQ(Results(package_calls::Call(kPeltoUser, row.function, row.arguments)), row.without) << row.function;
    }
    ProbeSocialEngine engine;
    for (const Row& row : rows) {
        // Emptied per row, so the comparison below sees the calls of this row alone.
        ProbeSocialDriver::Calls().clear();
        EXPECT_EQ(Results(package_calls::Call(kPeltoUser, row.function, row.arguments)), row.with) << row.function;
        const std::vector<std::string> expected =
            row.call[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{row.call};
        EXPECT_EQ(ProbeSocialDriver::Calls(), expected) << row.function;
    }
}

TEST(PeltoUserPackage, OnTheLocalServiceTheSignedInUserIsOnline) {
    FrameworkTestBed bed;
    LocalServiceEngine engine;
    // The sign-in has to be finished before the queries, or they could still see a signed-out
    // user.
    ASSERT_TRUE(LocalServiceEngine::Service().WaitUntilIdle(std::chrono::seconds(20)));
    ScriptTestHost::Scope scope(bed.Engine().Host());
    const Value n0 = Value::MakeNumber(0.0f);
    EXPECT_EQ(Results(package_calls::Call(kPeltoUser, "getUserName", {n0})), "s:ada");
    EXPECT_EQ(Results(package_calls::Call(kPeltoUser, "getUserData", {n0, Value::MakeNumber(1.0f)})),
              "s:ada@example.org");
    for (const char* query : {"isUserSignedIn", "isOnline", "isUserCanAccessContentOnline"}) {
        EXPECT_EQ(Results(package_calls::Call(kPeltoUser, query, {n0})), "b:1") << query;
    }
    // Headless the prompt is cancelled at once: the login is set again.
    const u32 updates = LocalServiceEngine::Service().GetRequestCount(Platform::SocialOperation::kUpdateUser);
    EXPECT_EQ(Results(package_calls::Call(kPeltoUser, "editUserData", {n0, n0})), "");
    ASSERT_TRUE(LocalServiceEngine::Service().WaitUntilIdle(std::chrono::seconds(20)));
    // The login is the same before and after, so this alone can't show that an update was sent;
    // the request count below does.
    EXPECT_EQ(LocalServiceEngine::Service().GetData().login, "ada");
    EXPECT_EQ(LocalServiceEngine::Service().GetRequestCount(Platform::SocialOperation::kUpdateUser), updates + 1);
}

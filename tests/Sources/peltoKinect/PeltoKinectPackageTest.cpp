// The peltoKinect package: its descriptors and constants, and the fixed
// answers of a platform without the sensor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Input/InputLayer.h"
#include "Common/pEngine/Input/UserInput.h"
#include "Sources/support/PackageCalls.h"
#include "support/PluginEngineFixture.h"

using Value = OVXX::AIVariable;

namespace {

// Checks the peltoKinect package in two ways: its tables of functions and constants are compared
// entry by entry in the package's own order, and its functions are called by name through
// package_calls to check what they answer. One function has an effect that can be seen here,
// sendIntentToPlay, so it has a test of its own. For that test the input layer reports to
// NoteIntent, which appends to the one list behind Intents. IntentScope installs that observer and
// later puts the previous state back, and the test empties the list before each call.
constexpr const char* kPeltoKinect = "peltoKinect";

// The observer is a plain function with no context argument, so what it notes has to live where a
// free function can reach it. The list is returned by reference so that callers can append to it
// and clear it.
std::vector<std::string>& Intents() {
    static std::vector<std::string> intents;
    return intents;
}

// Writes the type first and the index second, the reverse of the argument order of SetInput:
// SetInput(1, 3, 1) is noted as "1/3".
void NoteIntent(i32 inputType, i32 inputIndex) {
    Intents().push_back(std::to_string(inputType) + "/" + std::to_string(inputIndex));
}

// Observes intents to play while alive, with players' inputs of its own
// and no link; puts everything back at its end.
class IntentScope {
public:
    // Members are initialised in the order they are declared, so the link and both inputs are
    // saved before the body removes the link. Reading the link after SetLink(nullptr) would lose
    // it.
    IntentScope()
        : mPrevious(InputLayer::SetIntentObserver(&NoteIntent)),
          mLink(UserInput::GetLink()),
          mSaved{UserInput::GetInstance()->GetInput(0), UserInput::GetInstance()->GetInput(1)} {
        UserInput::SetLink(nullptr);
        Intents().clear();
    }
    // Puts the inputs back first, then the link and the observer. The list is cleared last, once
    // NoteIntent is no longer installed, so nothing noted during the restore is left for the next
    // scope.
    ~IntentScope() {
        for (i32 player = 0; player < 2; ++player) {
            // The index goes before the type here. Both are plain numbers, so swapping them could
            // compile and restore the wrong input.
            UserInput::GetInstance()->SetInput(player, mSaved[player].index, mSaved[player].type);
        }
        UserInput::SetLink(mLink);
        InputLayer::SetIntentObserver(mPrevious);
        Intents().clear();
    }

private:
    InputLayer::IntentObserver mPrevious;
    UserInputLink* mLink;
    // Copies for players 0 and 1. The loop in the destructor runs to the same 2, so the two must
    // change together.
    UserInput::PlayerInput mSaved[2];
};

}  // namespace

// Entries are matched by position, so a function added in the middle shifts each row after it and
// the table must follow the package's order.
TEST(PeltoKinectPackage, DescribesTwentyFunctions) {
    const ScriptPackage* package = package_calls::FindPackage(kPeltoKinect);
    ASSERT_NE(package, nullptr);
    // Results and arguments are each one text with names parted by commas. A function without any
    // must have an empty text and not a null pointer, because EXPECT_STREQ tells the two apart.
    struct Function {
        const char* name;
        const char* returns;
        const char* arguments;
        const char* description;
    };
    const Function functions[] = {
        {"getCurrentUserIndex", "nUserIndex", "", ""},
        {"setAutoDetectMainHand", "", "bAutoDetect", ""},
        {"initializeKinect", "", "", ""},
        {"sendIntentToPlay", "", "nPlayer", ""},
        {"enrollAsUnknown", "", "", ""},
        {"setNuiVisualizerVisible", "", "bVisible", ""},
        {"setPointerEnabled", "", "bEnabled", ""},
        {"setPointerSmoothFactor", "", "nValue", ""},
        {"showNuiTuner", "", "", ""},
        {"showNuiGuide", "", "", ""},
        {"setNuiVisualizerPosition", "", "nPosX, nPosY", ""},
        {"setNuiVisualizerSize", "", "nWidth, nHeight", ""},
        {"setNuiGuideOnPauseGesture", "", "bEnable", ""},
        {"isPlayerLeftHanded", "bIsLeftHanded", "nPlayerID", "Asks Kinect if the player ID is left or right-handed"},
        {"setPlayerLeftHanded", "", "nPlayerID, bIsLeftHanded",
         "Tells Kinect that  the player ID is left or right-handed"},
        {"isKinectConnected", "bConnected", "", "Tests if a Kinect is connected to the XBox"},
        {"isActive", "bActive", "", "Tests if a Kinect is currently in use"},
        {"isSpeechAvailable", "bSpeechOn", "", "Tests if a Kinect is currently in use"},
        {"getKinectIdentificationStatus", "nStatus", "nPlayerIndex", ""},
        {"getKinectIdentityQualityFlagToPrompt", "nFlag", "nPlayerIndex", ""},
    };
    // Asserted before the loop, so that GetFunctionAt is not asked for an index past the end and
    // an extra function does not go unnoticed.
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < std::size(functions); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, functions[i].name) << i;
        EXPECT_STREQ(d->results, functions[i].returns) << i;
        EXPECT_STREQ(d->arguments, functions[i].arguments) << i;
        EXPECT_STREQ(d->description, functions[i].description) << i;
    }
}

TEST(PeltoKinectPackage, DescribesThirtyEightNumberConstants) {
    const ScriptPackage* package = package_calls::FindPackage(kPeltoKinect);
    ASSERT_NE(package, nullptr);
    struct Constant {
        const char* name;
        float value;
    };
    // The rows keep the package's order, which is not the order of the values: 26 comes before 23.
    // Values are unique only within a group, since kIdentificationBusy and
    // kIdentityQualityFaceDetectFailure are both 1. The kIdentityQuality values are single bits
    // from 1 to 4096.
    const Constant constants[] = {
        {"kFeedbackFasterMove", 4},
        {"kFeedbackSharperStop", 5},
        {"kFeedbackHandTooLow", 6},
        {"kFeedbackHandVertical", 7},
        {"kFeedbackHandTooHigh", 8},
        {"kFeedbackHorizontalArm", 9},
        {"kFeedbackFrontArm", 10},
        {"kFeedbackStraighterArm", 11},
        {"kFeedbackHigherHand", 12},
        {"kFeedbackSameDir", 13},
        {"kFeedbackMoveBothHands", 14},
        {"kFeedbackFasterQTEMove", 15},
        {"kPlayerFeedbackPlaySpaceOk", 26},
        {"kPlayerFeedbackPlaySpaceTooClose", 23},
        {"kPlayerFeedbackPlaySpaceTooFar", 22},
        {"kPlayerFeedbackPlaySpaceTooLeft", 24},
        {"kPlayerFeedbackPlaySpaceTooRight", 25},
        {"kPlayerFeedbackSkeletonLost", 18},
        {"kPlayerFeedbackSkeletonBack", 19},
        {"kPlayerFeedbackHandReady", 16},
        {"kPlayerFeedbackHandNotReady", 17},
        {"kIdentificationBusy", 1},
        {"kIdentificationGuest", 2},
        {"kIdentificationSignedIn", 3},
        {"kIdentificationInvalid", 0},
        {"kIdentityQualityFaceDetectFailure", 1},
        {"kIdentityQualityUserBodyTurned", 2},
        {"kIdentityQualityUserNotUpright", 4},
        {"kIdentityQualityUserOccluderFace", 8},
        {"kIdentityQualityUserOccludedBody", 16},
        {"kIdentityQualityUserFarAway", 32},
        {"kIdentityQualityUserClose", 64},
        {"kIdentityQualityUserClippedAtLeft", 128},
        {"kIdentityQualityUserClippedAtRight", 256},
        {"kIdentityQualityUserClippedAtTop", 512},
        {"kIdentityQualityUserClippedAtBottom", 1024},
        {"kIdentityQualityEnvironmentTooDark", 2048},
        {"kIdentityQualityEnvironmentTooBright", 4096},
    };
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < std::size(constants); ++i) {
        const ScriptPackageConstant* c = package->GetConstantAt(i);
        EXPECT_STREQ(c->name, constants[i].name) << i;
        EXPECT_EQ(c->value.type, Value::kTypeNumber) << i;
        // Exact comparison of floats works here because small whole numbers have an exact float
        // form.
        EXPECT_EQ(c->value.GetNumber(), constants[i].value) << i;
        EXPECT_STREQ(c->description, "") << i;
    }
}

// Calls 19 functions with four argument lists each, 76 calls in all; sendIntentToPlay is left to
// the next test.
TEST(PeltoKinectPackage, QueriesAnswerNilOrFalseAndCommandsNothing) {
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost& host = engine.Host();
    // Declared after the engine, so it ends before the engine that owns its host.
    ScriptTestHost::Scope scope(host);
    // The type is read only when count is 1, so the rows with count 0 just fill it with 0.
    struct Case {
        const char* function;
        i32 count;
        u8 type;
    };
    const Case cases[] = {
        {"isKinectConnected", 1, Value::kTypeBoolean},
        {"isActive", 1, Value::kTypeBoolean},
        {"isSpeechAvailable", 1, Value::kTypeBoolean},
        {"getCurrentUserIndex", 1, Value::kTypeNil},
        {"isPlayerLeftHanded", 1, Value::kTypeNil},
        {"getKinectIdentificationStatus", 1, Value::kTypeNil},
        {"getKinectIdentityQualityFlagToPrompt", 1, Value::kTypeNil},
        {"setAutoDetectMainHand", 0, 0},
        {"initializeKinect", 0, 0},
        {"enrollAsUnknown", 0, 0},
        {"setNuiVisualizerVisible", 0, 0},
        {"setPointerEnabled", 0, 0},
        {"setPointerSmoothFactor", 0, 0},
        {"showNuiTuner", 0, 0},
        {"showNuiGuide", 0, 0},
        {"setNuiVisualizerPosition", 0, 0},
        {"setNuiVisualizerSize", 0, 0},
        {"setNuiGuideOnPauseGesture", 0, 0},
        {"setPlayerLeftHanded", 0, 0},
    };
    // No argument, one, two, and two of other types: the answer must not depend on how many
    // arguments come or of what type they are.
    const std::vector<std::vector<Value>> argumentSets = {
        {}, {Value::MakeNumber(1.0f)}, {Value::MakeNumber(0.0f), Value::MakeBoolean(true)}, {host.S("x"), Value{}}};
    // Taken after the installation, so lines written while the engine starts do not count.
    const size_t lines = host.GetLog().Lines().size();
    for (const Case& c : cases) {
        for (const std::vector<Value>& arguments : argumentSets) {
            const package_calls::Answer answer = package_calls::Call(kPeltoKinect, c.function, arguments);
            ASSERT_EQ(answer.count, c.count) << c.function << " with " << arguments.size() << " arguments";
            if (c.count == 1) {
                EXPECT_EQ(answer.results[0].type, c.type) << c.function;
                // A zero word makes the Boolean answers false, and nil must carry a zero word too.
                EXPECT_EQ(answer.results[0].word, 0u) << c.function;
            }
            EXPECT_TRUE(answer.RestUntouched()) << c.function;
        }
    }
    EXPECT_EQ(host.GetLog().Lines().size(), lines) << "nothing is logged";
}

TEST(PeltoKinectPackage, IntentToPlayGoesToTheInputLayerWithThePlayersInput) {
    IntentScope observe;
    // The two players differ in both type and index, so the noted text shows which player was used
    // and whether the two numbers were swapped.
    UserInput::GetInstance()->SetInput(0, 0, 5);
    UserInput::GetInstance()->SetInput(1, 3, 1);
    // The expected intents are a whole list, so a second intent from one call fails as well, and
    // an empty list means that none may be noted.
    struct Case {
        const char* name;
        std::vector<Value> arguments;
        std::vector<std::string> intents;
    };
    const std::vector<std::string> first = {"5/0"};
    const std::vector<std::string> second = {"1/3"};
    // The argument becomes a whole number: "1 " and 1.9 both give player 1 and so "1/3". What is
    // no number gives player 0 and "5/0", even the Boolean true, which is not read as 1. The two
    // ends differ: -2 falls back to player 0, while 2 and 5 lie past the two players and send
    // nothing.
    const Case cases[] = {
        {"text with a trailing blank", {Value::MakeString("1 ")}, second},
        {"number", {Value::MakeNumber(1.0f)}, second},
        {"fraction truncated", {Value::MakeNumber(1.9f)}, second},
        {"player 0", {Value::MakeNumber(0.0f)}, first},
        {"no argument", {}, first},
        {"text that is no number", {Value::MakeString("x")}, first},
        {"nil", {Value::MakeNil()}, first},
        {"boolean", {Value::MakeBoolean(true)}, first},
        {"negative", {Value::MakeNumber(-2.0f)}, first},
        {"player 5", {Value::MakeNumber(5.0f)}, {}},
        {"text of player 2", {Value::MakeString("2")}, {}},
    };
    for (const Case& c : cases) {
        Intents().clear();
        const package_calls::Answer answer = package_calls::Call(kPeltoKinect, "sendIntentToPlay", c.arguments);
        EXPECT_EQ(answer.count, 0) << c.name;
        EXPECT_TRUE(answer.RestUntouched()) << c.name;
        EXPECT_EQ(Intents(), c.intents) << c.name;
    }
}

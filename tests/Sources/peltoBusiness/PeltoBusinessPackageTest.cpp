// peltoBusiness.isQrtEnable: QRT is off on this platform.

#include <gtest/gtest.h>

#include <vector>

#include "Sources/support/PackageCalls.h"

using Value = OVXX::AIVariable;

TEST(ContentSettingsAccessorsQrt, IsQrtEnableWritesOneFalseWhateverTheArguments) {
    const std::vector<std::vector<Value>> argumentSets = {
        {},
        {Value::MakeBoolean(true), Value::MakeNumber(1.0f), Value::MakeString("on"), Value::MakeHandle(1),
         Value::MakeNil()}};
    for (const std::vector<Value>& arguments : argumentSets) {
        const package_calls::Answer answer = package_calls::Call("peltoBusiness", "isQrtEnable", arguments);
        ASSERT_EQ(answer.count, 1) << arguments.size();
        EXPECT_EQ(answer.results[0].type, Value::kTypeBoolean);
        EXPECT_EQ(answer.results[0].word, 0u);
        EXPECT_TRUE(answer.RestUntouched());
    }
    const ScriptPackageFunction* descriptor = package_calls::FindFunction("peltoBusiness", "isQrtEnable");
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->results, "bQrtEnable");
    EXPECT_STREQ(descriptor->arguments, "");
    EXPECT_STREQ(descriptor->description, "");
}

/*
 * Checks the text, level and category that the log script functions write, by reading back what
 * the host's recorder kept. The fixture's helpers clear the recorder, make one call and expect
 * exactly one line, so a test only has to compare one string. Joined values, overlong texts,
 * handles of several kinds and the three levels all go through these helpers.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

class ScriptAPILog : public ::testing::Test {
protected:
    // The one line the call logged, at the expected level and category.
    std::string Line(const std::vector<Value>& arguments, Slot slot = Slot::log_message,
                     LogRecorder::Level level = LogRecorder::kMessage) {
        return LineWithCount(static_cast<i32>(arguments.size()), arguments, slot, level);
    }
    // Takes the count apart from the vector, so a test can pass one that does not match it, such
    // as -3. Line passes the true size.
    std::string LineWithCount(i32 argc, const std::vector<Value>& arguments, Slot slot = Slot::log_message,
                              LogRecorder::Level level = LogRecorder::kMessage) {
        host.GetLog().Clear();
        Value results[4];
        // The log functions return no script values, hence the expected count of 0.
        EXPECT_EQ(host.CallInto(slot, argc, arguments.data(), results), 0);
        const auto& lines = host.GetLog().Lines();
        EXPECT_EQ(lines.size(), 1u);
        // EXPECT_EQ does not stop the function, so this keeps lines[0] from being read when
        // nothing was logged.
        if (lines.empty()) {
            return "<no line>";
        }
        EXPECT_EQ(lines[0].level, level);
        EXPECT_EQ(lines[0].category, 5u);
        return lines[0].text;
    }

    // Declared before the scope, which is built on it and has to be destroyed first.
    ScriptTestHost host;
    ScriptTestHost::Scope scope{host};
};

TEST_F(ScriptAPILog, ValuesAreJoinedWithoutSeparators) {
    // A value whose type tag has no text form. It adds nothing to the line, and the values after
    // it are still written.
    const Value unknownType = Value::Make(0x42, 1, nullptr);
    // Numbers look as printf's %g writes them, with six significant digits, so 1000000 becomes
    // 1e+06. Percent signs come out unchanged, which shows that script text is not used as a
    // format.
    const struct {
        const char* what;
        std::vector<Value> arguments;
        std::string expected;
    } cases[] = {
        {"score", {host.S("score: "), host.N(12), host.S(" of "), host.N(40)}, "score: 12 of 40"},
        {"three strings", {host.S("a"), host.S("b"), host.S("c")}, "abc"},
        {"nil and a fraction", {host.Nil(), host.N(2.5f)}, "nil2.5"},
        {"booleans", {host.B(true), host.B(false)}, "truefalse"},
        {"a lone number", {host.N(3)}, "3"},
        {"0.1", {host.N(0.1f)}, "0.1"},
        {"1e20", {host.N(1e20f)}, "1e+20"},
        {"a million", {host.N(1000000)}, "1e+06"},
        {"a lone nil", {host.Nil()}, "nil"},
        {"no text form", {host.S("a"), unknownType, host.S("b")}, "ab"},
        {"a string without text", {host.S("a"), Value::MakeString(nullptr), host.S("b")}, "ab"},
        {"a lone string without text", {Value::MakeString(nullptr)}, ""},
        {"percent signs alone", {host.S("100% %s %n %%")}, "100% %s %n %%"},
        {"percent signs joined", {host.S("%s%n"), host.N(1)}, "%s%n1"},
        {"no argument", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Line(c.arguments), c.expected) << c.what;
    }
    // A negative count acts like no arguments: one empty line is logged and the string is left
    // out.
    EXPECT_EQ(LineWithCount(-3, {host.S("ignored")}), "");
}

TEST_F(ScriptAPILog, LongTextsAreCutOnlyInsideAJoinedLine) {
    const std::string long600(600, 'x');
    EXPECT_EQ(Line({host.S(long600)}, Slot::log_warning, LogRecorder::kWarning), long600);
    // The second argument is empty but still makes this a joined line, where each string is cut to
    // 512 characters. The lone string above keeps all 600.
    EXPECT_EQ(Line({host.S(long600), host.S("")}, Slot::log_warning, LogRecorder::kWarning), long600.substr(0, 512));

    // Six strings of 500 (3,000 characters) stop at the line's 2,047.
    std::vector<Value> parts;
    std::string joined;
    // Each part stays below the limit of 512, so only the limit of the whole line applies: four
    // parts make 2,000 characters and 47 of the fifth still fit.
    for (char c = 'a'; c < 'g'; ++c) {
        parts.push_back(host.S(std::string(500, c)));
        joined += std::string(500, c);
    }
    EXPECT_EQ(Line(parts), joined.substr(0, 2047));
    // A number past the end is cut too.
    parts.push_back(host.N(123456));
    EXPECT_EQ(Line(parts), joined.substr(0, 2047));
    // Nothing of that line is left for the next one.
    EXPECT_EQ(Line({host.S("short"), host.N(1)}), "short1");
}

TEST_F(ScriptAPILog, HandlesAreWrittenByKind) {
    // ID 0 is written without the 0x that other IDs get, which fits printf's # flag, as that adds
    // no prefix to zero.
    Object* first = host.AddObject(0);
    Object* second = host.AddObject(0x1a2b);
    Scene* named = host.AddScene("Harbour", false);
    const Value table = host.AnyOfKind(AIModelManager::kHandleTable);
    char address[32];
    // How %p writes an address depends on the platform, so the expected text is made with the same
    // conversion.
    std::snprintf(address, sizeof address, "%p", host.GetManager()->ResolveHandle(table)->object);

    // The address of this local serves as the identity of a user. The handle is made first and
    // forgotten afterwards, so it has a number but leads nowhere.
    int dead = 0;
    const Value forgotten = host.H(AIModelManager::kHandleUser, &dead);
    AIModelManager::ForgetHandles(&dead);

    const struct {
        const char* what;
        Value value;
        std::string expected;
    } cases[] = {
        {"object of ID 0", host.H(AIModelManager::kHandleObject, first), "00000000"},
        {"object", host.H(AIModelManager::kHandleObject, second), "0x00001a2b"},
        {"scene", host.H(AIModelManager::kHandleScene, named), "Harbour"},
        {"other kinds by address", table, address},
        {"handle 0", Value::MakeHandle(0), "(nil)"},
        {"past the table", Value::MakeHandle(host.GetManager()->GetHandleCount() + 1), "(nil)"},
        {"forgotten", forgotten, "(nil)"},
    };
    for (const auto& c : cases) {
        // The surrounding strings force the joined form and would show a handle that ended the
        // line early or added stray characters.
        EXPECT_EQ(Line({host.S("<"), c.value, host.S(">")}), "<" + c.expected + ">") << c.what;
    }
}

TEST_F(ScriptAPILog, EachFunctionWritesAtItsLevel) {
    const std::vector<Value> joined = {host.S("n="), host.N(2)};
    EXPECT_EQ(Line(joined, Slot::log_message, LogRecorder::kMessage), "n=2");
    EXPECT_EQ(Line(joined, Slot::log_warning, LogRecorder::kWarning), "n=2");
    EXPECT_EQ(Line(joined, Slot::log_error, LogRecorder::kError), "n=2");
    // A lone string and an empty list are repeated at other levels, since the tests above show
    // that a lone string is treated differently from a joined line.
    EXPECT_EQ(Line({host.S("alone")}, Slot::log_error, LogRecorder::kError), "alone");
    EXPECT_EQ(Line({}, Slot::log_warning, LogRecorder::kWarning), "");
}

}  // namespace

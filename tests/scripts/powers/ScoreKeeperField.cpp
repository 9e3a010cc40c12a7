/*
 * Builds a playfield in which the keeper's session, clock and text calls are answered from this
 * object's own maps, offset and strings. The constructor installs those answers first, then makes
 * the keeper, runs it through its start events and clears the trace. After that, tests drive it
 * with Send, Kill and Hit, and read the recorded lines back through Sent, Posted and Challenges.
 * The installed callbacks hold a pointer to this object, so it must stay at its address while the
 * playfield is in use.
 */
#include "ScoreKeeperField.h"
#include "support/ScriptValueText.h"

#include <cstdio>

namespace {

using Value = OVXX::AIVariable;

std::string NumberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The argument list of a trace line "... M.h(arguments)".
std::string Arguments(const std::string& line) {
    // Takes the text between the first bracket and the last character, which is assumed to be the
    // closing one: "M.h(n:1, n:2)" gives "n:1, n:2".
    const size_t open = line.find('(');
    return open == std::string::npos ? "" : line.substr(open + 1, line.size() - open - 2);
}

}  // namespace

ScoreKeeperField::ScoreKeeperField(const Settings& settings) {
    field.DefineAlias("AngelPlane", [this] { return field.MakeWithModel(field.NextId(), kPlane); });
    FlowModelHost& flow = field.flow;
    flow.OverridePackage("peltoSave", "getSessionDictionary",
                         [this](i32 count, const Value* arguments, Value* results) {
                             std::string path = count >= 1 ? Text(arguments[0]) : "";
                             if (count >= 2 && arguments[1].type == Value::kTypeNumber) {
                                 // A second argument is the handle of a parent dictionary: if
                                 // "LevelVariables" has handle 1, "Player1" under 1 becomes
                                 // "LevelVariables/Player1". An out-of-range handle leaves the
                                 // path as given.
                                 const int parent = static_cast<int>(arguments[1].GetNumber());
                                 if (parent >= 1 && parent <= static_cast<int>(mDictionaries.size())) {
                                     path = mDictionaries[parent - 1] + "/" + path;
                                 }
                             }
                             results[0] = Value::MakeNumber(static_cast<float>(DictionaryIndex(path)));
                             return 1;
                         });
    // Gives "" for a handle that was not handed out. The callbacks copy this lambda, because they
    // outlive the constructor.
    auto pathOf = [this](i32 count, const Value* arguments) {
        const int index = count >= 1 ? static_cast<int>(arguments[0].ToNumber()) : 0;
        return index >= 1 && index <= static_cast<int>(mDictionaries.size()) ? mDictionaries[index - 1] : std::string();
    };
    flow.OverridePackage(
        "peltoSave", "getSessionBool", [this, pathOf](i32 count, const Value* arguments, Value* results) {
            const auto found = mBools.find({pathOf(count, arguments), count >= 2 ? Text(arguments[1]) : ""});
            results[0] = Value::MakeBoolean(found != mBools.end() && found->second);
            return 1;
        });
    flow.OverridePackage(
        "peltoSave", "getSessionNumber", [this, pathOf](i32 count, const Value* arguments, Value* results) {
            const auto found = mNumbers.find({pathOf(count, arguments), count >= 2 ? Text(arguments[1]) : ""});
            // An absent number is nil, not 0, so the keeper can tell a missing record from a
            // stored zero.
            results[0] = found != mNumbers.end() ? Value::MakeNumber(found->second) : Value::MakeNil();
            return 1;
        });
    flow.OverridePackage("peltoSave", "setSessionNumber",
                         [this, pathOf](i32 count, const Value* arguments, Value* results) {
                             const std::string path = pathOf(count, arguments);
                             const bool ok = !path.empty() && count >= 3;
                             if (ok) {
                                 mNumbers[{path, Text(arguments[1])}] = arguments[2].ToNumber();
                             }
                             results[0] = Value::MakeBoolean(ok);
                             return 1;
                         });
    flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
        results[0] = Value::MakeNumber(field.flow.GetTotalTime() + mClockOffset);
        return 1;
    });
    flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* arguments, Value* results) {
        // A deque leaves its elements in place when it grows, so the character pointers handed out
        // for earlier texts stay valid.
        mTexts.push_back("T:" + (count >= 1 ? Text(arguments[0]) : std::string()));
        results[0] = Value::MakeString(mTexts.back().c_str());
        return 1;
    });
    flow.RecordMissionEvents();
    flow.TracePackage("peltoBusiness");
    flow.TracePackage("peltoEventManager");
    flow.AnswerVariable("MainMenuAI", "sChosenMission", Arg::Text("Mission_1"));

    keeper = field.MakeWithModel(0x500, kKeeper);
    field.Tag("Player1", keeper);
    field.SetVar(keeper, kKeeper, "nNbAngelMax", Arg::Number(settings.planes));
    // Applied after the plane count, so an entry for nNbAngelMax overrides settings.planes.
    for (const auto& [name, value] : settings.variables) {
        field.SetVar(keeper, kKeeper, name, value);
    }
    // The order matters: set-up lines are dropped, the chosen slots are switched on, and only then
    // does the first tick let the keeper run, so a requested trace begins with its onInit.
    flow.ClearTrace();
    flow.TraceSlots(settings.traceInit);
    flow.Tick();
    Send("onInitializeScoreManager", {Arg::Number(1)});
    Send("onStart", {Arg::Boolean(true)});
    flow.Tick();
    if (settings.traceInit.empty()) {
        flow.ClearTrace();
    }
    field.ClearLog();
}

int ScoreKeeperField::DictionaryIndex(const std::string& path) {
    // Handles are positions plus one and entries are not removed, so a path keeps its handle and 0
    // is free to mean none.
    for (size_t i = 0; i < mDictionaries.size(); ++i) {
        if (mDictionaries[i] == path) {
            return static_cast<int>(i + 1);
        }
    }
    mDictionaries.push_back(path);
    return static_cast<int>(mDictionaries.size());
}

void ScoreKeeperField::Send(const std::string& handler, const std::vector<Arg>& arguments) {
    field.Send(keeper, kKeeper, handler, arguments);
    field.flow.Flush();
}

void ScoreKeeperField::Kill(float power, float launch, float points, const std::string& kind) {
    // The handler takes position, kind and points before power and launch, so Kill(6, 1, 40) sends
    // 0, 0, 0, the kind, 40, 6, 1.
    Send("onUpdateScore", {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Text(kind), Arg::Number(points),
                           Arg::Number(power), Arg::Number(launch)});
}

void ScoreKeeperField::Hit(float power, float launch) {
    Send("onPowerHit", {Arg::Number(power), Arg::Number(launch)});
}

std::vector<std::string> ScoreKeeperField::Sent(const std::string& model, const std::string& handler) const {
    std::vector<std::string> sent;
    // The bracket ends the handler's name, which keeps onUpdateMultiplier from matching
    // onUpdateMultiplierText.
    for (const std::string& line : Lines("send u0 " + model + "." + handler + "(")) {
        sent.push_back(Arguments(line));
    }
    return sent;
}

std::vector<std::string> ScoreKeeperField::Posted(const std::string& model, const std::string& handler) const {
    std::vector<std::string> posted;
    for (const std::string& line : Lines("post ")) {
        if (line.find(" u0 " + model + "." + handler + "(") != std::string::npos) {
            // The delay starts after the five characters of "post " and runs to the next space:
            // "post 0.3 u0 ..." gives "0.3: " and the arguments.
            posted.push_back(line.substr(5, line.find(' ', 5) - 5) + ": " + Arguments(line));
        }
    }
    return posted;
}

std::vector<std::string> ScoreKeeperField::Challenges(const std::string& name) const {
    std::vector<std::string> values;
    const std::string head = "s:" + name + ", ";
    for (const std::string& arguments : Sent("ChallengeAI", "onUpdateChallenge")) {
        // Matches at the start only, and the comma in the head stops a name from matching a longer
        // one. What remains is the value with its type, such as "n:2".
        if (arguments.rfind(head, 0) == 0) {
            values.push_back(arguments.substr(head.size()));
        }
    }
    return values;
}

std::string ScoreKeeperField::SessionNumber(const std::string& path, const std::string& name) const {
    const auto found = mNumbers.find({path, name});
    return found == mNumbers.end() ? "" : NumberText(found->second);
}

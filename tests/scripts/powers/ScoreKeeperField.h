#pragma once

// ScoreKeeperField: a score keeper on the object tagged "Player1" of a
// PowerPlayfield, with its angel planes ("AngelPlane" makes an object
// carrying AngelPlaneAI), initialised for player 1 in solo mode. The
// session dictionaries live in the field (bools and numbers by dictionary
// path, "LevelVariables/Player1"), the in-game clock is the host's time
// plus an offset, and localised texts read "T:" and their key. The trace
// holds the event sends, the peltoBusiness and peltoEventManager calls.

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

class ScoreKeeperField {
public:
    using Arg = PowerPlayfield::Arg;
    static constexpr const char* kKeeper = "ScoreManagerAI";
    static constexpr const char* kPlane = "AngelPlaneAI";

    struct Settings {
        float planes = 3;
        // Variables written before onInit.
        std::vector<std::pair<std::string, Arg>> variables;
        // Slots traced from before onInit; their lines stay in the trace.
        std::vector<ScriptAPI::Slot> traceInit;
    };

    ScoreKeeperField() : ScoreKeeperField(Settings{}) {}
    // The default settings with these variables.
    static Settings With(std::vector<std::pair<std::string, Arg>> variables) {
        Settings settings;
        settings.variables = std::move(variables);
        return settings;
    }
    explicit ScoreKeeperField(const Settings& settings);

    PowerPlayfield field;
    Object* keeper = nullptr;

    // ---- keeper ----
    // Queued to the keeper and delivered (Flush: no time passes).
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {});
    // onUpdateScore at (0, 0, 0) for the kind, delivered.
    void Kill(float power, float launch, float points = 10, const std::string& kind = "CharacterWorkerAI");
    void Hit(float power, float launch);
    std::string Var(const std::string& variable) { return field.Var(keeper, kKeeper, variable); }
    float Number(const std::string& variable) { return field.Number(keeper, kKeeper, variable); }
    void SetVar(const std::string& variable, const Arg& value) { field.SetVar(keeper, kKeeper, variable, value); }
    std::string State() { return field.State(keeper, kKeeper); }
    std::vector<std::string> Items(const std::string& variable) { return field.Items(keeper, kKeeper, variable); }
    std::vector<std::string> Keys(const std::string& variable) { return field.flow.KeysOf(keeper, kKeeper, variable); }
    std::string At(const std::string& variable, const std::string& key) {
        return field.flow.AtOf(keeper, kKeeper, variable, key);
    }
    const std::vector<Object*>& Planes() { return field.Made("AngelPlane"); }

    // ---- trace ----
    std::vector<std::string> Lines(const std::string& prefix) const { return field.Lines({prefix}); }
    // Event sends to a model of user 0 ("send u0 M.h(" and posts), by model
    // and handler: the argument lists.
    std::vector<std::string> Sent(const std::string& model, const std::string& handler) const;
    std::vector<std::string> Posted(const std::string& model, const std::string& handler) const;
    // The "largeMultiplier"-like challenge values sent, in order.
    std::vector<std::string> Challenges(const std::string& name) const;
    void ClearTrace() { field.flow.ClearTrace(); }

    // ---- session and clock ----
    void SetSessionBool(const std::string& path, const std::string& name, bool value) { mBools[{path, name}] = value; }
    void SetSessionNumber(const std::string& path, const std::string& name, float value) {
        mNumbers[{path, name}] = value;
    }
    // "" when absent, else the number in "%g".
    std::string SessionNumber(const std::string& path, const std::string& name) const;
    void AdvanceClock(float seconds) { mClockOffset += seconds; }

private:
    int DictionaryIndex(const std::string& path);

    std::vector<std::string> mDictionaries;
    std::map<std::pair<std::string, std::string>, bool> mBools;
    std::map<std::pair<std::string, std::string>, float> mNumbers;
    std::deque<std::string> mTexts;
    float mClockOffset = 0.0f;
};

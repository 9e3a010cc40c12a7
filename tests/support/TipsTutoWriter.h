#pragma once

// TipsTutoWriter: the tips settings document ("TipsTuto") as XML text.
// Attributes are name/value pairs written in order, so a test can leave
// any out or give it hostile text.
//
//   TipsTutoWriter tips;
//   auto& touch = tips.Input("Touch", "TipsTuto", "Back", "Label");
//   auto& tip = touch.Tip("Idle", "InGame", "TIP_IDLE", "6", "3");
//   tip.TimeOnUser("1", "PlayerAI", "nLastUse", "60", "10");
//   tips.Text();   // "<TipsTuto><Touch HUDName=...><Tips Name=...>..."

#include <string>
#include <utility>
#include <vector>

class TipsTutoWriter {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    struct TipRecord {
        Attributes attributes;
        bool image = true;
        std::string main = "Main";
        std::string light = "Light";
        std::vector<Attributes> conditions;

        TipRecord& Condition(Attributes condition);
        TipRecord& TimeOnObject(const std::string& tag, const std::string& model, const std::string& variable,
                                const std::string& time, const std::string& firstTime);
        TipRecord& TimeOnUser(const std::string& user, const std::string& model, const std::string& variable,
                              const std::string& time, const std::string& firstTime);
        TipRecord& BooleanOnObject(const std::string& tag, const std::string& model, const std::string& variable);
        TipRecord& BooleanOnUser(const std::string& user, const std::string& model, const std::string& variable);
    };
    struct InputRecord {
        std::string name;
        Attributes attributes;
        std::vector<TipRecord> tips;

        // A tip with Name, Type and MessageId, and DisplayDuration and
        // Priority unless empty.
        TipRecord& Tip(const std::string& name, const std::string& type, const std::string& messageId,
                       const std::string& duration = "", const std::string& priority = "");
        TipRecord& TipWith(Attributes attributes);
    };

    InputRecord& Input(const std::string& name, const std::string& hudName = "TipsTuto",
                       const std::string& background = "Back", const std::string& label = "Label");

    std::string Text() const;

    // One "Touch" input with an "InGame" tip without conditions, an
    // "InGame" tip on a time stamp of user 1 and a "MiniGame" tip on an
    // object's time stamp: the seeds of the fuzz target.
    static TipsTutoWriter Sample();

private:
    std::vector<InputRecord> mInputs;
};

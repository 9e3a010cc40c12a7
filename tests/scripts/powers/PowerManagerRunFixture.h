#pragma once

// PowerManagerRunFixture: the power manager set up with Fire and Water
// and started, the trace cleared. Indices: 0 Fireball, 1 Firewall, 2
// MeteorShower (slot 0, "Fire"); 3 Rain, 4 Blizzard, 5 Flood (slot 1).
// Ponctual and trail powers start with 100 mana, ultimates with 0.
//
//   Deliver("onLaunchPower", {Arg::Number(0)});   // one frame of no time
//   Frame(0.5f);                                   // one frame of 0.5 s
//   SetEntry("tPowersCurrentMana", 0, N(9));

#include <string>
#include <vector>

#include "scripts/powers/PowerManagerFixture.h"

class PowerManagerRunFixture : public PowerManagerFixture {
protected:
    using Strings = std::vector<std::string>;

    void SetUp() override {
        Load(PowerSettingsBuilder::Complete());
        Init();
        Start();
        flow.ClearTrace();
    }
    // Posts the event and runs one frame that passes no time; the trace
    // holds that frame only.
    void Deliver(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.ClearTrace();
        Post(handler, arguments);
        flow.Tick(0.0f);
    }
    // One frame of dt seconds; the trace holds that frame only.
    void Frame(float dt) {
        flow.ClearTrace();
        flow.Tick(dt);
    }
    void SetEntry(const std::string& name, int index, const Value& value) {
        As([&](PowerManagerAI& m) {
            OVXX::table.setAt(m.GetVariable(OVXX::S(name.c_str())), OVXX::N(static_cast<float>(index)), value);
        });
    }
    void SetKey(const std::string& name, const std::string& key, const Value& value) {
        As([&](PowerManagerAI& m) {
            const Value ht = m.GetVariable(OVXX::S(name.c_str()));
            OVXX::hashtable.add(ht, OVXX::S(key.c_str()), value);
        });
    }
    // Trace lines that hold the text.
    Strings With(const std::string& text) {
        Strings lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find(text) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The event manager's events and the statistics calls, in order.
    Strings Reports() {
        Strings lines = Packages("peltoEventManager");
        const Strings stats = Packages("peltoBusiness");
        lines.insert(lines.end(), stats.begin(), stats.end());
        return lines;
    }
    static std::string Event(const std::string& arguments) {
        return "pkg peltoEventManager.sendEventToEventManager(" + arguments + ")";
    }
    static std::string Challenge(const std::string& arguments) {
        return "send u0 ChallengeAI.onUpdateChallenge(" + arguments + ")";
    }
};

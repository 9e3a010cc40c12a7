/*
 * Starts a power manager with a chosen number of element slots and answers its reads of session
 * flags and stored numbers from two maps. Begin has to come first in a test: it fills the element
 * list, installs the answers, loads the settings, starts the manager and then clears the trace.
 * After that a test changes the maps, delivers handlers with Run and compares the lines it
 * returns. The maps are looked up at each call, so a change made after Begin still counts.
 */
#pragma once

// PowerManagerTuneFixture: the run fixture with a chosen number of arcanes
// (Fire, Water, Earth, Air in that order), session flags of
// "RunningVariables" the test sets ("bBoatMiniGame", "bDemoMode" ...) and
// stored numbers of one saved dictionary. Sounds are traced.
//
//   Begin(3);                                    // three slots, started
//   session["bBoatMiniGame"] = true;
//   saved["PowerFireballLevel"] = N(2);          // dictionary kSaveDictionary

#include <map>
#include <string>
#include <vector>

#include "scripts/powers/PowerManagerRunFixture.h"

class PowerManagerTuneFixture : public PowerManagerRunFixture {
protected:
    static constexpr float kSaveDictionary = 8.0f;

    // Empty, so the inherited set-up does not run: the number of slots must be known before
    // anything is loaded, and Begin does the work instead.
    void SetUp() override {}

    // slots must lie between 0 and 4, the size of kElements, as the loop indexes the table without
    // a check. Begin(2) gives Fire and Water.
    void Begin(int slots) {
        static const char* const kElements[] = {"Fire", "Water", "Earth", "Air"};
        arcanes[1].clear();
        for (int i = 0; i < slots; ++i) {
            arcanes[1].push_back(kElements[i]);
        }
        created.clear();
        // The answers go in before Load, Init and Start, so that lookups made while starting get
        // them too.
        InstallSessionAnswers();
        flow.TraceSlots({ScriptAPI::Slot::sound_stop, ScriptAPI::Slot::sound_play});
        Load(PowerSettingsBuilder::Complete());
        SetVar("nNbPlayingArcanes", OVXX::N(static_cast<float>(slots)));
        Init();
        Start();
        flow.ClearTrace();
    }

    // The trace of one delivered handler without the frame's own sends to
    // the power objects and the console.
    Strings Run(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        Deliver(handler, arguments);
        Strings lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find(" DebugConsoleAI.") == std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    static std::string Sound(int n) { return "call sound.play(o10, n:" + std::to_string(n) + ", n:0.8, b:0, n:1)"; }
    Strings Sounds() { return flow.TraceTexts("call sound.play"); }

    std::map<std::string, bool> session;
    std::map<std::string, Value> saved;

private:
    void InstallSessionAnswers() {
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* arguments, Value* results) {
            const char* key = count > 1 && arguments[1].type == Value::kTypeString ? arguments[1].ToString() : nullptr;
            bool value = false;
            if (count > 1 && arguments[0] == kRunningVariables && key != nullptr) {
                const std::string name = key;
                // The tablet flag comes from the member tablet, so an entry "bTabletMode" in
                // session has no effect. Another flag the test did not set reads false, because
                // operator[] adds it with that value.
                value = name == "bTabletMode" ? tablet : session[name];
            }
            results[0] = OVXX::B(value);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32 count, const Value* arguments, Value* results) {
            const char* name = count > 0 && arguments[0].type == Value::kTypeString ? arguments[0].ToString() : nullptr;
            results[0] =
                name != nullptr && std::string(name) == "Configuration" ? OVXX::N(kConfiguration) : Value::MakeNil();
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredNumber", [this](i32 count, const Value* arguments, Value* results) {
            const char* key = count > 1 && arguments[1].type == Value::kTypeString ? arguments[1].ToString() : nullptr;
            results[0] = Value::MakeNil();
            if (key != nullptr && arguments[0] == kConfiguration && std::string(key) == "nVolumeSFX") {
                results[0] = OVXX::N(kVolume);
            } else if (key != nullptr && arguments[0] == kSaveDictionary) {
                // find, unlike operator[], adds no entry, so a number the test did not store stays
                // nil.
                const auto found = saved.find(key);
                if (found != saved.end()) {
                    results[0] = found->second;
                }
            }
            return 1;
        });
    }
};

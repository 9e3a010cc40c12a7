#pragma once

// The menu screens model and the notification popup on the flow host, with
// the session and stored settings, the platform, the first player's input
// device, the Facebook gate and math.random answered by the test. The
// other models they address are read in the trace.

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ScriptValueText.h"

namespace menu_test {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;

class MenuScreensHost {
public:
    // Dictionary indexes the host hands out.
    static constexpr float kRunning = 11, kDebug = 12, kVersion = 13, kLevel = 14, kPlayer1 = 15, kInApp = 16;

    MenuScreensHost() {
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            const std::string name = count > 0 ? Text(a[0]) : "";
            const bool inLevel = count > 1 && a[1].type == Value::kTypeNumber && a[1].GetNumber() == kLevel;
            r[0] = name == "RunningVariables"     ? OVXX::N(kRunning)
                   : name == "DebugConfiguration" ? OVXX::N(kDebug)
                   : name == "Version"            ? OVXX::N(kVersion)
                   : name == "LevelVariables"     ? OVXX::N(kLevel)
                   : name == "Player1" && inLevel ? OVXX::N(kPlayer1)
                                                  : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && Text(a[0]) == "InApp" ? OVXX::N(kInApp) : OVXX::kNil;
            return 1;
        });
        const auto answer = [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0].type == Value::kTypeNumber) {
                const auto it = values.find({a[0].GetNumber(), Text(a[1])});
                if (it != values.end()) {
                    r[0] = ToValue(it->second);
                }
            }
            return 1;
        };
        for (const char* function :
             {"getSessionBool", "getSessionNumber", "getSessionString", "getStoredNumber", "getStoredBool"}) {
            flow.OverridePackage("peltoSave", function, answer);
        }
        flow.OverridePackage("peltoSave", "setSessionBool", [this](i32 count, const Value* a, Value* r) {
            if (count > 2 && a[0].type == Value::kTypeNumber) {
                values[{a[0].GetNumber(), Text(a[1])}] = Arg::Boolean(a[2].IsTrue());
            }
            r[0] = OVXX::B(true);
            return 1;
        });
        flow.OverridePackage("korvaGame", "getOSType", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(os);
            return 1;
        });
        flow.OverridePackage("korvaGame", "getPlayerInput", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(input);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        flow.OverridePackage("peltoFacebook", "isEnabled", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::B(facebook);
            return 1;
        });
        flow.OverrideSlot(ScriptAPI::Slot::math_random, [this](i32 count, const Value* a, Value* r) {
            const float low = count > 0 ? a[0].ToNumber() : 0.0f;
            const float high = count > 1 ? a[1].ToNumber() : 0.0f;
            randomBounds.emplace_back(low, high);
            r[0] = OVXX::N(random >= 0.0f ? random : low);
            return 1;
        });
    }

    void SetTablet(bool tablet) { values[{kRunning, "bTabletMode"}] = Arg::Boolean(tablet); }
    void Set(float dictionary, const std::string& key, const Arg& value) { values[{dictionary, key}] = value; }
    bool SessionBool(float dictionary, const std::string& key) {
        const auto it = values.find({dictionary, key});
        return it != values.end() && it->second.kind == Arg::kBoolean && it->second.boolean;
    }

    // Attaches the menu model and runs the first frame; the trace starts
    // empty and also records the models added and removed.
    void Start() {
        flow.Attach(kKorvaMenuAI);
        flow.Tick();
        flow.TraceSlots({ScriptAPI::Slot::user_addAIModel, ScriptAPI::Slot::user_removeAIModel});
        flow.ClearTrace();
    }
    // Sends the handler and delivers it and the events it sends itself.
    void Run(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kKorvaMenuAI, handler, arguments);
        flow.Flush();
        flow.Flush();
    }

    Value UserHandle() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The trace lines that hold the text.
    Texts With(const std::string& text) const {
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find(text) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Index of the first trace line that starts with the prefix, or -1.
    int IndexOf(const std::string& prefix) const {
        const Texts lines = flow.TraceTexts();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    FlowModelHost flow;
    std::map<std::pair<float, std::string>, Arg> values;
    float os = 1.0f;
    float input = 5.0f;
    bool facebook = false;
    float random = -1.0f;  // below 0: the low bound
    std::vector<std::pair<float, float>> randomBounds;

private:
    Value ToValue(const Arg& value) {
        switch (value.kind) {
            case Arg::kNumber:
                return OVXX::N(value.number);
            case Arg::kText:
                return flow.Host().S(value.text);
            case Arg::kBoolean:
                return OVXX::B(value.boolean);
            default:
                return OVXX::kNil;
        }
    }
};

// The start of the trace line of a HUD instance being added.
constexpr const char* kAdd = "send u0 HUDManagerAI.onAddHUDInstance(";

}  // namespace menu_test

#pragma once

// MainAI on the flow host for the mission start and loading tests: the
// model attached to the main user, resource names mapped to themselves
// (or to a prefix), the plug-in's session and stored settings emptied
// before and after, and small readers of the log, tables and hashtables.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "flow/MainAI.h"
#include "support/FlowModelHost.h"

class MainAIMissionHost {
public:
    using Value = OVXX::AIVariable;
    using Arg = ScriptTestHost::Arg;
    using Texts = std::vector<std::string>;

    static constexpr const char* kMain = "MainAI";

    // Resource names read prefix + alias (alias alone with no prefix).
    // MainAI starts quietly (no tablet mode, a full splash that waits for
    // its intro) and rests in Menu, where missions start from.
    explicit MainAIMissionHost(const std::string& resourcePrefix = "") {
        flow.SetOSType(99);
        flow.Attach(kMain);
        ResetSettings();
        flow.SetVar(kMain, "bShowSplashScreen", Arg::Boolean(true));
        flow.Tick();
        flow.Tick();
        Enter("Menu");
        static std::string sPrefix;
        sPrefix = resourcePrefix;
        flow.OverridePackage("peltoResource", "getResourceName", [](i32 count, const Value* arguments, Value* results) {
            const Value alias = count > 0 ? arguments[0] : OVXX::kNil;
            results[0] = sPrefix.empty() || alias.type == Value::kTypeNil
                             ? alias
                             : Value::Concat(Value::MakeString(sPrefix.c_str()), alias);
            return 1;
        });
        flow.OverridePackage("peltoResource", "loadXMLConfigs", [](i32, const Value*, Value*) { return 0; });
        flow.TracePackage("peltoResource", "loadXMLConfigs");
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }
    ~MainAIMissionHost() { ResetSettings(); }

    void AsMain(const std::function<void(MainAI&)>& body) {
        flow.RunAs(kMain, [&] {
            MainAI model;
            body(model);
        });
    }
    // Asks for the state as the model would and delivers the change.
    void Enter(const char* state) {
        AsMain([&](MainAI& m) { m.SendStateChange(OVXX::S(state)); });
        flow.Flush();
    }

    // ---- settings (dictionary "Player1" is the one inside "LevelVariables") ----
    void SetSession(const char* dictionary, const char* entry, const Arg& value) {
        AsMain([&](MainAI&) {
            const Value d = Session(dictionary);
            const Value name = OVXX::S(entry);
            if (value.kind == Arg::kBoolean) {
                peltoSave::setSessionBool(d, name, OVXX::B(value.boolean));
            } else if (value.kind == Arg::kNumber) {
                peltoSave::setSessionNumber(d, name, OVXX::N(value.number));
            } else {
                peltoSave::setSessionString(d, name, Value::MakeString(Value::StringPoolCopy(value.text.c_str())));
            }
        });
    }
    void SetStoredNumber(const char* dictionary, const char* entry, float value) {
        AsMain([&](MainAI&) {
            peltoSave::setStoredNumber(peltoSave::getStoredDictionary(OVXX::S(dictionary)), OVXX::S(entry),
                                       OVXX::N(value));
        });
    }
    // The session entry described as FlowModelHost::Var does ("nil" when unset).
    std::string Session(const char* dictionary, const char* entry, char kind) {
        std::string text = "nil";
        AsMain([&](MainAI&) {
            const Value d = Session(dictionary);
            const Value name = OVXX::S(entry);
            const Value v = kind == 'b'   ? peltoSave::getSessionBool(d, name)
                            : kind == 'n' ? peltoSave::getSessionNumber(d, name)
                                          : peltoSave::getSessionString(d, name);
            if (v.type != Value::kTypeNil) {
                text = std::string(1, kind) + ":" + (kind == 'b' ? (v.IsTrue() ? "1" : "0") : v.ToString());
            }
        });
        return text;
    }

    // ---- readers ----
    int Count(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Log lines that hold one of the texts, in order.
    Texts LogLines(const Texts& texts) {
        Texts lines;
        for (const std::string& line : flow.Host().LogTexts()) {
            for (const std::string& text : texts) {
                if (line.find(text) != std::string::npos) {
                    lines.push_back(text);
                    break;
                }
            }
        }
        return lines;
    }
    // Trace lines that start with one of the prefixes, in order.
    Texts Lines(const Texts& prefixes) {
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            for (const std::string& prefix : prefixes) {
                if (line.rfind(prefix, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }
    // A table variable's items as text ("nil" for nil).
    Texts Items(const char* variable) {
        Texts items;
        AsMain([&](MainAI& m) {
            const Value t = m.GetVariable(OVXX::S(variable));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                const Value item = OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)));
                const char* text = item.type != Value::kTypeNil ? item.ToString() : nullptr;
                items.push_back(text != nullptr ? text : "nil");
            }
        });
        return items;
    }
    // A hashtable variable as "key=value", sorted.
    Texts Entries(const char* variable) {
        Texts entries;
        AsMain([&](MainAI& m) {
            const Value h = m.GetVariable(OVXX::S(variable));
            const int size = static_cast<int>(OVXX::hashtable.getSize(h).ToNumber());
            for (int i = 0; i < size; ++i) {
                const Value key = OVXX::hashtable.getKeyAt(h, OVXX::N(static_cast<float>(i)));
                const Value value = OVXX::hashtable.get(h, key);
                entries.push_back(std::string(key.ToString()) + "=" +
                                  (value.type != Value::kTypeNil ? value.ToString() : "nil"));
            }
        });
        std::sort(entries.begin(), entries.end());
        return entries;
    }
    // The names the XML documents were asked to load from, in order
    // (needs the slot traced).
    Texts Loads() {
        Texts names;
        for (const std::string& line : flow.TraceTexts("call xml.createFromResource(")) {
            const size_t at = line.rfind(", ");
            std::string name = at != std::string::npos ? line.substr(at + 2, line.size() - at - 3) : line;
            names.push_back(name.rfind("s:", 0) == 0 ? name.substr(2) : name);
        }
        return names;
    }

    FlowModelHost flow;

private:
    static Value Session(const char* dictionary) {
        const std::string name = dictionary;
        if (name == "Player1") {
            return peltoSave::getSessionDictionary(OVXX::S("Player1"),
                                                   peltoSave::getSessionDictionary(OVXX::S("LevelVariables")));
        }
        return peltoSave::getSessionDictionary(Value::MakeString(Value::StringPoolCopy(dictionary)));
    }
    void ResetSettings() {
        AsMain([](MainAI&) {
            OVXX::InvokePlugin<1>(peltoSave::resetSessionUserSettingsFn);
            OVXX::InvokePlugin<1>(peltoSave::resetStoredUserSettingsFn);
        });
    }
};

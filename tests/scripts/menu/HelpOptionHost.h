#pragma once

// HelpOptionAI beside the main menu on the menu host: its screens from the
// tests' descriptions, the navigation graph's settings and system.openURL
// traced.

#include <string>
#include <vector>

#include "MainMenuHost.h"
#include "menu/HelpOptionAI.h"

namespace main_menu_test {

constexpr const char* kHelp = "HelpOptionAI";

class HelpHost {
public:
    HelpHost() {
        host.flow.Attach(kHelp);
        host.flow.Tick();
        host.flow.TracePackage("peltoHud", "graphNavigationSetNextButton");
        host.flow.TraceSlots({Slot::system_openURL});
        host.flow.ClearTrace();
    }
    void Send(const char* handler, const std::vector<Arg>& arguments) {
        host.flow.ClearTrace();
        host.flow.Send(kHelp, handler, arguments);
        host.flow.Flush();
    }
    void Click(const std::string& button) { Send("onClickedButton", {Arg::Number(0), Arg::Text(button)}); }
    void SetHelpPage(const std::string& url) {
        host.flow.RunAs(kHelp, [&] {
            peltoSave::setSessionString(peltoSave::getSessionDictionary(S("SocialURL")), S("sHelpFacebook"),
                                        S(url.c_str()));
        });
    }
    Texts Trace() { return host.flow.TraceTexts(); }
    // The tests' description of a screen, under its instance name.
    bool AddScreen(const std::string& name) { return host.AddScreen(name, name, ConsoleTemplate(name)); }
    void SetStoredNumber(const char* dictionary, const char* entry, float value) {
        host.flow.RunAs(kHelp, [&] {
            peltoSave::setStoredNumber(peltoSave::getStoredDictionary(S(dictionary)), S(entry), N(value));
        });
    }
    // The items of a table variable, as text.
    Texts Items(const char* variable) {
        Texts items;
        host.flow.RunAs(kHelp, [&] {
            const Value t = OVXX::user.getAIVariable(host.UserHandle(), S(kHelp), S(variable));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(Text(OVXX::table.getAt(t, N(static_cast<float>(i)))));
            }
        });
        return items;
    }

    MainMenuHost host;
};

}  // namespace main_menu_test

#pragma once

// The clicks a template text wires: each button with an "onclicked" action
// and the tag that action sends to the menu input router (the last text
// argument of its command).

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace main_menu_test {

struct WiredClick {
    std::string button;  // the component's name
    std::string action;  // the action's name
    std::string tag;     // the tag the click sends, "" when none
};

inline std::vector<WiredClick> WiredClicks(const std::string& text) {
    std::vector<WiredClick> clicks;
    std::map<std::string, std::string> tags;  // action -> tag
    std::string component;
    std::string action;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key;
        std::string value;
        words >> key >> value;
        if (key == "component") {
            component = value;
            action.clear();
        } else if (key == "action") {
            action = value;
            component.clear();
        } else if (key == "onclicked" && !component.empty()) {
            clicks.push_back({component, value, ""});
        } else if (key == "command" && !action.empty()) {
            // <23><8,2>13<2,13>MenuManagerAI<2,15>onClickedButton<2,N>TAG<3,1>0
            const size_t handler = line.find("onClickedButton<2,");
            if (handler != std::string::npos) {
                const size_t start = line.find('>', handler + 15) + 1;
                const size_t end = line.find('<', start);
                tags[action] = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
            }
        }
    }
    for (WiredClick& click : clicks) {
        const auto it = tags.find(click.action);
        click.tag = it != tags.end() ? it->second : "";
    }
    return clicks;
}

}  // namespace main_menu_test

#pragma once

// The program's settings parsed from arguments as main passes them (the
// program's name first).

#include <string>
#include <vector>

#include "ClientCore/Engine/Program.h"

inline bool Parse(std::vector<std::string> args, ProgramSettings* settings) {
    args.insert(args.begin(), "korvagame");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    return ParseProgramSettings(static_cast<int>(argv.size()), argv.data(), settings);
}

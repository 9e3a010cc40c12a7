#pragma once

// The script package "peltoTools": the local date, the wall-clock time as
// text and the difference of two such texts, a processor-time trace, the
// first user, a fixed guard box for physics objects, and the scripts'
// entry to the localised texts (LocalizedTexts).

#include <ctime>

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoToolsPackage : public pEngine::PluginPackage {
public:
    using Clock = std::time_t (*)();

    PeltoToolsPackage();

    // The calendar clock the date and time functions read; null puts back
    // the system's. For tests.
    static void SetClock(Clock clock);
};

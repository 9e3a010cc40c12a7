/*
 * Remembers model and name pairs in a function-local set, so repeated calls stay silent after the
 * first log line.
 */
#include "ingame/InGameHelpers.h"

#include <set>
#include <string>

int ingame_helpers::NotBuiltYet(const char* model, const char* name) {
    static std::set<std::string> logged;
    if (logged.insert(std::string(model) + "." + name).second) {
        OVXX::log.message(OVXX::S("[HUD] "), OVXX::S(model), OVXX::S("."), OVXX::S(name), OVXX::S(" is not built yet"));
    }
    return 0;
}

/*
 * Keeps one process-wide reader pointer and answers flag queries through it; a missing reader, a
 * null name and a null answer become "", so IsFlagEnabled can compare without a null test.
 */
#include "Common/pEngine/Core/FlagSource.h"

#include <cstring>

namespace pEngine {
namespace {

FlagReader gReader = nullptr;

}  // namespace

FlagReader SetFlagReader(FlagReader reader) {
    const FlagReader previous = gReader;
    gReader = reader;
    return previous;
}

const char* GetFlagValue(const char* name) {
    if (gReader == nullptr || name == nullptr) {
        return "";
    }
    const char* value = gReader(name);
    return value != nullptr ? value : "";
}

bool IsFlagEnabled(const char* name) {
    return std::strcmp(GetFlagValue(name), "true") == 0;
}

}  // namespace pEngine

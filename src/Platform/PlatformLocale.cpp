#include "Platform/PlatformLocale.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace Platform {

bool GetLocaleText(char* output, uint32_t capacity) {
    if (output == nullptr || capacity == 0) {
        return false;
    }
    output[0] = '\0';
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            const size_t length = strnlen(value, capacity - 1);
            std::memcpy(output, value, length);
            output[length] = '\0';
            return true;
        }
    }
    return false;
}

}  // namespace Platform

#pragma once

// The host's locale text, in place of the device's locale service: the
// first non-empty of LC_ALL, LC_MESSAGES and LANG (e.g. "pt_BR.UTF-8").

#include <cstdint>

namespace Platform {

// Copies the text (cut to capacity - 1 bytes) and a NUL; false and an
// empty text when none of the variables is set.
bool GetLocaleText(char* output, uint32_t capacity);

}  // namespace Platform

#include "EngineCore/LowLevel/Core/Base/Convert.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>

namespace {

// Made once; strtof_l reads it without touching the process or thread locale.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

u32 Finish(char* out, u32 capacity, std::to_chars_result result) {
    if (result.ec != std::errc()) {
        if (capacity > 0) {
            out[0] = '\0';
        }
        return 0;
    }
    *result.ptr = '\0';
    return static_cast<u32>(result.ptr - out);
}

u32 PrintNaN(char* out, u32 capacity) {
    if (capacity < 4) {
        if (capacity > 0) {
            out[0] = '\0';
        }
        return 0;
    }
    std::memcpy(out, "nan", 4);
    return 3;
}

}  // namespace

float ParseFloatC(const char* text, char** end) {
    const locale_t locale = CLocale();
    // Without a locale object (out of memory) the process locale is used.
    return locale != static_cast<locale_t>(nullptr) ? strtof_l(text, end, locale) : strtof(text, end);
}

// to_chars with a precision prints as printf does in the C locale.
u32 PrintFloatFixed(float value, u32 decimals, char* out, u32 capacity) {
    if (std::isnan(value)) {
        return PrintNaN(out, capacity);
    }
    if (capacity == 0) {
        return 0;
    }
    const int precision = static_cast<int>(decimals > 9 ? 9 : decimals);
    return Finish(
        out, capacity,
        std::to_chars(out, out + capacity - 1, static_cast<double>(value), std::chars_format::fixed, precision));
}

u32 PrintFloatGeneral(float value, char* out, u32 capacity) {
    if (std::isnan(value)) {
        return PrintNaN(out, capacity);
    }
    if (capacity == 0) {
        return 0;
    }
    return Finish(out, capacity,
                  std::to_chars(out, out + capacity - 1, static_cast<double>(value), std::chars_format::general, 6));
}

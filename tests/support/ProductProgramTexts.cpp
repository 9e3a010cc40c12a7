/*
 * Reads the environment on every call; only the exact value "1" counts.
 */
#include "support/ProductProgramTexts.h"

#include <cstdlib>
#include <cstring>

bool UseProductProgramTexts() {
    const char* value = std::getenv("KORVA_PRODUCT_PROGRAM_TEXTS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

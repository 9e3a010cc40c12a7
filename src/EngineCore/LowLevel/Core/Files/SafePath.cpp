/*
 * Rejects on the first rule broken, then tests each segment between slashes, so "a/../b" fails but
 * "a..b" passes.
 */
#include "EngineCore/LowLevel/Core/Files/SafePath.h"

#include <cstring>

bool IsSafeRelativePath(const char* text, u32 length) {
    if (text == nullptr || length == 0) {
        return false;
    }
    if (std::memchr(text, 0, length) != nullptr || std::memchr(text, '\\', length) != nullptr) {
        return false;
    }
    if (text[0] == '/' || (length >= 2 && text[1] == ':')) {
        return false;
    }
    u32 start = 0;
    // i reaches length so that a last segment, as in "a/..", is tested too.
    for (u32 i = 0; i <= length; ++i) {
        if (i == length || text[i] == '/') {
            if (i - start == 2 && text[start] == '.' && text[start + 1] == '.') {
                return false;
            }
            start = i + 1;
        }
    }
    return true;
}

/*
 * Maps a status to a string literal, so the caller never frees the result and may keep it; a value
 * outside the enum, such as 7, falls past the switch to "UNKNOWN".
 */
#include "Platform/Social/SocialKit.h"

namespace Platform {

const char* SocialStatusName(SocialStatus status) {
    switch (status) {
        case SocialStatus::OK:
            return "OK";
        case SocialStatus::FAILED:
            return "FAILED";
        case SocialStatus::OUT_OF_MEMORY:
            return "OUT_OF_MEMORY";
        case SocialStatus::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case SocialStatus::NOT_CONNECTED:
            return "NOT_CONNECTED";
        case SocialStatus::CANCELLED:
            return "CANCELLED";
        case SocialStatus::LIMIT_REACHED:
            return "LIMIT_REACHED";
    }
    return "UNKNOWN";
}

}  // namespace Platform

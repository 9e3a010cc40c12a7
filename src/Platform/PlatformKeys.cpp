#include "Platform/PlatformKeys.h"

#include <X11/keysym.h>

#include <cstring>

namespace Platform {
namespace {

struct NamedKey {
    const char* name;
    int32_t code;
    uint64_t keysym;       // X11, lower case for letters
    uint64_t otherKeysym;  // a second X11 key with the same code, or 0
};

// The engine's codes: letters 0-25, arrows 30-33, Escape 34, Return 35,
// space 36, digits 56-65.
constexpr NamedKey kKeys[] = {
    {"back", kKeyBack, XK_Escape, 0},
    {"escape", kKeyBack, XK_Escape, 0},
    {"enter", 35, XK_Return, XK_KP_Enter},
    {"space", 36, XK_space, 0},
    {"up", 30, XK_Up, 0},
    {"down", 31, XK_Down, 0},
    {"right", 32, XK_Right, 0},
    {"left", 33, XK_Left, 0},
    {"a", 0, XK_a, 0},
    {"d", 3, XK_d, 0},
    {"p", 15, XK_p, 0},
    {"q", 16, XK_q, 0},
    {"r", 17, XK_r, 0},
    {"s", 18, XK_s, 0},
    {"w", 22, XK_w, 0},
    {"z", 25, XK_z, 0},
    {"1", 57, XK_1, XK_KP_1},
    {"2", 58, XK_2, XK_KP_2},
};

}  // namespace

int32_t FindKeyByName(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    for (const NamedKey& key : kKeys) {
        if (std::strcmp(key.name, name) == 0) {
            return key.code;
        }
    }
    return -1;
}

const char* GetKeyName(int32_t code) {
    for (const NamedKey& key : kKeys) {
        if (key.code == code) {
            return key.name;
        }
    }
    return nullptr;
}

int32_t KeyOfX11Keysym(uint64_t keysym) {
    if (keysym >= XK_A && keysym <= XK_Z) {
        keysym += XK_a - XK_A;
    }
    for (const NamedKey& key : kKeys) {
        if (keysym == key.keysym || (key.otherKeysym != 0 && keysym == key.otherKeysym)) {
            return key.code;
        }
    }
    return -1;
}

}  // namespace Platform

#pragma once

// ConfigurationFlags: the build's configuration flags by name ("true" means
// on). Nothing in the program sets one, so every flag reads "" and off.

#include <cstddef>

class ConfigurationFlags {
public:
    // "" for a null or unknown key; a lookup never adds a key. The text
    // lives until the key's value is replaced.
    static const char* GetValue(const char* key);
    // True only for the exact value "true".
    static bool IsEnabled(const char* key);
    // Stores or replaces; nothing when either is null.
    static void SetValue(const char* key, const char* value);

    // For tests.
    static size_t GetCountForTests();
    static void RemoveForTests(const char* key);

    ConfigurationFlags() = delete;
};

#pragma once

// LocalizationTable: the localised texts of the running game.

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class LocalizationTable {
public:
    virtual ~LocalizationTable() = default;

    // Stores one text: column 0 holds the language descriptions, columns
    // from 1 the texts of each described language.
    virtual void SetString(u32 column, const String& category, const String& key, const String& text) {
        (void)column;
        (void)category;
        (void)key;
        (void)text;
    }
    // The 1-based column of the system's language.
    virtual u32 FindSystemLanguage() const { return 1; }
};

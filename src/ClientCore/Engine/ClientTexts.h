#pragma once

// ClientTexts: the client's own messages. The built-in rows (language
// descriptions, then French, English and a third column) go into the
// kernel's localisation table; a message is looked up by category and key.

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class LocalizationTable;

class ClientTexts {
public:
    struct Row {
        u32 column;
        const char* category;
        const char* key;
        const char* text;
    };

    static void SetTable(LocalizationTable* table, i32 languageIndex);
    static LocalizationTable* GetTable();
    static i32 GetLanguageIndex();

    // On this platform a message reads as its key.
    static String GetText(const String& category, const String& key);
    // One AddString per built-in row, in order; nothing without a table.
    static void AddBuiltinTexts();

    static u32 GetBuiltinRowCount();
    static const Row& GetBuiltinRow(u32 index);
};

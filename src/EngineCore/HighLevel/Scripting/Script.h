#pragma once

// Script: resource type 5, the source text of one member of an AI model,
// headed "function Model.member ( parameters )", with a buffer for its
// compiled form. The models run compiled code, so the script serves the
// tools side: saving the text, renaming it when a model is copied, telling
// whether a body is empty and listing the names its compiled form uses.

#include "EngineCore/HighLevel/AI/AIScript.h"

class Script : public AIScript {
public:
    Script();
    ~Script() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    // Reads no file: empties the compiled form and keeps the source.
    bool Load() override;
    bool Reload() override;
    // Writes the source as text, first turning every lone CR into CR LF.
    bool Save() override;

    bool IsBodyEmpty(bool& empty) const override;
    bool SetModelName(const String& name) override;
    bool GetFunctionName(String& out) const override;
    void CollectCompiledNames(u32 shortest, u32 longest, AIIdentifierTable& table) const override;

    // A compact copy of a source text: comments dropped, blanks dropped
    // except one space between two identifier characters; with emptyStrings
    // string literals keep only their quotes; with joinLines line breaks go
    // too. The text's last character is never examined.
    static String StripComments(const String& text, bool emptyStrings, bool joinLines);
};

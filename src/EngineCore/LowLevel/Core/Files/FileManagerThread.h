#pragma once

// PathBuffer: a fixed path text of at most 1,023 characters, used by the
// file manager's worker thread so that building candidate paths never
// allocates. A text that does not fit is refused and the old text stays.
//
// The worker's body (FileManager::Run and its steps) is in
// FileManagerThread.cpp.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class PathBuffer {
public:
    static constexpr u32 kCapacity = 1024;

    PathBuffer() { mText[0] = '\0'; }

    // False (text unchanged) when the text needs more than 1,024 bytes.
    bool Set(const char* text);
    bool Append(const char* text);
    // Appends count bytes of text.
    bool AppendBytes(const char* text, u32 count);
    void Clear() {
        mText[0] = '\0';
        mLength = 1;
    }

    const char* GetText() const { return mText; }
    // Characters, without the NUL.
    u32 GetTextLength() const { return mLength - 1; }

private:
    char mText[kCapacity];
    u32 mLength = 1;  // counts the NUL
};

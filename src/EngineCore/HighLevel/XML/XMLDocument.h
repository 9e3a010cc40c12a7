#pragma once

// XMLDocument: a tree under one document node, with the parser that fills it
// and the first parse error. Element nesting is capped at kXMLMaxDepth.

#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLWriter.h"
#include "EngineCore/LowLevel/Core/System/ProgressTracker.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class Buffer;
class File;

constexpr u32 kXMLMaxDepth = 256;

enum XMLErrorKind : u32 {
    kXMLErrorNone = 0,
    kXMLErrorNotClosed = 2,
    kXMLErrorMissingToken = 3,
    kXMLErrorAttribute = 4,
};

struct XMLParseSettings {
    u8 trimSpaces = 0;
    u8 decodeEntities = 1;
    const XMLEntityTable* entities = &XMLEntityTable::Standard();
    i8 escape = '\\';
    u8 lenientClosing = 0;
    u32 reserved = 0;
};

class XMLDocument : public ProgressTracker {
public:
    XMLDocument();
    ~XMLDocument() override;

    void ResetError();
    XMLNode* GetDocumentNode() { return &mRoot; }
    const XMLNode* GetDocumentNode() const { return &mRoot; }
    XMLNode* GetDocumentElement() const;
    void Clear();

    // Position after the parsed content, or null. Null settings: the
    // document's own.
    const char* Parse(const char* text, const XMLParseSettings* settings);

    // False after a parse error.
    bool ToString(String& out) const;
    // Appends the text without a NUL; false after a parse error.
    bool WriteToBuffer(Buffer& buffer) const;
    bool WriteToFile(File& file) const;
    bool WriteToPath(const char* path) const;

    bool HasError() const { return mErrorFlag != 0; }
    u32 GetErrorKind() const { return mErrorKind; }
    u32 GetErrorOffset() const { return mErrorOffset; }
    const String& GetErrorText() const { return mErrorText; }
    XMLParseSettings& GetParseSettings() { return mSettings; }

protected:
    XMLNode mRoot;

private:
    friend class XMLParser;

    const char* mSource = nullptr;
    XMLParseSettings mSettings;
    u8 mErrorFlag = 0;
    const char* mErrorPosition = nullptr;
    u32 mErrorOffset = 0;
    u32 mErrorKind = 0;
    String mErrorText;
};

#pragma once

// The five character entities, the shared writer settings, and the text
// forms of nodes and attributes. The shared settings carry the indentation
// depth: write from the main thread only.

#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

struct XMLEntity {
    char character;
    const char* text;
    u32 length;
};

struct XMLEntityTable {
    const XMLEntity* entries;
    u32 count;

    // &amp; &quot; &apos; &lt; &gt;
    static const XMLEntityTable& Standard();
};

struct XMLWriterSettings {
    u8 indent = 1;
    u8 encodeEntities = 1;
    char quote = '"';
    const XMLEntityTable* entities = &XMLEntityTable::Standard();
    u32 depth = 0;

    static XMLWriterSettings& Shared();
};

// Null settings: no indentation and no entity encoding.
void XMLWriteNode(const XMLNode* node, XMLWriterSettings* settings, String& out);
void XMLWriteAttribute(const XMLAttribute* attribute, const XMLWriterSettings* settings, String& out);
void XMLWriteInnerText(const XMLNode* node, const XMLWriterSettings* settings, String& out);

// Out is replaced. A null table copies the text.
void XMLDecodeEntities(const XMLEntityTable* table, const char* text, u32 length, String& out);
void XMLEncodeEntities(const XMLEntityTable* table, const char* text, u32 length, String& out);

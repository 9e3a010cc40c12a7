#include "EngineCore/HighLevel/XML/XMLWriter.h"

#include <cstring>

#include "EngineCore/HighLevel/XML/XMLWalk.h"
#include "EngineCore/LowLevel/Core/Log.h"
#include "EngineCore/LowLevel/Core/Memory.h"

namespace {

const XMLEntity kEntities[5] = {
    {'&', "&amp;", 5}, {'"', "&quot;", 6}, {'\'', "&apos;", 6}, {'<', "&lt;", 4}, {'>', "&gt;", 4},
};
const XMLEntityTable kStandardTable = {kEntities, 5};

// Growing byte buffer; the text is handed to a String once at the end.
class TextBuilder {
public:
    TextBuilder() = default;
    ~TextBuilder() {
        if (mData != nullptr) {
            Memory::Free(mData, mCapacity);
        }
    }
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;

    void Append(const char* bytes, u32 count) {
        if (count == 0 || mFailed) {
            return;
        }
        if (static_cast<u64>(mSize) + count > mCapacity && !Grow(count)) {
            return;
        }
        memcpy(mData + mSize, bytes, count);
        mSize += count;
    }
    void AppendChar(char c) { Append(&c, 1); }
    void AppendString(const String& text) { Append(text.GetText(), text.GetTextLength()); }
    void AppendTabs(u32 count) {
        static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        while (count > 0) {
            const u32 chunk = count < 16 ? count : 16;
            Append(kTabs, chunk);
            count -= chunk;
        }
    }
    void AppendEncoded(const XMLEntityTable* table, const char* text, u32 length) {
        if (table == nullptr) {
            Append(text, length);
            return;
        }
        u32 runStart = 0;
        for (u32 i = 0; i < length; ++i) {
            for (u32 e = 0; e < table->count; ++e) {
                if (text[i] == table->entries[e].character) {
                    Append(text + runStart, i - runStart);
                    Append(table->entries[e].text, table->entries[e].length);
                    runStart = i + 1;
                    break;
                }
            }
        }
        Append(text + runStart, length - runStart);
    }
    // Replaces out; a failed builder leaves out empty.
    void MoveTo(String& out) {
        out.Clear();
        if (mFailed) {
            Log::Error(0, "XML: out of memory while writing text");
            return;
        }
        out.AppendBytes(mSize, mData);
    }

private:
    bool Grow(u32 extra) {
        u64 capacity = mCapacity < 256 ? 256 : static_cast<u64>(mCapacity) * 2;
        while (capacity < static_cast<u64>(mSize) + extra) {
            capacity *= 2;
        }
        if (capacity > 0xFFFFFFF0ull) {
            mFailed = true;
            return false;
        }
        char* data = static_cast<char*>(MEM_ALLOC(static_cast<u32>(capacity), kMemoryTagXML));
        if (data == nullptr) {
            mFailed = true;
            return false;
        }
        if (mData != nullptr) {
            memcpy(data, mData, mSize);
            Memory::Free(mData, mCapacity);
        }
        mData = data;
        mCapacity = static_cast<u32>(capacity);
        return true;
    }

    char* mData = nullptr;
    u32 mSize = 0;
    u32 mCapacity = 0;
    bool mFailed = false;
};

const XMLEntityTable* EncodingTable(const XMLWriterSettings* settings) {
    return settings != nullptr && settings->encodeEntities != 0 ? settings->entities : nullptr;
}

void AppendAttribute(TextBuilder& builder, const XMLAttribute* attribute, const XMLWriterSettings* settings) {
    if (attribute == nullptr || attribute->IsEmpty()) {
        return;
    }
    builder.AppendString(attribute->name);
    builder.AppendChar('=');
    if (attribute->value.IsEmpty()) {
        builder.Append("\"\" ", 3);
        return;
    }
    const char quote = settings != nullptr ? settings->quote : '"';
    builder.AppendChar(quote);
    builder.AppendEncoded(EncodingTable(settings), attribute->value.GetText(), attribute->value.GetTextLength());
    builder.AppendChar(quote);
    builder.AppendChar(' ');
}

void AppendAttributes(TextBuilder& builder, const XMLNode* node, const XMLWriterSettings* settings) {
    if (node->GetAttributeCount() == 0) {
        return;
    }
    builder.AppendChar(' ');
    for (u32 i = 0; i < node->GetAttributeCount(); ++i) {
        AppendAttribute(builder, node->GetAttributeAt(i), settings);
    }
}

void AppendValue(TextBuilder& builder, const XMLNode* node, const XMLWriterSettings* settings) {
    builder.AppendEncoded(EncodingTable(settings), node->GetValue().GetText(), node->GetValue().GetTextLength());
}

}  // namespace

const XMLEntityTable& XMLEntityTable::Standard() {
    return kStandardTable;
}

XMLWriterSettings& XMLWriterSettings::Shared() {
    static XMLWriterSettings settings;
    return settings;
}

void XMLWriteAttribute(const XMLAttribute* attribute, const XMLWriterSettings* settings, String& out) {
    TextBuilder builder;
    AppendAttribute(builder, attribute, settings);
    builder.MoveTo(out);
}

void XMLWriteNode(const XMLNode* node, XMLWriterSettings* settings, String& out) {
    TextBuilder builder;
    const bool indent = settings != nullptr && settings->indent != 0;
    const u32 baseDepth = settings != nullptr ? settings->depth : 0;
    u32 depth = baseDepth;
    XMLWalk(
        node,
        [&](const XMLNode* current, u32) {
            if (indent) {
                builder.AppendTabs(depth);
            }
            const String& value = current->GetValue();
            switch (current->GetKind()) {
                case kXMLNodeDocument:
                    return kXMLWalkDescend;
                case kXMLNodeInstruction:
                    builder.Append("<?", 2);
                    builder.AppendString(current->GetName());
                    AppendAttributes(builder, current, settings);
                    builder.Append("?>", 2);
                    return kXMLWalkSkip;
                case kXMLNodeComment:
                    builder.Append("<!--", 4);
                    builder.AppendString(value);
                    builder.Append("-->", 3);
                    return kXMLWalkSkip;
                case kXMLNodeCData:
                    builder.Append("<![CDATA[", 9);
                    builder.AppendString(value);
                    builder.Append("]]>", 3);
                    return kXMLWalkSkip;
                case kXMLNodeDocType:
                    builder.Append("<!DOCTYPE", 9);
                    builder.AppendString(value);
                    builder.AppendChar('>');
                    return kXMLWalkSkip;
                default:
                    break;
            }
            builder.AppendChar('<');
            builder.AppendString(current->GetName());
            AppendAttributes(builder, current, settings);
            if (value.IsEmpty() && current->GetChildCount() == 0) {
                builder.Append("/>", 2);
                return kXMLWalkSkip;
            }
            builder.AppendChar('>');
            if (current->GetChildCount() == 0) {
                AppendValue(builder, current, settings);
                builder.Append("</", 2);
                builder.AppendString(current->GetName());
                builder.AppendChar('>');
                return kXMLWalkSkip;
            }
            if (indent) {
                ++depth;
            }
            return kXMLWalkDescend;
        },
        [&](const XMLNode* current, u32) {
            if (current->GetKind() == kXMLNodeDocument) {
                return;
            }
            AppendValue(builder, current, settings);
            if (indent) {
                builder.Append("\r\n", 2);
                builder.AppendTabs(depth - 1);
            }
            builder.Append("</", 2);
            builder.AppendString(current->GetName());
            builder.AppendChar('>');
            if (indent) {
                --depth;
            }
        });
    if (settings != nullptr) {
        settings->depth = baseDepth;
    }
    builder.MoveTo(out);
}

void XMLWriteInnerText(const XMLNode* node, const XMLWriterSettings* settings, String& out) {
    TextBuilder builder;
    XMLWalk(
        node,
        [&](const XMLNode* current, u32) {
            switch (current->GetKind()) {
                case kXMLNodeDocument:
                    return kXMLWalkDescend;
                case kXMLNodeInstruction:
                case kXMLNodeComment:
                case kXMLNodeDocType:
                    return kXMLWalkSkip;
                case kXMLNodeCData:
                    builder.AppendString(current->GetValue());
                    return kXMLWalkSkip;
                default:
                    if (current->GetChildCount() > 0) {
                        return kXMLWalkDescend;
                    }
                    AppendValue(builder, current, settings);
                    return kXMLWalkSkip;
            }
        },
        [](const XMLNode*, u32) {});
    builder.MoveTo(out);
}

void XMLEncodeEntities(const XMLEntityTable* table, const char* text, u32 length, String& out) {
    TextBuilder builder;
    builder.AppendEncoded(table, text, length);
    builder.MoveTo(out);
}

void XMLDecodeEntities(const XMLEntityTable* table, const char* text, u32 length, String& out) {
    TextBuilder builder;
    if (table == nullptr || memchr(text, '&', length) == nullptr) {
        builder.Append(text, length);
        builder.MoveTo(out);
        return;
    }
    u32 runStart = 0;
    u32 i = 0;
    while (i < length) {
        bool matched = false;
        if (text[i] == '&') {
            for (u32 e = 0; e < table->count; ++e) {
                const XMLEntity& entity = table->entries[e];
                if (length - i >= entity.length && memcmp(text + i, entity.text, entity.length) == 0) {
                    builder.Append(text + runStart, i - runStart);
                    builder.AppendChar(entity.character);
                    i += entity.length;
                    runStart = i;
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) {
            ++i;
        }
    }
    builder.Append(text + runStart, length - runStart);
    builder.MoveTo(out);
}

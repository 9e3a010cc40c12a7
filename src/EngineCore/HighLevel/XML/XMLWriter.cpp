// XML writer: the text form of nodes and attributes, and entity coding.
//
// [SECTION] Text builder
// [SECTION] Attributes and values
// [SECTION] Nodes
// [SECTION] Entities

#include "EngineCore/HighLevel/XML/XMLWriter.h"

#include <cstring>

#include "EngineCore/HighLevel/XML/XMLWalk.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/ShortBytes.h"
#include "EngineCore/LowLevel/Core/Text/StringManager.h"

// [SECTION] Text builder

namespace {

// Each length counts the entity text without its closing zero, so "&amp;" is 5.
const XMLEntity kEntities[5] = {
    {'&', "&amp;", 5}, {'"', "&quot;", 6}, {'\'', "&apos;", 6}, {'<', "&lt;", 4}, {'>', "&gt;", 4},
};
const XMLEntityTable kStandardTable = {kEntities, 5};

// Growing text in a chain of blocks (the first one inline); the whole text
// is copied once, into the String's own buffer, at the end.
class TextBuilder {
public:
    // Starts on the 256 inline bytes, so a short text needs no block of its own while it is being
    // built.
    TextBuilder() : mData(mInline), mCapacity(sizeof(mInline)) {}
    ~TextBuilder() {
        // Once a block has been closed, entry 0 is the inline storage, which must not be freed, so
        // the loop starts at 1. The open block is not in the list yet and is freed separately
        // below.
        for (u32 i = 1; i < mBlockCount; ++i) {
            Memory::Free(mBlocks[i].data, mBlocks[i].capacity);
        }
        if (mData != mInline) {
            Memory::Free(mData, mCapacity);
        }
    }

    // A copy would point into the other builder's inline storage and free the same blocks again.
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;

    void Append(const char* bytes, u32 count) {
        // The size never exceeds the capacity, so the subtraction cannot wrap. After a failed
        // allocation the open block is full, so any later non-empty piece misses this path and is
        // dropped by the mFailed test below.
        if (count <= mCapacity - mSize) {
            // Most pieces are a few bytes long.
            ShortBytes::CopyBytes(mData + mSize, bytes, count);
            mSize += count;
            return;
        }
        // Splits a piece over blocks: with 250 of 256 bytes used, a piece of 10 puts 6 bytes in
        // the open block and 4 in the next. It loops because a new block is capped in size and may
        // still be smaller than what is left.
        while (count > 0 && !mFailed) {
            if (mSize == mCapacity && !NextBlock(count)) {
                return;
            }
            const u32 room = mCapacity - mSize;
            const u32 part = count < room ? count : room;
            memcpy(mData + mSize, bytes, part);
            mSize += part;
            bytes += part;
            count -= part;
        }
    }
    void AppendChar(char c) {
        if (mSize < mCapacity) {
            mData[mSize++] = c;
            return;
        }
        Append(&c, 1);
    }
    void AppendString(const String& text) { Append(text.GetText(), text.GetTextLength()); }
    void AppendTabs(u32 count) {
        static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        while (count > 0) {
            // Copies at most the 16 tabs of the literal at a time: 40 tabs go out as 16, 16 and 8.
            const u32 chunk = count < 16 ? count : 16;
            Append(kTabs, chunk);
            count -= chunk;
        }
    }
    void AppendEncoded(const XMLEntityTable* table, const char* text, u32 length) {
        if (table == nullptr) {
            // No table means no encoding: the text goes out unchanged.
            Append(text, length);
            return;
        }
        // Which bytes the table replaces, worked out once per table.
        if (table != mMaskTable) {
            // One bit per byte value, in four words of 64. '<' is 60, so it sets bit 60 of word 0;
            // a byte of 200 would set bit 8 of word 3. The mask is kept for as long as the same
            // table address comes in, so a table must not change while a builder uses it.
            mSpecial[0] = mSpecial[1] = mSpecial[2] = mSpecial[3] = 0;
            for (u32 e = 0; e < table->count; ++e) {
                const u8 c = static_cast<u8>(table->entries[e].character);
                mSpecial[c >> 6] |= 1ull << (c & 63);
            }
            mMaskTable = table;
        }
        // Unreplaced bytes are gathered into runs and appended together. For "a<b" with the
        // standard table, the run "a" goes out at the '<', then "&lt;", and the last Append after
        // the loop writes "b".
        u32 runStart = 0;
        for (u32 i = 0; i < length; ++i) {
            const u8 c = static_cast<u8>(text[i]);
            if ((mSpecial[c >> 6] & (1ull << (c & 63))) == 0) {
                continue;
            }
            // The mask only says that some entry matches; this finds which one. The first match
            // wins when a character is listed twice.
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
        // Summed in 64 bits, so the blocks together cannot wrap the total before it is checked.
        u64 total = mSize;
        for (u32 i = 0; i < mBlockCount; ++i) {
            total += mBlocks[i].size;
        }
        // A total of UINT32_MAX is refused too, because the closing zero must still fit in the
        // 32-bit length. After a failure the text has a gap, so none of it is handed out.
        if (mFailed || total >= UINT32_MAX) {
            out.Clear();
            Log::Error(0, "XML: out of memory while writing text");
            return;
        }
        if (total == 0) {
            out.Clear();
            return;
        }
        const u32 length = static_cast<u32>(total) + 1;
        // Taken from the string manager because the String takes this buffer over below; the
        // length passed on includes the closing zero.
        char* buffer = static_cast<char*>(StringManager::GetInstance().Alloc(length));
        if (buffer == nullptr) {
            out.Clear();
            Log::Error(0, "XML: out of memory while writing text");
            return;
        }
        u32 at = 0;
        for (u32 i = 0; i < mBlockCount; ++i) {
            memcpy(buffer + at, mBlocks[i].data, mBlocks[i].size);
            at += mBlocks[i].size;
        }
        // The open block holds the end of the text and is not in mBlocks, so it is copied last.
        memcpy(buffer + at, mData, mSize);
        buffer[length - 1] = 0;
        out.TakeBuffer(buffer, length);
    }

private:
    struct Block {
        char* data;
        u32 size;
        u32 capacity;
    };
    // Block sizes double, so this many blocks hold more than 4 GiB.
    static constexpr u32 kMaxBlocks = 32;

    // Closes the full block and opens a larger one.
    bool NextBlock(u32 wanted) {
        // After the 256 inline bytes, doubling gives 512, which is raised to 4096; later blocks
        // get 8192, 16384 and so on. A larger piece raises the size to its own length, and the cap
        // at 2 GiB keeps the size within 32 bits.
        u64 capacity = static_cast<u64>(mCapacity) * 2;
        if (capacity < 4096) {
            capacity = 4096;
        }
        if (capacity < wanted) {
            capacity = wanted;
        }
        if (capacity > 0x80000000ull) {
            capacity = 0x80000000ull;
        }
        char* data = mBlockCount + 1 < kMaxBlocks
                         ? static_cast<char*>(MEM_ALLOC(static_cast<u32>(capacity), kMemoryTagXML))
                         : nullptr;
        // The open block is left as it was, so the destructor still frees the right memory. The
        // flag is never reset: the builder stays failed.
        if (data == nullptr) {
            mFailed = true;
            return false;
        }
        // The old block is recorded only once the new one exists, with its capacity, which the
        // destructor needs to free it.
        mBlocks[mBlockCount++] = Block{mData, mSize, mCapacity};
        mData = data;
        mSize = 0;
        mCapacity = static_cast<u32>(capacity);
        return true;
    }

    char* mData;
    u32 mSize = 0;
    u32 mCapacity;
    bool mFailed = false;
    u32 mBlockCount = 0;
    const XMLEntityTable* mMaskTable = nullptr;
    u64 mSpecial[4] = {0, 0, 0, 0};
    // Closed blocks in text order. Only the first mBlockCount entries are set; the rest are
    // uninitialised.
    Block mBlocks[kMaxBlocks];
    char mInline[256];
};

// [SECTION] Attributes and values

const XMLEntityTable* EncodingTable(const XMLWriterSettings* settings) {
    // Without settings, or with encoding off, the null table makes AppendEncoded copy the text as
    // it is.
    return settings != nullptr && settings->encodeEntities != 0 ? settings->entities : nullptr;
}

// The parser takes a quote or "<" right after a backslash as text, and
// trims tabs from both ends of a value: a tab after a closing backslash
// keeps the delimiter that follows it visible.
template <typename Builder>
void AppendText(Builder& builder, const XMLEntityTable* table, const String& text) {
    const u32 length = text.GetTextLength();
    builder.AppendEncoded(table, text.GetText(), length);
    if (length > 0 && text.GetText()[length - 1] == '\\') {
        builder.AppendChar('\t');
    }
}

// Writes name="value" with one space after it, so that attributes can follow each other directly.
// An attribute with a value but no name still writes ="value".
template <typename Builder>
void AppendAttribute(Builder& builder, const XMLAttribute* attribute, const XMLWriterSettings* settings) {
    if (attribute == nullptr || attribute->IsEmpty()) {
        return;
    }
    builder.AppendString(attribute->name);
    builder.AppendChar('=');
    // An empty value is written with double quotes whatever quote the settings ask for.
    if (attribute->value.IsEmpty()) {
        builder.Append("\"\" ", 3);
        return;
    }
    const char quote = settings != nullptr ? settings->quote : '"';
    builder.AppendChar(quote);
    AppendText(builder, EncodingTable(settings), attribute->value);
    builder.AppendChar(quote);
    builder.AppendChar(' ');
}

// Whether a start tag holds anything after its "<": a name, or an
// attribute that writes text.
bool WritesStartTagText(const XMLNode* node) {
    if (!node->GetName().IsEmpty()) {
        return true;
    }
    // Must use the same test as AppendAttributes. If the two disagreed, an element could be
    // written as "</>", or a tag with attributes closed as if it had none.
    for (u32 i = 0; i < node->GetAttributeCount(); ++i) {
        const XMLAttribute* attribute = node->GetAttributeAt(i);
        if (attribute != nullptr && !attribute->IsEmpty()) {
            return true;
        }
    }
    return false;
}

template <typename Builder>
void AppendAttributes(Builder& builder, const XMLNode* node, const XMLWriterSettings* settings) {
    // The space goes before the first attribute that writes text: one with
    // neither name nor value writes nothing, and a space alone would read
    // back as no attribute, so the text would change when written again.
    bool spaced = false;
    for (u32 i = 0; i < node->GetAttributeCount(); ++i) {
        const XMLAttribute* attribute = node->GetAttributeAt(i);
        if (attribute == nullptr || attribute->IsEmpty()) {
            continue;
        }
        if (!spaced) {
            builder.AppendChar(' ');
            spaced = true;
        }
        // Each attribute brings its own trailing space, so only the first needs one in front: a
        // node n with a=1 and b=2 starts as <n a="1" b="2" and one space before the tag is closed.
        AppendAttribute(builder, attribute, settings);
    }
}

template <typename Builder>
void AppendValue(Builder& builder, const XMLNode* node, const XMLWriterSettings* settings) {
    AppendText(builder, EncodingTable(settings), node->GetValue());
}

}  // namespace

const XMLEntityTable& XMLEntityTable::Standard() {
    return kStandardTable;
}

XMLWriterSettings& XMLWriterSettings::Shared() {
    // One changeable object for the whole process, made on the first call; a change through this
    // reference is seen by every later user of it.
    static XMLWriterSettings settings;
    return settings;
}

// The result keeps the trailing space of AppendAttribute. A null attribute, or one without name
// and value, empties out.
void XMLWriteAttribute(const XMLAttribute* attribute, const XMLWriterSettings* settings, String& out) {
    TextBuilder builder;
    AppendAttribute(builder, attribute, settings);
    builder.MoveTo(out);
}

// [SECTION] Nodes

namespace {

// The text form of a node; the shared depth is back to its start after.
template <typename Builder>
void WriteNode(Builder& builder, const XMLNode* node, XMLWriterSettings* settings) {
    const bool indent = settings != nullptr && settings->indent != 0;
    // The depth in the settings is the starting indent, so a subtree can be written as part of a
    // deeper text. The walk counts in a local copy and ignores the depth XMLWalk passes in, which
    // would also count document nodes.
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
                // A document node has no tags of its own. The depth is not raised, so its children
                // are written at the level of the document itself.
                case kXMLNodeDocument:
                    return kXMLWalkDescend;
                // Only the name and attributes of an instruction are written; a value or children
                // would be left out.
                case kXMLNodeInstruction:
                    builder.Append("<?", 2);
                    builder.AppendString(current->GetName());
                    AppendAttributes(builder, current, settings);
                    builder.Append("?>", 2);
                    return kXMLWalkSkip;
                // The text of comments, CDATA and document types is written raw: entities are not
                // replaced there, whatever the settings say.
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
                    // No space is added after the keyword, so a blank between it and the rest must
                    // come from the value.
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
            // Without a name and attribute text, "</>" would read back as an
            // end tag: such an element is written as a start and an end tag.
            if (value.IsEmpty() && current->GetChildCount() == 0 && !WritesStartTagText(current)) {
                // The "<" is already out, so the whole element becomes "<></>".
                builder.Append("></>", 4);
                return kXMLWalkSkip;
            }
            if (value.IsEmpty() && current->GetChildCount() == 0) {
                builder.Append("/>", 2);
                return kXMLWalkSkip;
            }
            builder.AppendChar('>');
            // An element with only a value is finished here, as in <n>text</n>. It is not
            // descended into, so the leave step never writes a second end tag for it.
            if (current->GetChildCount() == 0) {
                AppendValue(builder, current, settings);
                builder.Append("</", 2);
                builder.AppendString(current->GetName());
                builder.AppendChar('>');
                return kXMLWalkSkip;
            }
            // Raised only for elements that are descended into; the leave step lowers it again
            // under the same condition, which keeps the two in balance.
            if (indent) {
                ++depth;
            }
            return kXMLWalkDescend;
        },
        [&](const XMLNode* current, u32) {
            // Mirrors the enter step, which wrote no start tag and raised no depth for a document.
            if (current->GetKind() == kXMLNodeDocument) {
                return;
            }
            // The parser can attach children to a node that has a value. Such a value is written
            // after all the children, just before the end tag, so its place among them is not
            // kept.
            AppendValue(builder, current, settings);
            if (indent) {
                builder.Append("\r\n", 2);
                // Entering this element raised the depth, so depth - 1 is the level of its start
                // tag.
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
}

}  // namespace

// Replaces out with the text of the subtree. A null node walks nothing and leaves out empty.
void XMLWriteNode(const XMLNode* node, XMLWriterSettings* settings, String& out) {
    TextBuilder builder;
    WriteNode(builder, node, settings);
    builder.MoveTo(out);
}

// Joins the text of the leaves in document order, without tags: <a><b>x</b><c>y</c></a> gives
// "xy". Instructions, comments and document types add nothing.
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
                    // CDATA text stays raw even when the settings ask for entities.
                    builder.AppendString(current->GetValue());
                    return kXMLWalkSkip;
                default:
                    // An element with children gives only their text; a value of its own is left
                    // out.
                    if (current->GetChildCount() > 0) {
                        return kXMLWalkDescend;
                    }
                    // Calls AppendEncoded rather than AppendText: no quote or tag follows the text
                    // here, so a closing backslash needs no tab after it.
                    builder.AppendEncoded(EncodingTable(settings), current->GetValue().GetText(),
                                          current->GetValue().GetTextLength());
                    return kXMLWalkSkip;
            }
        },
        [](const XMLNode*, u32) {});
    builder.MoveTo(out);
}

// [SECTION] Entities

void XMLEncodeEntities(const XMLEntityTable* table, const char* text, u32 length, String& out) {
    TextBuilder builder;
    builder.AppendEncoded(table, text, length);
    builder.MoveTo(out);
}

void XMLDecodeEntities(const XMLEntityTable* table, const char* text, u32 length, String& out) {
    // Without a table or an ampersand there is nothing to decode, so the bytes are stored as they
    // are.
    if (table == nullptr || length == 0 || memchr(text, '&', length) == nullptr) {
        out.SetBytes(length, text);
        return;
    }
    // The decoded text is never longer than the text.
    char local[512];
    char* decoded = local;
    // Up to 512 bytes are decoded on the stack; a longer text gets a heap buffer of its own
    // length.
    if (length > sizeof(local)) {
        decoded = static_cast<char*>(MEM_ALLOC(length, kMemoryTagXML));
        if (decoded == nullptr) {
            Log::Error(0, "XML: out of memory while decoding text");
            out.Clear();
            return;
        }
    }
    u32 size = 0;
    u32 i = 0;
    while (i < length) {
        const char* amp = static_cast<const char*>(memchr(text + i, '&', length - i));
        // Everything up to the next ampersand, or to the end when there is none, is copied in one
        // piece.
        const u32 stop = amp != nullptr ? static_cast<u32>(amp - text) : length;
        memcpy(decoded + size, text + i, stop - i);
        size += stop - i;
        i = stop;
        if (i == length) {
            break;
        }
        // The default when no entity matches: the ampersand is kept and only that byte is passed,
        // so "&foo;" comes out unchanged.
        char character = '&';
        u32 consumed = 1;
        for (u32 e = 0; e < table->count; ++e) {
            const XMLEntity& entity = table->entries[e];
            // An entry of length 0 would match everywhere and consume nothing, so the loop would
            // never advance. The check on the remaining length keeps the comparison inside the
            // text when it ends in a cut-off entity such as "&am".
            if (entity.length != 0 && length - i >= entity.length &&
                memcmp(text + i, entity.text, entity.length) == 0) {
                character = entity.character;
                consumed = entity.length;
                break;
            }
        }
        // Decoded characters are not looked at again: "&amp;lt;" becomes "&lt;", not "<".
        decoded[size++] = character;
        i += consumed;
    }
    out.SetBytes(size, decoded);
    // Only the heap buffer is freed, with the size it was allocated with rather than the decoded
    // size.
    if (decoded != local) {
        Memory::Free(decoded, length);
    }
}

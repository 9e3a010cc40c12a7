// XMLDocument: the document and its parser, and writing it out.
//
// [SECTION] Document
// [SECTION] Parser helpers
// [SECTION] Parser items
// [SECTION] Parser attributes
// [SECTION] Parser elements
// [SECTION] Writing

#include "EngineCore/HighLevel/XML/XMLDocument.h"

#include <cstring>

#include "EngineCore/HighLevel/XML/XMLNameTable.h"
#include "EngineCore/HighLevel/XML/XMLSlotStore.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

// [SECTION] Document

XMLDocument::XMLDocument() : mRoot("", nullptr) {
    mRoot.SetKind(kXMLNodeDocument);
    // Gives the error fields their values before any parse, so ToString works on a new, empty
    // document.
    ResetError();
}

XMLDocument::~XMLDocument() {
    mRoot.RemoveAll();
}

void XMLDocument::ResetError() {
    mErrorFlag = 0;
    mErrorPosition = nullptr;
    mErrorKind = kXMLErrorNone;
    mErrorOffset = 0;
    // The text is not empty when nothing failed, so test mErrorFlag, not the text, for an error.
    mErrorText.SetText("no error occurs");
}

// Takes the first child of the element kind, stepping over comments, instructions and the document
// type that may stand before it. Null when the document has no element.
XMLNode* XMLDocument::GetDocumentElement() const {
    for (u32 i = 0; i < mRoot.GetChildCount(); ++i) {
        XMLNode* child = mRoot.GetChild(i);
        if (child != nullptr && child->GetKind() == kXMLNodeElement) {
            return child;
        }
    }
    return nullptr;
}

void XMLDocument::Clear() {
    // Drops the nodes only; the error fields and the settings stay as they are.
    mRoot.RemoveAll();
}

// [SECTION] Parser helpers

namespace {

// Byte classes for the parser's scans.
enum : u8 {
    kCharSpace = 1,                // space and 9-13
    kCharElementNameEnd = 2,       // space / > tab CR LF
    kCharAttributeNameEnd = 4,     // space =
    kCharValueEnd = 8,             // space > (unquoted values, closing names)
    kCharInstructionNameEnd = 16,  // space ? >
};

// An array cannot be returned from a function, so the table is wrapped in a struct that
// MakeCharClasses can build at compile time.
struct CharClasses {
    u8 of[256];
};

// Classes are bits, so one byte can belong to several: the space is in all five, while "=" ends
// attribute names only. A new class needs a free bit of the u8.
constexpr CharClasses MakeCharClasses() {
    CharClasses table{};
    for (u32 c = 9; c <= 13; ++c) {
        table.of[c] |= kCharSpace;
    }
    table.of[static_cast<u8>(' ')] |=
        kCharSpace | kCharElementNameEnd | kCharAttributeNameEnd | kCharValueEnd | kCharInstructionNameEnd;
    for (char c : {'/', '>', '\t', '\r', '\n'}) {
        table.of[static_cast<u8>(c)] |= kCharElementNameEnd;
    }
    table.of[static_cast<u8>('=')] |= kCharAttributeNameEnd;
    table.of[static_cast<u8>('>')] |= kCharValueEnd | kCharInstructionNameEnd;
    table.of[static_cast<u8>('?')] |= kCharInstructionNameEnd;
    return table;
}

constexpr CharClasses kCharClasses = MakeCharClasses();

bool InClass(char c, u8 charClass) {
    // The cast keeps bytes above 127 from becoming negative indices where char is signed.
    return (kCharClasses.of[static_cast<u8>(c)] & charClass) != 0;
}

}  // namespace

// Reads one text into the tree of mDocument by recursive descent. The reading methods take a
// position in the text and return the one after what they read, or null on failure; the reason
// goes through Fail into the document. ParseElement handles an element and its children, ItemStep
// the comments, CDATA sections, instructions and document types between them. The text is not
// copied, so it must stay in place while the parser runs.
class XMLParser {
public:
    // The end comes from strlen, so the text must be zero-terminated and an embedded zero byte
    // ends it. The thread question is asked once, as a parser stays within one call of Parse.
    XMLParser(XMLDocument* document, const XMLParseSettings* settings, const char* text)
        : mDocument(document),
          mSettings(settings),
          mStart(text),
          mEnd(text + strlen(text)),
          mOwnerThread(XMLSlotStore::IsOwnerThread()) {}
    ~XMLParser() {
        // The spare node belongs to no tree, so nobody else would free it.
        if (mSpare != nullptr) {
            XMLNode::Destroy(mSpare);
        }
    }
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    const char* ParseElement(XMLNode* node, XMLNode* parent, const char* p, u32 level);
    const char* ItemStep(XMLNode* parent, const char* p, bool* readAny);

private:
    static bool IsSpace(char c) { return InClass(c, kCharSpace); }
    // May return mEnd, so callers compare the result with their limit before they read from it.
    const char* SkipSpaces(const char* p) const {
        while (p < mEnd && IsSpace(*p)) {
            ++p;
        }
        return p;
    }
    // First c at or after p (skipping escaped ones when asked), or the end.
    const char* FindChar(const char* p, char c, bool escaped) const {
        const char escape = static_cast<char>(mSettings->escape);
        // The first bytes without a call: most runs between tags are short.
        for (const char* shortEnd = mEnd - p > 16 ? p + 16 : mEnd; p < shortEnd; ++p) {
            // An escape of 0 means there is no escape byte. The test against mStart keeps p[-1]
            // from reading before the text.
            if (*p == c && !(escaped && escape != 0 && p > mStart && p[-1] == escape)) {
                return p;
            }
        }
        while (p < mEnd) {
            // Goes on where the short loop stopped, so no byte is looked at twice unless an
            // escaped match sends the search on from the byte after it.
            const char* found = static_cast<const char*>(memchr(p, c, static_cast<size_t>(mEnd - p)));
            if (found == nullptr) {
                return mEnd;
            }
            if (!(escaped && escape != 0 && found > mStart && found[-1] == escape)) {
                return found;
            }
            p = found + 1;
        }
        return mEnd;
    }
    // As FindChar with escapes, byte by byte: quicker for the short runs
    // of attribute values. *ampersand tells whether a '&' came before.
    const char* FindQuote(const char* p, char quote, bool* ampersand) const {
        // The scan runs to the end of the text, not to the caller's limit, so ParseAttributes must
        // compare the result with its limit.
        const char escape = static_cast<char>(mSettings->escape);
        bool seen = false;
        for (; p < mEnd; ++p) {
            const char c = *p;
            if (c == quote) {
                if (!(escape != 0 && p > mStart && p[-1] == escape)) {
                    break;
                }
            } else if (c == '&') {
                seen = true;
            }
        }
        *ampersand = seen;
        return p;
    }
    // Names of up to eight bytes compare as words, without a call.
    static bool SameBytes(const char* a, const char* b, u32 length) {
        // Unsigned arithmetic covers both ends of the range: 8 gives 7 and packs, 9 gives 8 and
        // goes to memcmp, and 0 wraps to a huge number and goes to memcmp too, which finds zero
        // bytes equal.
        if (length - 1 < 8) {
            return XMLNameTable::PackShortName(a, length) == XMLNameTable::PackShortName(b, length);
        }
        return memcmp(a, b, length) == 0;
    }
    static bool HasAmpersand(const char* text, u32 length) {
        if (length > 16) {
            return memchr(text, '&', length) != nullptr;
        }
        for (u32 i = 0; i < length; ++i) {
            if (text[i] == '&') {
                return true;
            }
        }
        return false;
    }
    // First byte of the class at or after p, or limit.
    static const char* FindClass(const char* p, const char* limit, u8 charClass) {
        while (p < limit && !InClass(*p, charClass)) {
            ++p;
        }
        return p;
    }
    // Folds the text to capitals but not the literal, so the literal has to be written in
    // capitals, as "<!DOCTYPE" is. The check against mEnd stops a literal that is cut off by the
    // end of the text.
    bool StartsWithNoCase(const char* p, const char* literal) const {
        for (; *literal != '\0'; ++p, ++literal) {
            if (p >= mEnd) {
                return false;
            }
            char c = *p;
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            if (c != *literal) {
                return false;
            }
        }
        return true;
    }
    const char* FindNoCase(const char* p, const char* literal) const {
        for (; p < mEnd; ++p) {
            if (StartsWithNoCase(p, literal)) {
                return p;
            }
        }
        return mEnd;
    }
    // The substring rule: tab, CR and LF trimmed from both ends; spaces
    // only -> empty (a == b); spaces trimmed too when asked.
    static void Trim(const char*& a, const char*& b, bool trimSpaces) {
        // An empty or reversed range comes out as empty, so callers can subtract the ends without
        // a wrap.
        if (b <= a) {
            b = a;
            return;
        }
        // Nothing to trim when both ends are above the space.
        if (static_cast<u8>(*a) > ' ' && static_cast<u8>(b[-1]) > ' ') {
            return;
        }
        while (a < b && (*a == '\t' || *a == '\r' || *a == '\n')) {
            ++a;
        }
        while (b > a && (b[-1] == '\t' || b[-1] == '\r' || b[-1] == '\n')) {
            --b;
        }
        // A range of spaces alone becomes empty even when spaces are kept. Otherwise a line feed,
        // two spaces, x, a space and a line feed give "  x " with spaces kept and "x" with spaces
        // trimmed.
        const char* s = a;
        while (s < b && *s == ' ') {
            ++s;
        }
        if (s == b) {
            b = a;
            return;
        }
        if (trimSpaces) {
            a = s;
            while (b > a && b[-1] == ' ') {
                --b;
            }
        }
    }
    // A name by the substring rule; short names share the name table's copy.
    void StoreName(String& out, const char* a, const char* b) {
        Trim(a, b, false);
        const u32 length = static_cast<u32>(b - a);
        const char* shared = FindSharedName(a, length);
        if (shared != nullptr) {
            out.SetPermanent(shared, length);
            return;
        }
        // Reached when the name table gives no copy; the string then takes the bytes from the
        // source text.
        out.SetBytes(length, a);
    }
    // The name table's copy, through a small cache of recent names of up to
    // eight bytes, which skips the table's hashing for repeated names. Two
    // names per set, the latest first.
    const char* FindSharedName(const char* a, u32 length) {
        // A longer name does not fit the 64-bit word the cache compares, and length 0 is what
        // marks an unused entry, so both go straight to the table.
        if (length == 0 || length > 8) {
            return XMLNameTable::Intern(a, length);
        }
        const u64 word = XMLNameTable::PackShortName(a, length);
        // The top five bits of the product pick one of 32 sets; doubled, they give the index of
        // the set's first entry, 0 to 62.
        RecentName* set = &mRecentNames[2 * (((word ^ length) * 0x9E3779B97F4A7C15ull) >> (64 - kRecentSetBits))];
        if (set[0].word == word && set[0].length == length) {
            return set[0].text;
        }
        if (set[1].word == word && set[1].length == length) {
            return set[1].text;
        }
        const char* shared = XMLNameTable::Intern(a, length);
        if (shared != nullptr) {
            // The older name has to move before the new one is written over it. A hit in the
            // second place does not swap the two, so they are in order of entry, not of use.
            set[1] = set[0];
            set[0] = RecentName{word, shared, length};
        }
        return shared;
    }
    // Out = the bytes from a to b, entity-decoded when a '&' is among them
    // and decoding is on.
    void StoreValue(String& out, const char* a, const char* b, bool ampersand) const {
        const u32 length = static_cast<u32>(b - a);
        if (ampersand && mSettings->decodeEntities != 0) {
            XMLDecodeEntities(mSettings->entities, a, length, out);
            return;
        }
        out.SetBytes(length, a);
    }
    void SetValueFrom(XMLNode* node, const char* a, const char* b) {
        // An empty range leaves the node's value alone, while a blank one clears it. ParseElement
        // relies on the value staying empty after blank text, so that later text can still fill
        // it.
        if (b <= a) {
            return;
        }
        Trim(a, b, mSettings->trimSpaces != 0);
        if (XMLNode::IsBlank(a, static_cast<u32>(b - a))) {
            node->mValue.Clear();
            return;
        }
        StoreValue(node->mValue, a, b, HasAmpersand(a, static_cast<u32>(b - a)));
    }
    // The document's root counts as no element. That is why items at the top level are read in a
    // run, but inside an element one at a time.
    bool IsElementParent(const XMLNode* parent) const { return parent != nullptr && parent != &mDocument->mRoot; }
    void Fail(const char* position, u32 kind, const char* format, const char* argument);
    // Tries the spare node first, then a store slot, then Create. The slot way is open only on the
    // store's owner thread and for an empty name.
    XMLNode* NewNode(u32 kind, const char* name) {
        XMLNode* node = mSpare;
        mSpare = nullptr;
        if (node != nullptr) {
            // A kept node's name is already empty.
            if (name[0] != '\0') {
                node->SetName(name);
            }
        } else if (void* slot = mOwnerThread && name[0] == '\0' ? XMLNode::sStore.Take() : nullptr) {
            // As Create with an empty name, without its checks.
            node = new (slot) XMLNode();
            // Marks the node's memory as a slot taken from the store, which Create was not asked
            // for.
            node->mStored = true;
        } else {
            node = XMLNode::Create(name, nullptr);
            if (node == nullptr) {
                // Logs but leaves mErrorFlag alone; the null travels up to Parse, whose last check
                // records an error for it.
                Log::Error(0, "XML: out of memory while parsing");
                return nullptr;
            }
        }
        // Set on every way through, since a spare node still has the kind of its last use.
        node->SetKind(kind);
        return node;
    }
    // An empty attribute appended to node, or null.
    XMLAttribute* NewAttribute(XMLNode* node) {
        // The store is used directly on its owner thread only; other threads go through
        // AppendAttribute.
        if (!mOwnerThread) {
            return node->AppendAttribute(nullptr, nullptr);
        }
        void* slot = XMLAttribute::sStore.Take();
        if (slot == nullptr) {
            return nullptr;
        }
        XMLAttribute* attribute = new (slot) XMLAttribute();
        attribute->mStored = true;
        return node->AddAttribute(attribute);
    }
    // Keeps an unused node for the next NewNode.
    void Discard(XMLNode* node) {
        if (mSpare != nullptr) {
            XMLNode::Destroy(node);
            return;
        }
        // NewNode hands a spare out without cleaning it, so children, attributes, value and name
        // must be emptied here.
        node->RemoveAll();
        node->mValue.Clear();
        node->mName.Clear();
        mSpare = node;
    }
    // Takes the node over in either case: when it cannot be attached it is destroyed, and the
    // caller must not touch it again.
    bool Attach(XMLNode* parent, XMLNode* node) {
        if (!parent->AttachChild(node)) {
            XMLNode::Destroy(node);
            return false;
        }
        return true;
    }

    const char* ParseAttributes(XMLNode* node, const char* p, const char* limit, bool instruction);
    const char* ReadInstruction(const char* p);
    const char* ReadBlock(XMLNode* parent, const char* p, u32 openLength, const char* close, u32 kind,
                          const char* name);
    const char* ReadDocType(XMLNode* parent, const char* p);
    const char* StoreBlock(XMLNode* parent, const char* begin, const char* stop, u32 closeLength, u32 kind,
                           const char* name);

    XMLDocument* mDocument;
    const XMLParseSettings* mSettings;
    const char* mStart;
    const char* mEnd;
    // At most one unused node. ParseElement needs a child node before it knows whether a child
    // follows, so closing tags would otherwise cost a new node each.
    XMLNode* mSpare = nullptr;
    const bool mOwnerThread;

    // A packed name, its length and the table's text for it. The length is compared along with the
    // word, and a length of 0 marks an entry not yet used.
    struct RecentName {
        u64 word = 0;
        const char* text = nullptr;
        u32 length = 0;
    };
    static constexpr u32 kRecentSetBits = 5;
    RecentName mRecentNames[2u << kRecentSetBits];
};

void XMLParser::Fail(const char* position, u32 kind, const char* format, const char* argument) {
    // The first error wins. A failure deep in the recursion is the precise one, and the callers
    // that fail after it while unwinding must not replace it.
    if (mDocument->mErrorFlag != 0) {
        return;
    }
    mDocument->mErrorFlag = 1;
    // Points into the text being parsed; Parse turns it into an offset before it returns.
    mDocument->mErrorPosition = position;
    mDocument->mErrorKind = kind;
    mDocument->mErrorText.Format(format, argument != nullptr ? argument : "");
}

// [SECTION] Parser items

// Comment or CDATA section: the value runs to the closing text.
const char* XMLParser::ReadBlock(XMLNode* parent, const char* p, u32 openLength, const char* close, u32 kind,
                                 const char* name) {
    // The search starts behind the opening text, so the dashes that open a comment cannot also
    // serve to close it.
    const char* stop = FindNoCase(p + openLength, close);
    if (stop == mEnd) {
        Fail(p, kXMLErrorMissingToken, "%s expected.", close);
        return nullptr;
    }
    return StoreBlock(parent, p + openLength, stop, static_cast<u32>(strlen(close)), kind, name);
}

// Document type: the value runs to the ">" that ends the declaration, past
// an internal subset in brackets (its quoted texts and comments may hold
// ">" and "]").
const char* XMLParser::ReadDocType(XMLNode* parent, const char* p) {
    // Steps over the nine bytes of "<!DOCTYPE".
    const char* begin = p + 9;
    const char* stop = mEnd;
    bool inSubset = false;
    for (const char* q = begin; q < mEnd; ++q) {
        const char c = *q;
        if (!inSubset) {
            if (c == '>') {
                stop = q;
                break;
            }
            // From "[" on, a ">" no longer ends the declaration, until a "]" outside quotes and
            // comments closes the subset.
            inSubset = c == '[';
        } else if (c == ']') {
            inSubset = false;
        } else if (c == '"' || c == '\'') {
            const char* quote = static_cast<const char*>(memchr(q + 1, c, static_cast<size_t>(mEnd - q - 1)));
            if (quote == nullptr) {
                // An unclosed quote leaves stop at mEnd, which the check after the loop reports as
                // a missing end. An unclosed comment does the same.
                break;
            }
            q = quote;
        } else if (c == '<' && mEnd - q >= 4 && memcmp(q, "<!--", 4) == 0) {
            const char* commentEnd = FindNoCase(q + 4, "-->");
            if (commentEnd == mEnd) {
                break;
            }
            // Lands on the last byte of the closing text, and the loop's own step moves past it.
            q = commentEnd + 2;
        }
    }
    if (stop == mEnd) {
        Fail(p, kXMLErrorMissingToken, "%s expected.", inSubset ? "]>" : ">");
        return nullptr;
    }
    return StoreBlock(parent, begin, stop, 1, kXMLNodeDocType, "#DOCTYPE");
}

// A node of the kind with the text from begin to stop as its value; the
// position after the closing text of closeLength bytes at stop.
const char* XMLParser::StoreBlock(XMLNode* parent, const char* begin, const char* stop, u32 closeLength, u32 kind,
                                  const char* name) {
    XMLNode* node = NewNode(kind, name);
    if (node == nullptr) {
        return nullptr;
    }
    // Copies are trimmed because the returned position must count from the untrimmed stop.
    const char* a = begin;
    const char* b = stop;
    Trim(a, b, mSettings->trimSpaces != 0);
    if (!XMLNode::IsBlank(a, static_cast<u32>(b - a))) {
        // The bytes are stored as they stand; entities are not decoded in comments, CDATA sections
        // and document types.
        node->mValue.SetBytes(static_cast<u32>(b - a), a);
    }
    if (!Attach(parent, node)) {
        return nullptr;
    }
    return stop + closeLength;
}

const char* XMLParser::ReadInstruction(const char* p) {
    // The end is found first and bounds the attribute list, so a quote without a partner cannot
    // carry the list past the instruction.
    const char* close = FindNoCase(p + 2, "?>");
    if (close == mEnd) {
        Fail(p, kXMLErrorMissingToken, "%s expected.", "?>");
        return nullptr;
    }
    const char* nameEnd = FindClass(p + 2, mEnd, kCharInstructionNameEnd);
    XMLNode* node = NewNode(kXMLNodeInstruction, "");
    if (node == nullptr) {
        return nullptr;
    }
    StoreName(node->mName, p + 2, nameEnd);
    // Instructions go to the document's root even when they stand inside an element, unlike the
    // other items, which go to the parent.
    if (!Attach(&mDocument->mRoot, node)) {
        return nullptr;
    }
    // Errors here are recorded; the parse goes on.
    ParseAttributes(node, nameEnd, close, true);
    // Continues after the instruction whatever became of its attributes. An error recorded there
    // leaves mErrorFlag set, so Parse can return a position while ToString refuses.
    return close + 2;
}

// Returns the position after the items read, or the first non-space byte when none is there, with
// readAny telling the two apart. The result may be mEnd.
const char* XMLParser::ItemStep(XMLNode* parent, const char* p, bool* readAny) {
    XMLNode* target = parent != nullptr ? parent : &mDocument->mRoot;
    *readAny = false;
    for (;;) {
        p = SkipSpaces(p);
        // Every item opens with "<?" or "<!".
        if (p + 1 >= mEnd || p[0] != '<' || (p[1] != '?' && p[1] != '!')) {
            return p;
        }
        if (StartsWithNoCase(p, "<?")) {
            p = ReadInstruction(p);
        } else if (StartsWithNoCase(p, "<!--")) {
            p = ReadBlock(target, p, 4, "-->", kXMLNodeComment, "#COMMENT");
        } else if (StartsWithNoCase(p, "<![CDATA[")) {
            p = ReadBlock(target, p, 9, "]]>", kXMLNodeCData, "#CDATA");
        } else if (StartsWithNoCase(p, "<!DOCTYPE")) {
            p = ReadDocType(target, p);
        } else {
            // Some other "<!" text is no item here and is left to the caller, which treats its "<"
            // as the start of an element.
            return p;
        }
        if (p == nullptr) {
            return nullptr;
        }
        *readAny = true;
        // Inside an element the caller gets control back after one item, so that it can look for
        // the closing tag or for text behind it.
        if (IsElementParent(parent)) {
            return p;
        }
    }
}

// [SECTION] Parser attributes

// Elements: limit is the end of the text and the list ends at ">" or "/".
// Instructions: the list ends at the limit and its failures stop only the list.
const char* XMLParser::ParseAttributes(XMLNode* node, const char* p, const char* limit, bool instruction) {
    for (;;) {
        p = SkipSpaces(p);
        if (p >= limit) {
            if (!instruction) {
                Fail(p, kXMLErrorNotClosed, "%s is not closed.", node->GetName().GetText());
            }
            return instruction ? limit : nullptr;
        }
        if (!instruction && (*p == '>' || *p == '/')) {
            // The ending byte is not consumed, because ParseElement tells an empty element from an
            // open one by it.
            return p;
        }
        const char* nameEnd = FindClass(p, limit, kCharAttributeNameEnd);
        if (nameEnd >= limit) {
            Fail(nameEnd, kXMLErrorAttribute, "%s has an attribute without value.", node->GetName().GetText());
            return instruction ? limit : nullptr;
        }
        // The attribute joins the node before its value is read, so it stays there without a value
        // if the list breaks off.
        XMLAttribute* attribute = NewAttribute(node);
        if (attribute == nullptr) {
            return nullptr;
        }
        StoreName(attribute->name, p, nameEnd);
        p = SkipSpaces(nameEnd);
        if (p >= limit) {
            if (!instruction) {
                Fail(p, kXMLErrorAttribute, "%s has an attribute without value.", node->GetName().GetText());
            }
            return instruction ? limit : nullptr;
        }
        if (*p != '=') {
            // A name without "=" is kept with an empty value, and reading goes on at the next
            // name: a b="1" gives an empty a and b with 1.
            continue;
        }
        p = SkipSpaces(p + 1);
        if (p >= limit) {
            if (!instruction) {
                Fail(p, kXMLErrorAttribute, "End of \"%s\" value not found.", attribute->name.GetText());
            }
            return instruction ? limit : nullptr;
        }
        const char* valueStart = p;
        const char* valueEnd;
        const char* next;
        bool ampersand = false;
        if (*p == '"' || *p == '\'') {
            valueStart = p + 1;
            valueEnd = FindQuote(valueStart, *p, &ampersand);
            // In an instruction the closing quote may have been found behind the end of the
            // instruction, which counts as not found.
            if (valueEnd >= limit) {
                if (instruction) {
                    return limit;
                }
                Fail(p, kXMLErrorAttribute, "End of \"%s\" value not found.", attribute->name.GetText());
                return nullptr;
            }
            next = valueEnd + 1;
        } else {
            // Without quotes a value ends at a space or ">", so a "/" belongs to it. In an
            // instruction it may also run up to the limit.
            valueEnd = FindClass(p, limit, kCharValueEnd);
            if (valueEnd >= limit && !instruction) {
                Fail(p, kXMLErrorAttribute, "End of \"%s\" value not found.", attribute->name.GetText());
                return nullptr;
            }
            next = valueEnd;
            ampersand = HasAmpersand(p, static_cast<u32>(valueEnd - p));
        }
        // Trimming takes off spaces only, so the '&' seen stays in the range.
        Trim(valueStart, valueEnd, mSettings->trimSpaces != 0);
        StoreValue(attribute->value, valueStart, valueEnd, ampersand);
        p = next;
    }
}

// [SECTION] Parser elements

// Null on failure. A returned node without a name stands for a closing tag
// or an item read inside an element; the caller discards it.
const char* XMLParser::ParseElement(XMLNode* node, XMLNode* parent, const char* p, u32 level) {
    // Empties a node that comes with contents, so the element starts without attributes and
    // children.
    if (node->GetAttributeCount() != 0 || node->GetChildCount() != 0) {
        node->RemoveAll();
    }
    const u64 progress = static_cast<u64>(p - mStart);
    // The position is 64 bits wide but mCurrent is an i32, so it is capped at its largest value.
    mDocument->mCurrent = progress > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(progress);
    mDocument->NotifyProgress();

    for (;;) {
        p = FindChar(p, '<', false);
        if (p == mEnd) {
            Fail(p, kXMLErrorMissingToken, "'%s' not found.", "<");
            return nullptr;
        }
        if (p + 1 < mEnd && p[1] == '/') {
            // The closing tag is left unread and the node unnamed; the loop of the enclosing
            // element checks the tag against its own name.
            return p;
        }
        bool readAny = false;
        p = ItemStep(parent, p, &readAny);
        if (p == nullptr) {
            return nullptr;
        }
        if (readAny && IsElementParent(parent)) {
            return p;
        }
        // At the top level ItemStep may have used up the text: a document of comments alone fails
        // here for want of an element.
        if (p == mEnd) {
            Fail(p, kXMLErrorMissingToken, "'%s' not found.", "<");
            return nullptr;
        }
        // After items at the top level the next byte may be plain text; the loop then skips to the
        // following "<".
        if (*p == '<') {
            break;
        }
    }
    // Bounds the recursion, and with it the stack. Parse starts at level 1 and each child adds
    // one, so the parent here is an element that has been read.
    if (level > kXMLMaxDepth) {
        Fail(p, kXMLErrorMissingToken, "%s is nested too deeply.", parent->GetName().GetText());
        return nullptr;
    }

    ++p;
    const char* nameEnd = FindClass(p, mEnd, kCharElementNameEnd);
    if (nameEnd == mEnd) {
        Fail(nameEnd, kXMLErrorMissingToken, "'%s' not found.", ">");
        return nullptr;
    }
    StoreName(node->mName, p, nameEnd);

    p = ParseAttributes(node, nameEnd, mEnd, false);
    if (p == nullptr || p == mEnd) {
        return nullptr;
    }
    if (*p == '/') {
        if (p + 1 < mEnd && p[1] == '>') {
            // The position may be the end of the text. That is fine for the outermost element; for
            // a child it means that the parent is never closed.
            return p + 2;
        }
        Fail(p, kXMLErrorNotClosed, "%s is not closed.", node->GetName().GetText());
        return nullptr;
    }

    ++p;
    const char* text = p;
    // An escaped "<" stays part of the element's text instead of starting a tag.
    p = FindChar(p, '<', true);
    if (p == mEnd) {
        Fail(text, kXMLErrorNotClosed, "%s is not closed.", node->GetName().GetText());
        return nullptr;
    }
    SetValueFrom(node, text, p);

    for (;;) {
        // Children take their kind from the node, so the whole tree has the kind of the node Parse
        // created. Whether a child follows is known only after ParseElement has run.
        XMLNode* child = NewNode(node->GetKind(), "");
        if (child == nullptr) {
            return nullptr;
        }
        const char* after = ParseElement(child, node, p, level + 1);
        if (after == nullptr || after == mEnd) {
            if (after == mEnd) {
                Fail(after, kXMLErrorNotClosed, "%s is not closed.", node->GetName().GetText());
            }
            XMLNode::Destroy(child);
            return nullptr;
        }
        // No name means a closing tag or an item that is already stored in the tree, so the node
        // goes back for the next round.
        if (child->GetName().IsEmpty()) {
            Discard(child);
        } else if (!Attach(node, child)) {
            return nullptr;
        }
        p = after;

        if (p + 1 < mEnd && p[0] == '<' && p[1] == '/') {
            const char* closing = SkipSpaces(p + 2);
            if (closing == mEnd) {
                Fail(closing, kXMLErrorNotClosed, "%s is not closed.", node->GetName().GetText());
                return nullptr;
            }
            const char* closeEnd = FindClass(closing, mEnd, kCharValueEnd);
            if (closeEnd == mEnd) {
                Fail(closing, kXMLErrorNotClosed, "%s is not closed.", node->GetName().GetText());
                return nullptr;
            }
            const char* gt = FindChar(closeEnd, '>', false);
            if (gt == mEnd) {
                Fail(closeEnd, kXMLErrorNotClosed, "%s is not closed.", node->GetName().GetText());
                return nullptr;
            }
            const u32 length = static_cast<u32>(closeEnd - closing);
            // The names must match byte for byte, case included. Spaces before the closing name
            // were skipped, and the name ends at a space or ">".
            if (length == node->GetName().GetTextLength() && SameBytes(closing, node->GetName().GetText(), length)) {
                return gt + 1;
            }
            if (mSettings->lenientClosing != 0) {
                // The stray closing tag is dropped and the same element goes on, still waiting for
                // its own.
                p = gt + 1;
                continue;
            }
            Fail(p, kXMLErrorMissingToken, "%s is not closed.", node->GetName().GetText());
            return nullptr;
        }
        // The first text that is not blank becomes the value, and later text is skipped by the
        // next ParseElement. With x before a child and y after it the value is x; with nothing
        // before the child it is y.
        if (!node->GetValue().IsEmpty()) {
            if (p == mEnd) {
                return p;
            }
            continue;
        }
        if (*p == '<') {
            continue;
        }
        const char* lt = FindChar(p, '<', true);
        if (lt == mEnd) {
            Fail(p, kXMLErrorNotClosed, "%s is not closed.", node->GetName().GetText());
            return nullptr;
        }
        SetValueFrom(node, p, lt);
        p = lt;
    }
}

const char* XMLDocument::Parse(const char* text, const XMLParseSettings* settings) {
    // Clears the error of the last parse but not the tree, so call Clear first unless new nodes
    // should join the old ones.
    ResetError();
    if (text == nullptr) {
        return nullptr;
    }
    mSource = text;
    // The caller's settings apply to this call only; without them the document's own are used.
    XMLParser parser(this, settings != nullptr ? settings : &mSettings, text);
    const char* result = nullptr;
    XMLNode* node = XMLNode::Create("", nullptr);
    if (node != nullptr) {
        const char* p = parser.ParseElement(node, &mRoot, text, 1);
        if (p == nullptr) {
            // Until it is attached the node belongs to this function. Comments and other items
            // read before the failure are already in the root and stay there.
            XMLNode::Destroy(node);
        } else if (!mRoot.AttachChild(node)) {
            XMLNode::Destroy(node);
        } else {
            bool readAny = false;
            // Reads the comments and other items behind the outermost element. The result points
            // at the first byte that is none of these, which is where parsing stopped.
            result = parser.ItemStep(&mRoot, p, &readAny);
        }
    }
    if (result == nullptr && mErrorFlag == 0) {
        // Every failure above records its own reason; this one is a guard.
        mErrorFlag = 1;
        mErrorPosition = text + strlen(text);
        mErrorKind = kXMLErrorNotClosed;
        mErrorText.SetText("The document could not be read.");
    }
    if (result == nullptr && mErrorPosition != nullptr) {
        // mErrorPosition goes on pointing into the caller's text and is of use only while that
        // text lives; the offset, capped at 32 bits, outlasts it.
        const u64 offset = static_cast<u64>(mErrorPosition - text);
        mErrorOffset = offset > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(offset);
    }
    if (result != nullptr) {
        // A successful parse may stop before the end of the text, so progress is set to the total
        // here.
        mCurrent = mTotal;
        NotifyProgress();
    }
    mSource = nullptr;
    return result;
}

// [SECTION] Writing

bool XMLDocument::ToString(String& out) const {
    // A tree with a recorded error is not written, since it may be incomplete. The output string
    // is left untouched.
    if (mErrorFlag != 0) {
        return false;
    }
    XMLWriteNode(&mRoot, &XMLWriterSettings::Shared(), out);
    return true;
}

bool XMLDocument::WriteToBuffer(Buffer& buffer) const {
    String text;
    if (!ToString(text)) {
        return false;
    }
    // An empty text counts as success with nothing appended.
    return text.IsEmpty() || buffer.Append(text.GetTextLength(), text.GetText());
}

bool XMLDocument::WriteToFile(File& file) const {
    return WriteToBuffer(file.GetBuffer());
}

bool XMLDocument::WriteToPath(const char* path) const {
    File file;
    if (!file.OpenForWrite(path, 0, 1024 * 1024)) {
        return false;
    }
    const bool written = WriteToFile(file);
    // Closed whether or not the writing worked; a document with an error fails only after the file
    // has been opened.
    file.Close();
    return written;
}

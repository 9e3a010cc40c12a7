#pragma once

// XMLAttribute and XMLNode: the in-memory XML tree. A node owns its
// attributes and children; destroying a node destroys its subtree. Every walk
// over a subtree uses an explicit stack, so any depth is safe.
//
// The tree makes its nodes and attributes with Create and frees them with
// Destroy: on the main thread they come from slot stores, elsewhere from the
// heap. A caller may also hand over a node of its own made with MEM_NEW.

#include "EngineCore/HighLevel/XML/XMLList.h"
#include "EngineCore/HighLevel/XML/XMLSlotStore.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

enum XMLNodeKind : u32 {
    kXMLNodeElement = 1,
    kXMLNodeInstruction = 2,
    kXMLNodeComment = 3,
    kXMLNodeCData = 4,
    kXMLNodeDocType = 5,
    kXMLNodeDocument = 6,
};

class XMLAttribute {
public:
    XMLAttribute(const char* name, const char* value) {
        if (name != nullptr && name[0] != '\0') {
            this->name.SetText(name);
        }
        if (value != nullptr && value[0] != '\0') {
            this->value.SetText(value);
        }
    }

    // Null when no memory can be had.
    static XMLAttribute* Create(const char* name, const char* value);
    static void Destroy(XMLAttribute* attribute);

    bool IsEmpty() const { return name.IsEmpty() && value.IsEmpty(); }

    String name;
    String value;

private:
    friend class XMLParser;

    XMLAttribute() = default;

    // Attribute slots, for the owner thread of the string pools.
    static XMLSlotStore sStore;

    bool mStored = false;  // from the slot store
};

class XMLNode {
public:
    // A null value leaves the value empty.
    XMLNode(const char* name, const char* value);
    ~XMLNode();

    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    // Null when no memory can be had (logged).
    static XMLNode* Create(const char* name, const char* value);
    // Destroys a node made by Create or MEM_NEW, with its subtree.
    static void Destroy(XMLNode* node);

    const String& GetName() const { return mName; }
    void SetName(const char* name) { mName.SetText(name); }
    const String& GetValue() const { return mValue; }
    u32 GetKind() const { return (mKindPosition >> 24) & 0x7Fu; }
    void SetKind(u32 kind) { mKindPosition = (mKindPosition & 0x80FFFFFFu) | ((kind & 0x7Fu) << 24); }
    u32 GetPosition() const { return mKindPosition & 0xFFFFFFu; }

    // Navigation.
    u32 GetChildCount() const { return mChildren.GetCount(); }
    XMLNode* GetChild(u32 index) const;
    XMLNode* GetFirstChild(const char* name) const;
    XMLNode* GetNextSibling(const char* name) const;
    XMLNode* GetParent() const { return mParent; }

    // Attributes and values.
    u32 GetAttributeCount() const { return mAttributes.GetCount(); }
    XMLAttribute* GetAttributeAt(u32 index) const;
    XMLAttribute* FindAttribute(const char* name) const;
    const char* GetAttributeValue(const char* name) const;
    const char* GetAttributeFloat(const char* name, float* out) const;
    const char* GetAttributeInt(const char* name, i32* out) const;
    const char* GetChildValue(const char* childName) const;
    String GetChildText(const char* childName) const;
    const char* GetChildAttributeValue(const char* childName, const char* attributeName) const;

    // Counting and searching.
    u32 CountChildren(const char* name) const;
    XMLNode* FindDescendant(const char* name) const;
    u32 CountDescendants() const;

    // Editing. Every add and insert is refused (null) while the node has a value.
    XMLNode* AddChild(const char* name, const char* value);
    XMLNode* AppendChild(XMLNode* node);
    XMLNode* InsertChildBefore(XMLNode* reference, XMLNode* node);
    XMLNode* InsertChildAfter(XMLNode* reference, XMLNode* node);
    XMLNode* AppendChildCopy(const XMLNode* source);
    XMLNode* InsertChildCopyBefore(XMLNode* reference, const XMLNode* source);
    XMLNode* InsertChildCopyAfter(XMLNode* reference, const XMLNode* source);
    bool RemoveChild(XMLNode* node);
    bool RemoveChildAt(u32 index);
    void RemoveAll();
    XMLAttribute* AppendAttribute(const char* name, const char* value);
    void SetAttribute(const char* name, const char* value);
    void SetAttributeInt(const char* name, i32 value);
    void SetAttributeFloat(const char* name, float value);
    bool RemoveAttribute(XMLAttribute* attribute);
    bool RemoveAttributeAt(u32 index);
    // Keeps the text only when it holds something besides space, tab, CR, LF.
    void SetValue(const String& text);
    // Sets the text as given, blanks included (null or "" empties it).
    void SetValueText(const char* text) { mValue.SetText(text); }
    bool CopyFrom(const XMLNode* source);

    // Used by the parser: appends without the value check.
    bool AttachChild(XMLNode* node) {
        if (node == nullptr) {
            return false;
        }
        const u32 index = mChildren.GetCount();
        if (mChildren.Add(node) < 0) {
            return LogAddFailure();
        }
        TakeChild(node, index);
        return true;
    }

    // Whether the names are equal; an empty name matches only null or "".
    static bool NameMatches(const String& nodeName, const char* name);
    static bool IsBlank(const char* text, u32 length);

private:
    // The parser fills names and values in place.
    friend class XMLParser;

    XMLNode() = default;
    // Appends an attribute made by the caller; on failure destroys it and
    // answers null (logged).
    XMLAttribute* AddAttribute(XMLAttribute* attribute) {
        return mAttributes.Add(attribute) >= 0 ? attribute : DropAttribute(attribute);
    }
    static XMLAttribute* DropAttribute(XMLAttribute* attribute);

    // Node slots, for the owner thread of the string pools.
    static XMLSlotStore sStore;

    i32 IndexOfChild(const XMLNode* node) const;
    void DestroyChildren();
    // Last to first.
    void DestroyAttributes();
    bool InsertAt(u32 index, XMLNode* node);
    // Records this node as the parent of the child placed at index.
    void TakeChild(XMLNode* node, u32 index) {
        node->mParent = this;
        node->mKindPosition = (node->mKindPosition & 0xFF000000u) | (index & 0xFFFFFFu);
    }
    // Logs that a child could not be added; false.
    static bool LogAddFailure();

    String mName;
    u32 mKindPosition = static_cast<u32>(kXMLNodeElement) << 24;
    bool mStored = false;  // from the slot store
    XMLNode* mParent = nullptr;
    XMLList<XMLAttribute> mAttributes;
    XMLList<XMLNode> mChildren;
    String mValue;
};

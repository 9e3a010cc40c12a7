// XMLNode: nodes and attributes of a document tree.
//
// [SECTION] Creation and storage
// [SECTION] Navigation
// [SECTION] Attributes and values
// [SECTION] Counting and searching
// [SECTION] Editing

#include "EngineCore/HighLevel/XML/XMLNode.h"

#include <cstdlib>
#include <cstring>

#include "EngineCore/HighLevel/XML/XMLSlotStore.h"
#include "EngineCore/HighLevel/XML/XMLWalk.h"
#include "EngineCore/HighLevel/XML/XMLWriter.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

// [SECTION] Creation and storage

constinit XMLSlotStore XMLNode::sStore(sizeof(XMLNode));
constinit XMLSlotStore XMLAttribute::sStore(sizeof(XMLAttribute));

namespace {

// A slot on the owner thread; null elsewhere or when no block can be had.
void* TakeSlot(XMLSlotStore& store, bool* stored) {
    *stored = XMLSlotStore::IsOwnerThread();
    // The flag reports the thread, not success: off the owner thread the creators turn to the
    // heap, while a null slot with the flag set means that creation fails.
    return *stored ? store.Take() : nullptr;
}

// Takes back raw storage only; the object's destructor must have run already.
void GiveSlot(XMLSlotStore& store, void* slot) {
    if (XMLSlotStore::IsOwnerThread()) {
        store.Give(slot);
        return;
    }
    // The store is not locked: its slot stays taken rather than race.
    Log::Error(0, "XML: tree destroyed off the main thread; its storage is kept");
}

}  // namespace

// Null when memory runs out. On the owner thread there is no second try on the heap once the store
// has nothing to give.
XMLAttribute* XMLAttribute::Create(const char* name, const char* value) {
    bool stored = false;
    void* slot = TakeSlot(XMLAttribute::sStore, &stored);
    if (!stored) {
        return MEM_NEW(kMemoryTagXML, XMLAttribute, name, value);
    }
    if (slot == nullptr) {
        return nullptr;
    }
    XMLAttribute* attribute = new (slot) XMLAttribute(name, value);
    // Destroy reads this mark to choose between the store and MEM_DELETE, so it has to match where
    // the memory came from.
    attribute->mStored = true;
    return attribute;
}

void XMLAttribute::Destroy(XMLAttribute* attribute) {
    if (attribute == nullptr) {
        return;
    }
    if (!attribute->mStored) {
        MEM_DELETE(attribute);
        return;
    }
    // The slot belongs to the store, so the destructor is called by hand and the memory is handed
    // back separately.
    attribute->~XMLAttribute();
    GiveSlot(XMLAttribute::sStore, attribute);
}

// Works as XMLAttribute::Create does, but both ways of failing meet in one null check, so callers
// need not log the failure again.
XMLNode* XMLNode::Create(const char* name, const char* value) {
    bool stored = false;
    void* slot = TakeSlot(XMLNode::sStore, &stored);
    XMLNode* node = nullptr;
    if (!stored) {
        node = MEM_NEW(kMemoryTagXML, XMLNode, name, value);
    } else if (slot != nullptr) {
        node = new (slot) XMLNode(name, value);
        node->mStored = true;
    }
    if (node == nullptr) {
        Log::Error(0, "XML: out of memory while creating a node");
    }
    return node;
}

void XMLNode::Destroy(XMLNode* node) {
    if (node == nullptr) {
        return;
    }
    if (!node->mStored) {
        MEM_DELETE(node);
        return;
    }
    node->~XMLNode();
    GiveSlot(XMLNode::sStore, node);
}

// Null and empty text are treated alike: the string is left as constructed. MakeCopy and CopyFrom
// rely on this for their blank starting nodes.
XMLNode::XMLNode(const char* name, const char* value) {
    if (name != nullptr && name[0] != '\0') {
        mName.SetText(name);
    }
    if (value != nullptr && value[0] != '\0') {
        mValue.SetText(value);
    }
}

// Storage goes back in the reverse order of its making, so the stores hand
// it out in address order again on the next parse.
XMLNode::~XMLNode() {
    // Has to come before mChildren.Free(), which only gives back the pointer block and would leave
    // the child nodes themselves unfreed.
    DestroyChildren();
    mValue.Clear();
    DestroyAttributes();
    mChildren.Free();
    mAttributes.Free();
    mName.Clear();
}

// Null or "" matches only an unnamed node. Methods where null means any name, such as
// GetFirstChild, test for null before calling this. Lengths are compared first, so "item" does not
// match "items".
bool XMLNode::NameMatches(const String& nodeName, const char* name) {
    if (name == nullptr || name[0] == '\0') {
        return nodeName.IsEmpty();
    }
    const u32 length = static_cast<u32>(strlen(name));
    return nodeName.GetTextLength() == length && memcmp(nodeName.GetText(), name, length) == 0;
}

// Text of length 0 counts as blank.
bool XMLNode::IsBlank(const char* text, u32 length) {
    for (u32 i = 0; i < length; ++i) {
        if (!IsTextSpace(static_cast<u8>(text[i]))) {
            return false;
        }
    }
    return true;
}

// [SECTION] Navigation

XMLNode* XMLNode::GetChild(u32 index) const {
    return index < mChildren.GetCount() ? mChildren[index] : nullptr;
}

// A null name takes the first child whatever it is called; "" takes the first unnamed one.
XMLNode* XMLNode::GetFirstChild(const char* name) const {
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        XMLNode* child = mChildren[i];
        if (child != nullptr && (name == nullptr || NameMatches(child->mName, name))) {
            return child;
        }
    }
    return nullptr;
}

XMLNode* XMLNode::GetNextSibling(const char* name) const {
    if (mParent == nullptr) {
        return nullptr;
    }
    // The recorded position is only a hint (insertions and removals before
    // this node do not renumber it), but it spares a walk of the list when
    // the siblings are visited one after the other.
    const u32 hint = GetPosition();
    // With children a, b, c at 0, 1, 2, inserting x in front leaves b's hint at 1, where a now
    // stands. The comparison fails and the search finds b at 2.
    const i32 index = hint < mParent->mChildren.GetCount() && mParent->mChildren[hint] == this
                          ? static_cast<i32>(hint)
                          : mParent->IndexOfChild(this);
    if (index < 0) {
        return nullptr;
    }
    for (u32 i = static_cast<u32>(index) + 1; i < mParent->mChildren.GetCount(); ++i) {
        XMLNode* sibling = mParent->mChildren[i];
        if (sibling != nullptr && (name == nullptr || NameMatches(sibling->mName, name))) {
            return sibling;
        }
    }
    return nullptr;
}

i32 XMLNode::IndexOfChild(const XMLNode* node) const {
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        if (mChildren[i] == node) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

// [SECTION] Attributes and values

XMLAttribute* XMLNode::GetAttributeAt(u32 index) const {
    return index < mAttributes.GetCount() ? mAttributes[index] : nullptr;
}

// The first match wins, so a later attribute of the same name is not reached through this method.
XMLAttribute* XMLNode::FindAttribute(const char* name) const {
    for (u32 i = 0; i < mAttributes.GetCount(); ++i) {
        XMLAttribute* attribute = mAttributes[i];
        if (attribute != nullptr && NameMatches(attribute->name, name)) {
            return attribute;
        }
    }
    return nullptr;
}

// A null name asks for the node's own value. A null result therefore means that a named attribute
// was not found.
const char* XMLNode::GetAttributeValue(const char* name) const {
    if (name == nullptr) {
        return mValue.GetText();
    }
    const XMLAttribute* attribute = FindAttribute(name);
    return attribute != nullptr ? attribute->value.GetText() : nullptr;
}

// Reads at most 16 characters of the text: "0.12345678901234567" is parsed as "0.12345678901234".
// When the attribute is missing, out receives 0 and the null result tells that apart from a real
// zero.
const char* XMLNode::GetAttributeFloat(const char* name, float* out) const {
    const char* text = GetAttributeValue(name);
    float value = 0.0f;
    if (text != nullptr) {
        const u32 length = static_cast<u32>(strnlen(text, 16));
        String::ParseFloat(text, length, false, &value);
    }
    if (out != nullptr) {
        *out = value;
    }
    return text;
}

// As with the float form, out is written even when nothing is found, so callers must look at the
// result to tell a missing attribute from "0".
const char* XMLNode::GetAttributeInt(const char* name, i32* out) const {
    const char* text = GetAttributeValue(name);
    i32 value = 0;
    if (text != nullptr) {
        // atoi rules, clamped to 32 bits.
        const size_t length = strlen(text);
        // The length is capped before it is narrowed, since a plain cast would turn 2^32 into 0. A
        // value such as "3000000000" comes out as 2147483647.
        value =
            ParseDecimal(reinterpret_cast<const u8*>(text), length < UINT32_MAX ? static_cast<u32>(length) : UINT32_MAX)
                .ClampedI32();
    }
    if (out != nullptr) {
        *out = value;
    }
    return text;
}

// The pointer leads into the child's own string, so it must not be used after that child is
// changed or destroyed.
const char* XMLNode::GetChildValue(const char* childName) const {
    const XMLNode* child = GetFirstChild(childName);
    return child != nullptr ? child->mValue.GetText() : nullptr;
}

// Returns a string of its own, so the result outlives the child. An absent child gives an empty
// string, where GetChildValue gives null.
String XMLNode::GetChildText(const char* childName) const {
    String text;
    const XMLNode* child = GetFirstChild(childName);
    if (child != nullptr) {
        XMLWriteInnerText(child, &XMLWriterSettings::Shared(), text);
    }
    return text;
}

// A null attribute name is turned away here because GetAttributeValue would answer it with the
// child's value.
const char* XMLNode::GetChildAttributeValue(const char* childName, const char* attributeName) const {
    const XMLNode* child = GetFirstChild(childName);
    if (child == nullptr || attributeName == nullptr) {
        return nullptr;
    }
    return child->GetAttributeValue(attributeName);
}

// [SECTION] Counting and searching

u32 XMLNode::CountChildren(const char* name) const {
    u32 count = 0;
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        // Null is not a wildcard here: it counts the unnamed children.
        if (mChildren[i] != nullptr && NameMatches(mChildren[i]->mName, name)) {
            ++count;
        }
    }
    return count;
}

XMLNode* XMLNode::FindDescendant(const char* name) const {
    const XMLNode* found = nullptr;
    XMLWalk(
        this,
        [&](const XMLNode* node, u32 depth) {
            // Depth 0 is the starting node, which must not be found as its own descendant even if
            // its name matches.
            if (depth > 0 && NameMatches(node->mName, name)) {
                found = node;
                return kXMLWalkStop;
            }
            return kXMLWalkDescend;
        },
        [](const XMLNode*, u32) {});
    return const_cast<XMLNode*>(found);
}

u32 XMLNode::CountDescendants() const {
    u32 count = 0;
    XMLWalk(
        this,
        [&](const XMLNode*, u32 depth) {
            // Leaves out the starting node: a node with two children, one of which has a child,
            // gives 3.
            if (depth > 0) {
                ++count;
            }
            return kXMLWalkDescend;
        },
        [](const XMLNode*, u32) {});
    return count;
}

// [SECTION] Editing

bool XMLNode::LogAddFailure() {
    Log::Error(0, "XML: out of memory while adding a node");
    return false;
}

// Expects an index from 0 to the child count; the callers derive it from IndexOfChild.
bool XMLNode::InsertAt(u32 index, XMLNode* node) {
    if (index == mChildren.GetCount()) {
        return AttachChild(node);
    }
    if (!mChildren.InsertAt(index, node)) {
        return LogAddFailure();
    }
    // Runs only once the list holds the node, so after a failed growth the node still belongs to
    // the caller.
    TakeChild(node, index);
    return true;
}

// A node with a value accepts no new child through the public editing methods, so this returns
// null before creating anything.
XMLNode* XMLNode::AddChild(const char* name, const char* value) {
    if (!mValue.IsEmpty()) {
        return nullptr;
    }
    XMLNode* node = XMLNode::Create(name, value);
    if (node == nullptr) {
        return nullptr;
    }
    if (!AttachChild(node)) {
        // Nothing else refers to the new node yet, so it would leak if it were not destroyed here.
        XMLNode::Destroy(node);
        return nullptr;
    }
    return node;
}

// On null the node was not taken over and the caller still has to destroy it, as AppendChildCopy
// does.
XMLNode* XMLNode::AppendChild(XMLNode* node) {
    if (node == nullptr || !mValue.IsEmpty()) {
        return nullptr;
    }
    return AttachChild(node) ? node : nullptr;
}

// A reference that is null or not a child of this node is no error: the node goes to the end
// instead.
XMLNode* XMLNode::InsertChildBefore(XMLNode* reference, XMLNode* node) {
    if (!mValue.IsEmpty() || node == nullptr) {
        return nullptr;
    }
    const i32 index = reference != nullptr ? IndexOfChild(reference) : -1;
    if (index < 0) {
        return AppendChild(node);
    }
    return InsertAt(static_cast<u32>(index), node) ? node : nullptr;
}

XMLNode* XMLNode::InsertChildAfter(XMLNode* reference, XMLNode* node) {
    if (!mValue.IsEmpty() || node == nullptr) {
        return nullptr;
    }
    const i32 index = reference != nullptr ? IndexOfChild(reference) : -1;
    if (index < 0) {
        return AppendChild(node);
    }
    // After the last child the index equals the count: in a, b with b as reference, 1 + 1 is 2,
    // and InsertAt takes its append path.
    return InsertAt(static_cast<u32>(index) + 1, node) ? node : nullptr;
}

// Builds a detached deep copy of the source, or null.
static XMLNode* MakeCopy(const XMLNode* source) {
    if (source == nullptr) {
        return nullptr;
    }
    XMLNode* copy = XMLNode::Create("", nullptr);
    // A failed copy leaves only the blank node, which is destroyed so that the caller sees either
    // a whole copy or null.
    if (copy != nullptr && !copy->CopyFrom(source)) {
        XMLNode::Destroy(copy);
        copy = nullptr;
    }
    return copy;
}

XMLNode* XMLNode::AppendChildCopy(const XMLNode* source) {
    // Checked before copying, so a refused call does not duplicate a whole tree for nothing.
    if (!mValue.IsEmpty()) {
        return nullptr;
    }
    // The copy is complete before it is attached, so the source may be this node or one of its
    // ancestors without the copy coming to contain itself.
    XMLNode* copy = MakeCopy(source);
    if (copy != nullptr && AppendChild(copy) == nullptr) {
        XMLNode::Destroy(copy);
        copy = nullptr;
    }
    return copy;
}

XMLNode* XMLNode::InsertChildCopyBefore(XMLNode* reference, const XMLNode* source) {
    if (!mValue.IsEmpty()) {
        return nullptr;
    }
    XMLNode* copy = MakeCopy(source);
    // Follows InsertChildBefore for an unknown reference, so the copy is then appended; it is
    // destroyed only when it could not be attached.
    if (copy != nullptr && InsertChildBefore(reference, copy) == nullptr) {
        XMLNode::Destroy(copy);
        copy = nullptr;
    }
    return copy;
}

XMLNode* XMLNode::InsertChildCopyAfter(XMLNode* reference, const XMLNode* source) {
    if (!mValue.IsEmpty()) {
        return nullptr;
    }
    XMLNode* copy = MakeCopy(source);
    // Ownership passes to this node only if the insertion succeeds; until then the copy has to be
    // freed here.
    if (copy != nullptr && InsertChildAfter(reference, copy) == nullptr) {
        XMLNode::Destroy(copy);
        copy = nullptr;
    }
    return copy;
}

// Destroys the child with its whole subtree, so pointers into it are invalid afterwards. A node
// that is not a direct child is left alone and gives false.
bool XMLNode::RemoveChild(XMLNode* node) {
    const i32 index = node != nullptr ? IndexOfChild(node) : -1;
    if (index < 0) {
        return false;
    }
    return RemoveChildAt(static_cast<u32>(index));
}

bool XMLNode::RemoveChildAt(u32 index) {
    if (index < mChildren.GetCount()) {
        XMLNode* node = mChildren[index];
        // Taken off the list before it is destroyed, so the list never holds a pointer to a freed
        // node.
        mChildren.RemoveAt(index);
        if (node != nullptr) {
            node->mParent = nullptr;
            XMLNode::Destroy(node);
        }
    }
    return true;
}

// Frees the subtree leaf first, walking down the last children and back up
// through the parent pointers, so no depth reaches the machine stack.
void XMLNode::DestroyChildren() {
    // For this -> a -> b, the walk goes down to b, frees it, returns to a, frees that, and stops
    // at this with an empty list.
    XMLNode* current = this;
    for (;;) {
        const u32 count = current->mChildren.GetCount();
        if (count > 0) {
            XMLNode* last = current->mChildren[count - 1];
            if (last == nullptr) {
                current->mChildren.RemoveAt(count - 1);
                continue;
            }
            // The way back up depends on this pointer, so it is set afresh on the way down.
            last->mParent = current;
            current = last;
            continue;
        }
        if (current == this) {
            break;
        }
        XMLNode* parent = current->mParent;
        // The node being freed is the last one in its parent's list, so removing it shifts no
        // other item.
        parent->mChildren.RemoveAt(parent->mChildren.GetCount() - 1);
        // The destructor calls DestroyChildren again, but the list is empty by now and that call
        // returns at once. The parent was read beforehand because current is gone after this.
        XMLNode::Destroy(current);
        current = parent;
    }
}

void XMLNode::DestroyAttributes() {
    for (u32 i = mAttributes.GetCount(); i > 0; --i) {
        if (mAttributes[i - 1] != nullptr) {
            XMLAttribute::Destroy(mAttributes[i - 1]);
        }
    }
    // Keeps the pointer block, so attributes added later can reuse it; the destructor frees it
    // separately.
    mAttributes.Clear(false);
}

// The node's own name and value stay.
void XMLNode::RemoveAll() {
    DestroyAttributes();
    DestroyChildren();
}

// Does not look for an existing attribute of that name, so duplicates are possible; SetAttribute
// is the one that replaces.
XMLAttribute* XMLNode::AppendAttribute(const char* name, const char* value) {
    XMLAttribute* attribute = XMLAttribute::Create(name, value);
    if (attribute == nullptr) {
        return nullptr;
    }
    return AddAttribute(attribute);
}

// Takes ownership of an attribute that could not be listed, and always returns null so a caller
// can pass the result straight on.
XMLAttribute* XMLNode::DropAttribute(XMLAttribute* attribute) {
    Log::Error(0, "XML: out of memory while adding an attribute");
    XMLAttribute::Destroy(attribute);
    return nullptr;
}

// Overwrites the first attribute of that name in place, which keeps its position, and appends a
// new one otherwise.
void XMLNode::SetAttribute(const char* name, const char* value) {
    XMLAttribute* attribute = FindAttribute(name);
    if (attribute != nullptr) {
        attribute->value.SetText(value);
        return;
    }
    AppendAttribute(name, value);
}

void XMLNode::SetAttributeInt(const char* name, i32 value) {
    String text;
    text.Format("%d", value);
    SetAttribute(name, text.GetText());
}

void XMLNode::SetAttributeFloat(const char* name, float value) {
    SetAttribute(name, String::FromFloat(value).GetText());
}

// Compares addresses, not names. An attribute of another node is not found, so it is not destroyed
// and the result is false.
bool XMLNode::RemoveAttribute(XMLAttribute* attribute) {
    for (u32 i = 0; attribute != nullptr && i < mAttributes.GetCount(); ++i) {
        if (mAttributes[i] == attribute) {
            return RemoveAttributeAt(i);
        }
    }
    return false;
}

bool XMLNode::RemoveAttributeAt(u32 index) {
    if (index >= mAttributes.GetCount()) {
        return false;
    }
    XMLAttribute* attribute = mAttributes[index];
    mAttributes.RemoveAt(index);
    if (attribute != nullptr) {
        XMLAttribute::Destroy(attribute);
    }
    return true;
}

// Text of spaces alone is stored as no value, so it does not stop AddChild and the other editing
// methods from adding children.
void XMLNode::SetValue(const String& text) {
    if (IsBlank(text.GetText(), text.GetTextLength())) {
        mValue.Clear();
    } else {
        mValue.Set(text);
    }
}

// Name, kind bits, non-blank value and attributes; not the children.
static bool CopyShallow(XMLNode* target, const XMLNode* source) {
    target->SetName(source->GetName().GetText());
    target->SetKind(source->GetKind());
    target->SetValue(source->GetValue());
    for (u32 i = 0; i < source->GetAttributeCount(); ++i) {
        const XMLAttribute* attribute = source->GetAttributeAt(i);
        if (attribute != nullptr &&
            target->AppendAttribute(attribute->name.GetText(), attribute->value.GetText()) == nullptr) {
            // The target is left half filled; CopyFrom then gives up the whole copy.
            return false;
        }
    }
    return true;
}

// Replaces name, kind, value, attributes and children with those of the source; the node keeps its
// own place in its parent. Copying a node onto itself succeeds without any change, and null gives
// false.
bool XMLNode::CopyFrom(const XMLNode* source) {
    if (source == nullptr || source == this) {
        return source != nullptr;
    }
    // Built beside this node first: the source may lie inside this subtree.
    XMLNode copy("", nullptr);
    copy.SetKind(GetKind());
    bool ok = CopyShallow(&copy, source);
    // Pairs of (source, copy) whose children are still to be copied.
    struct Pending {
        const XMLNode* source;
        XMLNode* target;
    };
    // A stack on the heap stands in for recursion, so a deep tree does not use up the machine
    // stack.
    Array<Pending, kMemoryTagXML> stack;
    if (ok && stack.Add(Pending{source, &copy}) < 0) {
        ok = false;
    }
    while (ok && stack.GetCount() > 0) {
        // Copied out by value, because the entry is removed next and a later Add may move the
        // array.
        const Pending item = stack[stack.GetCount() - 1];
        stack.RemoveAt(stack.GetCount() - 1);
        for (u32 i = 0; ok && i < item.source->GetChildCount(); ++i) {
            const XMLNode* child = item.source->GetChild(i);
            if (child == nullptr) {
                continue;
            }
            XMLNode* node = XMLNode::Create("", nullptr);
            if (node == nullptr) {
                ok = false;
                break;
            }
            // Children are kept even under a node with a value, as parsed trees have them.
            if (!item.target->AttachChild(node)) {
                XMLNode::Destroy(node);
                ok = false;
                break;
            }
            // The node is attached before it is filled, so if this fails the destructor of the
            // local copy frees it with the rest. Siblings keep their order whatever order the
            // stack is emptied in, since each parent's children are attached in one pass.
            ok = CopyShallow(node, child) && stack.Add(Pending{child, node}) >= 0;
        }
    }
    // Up to here this node has not been touched, so a failure leaves it as it was.
    if (!ok) {
        Log::Error(0, "XML: out of memory while copying a tree");
        return false;
    }
    // May destroy the source if it lies in this subtree, so the source must not be read from here
    // on.
    RemoveAll();
    mName = static_cast<String&&>(copy.mName);
    SetKind(copy.GetKind());
    mValue = static_cast<String&&>(copy.mValue);
    // The list moves hand over the pointer blocks and leave the local lists empty, so the end of
    // copy's life does not destroy the nodes now held here.
    mAttributes = static_cast<XMLList<XMLAttribute>&&>(copy.mAttributes);
    mChildren = static_cast<XMLList<XMLNode>&&>(copy.mChildren);
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        // The top children still point to the local copy, which is about to go out of scope.
        // Deeper nodes already have lasting parents. No null check is needed, as the copying loop
        // skipped null children.
        mChildren[i]->mParent = this;
    }
    return true;
}

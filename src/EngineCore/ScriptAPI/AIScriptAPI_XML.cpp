// The xml family: documents (handle kind 12), their nodes (kind 13) and
// attributes (kind 14). Node and attribute handles point into a document's
// tree; whatever frees part of a tree first makes the handles to it stop
// resolving (ScriptAPI::ForgetXMLSubtree).
//
// Sections: helpers; documents; transfers; nodes; children; attributes.

#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/HighLevel/XML/XMLWriter.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/Kernel/XMLTemplate.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIValues.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

constexpr u32 kLogCategoryXMLTransfer = 102;

// The handle table stores untyped pointers, so the kind constant and the template type in these
// three helpers must stay paired. Callers have to expect null for a handle that does not resolve
// to that kind.
XMLObject* DocumentArg(const ScriptAPIArguments& args, u32 index = 0) {
    return args.ObjectOf<XMLObject>(index, AIModelManager::kHandleXMLDocument);
}

XMLNode* NodeArg(const ScriptAPIArguments& args, u32 index = 0) {
    return args.ObjectOf<XMLNode>(index, AIModelManager::kHandleXMLElement);
}

XMLAttribute* AttributeArg(const ScriptAPIArguments& args, u32 index = 0) {
    return args.ObjectOf<XMLAttribute>(index, AIModelManager::kHandleXMLAttribute);
}

// A null node is written as nil, which lets callers pass the outcome of a failed lookup or a
// refused insertion straight through.
void PutNode(ScriptAPIResults& out, XMLNode* node) {
    out.Handle(AIModelManager::kHandleXMLElement, node);
}

void PutAttribute(ScriptAPIResults& out, XMLAttribute* attribute) {
    out.Handle(AIModelManager::kHandleXMLAttribute, attribute);
}

// A document without any top-level node gets the element "xml".
void AddEmptyRoot(XMLObject* document) {
    // Content that is already there is left alone, so this can follow a parse whether it succeeded
    // or not.
    if (document->IsEmpty()) {
        document->GetDocumentNode()->AddChild("xml", nullptr);
    }
}

// Called before the document's nodes are replaced: handles to them go, and
// so does the template the old content came from.
void ForgetContent(XMLObject* document) {
    // Must run while the old tree still stands, because the handles to drop are found through its
    // nodes. After the nodes are freed, a surviving handle would lead to freed memory.
    ScriptAPI::ForgetXMLSubtree(document->GetDocumentNode(), false);
    document->DropTemplate();
}

// The document's cache file for sends and receives.
String TransferName(XMLObject* document) {
    String name;
    // A document with serial 7 uses "7.xml" under the cache prefix. Sending, receiving and both
    // status queries rebuild this name independently, so the serial must stay the same from the
    // start of a transfer to its last query.
    name.Format("%s/%u.xml", Kernel::kTemporaryCachePrefix, document->GetTransferSerial());
    return name;
}

String TextOrEmpty(const char* text) {
    String value;
    value.SetText(text);
    return value;
}

// The child made first is placed so that it becomes child index: before
// child 0, after child index - 1, or last. Null (node freed) when refused.
XMLNode* PlaceChild(XMLNode* parent, u32 index, XMLNode* node) {
    // Lets callers pass the result of Create or CopyOf directly, without checking for a failed
    // allocation first.
    if (node == nullptr) {
        return nullptr;
    }
    const u32 count = parent->GetChildCount();
    XMLNode* placed = nullptr;
    // With three children, index 0 goes before child 0, index 2 goes after child 1, and index 3 or
    // 50 is appended. An empty parent has no child 0 to insert before, so index 0 is appended
    // there too.
    if (index == 0 && count > 0) {
        placed = parent->InsertChildBefore(parent->GetChild(0), node);
    } else if (index > 0 && index < count) {
        placed = parent->InsertChildAfter(parent->GetChild(index - 1), node);
    } else {
        placed = parent->AppendChild(node);
    }
    if (placed == nullptr) {
        // This function takes over the node from its caller. If the parent refuses it, nobody else
        // holds it, so it is destroyed here.
        XMLNode::Destroy(node);
    }
    return placed;
}

// A detached deep copy of the source, or null.
XMLNode* CopyOf(const XMLNode* source) {
    // The blank name is only a placeholder, as CopyFrom fills in the node. The copy is finished
    // before it joins any tree, so a node can be inserted below itself without the copy running
    // into its own result.
    XMLNode* copy = XMLNode::Create("", nullptr);
    if (copy != nullptr && !copy->CopyFrom(source)) {
        XMLNode::Destroy(copy);
        copy = nullptr;
    }
    return copy;
}

bool IsChildOf(const XMLNode* parent, const XMLNode* node) {
    // Compares addresses among direct children only; a grandchild or a node with an equal name
    // does not count.
    for (u32 i = 0; i < parent->GetChildCount(); ++i) {
        if (parent->GetChild(i) == node) {
            return true;
        }
    }
    return false;
}

}  // namespace

// [SECTION] documents

i32 AIAPI::xml::create(i32, const Value*, Value* results) {
    // Creates a document through AIXMLLink, gives it its "xml" root and then a handle. Scripts get
    // nil if any of these objects is unavailable or no handle can be made.
    ScriptAPIResults out(results);
    AIModelManager* manager = AIModelManager::GetCurrent();
    AIXMLLink* link = AIXMLLink::Get();
    XMLObject* document = manager != nullptr && link != nullptr ? link->NewDocument() : nullptr;
    if (document != nullptr) {
        AddEmptyRoot(document);
    }
    const i32 handle =
        document != nullptr ? manager->CreateHandle(AIModelManager::kHandleXMLDocument, document, true) : -1;
    // Without a handle no script could ever reach the document, so it is given back to the link
    // that made it. The link cannot be null when the document is not.
    if (handle < 0) {
        if (document != nullptr) {
            link->DeleteDocument(document);
        }
        out.Nil();
    } else {
        out.Value(Value::MakeHandle(static_cast<u32>(handle)));
    }
    return out.Done();
}

i32 AIAPI::xml::getRootElement(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getRootElement, argc, arguments);
    ScriptAPIResults out(results);
    const XMLObject* document = DocumentArg(args);
    // Gives nil both for a bad handle and for a document that has no element at its top.
    PutNode(out, document != nullptr ? document->GetDocumentElement() : nullptr);
    return out.Done();
}

i32 AIAPI::xml::empty(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_empty, argc, arguments);
    if (XMLObject* document = DocumentArg(args)) {
        // Handles and template go before Clear frees the nodes. The stored parse error is reset
        // separately, and a fresh "xml" root is added last, so scripts can append to the document
        // at once.
        ForgetContent(document);
        document->Clear();
        document->ResetError();
        AddEmptyRoot(document);
    }
    return 0;
}

i32 AIAPI::xml::toString(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_toString, argc, arguments);
    ScriptAPIResults out(results);
    // Accepts a document or a node in the same argument, so both kind bits go into the mask and
    // the object comes back untyped.
    const u32 kinds =
        ScriptAPI::KindBit(AIModelManager::kHandleXMLDocument) | ScriptAPI::KindBit(AIModelManager::kHandleXMLElement);
    void* object = args.Object(0, kinds);
    String text;
    if (object != nullptr) {
        const AIModelManager* manager = AIModelManager::GetCurrent();
        // The handle is resolved a second time to learn its kind, which decides the cast below.
        // The entry needs no null check because Object has just resolved the same value through
        // the same manager.
        const HandleEntry* entry = manager->ResolveHandle(args.Get(0));
        if ((entry->kind & AIModelManager::kHandleKindMask) == AIModelManager::kHandleXMLDocument) {
            static_cast<const XMLObject*>(object)->ToString(text);
        } else {
            XMLWriteNode(static_cast<const XMLNode*>(object), &XMLWriterSettings::Shared(), text);
        }
    }
    // A bad handle yields an empty string here, not nil.
    out.EngineText(text);
    return out.Done();
}

i32 AIAPI::xml::createFromString(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_createFromString, argc, arguments);
    ScriptAPIResults out(results);
    XMLObject* document = DocumentArg(args);
    // The text is read only once the document is known to be valid. Nil or empty text then returns
    // false and leaves the document and its handles as they were.
    const char* text = document != nullptr ? args.Text(1) : nullptr;
    bool parsed = false;
    if (text != nullptr && text[0] != '\0') {
        // From here on the old content is lost even if the parse fails, so its handles must go
        // first.
        ForgetContent(document);
        parsed = document->Parse(text);
        // Needed for a parse that leaves nothing behind: the script gets false but still has a
        // root element to work with.
        AddEmptyRoot(document);
    }
    out.Boolean(parsed);
    return out.Done();
}

i32 AIAPI::xml::createFromResource(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_createFromResource, argc, arguments);
    ScriptAPIResults out(results);
    XMLObject* document = DocumentArg(args);
    // SafeName rejects names that Resource::IsSafeName refuses, before they can reach the resource
    // factory.
    const char* name = document != nullptr ? args.SafeName(1) : nullptr;
    ResourceFactory* factory = ResourceFactory::GetInstance();
    bool built = false;
    if (name != nullptr && factory != nullptr) {
        // A bare name is looked up in the running model's package.
        const AIModelInstance* running = AIModelInstance::GetRunning();
        // With no model running, the name is resolved against a null model.
        String resourceName;
        AIModel::ResolveResourceName(resourceName, WrappedString(name).Get(),
                                     running != nullptr ? running->GetModel() : nullptr);
        // The type is checked again before the downcast, because the factory hands back a plain
        // Resource pointer.
        Resource* resource = factory->GetResource(XMLTemplate::kType, resourceName);
        // A template loads empty when its file is missing: no such resource.
        XMLTemplate* source = resource != nullptr && resource->GetType() == XMLTemplate::kType
                                  ? static_cast<XMLTemplate*>(resource)
                                  : nullptr;
        if (source != nullptr && !source->GetText().IsEmpty()) {
            // Handles are dropped only once a template with text is in hand, so a missing or empty
            // resource returns false and leaves the old content usable.
            ScriptAPI::ForgetXMLSubtree(document->GetDocumentNode(), false);
            built = document->CreateFromTemplate(resource);
            AddEmptyRoot(document);
        }
        if (resource != nullptr) {
            // Balances GetResource on each path, including a resource of the wrong type or without
            // text. A document that keeps the template needs its own reference.
            resource->Release();
        }
    }
    out.Boolean(built);
    return out.Done();
}

i32 AIAPI::xml::copy(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_copy, argc, arguments);
    XMLObject* document = DocumentArg(args, 0);
    const XMLObject* source = DocumentArg(args, 1);
    // Both handles must resolve before anything is dropped, so a bad source leaves the target
    // document unchanged.
    if (document == nullptr || source == nullptr) {
        return 0;
    }
    ForgetContent(document);
    if (document == source) {
        document->Clear();
        return 0;
    }
    // An error left from an earlier parse says nothing about the copied content, so it is reset
    // before the copy.
    document->ResetError();
    document->CopyFrom(*source);
    return 0;
}

// [SECTION] transfers

i32 AIAPI::xml::send(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_send, argc, arguments);
    ScriptAPIResults out(results);
    XMLObject* document = DocumentArg(args);
    bool sent = false;
    if (document != nullptr) {
        Kernel* kernel = Kernel::GetInstance();
        const String name = TransferName(document);
        Buffer buffer;
        document->WriteToBuffer(buffer);
        // The copy reads the file just created, so it is not attempted when creating the file
        // fails.
        sent =
            kernel->CacheCreateFileFromBuffer(name, &buffer) && kernel->CacheCopyFile(name, TextOrEmpty(args.Text(1)));
    }
    out.Boolean(sent);
    return out.Done();
}

// Starts a transfer into the document's cache file without touching the document. The current
// nodes and their handles stay valid until getReceiveStatus sees the finished file and loads it.
i32 AIAPI::xml::receive(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_receive, argc, arguments);
    ScriptAPIResults out(results);
    XMLObject* document = DocumentArg(args);
    bool started = false;
    if (document != nullptr) {
        Kernel* kernel = Kernel::GetInstance();
        const String name = TransferName(document);
        // A file left by an earlier transfer of this document has the same name and could be
        // mistaken for the new answer, so it is removed first.
        kernel->CacheRemoveFile(name);
        // Status 0 means no outcome yet. Without this reset getReceiveStatus would keep returning
        // the result of the previous receive.
        document->SetReceiveStatus(0);
        Buffer empty;
        // The empty file gives the request an entry to fill. If it cannot be created, no request
        // is made and the script gets false.
        if (kernel->CacheCreateFileFromBuffer(name, &empty)) {
            kernel->CacheAddFile(name, TextOrEmpty(args.Text(1)), TextOrEmpty(args.Text(2)), false);
            started = true;
        }
    }
    out.Boolean(started);
    return out.Done();
}

i32 AIAPI::xml::getSendStatus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getSendStatus, argc, arguments);
    ScriptAPIResults out(results);
    XMLObject* document = DocumentArg(args);
    // A bad handle gives -1; otherwise the cache's own status number is passed on unchanged.
    out.Number(document != nullptr ? Kernel::GetInstance()->CacheGetFileCopyStatus(TransferName(document)) : -1.0f);
    return out.Done();
}

// Does more than report: the call that first finds the file complete also loads it into the
// document. Scripts must therefore keep polling after receive, or the content never arrives.
i32 AIAPI::xml::getReceiveStatus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getReceiveStatus, argc, arguments);
    ScriptAPIResults out(results);
    XMLObject* document = DocumentArg(args);
    if (document == nullptr) {
        out.Number(-1.0f);
        return out.Done();
    }
    // An outcome already recorded, 1 for loaded or -3 for a failed parse, is repeated on later
    // calls. The file has been removed by then, so the cache must not be asked again.
    if (document->GetReceiveStatus() != 0) {
        out.Signed(document->GetReceiveStatus());
        return out.Done();
    }
    Kernel* kernel = Kernel::GetInstance();
    const String name = TransferName(document);
    const float status = kernel->CacheGetFileStatus(name);
    // Only exactly 1 counts as complete. Anything else, such as 0.4, goes to the script as it is
    // and the document stays untouched.
    if (status != 1.0f) {
        out.Number(status);
        return out.Done();
    }
    // The old nodes are about to be replaced by Load, so this is the moment when handles from
    // before the receive stop resolving.
    ForgetContent(document);
    if (document->Load(name.GetText())) {
        document->SetReceiveStatus(1);
    } else {
        // Drops whatever a failed parse left in the tree. The error is read after this, so Clear
        // must not reset it; empty calls ResetError for that purpose.
        document->Clear();
        Log::WarningF(kLogCategoryXMLTransfer, "Parse XML failed : %s",
                      document->HasError() ? document->GetErrorText().GetText() : "unknown error");
        document->SetReceiveStatus(-3);
    }
    // The file is of no use after either outcome, since the recorded status now answers further
    // calls.
    kernel->CacheRemoveFile(name);
    out.Signed(document->GetReceiveStatus());
    return out.Done();
}

// [SECTION] nodes

i32 AIAPI::xml::getElementName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementName, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    if (node != nullptr) {
        out.EngineText(node->GetName());
    } else {
        // Name and value getters return an empty string for a bad handle, whereas functions that
        // return nodes give nil. Scripts cannot tell a bad handle from an empty name by this
        // result.
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::xml::setElementName(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_setElementName, argc, arguments);
    if (XMLNode* node = NodeArg(args)) {
        node->SetName(args.Text(1));
    }
    return 0;
}

i32 AIAPI::xml::getElementValue(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementValue, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    if (node != nullptr) {
        out.EngineText(node->GetValue());
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::xml::setElementValue(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_setElementValue, argc, arguments);
    if (XMLNode* node = NodeArg(args)) {
        node->SetValueText(args.Text(1));
    }
    return 0;
}

i32 AIAPI::xml::getElementParentElement(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementParentElement, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    XMLNode* parent = node != nullptr ? node->GetParent() : nullptr;
    // The parent of a top-level element is the document node, which is not an element. It is
    // hidden from scripts as nil, so a walk upwards ends at the root.
    PutNode(out, parent != nullptr && parent->GetKind() == kXMLNodeElement ? parent : nullptr);
    return out.Done();
}

i32 AIAPI::xml::getElementNextSibling(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementNextSibling, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    // A null name means any sibling; the function below passes a name to the same lookup.
    PutNode(out, node != nullptr ? node->GetNextSibling(nullptr) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::getElementNextSiblingWithName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementNextSiblingWithName, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    // If argument 1 does not read as text, the name is null and this behaves like
    // getElementNextSibling.
    PutNode(out, node != nullptr ? node->GetNextSibling(args.Text(1)) : nullptr);
    return out.Done();
}

// [SECTION] children

i32 AIAPI::xml::getElementChildCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementChildCount, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    out.Unsigned(node != nullptr ? node->GetChildCount() : 0);
    return out.Done();
}

i32 AIAPI::xml::getElementChildAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementChildAt, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    const u32 index = args.Unsigned(1);
    // The index is zero-based and checked against the count first: with three children, 2 is the
    // last valid one and 3 gives nil. Fractions are cut off, so 1.9 selects child 1.
    PutNode(out, node != nullptr && index < node->GetChildCount() ? node->GetChild(index) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::getElementFirstChild(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementFirstChild, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    PutNode(out, node != nullptr && node->GetChildCount() > 0 ? node->GetChild(0) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::getElementFirstChildWithName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementFirstChildWithName, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    PutNode(out, node != nullptr ? node->GetFirstChild(args.Text(1)) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::appendElementChild(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_appendElementChild, argc, arguments);
    ScriptAPIResults out(results);
    XMLNode* node = NodeArg(args);
    // Returns a handle to the new child, so scripts can go on filling it without looking it up.
    PutNode(out, node != nullptr ? node->AddChild(args.Text(1), args.Text(2)) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::insertElementChildAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_insertElementChildAt, argc, arguments);
    ScriptAPIResults out(results);
    XMLNode* node = NodeArg(args);
    XMLNode* child = nullptr;
    // A node that holds a value takes no child through this function; the script gets nil and the
    // tree stays as it was.
    if (node != nullptr && node->GetValue().IsEmpty()) {
        child = PlaceChild(node, args.Unsigned(1), XMLNode::Create(args.Text(2), args.Text(3)));
    }
    PutNode(out, child);
    return out.Done();
}

i32 AIAPI::xml::appendElementChildElement(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_appendElementChildElement, argc, arguments);
    ScriptAPIResults out(results);
    XMLNode* node = NodeArg(args, 0);
    const XMLNode* source = node != nullptr ? NodeArg(args, 1) : nullptr;
    // The source is copied, not moved, so it may belong to another document. The returned handle
    // is for the copy, and handles to the source keep pointing at the source.
    PutNode(out, source != nullptr ? node->AppendChildCopy(source) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::insertElementChildElementAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_insertElementChildElementAt, argc, arguments);
    ScriptAPIResults out(results);
    XMLNode* node = NodeArg(args, 0);
    // The source is argument 2, after the index, unlike in appendElementChildElement, where it is
    // argument 1.
    const XMLNode* source = node != nullptr ? NodeArg(args, 2) : nullptr;
    XMLNode* child = nullptr;
    if (source != nullptr && node->GetValue().IsEmpty()) {
        // PlaceChild takes over the copy and frees it if the parent refuses it, so nothing needs
        // cleaning up here.
        child = PlaceChild(node, args.Unsigned(1), CopyOf(source));
    }
    PutNode(out, child);
    return out.Done();
}

i32 AIAPI::xml::removeElementChildAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_removeElementChildAt, argc, arguments);
    XMLNode* node = NodeArg(args);
    const u32 index = args.Unsigned(1);
    if (node != nullptr && index < node->GetChildCount()) {
        // The child itself is freed along with everything below it, so its own handles must go as
        // well, and before the removal. Later siblings move down one index but keep their handles.
        ScriptAPI::ForgetXMLSubtree(node->GetChild(index), true);
        node->RemoveChildAt(index);
    }
    return 0;
}

i32 AIAPI::xml::removeElementChild(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_removeElementChild, argc, arguments);
    XMLNode* node = NodeArg(args, 0);
    XMLNode* child = node != nullptr ? NodeArg(args, 1) : nullptr;
    // Scripts can pass any node handle, even one from another document. Without this test the
    // handles of a node that stays in its tree would be dropped.
    if (child != nullptr && IsChildOf(node, child)) {
        ScriptAPI::ForgetXMLSubtree(child, true);
        node->RemoveChild(child);
    }
    return 0;
}

// [SECTION] attributes

i32 AIAPI::xml::getElementAttributeCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementAttributeCount, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    out.Unsigned(node != nullptr ? node->GetAttributeCount() : 0);
    return out.Done();
}

i32 AIAPI::xml::getElementAttributeAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementAttributeAt, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    const u32 index = args.Unsigned(1);
    // Follows the rules of getElementChildAt: a zero-based index, and nil when it is out of range.
    PutAttribute(out, node != nullptr && index < node->GetAttributeCount() ? node->GetAttributeAt(index) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::getElementAttributeWithName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getElementAttributeWithName, argc, arguments);
    ScriptAPIResults out(results);
    const XMLNode* node = NodeArg(args);
    PutAttribute(out, node != nullptr ? node->FindAttribute(args.Text(1)) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::appendElementAttribute(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_appendElementAttribute, argc, arguments);
    ScriptAPIResults out(results);
    XMLNode* node = NodeArg(args);
    PutAttribute(out, node != nullptr ? node->AppendAttribute(args.Text(1), args.Text(2)) : nullptr);
    return out.Done();
}

i32 AIAPI::xml::removeElementAttributeAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_removeElementAttributeAt, argc, arguments);
    XMLNode* node = NodeArg(args);
    const u32 index = args.Unsigned(1);
    if (node != nullptr && index < node->GetAttributeCount()) {
        // An attribute has nothing below it, so forgetting handles to this one address is enough.
        // It must happen before the attribute is freed.
        AIModelManager::ForgetHandles(node->GetAttributeAt(index));
        node->RemoveAttributeAt(index);
    }
    return 0;
}

i32 AIAPI::xml::removeElementAttribute(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_removeElementAttribute, argc, arguments);
    XMLNode* node = NodeArg(args, 0);
    XMLAttribute* attribute = node != nullptr ? AttributeArg(args, 1) : nullptr;
    // Removal works by index, so the attribute is searched for by address. One that belongs to
    // another node is never matched, and neither it nor its handles are touched.
    for (u32 i = 0; attribute != nullptr && i < node->GetAttributeCount(); ++i) {
        if (node->GetAttributeAt(i) == attribute) {
            AIModelManager::ForgetHandles(attribute);
            node->RemoveAttributeAt(i);
            // Needed because the attribute is gone and the following ones have moved down; the
            // loop must not go on comparing with a freed address.
            break;
        }
    }
    return 0;
}

i32 AIAPI::xml::getAttributeName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getAttributeName, argc, arguments);
    ScriptAPIResults out(results);
    const XMLAttribute* attribute = AttributeArg(args);
    if (attribute != nullptr) {
        out.EngineText(attribute->name);
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::xml::setAttributeName(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_setAttributeName, argc, arguments);
    if (XMLAttribute* attribute = AttributeArg(args)) {
        // Writes straight into the attribute's field, without a search for another attribute of
        // the same name on the node.
        attribute->name.SetText(args.Text(1));
    }
    return 0;
}

i32 AIAPI::xml::getAttributeValue(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::xml_getAttributeValue, argc, arguments);
    ScriptAPIResults out(results);
    const XMLAttribute* attribute = AttributeArg(args);
    if (attribute != nullptr) {
        out.EngineText(attribute->value);
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::xml::setAttributeValue(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::xml_setAttributeValue, argc, arguments);
    if (XMLAttribute* attribute = AttributeArg(args)) {
        attribute->value.SetText(args.Text(1));
    }
    return 0;
}

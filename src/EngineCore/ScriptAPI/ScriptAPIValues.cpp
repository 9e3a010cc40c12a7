/*
 * Converts values between scripts and the AI item type in both directions, and drops handles whose
 * targets are about to be freed. MakeItem turns a script value into an item and PutItem turns an
 * item into a result, with handles standing for whatever has no plain value. Items own their
 * containers and documents while handles only point at them, so the Forget functions must run
 * while that content can still be read. ClearItem keeps this order for one item, and StoreItem
 * relies on it when it replaces a target. The functions share the handle table of the current
 * model manager.
 */
#include "EngineCore/ScriptAPI/ScriptAPIValues.h"

#include <algorithm>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/HighLevel/XML/XMLWalk.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

namespace {

// Serves both as the early-out test and as the filter of the purge, so the two agree on which
// handles are concerned.
constexpr u32 kNodeKinds =
    ScriptAPI::KindBit(AIModelManager::kHandleXMLElement) | ScriptAPI::KindBit(AIModelManager::kHandleXMLAttribute);

using AddressList = Array<const void*, kMemoryTagAI>;

// The list must be non-empty, since its first element's address is taken, and sorted with the same
// std::less. The pointer is compared as an address and never followed.
bool InSortedList(const void* object, void* context) {
    const AddressList& list = *static_cast<const AddressList*>(context);
    const void* const* begin = &list[0];
    const void* const* end = begin + list.GetCount();
    return std::binary_search(begin, end, object, std::less<const void*>());
}

bool Always(const void*, void*) {
    return true;
}

}  // namespace

// Plain values are finished in the first switch; handles leave it and are resolved, then converted
// by their kind.
bool ScriptAPI::MakeItem(const OVXX::AIVariable& value, AIVariable* item) {
    switch (value.type) {
        case OVXX::AIVariable::kTypeNumber:
            item->SetNumber(value.GetNumber());
            return true;
        case OVXX::AIVariable::kTypeString: {
            WrappedString text(value.ToString());
            item->SetString(text.Get());
            return true;
        }
        case OVXX::AIVariable::kTypeBoolean:
            item->SetBoolean(value.GetBoolean());
            return true;
        case OVXX::AIVariable::kTypeHandle:
            break;
        // Nil lands here and gives an object item with no object, which is not the same as an item
        // of nil type.
        default:
            item->SetObject(nullptr);
            return true;
    }
    const AIModelManager* manager = AIModelManager::GetCurrent();
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    if (entry == nullptr || entry->object == nullptr) {
        return false;
    }
    switch (entry->kind & AIModelManager::kHandleKindMask) {
        case AIModelManager::kHandleObject:
            item->SetObject(static_cast<const Object*>(entry->object));
            return true;
        // The item gets its own copy of the content, so later changes to the script's table do not
        // show in the item.
        case AIModelManager::kHandleTable:
            item->SetTableCopy(*static_cast<const AIVariableArray*>(entry->object));
            return true;
        case AIModelManager::kHandleHashTable:
            item->SetHashTable(*static_cast<const AIVariableHashTable*>(entry->object));
            return true;
        case AIModelManager::kHandleXMLDocument:
            item->SetXML(static_cast<const XMLObject*>(entry->object));
            return true;
        default:
            return false;
    }
}

void ScriptAPI::StoreItem(const OVXX::AIVariable& value, AIVariable* target) {
    AIVariable item;
    if (!MakeItem(value, &item)) {
        return;
    }
    // The old content's handles must go before the assignment releases it. For example, with t[0]
    // holding a table, storing that table's first element into t[0] copies the element, forgets
    // the old table's handles, then overwrites the slot.
    ClearItem(target);
    *target = item;
}

void ScriptAPI::PutItem(ScriptAPIResults& out, const AIVariable& item) {
    switch (item.type) {
        case AIVariable::kTypeNumber:
            out.Number(item.GetNumber());
            break;
        case AIVariable::kTypeString:
            out.Text(item.GetString());
            break;
        case AIVariable::kTypeBoolean:
            out.Boolean(item.GetBoolean());
            break;
        case AIVariable::kTypeTable:
            out.Handle(AIModelManager::kHandleTable, item.table);
            break;
        // An item whose object is gone yields a null pointer here, and Handle then writes nil.
        case AIVariable::kTypeObject:
            out.Handle(AIModelManager::kHandleObject, item.GetObject());
            break;
        case AIVariable::kTypeHashTable:
            out.Handle(AIModelManager::kHandleHashTable, item.hashTable);
            break;
        case AIVariable::kTypeXML:
            out.Handle(AIModelManager::kHandleXMLDocument, item.xml);
            break;
        default:
            out.Nil();
            break;
    }
}

// Recurses through tables and hashtables down to documents. A table holding a hashtable that holds
// a document loses handles at all three levels. With no handles in the table the walk is skipped,
// as there is nothing to drop.
void ScriptAPI::ForgetItem(const AIVariable& item) {
    const AIModelManager* manager = AIModelManager::GetCurrent();
    if (manager == nullptr || manager->GetHandleCount() == 0) {
        return;
    }
    switch (item.type) {
        case AIVariable::kTypeTable:
            if (item.table != nullptr) {
                for (u32 i = 0; i < item.table->GetCount(); ++i) {
                    ForgetItem((*item.table)[i]);
                }
                AIModelManager::ForgetHandles(item.table);
            }
            break;
        case AIVariable::kTypeHashTable:
            if (item.hashTable != nullptr) {
                for (u32 i = 0; i < item.hashTable->GetCount(); ++i) {
                    ForgetItem(item.hashTable->GetValueAt(i));
                }
                AIModelManager::ForgetHandles(item.hashTable);
            }
            break;
        case AIVariable::kTypeXML:
            ForgetXMLDocument(item.xml);
            break;
        default:
            break;
    }
}

void ScriptAPI::ForgetXMLSubtree(const XMLNode* node, bool withSelf) {
    const AIModelManager* manager = AIModelManager::GetCurrent();
    if (node == nullptr || manager == nullptr || !manager->HasHandlesOfKinds(kNodeKinds)) {
        return;
    }
    // Handle entries may point at nodes freed elsewhere, so they are never
    // followed: the subtree's addresses are listed, sorted and looked up.
    AddressList addresses;
    bool listed = true;
    XMLWalk(
        node,
        [&](const XMLNode* at, u32 depth) {
            // Depth 0 is the start node. Its attributes are listed even when withSelf is false: a
            // node with one attribute and two children of one attribute each gives 5 addresses, or
            // 6 with withSelf.
            if (depth > 0 || withSelf) {
                listed = listed && addresses.Add(at) >= 0;
            }
            for (u32 i = 0; listed && i < at->GetAttributeCount(); ++i) {
                listed = addresses.Add(at->GetAttributeAt(i)) >= 0;
            }
            return listed ? kXMLWalkDescend : kXMLWalkStop;
        },
        [](const XMLNode*, u32) {});
    // A partial list would leave handles to freed nodes resolving. Dropping all of them also costs
    // scripts their handles into other documents, but leaves none dangling.
    if (!listed) {
        // Out of memory: every node and attribute handle goes.
        AIModelManager::ForgetHandlesWhere(kNodeKinds, &Always, nullptr);
        return;
    }
    if (addresses.GetCount() == 0) {
        return;
    }
    // InSortedList does a binary search, so the sort has to come before the purge.
    const void** begin = &addresses[0];
    std::sort(begin, begin + addresses.GetCount(), std::less<const void*>());
    AIModelManager::ForgetHandlesWhere(kNodeKinds, &InSortedList, &addresses);
}

void ScriptAPI::ForgetXMLDocument(const XMLObject* document) {
    if (document == nullptr) {
        return;
    }
    // The subtree is listed through the document, so this runs while the document still exists.
    // The document node itself is left out; handles to the document are dropped by the next call.
    ForgetXMLSubtree(document->GetDocumentNode(), false);
    AIModelManager::ForgetHandles(document);
}

// Setting the type first would lose the pointers that ForgetItem follows.
void ScriptAPI::ClearItem(AIVariable* item) {
    ForgetItem(*item);
    item->SetType(AIVariable::kTypeNil);
}

#pragma once

// How script values become table and hashtable items, and items become
// script results again; shared by the table, hashtable, string and xml
// families. Also what makes handles to freed containers, documents, nodes
// and attributes stop resolving.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

class XMLNode;
class XMLObject;

namespace ScriptAPI {

// Fills item (nil on entry) from the script value: numbers, texts and
// booleans as they are, an object handle as an object reference, nil as
// "no object", tables, hashtables and documents as deep copies. False, item
// left nil, for handles of other kinds or that do not resolve.
bool MakeItem(const OVXX::AIVariable& value, AIVariable* item);

// Replaces target with a new item made from value; target unchanged when
// MakeItem refuses the value. The new item is made before the old one is
// freed, so a value naming the target's own content copies it as it was.
void StoreItem(const OVXX::AIVariable& value, AIVariable* target);

// The item as a script value: containers as handles that do not own them,
// objects as handles while they exist.
void PutItem(ScriptAPIResults& out, const AIVariable& item);

// Handles to the containers the item owns (nested ones too) stop
// resolving.
void ForgetItem(const AIVariable& item);

// ForgetItem, then the item becomes nil.
void ClearItem(AIVariable* item);

// Handles to the nodes of the subtree (the node itself too when withSelf)
// and to their attributes stop resolving; called before they are freed.
void ForgetXMLSubtree(const XMLNode* node, bool withSelf);
// Handles to the document and to everything in it stop resolving.
void ForgetXMLDocument(const XMLObject* document);

// A new empty container owned by a new handle of that kind, as the result;
// nil without a model manager or when the handle table cannot grow.
template <typename Container>
void PutNewContainer(ScriptAPIResults& out, u32 handleKind) {
    AIModelManager* manager = AIModelManager::GetCurrent();
    Container* container = manager != nullptr ? MEM_NEW(kMemoryTagAI, Container) : nullptr;
    const i32 handle = container != nullptr ? manager->CreateHandle(handleKind, container, true) : -1;
    if (handle < 0) {
        MEM_DELETE(container);
        out.Nil();
    } else {
        out.Value(OVXX::AIVariable::MakeHandle(static_cast<u32>(handle)));
    }
}

}  // namespace ScriptAPI

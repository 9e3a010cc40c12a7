/*
 * Converts values between the scripts' OVXX::AIVariable and the engine's AIVariable. On the way
 * in, MakeItem resolves a handle through the current AIModelManager; on the way out, PutItem
 * passes tables, objects, hash tables and XML to ScriptAPIResults with their handle kind.
 * Replacing a stored value goes through ClearItem, which has ForgetItem drop the handles to the
 * old contents before the type is reset.
 */
#include "EngineCore/HighLevel/AI/API/ScriptAPIValues.h"

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/API/ScriptAPIArguments.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

// Returns false, with item untouched, when a handle does not resolve, its entry has a null object
// or its kind is not handled below.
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
            // Only handles leave this switch; the other cases return inside it.
            break;
        // Nil and any unlisted type count as success and are stored through a null object.
        default:
            item->SetObject(nullptr);
            return true;
    }
    const AIModelManager* manager = AIModelManager::GetCurrent();
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    if (entry == nullptr || entry->object == nullptr) {
        return false;
    }
    // The entry's object pointer is untyped, so the masked kind alone decides which cast is valid.
    switch (entry->kind & AIModelManager::kHandleKindMask) {
        case AIModelManager::kHandleObject:
            item->SetObject(static_cast<const Object*>(entry->object));
            return true;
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
    // Built in a local first, so a failed conversion leaves the target as it was. A handle to the
    // target's own table also still resolves here, because its handles are forgotten only
    // afterwards.
    if (!MakeItem(value, &item)) {
        return;
    }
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

// Walks containers depth first, so nested contents are forgotten before the container itself: for
// a table holding a hash table of XML values, the order is XML, hash table, table. Object items
// fall to the default case and keep their handles.
void ScriptAPI::ForgetItem(const AIVariable& item) {
    const AIModelManager* manager = AIModelManager::GetCurrent();
    // Without a manager or any handle there is nothing to forget, which saves walking large
    // tables.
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
            AIModelManager::ForgetHandles(item.xml);
            break;
        default:
            break;
    }
}

void ScriptAPI::ClearItem(AIVariable* item) {
    // Must come first: it reads the type and container pointers of the value that SetType then
    // replaces.
    ForgetItem(*item);
    item->SetType(AIVariable::kTypeNil);
}

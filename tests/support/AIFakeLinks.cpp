/*
 * Answers the script runtime's questions from records kept in memory. A pointer handed out as an
 * Object or XMLObject is really the address of a Record or a Document, and Of casts it back before
 * use, so such pointers are good for these fakes and nothing else. Queries about managers, queues
 * and users go on to the Game and GamePlayer passed in. Records live as long as the link that
 * holds them, while a document lives until DeleteDocument and is counted until then.
 */
#include "support/AIFakeLinks.h"

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"

Object* FakeAIGameLink::AddObject(u32 id, u32 sceneId) {
    mObjects.push_back(std::make_unique<Record>(Record{id, sceneId, false}));
    // Each record has its own allocation, so this pointer stays valid when the vector grows.
    return reinterpret_cast<Object*>(mObjects.back().get());
}

void FakeAIGameLink::SetDying(Object* object, bool dying) {
    reinterpret_cast<Record*>(object)->dying = dying;
}

Object* FakeAIGameLink::FindObject(u32 objectId, u32 sceneId) {
    // Both ids have to match. With duplicates the record added first wins, and a dying one is
    // still found.
    for (const auto& record : mObjects) {
        if (record->id == objectId && record->sceneId == sceneId) {
            return reinterpret_cast<Object*>(record.get());
        }
    }
    return nullptr;
}

u32 FakeAIGameLink::GetObjectID(const Object* object) {
    return Of(object)->id;
}

u32 FakeAIGameLink::GetObjectSceneID(const Object* object) {
    return Of(object)->sceneId;
}

AIGameLink::ObjectIDs FakeAIGameLink::GetObjectIDs(const Object* object) {
    return {Of(object)->sceneId, Of(object)->id};
}

bool FakeAIGameLink::IsObjectBeingDestroyed(const Object* object) {
    return Of(object)->dying;
}

AIModelManager* FakeAIGameLink::GetModelManager(Game* game) {
    return game->GetAIModelManager();
}

AIMessageQueue* FakeAIGameLink::GetMessageQueue(Game* game) {
    return game->GetAIMessageQueue();
}

GamePlayer* FakeAIGameLink::FindUser(Game* game, u32 userId) {
    return game->GetPlayer(userId);
}

u32 FakeAIGameLink::GetUserID(const GamePlayer* user) {
    return user->id;
}

AIController* FakeAIGameLink::GetUserAIController(const GamePlayer* user) {
    return user->GetAIController();
}

std::string FakeAIXMLLink::TextOf(const XMLObject* document) {
    return document != nullptr ? Of(document)->text : std::string();
}

XMLObject* FakeAIXMLLink::NewDocument() {
    ++mLive;
    return reinterpret_cast<XMLObject*>(new Document());
}

void FakeAIXMLLink::DeleteDocument(XMLObject* document) {
    --mLive;
    delete Of(document);
}

void FakeAIXMLLink::CopyDocument(XMLObject* to, const XMLObject* from) {
    *Of(to) = *Of(from);
}

bool FakeAIXMLLink::GetTemplateName(const XMLObject* document, String* name) {
    if (Of(document)->templateName.empty()) {
        // The document came from text or is blank; the caller's name stays untouched.
        return false;
    }
    name->SetText(Of(document)->templateName.c_str());
    return true;
}

bool FakeAIXMLLink::ToText(const XMLObject* document, String* text) {
    text->SetText(Of(document)->text.c_str());
    return true;
}

bool FakeAIXMLLink::Parse(XMLObject* document, const char* text) {
    *Of(document) = Document{text, ""};
    return true;
}

bool FakeAIXMLLink::CreateFromTemplate(XMLObject* document, const String& name) {
    const std::string wanted = name.GetText();
    // Searching back from position 0 tests the prefix alone: "missingDoor" fails and leaves the
    // document blank, "doormissing" succeeds.
    if (wanted.rfind("missing", 0) == 0) {
        *Of(document) = Document{};
        return false;
    }
    *Of(document) = Document{"<template name=\"" + wanted + "\"/>", wanted};
    return true;
}

void FakeAIXMLLink::AddElementIfEmpty(XMLObject* document, const char* name) {
    if (Of(document)->text.empty()) {
        Of(document)->text = std::string("<") + name + "/>";
    }
}

#pragma once

// Fakes of the script runtime's links to the world and to XML documents.
// Objects and documents are test records behind the opaque pointers.

#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AILinks.h"

class FakeAIGameLink : public AIGameLink {
public:
    Object* AddObject(u32 id, u32 sceneId);
    void SetDying(Object* object, bool dying);

    Object* FindObject(u32 objectId, u32 sceneId) override;
    u32 GetObjectID(const Object* object) override;
    u32 GetObjectSceneID(const Object* object) override;
    ObjectIDs GetObjectIDs(const Object* object) override;
    bool IsObjectBeingDestroyed(const Object* object) override;
    // The manager a Game owns.
    AIModelManager* GetModelManager(Game* game) override;
    // The queue and the users a Game owns.
    AIMessageQueue* GetMessageQueue(Game* game) override;
    GamePlayer* FindUser(Game* game, u32 userId) override;
    u32 GetUserID(const GamePlayer* user) override;
    AIController* GetUserAIController(const GamePlayer* user) override;

private:
    struct Record {
        u32 id;
        u32 sceneId;
        bool dying;
    };
    static const Record* Of(const Object* object) { return reinterpret_cast<const Record*>(object); }
    std::vector<std::unique_ptr<Record>> mObjects;
};

// A document is its XML text, or the name of the template it came from.
// Templates exist for every name that does not start with "missing".
class FakeAIXMLLink : public AIXMLLink {
public:
    int LiveDocuments() const { return mLive; }
    // Test access to a document's contents.
    static std::string TextOf(const XMLObject* document);

    XMLObject* NewDocument() override;
    void DeleteDocument(XMLObject* document) override;
    void CopyDocument(XMLObject* to, const XMLObject* from) override;
    bool GetTemplateName(const XMLObject* document, String* name) override;
    bool ToText(const XMLObject* document, String* text) override;
    bool Parse(XMLObject* document, const char* text) override;
    bool CreateFromTemplate(XMLObject* document, const String& name) override;
    // An empty text becomes "<name/>".
    void AddElementIfEmpty(XMLObject* document, const char* name) override;

private:
    struct Document {
        std::string text;
        std::string templateName;
    };
    static Document* Of(XMLObject* document) { return reinterpret_cast<Document*>(document); }
    static const Document* Of(const XMLObject* document) { return reinterpret_cast<const Document*>(document); }
    int mLive = 0;
};

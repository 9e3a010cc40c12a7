#pragma once

// Links from the script runtime to the world and the XML documents, which
// live in layers that include the runtime and not the other way round. The
// game and the XML subsystem install their implementations; with none
// installed, objects never resolve and xml values stay without a document.

#include "EngineCore/LowLevel/Core/Text/String.h"

class AIController;
class AIMessageQueue;
class AIModelManager;
class Game;
class GamePlayer;
class Object;
class XMLObject;

// The kernel's current game and the object fields the runtime reads.
class AIGameLink {
public:
    virtual ~AIGameLink() = default;

    // The current game's object: sceneId 0 searches the objects in no
    // scene, any other id the loaded scene with that id. Null without a
    // current game or when nothing matches.
    virtual Object* FindObject(u32 objectId, u32 sceneId) = 0;
    virtual u32 GetObjectID(const Object* object) = 0;
    // 0 when the object is in no scene.
    virtual u32 GetObjectSceneID(const Object* object) = 0;
    // The third flags word's "being destroyed" bit.
    virtual bool IsObjectBeingDestroyed(const Object* object) = 0;
    // The game's AI model manager, or null when it has none.
    virtual AIModelManager* GetModelManager(Game* game) = 0;

    // Message delivery. A link that does not know answers null or 0.
    // The game's message queue.
    virtual AIMessageQueue* GetMessageQueue(Game* game) {
        (void)game;
        return nullptr;
    }
    // One of the game's engine options; false when the link cannot tell.
    virtual bool GetGameOption(const Game* game, u32 option, u32* value) {
        (void)game;
        (void)option;
        (void)value;
        return false;
    }
    // The game's user of that id.
    virtual GamePlayer* FindUser(Game* game, u32 userId) {
        (void)game;
        (void)userId;
        return nullptr;
    }
    // The user's id and its AI controller (null when it has none).
    virtual u32 GetUserID(const GamePlayer* user) {
        (void)user;
        return 0;
    }
    virtual AIController* GetUserAIController(const GamePlayer* user) {
        (void)user;
        return nullptr;
    }
    // The user's own object and its default camera object, or null.
    virtual Object* GetUserObject(const GamePlayer* user) {
        (void)user;
        return nullptr;
    }
    virtual Object* GetUserCamera(const GamePlayer* user) {
        (void)user;
        return nullptr;
    }
    // The camera the user looks through when it overrides the default one.
    virtual Object* GetUserActiveCamera(const GamePlayer* user) {
        (void)user;
        return nullptr;
    }
    // The object's update flags (0x1 active), its controller flags (0x40 AI
    // controller, 0x8000 receives AI messages while inactive) and its AI
    // controller.
    virtual u32 GetObjectUpdateFlags(const Object* object) {
        (void)object;
        return 0;
    }
    virtual u32 GetObjectControllerFlags(const Object* object) {
        (void)object;
        return 0;
    }
    virtual AIController* GetObjectAIController(const Object* object) {
        (void)object;
        return nullptr;
    }

    // The object's ids (scene and object) in one call; links may answer it
    // directly. By default it asks GetObjectSceneID and GetObjectID.
    struct ObjectIDs {
        u32 sceneId;
        u32 objectId;
    };
    virtual ObjectIDs GetObjectIDs(const Object* object) { return {GetObjectSceneID(object), GetObjectID(object)}; }
    // What message delivery reads of an object, in one call. By default it
    // asks the three functions above.
    struct ObjectReceiver {
        u32 updateFlags;
        u32 controllerFlags;
        AIController* controller;
    };
    virtual ObjectReceiver GetObjectReceiver(const Object* object) {
        return {GetObjectUpdateFlags(object), GetObjectControllerFlags(object), GetObjectAIController(object)};
    }

    static void Set(AIGameLink* link) { sLink = link; }
    static AIGameLink* Get() { return sLink; }

private:
    static inline AIGameLink* sLink = nullptr;
};

// XML documents and templates (resource type 6).
class AIXMLLink {
public:
    virtual ~AIXMLLink() = default;

    // An empty document without template, or null.
    virtual XMLObject* NewDocument() = 0;
    virtual void DeleteDocument(XMLObject* document) = 0;
    // Made from the template of from when it has one, else a deep copy of
    // its tree.
    virtual void CopyDocument(XMLObject* to, const XMLObject* from) = 0;
    // The resource name of the template the document was made from; false
    // when it has none.
    virtual bool GetTemplateName(const XMLObject* document, String* name) = 0;
    // The document as XML text; false when it cannot be written.
    virtual bool ToText(const XMLObject* document, String* text) = 0;
    // Clears and parses; a parse error leaves the document empty.
    virtual bool Parse(XMLObject* document, const char* text) = 0;
    // Loads the named template and builds the document from it; the
    // document keeps its own reference. False (document empty) when the
    // template cannot be loaded.
    virtual bool CreateFromTemplate(XMLObject* document, const String& name) = 0;
    // Adds an element of that name under the root when the document has
    // none.
    virtual void AddElementIfEmpty(XMLObject* document, const char* name) = 0;

    static void Set(AIXMLLink* link);
    static AIXMLLink* Get();
};

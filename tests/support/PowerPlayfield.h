#pragma once

// PowerPlayfield: a FlowModelHost with what the power models meet in a
// game: users 0-2 (player n is user n, for application.getUserAt and
// peltoTools.getPlayer alike), objects by tag ("TowerManager",
// "SceneManager", "Camera_Player1" ...), object aliases that
// peltoResource.createObjectWithAlias makes (with their sub-objects and
// model), fake units (position, resistance table, kind model at index 0),
// a power manager object answering PowerManagerAI.nPlayerId, the session
// bools, body contacts, the debug ray's hit and dt 1/60 s (the average
// frame time answers it too).
//
// Units' and sub-objects' engine behaviour is stood in for at the script
// API: group.getSubObjectAt, scene.getTaggedObject, the dynamics
// collision queries, scene.castRayCollidersEx, object.getAIModelNameAt and
// the CharacterAI / PowerManagerAI variables the powers read.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/FlowModelHost.h"
#include "support/GraphicsDoubles.h"

class Resource;

class PowerPlayfield {
public:
    using Arg = FlowModelHost::Arg;

    struct Vec {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };
    struct Contact {
        Vec position;
        Vec normal;
    };

    PowerPlayfield();
    ~PowerPlayfield();

    FlowModelHost flow;
    GamePlayer* users[3] = {nullptr, nullptr, nullptr};
    // The power manager's object (no model; nPlayerId answered).
    Object* powerManager = nullptr;

    // ---- objects ----
    // A new object; its ID string is the id in 8 hexadecimal digits.
    Object* Make(u32 id);
    static std::string IDString(u32 id);
    void Place(Object* object, float x, float y, float z);
    Vec Position(Object* object);
    void Tag(const std::string& tag, Object* object);
    void SetSubObjects(Object* object, const std::vector<Object*>& children);
    // createObjectWithAlias(scene, alias) calls make(); unknown aliases
    // give nil.
    void DefineAlias(const std::string& alias, std::function<Object*()> make);
    // The objects made for an alias, in order.
    const std::vector<Object*>& Made(const std::string& alias) { return mMade[alias]; }
    // A new object with the model attached (defaults applied).
    Object* MakeWithModel(u32 id, const std::string& model);
    void AttachModel(Object* object, const std::string& model);
    // A new id for objects the test does not name.
    u32 NextId() { return mNextId++; }

    // A fireball object carrying PowerFireballAI: sub-objects sensor,
    // heat-wave plane (unless left out), impact effect and trail.
    struct Fireball {
        Object* ball = nullptr;
        Object* sensor = nullptr;
        Object* plane = nullptr;
        Object* impact = nullptr;
        Object* trail = nullptr;
    };
    Fireball MakeFireball(bool bWithPlane = true);
    // The parts of a fireball MakeFireball made.
    const Fireball& FireballOf(const Object* ball) { return mFireballs[ball]; }

    // ---- units ----
    // A unit with CharacterAI's resistance table (arcanes 0-3) and its kind
    // model at index 0.
    Object* AddUnit(u32 id, Vec position, std::array<float, 4> resist, const std::string& kind = "CharacterWorker");
    void SetPlayerId(float nPlayerId) { mPlayerId = nPlayerId; }

    // ---- physics and rays ----
    // What dynamics.getTimeSinceLastCollision answers (nil when unset).
    void SetTimeSinceCollision(Object* object, float seconds) { mSinceCollision[object] = seconds; }
    void SetContacts(Object* object, const std::vector<Contact>& contacts) { mContacts[object] = contacts; }
    // The next rays hit that object at that point (null: a miss).
    void SetRayHit(Object* object, Vec point) {
        mRayObject = object;
        mRayPoint = point;
    }

    // ---- crush, rain and bolt ----
    // What object.getBoundingBoxMin and Max answer (zeros when unset).
    void SetBoundingBox(Object* object, Vec min, Vec max) { mBoxes[object] = {min, max}; }
    // shape.setMeshOpacity keeps the opacity, clamped to [0, 1], and
    // shape.getMeshOpacity reads it (0 when unset).
    float Opacity(Object* object) const;
    void SetOpacity(Object* object, float opacity) { mOpacity[object] = opacity; }
    // What light.getColor answers.
    void SetLightColor(Object* light, Vec color) { mLightColors[light] = color; }
    // Writes a table variable's items (objects; null for nil).
    void SetObjects(Object* object, const std::string& model, const std::string& variable,
                    const std::vector<Object*>& items);
    // Trace lines that start with one of the prefixes and hold the text.
    std::vector<std::string> Lines(const std::vector<std::string>& prefixes, const std::string& holding) const;

    // ---- firewall and meteor shower ----
    // Asked first by object.getAIVariable (object, model, variable); a
    // true return answers with *result, else the stand-ins answer.
    std::function<bool(Object*, const std::string&, const std::string&, OVXX::AIVariable* result)> answerVariable;

    // ---- session ----
    void SetSessionBool(const std::string& dictionary, const std::string& name, bool value) {
        mSession[dictionary + "/" + name] = value;
    }

    // ---- models on objects ----
    std::string Var(Object* object, const std::string& model, const std::string& variable);
    float Number(Object* object, const std::string& model, const std::string& variable);
    bool SetVar(Object* object, const std::string& model, const std::string& variable, const Arg& value);
    // A hashtable variable's size.
    int HashSize(Object* object, const std::string& model, const std::string& variable);
    // Writes a table variable's items (numbers).
    void SetTable(Object* object, const std::string& model, const std::string& variable,
                  const std::vector<float>& items);
    // A table variable's items, described ("n:1", "o42"...).
    std::vector<std::string> Items(Object* object, const std::string& model, const std::string& variable);
    std::string State(Object* object, const std::string& model);
    // Queued to the object's model, delivered at the next flush.
    void Send(Object* object, const std::string& model, const std::string& handler,
              const std::vector<Arg>& arguments = {});
    // Runs the handler at once (object.sendEventImmediate).
    void SendNow(Object* object, const std::string& model, const std::string& handler,
                 const std::vector<Arg>& arguments = {});
    // Runs body with the object's model instance running.
    void RunAs(Object* object, const std::string& model, const std::function<void()>& body);

    // ---- colliders: the player's ray cast ----
    // Static colliders need the physics library open from before the
    // playfield is made: hold a PhysicsScope first.
    struct PhysicsScope {
        PhysicsScope();
        ~PhysicsScope();
        bool opened = false;
    };
    // A collider in the host's scene (made by the first
    // FlowModelHost::AddSceneObject), found by the host by its id: the
    // triangles in global space, their material's surface byte.
    Object* AddCollider(u32 id, const std::vector<graphics_doubles::Triangle>& triangles, u8 surface);
    // scene.castRayCollidersEx casts through the engine again.
    void UseEngineRayCast();

    // ---- trace and log ----
    // Trace lines that start with one of the prefixes, in order.
    std::vector<std::string> Lines(const std::vector<std::string>& prefixes) const;
    // Log lines of that level since the last ClearLog.
    std::vector<std::string> Log(int level) const;
    void ClearLog();
    std::string O(const Object* object) const;  // "o<id>"
    // The object's handle in the current call (nil for null).
    OVXX::AIVariable Handle(const Object* object);

private:
    Object* ObjectOf(const OVXX::AIVariable& value);
    // Sub-object counts, bounding boxes, mesh opacities and light colours.
    void InstallShapeStandIns();

    u32 mNextId = 0x1000;
    float mPlayerId = 1.0f;
    std::map<std::string, Object*> mTags;
    std::map<const Object*, std::vector<Object*>> mChildren;
    std::map<std::string, std::function<Object*()>> mAliases;
    std::map<std::string, std::vector<Object*>> mMade;
    std::map<const Object*, std::array<float, 4>> mResist;
    std::map<const Object*, std::string> mKind;
    std::map<const Object*, float> mSinceCollision;
    std::map<const Object*, std::vector<Contact>> mContacts;
    std::map<u32, Object*> mById;
    std::map<const Object*, Fireball> mFireballs;
    std::map<std::pair<const Object*, std::string>, AIModelInstance*> mInstances;
    Object* mRayObject = nullptr;
    Vec mRayPoint;
    std::map<std::string, bool> mSession;
    std::vector<std::string> mDictionaries;
    size_t mLogStart = 0;
    std::map<const Object*, std::pair<Vec, Vec>> mBoxes;
    std::map<const Object*, float> mOpacity;
    std::map<const Object*, Vec> mLightColors;
    // Meshes and materials of the colliders.
    std::vector<Resource*> mHeld;
    // Colliders sit in a scene of the host under the id it gave them: they
    // leave it before the host deletes them.
    struct Collider {
        Scene* scene;
        Object* object;
        u32 sceneId;
    };
    std::vector<Collider> mColliders;
};

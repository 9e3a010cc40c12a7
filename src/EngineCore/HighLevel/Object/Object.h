#pragma once

// Object: the engine's scene object. This first form holds what the script
// runtime and its helpers read: the three flag words, the parent link, the
// group attribute with its children and the embedded transform node.
//
// Flag words:
//   attribute kinds  0x2 group attribute present
//   state            0x1 visible, 0x20 has a parent, 0x1000 not drawn in
//                    reflections, 0x2000 not drawn in refractions
//   update           0x1 active, 0x2 waiting for destruction, 0x4 bounding
//                    volumes out of date

#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIController;
class ObjectGroupAttributes;

class Object {
public:
    enum : u32 { kAttributeGroup = 0x2 };
    enum : u32 {
        kStateVisible = 0x1,
        kStateHasParent = 0x20,
        kStateNoReflection = 0x1000,
        kStateNoRefraction = 0x2000,
    };
    enum : u32 {
        kUpdateActive = 0x1,
        kUpdateBeingDestroyed = 0x2,
        kUpdateBoundsDirty = 0x4,
    };

    // Controller flags word.
    enum : u32 { kControllerAI = 0x40 };

    Object();
    // Detaches the children and leaves the parent's group.
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    u32 GetAttributeKinds() const { return m_attributeKinds; }
    u32 GetStateFlags() const { return m_state; }
    u32 GetUpdateFlags() const { return m_update; }
    void SetStateFlag(u32 flag, bool on) { m_state = on ? (m_state | flag) : (m_state & ~flag); }
    void SetUpdateFlag(u32 flag, bool on) { m_update = on ? (m_update | flag) : (m_update & ~flag); }

    // Valid while the state bit 0x20 is set.
    Object* GetParent() const { return m_parent; }
    // Null without a group attribute.
    ObjectGroupAttributes* GetGroupAttributes() const { return m_group; }
    // Adds the group attribute when absent; false when out of memory.
    bool CreateGroupAttributes();
    void DestroyGroupAttributes();

    u32 GetID() const { return m_id; }
    void SetID(u32 id) { m_id = id; }
    u32 GetControllerFlags() const { return m_controllers; }
    // Null until the first AI model is added.
    AIController* GetAIController() const { return m_aiController; }
    // The object's controller, made on first use; null when out of memory.
    AIController* CreateAIController();
    void DestroyAIController();

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    // Flags the object's bounds for recomputation, and with upward its
    // ancestors, with downward everything grouped below it.
    static void InvalidateHierarchy(Object* object, bool upward, bool downward);
    // Walks the object and its ancestors while they have parents.
    static bool CanBeReflected(const Object* object);
    static bool CanBeRefracted(const Object* object);
    static bool IsVisibleInHierarchy(const Object* object);

private:
    friend class ObjectGroupAttributes;

    // Links or unlinks the parent; the group attribute keeps its list.
    void SetParent(Object* parent, bool keepGlobal);
    // False as soon as an object on the chain lacks every bit of mask.
    static bool ChainHasAllStateBits(const Object* object, u32 mask, bool wanted);

    u32 m_id = 0;
    u32 m_attributeKinds = 0;
    u32 m_controllers = 0;
    AIController* m_aiController = nullptr;
    u32 m_state = 0;
    u32 m_update = kUpdateActive;
    Object* m_parent = nullptr;
    ObjectGroupAttributes* m_group = nullptr;
    Transform m_transform;
};

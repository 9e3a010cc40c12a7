// RendererDebugDraw: resources, primitive queues and primitive draw.
//
//  [SECTION] Lifetime        constructor, resources, destructor
//  [SECTION] Queueing        the Add operations
//  [SECTION] Callbacks       AddCallback, RemoveCallback
//  [SECTION] Drawing         DrawQueues, DrawPrimitive, screen texts, values
//  [SECTION] Headlight       SetHeadlight
//  [SECTION] Object overlay  Renderer::DrawObjectOverlay

#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// Colours here are packed as red, green, blue and opacity from the high byte down, so this is
// opaque black. The low byte is what DrawPrimitive hands to SetOpacity.
constexpr u32 kBlack = 0x000000FF;

// [SECTION] Lifetime

void BuildMesh(GFXMesh* mesh, u32 slot) {
    // The shapes are built at unit size around fixed points, because DrawPrimitive puts the real
    // size into the world matrix. Changing a dimension here changes what a queued radius or length
    // means on screen.
    GFXMeshGenerator& g = GFXMeshGenerator::Get();
    const Vector3 origin = {0.0f, 0.0f, 0.0f};
    const Vector3 unit = {1.0f, 1.0f, 1.0f};
    const Vector3 z = {0.0f, 0.0f, 1.0f};
    switch (slot) {
        case RendererDebugDraw::kMeshBox:
        case RendererDebugDraw::kMeshSolidBox:
            g.BuildBox(mesh->AddSubset(), unit, origin);
            break;
        case RendererDebugDraw::kMeshCamera:
            g.BuildTableModel(mesh);
            break;
        case RendererDebugDraw::kMeshArrow:
            g.BuildCylinder(mesh->AddSubset(), 0.05f, 0.7f, z, origin, 8, 2, 1, 1);
            // The cone sits at z 0.7, where the 0.7 long shaft ends. The shaft is subset 0 and the
            // head subset 1, so drawing the whole arrow takes a draw for each.
            g.BuildCone(mesh->AddSubset(), 0.8f, 0.3f, z, {0.0f, 0.0f, 0.7f}, 6, 1, 1);
            break;
        case RendererDebugDraw::kMeshSphere:
            g.BuildSphere(mesh->AddSubset(), origin, 1.0f, 20);
            break;
        case RendererDebugDraw::kMeshScaleHandle:
            g.BuildCylinder(mesh->AddSubset(), 0.05f, 0.8f, z, origin, 8, 2, 1, 1);
            // The box is centred on the far end of the 0.8 long shaft, again as a second subset.
            g.BuildBox(mesh->AddSubset(), {1.5f, 1.5f, 0.15f}, {0.0f, 0.0f, 0.8f});
            break;
        case RendererDebugDraw::kMeshPin:
            g.BuildCylinder(mesh->AddSubset(), 0.005f, 0.8f, z, origin, 8, 2, 1, 1);
            g.BuildSphere(mesh->AddSubset(), {0.0f, 0.0f, 0.8f}, 0.1f, 20);
            break;
        case RendererDebugDraw::kMeshCircle:
            g.BuildCircle(mesh->AddSubset(), 1.0f);
            break;
        case RendererDebugDraw::kMeshAxes:
            g.BuildAxes(mesh->AddSubset());
            break;
        case RendererDebugDraw::kMeshSegment:
            g.BuildUnitLine(mesh->AddSubset());
            break;
        case RendererDebugDraw::kMeshCylinder:
            // Radius 1 and length 1 along +Z let the kCylinder case scale the first two rows by
            // the radius and the third by the length.
            g.BuildCylinder(mesh->AddSubset(), 1.0f, 1.0f, z, origin, 8, 2, 1, 1);
            break;
        case RendererDebugDraw::kMeshCone:
            g.BuildCone(mesh->AddSubset(), 1.0f, 1.0f, z, origin, 6, 1, 1);
            break;
        case RendererDebugDraw::kMeshBracketBox:
            g.BuildBoxCorners(mesh->AddSubset(), unit, origin);
            break;
        default:
            break;
    }
}

// How a fixed material gets its colour: with glow set it goes into the emissive term and diffuse
// is black, so light does not change it; otherwise it goes into diffuse and the shape is shaded.
struct MaterialColor {
    u8 glow;
    u32 color;
};

// By material slot; matBlack is set apart.
constexpr MaterialColor kMaterialColors[RendererDebugDraw::kMaterialCount] = {
    {0, 0x800000FF}, {0, 0x008000FF}, {0, 0x000080FF}, {0, 0x808000FF}, {1, 0x008000FF},
    {1, 0x000080FF}, {1, 0x808000FF}, {1, 0x008080FF}, {1, 0x804000FF}, {1, 0x800080FF},
    {0, 0x404040FF}, {1, 0x404040FF}, {0, 0x000000FF},
};

// Takes the pointer by reference and clears it, so a second call on the same slot does nothing.
template <typename T>
void ReleaseResource(T*& resource) {
    if (resource != nullptr) {
        resource->Release();
        resource = nullptr;
    }
}

Vector3 PointOf(const float* p) {
    return {p[0], p[1], p[2]};
}

void PutPoint(float* p, const Vector3& v) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}

// An object takes precedence over the stored point. The position is read at draw time, so a
// primitive tied to an object follows moves made after it was queued.
Vector3 ObjectOr(Object* object, const float* p) {
    return object != nullptr ? object->GetGlobalPosition() : PointOf(p);
}

// Up for a frame whose +Z runs along direction.
Vector3 UpFor(const Vector3& direction) {
    // The usual up, +Y, is parallel to a vertical direction and would leave the look-at without a
    // sideways axis, so these two cases switch to the Z axis.
    if (Vector3::NearlyEquals(direction, {0.0f, 1.0f, 0.0f})) {
        return {0.0f, 0.0f, 1.0f};
    }
    if (Vector3::NearlyEquals(direction, {0.0f, -1.0f, 0.0f})) {
        return {0.0f, 0.0f, -1.0f};
    }
    return {0.0f, 1.0f, 0.0f};
}

// The limit is on the squared length, so vectors up to about 0.00001 long come back unchanged.
// This keeps a zero vector from being divided by its zero length.
Vector3 UnitOrSame(const Vector3& v) {
    return v.LengthSquared() > 1e-10f ? Vector3::Normalize(v) : v;
}

// A text appender that stops at the buffer's end.
struct BoundedText {
    // Must point to at least kValueTextSize bytes, since Append checks against that constant and
    // not against a size given by the caller.
    char* out;
    u32 length;

    void Append(const char* text) {
        // The extra 1 keeps a byte free for the terminator, so at most kValueTextSize minus 1
        // characters are stored and longer text is cut.
        while (*text != '\0' && length + 1 < RendererDebugDraw::kValueTextSize) {
            out[length++] = *text++;
        }
        out[length] = '\0';
    }
    void AppendFloat(float value) {
        char digits[kFloatTextSize];
        // Two decimals. If the conversion reports no characters, nothing is appended and the text
        // so far stays as it is.
        if (PrintFloatFixed(value, 2, digits, sizeof(digits)) > 0) {
            Append(digits);
        }
    }
};

}  // namespace

RendererDebugDraw::RendererDebugDraw() {
    CreateResources();
}

RendererDebugDraw::~RendererDebugDraw() {
    worldQueue.Free();
    screenQueue.Free();
    textArena.Free();
    ReleaseResources();
    drawnSectors.Free();
    callbacks.Free();
}

// Fills the pointers without releasing what they held, so existing resources have to go through
// ReleaseResources first. Without a factory it returns early, and the drawing code checks for null
// meshes and a null primitive material.
void RendererDebugDraw::CreateResources() {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < kMeshCount; ++slot) {
        meshes[slot] = factory->CreateTemporaryResourceOf<GFXMesh>(GFXMesh::kResourceType);
        // A mesh that could not be created leaves a null slot. Primitives that use it are then
        // skipped by DrawMeshSubset, and the others still draw.
        if (meshes[slot] != nullptr) {
            BuildMesh(meshes[slot], slot);
        }
    }
    for (u32 slot = 0; slot < kMaterialCount; ++slot) {
        materials[slot] = factory->CreateTemporaryResourceOf<GFXMaterial>(GFXMaterial::kResourceType);
    }
    // This material gets no fixed colour, because DrawPrimitive rewrites it for each primitive.
    primitiveMaterial = factory->CreateTemporaryResourceOf<GFXMaterial>(GFXMaterial::kResourceType);
    for (u32 slot = 0; slot < kMaterialCount; ++slot) {
        GFXMaterial* material = materials[slot];
        if (material == nullptr) {
            continue;
        }
        const MaterialColor& c = kMaterialColors[slot];
        // Exactly one of emissive and diffuse receives the slot's colour and the other is black.
        // Slot 0, without glow, gets diffuse 0x800000FF and emissive black.
        material->SetEmissiveColor(c.glow != 0 ? c.color : kBlack);
        material->SetDiffuseColor(c.glow != 0 ? kBlack : c.color);
        material->SetSpecularColor(kBlack);
    }
}

void RendererDebugDraw::ReleaseResources() {
    for (GFXMesh*& mesh : meshes) {
        ReleaseResource(mesh);
    }
    for (GFXMaterial*& material : materials) {
        ReleaseResource(material);
    }
    ReleaseResource(primitiveMaterial);
    // The array owns its vertex buffers, so each is released before the array's own storage is
    // freed.
    for (u32 i = 0; i < layerVertexBuffers.GetCount(); ++i) {
        ReleaseResource(layerVertexBuffers[i]);
    }
    layerVertexBuffers.Free();
}

// [SECTION] Queueing

i32 RendererDebugDraw::Queue(const DebugPrimitive& primitive) {
    // The split relies on the order of the kinds: all from kScreenRect up are screen primitives. A
    // new world kind has to be numbered below it. The returned index counts within the chosen
    // queue, so a world and a screen primitive can have the same one.
    Array<DebugPrimitive>& queue = primitive.kind >= DebugPrimitive::kScreenRect ? screenQueue : worldQueue;
    return queue.Add(primitive);
}

namespace {

DebugPrimitive Make(u32 kind, u32 color) {
    // Zeroing everything matters: null objects mean that the stored points are used, and a kind
    // that leaves part of p unused has zeros there.
    DebugPrimitive p = {};
    p.kind = kind;
    p.color = color;
    return p;
}

// Start goes into p[0] to p[2], end into p[3] to p[5]. The object pointers are stored as they are
// and followed only in DrawPrimitive, so the objects must stay alive until the queues are drawn.
DebugPrimitive MakeSegment(u32 kind, const Vector3& start, const Vector3& end, Object* a, Object* b, u32 color) {
    DebugPrimitive p = Make(kind, color);
    PutPoint(p.p, start);
    PutPoint(p.p + 3, end);
    p.objectA = a;
    p.objectB = b;
    return p;
}

// Centre from p[1], normal from p[4], radius in p[7]; p[0] stays unused. The kCircle case reads
// the same places, so the two must change together.
DebugPrimitive MakeCircle(Object* object, const Vector3& centre, const Vector3& normal, float radius, u32 color) {
    DebugPrimitive p = Make(DebugPrimitive::kCircle, color);
    p.objectA = object;
    PutPoint(p.p + 1, centre);
    PutPoint(p.p + 4, UnitOrSame(normal));
    p.p[7] = radius;
    return p;
}

// The centre starts at p[1] as for a circle, but the radius follows it directly in p[4].
DebugPrimitive MakeSphere(Object* object, const Vector3& centre, float radius, u32 color) {
    DebugPrimitive p = Make(DebugPrimitive::kSphere, color);
    p.objectA = object;
    PutPoint(p.p + 1, centre);
    p.p[4] = radius;
    return p;
}

DebugPrimitive MakeCylinder(const Vector3& start, const Vector3& end, Object* a, Object* b, float radius, u32 color) {
    DebugPrimitive p = MakeSegment(DebugPrimitive::kCylinder, start, end, a, b, color);
    // The radius is in p[8], beyond the two end points; p[6] and p[7] stay zero.
    p.p[8] = radius;
    return p;
}

DebugPrimitive MakeOrientedBox(u32 kind, const Vector3& centre, const Quaternion& rotation, const Vector3& size,
                               u32 color) {
    DebugPrimitive p = Make(kind, color);
    PutPoint(p.p, centre);
    PutPoint(p.p + 3, size);
    // The quaternion takes p[6] to p[9] in the order x, y, z, w, after centre and size.
    // DrawPrimitive rebuilds it in that order.
    p.p[6] = rotation.x;
    p.p[7] = rotation.y;
    p.p[8] = rotation.z;
    p.p[9] = rotation.w;
    return p;
}

// The position starts at index at, followed by the half height, which leaves the entries below for
// the value to be shown. A three-part vector uses p[0] to p[2], so at is 3. DrawPrimitive picks
// the same start by kind.
DebugPrimitive MakeScreen(u32 kind, const Vector2& position, u32 at, float halfHeight, u32 color) {
    DebugPrimitive p = Make(kind, color);
    p.p[at] = position.x;
    p.p[at + 1] = position.y;
    p.p[at + 2] = halfHeight;
    return p;
}

constexpr Vector3 kOrigin = {0.0f, 0.0f, 0.0f};

}  // namespace

i32 RendererDebugDraw::AddLine(const Vector3& start, const Vector3& end, u32 color) {
    return Queue(MakeSegment(DebugPrimitive::kLine, start, end, nullptr, nullptr, color));
}

i32 RendererDebugDraw::AddLineFromObject(Object* startObject, const Vector3& end, u32 color) {
    // The origin is only a filler for the end that has an object. If that object is null, the line
    // really does start at the world origin.
    return Queue(MakeSegment(DebugPrimitive::kLine, kOrigin, end, startObject, nullptr, color));
}

i32 RendererDebugDraw::AddLineToObject(const Vector3& start, Object* endObject, u32 color) {
    return Queue(MakeSegment(DebugPrimitive::kLine, start, kOrigin, nullptr, endObject, color));
}

i32 RendererDebugDraw::AddLineBetweenObjects(Object* startObject, Object* endObject, u32 color) {
    return Queue(MakeSegment(DebugPrimitive::kLine, kOrigin, kOrigin, startObject, endObject, color));
}

i32 RendererDebugDraw::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, u32 color) {
    // The three corners fill p[0] to p[8], three floats each.
    DebugPrimitive p = Make(DebugPrimitive::kTriangle, color);
    PutPoint(p.p, a);
    PutPoint(p.p + 3, b);
    PutPoint(p.p + 6, c);
    return Queue(p);
}

i32 RendererDebugDraw::AddCircle(const Vector3& centre, const Vector3& normal, float radius, u32 color) {
    return Queue(MakeCircle(nullptr, centre, normal, radius, color));
}

i32 RendererDebugDraw::AddCircleAtObject(Object* object, const Vector3& normal, float radius, u32 color) {
    return Queue(MakeCircle(object, kOrigin, normal, radius, color));
}

i32 RendererDebugDraw::AddSphere(const Vector3& centre, float radius, u32 color) {
    return Queue(MakeSphere(nullptr, centre, radius, color));
}

i32 RendererDebugDraw::AddSphereAtObject(Object* object, float radius, u32 color) {
    return Queue(MakeSphere(object, kOrigin, radius, color));
}

i32 RendererDebugDraw::AddCylinder(const Vector3& start, const Vector3& end, float radius, u32 color) {
    return Queue(MakeCylinder(start, end, nullptr, nullptr, radius, color));
}

i32 RendererDebugDraw::AddCylinderFromObject(Object* startObject, const Vector3& end, float radius, u32 color) {
    return Queue(MakeCylinder(kOrigin, end, startObject, nullptr, radius, color));
}

i32 RendererDebugDraw::AddCylinderToObject(const Vector3& start, Object* endObject, float radius, u32 color) {
    return Queue(MakeCylinder(start, kOrigin, nullptr, endObject, radius, color));
}

i32 RendererDebugDraw::AddCylinderBetweenObjects(Object* startObject, Object* endObject, float radius, u32 color) {
    return Queue(MakeCylinder(kOrigin, kOrigin, startObject, endObject, radius, color));
}

i32 RendererDebugDraw::AddOrientedBox(const Vector3& centre, const Quaternion& rotation, const Vector3& size,
                                      u32 color) {
    return Queue(MakeOrientedBox(DebugPrimitive::kOrientedBox, centre, rotation, size, color));
}

i32 RendererDebugDraw::AddOrientedBracketBox(const Vector3& centre, const Quaternion& rotation, const Vector3& size,
                                             u32 color) {
    return Queue(MakeOrientedBox(DebugPrimitive::kOrientedBracketBox, centre, rotation, size, color));
}

i32 RendererDebugDraw::AddBox(const Vector3& cornerA, const Vector3& cornerB, u32 color) {
    // A box between two corners reuses the segment layout, with cornerA as the start and cornerB
    // as the end.
    return Queue(MakeSegment(DebugPrimitive::kBox, cornerA, cornerB, nullptr, nullptr, color));
}

i32 RendererDebugDraw::AddBracketBox(const Vector3& cornerA, const Vector3& cornerB, u32 color) {
    return Queue(MakeSegment(DebugPrimitive::kBracketBox, cornerA, cornerB, nullptr, nullptr, color));
}

// The corners go in as given, in p[0] to p[3], and become the min and max of the quad when drawn.
i32 RendererDebugDraw::AddScreenRect(const Vector2& corner1, const Vector2& corner2, u32 color) {
    DebugPrimitive p = Make(DebugPrimitive::kScreenRect, color);
    p.p[0] = corner1.x;
    p.p[1] = corner1.y;
    p.p[2] = corner2.x;
    p.p[3] = corner2.y;
    return Queue(p);
}

i32 RendererDebugDraw::AddScreenText(const char* text, const Vector2& position, float halfHeight, u32 color) {
    // A null text is queued as an empty one.
    const char* source = text != nullptr ? text : "";
    // The overlay draws no more than its longest text; the copy keeps that.
    u64 length = std::strlen(source);
    length = length > GFXDevice::kMaxOverlayTextBytes ? GFXDevice::kMaxOverlayTextBytes : length;
    // The text is referred to by its offset and not by a pointer, since the arena may move its
    // storage when it grows. With 10 bytes in use, "abc" gets offset 10 and fills bytes 10 to 13
    // with its terminator.
    const u32 offset = textArena.GetCount();
    // Room is reserved before the primitive is queued, so the character adds below need no check
    // of their own. A failure here leaves both the queue and the arena without a partial entry.
    if (!textArena.Reserve(offset + static_cast<u32>(length) + 1)) {
        return -1;
    }
    DebugPrimitive p = MakeScreen(DebugPrimitive::kScreenText, position, 1, halfHeight, color);
    p.textOffset = offset;
    const i32 index = Queue(p);
    // The characters are added only if the primitive was queued; otherwise the arena would hold
    // text that nothing refers to.
    if (index >= 0) {
        for (u64 i = 0; i < length; ++i) {
            (void)textArena.Add(source[i]);
        }
        (void)textArena.Add('\0');
    }
    return index;
}

i32 RendererDebugDraw::AddScreenFloat(float value, const Vector2& position, float halfHeight, u32 color) {
    DebugPrimitive p = MakeScreen(DebugPrimitive::kScreenFloat, position, 1, halfHeight, color);
    // The value sits in p[0], just below the position that MakeScreen put at p[1].
    p.p[0] = value;
    return Queue(p);
}

i32 RendererDebugDraw::AddScreenInt(i32 value, const Vector2& position, float halfHeight, u32 color) {
    DebugPrimitive p = MakeScreen(DebugPrimitive::kScreenInt, position, 1, halfHeight, color);
    // Kept in its own integer field, because a float cannot hold every 32-bit integer exactly.
    p.intValue = value;
    return Queue(p);
}

// FormatValue and DrawPrimitive treat this kind just like kScreenInt; only the stored kind
// differs.
i32 RendererDebugDraw::AddScreenIntAlt(i32 value, const Vector2& position, float halfHeight, u32 color) {
    DebugPrimitive p = MakeScreen(DebugPrimitive::kScreenIntAlt, position, 1, halfHeight, color);
    p.intValue = value;
    return Queue(p);
}

i32 RendererDebugDraw::AddScreenVector2(const Vector2& value, const Vector2& position, float halfHeight, u32 color) {
    // The two components use p[0] and p[1], so the position moves up to start at p[2].
    DebugPrimitive p = MakeScreen(DebugPrimitive::kScreenVector2, position, 2, halfHeight, color);
    p.p[0] = value.x;
    p.p[1] = value.y;
    return Queue(p);
}

i32 RendererDebugDraw::AddScreenVector3(const Vector3& value, const Vector2& position, float halfHeight, u32 color) {
    DebugPrimitive p = MakeScreen(DebugPrimitive::kScreenVector3, position, 3, halfHeight, color);
    PutPoint(p.p, value);
    return Queue(p);
}

// [SECTION] Callbacks

void RendererDebugDraw::AddCallback(DebugCallbackFunction callback, u32 argument, u8 priority) {
    // Starts as the end of the list, which is the right place when no entry has a lower priority.
    u32 at = callbacks.GetCount();
    for (u32 i = 0; i < callbacks.GetCount(); ++i) {
        // The pair of function and argument identifies an entry. Adding it again changes nothing,
        // not even the priority, if the new one differs.
        if (callbacks[i].callback == callback && callbacks[i].argument == argument) {
            return;
        }
        // Keeps the list in falling priority, with equal ones in the order they were added. Adding
        // priority 5 to 9, 5, 5, 1 sets the place to 3, before the 1. The first match is kept, but
        // the loop runs on to look for a duplicate.
        if (at == callbacks.GetCount() && callbacks[i].priority < priority) {
            at = i;
        }
    }
    (void)callbacks.InsertAt(at, DebugCallback{callback, argument, priority});
}

void RendererDebugDraw::RemoveCallback(DebugCallbackFunction callback, u32 argument) {
    // AddCallback admits a pair once, so stopping at the first match is enough. A pair that is not
    // in the list is ignored.
    for (u32 i = 0; i < callbacks.GetCount(); ++i) {
        if (callbacks[i].callback == callback && callbacks[i].argument == argument) {
            callbacks.RemoveAt(i);
            return;
        }
    }
}

// [SECTION] Drawing

void RendererDebugDraw::DrawQueues() {
    // World primitives are drawn first so that screen rectangles, texts and values land on top of
    // them. Within each queue the order of adding is the order of drawing.
    for (u32 i = 0; i < worldQueue.GetCount(); ++i) {
        DrawPrimitive(worldQueue[i]);
    }
    for (u32 i = 0; i < screenQueue.GetCount(); ++i) {
        DrawPrimitive(screenQueue[i]);
    }
    // The queues are emptied after drawing, so a primitive lasts for one call and has to be added
    // again to stay visible. The text arena is cleared along with them, since queued texts hold
    // offsets into it and need it until the last one is drawn.
    worldQueue.Clear(false);
    screenQueue.Clear(false);
    textArena.Clear(false);
}

void RendererDebugDraw::DrawMeshSubset(GFXMesh* mesh, u32 index, const Matrix44& world) {
    GFXDevice* device = GetDevice();
    // A null mesh or a missing subset skips the draw without an error.
    GFXMeshSubset* subset = mesh != nullptr ? mesh->GetSubset(index) : nullptr;
    if (device == nullptr || subset == nullptr) {
        return;
    }
    device->PrimitiveType = subset->GetPrimitiveType();
    device->SetVertexBuffer(subset->GetVertexBuffer());
    device->SetIndexBuffer(subset->GetIndexBuffer());
    // Drops a second stream left bound by an earlier draw, since these meshes use a single vertex
    // buffer.
    device->ReleaseSecondVertexBuffer();
    device->SetWorldMatrices(world, nullptr);
    // An output takes over the draw call when one is set, but the primitive type, buffers and
    // world matrix are set on the device in both cases.
    if (output != nullptr) {
        output->DrawMesh(mesh, index);
    } else {
        device->DrawBoundGeometry(0, 0, 15, 1.0f, 0, 1.0f);
    }
}

// A false result means that no overlay was started; the callers then draw nothing and skip
// EndOverlay as well.
bool RendererDebugDraw::BeginOverlay() {
    if (output != nullptr) {
        return output->BeginOverlay(false, 1.0f);
    }
    GFXDevice* device = GetDevice();
    return device != nullptr && device->BeginOverlay(false, 1.0f);
}

void RendererDebugDraw::EndOverlay() {
    if (output != nullptr) {
        output->EndOverlay();
        return;
    }
    if (GFXDevice* device = GetDevice()) {
        device->EndOverlay();
    }
}

// Fields not named below stay zero from the empty initialiser. Only the colour varies between
// texts.
GFXDevice::OverlayTextStyle RendererDebugDraw::TextStyle(u32 color) {
    GFXDevice::OverlayTextStyle style = {};
    style.color = color;
    style.textHeight = 1.0f;
    style.lineSpacing = 0.05f;
    style.cursor = 0xFFFF;
    style.cursorColor = 0xFFFFFFFF;
    style.visibleFirst = 0;
    style.visibleEnd = 0xFFFF;
    style.mipMapped = 1;
    return style;
}

// Both min and max point to two floats, x and y. With neither an output nor a device the text is
// dropped.
void RendererDebugDraw::DrawText(const float* min, const float* max, const char* text, u32 color) {
    const GFXDevice::OverlayTextStyle style = TextStyle(color);
    if (output != nullptr) {
        output->DrawText(min, max, text, style);
    } else if (GFXDevice* device = GetDevice()) {
        device->DrawOverlayText(min, max, 0.0f, text, style);
    }
}

// Twice the tangent of the camera's angle, which is the view height at distance 1 if the angle
// runs from the centre to the edge. An angle of 0.7854 gives 2. A null camera or an object without
// camera attributes gives 0, so callers must not divide by it directly.
float RendererDebugDraw::ViewHeight(const Object* camera) {
    const ObjectCameraAttributes* lens =
        camera != nullptr ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                          : nullptr;
    return lens != nullptr ? 2.0f * std::tan(lens->GetFieldOfView()) : 0.0f;
}

// The quad keeps the min and max pointers, not copies of the floats, so the caller's arrays must
// live until the quad has been drawn.
GFXDevice::OverlayQuad RendererDebugDraw::FlatQuad(const float* min, const float* max, u32 color, u8 filterMode) {
    return {min, max, 0.0f, 1, color, 0, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1, 1, filterMode};
}

void RendererDebugDraw::DrawQuad(const GFXDevice::OverlayQuad& quad, float cornerRadius) {
    if (output != nullptr) {
        // A radius of zero or less takes the plain quad path.
        if (cornerRadius > 0.0f) {
            output->DrawRoundedQuad(quad, cornerRadius);
        } else {
            output->DrawQuad(quad);
        }
    } else if (GFXDevice* device = GetDevice()) {
        if (cornerRadius > 0.0f) {
            device->DrawOverlayRoundedQuad(quad, cornerRadius);
        } else {
            device->DrawOverlayQuad(quad);
        }
    }
}

u32 RendererDebugDraw::FormatValue(const DebugPrimitive& primitive, char* out) {
    // The buffer has to hold kValueTextSize bytes. It is terminated at once, so a kind without a
    // value leaves an empty text and returns 0.
    BoundedText text = {out, 0};
    out[0] = '\0';
    switch (primitive.kind) {
        case DebugPrimitive::kScreenFloat:
            text.AppendFloat(primitive.p[0]);
            break;
        case DebugPrimitive::kScreenInt:
        case DebugPrimitive::kScreenIntAlt: {
            char digits[16];
            u32 n = 0;
            const bool negative = primitive.intValue < 0;
            // Negating as unsigned also works for the lowest integer: -2147483648 gives
            // 2147483648, which a signed negation could not represent.
            u32 magnitude = negative ? 0u - static_cast<u32>(primitive.intValue) : static_cast<u32>(primitive.intValue);
            // The digits come out lowest first and are reversed below: 205 is collected as 5, 0,
            // 2. Testing at the end of the loop makes zero print as one digit. Ten digits are the
            // most a 32-bit value needs, so both arrays are large enough.
            do {
                digits[n++] = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            char ordered[17];
            u32 k = 0;
            if (negative) {
                ordered[k++] = '-';
            }
            while (n > 0) {
                ordered[k++] = digits[--n];
            }
            ordered[k] = '\0';
            text.Append(ordered);
            break;
        }
        case DebugPrimitive::kScreenVector2:
        case DebugPrimitive::kScreenVector3: {
            const u32 count = primitive.kind == DebugPrimitive::kScreenVector2 ? 2 : 3;
            // The components are joined by commas in square brackets without spaces, so 1 and 2.5
            // read as [1.00,2.50].
            text.Append("[");
            for (u32 i = 0; i < count; ++i) {
                if (i > 0) {
                    text.Append(",");
                }
                text.AppendFloat(primitive.p[i]);
            }
            text.Append("]");
            break;
        }
        default:
            break;
    }
    return text.length;
}

void RendererDebugDraw::DrawPrimitive(const DebugPrimitive& primitive) {
    GFXDevice* device = GetDevice();
    if (device == nullptr) {
        return;
    }
    // State left by earlier draws is cleared first, so that a primitive drawn after a skinned or
    // lit mesh takes over neither its bones nor its lights.
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;
    device->ClearLightLists();
    device->SetMaterial(primitiveMaterial);
    device->SetColorWrite(true);
    device->SetDepthState(1, 0);
    if (primitiveMaterial != nullptr) {
        // The colour goes only into the emissive term and the others are black, so a primitive
        // shows the same colour whatever the lighting. Its low byte becomes the opacity:
        // 0xFF000080 is red at 128 of 255.
        primitiveMaterial->SetEmissiveColor(primitive.color);
        primitiveMaterial->SetAmbientColor(kBlack);
        primitiveMaterial->SetDiffuseColor(kBlack);
        primitiveMaterial->SetSpecularColor(kBlack);
        primitiveMaterial->SetOpacity(static_cast<u8>(primitive.color & 0xFF));
    }
    device->SetWorldMatrices(Matrix44::Identity(), nullptr);

    const float* p = primitive.p;
    Matrix44 w = Matrix44::Identity();
    switch (primitive.kind) {
        case DebugPrimitive::kLine: {
            const Vector3 start = ObjectOr(primitive.objectA, p);
            const Vector3 end = ObjectOr(primitive.objectB, p + 3);
            // A line without length has nothing to show. The test is exact, so very short lines
            // are still drawn.
            if (start.x == end.x && start.y == end.y && start.z == end.z) {
                break;
            }
            device->SetDepthState(0, 0);
            w.SetRow(3, start);
            // Scales the unit line by the difference on each axis and starts it at the first
            // point. From (1,0,0) to (3,4,0) the scale is (2,4,0).
            Matrix44::ScaleRows(w, end - start);
            DrawMeshSubset(meshes[kMeshSegment], 0, w);
            break;
        }
        case DebugPrimitive::kCircle: {
            const Vector3 centre = ObjectOr(primitive.objectA, p + 1);
            const Vector3 normal = PointOf(p + 4);
            // Looking from the centre along the normal turns the mesh's +Z onto it. UpFor avoids
            // an up vector parallel to the normal.
            Matrix44::SetLookAt(w, centre, centre + normal, UpFor(normal));
            Matrix44::ScaleUniform(w, p[7]);
            DrawMeshSubset(meshes[kMeshCircle], 0, w);
            break;
        }
        case DebugPrimitive::kSphere:
            w.SetRow(3, ObjectOr(primitive.objectA, p + 1));
            Matrix44::ScaleUniform(w, p[4]);
            DrawMeshSubset(meshes[kMeshSphere], 0, w);
            break;
        case DebugPrimitive::kCylinder: {
            const Vector3 start = ObjectOr(primitive.objectA, p);
            const Vector3 end = ObjectOr(primitive.objectB, p + 3);
            // Equal ends give no direction to normalise or to aim along, so the cylinder is
            // skipped before that happens.
            if (start.x == end.x && start.y == end.y && start.z == end.z) {
                break;
            }
            const Vector3 d = Vector3::Normalize(end - start);
            Matrix44::SetLookAt(w, start, end, UpFor(d));
            // The mesh has radius 1 and length 1 along +Z, so the radius goes on the first two
            // rows and the distance between the ends on the third.
            Matrix44::ScaleRows(w, {p[8], p[8], (end - start).Length()});
            DrawMeshSubset(meshes[kMeshCylinder], 0, w);
            break;
        }
        case DebugPrimitive::kOrientedBox:
        case DebugPrimitive::kOrientedBracketBox:
            Matrix44::SetTranslationRotationScale(w, PointOf(p), Quaternion{p[6], p[7], p[8], p[9]}, PointOf(p + 3));
            DrawMeshSubset(meshes[primitive.kind == DebugPrimitive::kOrientedBox ? kMeshSolidBox : kMeshBracketBox], 0,
                           w);
            break;
        case DebugPrimitive::kBox:
        case DebugPrimitive::kBracketBox: {
            const Vector3 a = PointOf(p);
            const Vector3 b = PointOf(p + 3);
            // The unit box is centred on its origin, so the difference of the corners is its scale
            // and their midpoint its position. Corners (0,0,0) and (2,4,6) give scale (2,4,6) at
            // (1,2,3).
            Matrix44::ScaleRows(w, b - a);
            w.SetRow(3, (a + b) * 0.5f);
            DrawMeshSubset(meshes[primitive.kind == DebugPrimitive::kBox ? kMeshSolidBox : kMeshBracketBox], 0, w);
            break;
        }
        case DebugPrimitive::kScreenRect: {
            if (!BeginOverlay()) {
                break;
            }
            const float min[2] = {p[0], p[1]};
            const float max[2] = {p[2], p[3]};
            // The colour is passed in the quad itself; the overlay path does not depend on the
            // material colours set above.
            DrawQuad(FlatQuad(min, max, primitive.color, 4));
            EndOverlay();
            break;
        }
        case DebugPrimitive::kScreenText: {
            if (!BeginOverlay()) {
                break;
            }
            // The pointer into the arena is taken only now, when no more text is being added that
            // could move it. An offset outside the arena falls back to an empty text.
            const char* text =
                primitive.textOffset < textArena.GetCount() ? textArena.GetItems() + primitive.textOffset : "";
            // The shadow is shifted by 3 divided by the viewport size, so its offset in pixels
            // stays the same at any resolution. At 1920 by 1080 that is about 0.0016 in x and
            // -0.0028 in y. It is drawn first so that the text covers it.
            const float dx = 3.0f * Math::SafeInverse(static_cast<float>(device->ViewportWidth));
            const float dy = -3.0f * Math::SafeInverse(static_cast<float>(device->ViewportHeight));
            const float shadowMin[2] = {p[1] - 1.0f + dx, p[2] - p[3] + dy};
            const float shadowMax[2] = {p[1] + 1.0f + dx, p[2] + p[3] + dy};
            DrawText(shadowMin, shadowMax, text, 0x000000C0);
            // The box is 2 units wide and centred on the position, and the half height extends it
            // up and down. Position (0.25, 0.5) with half height 0.1 gives (-0.75, 0.4) to (1.25,
            // 0.6).
            const float min[2] = {p[1] - 1.0f, p[2] - p[3]};
            const float max[2] = {p[1] + 1.0f, p[2] + p[3]};
            DrawText(min, max, text, primitive.color);
            EndOverlay();
            break;
        }
        case DebugPrimitive::kScreenFloat:
        case DebugPrimitive::kScreenInt:
        case DebugPrimitive::kScreenIntAlt:
        case DebugPrimitive::kScreenVector2:
        case DebugPrimitive::kScreenVector3: {
            if (!BeginOverlay()) {
                break;
            }
            char value[kValueTextSize];
            FormatValue(primitive, value);
            // The position's start has to match the index the Add operation gave to MakeScreen: 2
            // and 3 for the vectors, 1 for single values.
            const u32 at = primitive.kind == DebugPrimitive::kScreenVector2   ? 2
                           : primitive.kind == DebugPrimitive::kScreenVector3 ? 3
                                                                              : 1;
            const float min[2] = {p[at] - 1.0f, p[at + 1] - p[at + 2]};
            const float max[2] = {p[at] + 1.0f, p[at + 1] + p[at + 2]};
            DrawText(min, max, value, primitive.color);
            EndOverlay();
            break;
        }
        default:
            break;
    }
    // The material is kept between primitives, so its opacity is put back to full. Every case
    // leaves the switch by break, also the skipped ones, so this runs each time the material was
    // changed.
    if (primitiveMaterial != nullptr) {
        primitiveMaterial->SetOpacity(255);
    }
}

// [SECTION] Headlight

void RendererDebugDraw::SetHeadlight() {
    GFXDevice* device = GetDevice();
    if (scene == nullptr || device == nullptr) {
        return;
    }
    // The headlight replaces all lights set so far. DrawPrimitive clears the lists too, so the
    // light does not outlast the next primitive.
    device->ClearLightLists();
    Object* camera = scene->GetActiveCamera();
    // Without an active camera the world axes are used, which gives the light a fixed direction.
    Vector3 x = {1.0f, 0.0f, 0.0f};
    Vector3 y = {0.0f, 1.0f, 0.0f};
    Vector3 z = {0.0f, 0.0f, 1.0f};
    if (camera != nullptr) {
        const Transform& t = camera->GetTransform();
        t.GetGlobalXAxis(x);
        t.GetGlobalYAxis(y);
        t.GetGlobalZAxis(z);
    }
    // The negated sum of the forward axis and half of the right and up axes. For the default axes
    // the sum is (0.5, 0.5, 1), so the normalised result is about (-0.41, -0.41, -0.82).
    const Vector3 d = UnitOrSame(Vector3{0.0f, 0.0f, 0.0f} - (z + x * 0.5f + y * 0.5f));
    headlight.Type = LightRecord::kTypeDirectional;
    // For a directional light the Position field carries the direction.
    headlight.Position[0] = d.x;
    headlight.Position[1] = d.y;
    headlight.Position[2] = d.z;
    headlight.Color = 0xFFFFFFFF;
    // The device is given the address of a member, which stays valid after this method returns; a
    // local record would not.
    device->AddLight(&headlight);
    device->AmbientColor = kBlack;
}

// [SECTION] Object overlay

bool Renderer::DrawObjectOverlay(Object* cameraObject, Object* object, u32 color, bool outline, bool useVertexColors,
                                 bool lit, bool coarse, bool flag0x20, float depthOffset,
                                 GFXVertexBuffer* colorBuffer) {
    if (device == nullptr || object == nullptr) {
        return true;
    }
    // The matrices are set once, since all subsets of the object share them.
    Transform& transform = object->GetTransform();
    device->SetWorldMatrices(transform.GetGlobalMatrix(), &transform.GetInverseGlobalMatrix());

    float m = 0.0f;
    if (cameraObject != nullptr) {
        const Box& box = object->GetBoundingBox();
        const Vector3 centre = (box.min + box.max) * 0.5f;
        const float d = (centre - cameraObject->GetGlobalPosition()).Length();
        // The size of the object on screen, as the box diagonal over the distance. A diagonal of 2
        // at distance 10 gives 0.2, and a view height of 2 makes m 0.1.
        const float s = d < 1e-6f ? 0.0f : (box.max - box.min).Length() / d;
        m = s * Math::SafeInverse(RendererDebugDraw::ViewHeight(cameraObject));
        // Keeps m between 0 and 1. Large objects get exactly 1, which the culling buffer test
        // below relies on; a value that is not a number fails both comparisons and becomes 0.
        m = m > 1.0f ? 1.0f : (m > 0.0f ? m : 0.0f);
    }
    // Halving caps m at 0.5, so a coarse overlay picks its level of detail by the smaller value
    // and never uses the instance's own culling index buffers.
    if (coarse) {
        m *= 0.5f;
    }

    device->FogEnabled = 0;
    if (passMaterialC != nullptr) {
        // A lit overlay puts the colour into diffuse so that it is shaded; an unlit one puts it
        // into emissive and shows it flat. The opacity is the colour's low byte in both cases.
        passMaterialC->SetEmissiveColor(lit ? 0x000000FF : color);
        passMaterialC->SetDiffuseColor(lit ? color : 0x000000FF);
        passMaterialC->SetAmbientColor(0x808080FF);
        passMaterialC->SetSpecularColor(0x000000FF);
        passMaterialC->SetFlag0x20(flag0x20);
        passMaterialC->SetOpacity(static_cast<u8>(color & 0xFF));
        passMaterialC->SetFlag0x800(useVertexColors);
        passMaterialC->SetFlag0x10000Mode(1);
    }
    device->SetMaterial(passMaterialC);

    ObjectShapeAttributes* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    // Each link may be missing: an object without a shape, instance or mesh draws nothing and the
    // method still returns true.
    GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh != nullptr) {
        for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
            GFXMeshSubset* subset = mesh->GetSubset(i);
            PrepareSubsetSkinning(mesh, instance, subset);
            device->PrimitiveType = subset->GetPrimitiveType();
            device->SetVertexBuffer(subset->GetVertexBuffer());
            GFXIndexBuffer* own = instance->GetSubsetCullingIndexBuffer(i);
            // The instance's own culled indices are used only at full detail. At a lower m the
            // index buffer comes from the subset's level of detail.
            const bool useOwn = m == 1.0f && (instance->GetFlags() & GFXMeshInstance::kFlagCullingBuffers) != 0 && own != nullptr;
            device->SetIndexBuffer(useOwn ? own : subset->GetLODIndexBuffer(m));
            GFXVertexBuffer* second = nullptr;
            if (useVertexColors) {
                // A buffer passed by the caller takes precedence over the instance's own colours
                // and is used for every subset. If neither is present the colour stream is set to
                // null.
                if (colorBuffer != nullptr) {
                    second = colorBuffer;
                } else if ((instance->GetFlags() & GFXMeshInstance::kFlagVertexColors) != 0) {
                    second = instance->GetSubsetVertexColors(i);
                }
            }
            device->SetColorStream(second);
            // Cleared so that tangents or lightmap coordinates bound for an earlier draw are not
            // read with this subset's vertices.
            device->SetTangentStream(nullptr);
            device->SetLightmapStream(nullptr);
            // The instance's opacity is brought from 0 to 255 down to 0 to 1, so 128 becomes about
            // 0.5. It is passed alongside the opacity already set on the material.
            device->DrawBoundGeometry(outline ? 1 : 0, 0, 15, static_cast<float>(instance->GetOpacity()) / 255.0f,
                                      depthOffset, 1.0f);
        }
        instance->ResetClock();
    }
    if (passMaterialC != nullptr) {
        // The pass material is kept after this call, so the vertex colour flag is taken off again
        // for the next user.
        passMaterialC->SetFlag0x800(false);
    }
    return true;
}

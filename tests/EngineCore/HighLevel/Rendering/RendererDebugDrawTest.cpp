// Debug drawing's resources, primitive queues and primitive draw, seen
// through a recorder installed as its output, on a kernel in run mode 0.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "DebugDrawHostFixture.h"
#include "support/DebugDrawRecorder.h"
#include "support/GLRecorder.h"
#include "support/SceneEditHost.h"

namespace {

using RD = RendererDebugDraw;
using P = DebugPrimitive;

// Every test goes through the same path: queue primitives on debug, run a draw pass, then read
// what the recorder logged. Nothing is checked against real pixels.
class DebugDraw : public DebugDrawHostTest {
protected:
    // Draws the queues and answers the mesh draws.
    std::vector<DebugDrawRecorder::Call> Drawn() {
        // Clearing first limits the answer to this pass. The pass also empties the queues, so a
        // second call in the same test sees only primitives added since the first.
        recorder->calls.clear();
        debug->DrawQueues();
        return recorder->Of('M');
    }
};

// Compares with a tolerance because the expected matrix may be built by a different order of float
// operations. Elements 12 to 14 are the translation row, so a failing index tells position from
// scale or rotation.
void ExpectMatrix(const Matrix44& expected, const Matrix44& actual, const char* what) {
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected.m[i], actual.m[i], 1e-5f) << what << " element " << i;
    }
}

TEST_F(DebugDraw, RunModeZeroOwnsTheMeshesAndMaterialsOfTheTables) {
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->renderer, renderer);
    struct MeshRow {
        u32 slot;
        u32 subsets;
        u32 primitive;  // of subset 0
    };
    const MeshRow meshes[] = {
        {RD::kMeshBox, 1, GFXMeshSubset::kPrimitiveTriangleList},
        {RD::kMeshArrow, 2, GFXMeshSubset::kPrimitiveTriangleList},
        {RD::kMeshSphere, 1, GFXMeshSubset::kPrimitiveTriangleList},
        {RD::kMeshScaleHandle, 2, GFXMeshSubset::kPrimitiveTriangleList},
        {RD::kMeshPin, 2, GFXMeshSubset::kPrimitiveTriangleList},
        {RD::kMeshCircle, 1, GFXMeshSubset::kPrimitiveLineStrip},
        {RD::kMeshAxes, 1, GFXMeshSubset::kPrimitiveLineList},
        {RD::kMeshSegment, 1, GFXMeshSubset::kPrimitiveLineList},
        {RD::kMeshCylinder, 1, GFXMeshSubset::kPrimitiveTriangleList},
        {RD::kMeshCone, 1, GFXMeshSubset::kPrimitiveTriangleList},
        {RD::kMeshSolidBox, 1, GFXMeshSubset::kPrimitiveTriangleList},
        {RD::kMeshBracketBox, 1, GFXMeshSubset::kPrimitiveLineList},
    };
    // The fatal asserts come before each dereference, so a missing mesh or a wrong subset count
    // ends the test instead of crashing it. Only subset 0 is checked for its primitive type and
    // vertex buffer.
    for (const MeshRow& row : meshes) {
        GFXMesh* mesh = debug->meshes[row.slot];
        ASSERT_NE(mesh, nullptr) << row.slot;
        ASSERT_EQ(mesh->GetSubsetCount(), row.subsets) << row.slot;
        EXPECT_EQ(mesh->GetSubset(0)->GetPrimitiveType(), row.primitive) << row.slot;
        EXPECT_NE(mesh->GetSubset(0)->GetVertexBuffer(), nullptr) << row.slot;
    }
    // The camera mesh stays out of the table because only a minimum of one subset is required of
    // it, not an exact count or primitive type.
    ASSERT_NE(debug->meshes[RD::kMeshCamera], nullptr);
    EXPECT_GE(debug->meshes[RD::kMeshCamera]->GetSubsetCount(), 1u);

    struct MaterialRow {
        u32 slot;
        u32 emissive;
        u32 diffuse;
    };
    // Colours are packed with red in the high byte and alpha in the low one, so 0x800000FF is half
    // red at full alpha. The glow entries carry their colour in emissive over black diffuse; the
    // plain ones do the reverse.
    const MaterialRow materials[] = {
        {RD::kMatRed, 0x000000FF, 0x800000FF},       {RD::kMatGreen, 0x000000FF, 0x008000FF},
        {RD::kMatBlue, 0x000000FF, 0x000080FF},      {RD::kMatHighlight, 0x000000FF, 0x808000FF},
        {RD::kMatGreenGlow, 0x008000FF, 0x000000FF}, {RD::kMatBlueGlow, 0x000080FF, 0x000000FF},
        {RD::kMatYellowGlow, 0x808000FF, 0x000000FF}, {RD::kMatCyanGlow, 0x008080FF, 0x000000FF},
        {RD::kMatOrangeGlow, 0x804000FF, 0x000000FF}, {RD::kMatPurpleGlow, 0x800080FF, 0x000000FF},
        {RD::kMatGrey, 0x000000FF, 0x404040FF},       {RD::kMatGreyGlow, 0x404040FF, 0x000000FF},
        {RD::kMatBlack, 0x000000FF, 0x000000FF},
    };
    for (const MaterialRow& row : materials) {
        GFXMaterial* material = debug->materials[row.slot];
        ASSERT_NE(material, nullptr) << row.slot;
        EXPECT_EQ(material->GetEmissiveColor(), row.emissive) << row.slot;
        EXPECT_EQ(material->GetDiffuseColor(), row.diffuse) << row.slot;
        EXPECT_EQ(material->GetSpecularColor(), 0x000000FFu) << row.slot;
    }
    EXPECT_NE(debug->primitiveMaterial, nullptr);
}

// Expected rows are matched to recorded calls by index, so each Add call must stay in the same
// order as its push_back. A new kind has to be inserted at the same place in both sequences.
TEST_F(DebugDraw, EachWorldKindDrawsItsMeshWithItsMatrix) {
    // A rotation that is not the identity, used with the unequal scale (2,3,4), makes the result
    // depend on the order in which scale and rotation are combined.
    const Quaternion q = {0.0f, 0.0f, 0.70710677f, 0.70710677f};
    struct Row {
        const char* name;
        i32 mesh;
        Matrix44 world;
    };
    std::vector<Row> rows;
    Matrix44 w = Matrix44::Identity();

    // The scale is end minus start, (4-1, 6-2, 8-3) = (3,4,5), and row 3 holds the start point.
    debug->AddLine({1, 2, 3}, {4, 6, 8}, 0xFF0000FF);
    w = Matrix44::Identity();
    Matrix44::ScaleRows(w, {3, 4, 5});
    w.SetRow(3, {1, 2, 3});
    rows.push_back({"line", RD::kMeshSegment, w});

    // The normal has length 2 on purpose: the look-at target is one unit along it and the scale is
    // the radius alone, so the normal's length must not enlarge the circle.
    debug->AddCircle({1, 0, 0}, {0, 0, 2}, 2.0f, 0xFF0000FF);
    Matrix44::SetLookAt(w, {1, 0, 0}, {1, 0, 1}, {0, 1, 0});
    Matrix44::ScaleRows(w, {2, 2, 2});
    rows.push_back({"circle", RD::kMeshCircle, w});

    debug->AddSphere({0, 5, 0}, 3.0f, 0xFF0000FF);
    w = Matrix44::Identity();
    Matrix44::ScaleRows(w, {3, 3, 3});
    w.SetRow(3, {0, 5, 0});
    rows.push_back({"sphere", RD::kMeshSphere, w});

    // The cylinder is aimed from its first end to its second. The radius 0.5 scales the two cross
    // axes and the distance 4 scales the axis along it.
    debug->AddCylinder({0, 0, 0}, {0, 0, 4}, 0.5f, 0xFF0000FF);
    Matrix44::SetLookAt(w, {0, 0, 0}, {0, 0, 4}, {0, 1, 0});
    Matrix44::ScaleRows(w, {0.5f, 0.5f, 4.0f});
    rows.push_back({"cylinder", RD::kMeshCylinder, w});

    debug->AddOrientedBox({1, 1, 1}, q, {2, 3, 4}, 0xFF0000FF);
    Matrix44::SetTranslationRotationScale(w, {1, 1, 1}, q, {2, 3, 4});
    rows.push_back({"oriented box", RD::kMeshSolidBox, w});
    // Reuses w unchanged: the solid and bracket forms must share one matrix and differ only in
    // mesh.
    debug->AddOrientedBracketBox({1, 1, 1}, q, {2, 3, 4}, 0xFF0000FF);
    rows.push_back({"oriented bracket box", RD::kMeshBracketBox, w});

    // The arguments are two opposite corners, not a centre and a size. Corners (0,0,0) and (2,4,6)
    // give the size (2,4,6) and the centre (1,2,3).
    debug->AddBox({0, 0, 0}, {2, 4, 6}, 0xFF0000FF);
    w = Matrix44::Identity();
    Matrix44::ScaleRows(w, {2, 4, 6});
    w.SetRow(3, {1, 2, 3});
    rows.push_back({"box", RD::kMeshSolidBox, w});
    debug->AddBracketBox({0, 0, 0}, {2, 4, 6}, 0xFF0000FF);
    rows.push_back({"bracket box", RD::kMeshBracketBox, w});

    const std::vector<DebugDrawRecorder::Call> drawn = Drawn();
    ASSERT_EQ(drawn.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(drawn[i].mesh, rows[i].mesh) << rows[i].name;
        EXPECT_EQ(drawn[i].subset, 0u) << rows[i].name;
        // All kinds share one material, so the colour has to be read from the value recorded at
        // each draw, not from the material after the pass.
        EXPECT_EQ(drawn[i].material, debug->primitiveMaterial) << rows[i].name;
        EXPECT_EQ(drawn[i].emissive, 0xFF0000FFu) << rows[i].name;
        ExpectMatrix(rows[i].world, drawn[i].world, rows[i].name);
    }
    // Lines ignore depth; the other kinds test it without writing.
    EXPECT_EQ(drawn[0].depthTest, 0);
    EXPECT_EQ(drawn[1].depthTest, 1);
    EXPECT_EQ(drawn[1].depthWrite, 0);
}

// Degenerate lines and cylinders are still queued and are only skipped while drawing: the count
// reaches 3 although no mesh comes out. The triangle's return value 2 is its index behind the two
// earlier entries.
TEST_F(DebugDraw, EqualEndsDrawNothingAndATriangleIsNeverDrawn) {
    const Vector3 a = {1.0f, 2.0f, 3.0f};
    // The nearest float above 3. Ends this close must still draw, which shows that the skip needs
    // exact equality and not a tolerance.
    const Vector3 b = {1.0f, 2.0f, std::nextafter(3.0f, 4.0f)};
    debug->AddLine(a, a, 0xFFFFFFFF);
    debug->AddCylinder(a, a, 1.0f, 0xFFFFFFFF);
    EXPECT_EQ(debug->AddTriangle(a, b, {0, 0, 0}, 0xFFFFFFFF), 2);
    EXPECT_EQ(debug->worldQueue.GetCount(), 3u);
    EXPECT_TRUE(Drawn().empty());

    debug->AddLine(a, b, 0xFFFFFFFF);
    debug->AddCylinder(a, b, 1.0f, 0xFFFFFFFF);
    const std::vector<DebugDrawRecorder::Call> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].mesh, RD::kMeshSegment);
    EXPECT_EQ(drawn[1].mesh, RD::kMeshCylinder);
}

TEST_F(DebugDraw, CircleUpAndRadiusScaleFollowTheThresholds) {
    struct Row {
        Vector3 normal;
        Vector3 up;
    };
    // A normal close to the y axis cannot use y as its up vector, since a look-at with parallel
    // direction and up has no defined side axis. Those rows expect z, with the sign of the
    // normal's y. The last row normalizes to y of about 0.98 and still uses the y axis, which
    // bounds the threshold from below.
    const Row rows[] = {
        {{0.0f, 0.995f, 0.0f}, {0, 0, 1}},
        {{0.0f, -1.0f, 0.0f}, {0, 0, -1}},
        {{0.0f, 0.98f, 0.2f}, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        debug->AddCircle({0, 0, 0}, row.normal, 1.0f, 0xFFFFFFFF);
    }
    const std::vector<DebugDrawRecorder::Call> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The normal is normalized before it serves as the target. With centre at the origin and
        // radius 1, the bare look-at matrix is the whole expectation.
        const Vector3 n = Vector3::Normalize(rows[i].normal);
        Matrix44 w;
        Matrix44::SetLookAt(w, {0, 0, 0}, n, rows[i].up);
        ExpectMatrix(w, drawn[i].world, "circle");
    }

    // A radius within about 5e-7 of 1 is drawn at exactly 1, while 1.00001 is kept as given. The
    // comparisons below are exact because a tolerance would hide the difference.
    debug->AddSphere({0, 0, 0}, 1.0000005f, 0xFFFFFFFF);
    debug->AddSphere({0, 0, 0}, 1.00001f, 0xFFFFFFFF);
    const std::vector<DebugDrawRecorder::Call> spheres = Drawn();
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(spheres[0].world.m[0], 1.0f);
    EXPECT_EQ(spheres[1].world.m[0], 1.00001f);
}

TEST_F(DebugDraw, AnObjectReplacesItsPointAtDrawTime) {
    Object* a = host->AddObject(0, {1, 0, 0});
    Object* b = host->AddObject(0, {0, 0, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    debug->AddLineBetweenObjects(a, b, 0xFFFFFFFF);
    debug->AddSphereAtObject(b, 2.0f, 0xFFFFFFFF);
    // Moved after queueing: the draw takes the position it has then.
    SceneEditHost::Place(b, {1, 5, 0});
    // With b now at (1,5,0), the line from a at (1,0,0) spans (0,5,0), so m[5] is 5 and m[12]
    // stays at 1. Positions taken while queueing would have given a y span of 0.
    const std::vector<DebugDrawRecorder::Call> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].world.m[12], 1.0f);
    EXPECT_FLOAT_EQ(drawn[0].world.m[5], 5.0f);
    EXPECT_FLOAT_EQ(drawn[1].world.m[13], 5.0f);
}

// Screen and world primitives are added alternately, so the recorded order shows that the world
// queue is drawn first, whatever the order of the calls. Within each queue, insertion order holds.
TEST_F(DebugDraw, ScreenPrimitivesFollowWorldOnesAndBothQueuesEmpty) {
    debug->AddScreenRect({-0.5f, -0.5f}, {0.5f, 0.5f}, 0x112233FF);
    debug->AddSphere({0, 0, 0}, 2.0f, 0xFFFFFF40);
    debug->AddScreenInt(7, {0, 0}, 0.1f, 0xFFFFFFFF);
    debug->AddLine({0, 0, 0}, {1, 0, 0}, 0xFFFFFF00);
    EXPECT_EQ(debug->worldQueue.GetCount(), 2u);
    EXPECT_EQ(debug->screenQueue.GetCount(), 2u);

    recorder->calls.clear();
    debug->DrawQueues();
    // The integer gives a single T, unlike screen text, which is drawn twice for its shadow.
    EXPECT_EQ(recorder->Kinds(), "MM[Q][T]");
    EXPECT_EQ(debug->worldQueue.GetCount(), 0u);
    EXPECT_EQ(debug->screenQueue.GetCount(), 0u);
    // Emptying a queue keeps its storage, so later passes can refill it without allocating again.
    EXPECT_GT(debug->worldQueue.GetCapacity(), 0u);

    const std::vector<DebugDrawRecorder::Call> meshes = recorder->Of('M');
    // Opacity is the low byte of the queued colour. An opacity of 0 does not suppress the draw:
    // the line is still submitted.
    EXPECT_EQ(meshes[0].opacity, 0x40);
    EXPECT_EQ(meshes[1].opacity, 0x00);
    // The shared material must be back at full opacity after the pass, or the last primitive's
    // transparency would leak into later uses.
    EXPECT_EQ(debug->primitiveMaterial->GetOpacity(), 255);
    const DebugDrawRecorder::Call quad = recorder->Of('Q')[0];
    EXPECT_EQ(quad.color, 0x112233FFu);
    EXPECT_EQ(quad.filled, 1);
    EXPECT_EQ(quad.filterMode, 4);
    EXPECT_FLOAT_EQ(quad.min[0], -0.5f);
    EXPECT_FLOAT_EQ(quad.max[1], 0.5f);
}

TEST_F(DebugDraw, ScreenTextDrawsAShadowThenItselfFromItsOwnCopy) {
    device->ViewportWidth = 300;
    device->ViewportHeight = 150;
    char text[8] = "abc";
    debug->AddScreenText(text, {0.25f, 0.5f}, 0.1f, 0x336699FF);
    // Overwriting the caller's buffer between queueing and drawing proves that the text was copied
    // when it was added.
    std::strcpy(text, "xyz");

    recorder->calls.clear();
    debug->DrawQueues();
    const std::vector<DebugDrawRecorder::Call> texts = recorder->Of('T');
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "abc");
    EXPECT_EQ(texts[0].color, 0x000000C0u);
    // The box is 2 wide and centred on the given x, so its left edge is 0.25 - 1 = -0.75. The
    // shadow moves by 3 / viewport size on each axis: 0.01 right and 0.02 down here, giving
    // (-0.74, 0.38).
    EXPECT_FLOAT_EQ(texts[0].min[0], 0.25f - 1.0f + 3.0f / 300.0f);
    EXPECT_FLOAT_EQ(texts[0].min[1], 0.4f - 3.0f / 150.0f);
    EXPECT_EQ(texts[1].text, "abc");
    EXPECT_EQ(texts[1].color, 0x336699FFu);
    EXPECT_FLOAT_EQ(texts[1].min[0], -0.75f);
    EXPECT_FLOAT_EQ(texts[1].max[0], 1.25f);
    // The box reaches one text height to either side of the given y: 0.5 - 0.1 and 0.5 + 0.1.
    EXPECT_FLOAT_EQ(texts[1].min[1], 0.4f);
    EXPECT_FLOAT_EQ(texts[1].max[1], 0.6f);
    EXPECT_EQ(texts[1].style.font, nullptr);
    EXPECT_FLOAT_EQ(texts[1].style.textHeight, 1.0f);
    EXPECT_FLOAT_EQ(texts[1].style.lineSpacing, 0.05f);
    EXPECT_EQ(texts[1].style.cursor, 0xFFFF);
    EXPECT_EQ(texts[1].style.visibleEnd, 0xFFFF);
    EXPECT_EQ(texts[1].style.mipMapped, 1);
    // The copied characters live only until the pass ends; the arena is emptied along with the
    // queues.
    EXPECT_EQ(debug->textArena.GetCount(), 0u);

    // A text longer than the overlay draws is kept up to that length.
    const std::string longText(GFXDevice::kMaxOverlayTextBytes + 10, 'w');
    ASSERT_GE(debug->AddScreenText(longText.c_str(), {0, 0}, 0.1f, 0xFFFFFFFF), 0);
    recorder->calls.clear();
    debug->DrawQueues();
    ASSERT_EQ(recorder->Of('T').size(), 2u);
    EXPECT_EQ(recorder->Of('T')[1].text.size(), GFXDevice::kMaxOverlayTextBytes);

    // A refused overlay draws nothing and the pass goes on.
    recorder->refuseOverlay = true;
    debug->AddScreenText("a", {0, 0}, 0.1f, 0xFFFFFFFF);
    debug->AddSphere({0, 0, 0}, 1.0f, 0xFFFFFFFF);
    recorder->calls.clear();
    debug->DrawQueues();
    EXPECT_EQ(recorder->Kinds(), "M");
}

TEST_F(DebugDraw, ValuesPrintInTheirFormatsWithinTheBuffer) {
    struct Row {
        u32 kind;
        float p[3];
        i32 integer;
        const char* expected;
    };
    // The float just below 1.005 prints as 1.00, and -0.125 is an exact tie that rounds to the
    // even digit, -0.12. The 1e30 rows overflow the buffer and are cut at 31 characters: the first
    // loses its ".00", the second ends inside its first component.
    const Row rows[] = {
        {P::kScreenFloat, {1.005f}, 0, "1.00"},
        {P::kScreenFloat, {-2.5f}, 0, "-2.50"},
        {P::kScreenInt, {}, -2147483647 - 1, "-2147483648"},
        {P::kScreenIntAlt, {}, 42, "42"},
        {P::kScreenVector2, {1.0f, -0.125f}, 0, "[1.00,-0.12]"},
        {P::kScreenVector3, {1.0f, 2.0f, 3.0f}, 0, "[1.00,2.00,3.00]"},
        {P::kScreenFloat, {1e30f}, 0, "1000000015047466219876688855040"},
        {P::kScreenVector3, {1e30f, 1e30f, 1e30f}, 0, "[100000001504746621987668885504"},
    };
    for (const Row& row : rows) {
        DebugPrimitive p = {};
        p.kind = row.kind;
        std::memcpy(p.p, row.p, sizeof(row.p));
        p.intValue = row.integer;
        // The eight extra bytes are filled with a marker, so a write past kValueTextSize shows up
        // as a changed byte at that index instead of silent corruption.
        char out[RD::kValueTextSize + 8];
        std::memset(out, 'Z', sizeof(out));
        const u32 length = RD::FormatValue(p, out);
        EXPECT_STREQ(out, row.expected);
        EXPECT_EQ(length, std::strlen(row.expected));
        EXPECT_LT(length, RD::kValueTextSize);
        EXPECT_EQ(out[RD::kValueTextSize], 'Z');
    }

    debug->AddScreenVector2({1.5f, 2.0f}, {0.1f, 0.2f}, 0.05f, 0xFFFFFFFF);
    recorder->calls.clear();
    debug->DrawQueues();
    const std::vector<DebugDrawRecorder::Call> texts = recorder->Of('T');
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "[1.50,2.00]");
    EXPECT_FLOAT_EQ(texts[0].min[0], 0.1f - 1.0f);
    EXPECT_FLOAT_EQ(texts[0].min[1], 0.15f);
}

// These are never called here. Two separate functions are needed because the list tells callbacks
// apart by function pointer as well as argument.
void CallbackA(RendererDebugDraw*, u32) {}
void CallbackB(RendererDebugDraw*, u32) {}

TEST_F(DebugDraw, CallbacksKeepPriorityThenInsertionOrderWithoutDuplicates) {
    debug->AddCallback(CallbackA, 1, 5);
    debug->AddCallback(CallbackB, 1, 5);
    debug->AddCallback(CallbackA, 2, 9);
    debug->AddCallback(CallbackA, 3, 1);
    debug->AddCallback(CallbackB, 1, 200);  // present: nothing changes
    debug->AddCallback(CallbackB, 2, 5);
    struct Expected {
        DebugCallbackFunction f;
        u32 argument;
        u8 priority;
    };
    // Higher priority comes first and equal priorities keep insertion order, so (B, 2) lands after
    // (B, 1) and before the priority 1 entry. A callback's identity is function plus argument,
    // which is why the repeated (B, 1) with priority 200 neither moves nor changes its 5.
    const Expected expected[] = {
        {CallbackA, 2, 9}, {CallbackA, 1, 5}, {CallbackB, 1, 5}, {CallbackB, 2, 5}, {CallbackA, 3, 1},
    };
    ASSERT_EQ(debug->callbacks.GetCount(), 5u);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(debug->callbacks[i].callback, expected[i].f) << i;
        EXPECT_EQ(debug->callbacks[i].argument, expected[i].argument) << i;
        EXPECT_EQ(debug->callbacks[i].priority, expected[i].priority) << i;
    }
    // Removal also matches function and argument together. Taking out (B, 1) at index 2 slides (B,
    // 2) into its place, and the unknown argument 7 leaves the list as it is.
    debug->RemoveCallback(CallbackB, 1);
    debug->RemoveCallback(CallbackB, 7);
    ASSERT_EQ(debug->callbacks.GetCount(), 4u);
    EXPECT_EQ(debug->callbacks[2].callback, CallbackB);
    EXPECT_EQ(debug->callbacks[2].argument, 2u);
}

}  // namespace

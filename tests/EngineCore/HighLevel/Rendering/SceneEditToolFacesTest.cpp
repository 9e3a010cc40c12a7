/*
 * Checks how single triangles of a mesh are picked, highlighted and split off into new meshes. The
 * fixture shows a small mesh in a shape, selects it and enters face editing; each test then aims a
 * pick ray at a triangle and toggles what the tool reports as hovered. The tool's selection list
 * and the vertices in use in its highlight mesh are compared side by side, since both must change
 * together or not at all. Expected vertices are built from the same triangles the mesh was made
 * from, in corner order. A second fixture repeats this with shared vertices and an index buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/SceneEditHost.h"

namespace {

using graphics_doubles::Triangle;
using graphics_doubles::TriangleMesh;

// Unit right triangle in the z = 0 plane facing +z, its corner at (x, y).
Triangle At(float x, float y) {
    // The corners run counter-clockwise seen from +z, which is the side the pick rays come from.
    return {{x, y, 0.0f}, {x + 1.0f, y, 0.0f}, {x, y + 1.0f, 0.0f}};
}
// A point inside that triangle.
Vector3 Inside(float x, float y) {
    // The offsets add up to 0.5, well short of the slanted edge at x + y = 1, so a ray through
    // this point does not graze an edge.
    return {x + 0.25f, y + 0.25f, 0.0f};
}

// Steps through the raw bytes by the buffer's own stride and position offset, so it works for
// different vertex formats. A null buffer gives an empty list. The count is not checked against
// the buffer's size, so the caller must keep within it.
std::vector<Vector3> Positions(const GFXVertexBuffer* buffer, u32 count) {
    std::vector<Vector3> out;
    for (u32 i = 0; buffer != nullptr && i < count; ++i) {
        Vector3 p;
        std::memcpy(&p, buffer->GetData() + i * buffer->GetStride() + buffer->GetLayout().position, sizeof(p));
        out.push_back(p);
    }
    return out;
}
::testing::AssertionResult SamePoints(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
    // The sizes are compared first because the loop below indexes both lists with the same
    // counter.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " points, expected " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        const Vector3& a = actual[i];
        const Vector3& e = expected[i];
        // Exact comparison works here because the coordinates are expected to be copied, not
        // computed, and values such as 0.5 have an exact float form.
        if (a.x != e.x || a.y != e.y || a.z != e.z) {
            return ::testing::AssertionFailure() << "point " << i << " is (" << a.x << ", " << a.y << ", " << a.z
                                                 << "), expected (" << e.x << ", " << e.y << ", " << e.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}
// Flattens triangles to the order in which an unindexed vertex buffer holds them: triangle i takes
// entries 3i to 3i + 2.
std::vector<Vector3> Corners(const std::vector<Triangle>& triangles) {
    std::vector<Vector3> out;
    for (const Triangle& t : triangles) {
        out.insert(out.end(), {t.a, t.b, t.c});
    }
    return out;
}

// A missing mesh or subset gives null, which Positions turns into an empty list, so a comparison
// fails with a message instead of crashing.
GFXVertexBuffer* FirstVertices(const GFXMesh* mesh) {
    return mesh != nullptr && mesh->GetSubset(0) != nullptr ? mesh->GetSubset(0)->GetVertexBuffer() : nullptr;
}
// Goes from the object through its shape attributes and mesh instance to the mesh, and gives null
// as soon as one of these is absent.
GFXMesh* MeshOf(const Object* object) {
    const auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    return shape != nullptr && shape->GetMeshInstance() != nullptr ? shape->GetMeshInstance()->GetMesh() : nullptr;
}

// Replaces a subset's indices.
void Index(GFXMeshSubset* subset, const std::vector<u32>& indices) {
    GFXIndexBuffer* buffer = nullptr;
    // A failed ASSERT leaves just this helper, not the calling test, so the test would go on with
    // the old indices.
    ASSERT_TRUE(GFXIndexBuffer::Create(2, 0, 0, static_cast<u32>(indices.size()), &buffer));
    ASSERT_TRUE(buffer->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false));
    for (u32 i = 0; i < indices.size(); ++i) {
        buffer->SetLockedIndex(i, indices[i]);
    }
    buffer->Unlock();
    subset->SetIndexBuffer(buffer);
    // Drops the reference from Create once the subset has the buffer; from here on it is reached
    // through the subset.
    buffer->Release();
}

// Three triangles along x in subset 0 (x = 0, 2, 4) and one above them in
// subset 1 (x = 0, y = 3), shown by a selected shape in face editing.
class Faces : public ::testing::Test {
protected:
    // The triangles are 2 apart and 1 wide, so each has a gap beside it and a ray through one
    // cannot touch its neighbour.
    const std::vector<Triangle> kRow = {At(0, 0), At(2, 0), At(4, 0)};
    const std::vector<Triangle> kAbove = {At(0, 3)};

    void SetUp() override {
        ASSERT_TRUE(host.IsReady());
        Begin(TriangleMesh::Make({kRow, kAbove}, "faces"));
    }
    // Takes over the caller's reference to the mesh and releases it after the shape has been given
    // the mesh. The order matters: the shape has to be selected before the mode changes, because
    // entering face mode is what makes the selected shape the edited object, as the last assertion
    // checks.
    void Begin(GFXMesh* mesh) {
        mMesh = mesh;
        shape = host.AddShapeWithMesh(mesh, {0, 0, 0});
        mesh->Release();
        ASSERT_NE(shape, nullptr);
        host.Refresh();
        tool().SetObjectSelected(shape, true);
        tool().SetEditMode(SceneEditTool::kEditModeFaces);
        ASSERT_EQ(tool().GetFaceEditObject(), shape);
    }
    SceneEditTool& tool() { return host.GetTool(); }
    // Looks the mesh up through the shape on each call, so it follows the mesh the shape shows at
    // that moment.
    GFXMeshSubset* Edited(u32 subset) { return MeshOf(shape)->GetSubset(subset); }
    // Null when the tool offers no highlight, as after face editing has ended.
    GFXVertexBuffer* Highlight() {
        Object* copy = tool().GetFaceHighlight();
        return copy != nullptr ? FirstVertices(MeshOf(copy)) : nullptr;
    }
    // Reads just the vertices in use. The buffer is allocated larger than that, and what lies
    // beyond the count is not part of the highlight.
    std::vector<Vector3> Highlighted() {
        GFXVertexBuffer* buffer = Highlight();
        return buffer != nullptr ? Positions(buffer, buffer->GetCountInUse()) : std::vector<Vector3>{};
    }
    // Keeps the tool's own order, which is the order of toggling, so tests can compare the list
    // directly.
    std::vector<i32> SelectedFaces() {
        std::vector<i32> out;
        for (u32 i = 0; i < tool().GetSelectedFaceCount(); ++i) {
            out.push_back(tool().GetSelectedFace(i));
        }
        return out;
    }
    // Hovers the point from the front, then toggles what is hovered.
    void Hover(const Vector3& point) { host.Pick(point + Vector3{0, 0, 5}, point - Vector3{0, 0, 5}); }
    // Hovering must come first: the tool accepts a toggle just for the subset under the pointer,
    // and the indices passed on are those the pick has found.
    void ToggleAt(const Vector3& point) {
        Hover(point);
        tool().ToggleFace(tool().GetHoveredSubset(), tool().GetHoveredTriangle());
    }

    SceneEditHost host;
    Object* shape = nullptr;
    // Kept for comparing pointers; the fixture's own reference is already released in Begin.
    GFXMesh* mMesh = nullptr;
};

TEST_F(Faces, StartingGivesAnEmptyHighlightOfTheFirstSubsetsFormat) {
    GFXVertexBuffer* highlight = Highlight();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->GetFormatCode(), Edited(0)->GetVertexBuffer()->GetFormatCode());
    // The room equals the vertex count of subset 0: three triangles of three corners. Nothing is
    // in use yet.
    EXPECT_EQ(highlight->GetCount(), 9u);
    EXPECT_EQ(highlight->GetCountInUse(), 0u);
    EXPECT_NE(tool().GetFaceHighlight(), shape);
    EXPECT_EQ(MeshOf(shape), mMesh) << "the edited object keeps its mesh";

    // The same object again or one without a shape change nothing.
    ToggleAt(Inside(2, 0));
    tool().SetFaceEditObject(shape);
    // Created without attributes, so it has no shape that could be edited.
    Object* plain = host.AddObject(0, {9, 9, 9});
    tool().SetFaceEditObject(plain);
    EXPECT_EQ(tool().GetFaceEditObject(), shape);
    EXPECT_EQ(SelectedFaces(), std::vector<i32>{1});

    // Ending drops the list; the highlight object is kept for later.
    Object* copy = tool().GetFaceHighlight();
    tool().SetFaceEditObject(nullptr);
    EXPECT_EQ(tool().GetFaceEditObject(), nullptr);
    EXPECT_EQ(tool().GetSelectedFaceCount(), 0u);
    EXPECT_EQ(tool().GetFaceHighlight(), nullptr);
    tool().SetFaceEditObject(shape);
    // The same pointer as before shows that restarting reuses the object, while its count in use
    // is back at 0.
    EXPECT_EQ(tool().GetFaceHighlight(), copy);
    EXPECT_EQ(Highlight()->GetCountInUse(), 0u) << "a restart shows no triangle";
}

TEST_F(Faces, TogglingAddsAndRemovesHighlightTriangles) {
    ToggleAt(Inside(0, 0));
    ToggleAt(Inside(4, 0));
    EXPECT_EQ(SelectedFaces(), (std::vector<i32>{0, 2}));
    // Triangle 1 was not toggled, so the corners of triangle 2 follow directly on those of
    // triangle 0.
    EXPECT_TRUE(SamePoints(Highlighted(), Corners({kRow[0], kRow[2]})));

    // Taking out the first moves the later ones down.
    ToggleAt(Inside(0, 0));
    // The list closes up and so do the vertices: the corners of triangle 2 move from entries 3-5
    // to entries 0-2.
    EXPECT_EQ(SelectedFaces(), std::vector<i32>{2});
    EXPECT_TRUE(SamePoints(Highlighted(), Corners({kRow[2]})));

    // Twice the same triangle: count and list as they were.
    ToggleAt(Inside(2, 0));
    ToggleAt(Inside(2, 0));
    EXPECT_EQ(SelectedFaces(), std::vector<i32>{2});
    EXPECT_EQ(Highlight()->GetCountInUse(), 3u);

    // A triangle whose vertices moved since it was highlighted is not found
    // in the highlight, so it stays selected.
    GFXVertexBuffer* vertices = Edited(0)->GetVertexBuffer();
    ASSERT_TRUE(vertices->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0));
    const Vector3 moved = {4, 0, 0.5f};
    // Vertex 6 is the first corner of triangle 2, since the subset has three vertices per
    // triangle. Lifting it by 0.5 makes it differ from the copy in the highlight.
    std::memcpy(vertices->GetLockPointer() + 6 * vertices->GetStride(), &moved, sizeof(moved));
    vertices->Unlock();
    Hover(Inside(4, 0));
    // Makes sure the toggle below is not turned down merely because another subset is hovered.
    ASSERT_EQ(tool().GetHoveredSubset(), 0);
    tool().ToggleFace(0, 2);
    EXPECT_EQ(SelectedFaces(), std::vector<i32>{2});
    EXPECT_EQ(Highlight()->GetCountInUse(), 3u);
}

TEST_F(Faces, RefusedToggles) {
    ToggleAt(Inside(2, 0));
    ASSERT_EQ(SelectedFaces(), std::vector<i32>{1});
    // Hovers subset 0 while triangle 1 stays selected, so the two cases with a bad triangle index
    // get past the check on the hovered subset.
    Hover(Inside(0, 0));
    ASSERT_EQ(tool().GetHoveredSubset(), 0);

    // Subset 0 has triangles 0 to 2, which makes 3 the first index past its end.
    struct Case {
        const char* what;
        i32 subset;
        i32 triangle;
    } cases[] = {
        {"a subset other than the hovered one", 1, 0},
        {"a triangle past the subset's end", 0, 3},
        {"a negative triangle", 0, -1},
    };
    for (const Case& c : cases) {
        tool().ToggleFace(c.subset, c.triangle);
        EXPECT_EQ(SelectedFaces(), std::vector<i32>{1}) << c.what;
        // Three vertices are the one triangle selected before; a refusal must leave both the list
        // and the highlight alone.
        EXPECT_EQ(Highlight()->GetCountInUse(), 3u) << c.what;
    }
    // The selection stays in the subset its first triangle came from.
    ToggleAt(Inside(0, 3));
    EXPECT_EQ(tool().GetHoveredSubset(), 1);
    EXPECT_EQ(SelectedFaces(), std::vector<i32>{1});
    // Once empty, another subset may start one.
    ToggleAt(Inside(2, 0));
    ToggleAt(Inside(0, 3));
    // Indices count within a subset: this 0 is the single triangle of subset 1, not the first of
    // the row.
    EXPECT_EQ(SelectedFaces(), std::vector<i32>{0});
    EXPECT_TRUE(SamePoints(Highlighted(), Corners(kAbove)));

    // Without face editing nothing is toggled.
    tool().SetFaceEditObject(nullptr);
    ToggleAt(Inside(0, 3));
    EXPECT_EQ(tool().GetSelectedFaceCount(), 0u);
}

TEST_F(Faces, SplittingPartsTheToggledSubset) {
    ToggleAt(Inside(2, 0));
    Hover(Inside(0, 3));  // the pointer has moved on to the other subset
    ASSERT_EQ(tool().GetHoveredSubset(), 1);

    GFXMesh* rest = nullptr;
    GFXMesh* selected = nullptr;
    // The split must follow the subset the selection came from, not the hovered one, or it would
    // cut up the triangle at y = 3.
    ASSERT_TRUE(tool().SplitSelectedFaces(&rest, &selected, String("rest"), String("picked")));
    ASSERT_NE(rest, nullptr);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(rest->GetName().EqualsCString("rest"));
    EXPECT_TRUE(selected->GetName().EqualsCString("picked"));
    ASSERT_EQ(rest->GetSubsetCount(), 1u);
    ASSERT_EQ(selected->GetSubsetCount(), 1u);
    EXPECT_TRUE(SamePoints(Positions(FirstVertices(selected), 3), Corners({kRow[1]})));
    EXPECT_EQ(FirstVertices(selected)->GetCount(), 3u);
    // The unpicked triangles keep their order and close the gap left by triangle 1.
    EXPECT_TRUE(SamePoints(Positions(FirstVertices(rest), 6), Corners({kRow[0], kRow[2]})));
    EXPECT_EQ(FirstVertices(rest)->GetCount(), 6u);
    EXPECT_EQ(FirstVertices(rest)->GetUsage(), GFXVertexBuffer::kUsageStatic);
    // Finalised: both got identity indices, the edited mesh as well.
    EXPECT_NE(selected->GetSubset(0)->GetIndexBuffer(), nullptr);
    EXPECT_NE(rest->GetSubset(0)->GetIndexBuffer(), nullptr);
    EXPECT_NE(Edited(0)->GetIndexBuffer(), nullptr);
    EXPECT_TRUE(SamePoints(Positions(Edited(0)->GetVertexBuffer(), 9), Corners(kRow))) << "the edited mesh keeps its triangles";
    // Each new mesh is bounded by its own triangles: x 2-3 for the picked one,
    // x 0-5 for the rest (triangles at x = 0 and 4), y 0-1, z 0.
    const struct {
        const GFXMesh* mesh;
        Vector3 min;
        Vector3 max;
    } bounds[] = {{selected, {2, 0, 0}, {3, 1, 0}}, {rest, {0, 0, 0}, {5, 1, 0}}};
    for (const auto& b : bounds) {
        const Box& box = b.mesh->GetBoundingBox();
        EXPECT_TRUE(SamePoints({box.min, box.max}, {b.min, b.max})) << b.mesh->GetName().GetText();
        const Box& subsetBox = b.mesh->GetSubset(0)->GetBoundingBox();
        EXPECT_TRUE(SamePoints({subsetBox.min, subsetBox.max}, {b.min, b.max})) << b.mesh->GetName().GetText();
    }
    // Both meshes come back with a reference that belongs to the caller.
    rest->Release();
    selected->Release();
}

TEST_F(Faces, SplittingEverythingLeavesAnEmptyRest) {
    for (float x : {0.0f, 2.0f, 4.0f}) {
        ToggleAt(Inside(x, 0));
    }
    ASSERT_EQ(SelectedFaces(), (std::vector<i32>{0, 1, 2}));
    GFXMesh* rest = nullptr;
    GFXMesh* selected = nullptr;
    ASSERT_TRUE(tool().SplitSelectedFaces(&rest, &selected, String("rest"), String("all")));
    // The rest is still a mesh with a vertex buffer, one of zero vertices, so callers must look at
    // the count and not at the pointer.
    ASSERT_NE(FirstVertices(rest), nullptr);
    EXPECT_EQ(FirstVertices(rest)->GetCount(), 0u);
    EXPECT_TRUE(SamePoints(Positions(FirstVertices(selected), 9), Corners(kRow)));
    rest->Release();
    selected->Release();
}

TEST_F(Faces, SplitRefusals) {
    GFXMesh* rest = nullptr;
    GFXMesh* selected = nullptr;
    EXPECT_FALSE(tool().SplitSelectedFaces(&rest, &selected, String("a"), String("b"))) << "nothing selected";
    // With a triangle selected, the two calls below can be refused just for their missing output
    // pointer.
    ToggleAt(Inside(0, 0));
    EXPECT_FALSE(tool().SplitSelectedFaces(nullptr, &selected, String("a"), String("b")));
    EXPECT_FALSE(tool().SplitSelectedFaces(&rest, nullptr, String("a"), String("b")));
    // Refused calls leave the outputs untouched, so there is nothing to release here.
    EXPECT_EQ(rest, nullptr);
    EXPECT_EQ(selected, nullptr);
}

// An indexed quad: four vertices, so the highlight holds one triangle.
class IndexedFaces : public Faces {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.IsReady());
        // Vertices 0-3 of the square (0..1, 0..1): two triangles through indices.
        TriangleMesh* mesh = TriangleMesh::Make({{At(0, 0), At(5, 5)}}, "quad");
        // The vertex buffer made from the two separate triangles is replaced by four shared
        // corners.
        GFXVertexBuffer* square = nullptr;
        ASSERT_TRUE(GFXVertexBuffer::Create(1, 0, 0, 4, &square));
        const std::vector<Vector3> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        ASSERT_TRUE(square->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        for (u32 i = 0; i < 4; ++i) {
            std::memcpy(square->GetLockPointer() + i * square->GetStride(), &corners[i], sizeof(Vector3));
        }
        square->Unlock();
        mesh->GetSubset(0)->SetVertexBuffer(square);
        square->Release();
        // The triangles 0-1-2 and 2-1-3 share the diagonal from (1, 0) to (0, 1).
        Index(mesh->GetSubset(0), {0, 1, 2, 2, 1, 3});
        // The bounds still cover the triangle at (5, 5) that the new vertices have replaced, so
        // they are computed anew before the mesh is shown.
        mesh->UpdateBoundingVolumes();
        Begin(mesh);
    }
};

TEST_F(IndexedFaces, AFullHighlightTakesNoMoreAndSplitsExpand) {
    // The sum 1.5 lies beyond the diagonal x + y = 1, which makes this triangle 1; (0.25, 0.25)
    // further down lies in triangle 0.
    ToggleAt({0.75f, 0.75f, 0.0f});
    EXPECT_EQ(SelectedFaces(), std::vector<i32>{1});
    EXPECT_TRUE(SamePoints(Highlighted(), (std::vector<Vector3>{{0, 1, 0}, {1, 0, 0}, {1, 1, 0}}))) << "read through the indices";
    ToggleAt({0.25f, 0.25f, 0.0f});
    EXPECT_EQ(SelectedFaces(), std::vector<i32>{1}) << "no room for a second triangle";
    // Room for four vertices holds one whole triangle, and a second would need six. The refused
    // triangle is kept out of the list too, so list and highlight still agree.
    EXPECT_EQ(Highlight()->GetCountInUse(), 3u);

    GFXMesh* rest = nullptr;
    GFXMesh* selected = nullptr;
    ASSERT_TRUE(tool().SplitSelectedFaces(&rest, &selected, String("rest"), String("picked")));
    EXPECT_TRUE(SamePoints(Positions(FirstVertices(selected), 3), (std::vector<Vector3>{{0, 1, 0}, {1, 0, 0}, {1, 1, 0}})));
    EXPECT_TRUE(SamePoints(Positions(FirstVertices(rest), 3), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})));
    // The edited subset was expanded to one vertex per corner.
    EXPECT_EQ(Edited(0)->GetVertexBuffer()->GetCount(), 6u);
    rest->Release();
    selected->Release();
}

TEST_F(IndexedFaces, IndicesPastTheVerticesAreRefused) {
    // Index 99 lies far past the four vertices and belongs to triangle 1; triangle 0 stays valid
    // so that the ray can still hover the subset.
    Index(Edited(0), {0, 1, 2, 2, 1, 99});
    Hover({0.25f, 0.25f, 0.0f});
    ASSERT_EQ(tool().GetHoveredSubset(), 0);
    // Passes triangle 1 directly, since the ray hovers triangle 0.
    tool().ToggleFace(0, 1);
    EXPECT_EQ(tool().GetSelectedFaceCount(), 0u);
    EXPECT_EQ(Highlight()->GetCountInUse(), 0u);
}

}  // namespace

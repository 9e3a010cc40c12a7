// Offscreen outputs: root components moved into render maps loaded from
// the resource folder, and back onto the screen.

#include <filesystem>
#include <string>

#include "HUDTestSupport.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"
#include "support/TestResources.h"

namespace {

// A render map that loads when its file has a resource header.
class FileRenderMap : public GFXRenderMap {
public:
    // The constructor and destructor keep a count of living maps, which lets the tests see when an
    // output lets go of its map.
    FileRenderMap() { ++alive; }
    ~FileRenderMap() override { --alive; }
    static Resource* Create() { return MEM_NEW(kMemoryTagResources, FileRenderMap); }
    void Release() override { DropReference(); }
    // The result is that of BeginLoad alone, and no picture data is read. The header bytes written
    // by SetUp are therefore enough, and a name without a file fails to load.
    bool Load() override {
        File file;
        u8 version = 0;
        return BeginLoad(file, &version, 1);
    }
    bool Reload() override { return Load(); }
    bool Save() override { return false; }
    // There is no texture behind the map; the tests look at membership and lifetime and do not
    // draw.
    GFXTexture* GetTexture() const override { return nullptr; }
    static int alive;
};
int FileRenderMap::alive = 0;

// Gives the tree a temporary resource folder with two loadable maps, Mirror and Screen. Other
// names have no file there, which is how the tests get a failed load.
class HUDOffscreenTest : public hud_test::KernelFixture {
protected:
    void SetUp() override {
        hud_test::KernelFixture::SetUp();
        // Render maps requested by name are now made by Create, so they are counted.
        ResourceFactory::RegisterClass(GFXRenderMap::kResourceType, &FileRenderMap::Create);
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
        for (const char* name : {"Mirror", "Screen"}) {
            const std::string relative = std::string("Resources/RenderMaps/") + name + ".rmp";
            // The folder must exist before the file is written. On the second name it already
            // does, which create_directories accepts.
            std::filesystem::create_directories((mDir.Path() / relative).parent_path());
            mDir.Write(relative, test_resources::HeaderBytes("NcP", 1));
        }
        FileRenderMap::alive = 0;
    }
    void TearDown() override {
        // The tree is a member and would otherwise keep its maps until after TearDown. Resetting
        // it first releases them while the kernel is still up, and the count below then has to be
        // 0.
        mTree.Reset();
        EXPECT_EQ(FileRenderMap::alive, 0);
        Kernel::GetInstance()->SetRootFolder("");
        // Removes the test's maker, so later tests do not get this class for their render maps.
        ResourceFactory::RegisterClass(GFXRenderMap::kResourceType, nullptr);
        hud_test::KernelFixture::TearDown();
    }
    // An empty name means the screen: the component goes back to the tree's roots.
    bool Move(HUDElement* c, const char* name) { return mTree.SetComponentOffscreenOutput(c, String(name)); }
    // Components in an offscreen output are not in the root list, so this tells the two places
    // apart.
    bool IsRoot(const HUDElement* c) const {
        for (u32 i = 0; i < mTree.GetRootComponentCount(); ++i) {
            if (mTree.GetRootComponentAt(i) == c) {
                return true;
            }
        }
        return false;
    }

    TempDir mDir;
    HUDTree mTree;
};

TEST_F(HUDOffscreenTest, ARootMovesInAndBack) {
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    HUDElement* b = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    HUDElement* c = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    ASSERT_TRUE(Move(a, "Mirror"));
    ASSERT_TRUE(Move(b, "Mirror"));
    EXPECT_FALSE(IsRoot(a));
    // Both moves used the same name, so they share one output and one loaded map, with members in
    // the order they arrived.
    ASSERT_EQ(mTree.GetOffscreenOutputCount(), 1u);
    HUDOffscreenOutput* output = mTree.GetOffscreenOutputAt(0);
    EXPECT_STREQ(mTree.GetOffscreenOutputNameAt(0).GetText(), "Mirror");
    ASSERT_NE(output->GetRenderMap(), nullptr);
    EXPECT_EQ(output->GetComponentAt(0), a);
    EXPECT_EQ(output->GetComponentAt(1), b);
    EXPECT_EQ(FileRenderMap::alive, 1);

    // Back with "": appended last, after c.
    ASSERT_TRUE(Move(a, ""));
    // The roots are now c and a: a returning component does not get its old place back.
    EXPECT_EQ(mTree.GetRootComponentAt(mTree.GetRootComponentCount() - 1), a);
    EXPECT_EQ(mTree.GetOffscreenOutputCount(), 1u);
    // The last leaver destroys the output and releases the map.
    ASSERT_TRUE(Move(b, ""));
    EXPECT_EQ(mTree.GetOffscreenOutputCount(), 0u);
    EXPECT_EQ(FileRenderMap::alive, 0);
    EXPECT_EQ(mTree.GetRootComponentCount(), 3u);
    (void)c;
}

// Each refused move must leave everything as it was. One component is placed in Mirror first, so
// the final counts of one output with one member would show a stray addition.
TEST_F(HUDOffscreenTest, RefusedMoves) {
    LogRecorder log;
    HUDElement* box = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    HUDElement* child = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    box->AddChild(child);
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    ASSERT_TRUE(Move(a, "Mirror"));
    EXPECT_FALSE(Move(a, "Mirror"));               // already there
    EXPECT_FALSE(Move(child, "Mirror"));           // has a parent
    EXPECT_FALSE(Move(child, ""));
    EXPECT_FALSE(Move(box, ""));                   // in no output
    EXPECT_FALSE(Move(box, "Missing"));            // no such render map
    EXPECT_FALSE(Move(box, "../../etc/passwd"));   // refused before it is a path
    EXPECT_TRUE(log.Contains("Bad resource file name"));
    // The failed load and the bad name did not take the box out of the roots.
    EXPECT_TRUE(IsRoot(box));
    HUDTree other;
    // A component registered in another tree is refused, even though the output it asks for exists
    // here.
    HUDElement* foreign = other.CreateComponent(HUDElement::kTypePlain, nullptr);
    EXPECT_FALSE(Move(foreign, "Mirror"));
    EXPECT_EQ(mTree.GetOffscreenOutputCount(), 1u);
    EXPECT_EQ(mTree.GetOffscreenOutputAt(0)->GetComponentCount(), 1u);
}

TEST_F(HUDOffscreenTest, DestroyingAndResetting) {
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    HUDElement* b = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    HUDElement* inside = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    b->AddChild(inside);
    ASSERT_TRUE(Move(a, "Mirror"));
    ASSERT_TRUE(Move(b, "Mirror"));
    // A destroyed member leaves its output.
    mTree.DestroyComponent(a);
    ASSERT_EQ(mTree.GetOffscreenOutputCount(), 1u);
    EXPECT_EQ(mTree.GetOffscreenOutputAt(0)->GetComponentCount(), 1u);
    EXPECT_EQ(mTree.GetOffscreenOutputAt(0)->GetComponentAt(0), b);
    ASSERT_TRUE(Move(mTree.CreateComponent(HUDElement::kTypePlain, nullptr), "Screen"));
    ASSERT_EQ(mTree.GetOffscreenOutputCount(), 2u);
    EXPECT_EQ(FileRenderMap::alive, 2);
    // Reset destroys the outputs, then the components that came back.
    mTree.Reset();
    EXPECT_EQ(mTree.GetOffscreenOutputCount(), 0u);
    EXPECT_EQ(mTree.GetComponentCount(), 0u);
    EXPECT_EQ(FileRenderMap::alive, 0);
    // A member that gains a parent leaves its output.
    HUDElement* box = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    HUDElement* moved = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    ASSERT_TRUE(Move(moved, "Screen"));
    // Being given a parent counts as leaving. This was the sole member of Screen, so the output
    // goes too, and the component belongs to the box rather than to the roots.
    box->AddChild(moved);
    EXPECT_EQ(mTree.GetOffscreenOutputCount(), 0u);
    EXPECT_FALSE(IsRoot(moved));
    mTree.DestroyComponent(box);
    // Destroying the output at a position returns its components.
    HUDElement* c = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    ASSERT_TRUE(Move(c, "Screen"));
    // Screen is the only output left, so it is at position 0. Its component survives as a root,
    // while its map is released.
    mTree.DestroyOffscreenOutputAt(0);
    EXPECT_TRUE(IsRoot(c));
    EXPECT_EQ(FileRenderMap::alive, 0);
}

TEST_F(HUDOffscreenTest, MovingBetweenOutputsLeavesTheFirst) {
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    HUDElement* b = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    ASSERT_TRUE(Move(a, "Mirror"));
    ASSERT_TRUE(Move(b, "Mirror"));
    // A direct move from one output to the other; Mirror keeps b, so both outputs now exist.
    ASSERT_TRUE(Move(a, "Screen"));
    ASSERT_EQ(mTree.GetOffscreenOutputCount(), 2u);
    EXPECT_EQ(mTree.GetOffscreenOutput(String("Mirror"))->GetComponentCount(), 1u);
    EXPECT_EQ(mTree.GetOffscreenOutput(String("Screen"))->GetComponentAt(0), a);
    // The last one out of Mirror destroys it.
    ASSERT_TRUE(Move(b, "Screen"));
    ASSERT_EQ(mTree.GetOffscreenOutputCount(), 1u);
    EXPECT_STREQ(mTree.GetOffscreenOutputNameAt(0).GetText(), "Screen");
    // Mirror's map was released together with its output, which leaves the one for Screen.
    EXPECT_EQ(FileRenderMap::alive, 1);
    EXPECT_FALSE(IsRoot(a));
    EXPECT_FALSE(IsRoot(b));
    // An unknown map leaves it where it was.
    EXPECT_FALSE(Move(a, "Missing"));
    // The new map has to load before the component leaves its old output. Otherwise the failed
    // move would leave one member here instead of two.
    EXPECT_EQ(mTree.GetOffscreenOutput(String("Screen"))->GetComponentCount(), 2u);
}

}  // namespace

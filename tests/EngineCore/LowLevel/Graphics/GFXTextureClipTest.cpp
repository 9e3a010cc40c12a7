// Texture clips: the frame at a time, the clip file (versions 1 and 2,
// missing and unsafe frame names, counts beyond the data) and cube
// textures' header.

#include <cmath>
#include <limits>
#include <string>

#include "GFXMaterialFixture.h"
#include "support/LogRecorder.h"

namespace {

using material_test::MaterialFixture;

// Adds clip and cube folders to the material fixture, along with helpers that save a clip, return
// its bytes for editing and load the edited copy under another name.
class ClipFixture : public MaterialFixture {
protected:
    void SetUp() override {
        MaterialFixture::SetUp();
        std::filesystem::create_directories(mDir.Path() / "Resources" / "TextureClips");
        std::filesystem::create_directories(mDir.Path() / "Resources" / "TextureCubes");
    }
    std::filesystem::path ClipPath(const std::string& name) const {
        return mDir.Path() / "Resources" / "TextureClips" / (name + ".txc");
    }
    // A clip file saved by the clip itself, with frames of those names.
    std::string SavedClip(const std::vector<std::string>& names, float duration) {
        // Named but not registered: only their names are saved.
        GFXTextureClip* clip = Make<GFXTextureClip>("");
        // Every call saves to this same name and overwrites the previous file, which is why the
        // bytes are returned and not the path.
        clip->SetName(String("saved"));
        for (const std::string& name : names) {
            GFXTexture* frame = NewTexture();
            frame->SetName(String(name.c_str()));
            clip->AddFrame(frame);
            // Gives up the local reference. The clip has to hold its own, because Save still reads
            // the frames' names below.
            frame->Release();
        }
        clip->SetDuration(duration);
        EXPECT_TRUE(clip->Save());
        clip->Release();
        return TempDir::Read(ClipPath("saved").string());
    }
    void WriteClip(const std::string& name, const std::string& bytes) {
        std::ofstream(ClipPath(name), std::ios::binary) << bytes;
    }
    GFXTextureClip* LoadClip(const std::string& name) {
        return static_cast<GFXTextureClip*>(
            Factory()->GetResource(GFXTextureClip::kResourceType, String(name.c_str())));
    }
};

// Time wraps around the duration and the fraction picks one of four frames. For 3.9 s in a 2 s
// clip, 1.9 / 2 × 4 = 3.8 gives frame 3; at -0.25 s of 1 s the fraction is 0.75, again frame 3. A
// zero duration and times that aren't finite fall back to frame 0.
TEST_F(ClipFixture, FrameAtTime) {
    GFXTexture* frames[4];
    GFXTextureClip* clip = NewClip("", 4, frames);
    struct Case {
        float duration;
        float time;
        u32 frame;
    };
    const Case cases[] = {
        {2.0f, 0.5f, 1},
        {2.0f, 2.0f, 0},
        {2.0f, 3.9f, 3},
        {1.0f, -0.25f, 3},
        {0.0f, 5.7f, 0},
        {1.0f, std::numeric_limits<float>::infinity(), 0},
        {1.0f, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        clip->SetDuration(c.duration);
        EXPECT_EQ(GFXTextureClip::GetTextureAtTime(clip, c.time), frames[c.frame]) << c.duration << " " << c.time;
    }
    clip->Release();
    GFXTextureClip* empty = NewClip("", 0);
    // A clip without frames answers null, so callers have to be ready for that.
    EXPECT_EQ(GFXTextureClip::GetTextureAtTime(empty, 0.0f), nullptr);
    empty->Release();
}

TEST_F(ClipFixture, ClipFilesRoundTripAndSkipMissingFrames) {
    // These named textures stay alive for the whole test so that loading a clip can find its
    // frames by name. No texture files are written for them.
    GFXTexture* keep[3] = {NewTexture("a"), NewTexture("b"), NewTexture("c")};
    const std::string saved = SavedClip({"a", "b", "c"}, 2.5f);

    WriteClip("round", saved);
    GFXTextureClip* clip = LoadClip("round");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->GetFrameCount(), 3u);
    EXPECT_EQ(clip->GetFrame(0)->GetName().GetText(), std::string("a"));
    EXPECT_EQ(clip->GetFrame(2)->GetName().GetText(), std::string("c"));
    EXPECT_FLOAT_EQ(clip->GetDuration(), 2.5f);
    clip->Release();

    // Version 1 ends after the names and keeps 1.0.
    const size_t versionAt = 4 + static_cast<size_t>(static_cast<u8>(saved[0]));
    // Cuts off the last four bytes, the duration float that version 2 added after the names.
    std::string v1 = saved.substr(0, saved.size() - 4);
    // The version byte follows the four length bytes and the tag they measure; for a tag of three
    // letters that would be index 7.
    v1[versionAt] = 1;
    WriteClip("v1", v1);
    clip = LoadClip("v1");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetFrameCount(), 3u);
    // The saved clip had 2.5, so a result of 1.0 shows the default was kept.
    EXPECT_FLOAT_EQ(clip->GetDuration(), 1.0f);
    clip->Release();

    // The second frame is missing, the third unsafe: both are left out.
    const std::string missing = SavedClip({"a", "gone", "../x"}, 1.0f);
    WriteClip("missing", missing);
    // Created after SavedClip, so it records messages from loading and none from preparing the
    // file.
    LogRecorder log;
    clip = LoadClip("missing");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->GetFrameCount(), 1u);
    // The same pointer as the texture held above: the clip shares the registered one and makes no
    // second copy.
    EXPECT_EQ(clip->GetFrame(0), keep[0]);
    EXPECT_EQ(log.Count("Could not load texture"), 2);
    // The texture's own search for "gone" found no file either.
    EXPECT_EQ(log.Count("Could not load texture 'gone'"), 1);
    clip->Release();

    // A frame count far beyond the data is capped by the bytes left.
    std::string huge = saved;
    const size_t countAt = versionAt + 1;
    // These four bytes make the little-endian count 0x7FFFFFFF.
    huge[countAt] = '\xFF';
    huge[countAt + 1] = '\xFF';
    huge[countAt + 2] = '\xFF';
    huge[countAt + 3] = '\x7F';
    WriteClip("huge", huge);
    clip = LoadClip("huge");
    ASSERT_NE(clip, nullptr);
    // Three names are really there. The four duration bytes behind them could at most pass for the
    // length of one more.
    EXPECT_LE(clip->GetFrameCount(), 4u);
    clip->Release();

    // Released last, since the clips above find their frames through these textures.
    for (GFXTexture* texture : keep) {
        if (texture != nullptr) {
            texture->Release();
        }
    }
}

TEST_F(ClipFixture, DependenciesAndCubeHeader) {
    GFXTextureClip* clip = Make<GFXTextureClip>("deps");
    GFXTexture* frame = NewTexture("f");
    clip->AddFrame(frame);
    // The same frame goes in twice, yet the list must end up with a single entry for it.
    clip->AddFrame(frame);
    ResourceReferenceList list;
    // Asking for type 3 must report nothing to collect, while asking for all types succeeds.
    EXPECT_FALSE(clip->CollectDependencies(3, list, false, 0));
    EXPECT_TRUE(clip->CollectDependencies(Resource::kAllTypes, list, false, 0));
    EXPECT_EQ(list.GetCount(), 1u);
    frame->Release();
    clip->Release();

    GFXTextureCube* cube = Make<GFXTextureCube>("cube");
    ASSERT_TRUE(cube->Save());
    const std::string bytes =
        TempDir::Read((mDir.Path() / "Resources" / "TextureCubes" / "cube.tcm").string());
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(static_cast<u8>(bytes.back()), 1u);  // the header's version ends the file
    // Loads into the object that was just saved, so the cube must accept its own file.
    EXPECT_TRUE(cube->Load());
    cube->Release();
}

}  // namespace

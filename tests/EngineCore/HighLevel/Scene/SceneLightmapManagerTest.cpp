// Scene light maps: textures made from the images (size limit, 5:6:5
// expansion), the entries' lifetime, and the light-map section read and
// written over memory files, on a kernel whose graphics device forwards to
// the OpenGL ES 2 driver on the recorder's fake.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneLightmapManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/ByteHelpers.h"
#include "support/GLRecorder.h"
#include "support/GraphicsDoubles.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

// A device a test can make not ready.
class SwitchableDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return ready; }
    bool IsContextLost() const override { return false; }
    bool ready = true;
};

// Init builds the kernel's graphics device through this maker, so the pointer the kernel hands
// back is a SwitchableDevice. Device() depends on that for its unchecked downcast.
class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, SwitchableDevice); }
};

std::string U8(u8 v) {
    return std::string(1, static_cast<char>(v));
}
// Low byte first, whatever the host's order: 0x0102 becomes the bytes 02 01.
std::string U16(u16 v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// The 13 bytes in front of an image: id, format, width, height and the size of the raw image. In
// version 2 a compressed length and a zlib stream follow; in version 1 the raw pixels follow
// directly.
std::string Header(u32 id, u8 format, u16 width, u16 height, u32 dataSize) {
    return U32LEBytes(id) + U8(format) + U16(width) + U16(height) + U32LEBytes(dataSize);
}
// The tests compare Save() byte for byte with this output, so level 9 is part of what they expect
// from the manager. compressBound gives the worst-case size, so one compress2 call is enough.
std::string Deflate(const std::string& raw) {
    std::string out(compressBound(raw.size()), '\0');
    uLongf length = out.size();
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
                        raw.size(), 9),
              Z_OK);
    // compress2 has overwritten length with the bytes it really used; without the cut, the unused
    // zeros would end up in the expected section.
    out.resize(length);
    return out;
}
// A pattern image of width x height x bytes.
std::string Image(u32 width, u32 height, u32 bytesPerPixel, u32 seed = 1) {
    std::string image(static_cast<size_t>(width) * height * bytesPerPixel, '\0');
    for (size_t i = 0; i < image.size(); ++i) {
        // i * 7 alone repeats every 256 bytes; the i / 97 term shifts the pattern so that
        // misplaced rows do not compare equal by chance. With seed 1 the image starts 13, 20, 27,
        // and byte 97 is 181 (679 + 13 + 1 = 693, less 512).
        image[i] = static_cast<char>((i * 7 + seed * 13 + i / 97) & 0xFF);
    }
    return image;
}
// Borrows the string's buffer, so the string must outlive the call that reads it; the callers keep
// their images in named variables for this.
const u8* Bytes(const std::string& s) {
    return reinterpret_cast<const u8*>(s.data());
}

// Runs each test on a fresh kernel, scene and fake driver. The fixture owns the references to the
// scene, the game and the objects in made; manager is borrowed from the scene and is valid only
// until StopKernel.
class Lightmaps : public ::testing::Test {
protected:
    void SetUp() override { StartKernel(0); }
    void TearDown() override { StopKernel(); }

    void StartKernel(i32 mode) {
        // A failed Init leaves this function with scene still null. StopKernel then returns at
        // once and does not put back driver values that were not saved.
        ASSERT_TRUE(Kernel::GetInstance()->Init(mode));
        // These are static members shared by the whole process, so they are saved before being
        // overwritten and restored in StopKernel.
        savedDriver = GFXDeviceGLES2::ActiveDriverId;
        savedCurrent = GFXDeviceGLES2::Current;
        GFXDeviceGLES2::ActiveDriverId = 3;
        GFXDeviceGLES2::Current = &driver;
        GFXDevice* device = Device();
        device->DriverId = 3;
        device->Initialised = 1;
        GFXCapabilities& caps = device->Caps;
        // Above the widest texture expected, 4096, so in the option test the limit comes from
        // option 33 and not from the device.
        caps.MaxTextureSize = 8192;
        caps.NonPowerOfTwo = 1;
        caps.RgbFormat = 1;
        caps.RgbaFormat = 3;
        // Without the copies, GetCpuCopy() would have nothing to show the 5:6:5 test, which reads
        // the expanded pixels from it.
        caps.KeepTextureCopies = 1;
        driver.Device = device;
        driver.ResetState();
        recorder.KeepOnly({"glTexImage2D"});
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        manager = scene->GetLightmapManager();
    }
    void StopKernel() {
        // Makes a second call harmless, and covers a kernel that did not start.
        // TheGameKernelWritesTheImagesBack stops the first kernel itself, and TearDown calls this
        // again for the second.
        if (scene == nullptr) {
            return;
        }
        // The kernel lets go of the game before its reference is dropped. Game, scene and objects
        // are all released ahead of Shutdown, while the kernel's services still exist.
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        if (game != nullptr) {
            game->Release();
            game = nullptr;
        }
        scene->Release();
        scene = nullptr;
        for (Object* o : made) {
            o->Release();
        }
        made.clear();
        Kernel::GetInstance()->Shutdown();
        GFXDeviceGLES2::ActiveDriverId = savedDriver;
        GFXDeviceGLES2::Current = savedCurrent;
    }
    static SwitchableDevice* Device() {
        return static_cast<SwitchableDevice*>(Kernel::GetInstance()->GetGraphicsDevice());
    }

    // Creates the game on first use and makes it current; later calls change the option on the
    // same game. Tests that do not call this run without a current game.
    void SetOption33(u32 value) {
        if (game == nullptr) {
            game = MEM_NEW(kMemoryTagObjects, Game);
            Kernel::GetInstance()->SetCurrentGame(game);
        }
        game->SetOption(33, value, false);
    }
    // An object with a two-subset mesh; with uvs, light-map coordinates
    // on its second subset.
    Object* AddShape(bool uvs = true, bool withMesh = true) {
        Object* o = factory.CreateObject(Object::kAttributeShape, 0);
        made.push_back(o);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        GFXMesh* mesh = withMesh ? graphics_doubles::MakeBoxMesh({{0, 0, 0}, {1, 1, 1}}, 2) : nullptr;
        EXPECT_TRUE(shape->SetMesh(mesh));
        // The shape holds its own reference after SetMesh, so the one from MakeBoxMesh is given
        // back here. A null mesh is also accepted by SetMesh and leaves nothing to release.
        if (mesh != nullptr) {
            mesh->Release();
        }
        if (uvs && withMesh) {
            GFXVertexBuffer* buffer = nullptr;
            EXPECT_TRUE(GFXVertexBuffer::Create(7, 0, 0, 4, &buffer));
            EXPECT_TRUE(shape->GetMeshInstance()->SetSubsetLightmapUVs(1, buffer));
            buffer->Release();
        }
        EXPECT_TRUE(scene->AddObject(o));
        return o;
    }
    // Only for objects created with the shape attribute, as the result of GetAttributes is used
    // unchecked. A shape without a mesh has no usable instance.
    static GFXMeshInstance* Instance(const Object* o) {
        return static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape))->GetMeshInstance();
    }
    std::string Save() {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(manager->Save(file));
        return MemoryFileBytes(file);
    }
    // Passes on the manager's answer. left receives the number of unread bytes, which shows
    // whether the reader stopped exactly at the end of the section.
    bool Load(const std::string& bytes, u32* left = nullptr) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        const bool ok = manager->Load(file);
        if (left != nullptr) {
            *left = file.GetBytesLeft();
        }
        return ok;
    }

    GLRecorder recorder{GLRecorder::kFake};
    GFXDeviceGLES2 driver;
    i32 savedDriver = 0;
    GFXDeviceGLES2* savedCurrent = nullptr;
    kernel_doubles::ScopedServiceMaker scope{&maker};
    Maker maker;
    ObjectFactory factory;
    Scene* scene = nullptr;
    SceneLightmapManager* manager = nullptr;
    Game* game = nullptr;
    std::vector<Object*> made;
};

TEST_F(Lightmaps, OptionLimitsTheTextureSide) {
    struct Case {
        u32 option;
        u16 width;
        u16 height;
        u32 textureWidth;  // 0: no texture
        u32 textureHeight;
    };
    // An option that is no power of two goes to the nearest one: 3073 is 1023 away from 4096 but
    // 1025 from 2048, so it goes up, while 3072 is 1024 from both. In the 1024 case only the width
    // shrinks, so the proportions of the image are not kept.
    const Case cases[] = {
        {3000, 4096, 16, 2048, 16},  // 4096 - 3000 is not below 3000 - 2048
        {3072, 4096, 16, 2048, 16},  // a tie goes down
        {3073, 4096, 16, 4096, 16},
        {4096, 4096, 16, 4096, 16},
        {1024, 2048, 512, 1024, 512},  // each side clamped on its own
        {0, 64, 64, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Must come before SetLightmap, which makes the texture and applies the limit at that
        // moment. Each case adds a new object because entries are found by object id.
        SetOption33(c.option);
        Object* o = AddShape();
        const std::string image = Image(c.width, c.height, 3);
        ASSERT_TRUE(manager->SetLightmap(o->GetID(), 0, c.width, c.height, Bytes(image)));
        const LightmapEntry* entry = manager->GetEntry(o->GetID());
        ASSERT_NE(entry, nullptr);
        // The kept image is the one given.
        EXPECT_EQ(entry->width, c.width);
        EXPECT_EQ(entry->height, c.height);
        ASSERT_EQ(entry->pixelsSize, image.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->pixels), entry->pixelsSize), image);
        GFXTexture* texture = Instance(o)->GetLightmapTexture();
        // Option 0 suppresses the texture only: SetLightmap has still answered true and the entry
        // still holds the whole image, as checked above.
        if (c.textureWidth == 0) {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture, entry->texture);
        EXPECT_EQ(texture->GetWidth(), c.textureWidth);
        EXPECT_EQ(texture->GetHeight(), c.textureHeight);
    }
    // 3 lies midway between 2 and 4 and goes down. The power nearest to 0xFFFFFFFF would be 2^32,
    // which does not fit in 32 bits, so the result stays at the highest one that does.
    EXPECT_EQ(SceneLightmapManager::RoundToPowerOfTwo(3), 2u);
    EXPECT_EQ(SceneLightmapManager::RoundToPowerOfTwo(1), 1u);
    EXPECT_EQ(SceneLightmapManager::RoundToPowerOfTwo(0xFFFFFFFFu), 0x80000000u);
}

TEST_F(Lightmaps, RGB565ExpandsToTheTopBits) {
    Object* o = AddShape();
    const u16 pixels[2] = {0xFFFF, 0x0821};  // the lowest bit of each channel
    ASSERT_TRUE(manager->SetLightmap(o->GetID(), 1, 2, 1, reinterpret_cast<const u8*>(pixels)));
    const GFXTexture* texture = manager->GetEntry(o->GetID())->texture;
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetCpuCopy(), nullptr);
    const u8* rgb = texture->GetCpuCopy();
    // Channels are shifted up and the low bits stay zero: red 31 << 3 is 0xF8 and green 63 << 2 is
    // 0xFC, not 0xFF. In 0x0821 each channel is 1, giving 8, 4 and 8.
    EXPECT_EQ(std::vector<u8>(rgb, rgb + 6), (std::vector<u8>{0xF8, 0xFC, 0xF8, 0x08, 0x04, 0x08}));
    // The entry keeps the source pixels, 2 x 1 x 2 = 4 bytes, and not the 6 expanded ones, so a
    // save can write the original format.
    EXPECT_EQ(manager->GetEntry(o->GetID())->pixelsSize, 4u);
}

TEST_F(Lightmaps, SetLightmapAnswersByObject) {
    Object* usable = AddShape();
    Object* meshless = AddShape(false, false);
    Object* plain = factory.CreateObject(0, 0);
    made.push_back(plain);
    ASSERT_TRUE(scene->AddObject(plain));
    const std::string image = Image(4, 4, 3);
    for (Object* o : {usable, meshless, plain}) {
        // Only the object with a mesh instance can take a map; meshless has the shape attribute
        // but no mesh, and plain was created without attributes. The refused calls leave no entry,
        // hence the count of 1 below.
        EXPECT_EQ(manager->SetLightmap(o->GetID(), 0, 4, 4, Bytes(image)), o == usable);
    }
    EXPECT_FALSE(manager->SetLightmap(9999, 0, 4, 4, Bytes(image)));
    EXPECT_EQ(manager->GetCount(), 1u);

    // Losing the mesh: the next call removes the old map and answers false.
    GFXTexture* held = Instance(usable)->GetLightmapTexture();
    ASSERT_NE(held, nullptr);
    // Keeps the texture alive so its count can still be read. The entry, the instance and this
    // reference make three; ClearMeshInstance drops one and the refused SetLightmap drops the
    // entry's.
    held->AddRef();
    static_cast<ObjectShapeAttributes*>(usable->GetAttributes(Object::kAttributeShape))->ClearMeshInstance();
    EXPECT_FALSE(manager->SetLightmap(usable->GetID(), 0, 4, 4, Bytes(image)));
    EXPECT_EQ(manager->GetCount(), 0u);
    EXPECT_EQ(held->GetRefCount(), 1);  // only ours is left
    held->Release();

    // A texture that cannot be made still answers true, keeping the image.
    Object* other = AddShape();
    Device()->ready = false;
    EXPECT_TRUE(manager->SetLightmap(other->GetID(), 0, 4, 4, Bytes(image)));
    Device()->ready = true;
    const LightmapEntry* entry = manager->GetEntry(other->GetID());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->texture, nullptr);
    EXPECT_EQ(entry->pixelsSize, 48u);
    EXPECT_EQ(Instance(other)->GetLightmapTexture(), nullptr);

    // Null pixels: an entry without texture or image.
    EXPECT_TRUE(manager->SetLightmap(other->GetID(), 0, 4, 4, nullptr));
    EXPECT_EQ(manager->GetEntry(other->GetID())->pixels, nullptr);
    // Unknown formats are refused.
    EXPECT_FALSE(manager->SetLightmap(other->GetID(), 2, 4, 4, Bytes(image)));
}

TEST_F(Lightmaps, RemovingAnEntryLeavesTheTextureWithTheInstance) {
    Object* o = AddShape();
    const std::string image = Image(8, 8, 3);
    ASSERT_TRUE(manager->SetLightmap(o->GetID(), 0, 8, 8, Bytes(image)));
    GFXTexture* texture = manager->GetEntry(o->GetID())->texture;
    // One reference belongs to the entry and one to the mesh instance. Removing the entry gives
    // back the first, so the pointer remains valid for the checks that follow.
    ASSERT_EQ(texture->GetRefCount(), 2);
    manager->RemoveLightmap(o->GetID());
    EXPECT_EQ(manager->GetEntry(o->GetID()), nullptr);
    EXPECT_EQ(Instance(o)->GetLightmapTexture(), texture);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(texture->GetWidth(), 8u);
}

TEST_F(Lightmaps, RemoveUnusedKeepsObjectsWithCoordinates) {
    Object* with = AddShape(true);
    Object* without = AddShape(false);
    Object* gone = AddShape(true);
    const std::string image = Image(4, 4, 3);
    for (Object* o : {with, without, gone}) {
        // Succeeds for the object without coordinates too: they are not needed to set a map, only
        // to keep it through RemoveUnused.
        ASSERT_TRUE(manager->SetLightmap(o->GetID(), 0, 4, 4, Bytes(image)));
    }
    ASSERT_TRUE(scene->RemoveObject(gone, false));
    manager->RemoveUnused();
    ASSERT_EQ(manager->GetCount(), 1u);
    EXPECT_EQ(manager->GetObjectIdAt(0), with->GetID());

    // Every object gone: the save writes a count of 0.
    ASSERT_TRUE(scene->RemoveObject(with, false));
    // RemoveUnused is not called first: Save itself drops the entry whose object has left the
    // scene, so the count is 0 afterwards as well. The section is then just the version byte and
    // the count.
    EXPECT_EQ(Save(), U8(2) + U32LEBytes(0));
    EXPECT_EQ(manager->GetCount(), 0u);
}

TEST_F(Lightmaps, SectionBytesAndRoundTrip) {
    Object* first = AddShape();
    Object* second = AddShape();
    const std::string rgb = Image(6, 5, 3, 1);
    const std::string packed = Image(7, 3, 2, 2);
    ASSERT_TRUE(manager->SetLightmap(second->GetID(), 1, 7, 3, Bytes(packed)));
    EXPECT_EQ(Save(), U8(2) + U32LEBytes(1) + Header(second->GetID(), 1, 7, 3, 42) +
                          U32LEBytes(static_cast<u32>(Deflate(packed).size())) + Deflate(packed));

    // The lower object is added after the second one on purpose. The version 1 data further down
    // lists them the other way round and must still save to the same bytes, so the written order
    // does not follow the order of insertion.
    ASSERT_TRUE(manager->SetLightmap(first->GetID(), 0, 6, 5, Bytes(rgb)));
    const std::string saved = Save();
    manager->RemoveAll();
    EXPECT_EQ(manager->GetCount(), 0u);
    u32 left = 1;
    ASSERT_TRUE(Load(saved + "tail", &left));
    // The four bytes of "tail" stay unread: the section sits inside a larger file, and whatever
    // follows it must find the file position right.
    EXPECT_EQ(left, 4u);
    ASSERT_EQ(manager->GetCount(), 2u);
    EXPECT_EQ(Save(), saved);
    EXPECT_NE(Instance(first)->GetLightmapTexture(), nullptr);

    // Version 1 holds the images raw.
    manager->RemoveAll();
    ASSERT_TRUE(Load(U8(1) + U32LEBytes(2) + Header(first->GetID(), 0, 6, 5, 90) + rgb +
                     Header(second->GetID(), 1, 7, 3, 42) + packed));
    EXPECT_EQ(Save(), saved);
}

TEST_F(Lightmaps, TheGameKernelWritesTheImagesBack) {
    // SetUp has already started a kernel in mode 0, so it is taken down before one is started in
    // mode 1. Every object and the manager must be fetched anew after this.
    StopKernel();
    StartKernel(1);
    ASSERT_EQ(Kernel::GetInstance()->GetStartMode(), 1);
    Object* o = AddShape();
    const std::string image = Image(16, 8, 3);
    const std::string section = U8(2) + U32LEBytes(1) + Header(o->GetID(), 0, 16, 8, 384) +
                                U32LEBytes(static_cast<u32>(Deflate(image).size())) + Deflate(image);
    ASSERT_TRUE(Load(section));
    EXPECT_EQ(Save(), section);
}

TEST_F(Lightmaps, BadEntriesAreSkippedAndTheNextOneStillReads) {
    LogRecorder log;
    Object* o = AddShape();
    Object* next = AddShape();
    const std::string good = Image(2, 2, 3);
    const std::string goodEntry =
        Header(next->GetID(), 0, 2, 2, 12) + U32LEBytes(static_cast<u32>(Deflate(good).size())) + Deflate(good);
    // A valid stream that inflates to 9 bytes. With a 2 x 2 header, which needs 12, it is too
    // short; with a stated size of 9 it matches the header's size but not the image's.
    const std::string nine = Deflate(Image(3, 1, 3));
    // Size and stream agree for 8193 x 1 x 3 = 24579 bytes, which leaves the side length as the
    // sole reason to refuse the entry.
    const std::string big = Deflate(std::string(8193u * 3u, '\0'));
    struct Case {
        const char* name;
        std::string entry;  // version 2, followed by the good entry
    };
    const Case cases[] = {
        {"short inflate", Header(o->GetID(), 0, 2, 2, 12) + U32LEBytes(static_cast<u32>(nine.size())) + nine},
        {"size not the image's", Header(o->GetID(), 0, 2, 2, 9) + U32LEBytes(static_cast<u32>(nine.size())) + nine},
        {"unknown format", Header(o->GetID(), 2, 3, 1, 3) + U32LEBytes(static_cast<u32>(nine.size())) + nine},
        {"side above 8192", Header(o->GetID(), 0, 8193, 1, 8193 * 3) + U32LEBytes(static_cast<u32>(big.size())) + big},
        {"no compressed data", Header(o->GetID(), 0, 2, 2, 12) + U32LEBytes(0)},
        {"corrupt stream", Header(o->GetID(), 0, 2, 2, 12) + U32LEBytes(4) + "abcd"},
        {"missing object",
         Header(4242, 0, 2, 2, 12) + U32LEBytes(static_cast<u32>(Deflate(good).size())) + Deflate(good)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->RemoveAll();
        // A bad entry is skipped and is no failure of the load. The reader must step over it by
        // its compressed length, or the good entry's header would be read from the wrong place.
        EXPECT_TRUE(Load(U8(2) + U32LEBytes(2) + c.entry + goodEntry));
        EXPECT_EQ(manager->GetEntry(o->GetID()), nullptr);
        EXPECT_NE(manager->GetEntry(next->GetID()), nullptr);
    }
    // Seven cases run, but the bound is 6, so one of them may go without a message with this
    // prefix.
    EXPECT_GE(log.CountPrefix("Skipped the light map"), 6);

    // Cut sections fail without reading past the end.
    const std::string whole = U8(2) + U32LEBytes(1) + goodEntry;
    // Tries every shorter length, from an empty file through cuts in the count, the header and the
    // stream to one missing byte. Each must fail and leave no entry behind.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        manager->RemoveAll();
        EXPECT_FALSE(Load(whole.substr(0, cut))) << cut;
        EXPECT_EQ(manager->GetCount(), 0u) << cut;
    }
    // The count promises far more entries than the bytes hold, so the load fails although the
    // first entry is good. An unknown version fails even with a count of 0.
    EXPECT_FALSE(Load(U8(2) + U32LEBytes(0x10000000u) + goodEntry));
    EXPECT_FALSE(Load(U8(3) + U32LEBytes(0)));
    // Version 1 with a wrong size steps over the raw bytes.
    manager->RemoveAll();
    // 2 x 2 x 3 needs 12 bytes but the header says 5. Version 1 has no compressed length, so the
    // stated size alone tells how far to step: past "abcde" to the next header.
    EXPECT_TRUE(Load(U8(1) + U32LEBytes(2) + Header(o->GetID(), 0, 2, 2, 5) + "abcde" +
                     Header(next->GetID(), 0, 2, 2, 12) + good));
    EXPECT_EQ(manager->GetCount(), 1u);
    EXPECT_NE(manager->GetEntry(next->GetID()), nullptr);
}

}  // namespace

// Framebuffers of the OpenGL ES 2 driver on the recorder's fake: which
// attachments are accepted, status warnings, the two tables, binding rules
// and the rebuild after a lost context.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXTextureFixture.h"
#include "support/LogRecorder.h"

namespace {

using Strings = std::vector<std::string>;

// Checks the driver's framebuffers by comparing the GL calls it records with the device's two
// tables. A test builds textures with Target, creates a target through Device(), binds it through
// mDriver or the device, and then reads both the recorder and TextureFramebuffers or
// EffectFramebuffers. The recorder is cleared just before a step whose calls are counted, so setup
// does not leak into the numbers. Handles live in the test's own variables; a table entry keeps
// the address of its variable, which is how a rebuild after context loss can hand over a new name.
class Framebuffers : public texture_fixture::TextureCreate {
protected:
    void SetUp() override {
        TextureCreate::SetUp();
        // The entries are prefixes: "glFramebuffer" lets both glFramebufferTexture2D and
        // glFramebufferRenderbuffer through. Texture calls are dropped, so a comparison of the
        // whole call list sees framebuffer work alone.
        mRecorder.KeepOnly({"glGenFramebuffers", "glDeleteFramebuffers", "glBindFramebuffer", "glFramebuffer",
                            "glCheckFramebufferStatus"});
    }
    // A texture of the format and usage, without pixels.
    GFXTexture* Target(u32 format, u8 usage, u16 side = 64) {
        GFXTexture* texture = NewTexture();
        // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that
        // returns a value. If Create fails, the texture is still returned and the test carries on.
        EXPECT_TRUE(texture->Create(format, usage, 0, side, side, 1, nullptr, 1, 0));
        return texture;
    }
    // Counts calls since the last Clear(), not names, which is the same number as long as one name
    // is generated per call.
    u32 GenCount() const { return static_cast<u32>(mRecorder.CallsStartingWith("glGenFramebuffers").size()); }
    u32 DeleteCount() const {
        return static_cast<u32>(mRecorder.CallsStartingWith("glDeleteFramebuffers").size());
    }
};

TEST_F(Framebuffers, AttachmentsByUsage) {
    GFXTexture* color = Target(3, GFXTexture::kUsageRenderTarget);
    // The same depth format is made twice with different usages: as a render target it is attached
    // as a texture, as a depth buffer it is attached as a renderbuffer.
    GFXTexture* depthTexture = Target(16, GFXTexture::kUsageRenderTarget);
    GFXTexture* depthBuffer = Target(16, GFXTexture::kUsageDepthBuffer);
    GFXTexture* staticColor = Target(3, GFXTexture::kUsageStatic);
    const std::string c = std::to_string(color->GetDeviceHandle());
    const std::string t = std::to_string(depthTexture->GetDeviceHandle());
    const std::string r = std::to_string(depthBuffer->GetDeviceHandle());
    struct Case {
        const char* what;
        GFXTexture* color;
        GFXTexture* depth;
        bool ok;
        Strings attachments;
    };
    // Depth may stand alone if it is a texture, but not if it is a render buffer, and colour needs
    // depth beside it. Where both are attached, colour comes first, and the list comparison below
    // depends on that order.
    const Case cases[] = {
        {"colour and depth render buffer", color, depthBuffer, true,
         {"glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, " + c + ", 0)",
          "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, " + r + ")"}},
        {"colour and depth texture", color, depthTexture, true,
         {"glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, " + c + ", 0)",
          "glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, " + t + ", 0)"}},
        {"depth texture alone", nullptr, depthTexture, true,
         {"glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, " + t + ", 0)"}},
        {"depth render buffer alone", nullptr, depthBuffer, false, {}},
        {"colour without depth", color, nullptr, false, {}},
        {"static colour", staticColor, depthBuffer, false, {}},
    };
    for (const Case& k : cases) {
        mRecorder.Clear();
        const u32 before = Device()->TextureFramebuffers.GetCount();
        // Starts at a value other than 0 so that a refusal has to write 0 itself; a handle left
        // untouched would still read 77.
        u32 handle = 77;
        EXPECT_EQ(Device()->CreateFramebuffer(k.color, k.depth, 5, &handle), k.ok) << k.what;
        EXPECT_EQ(mRecorder.CallsStartingWith("glFramebuffer"), k.attachments) << k.what;
        // The previous binding (0) comes back either way.
        EXPECT_EQ(mRecorder.CallsStartingWith("glBindFramebuffer").back(), "glBindFramebuffer(GL_FRAMEBUFFER, 0)")
            << k.what;
        if (k.ok) {
            EXPECT_NE(handle, 0u) << k.what;
            u32 index = 0;
            ASSERT_TRUE(Device()->TextureFramebuffers.Find(handle, &index)) << k.what;
            const FramebufferRecord& record = Device()->TextureFramebuffers.GetValueAt(index);
            // The record stores the address of the caller's variable, not a copy of the name.
            EXPECT_EQ(record.Handle, &handle);
            EXPECT_EQ(record.ExtraValue, 5u);
            Device()->DestroyFramebuffer(&handle);
        } else {
            EXPECT_EQ(handle, 0u) << k.what;
            // Compares the two counts with each other instead of with a fixed number: whatever
            // name a refused creation generates, it must also delete.
            EXPECT_EQ(GenCount(), DeleteCount()) << k.what;
        }
        // An accepted target was destroyed above and a refused one was never entered, so both
        // paths end at the starting count.
        EXPECT_EQ(Device()->TextureFramebuffers.GetCount(), before) << k.what;
    }

    // Nothing to attach, or no framebuffers at all: no GL call.
    mRecorder.Clear();
    u32 handle = 0;
    // Runs while framebuffers are still enabled, so the two null textures are the sole reason for
    // the refusal. The capability is switched off just afterwards for the other two calls.
    EXPECT_FALSE(Device()->CreateFramebuffer(nullptr, nullptr, 0, &handle));
    Device()->Caps.Framebuffers = 0;
    EXPECT_FALSE(Device()->CreateFramebuffer(color, depthBuffer, 0, &handle));
    EXPECT_FALSE(Device()->CreateEffectFramebuffer(color, depthBuffer, nullptr, &handle));
    EXPECT_TRUE(mRecorder.Calls().empty());
}

TEST_F(Framebuffers, EffectTargetsNeedColourAndDepthBeforeAnythingIsMade) {
    GFXTexture* color = Target(3, GFXTexture::kUsageRenderTarget);
    GFXTexture* depthBuffer = Target(16, GFXTexture::kUsageDepthBuffer);
    GFXTexture* staticColor = Target(3, GFXTexture::kUsageStatic);
    u32 handle = 0;
    mRecorder.Clear();
    EXPECT_FALSE(Device()->CreateEffectFramebuffer(nullptr, depthBuffer, nullptr, &handle));
    EXPECT_FALSE(Device()->CreateEffectFramebuffer(color, nullptr, nullptr, &handle));
    EXPECT_FALSE(Device()->CreateEffectFramebuffer(staticColor, depthBuffer, nullptr, &handle));
    // The depth argument is present here but has the wrong kind of texture, so a check for null
    // alone would let it pass.
    EXPECT_FALSE(Device()->CreateEffectFramebuffer(color, staticColor, nullptr, &handle));
    EXPECT_TRUE(mRecorder.Calls().empty());

    // The static texture that was refused as colour and as depth is accepted as the third
    // argument, which is stored in the record and not held to the attachment rules.
    ASSERT_TRUE(Device()->CreateEffectFramebuffer(color, depthBuffer, staticColor, &handle));
    EXPECT_EQ(Device()->EffectFramebuffers.GetCount(), 1u);
    EXPECT_EQ(Device()->TextureFramebuffers.GetCount(), 0u);
    EXPECT_EQ(Device()->EffectFramebuffers.GetValueAt(0).ExtraTexture, staticColor);
    Device()->DestroyEffectFramebuffer(&handle);
    EXPECT_EQ(Device()->EffectFramebuffers.GetCount(), 0u);
}

TEST_F(Framebuffers, IncompleteStatusesAreNamedAndNothingStays) {
    GFXTexture* color = Target(3, GFXTexture::kUsageRenderTarget);
    GFXTexture* depthBuffer = Target(16, GFXTexture::kUsageDepthBuffer);
    struct Case {
        GLenum status;
        const char* text;
    };
    // Core ES 2 has no constant for 0x8CDB, so that case gives the number. The last case is a
    // status without a name and must be logged as eight hex digits, 0x1234 becoming 0x00001234.
    const Case cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS"},
        {0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED"},
        {0x1234, "GL_FRAMEBUFFER_UNKNOWN_ERROR(0x00001234)"},
    };
    for (const Case& c : cases) {
        mRecorder.framebufferStatus = c.status;
        mRecorder.Clear();
        // Made anew in each pass and before the call, so the count of 1 covers the warning of this
        // status alone.
        LogRecorder log;
        u32 handle = 0;
        EXPECT_FALSE(Device()->CreateFramebuffer(color, depthBuffer, 0, &handle)) << c.text;
        EXPECT_EQ(log.CountPrefix(c.text), 1) << c.text;
        EXPECT_EQ(handle, 0u);
        // The status is known only once the framebuffer exists, so one name is generated and that
        // one has to be deleted again.
        EXPECT_EQ(GenCount(), 1u);
        EXPECT_EQ(DeleteCount(), 1u);
        EXPECT_EQ(Device()->TextureFramebuffers.GetCount(), 0u);
    }
}

TEST_F(Framebuffers, BindingRulesAndSavedBindings) {
    // The saved names checked below must come out right with this capability off.
    Device()->Caps.FramebufferBindingQuery = 0;
    GFXTexture* color = Target(3, GFXTexture::kUsageRenderTarget);
    // A second colour texture keeps the two targets apart for the lookup by colour at the end; the
    // depth buffer is shared by both.
    GFXTexture* effectColor = Target(3, GFXTexture::kUsageRenderTarget);
    GFXTexture* depthBuffer = Target(16, GFXTexture::kUsageDepthBuffer);
    u32 texture = 0;
    u32 effect = 0;
    ASSERT_TRUE(Device()->CreateFramebuffer(color, depthBuffer, 9, &texture));
    ASSERT_TRUE(Device()->CreateEffectFramebuffer(effectColor, depthBuffer, nullptr, &effect));

    // A texture target inside an effect target returns to it.
    ASSERT_TRUE(mDriver.BindEffectFramebuffer(effect));
    // Bindings nest: 0, then the effect target, then the texture target. Saved holds the name to
    // go back to, so unwinding runs texture target, effect target, 0.
    ASSERT_TRUE(mDriver.BindFramebuffer(texture));
    EXPECT_EQ(Device()->BoundTextureTarget.Color, color);
    EXPECT_EQ(Device()->BoundTextureTarget.ExtraValue, 9u);
    EXPECT_EQ(Device()->BoundTextureTarget.Saved, effect);

    // No effect bind under a texture target: no call, nothing changes.
    mRecorder.Clear();
    // A copy, taken before the refused bind. If that bind overwrote Saved with the current name,
    // the later unbind could no longer return to 0.
    const BoundFramebuffer before = Device()->BoundEffectTarget;
    EXPECT_FALSE(mDriver.BindEffectFramebuffer(effect));
    EXPECT_TRUE(mRecorder.Calls().empty());
    EXPECT_EQ(Device()->BoundEffectTarget.Name, before.Name);
    EXPECT_EQ(Device()->BoundEffectTarget.Saved, before.Saved);

    EXPECT_TRUE(mDriver.UnbindFramebuffer());
    // No Clear() is needed since the refused bind recorded nothing, so this single call belongs to
    // the unbind.
    EXPECT_EQ(mRecorder.Calls(), Strings{"glBindFramebuffer(GL_FRAMEBUFFER, " + std::to_string(effect) + ")"});
    EXPECT_EQ(Device()->BoundTextureTarget.Color, nullptr);
    EXPECT_TRUE(mDriver.UnbindEffectFramebuffer());
    EXPECT_EQ(mRecorder.Calls().back(), "glBindFramebuffer(GL_FRAMEBUFFER, 0)");

    // Unknown names, 0, and a texture target's name as an effect target.
    EXPECT_FALSE(mDriver.BindFramebuffer(0));
    EXPECT_FALSE(mDriver.BindFramebuffer(effect));
    EXPECT_FALSE(mDriver.BindEffectFramebuffer(texture));
    // The device finds a target by its colour texture.
    EXPECT_TRUE(Device()->SetTextureRenderTarget(color));
    EXPECT_EQ(Device()->BoundTextureTarget.Name, texture);
    // This texture is the colour of an effect target, and the lookup does not find it among the
    // texture targets.
    EXPECT_FALSE(Device()->SetTextureRenderTarget(effectColor));
    EXPECT_TRUE(Device()->SetDefaultRenderTarget());
    EXPECT_EQ(Device()->BoundTextureTarget.Name, 0u);
}

TEST_F(Framebuffers, DestroyingZeroOrTwiceIsHarmless) {
    GFXTexture* color = Target(3, GFXTexture::kUsageRenderTarget);
    GFXTexture* depthBuffer = Target(16, GFXTexture::kUsageDepthBuffer);
    u32 first = 0;
    u32 second = 0;
    ASSERT_TRUE(Device()->CreateFramebuffer(color, depthBuffer, 0, &first));
    // Both framebuffers share the same textures, so removing the first must not disturb the entry
    // of the second.
    ASSERT_TRUE(Device()->CreateFramebuffer(color, depthBuffer, 0, &second));
    mRecorder.Clear();
    u32 zero = 0;
    Device()->DestroyFramebuffer(&zero);
    Device()->DestroyFramebuffer(nullptr);
    Device()->DestroyEffectFramebuffer(&zero);
    EXPECT_TRUE(mRecorder.Calls().empty());
    Device()->DestroyFramebuffer(&first);
    // The first call set the handle to 0, which turns this one into a destroy of 0 and keeps the
    // delete count at 1.
    Device()->DestroyFramebuffer(&first);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(DeleteCount(), 1u);
    ASSERT_EQ(Device()->TextureFramebuffers.GetCount(), 1u);
    EXPECT_EQ(Device()->TextureFramebuffers.GetKeyAt(0), second);
    // A device no longer initialised leaves the handle alone.
    Device()->ready = false;
    Device()->DestroyFramebuffer(&second);
    EXPECT_NE(second, 0u);
    // Set back before tear-down, as the second framebuffer is still in the table.
    Device()->ready = true;
}

TEST_F(Framebuffers, ContextLossGivesOwnersNewNamesAndKeepsTheExtraValue) {
    Device()->Caps.KeepTextureCopies = 1;
    GFXTexture* color = Target(3, GFXTexture::kUsageRenderTarget);
    GFXTexture* depthBuffer = Target(16, GFXTexture::kUsageDepthBuffer);
    GFXTexture* effectColor = Target(3, GFXTexture::kUsageRenderTarget);
    GFXTexture* extra = Target(3, GFXTexture::kUsageRenderTarget);
    u32 texture = 0;
    u32 effect = 0;
    ASSERT_TRUE(Device()->CreateFramebuffer(color, depthBuffer, 6, &texture));
    ASSERT_TRUE(Device()->CreateEffectFramebuffer(effectColor, depthBuffer, extra, &effect));
    // Copies are needed because the loss overwrites the two handle variables in place.
    const u32 oldTexture = texture;
    const u32 oldEffect = effect;
    mRecorder.Clear();
    // The test makes no create or destroy call of its own here; the new names arrive through the
    // addresses stored in the records.
    Kernel::GetInstance()->HandleGraphicContextLoss();
    EXPECT_NE(texture, 0u);
    EXPECT_NE(texture, oldTexture);
    EXPECT_NE(effect, 0u);
    EXPECT_NE(effect, oldEffect);
    EXPECT_EQ(DeleteCount(), 2u);
    // The new framebuffers hold the re-created textures.
    const std::string attach = "glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, " +
                               std::to_string(color->GetDeviceHandle()) + ", 0)";
    // The texture's handle was read after the loss, so the text names the re-created texture. One
    // match is expected: the effect target has its own colour, and the extra texture is not
    // attached.
    EXPECT_EQ(mRecorder.CallsStartingWith(attach).size(), 1u);
    u32 index = 0;
    ASSERT_TRUE(Device()->TextureFramebuffers.Find(texture, &index));
    EXPECT_EQ(Device()->TextureFramebuffers.GetValueAt(index).ExtraValue, 6u);
    ASSERT_TRUE(Device()->EffectFramebuffers.Find(effect, &index));
    EXPECT_EQ(Device()->EffectFramebuffers.GetValueAt(index).ExtraTexture, extra);
    // The rebuilt entry must replace the one under the old name. If it were added beside it, the
    // count would be 2.
    EXPECT_EQ(Device()->TextureFramebuffers.GetCount(), 1u);
    EXPECT_EQ(Device()->EffectFramebuffers.GetCount(), 1u);
    Device()->DestroyFramebuffer(&texture);
    Device()->DestroyEffectFramebuffer(&effect);
}

}  // namespace

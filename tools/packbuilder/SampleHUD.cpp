// The HUD templates read from data/, their tag checks, the HUD's
// animation objects, atlases, sheets and fonts (SampleHUD.h).

#include "SampleHUD.h"

#include "SampleBuild.h"

#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "support/FontFileWriter.h"
#include "support/HudTemplateText.h"

namespace sample_pack {

// Builds the pool model's object with both its controllers, then two clips, then the bank that
// holds them, and writes the model last, while the bank is attached. Any failure returns an empty
// list, so a caller gets all four files or none.
PackFiles HUDAnimationFiles(std::string* error) {
    // Declared first, so it is destroyed after the held model and bank below.
    const ObjectFactories factories;
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (models == nullptr) {
        *error = "no model factory";
        return {};
    }
    Held<ObjectModel> pool(NewModel(*models, 0, kHUDAnimationObjectModel));
    Object* object = pool != nullptr ? pool->GetDefaultObject() : nullptr;
    AIController* controller = object != nullptr ? object->CreateAIController() : nullptr;
    AnimController* animation = object != nullptr ? object->CreateAnimController() : nullptr;
    // A null pool leaves object null, and a null object leaves both controllers null, so this one
    // test covers each earlier step.
    if (controller == nullptr || animation == nullptr) {
        *error = std::string("cannot make the model ") + kHUDAnimationObjectModel;
        return {};
    }
    static constexpr const char* kCarried[] = {"HUDAnimation"};
    // CarryModels is given error, so this return adds no message of its own.
    if (!CarryModels(controller, kCarried, error)) {
        return {};
    }
    PackFiles files;
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    if (bank == nullptr) {
        *error = "cannot make the animation bank";
        return {};
    }
    bank->SetName(String(kHUDAnimationBankName));
    const String channel(kHUDAnimationChannel);
    // Clip i takes its name from kHUDAnimationClipNames[i] and goes into bank slot i, so the order
    // of the names fixes the clip numbers.
    for (u32 i = 0; i < 2; ++i) {
        Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
        // moved and then track stay null when any step before them fails, which lets the single
        // test at the key inserts report them all.
        AnimChannel* moved = nullptr;
        if (clip != nullptr && clip->AddChannelByName(channel)) {
            moved = clip->GetChannel(AnimClip::ChannelKeyOf(channel));
        }
        AnimTrack* track = nullptr;
        if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation)) {
            track = moved->GetSourceTrack(AnimChannel::kKindTranslation);
        }
        if (track != nullptr) {
            // The key type is set before the first key goes in, as both inserts below are Vector3
            // keys.
            track->SetKeyType(AnimTrack::kKeyVector3);
        }
        // With the distance at 100, clip 0 ends at (100, 0, 0) and clip 1 at (0, 0, 100).
        const Vector3 end =
            i == 0 ? Vector3{kHUDAnimationClipDistance, 0.0f, 0.0f} : Vector3{0.0f, 0.0f, kHUDAnimationClipDistance};
        // The null test comes first, so no key is inserted through a missing track. Two keys, 0
        // and 30, describe the whole move.
        if (track == nullptr || !track->InsertVector3Key(0, {0.0f, 0.0f, 0.0f}) ||
            !track->InsertVector3Key(kHUDAnimationClipLastKey, end)) {
            *error = std::string("cannot make the clip ") + kHUDAnimationClipNames[i];
            return {};
        }
        clip->SetName(String(kHUDAnimationClipNames[i]));
        const std::string bytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
        // Empty bytes count as a failed save. The clip is stored in the bank only once its own
        // file content exists.
        if (bytes.empty() || !bank->SetClip(i, clip.get())) {
            *error = std::string("cannot write the clip ") + kHUDAnimationClipNames[i];
            return {};
        }
        files.push_back({std::string("Resources/AnimClips/") + kHUDAnimationClipNames[i] + ".ani", ToBytes(bytes)});
    }
    // Saved after the loop, when both slots are filled and the bank has its name.
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        *error = "cannot write the animation bank";
        return {};
    }
    files.push_back({std::string("Resources/AnimBanks/") + kHUDAnimationBankName + ".anb", ToBytes(bankBytes)});
    // The model is written with the bank and channel set on its controller, so these two calls
    // must come before AddModelFile.
    animation->SetAnimBank(bank.get());
    animation->SetObjectChannel(channel);
    const bool written = AddModelFile(&files, pool.get(), kHUDAnimationObjectModel, error);
    // The bank is declared after the pool, so its holder is released first. Clearing the pointer
    // here, whether or not the write succeeded, keeps the controller from still naming the bank at
    // that point.
    animation->SetAnimBank(nullptr);
    // files already holds the clips and the bank when the model fails, so it is dropped whole
    // instead of being returned in part.
    return written ? files : PackFiles{};
}

// The auto-play's selection arrow.
PackFiles AutoModeArrowFiles(std::string* error) {
    // Follows the same course as HUDAnimationFiles with one clip, but the animation controller
    // sits on a child of the group, not on the model's default object.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    Held<ObjectModel> arrow(NewModel(*models, Object::kAttributeGroup, kAutoModeArrowModel));
    ObjectGroupAttributes* group = arrow != nullptr ? arrow->GetDefaultObject()->GetGroupAttributes() : nullptr;
    // The child starts at the origin without rotation, so the clip's keys alone give its offset
    // within the group.
    Held<Object> child(MakeObject(*objects, 0, 1, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
    AnimController* animation = child != nullptr ? child->CreateAnimController() : nullptr;
    // A null child gives a null animation, so AddChild is reached only with a real group and a
    // real child.
    if (group == nullptr || animation == nullptr || !group->AddChild(child.get(), false, -1)) {
        *error = std::string("cannot make the model ") + kAutoModeArrowModel;
        return {};
    }
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
    const String channel(kAutoModeArrowChannel);
    // As in HUDAnimationFiles, a failed step leaves moved and track null, and the test before the
    // keys catches it.
    AnimChannel* moved = nullptr;
    if (bank != nullptr && clip != nullptr && clip->AddChannelByName(channel)) {
        moved = clip->GetChannel(AnimClip::ChannelKeyOf(channel));
    }
    AnimTrack* track = nullptr;
    if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation)) {
        track = moved->GetSourceTrack(AnimChannel::kKindTranslation);
    }
    if (track != nullptr) {
        track->SetKeyType(AnimTrack::kKeyVector3);
    }
    // Keys 0, 15 and 30 hold heights 0, 0.5 and 0. The last key equals the first, so a repeat
    // starts where the clip ended, without a jump.
    if (track == nullptr || !track->InsertVector3Key(0, {0.0f, 0.0f, 0.0f}) ||
        !track->InsertVector3Key(kAutoModeArrowLastKey / 2, {0.0f, kAutoModeArrowBob, 0.0f}) ||
        !track->InsertVector3Key(kAutoModeArrowLastKey, {0.0f, 0.0f, 0.0f})) {
        *error = std::string("cannot make the clip ") + kAutoModeArrowClip;
        return {};
    }
    clip->SetName(String(kAutoModeArrowClip));
    bank->SetName(String(kAutoModeArrowBank));
    const std::string clipBytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
    // The clip must be in slot 0 before the bank is saved below.
    if (clipBytes.empty() || !bank->SetClip(0, clip.get())) {
        *error = std::string("cannot write the clip ") + kAutoModeArrowClip;
        return {};
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        *error = "cannot write the arrow's animation bank";
        return {};
    }
    PackFiles files;
    files.push_back({std::string("Resources/AnimClips/") + kAutoModeArrowClip + ".ani", ToBytes(clipBytes)});
    files.push_back({std::string("Resources/AnimBanks/") + kAutoModeArrowBank + ".anb", ToBytes(bankBytes)});
    animation->SetAnimBank(bank.get());
    animation->SetObjectChannel(channel);
    const bool written = AddModelFile(&files, arrow.get(), kAutoModeArrowModel, error);
    // Detached before the bank's holder goes out of scope, which happens before the arrow's
    // because the bank is declared later.
    animation->SetAnimBank(nullptr);
    return written ? files : PackFiles{};
}

PackFiles CursorFeedbacksAtlasFiles() {
    // The in-game cursor's tile bank atlas: frame i of the trail is a ring
    // whose lit arc grows to the full circle over the eight frames.
    return {{std::string("Resources/Textures/") + kCursorFeedbacksAtlas + ".tga", TgaBytes(256, 32, [](u16 x, u16 y) {
                 // The atlas is 256 wide, so frame runs from 0 to 7.
                 const int frame = x / 32;
                 // Measured from the pixel's centre to the cell's centre: columns 0 and 31 give
                 // -15.5 and 15.5. The offset is never zero, so atan2 below has no undefined
                 // direction.
                 const float dx = static_cast<float>(x % 32) + 0.5f - 16.0f;
                 const float dy = static_cast<float>(y) + 0.5f - 16.0f;
                 const float r = std::sqrt(dx * dx + dy * dy);
                 // Maps the angle from -pi..pi to 0..1. The turn starts on the negative x side and
                 // passes through negative dy first: straight along negative dy is 0.25, along
                 // positive x 0.5.
                 const float turn = (std::atan2(dy, dx) + 3.14159265f) / (2.0f * 3.14159265f);
                 // Frame 0 lights an eighth of the ring, frame 3 the half with negative dy, and
                 // frame 7 accepts every turn up to 1, the closed circle.
                 const bool lit = r >= 11.0f && r <= 15.0f && turn <= static_cast<float>(frame + 1) / 8.0f;
                 // Only alpha changes. Unlit pixels stay white, so texture filtering at the ring's
                 // edge does not blend in a dark colour.
                 return std::array<u8, 4>{255, 255, 255, static_cast<u8>(lit ? 255 : 0)};
             })}};
}

PackFiles HUDSpritesAtlasFiles() {
    // Sparkle: a four-pointed star whose arms grow frame by frame, warm
    // white; Spin: a bar turned 45 degrees a frame, light blue. Soft edges.
    return {{std::string("Resources/Textures/") + kHUDSpritesAtlas + ".tga", TgaBytes(128, 64, [](u16 x, u16 y) {
                 // Four frames to a row; y alone decides which of the two sprites is drawn.
                 const int frame = x / 32;
                 const float dx = static_cast<float>(x % 32) + 0.5f - 16.0f;
                 const float dy = static_cast<float>(y % 32) + 0.5f - 16.0f;
                 float cover = 0.0f;
                 if (y < 32) {
                     // The arms reach 5, 8, 11 and 14 pixels, all inside the cell's half width of
                     // 16.
                     const float arm = 5.0f + 3.0f * static_cast<float>(frame);
                     const float ax = std::fabs(dx);
                     const float ay = std::fabs(dy);
                     // Distance inside the star: the arms thin towards their ends.
                     const float along = std::fmax(ax, ay);
                     const float across = std::fmin(ax, ay);
                     const float width = 3.0f * (1.0f - along / arm);
                     // The added 0.5 and the clamp make a one-pixel soft edge. In frame 3, at 7.5
                     // along and 1.5 across, width is about 1.39, cover about 0.39 and alpha 100.
                     // Past the arm's end cover is zero.
                     cover = along < arm ? std::fmin(1.0f, std::fmax(0.0f, width - across + 0.5f)) : 0.0f;
                     // A round glow, full at the centre and gone at radius 4, fills the corners
                     // between the arms. Taking the larger value keeps it from dimming the star.
                     cover = std::fmax(cover, std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 4.0f));
                     return std::array<u8, 4>{180, 230, 255, static_cast<u8>(255.0f * std::fmin(1.0f, cover))};
                 }
                 // Frames stand at 0, 45, 90 and 135 degrees. A bar looks the same after 180, so
                 // frame 0 follows frame 3 as one more equal step.
                 const float angle = 0.785398163f * static_cast<float>(frame);
                 // Turns the pixel into the bar's own axes; the absolute values let one quarter
                 // describe the whole bar.
                 const float along = std::fabs(dx * std::cos(angle) + dy * std::sin(angle));
                 const float across = std::fabs(-dx * std::sin(angle) + dy * std::cos(angle));
                 // Full cover up to 2 pixels from the axis, fading to none at 3. The ends are cut
                 // at 13 pixels without a fade.
                 cover = along < 13.0f ? std::fmin(1.0f, std::fmax(0.0f, 3.0f - across)) : 0.0f;
                 return std::array<u8, 4>{255, 210, 120, static_cast<u8>(255.0f * cover)};
             })}};
}

PackFiles ShopIconsAtlasFiles() {
    constexpr u16 kWidth = kShopIconCell * kShopIconColumns;
    constexpr u16 kHeight = kShopIconCell * kShopIconRows;
    return {{std::string("Resources/Textures/") + kShopIconsAtlas + ".tga", TgaBytes(kWidth, kHeight, [](u16 x, u16 y) {
                 // Pixel (200, 70) lies in column 3 of row 1, so cell 11, which is
                 // Icon_ScrollOfFire. Reordering kShopIcons therefore moves pictures on the sheet,
                 // and data/PeltoShopIcon.xml has to cut the same cells.
                 const u32 cell = (y / kShopIconCell) * kShopIconColumns + x / kShopIconCell;
                 // The table is shorter than the 64 cells, so this test guards the indexing below
                 // as well as leaving the rest clear.
                 if (cell >= std::size(kShopIcons)) {
                     return std::array<u8, 4>{0, 0, 0, 0};
                 }
                 const float half = static_cast<float>(kShopIconCell) / 2.0f;
                 const float dx = static_cast<float>(x % kShopIconCell) + 0.5f - half;
                 const float dy = static_cast<float>(y % kShopIconCell) + 0.5f - half;
                 std::array<u8, 4> item{};
                 // ItemIconPixel wants v upwards and a range of -1 to 1, while dy grows downwards
                 // in pixels, hence the division by half and the minus sign. A drawn picture takes
                 // precedence over the shape listed in the table.
                 if (ItemIconPixel(kShopIcons[cell].name, dx / half, -dy / half, &item)) {
                     // The picture comes as red, green, blue, alpha; the texture's pixels are
                     // given blue first, so red and blue change places.
                     return std::array<u8, 4>{item[2], item[1], item[0], item[3]};
                 }
                 const float ax = std::fabs(dx);
                 const float ay = std::fabs(dy);
                 const float r = std::sqrt(dx * dx + dy * dy);
                 // Each case below sets only this distance and a colour; the alpha is worked out
                 // once after the switch. Negative means outside.
                 float inside = 0.0f;  // distance inside the shape's edge, in pixels
                 std::array<u8, 3> bgr = {0, 0, 0};
                 switch (kShopIcons[cell].shape) {
                     // The rolls, from 18 to 26 pixels either side, are 20 high from the middle,
                     // the band between them 16. Within the band 22 - ax is at least 4, so its own
                     // end never shows as a gap beside the rolls.
                     case ShopIconShape::kScroll:
                         // A parchment band with rolled ends.
                         inside = ax > 18.0f ? std::fmin(26.0f - ax, 20.0f - ay) : std::fmin(22.0f - ax, 16.0f - ay);
                         bgr = {150, 210, 235};
                         break;
                     case ShopIconShape::kCoin:
                         inside = 24.0f - r;
                         bgr = {40, 190, 250};
                         break;
                     case ShopIconShape::kChest:
                         // A box with a lighter lid.
                         inside = std::fmin(24.0f - ax, 18.0f - ay);
                         bgr = dy < -4.0f ? std::array<u8, 3>{60, 120, 170} : std::array<u8, 3>{30, 70, 110};
                         break;
                     // Arms of 26 pixels, 8 wide from the axis at the centre and narrowing to
                     // nothing at the tip.
                     case ShopIconShape::kStar: {
                         const float along = std::fmax(ax, ay);
                         const float across = std::fmin(ax, ay);
                         inside = std::fmin(26.0f - along, 8.0f * (1.0f - along / 26.0f) - across);
                         bgr = {250, 170, 90};
                         break;
                     }
                     // The bar's middle is where dy equals -0.15 dx: at dx 20 it lies 3 pixels
                     // above the cell's centre, so the line rises to the right.
                     case ShopIconShape::kLine:
                         // A red bar across the cell, slightly tilted.
                         inside = std::fmin(28.0f - ax, 3.0f - std::fabs(dy + 0.15f * dx));
                         bgr = {40, 40, 210};
                         break;
                     // A band 4 pixels to each side of radius 22, so from 18 to 26.
                     case ShopIconShape::kRing:
                         inside = 4.0f - std::fabs(r - 22.0f);
                         bgr = {90, 200, 90};
                         break;
                     case ShopIconShape::kBadge:
                         // A red disc, darker for the larger sales.
                         inside = 22.0f - r;
                         bgr = {40, 40, static_cast<u8>(250 - 8 * (cell % kShopIconColumns))};
                         break;
                 }
                 // The edge itself gets half alpha; half a pixel further in is solid, half a pixel
                 // out is clear.
                 const float alpha = std::fmin(1.0f, std::fmax(0.0f, inside + 0.5f));
                 return std::array<u8, 4>{bgr[0], bgr[1], bgr[2], static_cast<u8>(255.0f * alpha)};
             })}};
}

namespace {

// 5 x 7 letters A-Z, a row a byte (bit 4 the left column), top row first.
constexpr u8 kLetters[26][7] = {
    {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
    {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
    {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
    {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
    {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
    {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
    {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
    {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
    {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31},
};

// Whether the pixel of the special font's texture is lit.
bool SpecialGlyphPixel(u16 x, u16 y) {
    // The character code is the cell's index, 16 to a row: pixel (20, 5) is in cell 1, the boxed
    // A.
    const u32 code = (y / kSpecialFontCell) * 16 + x / kSpecialFontCell;
    // Cell 0 and the cells after 28 stay empty. The test also keeps code - 1 below from wrapping
    // round and the letter index within the table.
    if (code < 1 || code > 28) {
        return false;
    }
    const u32 cx = x % kSpecialFontCell;
    const u32 cy = y % kSpecialFontCell;
    // The box: a one-pixel frame one pixel inside the cell.
    if ((cx == 1 || cx == 14) && cy >= 1 && cy <= 14) {
        return true;
    }
    // The top and bottom edges; with the sides tested above they close the frame, corners
    // included.
    if ((cy == 1 || cy == 14) && cx >= 1 && cx <= 14) {
        return true;
    }
    // The letter in the middle: columns 5-9, rows 4-10.
    if (cx < 5 || cx > 9 || cy < 4 || cy > 10) {
        return false;
    }
    // Codes 1 to 26 map to letters 0 to 25. Codes 27 and 28 reuse the bitmaps of M and T, so they
    // look the same as codes 13 and 20.
    const u32 letter = code <= 26 ? code - 1 : (code == 27 ? 'M' - 'A' : 'T' - 'A');
    // Column 5 reads bit 4 and column 9 bit 0, so the leftmost column is the highest bit. The
    // bounds test above keeps the row within 0 to 6 and the shift from going negative.
    return ((kLetters[letter][cy - 4] >> (9 - cx)) & 1u) != 0;
}

}  // namespace

PackFiles ArcaneMenuTextureFiles() {
    // Fire, Water, Earth, Air (blue, green, red).
    static constexpr std::array<u8, 3> kTints[] = {{60, 120, 240}, {230, 150, 60}, {60, 150, 110}, {235, 225, 200}};
    PackFiles files;
    for (u32 a = 0; a < 4; ++a) {
        // A copy for the lambda to capture by value, so each texture is drawn with its own
        // arcane's tint.
        const std::array<u8, 3> tint = kTints[a];
        files.push_back({std::string("Resources/Textures/") + kArcaneMenuTextures[a] + ".tga",
                         TgaBytes(kArcaneMenuCell * 2, kArcaneMenuCell * 4, [tint](u16 x, u16 y) {
                             // Rows 1-2 hold the chosen look, shifted half a cell right;
                             // rows 0 and 3 the plain one, so either row order reads.
                             const u16 row = static_cast<u16>(y / kArcaneMenuCell);
                             const bool chosen = row == 1 || row == 2;
                             const float c = static_cast<float>(kArcaneMenuCell) * 0.5f;
                             // c is 32, half a cell. The plain disc is centred at x 32, in the
                             // left cell; the chosen one at x 64, so it covers x 32 to 96 across
                             // both cells.
                             const float dx = static_cast<float>(x) + 0.5f - (chosen ? 2.0f * c : c);
                             const float dy = static_cast<float>(y % kArcaneMenuCell) + 0.5f - c;
                             const float r = std::sqrt(dx * dx + dy * dy);
                             const float k = chosen ? 1.0f : 0.6f;
                             // The ring lies between radius 26.2 and 30.4, while the disc ends
                             // below 25. The narrow gap between them shows the ground colour.
                             if (chosen && r >= c * 0.82f && r < c * 0.95f) {
                                 return std::array<u8, 4>{255, 255, 255, 255};
                             }
                             if (r < c * 0.78f) {
                                 return std::array<u8, 4>{static_cast<u8>(tint[0] * k), static_cast<u8>(tint[1] * k),
                                                          static_cast<u8>(tint[2] * k), 255};
                             }
                             // The ground is dark and partly transparent, not clear, so the whole
                             // texture shows faintly behind the disc.
                             return std::array<u8, 4>{40, 30, 20, 96};
                         })});
    }
    return files;
}

PackFiles SpecialFontFiles() {
    FontFileFields font;
    font.kind = 1;
    // The font names its texture without folder or extension; the .tga below is built from the
    // same constant, so the two stay paired.
    font.textureName = kSpecialFontName;
    // Sixteen cells of 16 pixels make 256, matching the 16 codes per row that SpecialGlyphPixel
    // assumes.
    const u16 side = static_cast<u16>(kSpecialFontCell * 16);
    return {{std::string("Resources/Fonts/") + kSpecialFontName + ".fnt", ToBytes(FontFileBytes(font))},
            {std::string("Resources/Textures/") + kSpecialFontName + ".tga", TgaBytes(side, side, [](u16 x, u16 y) {
                 return std::array<u8, 4>{255, 255, 255, static_cast<u8>(SpecialGlyphPixel(x, y) ? 255 : 0)};
             })}};
}

// "Resources/HUD/<name>.hud" from data/<name>.txt, once it holds the tags
// the manifest lists for it.
PackFiles TemplateFiles(const std::string& name, std::string* error) {
    // Three gates in turn: the text is read, its tags are checked against the manifest, and only
    // then is it converted. Success returns exactly one file, which lets the list builders below
    // treat an empty result as failure.
    const std::string text = MenuHUDText(name, error);
    if (text.empty()) {
        return {};
    }
    const std::string manifest = TagManifestText(error);
    // Checked before conversion, so a missing tag is reported with its model and manifest line.
    if (manifest.empty() || !CheckTemplateTags(name, text, manifest, error)) {
        return {};
    }
    const std::string bytes = HudTemplateFromText(text, error);
    // HudTemplateFromText is not given the template's name, so the file name is put in front of
    // the message it left in error.
    if (bytes.empty()) {
        *error = name + ".txt: " + *error;
        return {};
    }
    return {{"Resources/HUD/" + name + ".hud", ToBytes(bytes)}};
}

PackFiles RatingScreenFiles(std::string* error) {
    return TemplateFiles(kRatingScreenName, error);
}

PackFiles EventDebugFiles(std::string* error) {
    return TemplateFiles(kEventDebugName, error);
}

std::string MenuHUDText(const std::string& name, std::string* error) {
    // Binary mode hands over the bytes as they stand, line endings included, on any platform.
    std::ifstream in(DataPath(name + ".txt"), std::ios::binary);
    if (!in) {
        *error = "cannot read tools/packbuilder/data/" + name + ".txt";
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TagManifestText(std::string* error) {
    std::ifstream in(DataPath("HUDTagManifest.txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tested after reading, so a file that cannot be opened and an empty one are both refused. An
    // empty manifest would otherwise let every template pass unchecked.
    if (!in || text.str().empty()) {
        *error = "cannot read tools/packbuilder/data/HUDTagManifest.txt";
        return {};
    }
    return text.str();
}

// Works in two passes: it gathers the tags the text declares, then walks the manifest and stops at
// the first malformed line or missing tag.
bool CheckTemplateTags(const std::string& name, const std::string& text, const std::string& manifest,
                       std::string* error) {
    std::set<std::string> declared;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        std::string tag;
        // Only the first two words count: "component Title" followed by anything declares Title.
        // Indentation is skipped, and repeated tags collapse in the set.
        if (words >> first >> tag && first == "component") {
            declared.insert(tag);
        }
    }
    std::istringstream entries(manifest);
    std::string model;
    int number = 0;
    while (std::getline(entries, line)) {
        // Counts blank and comment lines too, so the number in a message is the line an editor
        // shows.
        ++number;
        std::istringstream words(line);
        std::string first;
        std::string second;
        std::string more;
        // On a blank line the extraction fails first, so first[0] is never read from an empty
        // word. A carriage return counts as white space and does no harm.
        if (!(words >> first) || first[0] == '#') {
            continue;
        }
        // Exactly two words: the second must be there and a third must not.
        const bool pair = static_cast<bool>(words >> second) && !(words >> more);
        // The form is checked on each line reached, whichever template it concerns, so one
        // malformed line can fail templates it does not mention. An entry before the first model
        // line is refused, as it would have no model to name.
        if (!pair || (first != "model" && model.empty())) {
            *error = "HUDTagManifest.txt line " + std::to_string(number) +
                     ": expected \"model NAME\" or, after it, \"TEMPLATE TAG\"";
            return false;
        }
        if (first == "model") {
            // Kept only for the error message; the match itself depends on the template's name and
            // the tag.
            model = second;
        } else if (first == name && declared.count(second) == 0) {
            *error = name + ".txt: no component " + second + ", a tag " + model + " names (HUDTagManifest.txt line " +
                     std::to_string(number) + ")";
            return false;
        }
    }
    // A template with no manifest entries passes, since nothing is required of it.
    return true;
}

// All or nothing: one failed template discards those already built, and error keeps that
// template's message. Files come out in the order of kBandHUDs.
PackFiles BandHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kBandHUDs) {
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

PackFiles PopupHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kPopupHUDs) {
        const PackFiles one = TemplateFiles(name, error);
        // Stops at the first failure, so error is not overwritten by a later template.
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

// The in-game HUD templates.
PackFiles InGameHUDFiles(std::string* error) {
    // Each template goes through TemplateFiles on its own, so the manifest is read again for each
    // name. A name added to kInGameHUDs needs its data text file, or the whole list comes back
    // empty.
    PackFiles files;
    for (const char* name : kInGameHUDs) {
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

}  // namespace sample_pack

// The tablet in-game HUD's GUI sheets: a picture per power (twelve, three
// an arcane) in each look the slots' parts take, the rings and bars around
// them, and the change-arcane button's icon; the pictures of the passive
// and consumable items and their packs in the shop's icon sheet
// (SampleHUD.h).
//
// [SECTION] power pictures
// [SECTION] cell looks
// [SECTION] sheets
// [SECTION] item pictures

#include "SampleHUD.h"

#include "SampleBuild.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace sample_pack {

namespace {

using Rgba = std::array<u8, 4>;

// [SECTION] power pictures
//
// A picture is drawn in cell units: u right and v up, -1 to 1 across the
// cell. It answers, for a point, nothing (0), its main ink (1) or its
// accent ink (2).

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Distance from (x, y) to the segment (ax, ay) - (bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return Length(x - ax - t * dx, y - ay - t * dy);
}

bool InDisc(float u, float v, float cu, float cv, float r) {
    return Length(u - cu, v - cv) < r;
}

// A flame tongue standing on v = base, centred on u = c.
bool InFlame(float u, float v, float c, float base, float halfWidth, float height) {
    const float across = std::fabs(u - c) / halfWidth;
    return v >= base && across < 1.0f && v < base + height * (1.0f - across * across);
}

// A cloud: three discs over a flat bottom.
bool InCloud(float u, float v, float cv) {
    return v > cv - 0.2f &&
           (InDisc(u, v, -0.35f, cv, 0.3f) || InDisc(u, v, 0.05f, cv + 0.15f, 0.38f) || InDisc(u, v, 0.42f, cv, 0.28f));
}

// A lightning bolt: a thick zigzag through the points.
bool InBolt(float u, float v, float thickness, const float (*points)[2], int count) {
    for (int i = 0; i + 1 < count; ++i) {
        if (SegmentDistance(u, v, points[i][0], points[i][1], points[i + 1][0], points[i + 1][1]) < thickness) {
            return true;
        }
    }
    return false;
}

u8 Fireball(float u, float v) {
    if (InDisc(u, v, -0.12f, -0.12f, 0.24f)) {
        return 2;
    }
    if (InDisc(u, v, -0.12f, -0.12f, 0.46f)) {
        return 1;
    }
    // The tail streams up and right, narrowing.
    const float along = ((u + 0.12f) + (v + 0.12f)) * 0.7071f;
    const float across = std::fabs((u + 0.12f) - (v + 0.12f)) * 0.7071f;
    return along > 0.0f && along < 1.1f && across < 0.42f * (1.0f - along / 1.1f) ? 1 : 0;
}

u8 Firewall(float u, float v) {
    if (v > -0.78f && v < -0.52f && std::fabs(u) < 0.85f) {
        return 1;
    }
    for (const float c : {-0.55f, 0.0f, 0.55f}) {
        if (InFlame(u, v, c, -0.52f, 0.13f, 0.7f)) {
            return 2;
        }
        if (InFlame(u, v, c, -0.52f, 0.27f, 1.25f)) {
            return 1;
        }
    }
    return 0;
}

u8 MeteorShower(float u, float v) {
    static constexpr float kRocks[3][3] = {{-0.45f, 0.35f, 0.2f}, {0.35f, 0.1f, 0.24f}, {-0.1f, -0.5f, 0.26f}};
    for (const auto& rock : kRocks) {
        if (InDisc(u, v, rock[0], rock[1], rock[2] * 0.5f)) {
            return 2;
        }
        if (InDisc(u, v, rock[0], rock[1], rock[2])) {
            return 1;
        }
        // A streak up and left behind each rock.
        if (SegmentDistance(u, v, rock[0], rock[1], rock[0] - 0.45f, rock[1] + 0.45f) < rock[2] * 0.45f) {
            return 1;
        }
    }
    return 0;
}

u8 Rain(float u, float v) {
    if (InCloud(u, v, 0.45f)) {
        return 1;
    }
    for (const float c : {-0.45f, 0.0f, 0.45f}) {
        const float top = c == 0.0f ? -0.05f : 0.1f;
        if (SegmentDistance(u, v, c + 0.08f, top, c - 0.08f, top - 0.55f) < 0.08f) {
            return 2;
        }
    }
    return 0;
}

u8 Blizzard(float u, float v) {
    const float r = Length(u, v);
    if (r < 0.16f) {
        return 2;
    }
    if (r > 0.85f) {
        return 0;
    }
    for (const float degrees : {90.0f, 30.0f, -30.0f}) {
        const float a = degrees * 3.14159265f / 180.0f;
        const float dx = std::cos(a);
        const float dy = std::sin(a);
        if (std::fabs(u * dy - v * dx) < 0.08f) {
            return 1;
        }
        // The small branches near each tip.
        const float along = std::fabs(u * dx + v * dy);
        if (along > 0.45f && along < 0.75f && std::fabs(std::fabs(u * dy - v * dx) - (along - 0.45f)) < 0.06f) {
            return 1;
        }
    }
    return 0;
}

u8 Flood(float u, float v) {
    for (int band = 0; band < 3; ++band) {
        const float c = 0.45f - 0.5f * static_cast<float>(band);
        const float wave = c + 0.13f * std::sin(5.0f * u + static_cast<float>(band));
        if (std::fabs(v - wave) < 0.11f && std::fabs(u) < 0.85f) {
            return band == 1 ? 2 : 1;
        }
    }
    return 0;
}

u8 Crush(float u, float v) {
    // A heavy block over the ground, an arrow down between them.
    if (std::fabs(u) < 0.42f && v > 0.25f && v < 0.8f) {
        return 1;
    }
    if (v > -0.85f && v < -0.65f && std::fabs(u) < 0.85f) {
        return 1;
    }
    if (std::fabs(u) < 0.1f && v > -0.15f && v < 0.25f) {
        return 2;
    }
    return v <= -0.15f && v > -0.55f && std::fabs(u) < 0.3f * (v + 0.55f) / 0.4f ? 2 : 0;
}

u8 Rift(float u, float v) {
    if (v < -0.75f || v > 0.35f || std::fabs(u) > 0.85f) {
        return 0;
    }
    // A zigzag crack splits the ground slab.
    const float zig = 0.18f * std::fabs(std::fmod(v + 2.0f, 0.5f) - 0.25f) / 0.25f - 0.09f;
    return std::fabs(u - zig) < 0.09f ? 2 : 1;
}

u8 IronBall(float u, float v) {
    if (InDisc(u, v, 0.12f, -0.22f, 0.48f)) {
        return InDisc(u, v, -0.05f, -0.05f, 0.14f) ? 2 : 1;
    }
    // The chain: rings up and left from the ball.
    for (int i = 0; i < 3; ++i) {
        const float t = static_cast<float>(i) + 1.0f;
        const float cu = 0.12f - 0.25f * t;
        const float cv = -0.22f + 0.3f * t;
        const float r = Length(u - cu, v - cv);
        if (r > 0.07f && r < 0.14f) {
            return 1;
        }
    }
    return 0;
}

u8 Bolt(float u, float v) {
    static constexpr float kPoints[4][2] = {{0.35f, 0.9f}, {-0.2f, 0.05f}, {0.25f, 0.0f}, {-0.3f, -0.9f}};
    if (InBolt(u, v, 0.08f, kPoints, 4)) {
        return 2;
    }
    return InBolt(u, v, 0.17f, kPoints, 4) ? 1 : 0;
}

u8 Tornado(float u, float v) {
    if (v < -0.85f || v > 0.8f) {
        return 0;
    }
    const float width = 0.12f + 0.65f * (v + 0.85f) / 1.65f;
    const float centre = 0.12f * std::sin(3.0f * v);
    if (std::fabs(u - centre) >= width) {
        return 0;
    }
    // Bands of wind with thin gaps between them.
    return std::fmod(v + 2.0f, 0.33f) < 0.05f ? 0 : (std::fmod(v + 2.0f, 0.66f) < 0.33f ? 1 : 2);
}

u8 Tempest(float u, float v) {
    if (InCloud(u, v, 0.45f)) {
        return 1;
    }
    static constexpr float kPoints[3][2] = {{0.1f, 0.2f}, {-0.2f, -0.35f}, {0.2f, -0.85f}};
    static constexpr float kSecond[3][2] = {{-0.45f, 0.2f}, {-0.6f, -0.2f}, {-0.45f, -0.55f}};
    return InBolt(u, v, 0.09f, kPoints, 3) || InBolt(u, v, 0.06f, kSecond, 3) ? 2 : 0;
}

using Picture = u8 (*)(float, float);

// In the sheets' arcane order (Fire, Water, Earth, Air), each arcane's
// ponctual, trail and ultimate power.
constexpr Picture kPictures[4][3] = {{Fireball, Firewall, MeteorShower},
                                     {Rain, Blizzard, Flood},
                                     {Crush, Rift, IronBall},
                                     {Bolt, Tornado, Tempest}};

struct Inks {
    Rgba ground;  // behind the picture
    Rgba main;
    Rgba accent;
};

// Fire orange, water blue, earth brown, air pale blue; RGB here.
constexpr Inks kArcaneInks[4] = {
    {{90, 25, 10, 255}, {240, 100, 25, 255}, {255, 225, 80, 255}},
    {{12, 35, 90, 255}, {40, 130, 240, 255}, {190, 235, 255, 255}},
    {{50, 35, 20, 255}, {160, 110, 55, 255}, {225, 200, 130, 255}},
    {{35, 55, 80, 255}, {215, 230, 245, 255}, {255, 235, 90, 255}},
};
constexpr Rgba kCursedGround = {45, 10, 60, 255};
constexpr Rgba kCursedInk = {190, 80, 230, 255};

// The TGA pixel (blue, green, red, alpha) of an RGB colour.
Rgba Bgra(const Rgba& c) {
    return {c[2], c[1], c[0], c[3]};
}

Rgba Grey(const Rgba& c, float scale) {
    const float luma = (0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]) * scale;
    const u8 g = static_cast<u8>(std::clamp(luma, 0.0f, 255.0f));
    return {g, g, g, c[3]};
}

Rgba Scaled(const Rgba& c, float scale) {
    return {static_cast<u8>(std::clamp(c[0] * scale, 0.0f, 255.0f)),
            static_cast<u8>(std::clamp(c[1] * scale, 0.0f, 255.0f)),
            static_cast<u8>(std::clamp(c[2] * scale, 0.0f, 255.0f)), c[3]};
}

constexpr Rgba kClear = {0, 0, 0, 0};

// [SECTION] cell looks
//
// The eleven parts of an arcane, in the order of their cells (the
// atlases InGameArcane1 and InGameArcane2 cut them the same way).
enum class Part : u32 {
    kLoading,  // the mana ring: a thin rim, clear inside
    kP1Off,
    kP1On,
    kP1Cursed,
    kP2Off,
    kP2On,
    kP2Cursed,
    kUltimatePreload,
    kUltimateBar,
    kUltimateOn,
    kUltimateCursed,
};
constexpr u32 kPartsPerArcane = 11;

// A power's look on a disc: disabled (grey), usable (its colours) or
// cursed (purple).
enum class Look { kOff, kOn, kCursed };

Rgba PowerPixel(u32 arcane, u32 power, Look look, float u, float v) {
    const Inks& inks = kArcaneInks[arcane];
    const u8 ink = kPictures[arcane][power](u, v);
    switch (look) {
        case Look::kOff:
            return ink == 0 ? Grey(inks.ground, 1.6f) : Grey(ink == 1 ? inks.main : inks.accent, 0.8f);
        case Look::kOn:
            return ink == 0 ? inks.ground : (ink == 1 ? inks.main : inks.accent);
        case Look::kCursed:
            return ink == 0 ? kCursedGround : kCursedInk;
    }
    return kClear;
}

// The pixel of an arcane's part at (u, v) of its cell.
Rgba PartPixel(u32 arcane, Part part, float u, float v) {
    const Inks& inks = kArcaneInks[arcane];
    switch (part) {
        case Part::kLoading: {
            const float r = Length(u, v);
            return r > 0.8f && r < 0.98f ? inks.accent : kClear;
        }
        case Part::kP1Off:
            return PowerPixel(arcane, 0, Look::kOff, u, v);
        case Part::kP1On:
            return PowerPixel(arcane, 0, Look::kOn, u, v);
        case Part::kP1Cursed:
            return PowerPixel(arcane, 0, Look::kCursed, u, v);
        case Part::kP2Off:
            return PowerPixel(arcane, 1, Look::kOff, u, v);
        case Part::kP2On:
            return PowerPixel(arcane, 1, Look::kOn, u, v);
        case Part::kP2Cursed:
            return PowerPixel(arcane, 1, Look::kCursed, u, v);
        case Part::kUltimatePreload:
            // The bar's waiting fill: the ultimate's picture, dimmed.
            return Scaled(PowerPixel(arcane, 2, Look::kOn, u, v), 0.55f);
        case Part::kUltimateBar:
            // The bar: brighter toward its top.
            return Scaled(PowerPixel(arcane, 2, Look::kOn, u, v), 0.8f + 0.2f * v);
        case Part::kUltimateOn:
            return PowerPixel(arcane, 2, Look::kOn, u, v);
        case Part::kUltimateCursed:
            return PowerPixel(arcane, 2, Look::kCursed, u, v);
    }
    return kClear;
}

// [SECTION] sheets

// The cell point of pixel (x, y) of a cell of side pixels (y from the top).
void CellPoint(u32 cx, u32 cy, u32 side, float* u, float* v) {
    const float half = static_cast<float>(side) * 0.5f;
    *u = (static_cast<float>(cx) + 0.5f - half) / half;
    *v = (half - static_cast<float>(cy) - 0.5f) / half;
}

constexpr u16 kArcaneCell = 64;
constexpr u16 kCentreCell = 128;
constexpr u16 kChangeArcaneSide = 64;

// The pause button's picture: two white bars on a dark disc.
Rgba PausePixel(float u, float v) {
    const float r = Length(u, v);
    if (r >= 0.96f) {
        return kClear;
    }
    if (std::fabs(v) < 0.45f && std::fabs(std::fabs(u) - 0.22f) < 0.1f) {
        return Rgba{255, 255, 255, 255};
    }
    return r > 0.86f ? Rgba{255, 255, 255, 255} : Rgba{20, 28, 40, 200};
}

std::vector<u8> ArcaneSheet() {
    return TgaBytes(8 * kArcaneCell, 8 * kArcaneCell, [](u16 x, u16 y) {
        const u32 k = static_cast<u32>(y / kArcaneCell) * 8 + x / kArcaneCell;
        float u = 0.0f;
        float v = 0.0f;
        CellPoint(x % kArcaneCell, y % kArcaneCell, kArcaneCell, &u, &v);
        if (k == kInGamePauseCell) {
            return Bgra(PausePixel(u, v));
        }
        if (k >= 4 * kPartsPerArcane) {
            return kClear;
        }
        return Bgra(PartPixel(k / kPartsPerArcane, static_cast<Part>(k % kPartsPerArcane), u, v));
    });
}

// One ultimate-ready sprite per arcane: the ultimate's picture in a gold
// ring.
std::vector<u8> CentreSheet() {
    return TgaBytes(2 * kCentreCell, 2 * kCentreCell, [](u16 x, u16 y) {
        const u32 arcane = static_cast<u32>(y / kCentreCell) * 2 + x / kCentreCell;
        float u = 0.0f;
        float v = 0.0f;
        CellPoint(x % kCentreCell, y % kCentreCell, kCentreCell, &u, &v);
        const float r = Length(u, v);
        if (r >= 0.98f) {
            return kClear;
        }
        if (r > 0.82f) {
            return Bgra(Rgba{255, 205, 60, 255});
        }
        return Bgra(PowerPixel(arcane, 2, Look::kOn, u / 0.8f, v / 0.8f));
    });
}

// Two arrows round a circle, one each way: the arcanes swap.
std::vector<u8> ChangeArcaneIcon() {
    return TgaBytes(kChangeArcaneSide, kChangeArcaneSide, [](u16 x, u16 y) {
        float u = 0.0f;
        float v = 0.0f;
        CellPoint(x, y, kChangeArcaneSide, &u, &v);
        const float r = Length(u, v);
        const float a = std::atan2(v, u);  // -pi to pi
        constexpr float kPi = 3.14159265f;
        const Rgba white = {255, 255, 255, 255};
        // The arcs: the upper one from 160 to 20 degrees, the lower one
        // from -20 to -160, with a gap at each side for the heads.
        const bool onRing = r > 0.5f && r < 0.68f;
        const bool upper = a > 20.0f * kPi / 180.0f && a < 160.0f * kPi / 180.0f;
        const bool lower = a < -20.0f * kPi / 180.0f && a > -160.0f * kPi / 180.0f;
        if (onRing && (upper || lower)) {
            return Bgra(white);
        }
        // The heads: the upper arc points down on the right, the lower one
        // up on the left.
        const float hu = std::fabs(u) - 0.59f;
        if (u > 0.0f && v <= 0.36f && v > 0.0f && std::fabs(hu) < 0.3f * (v / 0.36f)) {
            return Bgra(white);
        }
        if (u < 0.0f && v >= -0.36f && v < 0.0f && std::fabs(hu) < 0.3f * (-v / 0.36f)) {
            return Bgra(white);
        }
        return kClear;
    });
}

// [SECTION] item pictures
//
// An item's picture sits on a disc of its own ground colour with a pale
// rim, clear outside. A pack's picture is its item's with marks along the
// bottom: one gold pip a level for the passive's levels, one white dot an
// item for the consumables sold one, three or five at a time.

enum class Item { kFireRegen, kBonusScore, kContinue, kScrollOfFire, kKorvas, kWaterRegen, kEarthRegen, kAirRegen };

struct ItemIcon {
    const char* name;  // the region's name in the icon sheet, without "_Ctr"
    Item item;
    int marks;  // 0: the item itself; else its pack's level or count
    bool pips;  // gold level pips rather than white count dots
};

constexpr ItemIcon kItemIcons[] = {
    {"Icon_FireRegen", Item::kFireRegen, 0, false},
    {"Icon_Pack_Passive_FireRegen_Level1", Item::kFireRegen, 1, true},
    {"Icon_Pack_Passive_FireRegen_Level2", Item::kFireRegen, 2, true},
    {"Icon_Pack_Passive_FireRegen_Level3", Item::kFireRegen, 3, true},
    {"Icon_BonusScore", Item::kBonusScore, 0, false},
    {"Icon_Pack_Consumable_BonusScore1", Item::kBonusScore, 1, false},
    {"Icon_Pack_Consumable_BonusScore3", Item::kBonusScore, 3, false},
    {"Icon_Pack_Consumable_BonusScore5", Item::kBonusScore, 5, false},
    {"Icon_ConsumableContinue", Item::kContinue, 0, false},
    {"Icon_Pack_Consumable_Continue1", Item::kContinue, 1, false},
    {"Icon_Pack_Consumable_Continue3", Item::kContinue, 3, false},
    {"Icon_Pack_Consumable_Continue5", Item::kContinue, 5, false},
    {"Icon_Continue", Item::kContinue, 0, false},
    {"Icon_ContinuePack", Item::kContinue, 1, false},
    {"Icon_ScrollFire", Item::kScrollOfFire, 0, false},
    {"Icon_ScrollOfFire", Item::kScrollOfFire, 1, false},
    {"Icon_Korvas", Item::kKorvas, 0, false},
    {"Icon_Korvas1000", Item::kKorvas, 1, false},
    {"Icon_Korvas1200", Item::kKorvas, 2, false},
    {"Icon_Korvas6000", Item::kKorvas, 3, false},
    {"Icon_WaterRegen", Item::kWaterRegen, 0, false},
    {"Icon_Pack_Passive_WaterRegen_Level1", Item::kWaterRegen, 1, true},
    {"Icon_Pack_Passive_WaterRegen_Level2", Item::kWaterRegen, 2, true},
    {"Icon_Pack_Passive_WaterRegen_Level3", Item::kWaterRegen, 3, true},
    {"Icon_EarthRegen", Item::kEarthRegen, 0, false},
    {"Icon_Pack_Passive_EarthRegen_Level1", Item::kEarthRegen, 1, true},
    {"Icon_Pack_Passive_EarthRegen_Level2", Item::kEarthRegen, 2, true},
    {"Icon_Pack_Passive_EarthRegen_Level3", Item::kEarthRegen, 3, true},
    {"Icon_AirRegen", Item::kAirRegen, 0, false},
    {"Icon_Pack_Passive_AirRegen_Level1", Item::kAirRegen, 1, true},
    {"Icon_Pack_Passive_AirRegen_Level2", Item::kAirRegen, 2, true},
    {"Icon_Pack_Passive_AirRegen_Level3", Item::kAirRegen, 3, true},
};

// The regenerations' green ring of two arrows, the arrow heads at the
// gaps pointing round the ring.
bool InRegenRing(float u, float v) {
    const float r = Length(u, v);
    const float a = std::atan2(v, u);
    constexpr float kPi = 3.14159265f;
    const bool gap = std::fabs(a - 0.5f * kPi) < 0.3f || std::fabs(a + 0.5f * kPi) < 0.3f;
    if (r > 0.6f && r < 0.74f && !gap) {
        return true;
    }
    return (v > 0.45f && u > -0.3f && u < 0.02f && std::fabs(v - 0.67f) < 0.22f * (u + 0.3f) / 0.32f) ||
           (v < -0.45f && u < 0.3f && u > -0.02f && std::fabs(v + 0.67f) < 0.22f * (0.3f - u) / 0.32f);
}

constexpr Rgba kRegenGreen = {90, 220, 90, 255};

// Fire regeneration: a flame inside the ring.
Rgba FireRegenInk(float u, float v) {
    if (InRegenRing(u, v)) {
        return kRegenGreen;
    }
    if (InFlame(u, v, 0.0f, -0.42f, 0.16f, 0.55f)) {
        return {255, 225, 80, 255};
    }
    if (InFlame(u, v, 0.0f, -0.42f, 0.32f, 0.9f)) {
        return {240, 100, 25, 255};
    }
    return kClear;
}

// Water regeneration: a blue drop, pointed at the top, with a pale gleam.
Rgba WaterRegenInk(float u, float v) {
    if (InRegenRing(u, v)) {
        return kRegenGreen;
    }
    if (InDisc(u, v, -0.1f, -0.1f, 0.08f)) {
        return {200, 235, 255, 255};
    }
    // The round bottom, then the point narrowing up to v = 0.45.
    const bool bottom = InDisc(u, v, 0.0f, -0.18f, 0.3f);
    const bool point = v >= -0.18f && v < 0.45f && std::fabs(u) < 0.3f * (0.45f - v) / 0.63f;
    return bottom || point ? Rgba{50, 130, 235, 255} : kClear;
}

// Earth regeneration: three brown stones heaped, a darker rim each.
Rgba EarthRegenInk(float u, float v) {
    if (InRegenRing(u, v)) {
        return kRegenGreen;
    }
    constexpr float kStones[3][3] = {{-0.2f, -0.2f, 0.22f}, {0.2f, -0.2f, 0.22f}, {0.0f, 0.14f, 0.22f}};
    for (const auto& stone : kStones) {
        const float r = Length(u - stone[0], v - stone[1]);
        if (r < stone[2]) {
            return r > stone[2] - 0.05f ? Rgba{95, 60, 30, 255} : Rgba{165, 115, 60, 255};
        }
    }
    return kClear;
}

// Air regeneration: three white gusts, each a line ending in a curl.
Rgba AirRegenInk(float u, float v) {
    if (InRegenRing(u, v)) {
        return kRegenGreen;
    }
    constexpr float kGusts[3][2] = {{0.22f, 0.1f}, {0.0f, -0.15f}, {-0.22f, 0.05f}};  // height, start
    for (const auto& gust : kGusts) {
        const float h = gust[0];
        if (std::fabs(v - h) < 0.04f && u > -0.4f + gust[1] && u < 0.25f) {
            return {235, 245, 255, 255};
        }
        // The curl: a ring's upper half at the line's right end.
        const float r = Length(u - 0.25f, v - h - 0.1f);
        if (std::fabs(r - 0.1f) < 0.04f && v > h + 0.02f) {
            return {235, 245, 255, 255};
        }
    }
    return kClear;
}

// Bonus score: a gold star with a white plus on it.
Rgba BonusScoreInk(float u, float v) {
    if ((std::fabs(u) < 0.06f && std::fabs(v) < 0.22f) || (std::fabs(v) < 0.06f && std::fabs(u) < 0.22f)) {
        return {255, 255, 255, 255};
    }
    // Five points: the angle folded onto the half point from a tip (0) to
    // the notch beside it (36 degrees), inside when on the centre's side of
    // the edge from the tip to the notch.
    constexpr float kPi = 3.14159265f;
    constexpr float kHalfPoint = kPi / 5.0f;
    constexpr float kTip = 0.78f;
    constexpr float kNotch = 0.32f;
    const float a = std::fabs(std::fmod(std::atan2(u, v) + 2.0f * kPi + kHalfPoint, 2.0f * kHalfPoint) - kHalfPoint);
    const float r = Length(u, v);
    const float px = r * std::cos(a) - kTip;
    const float py = r * std::sin(a);
    const float ex = kNotch * std::cos(kHalfPoint) - kTip;
    const float ey = kNotch * std::sin(kHalfPoint);
    return ex * py - ey * px > 0.0f ? Rgba{255, 200, 40, 255} : kClear;
}

// Continue: a parchment scroll, rolled at both ends, with a red seal.
Rgba ContinueInk(float u, float v) {
    if (InDisc(u, v, 0.0f, -0.12f, 0.17f)) {
        return {200, 40, 40, 255};
    }
    if (std::fabs(u) < 0.42f && std::fabs(v) < 0.4f) {
        // Three lines of writing above the seal.
        for (const float line : {0.24f, 0.1f}) {
            if (std::fabs(v - line) < 0.035f && std::fabs(u) < 0.3f) {
                return {120, 90, 50, 255};
            }
        }
        return {240, 220, 170, 255};
    }
    if (std::fabs(std::fabs(u) - 0.48f) < 0.09f && std::fabs(v) < 0.5f) {
        return {200, 170, 110, 255};
    }
    return kClear;
}

// Scroll of fire: the same parchment with a flame in place of the seal.
Rgba ScrollOfFireInk(float u, float v) {
    if (InFlame(u, v, 0.0f, -0.3f, 0.1f, 0.32f)) {
        return {255, 225, 80, 255};
    }
    if (InFlame(u, v, 0.0f, -0.3f, 0.18f, 0.5f)) {
        return {240, 100, 25, 255};
    }
    return InDisc(u, v, 0.0f, -0.12f, 0.17f) ? Rgba{240, 220, 170, 255} : ContinueInk(u, v);
}

// Korvas: a stack of three gold coins, each with a darker rim.
Rgba KorvasInk(float u, float v) {
    for (const auto& [cu, cv] : {std::pair<float, float>{-0.22f, -0.18f}, {0.22f, -0.18f}, {0.0f, 0.2f}}) {
        const float r = Length(u - cu, v - cv);
        if (r < 0.3f) {
            return r > 0.24f ? Rgba{200, 140, 20, 255} : Rgba{255, 205, 50, 255};
        }
    }
    return kClear;
}

constexpr Rgba kItemGrounds[8] = {{70, 25, 15, 255}, {55, 25, 85, 255}, {25, 55, 45, 255}, {80, 35, 20, 255},
                                  {30, 40, 70, 255}, {15, 35, 80, 255}, {50, 40, 25, 255}, {45, 60, 80, 255}};

Rgba ItemPicturePixel(const ItemIcon& icon, float u, float v) {
    const float r = Length(u, v);
    if (r >= 0.96f) {
        return kClear;
    }
    if (r > 0.86f) {
        return {235, 235, 220, 255};
    }
    if (icon.marks > 0 && v < -0.62f && v > -0.82f) {
        const float step = icon.pips ? 0.3f : 0.2f;
        const float first = -0.5f * step * static_cast<float>(icon.marks - 1);
        for (int i = 0; i < icon.marks; ++i) {
            if (InDisc(u, v, first + step * static_cast<float>(i), -0.72f, icon.pips ? 0.1f : 0.07f)) {
                return icon.pips ? Rgba{255, 205, 60, 255} : Rgba{255, 255, 255, 255};
            }
        }
    }
    // The item drawn a little smaller and higher on a pack, over its marks.
    const float scale = icon.marks > 0 ? 1.25f : 1.0f;
    const float lift = icon.marks > 0 ? 0.12f : 0.0f;
    const float pu = u * scale;
    const float pv = (v - lift) * scale;
    Rgba ink = kClear;
    switch (icon.item) {
        case Item::kFireRegen:
            ink = FireRegenInk(pu, pv);
            break;
        case Item::kBonusScore:
            ink = BonusScoreInk(pu, pv);
            break;
        case Item::kContinue:
            ink = ContinueInk(pu, pv);
            break;
        case Item::kScrollOfFire:
            ink = ScrollOfFireInk(pu, pv);
            break;
        case Item::kKorvas:
            ink = KorvasInk(pu, pv);
            break;
        case Item::kWaterRegen:
            ink = WaterRegenInk(pu, pv);
            break;
        case Item::kEarthRegen:
            ink = EarthRegenInk(pu, pv);
            break;
        case Item::kAirRegen:
            ink = AirRegenInk(pu, pv);
            break;
    }
    return ink[3] != 0 ? ink : kItemGrounds[static_cast<int>(icon.item)];
}

const ItemIcon* FindItemIcon(const char* name) {
    for (const ItemIcon& icon : kItemIcons) {
        if (std::strcmp(icon.name, name) == 0) {
            return &icon;
        }
    }
    return nullptr;
}

}  // namespace

PackFiles InGameHUDSheetFiles() {
    const std::string folder = "Resources/Textures/";
    return {{folder + kInGameArcaneSheet + ".tga", ArcaneSheet()},
            {folder + kInGameTabletCenterSheet + ".tga", CentreSheet()},
            {folder + kInGameChangeArcaneIcon + ".tga", ChangeArcaneIcon()}};
}

std::array<u8, 4> PowerIconPixel(u32 arcane, u32 power, float u, float v) {
    if (arcane >= 4 || power >= 3) {
        return kClear;
    }
    return PowerPixel(arcane, power, Look::kOn, u, v);
}

bool ItemIconPixel(const char* icon, float u, float v, std::array<u8, 4>* rgba) {
    const ItemIcon* found = icon == nullptr ? nullptr : FindItemIcon(icon);
    if (found == nullptr) {
        return false;
    }
    *rgba = ItemPicturePixel(*found, u, v);
    return true;
}

}  // namespace sample_pack

// Seeds of the hud_template target: every version with every kind, the
// goldens, and broken variants (short sections, huge counts, rings,
// repeated tags, malformed command texts).

#include <filesystem>
#include <fstream>
#include <string>

#include "support/HudTemplateWriter.h"

namespace {

// Writes the seed files for HUD templates: one full template for each version from 0 to 13, then
// small, damaged and contradictory ones. EveryKind fills a template, HudTemplateWriter turns it
// into bytes, and WriteSeed stores them in the folder that WriteHudTemplateSeeds creates first.
// Each write is attempted even after an earlier one has failed, and the combined result is
// returned.
bool WriteSeed(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

HudTemplateFields EveryKind(u8 version) {
    HudTemplateFields f;
    f.version = version;
    f.startAction = "start";
    for (u8 kind = 0; kind <= 16; ++kind) {
        HudTemplateComponent c;
        c.tag = "k" + std::to_string(kind);
        c.kind = kind;
        // Kinds 0 and 1 have no parent. Above them even kinds name k1 and odd ones k3, so k6 goes
        // under k1 and k7 under k3.
        c.parent = kind > 1 ? (kind % 2 == 0 ? "k1" : "k3") : "";
        c.text.text = "Text " + std::to_string(kind);
        c.font = "font";
        c.actionA = "start";
        c.actionB = "other";
        c.focusGained = "other";
        c.resourceA = "image";
        c.rotation = 7.0f;
        c.listFlags = 0x3F;
        // The range runs backwards, from 10 to 5, so readers of these seeds meet a minimum above
        // the maximum.
        c.sliderMin = 10;
        c.sliderMax = 5;
        f.components.push_back(c);
    }
    const std::string commands[] = {
        HudTemplateWriter::CommandText(13, {{1, "100"}}),
        HudTemplateWriter::CommandText(4, {{4, "k2"}, {3, "0"}}),
        HudTemplateWriter::CommandText(29, {{4, "k4"}, {2, "Changed <text>"}}),
        HudTemplateWriter::CommandText(15, {{5, "tick"}}),
        HudTemplateWriter::CommandText(2, {{6, "other"}, {7, "1.5"}, {8, "11"}, {9, "skip"}}),
        HudTemplateWriter::CommandText(10, {{4, "k1"}, {1, "0.5"}, {1, "-0.5"}, {1, "250"}, {1, "1"}}),
    };
    // The second action has an empty command between two filled ones, and the timer idle has a
    // zero period and names no action.
    f.actions = {{"start", {commands[0], commands[1], commands[2], commands[3]}, "extra", {}},
                 {"other", {commands[4], "", commands[5]}, "", {}}};
    f.timers = {{"tick", 250, "other"}, {"idle", 0, ""}};
    return f;
}

}  // namespace

bool WriteHudTemplateSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (u8 version = 0; version <= 13; ++version) {
        // WriteSeed stands before the && so that it still runs when ok is already false.
        ok = WriteSeed(folder / ("v" + std::to_string(version) + ".hud"),
                       HudTemplateWriter::Bytes(EveryKind(version))) &&
             ok;
    }
    ok = WriteSeed(folder / "empty.hud", HudTemplateWriter::Bytes(HudTemplateFields())) && ok;
    HudTemplateFields label;
    HudTemplateComponent a;
    a.tag = "a";
    a.kind = 4;
    label.components = {a};
    ok = WriteSeed(folder / "label.hud", HudTemplateWriter::Bytes(label)) && ok;

    HudTemplateFields broken = EveryKind(12);
    // The stated counts go far beyond the 17 components, two actions and two timers that the
    // template holds.
    broken.componentCount = 0xFFFFFFFF;
    broken.actionCount = 0xFFFF;
    broken.timerCount = 0xFFFF;
    ok = WriteSeed(folder / "huge_counts.hud", HudTemplateWriter::Bytes(broken)) && ok;
    // Starting again from a whole template drops the previous overrides, so each file carries one
    // sort of damage.
    broken = EveryKind(12);
    broken.sectionSizes[1] = 200;
    ok = WriteSeed(folder / "short_section.hud", HudTemplateWriter::Bytes(broken)) && ok;
    broken = EveryKind(12);
    broken.sectionSizes[0] = 0x7FFFFFFF;
    ok = WriteSeed(folder / "long_section.hud", HudTemplateWriter::Bytes(broken)) && ok;
    const std::string whole = HudTemplateWriter::Bytes(EveryKind(12));
    ok = WriteSeed(folder / "truncated.hud", whole.substr(0, whole.size() / 2)) && ok;

    HudTemplateFields rings;
    // Pairs of tag and parent: rings of one, two and three elements, a child hanging from a ring,
    // the tag x used twice, and an empty tag.
    const char* links[][2] = {{"self", "self"}, {"a", "b"}, {"b", "a"}, {"p", "q"}, {"q", "r"},
                              {"r", "p"},       {"kid", "a"}, {"x", ""},  {"x", "x"}, {"", "x"}};
    for (const auto& link : links) {
        HudTemplateComponent c;
        c.tag = link[0];
        c.parent = link[1];
        rings.components.push_back(c);
    }
    ok = WriteSeed(folder / "rings_and_repeats.hud", HudTemplateWriter::Bytes(rings)) && ok;

    HudTemplateFields malformed;
    malformed.components = {a};
    // In a well-formed text such as <4><3,1>1 the second number is the length of the value. The
    // others break off early, promise nine characters where two follow, or use numbers too large
    // for 64 bits.
    malformed.actions = {{"m",
                          {"<4", "<4><1>5", "<4><1,1", "<4><3,1>1<1,9>12", "<4>x<3,1>1",
                           "<99999999999999999999><2,999999999999999>", "<4><4,1100>" + std::string(1100, 'q'),
                           HudTemplateWriter::CommandText(29, {{4, "a"}, {2, std::string(2000, 'z')}})},
                          "",
                          {}},
                         {"", {"<2>"}, "", {}},
                         {"m", {"<2>"}, "", {}}};
    malformed.timers = {{"t", 1, "m"}, {"t", 2, ""}, {"", 3, ""}};
    malformed.startAction = "m";
    ok = WriteSeed(folder / "malformed_commands.hud", HudTemplateWriter::Bytes(malformed)) && ok;
    return ok;
}

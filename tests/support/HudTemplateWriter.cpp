/*
 * Serialises a HUD template description into little-endian bytes, laid out as a chosen format
 * version stores them. Bytes drives the work: after the tag and version it builds the start
 * action, components, actions and timers in separate buffers, because the size in front of a
 * section is known only once its contents exist. Each component goes through ComponentEntry for
 * the shared fields and KindPart for those of its kind. No marker separates the fields, so a value
 * written out of order or under the wrong version test shifts everything after it.
 */
#include "support/HudTemplateWriter.h"

#include <cstring>

namespace {

// Growing byte buffer with one method per stored type. The bytes member is public so that finished
// blocks can be appended as they are, without the length prefix Str would add.
class Out {
public:
    void U8(u8 v) { bytes.push_back(static_cast<char>(v)); }
    void U16(u16 v) {
        // Low byte first: 0x1234 is stored as 34 12.
        U8(static_cast<u8>(v));
        U8(static_cast<u8>(v >> 8));
    }
    void U32(u32 v) {
        for (int i = 0; i < 4; ++i) {
            U8(static_cast<u8>(v >> (8 * i)));
        }
    }
    void F32(float v) {
        u32 bits = 0;
        // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is
        // stored as 00 00 80 3F.
        std::memcpy(&bits, &v, sizeof(bits));
        U32(bits);
    }
    void Str(const std::string& s) {
        // The length counts bytes and no terminator follows, so an empty string still takes four
        // zero bytes.
        U32(static_cast<u32>(s.size()));
        bytes += s;
    }
    std::string bytes;
};

void TextBlock(Out& o, const HudTemplateText& t, u8 version) {
    o.Str(t.text);
    o.F32(t.height);
    o.F32(t.letterSpacing);
    if (version >= 8) {
        o.F32(t.lineSpacing);
    }
    o.U8(t.monospaced);
    if (version >= 11) {
        o.U8(t.encoding);
    }
    if (version >= 12) {
        o.U8(t.direction);
    }
    o.U8(t.alignmentH);
    o.U8(t.alignmentV);
}

void KindPart(Out& o, const HudTemplateComponent& c, u8 v) {
    switch (c.kind) {
        case 2:
            TextBlock(o, c.text, v);
            if (v >= 1) {
                o.Str(c.font);
            }
            // Buttons of versions 1 and 2 store actionB alone; from version 3 actionA goes in
            // front of it.
            if (v >= 3) {
                o.Str(c.actionA);
            }
            if (v >= 1) {
                o.Str(c.actionB);
            }
            break;
        case 3:
            o.U8(c.listFlags);
            // Repeats TextBlock field by field because a list stores neither the text string nor
            // the alignment. A change to the version tests there has to be made here too.
            o.F32(c.text.height);
            o.F32(c.text.letterSpacing);
            if (v >= 8) {
                o.F32(c.text.lineSpacing);
            }
            o.U8(c.text.monospaced);
            if (v >= 11) {
                o.U8(c.text.encoding);
            }
            if (v >= 12) {
                o.U8(c.text.direction);
            }
            o.F32(c.leftPadding);
            o.F32(c.rightPadding);
            o.Str(c.font);
            o.Str(c.actionA);
            o.F32(c.itemHeight);
            if (v >= 6) {
                o.Str(c.resourceA);
                o.Str(c.resourceB);
                for (u32 color : c.listColors) {
                    o.U32(color);
                }
                for (const std::string& image : c.scrollBarImages) {
                    o.Str(image);
                }
            }
            if (v >= 10) {
                o.F32(c.scrollBarWidth);
                o.F32(c.arrowHeight);
            }
            break;
        case 4:
            TextBlock(o, c.text, v);
            if (v >= 1) {
                o.Str(c.font);
            }
            break;
        case 6:
            if (v >= 12) {
                o.U8(c.passwordMode);
            }
            TextBlock(o, c.text, v);
            if (v >= 1) {
                o.Str(c.font);
                o.Str(c.actionB);
            }
            break;
        case 7:
        case 12:
        case 14:
            o.Str(c.resourceA);
            break;
        case 8:
            o.U8(c.progressValue);
            o.U8(c.progressType);
            break;
        case 11:
            o.U8(c.sliderType);
            // The cast keeps the two's complement bits, so -1 is stored as FF FF.
            o.U16(static_cast<u16>(c.sliderMin));
            o.U16(static_cast<u16>(c.sliderMax));
            o.U16(static_cast<u16>(c.sliderValue));
            o.Str(c.actionB);
            o.Str(c.resourceA);
            break;
        case 15:
            if (v >= 12) {
                o.U8(c.checkReserved);
            }
            TextBlock(o, c.text, v);
            o.Str(c.font);
            o.Str(c.actionA);
            o.Str(c.actionB);
            o.Str(c.resourceA);
            o.Str(c.resourceB);
            break;
        // Other kinds, such as the default kind 1, end after the shared fields.
        default:
            break;
    }
}

void Section(Out& o, const std::string& contents, const std::optional<u32>& size) {
    // The size leaves out its own four bytes. An override changes this number alone: with 10 given
    // for 40 bytes of contents, all 40 are still written.
    o.U32(size ? *size : static_cast<u32>(contents.size()));
    o.bytes += contents;
}

}  // namespace

// With empty strings, an entry of kind 1 takes 57 bytes in version 0 and 97 in version 12.
std::string HudTemplateWriter::ComponentEntry(const HudTemplateComponent& c, u8 v) {
    Out o;
    o.Str(c.tag);
    o.U8(c.kind);
    o.Str(c.parent);
    o.U32(c.flags);
    if (v >= 5) {
        o.U8(c.origin);
    }
    o.F32(c.position[0]);
    o.F32(c.position[1]);
    o.F32(c.size[0]);
    o.F32(c.size[1]);
    o.F32(c.rotation);
    o.F32(c.reserved);
    o.U8(c.opacity);
    o.U8(c.fillMode);
    if (v >= 7) {
        o.U8(c.blendMode);
    }
    o.U8(c.shapeType);
    o.U8(c.zOrder);
    if (v >= 4) {
        o.F32(c.cornerRadius);
    }
    o.U32(c.backgroundColor);
    o.U32(c.foregroundColor);
    o.U32(c.borderColor);
    o.Str(c.backgroundImage);
    if (v >= 11) {
        o.F32(c.uvOffset[0]);
        o.F32(c.uvOffset[1]);
        o.F32(c.uvScale[0]);
        o.F32(c.uvScale[1]);
        o.U8(c.addressingU);
        o.U8(c.addressingV);
    }
    if (v >= 2) {
        o.Str(c.focusGained);
        o.Str(c.focusLost);
        o.Str(c.pointerEnter);
        o.Str(c.pointerLeave);
    }
    KindPart(o, c, v);
    return o.bytes;
}

std::string HudTemplateWriter::Bytes(const HudTemplateFields& f) {
    Out o;
    o.U32(static_cast<u32>(f.formatTag.size()));
    o.bytes += f.formatTag;
    o.U8(f.version);
    // The version byte above keeps the given value, so version 13 is stored as 13 but laid out
    // like 12.
    const u8 v = f.version > 12 ? 12 : f.version;

    Out start;
    start.Str(f.startAction);
    Section(o, start.bytes, f.sectionSizes[0]);

    Out components;
    components.U32(f.componentCount ? *f.componentCount : static_cast<u32>(f.components.size()));
    for (const HudTemplateComponent& c : f.components) {
        components.bytes += ComponentEntry(c, v);
    }
    Section(o, components.bytes, f.sectionSizes[1]);

    Out actions;
    // Stored in 16 bits, so an override of 65537 comes out as 1.
    actions.U16(static_cast<u16>(f.actionCount ? *f.actionCount : f.actions.size()));
    for (const HudTemplateAction& a : f.actions) {
        actions.Str(a.tag);
        actions.U16(a.commandCount ? *a.commandCount : static_cast<u16>(a.commands.size()));
        for (const std::string& command : a.commands) {
            actions.Str(command);
        }
        if (v >= 9) {
            actions.Str(a.extra);
        }
    }
    Section(o, actions.bytes, f.sectionSizes[2]);

    Out timers;
    timers.U16(static_cast<u16>(f.timerCount ? *f.timerCount : f.timers.size()));
    for (const HudTemplateTimer& t : f.timers) {
        timers.Str(t.tag);
        timers.U32(t.tickTime);
        timers.Str(t.action);
    }
    Section(o, timers.bytes, f.sectionSizes[3]);
    return o.bytes;
}

std::string HudTemplateWriter::CommandText(u32 code, const std::vector<std::pair<u32, std::string>>& arguments) {
    std::string text = "<" + std::to_string(code) + ">";
    for (const auto& [kind, value] : arguments) {
        // The length lets a value hold "<" or ">" unescaped. Code 5 with the argument (2, "abc")
        // gives "<5><2,3>abc".
        text += "<" + std::to_string(kind) + "," + std::to_string(value.size()) + ">" + value;
    }
    return text;
}

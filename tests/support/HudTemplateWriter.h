#pragma once

// HUD template files (type 19) of any version 0-12 as bytes, with the
// fields each version stores, plus broken variants: section sizes and
// counts can be overridden, and CommandText builds command strings
// (malformed ones are plain strings).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct HudTemplateText {
    std::string text;
    float height = 0.25f;
    float letterSpacing = 0.1f;
    float lineSpacing = 0.2f;
    u8 monospaced = 0;
    u8 encoding = 1;
    u8 direction = 1;
    u8 alignmentH = 1;
    u8 alignmentV = 2;
};

struct HudTemplateComponent {
    std::string tag;
    u8 kind = 1;
    std::string parent;
    u32 flags = 0x3;
    u8 origin = 0;
    float position[2] = {0.0f, 0.0f};
    float size[2] = {0.5f, 0.5f};
    float rotation = 0.0f;
    float reserved = 0.0f;
    u8 opacity = 255;
    u8 fillMode = 0;
    u8 blendMode = 0;
    u8 shapeType = 0;
    u8 zOrder = 127;
    float cornerRadius = 0.1f;
    u32 backgroundColor = 0x11223344;
    u32 foregroundColor = 0x55667788;
    u32 borderColor = 0x99AABBCC;
    std::string backgroundImage;
    float uvOffset[2] = {0.0f, 0.0f};
    float uvScale[2] = {1.0f, 1.0f};
    u8 addressingU = 1;
    u8 addressingV = 1;
    std::string focusGained, focusLost, pointerEnter, pointerLeave;
    // Button, label, edit, check, and the list's text fields (text unused).
    HudTemplateText text;
    std::string font;
    // Button pressed / clicked, check checked / unchecked, edit validate
    // (B), list selection change (A), slider changed (B).
    std::string actionA, actionB;
    u8 passwordMode = 0;
    u8 checkReserved = 0;
    // Check checked / unchecked, list item / selected item, slider thumb
    // (A); movie, render map and pixel map (A).
    std::string resourceA, resourceB;
    u8 progressValue = 0, progressType = 0;
    u8 sliderType = 0;
    i16 sliderMin = 0, sliderMax = 100, sliderValue = 0;
    u8 listFlags = 0;
    float leftPadding = 0.01f, rightPadding = 0.02f, itemHeight = 0.1f;
    u32 listColors[7] = {1, 2, 3, 4, 5, 6, 7};
    std::string scrollBarImages[8];
    float scrollBarWidth = 0.07f, arrowHeight = 0.08f;
};

struct HudTemplateAction {
    std::string tag;
    std::vector<std::string> commands;
    std::string extra;
    std::optional<u16> commandCount;  // written instead of the real count
};

struct HudTemplateTimer {
    std::string tag;
    u32 tickTime = 1000;
    std::string action;
};

struct HudTemplateFields {
    std::string formatTag = "NcX";
    u8 version = 12;
    std::string startAction;
    std::vector<HudTemplateComponent> components;
    std::vector<HudTemplateAction> actions;
    std::vector<HudTemplateTimer> timers;
    // Written instead of the real values (broken files).
    std::optional<u32> componentCount, actionCount, timerCount;
    std::optional<u32> sectionSizes[4];
};

class HudTemplateWriter {
public:
    static std::string Bytes(const HudTemplateFields& fields);
    // One component entry of the version (no section around it).
    static std::string ComponentEntry(const HudTemplateComponent& component, u8 version);
    // "<code>" then "<kind,length>value" per argument.
    static std::string CommandText(u32 code, const std::vector<std::pair<u32, std::string>>& arguments);
};

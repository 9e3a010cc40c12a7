#pragma once

// HUDTemplate: resource type 19 ("HUD/", "hud"), a stored piece of
// interface. Three tables of descriptions keyed by tag (components,
// actions, timers) and the tag of the action started after instantiation;
// HUDTree::InstantiateTemplate turns them into live items.
//
// [SECTION] descriptions
// [SECTION] resource
// [SECTION] file (HUDTemplateFile.cpp)
//
// File, after the resource header (class version 12; 0-12 read): four
// sections, each a u32 byte size then its contents: the start action tag;
// a u32 count of component entries; a u16 count of action entries; a u16
// count of timer entries. Fields are read one by one, no read passes its
// section, and every count is capped by the bytes left. Main thread only.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;

// [SECTION] descriptions

// The text fields a label, an edit, a check and a button each keep.
struct HUDTemplateText {
    String text;
    float height = 0.0f;
    float letterSpacing = 0.0f;
    float lineSpacing = 0.0f;
    u8 monospaced = 0;
    u8 encoding = 0;
    u8 direction = 0;
    u8 alignmentH = 0;
    u8 alignmentV = 0;
    Resource* font = nullptr;  // counted
};

// Every field of a component entry, the parts of all kinds side by side;
// only the part of the description's kind is used. Zero when created;
// each resource is one counted reference.
struct HUDComponentDescription {
    static constexpr u32 kScrollBarImageCount = 8;

    String parentTag;
    u8 kind = 0;
    u8 origin = 0;
    u8 opacity = 0;
    u8 fillMode = 0;
    u8 blendMode = 0;
    u8 shapeType = 0;
    u8 zOrder = 0;
    u32 flags = 0;
    float position[2] = {0.0f, 0.0f};
    float size[2] = {0.0f, 0.0f};
    float rotation = 0.0f;
    float cornerRadius = 0.0f;
    u32 backgroundColor = 0;  // 0xRRGGBBAA
    u32 foregroundColor = 0;
    u32 borderColor = 0;
    Resource* backgroundImage = nullptr;
    float imageUVOffset[2] = {0.0f, 0.0f};
    float imageUVScale[2] = {0.0f, 0.0f};
    u8 imageAddressingU = 0;
    u8 imageAddressingV = 0;
    String focusGainedAction;
    String focusLostAction;
    String pointerEnterAction;
    String pointerLeaveAction;

    HUDTemplateText label;

    HUDTemplateText edit;
    u8 editPasswordMode = 0;
    String editValidateAction;

    HUDTemplateText check;
    u8 checkReserved = 0;  // kept and written back, never applied
    String checkCheckedAction;
    String checkUncheckedAction;
    Resource* checkCheckedImage = nullptr;
    Resource* checkUncheckedImage = nullptr;

    HUDTemplateText button;
    String buttonPressedAction;
    String buttonClickedAction;

    u8 progressValue = 0;
    u8 progressType = 0;

    u8 sliderType = 0;
    i16 sliderValue = 0;
    i16 sliderMin = 0;
    i16 sliderMax = 0;
    String sliderChangedAction;
    Resource* sliderThumbImage = nullptr;

    Resource* movie = nullptr;
    Resource* renderMap = nullptr;
    Resource* pixelMap = nullptr;

    float listTextHeight = 0.0f;
    float listLetterSpacing = 0.0f;
    float listLineSpacing = 0.0f;
    u8 listMonospaced = 0;
    u8 listEncoding = 0;
    u8 listDirection = 0;
    u8 listFlags = 0;
    float listLeftPadding = 0.0f;
    float listRightPadding = 0.0f;
    Resource* listFont = nullptr;
    String listSelectionChangeAction;
    float listItemHeight = 0.0f;
    Resource* listItemImage = nullptr;
    Resource* listSelectedItemImage = nullptr;
    u32 listOddItemColor = 0;
    u32 listEvenItemColor = 0;
    u32 listSelectedItemColor = 0;
    u32 listSelectedTextColor = 0;
    u32 listScrollBarColor = 0;
    u32 listSliderColor = 0;
    u32 listArrowColor = 0;
    // Arrow up, arrow down, track top, middle, bottom, slider top, middle,
    // bottom.
    Resource* listScrollBarImages[kScrollBarImageCount] = {};
    float listScrollBarWidth = 0.0f;
    float listArrowHeight = 0.0f;
};

struct HUDActionDescription {
    Array<String, kMemoryTagHUD> commands;  // command texts, in program order
    String extraText;                       // kept and written back
};

struct HUDTimerDescription {
    u32 tickTime = 0;  // milliseconds
    String actionTag;
};

// [SECTION] resource

class HUDTemplate : public Resource {
public:
    static constexpr i32 kType = 19;
    static constexpr u8 kVersion = 12;
    // Component tags extended with "0" this many times at most.
    static constexpr u32 kMaxTagExtensions = 64;
    static constexpr u32 kMaxSavedCount = 0xFFFF;

    using ComponentTable = SortedHashTable<String, HUDComponentDescription*, kMemoryTagHUD>;
    using ActionTable = SortedHashTable<String, HUDActionDescription*, kMemoryTagHUD>;
    using TimerTable = SortedHashTable<String, HUDTimerDescription*, kMemoryTagHUD>;

    HUDTemplate();
    ~HUDTemplate() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    // Lists the resources of the wanted type (or kAllTypes) once each,
    // and asks fonts, check images, movies, render and pixel maps for
    // theirs; true when anything was added.
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;
    // True whatever the sections hold; false when the file does not open
    // or has no resource header.
    bool Load() override;
    bool Reload() override;
    bool Save() override;

    // Null for an empty or used tag, or without memory.
    HUDComponentDescription* AddComponentDescription(const String& tag, u8 kind);
    HUDActionDescription* AddActionDescription(const String& tag);
    HUDTimerDescription* AddTimerDescription(const String& tag);
    // Removes the description and every description below it, children
    // first; with an absent tag, still those naming it as their parent.
    void RemoveComponentDescription(const String& tag);
    void RemoveActionDescription(const String& tag);
    void RemoveTimerDescription(const String& tag);
    void RemoveAllComponentDescriptions();
    void RemoveAllActionDescriptions();
    void RemoveAllTimerDescriptions();
    // One entry by table position; the children of a component stay.
    void RemoveComponentDescriptionAt(u32 index);
    void RemoveActionDescriptionAt(u32 index);
    void RemoveTimerDescriptionAt(u32 index);

    HUDComponentDescription* FindComponentDescription(const String& tag) const;
    HUDActionDescription* FindActionDescription(const String& tag) const;
    HUDTimerDescription* FindTimerDescription(const String& tag) const;
    const ComponentTable& GetComponentDescriptions() const { return mComponents; }
    const ActionTable& GetActionDescriptions() const { return mActions; }
    const TimerTable& GetTimerDescriptions() const { return mTimers; }
    const String& GetStartActionTag() const { return mStartAction; }
    void SetStartActionTag(const String& tag) { mStartAction.Set(tag); }

    // [SECTION] file: the contents after the resource header, and the
    // header and contents together, over any File (what Load and Save
    // use). ReadContent expects empty tables; WriteFile clears parent
    // tags naming no component and fails on counts above kMaxSavedCount.
    void ReadContent(const u8* bytes, u32 size, u8 version);
    bool WriteFile(File& file);

private:
    // Releases the description's resources and frees it.
    static void FreeComponentDescription(HUDComponentDescription* description);
    // False, with an error, when a count is past kMaxSavedCount.
    bool CountsFitFile() const;
    // Drops the descriptions on parent rings, with a warning each.
    void RemoveParentRings();

    ComponentTable mComponents;
    ActionTable mActions;
    TimerTable mTimers;
    String mStartAction;
};

#pragma once

// HUDElement: one component of a HUD tree. Every kind (container, button,
// list, label, edit, ...) is this one record; the kind byte decides which
// fields are used.
//
// [SECTION] kinds and flags
// [SECTION] list rows and columns
// [SECTION] life, kind and children
// [SECTION] properties with side effects
// [SECTION] plain fields
//
// Components are created, registered and destroyed by their HUDTree; a
// component holds one reference on every resource it points at. Resources
// are held as Resource (textures, fonts, movies, render and pixel maps).
// Main thread only.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Oscillator.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

class HUDAction;
class HUDElement;
class HUDTree;

// [SECTION] list rows and columns

struct HUDListRow {
    static constexpr u32 kFlagSelected = 0x2;
    static constexpr u32 kFlagDisabled = 0x4;

    u32 flags = 0;
    Array<String, kMemoryTagHUD> cellTexts;
    Array<Resource*, kMemoryTagHUD> cellIcons;  // one reference each
    Array<HUDElement*, kMemoryTagHUD> cellComponents;
};

struct HUDListColumn {
    float width = 1.0f;  // fraction of the row area
    u8 textAlignmentH = 0;
    u8 textAlignmentV = 0;
};

class HUDElement {
public:
    // [SECTION] kinds and flags
    enum Type : u8 {
        kTypeContainer = 1,
        kTypeButton = 2,
        kTypeList = 3,
        kTypeLabel = 4,
        kTypePlain = 5,
        kTypeEdit = 6,
        kTypeMovie = 7,
        kTypeProgress = 8,
        kTypePlain9 = 9,
        kTypeVideoCapture = 10,
        kTypeSlider = 11,
        kTypeRenderMap = 12,
        kTypePlain13 = 13,
        kTypePixelMap = 14,
        kTypeCheck = 15,
    };
    enum Flag : u32 {
        kFlagVisible = 0x01,
        kFlagActive = 0x02,
        kFlagFocusable = 0x04,
        kFlagAspectRatioCorrected = 0x08,
        kFlagTextMipmapped = 0x10,
        kFlagIgnoredByPointer = 0x20,
        kFlagPixelAligned = 0x40,
    };
    // Kind flags: their meaning depends on the kind.
    static constexpr u8 kKindFlagContainerClipping = 0x02;
    static constexpr u8 kKindFlagListSingleSelection = 0x02;
    static constexpr u8 kKindFlagListSmoothScrolling = 0x04;
    static constexpr u8 kKindFlagListSelectionDisabled = 0x08;
    static constexpr u8 kKindFlagListMouseWheelScrolling = 0x10;
    static constexpr u8 kKindFlagListEmptySelectionForbidden = 0x20;
    static constexpr u8 kKindFlagListDragScrolling = 0x40;
    static constexpr u8 kKindFlagEditPasswordMode = 0x02;
    static constexpr u8 kKindFlagCheckChecked = 0x02;
    static constexpr u32 kEventActionCount = 8;
    // Deepest nesting of components (the drawing's limit).
    static constexpr u32 kMaxDepth = 64;

    // [SECTION] life, kind and children
    // Registers the component's token.
    HUDElement();
    // Detaches from the parent, releases what the component holds and
    // destroys its children through the tree, last first.
    ~HUDElement();
    HUDElement(const HUDElement&) = delete;
    HUDElement& operator=(const HUDElement&) = delete;

    u8 GetType() const { return mKind; }
    // The only way the kind changes: leaving a video capture view drops a
    // capture user, leaving a list drops its rows and columns; the new kind
    // sets its flags (never clears earlier ones).
    void SetType(u8 kind);

    HUDTree* GetTree() const { return mTree; }
    void SetTree(HUDTree* tree) { mTree = tree; }
    HUDElement* GetParent() const { return mParent; }
    u32 GetChildCount() const { return mChildren.GetCount(); }
    HUDElement* GetChildAt(u32 index) const { return index < mChildren.GetCount() ? mChildren[index] : nullptr; }
    // The tree's sorts reorder the list in place.
    Array<HUDElement*, kMemoryTagHUD>& GetChildren() { return mChildren; }
    bool IsContainerOrList() const { return mKind == kTypeContainer || mKind == kTypeList; }

    // Containers and lists only (a warning otherwise). Refuses the component
    // itself, one of its ancestors and a nesting deeper than kMaxDepth.
    void AddChild(HUDElement* child);
    // A removed child becomes a root component of the tree.
    void RemoveChild(HUDElement* child);

    // [SECTION] properties with side effects
    u8 GetZOrder() const { return mZOrder; }
    // Re-places the component among its siblings when the value changes.
    void SetZOrder(u8 z);
    float GetWidth() const { return mSize[0]; }
    float GetHeight() const { return mSize[1]; }
    // Drops the tree's focus when the component has it and becomes 0 x 0.
    void SetSize(float width, float height);
    // Hiding, deactivating or making transparent the focused component
    // drops the focus.
    void SetActive(bool active);
    void SetVisible(bool visible);
    u8 GetOpacity() const { return mOpacity; }
    void SetOpacity(u8 opacity);
    bool HasFlags(u32 mask) const { return (flags & mask) == mask; }

    // Allocated on first use; a failed allocation leaves no wave.
    void SetOpacityWave(u8 waveform, float base, float amplitude, float phase, float frequency);
    const Oscillator* GetOpacityWave() const { return mOpacityWave; }

    void SetContainerClipping(bool on) { SetKindFlag(kKindFlagContainerClipping, on); }
    void SetEditPasswordMode(bool on) { SetKindFlag(kKindFlagEditPasswordMode, on); }
    void SetChecked(bool on) { SetKindFlag(kKindFlagCheckChecked, on); }

    // Counted references: the same pointer again changes nothing.
    void SetBackgroundImage(Resource* texture) { SetReference(mBackgroundImage, texture); }
    void SetForegroundImage(Resource* texture) { SetReference(mForegroundImage, texture); }
    void SetAlternateImage(Resource* texture) { SetReference(mAlternateImage, texture); }
    void SetMovie(Resource* movie) { SetReference(mMovie, movie); }
    void SetRenderMap(Resource* renderMap) { SetReference(mRenderMap, renderMap); }
    void SetPixelMap(Resource* pixelMap) { SetReference(mPixelMap, pixelMap); }
    void SetFont(Resource* font) { SetReference(mFont, font); }
    void SetListItemsBackgroundImage(Resource* texture) { SetReference(mListItemsBackgroundImage, texture); }
    void SetListItemsSelectedBackgroundImage(Resource* texture) {
        SetReference(mListItemsSelectedBackgroundImage, texture);
    }
    // Scroll bar images 0-7: arrow up, arrow down, track top, middle and
    // bottom, thumb top, middle and bottom.
    void SetListScrollBarImage(u32 index, Resource* texture) {
        if (index < kScrollBarImageCount) {
            SetReference(mListScrollBarImages[index], texture);
        }
    }
    Resource* GetBackgroundImage() const { return mBackgroundImage; }
    Resource* GetForegroundImage() const { return mForegroundImage; }
    Resource* GetAlternateImage() const { return mAlternateImage; }
    Resource* GetMovie() const { return mMovie; }
    Resource* GetRenderMap() const { return mRenderMap; }
    Resource* GetPixelMap() const { return mPixelMap; }
    Resource* GetFont() const { return mFont; }

    const String& GetText() const { return text; }
    void SetText(const String& value) { text.Set(value); }

    // Lists: the least of rows and columns.
    u32 GetListRowCount() const { return mListRows.GetCount(); }
    u32 GetListColumnCount() const { return mListColumns.GetCount(); }
    HUDListRow* GetListRowAt(u32 index) { return index < mListRows.GetCount() ? &mListRows[index] : nullptr; }
    const HUDListColumn* GetListColumnAt(u32 index) const {
        return index < mListColumns.GetCount() ? &mListColumns[index] : nullptr;
    }
    // A row of no cells; -1 when the rows cannot grow.
    i32 AddListRow();
    // A column of width 1.0; false when the columns cannot grow.
    bool AddListColumn();
    // Releases the cell icons and destroys the cell components.
    void RemoveAllListRows();

    // [SECTION] plain fields: written directly by scripts and actions
    u32 sortStamp = 0;
    u32 flags = kFlagVisible;
    float position[2] = {0.0f, 0.0f};
    float rotation = 0.0f;
    u8 origin = 0;
    u8 fillMode = 0;
    u8 blendMode = 0;
    u8 shapeType = 0;
    u16 caret = 0;
    float cornerRadius = 0.05f;
    float ellipseStartAngle = 0.0f;
    float ellipseEndAngle = 6.2831855f;
    String text;
    u32 backgroundColor = 0x444444CC;
    u32 foregroundColor = 0xFFFFFFFF;
    u32 borderColor = 0x000000FF;
    float backgroundImageUVOffset[2] = {0.0f, 0.0f};
    float backgroundImageUVScale[2] = {1.0f, 1.0f};
    u8 backgroundImageAddressingU = 1;
    u8 backgroundImageAddressingV = 1;
    u8 progressValue = 0;
    u8 barType = 0;
    u8 textAlignmentH = 0;
    u8 textAlignmentV = 0;
    i16 sliderMin = 0;
    i16 sliderMax = 255;
    i16 sliderValue = 0;
    float textHeight = 0.5f;
    float textLetterSpacing = 0.05f;
    float textLineSpacing = 0.05f;
    float listTextLeftPadding = 0.0f;
    float listTextRightPadding = 0.0f;
    u16 textVisibleFirst = 0;
    u16 textVisibleEnd = 0xFFFF;
    u16 maxTextLength = 1024;
    u8 textMonospaced = 0;
    u32 listItemsBackgroundColorOdd = 0x444444CC;
    u32 listItemsBackgroundColorEven = 0x444444CC;
    u32 listItemsSelectedBackgroundColor = 0x444444FF;
    u32 listItemsSelectedForegroundColor = 0xFFFF00FF;
    float listRowHeight = 0.125f;
    float listScrollTarget = 0.0f;
    float listScroll = 0.0f;
    float listScrollVelocity = 0.0f;
    float listScrollBarWidth = 0.05f;
    float listScrollBarArrowHeight = 0.05f;
    float listScrollInertia = 0.0f;
    u8 kindFlags = 0;
    u8 textEncoding = 0;
    u8 textDirection = 0;
    u8 backgroundImageFiltering = 4;
    u32 listScrollBarBackgroundColor = 0x000000FF;
    u32 listScrollBarSliderColor = 0x666666FF;
    u32 listScrollBarArrowColor = 0x555555FF;
    Timer listScrollTimer;
    // The renderer's own cache of the drawn text; not owned here.
    void* textDrawCache = nullptr;
    // Not owned: the tree owns its actions.
    HUDAction* kindActionA = nullptr;
    HUDAction* kindActionB = nullptr;
    // Events 1, 2, 3, 4, 7, 8, 5, 6 in that order.
    HUDAction* eventActions[kEventActionCount] = {};

private:
    static constexpr u32 kScrollBarImageCount = 8;

    void SetKindFlag(u8 flag, bool on) {
        kindFlags = on ? static_cast<u8>(kindFlags | flag) : static_cast<u8>(kindFlags & ~flag);
    }
    static void SetReference(Resource*& field, Resource* value);
    // Clears the tree's focus when this component holds it.
    void DropFocus();
    // Number of components from the root down to this one (a root is 1).
    u32 GetDepth() const;
    // Levels below and including this one (a leaf is 1), capped past the
    // limit.
    u32 GetSubtreeHeight(u32 limit) const;
    void FreeListStorage();

    u8 mKind = 0;
    u8 mZOrder = 127;
    u8 mOpacity = 255;
    float mSize[2] = {0.0f, 0.0f};
    HUDElement* mParent = nullptr;
    HUDTree* mTree = nullptr;
    Array<HUDElement*, kMemoryTagHUD> mChildren;
    Resource* mBackgroundImage = nullptr;
    Resource* mForegroundImage = nullptr;
    Resource* mAlternateImage = nullptr;
    Resource* mMovie = nullptr;
    Resource* mFont = nullptr;
    Resource* mListItemsBackgroundImage = nullptr;
    Resource* mListItemsSelectedBackgroundImage = nullptr;
    Resource* mListScrollBarImages[kScrollBarImageCount] = {};
    Resource* mRenderMap = nullptr;
    Resource* mPixelMap = nullptr;
    Array<HUDListRow, kMemoryTagHUD> mListRows;
    Array<HUDListColumn, kMemoryTagHUD> mListColumns;
    Oscillator* mOpacityWave = nullptr;
};

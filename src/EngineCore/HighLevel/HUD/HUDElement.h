#pragma once

// HUDElement: one component of a HUD tree. Every kind (container, button,
// list, label, edit, ...) is this one record; the kind byte decides which
// fields are used.
//
// [SECTION] kinds and flags
// [SECTION] list rows and columns
// [SECTION] life, kind and children
// [SECTION] properties with side effects
// [SECTION] geometry (HUDElementGeometry.cpp)
// [SECTION] lists (HUDElementList.cpp)
// [SECTION] text and edit fields (HUDElementText.cpp)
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
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

class GFXFont;
class HUDAction;
class HUDElement;
class HUDTree;

// [SECTION] list rows and columns

// The components of a row's cells, by column. Only the list writes them
// (HUDElementList.cpp), so that each component's count of the cells
// holding it stays true.
class HUDListCellComponents {
public:
    u32 GetCount() const { return mCells.GetCount(); }
    HUDElement* operator[](u32 column) const { return mCells[column]; }

private:
    friend class HUDElement;
    Array<HUDElement*, kMemoryTagHUD> mCells;
};

struct HUDListRow {
    static constexpr u32 kFlagSelected = 0x2;
    static constexpr u32 kFlagDisabled = 0x4;

    u32 flags = 0;
    Array<String, kMemoryTagHUD> cellTexts;
    Array<Resource*, kMemoryTagHUD> cellIcons;  // one reference each
    HUDListCellComponents cellComponents;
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
    // Caches the text's glyphs in a dynamic font.
    void SetFont(Resource* font);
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
    Resource* GetListItemsBackgroundImage() const { return mListItemsBackgroundImage; }
    Resource* GetListItemsSelectedBackgroundImage() const { return mListItemsSelectedBackgroundImage; }
    // Null past the last image.
    Resource* GetListScrollBarImage(u32 index) const {
        return index < kScrollBarImageCount ? mListScrollBarImages[index] : nullptr;
    }

    // [SECTION] geometry
    // The point of a component that its position places, as an offset in
    // its own space; unknown origins act as the centre.
    Vector2 GetOriginOffset() const {
        static constexpr float kOffsets[9][2] = {
            {0.0f, 0.0f},  {1.0f, 0.0f},   {-1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f},
            {1.0f, -1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f},  {-1.0f, 1.0f},
        };
        const u8 o = origin < 9 ? origin : 0;
        return Vector2{kOffsets[o][0], kOffsets[o][1]};
    }
    // Local space (-1..1 across the component) to HUD space, through every
    // ancestor and through the list cell holding a component. ratio: the
    // tree's height-to-width ratio.
    Vector2 GetScreenPosition(Vector2 local, float ratio) const;
    // HUD space to local space; a list parent's whole rectangle counts as
    // its local space (cells are not undone).
    Vector2 ScreenToLocal(Vector2 point, float ratio) const;
    // Move this component's origin point onto a point of another component
    // of the same tree; nothing for null, foreign or unregistered ones.
    void PlaceAtCenterOf(const HUDElement* other) { PlaceAt(other, Vector2{0.0f, 0.0f}); }
    void PlaceAtTopLeftCornerOf(const HUDElement* other) { PlaceAt(other, Vector2{-1.0f, 1.0f}); }
    void PlaceAtTopRightCornerOf(const HUDElement* other) { PlaceAt(other, Vector2{1.0f, 1.0f}); }
    void PlaceAtBottomLeftCornerOf(const HUDElement* other) { PlaceAt(other, Vector2{-1.0f, -1.0f}); }
    void PlaceAtBottomRightCornerOf(const HUDElement* other) { PlaceAt(other, Vector2{1.0f, -1.0f}); }
    // Resize to the other component's on-screen height or width, given in
    // this component's parent space.
    void MatchHeightOf(const HUDElement* other) { MatchSizeOf(other, false); }
    void MatchWidthOf(const HUDElement* other) { MatchSizeOf(other, true); }
    // Slider thumb corners in unit space; k is the slider's on-screen
    // height over its on-screen width.
    Vector2 GetSliderThumbMin(float k) const;
    Vector2 GetSliderThumbMax(float k) const;

    // [SECTION] lists
    // Cell arrays grow up to this many columns past the column count.
    static constexpr u32 kMaxListCellColumns = 64;

    u32 GetListRowCount() const { return mListRows.GetCount(); }
    u32 GetListColumnCount() const { return mListColumns.GetCount(); }
    HUDListRow* GetListRowAt(u32 index) { return index < mListRows.GetCount() ? &mListRows[index] : nullptr; }
    const HUDListRow* GetListRowAt(u32 index) const {
        return index < mListRows.GetCount() ? &mListRows[index] : nullptr;
    }
    const HUDListColumn* GetListColumnAt(u32 index) const {
        return index < mListColumns.GetCount() ? &mListColumns[index] : nullptr;
    }
    // A row holding the text and icon (counted) in its first cell; -1 when
    // the rows cannot grow.
    i32 AddListRow(const String& rowText, Resource* icon);
    // Releases the row's icons and destroys its cell components.
    void RemoveListRow(u32 row);
    void RemoveAllListRows();
    // Out-of-range rows, and columns at or past the larger of the column
    // count and kMaxListCellColumns, are ignored.
    void SetListCellText(u32 row, u32 column, const String& cellText);
    void SetListCellIcon(u32 row, u32 column, Resource* icon);
    // The replaced component becomes a root component; the new one becomes
    // a child of the list.
    void SetListCellChild(u32 row, u32 column, HUDElement* component);
    // Empties every cell holding the component (cells hold only children
    // of their list); it looks no further than the last of them.
    void ClearListCellsHolding(const HUDElement* component);
    // How many cells of its parent list hold this component.
    u32 GetListCellHoldCount() const { return mListCellHolds; }
    // A column of width 1.0; -1 when the columns cannot grow.
    i32 AddListColumn();
    void SetListColumnWidth(u32 column, float width);
    void SetListColumnTextAlignment(u32 column, u8 horizontal, u8 vertical);

    // 1 when the row's selected state changed, else 0.
    u32 SelectListRow(u32 row, bool select);
    void SelectAllListRows(bool select);
    u32 ToggleListRowSelection(u32 row);
    void SetListRowDisabled(u32 row, bool disabled);
    u32 GetListSelectedRowCount() const;
    // The n-th selected row in row order, or -1.
    i32 GetListSelectedRowAt(u32 n) const;
    void SetListSelectionEnabled(bool enabled);
    void SetListSingleSelection(bool on) { SetKindFlag(kKindFlagListSingleSelection, on); }
    void SetListEmptySelectionAllowed(bool allowed) { SetKindFlag(kKindFlagListEmptySelectionForbidden, !allowed); }
    void SetListSmoothScrolling(bool on) { SetKindFlag(kKindFlagListSmoothScrolling, on); }
    void SetListDragScrolling(bool on) { SetKindFlag(kKindFlagListDragScrolling, on); }
    void SetListMouseWheelScrolling(bool on) { SetKindFlag(kKindFlagListMouseWheelScrolling, on); }

    // Scroll values are fractions of the rows' total height.
    float GetListMaxScroll() const;
    // Clamps the target to 0..max (non-finite: 0); returns the maximum.
    float SetListScroll(float target);
    void ScrollListDown();
    void ScrollListUp();
    float GetListScroll() const { return listScroll; }
    float GetListScrollTarget() const { return listScrollTarget; }
    float GetListScrollVelocity() const { return listScrollVelocity; }
    // Non-finite values store 0.
    void SetListScrollVelocity(float velocity);
    void SetListScrollInertia(float seconds);
    // One scroll step, timed by listScrollTimer; the drawing calls it once
    // a frame for every list it draws.
    void UpdateListScroll();
    // Row index or -1, with the part of that row beyond the edge (may be
    // null).
    i32 GetListFirstVisibleRow(float* hiddenAbove) const;
    i32 GetListLastVisibleRow(float* hiddenBelow) const;
    // Corners of the list's parts in unit space.
    Vector2 GetListRowAreaMin() const { return Vector2{0.0f, 0.0f}; }
    Vector2 GetListRowAreaMax() const { return Vector2{1.0f - listScrollBarWidth, 1.0f}; }
    Vector2 GetListScrollTrackMin() const { return Vector2{1.0f - listScrollBarWidth, listScrollBarArrowHeight}; }
    Vector2 GetListScrollTrackMax() const { return Vector2{1.0f, 1.0f - listScrollBarArrowHeight}; }
    Vector2 GetListScrollThumbMin() const;
    Vector2 GetListScrollThumbMax() const;
    Vector2 GetListUpArrowMin() const { return Vector2{1.0f - listScrollBarWidth, 1.0f - listScrollBarArrowHeight}; }
    Vector2 GetListUpArrowMax() const { return Vector2{1.0f, 1.0f}; }
    Vector2 GetListDownArrowMin() const { return Vector2{1.0f - listScrollBarWidth, 0.0f}; }
    Vector2 GetListDownArrowMax() const { return Vector2{1.0f, listScrollBarArrowHeight}; }

    // [SECTION] text and edit fields
    static constexpr u16 kNoCaret = 0xFFFF;

    const String& GetText() const { return text; }
    // Keeps at most maxTextLength bytes, puts the caret at the end and marks
    // the drawn text stale; the same text again changes nothing.
    void SetText(const String& value);
    void SetTextEncoding(u8 encoding);
    // Renders missing glyphs when the component's own font is dynamic.
    void CacheTextGlyphs() const;
    void SetCaret(u16 position, bool inCharacters);
    u16 GetCaretCharacterIndex(bool inCharacters) const;
    void MoveCaretRight();
    void MoveCaretLeft();
    // Typing: refused when the text would pass maxTextLength.
    void InsertCharacter(u8 value);
    void InsertCharacterBytes(const u8* bytes, u32 count);
    void DeleteCharacterAtCaret();
    void DeleteCharacterBeforeCaret();
    // The bytes before the caret (the whole text with the caret at the
    // end) and from the caret on; both empty for caret kNoCaret.
    String GetTextBeforeCaret() const;
    String GetTextAfterCaret() const;
    // 0 without a font of the component's own.
    u32 GetTextLineCount() const;
    // The character index under a HUD point, for SetCaret; the caret
    // itself without a font of the component's own.
    u16 GetCaretFromPoint(Vector2 point) const;
    // Set by the drawing when its cached layout of the text is out of date.
    bool IsTextDrawCacheStale() const { return mTextDrawCacheStale; }
    void SetTextDrawCacheStale(bool stale) { mTextDrawCacheStale = stale; }

private:
    // First, beside the plain geometry fields: a hit test over many
    // components reads kind, z-order, opacity, size, flags, position,
    // origin and shape, and finds them in one cache line.
    u8 mKind = 0;
    u8 mZOrder = 127;
    u8 mOpacity = 255;
    float mSize[2] = {0.0f, 0.0f};

public:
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
    void PlaceAt(const HUDElement* other, Vector2 localPoint);
    void MatchSizeOf(const HUDElement* other, bool width);
    // Effective width of this component given the chain factor reached
    // above it.
    float GetEffectiveWidth(float ratio, float chainFactor) const;
    // Finds the last cell of the parent list holding this component.
    bool FindParentListCell(u32* row, u32* column) const;
    // Grows a row's cell array to hold the column; false when refused.
    bool PrepareListCell(u32 row, u32 column, u32 which);
    // The one writer of a cell's component: keeps the holders' counts.
    static void StoreListCell(HUDListRow& row, u32 column, HUDElement* component);
    // Empties the row's cells holding the component; the cells read are
    // counted in the tree.
    void ClearRowCellsHolding(HUDListRow& row, const HUDElement* component, u32 fromColumn);
    // The component's own font when it is a GFXFont, or null.
    GFXFont* GetOwnFont() const;
    u32 GetTextByteLength() const { return text.GetTextLength(); }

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
    // The cells of the parent list that hold this component.
    u32 mListCellHolds = 0;
    Array<HUDListColumn, kMemoryTagHUD> mListColumns;
    Oscillator* mOpacityWave = nullptr;
    bool mTextDrawCacheStale = false;
};

// Lists: rows, cells and columns, selection, scrolling, visible rows and
// the unit-space corners of the list's parts.
//
// [SECTION] rows, cells and columns
// [SECTION] selection
// [SECTION] scrolling
// [SECTION] visible rows and parts

#include <bit>
#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"

namespace {

// Keeps a list's rows, cells and columns, its selection and its scroll state. Cell arrays grow on
// demand through PrepareListCell, and a component enters or leaves a cell through StoreListCell,
// whose hold counts let the clearing searches stop early and tell SetListCellChild when a
// component has left its last cell. Selection changes go through SelectListRow or repeat its rules
// in linear time. Scrolling sets a target that listScroll either jumps to or approaches in
// UpdateListScroll; the visible rows and the thumb are worked out from listScroll and the rows'
// total height in list heights.
constexpr u32 kLogCategory = 0;
// Rows scroll only when they are taller than the list by more than this.
constexpr float kScrollThreshold = std::bit_cast<float>(0x3F800008u);
// Serves both as the smallest velocity that counts as moving and as the smallest gap to the target
// worth closing.
constexpr float kStill = 0.000001f;
// A step closes dt * 5 of the gap, so this cap limits it to half the gap and the scroll cannot
// overshoot its target after a long pause.
constexpr float kMaxScrollStep = 0.1f;
constexpr float kMaxInertia = 9999.0f;

// Selects which of a row's three arrays PrepareListCell grows. They grow separately, so their
// lengths in one row may differ.
enum CellArray : u32 { kCellText, kCellIcon, kCellComponent };

float FiniteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

// [SECTION] rows, cells and columns

i32 HUDElement::AddListRow(const String& rowText, Resource* icon) {
    const u32 count = mListRows.GetCount();
    HUDListRow* row = mListRows.AddDefault();
    if (row == nullptr) {
        return -1;
    }
    row->cellTexts.Add(rowText);
    // The reference is taken only once the cell has stored the pointer; a failed add must not
    // leave a count that no cell would release.
    if (row->cellIcons.Add(icon) >= 0 && icon != nullptr) {
        icon->AddRef();
    }
    row->cellComponents.mCells.Add(nullptr);
    return static_cast<i32>(count);
}

void HUDElement::RemoveListRow(u32 row) {
    if (row >= mListRows.GetCount()) {
        return;
    }
    {
        HUDListRow& r = mListRows[row];
        for (u32 i = 0; i < r.cellIcons.GetCount(); ++i) {
            SetReference(r.cellIcons[i], nullptr);
        }
    }
    // Each cell component leaves every cell holding it: this row's first,
    // then the other rows only for one that fills cells there too. The
    // cells before the column are empty by then.
    for (u32 column = 0; column < mListRows[row].cellComponents.GetCount(); ++column) {
        // Looked up again for each column, so that no reference to the row is held across
        // DestroyComponent.
        HUDListRow& r = mListRows[row];
        HUDElement* cell = r.cellComponents[column];
        if (cell == nullptr) {
            continue;
        }
        // Clears repeats in this row as well. A component in columns 0 and 2 leaves both on the
        // first pass, so column 2 then reads null and the component is destroyed once.
        ClearRowCellsHolding(r, cell, column);
        // Must come before mParent is cleared below, since ClearListCellsHolding ignores a
        // component that is not a child of this list.
        ClearListCellsHolding(cell);
        // From the back: rows are often removed last first.
        for (u32 i = mChildren.GetCount(); i-- > 0;) {
            if (mChildren[i] == cell) {
                mChildren.RemoveAt(i);
                cell->mParent = nullptr;
                break;
            }
        }
        if (mTree != nullptr && mTree->IsComponentRegistered(cell)) {
            mTree->DestroyComponent(cell);
        }
    }
    // Comes last: a row dropped with filled cells would leave its components' hold counts too
    // high.
    mListRows.RemoveAt(row);
}

// Taking the last row each time suits the searches in RemoveListRow, which also start from the
// back.
void HUDElement::RemoveAllListRows() {
    while (mListRows.GetCount() != 0) {
        RemoveListRow(mListRows.GetCount() - 1);
    }
}

// Callers may index the cell only after true. New cells up to the column are empty texts or null
// pointers; a failed add returns false and keeps those already added. With 3 columns the highest
// index accepted is 63, with 100 columns it is 99.
bool HUDElement::PrepareListCell(u32 row, u32 column, u32 which) {
    if (row >= mListRows.GetCount()) {
        return false;
    }
    const u32 columns = mListColumns.GetCount();
    if (column >= (columns > kMaxListCellColumns ? columns : kMaxListCellColumns)) {
        Log::Warning(kLogCategory, "HUD : list column index out of range");
        return false;
    }
    HUDListRow& r = mListRows[row];
    switch (which) {
        case kCellText:
            while (r.cellTexts.GetCount() <= column) {
                if (r.cellTexts.AddDefault() == nullptr) {
                    return false;
                }
            }
            return true;
        case kCellIcon:
            while (r.cellIcons.GetCount() <= column) {
                if (r.cellIcons.Add(nullptr) < 0) {
                    return false;
                }
            }
            return true;
        default:
            while (r.cellComponents.GetCount() <= column) {
                // Written without StoreListCell because a null cell has no holder to count.
                if (r.cellComponents.mCells.Add(nullptr) < 0) {
                    return false;
                }
            }
            return true;
    }
}

void HUDElement::SetListCellText(u32 row, u32 column, const String& cellText) {
    if (!PrepareListCell(row, column, kCellText)) {
        return;
    }
    String& stored = mListRows[row].cellTexts[column];
    // Equal lengths are checked first, so memcmp stays inside both texts. An unchanged text also
    // skips the glyph caching below.
    if (stored.GetTextLength() == cellText.GetTextLength() &&
        std::memcmp(stored.GetText(), cellText.GetText(), stored.GetTextLength()) == 0) {
        return;
    }
    stored.Set(cellText);
    GFXFont* font = GetOwnFont();
    if (font != nullptr && font->GetKind() == GFXFont::kKindDynamic && !stored.IsEmpty()) {
        font->CacheGlyphs(stored.GetText(), stored.GetTextLength(), textEncoding != 0);
    }
}

void HUDElement::SetListCellIcon(u32 row, u32 column, Resource* icon) {
    if (PrepareListCell(row, column, kCellIcon)) {
        SetReference(mListRows[row].cellIcons[column], icon);
    }
}

// The old component leaves before the new one is offered, so a refused component leaves the cell
// empty. Passing null just empties the cell.
void HUDElement::SetListCellChild(u32 row, u32 column, HUDElement* component) {
    if (!PrepareListCell(row, column, kCellComponent)) {
        return;
    }
    HUDElement* old = mListRows[row].cellComponents[column];
    if (old == component) {
        return;
    }
    // Emptying the cell first makes the hold count below speak for the other cells: a component
    // held twice drops to 1 and stays a child, one held once drops to 0 and is removed.
    StoreListCell(mListRows[row], column, nullptr);
    // Held by another cell too: it stays there, and a child.
    if (old != nullptr && old->mListCellHolds == 0) {
        RemoveChild(old);
    }
    if (component == nullptr) {
        return;
    }
    AddChild(component);
    // A component the list refused (foreign, an ancestor, too deep) is not
    // stored: cells hold only children of their list.
    if (component->mParent == this) {
        // The row is indexed afresh, with no reference kept across RemoveChild and AddChild.
        StoreListCell(mListRows[row], column, component);
    }
}

// The column must exist already. Any write that bypasses this and replaces a component would break
// the counts that end the searches early and decide when a child is removed.
void HUDElement::StoreListCell(HUDListRow& row, u32 column, HUDElement* component) {
    HUDElement*& cell = row.cellComponents.mCells[column];
    if (cell != nullptr) {
        --cell->mListCellHolds;
    }
    cell = component;
    if (component != nullptr) {
        ++component->mListCellHolds;
    }
}

void HUDElement::ClearRowCellsHolding(HUDListRow& row, const HUDElement* component, u32 from) {
    u32 read = 0;
    // The count is read again on each pass because StoreListCell lowers it; at 0 no cell is left
    // to find.
    for (u32 c = from; c < row.cellComponents.GetCount() && component->mListCellHolds != 0; ++c) {
        ++read;
        if (row.cellComponents[c] == component) {
            StoreListCell(row, c, nullptr);
        }
    }
    if (mTree != nullptr) {
        mTree->listCellsSearched += read;
    }
}

void HUDElement::ClearListCellsHolding(const HUDElement* component) {
    // Cells hold only children of their list. From the last row: a list's
    // rows are removed last first.
    if (component == nullptr || component->mParent != this) {
        return;
    }
    // A component held once, in the last row, costs a read of that row's cells at most, however
    // many rows the list has.
    for (u32 r = mListRows.GetCount(); r-- > 0 && component->mListCellHolds != 0;) {
        ClearRowCellsHolding(mListRows[r], component, 0);
    }
}

// Existing rows are not touched; their cells for the new column appear when something is first
// stored there.
i32 HUDElement::AddListColumn() {
    return mListColumns.Add(HUDListColumn());
}

void HUDElement::SetListColumnWidth(u32 column, float width) {
    if (column < mListColumns.GetCount()) {
        mListColumns[column].width = width;
    }
}

void HUDElement::SetListColumnTextAlignment(u32 column, u8 horizontal, u8 vertical) {
    if (column < mListColumns.GetCount()) {
        mListColumns[column].textAlignmentH = horizontal;
        mListColumns[column].textAlignmentV = vertical;
    }
}

// [SECTION] selection

u32 HUDElement::SelectListRow(u32 row, bool select) {
    if (row >= mListRows.GetCount()) {
        return 0;
    }
    HUDListRow& r = mListRows[row];
    if (((r.flags & HUDListRow::kFlagSelected) != 0) == select) {
        return 0;
    }
    if ((kindFlags & kKindFlagListSingleSelection) != 0) {
        if (!select) {
            // The ban on an empty selection is applied in single-selection mode only; with
            // multiple selection the last selected row can be unselected.
            if ((kindFlags & kKindFlagListEmptySelectionForbidden) != 0) {
                return 0;
            }
            r.flags &= ~HUDListRow::kFlagSelected;
            return 1;
        }
        for (u32 i = 0; i < mListRows.GetCount(); ++i) {
            mListRows[i].flags &= ~HUDListRow::kFlagSelected;
        }
    } else if (!select) {
        r.flags &= ~HUDListRow::kFlagSelected;
        return 1;
    }
    // In single-selection mode the other rows are already cleared here, so asking for a disabled
    // row leaves nothing selected and returns 0. SelectAllListRows reproduces this.
    if ((r.flags & HUDListRow::kFlagDisabled) != 0) {
        return 0;
    }
    r.flags |= HUDListRow::kFlagSelected;
    return 1;
}

void HUDElement::SelectAllListRows(bool select) {
    const u32 count = mListRows.GetCount();
    // Unselecting and multiple selection touch one row per call, so plain calls are already
    // linear.
    if (!select || (kindFlags & kKindFlagListSingleSelection) == 0) {
        for (u32 i = 0; i < count; ++i) {
            SelectListRow(i, select);
        }
        return;
    }
    // SelectListRow on each row in turn, in linear time: each row it selects
    // unselects every row first, so after the first such pass at most the
    // row selected last is still selected and only it needs clearing.
    bool cleared = false;
    i32 selected = -1;
    // With three unselected rows and row 1 disabled, row 0 is selected, row 1 clears it and
    // selects nothing, and row 2 ends as the one selected row.
    for (u32 i = 0; i < count; ++i) {
        HUDListRow& r = mListRows[i];
        if ((r.flags & HUDListRow::kFlagSelected) != 0) {
            continue;
        }
        if (!cleared) {
            for (u32 k = 0; k < count; ++k) {
                mListRows[k].flags &= ~HUDListRow::kFlagSelected;
            }
            cleared = true;
        } else if (selected >= 0) {
            mListRows[static_cast<u32>(selected)].flags &= ~HUDListRow::kFlagSelected;
        }
        // Stays -1 when this row is disabled, which tells the next pass that there is nothing to
        // clear.
        selected = -1;
        if ((r.flags & HUDListRow::kFlagDisabled) == 0) {
            r.flags |= HUDListRow::kFlagSelected;
            selected = static_cast<i32>(i);
        }
    }
}

u32 HUDElement::ToggleListRowSelection(u32 row) {
    if (row >= mListRows.GetCount()) {
        return 0;
    }
    return SelectListRow(row, (mListRows[row].flags & HUDListRow::kFlagSelected) == 0);
}

void HUDElement::SetListRowDisabled(u32 row, bool disabled) {
    if (row >= mListRows.GetCount()) {
        return;
    }
    HUDListRow& r = mListRows[row];
    if (!disabled) {
        r.flags &= ~HUDListRow::kFlagDisabled;
        return;
    }
    r.flags |= HUDListRow::kFlagDisabled;
    // Unselecting goes through SelectListRow, so its rule on empty selections applies here too.
    // Enabling a row again does not reselect it.
    if ((r.flags & HUDListRow::kFlagSelected) != 0) {
        SelectListRow(row, false);
    }
}

u32 HUDElement::GetListSelectedRowCount() const {
    u32 count = 0;
    for (u32 i = 0; i < mListRows.GetCount(); ++i) {
        count += (mListRows[i].flags & HUDListRow::kFlagSelected) != 0 ? 1 : 0;
    }
    return count;
}

i32 HUDElement::GetListSelectedRowAt(u32 n) const {
    if (n >= mListRows.GetCount()) {
        return -1;
    }
    u32 seen = 0;
    for (u32 i = 0; i < mListRows.GetCount(); ++i) {
        // The counter advances on selected rows only, through the short circuit. With rows 1, 4
        // and 6 selected, n = 1 gives row 4.
        if ((mListRows[i].flags & HUDListRow::kFlagSelected) != 0 && seen++ == n) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

void HUDElement::SetListSelectionEnabled(bool enabled) {
    if (enabled) {
        SetKindFlag(kKindFlagListSelectionDisabled, false);
        return;
    }
    // SelectListRow does not test this flag, so a direct call can still select a row.
    SetKindFlag(kKindFlagListSelectionDisabled, true);
    SelectAllListRows(false);
}

// [SECTION] scrolling

float HUDElement::GetListMaxScroll() const {
    const float total = static_cast<float>(mListRows.GetCount()) * listRowHeight;
    // The rows can move until their last list height is in view. 16 rows of 0.125 are 2.0 list
    // heights, which gives a maximum of 0.5; rows that fit give 0.
    return total > kScrollThreshold ? 1.0f - 1.0f / total : 0.0f;
}

float HUDElement::SetListScroll(float target) {
    const float most = GetListMaxScroll();
    target = FiniteOrZero(target);
    listScrollTarget = target > 0.0f ? (target < most ? target : most) : 0.0f;
    // Without smooth scrolling the drawn position jumps at once; with it, UpdateListScroll closes
    // the gap over the following steps.
    if ((kindFlags & kKindFlagListSmoothScrolling) == 0) {
        listScroll = listScrollTarget;
    }
    // Stops a running glide, which would otherwise carry the target away from the value just set.
    listScrollVelocity = 0.0f;
    return most;
}

void HUDElement::ScrollListDown() {
    const u32 rows = mListRows.GetCount();
    if (static_cast<float>(rows) * listRowHeight > kScrollThreshold) {
        // One row is 1/rows of the total height, 0.0625 for 16 rows. Stepping from the target and
        // not from listScroll lets quick repeated calls add up while the list is still easing.
        SetListScroll(listScrollTarget + 1.0f / static_cast<float>(rows));
    }
}

void HUDElement::ScrollListUp() {
    const u32 rows = mListRows.GetCount();
    if (static_cast<float>(rows) * listRowHeight > kScrollThreshold) {
        SetListScroll(listScrollTarget - 1.0f / static_cast<float>(rows));
    }
}

void HUDElement::SetListScrollVelocity(float velocity) {
    listScrollVelocity = FiniteOrZero(velocity);
}

void HUDElement::SetListScrollInertia(float seconds) {
    seconds = FiniteOrZero(seconds);
    listScrollInertia = seconds > 0.0f ? (seconds < kMaxInertia ? seconds : kMaxInertia) : 0.0f;
}

void HUDElement::UpdateListScroll() {
    // The fields are public: a non-finite value would never settle.
    listScrollTarget = FiniteOrZero(listScrollTarget);
    listScroll = FiniteOrZero(listScroll);
    listScrollVelocity = FiniteOrZero(listScrollVelocity);
    const bool moving = std::fabs(listScrollVelocity) >= kStill;
    // A settled list returns before it touches the timer.
    if (std::fabs(listScrollTarget - listScroll) < kStill && !moving) {
        return;
    }
    listScrollTimer.Update();
    float dt = listScrollTimer.GetElapsed();
    dt = dt > kMaxScrollStep ? kMaxScrollStep : (dt > 0.0f ? dt : 0.0f);
    if (moving) {
        const float most = GetListMaxScroll();
        // The velocity is added whole on each step, so its unit is a fraction of the total height
        // per step, not per second.
        const float target = listScrollTarget + listScrollVelocity;
        listScrollTarget = target > 0.0f ? (target < most ? target : most) : 0.0f;
    }
    // At dt 0.016 this closes 8 percent of the gap: 0.25 shrinks by 0.02.
    listScroll += (listScrollTarget - listScroll) * dt * 5.0f;
    if (moving) {
        // Written as a negation so that a NaN inertia also stops the glide; it keeps the division
        // below away from zero as well.
        if (!(listScrollInertia >= 0.001f)) {
            listScrollVelocity = 0.0f;
        } else {
            // Capped at 1 so that a step longer than the inertia ends the glide and does not
            // reverse it. With dt 0.02 and inertia 0.5 the velocity loses 4 percent.
            const float share = dt / listScrollInertia;
            listScrollVelocity -= listScrollVelocity * (share < 1.0f ? share : 1.0f);
        }
    }
    listScrollTimer.Reset();
}

// [SECTION] visible rows and parts

i32 HUDElement::GetListFirstVisibleRow(float* hiddenAbove) const {
    if (hiddenAbove != nullptr) {
        *hiddenAbove = 0.0f;
    }
    const u32 rows = mListRows.GetCount();
    if (rows == 0) {
        return -1;
    }
    if (GetListMaxScroll() == 0.0f || listScroll == 0.0f) {
        return 0;
    }
    const float h = listRowHeight;
    // The height scrolled past the top edge, in list heights. For 16 rows of 0.125 at scroll 0.1
    // it is 0.2, or 1.6 rows: row 1 is first, with 0.6 of it hidden.
    const float covered = listScroll * static_cast<float>(rows) * h;
    if (hiddenAbove != nullptr) {
        *hiddenAbove = std::fmod(covered, h) / h;
    }
    const i32 row = SaturateCast<i32>(covered / h);
    const i32 last = static_cast<i32>(rows - 1);
    // listScroll is a public field and may lie outside its range, so the index is clamped to
    // existing rows.
    return row < 0 ? 0 : (row > last ? last : row);
}

i32 HUDElement::GetListLastVisibleRow(float* hiddenBelow) const {
    if (hiddenBelow != nullptr) {
        *hiddenBelow = 0.0f;
    }
    const u32 rows = mListRows.GetCount();
    if (rows == 0) {
        return -1;
    }
    const float most = GetListMaxScroll();
    const i32 last = static_cast<i32>(rows - 1);
    // Also keeps a zero maximum out of the division below.
    if (most == 0.0f || listScroll == most) {
        return last;
    }
    const float total = static_cast<float>(rows) * listRowHeight;
    // The list's bottom edge, counted in rows from the top of the first. The same 16 rows at
    // scroll 0.1 give 9.6: row 9, with 0.4 of it hidden. An edge exactly between two rows reports
    // the lower row with 1.0 hidden.
    const float bottom = (1.0f + (listScroll / most) * (total - 1.0f)) / listRowHeight;
    const i32 k = SaturateCast<i32>(bottom);
    if (k > last) {
        return last;
    }
    if (hiddenBelow != nullptr) {
        *hiddenBelow = 1.0f - (bottom - static_cast<float>(k));
    }
    return k < 0 ? 0 : k;
}

Vector2 HUDElement::GetListScrollThumbMin() const {
    const float a = listScrollBarArrowHeight;
    const float most = GetListMaxScroll();
    // The thumb covers 1 - most of the track, the visible share of the rows, and all of it when
    // they fit. With arrows of 0.05 and a maximum of 0.5 it spans y 0.5 to 0.95 at scroll 0, and
    // 0.05 to 0.5 at the end.
    return Vector2{1.0f - listScrollBarWidth, 1.0f - a - (1.0f - 2.0f * a) * (listScroll + 1.0f - most)};
}

Vector2 HUDElement::GetListScrollThumbMax() const {
    const float a = listScrollBarArrowHeight;
    return Vector2{1.0f, 1.0f - a - (1.0f - 2.0f * a) * listScroll};
}

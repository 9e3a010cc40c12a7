// Component geometry: local space to HUD space and back, placement onto
// other components, size matching and the slider thumb.

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"

// Converts points between a component's own space and HUD space, and builds placement and size
// matching on those conversions. Both directions first collect the parent chain, then settle
// effective widths from the root down, because an aspect-corrected width depends on the sizes
// above it. GetScreenPosition maps its point from leaf to root; ScreenToLocal undoes the mapping
// from root to leaf. PlaceAt and MatchSizeOf carry points of the other component through HUD space
// into this component's parent space. The slider thumb corners stand apart and work in unit space.
float HUDElement::GetEffectiveWidth(float ratio, float chainFactor) const {
    return (flags & kFlagAspectRatioCorrected) != 0 ? mSize[0] * ratio * chainFactor : mSize[0];
}

// With several holding cells the last in row order wins, as the scan does not stop at a match. The
// outputs are written only on success.
bool HUDElement::FindParentListCell(u32* row, u32* column) const {
    if (mParent == nullptr || mParent->mKind != kTypeList || mListCellHolds == 0) {
        return false;
    }
    bool found = false;
    const Array<HUDListRow, kMemoryTagHUD>& rows = mParent->mListRows;
    for (u32 r = 0; r < rows.GetCount(); ++r) {
        const HUDListCellComponents& cells = rows[r].cellComponents;
        for (u32 c = 0; c < cells.GetCount(); ++c) {
            if (cells[c] == this) {
                *row = r;
                *column = c;
                found = true;
            }
        }
    }
    return found;
}

Vector2 HUDElement::GetScreenPosition(Vector2 local, float ratio) const {
    // The chain from this component up to its root (depth is capped when
    // children are added).
    const HUDElement* chain[kMaxDepth + 1];
    u32 depth = 0;
    for (const HUDElement* c = this; c != nullptr && depth <= kMaxDepth; c = c->mParent) {
        chain[depth++] = c;
    }
    // Effective widths from the root down, each with the factor reached
    // above it.
    float widths[kMaxDepth + 1];
    float factor = 1.0f;
    for (u32 i = depth; i-- > 0;) {
        const HUDElement* c = chain[i];
        widths[i] = c->GetEffectiveWidth(ratio, factor);
        // Keeps the product of height over effective width down the chain. With ratio 0.75 under a
        // 0.5 x 1 root the factor is 2, so a corrected 0.2 x 0.2 child gets width 0.3; that is
        // 0.15 by 0.2 in HUD space, a square on screen.
        factor *= c->mSize[1] / widths[i];
    }
    Vector2 p = local;
    for (u32 i = 0; i < depth; ++i) {
        const HUDElement* c = chain[i];
        const Vector2 o = c->GetOriginOffset();
        // The local point opposite the origin offset lands on position: at position 0.5, width 0.4
        // and offset 1, local -1 maps to 0.5 and local 1 to 0.9.
        p.x = c->position[0] + widths[i] * (p.x + o.x) * 0.5f;
        p.y = c->position[1] + c->mSize[1] * (p.y + o.y) * 0.5f;
        u32 row = 0;
        u32 column = 0;
        if (c->FindParentListCell(&row, &column)) {
            // From the cell's space into the list's.
            const HUDElement* list = c->mParent;
            float before = 0.0f;
            for (u32 k = 0; k < column && k < list->mListColumns.GetCount(); ++k) {
                before += list->mListColumns[k].width;
            }
            const float width = column < list->mListColumns.GetCount() ? list->mListColumns[column].width : 0.0f;
            const float h = list->listRowHeight;
            const float total = static_cast<float>(list->mListRows.GetCount()) * h;
            p.x = -1.0f + (1.0f - list->listScrollBarWidth) * (2.0f * before + width * (1.0f + p.x));
            // Rows count down from the top edge at 1. With h 0.25 and no scroll, row 0 covers 1.0
            // to 0.5 and row 1 covers 0.5 to 0.0; scrolling moves them up.
            p.y = 1.0f - 2.0f * h * static_cast<float>(row + 1) + h * (1.0f + p.y) + 2.0f * list->listScroll * total;
        }
    }
    return p;
}

Vector2 HUDElement::ScreenToLocal(Vector2 point, float ratio) const {
    const HUDElement* chain[kMaxDepth + 1];
    u32 depth = 0;
    for (const HUDElement* c = this; c != nullptr && depth <= kMaxDepth; c = c->mParent) {
        chain[depth++] = c;
    }
    Vector2 p = point;
    float factor = 1.0f;
    for (u32 i = depth; i-- > 0;) {
        const HUDElement* c = chain[i];
        const float w = c->GetEffectiveWidth(ratio, factor);
        const float h = c->mSize[1];
        const Vector2 o = c->GetOriginOffset();
        const float cx = c->position[0] + w * o.x * 0.5f;
        const float cy = c->position[1] + h * o.y * 0.5f;
        factor *= h / w;
        // Measured from the component's centre: at centre 0.5 and width 0.4, 0.7 becomes 1.0, the
        // right edge.
        p.x = 2.0f * (p.x - cx) / w;
        p.y = 2.0f * (p.y - cy) / h;
    }
    return p;
}

void HUDElement::PlaceAt(const HUDElement* other, Vector2 localPoint) {
    if (other == nullptr || mTree == nullptr || !mTree->IsComponentRegistered(other)) {
        return;
    }
    const float ratio = mTree->GetInverseAspectRatio();
    Vector2 p = other->GetScreenPosition(localPoint, ratio);
    // A position is stored in the parent's space; for a root that is HUD space already.
    if (mParent != nullptr) {
        p = mParent->ScreenToLocal(p, ratio);
    }
    position[0] = p.x;
    position[1] = p.y;
}

void HUDElement::MatchSizeOf(const HUDElement* other, bool width) {
    if (other == nullptr || mTree == nullptr || !mTree->IsComponentRegistered(other)) {
        return;
    }
    const float ratio = mTree->GetInverseAspectRatio();
    Vector2 topRight = other->GetScreenPosition(Vector2{1.0f, 1.0f}, ratio);
    Vector2 bottomLeft = other->GetScreenPosition(Vector2{-1.0f, -1.0f}, ratio);
    if (mParent != nullptr) {
        topRight = mParent->ScreenToLocal(topRight, ratio);
        bottomLeft = mParent->ScreenToLocal(bottomLeft, ratio);
    }
    if (width) {
        SetSize(topRight.x - bottomLeft.x, mSize[1]);
    } else {
        SetSize(mSize[0], topRight.y - bottomLeft.y);
    }
}

namespace {

// Thumb position along the slider, 0 at the minimum (and for an empty
// range).
float SliderFraction(const HUDElement& slider) {
    // The value is not clamped, so one outside the range gives a fraction outside 0..1. The
    // default range with value 51 gives 0.2.
    const float low = static_cast<float>(slider.sliderMin);
    const float span = static_cast<float>(slider.sliderMax) - low;
    return span != 0.0f ? (static_cast<float>(slider.sliderValue) - low) / span : 0.0f;
}

}  // namespace

// The thumb is square on screen: k wide on a horizontal bar, 1/k high on a vertical one. With k
// 0.1 and the value halfway, x runs from 0.45 to 0.55. Bar types 1 and 3 run backwards.
Vector2 HUDElement::GetSliderThumbMin(float k) const {
    const float t = SliderFraction(*this);
    switch (barType) {
        case 1:
            return Vector2{(1.0f - k) * (1.0f - t), 0.0f};
        case 2:
            return Vector2{0.0f, (1.0f - 1.0f / k) * t};
        case 3:
            return Vector2{0.0f, (1.0f - 1.0f / k) * (1.0f - t)};
        default:
            return Vector2{(1.0f - k) * t, 0.0f};
    }
}

Vector2 HUDElement::GetSliderThumbMax(float k) const {
    const Vector2 low = GetSliderThumbMin(k);
    // Must name the same vertical types as the switch in GetSliderThumbMin.
    if (barType == 2 || barType == 3) {
        return Vector2{1.0f, low.y + 1.0f / k};
    }
    return Vector2{low.x + k, 1.0f};
}

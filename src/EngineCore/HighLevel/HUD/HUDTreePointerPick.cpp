// HUD hit testing: the component under a point of the viewport, the part
// of a list or slider under it, and points carried into a component's own
// space.

#include <cmath>

#include "EngineCore/HighLevel/HUD/HUDTree.h"

namespace {

// Finds the component under a point by walking from the roots down, mapping the point into each
// container's own space, where the centre is 0, 0 and the edges lie at -1 and 1. PickComponent
// chooses a root and PickInside repeats the choice among children, both through IsPickCandidate; a
// hit that is not a container is then asked for its part and, on list rows, its row. The aspect
// factor k starts at 1 for roots and is multiplied by height over width at each container passed.
// PointToComponentSpace does the same mapping for a known component, without hit testing.
constexpr u8 kShapeEllipse = 2;

struct Box {
    float cx;
    float cy;
    float hw;  // half sizes
    float hh;
};

// The width a component takes in its parent's space with the aspect
// factor k reached above it.
float EffectiveWidth(const HUDElement* c, float inverseAspect, float k) {
    // With k 1 and inverse aspect 0.5, a corrected component of width 0.4 takes 0.2 of its
    // parent's space; an uncorrected one keeps 0.4.
    return c->HasFlags(HUDElement::kFlagAspectRatioCorrected) ? c->GetWidth() * k * inverseAspect : c->GetWidth();
}

Box BoxOf(const HUDElement* c, float inverseAspect, float k) {
    const float w = EffectiveWidth(c, inverseAspect, k);
    const float h = c->GetHeight();
    const Vector2 o = c->GetOriginOffset();
    // The origin offset shifts the centre in half sizes: position 0.2, width 0.4 and offset 1 put
    // it at 0.4, so the box runs from 0.2 to 0.6.
    return Box{c->position[0] + w * 0.5f * o.x, c->position[1] + h * 0.5f * o.y, w * 0.5f, h * 0.5f};
}

// Edges count as inside. A negative size would swap the bounds, hence the magnitudes.
bool InBox(const Box& box, Vector2 p) {
    const float hw = std::fabs(box.hw);
    const float hh = std::fabs(box.hh);
    return p.x >= box.cx - hw && p.x <= box.cx + hw && p.y >= box.cy - hh && p.y <= box.cy + hh;
}

bool InEllipse(const Box& box, Vector2 p) {
    // Both half sizes divide below, so a flat ellipse is never hit.
    if (std::fabs(box.hw) < 1e-6f || std::fabs(box.hh) < 1e-6f) {
        return false;
    }
    const float dx = (p.x - box.cx) / box.hw;
    const float dy = (p.y - box.cy) / box.hh;
    return dx * dx + dy * dy <= 1.0f;
}

// The unit-space point (0, 0 bottom left; 1, 1 top right) of a component.
Vector2 UnitPoint(const HUDElement* c, Vector2 p, float inverseAspect, float k) {
    const float w = EffectiveWidth(c, inverseAspect, k);
    const float h = c->GetHeight();
    const Vector2 o = c->GetOriginOffset();
    return Vector2{(p.x - (c->position[0] + w * o.x * 0.5f)) / w + 0.5f,
                   (p.y - (c->position[1] + h * o.y * 0.5f)) / h + 0.5f};
}

}  // namespace

bool HUDTree::IsPickCandidate(const HUDElement* c, Vector2 p, float k, bool root) const {
    // The registration search last: most components fail the box test first.
    if (!c->HasFlags(HUDElement::kFlagVisible) || c->HasFlags(HUDElement::kFlagIgnoredByPointer) ||
        c->GetOpacity() == 0) {
        return false;
    }
    // Flat children are rejected here, while a flat root still goes on to the box test.
    if (!root && (c->GetWidth() == 0.0f || c->GetHeight() == 0.0f)) {
        return false;
    }
    const Box box = BoxOf(c, mInverseAspectRatio, k);
    return InBox(box, p) && (c->shapeType != kShapeEllipse || InEllipse(box, p)) && mComponents.Contains(c);
}

// Returns null when nothing below the container is hit, and the caller then takes the container
// itself. In that case part and row keep the values they came in with.
HUDElement* HUDTree::PickInside(HUDElement* container, Vector2 p, float k, i32* part, i32* row, u32 depth) {
    if (container->GetType() != HUDElement::kTypeContainer || container->GetWidth() == 0.0f ||
        container->GetHeight() == 0.0f || depth > HUDElement::kMaxDepth) {
        return nullptr;
    }
    const float w = EffectiveWidth(container, mInverseAspectRatio, k);
    const float h = container->GetHeight();
    // The stored width was checked above, but the aspect correction can still bring it to zero,
    // and it divides below.
    if (w == 0.0f) {
        return nullptr;
    }
    const Vector2 o = container->GetOriginOffset();
    const Vector2 q = {(p.x - (container->position[0] + w * o.x * 0.5f)) / w * 2.0f,
                       (p.y - (container->position[1] + h * o.y * 0.5f)) / h * 2.0f};
    // The factor for the children's space: a container 0.5 wide and 0.25 high under k 1 hands down
    // 0.5.
    const float inner = h / w * k;
    HUDElement* result = nullptr;
    // No order is assumed among children, so this walk does not stop early as the one over roots
    // may. The z-order comparison comes first to spare hit tests.
    for (u32 i = container->GetChildCount(); i-- > 0;) {
        HUDElement* child = container->GetChildAt(i);
        if ((result == nullptr || child->GetZOrder() > result->GetZOrder()) && IsPickCandidate(child, q, inner, false)) {
            result = child;
        }
    }
    if (result == nullptr) {
        return nullptr;
    }
    if (result->GetType() == HUDElement::kTypeContainer) {
        HUDElement* found = PickInside(result, q, inner, part, row, depth + 1);
        return found != nullptr ? found : result;
    }
    *part = GetComponentPartAtPoint(q, result, inner);
    *row = *part == 1 ? GetListRowAtPoint(q, result) : -1;
    return result;
}

HUDElement* HUDTree::PickComponent(Vector2 point, i32* part, i32* row) {
    // The last candidate of the highest z-order wins. Walked from the end,
    // the first candidate found is replaced only by a higher z-order, so
    // the others need no hit test; roots in z-order hold none higher.
    HUDElement* result = nullptr;
    for (u32 i = mRoots.GetCount(); i-- > 0;) {
        HUDElement* root = mRoots[i];
        if ((result == nullptr || root->GetZOrder() > result->GetZOrder()) && IsPickCandidate(root, point, 1.0f, true)) {
            result = root;
            if (mRootsInOrder) {
                break;
            }
        }
    }
    if (result == nullptr) {
        return nullptr;
    }
    if (result->GetType() == HUDElement::kTypeContainer) {
        HUDElement* found = PickInside(result, point, 1.0f, part, row, 1);
        return found != nullptr ? found : result;
    }
    *part = GetComponentPartAtPoint(point, result, 1.0f);
    *row = *part == 1 ? GetListRowAtPoint(point, result) : -1;
    return result;
}

HUDElement* HUDTree::GetComponentAtPoint(Vector2 point) {
    i32 part = 0;
    i32 row = -1;
    return PickComponent(point, &part, &row);
}

// Returns 1 for list rows, 2 for the scroll thumb, 3 and 4 for the up and down arrows, 5 for a
// slider's thumb and 0 for the rest. Both point and k must belong to the space of the component's
// parent.
i32 HUDTree::GetComponentPartAtPoint(Vector2 point, const HUDElement* c, float k) const {
    const u8 kind = c->GetType();
    if (kind != HUDElement::kTypeList && kind != HUDElement::kTypeSlider) {
        return 0;
    }
    const Vector2 uv = UnitPoint(c, point, mInverseAspectRatio, k);
    if (kind == HUDElement::kTypeList) {
        if (uv.x < c->GetListRowAreaMax().x) {
            // With selection disabled the rows still count as a part if dragging them scrolls the
            // list.
            if ((c->kindFlags & HUDElement::kKindFlagListSelectionDisabled) != 0) {
                return (c->kindFlags & HUDElement::kKindFlagListDragScrolling) != 0 ? 1 : 0;
            }
            return 1;
        }
        // Beside the rows the arrows are tested before the thumb, so an arrow wins where they
        // overlap.
        if (uv.y >= c->GetListUpArrowMin().y) {
            return 3;
        }
        if (uv.y <= c->GetListDownArrowMax().y) {
            return 4;
        }
        return (uv.y >= c->GetListScrollThumbMin().y && uv.y <= c->GetListScrollThumbMax().y) ? 2 : 0;
    }
    const float w = EffectiveWidth(c, mInverseAspectRatio, k);
    // A width near zero gives ratio 0 instead of a division by it.
    const float ratio = (std::fabs(w) < 1e-6f ? 0.0f : c->GetHeight() / w) * mInverseAspectRatio * k;
    const Vector2 low = c->GetSliderThumbMin(ratio);
    const Vector2 high = c->GetSliderThumbMax(ratio);
    return (uv.x >= low.x && uv.x <= high.x && uv.y >= low.y && uv.y <= high.y) ? 5 : 0;
}

i32 HUDTree::GetListRowAtPoint(Vector2 point, const HUDElement* list) const {
    if (list->GetType() != HUDElement::kTypeList || list->GetWidth() == 0.0f || list->GetHeight() == 0.0f) {
        return -1;
    }
    // Only y is read and k affects widths alone, so 1 serves at any depth.
    const float v = UnitPoint(list, point, mInverseAspectRatio, 1.0f).y;
    float hidden = 0.0f;
    const i32 first = list->GetListFirstVisibleRow(&hidden);
    const i32 last = list->GetListLastVisibleRow(nullptr);
    if (first < 0) {
        return -1;
    }
    const float r = list->listRowHeight;
    for (i32 i = 0; first + i <= last; ++i) {
        // Lower edge of the row, counted down from the top at 1 and raised by the hidden share of
        // the first row. With row height 0.25, nothing hidden and v 0.6, the edges 0.75 and 0.5
        // make the second row the hit.
        const float lower = 1.0f - static_cast<float>(i + 1) * r + hidden * r;
        if (lower <= v) {
            return first + i;
        }
    }
    return -1;
}

// The aspect argument is read as well as written: it enters as the factor above the outermost
// ancestor and leaves as the one for the children of c. A null c returns the point unchanged.
Vector2 HUDTree::PointToComponentSpace(Vector2 point, const HUDElement* c, float* aspect) const {
    // Outermost ancestor first; the chain is capped as the tree caps it.
    const HUDElement* chain[HUDElement::kMaxDepth + 1];
    u32 depth = 0;
    for (const HUDElement* e = c; e != nullptr && depth <= HUDElement::kMaxDepth; e = e->GetParent()) {
        chain[depth++] = e;
    }
    Vector2 p = point;
    for (u32 i = depth; i-- > 0;) {
        const HUDElement* e = chain[i];
        // Taken before the factor is updated, because this width is measured in the parent's space
        // and the new factor belongs to the space inside e.
        const float w = EffectiveWidth(e, mInverseAspectRatio, *aspect);
        const float h = e->GetHeight();
        const Vector2 o = e->GetOriginOffset();
        *aspect *= h / w;
        p = Vector2{(p.x - (e->position[0] + w * o.x * 0.5f)) / w * 2.0f,
                    (p.y - (e->position[1] + h * o.y * 0.5f)) / h * 2.0f};
    }
    return p;
}

// HUD pointer interaction: hover, press, capture, drag and release of
// pointer button 0 over the components, the cursor shape of the frame, and
// the actions they start.
//
// [SECTION] frame
// [SECTION] drags
// [SECTION] pointer step

#include <cmath>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"

namespace {

// Event slots (events 1-4, 7, 8, 5, 6).
constexpr u32 kSlotPointerEnters = 6;
constexpr u32 kSlotPointerLeaves = 7;

// Part codes shared by partUnderPointer and pressedPart; 0 means no part.
constexpr i32 kPartListRows = 1;
constexpr i32 kPartListThumb = 2;
constexpr i32 kPartListUp = 3;
constexpr i32 kPartListDown = 4;
constexpr i32 kPartSliderThumb = 5;

constexpr u8 kCursorDefault = 0;
// While cursorShape holds this value CursorFor chooses the shape; any other value is used as it
// is.
constexpr u8 kCursorAutomatic = 1;
constexpr u8 kCursorHand = 2;
constexpr u8 kCursorText = 7;

// Queued, not started, so that no action runs while the pointer state is half updated.
void Collect(HUDTree::InputState& in, HUDAction* action) {
    if (action != nullptr) {
        in.actionsToStart.Add(action);  // not collected when the list cannot grow
    }
}

// Compares actions, not components: two components sharing an action count as one.
bool IsCollected(const HUDTree::InputState& in, const HUDAction* action) {
    for (u32 i = 0; i < in.actionsToStart.GetCount(); ++i) {
        if (in.actionsToStart[i] == action) {
            return true;
        }
    }
    return false;
}

bool HasKindFlag(const HUDElement* c, u8 flag) {
    return (c->kindFlags & flag) != 0;
}

// Screen y of a unit-space point of a list.
float ScreenY(const HUDElement* list, Vector2 unit, float ratio) {
    // Maps 0..1 onto the component's -1..1 space, so 0 becomes -1, 0.5 becomes 0 and 1 becomes 1.
    return list->GetScreenPosition(Vector2{unit.x * 2.0f - 1.0f, unit.y * 2.0f - 1.0f}, ratio).y;
}

// While the button is held the captured component decides, not the one under the pointer, so the
// shape stays steady when a drag leaves the component.
u8 CursorFor(const HUDTree::InputState& in, const HUDElement* interactive) {
    if ((in.buttonsDown & 1u) != 0) {
        const HUDElement* k = in.captured;
        if (k == nullptr) {
            return kCursorDefault;
        }
        if (k->GetType() == HUDElement::kTypeEdit) {
            return kCursorText;
        }
        if (k->GetType() == HUDElement::kTypeList || k->GetType() == HUDElement::kTypeSlider) {
            return in.pressedPart != 0 ? kCursorHand : kCursorDefault;
        }
        return kCursorHand;
    }
    if (interactive == nullptr) {
        return kCursorDefault;
    }
    if (interactive->GetType() == HUDElement::kTypeEdit) {
        return kCursorText;
    }
    if (interactive->GetType() == HUDElement::kTypeList || interactive->GetType() == HUDElement::kTypeSlider) {
        // A pointer in the row area but on no row gets the default cursor, like one on no part at
        // all.
        const bool plain = in.partUnderPointer == 0 || (in.partUnderPointer == kPartListRows && in.rowUnderPointer == -1);
        return plain ? kCursorDefault : kCursorHand;
    }
    return kCursorHand;
}

}  // namespace

// [SECTION] frame

void HUDTree::UpdateComponentsFromInput(bool pointerBlocked) {
    // The queue is emptied first, then filled by the keys and then by the pointer, which is also
    // the order in which the actions start. Starting waits until both steps are finished.
    input.actionsToStart.Clear(false);
    ApplyKeysToFocus();
    UpdatePointerRay();
    if (input.pointerAvailable != 0) {
        ApplyPointer(pointerBlocked);
    }
    // StartAction refuses a running action: one collected twice runs once.
    for (u32 i = 0; i < input.actionsToStart.GetCount(); ++i) {
        // The count is read again on each pass, so an action appended during the loop is started
        // too.
        StartAction(input.actionsToStart[i]);
    }
}

// [SECTION] drags

void HUDTree::UpdateListDragScroll(HUDElement* list) {
    InputState& in = input;
    const float s = list->GetListMaxScroll();
    // A list with nothing to scroll leaves dragSpeed and the scroll untouched.
    if (s <= 1e-6f) {
        return;
    }
    const float ratio = mInverseAspectRatio;
    // Height of the list on the screen, from its lower edge at -1 to its upper edge at 1.
    const float h = list->GetScreenPosition(Vector2{1.0f, 1.0f}, ratio).y -
                    list->GetScreenPosition(Vector2{-1.0f, -1.0f}, ratio).y;
    const float total = static_cast<float>(list->GetListRowCount()) * list->listRowHeight;
    // The target is computed from the scroll and pointer position at the press, not from the last
    // frame, so errors do not add up. With 30 rows of height 0.1, total is 3 and two list heights
    // are hidden; moving the pointer by a quarter of h shifts the target by s * 0.25 / 2, an
    // eighth of the full scroll.
    const float target =
        in.dragValue + s * (in.pointer.y - in.pressPositions[0][1]) * Math::SafeInverse(h) / (total - 1.0f);
    float d = target - list->GetListScrollTarget();
    const bool sameSign = (d > 0.0f && in.dragSpeed > 0.0f) || (d < 0.0f && in.dragSpeed < 0.0f) ||
                          (d == 0.0f && in.dragSpeed == 0.0f);
    // Steps in the same direction are averaged with the previous speed: 0.02 after 0.04 gives
    // 0.03. A reversal is taken as it is, so the old direction does not linger.
    if (sameSign) {
        d = (d + in.dragSpeed) * 0.5f;
    }
    // Tiny steps become exactly zero, which lets a resting pointer count as still and keeps the
    // list from coasting after release.
    in.dragSpeed = std::fabs(d) < 0.002f ? 0.0f : d;
    list->SetListScroll(target);
}

namespace {

// The thumb keeps the offset from the pointer it had when pressed.
void DragScrollBar(HUDTree& tree, HUDElement* list) {
    const HUDTree::InputState& in = tree.input;
    const float s = list->GetListMaxScroll();
    const float ratio = tree.GetInverseAspectRatio();
    const float top = ScreenY(list, list->GetListScrollTrackMax(), ratio);
    const float bottom = ScreenY(list, list->GetListScrollTrackMin(), ratio);
    const float thumb = ScreenY(list, list->GetListScrollThumbMax(), ratio) - ScreenY(list, list->GetListScrollThumbMin(), ratio);
    // The thumb's centre can only travel between high and low, half a thumb inside each end of the
    // track.
    const float high = top - thumb * 0.5f;
    const float low = bottom + thumb * 0.5f;
    // The pointer minus dragValue is the thumb's centre; at high the scroll is 0, at low it is s.
    // With high 0.8, low -0.8, pointer 0.1 and dragValue 0.1 the centre is 0, giving 0.8 / 1.6,
    // half of s.
    list->SetListScroll(s * (high - in.pointer.y + in.dragValue) * Math::SafeInverse(high - low));
}

// The slider's value under the pointer; true when it changed.
bool ApplySliderRule(HUDTree& tree, HUDElement* slider) {
    const HUDTree::InputState& in = tree.input;
    float ratio = 1.0f;
    const Vector2 local = tree.PointToComponentSpace(in.pointer, slider, &ratio);
    const Vector2 low = slider->GetSliderThumbMin(ratio);
    const Vector2 high = slider->GetSliderThumbMax(ratio);
    // Types 2 and 3 run along y; types 1 and 3 count down from the maximum.
    const bool vertical = slider->barType == 2 || slider->barType == 3;
    const float t = vertical ? high.y - low.y : high.x - low.x;
    const float u = (vertical ? (local.y + 1.0f) : (local.x + 1.0f)) * 0.5f + in.dragValue;
    const float minimum = static_cast<float>(slider->sliderMin);
    const float maximum = static_cast<float>(slider->sliderMax);
    // The thumb's centre travels from t/2 to 1 - t/2, and that span maps to the whole range. For 0
    // to 100 and t = 0.2, u = 0.1 gives 0, u = 0.5 gives 50 and u = 0.9 gives 100. At u = 0.3, k
    // is 25, which a reversed slider turns into 75.
    const float k = (u - t * 0.5f) * (maximum - minimum) * Math::SafeInverse(1.0f - t);
    const float v = (slider->barType == 1 || slider->barType == 3) ? maximum - k : minimum + k;
    // Saturated before the 16-bit store: large ranges would overflow it.
    i16 value = SaturateCast<i16>(Math::RoundHalfDown(v));
    // A drag goes on past the ends of the slider, where v leaves the range.
    if (value > slider->sliderMax) {
        value = slider->sliderMax;
    }
    if (value < slider->sliderMin) {
        value = slider->sliderMin;
    }
    // Callers queue the slider's action only on true, so holding the thumb still does not repeat
    // it.
    const bool changed = value != slider->sliderValue;
    slider->sliderValue = value;
    return changed;
}

}  // namespace

// [SECTION] pointer step

void HUDTree::ApplyPointer(bool pointerBlocked) {
    // Picks the component under the pointer, sets the cursor, then takes one of two paths: nothing
    // interactive there, or an interactive component. On a press, captured takes the component and
    // keeps it until the button is up, while hovered follows the pointer.
    InputState& in = input;
    // Saved before underPointer is overwritten; the path without an interactive component needs it
    // for the leave action.
    HUDElement* last = in.underPointer;
    i32 part = 0;
    i32 row = -1;
    // A blocked pointer is treated as being over nothing, so leave actions still start and a press
    // still drops the focus.
    HUDElement* under = pointerBlocked ? nullptr : PickComponent(in.pointer, &part, &row);
    in.underPointer = under;
    in.partUnderPointer = part;
    in.rowUnderPointer = row;

    bool interactive = under != nullptr && under->HasFlags(HUDElement::kFlagActive | HUDElement::kFlagFocusable);
    // While a modal component is up, only it and its descendants react. The walk goes up the
    // parents and stops at the modal or past the root.
    if (interactive && mModalStack.GetCount() != 0) {
        const HUDElement* modal = GetModalComponent();
        bool inside = false;
        for (const HUDElement* c = under; c != nullptr && !inside; c = c->GetParent()) {
            inside = c == modal;
        }
        interactive = inside;
    }

    in.frameCursorShape = in.cursorShape != kCursorAutomatic ? in.cursorShape : CursorFor(in, interactive ? under : nullptr);
    // Counted before the press is handled, so the frame after a press sees 1. The counter stops at
    // 255 instead of wrapping, and a press that was set to 255 therefore never reaches 1.
    if (in.captured != nullptr && in.pressFrames != 255) {
        ++in.pressFrames;
    }

    const bool down = (in.buttonsDown & 1u) != 0;
    const bool pressed = (in.buttonsPressed & 1u) != 0;
    const bool released = (in.buttonsReleased & 1u) != 0;
    HUDElement* hovered = in.hovered;

    if (!interactive) {
        // With the button held, only the captured component gets its leave action here.
        if (hovered != under && (!down || hovered == in.captured) && hovered != nullptr) {
            Collect(in, hovered->eventActions[kSlotPointerLeaves]);
        }
        if (pressed) {
            in.hovered = nullptr;
            mFocused = nullptr;  // a press outside the interactive components drops the focus
        } else if (down) {
            // Thumb drags continue although the pointer has left the component, since they depend
            // on captured alone. Dragging by the rows does not advance on this path.
            HUDElement* k = in.captured;
            if (k != nullptr && k->GetType() == HUDElement::kTypeList && in.pressedPart == kPartListThumb) {
                DragScrollBar(*this, k);
            } else if (k != nullptr && k->GetType() == HUDElement::kTypeSlider && in.pressedPart == kPartSliderThumb &&
                       ApplySliderRule(*this, k)) {
                Collect(in, k->kindActionB);
            }
        }
        // A release out here ends the press without starting a press or release action. While the
        // button stays down the capture is kept, so the pointer can come back to it.
        if (pressed || !down) {
            in.pressedRow = -1;
            in.pressed = nullptr;
            in.captured = nullptr;
            in.pressedPart = 0;
            in.pressFrames = 0;
        }
        in.hovered = nullptr;
        if (last != nullptr && !down && last->HasFlags(HUDElement::kFlagActive)) {
            HUDAction* leaves = last->eventActions[kSlotPointerLeaves];
            // last is often the same component as hovered, whose leave action may already be
            // queued above.
            if (leaves != nullptr && !IsCollected(in, leaves)) {
                Collect(in, leaves);
            }
        }
        return;
    }

    // From here on under is not null. Without a button the old component's leave action is queued
    // before the new one's enter action. While the button is held only the captured component can
    // get an enter action.
    if (hovered != under) {
        if (!down) {
            if (hovered != nullptr) {
                Collect(in, hovered->eventActions[kSlotPointerLeaves]);
            }
            Collect(in, under->eventActions[kSlotPointerEnters]);
        } else if (under == in.captured) {
            Collect(in, under->eventActions[kSlotPointerEnters]);
        } else if (hovered != nullptr) {
            Collect(in, hovered->eventActions[kSlotPointerLeaves]);
        }
    }

    if (pressed) {
        in.pressFrames = 0;
        mFocused = under;
        in.pressed = under;
        in.captured = under;
        in.hovered = under;
        in.pressedPart = part;
        in.pressedRow = row;
        switch (under->GetType()) {
            case HUDElement::kTypeButton:
                Collect(in, under->kindActionA);
                break;
            case HUDElement::kTypeEdit:
                under->SetCaret(under->GetCaretFromPoint(in.pointer), true);
                break;
            case HUDElement::kTypeList:
                if (part == kPartListRows) {
                    // With drag scrolling a press may begin a drag, so the selection waits for the
                    // release and tapArmed. Without it the row is toggled at once.
                    if (HasKindFlag(under, HUDElement::kKindFlagListDragScrolling)) {
                        in.tapArmed = 0;
                        in.dragSpeed = 0.0f;
                        // dragValue depends on what was pressed: the starting scroll for rows, the
                        // pointer's offset from the thumb's centre for a scroll bar, and 0 for a
                        // slider.
                        in.dragValue = under->GetListScroll();
                        if (under->GetListScrollVelocity() > 1e-6f) {
                            in.pressFrames = 255;  // a press that stops a scrolling list never selects
                        }
                    } else if (row != -1 && under->ToggleListRowSelection(static_cast<u32>(row)) != 0) {
                        Collect(in, under->kindActionA);
                    }
                } else if (part == kPartListThumb) {
                    const float ratio = mInverseAspectRatio;
                    const float centre = (ScreenY(under, under->GetListScrollThumbMax(), ratio) +
                                          ScreenY(under, under->GetListScrollThumbMin(), ratio)) *
                                         0.5f;
                    in.dragValue = in.pointer.y - centre;
                } else if (part == kPartListUp) {
                    under->ScrollListUp();
                } else if (part == kPartListDown) {
                    under->ScrollListDown();
                }
                // Any press on a list stops its coasting. This must follow the velocity test
                // above, which would otherwise read zero.
                under->SetListScrollVelocity(0.0f);
                break;
            case HUDElement::kTypeSlider:
                in.dragValue = 0.0f;
                if (part != kPartSliderThumb) {
                    // The thumb jumps under the pointer and the drag starts.
                    in.pressedPart = kPartSliderThumb;
                    // The press now belongs to the thumb, so the following frames take the drag
                    // path for it.
                    in.pressedRow = -1;
                    in.partUnderPointer = kPartSliderThumb;
                    if (ApplySliderRule(*this, under)) {
                        Collect(in, under->kindActionB);
                    }
                }
                break;
            default:
                break;
        }
    } else if (down) {
        in.hovered = under;
        // The focus stays with the captured component even while the pointer is over another one.
        mFocused = in.captured;
        in.pressed = in.captured;
        HUDElement* k = in.captured;
        if (k != nullptr && k->GetType() == HUDElement::kTypeList) {
            if (in.pressedPart == kPartListRows && HasKindFlag(k, HUDElement::kKindFlagListDragScrolling)) {
                UpdateListDragScroll(k);
                // With selection disabled tapArmed keeps the 0 set at the press, so the release
                // lets the list coast and selects nothing.
                if (!HasKindFlag(k, HUDElement::kKindFlagListSelectionDisabled)) {
                    // Still means no drag speed, a scroll target within 0.01 of the one at the
                    // press, and less than 0.01 of vertical pointer movement since the last frame.
                    const bool still = std::fabs(in.dragSpeed) < 1e-6f &&
                                       std::fabs(in.dragValue - k->GetListScrollTarget()) < 0.01f &&
                                       std::fabs(in.pointer.y - in.previousPointer.y) < 0.01f;
                    const bool onPressedRow = row != -1 && row == in.pressedRow;
                    // A tap can be armed only on the first frame after the press, and movement
                    // over the pressed row in a later frame disarms it.
                    if (in.tapArmed == 0) {
                        if (in.pressFrames == 1 && still && onPressedRow) {
                            in.tapArmed = 1;
                        }
                    } else if (in.pressFrames > 1 && !still && onPressedRow) {
                        in.tapArmed = 0;
                    }
                }
            } else if (in.pressedPart == kPartListThumb) {
                DragScrollBar(*this, k);
            }
        } else if (k != nullptr && k->GetType() == HUDElement::kTypeSlider && in.pressedPart == kPartSliderThumb &&
                   ApplySliderRule(*this, k)) {
            // The condition has already stored the new value; it calls ApplySliderRule last, so
            // only a slider whose thumb was pressed is changed.
            Collect(in, k->kindActionB);
        }
    } else if (released && in.captured != nullptr) {
        HUDElement* k = in.captured;
        // Release actions need the pointer to be over the component that was pressed, so sliding
        // off a button before letting go cancels it.
        if (k == under) {
            switch (k->GetType()) {
                case HUDElement::kTypeButton:
                    Collect(in, k->kindActionB);
                    break;
                case HUDElement::kTypeCheck: {
                    HUDElement* check = in.pressed != nullptr ? in.pressed : k;
                    // Checking starts kindActionA and unchecking kindActionB.
                    if (!HasKindFlag(check, HUDElement::kKindFlagCheckChecked)) {
                        check->SetChecked(true);
                        Collect(in, check->kindActionA);
                    } else {
                        check->SetChecked(false);
                        Collect(in, check->kindActionB);
                    }
                    break;
                }
                case HUDElement::kTypeList:
                    if (part == kPartListRows && HasKindFlag(k, HUDElement::kKindFlagListDragScrolling)) {
                        // Brings the scroll and dragSpeed up to the release position before the
                        // speed is handed over for coasting.
                        UpdateListDragScroll(k);
                        if (in.tapArmed != 0) {
                            if (row != -1 && k->ToggleListRowSelection(static_cast<u32>(row)) != 0) {
                                Collect(in, k->kindActionA);
                            }
                        } else {
                            k->SetListScrollVelocity(in.dragSpeed);  // the list coasts on
                        }
                    }
                    break;
                default:
                    break;
            }
        } else {
            // While the button was held this component got no enter action, so it gets it now.
            Collect(in, under->eventActions[kSlotPointerEnters]);
        }
    }
    // Must come after the release handling, which still reads captured, pressed and tapArmed.
    // hovered is kept for the next frame's enter and leave comparison.
    if (!down) {
        in.hovered = under;
        in.pressFrames = 0;
        in.pressedRow = -1;
        in.pressed = nullptr;
        in.captured = nullptr;
        in.pressedPart = 0;
    }
}

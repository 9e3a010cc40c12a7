#pragma once

// HUDTree: the viewport a user's interface tree is laid out in, and the
// component that has the input focus.

class GamePlayer;
class HUDElement;

class HUDTree {
public:
    virtual ~HUDTree() = default;
    // The user the tree belongs to (not counted).
    GamePlayer* GetOwner() const { return mOwner; }
    void SetOwner(GamePlayer* owner) { mOwner = owner; }
    // x, y, width, height as fractions, or null for the whole target.
    virtual void SetViewport(const float* viewport) { (void)viewport; }
    // The focused component, or null.
    HUDElement* GetFocusedElement() const { return mFocus; }
    // Null clears the focus.
    virtual void SetFocus(HUDElement* element) { mFocus = element; }
    // Hover, focus, drag and click from the input device, told whether a
    // movie plays.
    virtual void UpdateFromInput(bool moviePlaying) { (void)moviePlaying; }
    // Destroys every component, action and timer.
    virtual void Reset() {}
    // Runs the tree's actions and timers.
    virtual void Update(float frameTime) { (void)frameTime; }

private:
    HUDElement* mFocus = nullptr;
    GamePlayer* mOwner = nullptr;
};

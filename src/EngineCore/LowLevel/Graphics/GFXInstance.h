#pragma once

// GFXInstance: the base of the per-object graphics instances (mesh,
// curve, particle emitter, polygon trail).

class GFXInstance {
public:
    GFXInstance() = default;
    virtual ~GFXInstance() = default;
};

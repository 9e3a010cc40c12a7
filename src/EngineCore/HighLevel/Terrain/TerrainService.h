#pragma once

// TerrainService: the terrain subsystem's per-frame entry.

class TerrainService {
public:
    virtual ~TerrainService() = default;
    virtual void Update() {}
    virtual void Destroy() {}
};

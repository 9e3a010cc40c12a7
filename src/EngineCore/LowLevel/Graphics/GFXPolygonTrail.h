#pragma once

// GFXPolygonTrail (resource type 20, "tra" files): how a trail looks and
// lives: colours over a section's life, width at the end, the period
// between sections, their life time, the ring size and a texture.

#include "EngineCore/Kernel/Resource.h"

class GFXTexture;

class GFXPolygonTrail : public Resource {
public:
    static constexpr i32 kResourceType = 20;
    static constexpr u8 kVersion = 1;
    enum : u32 {
        kFlagAdditiveBlending = 0x1,
        // v is fixed to ring slots instead of stretched over the ribbon.
        kFlagTextureFollowsSections = 0x2,
        kFlagAutoStart = 0x4,
    };

    GFXPolygonTrail() : Resource(kResourceType) { SetFlag(kFlagSavable); }
    ~GFXPolygonTrail() override;

    static Resource* Allocate();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override;
    bool Save() override;
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                             u8 passThrough) override;

    u32 GetTrailFlags() const { return mTrailFlags; }
    GFXTexture* GetTexture() const { return mTexture; }
    u32 GetStartColor() const { return mStartColor; }
    u32 GetMiddleColor() const { return mMiddleColor; }
    u32 GetEndColor() const { return mEndColor; }
    float GetEndWidth() const { return mEndWidth; }
    float GetSectionPeriod() const { return mSectionPeriod; }
    u16 GetMaxSections() const { return mMaxSections; }
    // 0..255 for 0..1 of a section's life.
    u8 GetMiddlePosition() const { return mMiddlePosition; }
    float GetSectionLifeTime() const { return mSectionLifeTime; }

    void SetTexture(GFXTexture* texture);
    void SetAdditiveBlending(bool on) { SetTrailFlag(kFlagAdditiveBlending, on); }
    void SetTextureFollowsSections(bool on) { SetTrailFlag(kFlagTextureFollowsSections, on); }
    void SetAutoStart(bool on) { SetTrailFlag(kFlagAutoStart, on); }
    // value from 0 to 1, stored as trunc(value × 255).
    void SetMiddlePosition(float value);
    void SetSectionLifeTime(float seconds) { mSectionLifeTime = seconds, SetModified(true); }
    void SetSectionPeriod(float seconds) { mSectionPeriod = seconds, SetModified(true); }
    void SetEndWidth(float width) { mEndWidth = width, SetModified(true); }
    void SetStartColor(u32 rgba) { mStartColor = rgba, SetModified(true); }
    void SetMiddleColor(u32 rgba) { mMiddleColor = rgba, SetModified(true); }
    void SetEndColor(u32 rgba) { mEndColor = rgba, SetModified(true); }
    void SetMaxSections(u16 count) { mMaxSections = count, SetModified(true); }

private:
    void SetTrailFlag(u32 flag, bool on) {
        mTrailFlags = on ? (mTrailFlags | flag) : (mTrailFlags & ~flag);
        SetModified(true);
    }

    u32 mTrailFlags = 0;
    GFXTexture* mTexture = nullptr;
    u32 mStartColor = 0x80808080u;
    u32 mMiddleColor = 0x80808040u;
    u32 mEndColor = 0x80808000u;
    float mEndWidth = 0.0f;
    float mSectionPeriod = 0.1f;
    u16 mMaxSections = 32;
    u8 mMiddlePosition = 127;
    float mSectionLifeTime = 1.0f;
};

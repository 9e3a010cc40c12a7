#pragma once

// GFXDevice: the graphics device. One object, made by the kernel, brought up
// by the client engine with Init (window, driver, capabilities) and reached
// by every graphics caller. All GL work goes through the current driver
// record (GFXDeviceGLES2::Current). The entries the kernel, the client and
// the game use are virtual so that tests can stand doubles in.
//
//  [SECTION] Construction and start-up     GFXDevice.cpp, GFXDevice_Init.cpp
//  [SECTION] Frame cycle                   GFXDevice.cpp
//  [SECTION] Matrices and camera           GFXDevice.cpp
//  [SECTION] Render targets and viewport   GFXDevice.cpp
//  [SECTION] Window and display queries    GFXDevice_Init.cpp
//  [SECTION] Bound geometry and draws      GFXDevice_Draw.cpp, GFXDevice_DrawState.cpp (per-draw steps),
//                                          GFXDevice_TextureUnits.cpp (units, fixed-function stage)
//  [SECTION] Rings and caches              GFXDevice_Rings.cpp
//  [SECTION] Polygon trails                GFXDevice_Trails.cpp
//  [SECTION] Particles                     GFXDevice_Particles.cpp
//  [SECTION] Lights, projectors, geometry  GFXDevice_Lights.cpp, GFXDevice_Geometry.cpp
//  [SECTION] Effect passes                 GFXDevice_Effect*.cpp
//  [SECTION] Overlay                       GFXDevice_Overlay.cpp, GFXDevice_OverlayText.cpp,
//                                          GFXDevice_OverlayShapes.cpp
//  [SECTION] Shadow receivers, ocean       GFXDevice_ShadowReceivers.cpp, GFXDevice_Ocean.cpp
//  [SECTION] Curves, grid, swaying quads   GFXDevice_Lines.cpp, GFXDevice_Swaying.cpp (also the terrain
//                                          particle layers)

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceLights.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevicePrograms.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceTables.h"

class GFXFont;
class GFXIndexBuffer;
class GFXPolygonTrailInstance;
struct ParticleRecord;
class GFXMaterial;
class GFXMesh;
class GFXRenderTarget;
class GFXTexture;
class GFXVertexBuffer;
class String;
struct TextureCoordinateModifier;

// One upright quad of a swaying quad batch or a terrain particle layer:
// the matrix that places the unit quad (row vectors) and its colour
// (0xRRGGBBAA).
struct GFXParticleLayerRecord {
    Matrix44 Transform;
    u32 Color;
};

// A device vertex ring: its buffer and the range the last batch wrote.
struct DynamicVertexRing {
    GFXVertexBuffer* Buffer;
    u32 First;
    u32 End;
};

// A framebuffer made by the device: its attachments, the caller's extra
// value (texture targets) or extra texture (effect targets), and the
// owner's handle variable, which receives the name again after a rebuild.
struct FramebufferRecord {
    GFXTexture* Color;
    GFXTexture* Depth;
    u32 ExtraValue;
    GFXTexture* ExtraTexture;
    u32* Handle;
};

// The bound texture or effect target and the binding to go back to.
struct BoundFramebuffer {
    GFXTexture* Color;
    GFXTexture* Depth;
    u32 ExtraValue;
    GFXTexture* ExtraTexture;
    u32 Name;
    u32 Saved;
};

// A texture unit's sampler values: driver codes (wrap 19-21, filters
// 23-30), anisotropy and the level-of-detail bias.
struct GFXSamplerState {
    u32 WrapS;
    u32 WrapT;
    u32 MinFilter;
    u32 MagFilter;
    i32 Anisotropy;
    float LodBias;
};

struct GFXDisplayMode {
    u16 width;
    u16 height;
};

// What the capability probe learns of the GPU; all zero until it runs.
struct GFXCapabilities {
    i32 GpuVendor;
    i32 MaxTextureUnits;
    i32 MaxTextureSize;
    i32 MaxTextureSizeLimited;
    u32 MaxPointSize;
    float MinLineWidth;
    float MaxLineWidth;
    i32 MaxVertexUniformVectors;
    i32 MaxVertexAttribs;
    i32 MaxFragmentUniformVectors;
    i32 MaxFragmentTextureUnits;
    i32 MaxAnisotropy;
    float DepthOffsetBias;
    i32 Color16Format;
    i32 RgbFormat;
    i32 RgbaFormat;
    u8 FixedFunctionPipeline;
    u8 Multitexture;
    u8 StaticVertexBuffers;
    u8 StaticIndexBuffers;
    u8 DynamicVertexBuffers;
    u8 DynamicIndexBuffers;
    u8 TextureS3TC;
    u8 TexturePVRTC;
    u8 TextureETC1;
    u8 TexturePaletted;
    u8 TextureBGRA8888;
    u8 Mipmaps;
    u8 TextureAnisotropy;
    u8 NonPowerOfTwoLimited;
    u8 NonPowerOfTwo;
    u8 DepthTexture;
    u8 PackedDepthStencil;
    u8 VertexPrograms;
    u8 FragmentPrograms;
    u8 Framebuffers;
    u8 QuadPrimitives;
    u8 FixedPointVertexData;
    u8 QueryObjects;
    u8 NormalBuffer;
    u8 StencilBuffer;
    u8 PlatformType7;
    u8 NotNvidia;
    u8 DepthPostEffects;
    u8 BackgroundSuspension;
    u8 CompressOnUpload;
    u8 AltVertexFormats;
    u8 VertexColorSwap;
    u8 ImaginationGpu;
    u8 LinkedPrograms;
    u8 KeepTextureCopies;
    u8 EffectPassDefault;
    u8 ViewportClear;
    u8 FramebufferBindingQuery;
    u8 SharedEffectDepth;
    u8 SingleEffectOffscreen;
    u8 SurfaceRedBits;
    u8 SurfaceGreenBits;
    u8 SurfaceBlueBits;
    u8 SurfaceAlphaBits;
    u8 SurfaceDepthBits;
    u8 SurfaceStencilBits;
    char RendererName[64];
    char DriverVersion[64];
};

class GFXDevice {
public:
    static constexpr u32 kAmbientOcclusionSamples = 32;
    static constexpr u32 kMaxSwapInterval = 4;
    static constexpr i32 kDriverNone = 0;
    static constexpr i32 kDriverGLES2 = 3;
    static constexpr i32 kDriverDisabled = 12;

    // Called by EndFrame before the swap, while the frame's pixels can
    // still be read (the host's frame capture).
    using FrameHook = void (*)(GFXDevice* device, void* user);

    GFXDevice();
    virtual ~GFXDevice();
    GFXDevice(const GFXDevice&) = delete;
    GFXDevice& operator=(const GFXDevice&) = delete;

    // [SECTION] Construction and start-up
    // Logs the build and the display, picks the driver, creates the window
    // and probes the GPU. platformData is not read by this driver.
    bool Init(u16 x, u16 y, u32 width, u32 height, u8 fullScreen, u8 option2, u8 multisampleTaps, u8 postEffects,
              void* platformData, u8 noMultisampling, u8 option3, u8 noDriver);
    void ProbeCapabilities();
    // Releases everything the device holds and ends the driver; a device
    // that is not initialised only answers true.
    virtual bool Shutdown();
    bool ShutdownDriver();
    virtual bool IsInitialized() const { return Initialised != 0; }
    // The context can be lost only where the device keeps texture copies.
    virtual bool IsContextLost() const { return Caps.KeepTextureCopies != 0; }
    // Rebuilds every live vertex buffer, index buffer and texture.
    virtual void RebuildResources() { HandleContextLoss(); }
    // Drops the GL objects of the live resources, lets the driver recover
    // and re-creates them; the shader programs are released. True.
    bool HandleContextLoss();
    // What HandleContextLoss does to the live resources: the resource
    // classes install it (they sit beside the device, not below it).
    using ResourceHook = void (*)();
    static void SetContextLossHooks(ResourceHook releaseAll, ResourceHook restoreAll);

    // [SECTION] Frame cycle
    bool BeginFrame(bool clearColor, bool clearDepth, bool clearStencil);
    bool Clear(bool color, bool depth, bool stencil, bool applyViewport, u32 clearColor, bool red, bool green,
               bool blue, bool alpha);
    bool ResetRenderState();
    // Presents the frame (after the frame hook) and closes its counters.
    virtual void EndFrame();
    bool Flush(bool finish);
    void SetFrameHook(FrameHook hook, void* user);

    // [SECTION] Matrices and camera
    bool SetViewProjection(const Matrix44& view, const Matrix44* second);
    bool SetWorldMatrices(const Matrix44& world, const Matrix44* second);
    bool SetRenderRegion(float originX, float originY, float sizeX, float sizeY);

    // [SECTION] Render targets and viewport
    // Makes the target current; answers the previous one with a reference
    // the caller releases (the device may have held the last one).
    virtual GFXRenderTarget* SetRenderTarget(GFXRenderTarget* target);
    virtual GFXRenderTarget* GetRenderTarget() const { return CurrentRenderTarget; }
    bool SetCurrentRenderTarget(GFXRenderTarget* target);
    // Sets the driver's viewport and scissor to the pixel rectangle of the
    // current target's viewport fractions; stores it and the aspect.
    bool ApplyViewport(float scale);
    bool SetColorWrite(bool on);
    bool SetColorMask(u8 red, u8 green, u8 blue, u8 alpha);
    bool SetDepthState(u8 test, u8 write);
    bool SetStereoPass(u8 pass);
    bool ReleaseFrameResources();

    // [SECTION] Window and display queries
    GFXRenderTarget* CreateWindow(u16 x, u16 y, u32 width, u32 height, u8 option1, u8 option2, u8 taps,
                                  void* platformData);
    // The window surface's size; false (and 0, 0) without a window.
    virtual bool GetScreenSize(u16* width, u16* height) const;
    // The display modes: one, the window surface's size. False and an
    // empty array without a window.
    virtual bool GetDisplayModes(Array<GFXDisplayMode>* modes) const;
    // Debug box batches: this driver draws nothing. 0.
    u32 DrawBoxBatch(const void* boxes, u32 count) const {
        (void)boxes;
        (void)count;
        return 0;
    }
    const char* GetAdapterName() const { return "Unknown"; }
    i32 ChooseDriver(u8 noMultisampling) const {
        (void)noMultisampling;
        return kDriverGLES2;
    }
    bool RecoverContext();
    bool SetDriverSwapInterval(u32 interval);
    // Frees every cached shader and linked program (linked, vertex, then
    // fragment); they are made again on first use. deleteObjects false only
    // forgets the records (no context of this device is current). True.
    bool ReleaseShaderPrograms(bool deleteObjects = true);

    // ---- special programs (GFXDevice_Programs.cpp): texts keyed by special
    // key, GLSL ES 1.00 or low-level text (starting "!!ARB", translated),
    // compiled on first use and cached. The text table starts with the
    // built-in texts; a key without text cannot be made.
    static void SetSpecialProgramText(bool fragment, u64 key, const char* text);
    static void ClearSpecialProgramTexts();
    // Back to the built-in texts only.
    static void ResetSpecialProgramTexts();
    bool CreateSpecialVertexProgram(u64 key, u32 option);
    bool CreateSpecialFragmentProgram(u64 key, u32 option);
    // Makes the pair (linked on first use) the driver's current program
    // with its location tables; on failure the bindings are emptied.
    bool BindSpecialProgram(u64 vertexKey, u64 fragmentKey, u32 option);
    // Empties the driver's program bindings and vertex colour slot, and
    // the draw's descriptors, skinning flags and pass opacity.
    bool UnbindPrograms();
    // ---- program keys, caches, creation and linking (GFXDevice_ProgramKeys.cpp,
    // GFXDevice_Programs.cpp, GFXDevice_ProgramDescriptors.cpp, the two
    // generators and GFXDevice_ProgramTranslator.cpp).
    u64 MakeGenericVertexProgramKey(const GenericVertexDescriptor& descriptor) const;
    u64 MakeGenericFragmentProgramKey(const GenericFragmentDescriptor& descriptor) const;
    bool FillGenericVertexDescriptor(const GFXProgramInputs& inputs);
    bool FillGenericFragmentDescriptor(const GFXProgramInputs& inputs);
    bool BindGenericProgram();
    bool BindDrawProgram();
    // deleteObjects false only forgets the records (no context current).
    bool ReleaseLinkedPrograms(bool deleteObjects = true);
    bool ReleaseVertexPrograms(bool deleteObjects = true);
    bool ReleaseFragmentPrograms(bool deleteObjects = true);
    bool CompileVertexShader(const char* text, VertexProgramEntry* entry);
    bool CompileFragmentShader(const char* text, FragmentProgramEntry* entry);
    bool CreateGenericVertexProgram(u64 key);
    bool CreateGenericFragmentProgram(u64 key);
    bool LinkSpecialProgram(const GFXProgramPairKey& pair);
    bool LinkGenericProgram(const GFXProgramPairKey& pair);
    bool DeleteProgram(i32 handle);
    bool DeleteVertexShader(i32 handle);
    bool DeleteFragmentShader(i32 handle);
    // Text sources; "" when there is nothing for the key.
    const char* GetSpecialGLSLVertexProgram(u64 key) const;
    const char* GetSpecialVertexProgramText(u64 key) const;
    const char* GetSpecialGLSLFragmentProgram(u64 key) const;
    const char* GetSpecialFragmentProgramText(u64 key) const;
    // The ambient-occlusion text of count kernel samples in ProgramText;
    // "" unless the device has rectangle textures, the two limits and the
    // shader level it needs.
    const char* BuildOcclusionProgramText(u32 count);
    u8 RectangleTextures = 0;
    u32 ShaderLevel = 20;
    u32 OcclusionProgramLimits[2] = {};
    const char* FindPresetGenericVertexProgram(u64 key) const;
    const char* FindPresetGenericFragmentProgram(u64 key) const;
    // False makes every generic key go to the generators.
    bool PresetProgramsEnabled = true;
    // Low-level program texts of a generic key; "" when the text buffer
    // cannot be had or the text does not fit.
    const char* GenerateGenericVertexProgram(u64 key, u16* skinMatrixCountOut, u32 options);
    const char* GenerateGenericFragmentProgram(u64 key, u32 options);
    // GLSL ES 1.00 of a low-level text; "" for an oversized statement,
    // operand or output, or an unmapped destination.
    const char* TranslateProgramToGLSL(u64 key, const char* text);
    // ---- per-draw state (GFXDevice_DrawState.cpp): the draw's bone
    // matrices (the caller's) as palette rows from vertex register 2.
    bool UploadSkinMatrices();
    const Matrix44* DrawBones = nullptr;
    u32 DrawBoneCount = 0;
    // The stages' parts: fog registers, skinning, streams; the fragment
    // program with its units and registers.
    bool SetupGenericVertexStage();
    bool SetupFixedVertexStage();
    // Skins the bound vertices into the scratch ring; false (nothing
    // written) without bones, a readable buffer or room in the ring.
    bool SkinVerticesOnCPU();
    bool SetupGenericFragmentStage();
    // The fragment stage without fragment programs: combiner units.
    bool SetupFixedFunctionStage();
    // What the descriptor fills read of the bound draw.
    void GatherProgramInputs(GFXProgramInputs* inputs) const;
    // The colour, tangent and lightmap streams and the lightmap texture in
    // one call, through their bindings (null empties a slot).
    void SetDrawStreams(GFXVertexBuffer* color, GFXVertexBuffer* tangent, GFXVertexBuffer* lightmapCoords,
                        GFXTexture* lightmap);
    static constexpr u32 kScratchSkinVertices = 16384;
    // FogStart and FogEnd go to the driver unchanged (the fog switches are
    // with the per-draw bindings). Height fog reads HeightFogParams (base
    // height, height scale, start distance).
    float FogStart = 0.0f;
    float FogEnd = 1.0f;
    float ShininessOverride = 0.0f;
    float ShininessWeight = 0.0f;
    // Render-map passes: the projection's second row is negated.
    u8 FlipProjection = 0;
    // Whether drawing into a texture target needs FlipProjection (not with
    // GL: textures keep the window's vertical axis).
    u8 RenderTargetFlip = 0;
    // The platform turns the output by the screen rotation itself, so
    // views are drawn unturned.
    u8 PlatformRotatesOutput = 0;
    u8 NearestLightmaps = 0;
    // Set by the commit: the world matrix scales; the pass opacity.
    u8 ScaledWorld = 0;
    float PassOpacity = 1.0f;
    // Set by the vertex stage: aColor is fed; the scratch ring's offset.
    u8 ColorAttributeFed = 0;
    u32 ScratchRingOffset = 0;
    // Texture-coordinate scale of the combine modes 5 and 10.
    float EffectScale[2] = {1.0f, 1.0f};
    // Projective scale and offset of eye-linear generation (kind 5).
    float ProjectiveScale[2] = {1.0f, 1.0f};
    float ProjectiveOffset[2] = {0.0f, 0.0f};
    GFXProgramInputs DrawInputs = {};
    // ---- texture units (GFXDevice_TextureUnits.cpp). Addressing and filter
    // bytes of a material; values the bytes do not name stay as they are.
    static void ChooseSamplerState(u8 addressing, u8 filter, bool noMipmaps, bool clampRequired, bool linear,
                                   i32 anisotropy, float lodBias, GFXSamplerState* state);
    bool SetupTextureSampler(u8 addressing, u8 filter, bool noMipmaps, bool clampRequired, u32 unit);
    // Coordinate generation by modifier kind (0-8) and the layer transform
    // about its pivot, into the unit and the vertex descriptor's bytes.
    // animated: a matrix is set even for a neutral transform.
    bool SetupTexCoords(u8 kind, const GFXTexCoordModifier& transform, float pivotU, float pivotV, u32 unit,
                        bool animated = false);
    // The linear-filtering capability (always there with this driver).
    u8 LinearFiltering = 1;
    // Layer binders (layers 0-3: base, second, normal map, specular map):
    // true when a texture, the device's default one included, went to the
    // unit. A layer resolves to the device override, else the material's
    // layer (clips and movies at the device time); clampRequired is set for
    // a layer showing the current render target.
    const GFXTexture* ResolveLayerTexture(u32 layer, bool* clampRequired) const;
    bool BindBaseLayer(u32 unit);
    bool BindSecondLayer(u32 unit);
    bool BindNormalMapLayer(u32 unit);
    bool BindSpecularMapLayer(u32 unit);
    bool BindLightmapLayer(u32 unit);
    bool BindDefaultTexture(u32 unit);
    // Empties the units from unit up to the device's unit count.
    void UnbindTextureUnitsFrom(u32 unit);
    // Generation and transform of a layer: the modifier block's kind and
    // oscillators at the device time over the device's layer transform.
    bool SetupLayerTexCoords(const TextureCoordinateModifier* block, const GFXTexCoordModifier& layer, float pivotU,
                             float pivotV, u32 unit);
    // Units the draw may use: the capability, at most the driver's eight.
    u32 GetTextureUnitCount() const;
    // The layer transforms' pivots (base and second layer).
    float LayerPivots[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    // The draw's vertices come from the scratch ring from ScratchSkinFirst.
    u8 ProcessorSkinned = 0;
    u32 ScratchSkinFirst = 0;
    // ---- program names (GFXDevice_ProgramLists.cpp): "G" or "S", the key
    // as "%08x%08x", ".vps" or ".fps"; lists are names joined by spaces.
    // The dump writes a program's text to "<root>Shaders/<name>" while the
    // dump switch is on.
    static constexpr u32 kMaxExpandedProgramNames = 4096;
    virtual void SetShaderDumpEnabled(bool on);
    void DumpProgramText(u64 key, const char* text, bool special, bool fragment) const;
    String GetFailedProgramList() const;
    String GetCompiledProgramList() const;
    // The list's names with every lower light-count variant of its generic
    // names; at most kMaxExpandedProgramNames names (one warning).
    String ExpandProgramVariants(const char* list) const;
    // Creates the listed shaders that are not cached; links nothing.
    void PreloadPrograms(const char* list);

    // ---- settings a game's options configure ----
    // 1 while the application is paused.
    virtual void SetPaused(bool paused) { (void)paused; }
    // At most 4; passed to the driver.
    virtual void SetSwapInterval(u32 interval);
    virtual void SetRenderingDisabled(bool disabled) { (void)disabled; }
    // The window is always full screen here: no switching. 0.
    virtual u32 EnterFullScreen(u16 width, u16 height) {
        (void)width;
        (void)height;
        return 0;
    }
    virtual u32 LeaveFullScreen() { return 0; }
    // The window's full-screen flag (the Init switch it was made with); 0
    // without a window.
    u8 IsFullScreen() const;
    // The handle given to native plug-ins; 0 here.
    virtual u32 GetNativeHandle() const { return 0; }
    virtual u32 GetMaxSampleCount() const { return 1; }
    virtual void SetRequestedSampleCount(u32 count) { (void)count; }
    // Degrees: 0, -90, 180 or 90.
    virtual void SetScreenOrientation(i16 degrees) { ScreenRotation = degrees; }
    // Generic programs: the two switches and the capabilities they follow.
    virtual bool HasGenericVertexPrograms() const { return false; }
    virtual bool HasGenericFragmentPrograms() const { return false; }
    virtual bool HasGenericProgramsFlag() const { return false; }
    virtual void SetGenericPrograms(bool vertex, bool fragment) {
        (void)vertex;
        (void)fragment;
    }
    // Per-pass program limits (at most 6), standard and generic.
    virtual void SetProgramLimits(u32 standard, u32 generic) {
        (void)standard;
        (void)generic;
    }
    // The float setting and the capability that bounds it.
    virtual float GetFloatSettingLimit() const { return 0.0f; }
    virtual void SetFloatSetting(float value) { (void)value; }
    virtual void SetFlag41(bool flag) { CasterPassSwitch = flag ? 1 : 0; }

    // Gives back a per-camera device handle the renderer made; nothing to
    // do until the device keeps such handles.
    virtual void ReleaseHandle(uintptr_t handle) { (void)handle; }

    // ---- GL resources (GFXDevice_Resources.cpp); handle 0 is none. They
    // forward to the OpenGL ES 2 driver when it is the current one (the
    // destroys only while initialised); without it creation fails and
    // index buffers stay in system memory.
    virtual bool CreateIndexBuffer(uintptr_t* handle, u8 indexSize, u32 byteSize, u8 usage, u32 flag);
    // Writes bytes [offset, offset + count); discard first drops the old
    // contents.
    virtual void UpdateIndexBuffer(uintptr_t handle, u32 offset, u32 count, const void* data, bool discard);
    // Deletes the buffer object and clears the handle.
    virtual void DestroyIndexBuffer(uintptr_t* handle);
    // Vertex buffer objects: usage 0 static, 1 dynamic (only where the GPU
    // has dynamic buffers); discard 1 drops the old contents first.
    virtual bool CreateVertexBuffer(u32* handle, u32 byteSize, u8 usage, u32 hint);
    virtual void UpdateVertexBuffer(u32 handle, u32 offset, u32 count, const void* data, u8 discard);
    virtual void DestroyVertexBuffer(u32* handle);
    // A 2D texture of a pixel format (GFXTexture's codes) with its levels,
    // uploaded from pixels (null: unspecified) laid out level after level.
    virtual bool CreateTexture(u32* handle, u32 format, u32 width, u32 height, u32 levels, u32 usage,
                               u32 createOptions, const void* pixels, u32 pixelsFormat, u32* driverWord0,
                               u32* driverWord1);
    virtual bool UpdateTexture(u32 handle, i32 level, u32 x, u32 y, u32 width, u32 height, const void* pixels,
                               u32 pixelsFormat);
    virtual void DestroyTexture(u32* handle, u32* driverWord0, u32* driverWord1);
    // A depth render buffer.
    virtual bool CreateRenderBuffer(u32* handle, u32 width, u32 height);
    virtual void DestroyRenderBuffer(u32* handle);

    // ---- framebuffers (GFXDevice_Framebuffers.cpp). The owner's handle
    // variable must outlive the framebuffer: a rebuild writes the new name
    // through it.
    // Colour (usage 2, may be null for a depth-only target) with a depth
    // texture (usage 2) or depth render buffer (usage 3).
    bool CreateFramebuffer(GFXTexture* color, GFXTexture* depth, u32 extraValue, u32* handle);
    bool CreateEffectFramebuffer(GFXTexture* color, GFXTexture* depth, GFXTexture* extra, u32* handle);
    void DestroyFramebuffer(u32* handle);
    void DestroyEffectFramebuffer(u32* handle);
    // Bind the framebuffer whose colour (else depth) attachment is the
    // texture, or go back to the window; then the viewport is applied.
    bool SetTextureRenderTarget(const GFXTexture* texture);
    bool SetDefaultRenderTarget();
    bool BindEffectFramebuffer(const GFXTexture* texture);
    bool UnbindEffectFramebuffer();
    // What the driver needs of an attachment: its usage and device name.
    // GFXTexture installs it (it sits beside the device, not below it).
    using TextureQuery = bool (*)(const GFXTexture* texture, u8* usage, u32* name);
    static void SetTextureQuery(TextureQuery query);
    static bool QueryTexture(const GFXTexture* texture, u8* usage, u32* name);

    // Largest texture edge in pixels (Caps.MaxTextureSize, set by the
    // capability probe); 0 while unknown.
    u32 GetMaxTextureSize() const { return Caps.MaxTextureSize > 0 ? static_cast<u32>(Caps.MaxTextureSize) : 0u; }
    void SetMaxTextureSize(u32 size) { Caps.MaxTextureSize = static_cast<i32>(size); }
    // Multitexture and fragment programs, set by the capability probe;
    // this device has both.
    bool SupportsMultitexture() const { return mMultitexture; }
    void SetMultitextureSupported(bool supported) { mMultitexture = supported; }
    bool SupportsFragmentPrograms() const { return mFragmentPrograms; }
    void SetFragmentProgramsSupported(bool supported) { mFragmentPrograms = supported; }

    // [SECTION] Bound geometry and draws
    // SetVertexBuffer and SetIndexBuffer under their earlier names.
    bool SetBoundVertexBuffer(GFXVertexBuffer* buffer);
    bool SetBoundIndexBuffer(GFXIndexBuffer* buffer);
    // Points the driver's streams at the draw's source (the bound vertex
    // buffer, or the scratch ring after processor skinning) and the
    // colour, tangent and lightmap streams (GFXDevice_DrawState.cpp).
    bool BindVertexAttributes();
    // The device's matrices to the driver record; FlipProjection negates
    // the projection's second row.
    bool CommitTransformConstants();
    // Draws the bound geometry with PrimitiveType through the driver.
    bool DrawPrimitives();

    // [SECTION] Rings and caches
    enum Ring : u32 {
        kRingOverlay = 0,
        kRingScratch,
        kRingParticle,
        kRingFramedParticle,
        kRingTrail,
        kRingSwayingQuad,
        kRingLine,
        kRingCount
    };
    enum RangeFlag : u32 {
        kRangeOverlay = 0,
        kRangeIndexLimit,
        kRangeParticle,
        kRangeTrail,
        kRangeSwayingQuad,
        kRangeLine,
        kRangeFlagCount
    };
    static constexpr u32 kMaxCachedBuffers = 1024;
    // Create or grow a ring to hold count vertices (prefill per ring).
    bool EnsureRingVertices(u32 ring, u32 count);
    bool EnsureOverlayVertices(u32 count) { return EnsureRingVertices(kRingOverlay, count); }
    bool EnsureScratchVertices(u32 count) { return EnsureRingVertices(kRingScratch, count); }
    bool EnsureParticleVertices(u32 count) { return EnsureRingVertices(kRingParticle, count); }
    bool EnsureFramedParticleVertices(u32 count) { return EnsureRingVertices(kRingFramedParticle, count); }
    bool EnsureTrailVertices(u32 count) { return EnsureRingVertices(kRingTrail, count); }
    bool EnsureSwayingQuadVertices(u32 count) { return EnsureRingVertices(kRingSwayingQuad, count); }
    bool EnsureLineVertices(u32 count) { return EnsureRingVertices(kRingLine, count); }
    // Cached screen quads and ellipse fans over normalised rectangles; null
    // outside [0, 1], for a non-finite value or 0 segments, or when full.
    GFXVertexBuffer* GetQuadBuffer(float x, float y, float width, float height);
    GFXVertexBuffer* GetEllipseBuffer(float x, float y, float width, float height, u32 segments);
    // Releases the rings, the caches and the stock resources.
    void ReleaseRingsAndCaches();
    // The 16 x 16 noise texture (GFXDevice_Stock.cpp): unit vectors in red
    // and green, blue 127, alpha 0; the same at every start.
    bool EnsureNoiseTexture();
    static void MakeNoiseTexels(u8 texels[16 * 16 * 4]);
    // A 4 x 4 opaque white texture, for draws without a texture.
    bool EnsureWhiteTexture();
    // Lines of the interlace pattern (rows 1: every other row, 0: every
    // other column) into the stencil buffer, inverting the value under
    // each line (GFXDevice_Stencil.cpp).
    bool WriteInterlaceStencil(u8 rows);

    // [SECTION] Polygon trails
    // The trail pass: triangle strips from the trail ring, one per run of
    // open sections. Begin fails without the ring or the program.
    virtual bool BeginPolygonTrails();
    // True in every case, also when nothing is drawn.
    virtual bool DrawPolygonTrail(const GFXPolygonTrailInstance* instance, float opacity);
    virtual bool EndPolygonTrails();
    // [SECTION] Particles
    // The particle pass: billboards from the particle rings. With a depth
    // texture particles fade against the scene depth. Begin fails only
    // when the program cannot be bound; Draw only when a ring cannot be
    // made (682 particles a draw at most).
    virtual bool BeginParticles(const GFXTexture* depthTexture, float nearDistance, float farDistance, bool offscreen);
    virtual bool DrawParticles(const ParticleRecord* particles, u32 count, const GFXTexture* texture, bool additive,
                       bool localSpace, float opacity, bool horizontal, bool rotate, bool alignToVelocity,
                       bool stretchByVelocity, float softFadeDistance, u8 frameColumns, u8 frameRows);
    virtual bool EndParticles();
    u8 SoftParticles = 0;
    u8 ParticlesOffscreen = 0;
    // [SECTION] Lights, projectors, geometry
    // Files the light by set and kind; black lights (colour below 256) and
    // failed growths are dropped.
    void AddLight(const GFXLightRecord* light);
    // Appends a projector item (the map is not referenced).
    void AddProjector(const float box[6], const Matrix44& view, const Matrix44& projection, float nearDistance,
                      float farDistance, u8 mapKind, Resource* map, u32 color, u8 kind);
    // Empties the set and pass lists, keeping their storage.
    void ClearLightLists();
    // SetMaterial under its earlier name.
    bool SetBoundMaterial(GFXMaterial* material);
    // An override layer: one reference held; kind as a material layer's.
    void SetLayerTexture(u32 layer, Resource* object, u8 kind);
    // Every per-instance override to neutral: colours, specular factors,
    // override textures, the three factor pairs, the normal-map fade and
    // the effect-map UV transforms (inactive).
    void ResetInstanceOverrides();
    // ---- per-draw bindings the object passes write ----
    // Each binding holds one reference; binding the bound value again does
    // nothing. All answer true.
    bool SetMaterial(GFXMaterial* material);
    bool SetVertexBuffer(GFXVertexBuffer* buffer);
    bool SetIndexBuffer(GFXIndexBuffer* buffer);
    bool SetColorStream(GFXVertexBuffer* buffer);
    bool SetTangentStream(GFXVertexBuffer* buffer);
    bool SetLightmapStream(GFXVertexBuffer* buffer);
    bool SetLightmapTexture(GFXTexture* texture);
    // Releases the second vertex stream (the colour stream).
    bool ReleaseSecondVertexBuffer();
    // UV transform of an effect map: offset, scale, rotation (centre u,
    // centre v, angle) and whether each applies.
    struct UVTransform {
        float Offset[2];
        float Scale[2];
        float Rotation[3];
        u8 OffsetActive;
        u8 ScaleActive;
        u8 RotationActive;
    };
    GFXVertexBuffer* BoundColorStream = nullptr;
    GFXVertexBuffer* BoundTangentStream = nullptr;
    GFXVertexBuffer* BoundLightmapStream = nullptr;
    GFXTexture* BoundLightmapTexture = nullptr;
    // Factor pairs (value, weight) beside the opacity pair: alpha reference
    // and effect map 1 blend factor.
    float AlphaReferenceOverrideValue = 0.0f;
    float AlphaReferenceOverrideAmount = 0.0f;
    float BlendFactorOverrideValue = 0.0f;
    float BlendFactorOverrideAmount = 0.0f;
    float NormalMapFade = 0.0f;
    float NormalMapFadeCompanion = 0.0f;
    UVTransform EffectMapUV[2] = {{{0, 0}, {1, 1}, {0, 0, 0}, 0, 0, 0}, {{0, 0}, {1, 1}, {0, 0, 0}, 0, 0, 0}};
    // Fog switches of the next draws.
    u8 FogEnabled = 0;
    u8 DistanceFogEnabled = 0;
    u8 HeightFogEnabled = 0;
    u8 FogByMinimum = 0;
    // The transparent depth pre-pass is allowed (with Caps.NotNvidia).
    u8 DepthPrePassAllowed = 1;
    // Per-pixel lighting capability; PerPixelLightingAllowed returns to it
    // after the object passes.
    u8 PerPixelLightingSupported = 1;
    // The falloff textures and the projector material, made on first use;
    // true also when the material cannot be made.
    bool EnsureProjectorResources();
    // A binder that takes the four per-draw steps whole (tests).
    void SetProgramBinder(GFXProgramBinder* binder) { ProgramBinder = binder; }
    // The per-draw steps in call order; a draw is skipped on the first
    // false. An installed binder takes all four (tests record through one).
    bool CommitRenderState();
    bool PrepareVertexStage();
    bool PrepareFragmentStage();
    // The bound geometry in its light passes, then its projector passes
    // (not for outlines); the fourth argument is not read. Always 1.
    u32 DrawBoundGeometry(u8 outline, u8 reverseCulling, u32 unused, float opacity, float depthBias,
                          float lineWidth);
    // The bound geometry once with identity world matrices; 0 for count 0.
    u32 DrawExternalGeometry(u32 count, const void* first, const void* second);
    // The light passes of one set (true when every pass was drawn) and the
    // projector passes, as DrawBoundGeometry runs them.
    bool DrawLightPasses(u32 set, bool earlier, float depthBias);
    void DrawProjectorPasses(float depthBias);
    // A material colour moved toward an override by the override's alpha.
    static u32 BlendOverrideColor(u32 material, u32 override);
    // 1 / |inverse range|; 0 below 1e-6.
    static float LightRange(const GFXLightRecord& light);
    // [SECTION] Effect passes
    // Full-screen passes over the bound unit quad, inside a bracket opened
    // by BeginEffectPass and closed by EndEffectPass. A pass answers false,
    // drawing nothing, without a required texture, without programs or
    // when its program pair cannot be made. Modes are the blend presets of
    // SetEffectBlendMode (0 replace, 1 alpha blend, 2 multiply, 3 modulate
    // 2x, 4 add by alpha, 5 output plus target x output alpha, 6 add).
    bool BeginEffectPass();
    bool EndEffectPass();
    void SetEffectBlendMode(i32 mode, float alpha);
    // Copies and fills (GFXDevice_EffectCopy.cpp).
    bool DrawTextureQuad(const GFXTexture* texture, bool blend);
    bool DrawTextureQuadAlpha(const GFXTexture* texture, i32 mode, float alpha);
    bool DrawAlphaQuad(const GFXTexture* texture);
    bool DrawTintMaskQuad(const GFXTexture* mask);
    // Rectangle corners in clip coordinates of the viewport; the scissor
    // stays set after the pass.
    bool DrawTextureRect(const GFXTexture* texture, bool additive, float x0, float y0, float x1, float y1);
    // Colour 0xRRGGBBAA, each byte scaled by alpha, into the current colour.
    bool DrawColorQuad(u32 color, i32 mode, float alpha);
    bool DrawTextureOnVertexBuffer(const GFXTexture* texture, GFXVertexBuffer* buffer);
    bool DrawTextureOnMesh(const GFXTexture* texture, const GFXMesh* mesh);
    // Blurs and bloom (GFXDevice_EffectBlur.cpp): seven taps, spread in
    // texels; the depth-aware blurs weigh taps by packed depth.
    bool DrawBlurPassH(const GFXTexture* texture, i32 mode, float alpha, float spread);
    bool DrawBlurPassV(const GFXTexture* texture, i32 mode, float alpha, float spread);
    bool DrawDepthAwareBlurPassH(const GFXTexture* texture, i32 mode, float alpha, float spread,
                                 const GFXTexture* depth, float depthScale, float depthRange);
    bool DrawDepthAwareBlurPassV(const GFXTexture* texture, i32 mode, float alpha, float spread,
                                 const GFXTexture* depth, float depthScale, float depthRange);
    bool DrawBloomExtractPass(const GFXTexture* source, const GFXTexture* second, float mix, float threshold,
                              float saturation);
    bool DrawAddTexturesPass(const GFXTexture* a, i32 mode, float alpha, const GFXTexture* b, float weight);
    // Colour adjustments (GFXDevice_EffectColor.cpp).
    bool DrawContrastPass(const GFXTexture* texture, i32 mode, float amount);
    bool DrawGammaPass(const GFXTexture* texture, float gamma);
    bool DrawTintedDesaturatePass(const GFXTexture* texture, float amount, float red, float green, float blue);
    bool DrawTintedLuminancePass(const GFXTexture* texture, i32 mode, float alpha, float red, float green, float blue);
    // Lookup textures are volume textures (depth at least 2); filter 0 or 3
    // samples them by point.
    bool DrawColorLookupPass(const GFXTexture* texture, float strength, const GFXTexture* lookupA,
                             const GFXTexture* lookupB, float weight, u8 lookupFilter);
    // Distortions (GFXDevice_EffectDistortion.cpp).
    bool DrawWaveDistortionPass(const GFXTexture* texture, i32 mode, float alpha, float strength, float speed,
                                float frequency);
    bool DrawMapDistortionPass(const GFXTexture* texture, i32 mode, float alpha, float strength, const GFXTexture* map,
                               float offsetU, float offsetV, float scaleU, float scaleV, u8 clampU, u8 clampV);
    // Depth-based passes (GFXDevice_EffectDepth.cpp); near and far are the
    // projection's distances.
    bool DrawDepthPackPass(const GFXTexture* depth, float zNear, float zFar);
    bool DrawDepthOutlinePass(u32 color, i32 mode, float alpha, float threshold, float thickness, float fadeStart,
                              float fadeEnd, const GFXTexture* depth, float zNear, float zFar);
    bool DrawDepthOfFieldPass(const GFXTexture* blurred, i32 mode, float alpha, const GFXTexture* depth, float zNear,
                              float zFar, float focusStart, float focusEnd);
    bool DrawMotionBlurPass(const GFXTexture* color, i32 mode, float velocityScale, const GFXTexture* depth,
                            const Matrix44& previousViewProjection, const Matrix44& inverseViewProjection);
    // Sample count 8, 16, 24 or 32.
    bool DrawAmbientOcclusionPass(u32 color, i32 mode, float alpha, float radius, float intensity, float bias,
                                  float zNear, float zFar, u32 sampleCount, const GFXTexture* packedDepth,
                                  const GFXTexture* normals, float depthScale, const Matrix44& projection);
    bool DrawDepthWritePass(const GFXTexture* texture);
    bool DrawColorDepthWritePass(const GFXTexture* color, const GFXTexture* depth);
    // [SECTION] Overlay
    // 2D draws in normalised device coordinates over the current target,
    // between BeginOverlay and EndOverlay. Colours are 0xRRGGBBAA; the
    // overlay programs double red, green and blue. Blend modes: 0 alpha,
    // 1 multiply, 2 additive, others keep the factors. The draws answer
    // false only when the program pair cannot be bound.
    struct OverlayQuad {
        const float* min;  // (x0, y0), bottom-left
        const float* max;  // (x1, y1), top-right
        float rotation;    // radians about the centre
        u8 filled;         // 0: one-pixel outline
        u32 color;
        u8 blendMode;
        GFXTexture* texture;  // null: white
        float cropLeft, cropRight, cropTop, cropBottom;
        float u, v, width, height;  // texture rectangle
        u8 clampU, clampV;
        u8 filterMode;  // 3 nearest, else bilinear
    };
    // What DrawOverlayText takes besides the box and the text.
    struct OverlayTextStyle {
        u8 utf8;
        u8 rightToLeft;
        GFXFont* font;  // null: HeldResource
        u32 color;
        u8 blendMode;
        float textHeight;  // fraction of the box height
        u8 horizontalAlignment;  // 0 centre, 1 left, 2 right, 3 justify
        u8 verticalAlignment;    // 0 centre, else top
        u8 monospaced;
        float letterSpacing;
        float lineSpacing;
        u16 cursor;  // 0xFFFF: none
        u32 cursorColor;
        u16 visibleFirst;
        u16 visibleEnd;
        float topMargin;
        float bottomMargin;
        u8 mipMapped;
    };
    // Longest text the overlay draws, in bytes; the rest is ignored.
    static constexpr u32 kMaxOverlayTextBytes = 16384;
    bool BeginOverlay(bool ignoreScreenRotation, float aspectScale);
    bool EndOverlay();
    bool DrawOverlayQuad(const float* min, const float* max, float rotation, u8 filled, u32 color, u8 blendMode,
                         GFXTexture* texture, float cropLeft, float cropRight, float cropTop, float cropBottom,
                         float u, float v, float width, float height, u8 clampU, u8 clampV, u8 filterMode);
    bool DrawOverlayQuad(const OverlayQuad& quad);
    bool DrawOverlayLine(const float* from, const float* to, u32 color, u8 blendMode);
    bool DrawOverlayRoundedQuad(const OverlayQuad& quad, float radius);
    bool DrawOverlayEllipse(const OverlayQuad& quad, float startAngle, float endAngle);
    bool DrawOverlayText(const float* min, const float* max, float rotation, const char* text,
                         const OverlayTextStyle& style);
    // The screen fade: the colour's red, green and blue over the whole
    // viewport at the opacity (0 to 1).
    bool DrawFade(u32 color, float opacity);
    // Overlay: the font of texts drawn without one (one reference), the
    // text draw's glyph scratch.
    GFXFont* HeldResource = nullptr;
    Array<u16> GlyphBuffer;

    // [SECTION] Shadow receivers, ocean
    // The shadow pass draws the bound geometry again with up to four maps
    // (ShadowColorMaps before ShadowMaps per slot, in slot order up to the
    // first empty slot) and their TextureMatrices, multiplying the frame by
    // the shadow term (or adding it). All three answer true.
    bool BeginShadowReceivers(bool additive);
    // lightPosition null: (0, 0, 0) where a key needs it, with one warning
    // a pass; spotParameters null or three floats.
    bool DrawShadowReceiver(const Vector3* lightPosition, const float* spotParameters, float spotScale,
                            float shadowParameter);
    bool EndShadowReceivers();
    // What the ocean draw takes of the scene and the renderer; colours are
    // 0xRRGGBBAA, missing textures null.
    struct OceanDraw {
        const GFXTexture* depthTexture;
        float depthFadeDistance;
        float nearDistance;
        float farDistance;
        bool refraction;
        u32 refractionColor;
        float refractionValue;
        u32 surfaceColor;
        const GFXTexture* reflectionTexture;
        const GFXTexture* refractionTexture;
        const GFXTexture* detailTextureA;
        const GFXTexture* detailTextureB;
        float scrollA[2];
        float scrollB[2];
        float valueE, valueF, valueG, valueH, valueI, valueJ, valueK;
        float waveScale;
        bool constantOption;
    };
    // Draws the bound geometry once as a triangle list; always true.
    virtual bool DrawOcean(const OceanDraw& ocean);
    GFXTexture* ShadowMaps[4] = {};
    GFXTexture* ShadowColorMaps[4] = {};
    float FogDensity = 0.0f;
    float HeightFogParams[3] = {};
    u8 HeightFogOptions[3] = {};
    u8 ConstantOption = 0;
    u8 ConstantOption2 = 0;
    u8 TexCoordSources[4] = {};
    // Skinning state of the bound geometry, for the shadow vertex keys.
    u8 SkinnedGeometry = 0;
    u8 SkinInfluenceCount = 0;
    u8 ShadowLightWarned = 0;
    // [SECTION] Curves, grid, swaying quads
    // Lines from the line ring, depth-tested in 3D. Begin fails when the
    // ring or the program pair cannot be made; the caller then skips its
    // curves and calls no End.
    struct CurveRecord {
        Curve Path;
        u32 StartColor;
        u32 EndColor;
    };
    static constexpr u32 kMaxCurveVertices = 65536;
    static constexpr i32 kMaxGridLines = 4096;
    virtual bool BeginCurves();
    // False only when the ring cannot grow; type above 3 draws nothing.
    bool DrawCurve(CurveRecord& curve, u32 samplesPerSpan, u8 additive, float alphaScale);
    // The same for a curve kept elsewhere (a shape's curve), with its colours.
    virtual bool DrawCurvePath(Curve& curve, u32 startColor, u32 endColor, u32 samplesPerSpan, u8 additive,
                               float alphaScale);
    virtual bool EndCurves();
    // Half lines out of the axes every spacing up to n, the tenth ones in
    // the major colour; leaves its own states behind.
    bool DrawGrid(float spacing, i32 lineCount, const u32* minorColor, const u32* majorColor, u8 coloredAxes);
    // An upright unit quad placed by Transform (row vectors), tinted.
    using SwayingQuad = GFXParticleLayerRecord;
    bool BeginSwayingQuads();
    // Filter modes 0-4 (see the source); others keep the filters. True.
    bool DrawSwayingQuads(const SwayingQuad* instances, u32 count, const GFXTexture* texture, float alphaReference,
                          float swayStrength, float swaySpeed, u8 filterMode);
    bool EndSwayingQuads();
    u8 SwayUniformsSet = 0;

    // [SECTION] Occlusion queries, lightmap transform, particle layers
    // Query objects need the QueryObjects capability, which this driver
    // never sets: creation fails, no result is ever available (samples 0)
    // and destruction does nothing. Virtual so a test device can answer.
    virtual bool CreateQuery(u32* handle);
    virtual bool GetQueryResult(u32 handle, u32* samples);
    virtual void DestroyQuery(u32 handle) { (void)handle; }
    // The bound geometry once per matrix, each inside its query; nothing
    // is drawn on this driver.
    virtual void DrawOcclusionQueries(u32 count, const Matrix44* matrices, const u32* queries);
    bool SupportsQueries() const { return Caps.QueryObjects != 0; }
    // Occlusion candidates are queried in a random order.
    u8 RandomQueryOrder = 0;
    // Seconds of the last frame (the ocean's scrolling); screen reflection
    // (copies of the frame for the ocean), which this driver never offers.
    float FrameTime = 0.0f;
    u8 ScreenReflection = 0;
    // The lightmap coordinates' offset and scale, with one active bit each
    // (0x1 offset u not 0, 0x2 offset v not 0, 0x4 scale u not 1, 0x8 scale
    // v not 1).
    void SetLightmapUVTransform(float offsetU, float offsetV, float scaleU, float scaleV);
    float LightmapUVOffset[2] = {0.0f, 0.0f};
    float LightmapUVScale[2] = {1.0f, 1.0f};
    u8 LightmapUVActive = 0;
    // Particle layers of a terrain, drawn as swaying quad batches
    // (GFXDevice_Swaying.cpp): values are the alpha reference, sway
    // strength and sway speed, mode the filter mode. Begin answers false
    // when the pass cannot start, and End is then not called.
    virtual bool BeginParticleLayer();
    virtual bool DrawParticleLayer(const GFXParticleLayerRecord* records, u32 count, const GFXTexture* texture,
                                   const float values[3], u8 mode);
    virtual bool EndParticleLayer();

    // ---- the device record ----
    GFXVertexBuffer* BoundVertexBuffer = nullptr;
    GFXIndexBuffer* BoundIndexBuffer = nullptr;
    u8 DynamicRangeFlags[kRangeFlagCount] = {};
    DynamicVertexRing Rings[kRingCount] = {};
    SortedHashTable<u64, GFXVertexBuffer*> QuadBufferCache;
    SortedHashTable<u64, GFXVertexBuffer*> EllipseBufferCache;
    GFXTexture* NoiseTexture = nullptr;
    GFXTexture* WhiteTexture = nullptr;
    // The six program caches (GFXDevice_ProgramKeys.cpp); the linked
    // tables hold indexes into LinkedRecords.
    SortedHashTable<u64, VertexProgramEntry, kMemoryTagShaders> GenericVertexPrograms;
    SortedHashTable<u64, VertexProgramEntry, kMemoryTagShaders> SpecialVertexPrograms;
    SortedHashTable<u64, FragmentProgramEntry, kMemoryTagShaders> GenericFragmentPrograms;
    SortedHashTable<u64, FragmentProgramEntry, kMemoryTagShaders> SpecialFragmentPrograms;
    SortedHashTable<GFXProgramPairKey, u32, kMemoryTagShaders> GenericLinkedPrograms;
    SortedHashTable<GFXProgramPairKey, u32, kMemoryTagShaders> SpecialLinkedPrograms;
    LinkedProgramStore LinkedRecords;
    GenericVertexDescriptor VertexDescriptor = {};
    GenericFragmentDescriptor FragmentDescriptor = {};
    u8 Skinned = 0;
    u8 HardwareSkinned = 0;
    // GL_EXT_draw_buffers: result.color[n] translates to gl_FragData[n].
    u8 DrawBuffersExtension = 0;
    // The 64 KB text buffers: generated text, translated text.
    char* ProgramText = nullptr;
    char* TranslatedText = nullptr;
    i32 DriverId = kDriverNone;
    GFXCapabilities Caps = {};
    u8 Initialised = 0;
    u8 Suspended = 0;
    GFXRenderTarget* DefaultRenderTarget = nullptr;
    float AmbientOcclusionKernel[kAmbientOcclusionSamples][4] = {};
    i32 MaxPassLights[4] = {3, 3, 3, 6};
    i32 MaxPassLightsPerPixel[4] = {6, 6, 6, 6};
    Array<GFXDisplayMode> DisplayModes;
    float AspectCorrection = 1.0f;
    float RenderRegionOrigin[2] = {0.0f, 0.0f};
    float RenderRegionSize[2] = {1.0f, 1.0f};
    Matrix44 ProjectionMatrix = Matrix44::Identity();
    Matrix44 ViewMatrix = Matrix44::Identity();
    Matrix44 ViewMatrix2 = {};
    Matrix44 WorldMatrix = Matrix44::Identity();
    Matrix44 WorldMatrix2 = {};
    Matrix44 TextureMatrices[4] = {Matrix44::Identity(), Matrix44::Identity(), Matrix44::Identity(),
                                   Matrix44::Identity()};
    Vector3 CameraPosition = {0.0f, 0.0f, 0.0f};
    Quaternion CameraRotation = Quaternion::Identity();
    Vector3 CameraScale = {1.0f, 1.0f, 1.0f};
    Vector3 CameraShear = {0.0f, 0.0f, 0.0f};
    Vector3 CameraAxisX = {1.0f, 0.0f, 0.0f};
    Vector3 CameraAxisY = {0.0f, 1.0f, 0.0f};
    Vector3 CameraAxisZ = {0.0f, 0.0f, 1.0f};
    // The scene's ambient colour while a scene frame draws (0 outside):
    // multiplies the material's ambient colour per channel into the
    // emissive constant.
    u32 AmbientColor = 0x000000FF;
    u32 ShadowColor = 0x888888FF;
    u32 ClearColor = 0x000000FF;
    u32 PrimitiveType = 0;
    float DrawOpacity = 1.0f;
    float DepthBias = 0.0f;
    float LineWidth = 1.0f;
    i32 AnisotropyLevel = 1;
    float TextureLodBias = 0.0f;
    u8 ColorWriteR = 0;
    u8 ColorWriteG = 0;
    u8 ColorWriteB = 0;
    u8 ColorWriteA = 0;
    u8 DepthTestEnabled = 0;
    u8 DepthWriteEnabled = 0;
    i16 ScreenRotation = 0;
    u8 PostEffectsSuspended = 0;
    // Post-effect passes asked for at start-up.
    u8 PostEffectPasses = 0;
    // Generic draws write their clip depth packed into the colour.
    u8 DepthPackingOutput = 0;
    // The switch game option 41 sets; shadow casters are drawn with it on.
    u8 CasterPassSwitch = 1;
    u8 VertexProgramsEnabled = 0;
    u8 FragmentProgramsEnabled = 0;
    u8 EffectPassFlag = 0;
    u8 StateOption48 = 1;
    float AspectFactor = 1.0f;
    u16 ViewportX = 0;
    u16 ViewportY = 0;
    u16 ViewportWidth = 0;
    u16 ViewportHeight = 0;
    // 1 / viewport width and height; 0 for a zero size.
    float ViewportReciprocalWidth = 0.0f;
    float ViewportReciprocalHeight = 0.0f;
    u8 SwapInterval = 1;
    u8 StereoPass = 0;
    GFXRenderTarget* CurrentRenderTarget = nullptr;
    float ShadowSplitDepths[4];
    float ShadowFar;
    float ShadowNear;
    float ShadowFilterSize = 0.5f;
    u8 ShadowFilterKind = 8;
    u8 ShadowDistanceMaps = 0;
    u8 FrameStarted = 0;
    Timer DeviceClock;
    float DeviceTime = 0.0f;
    u32 DrawCallCount = 0;
    u32 TriangleCount = 0;
    u32 VertexCount = 0;
    u32 LastDrawCallCount = 0;
    u32 LastTriangleCount = 0;
    u32 LastVertexCount = 0;
    u32 ShadersCompiled = 0;
    u32 LastShadersCompiled = 0;
    u32 ProgramsLinked = 0;
    u32 LastProgramsLinked = 0;
    float ShaderCompileTime = 0.0f;
    float LastShaderCompileTime = 0.0f;
    float ProgramLinkTime = 0.0f;
    float LastProgramLinkTime = 0.0f;
    u8 DumpShaderSources = 0;
    // Capability flags A-L the script capability codes combine, as the
    // GLES2 driver leaves them; the device kind they test beside them.
    u8 GpuFlags[12] = {1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0};
    u8 DeviceKind = 0;
    // Every live GL object of each kind (GFXDeviceGLES2's resource calls).
    Array<u32> ActiveVertexBuffers;
    Array<u32> ActiveIndexBuffers;
    Array<u32> ActiveRenderBuffers;
    Array<u32> ActiveTextures;
    // Framebuffers by GL name: texture targets and effect targets.
    SortedHashTable<u32, FramebufferRecord> TextureFramebuffers;
    SortedHashTable<u32, FramebufferRecord> EffectFramebuffers;
    BoundFramebuffer BoundTextureTarget = {};
    BoundFramebuffer BoundEffectTarget = {};
    // Mesh instance settings: per-instance colours swapped to blue first,
    // light-map coordinates taken, texture-coordinates-first layouts
    // preferred, combined vertex buffers built at load.
    u8 BlueFirstVertexColors = 0;
    u8 TakesLightmapUVs = 1;
    u8 PrefersTexCoordFirstLayouts = 0;
    u8 PrebuildInstanceVertexBuffers = 0;
    // Lights, projectors and per-draw overrides (GFXDevice_Lights.cpp).
    Array<const GFXLightRecord*, kMemoryTagMisc> LightSets[2][kLightListCount];
    Array<const GFXLightRecord*, kMemoryTagMisc> LightLists[kLightListCount];
    Array<GFXProjectorItem, kMemoryTagMisc> DeferredItems;
    GFXProgramBinder* ProgramBinder = nullptr;
    GFXMaterial* BoundMaterial = nullptr;
    GFXMaterial* ProjectorMaterial = nullptr;
    GFXTexture* ProjectorFalloffTexture = nullptr;
    GFXTexture* ProjectorFalloffTexture2 = nullptr;
    u32 EmissiveOverride = 0;
    u32 AmbientOverride = 0;
    u32 DiffuseOverride = 0;
    u32 SpecularOverride = 0;
    float SpecularFactors[2] = {};
    Resource* LayerTextures[4] = {};
    u8 LayerTextureFlags[4] = {};
    GFXTexCoordModifier TexCoordModifiers[4] = {{0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}};
    float OpacityOverrideValue = 0.0f;
    float OpacityOverrideAmount = 0.0f;
    u32 FogColor = 0;
    u8 OutlineDraw = 0;
    u8 ReverseCulling = 0;
    u8 AdditivePass = 0;
    u8 PerPixelLightingAllowed = 0;
    u8 ProjectorsEnabled = 0;

private:
    void FillAmbientOcclusionKernel();
    String MakeProgramList(bool failed) const;

    FrameHook mFrameHook = nullptr;
    void* mFrameHookUser = nullptr;
    bool mMultitexture = true;
    bool mFragmentPrograms = true;
};

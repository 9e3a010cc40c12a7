#pragma once

// MOVMovie: the movie resource (type 16). An Ogg file with one Theora video
// stream and at most one Vorbis audio stream, decoded in software on the
// movie player thread into a CPU pixel block that the rendering thread
// uploads to the movie's texture; the sound goes to the sound device as
// 16-bit samples.
//
//  [SECTION] Flags and playback control
//  [SECTION] Opening and closing          MOVMovie.cpp
//  [SECTION] Decoding (player thread)     MOVMovie.cpp
//  [SECTION] Colour conversion            MOVMovie.cpp
//
// Locks: the decoder mutex, then the player's list mutex (Rewind); the
// player thread only try-locks the decoder under its list mutex. The audio
// mutex is taken last.

#include <atomic>

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

class GFXTexture;

// Channel orders of the frame pixels.
enum class MOVPixelLayout : u8 { kRGB, kBGR, kRGBA, kBGRA, kARGB, kABGR };

// One decoded 4:2:0 picture: a luma plane and two half-size chroma planes.
struct MOVPicture {
    const u8* y = nullptr;
    const u8* u = nullptr;
    const u8* v = nullptr;
    i32 yStride = 0;
    i32 uvStride = 0;
    u32 width = 0;   // luma columns available
    u32 height = 0;  // luma rows converted
};

class MOVMovie : public Resource {
public:
    static constexpr i32 kType = 16;

    // [SECTION] Flags and playback control
    static constexpr u32 kFlagPaused = 0x1;
    static constexpr u32 kFlagRewind = 0x2;
    static constexpr u32 kFlagBuffering = 0x4;
    static constexpr u32 kFlagSourceUnavailable = 0x10;
    static constexpr u32 kFlagKeyed = 0x20;
    static constexpr u32 kFlagNotStarted = 0x40;

    // Largest frame edge accepted from a file.
    static constexpr u32 kMaxFrameEdge = 4096;
    // Most bytes handed to the Ogg layer per read.
    static constexpr u32 kReadChunk = 16384;
    static constexpr u32 kMaxAudioChannels = 8;
    static constexpr i32 kMaxAudioRate = 192000;

    MOVMovie();
    ~MOVMovie() override;

    // Factory entry of the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override;
    bool Save() override { return true; }

    // Opens an outside file ("file://" or relative to the client data
    // folder) and builds the texture; false with a warning when it cannot.
    bool OpenFromPath(const String& path);

    // Clears paused and not started; true.
    virtual bool Play();
    // Pauses where it stands.
    virtual void Pause();
    // Pauses and asks for a rewind at the next frame request.
    virtual void Stop();
    // Played fraction in [0, 1]: 1 once the data has ended.
    virtual float GetPlaybackProgress() const;
    // Loaded fraction of the movie's source in [0, 1].
    virtual float GetBufferingProgress() const;
    // Time of the frame shown, in seconds.
    virtual float GetPlaybackCursor() const;
    // Colour key R << 24 | G << 16 | B << 8 | tolerance.
    virtual void SetTransparentColor(u32 key);
    // No colour key: every pixel opaque again from the next upload.
    virtual void ClearTransparency();
    // Rendering thread: rewinds or starts as asked, uploads the converted
    // frame when due and answers the texture (null when there is none).
    virtual GFXTexture* GetFrameTexture();
    // Encoded frame size in pixels (its texture may be larger); 0 until
    // the decoder knows it.
    virtual u16 GetFrameWidth() const { return mSourceWidth; }
    virtual u16 GetFrameHeight() const { return mSourceHeight; }

    // Decoded sound for the sound device, read between LockAudio and
    // UnlockAudio: 16-bit samples, channels interleaved.
    virtual bool HasVorbisStream() const { return mSourceKind == 1 && mVorbisHeaders != 0; }
    virtual bool IsAudioReady() const { return mAudioReady == 1; }
    virtual void LockAudio() { mAudioMutex.Lock(); }
    virtual void UnlockAudio() { mAudioMutex.Unlock(); }
    // The samples waiting and their count (all channels); null for none.
    virtual const i16* GetAudioSamples(u32* count) const;
    virtual u32 GetAudioChannelCount() const;
    virtual u32 GetAudioSampleRate() const;
    // Drops the samples taken.
    virtual void ClearAudio();

    u32 GetMovieFlags() const { return mMovieFlags; }
    bool IsPaused() const { return (mMovieFlags & kFlagPaused) != 0; }
    bool IsRewindRequested() const { return (mMovieFlags & kFlagRewind) != 0; }
    bool HasTransparentColor() const { return (mMovieFlags & kFlagKeyed) != 0; }
    u32 GetTransparentColor() const { return mColorKey; }
    void SetFrameSize(u16 width, u16 height) {
        mSourceWidth = width;
        mSourceHeight = height;
    }
    u16 GetTextureWidth() const { return mTextureWidth; }
    u16 GetTextureHeight() const { return mTextureHeight; }
    float GetFramesPerSecond() const { return mFps; }
    double GetClock() const { return mClock; }
    // The CPU copy of the frame (texture width x height x 4 bytes, bottom
    // row first); null before the texture exists.
    const u8* GetPixels() const { return mPixels; }
    u32 GetUploadCount() const { return mUploadCount; }

    // [SECTION] Decoding (player thread)
    bool Open(const String* path);
    void Close();
    bool CreateTexture();
    void ClearFrame();
    void Rewind();
    void Tick(float dt);
    bool DecodeVideo();
    bool DecodeAudio();
    void ConvertFrame();
    bool TryLockDecoder() { return mDecoderMutex.TryLock(); }
    void UnlockDecoder() { mDecoderMutex.Unlock(); }

    // [SECTION] Colour conversion
    // Converts a picture into rows of rowBytes, the last source row first,
    // writing R, G and B at the layout's positions (alpha untouched);
    // false for an empty picture.
    static bool ConvertPicture(const MOVPicture& picture, u8* pixels, u32 rowBytes, MOVPixelLayout layout);
    // Alpha 0 where R, G and B lie within the key's tolerance, else 255;
    // nothing for 3-byte layouts.
    static void ApplyColorKey(u8* pixels, u32 rowBytes, u32 width, u32 height, MOVPixelLayout layout, u32 key);
    // Alpha 255 everywhere; nothing for 3-byte layouts.
    static void MakeOpaque(u8* pixels, u32 byteCount, MOVPixelLayout layout);
    // A float sample as a 16-bit one.
    static i16 SampleToInt16(float x);

protected:
    void SetMovieFlags(u32 bits) { mMovieFlags |= bits; }
    void ClearMovieFlags(u32 bits) { mMovieFlags &= ~bits; }

private:
    struct Decoder;

    // Feeds the decoder's packet to Theora, noting a decoded frame.
    static void DecodeTheoraPacket(Decoder& d);

    void TearDown();
    bool IsReceiving() const;
    u32 HeldLength() const;
    // Hands the next chunk of source to the Ogg layer; the bytes handed.
    u32 ReadChunk();
    void QueueBufferedPages();
    // A stream has no packet: reads on or ends; true when read on.
    bool HandleNoPacket(bool audio, bool* audioResult);
    void DropConsumedBytes();
    bool ConvertYUV();
    void Upload();
    bool AppendSamples(float** pcm, i32 samples, i32 channels);
    bool OpenSource(const String* path);
    void RegisterWithServices();
    void UnregisterFromServices();

    // Shared with the player thread (and the sound device for the audio).
    std::atomic<u32> mMovieFlags{kFlagPaused | kFlagNotStarted};
    std::atomic<double> mClock{0.0};
    std::atomic<float> mFps{0.0f};
    float mFrameDuration = 0.0f;
    double mLastUploadClock = 0.0;
    float mAudioLead = 0.0f;
    u32 mDropCounter = 0;
    u16 mSourceWidth = 0;
    u16 mSourceHeight = 0;
    u16 mTextureWidth = 0;
    u16 mTextureHeight = 0;
    GFXTexture* mFrameTexture = nullptr;
    u8* mPixels = nullptr;  // payload of a block with its size in the header
    u32 mPixelBytes = 0;
    MOVPixelLayout mLayout = MOVPixelLayout::kRGBA;
    u8 mFrameReady = 0;
    std::atomic<u8> mUploadPending{0};
    std::atomic<u32> mColorKey{0};
    i32 mSourceKind = 0;
    i16* mPcm = nullptr;
    std::atomic<u32> mPcmCount{0};
    u32 mPcmCapacity = 0;
    Mutex mAudioMutex;
    Mutex mDecoderMutex;
    Decoder* mDecoder = nullptr;
    i32 mTheoraHeaders = 0;
    i32 mVorbisHeaders = 0;
    i32 mHeadersDone = 0;
    String mSourcePath;
    File mSource;
    u32 mReadOffset = 0;
    i32 mVideoReady = 0;
    i64 mFrameGranule = 0;
    std::atomic<double> mFrameTime{0.0};
    std::atomic<u32> mBytesDecoded{0};
    i32 mPpLevelMax = 0;
    i32 mPpLevel = 0;
    i32 mPpIncrement = 0;
    std::atomic<u32> mAudioReady{0};
    double mAudioTime = 0.0;
    std::atomic<u32> mUploadCount{0};
    u8 mRegistered = 0;
};

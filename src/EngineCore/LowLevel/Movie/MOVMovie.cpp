/*
 * Plays an Ogg movie with a Theora picture and optional Vorbis sound into a texture. Open parses
 * the stream headers from the source's memory buffer. Tick then advances the clock and decodes
 * packets into packed pixels and 16-bit samples, and GetFrameTexture uploads the finished pixels.
 * GetFrameTexture also carries out delayed work: the rewind Stop asks for, the automatic start,
 * and another Open when the source had too few bytes. mDecoderMutex keeps that work apart from
 * Tick, mAudioMutex covers changes to the sample buffer, and mUploadPending hands the pixels from
 * the decoding side to the uploading side.
 */
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <unistd.h>
#include <vorbis/codec.h>

#include <cmath>
#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Movie/MOVGraphicsLink.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"

//  [SECTION] helpers
//  [SECTION] life cycle
//  [SECTION] playback control
//  [SECTION] opening and closing
//  [SECTION] texture
//  [SECTION] decoding
//  [SECTION] colour conversion
//  [SECTION] audio and progress

namespace {

constexpr u32 kLogMovie = 3;

// The smallest power of two not below n (1 for 0 and 1).
u32 PowerOfTwoAtLeast(u32 n) {
    // Doubles from 1, so 640 gives 1024, 480 gives 512 and 512 stays 512.
    u32 edge = 1;
    while (edge < n) {
        edge <<= 1;
    }
    return edge;
}

// The pointer is kept, not a copy of the struct, so the link must live as long as it is installed.
const MOVGraphicsLink* sGraphicsLink = nullptr;

// The largest texture edge a movie may have.
u32 TextureEdgeLimit() {
    // A missing link, a missing callback or an answer of 0 leaves kMaxFrameEdge as the limit. The
    // device can lower that limit but not raise it.
    const u32 caps =
        sGraphicsLink != nullptr && sGraphicsLink->maxTextureSize != nullptr ? sGraphicsLink->maxTextureSize() : 0;
    return caps > 0 && caps < MOVMovie::kMaxFrameEdge ? caps : MOVMovie::kMaxFrameEdge;
}

// Accepts null, so callers pass mFrameTexture without a test. The link must still be installed for
// the texture to be given back.
void ReleaseTexture(GFXTexture* texture) {
    if (texture != nullptr && sGraphicsLink != nullptr && sGraphicsLink->releaseTexture != nullptr) {
        sGraphicsLink->releaseTexture(texture);
    }
}

// Null while there is no kernel, so each caller tests the result before using it.
MOVPlayer* Player() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel != nullptr ? kernel->GetMoviePlayer() : nullptr;
}

i32 Clamp255(i32 value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Byte offset of each channel inside one pixel, and the pixel's size. Loops add bytes to step to
// the next pixel.
struct Channels {
    i32 r;
    i32 g;
    i32 b;
    i32 a;  // -1 without alpha
    u32 bytes;
};

Channels ChannelsOf(MOVPixelLayout layout) {
    switch (layout) {
        case MOVPixelLayout::kRGB:
            return {0, 1, 2, -1, 3};
        case MOVPixelLayout::kBGR:
            return {2, 1, 0, -1, 3};
        case MOVPixelLayout::kRGBA:
            return {0, 1, 2, 3, 4};
        case MOVPixelLayout::kBGRA:
            // Read as: red at byte 2, green at 1, blue at 0, alpha at 3, four bytes a pixel.
            return {2, 1, 0, 3, 4};
        case MOVPixelLayout::kARGB:
            return {1, 2, 3, 0, 4};
        case MOVPixelLayout::kABGR:
            return {3, 2, 1, 0, 4};
    }
    // A value outside the enum is treated as RGBA.
    return {0, 1, 2, 3, 4};
}

}  // namespace

void MOVSetGraphicsLink(const MOVGraphicsLink* link) {
    sGraphicsLink = link;
}

const MOVGraphicsLink* MOVGetGraphicsLink() {
    return sGraphicsLink;
}

// The libogg, libtheora and libvorbis state, with what has been set up.
struct MOVMovie::Decoder {
    ogg_sync_state sync;
    ogg_page page;
    ogg_packet packet;
    // The two stream states hold library memory only while mTheoraHeaders or mVorbisHeaders is
    // non-zero; Close uses those counts to decide whether to clear them.
    ogg_stream_state theoraStream;
    ogg_stream_state vorbisStream;
    theora_info theoraInfo;
    theora_comment theoraComment;
    theora_state theora;
    vorbis_info vorbisInfo;
    vorbis_comment vorbisComment;
    vorbis_dsp_state vorbisDsp;
    vorbis_block vorbisBlock;
    // These are plain C structures without destructors, so the flags tell Close which of them were
    // initialised and must be cleared.
    bool syncReady = false;
    bool infoReady = false;  // the four info and comment structures
    bool theoraDecoding = false;
    // A frame was decoded since the decoder was made: before that the
    // decoder's picture is uninitialised memory.
    bool theoraFrame = false;
    bool vorbisDecoding = false;
};

// [SECTION] life cycle

MOVMovie::MOVMovie() : Resource(kType) {
    mAudioMutex.Init();
    mDecoderMutex.Init();
}

// The mutexes go last because TearDown calls Close, which locks mAudioMutex.
MOVMovie::~MOVMovie() {
    TearDown();
    mAudioMutex.Destroy();
    mDecoderMutex.Destroy();
}

Resource* MOVMovie::Create() {
    MOVMovie* created = MEM_NEW(kMemoryTagMovies, MOVMovie);
    if (created == nullptr) {
        Log::Error(0, "Not enough memory to allocate movie");
    }
    return created;
}

// Releases everything the movie owns and can be called again, since each pointer is nulled. The
// movie leaves the player's lists first, before its buffers go. The playback flags, clock and
// frame size stay as they are; Reload resets those.
void MOVMovie::TearDown() {
    UnregisterFromServices();
    Close();
    // Close leaves the source open while kFlagSourceUnavailable is set, so it is closed here for
    // that case.
    if (mSource.IsOpen()) {
        mSource.Close();
    }
    if (mPixels != nullptr) {
        Memory::FreeWithHeader(mPixels, mPixelBytes);
        mPixels = nullptr;
        mPixelBytes = 0;
    }
    ReleaseTexture(mFrameTexture);
    mFrameTexture = nullptr;
    if (mPcm != nullptr) {
        // The capacity counts samples while the allocator wants bytes, hence the factor.
        Memory::Free(mPcm, mPcmCapacity * static_cast<u32>(sizeof(i16)));
        mPcm = nullptr;
        mPcmCapacity = 0;
        mPcmCount = 0;
    }
    // Deleted after Close, which needs the structure to clear the library state inside it.
    if (mDecoder != nullptr) {
        MEM_DELETE(mDecoder);
        mDecoder = nullptr;
    }
    mSourcePath.Clear();
}

// Without a player mRegistered stays 0, and UnregisterFromServices then has nothing to undo.
void MOVMovie::RegisterWithServices() {
    if (MOVPlayer* player = Player()) {
        player->AddMovie(this);
        player->AddSoundMovie(this);
        mRegistered = 1;
    }
}

void MOVMovie::UnregisterFromServices() {
    if (mRegistered == 0) {
        return;
    }
    if (MOVPlayer* player = Player()) {
        player->RemoveSoundMovie(this);
        player->RemoveMovie(this);
    }
    mRegistered = 0;
}

// Open also returns true when the bytes have not arrived yet. The frame size is then still 0,
// CreateTexture succeeds without making anything, and GetFrameTexture finishes the work later.
bool MOVMovie::Load() {
    mSourceKind = 1;
    if (!Open(nullptr)) {
        mSourceKind = 0;
        Log::WarningF(kLogMovie, "Error while opening movie '%s'", GetName().GetText());
        return false;
    }
    return CreateTexture();
}

// TearDown has cleared mSourcePath, so Load opens the resource's own file even if the movie was
// first opened from a path. The frame size must return to 0, because CreateTexture reads 0 as not
// known yet.
bool MOVMovie::Reload() {
    TearDown();
    // Plain assignment also drops a pending rewind, buffering, the colour key and the
    // source-unavailable state. The movie then waits for the first GetFrameTexture to start it.
    mMovieFlags = kFlagPaused | kFlagNotStarted;
    mFrameReady = 0;
    mUploadPending = 0;
    mClock = 0.0;
    mFps = 0.0f;
    mFrameDuration = 0.0f;
    mSourceWidth = 0;
    mSourceHeight = 0;
    return Load();
}

bool MOVMovie::OpenFromPath(const String& path) {
    const u32 length = path.GetTextLength();
    const char* text = path.GetText();
    // The dot must be fourth from the end: "a.ogg" passes, while "ogg" and "movie.webm" are
    // refused without a warning.
    if (length < 4 || text[length - 4] != '.') {
        return false;
    }
    String local;
    static const char kFileScheme[] = "file://";
    if (std::strncmp(text, kFileScheme, sizeof(kFileScheme) - 1) == 0) {
        local.Set(String(text + sizeof(kFileScheme) - 1));
    } else {
        const Kernel* kernel = Kernel::GetInstance();
        if (kernel != nullptr && !kernel->GetRootFolder().IsEmpty()) {
            local.InitConcat(kernel->GetRootFolder(), path);
        } else {
            local.Set(path);
        }
    }
    char extension[4];
    for (u32 i = 0; i < 3; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[length - 3 + i]);
        // Lower-casing the letters lets "OGG" and "Ogg" through the comparison.
        extension[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    extension[3] = '\0';
    if (std::strcmp(extension, "ogg") != 0) {
        Log::WarningF(kLogMovie, "Error while opening movie '%s' : unsupported file extension.", text);
        return false;
    }
    mSourceKind = 1;
    // Kept in the movie because Rewind and the retry in GetFrameTexture open the source from it
    // again. An empty mSourcePath makes them use the resource's own file.
    mSourcePath.Set(local);
    if (!Open(&mSourcePath)) {
        mSourceKind = 0;
        Log::WarningF(kLogMovie, "Error while opening movie '%s'", text);
        return false;
    }
    return CreateTexture();
}

// [SECTION] playback control

bool MOVMovie::Play() {
    // kFlagRewind is left alone, so Stop followed by Play still starts from the beginning.
    mMovieFlags &= ~(kFlagPaused | kFlagNotStarted);
    return true;
}

// Clearing kFlagNotStarted matters: otherwise the next GetFrameTexture would take the movie for a
// fresh one and start it.
void MOVMovie::Pause() {
    mMovieFlags |= kFlagPaused;
    mMovieFlags &= ~kFlagNotStarted;
}

// Only requests the rewind, which GetFrameTexture performs. Until then Tick does not advance the
// clock.
void MOVMovie::Stop() {
    mMovieFlags |= kFlagPaused | kFlagRewind;
    mMovieFlags &= ~kFlagNotStarted;
}

// The key holds red, green and blue from the top byte down and the tolerance in the lowest byte.
// It takes effect with the next converted frame.
void MOVMovie::SetTransparentColor(u32 key) {
    mColorKey = key;
    mMovieFlags |= kFlagKeyed;
}

void MOVMovie::ClearTransparency() {
    mMovieFlags &= ~kFlagKeyed;
    // The player thread writes the pixels while no upload is pending.
    LockGuard guard(mDecoderMutex);
    // Changes the pixels in memory; the texture shows it after the next upload.
    if (mPixels != nullptr) {
        MakeOpaque(mPixels, mPixelBytes, mLayout);
    }
}

// [SECTION] opening and closing

bool MOVMovie::IsReceiving() const {
    // Once the offset has reached the size the source counts as complete, even if the flag is
    // still set.
    return (mSource.GetStreamFlags() & File::kStreamMoreToCome) != 0 && mSource.GetOffset() < mSource.GetSize();
}

// Bytes now in the memory buffer, not the size of the file. mReadOffset is a position in this
// buffer, and both shrink when read bytes are removed from the front.
u32 MOVMovie::HeldLength() const {
    return mSource.GetBuffer().GetSize();
}

// A source that is already open is kept as it is, so a retry carries on with the bytes that have
// arrived meanwhile.
bool MOVMovie::OpenSource(const String* path) {
    if (mSource.IsOpen()) {
        return true;
    }
    if (path != nullptr) {
        return mSource.OpenForRead(path->GetText(), 1, nullptr, 0, 0, 0);
    }
    return OpenFile(mSource, true, nullptr, false);
}

// Moves the next piece of the source into the Ogg sync layer and returns its length. 0 means that
// all held bytes were read or that libogg gave no buffer. With 5000 bytes held and mReadOffset at
// 4900, at most 100 are copied.
u32 MOVMovie::ReadChunk() {
    // Held over the length test and the copy, so both see the same buffer contents.
    mSource.Lock(true);
    const u32 held = HeldLength();
    u32 count = held > mReadOffset ? held - mReadOffset : 0;
    if (count > kReadChunk) {
        count = kReadChunk;
    }
    if (count > 0) {
        char* into = ogg_sync_buffer(&mDecoder->sync, static_cast<long>(count));
        if (into == nullptr) {
            count = 0;
        } else {
            std::memcpy(into, mSource.GetBuffer().GetData() + mReadOffset, count);
            ogg_sync_wrote(&mDecoder->sync, static_cast<long>(count));
            mReadOffset += count;
        }
    }
    mSource.Lock(false);
    return count;
}

// Each page is offered to both streams. libogg refuses a page whose serial number is not the
// stream's own, so it lands only where it belongs.
void MOVMovie::QueueBufferedPages() {
    Decoder& d = *mDecoder;
    while (ogg_sync_pageout(&d.sync, &d.page) > 0) {
        if (mTheoraHeaders != 0) {
            ogg_stream_pagein(&d.theoraStream, &d.page);
        }
        if (mVorbisHeaders != 0) {
            ogg_stream_pagein(&d.vorbisStream, &d.page);
        }
    }
}

// True means playing or waiting: when too few bytes are there, the result is true with
// kFlagSourceUnavailable set, so callers that need a running decoder must test the flag too. The
// header counts must be 0 on entry, as they are in a new movie or after Close.
bool MOVMovie::Open(const String* path) {
    mReadOffset = 0;
    if (mDecoder == nullptr) {
        mDecoder = MEM_NEW(kMemoryTagMovies, Decoder);
        if (mDecoder == nullptr) {
            Log::Error(0, "Not enough memory to allocate movie");
            return false;
        }
    }
    if (!OpenSource(path)) {
        return false;
    }
    if (HeldLength() == 0) {
        // Nothing yet: retried at the next frame request while bytes may
        // still come; an empty complete file is no movie.
        if (!IsReceiving() && (mSource.GetStreamFlags() & File::kStreamMoreToCome) == 0) {
            mSource.Close();
            return false;
        }
        mMovieFlags |= kFlagSourceUnavailable;
        return true;
    }
    // Cleared before parsing starts; the failure path below sets it again if the headers are still
    // incomplete.
    mMovieFlags &= ~kFlagSourceUnavailable;
    Decoder& d = *mDecoder;
    ogg_sync_init(&d.sync);
    d.syncReady = true;
    vorbis_info_init(&d.vorbisInfo);
    vorbis_comment_init(&d.vorbisComment);
    theora_comment_init(&d.theoraComment);
    theora_info_init(&d.theoraInfo);
    d.infoReady = true;

    bool failed = false;
    // Beginning-of-stream pages: find the Theora and Vorbis streams.
    while (mHeadersDone == 0 && !failed) {
        if (ReadChunk() == 0) {
            break;
        }
        while (mHeadersDone == 0 && ogg_sync_pageout(&d.sync, &d.page) > 0) {
            // Ogg places the first pages of all streams before any other page, so the first page
            // without that mark ends the search. It already carries stream data and must be queued
            // here or it would be lost.
            if (ogg_page_bos(&d.page) == 0) {
                if (mTheoraHeaders != 0) {
                    ogg_stream_pagein(&d.theoraStream, &d.page);
                }
                if (mVorbisHeaders != 0) {
                    ogg_stream_pagein(&d.vorbisStream, &d.page);
                }
                mHeadersDone = 1;
                break;
            }
            // A trial stream is made for each first page, because the codec is known only after
            // its first packet has been tried.
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&d.page));
            ogg_stream_pagein(&test, &d.page);
            if (ogg_stream_packetout(&test, &d.packet) != 1) {
                ogg_stream_clear(&test);
                continue;
            }
            // Counts packet bytes, without the container's own overhead. GetPlaybackProgress and
            // HandleNoPacket build on this total.
            mBytesDecoded += static_cast<u32>(d.packet.bytes);
            if (mTheoraHeaders == 0 && theora_decode_header(&d.theoraInfo, &d.theoraComment, &d.packet) >= 0) {
                // The copy takes over the trial stream's library memory, so the trial is not
                // cleared on this path. Clearing it would free what theoraStream now uses.
                std::memcpy(&d.theoraStream, &test, sizeof(test));
                mTheoraHeaders = 1;
            } else if (mVorbisHeaders == 0 &&
                       vorbis_synthesis_headerin(&d.vorbisInfo, &d.vorbisComment, &d.packet) >= 0) {
                std::memcpy(&d.vorbisStream, &test, sizeof(test));
                mVorbisHeaders = 1;
            } else {
                // Reached for other codecs and for further streams of a kind already found; the
                // first of each kind is used.
                ogg_stream_clear(&test);
            }
        }
    }
    // The remaining header packets of each stream.
    while (!failed && ((mTheoraHeaders != 0 && mTheoraHeaders < 3) || (mVorbisHeaders != 0 && mVorbisHeaders < 3))) {
        // Both codecs have three header packets, and the count says how many are done. Queued
        // packets are used first, then pages in the sync layer, then new bytes from the source. A
        // movie without sound keeps mVorbisHeaders at 0 and is not held up by it.
        while (!failed && mTheoraHeaders != 0 && mTheoraHeaders < 3) {
            const int got = ogg_stream_packetout(&d.theoraStream, &d.packet);
            // 0 means the packet needs another page; a negative result means a gap in the data,
            // which is a failure this early.
            if (got == 0) {
                break;
            }
            if (got < 0 || theora_decode_header(&d.theoraInfo, &d.theoraComment, &d.packet) != 0) {
                failed = true;
                break;
            }
            mBytesDecoded += static_cast<u32>(d.packet.bytes);
            ++mTheoraHeaders;
        }
        while (!failed && mVorbisHeaders != 0 && mVorbisHeaders < 3) {
            const int got = ogg_stream_packetout(&d.vorbisStream, &d.packet);
            if (got == 0) {
                break;
            }
            if (got < 0 || vorbis_synthesis_headerin(&d.vorbisInfo, &d.vorbisComment, &d.packet) != 0) {
                failed = true;
                break;
            }
            mBytesDecoded += static_cast<u32>(d.packet.bytes);
            ++mVorbisHeaders;
        }
        // Stops as soon as the headers are complete, leaving the pages that follow for
        // QueueBufferedPages.
        if (failed || !((mTheoraHeaders != 0 && mTheoraHeaders < 3) || (mVorbisHeaders != 0 && mVorbisHeaders < 3))) {
            break;
        }
        if (ogg_sync_pageout(&d.sync, &d.page) > 0) {
            if (mTheoraHeaders != 0) {
                ogg_stream_pagein(&d.theoraStream, &d.page);
            }
            if (mVorbisHeaders != 0) {
                ogg_stream_pagein(&d.vorbisStream, &d.page);
            }
        } else if (ReadChunk() == 0) {
            // The bytes ended inside the headers. Whether that is final or just too early is
            // decided below.
            failed = true;
        }
    }
    // Sound alone is not accepted as a movie.
    if (!failed && mTheoraHeaders == 0) {
        failed = true;
    }
    if (!failed) {
        const theora_info& info = d.theoraInfo;
        // The rounded edge is compared, because that is the size the texture will have. With a
        // limit of 1024, a width of 1000 passes and 1040 fails, as it needs 2048.
        const u32 limit = TextureEdgeLimit();
        if (info.width == 0 || info.height == 0 || PowerOfTwoAtLeast(info.width) > limit ||
            PowerOfTwoAtLeast(info.height) > limit) {
            Log::WarningF(kLogMovie, "Movie frame size %ux%u is not supported", info.width, info.height);
            failed = true;
        } else if (info.pixelformat != OC_PF_420) {
            // ConvertPicture takes one colour sample for each block of 2x2 pixels, which holds for
            // 4:2:0 alone.
            Log::Warning(kLogMovie, "Movie pixel format is not 4:2:0");
            failed = true;
        } else if (info.fps_numerator == 0 || info.fps_denominator == 0) {
            // Both numbers are divisors later, here for the frame rate and its inverse and in
            // DecodeVideo.
            Log::Warning(kLogMovie, "Movie frame rate is not set");
            failed = true;
        }
    }
    if (!failed && mVorbisHeaders != 0 &&
        (d.vorbisInfo.channels < 1 || d.vorbisInfo.channels > static_cast<int>(kMaxAudioChannels) ||
         d.vorbisInfo.rate < 1 || d.vorbisInfo.rate > kMaxAudioRate)) {
        Log::WarningF(kLogMovie, "Movie sound with %d channels at %ld Hz is dropped", d.vorbisInfo.channels,
                      d.vorbisInfo.rate);
        // The picture still plays. The stream is cleared at once, and the count of 0 keeps Close
        // from clearing it a second time and DecodeAudio from using it.
        ogg_stream_clear(&d.vorbisStream);
        mVorbisHeaders = 0;
    }
    if (failed) {
        if (IsReceiving()) {
            // Set before Close, which would otherwise close the source and lose the bytes received
            // so far. Open removes nothing from the buffer, so the next attempt parses it again
            // from the start.
            mMovieFlags |= kFlagSourceUnavailable;
            Close();
            return true;
        }
        Close();
        if (mSource.IsOpen()) {
            mSource.Close();
        }
        return false;
    }
    theora_decode_init(&d.theora, &d.theoraInfo);
    d.theoraDecoding = true;
    d.theoraFrame = false;
    int ppMax = 0;
    theora_control(&d.theora, TH_DECCTL_GET_PPLEVEL_MAX, &ppMax, sizeof(ppMax));
    mPpLevelMax = ppMax;
    // Post-processing starts at the decoder's best level; DecodeVideo lowers it when frames come
    // late and raises it when there is time to spare.
    mPpLevel = ppMax;
    theora_control(&d.theora, TH_DECCTL_SET_PPLEVEL, &mPpLevel, sizeof(mPpLevel));
    mPpIncrement = 0;
    if (mVorbisHeaders != 0) {
        vorbis_synthesis_init(&d.vorbisDsp, &d.vorbisInfo);
        vorbis_block_init(&d.vorbisDsp, &d.vorbisBlock);
        d.vorbisDecoding = true;
        // Room for one second of sound: 2 channels at 44100 Hz make 88200 samples, or 176400
        // bytes. A failed allocation is not an error here, because AppendSamples tries to grow the
        // buffer again.
        const u32 wanted = static_cast<u32>(d.vorbisInfo.channels) * static_cast<u32>(d.vorbisInfo.rate);
        LockGuard guard(mAudioMutex);
        if (mPcmCapacity < mPcmCount + wanted) {
            const u32 capacity = mPcmCount + wanted;
            void* grown = mPcm != nullptr ? Memory::Realloc(mPcm, mPcmCapacity * static_cast<u32>(sizeof(i16)),
                                                            capacity * static_cast<u32>(sizeof(i16)), kMemoryTagMovies,
                                                            __FILE__, __LINE__)
                                          : MEM_ALLOC(capacity * static_cast<u32>(sizeof(i16)), kMemoryTagMovies);
            if (grown != nullptr) {
                mPcm = static_cast<i16*>(grown);
                mPcmCapacity = capacity;
            }
        }
    }
    // Pages read along with the headers already hold pictures and sound, so they are queued for
    // the first Tick.
    QueueBufferedPages();
    mFps = static_cast<float>(static_cast<double>(d.theoraInfo.fps_numerator) /
                              static_cast<double>(d.theoraInfo.fps_denominator));
    mSourceWidth = static_cast<u16>(d.theoraInfo.width);
    mSourceHeight = static_cast<u16>(d.theoraInfo.height);
    // 30000 / 1001 gives about 29.97 frames a second and a duration of about 0.0334 s.
    mFrameDuration = std::fabs(mFps) < 1e-6f ? 0.0f : 1.0f / mFps;
    mAudioLead = mFrameDuration;
    return true;
}

// Ends decoding but keeps the pixels, the texture and the sample storage for another Open. Of the
// two mutexes it takes just the audio one; Rewind and the retry in GetFrameTexture already hold
// mDecoderMutex when they get here.
void MOVMovie::Close() {
    {
        LockGuard guard(mAudioMutex);
        mPcmCount = 0;
    }
    if (mDecoder != nullptr) {
        Decoder& d = *mDecoder;
        if (mVorbisHeaders != 0) {
            ogg_stream_clear(&d.vorbisStream);
        }
        if (d.vorbisDecoding) {
            // The block goes before the decoder state it belongs to, and the info structures go
            // last because the decoder states refer to them.
            vorbis_block_clear(&d.vorbisBlock);
            vorbis_dsp_clear(&d.vorbisDsp);
            d.vorbisDecoding = false;
        }
        if (mTheoraHeaders != 0) {
            ogg_stream_clear(&d.theoraStream);
        }
        if (d.theoraDecoding) {
            theora_clear(&d.theora);
            d.theoraDecoding = false;
            d.theoraFrame = false;
        }
        if (d.infoReady) {
            vorbis_comment_clear(&d.vorbisComment);
            vorbis_info_clear(&d.vorbisInfo);
            theora_comment_clear(&d.theoraComment);
            theora_info_clear(&d.theoraInfo);
            d.infoReady = false;
        }
        if (d.syncReady) {
            ogg_sync_clear(&d.sync);
            d.syncReady = false;
        }
    }
    mVorbisHeaders = 0;
    mAudioReady = 0;
    mAudioTime = 0.0;
    mTheoraHeaders = 0;
    mBytesDecoded = 0;
    mFrameGranule = 0;
    mVideoReady = 0;
    mFrameTime = 0.0;
    // While the source is unavailable it stays open to collect more bytes.
    if ((mMovieFlags & kFlagSourceUnavailable) == 0 && mSource.IsOpen()) {
        mSource.Close();
    }
    mHeadersDone = 0;
    mFps = 0.0f;
    mReadOffset = 0;
}

// [SECTION] texture

bool MOVMovie::CreateTexture() {
    // No size yet means the headers have not been read. That is a success, and GetFrameTexture
    // calls again once they have.
    if (mSourceWidth == 0 || mSourceHeight == 0) {
        return true;
    }
    const u32 width = PowerOfTwoAtLeast(mSourceWidth);
    const u32 height = PowerOfTwoAtLeast(mSourceHeight);
    ReleaseTexture(mFrameTexture);
    mFrameTexture = nullptr;
    if (sGraphicsLink == nullptr || sGraphicsLink->createTexture == nullptr) {
        return false;
    }
    mLayout = MOVPixelLayout::kRGBA;
    // A 640x480 movie gets 1024 x 512 x 4 = 2097152 bytes; the picture covers just a part of the
    // texture.
    const u32 bytes = width * height * ChannelsOf(mLayout).bytes;
    if (mPixels != nullptr) {
        Memory::FreeWithHeader(mPixels, mPixelBytes);
        mPixels = nullptr;
        mPixelBytes = 0;
    }
    mPixels = static_cast<u8*>(MEM_ALLOC_WITH_HEADER(bytes, bytes, kMemoryTagMovies));
    if (mPixels == nullptr) {
        return false;
    }
    mPixelBytes = bytes;
    std::memset(mPixels, 0, bytes);
    MakeOpaque(mPixels, bytes, mLayout);
    GFXTexture* texture = sGraphicsLink->createTexture(static_cast<u16>(width), static_cast<u16>(height), mPixels);
    if (texture == nullptr) {
        return false;
    }
    mFrameTexture = texture;
    // Set before ClearFrame, whose Upload passes these sizes on.
    mTextureWidth = static_cast<u16>(width);
    mTextureHeight = static_cast<u16>(height);
    ClearFrame();
    // Comes last, so a movie that failed to get its pixels or its texture is not added to the
    // player.
    RegisterWithServices();
    return true;
}

// Opaque black, sent to the texture at once without waiting for mUploadPending.
void MOVMovie::ClearFrame() {
    if (mPixels == nullptr) {
        return;
    }
    std::memset(mPixels, 0, mPixelBytes);
    MakeOpaque(mPixels, mPixelBytes, mLayout);
    Upload();
}

void MOVMovie::Upload() {
    if (mFrameTexture != nullptr && mPixels != nullptr && sGraphicsLink != nullptr &&
        sGraphicsLink->updateTexture != nullptr) {
        sGraphicsLink->updateTexture(mFrameTexture, mPixels, mTextureWidth, mTextureHeight);
        ++mUploadCount;
    }
}

// Meant to be called for each drawn frame, since delayed work happens here. The result can be
// null, and it can change between calls when a retry makes a new texture.
GFXTexture* MOVMovie::GetFrameTexture() {
    if ((mMovieFlags & kFlagRewind) != 0) {
        Rewind();
    } else {
        if ((mMovieFlags & kFlagNotStarted) != 0) {
            // The first request starts a movie that nobody has played, paused or stopped.
            mMovieFlags &= ~(kFlagPaused | kFlagNotStarted);
        }
        if ((mMovieFlags & kFlagPaused) == 0 && (mMovieFlags & kFlagSourceUnavailable) != 0) {
            // Keeps Tick out while the decoder is set up and the pixels are replaced.
            LockGuard guard(mDecoderMutex);
            if (Open(mSourcePath.IsEmpty() ? nullptr : &mSourcePath) && (mMovieFlags & kFlagSourceUnavailable) == 0) {
                CreateTexture();
            }
        }
    }
    if ((mMovieFlags & (kFlagPaused | kFlagBuffering)) != 0) {
        // The clock stands still in these states, so the spacing test below might not pass; a
        // waiting frame is shown right away.
        if (mUploadPending != 0) {
            Upload();
            mUploadPending = 0;
            mLastUploadClock = mClock;
        }
    } else if (mUploadPending != 0 && mClock - mLastUploadClock >= mFrameDuration) {
        // Uploads lie at least one frame duration apart on the movie's clock: at 25 frames a
        // second, an upload at 1.00 allows the next from 1.04.
        Upload();
        mUploadPending = 0;
        mLastUploadClock = mClock;
    }
    return mFrameTexture;
}

void MOVMovie::Rewind() {
    // Nothing has been decoded in this state, so the request is simply dropped.
    if ((mMovieFlags & kFlagSourceUnavailable) != 0) {
        mMovieFlags &= ~kFlagRewind;
        return;
    }
    {
        // Waits for a running Tick to finish; later ones fail to get the lock and return.
        LockGuard guard(mDecoderMutex);
        mFrameReady = 0;
        mUploadPending = 0;
        mClock = 0.0;
        mLastUploadClock = 0.0;
        mAudioLead = 0.0f;
        mFps = 0.0f;
        mFrameDuration = 0.0f;
        mDropCounter = 0;
        if (mSourceKind == 1) {
            MOVPlayer* player = Player();
            if (player != nullptr) {
                player->RemoveSoundMovie(this);
            }
            // Starts over by closing and opening the source and reading all headers again, without
            // seeking.
            Close();
            if (Open(mSourcePath.IsEmpty() ? nullptr : &mSourcePath)) {
                // A stopped movie shows black. One that was set playing again keeps its old
                // picture until the first new frame is uploaded.
                if ((mMovieFlags & kFlagPaused) != 0) {
                    ClearFrame();
                }
                if (player != nullptr) {
                    player->AddMovie(this);
                    player->AddSoundMovie(this);
                    mRegistered = 1;
                }
            }
        }
    }
    // Cleared last, so that Tick leaves the clock alone while the rewind runs.
    mMovieFlags &= ~kFlagRewind;
}

// [SECTION] decoding

void MOVMovie::Tick(float dt) {
    const u32 flags = mMovieFlags;
    bool buffering = (flags & kFlagBuffering) != 0;
    if ((flags & (kFlagPaused | kFlagRewind | kFlagBuffering)) == 0) {
        // Does not wait for the lock. If GetFrameTexture holds it, this tick is skipped and dt is
        // not added to the clock.
        if (TryLockDecoder()) {
            mClock += static_cast<double>(dt);
            // Sound goes first and uses the mAudioLead left by the previous DecodeVideo.
            DecodeAudio();
            DecodeVideo();
            ConvertFrame();
            UnlockDecoder();
            return;
        }
        // Read again because the thread holding the lock may have changed the flags.
        buffering = (mMovieFlags & kFlagBuffering) != 0;
    }
    if (buffering) {
        if (!TryLockDecoder()) {
            return;
        }
        // The clock is not advanced while buffering. A frame decoded here keeps mFrameReady set
        // and is converted by the first normal tick.
        DecodeVideo();
        DecodeAudio();
        // Playback resumes when the picture has caught up with the clock and more than half of the
        // buffer is filled. The sound's time is then set to the picture's, so both continue
        // together.
        if (mFrameTime >= mClock && GetBufferingProgress() > 0.5f) {
            mAudioTime = mFrameTime;
            mMovieFlags &= ~kFlagBuffering;
        }
        UnlockDecoder();
    }
}

void MOVMovie::DropConsumedBytes() {
    // Moving the buffer's contents has a cost, so it waits until more than half a piece has been
    // read. A fully received source is not trimmed here.
    if (!IsReceiving() || mReadOffset <= File::kPartialPieceSize / 2) {
        return;
    }
    mSource.Lock(true);
    mSource.GetBuffer().RemoveFront(mReadOffset);
    // The unread bytes now start at the front, so the offset must be reset under the same lock.
    mReadOffset = 0;
    mSource.Lock(false);
}

// Called when a stream has no packet left. True means that more pages were queued and the caller
// should try again; false means stop for now. audioResult is set to true when the sound has to
// wait for more bytes, and DecodeAudio then returns at once.
bool MOVMovie::HandleNoPacket(bool audio, bool* audioResult) {
    const u32 held = HeldLength();
    // The buffer was emptied by an earlier call. For a source still receiving this means
    // buffering; otherwise it is the end of the movie.
    if (mBytesDecoded > 0 && held == 0) {
        if (IsReceiving()) {
            mMovieFlags |= kFlagBuffering;
        } else {
            Pause();
            // Packet bytes add up to less than the file, so the total is set to the full size to
            // let GetPlaybackProgress reach 1.
            mBytesDecoded = mSource.GetSize();
        }
        return false;
    }
    // Everything held has been read. The buffer is emptied, and the next call sees a length of 0
    // and takes the branch above.
    if (mReadOffset >= held) {
        mSource.Lock(true);
        mSource.GetBuffer().SetSize(0);
        mReadOffset = 0;
        mSource.Lock(false);
        return false;
    }
    if (IsReceiving()) {
        if (mReadOffset > File::kPartialPieceSize / 2) {
            DropConsumedBytes();
            if (!audio) {
                return false;
            }
        }
        // While bytes are still arriving, less than a full chunk is not worth reading yet.
        if (HeldLength() - mReadOffset < kReadChunk) {
            if (audio) {
                mAudioReady = ((mMovieFlags & kFlagBuffering) == 0 && mPcmCount != 0) ? 1 : 0;
                *audioResult = true;
                return false;
            }
            // The picture may fall two seconds behind before playback stops to buffer: with the
            // clock at 10.0, a frame time of 7.5 starts buffering and 9.0 does not.
            if (mClock - mFrameTime > 2.0) {
                mMovieFlags |= kFlagBuffering;
            } else {
                mMovieFlags &= ~kFlagBuffering;
            }
            return false;
        }
    }
    if (ReadChunk() == 0) {
        return false;
    }
    QueueBufferedPages();
    return true;
}

// An empty packet repeats the last frame, and a bad one decodes nothing.
void MOVMovie::DecodeTheoraPacket(Decoder& d) {
    if (theora_decode_packetin(&d.theora, &d.packet) == 0 && d.packet.bytes > 0) {
        d.theoraFrame = true;
    }
}

bool MOVMovie::DecodeVideo() {
    // Nothing to do while the last picture is more than one frame ahead. At 25 frames a second and
    // a clock of 1.00, a frame time of 1.08 is past 1.04 and returns here.
    if ((mMovieFlags & kFlagSourceUnavailable) != 0 || mDecoder == nullptr ||
        mFrameTime > mClock + static_cast<double>(mFrameDuration)) {
        return false;
    }
    Decoder& d = *mDecoder;
    mVideoReady = 0;
    int level = 0;
    if (d.theoraDecoding) {
        theora_control(&d.theora, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
    }
    // Applies the step chosen by the previous call, one level at a time, kept between 0 and the
    // decoder's maximum.
    mPpLevel += mPpIncrement;
    if (mPpLevel < 0) {
        mPpLevel = 0;
    }
    if (mPpLevel > mPpLevelMax) {
        mPpLevel = mPpLevelMax;
    }
    // Counts the shown frame as well, so 1 means that none was late.
    u32 dropped = 1;
    while (mTheoraHeaders != 0 && d.theoraDecoding && mVideoReady == 0) {
        if (ogg_stream_packetout(&d.theoraStream, &d.packet) > 0) {
            mBytesDecoded += static_cast<u32>(d.packet.bytes);
            double lag = 0.0;
            // After Open there is no frame time yet, so the first packet is decoded and shown
            // without a lateness test and gets its time afterwards.
            const bool timed = mFrameTime > 0.0;
            if (timed) {
                mFrameGranule = d.theora.granulepos;
                // The position is still that of the packet decoded before, and adding one gives
                // the time this one is due. After frame 24 at 0.04 s a frame, that is 25 x 0.04 =
                // 1.0.
                mFrameTime = static_cast<double>(theora_granule_frame(&d.theora, mFrameGranule) + 1) *
                             static_cast<double>(mFrameDuration);
                // Positive when the frame is early, negative when it is late.
                lag = mFrameTime - mClock;
            }
            if (timed && lag < 0.0) {
                // Late: decoded to keep the reference frames, not shown.
                level = 0;
                // Post-processing would be wasted on a picture that is not shown, so it is off for
                // this packet.
                theora_control(&d.theora, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
                DecodeTheoraPacket(d);
                ++dropped;
                mPpIncrement = mPpLevel > 0 ? -1 : 0;
                continue;
            }
            level = mPpLevel;
            theora_control(&d.theora, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
            DecodeTheoraPacket(d);
            if (!timed) {
                mFrameGranule = d.theora.granulepos;
                mFrameTime = static_cast<double>(theora_granule_frame(&d.theora, mFrameGranule) + 1) *
                             static_cast<double>(mFrameDuration);
            }
            // A quarter of a frame's duration, 0.01 s at 25 frames a second. A frame that is early
            // by more than this allows one more post-processing level.
            const double quarter = static_cast<double>(d.theoraInfo.fps_denominator) * 0.25 /
                                   static_cast<double>(d.theoraInfo.fps_numerator);
            if (lag > quarter) {
                mPpIncrement = mPpLevel < mPpLevelMax ? 1 : 0;
            }
            // Three frames counted at 0.04 s each set the counter to 3 and mAudioLead to 0.12.
            // With no more late frames, the next two calls lower the counter to 2 and 1 with a
            // lead of 0, and the third restores a lead of one frame.
            if (mDropCounter <= dropped && static_cast<float>(dropped) < mFps) {
                mDropCounter = dropped;
                mAudioLead = static_cast<float>(dropped) * mFrameDuration;
            } else {
                if (mDropCounter > 0) {
                    --mDropCounter;
                }
                mAudioLead = 0.0f;
            }
            // Ends the loop: one call shows at most one frame.
            mVideoReady = 1;
            mFrameReady = 1;
        } else {
            bool unused = false;
            if (!HandleNoPacket(false, &unused)) {
                break;
            }
        }
    }
    DropConsumedBytes();
    return mVideoReady != 0;
}

// Turns libvorbis's separate channel arrays into interleaved samples, left then right for stereo.
// When memory runs out it returns false, keeps the earlier samples and drops the new ones.
bool MOVMovie::AppendSamples(float** pcm, i32 samples, i32 channels) {
    const u32 wanted = static_cast<u32>(samples) * static_cast<u32>(channels);
    LockGuard guard(mAudioMutex);
    if (mPcmCount + wanted > mPcmCapacity) {
        // Twice the need, so that the blocks that follow seldom grow it again: 3000 samples give
        // room for 6000.
        const u32 capacity = (mPcmCount + wanted) * 2;
        const u32 oldBytes = mPcmCapacity * static_cast<u32>(sizeof(i16));
        const u32 newBytes = capacity * static_cast<u32>(sizeof(i16));
        void* grown = mPcm != nullptr ? Memory::Realloc(mPcm, oldBytes, newBytes, kMemoryTagMovies, __FILE__, __LINE__)
                                      : MEM_ALLOC(newBytes, kMemoryTagMovies);
        if (grown == nullptr) {
            return false;
        }
        mPcm = static_cast<i16*>(grown);
        mPcmCapacity = capacity;
    }
    i16* out = mPcm + mPcmCount;
    for (i32 s = 0; s < samples; ++s) {
        for (i32 c = 0; c < channels; ++c) {
            *out++ = SampleToInt16(pcm[c][s]);
        }
    }
    mPcmCount += wanted;
    return true;
}

bool MOVMovie::DecodeAudio() {
    if (mVorbisHeaders == 0 || mDecoder == nullptr || !mDecoder->vorbisDecoding ||
        (mMovieFlags & kFlagSourceUnavailable) != 0) {
        return false;
    }
    // The last batch has not been taken yet. Nothing more is decoded until ClearAudio sets the
    // count to 0.
    if (mPcmCount != 0) {
        mAudioReady = 1;
        return true;
    }
    // 0 stands for a sound that has no start time yet. This call only ties it to the clock, and
    // decoding begins later.
    if (mAudioTime == 0.0) {
        mAudioTime = mClock - static_cast<double>(mAudioLead);
        return true;
    }
    Decoder& d = *mDecoder;
    const double rate = static_cast<double>(d.vorbisInfo.rate);
    double budget = rate * std::trunc(static_cast<double>(mFrameDuration) * 0.5);
    for (;;) {
        float** pcm = nullptr;
        const int samples = vorbis_synthesis_pcmout(&d.vorbisDsp, &pcm);
        if (samples > 0) {
            // Sound too far behind the clock is decoded but thrown away. With a clock of 2.0 and
            // both the lead and the frame duration at 0.04, blocks are kept from a sound time of
            // 1.92 on.
            if ((mMovieFlags & kFlagBuffering) == 0 &&
                static_cast<double>(mAudioLead) + mAudioTime + static_cast<double>(mFrameDuration) >= mClock) {
                AppendSamples(pcm, samples, d.vorbisInfo.channels);
            }
            // Tells libvorbis that the samples are used; without it the next pass would get the
            // same ones again.
            vorbis_synthesis_read(&d.vorbisDsp, samples);
            // samples counts one channel, so 1024 at 44100 Hz advance the time by about 0.023 s,
            // whether they were kept or not.
            mAudioTime += static_cast<double>(samples) / rate;
            budget -= samples;
        } else if (ogg_stream_packetout(&d.vorbisStream, &d.packet) > 0) {
            mBytesDecoded += static_cast<u32>(d.packet.bytes);
            // A packet libvorbis refuses is skipped, and decoding goes on with the next.
            if (vorbis_synthesis(&d.vorbisBlock, &d.packet) == 0) {
                vorbis_synthesis_blockin(&d.vorbisDsp, &d.vorbisBlock);
            }
        } else {
            bool result = false;
            if (!HandleNoPacket(true, &result)) {
                if (result) {
                    return true;
                }
                break;
            }
        }
        // Both must hold: the budget is used up and the sound has passed the clock plus
        // mAudioLead.
        if (budget <= 0.0 && mAudioTime > mClock + static_cast<double>(mAudioLead)) {
            break;
        }
    }
    mAudioReady = ((mMovieFlags & kFlagBuffering) == 0 && mPcmCount != 0) ? 1 : 0;
    return true;
}

void MOVMovie::ConvertFrame() {
    // The pixels are written only while no upload is pending, as GetFrameTexture may be reading
    // them. A frame that arrives during that time is dropped, because mFrameReady is cleared
    // either way.
    if (mFrameReady != 0 && mUploadPending == 0 && mSourceKind == 1) {
        mUploadPending = ConvertYUV() ? 1 : 0;
    }
    mFrameReady = 0;
}

bool MOVMovie::ConvertYUV() {
    // theoraFrame keeps the decoder's picture from being read before a first packet has filled it.
    if ((mMovieFlags & kFlagSourceUnavailable) != 0 || mFrameTexture == nullptr || mPixels == nullptr ||
        mDecoder == nullptr || !mDecoder->theoraDecoding || !mDecoder->theoraFrame) {
        return false;
    }
    yuv_buffer yuv;
    std::memset(&yuv, 0, sizeof(yuv));
    if (theora_decode_YUVout(&mDecoder->theora, &yuv) != 0 || yuv.y == nullptr || yuv.u == nullptr ||
        yuv.v == nullptr) {
        return false;
    }
    MOVPicture picture;
    picture.y = yuv.y;
    picture.u = yuv.u;
    picture.v = yuv.v;
    picture.yStride = yuv.y_stride;
    picture.uvStride = yuv.uv_stride;
    const u32 planeWidth = yuv.y_width > 0 ? static_cast<u32>(yuv.y_width) : 0;
    const u32 planeHeight = yuv.y_height > 0 ? static_cast<u32>(yuv.y_height) : 0;
    // The smallest of the stream's width, the texture's and the decoded plane's, so neither the
    // reads nor the writes leave their buffers. The height is limited in the same way.
    u32 width = mDecoder->theoraInfo.width < mTextureWidth ? mDecoder->theoraInfo.width : mTextureWidth;
    width = width < planeWidth ? width : planeWidth;
    u32 height = mSourceHeight < mTextureHeight ? mSourceHeight : mTextureHeight;
    height = height < planeHeight ? height : planeHeight;
    picture.width = width;
    picture.height = height;
    // Rows are as long as the texture, not the picture: 1024 x 4 = 4096 bytes for a 640 pixel wide
    // movie.
    const u32 rowBytes = static_cast<u32>(mTextureWidth) * ChannelsOf(mLayout).bytes;
    if (!ConvertPicture(picture, mPixels, rowBytes, mLayout)) {
        return false;
    }
    if ((mMovieFlags & kFlagKeyed) != 0) {
        // ConvertPicture writes pixels in pairs, so an odd last column is left out here too.
        ApplyColorKey(mPixels, rowBytes, width & ~1u, height, mLayout, mColorKey);
    }
    return true;
}

// [SECTION] colour conversion

bool MOVMovie::ConvertPicture(const MOVPicture& picture, u8* pixels, u32 rowBytes, MOVPixelLayout layout) {
    // Two neighbouring pixels share one colour sample, so a width of 641 converts 640 columns and
    // a width of 1 is refused.
    const u32 pairs = picture.width / 2;
    const u32 rows = picture.height;
    if (pairs == 0 || rows == 0 || pixels == nullptr || picture.y == nullptr || picture.u == nullptr ||
        picture.v == nullptr) {
        return false;
    }
    const Channels ch = ChannelsOf(layout);
    for (u32 j = 0; j < rows; ++j) {
        // The picture is stored bottom row first: output row 0 takes the last source row.
        const u32 sourceRow = rows - 1 - j;
        const u8* yRow = picture.y + static_cast<std::ptrdiff_t>(sourceRow) * picture.yStride;
        // Two picture rows share one colour row, so rows 6 and 7 both read colour row 3.
        const std::ptrdiff_t chromaOffset = static_cast<std::ptrdiff_t>(sourceRow / 2) * picture.uvStride;
        const u8* uRow = picture.u + chromaOffset;
        const u8* vRow = picture.v + chromaOffset;
        u8* out = pixels + static_cast<std::size_t>(j) * rowBytes;
        for (u32 i = 0; i < pairs; ++i) {
            const i32 u = static_cast<i32>(uRow[i]) - 128;
            const i32 v = static_cast<i32>(vRow[i]) - 128;
            // The factors are scaled by 65536, which the shift takes out again; 91881 stands for
            // about 1.402. With y = 100, u = 128 and v = 228, dr is 140, dg is 71 and db is 0,
            // giving red 240, green 29 and blue 100.
            const i32 dr = (v * 91881) >> 16;
            const i32 dg = ((u * 22553) >> 16) + ((v * 46801) >> 16);
            const i32 db = (u * 116129) >> 16;
            for (u32 k = 0; k < 2; ++k) {
                const i32 y = yRow[2 * i + k];
                out[ch.r] = static_cast<u8>(Clamp255(y + dr));
                out[ch.g] = static_cast<u8>(Clamp255(y - dg));
                out[ch.b] = static_cast<u8>(Clamp255(y + db));
                out += ch.bytes;
            }
        }
    }
    return true;
}

void MOVMovie::ApplyColorKey(u8* pixels, u32 rowBytes, u32 width, u32 height, MOVPixelLayout layout, u32 key) {
    const Channels ch = ChannelsOf(layout);
    if (ch.a < 0 || pixels == nullptr) {
        return;
    }
    // A key of 0x00FF0010 means green with a tolerance of 16: red and blue from 0 to 16 and green
    // from 239 to 255 become transparent.
    const i32 tolerance = static_cast<i32>(key & 0xFF);
    const i32 keyR = static_cast<i32>((key >> 24) & 0xFF);
    const i32 keyG = static_cast<i32>((key >> 16) & 0xFF);
    const i32 keyB = static_cast<i32>((key >> 8) & 0xFF);
    auto inside = [tolerance](i32 value, i32 k) {
        return value >= Clamp255(k - tolerance) && value <= Clamp255(k + tolerance);
    };
    for (u32 j = 0; j < height; ++j) {
        u8* out = pixels + static_cast<std::size_t>(j) * rowBytes;
        for (u32 i = 0; i < width; ++i) {
            const bool keyed = inside(out[ch.r], keyR) && inside(out[ch.g], keyG) && inside(out[ch.b], keyB);
            // Written for both outcomes, so the alpha left by an earlier frame does not survive.
            out[ch.a] = keyed ? 0 : 255;
            out += ch.bytes;
        }
    }
}

void MOVMovie::MakeOpaque(u8* pixels, u32 byteCount, MOVPixelLayout layout) {
    const Channels ch = ChannelsOf(layout);
    if (ch.a < 0 || pixels == nullptr) {
        return;
    }
    // Starts at the first alpha byte and steps by whole pixels: 3, 7, 11 and so on for RGBA.
    for (u32 i = static_cast<u32>(ch.a); i < byteCount; i += ch.bytes) {
        pixels[i] = 255;
    }
}

i16 MOVMovie::SampleToInt16(float x) {
    // Limits the result to -32767 to 32767, the same reach on both sides. Values between are
    // rounded to the nearest step, so 0.5 becomes 16384.
    if (x > 1.0f) {
        return 32767;
    }
    if (x < -1.0f) {
        return -32767;
    }
    return static_cast<i16>(std::floor(0.5f + 32767.0f * x));
}

// [SECTION] audio and progress

const i16* MOVMovie::GetAudioSamples(u32* count) const {
    // The count covers all channels together, so stereo has two per moment in time. The pointer
    // leads into the movie's own buffer, which a later append may move, and no lock is taken here.
    if (count != nullptr) {
        *count = mPcmCount;
    }
    return mPcmCount != 0 ? mPcm : nullptr;
}

// 0 for a movie without sound, including one whose sound Open dropped. GetAudioSampleRate follows
// the same rule.
u32 MOVMovie::GetAudioChannelCount() const {
    return mSourceKind == 1 && mVorbisHeaders != 0 && mDecoder != nullptr
               ? static_cast<u32>(mDecoder->vorbisInfo.channels)
               : 0;
}

u32 MOVMovie::GetAudioSampleRate() const {
    return mSourceKind == 1 && mVorbisHeaders != 0 && mDecoder != nullptr ? static_cast<u32>(mDecoder->vorbisInfo.rate)
                                                                          : 0;
}

// Marks the samples as taken, which lets DecodeAudio produce the next batch. The storage is kept.
void MOVMovie::ClearAudio() {
    mAudioReady = 0;
    mPcmCount = 0;
}

float MOVMovie::GetPlaybackProgress() const {
    const u32 total = mSource.GetSize();
    if (mSourceKind == 0 || total == 0) {
        return 0.0f;
    }
    // Held at 0.99 until every byte is accounted for, so 1 is reported at the end of the movie and
    // not through rounding just before it.
    if (mBytesDecoded < total || IsReceiving()) {
        const float progress = static_cast<float>(mBytesDecoded) / static_cast<float>(total);
        return progress < 0.99f ? progress : 0.99f;
    }
    return 1.0f;
}

float MOVMovie::GetBufferingProgress() const {
    if (mSourceKind == 0) {
        return 0.0f;
    }
    const u32 held = HeldLength();
    if (held == 0) {
        return 0.0f;
    }
    // A complete source, or one whose held bytes are all read, counts as fully buffered.
    if (!IsReceiving() || mReadOffset >= held) {
        return 1.0f;
    }
    const u32 capacity = mSource.GetBuffer().GetCapacity();
    if (capacity == 0) {
        return 0.0f;
    }
    // Measures how full the buffer is, not how much of the file has arrived: 300 KB in a buffer of
    // 400 KB give 0.75. Tick needs more than 0.5 to resume.
    const float progress = static_cast<float>(held) / static_cast<float>(capacity);
    return progress < 0.99f ? progress : 0.99f;
}

// In seconds, taken from the last decoded picture and not from the clock.
float MOVMovie::GetPlaybackCursor() const {
    return mSourceKind == 0 ? 0.0f : static_cast<float>(mFrameTime);
}

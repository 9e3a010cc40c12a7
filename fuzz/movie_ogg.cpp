// Bytes as a movie file: opened, then 50 ticks of 1/25 s, each converting
// the frame and asking for the texture on a device that makes textures of
// any size.

#include <cstdint>
#include <string>

#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "support/MemoryFile.h"
#include "support/MovieTestLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    movie_test::Scope scope;
    auto* movie = static_cast<MOVMovie*>(MOVMovie::Create());
    bool opened = false;
    {
        MemoryOpenScope bytes(std::string(reinterpret_cast<const char*>(data), size));
        opened = movie->OpenFromPath(String("file://fuzz.ogg"));
    }
    if (opened) {
        movie->GetFrameTexture();
        movie->SetTransparentColor(0x10203004u);
        for (int i = 0; i < 50; ++i) {
            movie->Tick(1.0f / 25.0f);
            movie->ConvertFrame();
            movie->GetFrameTexture();
            if (i == 30) {
                movie->Stop();
                movie->Play();
            }
        }
        movie->ClearTransparency();
        (void)movie->GetPlaybackProgress();
        (void)movie->GetBufferingProgress();
    }
    movie->Release();
    return 0;
}

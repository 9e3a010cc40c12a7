// Bytes as the local social service's store file: decoded, encoded again
// and decoded once more. Both decodings are equal, and within the caps.

#include <cstdint>
#include <string>

#include "ClientCore/Platform/LocalSocialStore.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    Platform::LocalSocialData first;
    if (!LocalSocialStore::Decode(reinterpret_cast<const char*>(data), size, first)) {
        return 0;
    }
    Check(first.awards.size() <= Platform::LocalSocialData::kMaxAwards);
    Check(first.friends.size() <= Platform::LocalSocialData::kMaxFriends);
    Check(first.boards.size() <= Platform::LocalSocialData::kMaxBoards);
    for (const Platform::LocalSocialBoard& board : first.boards) {
        Check(board.scores.size() <= Platform::LocalSocialData::kMaxScoresPerBoard);
    }
    const std::string saved = LocalSocialStore::Encode(first);
    Platform::LocalSocialData second;
    Check(LocalSocialStore::Decode(saved.data(), saved.size(), second));
    Check(first == second);
    return 0;
}

/*
 * Tests zlib packing and unpacking and the decoder for UCL streams. Lengths go both ways: the
 * caller passes the destination capacity and gets back the bytes produced, so the tests set them
 * anew before reusing them. Damaged, cut and random input must fail or stop within the given
 * bounds, which canary bytes and a protected page make visible. The last tests cover null
 * arguments and the entry points that merely log a warning and fail.
 */
#include "EngineCore/LowLevel/Core/Files/Compression.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/LogRecorder.h"
#include "support/UCLFixture.h"

namespace {

// Repeats a phrase of 47 characters and replaces about one byte in 16, where the top four bits of
// state are zero, with a value of 0x80 or more. The result compresses well without being purely
// periodic, and the fixed seed makes it the same on each run.
std::vector<u8> SampleText(size_t size) {
    static const char kWords[] = "the tower rises while the workers carry stones ";
    std::vector<u8> bytes(size);
    u32 state = 7;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = (state >> 28) == 0 ? static_cast<u8>(0x80 | (state >> 20)) : static_cast<u8>(kWords[i % 47]);
    }
    return bytes;
}

TEST(Compression, ZlibRoundTripAtLevel9) {
    const std::vector<u8> input = SampleText(33458);
    std::vector<u8> packed(input.size() + 64);
    u32 packedLength = static_cast<u32>(packed.size());
    ASSERT_TRUE(Compression::Compress(input.data(), static_cast<u32>(input.size()), packed.data(), &packedLength));
    ASSERT_LT(packedLength, input.size() / 2);

    std::vector<u8> output(input.size());
    u32 outputLength = static_cast<u32>(output.size());
    ASSERT_TRUE(Compression::Uncompress(packed.data(), packedLength, output.data(), &outputLength));
    EXPECT_EQ(outputLength, input.size());
    EXPECT_EQ(output, input);

    // A short destination fails without writing past it and reports what
    // it produced.
    std::vector<u8> shortOutput(1000 + 16, 0xCD);
    u32 shortLength = 1000;
    EXPECT_FALSE(Compression::Uncompress(packed.data(), packedLength, shortOutput.data(), &shortLength));
    EXPECT_EQ(shortLength, 1000u);
    EXPECT_EQ(0, std::memcmp(shortOutput.data(), input.data(), 1000));
    EXPECT_EQ(shortOutput[1000], 0xCD);

    // Corrupt and truncated streams fail.
    std::vector<u8> corrupt(packed.begin(), packed.begin() + packedLength);
    corrupt[packedLength / 2] ^= 0x55;
    outputLength = static_cast<u32>(output.size());
    EXPECT_FALSE(Compression::Uncompress(corrupt.data(), packedLength, output.data(), &outputLength));
    outputLength = static_cast<u32>(output.size());
    // Half of a valid stream: all that is read is well formed, but the end never comes, and that
    // counts as failure.
    EXPECT_FALSE(Compression::Uncompress(packed.data(), packedLength / 2, output.data(), &outputLength));

    // A destination too small for the compressed form fails.
    u32 tinyLength = 4;
    // The buffer behind the pointer is large enough; the stated length of 4 is what must be
    // obeyed.
    EXPECT_FALSE(Compression::Compress(input.data(), static_cast<u32>(input.size()), packed.data(), &tinyLength));
}

// Describes how one run departs from a correct call: in the input through trailing and truncate,
// in the output through capacityDelta, which is added to the exact unpacked size.
struct UCLCase {
    const char* name;
    int trailing;  // extra bytes after the stream
    int truncate;  // bytes cut from the end
    int capacityDelta;
    bool ok;
};

TEST(Compression, UCLStreamsFromTheLibraryCompressor) {
    const std::vector<u8> input = SampleText(100000);
    const std::vector<u8> stream = CompressNRV2B(input);
    ASSERT_FALSE(stream.empty());
    ASSERT_LT(stream.size(), input.size());

    const UCLCase cases[] = {
        {"exact", 0, 0, 0, true},           {"roomy destination", 0, 0, 100, true},
        {"trailing input", 1, 0, 0, false}, {"short destination", 0, 0, -1, false},
        {"truncated", 0, 1, 0, false},
    };
    for (const UCLCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> source(stream.begin(), stream.end() - c.truncate);
        source.insert(source.end(), c.trailing, 0x00);
        const u32 capacity = static_cast<u32>(static_cast<int>(input.size()) + c.capacityDelta);
        // Bytes past capacity act as canaries; a decoder that ignores the limit overwrites the
        // first of them.
        std::vector<u8> output(capacity + 16, 0xCD);
        u32 produced = capacity;
        EXPECT_EQ(Compression::UncompressUCL(source.data(), static_cast<u32>(source.size()), output.data(), &produced),
                  c.ok);
        EXPECT_LE(produced, capacity);
        EXPECT_EQ(output[capacity], 0xCD);
        // With trailing input the stream itself decodes completely and the call fails because a
        // source byte is left over. The output is therefore full and correct although the result
        // is false.
        if (c.ok || c.trailing > 0) {
            EXPECT_EQ(produced, input.size());
            EXPECT_EQ(0, std::memcmp(output.data(), input.data(), input.size()));
        }
    }
}

TEST(Compression, MalformedUCLBeforeAGuardPageNeverFaults) {
    const long page = sysconf(_SC_PAGESIZE);
    u8* pages = static_cast<u8*>(mmap(nullptr, page * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // The second page allows no access, so reading a single byte past the input crashes the test
    // instead of going unnoticed.
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);

    u8 output[512];
    u32 state = 99;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        // Input lengths run from 1 to 64 and capacities from 1 to 512, so both very short streams
        // and very small outputs occur.
        const u32 length = 1 + (state >> 16) % 64;
        u8* input = pages + page - length;  // last input byte touches the guard page
        for (u32 k = 0; k < length; ++k) {
            state = state * 1103515245u + 12345u;
            input[k] = static_cast<u8>(state >> 24);
        }
        u32 produced = 1 + (state >> 8) % sizeof(output);
        const u32 capacity = produced;
        // The result is ignored, since random bytes may happen to form a valid stream; staying
        // within both buffers is what counts.
        Compression::UncompressUCL(input, length, output, &produced);
        ASSERT_LE(produced, capacity);
    }
    munmap(pages, page * 2);
}

TEST(Compression, NullArgumentsFail) {
    u8 out[8];
    u32 length = sizeof(out);
    EXPECT_FALSE(Compression::Uncompress(nullptr, 4, out, &length));
    EXPECT_FALSE(Compression::Uncompress(out, 4, out, nullptr));
    length = sizeof(out);
    EXPECT_FALSE(Compression::UncompressUCL(nullptr, 4, out, &length));
    // The length was 8 before the call, so this 0 was written by the failing call itself.
    EXPECT_EQ(length, 0u);
    length = sizeof(out);
    EXPECT_FALSE(Compression::UncompressUCL(out, 0, out, &length));
}

TEST(Compression, UnsupportedEntryPointsLogAndFail) {
    LogRecorder log;
    EXPECT_FALSE(Compression::CompressUCL());
    EXPECT_FALSE(ValidateSignature("cert", nullptr, nullptr));
    EXPECT_FALSE(ValidateCertificate("cert", true, false));
    EXPECT_STREQ(GetCertificateInformation().GetText(), "0");
    // One line per call, in call order; the entries below are picked by that position.
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0].text, "UCL compression not supported anymore, use ZLIB instead...");
    EXPECT_EQ(log.Lines()[0].category, 0u);
    EXPECT_EQ(log.Lines()[1].text, "Signature validation not supported in this version of the engine.");
    EXPECT_EQ(log.Lines()[1].category, 1u);
    EXPECT_EQ(log.Lines()[2].text, "Certificate validation not supported in this version of the engine.");
    EXPECT_EQ(log.Lines()[3].text, "Certificate information not supported in this version of the engine.");
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogRecorder::kWarning);
    }
}

}  // namespace

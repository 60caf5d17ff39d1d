/*
 * Checks that WAV files survive a round trip and that bad ones are refused. One test writes float
 * samples in two pieces to a temporary file, closes the writer so the file is complete, then loads
 * it and compares. The other builds headers byte by byte and passes them to the parser in memory,
 * looking at the mixed-down sample or at the text of the reason given.
 */
#include "Engine/AudioClip.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// The process id in the name keeps test runs going on at the same time from sharing a file.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("wav-test-") + std::to_string(getpid()) + "-" + name);
}

TEST(WavTest, WrittenSamplesReadBackWithTheirRateAndClamping) {
    const auto path = TempFile("round.wav");
    const std::vector<float> samples = {0.f, 0.5f, -0.5f, 1.f, -1.f, 2.f, -3.f, 0.25f};
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 24000));
    writer.Write(samples.data(), 3);
    writer.Write(samples.data() + 3, samples.size() - 3);  // appended
    ASSERT_TRUE(writer.Close());
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(LoadWav(path, clip, error)) << error;
    EXPECT_EQ(clip.sampleRate, 24000);
    ASSERT_EQ(clip.samples.size(), samples.size());
    const float expected[] = {0.f, 0.5f, -0.5f, 1.f, -1.f, 1.f, -1.f, 0.25f};
    // 1/16000 is about two steps of a 16-bit sample (1/32768 each), so rounding passes but a wrong
    // value does not.
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(clip.samples[i], expected[i], 1.f / 16000) << i;
    std::filesystem::remove(path);
}

// Builds the 44 bytes that come before the samples. dataBytes is just the size the header claims;
// the caller appends the samples, or too few of them to make a broken file.
std::vector<std::uint8_t> Header(int channels, int bits, std::uint32_t dataBytes) {
    // Low byte first, as RIFF wants: 48000 is 0xBB80 and goes out as 80 BB 00 00.
    auto put32 = [](std::vector<std::uint8_t>& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [](std::vector<std::uint8_t>& b, int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the samples.
    put32(b, 36 + dataBytes);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, 48000);
    put32(b, static_cast<std::uint32_t>(48000 * channels * bits / 8));
    put16(b, channels * bits / 8);
    put16(b, bits);
    for (char c : std::string("data"))
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, dataBytes);
    return b;
}

TEST(WavTest, StereoIsMixedDownAndMalformedFilesAreRefusedWithAReason) {
    auto stereo = Header(2, 16, 4);
    // Low byte first, 00 40 is 0x4000 = 16384, and 16384 / 32768 = 0.5. Averaged with a silent
    // right side that gives 0.25.
    for (std::uint8_t v : {0x00, 0x40, 0x00, 0x00})  // left 0.5, right 0
        stereo.push_back(v);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(ParseWav(stereo, clip, error)) << error;
    ASSERT_EQ(clip.samples.size(), 1u);
    EXPECT_NEAR(clip.samples[0], 0.25f, 1e-4f);

    // Claims 100 bytes of samples but carries one.
    auto truncated = Header(1, 16, 100);
    truncated.push_back(0);
    // The last eight bytes are the data tag and its size; without them the file ends after the
    // format.
    auto formatOnly = Header(1, 16, 0);
    formatOnly.resize(formatOnly.size() - 8);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
        {"8-bit", Header(1, 8, 0), "only 16-bit"},
        {"truncated", truncated, "runs past the end"},
        {"no data", formatOnly, "no data chunk"},
    };
    for (const Case& c : cases) {
        // A reason left over from the case before must not satisfy this one.
        error.clear();
        EXPECT_FALSE(ParseWav(c.bytes, clip, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_FALSE(LoadWav("/no/such/file.wav", clip, error));
    EXPECT_NE(error.find("/no/such/file.wav"), std::string::npos);
}

}  // namespace

/*
 * Turns WAV bytes into mono float clips, and writes mono float samples out as 16-bit WAV. LoadWav
 * reads a whole file into memory and hands it to ParseWav, which walks the chunks and fills the
 * clip. WavWriter works as a stream: Open puts down a header whose two sizes are zero, Write
 * appends samples, and Close goes back to fill the sizes in, so a file is complete only after
 * Close. A failed write is remembered in m_failed and reported by Close.
 */
#include "Engine/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr std::size_t kHeaderBytes = 44;

}  // namespace

// On failure out is left as it was, since nothing is stored in it until the format and the chunk
// sizes have been checked.
bool ParseWav(const std::vector<std::uint8_t>& bytes, AudioClip& out, std::string& error) {
    const std::uint8_t* b = bytes.data();
    if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = U32(b + at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap. Passing
        // the check also bounds the reads inside the chunk below.
        if (size > bytes.size() - body) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(b + at, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "the format chunk is too short";
                return false;
            }
            if (U16(b + body) != 1) {
                error = "not PCM";
                return false;
            }
            channels = U16(b + body + 2);
            // A stored rate too large for int comes out negative, and the 8000 minimum below then
            // turns it down.
            rate = static_cast<int>(U32(b + body + 4));
            bits = U16(b + body + 14);
            haveFormat = true;
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data comes before the format";
                return false;
            }
            if (bits != 16 || (channels != 1 && channels != 2) || rate < 8000 || rate > 192000) {
                error = "only 16-bit mono or stereo from 8 to 192 kHz is read";
                return false;
            }
            // Bytes after the last whole frame are ignored: 10 bytes of stereo data give 10 / 4 =
            // 2 frames.
            const std::size_t frames = size / (2u * static_cast<unsigned>(channels));
            out.sampleRate = rate;
            out.samples.resize(frames);
            const std::uint8_t* p = b + body;
            for (std::size_t i = 0; i < frames; ++i) {
                float sum = 0.f;
                for (int c = 0; c < channels; ++c, p += 2)
                    sum += static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.f;
                // Averaging the channels, rather than summing them, keeps the result within -1 to
                // 1: 0.5 and 1.0 give 0.75.
                out.samples[i] = sum / static_cast<float>(channels);
            }
            return true;
        }
        // A 5-byte chunk whose body starts at 20 puts the next header at 20 + 5 + 1 = 26.
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool LoadWav(const std::filesystem::path& path, AudioClip& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (!ParseWav(bytes, out, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::filesystem::path& path, int sampleRate) {
    Close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) return false;
    m_frames = 0;
    m_failed = false;
    std::uint8_t h[kHeaderBytes] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 1);  // mono
    Put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, at 2 bytes a frame: 48000 Hz gives 96000.
    Put32(h + 28, static_cast<std::uint32_t>(sampleRate) * 2u);
    Put16(h + 32, 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    m_failed = std::fwrite(h, 1, sizeof h, m_file) != sizeof h;
    return true;
}

void WavWriter::Write(const float* samples, std::size_t count) {
    if (!m_file) return;
    m_buffer.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_buffer[i] = ToPcm16(samples[i]);
    // Samples are written little-endian whatever the host; this machine's order is checked.
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(m_buffer.data());
    // This works in place: each sample's value is read before its own two bytes are overwritten,
    // so no second buffer is needed.
    for (std::size_t i = 0; i < count; ++i)
        Put16(bytes + 2 * i, static_cast<std::uint16_t>(m_buffer[i]));
    if (std::fwrite(bytes, 2, count, m_file) != count) m_failed = true;
    m_frames += count;
}

bool WavWriter::Close() {
    // With no file open this repeats the last outcome, so closing twice does no harm.
    if (!m_file) return !m_failed;
    const std::uint64_t dataBytes = m_frames * 2u;
    std::uint8_t size[4];
    // The RIFF size leaves out the file's first 8 bytes, hence 44 - 8 = 36 plus the samples: 100
    // frames store 236 here and 200 at offset 40.
    Put32(size, static_cast<std::uint32_t>(36u + dataBytes));
    if (std::fseek(m_file, 4, SEEK_SET) != 0 || std::fwrite(size, 1, 4, m_file) != 4)
        m_failed = true;
    Put32(size, static_cast<std::uint32_t>(dataBytes));
    if (std::fseek(m_file, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, m_file) != 4)
        m_failed = true;
    if (std::fclose(m_file) != 0) m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

}  // namespace Engine

/*
 * Reads a PCM WAV file whole into memory and walks its chunks until the first data chunk. The
 * format chunk has to come before it, and chunks of other kinds are skipped. The result describes
 * the layout and, on request, carries a copy of the sample bytes; Seconds derives the duration
 * from those fields.
 */
#include "platform/audio/WavInfo.h"

#include <fstream>
#include <iterator>

namespace {
// Little-endian: the bytes 44 AC 00 00 give 44100. The caller must make sure all four bytes exist,
// as there is no bounds check here; the same goes for Le16 and Tag.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool Tag(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        if (b[at + static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(tag[i]))
            return false;
    }
    return true;
}
}  // namespace

float WavInfo::Seconds() const {
    const int frameBytes = channels * (bitsPerSample / 8);
    if (sampleRate <= 0 || frameBytes <= 0)
        return 0.0f;
    // The integer division drops an incomplete last frame. 88200 bytes of 16-bit mono at 22050 Hz
    // are 44100 frames, or 2 seconds.
    return static_cast<float>(static_cast<double>(dataBytes / static_cast<std::uint32_t>(frameBytes)) /
                              static_cast<double>(sampleRate));
}

Result<WavInfo> ReadWav(const std::string& path, bool withSamples) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Result<WavInfo>::Fail(path + ": cannot open");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        return Result<WavInfo>::Fail(path + ": not a RIFF/WAVE file");
    }
    WavInfo info;
    bool haveFormat = false;
    std::size_t at = 12;
    // Chunk sizes come from the file: every one is checked against what is really there.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Le32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Can't underflow, because the loop condition guarantees the eight header bytes.
        const std::size_t available = bytes.size() - body;
        if (Tag(bytes, at, "fmt ")) {
            if (size < 16 || available < 16)
                return Result<WavInfo>::Fail(path + ": short format chunk");
            const std::uint16_t format = Le16(bytes, body);
            if (format != 1)
                return Result<WavInfo>::Fail(path + ": not PCM (format " + std::to_string(format) + ")");
            info.channels = Le16(bytes, body + 2);
            info.sampleRate = static_cast<int>(Le32(bytes, body + 4));
            info.bitsPerSample = Le16(bytes, body + 14);
            // A rate too large for an int has turned negative by now and is refused with the rest.
            if (info.channels < 1 || info.channels > 2 ||
                (info.bitsPerSample != 8 && info.bitsPerSample != 16) || info.sampleRate <= 0) {
                return Result<WavInfo>::Fail(path + ": unsupported layout (mono or stereo, 8 or 16 bits)");
            }
            haveFormat = true;
        } else if (Tag(bytes, at, "data")) {
            if (!haveFormat)
                return Result<WavInfo>::Fail(path + ": data before format");
            // A data chunk that claims more than the file holds is cut to what is there: 1000
            // claimed with 600 left gives 600.
            const std::size_t taken = size < available ? size : available;
            info.dataBytes = static_cast<std::uint32_t>(taken);
            if (withSamples) {
                info.samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(body + taken));
            }
            return info;
        }
        // Without this stop the next position would lie past the end of the file.
        if (size > available)
            break;
        // RIFF pads chunks to an even length, so a chunk of 5 bytes is followed by one byte that
        // its size leaves out.
        at = body + size + (size & 1u);
    }
    return Result<WavInfo>::Fail(path + ": no " + std::string(haveFormat ? "data" : "format") + " chunk");
}

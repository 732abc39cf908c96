/*
 * Checks a WAVE file's header before the mixer loads it, and returns a one-line reason when the
 * file is refused or an empty string when it passes. wav_file_fault reads the whole file into
 * memory and passes the bytes to wav_header_fault. wav_header_fault walks the chunks after the
 * 12-byte RIFF header, judges the first fmt chunk through format_fault, and then looks for a data
 * chunk that comes after it. Every reason is built by printed, and callers test only whether the
 * result is empty.
 */
#include "core/wav_check.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

constexpr std::size_t RIFF_HEADER_SIZE = 12;  // "RIFF", the RIFF size, "WAVE"
constexpr std::size_t CHUNK_HEADER_SIZE = 8;  // the chunk's name and its length
constexpr std::size_t FMT_SIZE = 16;          // the PCM fields SDL reads from a fmt chunk
constexpr unsigned PCM_ENCODING = 1;

// Little-endian, as RIFF stores its numbers: bytes 0x44 0xAC give 0xAC44, which is 44100.
static unsigned read16(const unsigned char* at) {
    return at[0] | at[1] << 8;
}

static unsigned long read32(const unsigned char* at) {
    return static_cast<unsigned long>(read16(at)) | static_cast<unsigned long>(read16(at + 2))
                                                        << 16;
}

// Reasons longer than the 96-byte buffer are cut short by vsnprintf rather than overflowing it.
__attribute__((format(printf, 1, 2))) static std::string printed(const char* format, ...) {
    char text[96];
    va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    return text;
}

// The fields of a fmt chunk that decide how SDL converts the sound.
static std::string format_fault(const unsigned char* fmt) {
    // The offsets follow the PCM fmt layout: encoding at 0, channels at 2, rate at 4, block align
    // at 12 and bits per sample at 14; offsets 8 to 11 are not read.
    const unsigned encoding = read16(fmt);
    const unsigned channels = read16(fmt + 2);
    const unsigned long rate = read32(fmt + 4);
    const unsigned block_align = read16(fmt + 12);
    const unsigned bits = read16(fmt + 14);
    const unsigned sample_bytes = channels * (bits / 8);
    // The bits are checked before the block align, so bits / 8 is 1 or 2 by the time sample_bytes
    // is compared; for example, 2 channels of 16 bits need a block align of 4.
    if (encoding != PCM_ENCODING) return printed("encoding %u is not plain PCM", encoding);
    if (bits != 8 && bits != 16) return printed("%u bits per sample, not 8 or 16", bits);
    if (channels < 1 || channels > WAV_MOST_CHANNELS)
        return printed("%u channels, not 1 to %u", channels, WAV_MOST_CHANNELS);
    if (rate < WAV_LOWEST_RATE || rate > WAV_HIGHEST_RATE)
        return printed("a rate of %lu Hz, not %u to %u", rate, WAV_LOWEST_RATE, WAV_HIGHEST_RATE);
    if (block_align != sample_bytes)
        return printed("a block align of %u, not %u (channels x bytes per sample)", block_align,
                       sample_bytes);
    return "";
}

std::string wav_header_fault(const unsigned char* bytes, std::size_t size) {
    if (size < RIFF_HEADER_SIZE || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    // Chunks follow one another without pad bytes, the way SDL's loader walks them, so the
    // fmt and data chunks judged here are the ones it will use.
    bool format_seen = false;
    std::size_t at = RIFF_HEADER_SIZE;
    // The loop moves `at` only past a chunk that fits (length <= room), so `at` never passes
    // `size` and size - at cannot wrap around.
    while (size - at >= CHUNK_HEADER_SIZE) {
        const unsigned char* chunk = bytes + at;
        const unsigned long length = read32(chunk + 4);
        const std::size_t room = size - at - CHUNK_HEADER_SIZE;
        // Only the first fmt chunk is judged; a data chunk that comes before it is stepped over
        // like any unknown chunk.
        if (!format_seen && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < FMT_SIZE) return printed("a fmt chunk of %lu bytes, too short", length);
            if (length > room) return "the fmt chunk runs past the end of the file";
            std::string fault = format_fault(chunk + CHUNK_HEADER_SIZE);
            if (!fault.empty()) return fault;
            format_seen = true;
        } else if (format_seen && std::memcmp(chunk, "data", 4) == 0) {
            // In a 44-byte file whose fmt chunk of 16 bytes starts at 12, the data header sits at
            // 36 with room 0, so only a data length of 0 passes.
            if (length > room) return "the data chunk runs past the end of the file";
            return "";
        }
        // A chunk that overruns the file ends the walk, and the result is then the missing fmt or
        // data chunk.
        if (length > room) break;
        at += CHUNK_HEADER_SIZE + length;
    }
    return format_seen ? "no data chunk" : "no fmt chunk";
}

std::string wav_file_fault(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return std::strerror(errno);
    // The file is read whole in blocks of 16 KiB, so a large file is held in memory while it is
    // checked.
    std::vector<unsigned char> bytes;
    unsigned char block[16384];
    std::size_t got;
    // errno is cleared first, so after a failed fread it holds that read's error and not one left
    // over from earlier.
    errno = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    const int read_error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (read_error) return std::strerror(read_error);
    // An empty file gives size 0, so it fails the first size test with "not a RIFF WAVE file"
    // before any memcmp reads the bytes.
    return wav_header_fault(bytes.data(), bytes.size());
}

/*
 * Writes the generator's finished pictures and sounds to disk: PNG through libpng, WAV assembled
 * byte by byte, and Ogg Vorbis through libvorbis and libogg. Each writer opens its own file. On a
 * failure to open, encode or close, it prints the path to stderr and returns false. The WAV writer
 * builds the whole file in memory and writes it in one call. The PNG and Ogg writers stream rows
 * or pages to the file as they produce them.
 */
#include "files.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

bool write_png(const std::string& path, const Image& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns zero on the first pass. A libpng error later in this function jumps back here
    // with a nonzero value, so setup failures and write failures share this cleanup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "libpng failed on %s\n", path.c_str());
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    // 8 bits per channel, RGB, not interlaced: this matches Image's three bytes per pixel, so each
    // row of width*3 bytes is handed straight from pixels.
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        // libpng takes non-const row pointers but only reads them when writing.
        png_bytep row =
            const_cast<png_bytep>(&image.pixels[static_cast<size_t>(y) * image.width * 3]);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The close result counts because buffered bytes may first fail to reach the disk here.
    return std::fclose(file) == 0;
}

// Little-endian, as RIFF fields are: 0x12345678 goes out as 78 56 34 12.
static void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

static void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

static void put_tag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int sample_rate) {
    // Two bytes per mono 16-bit sample, so 22050 samples give 44100 bytes.
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt chunk
    // and the 8-byte data header make 36, plus the sample bytes.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    // 16 is the fmt body length for plain PCM, with no extension fields.
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, static_cast<uint32_t>(sample_rate));
    put_u32(out, static_cast<uint32_t>(sample_rate) * 2);  // bytes per second
    put_u16(out, 2);                                       // bytes per frame
    put_u16(out, 16);                                      // bits per sample
    put_tag(out, "data");
    put_u32(out, data_bytes);
    // The cast keeps the two's-complement bits, so -1 is written as FF FF.
    for (int16_t s : samples) put_u16(out, static_cast<uint16_t>(s));

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // The file is closed even after a short write; either failure makes the result false.
    return std::fclose(file) == 0 && written;
}

// Quality -0.1 is the lowest Vorbis offers; for synthesised mono at 22050 Hz it is clean and
// keeps a minute of music near 150 kB.
static const float OGG_QUALITY = -0.1f;

bool write_ogg(const std::string& path, const std::vector<int16_t>& samples, int sample_rate,
               uint32_t serial) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel, variable bitrate at the fixed quality.
    if (vorbis_encode_init_vbr(&info, 1, sample_rate, OGG_QUALITY) != 0) {
        std::fprintf(stderr, "the Vorbis encoder refused the settings for %s\n", path.c_str());
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    // The tag holds the name after the last '/'. Without a '/', npos + 1 wraps to 0 and the whole
    // path is used.
    vorbis_comment_add_tag(&comment, "TITLE", path.substr(path.find_last_of('/') + 1).c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));

    bool ok = true;
    ogg_page page;
    ogg_packet packet;
    // Each fwrite is still attempted after a failure, but ok never turns true again once any write
    // comes up short.
    auto write_page = [&] {
        ok = std::fwrite(page.header, 1, page.header_len, file) == size_t(page.header_len) && ok;
        ok = std::fwrite(page.body, 1, page.body_len, file) == size_t(page.body_len) && ok;
    };
    ogg_packet header, header_comment, header_code;
    // The identification, comment and codebook headers must enter the stream first and in this
    // order, ahead of any audio packet.
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // The audio starts on a page of its own, as players expect.
    while (ogg_stream_flush(&stream, &page) != 0) write_page();

    const size_t CHUNK = 1024;
    for (size_t at = 0; at <= samples.size(); at += CHUNK) {
        size_t count = std::min(CHUNK, samples.size() - at);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            // Samples are scaled to floats in [-1, 1): -32768 becomes -1.0 and 32767 about
            // 0.99997.
            for (size_t i = 0; i < count; ++i) buffer[0][i] = samples[at + i] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        }
        // Each block the analysis releases is encoded and passed through the bitrate manager.
        // Every packet it lets go enters the stream. pageout emits only full pages and leaves the
        // remainder for the final flush.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) write_page();
            }
        }
        if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) write_page();

    // Teardown runs in the reverse order of the inits above.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // One message covers a failed page write and a failed close alike.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

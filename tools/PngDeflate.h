#pragma once

// stb_image_write's own deflate is quick and weak. The images the tools write
// ship in every download and on a first visit to the web site, so zlib
// deflates them at its strongest instead. Include before stb_image_write.h in
// the file that defines STB_IMAGE_WRITE_IMPLEMENTATION; link zlib.
#include <zlib.h>

#include <cstdlib>

// stb_image_write's compressor hook: a buffer it frees with free(), or null.
inline unsigned char* deflateForPng(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
#define STBIW_ZLIB_COMPRESS deflateForPng

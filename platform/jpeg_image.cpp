#include "platform/jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>

#include <jpeglib.h>

namespace {

// libjpeg's default error handler prints and calls exit(); ours keeps the text and jumps back to the
// stage that called the library. Warnings (a stream cut short, corrupt data the decoder steps over) are
// kept too, and the decode fails on them at the end.
struct TJpegErrors {
    jpeg_error_mgr Manager; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool Failed;
    bool Warned;
};

void JpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
    info->err->format_message(info, errors->Message);
    errors->Failed = true;
    std::longjmp(errors->Jump, 1);
}

void JpegEmitMessage(j_common_ptr info, int level) {
    if (level >= 0) return; // trace messages
    auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
    if (!errors->Warned) info->err->format_message(info, errors->Message);
    errors->Warned = true;
    ++info->err->num_warnings;
}

void JpegOutputMessage(j_common_ptr) {}

// The decoder's state. It lives in the caller's frame, which never sees a longjmp, so its destructor
// always runs; the stages below jump back only into their own frames, which hold nothing to destroy.
struct TJpegReader {
    jpeg_decompress_struct Info;
    TJpegErrors Errors;
    bool Created = false;
    TJpegReader() = default;
    TJpegReader(const TJpegReader&) = delete;
    TJpegReader& operator=(const TJpegReader&) = delete;
    ~TJpegReader() {
        if (Created) jpeg_destroy_decompress(&Info);
    }
};

// Stage 1: the header. False when libjpeg refused the data.
bool ReadHeader(TJpegReader& r, const unsigned char* data, unsigned long size) {
    r.Info.err = jpeg_std_error(&r.Errors.Manager);
    r.Errors.Manager.error_exit = JpegErrorExit;
    r.Errors.Manager.emit_message = JpegEmitMessage;
    r.Errors.Manager.output_message = JpegOutputMessage;
    r.Errors.Message[0] = '\0';
    r.Errors.Failed = false;
    r.Errors.Warned = false;
    if (setjmp(r.Errors.Jump)) return false;
    jpeg_create_decompress(&r.Info);
    r.Created = true;
    jpeg_mem_src(&r.Info, data, size);
    jpeg_read_header(&r.Info, TRUE);
    r.Info.out_color_space = JCS_RGB;
    return true;
}

// Stage 2: the pixels, into a bitmap already sized from the header.
bool ReadPixels(TJpegReader& r, TBitmap& bitmap) {
    if (setjmp(r.Errors.Jump)) return false;
    jpeg_start_decompress(&r.Info);
    if (r.Info.output_components != 3 || static_cast<int>(r.Info.output_width) != bitmap.Width() ||
        static_cast<int>(r.Info.output_height) != bitmap.Height()) {
        std::snprintf(r.Errors.Message, sizeof r.Errors.Message, "unexpected decoded format");
        std::longjmp(r.Errors.Jump, 1);
    }
    while (r.Info.output_scanline < r.Info.output_height) {
        JSAMPROW row = bitmap.Row(static_cast<int>(r.Info.output_scanline));
        jpeg_read_scanlines(&r.Info, &row, 1);
    }
    jpeg_finish_decompress(&r.Info);
    return true;
}

[[noreturn]] void Refuse(const std::string& source, const std::string& what) {
    throw EJpegError(source + ": " + what);
}

} // namespace

TBitmap DecodeJpeg(const void* data, std::size_t size, const std::string& source) {
    if (!data || size == 0) Refuse(source, "empty picture");
    TJpegReader r;
    if (!ReadHeader(r, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size)))
        Refuse(source, r.Errors.Message);
    const JDIMENSION width = r.Info.image_width, height = r.Info.image_height;
    if (width == 0 || height == 0 || width > MaxJpegSide || height > MaxJpegSide)
        Refuse(source, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels, at most " + std::to_string(MaxJpegSide) + " a side");
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetWidth(static_cast<int>(width));
    bitmap.SetHeight(static_cast<int>(height));
    if (!ReadPixels(r, bitmap)) Refuse(source, r.Errors.Message);
    if (r.Errors.Warned) Refuse(source, r.Errors.Message);
    return bitmap;
}

TBitmap ReadJpegFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw EJpegError("Cannot open file " + path);
    const std::streamoff end = in.tellg();
    if (end < 0) Refuse(path, "cannot be read");
    if (static_cast<std::size_t>(end) > MaxJpegFileBytes)
        Refuse(path, std::to_string(end) + " bytes, at most " + std::to_string(MaxJpegFileBytes) +
                         " for a picture");
    std::string bytes(static_cast<std::size_t>(end), '\0');
    in.seekg(0);
    if (!bytes.empty() && !in.read(bytes.data(), end)) Refuse(path, "cannot be read");
    return DecodeJpeg(bytes.data(), bytes.size(), path);
}

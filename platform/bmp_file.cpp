/*
 * Decodes an uncompressed bitmap file held in memory, and reads one from disk into memory for that
 * decoder. ReadHeader checks the signature, header form, planes, depth, compression and size
 * limits, and returns the fields the decoder needs. LoadBitmapBytes then checks that the colour
 * table and pixel rows lie within the data, unpacks them into a fresh TBitmap, and moves it into
 * the caller's bitmap only at the end. Every refusal throws EBitmapFileError naming the file.
 */
#include "platform/bmp_file.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::uint32_t CoreHeaderBytes = 12; // the OS/2 form: 16-bit sides, 3-byte colours
constexpr std::uint32_t InfoHeaderBytes = 40; // and every later form, which starts the same way
constexpr std::uint32_t LargestHeaderBytes = 124;
constexpr std::uint32_t CompressionNone = 0;

// Little-endian reads from a buffer whose size the caller has checked.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

[[noreturn]] void Refuse(const std::string& name, const std::string& what) {
    throw EBitmapFileError(name + ": " + what);
}

// The header fields the decoder needs, widened to 64 bits so that a negative top-down height and
// the size checks cannot overflow.
struct THeader {
    std::int64_t Width = 0;
    std::int64_t Height = 0; // negative: rows stored top row first
    unsigned Bits = 0;
    std::uint32_t Compression = CompressionNone;
    std::uint32_t ColoursUsed = 0;
    std::size_t PaletteAt = 0;
    std::size_t PaletteEntryBytes = 4;
};

THeader ReadHeader(const std::uint8_t* data, std::size_t size, const std::string& name) {
    // Eighteen bytes cover the file header and the header-size field read next; the size test
    // comes first, so a null or short buffer is never read.
    if (size < FileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M')
        Refuse(name, "not a bitmap file (no \"BM\" signature)");
    const std::uint32_t headerBytes = U32(data + FileHeaderBytes);
    // Accepts only the 12-byte form or a size from 40 to 124 bytes; the colour table is taken to
    // follow the header directly.
    if (headerBytes != CoreHeaderBytes && (headerBytes < InfoHeaderBytes || headerBytes > LargestHeaderBytes))
        Refuse(name, "unknown bitmap header of " + std::to_string(headerBytes) + " bytes");
    if (size < FileHeaderBytes + headerBytes) Refuse(name, "truncated in its header");
    const std::uint8_t* h = data + FileHeaderBytes;
    THeader out;
    unsigned planes;
    if (headerBytes == CoreHeaderBytes) {
        out.Width = U16(h + 4);
        out.Height = U16(h + 6);
        planes = U16(h + 8);
        out.Bits = U16(h + 10);
        out.PaletteEntryBytes = 3;
    } else {
        // The signed 32-bit cast keeps a negative height, which marks top-down rows.
        out.Width = static_cast<std::int32_t>(U32(h + 4));
        out.Height = static_cast<std::int32_t>(U32(h + 8));
        planes = U16(h + 12);
        out.Bits = U16(h + 14);
        out.Compression = U32(h + 16);
        out.ColoursUsed = U32(h + 32);
    }
    out.PaletteAt = FileHeaderBytes + headerBytes;
    if (planes != 1) Refuse(name, std::to_string(planes) + " colour planes (a bitmap has 1)");
    if (out.Bits != 1 && out.Bits != 4 && out.Bits != 8 && out.Bits != 24 && out.Bits != 32)
        Refuse(name, "unsupported bitmap of " + std::to_string(out.Bits) + " bits a pixel");
    if (out.Compression != CompressionNone)
        Refuse(name, "unsupported compressed bitmap (compression " + std::to_string(out.Compression) + ")");
    const std::int64_t height = out.Height < 0 ? -out.Height : out.Height;
    if (out.Width < 1 || height < 1 || out.Width > MaxBitmapSide || height > MaxBitmapSide)
        Refuse(name, "bitmap size " + std::to_string(out.Width) + " x " + std::to_string(out.Height) +
                         " is outside 1.." + std::to_string(MaxBitmapSide));
    // Both sides are at most 32767 here, so the 64-bit product cannot overflow.
    if (out.Width * height > MaxBitmapPixels)
        Refuse(name, "bitmap of " + std::to_string(out.Width) + " x " + std::to_string(height) +
                         " pixels is too large");
    return out;
}

} // namespace

void LoadBitmapBytes(TBitmap& bitmap, const std::uint8_t* data, std::size_t size, const std::string& name) {
    if (!data) size = 0;
    const THeader hd = ReadHeader(data, size, name);
    const std::uint32_t pixelsAt = U32(data + 10);
    const int width = static_cast<int>(hd.Width);
    const bool topDown = hd.Height < 0;
    const int height = static_cast<int>(topDown ? -hd.Height : hd.Height);
    // Each stored row is padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes,
    // padded to 16; 3 pixels of 1 bit take 1 byte, padded to 4.
    const std::size_t stride = ((std::size_t(width) * hd.Bits + 31) / 32) * 4;
    // The last row's padding may be missing from a file; its pixels may not.
    const std::size_t lastRow = (std::size_t(width) * hd.Bits + 7) / 8;
    const std::size_t needed = stride * std::size_t(height - 1) + lastRow;
    // Testing pixelsAt against size first keeps the unsigned subtraction from wrapping.
    if (pixelsAt > size || size - pixelsAt < needed)
        Refuse(name, "truncated: its pixels need " + std::to_string(needed) + " bytes from offset " +
                         std::to_string(pixelsAt) + ", the file has " +
                         std::to_string(pixelsAt > size ? 0 : size - pixelsAt));

    TBitmap out;
    if (hd.Bits <= 8) {
        const std::uint32_t most = 1u << hd.Bits;
        // A count of 0 (always so for the 12-byte form) means the full table of 2 to the power of
        // the bits entries; more than that is refused.
        std::uint32_t colours = hd.ColoursUsed == 0 ? most : hd.ColoursUsed;
        if (colours > most)
            Refuse(name, "colour table of " + std::to_string(colours) + " entries for " +
                             std::to_string(hd.Bits) + " bits a pixel");
        const std::size_t tableBytes = colours * hd.PaletteEntryBytes;
        if (hd.PaletteAt > size || size - hd.PaletteAt < tableBytes)
            Refuse(name, "truncated in its colour table");
        auto palette = std::make_unique<TPalette>();
        palette->NumEntries = static_cast<std::uint16_t>(colours);
        for (std::uint32_t i = 0; i < colours; ++i) {
            const std::uint8_t* c = data + hd.PaletteAt + i * hd.PaletteEntryBytes;
            // Table entries are stored blue, green, red, so they are reversed into the palette's
            // red, green, blue.
            palette->Entries[i] = TPaletteEntry{c[2], c[1], c[0], 0};
        }
        // Format first, then sizes: each setter clears the pixels, so the last one leaves a zeroed
        // buffer of the final size.
        out.SetPixelFormat(TPixelFormat::pf8bit);
        out.SetWidth(width);
        out.SetHeight(height);
        out.SetPalette(std::move(palette));
        const unsigned mask = (1u << hd.Bits) - 1;
        for (int y = 0; y < height; ++y) {
            // A positive height stores the bottom row first, so output row y comes from file row
            // height - 1 - y.
            const std::uint8_t* src = data + pixelsAt + stride * std::size_t(topDown ? y : height - 1 - y);
            std::uint8_t* dst = out.Row(y);
            for (int x = 0; x < width; ++x) {
                const std::size_t bit = std::size_t(x) * hd.Bits;
                // Pixels are packed high bits first: for 4 bits, x = 0 shifts by 4 (high nibble)
                // and x = 1 by 0; for 8 bits the shift is always 0.
                const unsigned shift = 8 - hd.Bits - unsigned(bit % 8);
                dst[x] = static_cast<std::uint8_t>((src[bit / 8] >> shift) & mask);
            }
        }
    } else {
        // 3 bytes a pixel for 24 bits and 4 for 32; the fourth byte is skipped, and each blue,
        // green, red triple is reversed into red, green, blue.
        const std::size_t bytes = hd.Bits / 8;
        out.SetPixelFormat(TPixelFormat::pf24bit);
        out.SetWidth(width);
        out.SetHeight(height);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* src = data + pixelsAt + stride * std::size_t(topDown ? y : height - 1 - y);
            std::uint8_t* dst = out.Row(y);
            for (int x = 0; x < width; ++x, src += bytes, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
    }
    // The caller's bitmap is replaced only here, after every check, so any refusal leaves it
    // unchanged.
    bitmap = std::move(out);
}

void LoadBitmapFile(TBitmap& bitmap, const std::string& path) {
    std::error_code ec;
    // A folder or a device opens, but is no file to read a picture from.
    if (!std::filesystem::is_regular_file(path, ec)) throw EBitmapFileError("Cannot open file " + path);
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw EBitmapFileError("Cannot open file " + path);
    if (size > std::uintmax_t(MaxBitmapFileBytes))
        Refuse(path, "file of " + std::to_string(size) + " bytes is too large for a bitmap");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EBitmapFileError("Cannot open file " + path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and is then refused by the header check for being too short.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        Refuse(path, "read error");
    LoadBitmapBytes(bitmap, bytes.data(), bytes.size(), path);
}

/*
 * Encodes an RGB image as a minimal PNG (signature, IHDR, one IDAT, IEND) and decodes such files
 * back into an RGB buffer. Encoding filters each row with whichever of the five filters leaves the
 * smallest residues, deflates all rows at level 9 and wraps each part in a length, type, data and
 * CRC chunk. Decoding walks the chunks, checking CRCs, joins the IDAT data and inflates it to
 * exactly one filter byte plus three bytes per pixel for each row. It then undoes each row's
 * filter. Both directions share Predict, so the decoder rebuilds pixels from the same neighbors
 * the encoder used.
 */
#include "png_image.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Writes most significant byte first, the big-endian order PNG uses for lengths, sizes and CRCs.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and data bytes appended since start, but not the length.
    Put32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Returns whichever of a, b and c is closest to a+b-c, with ties going to a, then b. For a=10,
// b=20, c=15: p=15, pa=5, pb=5, pc=0, so c is returned.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The predictor of byte i of a row for filter f, from the row so far (cur) and the row above (up).
int Predict(int f, const std::uint8_t* cur, const std::uint8_t* up, std::size_t i) {
    // Neighbors are three bytes back because each pixel has three bytes; left-edge and top-row
    // neighbors count as 0.
    const int a = i >= 3 ? cur[i - 3] : 0, b = up ? up[i] : 0, c = (up && i >= 3) ? up[i - 3] : 0;
    switch (f) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return (a + b) / 2;
    case 4:
        return Paeth(a, b, c);
    default:
        return 0;
    }
}

} // namespace

std::vector<std::uint8_t> EncodePng(const TRgbImage& image) {
    const std::size_t stride = std::size_t(image.Width) * 3;
    // Each row with the filter that leaves the smallest residues, the usual heuristic.
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * image.Height);
    std::vector<std::uint8_t> best(stride), trial(stride);
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* cur = image.Rgb.data() + y * stride;
        const std::uint8_t* up = y > 0 ? cur - stride : nullptr;
        long bestCost = -1;
        int bestFilter = 0;
        // Cost treats a residue as a signed magnitude, so 250 costs 6; the strict comparison keeps
        // the lower filter on ties.
        for (int f = 0; f <= 4; ++f) {
            long cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                trial[i] = std::uint8_t(cur[i] - Predict(f, cur, up, i));
                cost += trial[i] < 128 ? trial[i] : 256 - trial[i];
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFilter = f;
                // Swapping keeps the winning residues in best; trial's stale contents are
                // overwritten by the next filter.
                best.swap(trial);
            }
        }
        raw.push_back(std::uint8_t(bestFilter));
        raw.insert(raw.end(), best.begin(), best.end());
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);

    std::vector<std::uint8_t> out(Signature, Signature + 8);
    std::vector<std::uint8_t> header;
    Put32(header, std::uint32_t(image.Width));
    Put32(header, std::uint32_t(image.Height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, TRgbImage& image, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.size() < 8 || std::memcmp(bytes.data(), Signature, 8) != 0) return fail("not a PNG file");
    std::vector<std::uint8_t> packed;
    bool header = false;
    // Every chunk carries 12 bytes beyond its data (length, type, CRC); a shorter tail ends the
    // walk.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = Get32(&bytes[at]);
        // Comparing against the remaining size avoids overflowing at+12+length, and the loop
        // condition keeps the subtraction from underflowing.
        if (length > bytes.size() - at - 12) return fail("a chunk runs past the end of the file");
        const std::uint8_t* type = &bytes[at + 4];
        const std::uint8_t* data = &bytes[at + 8];
        if (Get32(data + length) != std::uint32_t(crc32(0, type, length + 4))) return fail("bad chunk CRC");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            // Checks bit depth 8, color type 2 (RGB) and no interlace; the compression and filter
            // method bytes are not checked.
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[12] != 0)
                return fail("not an 8-bit RGB image without interlace");
            image.Width = int(Get32(data));
            image.Height = int(Get32(data + 4));
            if (image.Width <= 0 || image.Height <= 0 || image.Width > 8192 || image.Height > 8192)
                return fail("image size out of range");
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // Data from several IDAT chunks is joined in file order, and chunks of other types are
            // skipped.
            packed.insert(packed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + length;
    }
    if (!header) return fail("no image header");
    const std::size_t stride = std::size_t(image.Width) * 3;
    std::vector<std::uint8_t> raw((stride + 1) * image.Height);
    uLongf rawSize = uLongf(raw.size());
    // The stream must inflate to exactly the expected size; a short result fails the size check.
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return fail("image data do not inflate to the image size");
    image.Rgb.resize(stride * image.Height);
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* in = &raw[y * (stride + 1)];
        const int f = in[0];
        if (f > 4) return fail("unknown row filter");
        std::uint8_t* cur = image.Rgb.data() + y * stride;
        const std::uint8_t* up = y > 0 ? cur - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i)
            cur[i] = std::uint8_t(in[1 + i] + Predict(f, cur, up, i));
    }
    return true;
}

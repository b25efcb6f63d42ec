/*
 * Keeps a copy of every texture image, keyed by texture name, so RestoreTextures can upload them
 * all into a new context. MakeTexture and MakeTextureFromBitmap both go through MakeTextureImage,
 * which keeps images with power-of-two sides from 8 to 256 as given and resamples any other to 64
 * x 64 BGR before storing and uploading. Upload sets the same environment, wrap, filter and unpack
 * state each time. The Planes table serves both SetTexGenPlanes, which hands it to GL texture
 * generation, and TexGenCoords, which computes the same S and T on the CPU.
 */
#include <algorithm>
#include <map>
#include <vector>

#include "view/gl_setup.h"

namespace {

// Every texture as it was last uploaded, so that a new context can be given them again.
struct TTextureImage {
    std::uint16_t Width;
    std::uint16_t Height;
    GLenum Format;
    int Components;
    std::uint8_t Priority;
    std::vector<std::uint8_t> Pixels;
};

// A function-local static, so the map exists before the first texture is made, whatever the order
// of static initialisation.
std::map<GLuint, TTextureImage>& Textures() {
    static std::map<GLuint, TTextureImage> textures;
    return textures;
}

bool selectionFill = false;

bool IsTextureSide(unsigned n) {
    return n == 8 || n == 16 || n == 32 || n == 64 || n == 128 || n == 256;
}

std::size_t RowBytes(unsigned width, int bytesPerPixel) {
    // Rounds up to an even byte count, matching the 2-byte unpack alignment Upload sets: 5 pixels
    // of 3 bytes give 15, padded to 16.
    return (std::size_t(width) * bytesPerPixel + 1) & ~1u;
}

constexpr int StretchSide = 64;

// Nearest-pixel resampling onto 64 x 64 blue-green-red, so that the whole image fills the texture.
// Reads the source by its own channel order; an empty source gives black.
std::vector<std::uint8_t> StretchTo64(const std::uint8_t* src, unsigned width, unsigned height,
                                      GLenum format) {
    std::vector<std::uint8_t> out(StretchSide * StretchSide * 3, 0);
    if (!src || width == 0 || height == 0) return out;
    const int bpp = format == GL_RGBA ? 4 : 3;
    const bool bgr = format == GL_BGR_EXT;
    const std::size_t stride = RowBytes(width, bpp);
    for (int dy = 0; dy < StretchSide; ++dy) {
        // Samples at the centre of each destination cell: for height 100, dy = 0 reads row (1 *
        // 100) / 128 = 0 and dy = 63 reads (127 * 100) / 128 = 99, so sy stays below height.
        const std::size_t sy = (std::size_t(2 * dy + 1) * height) / (2 * StretchSide);
        for (int dx = 0; dx < StretchSide; ++dx) {
            const std::size_t sx = (std::size_t(2 * dx + 1) * width) / (2 * StretchSide);
            const std::uint8_t* p = src + sy * stride + sx * bpp;
            std::uint8_t* q = out.data() + (std::size_t(dy) * StretchSide + dx) * 3;
            // Output is always blue, green, red: RGB and RGBA sources are swapped, and the alpha
            // byte of RGBA is dropped.
            q[0] = bgr ? p[0] : p[2];
            q[1] = p[1];
            q[2] = bgr ? p[2] : p[0];
        }
    }
    return out;
}

void Upload(GLuint name, const TTextureImage& t) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, t.Priority);
    // Alignment 2 matches rows padded to an even length; the other unpack settings are reset so
    // state left by other code cannot shift the read.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    // A null pointer makes GL allocate the texture without filling it, which happens when a
    // power-of-two image came without pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, t.Components, t.Width, t.Height, 0, t.Format, GL_UNSIGNED_BYTE,
                 t.Pixels.empty() ? nullptr : t.Pixels.data());
}

void MakeTextureImage(GLuint name, std::uint16_t width, std::uint16_t height, GLenum format,
                      const std::uint8_t* pixels, std::uint8_t priority) {
    const int bpp = format == GL_RGBA ? 4 : 3;
    TTextureImage t{width, height, format, bpp, priority, {}};
    if (IsTextureSide(width) && IsTextureSide(height)) {
        // Copies the padded rows, so the caller's pixels need not outlive the call.
        if (pixels) t.Pixels.assign(pixels, pixels + RowBytes(width, bpp) * height);
    } else {
        t.Pixels = StretchTo64(pixels, width, height, format);
        t.Width = t.Height = StretchSide;
        t.Format = GL_BGR_EXT;
        t.Components = 3;
    }
    // Replaces any earlier image under the same name, then uploads the kept copy.
    TTextureImage& kept = Textures()[name] = std::move(t);
    Upload(name, kept);
}

// Object-linear planes per face: S then T, coefficients x, y, z, w.
constexpr GLfloat Planes[6][2][4] = {
    {{1, 0, 0, 0}, {0, -1, 0, 0}},  // wall towards row z - 1
    {{-1, 0, 0, 0}, {0, -1, 0, 0}}, // wall towards row z + 1
    {{0, 0, 1, 0}, {0, -1, 0, 0}},  // wall towards column x - 1
    {{0, 0, -1, 0}, {0, -1, 0, 0}}, // wall towards column x + 1
    {{1, 0, 0, 0}, {0, 0, 1, 0}},   // floor
    {{1, 0, 0, 0}, {0, 0, -1, 0}},  // ceiling, mirrored in z
};

} // namespace

TGLPixelFormat SetupPixelFormat(TGLSurface& surface) {
    TGLPixelFormat format;
    format.DoubleBuffer = true;
    format.Rgba = true;
    format.ColorBits = 24;
    format.DepthBits = 32;
    surface.SetupPixelFormat(format);
    return format;
}

void MakeTexture(GLuint name, std::uint16_t width, std::uint16_t height, GLenum format, const void* pixels,
                 std::uint8_t priority) {
    MakeTextureImage(name, width, height, format, static_cast<const std::uint8_t*>(pixels), priority);
}

void MakeTextureFromBitmap(GLuint name, const TBitmapBits& bitmap, std::uint8_t priority) {
    // Clamps to the 16-bit range MakeTextureImage takes; a negative side becomes 0, which is no
    // texture side, so the image is stretched and, having no rows, comes out black.
    const int w = std::clamp(bitmap.Width, 0, 65535);
    const int h = std::clamp(bitmap.Height, 0, 65535);
    MakeTextureImage(name, std::uint16_t(w), std::uint16_t(h), GL_BGR_EXT, bitmap.Bits, priority);
}

void SetTexGenPlanes(bool disable, int face) {
    if (disable) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        return;
    }
    // An out-of-range face enables nothing and leaves generation as it was.
    if (face < 0 || face > 5) return;
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, Planes[face][0]);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, Planes[face][1]);
}

void TexGenCoords(int face, float x, float y, float z, float st[2]) {
    for (int i = 0; i < 2; ++i) {
        const GLfloat* p = Planes[face][i];
        // The dot product of (x, y, z, 1) with the plane, as object-linear generation computes;
        // face must be 0 to 5. For the floor, face 4, point (2, 0, 3) gives S = 2, T = 3.
        st[i] = p[0] * x + p[1] * y + p[2] * z + p[3];
    }
}

void RestoreTextures() {
    for (const auto& [name, image] : Textures())
        Upload(name, image);
}

void ViewPolygonMode(GLenum face, GLenum mode) {
    // While SetSelectionFill has the flag on, every request becomes GL_FILL.
    glPolygonMode(face, selectionFill ? GL_FILL : mode);
}

void SetSelectionFill(bool on) {
    selectionFill = on;
}

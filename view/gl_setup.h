// The lowest layer of the 3D view: the pixel format of the view's surface, texture upload, and the
// texture-coordinate planes with which every face of a room is textured.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>

#include "platform/gl_surface.h"

// Asks the surface for double-buffered RGBA with 24 colour bits and 32 depth bits; returns what it chose.
TGLPixelFormat SetupPixelFormat(TGLSurface& surface);

// Makes texture `name` hold the image. Pixels: rows of width x bytes-per-pixel bytes, each row padded to
// an even length, top row first; format GL_BGR_EXT or GL_RGB (3 bytes a pixel) or GL_RGBA (4). Sides that
// are each one of 8..256 (a power of two) are uploaded unchanged; any other image is stretched to 64 x 64.
// The caller keeps the pixels.
void MakeTexture(GLuint name, std::uint16_t width, std::uint16_t height, GLenum format, const void* pixels,
                 std::uint8_t priority);

// A 24-bit bitmap's pixels as it hands them over: blue, green, red, rows padded to an even length, top
// row first.
struct TBitmapBits {
    int Width = 0;
    int Height = 0;
    const std::uint8_t* Bits = nullptr;
};
void MakeTextureFromBitmap(GLuint name, const TBitmapBits& bitmap, std::uint8_t priority);

// Switches S and T generation on with face's planes (faces 0..3 walls, 4 floor, 5 ceiling), or off.
void SetTexGenPlanes(bool disable, int face);
// The S and T that face's planes generate at object point (x, y, z), for faces sent with their texture
// coordinates instead; bit for bit what generation gives, since every coefficient is 0, 1 or -1.
void TexGenCoords(int face, float x, float y, float z, float st[2]);

// Uploads every texture made so far again, into a context that has just come to exist: textures made
// before the window's context existed, or lost when the toolkit recreated it.
void RestoreTextures();

// The polygon mode for renderers to set. While a pick draws in selection mode it gives GL_FILL whatever
// is asked: polygons drawn as lines would otherwise be hit only where their edges cross the pointer.
void ViewPolygonMode(GLenum face, GLenum mode);
void SetSelectionFill(bool on);

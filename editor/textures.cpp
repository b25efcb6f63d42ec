// Texture previews of the tool window and the texture viewer's handlers.
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/texture_viewer.h"
#include "editor/tool_window.h"
#include "level/texture_strip.h"
#include "level/xebgraph.h"
#include "platform/bitmap_stretch.h"
#include "view/object_textures.h"

namespace {

constexpr int PreviewSide = 64;

// Frees an image buffer on every way out.
struct TImageGuard {
    TImageBuffer& Image;
    ~TImageGuard() { FreeImageBuffer(Image); }
};

// A blank tile of the previews' size. The tiles are 24 bits a pixel: only their look matters.
TBitmap BlankTile() {
    TBitmap tile;
    tile.SetPixelFormat(TPixelFormat::pf24bit);
    tile.SetWidth(PreviewSide);
    tile.SetHeight(PreviewSide);
    return tile;
}

struct TStripView {
    TTextureStrip& Strip;
    TScrollBox& Box;
    TImage& Image;
};

// The strip hovered at y in image coordinates: its texture number, or 0 past the last band (or above the
// first), where the list holds numbers of an earlier level or nothing.
std::uint16_t TextureAt(const TTextureStrip& strip, const TScrollBox& box, int y) {
    if (y < 0 || box.VertIncrement <= 0) return 0;
    const int row = y / box.VertIncrement;
    const int count = std::clamp(strip.Indices[0], 0, MaxStripTextures);
    if (row >= count) return 0;
    return static_cast<std::uint16_t>(strip.Indices[row + 1]);
}

void Hover(TForm8& viewer, const TTextureStrip& strip, const TScrollBox& box, int y, const char* word,
           std::int32_t stripHeight) {
    const std::uint16_t n = TextureAt(strip, box, y);
    if (n == 0) return;
    viewer.SetCaption(word + std::to_string(n));
    HoveredTexture = n;
    HoveredStripHeight = stripHeight;
}

// The picture of object texture v - 1 of the level, stretched to the preview's size; blank without one.
TBitmap PreviewOf(const TLevel& level, int v) {
    const int count = std::clamp(level.NumObjectTextures, 0, MaxObjectTextures);
    if (v < 1 || v > count) return BlankTile();
    const TObjectTexture& t = level.ObjectTextures[v - 1];

    // The 8-bit pages as one image 256 wide, page under page; it borrows the level's pixels.
    TImageBuffer pages{};
    TImageGuard freePages{pages};
    CreateImageHeader(pages, TexturePageSide, std::max(level.NumTextiles, 0) * TexturePageSide);
    pages.Pixels = level.Textiles8;

    const TTexturePixels r = ObjectTexturePixels(t);
    const int w = r.X1 - r.X0 + 1, h = r.Y1 - r.Y0 + 1;

    TImageBuffer cut{};
    TImageGuard freeCut{cut};
    CreateImageBuffer(cut, w, h);
    AttachPalette(cut, level.Palette);
    // Clipped to the pages: a texture on a page the level lacks stays colour 0.
    CopyImageRect(pages, cut, r.X0, r.Y0, r.X1, r.Y1, 0, 0);

    TBitmap picture;
    ImageToBitmap(cut, picture);
    TBitmap tile = BlankTile();
    StretchCopyRect(tile, {0, 0, PreviewSide, PreviewSide}, picture, {0, 0, w, h});
    return tile;
}

} // namespace

void TForm8::FormCreate(TObject*) {
    StripBitmap = TBitmap{};
    PreviewBitmap = BlankTile();
    std::fill(std::begin(StripWidths), std::end(StripWidths), 64);
    StripHeights[0] = 64;
    StripHeights[1] = 32;
    StripHeights[2] = 16;
    // The viewer starts without a level: no strips, nothing hovered.
    for (TTextureStrip* strip : {&TextureStrip1, &TextureStrip2, &TextureStrip3}) {
        FreeImageBuffer(strip->Image);
        std::memset(static_cast<void*>(strip), 0, sizeof *strip);
    }
    HoveredTexture = 0;
    HoveredStripHeight = 0;
}

void TForm8::Image1MouseMove(TObject*, TShiftState, int, int y) {
    Hover(*this, TextureStrip1, ScrollBox1, y, "TEXTURE# ", 64);
}

void TForm8::Image2MouseMove(TObject*, TShiftState, int, int y) {
    Hover(*this, TextureStrip2, ScrollBox2, y, "TEXTURA# ", 32);
}

void TForm8::Image3MouseMove(TObject*, TShiftState, int, int y) {
    Hover(*this, TextureStrip3, ScrollBox3, y, "TEXTURA# ", 16);
}

void TForm8::FormKeyPress(TObject*, char& key) {
    if (HoveredStripHeight != 16 && HoveredStripHeight != 32 && HoveredStripHeight != 64) return;
    TSpinEdit* spinners[4] = {&Form2->SpinEdit1, &Form2->SpinEdit2, &Form2->SpinEdit3, &Form2->SpinEdit4};
    if (key >= '1' && key <= '4') spinners[key - '1']->SetValue(HoveredTexture);
}

void BuildTextureStrips(TLevel& level) {
    TTextureStrip* strips[3] = {&TextureStrip1, &TextureStrip2, &TextureStrip3};
    for (int k = 0; k < 3; ++k)
        CollectTexturesOfSize(static_cast<std::uint8_t>(StripWidths[k]),
                              static_cast<std::uint8_t>(StripHeights[k]), level, *strips[k]);

    TStripView views[3] = {{TextureStrip1, Form8->ScrollBox1, Form8->Image1},
                           {TextureStrip2, Form8->ScrollBox2, Form8->Image2},
                           {TextureStrip3, Form8->ScrollBox3, Form8->Image3}};
    for (int k = 0; k < 3; ++k) {
        TStripView& v = views[k];
        const int w = StripWidths[k], h = StripHeights[k];
        const int n = std::clamp(v.Strip.Indices[0], 0, MaxStripTextures);
        StripBitmap = TBitmap{};
        ImageToBitmap(v.Strip.Image, StripBitmap);
        v.Image.SetPicture(StripBitmap);
        // Each band is shown half as large again. The image may be far taller than a window system can
        // draw in one piece; the viewer's backend draws only the bands in sight.
        v.Image.SetBounds(v.Image.Left, v.Image.Top, w + w / 2, (h + h / 2) * n);
        v.Box.VertIncrement = h + h / 2;
        v.Box.Changed();
    }

    // Textures are made outside the view's drawing: its context must be the current one.
    Form1->Panel1->Surface().MakeCurrent();
    CreateObjectTextures(level);
    // A level without object textures leaves nothing for the textured view to draw with.
    Form1->Scene->TexturesReady = level.NumObjectTextures > 0;

    // Without a 64 x 64 texture the first entry of the list is an earlier level's: no texture then.
    const bool hasSquare = TextureStrip1.Indices[0] > 0;
    HoveredTexture = hasSquare ? static_cast<std::uint16_t>(TextureStrip1.Indices[1]) : 0;

    // The top band of the first strip without its separator row, stretched to a whole tile.
    PreviewBitmap = BlankTile();
    if (hasSquare)
        StretchCopyRect(PreviewBitmap, {0, 0, PreviewSide, PreviewSide}, Form8->Image1.Picture(),
                        {0, 0, 64, 63});

    TImage* previews[4] = {&Form2->Image1, &Form2->Image2, &Form2->Image3, &Form2->Image4};
    TSpinEdit* spinners[4] = {&Form2->SpinEdit1, &Form2->SpinEdit2, &Form2->SpinEdit3, &Form2->SpinEdit4};
    for (int k = 0; k < 4; ++k) {
        previews[k]->SetPicture(PreviewBitmap);
        spinners[k]->SetValue(HoveredTexture);
    }
}

void TForm2::SpinEdit1Change(TObject* sender) {
    TSpinEdit* spinners[4] = {&SpinEdit1, &SpinEdit2, &SpinEdit3, &SpinEdit4};
    TImage* previews[4] = {&Image1, &Image2, &Image3, &Image4};
    const auto at = std::find(std::begin(spinners), std::end(spinners), sender);
    if (at == std::end(spinners)) return;
    TSpinEdit& spinner = **at;
    TImage& preview = *previews[at - std::begin(spinners)];

    int v = spinner.Value();
    // Only a level with object textures bounds the numbers: without one, the spinners keep what the user
    // or a picked sector put there.
    const int count = std::clamp(Level.NumObjectTextures, 0, MaxObjectTextures);
    if (count > 0 && v > count) {
        spinner.SetValue(count); // runs this routine again for the new text
        v = count;
    }
    preview.SetPicture(PreviewOf(Level, v));
}

#include "editor/texture_viewer.h"

#include "editor/editor_globals.h"

TTextureStrip TextureStrip1, TextureStrip2, TextureStrip3;
std::int32_t StripWidths[3] = {64, 64, 64};
std::int32_t StripHeights[3] = {64, 32, 16};
TBitmap StripBitmap;
TBitmap PreviewBitmap;
std::uint16_t HoveredTexture = 0;
std::int32_t HoveredStripHeight = 0;

TForm8::TForm8() {
    SetCaption("TEXTURES");
    ClientWidth = 428;
    ClientHeight = 442;
    KeyPreview = true;
    Image1.OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) {
        Image1MouseMove(s, shift, x, y);
    };
    Image2.OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) {
        Image2MouseMove(s, shift, x, y);
    };
    Image3.OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) {
        Image3MouseMove(s, shift, x, y);
    };
    OnKeyPress = [this](TObject* s, char& key) { FormKeyPress(s, key); };
    FormCreate(this);
}

TForm8::~TForm8() = default;

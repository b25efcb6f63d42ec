#include "editor/texture_viewer.h"

#include "editor/editor_globals.h"

TTextureStrip TextureStrip1, TextureStrip2, TextureStrip3;
std::int32_t StripWidths[3] = {64, 64, 64};
std::int32_t StripHeights[3] = {64, 32, 16};
TBitmap StripBitmap;
TBitmap PreviewBitmap;
std::uint16_t HoveredTexture = 0;
std::int32_t HoveredStripHeight = 0;

namespace {
constexpr int StripLabelHeight = 20;
constexpr int StripBoxWidth = 136; // a 96-pixel band and the scroll bar
constexpr int StripGap = 4;
} // namespace

TForm8::TForm8() {
    SetCaption("TEXTURES");
    Left = 644;
    Top = 2;
    ClientWidth = 428;
    ClientHeight = 442;
    // Keys 1 to 4 reach the form whatever control has the focus.
    KeyPreview = true;

    // Three strips side by side under their labels; each image starts empty and gets its size with the
    // level's textures.
    const struct {
        const char* Label;
        TScrollBox* Box;
        TImage* Image;
    } strips[] = {
        {"64x64", &ScrollBox1, &Image1}, {"64x32", &ScrollBox2, &Image2}, {"64x16", &ScrollBox3, &Image3}};
    int left = StripGap;
    for (const auto& strip : strips) {
        auto label = std::make_unique<TLabel>(this);
        label->SetCaption(strip.Label);
        label->SetBounds(left, 2, StripBoxWidth, StripLabelHeight - 4);
        Statics.push_back(std::move(label));
        strip.Box->SetBounds(left, StripLabelHeight, StripBoxWidth,
                             ClientHeight - StripLabelHeight - StripGap);
        strip.Image->Stretch = true;
        strip.Image->SetBounds(0, 0, 96, 0); // a band one and a half times 64 wide
        left += StripBoxWidth + StripGap;
    }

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

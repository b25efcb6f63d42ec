// The texture viewer: the open level's object textures in three strips by size (64 x 64, 64 x 32,
// 64 x 16); pointing at a texture and pressing 1 to 4 puts it into the tool window's texture spinners.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "level/level_model.h"
#include "level/texture_strip.h"
#include "platform/bitmap.h"
#include "platform/controls.h"

class TForm8 : public TForm {
  public:
    TForm8();
    ~TForm8() override;

    TScrollBox ScrollBox1{this};
    TImage Image1{&ScrollBox1};
    TScrollBox ScrollBox2{this};
    TImage Image2{&ScrollBox2};
    TScrollBox ScrollBox3{this};
    TImage Image3{&ScrollBox3};
    std::vector<std::unique_ptr<TControl>> Statics;

    void FormCreate(TObject* sender);
    void Image1MouseMove(TObject* sender, TShiftState shift, int x, int y);
    void Image2MouseMove(TObject* sender, TShiftState shift, int x, int y);
    void Image3MouseMove(TObject* sender, TShiftState shift, int x, int y);
    void FormKeyPress(TObject* sender, char& key);
};

// The viewer's module state.
extern TTextureStrip TextureStrip1, TextureStrip2, TextureStrip3;
extern std::int32_t StripWidths[3];
extern std::int32_t StripHeights[3];
extern TBitmap StripBitmap;
extern TBitmap PreviewBitmap;
extern std::uint16_t HoveredTexture;
extern std::int32_t HoveredStripHeight;

// After every read of a level: the three strips, the GL textures 1..N, the scene's TexturesReady, and
// the four texture spinners with their previews.
void BuildTextureStrips(TLevel& level);

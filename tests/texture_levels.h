// Level files with object textures for the editor's texture viewer and previews: 8-bit pages whose colour
// tells where a pixel lies, a palette without black, and boxes of the sizes the viewer collects.
#pragma once

#include <string>
#include <vector>

#include "level/level_model.h"
#include "level_emitter.h"
#include "platform/bitmap.h"

// An upright box on page Tile from (X0, Y0) to (X1, Y1), both corners included.
struct TTextureBox {
    int Tile, X0, Y0, X1, Y1;
};

// The object texture of a box: corners 0..3 go round it from (X0, Y0) as the level files lay them out.
TObjectTexture BoxTexture(const TTextureBox& box);

// A small level of the first game kind with Pages 8-bit pages and these object textures.
TEmitLevel TexturedLevel(const std::vector<TObjectTexture>& textures, int pages = 2);
std::string WriteTexturedLevel(const std::string& path, const std::vector<TObjectTexture>& textures,
                               int pages = 2);

// The colour the level shows at (x, y) of its pages taken as one image 256 wide (y runs across pages):
// every 8 x 8 block has its own colour within a page, and no colour is black.
TRgb PageColour(int x, int y);

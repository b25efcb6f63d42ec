/*
 * Turns one room's sector grid into wall and surface quads appended to the face list, using a
 * builder that lives for a single BuildRoomFaces call. Build checks the grid size and every
 * style's shape numbers before appending anything, then makes each sector's floor part and
 * afterwards each sector's ceiling part. Each part makes walls on the sides of its whole blocks
 * where the neighbour's column is open, then walls on its partial block where its shape rises
 * above what the neighbour covers, then its surface quad. Every corner passes through Emit, which
 * rejects coordinates that do not fit in 16 bits before AddFace narrows them.
 */
#include "levelbuild/room_faces.h"

#include <cstdint>
#include <string>
#include <utility>

#include "level/build_error.h"

namespace {

// One block spans four levels: the stacks below turn a level into whole blocks by dividing it by
// 4.
constexpr int Block = 1024;
constexpr int FloorBase = 32767; // corners are 16-bit: floor faces lie one unit above the block boundary
// Smaller Y is higher: floor blocks stack upwards by subtracting Block from FloorBase, and ceiling
// blocks stack downwards by adding Block to this value.
constexpr int CeilingTop = -32768;

// One side of a sector: the neighbour's offset, the corner slots of the shared edge (A is wall corner
// 0's end, B corner 1's) on this sector and on the neighbour, the face's texture and light slots, and
// the positions of A and B in the sector (0 = low, 1 = high).
struct TSide {
    int dx, dz;
    int mineA, mineB, theirsA, theirsB;
    int texture, light;
    // Each value is 0 or 1 and picks the cell's low or high edge: for the z - 1 side, A is at (0,
    // 0) and B at (1, 0), which is the sector's low-Z edge.
    int ax, az, bx, bz;
};

// In the order the walls of a block are made: towards row z - 1, row z + 1, column x - 1, column x + 1.
constexpr TSide Sides[4] = {
    {0, -1, slotLowXLowZ, slotHighXLowZ, slotLowXHighZ, slotHighXHighZ, texTowardsLowZ, lightTowardsLowZ, 0,
     0, 1, 0},
    {0, +1, slotHighXHighZ, slotLowXHighZ, slotHighXLowZ, slotLowXLowZ, texTowardsHighZ, lightTowardsHighZ, 1,
     1, 0, 1},
    {-1, 0, slotLeftHighZ, slotLeftLowZ, slotRightHighZ, slotRightLowZ, texTowardsLowX, lightTowardsLowX, 0,
     1, 0, 0},
    {+1, 0, slotRightLowZ, slotRightHighZ, slotLeftLowZ, slotLeftHighZ, texTowardsHighX, lightTowardsHighX, 1,
     0, 1, 1},
};

struct TPoint {
    int X, Y, Z;
};

// The signed click byte is read as unsigned, so a value of -1 reaches ClicksToLevel as 255.
int LevelOf(std::int8_t clicks) {
    return ClicksToLevel(static_cast<std::uint8_t>(clicks));
}

class TRoomFaceBuilder {
  public:
    TRoomFaceBuilder(TFaceList& faces, const TSectorGrid& grid,
                     std::span<const TSectorStyle, MaxSectors> styles, const TSectorShapeTable& shapes,
                     bool twoSided)
        : faces_(faces), grid_(grid), styles_(styles), shapes_(shapes), twoSided_(twoSided),
          nx_(grid.NumXSectors), nz_(grid.NumZSectors) {}

    void Build() {
        // This check comes first because styles holds only MaxSectors entries, and every later
        // lookup indexes it by sector number.
        if (nx_ * nz_ > MaxSectors)
            throw EBuildError("a grid of " + std::to_string(nz_) + " x " + std::to_string(nx_) +
                              " sectors, at most " + std::to_string(MaxSectors) + " fit");
        // Every shape number is checked before any face is made, so a bad shape appends nothing; a
        // range error raised later in Emit leaves the faces made so far in the list.
        for (int k = 1; k <= nx_ * nz_; ++k) {
            const TSectorStyle& s = styles_[k - 1];
            for (int shape : {int(s.FloorShape), int(s.CeilingShape)})
                if (shape >= NumSectorShapes)
                    throw EBuildError("sector " + std::to_string(k) + ": shape " + std::to_string(shape) +
                                      " does not exist");
        }
        // All floor parts come before all ceiling parts, and taking x in the outer loop and z in
        // the inner one visits sectors in ascending Number order.
        for (int x = 1; x <= nx_; ++x)
            for (int z = 1; z <= nz_; ++z)
                FloorPart(x, z);
        for (int x = 1; x <= nx_; ++x)
            for (int z = 1; z <= nz_; ++z)
                CeilingPart(x, z);
    }

  private:
    // Sectors are numbered from 1 down each column: with nz_ = 5, sector (2, 3) is number 8, and
    // its sector and style are at index 7.
    int Number(int x, int z) const { return (x - 1) * nz_ + z; }
    const TSector& Sector(int x, int z) const { return grid_.Sectors[Number(x, z) - 1]; }
    const TSectorStyle& Style(int x, int z) const { return styles_[Number(x, z) - 1]; }
    const TSectorShape& FloorShape(int x, int z) const { return shapes_[Style(x, z).FloorShape]; }
    const TSectorShape& CeilingShape(int x, int z) const { return shapes_[Style(x, z).CeilingShape]; }
    bool InGrid(int x, int z) const { return x >= 1 && x <= nx_ && z >= 1 && z <= nz_; }

    // Sectors with a level floor and ceiling that meet are closed: they have no surfaces.
    bool HasSurfaces(int x, int z) const {
        const TSector& s = Sector(x, z);
        return s.Floor != s.Ceiling || FloorShape(x, z).SlopeCode != 0 || CeilingShape(x, z).SlopeCode != 0;
    }

    void Emit(int x, int z, const TPoint (&p)[4], std::int32_t texture, std::uint8_t light) {
        // Every coordinate is checked before it is narrowed, so an out-of-range corner raises an
        // error naming the sector and the axis instead of being cut to 16 bits.
        for (const TPoint& c : p)
            for (auto [axis, v] : {std::pair{"X", c.X}, {"Y", c.Y}, {"Z", c.Z}})
                if (v < INT16_MIN || v > INT16_MAX)
                    throw EBuildError("sector " + std::to_string(Number(x, z)) + ": a corner at " + axis +
                                      " " + std::to_string(v) + " lies outside the 16-bit range");
        auto c = [&](int i, int axis) {
            return static_cast<std::int16_t>(axis == 0 ? p[i].X : axis == 1 ? p[i].Y : p[i].Z);
        };
        // Corners reach AddFace in the order given, which sets the quad's winding; the texture is
        // narrowed to 16 bits.
        AddFace(faces_, c(0, 0), c(0, 1), c(0, 2), c(1, 0), c(1, 1), c(1, 2), c(2, 0), c(2, 1), c(2, 2),
                c(3, 0), c(3, 1), c(3, 2), static_cast<std::uint16_t>(texture), light);
    }

    // A wall on one side: corners 0 and 1 on the upper line at ends A and B, 2 and 3 below them.
    void Wall(int x, int z, const TSide& side, int upperA, int upperB, int lowerA, int lowerB,
              std::int32_t texture, std::uint8_t light) {
        int x0 = (x - 1) * Block, z0 = (z - 1) * Block;
        int ax = x0 + side.ax * Block, az = z0 + side.az * Block;
        int bx = x0 + side.bx * Block, bz = z0 + side.bz * Block;
        // Corners run upper A, upper B, lower B, lower A, with A and B placed on the cell's square
        // by the side's 0/1 positions.
        const TPoint p[4] = {{ax, upperA, az}, {bx, upperB, bz}, {bx, lowerB, bz}, {ax, lowerA, az}};
        Emit(x, z, p, texture, light);
    }

    void FloorPart(int x, int z) {
        const TSectorStyle& style = Style(x, z);
        const TSectorShape& shape = FloorShape(x, z);
        // This counts the whole blocks under the floor: floor level 9 gives n = 2 (levels 0..3 and
        // 4..7), so level 9 falls in partial block 3.
        int n = LevelOf(Sector(x, z).Floor) / 4;

        for (int s = 0; s < n; ++s) {
            // Block s reaches from lower up to upper; for s = 1 that is Y 31743 up to 30719, and
            // top = 7 is the highest level within it.
            int upper = FloorBase - Block * (s + 1), lower = FloorBase - Block * s, top = 4 * s + 3;
            for (const TSide& side : Sides) {
                int tx = x + side.dx, tz = z + side.dz;
                std::int32_t texture = style.FloorTextures[side.texture];
                // Sides off the grid, or with a negative texture, get no wall.
                if (!InGrid(tx, tz) || texture < 0) continue;
                int theirs = LevelOf(Sector(tx, tz).Floor);
                const TSectorShape& their = FloorShape(tx, tz);
                // The side is open when the neighbour's floor is below the block's highest level,
                // or exactly at it with unequal heights at the two shared corners.
                bool open = theirs < top ||
                            (theirs == top && their.Heights[side.theirsA] != their.Heights[side.theirsB]);
                if (open)
                    Wall(x, z, side, upper, upper, lower, lower, texture, style.FloorLights[side.light]);
            }
        }

        // The partial block starts where the whole blocks end: for n = 2, y = 30719 and block = 3.
        int y = FloorBase - Block * n, block = n + 1;
        for (const TSide& side : Sides) {
            int tx = x + side.dx, tz = z + side.dz;
            std::int32_t texture = style.FloorTextures[side.texture];
            if (!InGrid(tx, tz) || texture < 0) continue;
            int theirBlock = LevelOf(Sector(tx, tz).Floor) / 4 + 1;
            const TSectorShape& their = FloorShape(tx, tz);
            // When both partial blocks have the same number, these are the neighbour's heights at
            // the shared corners. A higher neighbour block sets them to Block, which hides any
            // height up to Block, and a lower one sets them to 0, which hides none.
            int takenA = their.Heights[side.theirsA], takenB = their.Heights[side.theirsB];
            if (theirBlock > block) takenA = takenB = Block;
            if (theirBlock < block) takenA = takenB = 0;
            int hA = shape.Heights[side.mineA], hB = shape.Heights[side.mineB];
            // A wall is made when this shape rises above the neighbour's at either end; its top
            // edge follows hA and hB, so it can slant, and its bottom edge stays at y.
            if (hA > takenA || hB > takenB)
                Wall(x, z, side, y - hA, y - hB, y, y, texture, style.FloorLights[side.light]);
        }

        // A surface also needs a surface texture, so a closed sector can still get walls but gets
        // no surface.
        if (HasSurfaces(x, z) && style.FloorTextures[texSurface] >= 0) {
            const int* h = shape.Heights;
            int x0 = (x - 1) * Block, z0 = (z - 1) * Block;
            // Each corner is raised from y by the height of its own slot, going low-X high-Z,
            // high-X high-Z, high-X low-Z, then low-X low-Z.
            const TPoint p[4] = {{x0, y - h[slotLowXHighZ], z0 + Block},
                                 {x0 + Block, y - h[slotHighXHighZ], z0 + Block},
                                 {x0 + Block, y - h[slotHighXLowZ], z0},
                                 {x0, y - h[slotLowXLowZ], z0}};
            Emit(x, z, p, style.FloorTextures[texSurface], style.FloorLights[lightSurface]);
        }
    }

    void CeilingPart(int x, int z) {
        const TSectorStyle& style = Style(x, z);
        const TSectorShape& shape = CeilingShape(x, z);
        int level = LevelOf(Sector(x, z).Ceiling);
        // Ceiling blocks are counted down from the top: ceiling level 250 gives m = 64 - 251 / 4 =
        // 64 - 62 = 2.
        int m = 64 - (level + 1) / 4;

        for (int s = 0; s < m; ++s) {
            // bottom is the lowest level of block s counted from the top; the side is open when
            // the neighbour's ceiling is higher than that, or exactly at it with unequal heights
            // at the shared corners.
            int upper = CeilingTop + Block * (s - 1), lower = CeilingTop + Block * s, bottom = 255 - 4 * s;
            for (const TSide& side : Sides) {
                int tx = x + side.dx, tz = z + side.dz;
                std::int32_t texture = style.CeilingTextures[side.texture];
                if (!InGrid(tx, tz) || texture < 0) continue;
                int theirs = LevelOf(Sector(tx, tz).Ceiling);
                const TSectorShape& their = CeilingShape(tx, tz);
                bool open = theirs > bottom ||
                            (theirs == bottom && their.Heights[side.theirsA] != their.Heights[side.theirsB]);
                if (open)
                    Wall(x, z, side, upper, upper, lower, lower, texture, style.CeilingLights[side.light]);
            }
        }

        // The partial block sits just below the whole blocks: for m = 2, y = -31744, and block
        // numbers it from the bottom, giving 63 for level 250.
        int y = CeilingTop + Block * (m - 1), block = (level + 1) / 4 + 1;
        for (const TSide& side : Sides) {
            int tx = x + side.dx, tz = z + side.dz;
            std::int32_t texture = style.CeilingTextures[side.texture];
            if (!InGrid(tx, tz) || texture < 0) continue;
            int theirBlock = (LevelOf(Sector(tx, tz).Ceiling) + 1) / 4 + 1;
            const TSectorShape& their = CeilingShape(tx, tz);
            int takenA = their.Heights[side.theirsA], takenB = their.Heights[side.theirsB];
            // These comparisons mirror the floor's: a neighbour with a smaller block number hides
            // any height up to Block, and one with a larger number hides none.
            if (theirBlock < block) takenA = takenB = Block;
            if (theirBlock > block) takenA = takenB = 0;
            int hA = shape.Heights[side.mineA], hB = shape.Heights[side.mineB];
            if (hA > takenA || hB > takenB)
                Wall(x, z, side, y, y, y + hA, y + hB, texture, style.CeilingLights[side.light]);
        }

        if (HasSurfaces(x, z) && style.CeilingTextures[texSurface] >= 0) {
            const int* h = shape.Heights;
            int x0 = (x - 1) * Block, z0 = (z - 1) * Block;
            std::int32_t texture = style.CeilingTextures[texSurface];
            std::uint8_t light = style.CeilingLights[lightSurface];
            // a to d go round the cell in the opposite direction to the floor surface's corners,
            // so the ceiling quad faces the other way.
            const TPoint a = {x0, y + h[slotLowXLowZ], z0}, b = {x0 + Block, y + h[slotHighXLowZ], z0},
                         c = {x0 + Block, y + h[slotHighXHighZ], z0 + Block},
                         d = {x0, y + h[slotLowXHighZ], z0 + Block};
            if (twoSided_) {
                // The reversed copy is emitted before the ordinary quad.
                const TPoint under[4] = {d, c, b, a};
                Emit(x, z, under, texture, light);
            }
            const TPoint p[4] = {a, b, c, d};
            Emit(x, z, p, texture, light);
        }
    }

    TFaceList& faces_;
    const TSectorGrid& grid_;
    std::span<const TSectorStyle, MaxSectors> styles_;
    const TSectorShapeTable& shapes_;
    bool twoSided_;
    int nx_, nz_;
};

} // namespace

void BuildRoomFaces(TFaceList& faces, const TSectorGrid& grid,
                    std::span<const TSectorStyle, MaxSectors> styles, const TSectorShapeTable& shapes,
                    bool twoSided) {
    TRoomFaceBuilder(faces, grid, styles, shapes, twoSided).Build();
}

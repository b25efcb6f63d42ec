// Selection picking on real GL: the nearest name under the pointer, on the offscreen surface.
#include <gtest/gtest.h>

#include <functional>

#include "gl_test_support.h"

namespace {

class GLPick : public ::testing::Test {
  protected:
    void SetUp() override { view.Start(); }
    // Draws the scene, then picks at panel pixel (x, y) as a pointer move there and a pick would.
    std::int32_t PickAt(int x, int y) {
        view.panel.DoMouseMove(TShiftState(), x, y);
        view.viewport.Pick();
        return view.viewport.PickedName;
    }
    void Scene(std::function<void()> draw) {
        view.viewport.RenderProc = [this, draw] {
            ++compiles;
            draw();
        };
        view.viewport.Refresh();
    }
    TOffscreenView view;
    int compiles = 0;
};

TEST_F(GLPick, TheNearestOfTwoOverlappingQuadsWinsWhateverTheDrawingOrder) {
    for (bool nearFirst : {false, true}) {
        SCOPED_TRACE(nearFirst);
        Scene([nearFirst] {
            ViewPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            if (nearFirst) NamedQuad(4, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0, 255, 0);
            NamedQuad(3, -2, -1.5f, 2, 1.5f, 0, 255, 0, 0);
            if (!nearFirst) NamedQuad(4, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0, 255, 0);
        });
        EXPECT_EQ(PickAt(100, 75), 4);
        EXPECT_EQ(PickAt(40, 75), 3); // only the far quad is there
        EXPECT_EQ(PickAt(195, 5), 0); // background
    }
}

TEST_F(GLPick, EqualDepthsGoToTheEarlierRecord) {
    for (GLuint first : {11u, 12u}) {
        const GLuint second = first == 11 ? 12 : 11;
        Scene([=] {
            NamedQuad(first, -1, -1, 1, 1, 0, 255, 0, 0);
            NamedQuad(second, -1, -1, 1, 1, 0, 0, 255, 0);
        });
        EXPECT_EQ(PickAt(100, 75), std::int32_t(first));
    }
}

TEST_F(GLPick, TheInsideOfAQuadDrawnAsLinesIsHitAndTheUserStillSeesLines) {
    Scene([] {
        ViewPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        NamedQuad(9, -1, -1, 1, 1, 0, 255, 255, 0);
    });
    const std::uint32_t inside = view.Surface().FrontPixel(100, 75);
    EXPECT_EQ(inside, Rgba(0, 0, 0)); // wireframe: the middle is not filled
    const int swaps = view.Surface().SwapCount();
    const std::uint32_t backBefore = view.Surface().BackPixel(100, 75);
    const int compilesBefore = compiles;

    const std::uint32_t listsBefore = view.viewport.ListCompiles;
    EXPECT_EQ(PickAt(100, 75), 9); // one frame for the move, then the pick
    // The pick itself neither swapped nor cleared nor compiled display list 1: it drew the scene once,
    // for selection, and left the list stale for the next frame.
    EXPECT_EQ(view.Surface().SwapCount(), swaps + 1);
    EXPECT_EQ(view.Surface().BackPixel(100, 75), backBefore);
    EXPECT_EQ(compiles, compilesBefore + 1);
    EXPECT_EQ(view.viewport.ListCompiles, listsBefore);
    EXPECT_EQ(view.viewport.ListValid, 0);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    // The next frame compiles the list once, with the lines in it; the one after replays it.
    view.viewport.Render();
    EXPECT_EQ(view.viewport.ListCompiles, listsBefore + 1);
    view.viewport.Render();
    EXPECT_EQ(view.viewport.ListCompiles, listsBefore + 1);
    EXPECT_EQ(compiles, compilesBefore + 2);
    EXPECT_EQ(view.Surface().FrontPixel(100, 75), Rgba(0, 0, 0));
    // The projection is the normal one again: the same frame as before the pick.
    EXPECT_EQ(view.Surface().FrontPixel(100, 75), inside);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], TOffscreenView::W);
}

TEST_F(GLPick, APickBeforeAnyMoveOrAfterFittingPicksTheTopLeftCorner) {
    // A quad over the top-left corner of the panel (x about -2.76, y about 2.07 at z = 0).
    Scene([] { NamedQuad(6, -3, 1.5f, -2, 3, 0, 255, 255, 255); });
    view.viewport.Pick();
    EXPECT_EQ(view.viewport.PickedName, 6);
    EXPECT_EQ(PickAt(100, 75), 0);
    view.viewport.MinX = -1, view.viewport.MaxX = 1, view.viewport.MinY = -1, view.viewport.MaxY = 1;
    view.viewport.MaxZ = 1; // the fitted camera stands at (0, 0, 5), as before
    view.viewport.FitView();
    view.viewport.Pick();
    EXPECT_EQ(view.viewport.PickedName, 6);
}

TEST_F(GLPick, ManyNamesUnderThePointerStillGiveTheNearest) {
    // Far more records than a 256-word buffer holds (and than the first buffer the pick tries).
    constexpr int Count = 20000;
    Scene([] {
        for (int i = 0; i < Count; ++i) {
            if (i == Count / 2) NamedQuad(42, -1, -1, 1, 1, 1, 0, 0, 255);
            NamedQuad(GLuint(1000 + i), -1, -1, 1, 1, -1 - 39.0f * i / Count, 255, 0, 0);
        }
    });
    EXPECT_EQ(PickAt(100, 75), 42);
}

} // namespace

// The real window under Xvfb: an FLTK form with a viewport on a GL panel showing two named quads, a click
// sent by xdotool, the picked name, and a screenshot of what the display shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fltk/fltk_window.h"
#include "view/xebopgl.h"
#include "xvfb_harness.h"

namespace {

TEST(FltkSmoke, AClickInTheRealWindowPicksTheQuadUnderThePointer) {
    if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or import missing";
    TXvfb xvfb;
    ASSERT_TRUE(xvfb.Start()) << "Xvfb did not start";

    const std::string caption = "Velmoran smoke";
    TFltkForm form(0, 0, 320, 240, caption);
    TPanel& panel = form.AddGLPanel(0, 0, 320, 240);
    int compiles = 0;
    int picks = 0;
    std::int32_t picked = -1;
    TGLViewport* viewport = nullptr;
    // The form's own handler, set before the viewport hooks the panel, as the editor's is.
    panel.OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) {
        if (!shift.Has(ssLeft)) return;
        viewport->Pick();
        picked = viewport->PickedName;
        ++picks;
        viewport->Refresh();
    };
    TGLViewport view(&form);
    viewport = &view;
    view.AttachToPanel(&panel);
    view.RenderProc = [&] {
        ++compiles;
        // Left: a filled quad textured green (name 21); right: a yellow quad drawn as lines (name 22).
        ViewPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 4000);
        SetTexGenPlanes(false, 4);
        glLoadName(21);
        glColor3ub(255, 255, 255);
        glBegin(GL_QUADS);
        glVertex3f(-2, -1, 0), glVertex3f(-2, 1, 0), glVertex3f(-0.2f, 1, 0), glVertex3f(-0.2f, -1, 0);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        SetTexGenPlanes(true, 0);
        ViewPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLoadName(22);
        glColor3ub(255, 255, 0);
        glBegin(GL_QUADS);
        glVertex3f(0.2f, -1, 0), glVertex3f(0.2f, 1, 0), glVertex3f(2, 1, 0), glVertex3f(2, -1, 0);
        glEnd();
    };
    TGLCamera camera;
    view.SetCamera(&camera);
    view.PickOnClickDisabled = true;
    // Made before the window's context exists, as the editor makes its surface texture.
    std::vector<std::uint8_t> green(8 * 8 * 3);
    for (std::size_t i = 0; i < green.size(); i += 3)
        green[i + 1] = 200;
    MakeTexture(4000, 8, 8, GL_BGR_EXT, green.data(), 0);

    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return compiles > 0; }, 20)) << "the window never drew";

    // World x 1.1 (inside the line quad, well away from its edges) is panel pixel 224 across.
    const int status =
        RunWhilePumping({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + caption + "$",
                         "mousemove", "--window", "%1", "--sync", "224", "120", "click", "1"},
                        30);
    ASSERT_EQ(status, 0) << "xdotool failed";
    ASSERT_TRUE(PumpUntil([&] { return picks > 0; }, 10)) << "the click never reached the panel";
    EXPECT_EQ(picked, 22);
    EXPECT_EQ(view.LastMouseX, 224);
    EXPECT_EQ(view.LastMouseY, 120);

    // The textured quad in the middle of its half, the inside of the line quad black, its edges yellow.
    TScreenshot shot = Screenshot(xvfb);
    ASSERT_EQ(shot.Rgb.size(), std::size_t(640 * 480 * 3));
    EXPECT_EQ(shot.At(90, 120), (std::vector<int>{0, 200, 0}));
    EXPECT_EQ(shot.At(224, 120), (std::vector<int>{0, 0, 0}));
    EXPECT_GT(shot.Count(0, 200, 0), 5000);
    EXPECT_GT(shot.Count(255, 255, 0), 200);

    // Hiding the window destroys its context; the next show makes a new one, which gets the view's state,
    // its texture and a freshly compiled scene.
    form.Hide();
    const int before = compiles;
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return compiles > before; }, 20)) << "the window never drew again";
    shot = Screenshot(xvfb);
    ASSERT_EQ(shot.Rgb.size(), std::size_t(640 * 480 * 3));
    EXPECT_EQ(shot.At(90, 120), (std::vector<int>{0, 200, 0}));
    EXPECT_EQ(shot.At(224, 120), (std::vector<int>{0, 0, 0}));
    EXPECT_GT(shot.Count(255, 255, 0), 200);
    form.Hide();
}

} // namespace

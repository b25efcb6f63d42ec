// The viewport: on-demand frames from display list 1, mouse turning, panning and zooming, fitting, and the
// order in which its hooks run the handlers they replaced. Real GL on the offscreen surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_test_support.h"

namespace {

// Shorthands for the button and modifier mixes that the drags use: plain right turns, Shift pans
// and Ctrl zooms.
constexpr TShiftState Right = ssRight;
constexpr TShiftState ShiftRight = ssShift | ssRight;
constexpr TShiftState CtrlRight = ssCtrl | ssRight;

// Fixture with a view that is not yet started, whose render procedure counts how often the scene
// is compiled.
class GLViewport : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each call is one compile of the scene: it fills polygons, since the view draws outlines
        // by default, and draws a red quad named 1 over x and y -1..1 at z 0, which covers panel
        // pixel (100, 75).
        view.viewport.RenderProc = [this] {
            ++compiles;
            ViewPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            NamedQuad(1, -1, -1, 1, 1, 0, 255, 0, 0);
        };
    }
    // A right-button drag from (x0, y0) to (x1, y1): the press, a first move where it was pressed (where
    // a zoom starts), a move to the end, and the release.
    void Drag(TShiftState shift, int x0, int y0, int x1, int y1) {
        view.panel.DoMouseDown(TMouseButton::mbRight, shift, x0, y0);
        view.panel.DoMouseMove(shift, x0, y0);
        view.panel.DoMouseMove(shift, x1, y1);
        // The release carries no modifiers, so every drag ends the same way whatever it started
        // with.
        view.panel.DoMouseUp(TMouseButton::mbRight, TShiftState(), x1, y1);
    }
    TOffscreenView view;
    int compiles = 0;
};

TEST_F(GLViewport, NoFrameIsDrawnBeforeTheViewIsAttachedAndHasACamera) {
    // Render, Refresh, a paint and Pick, first with no panel and then with a panel but no camera,
    // must all do nothing: no compile, no swap and no picked name.
    view.viewport.Render();
    view.viewport.AttachToPanel(&view.panel);
    view.viewport.Render();
    view.viewport.Refresh();
    view.form.OnPaint(&view.form);
    view.viewport.Pick();
    EXPECT_EQ(compiles, 0);
    EXPECT_EQ(view.Surface().SwapCount(), 0);
    EXPECT_EQ(view.viewport.PickedName, 0);
    // Once the camera is set, one Render compiles the scene once and shows one frame.
    view.viewport.SetCamera(&view.camera);
    view.viewport.Render();
    EXPECT_EQ(compiles, 1);
    EXPECT_EQ(view.Surface().SwapCount(), 1);
}

TEST_F(GLViewport, TheSceneIsCompiledOnceAndReplayedUntilARefresh) {
    view.Start();
    // Two renders and a paint give three frames, but only the first compiles; the others replay
    // the list.
    view.viewport.Render();
    view.viewport.Render();
    view.form.OnPaint(&view.form);
    EXPECT_EQ(compiles, 1);
    EXPECT_EQ(view.viewport.ListValid, 1);
    // Replayed frames show the scene: red in the middle, black (the clear colour) at the corner.
    EXPECT_EQ(view.Surface().FrontPixel(100, 75), Rgba(255, 0, 0));
    EXPECT_EQ(view.Surface().FrontPixel(2, 2), Rgba(0, 0, 0));
    // After Refresh the scene is compiled once more; the swap count of 5 shows that Refresh drew a
    // frame of its own besides the Render.
    view.viewport.Refresh();
    view.viewport.Render();
    EXPECT_EQ(compiles, 2);
    EXPECT_EQ(view.Surface().SwapCount(), 5);
}

TEST_F(GLViewport, EveryPointerMoveDrawsAFrameAndIsRemembered) {
    view.Start();
    // Moves with no button pressed still draw a frame each and record the position, but they
    // neither turn nor pan.
    view.panel.DoMouseMove(TShiftState(), 17, 23);
    view.panel.DoMouseMove(TShiftState(), 18, 29);
    EXPECT_EQ(view.Surface().SwapCount(), 2);
    EXPECT_EQ(view.viewport.LastMouseX, 18);
    EXPECT_EQ(view.viewport.LastMouseY, 29);
    EXPECT_EQ(view.viewport.ViewRotX, 0);
    EXPECT_EQ(view.camera.X, 0);
}

TEST_F(GLViewport, RightDragTurnsOneDegreeAPixelAndTheNextDragGoesOnFromThere) {
    view.Start();
    // 10 pixels right and 5 down add 10 degrees about y and 5 about x.
    Drag(Right, 100, 100, 110, 105);
    EXPECT_EQ(view.viewport.ViewRotY, 10);
    EXPECT_EQ(view.viewport.ViewRotX, 5);
    EXPECT_FALSE(view.viewport.Rotating);
    // The second drag adds to the first: about y 10 - 3 = 7, and about x 5 + 2 = 7.
    Drag(Right, 50, 50, 47, 52);
    EXPECT_EQ(view.viewport.ViewRotY, 7);
    EXPECT_EQ(view.viewport.ViewRotX, 7);
    // The picture turned: the quad seen edge-on after a 90-degree turn about y covers less of the panel.
    Drag(Right, 0, 0, 83, 0);
    EXPECT_EQ(view.Surface().FrontPixel(100 - 40, 75), Rgba(0, 0, 0));
}

TEST_F(GLViewport, ShiftRightDragPansTheCameraAFiftiethOfAUnitAPixel) {
    view.Start();
    // 50 pixels right move the camera 50 / 50 = 1 unit left, so X is -1.
    Drag(ShiftRight, 10, 10, 60, 10);
    EXPECT_FLOAT_EQ(view.camera.X, -1);
    EXPECT_FLOAT_EQ(view.camera.Y, 0);
    // 50 pixels down move it 1 unit up, while X keeps the value from the first pan.
    Drag(ShiftRight, 10, 10, 10, 60);
    EXPECT_FLOAT_EQ(view.camera.X, -1);
    EXPECT_FLOAT_EQ(view.camera.Y, 1);
    // A pan turns nothing, and a plain right press does not pan.
    EXPECT_EQ(view.viewport.ViewRotY, 0);
    // A right drag without Shift turns instead, and both the camera's X and its Z of 5 stay.
    Drag(Right, 10, 10, 60, 60);
    EXPECT_FLOAT_EQ(view.camera.X, -1);
    EXPECT_EQ(view.camera.Z, 5);
}

TEST_F(GLViewport, CtrlRightDragZoomsByTheVerticalMovementAndNeverBelowZero) {
    view.Start();
    // Only the 100 pixels of vertical movement count, giving 1 + 100 / 100 = 2 on every axis; the
    // 200 pixels across are ignored.
    Drag(CtrlRight, 100, 0, 300, 100);
    EXPECT_DOUBLE_EQ(view.viewport.ViewScaleX, 2);
    EXPECT_DOUBLE_EQ(view.viewport.ViewScaleY, 2);
    EXPECT_DOUBLE_EQ(view.viewport.ViewScaleZ, 2);
    EXPECT_FALSE(view.viewport.Zooming);

    view.viewport.ViewScaleX = view.viewport.ViewScaleY = view.viewport.ViewScaleZ = 1;
    // Dragging 1000 pixels up would give 1 - 10 = -9, which is held at 0.
    Drag(CtrlRight, 0, 1000, 0, 0);
    EXPECT_DOUBLE_EQ(view.viewport.ViewScaleX, 0);
    EXPECT_DOUBLE_EQ(view.viewport.ViewScaleZ, 0);
}

TEST_F(GLViewport, ReleasingCtrlEndsTheZoomAndPressingItAgainStartsAFreshOne) {
    view.Start();
    // The press and the first move at the same point set where the zoom starts, so the scale is
    // still 1.
    view.panel.DoMouseDown(TMouseButton::mbRight, CtrlRight, 0, 0);
    view.panel.DoMouseMove(CtrlRight, 0, 0); // the zoom starts at the first move
    EXPECT_DOUBLE_EQ(view.viewport.ViewScaleX, 1);
    view.panel.DoMouseMove(CtrlRight, 0, 50); // +0.5
    EXPECT_TRUE(view.viewport.Zooming);
    view.panel.DoMouseMove(Right, 0, 80); // Ctrl let go: the zoom ends, the scale stays
    EXPECT_FALSE(view.viewport.Zooming);
    EXPECT_DOUBLE_EQ(view.viewport.ViewScaleX, 1.5);
    view.panel.DoMouseMove(CtrlRight, 0, 90); // starts again here, from 1.5
    EXPECT_EQ(view.viewport.ZoomStartY, 90);
    // The new zoom measures from y 90 and from the scale it found, so 20 more pixels give 1.5 +
    // 0.2 = 1.7.
    view.panel.DoMouseMove(CtrlRight, 0, 110);
    EXPECT_DOUBLE_EQ(view.viewport.ViewScaleX, 1.7);
}

TEST_F(GLViewport, FitViewTable) {
    struct TCase {
        double MinX, MinY, MaxX, MaxY, MaxZ, Scale;
    };
    // The scales follow the smaller of 6 / width and 4 / height, at most 1: for -4..4 both ways 6
    // / 8 = 0.75 and 4 / 8 = 0.5, so 0.5; for 1..4, 6 / 3 and 4 / 3 both exceed 1, so 1.
    const TCase cases[] = {
        {0, 0, 12, 2, 3, 0.5},    // wider than 6: 6/12
        {1, 1, 4, 4, -2, 1},      // small boxes are shown at scale 1
        {-4, -4, 4, 4, 0, 0.5},   // 4/8 is smaller than 6/8
        {5, -1, 17, 1, 7.5, 0.5}, // off centre
        {0, 0, 6, 4, 0, 1},       // exactly 6 by 4
    };
    view.Start();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.MaxX);
        // Each case first leaves turning, drag and pointer state behind, all of which FitView must
        // reset.
        Drag(Right, 0, 0, 30, 20); // some drag state to be cleared
        view.panel.DoMouseMove(TShiftState(), 9, 9);
        view.viewport.MinX = c.MinX, view.viewport.MinY = c.MinY, view.viewport.MinZ = -1;
        view.viewport.MaxX = c.MaxX, view.viewport.MaxY = c.MaxY, view.viewport.MaxZ = c.MaxZ;
        view.viewport.FitView();
        // The camera goes to the box centre times the scale: for 5..17 by -1..1 the centre is (11,
        // 0), so X = 5.5 at scale 0.5, and Z is the box's MaxZ plus 4.
        const double cx = c.MinX + (c.MaxX - c.MinX) / 2, cy = c.MinY + (c.MaxY - c.MinY) / 2;
        EXPECT_FLOAT_EQ(view.camera.X, float(cx * c.Scale));
        EXPECT_FLOAT_EQ(view.camera.Y, float(cy * c.Scale));
        EXPECT_FLOAT_EQ(view.camera.Z, float(c.MaxZ + 4));
        EXPECT_DOUBLE_EQ(view.viewport.ViewScaleX, c.Scale);
        EXPECT_DOUBLE_EQ(view.viewport.ViewScaleZ, c.Scale);
        EXPECT_DOUBLE_EQ(view.viewport.BaseScaleY, c.Scale);
        EXPECT_EQ(view.viewport.ViewRotY, 0);
        EXPECT_EQ(view.viewport.BaseRotY, 0);
        EXPECT_EQ(view.viewport.RotateStartX, 0);
        EXPECT_EQ(view.viewport.LastMouseX, 0);
        // FitView also stores the camera position it set as the base for the next pan.
        EXPECT_DOUBLE_EQ(view.viewport.BaseCamX, view.camera.X);
    }
}

TEST_F(GLViewport, BoundsFromAFigureAreMovedByItsPositionOnly) {
    tglfigure figure;
    figure.MinX = 0, figure.MinY = 1, figure.MinZ = -3, figure.MaxX = 4, figure.MaxY = 2, figure.MaxZ = 0;
    figure.X = 10, figure.Y = -1, figure.Z = 0.5, figure.ScaleX = 3, figure.RotY = 90;
    // Only the position shifts the bounds: X 10, Y -1 and Z 0.5 are added, so MinZ = -3 + 0.5 =
    // -2.5, while the scale of 3 and the 90-degree turn change nothing.
    view.viewport.SetBoundsFromFigure(figure);
    EXPECT_EQ(view.viewport.MinX, 10);
    EXPECT_EQ(view.viewport.MinY, 0);
    EXPECT_EQ(view.viewport.MinZ, -2.5);
    EXPECT_EQ(view.viewport.MaxX, 14);
    EXPECT_EQ(view.viewport.MaxY, 1);
    EXPECT_EQ(view.viewport.MaxZ, 0.5);
}

TEST_F(GLViewport, HooksRunThePreviousHandlersInTheirOrder) {
    std::vector<std::string> log;
    TGLViewport* hooked = nullptr;
    view.form.OnPaint = [&](TObject* sender) {
        EXPECT_EQ(sender, &view.form);
        log.push_back("paint " + std::to_string(view.Surface().SwapCount()));
    };
    view.panel.OnResize = [&](TObject*) {
        log.push_back("resize " + std::to_string(view.Surface().SwapCount()));
    };
    // hooked is set before any event fires, so the handlers read the viewport's state at the
    // moment they run.
    view.panel.OnClick = [&](TObject*) { log.push_back("click " + std::to_string(hooked->PickedName)); };
    view.panel.OnMouseDown = [&](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, &view.panel);
        EXPECT_EQ(button, TMouseButton::mbRight);
        EXPECT_EQ(shift, Right);
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " rotating " +
                      std::to_string(hooked->Rotating));
    };
    view.panel.OnMouseMove = [&](TObject*, TShiftState, int x, int) {
        log.push_back("move " + std::to_string(x) + " " + std::to_string(view.Surface().SwapCount()));
    };
    view.panel.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
        log.push_back("up rotating " + std::to_string(hooked->Rotating));
    };
    // Hooked after the form and panel handlers were set, as the editor does it.
    TGLViewport viewport(&view.form);
    hooked = &viewport;
    viewport.AttachToPanel(&view.panel);
    viewport.SetCamera(&view.camera);
    viewport.RenderProc = [] { NamedQuad(5, -1, -1, 1, 1, 0, 255, 255, 255); };
    viewport.LastMouseX = 100, viewport.LastMouseY = 75;

    view.panel.DoPaint(); // previous paint first, then the frame
    view.panel.Offscreen().SetSize(200, 100);
    view.panel.DoResize(); // previous resize first, then resize and a frame
    view.panel.DoMouseDown(TMouseButton::mbRight, Right, 7, 8); // viewport first
    view.panel.DoMouseMove(Right, 9, 8);                        // viewport (and its frame) first
    view.panel.DoMouseUp(TMouseButton::mbRight, Right, 9, 8);
    // After the resize to 200 x 100 the centre is (100, 50), where the white quad named 5 lies, so
    // the click picks 5 before the old handler logs it.
    viewport.LastMouseX = 100, viewport.LastMouseY = 50;
    view.panel.DoClick(); // pick first
    // With picking on click switched off, the click still reaches the old handler, but PickedName
    // keeps the 77 set by hand.
    viewport.PickOnClickDisabled = true;
    viewport.PickedName = 77;
    view.panel.DoClick(); // no pick
    // Paint logs 0 swaps, since the old handler runs before the frame; resize logs 1 from that
    // frame; the move logs 3 because the resize drew frame 2 and the move frame 3; the press
    // already sees Rotating set and the release sees it cleared.
    const std::vector<std::string> want = {
        "paint 0", "resize 1", "down 7,8 rotating 1", "move 9 3", "up rotating 0", "click 5", "click 77"};
    EXPECT_EQ(log, want);
}

TEST_F(GLViewport, DestroyingTheViewportPutsBackTheHandlersItHooked) {
    int moves = 0;
    view.panel.OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
    {
        TGLViewport viewport(&view.form);
        viewport.AttachToPanel(&view.panel);
        // While the viewport exists, the old move handler still runs from its hook.
        view.panel.DoMouseMove(TShiftState(), 1, 1);
    }
    // After destruction the move reaches the old handler directly, for 2 moves in all, and the
    // paint and click reach only the handlers the viewport put back.
    view.panel.DoMouseMove(TShiftState(), 2, 2);
    view.panel.DoPaint();
    view.panel.DoClick();
    EXPECT_EQ(moves, 2);
}

TEST_F(GLViewport, APanelOfNoHeightDrawsAndPicksWithoutFailing) {
    view.Start();
    // A panel of height 0, and later 0 by 0, must get through Render, Pick and Refresh, with
    // nothing picked.
    view.panel.SetSize(200, 0);
    view.viewport.Render();
    view.viewport.Pick();
    EXPECT_EQ(view.viewport.PickedName, 0);
    view.panel.SetSize(0, 0);
    view.viewport.Refresh();
    // Back at full size the quad shows red at the centre again.
    view.panel.SetSize(200, 150);
    view.viewport.Render();
    EXPECT_EQ(view.Surface().FrontPixel(100, 75), Rgba(255, 0, 0));
}

} // namespace

// Figures and the camera: their starting values and the matrices they apply, on real GL.
#include <gtest/gtest.h>

#include <array>

#include "gl_test_support.h"

namespace {

using TMatrix = std::array<GLfloat, 16>;

TMatrix Current(GLenum which) {
    TMatrix m{};
    glGetFloatv(which, m.data());
    return m;
}

// m (column-major, as GL keeps it) applied to the point p.
std::array<float, 3> Apply(const TMatrix& m, float x, float y, float z) {
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

void ExpectPoint(const std::array<float, 3>& got, float x, float y, float z) {
    EXPECT_NEAR(got[0], x, 1e-5);
    EXPECT_NEAR(got[1], y, 1e-5);
    EXPECT_NEAR(got[2], z, 1e-5);
}

class GLFigure : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(panel.Offscreen().MakeCurrent());
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }
    TOffscreenPanel panel{16, 16};
};

TEST_F(GLFigure, AFreshFigureHasAnEmptyBoxUnitScaleAndDrawsNothing) {
    tglfigure figure;
    EXPECT_GT(figure.MinX, figure.MaxX);
    EXPECT_GT(figure.MinY, figure.MaxY);
    EXPECT_GT(figure.MinZ, figure.MaxZ);
    EXPECT_EQ(figure.MinX, 922337203685477.625);
    EXPECT_EQ(figure.MaxZ, -922337203685477.625);
    EXPECT_EQ(figure.ScaleY, 1.0);
    figure.Render(); // no OnDraw: nothing to call
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    figure.X = 3, figure.ScaleZ = 2, figure.MinX = 0, figure.MaxX = 1, figure.OnDraw = [] {};
    figure.Reset();
    EXPECT_EQ(figure.X, 0);
    EXPECT_EQ(figure.ScaleZ, 1.0);
    EXPECT_GT(figure.MinX, figure.MaxX);
    EXPECT_FALSE(figure.OnDraw);
}

TEST_F(GLFigure, RenderTranslatesScalesThenRotatesXYZAroundTheDrawingAndRestoresTheMatrix) {
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -10);
    const TMatrix before = Current(GL_MODELVIEW_MATRIX);

    tglfigure plain;
    TMatrix inside{};
    plain.OnDraw = [&] { inside = Current(GL_MODELVIEW_MATRIX); };
    plain.Render();
    EXPECT_EQ(inside, before);
    EXPECT_EQ(Current(GL_MODELVIEW_MATRIX), before);

    tglfigure placed;
    placed.X = 1, placed.Y = 2, placed.Z = 3;
    placed.ScaleX = 2;
    placed.RotZ = 90;
    placed.OnDraw = [&] { inside = Current(GL_MODELVIEW_MATRIX); };
    glLoadIdentity();
    placed.Render();
    // (1, 0, 0) turns to (0, 1, 0), is not stretched along y, and moves to (1, 3, 3).
    ExpectPoint(Apply(inside, 1, 0, 0), 1, 3, 3);
    // (0, 1, 0) turns to (-1, 0, 0), doubles to (-2, 0, 0), and moves to (-1, 2, 3).
    ExpectPoint(Apply(inside, 0, 1, 0), -1, 2, 3);

    // The rotation about x is outermost: (0, 0, 1) turns about y to (1, 0, 0), which x leaves alone.
    tglfigure turned;
    turned.RotX = 90, turned.RotY = 90;
    turned.OnDraw = [&] { inside = Current(GL_MODELVIEW_MATRIX); };
    turned.Render();
    ExpectPoint(Apply(inside, 0, 0, 1), 1, 0, 0);
}

TEST_F(GLFigure, CameraMultipliesItsTranslationOntoTheProjectionAndLeavesItSelected) {
    TGLCamera camera;
    EXPECT_EQ(camera.Z, 5.0f);
    glMatrixMode(GL_MODELVIEW);
    camera.Apply();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    ExpectPoint(Apply(Current(GL_PROJECTION_MATRIX), 0, 0, 0), 0, 0, -5);

    // Applied on top of what the projection holds, without loading the identity.
    glLoadIdentity();
    glScalef(2, 2, 2);
    camera.SetX(1);
    camera.SetY(-2);
    camera.SetZ(4);
    EXPECT_EQ(camera.GetX(), 1.0f);
    EXPECT_EQ(camera.GetY(), -2.0f);
    camera.Apply();
    ExpectPoint(Apply(Current(GL_PROJECTION_MATRIX), 0, 0, 0), -2, 4, -8);
    EXPECT_EQ(Current(GL_MODELVIEW_MATRIX), (TMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

} // namespace

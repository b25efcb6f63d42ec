/*
 * Reads back what GL draws, for tests. OrthoFeedback sets a fixed orthographic projection and a
 * 100 x 100 viewport, then records a drawing in feedback mode; afterwards it pops the matrices and
 * restores the viewport. FeedbackScenePoint turns one returned vertex back into scene coordinates.
 * WindowPointOf rebuilds the view's projection and modelview, reads both matrices, pops them, and
 * projects a point with gluProject.
 */
#include "view_probe.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

std::vector<GLfloat> OrthoFeedback(GLenum type, std::size_t words, const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(words);
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    // glFeedbackBuffer must be set before entering feedback mode, and the vector must outlive the
    // pass.
    glFeedbackBuffer(GLsizei(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-50, 50, -50, 50, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    draw();
    glEnable(GL_CULL_FACE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(view[0], view[1], view[2], view[3]);
    // Leaving feedback mode returns the number of words written, or a negative value on overflow.
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_GE(n, 0) << "feedback buffer overflow";
    buffer.resize(n < 0 ? 0 : std::size_t(n));
    return buffer;
}

std::array<double, 3> FeedbackScenePoint(const GLfloat* v) {
    // Window x and y run from 0 to 100, so subtracting 50 recentres them. Depth 0 to 1 maps back
    // to z 50 to -50; for example, depth 0.25 gives -(0.5 - 1) * 50 = 25.
    return {v[0] - 50.0, v[1] - 50.0, -(2.0 * v[2] - 1.0) * 50.0};
}

std::array<double, 2> WindowPointOf(const TGLViewport& viewport, const TGLCamera& camera,
                                    const tglfigure& figure, int w, int h, double x, double y, double z) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45, double(w) / h, 0.1, 100.0);
    camera.Apply();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(viewport.ViewX, viewport.ViewY, viewport.ViewZ);
    glScaled(viewport.ViewScaleX, viewport.ViewScaleY, viewport.ViewScaleZ);
    glRotated(viewport.ViewRotX, 1, 0, 0);
    glRotated(viewport.ViewRotY, 0, 1, 0);
    glRotated(viewport.ViewRotZ, 0, 0, 1);
    glTranslated(figure.X, figure.Y, figure.Z);
    GLdouble model[16], proj[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const GLint view[4] = {0, 0, w, h};
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
    return {wx, wy};
}

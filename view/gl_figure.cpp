/*
 * Render wraps Draw in a pushed model-view matrix built as translate, scale, then rotate about X,
 * Y and Z, so a vertex is rotated about Z, Y, X, scaled, then moved to X, Y, Z. Apply multiplies
 * the current projection by the camera's negated translation and its rotations without loading
 * identity.
 */
#include "view/gl_figure.h"

#include <GL/gl.h>

void tglfigure::Draw() {
    if (OnDraw) OnDraw();
}

void tglfigure::Reset() {
    X = Y = Z = 0;
    RotX = RotY = RotZ = 0;
    ScaleX = ScaleY = ScaleZ = 1.0;
    MinX = MinY = MinZ = FigureEmptyMin;
    MaxX = MaxY = MaxZ = FigureEmptyMax;
    OnDraw = nullptr;
}

void tglfigure::Render() {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(GLfloat(X), GLfloat(Y), GLfloat(Z));
    glScalef(GLfloat(ScaleX), GLfloat(ScaleY), GLfloat(ScaleZ));
    glRotatef(GLfloat(RotX), 1, 0, 0);
    glRotatef(GLfloat(RotY), 0, 1, 0);
    glRotatef(GLfloat(RotZ), 0, 0, 1);
    Draw();
    glPopMatrix();
}

void TGLCamera::Apply() const {
    glMatrixMode(GL_PROJECTION);
    glTranslatef(-X, -Y, -Z);
    glRotatef(RotX, 1, 0, 0);
    glRotatef(RotY, 0, 1, 0);
    glRotatef(RotZ, 0, 0, 1);
}

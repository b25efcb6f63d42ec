/*
 * Draws one flat, coloured quad under a pick name, so viewport tests can find its pixels and pick
 * it.
 */
#include "gl_test_support.h"

void NamedQuad(GLuint name, float x0, float y0, float x1, float y1, float z, std::uint8_t r, std::uint8_t g,
               std::uint8_t b) {
    glLoadName(name);
    glColor3ub(r, g, b);
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x0, y1, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x1, y0, z);
    glEnd();
}

// What the view sends to GL and where it shows, read back for tests: an orthographic feedback pass over
// a drawing, and the window point of a scene point under the view's own transforms.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "view/gl_figure.h"
#include "view/gl_viewport.h"

// The feedback words (of `type`, room for `words`) of a drawing through an orthographic pass that maps
// the scene's x and y one to one onto a 100 x 100 viewport and z onto the depth, with culling off; the
// transforms and the viewport are put back. An overflow fails the test and gives no words.
std::vector<GLfloat> OrthoFeedback(GLenum type, std::size_t words, const std::function<void()>& draw);
// A vertex of that pass (its first three words) back in the scene's coordinates.
std::array<double, 3> FeedbackScenePoint(const GLfloat* v);

// The window point (x right, y up, in pixels of a w x h panel) where a point of the figure's coordinates
// appears in a frame: perspective, camera, the view's turn, pan and zoom, the figure's position.
std::array<double, 2> WindowPointOf(const TGLViewport& viewport, const TGLCamera& camera,
                                    const tglfigure& figure, int w, int h, double x, double y, double z);

#include <cstddef>

#include "view/gl_setup.h"
#include "view/gl_viewport.h"

namespace {
// Room enough for every name of two full rooms under the pointer at once; a pick that still overflows
// is repeated with a larger buffer rather than read from a truncated one.
constexpr std::size_t FirstSelectWords = 1 << 16;
constexpr std::size_t MaxSelectWords = 1 << 24;
} // namespace

bool TGLViewport::PickOnce(std::vector<GLuint>& buffer, GLint& hits) {
    std::fill(buffer.begin(), buffer.end(), 0);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glSelectBuffer(GLsizei(buffer.size()), buffer.data());
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glRenderMode(GL_SELECT);
    glLoadIdentity();
    gluPickMatrix(LastMouseX, double(viewport[3]) - LastMouseY, 0.01, 0.01, viewport);
    gluPerspective(45.0, Aspect(), 0.1, 100.0);
    glInitNames();
    glPushName(0);
    DrawFrame(true);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    hits = glRenderMode(GL_RENDER);
    return hits >= 0;
}

void TGLViewport::Pick() {
    PickedName = 0;
    if (!Active || !Camera || !Panel->Surface().MakeCurrent()) return;
    if (selectBuffer_.empty()) selectBuffer_.resize(FirstSelectWords);
    GLint hits = 0;
    while (!PickOnce(selectBuffer_, hits) && selectBuffer_.size() < MaxSelectWords)
        selectBuffer_.resize(selectBuffer_.size() * 4);
    // Nearest hit: the smallest upper 16 bits of the minimum depth, the earliest record among equals.
    // Records are walked by their own name counts and never past the buffer.
    const std::size_t size = selectBuffer_.size();
    std::size_t at = 0;
    bool found = false;
    GLuint bestKey = 0;
    for (GLint record = 0; record < hits; ++record) {
        if (at + 3 > size) break;
        const GLuint names = selectBuffer_[at];
        const GLuint key = selectBuffer_[at + 1] >> 16;
        if (names > size - at - 3) break;
        const GLuint name = names > 0 ? selectBuffer_[at + 3 + names - 1] : 0;
        if (!found || key < bestKey) {
            found = true;
            bestKey = key;
            PickedName = std::int32_t(name);
        }
        at += 3 + names;
    }
    Resize();
}

#include "scene_gl_fixture.h"

#include <GL/osmesa.h>
#include <GL/glu.h>

#include <vector>

#include "view/xebopgl.h"


namespace {

// One context for the whole test program, like the editor's single context that lives until the end.
struct TSharedContext {
    OSMesaContext context = nullptr;
    std::vector<std::uint8_t> buffer;
};
TSharedContext& Shared() {
    static TSharedContext* shared = [] {
        auto* s = new TSharedContext;
        s->context = OSMesaCreateContextExt(OSMESA_RGBA, 32, 0, 0, nullptr);
        s->buffer.assign(SceneGLTestViewBytes, 0);
        return s;
    }();
    return *shared;
}

} // namespace


void MakeWhiteTexture(int name) {
    std::vector<std::uint8_t> white(8 * 8 * 3, 255);
    MakeTexture(name, 8, 8, GL_BGR_EXT, white.data(), 0);
}

void SceneGLTest::SetUp() {
    TSharedContext& gl = Shared();
    ASSERT_NE(gl.context, nullptr);
    ASSERT_TRUE(OSMesaMakeCurrent(gl.context, gl.buffer.data(), GL_UNSIGNED_BYTE, ViewWidth, ViewHeight));
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    // Nothing of an earlier test's textures and list survives.
    for (GLuint name = 1; name <= 64; ++name) glDeleteTextures(1, &name);
    glDeleteLists(1, 1);
    // The view's GL state: depth test, back faces culled, clockwise fronts.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glFrontFace(GL_CW);
    glViewport(0, 0, ViewWidth, ViewHeight);
    MakeWhiteTexture(SolidTextureName);

    project.reset(new TEditorProject{});
    project->CurrentRoom = 1;
    scene = std::make_unique<tr_scene>();
    scene->Project = project.get();
    scene->SolidTexture = SolidTextureName;
    scene->NeighbourRoom = 0;
}

void SceneGLTest::TearDown() {
    scene.reset();
    project.reset();
}

int SceneGLTest::AddRoom(int posX, int posZ, int posY, int height, int numX, int numZ) {
    const int n = ++project->RoomCount;
    TEditorRoom& r = Room(n);
    r.PosX = posX;
    r.PosZ = posZ;
    r.DefaultLight = 16;
    for (int& t : r.DefaultTextures) t = -1;
    scene->InitRoomGrid(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(numZ),
                        static_cast<std::uint16_t>(numX), static_cast<std::uint8_t>(posY),
                        static_cast<std::uint8_t>(height));
    return n;
}

void SceneGLTest::LookDown(double distance) {
    scene->CenterOnCurrentRoom();
    cameraDistance = distance;
}

void SceneGLTest::ApplyProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, double(ViewWidth) / ViewHeight, 0.1, 100.0);
    glTranslated(0, 0, -cameraDistance);
}

void SceneGLTest::ApplyModelView() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(90, 1, 0, 0); // top of the room towards the eye
}

void SceneGLTest::DrawScene() {
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    scene->Render();
    glEndList();
}

void SceneGLTest::Frame() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyProjection();
    ApplyModelView();
    DrawScene();
    glFinish();
}

std::array<int, 3> SceneGLTest::Pixel(TScreenPoint p) {
    const std::uint8_t* px = &Shared().buffer[(static_cast<std::size_t>(p.y) * ViewWidth + p.x) * 4];
    return {px[0], px[1], px[2]};
}

TScreenPoint SceneGLTest::ScreenOf(double x, double y, double z) {
    ApplyProjection();
    ApplyModelView();
    glTranslated(scene->X, scene->Y, scene->Z);
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble wx, wy, wz;
    gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
    return {static_cast<int>(wx), ViewHeight - 1 - static_cast<int>(wy)};
}

TScreenPoint SceneGLTest::CellCentre(int room, int x, int z, double y) {
    const TEditorRoom& r = Room(room);
    return ScreenOf(r.PosX + x - 0.5, r.PosY + y, -r.PosZ - z + 0.5);
}

std::uint32_t SceneGLTest::PickAt(TScreenPoint p) {
    GLuint buffer[1024] = {};
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    glSelectBuffer(1024, buffer);
    glRenderMode(GL_SELECT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(p.x, ViewHeight - p.y, 0.01, 0.01, view);
    gluPerspective(45, double(ViewWidth) / ViewHeight, 0.1, 100.0);
    glTranslated(0, 0, -cameraDistance);
    glInitNames();
    glPushName(0);
    ApplyModelView();
    DrawScene();
    const GLint hits = glRenderMode(GL_RENDER);
    EXPECT_GE(hits, 0) << "selection buffer overflow";
    std::uint32_t best = 0, bestKey = 0;
    for (GLint i = 0; i < hits; ++i) {
        const GLuint* rec = &buffer[4 * i];
        EXPECT_EQ(rec[0], 1u);
        const std::uint32_t key = rec[1] >> 16;
        if (i == 0 || key < bestKey) {
            best = rec[3];
            bestKey = key;
        }
    }
    return best;
}

// Mesa keeps internal blocks past the end of the program (its shared state and driver caches); they are
// not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\nleak:libLLVM\n"; }

#include "view/gl_viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "view/gl_setup.h"

namespace {
constexpr GLuint SceneList = 1;
}

TGLViewport::TGLViewport(TForm* form) : Form(form) {
    if (!Form) return;
    prevPaint_ = Form->OnPaint;
    Form->OnPaint = [this](TObject* sender) {
        if (prevPaint_) prevPaint_(sender);
        Render();
    };
}

TGLViewport::~TGLViewport() {
    if (Form) Form->OnPaint = prevPaint_;
    if (Panel) {
        Panel->OnResize = prevResize_;
        Panel->OnClick = prevClick_;
        Panel->OnMouseDown = prevMouseDown_;
        Panel->OnMouseUp = prevMouseUp_;
        Panel->OnMouseMove = prevMouseMove_;
        Panel->Surface().OnContextCreated = nullptr;
    }
    if (Active) ReleaseContext();
}

void TGLViewport::AttachToPanel(TPanel* panel) {
    Panel = panel;
    prevResize_ = Panel->OnResize;
    Panel->OnResize = [this](TObject* sender) {
        if (prevResize_) prevResize_(sender);
        Resize();
        Render();
    };
    prevClick_ = Panel->OnClick;
    Panel->OnClick = [this](TObject* sender) {
        if (!PickOnClickDisabled) Pick();
        if (prevClick_) prevClick_(sender);
    };
    prevMouseDown_ = Panel->OnMouseDown;
    Panel->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        MouseDown(shift, x, y);
        if (prevMouseDown_) prevMouseDown_(sender, button, shift, x, y);
    };
    prevMouseUp_ = Panel->OnMouseUp;
    Panel->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        MouseUp(shift, x, y);
        if (prevMouseUp_) prevMouseUp_(sender, button, shift, x, y);
    };
    prevMouseMove_ = Panel->OnMouseMove;
    Panel->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
        MouseMove(shift, x, y);
        if (prevMouseMove_) prevMouseMove_(sender, shift, x, y);
    };

    TGLSurface& surface = Panel->Surface();
    SetupPixelFormat(surface);
    // A window toolkit may create the context only when the window is first shown, and may create it
    // again later: the state the view relies on is set up whenever a context comes to exist.
    surface.OnContextCreated = [this] {
        SetupGLState();
        ListValid = 0;
        RestoreTextures();
    };
    surface.MakeCurrent();
    Active = true;
    Resize();
}

void TGLViewport::SetupGLState() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glFrontFace(GL_CW);
    // Texture coordinates are object-linear from the start, not only once a texture has been made.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    const int w = Panel->Width(), h = Panel->Height();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, Aspect(), 0.1, 100.0);
    glViewport(0, 0, w, h);
}

double TGLViewport::Aspect() const {
    const int w = Panel->Width(), h = Panel->Height();
    // A panel of no height gives an infinite aspect ratio, as a masked floating-point division would.
    if (h == 0)
        return w == 0 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    return double(w) / double(h);
}

void TGLViewport::Resize() {
    if (!Active || !Panel->Surface().MakeCurrent()) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, Aspect(), 0.1, 100.0);
    glViewport(0, 0, Panel->Width(), Panel->Height());
}

void TGLViewport::Render() {
    DrawFrame(false);
}

void TGLViewport::DrawFrame(bool selecting) {
    if (!Active || !Camera || !Panel->Surface().MakeCurrent()) return;
    // Selection mode draws nothing into the colour buffer: neither clearing nor swapping there, so the
    // frame the user sees stays as it was.
    if (!selecting) {
        glClearColor(ClearColor[0] / 255.0f, ClearColor[1] / 255.0f, ClearColor[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    Camera->Apply();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(GLfloat(ViewX), GLfloat(ViewY), GLfloat(ViewZ));
    glScalef(GLfloat(ViewScaleX), GLfloat(ViewScaleY), GLfloat(ViewScaleZ));
    glRotatef(GLfloat(ViewRotX), 1, 0, 0);
    glRotatef(GLfloat(ViewRotY), 0, 1, 0);
    glRotatef(GLfloat(ViewRotZ), 0, 0, 1);
    if (selecting) {
        // Selection draws the scene itself, never the list: the renderers then send only what can reach
        // the pick region, with its names, and polygons filled; the state that drawing changes is put
        // back. The list is left stale for the caller's refresh, which compiles it once.
        ListValid = 0;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        SetSelectionFill(true);
        RenderProc();
        SetSelectionFill(false);
        glPopAttrib();
    } else {
        // The list is compiled, then called: a frame drawn while compiling (compile and execute) goes
        // another way through GL than a replay, and where faces meet at equal depth the two ways can
        // disagree on which face shows, so the frame after an edit would differ from the next one shown
        // at a mouse move.
        if (ListValid == 0) {
            glNewList(SceneList, GL_COMPILE);
            RenderProc();
            glEndList();
            ListValid = 1;
            ++ListCompiles;
        }
        glCallList(SceneList);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glFlush();
    if (!selecting) Panel->Surface().SwapBuffers();
}

void TGLViewport::Refresh() {
    ListValid = 0;
    Render();
}

void TGLViewport::SetBoundsFromFigure(const tglfigure& figure) {
    MinX = figure.MinX + figure.X;
    MinY = figure.MinY + figure.Y;
    MinZ = figure.MinZ + figure.Z;
    MaxX = figure.MaxX + figure.X;
    MaxY = figure.MaxY + figure.Y;
    MaxZ = figure.MaxZ + figure.Z;
}

void TGLViewport::FitView() {
    const float cx = float(MinX + (MaxX - MinX) / 2);
    const float cy = float(MinY + (MaxY - MinY) / 2);
    const float cz = float(MaxZ + 4);
    const double w = std::fabs(MaxX - MinX), h = std::fabs(MaxY - MinY);
    const float sx = w > 6 ? float(6 / w) : 1.0f;
    const float sy = h > 4 ? float(4 / h) : 1.0f;
    const float s = sx < sy ? sx : sy;
    if (Camera) {
        Camera->SetX(cx * s);
        Camera->SetY(cy * s);
        Camera->SetZ(cz);
    }
    ViewScaleX = ViewScaleY = ViewScaleZ = s;
    ViewX = ViewY = ViewZ = 0;
    ViewRotX = ViewRotY = ViewRotZ = 0;
    RotateStartX = RotateStartY = PanStartX = PanStartY = ZoomStartX = ZoomStartY = 0;
    Rotating = Zooming = false;
    BaseRotX = BaseRotY = BaseRotZ = 0;
    if (Camera) {
        BaseCamX = Camera->GetX();
        BaseCamY = Camera->GetY();
    }
    BaseScaleX = BaseScaleY = BaseScaleZ = s;
    LastMouseX = LastMouseY = 0;
}

void TGLViewport::MouseDown(TShiftState shift, int x, int y) {
    if (shift.Has(ssRight) && !shift.Has(ssShift) && !shift.Has(ssCtrl)) {
        RotateStartX = x;
        RotateStartY = y;
        Rotating = true;
    }
    if (shift.Has(ssRight) && shift.Has(ssShift)) {
        PanStartX = x;
        PanStartY = y;
    }
}

void TGLViewport::MouseMove(TShiftState shift, int x, int y) {
    LastMouseX = x;
    LastMouseY = y;
    if (Rotating && !shift.Has(ssShift)) {
        ViewRotY = BaseRotY + (double(x) - RotateStartX);
        ViewRotX = BaseRotX + (double(y) - RotateStartY);
    }
    if (shift.Has(ssRight) && shift.Has(ssShift) && Camera) {
        Camera->SetX(float(BaseCamX - (double(x) - PanStartX) / 50.0));
        Camera->SetY(float(BaseCamY + (double(y) - PanStartY) / 50.0));
    }
    if (shift.Has(ssRight) && shift.Has(ssCtrl)) {
        if (!Zooming) {
            Zooming = true;
            BaseScaleX = ViewScaleX;
            BaseScaleY = ViewScaleY;
            BaseScaleZ = ViewScaleZ;
            ZoomStartX = x;
            ZoomStartY = y;
        }
        const double d = (double(y) - ZoomStartY) / 100.0;
        ViewScaleX = std::max(BaseScaleX + d, 0.0);
        ViewScaleY = std::max(BaseScaleY + d, 0.0);
        ViewScaleZ = std::max(BaseScaleZ + d, 0.0);
    }
    if (!shift.Has(ssCtrl)) Zooming = false;
    Render();
}

void TGLViewport::MouseUp(TShiftState, int, int) {
    Rotating = false;
    Zooming = false;
    BaseRotX = ViewRotX;
    BaseRotY = ViewRotY;
    if (Camera) {
        BaseCamX = Camera->GetX();
        BaseCamY = Camera->GetY();
    }
}

void TGLViewport::ReleaseContext() {
    if (Panel) Panel->Surface().ReleaseContext();
    Active = false;
}

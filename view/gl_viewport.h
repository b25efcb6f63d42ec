// The 3D view on a panel: the panel's GL context, the perspective projection, a view transform that the
// right mouse button turns, pans and zooms, on-demand rendering from display list 1, fitting to a box, and
// picking by name.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <GL/gl.h>

#include "platform/panel.h"
#include "view/gl_figure.h"

class TGLViewport {
  public:
    // Hooks the form's paint event (the handler it had runs first).
    explicit TGLViewport(TForm* form);
    // Puts back the handlers it hooked and releases the context.
    ~TGLViewport();
    TGLViewport(const TGLViewport&) = delete;
    TGLViewport& operator=(const TGLViewport&) = delete;

    // Binds the view to a panel: hooks its resize, click and mouse events (set the panel's own handlers
    // before this: they are kept and called), chooses the pixel format and makes the context current.
    void AttachToPanel(TPanel* panel);
    void SetCamera(TGLCamera* camera) { Camera = camera; }
    TPanel* GetPanel() const { return Panel; }
    TGLCamera* GetCamera() const { return Camera; }

    void Resize();
    // Draws one frame; nothing until the view is attached and has a camera.
    void Render();
    // Marks display list 1 stale and draws a frame, which compiles it anew.
    void Refresh();
    void SetBoundsFromFigure(const tglfigure& figure);
    void FitView();
    void MouseDown(TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TShiftState shift, int x, int y);
    // Names the nearest object under the last pointer position in PickedName (0 for none). Draws the
    // scene once in selection mode and leaves display list 1 stale, so that the next frame (the
    // caller's refresh after an edit) compiles it.
    void Pick();
    void ReleaseContext();

    TForm* Form;
    TPanel* Panel = nullptr;
    bool Active = false;
    std::int32_t ListValid = 0;
    std::uint8_t ClearColor[3] = {0, 0, 0};
    TGLCamera* Camera = nullptr;
    std::int32_t RotateStartX = 0, RotateStartY = 0;
    std::int32_t PanStartX = 0, PanStartY = 0;
    std::int32_t ZoomStartX = 0, ZoomStartY = 0;
    bool Rotating = false;
    bool Zooming = false;
    double BaseRotX = 0, BaseRotY = 0, BaseRotZ = 0;
    double BaseCamX = 0, BaseCamY = 0;
    double BaseScaleX = 0, BaseScaleY = 0, BaseScaleZ = 0;
    double ViewX = 0, ViewY = 0, ViewZ = 0;
    double ViewRotX = 0, ViewRotY = 0, ViewRotZ = 0;
    double ViewScaleX = 1.0, ViewScaleY = 1.0, ViewScaleZ = 1.0;
    std::int32_t PickedName = 0;
    double MinX = FigureEmptyMin, MinY = FigureEmptyMin, MinZ = FigureEmptyMin;
    double MaxX = FigureEmptyMax, MaxY = FigureEmptyMax, MaxZ = FigureEmptyMax;
    std::int32_t LastMouseX = 0, LastMouseY = 0;
    bool PickOnClickDisabled = false;
    // Draws the scene while display list 1 is compiled, and unlisted while a pick selects.
    std::function<void()> RenderProc = [] {};
    // How often display list 1 has been compiled.
    std::uint32_t ListCompiles = 0;

  private:
    void SetupGLState();
    void DrawFrame(bool selecting);
    double Aspect() const;
    bool PickOnce(std::vector<GLuint>& buffer, GLint& hits);

    // The handlers the form's paint and the panel's resize, click, mouse-down, mouse-up and mouse-move
    // events had before the viewport hooked them.
    TNotifyEvent prevPaint_, prevResize_, prevClick_;
    TMouseEvent prevMouseDown_, prevMouseUp_;
    TMouseMoveEvent prevMouseMove_;
    std::vector<GLuint> selectBuffer_;
};

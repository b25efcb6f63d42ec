// The form and the panel of the control model that the 3D view attaches to. Backends bind them to real
// widgets (or to an offscreen surface) and deliver the widgets' events through the Do... calls.
#pragma once

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/gl_surface.h"

// A panel hosting a GL surface. Event handlers are plain slots: whoever sets one replaces the one before,
// so a control that chains to the previous handler (the viewport does) must be hooked after the others.
class TPanel : public TObject {
  public:
    explicit TPanel(TGLSurface& surface, TForm* parent = nullptr) : Parent(parent), surface_(surface) {}

    TForm* Parent;

    TGLSurface& Surface() const { return surface_; }
    int Width() const { return surface_.Width(); }
    int Height() const { return surface_.Height(); }

    TNotifyEvent OnResize;
    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Backend side: the panel's surface needs painting. The panel fills its form's client area, so that is
    // the form's paint.
    void DoPaint();
    void DoResize();
    void DoClick();
    void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void DoMouseMove(TShiftState shift, int x, int y);

  private:
    TGLSurface& surface_;
};

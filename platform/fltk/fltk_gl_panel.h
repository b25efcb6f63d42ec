// A GL panel on an Fl_Gl_Window: the window's events become the panel's, its draw() the form's paint.
// Each event runs as a user event of the application (an exception in a handler is shown, never thrown
// through FLTK).
#pragma once

#include <FL/Fl_Gl_Window.H>

#include <functional>

#include "platform/panel.h"

class TFltkGLPanel : public Fl_Gl_Window, public TGLSurface {
  public:
    TFltkGLPanel(int x, int y, int width, int height, TForm* form);
    TPanel& Panel() { return panel_; }

    void SetupPixelFormat(TGLPixelFormat& format) override;
    bool MakeCurrent() override;
    void SwapBuffers() override;
    void ReleaseContext() override;
    int Width() const override { return w(); }
    int Height() const override { return h(); }

    // Set by the backend: the panel then takes the keyboard focus (on a click, and when the backend
    // focuses it) and gives every key it gets to this.
    std::function<int()> OnKey;
    // How many panels are drawing right now (a message box must wait until they are done).
    static int Drawing() { return drawing_; }

  protected:
    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int width, int height) override;

  private:
    // Delivers a move to (x, y) unless the panel last heard of the pointer there.
    void MoveTo(TShiftState shift, int x, int y);

    TPanel panel_;
    int lastX_ = -1, lastY_ = -1;
    bool inDraw_ = false;
    bool leftPressed_ = false;
    static int drawing_;
};

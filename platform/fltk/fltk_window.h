// The FLTK backend: forms as real windows, and GL panels as Fl_Gl_Window children. This header keeps FLTK
// out of its callers; only this folder includes FLTK.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/panel.h"

class TFltkForm : public TForm {
  public:
    TFltkForm(int x, int y, int width, int height, const std::string& caption);
    ~TFltkForm() override;
    TFltkForm(const TFltkForm&) = delete;
    TFltkForm& operator=(const TFltkForm&) = delete;

    // A panel with its own GL surface (double-buffered RGBA with a depth buffer) at (x, y) of the form's
    // client area. Its surface's context exists once the form is shown.
    TPanel& AddGLPanel(int x, int y, int width, int height);
    void Show();
    void Hide();

  private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// Runs the event loop for at most `seconds`; false once no window is shown.
bool FltkWait(double seconds);
// Runs fn every `seconds` on the event loop, also inside modal loops, until it returns true: tests look at
// windows that a modal loop shows.
void FltkRepeat(double seconds, std::function<bool()> fn);
// Runs the event loop until the last window closes.
void FltkRun();

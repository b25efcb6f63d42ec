#include "platform/fltk/fltk_gl_panel.h"

#include <FL/Fl.H>

#include "platform/application.h"
#include "platform/fltk/fltk_internal.h"

namespace {

TMouseButton ButtonFromFltk(int button) {
    if (button == FL_RIGHT_MOUSE) return TMouseButton::mbRight;
    if (button == FL_MIDDLE_MOUSE) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

} // namespace

int TFltkGLPanel::drawing_ = 0;

TFltkGLPanel::TFltkGLPanel(int x, int y, int width, int height, TForm* form)
    : Fl_Gl_Window(x, y, width, height), panel_(*this, form) {
    mode(FL_RGB8 | FL_DOUBLE | FL_DEPTH);
}

void TFltkGLPanel::SetupPixelFormat(TGLPixelFormat& format) {
    int wanted = FL_RGB | FL_DOUBLE;
    if (format.ColorBits >= 24) wanted |= FL_RGB8;
    if (format.DepthBits > 0) wanted |= FL_DEPTH;
    // The closest mode the display has: drop what it cannot do, colour depth first.
    int chosen = wanted;
    if (!can_do(chosen)) chosen &= ~FL_RGB8;
    if (!can_do(chosen)) chosen = wanted & ~FL_DEPTH;
    if (!can_do(chosen)) chosen = FL_RGB | FL_DOUBLE;
    mode(chosen);
    format.DoubleBuffer = (chosen & FL_DOUBLE) != 0;
    format.Rgba = true;
    format.ColorBits = (chosen & FL_RGB8) ? 24 : 0;
    if (!(chosen & FL_DEPTH)) format.DepthBits = 0;
}

bool TFltkGLPanel::MakeCurrent() {
    // The context comes with the window: FLTK makes it at the first show and again if it ever loses it.
    if (!shown()) return false;
    make_current();
    if (!context_valid()) {
        context_valid(1);
        if (OnContextCreated) OnContextCreated();
    }
    return true;
}

void TFltkGLPanel::SwapBuffers() {
    // FLTK swaps by itself after draw().
    if (!inDraw_) swap_buffers();
}

void TFltkGLPanel::ReleaseContext() {
    if (context()) context(nullptr, 1);
}

void TFltkGLPanel::draw() {
    inDraw_ = true;
    ++drawing_;
    if (MakeCurrent()) Application.UserEvent([&] { panel_.DoPaint(); });
    --drawing_;
    inDraw_ = false;
}

int TFltkGLPanel::handle(int event) {
    switch (event) {
    case FL_ENTER:
        // The first pointer move over the panel arrives as the enter; later ones come as FL_MOVE only
        // because the enter is taken.
        MoveTo(fltkui::ShiftFromFltk(Fl::event_state()), Fl::event_x(), Fl::event_y());
        return 1;
    case FL_LEAVE:
        return 1;
    case FL_PUSH: {
        const TMouseButton button = ButtonFromFltk(Fl::event_button());
        if (button == TMouseButton::mbLeft) leftPressed_ = true;
        // The pointer may have reached the press without a move being delivered (X can queue the press
        // first): the panel always hears of the position before the press, so a pick there is made there.
        const int pressed = Fl::event_button() == FL_RIGHT_MOUSE    ? FL_BUTTON3
                            : Fl::event_button() == FL_MIDDLE_MOUSE ? FL_BUTTON2
                                                                    : FL_BUTTON1;
        MoveTo(fltkui::ShiftFromFltk(Fl::event_state() & ~pressed), Fl::event_x(), Fl::event_y());
        if (OnKey && Fl::focus() != this) take_focus();
        const TShiftState shift = fltkui::ShiftFromFltk(Fl::event_state());
        const int x = Fl::event_x(), y = Fl::event_y();
        Application.UserEvent([&] { panel_.DoMouseDown(button, shift, x, y); });
        return 1;
    }
    case FL_DRAG:
    case FL_MOVE:
        lastX_ = Fl::event_x();
        lastY_ = Fl::event_y();
        Application.UserEvent(
            [&] { panel_.DoMouseMove(fltkui::ShiftFromFltk(Fl::event_state()), lastX_, lastY_); });
        return 1;
    case FL_RELEASE: {
        const TMouseButton button = ButtonFromFltk(Fl::event_button());
        const int x = Fl::event_x(), y = Fl::event_y();
        // A click is a left press and release on the panel, delivered before the release itself.
        const bool click =
            button == TMouseButton::mbLeft && leftPressed_ && x >= 0 && y >= 0 && x < w() && y < h();
        if (button == TMouseButton::mbLeft) leftPressed_ = false;
        const TShiftState shift = fltkui::ShiftFromFltk(Fl::event_state());
        if (click) Application.UserEvent([&] { panel_.DoClick(); });
        Application.UserEvent([&] { panel_.DoMouseUp(button, shift, x, y); });
        return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
        return OnKey ? 1 : Fl_Gl_Window::handle(event);
    case FL_KEYBOARD:
        if (OnKey) return OnKey();
        return Fl_Gl_Window::handle(event);
    default:
        return Fl_Gl_Window::handle(event);
    }
}

void TFltkGLPanel::MoveTo(TShiftState shift, int x, int y) {
    if (x == lastX_ && y == lastY_) return;
    lastX_ = x;
    lastY_ = y;
    Application.UserEvent([&] { panel_.DoMouseMove(shift, x, y); });
}

void TFltkGLPanel::resize(int x, int y, int width, int height) {
    const bool changed = width != w() || height != h();
    Fl_Gl_Window::resize(x, y, width, height);
    if (changed) Application.UserEvent([&] { panel_.DoResize(); });
}

/*
 * Binds forms to FLTK double-buffered windows and drives FLTK's event loop. AddGLPanel hands each
 * new GL panel to the window, whose destruction deletes it. FltkRepeat keeps its function in a
 * heap record that RunRepeat re-arms each period and deletes once the function returns true.
 */
#include "platform/fltk/fltk_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <vector>

#include "platform/fltk/fltk_gl_panel.h"

struct TFltkForm::TImpl {
    std::string Caption;
    std::unique_ptr<Fl_Double_Window> Window;
};

TFltkForm::TFltkForm(int x, int y, int width, int height, const std::string& caption)
    : impl_(std::make_unique<TImpl>()) {
    impl_->Caption = caption;
    impl_->Window = std::make_unique<Fl_Double_Window>(x, y, width, height);
    // label() keeps only the pointer, so the caption has to live in TImpl for as long as the
    // window does.
    impl_->Window->label(impl_->Caption.c_str());
    impl_->Window->end();
}

TFltkForm::~TFltkForm() = default; // the window deletes its panels

TPanel& TFltkForm::AddGLPanel(int x, int y, int width, int height) {
    auto* panel = new TFltkGLPanel(x, y, width, height, this);
    impl_->Window->add(panel);
    return panel->Panel();
}

void TFltkForm::Show() {
    impl_->Window->show();
}

void TFltkForm::Hide() {
    impl_->Window->hide();
}

bool FltkWait(double seconds) {
    return Fl::wait(seconds) != 0;
}

void FltkRun() {
    Fl::run();
}

namespace {
struct TRepeat {
    double Seconds;
    std::function<bool()> Fn;
};

void RunRepeat(void* data) {
    auto* r = static_cast<TRepeat*>(data);
    if (r->Fn()) {
        delete r;
        return;
    }
    // The next run is timed from when this one was due, so the period does not drift by the time
    // Fn took.
    Fl::repeat_timeout(r->Seconds, RunRepeat, r);
}
} // namespace

void FltkRepeat(double seconds, std::function<bool()> fn) {
    Fl::add_timeout(seconds, RunRepeat, new TRepeat{seconds, std::move(fn)});
}

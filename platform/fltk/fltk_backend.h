// The FLTK backend of the control model: every form becomes a real window, every control a widget, and
// the user's actions come back into the model through its User... calls. A program installs it once:
//
//     TFltkBackend backend;
//     Application.SetBackend(&backend);
//     ... create the forms ...
//     Application.Run();
//
// This header keeps FLTK out of its callers; only platform/fltk/ includes FLTK.
#pragma once

#include <memory>
#include <string>

#include "platform/application.h"

class TFltkBackend : public TBackend {
  public:
    TFltkBackend();
    // Takes every window down and forgets the controls (they then run without a backend).
    ~TFltkBackend() override;
    TFltkBackend(const TFltkBackend&) = delete;
    TFltkBackend& operator=(const TFltkBackend&) = delete;

    // The X11 class (WM_CLASS) of the windows shown from now on; the program's file name until set.
    void SetWindowClass(const std::string& name);

    // A GL panel at (left, top) of the form's client area. It keeps its distance to the right and bottom
    // edges of the client area when the form is resized, takes the keyboard focus on a click and when its
    // form is shown, and passes the keys it gets to the form's key events.
    TPanel& CreateGLPanel(TForm& form, int left, int top, int width, int height) override;

    void ShowForm(TForm& form) override;
    void HideForm(TForm& form) override;
    int ShowModal(TForm& form) override;
    void ControlChanged(TControl& control) override;
    void ControlDestroyed(TControl& control) override;

    void ShowMessage(const std::string& text) override;
    int AskYesNoCancel(const std::string& text) override;
    bool ExecuteFileDialog(TFileDialog& dialog) override;
    void SetCursor(TCursor cursor) override;

    // Shows the main form when it is not shown yet (running its OnShow), then handles events until
    // Terminate, the main form closes, or no window is left.
    void Run() override;
    // Hides every window of the program; Run and every modal loop return.
    void Terminate() override;

    // The control whose widget has the keyboard focus; null when none has it (a GL panel, no window).
    TControl* FocusedControl() const;

    // Handles the events that came in, waiting at most `seconds` for one: for tests that drive the windows
    // themselves. False once no window is shown.
    bool Wait(double seconds);
    // The title of message boxes: Application's Title, else the program's name.
    std::string MessageTitle() const;

    struct TImpl;
    TImpl& Impl() { return *impl_; }

  private:
    std::unique_ptr<TImpl> impl_;
};

// Installs an FLTK backend as the application's for the life of the object.
class TFltkApplication {
  public:
    TFltkApplication() { Application.SetBackend(&Backend); }
    ~TFltkApplication() { Application.SetBackend(nullptr); }
    TFltkBackend Backend;
};

// The file dialog's filter ("Desc|*.a;*.b|Desc2|*.c") in FLTK's form ("Desc\t{*.a,*.b}\nDesc2\t*.c").
std::string FltkFileFilter(const std::string& filter);
// Whether the last part of path has an extension (a dot after its first character).
bool HasFileExtension(const std::string& path);
// path with "." + ext appended when it has no extension and ext is not empty.
std::string WithDefaultExtension(const std::string& path, const std::string& ext);

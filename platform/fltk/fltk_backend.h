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
#include <vector>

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

// One entry of a file chooser's "Show" list: the text it shows and the pattern of the files it lists.
struct TFltkFileFilter {
    std::string Description;
    std::string Pattern;
    bool operator==(const TFltkFileFilter&) const = default;
};
// The file dialog's filter ("Desc|*.a;*.b|Desc2|*.c") as the chooser's entries, each letter of a pattern
// in either case: {"Desc", "{*.[aA],*.[bB]}"}, {"Desc2", "*.[cC]"}.
std::vector<TFltkFileFilter> FltkFileFilters(const std::string& filter);
// Whether the chooser's own matching takes the file name for the pattern.
bool FltkPatternMatches(const std::string& name, const std::string& pattern);

// The file chooser now shown, as a person sees it (for tests): its title, the entry its "Show" choice
// shows, the names its list shows (folders end in "/") and the text of its file-name field.
struct TFileChooserView {
    bool Shown = false;
    std::string Title, Filter, FileName;
    std::vector<std::string> Names;
};
TFileChooserView ShownFileChooser();
// Whether the last part of path has an extension (a dot after its first character).
bool HasFileExtension(const std::string& path);
// path with "." + ext appended when it has no extension and ext is not empty.
std::string WithDefaultExtension(const std::string& path, const std::string& ext);

// The application object, the backend interface, message boxes, file dialogs and the cursor.
//
// Every event that comes from the user runs inside TApplication::UserEvent: an exception that leaves a
// handler ends that command there, is shown in a message box, and the program goes on, as the windowing
// library's default handler does. Code that runs an event itself (a button's Click()) lets exceptions
// reach its caller. When the outermost user event returns, the work deferred to that moment runs (the
// view draws one frame however many refreshes the handler asked for).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/panel.h"

enum class TCursor { crDefault, crHourGlass };

// File dialog options.
enum : unsigned {
    ofFileMustExist = 1,
    ofOverwritePrompt = 2,
    ofHideReadOnly = 4,
    ofEnableSizing = 8,
};

class TFileDialog : public TObject {
  public:
    // "Description|*.ext;*.ext2|..." pairs.
    std::string Filter;
    std::string DefaultExt; // appended (with a dot) to a typed name without an extension
    std::string Title;
    unsigned Options = 0;
    std::string FileName; // the chosen file, a full path, after Execute returned true
    bool Save = false;
    // Runs the dialog; true when the user chose a file.
    bool Execute();
};

class TOpenDialog : public TFileDialog {};
class TSaveDialog : public TFileDialog {
  public:
    TSaveDialog() { Save = true; }
};

// What a backend provides: real windows, or the test stand-in.
class TBackend {
  public:
    virtual ~TBackend() = default;

    // A GL panel of the given place on form, owned by the backend for the program's life.
    virtual TPanel& CreateGLPanel(TForm& form, int left, int top, int width, int height) = 0;

    virtual void ShowForm(TForm& form) = 0;
    virtual void HideForm(TForm& form) = 0;
    // Shows form modally and returns when form.ModalResult is set or the form was closed (the result then
    // being 2); returns the result.
    virtual int ShowModal(TForm& form) = 0;
    // State set from code: show it.
    virtual void ControlChanged(TControl& control) = 0;
    // A control goes away.
    virtual void ControlDestroyed(TControl&) {}

    // A modal box with the text as it is and one OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A modal box with Yes, No and Cancel: mrYes, mrNo or mrCancel (the close box).
    virtual int AskYesNoCancel(const std::string& text) = 0;
    virtual bool ExecuteFileDialog(TFileDialog& dialog) = 0;
    virtual void SetCursor(TCursor cursor) = 0;

    // Runs the event loop until Terminate.
    virtual void Run() = 0;
    virtual void Terminate() = 0;
};

class TApplication {
  public:
    void SetBackend(TBackend* backend) { backend_ = backend; }
    TBackend& Backend() const;
    bool HasBackend() const { return backend_ != nullptr; }

    // The title of message boxes; empty: the program's name.
    std::string Title;

    // The first form made; closing it ends the program.
    TForm* MainForm = nullptr;
    std::vector<TForm*> Forms;

    // Runs fn as an event from the user: see the header's note. Nested user events (a modal dialog's
    // buttons inside a menu command) catch their own exceptions too.
    void UserEvent(const std::function<void()>& fn);
    bool InUserEvent() const { return depth_ > 0; }
    // Runs once when the outermost user event returns (at once when none runs). Each key runs once
    // however often it is asked for.
    void Defer(const std::string& key, std::function<void()> fn);

    // The message an exception shows; the editor installs one that knows its own error types.
    std::function<std::string(std::exception_ptr)> ExceptionText;
    void ShowException(std::exception_ptr e);

    void Run();
    void Terminate();
    bool Terminated = false;

  private:
    void RunDeferred();
    TBackend* backend_ = nullptr;
    int depth_ = 0;
    std::vector<std::pair<std::string, std::function<void()>>> deferred_;
};

extern TApplication Application;

// A modal message box with one OK button.
void ShowMessage(const std::string& text);
// Yes, No, Cancel: mrYes, mrNo, mrCancel.
int AskYesNoCancel(const std::string& text);
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

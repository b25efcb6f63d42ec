// The backend for tests: no display. GL panels are offscreen surfaces (real GL through OSMesa); modal
// forms, message boxes, questions and file dialogs are answered by the test's script; every message shown
// and every cursor change is recorded.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/offscreen/offscreen_surface.h"

class THeadlessBackend : public TBackend {
  public:
    THeadlessBackend();
    ~THeadlessBackend() override;

    TPanel& CreateGLPanel(TForm& form, int left, int top, int width, int height) override;
    void ShowForm(TForm& form) override;
    void HideForm(TForm& form) override;
    int ShowModal(TForm& form) override;
    void ControlChanged(TControl&) override { ++Changes; }
    void ShowMessage(const std::string& text) override;
    int AskYesNoCancel(const std::string& text) override;
    bool ExecuteFileDialog(TFileDialog& dialog) override;
    void SetCursor(TCursor cursor) override;
    void Run() override;
    void Terminate() override { Terminated = true; }

    // The panels made, in order.
    std::vector<TOffscreenPanel*> Panels() const;

    // Script: the next modal showing of a form runs the first answer queued for it (which sets the form's
    // controls and clicks a button or returns a result). Without an answer the form closes with 2.
    using TModalAnswer = std::function<int(TForm&)>;
    void AnswerModal(TForm& form, TModalAnswer answer);
    // Answers to the next questions (default: mrNo) and file dialogs (nullopt: cancelled).
    std::deque<int> Answers;
    std::deque<std::optional<std::string>> FileAnswers;

    // What the program showed.
    std::vector<std::string> Messages;
    std::vector<std::string> Questions;
    std::vector<TFileDialog*> DialogsRun;
    std::vector<TForm*> ModalsShown;
    std::vector<TCursor> CursorLog;
    TCursor Cursor = TCursor::crDefault;
    bool Terminated = false;
    int Changes = 0;
    // Runs while a message box is up, with its text (for tests that look at the state at that moment).
    std::function<void(const std::string&)> OnMessage;

  private:
    std::vector<std::unique_ptr<TOffscreenPanel>> panels_;
    std::map<TForm*, std::deque<TModalAnswer>> modal_;
};

// Installs a headless backend as the application's for the life of the object.
class THeadlessApplication {
  public:
    THeadlessApplication() { Application.SetBackend(&Backend); }
    ~THeadlessApplication() { Application.SetBackend(nullptr); }
    THeadlessBackend Backend;
};

/*
 * Serves the application's backend calls without a display. Panels are offscreen surfaces kept in
 * creation order. Each modal form, question and file dialog takes the next answer the test queued,
 * or falls back to a cancel or a no. Every call first records what was shown, so a test can
 * inspect it afterwards.
 */
#include "platform/offscreen/headless_backend.h"

THeadlessBackend::THeadlessBackend() = default;
THeadlessBackend::~THeadlessBackend() = default;

TPanel& THeadlessBackend::CreateGLPanel(TForm& form, int, int, int width, int height) {
    // A width or height of 0 or less becomes 1, so every panel has at least one pixel.
    panels_.push_back(
        std::make_unique<TOffscreenPanel>(width > 0 ? width : 1, height > 0 ? height : 1, &form));
    return *panels_.back();
}

std::vector<TOffscreenPanel*> THeadlessBackend::Panels() const {
    std::vector<TOffscreenPanel*> out;
    for (const auto& p : panels_)
        out.push_back(p.get());
    return out;
}

void THeadlessBackend::ShowForm(TForm& form) {
    form.SetShowing(true);
}

void THeadlessBackend::HideForm(TForm& form) {
    form.SetShowing(false);
}

void THeadlessBackend::AnswerModal(TForm& form, TModalAnswer answer) {
    modal_[&form].push_back(std::move(answer));
}

int THeadlessBackend::ShowModal(TForm& form) {
    ModalsShown.push_back(&form);
    form.SetShowing(true);
    // OnShow runs before the answer, so the answer sees the form as the program set it up.
    if (form.OnShow) form.OnShow(&form);
    int result = mrCancel;
    auto it = modal_.find(&form);
    if (it != modal_.end() && !it->second.empty()) {
        TModalAnswer answer = std::move(it->second.front());
        it->second.pop_front();
        const int given = answer(form);
        // The answer may click a button (which sets the form's result) or return one itself.
        result = form.ModalResult != mrNone ? form.ModalResult : given;
        // Example: an answer that neither clicks a button nor returns a result (mrNone) closes the
        // form as cancelled.
        if (result == mrNone) result = mrCancel;
    }
    form.SetShowing(false);
    return result;
}

void THeadlessBackend::ShowMessage(const std::string& text) {
    Messages.push_back(text);
    if (OnMessage) OnMessage(text);
}

int THeadlessBackend::AskYesNoCancel(const std::string& text) {
    Questions.push_back(text);
    if (Answers.empty()) return mrNo;
    const int a = Answers.front();
    Answers.pop_front();
    return a;
}

bool THeadlessBackend::ExecuteFileDialog(TFileDialog& dialog) {
    DialogsRun.push_back(&dialog);
    // A nullopt at the front is consumed as a cancelled dialog. An empty queue cancels without
    // consuming anything.
    if (FileAnswers.empty() || !FileAnswers.front()) {
        if (!FileAnswers.empty()) FileAnswers.pop_front();
        return false;
    }
    dialog.FileName = *FileAnswers.front();
    FileAnswers.pop_front();
    return true;
}

void THeadlessBackend::SetCursor(TCursor cursor) {
    Cursor = cursor;
    CursorLog.push_back(cursor);
}

void THeadlessBackend::Run() {
    // Nothing to wait for: the test drives the events itself.
}

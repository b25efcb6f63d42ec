/*
 * Holds the one application object, which passes dialogs, message boxes and cursor changes to the
 * backend that is set. It counts how deeply user events are nested, so that exceptions are shown
 * instead of passed on, and deferred work waits for the outermost event.
 */
#include "platform/application.h"

#include <stdexcept>

TApplication Application;

namespace {
// Kept even when there is no backend, so ScreenCursor reports the last request.
TCursor currentCursor = TCursor::crDefault;
}

TBackend& TApplication::Backend() const {
    if (!backend_) throw std::logic_error("no window backend");
    return *backend_;
}

void TApplication::UserEvent(const std::function<void()>& fn) {
    ++depth_;
    try {
        fn();
    } catch (...) {
        ShowException(std::current_exception());
    }
    --depth_;
    if (depth_ == 0) RunDeferred();
}

void TApplication::Defer(const std::string& key, std::function<void()> fn) {
    if (depth_ == 0) {
        fn();
        return;
    }
    // A pending key keeps its first function; later requests with the same key are dropped.
    for (auto& d : deferred_)
        if (d.first == key) return;
    deferred_.emplace_back(key, std::move(fn));
}

void TApplication::RunDeferred() {
    // Deferred work may itself defer more (or fail): run it as one more user event until none is left.
    while (!deferred_.empty()) {
        auto work = std::move(deferred_);
        // Clearing after the move leaves the list empty, because a moved-from vector's contents
        // are unspecified.
        deferred_.clear();
        // The raised depth makes work deferred during this pass queue for the next pass; an
        // exception skips the rest of its batch.
        ++depth_;
        try {
            for (auto& d : work)
                d.second();
        } catch (...) {
            ShowException(std::current_exception());
        }
        --depth_;
    }
}

void TApplication::ShowException(std::exception_ptr e) {
    std::string text;
    if (ExceptionText) {
        try {
            text = ExceptionText(e);
        } catch (...) {
            text.clear();
        }
    }
    if (text.empty()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            text = x.what();
        } catch (...) {
            text = "Unknown exception";
        }
    }
    if (backend_) backend_->ShowMessage(text);
}

void TApplication::Run() {
    Terminated = false;
    Backend().Run();
}

void TApplication::Terminate() {
    Terminated = true;
    if (backend_) backend_->Terminate();
}

bool TFileDialog::Execute() {
    return Application.Backend().ExecuteFileDialog(*this);
}

void ShowMessage(const std::string& text) {
    Application.Backend().ShowMessage(text);
}

int AskYesNoCancel(const std::string& text) {
    return Application.Backend().AskYesNoCancel(text);
}

void SetScreenCursor(TCursor cursor) {
    currentCursor = cursor;
    if (Application.HasBackend()) Application.Backend().SetCursor(cursor);
}

TCursor ScreenCursor() {
    return currentCursor;
}

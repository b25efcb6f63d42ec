// The FLTK backend: forms realised as windows, the control tree as widgets, modal showing, the event
// loop, the key dispatch, message boxes and the cursor.
#include "platform/fltk/fltk_backend.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/fltk/fltk_gl_panel.h"
#include "platform/fltk/fltk_internal.h"

using namespace fltkui;

namespace {

// The backend whose forms the key dispatch serves (FLTK has one dispatch for the program).
TFltkBackend::TImpl* installed = nullptr;

void ScanForNewControls(void* data) {
    auto* impl = static_cast<TFltkBackend::TImpl*>(data);
    Safely([&] {
        std::vector<TFormPeer*> forms;
        for (auto& [control, peer] : impl->Peers)
            if (auto* f = dynamic_cast<TFormPeer*>(peer.get())) forms.push_back(f);
        for (TFormPeer* f : forms) {
            const std::size_t before = impl->Peers.size();
            impl->CreateTree(*f);
            if (impl->Peers.size() != before) f->LayoutChildren();
        }
    });
}

// Where a control stands for the Tab key: rows from top to bottom, each from left to right. A control
// joins the row of the topmost control not yet placed when its top lies above that one's middle, so a
// label or button a few pixels off its edit's line stays on that line.
void OrderForTab(TPeer& parent) {
    Fl_Group* group = parent.ChildGroup();
    if (!group) return;
    std::vector<TPeer*> peers;
    std::vector<int> slots;
    for (TPeer* c : parent.Children) {
        // The menu bar keeps its place on top.
        if (dynamic_cast<TMainMenu*>(&c->Control) || !c->Widget || c->Widget->parent() != group) continue;
        peers.push_back(c);
        slots.push_back(group->find(c->Widget));
    }
    if (peers.size() < 2) return;
    std::stable_sort(peers.begin(), peers.end(),
                     [](const TPeer* a, const TPeer* b) { return a->Control.Top < b->Control.Top; });
    for (std::size_t i = 0; i < peers.size();) {
        const TControl& first = peers[i]->Control;
        const int middle = first.Top + std::max(1, first.Height) / 2;
        std::size_t end = i + 1;
        while (end < peers.size() && peers[end]->Control.Top < middle)
            ++end;
        std::stable_sort(peers.begin() + i, peers.begin() + end,
                         [](const TPeer* a, const TPeer* b) { return a->Control.Left < b->Control.Left; });
        i = end;
    }
    // FLTK's Tab follows the order of a group's children: the controls go back into the places they held,
    // in reading order, around the widgets that are no control's (a menu bar, GL panels, page buttons).
    std::sort(slots.begin(), slots.end());
    for (TPeer* p : peers)
        group->remove(p->Widget);
    for (std::size_t i = 0; i < peers.size(); ++i)
        group->insert(*peers[i]->Widget, slots[i]);
}

void ShowPendingMessages(void* data) {
    auto* impl = static_cast<TFltkBackend::TImpl*>(data);
    auto pending = std::move(impl->PendingMessages);
    impl->PendingMessages.clear();
    for (const std::string& text : pending)
        impl->Owner.ShowMessage(text);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

TFltkBackend::TImpl::TImpl(TFltkBackend& owner) : Owner(owner) {}

TFltkBackend::TImpl::~TImpl() = default;

TFormPeer* TFltkBackend::TImpl::FormPeer(const TForm& form) const {
    auto it = Peers.find(&form);
    return it == Peers.end() ? nullptr : dynamic_cast<TFormPeer*>(it->second.get());
}

TFormPeer* TFltkBackend::TImpl::FormOfWindow(Fl_Window* window) const {
    if (!window) return nullptr;
    if (auto* w = dynamic_cast<TFormWindow*>(window); w && IsLive(w->Owner) && &w->Owner->Backend == this)
        return w->Owner;
    return nullptr;
}

TFormPeer& TFltkBackend::TImpl::Realise(TForm& form) {
    if (TFormPeer* f = FormPeer(form)) return *f;
    // Labels measure their text, which needs the display.
    fl_open_display();
    auto made = std::make_unique<TFormPeer>(form, *this);
    TFormPeer& peer = *made;
    made->Create(nullptr);
    form.Peer = &peer;
    Peers[&form] = std::move(made);
    CreateTree(peer);
    peer.Sync();
    return peer;
}

void TFltkBackend::TImpl::CreateTree(TPeer& peer) {
    auto* wc = dynamic_cast<TWinControl*>(&peer.Control);
    if (!wc) return;
    // Copy: a control's sync may not add controls, but be safe against it.
    const std::vector<TControl*> controls = wc->Controls();
    bool added = false;
    for (TControl* c : controls) {
        auto* child = static_cast<TPeer*>(c->Peer);
        if (!child) {
            std::unique_ptr<TPeer> made = NewPeer(*c, &peer);
            if (!made) continue;
            child = made.get();
            made->Create(peer.ChildGroup());
            c->Peer = child;
            Peers[c] = std::move(made);
            peer.Children.push_back(child);
            added = true;
            CreateTree(*child);
            child->Sync();
        } else {
            CreateTree(*child);
        }
    }
    if (added) OrderForTab(peer);
}

void TFltkBackend::TImpl::DestroyPeer(TPeer* peer, bool deleteWidget) {
    const std::vector<TPeer*> children = peer->Children;
    for (TPeer* c : children)
        DestroyPeer(c, false);
    if (peer->Parent) {
        auto& siblings = peer->Parent->Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), peer), siblings.end());
        if (TFormPeer* f = peer->Form(); f && f->MenuBar == peer) f->MenuBar = nullptr;
    }
    if (auto* f = dynamic_cast<TFormPeer*>(peer)) {
        // The panels outlive their form (the backend owns them); they no longer belong to it.
        for (auto& g : f->GLPanels) {
            f->Window->remove(g.Panel);
            g.Panel->hide();
            g.Panel->OnKey = nullptr;
            g.Panel->Panel().Parent = nullptr;
        }
        f->GLPanels.clear();
    }
    Fl_Widget* widget = deleteWidget ? peer->Widget : nullptr;
    // The peer goes first: the widget's own clean-up (hide) must find it gone.
    peer->Control.Peer = nullptr;
    Peers.erase(&peer->Control);
    if (widget) {
        if (Fl_Group* parent = widget->parent()) parent->remove(widget);
        // Deferred: the control may go away inside one of its widget's own callbacks.
        Fl::delete_widget(widget);
    }
}

TFormPeer* TFltkBackend::TImpl::MainMenuForm(const TFormPeer& form) const {
    TForm* main = Application.MainForm;
    if (!main || main == &form.FormControl || !main->Enabled()) return nullptr;
    TFormPeer* peer = FormPeer(*main);
    return peer && peer->Window->shown() && peer->Window->visible() ? peer : nullptr;
}

void TFltkBackend::TImpl::ApplyCursor() {
    const Fl_Cursor c = Cursor == TCursor::crHourGlass ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT;
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        w->cursor(c);
}

void TFltkBackend::TImpl::RunFormKeys(TForm& form) {
    if (Key) {
        if (Key->FormKeysRun) return;
        Key->FormKeysRun = true;
    }
    bool eaten = false;
    const std::uint16_t vk = VirtualKeyFromFltk(Fl::event_key());
    const TShiftState shift = ShiftFromFltk(Fl::event_state());
    if (vk && form.UserKeyDown(vk, shift) == 0) eaten = true;
    const char ch = KeyCharFromFltk();
    if (ch && form.UserKeyPress(ch) == 0) eaten = true;
    if (Key && eaten) Key->Eaten = true;
}

int TFltkBackend::TImpl::Dispatch(int event, Fl_Window* window) {
    TImpl* impl = installed;
    if (event != FL_KEYBOARD || !impl || !window) return Fl::handle_(event, window);
    Fl_Window* top = window->top_window();
    TFormPeer* form = impl->FormOfWindow(top);
    if (!form || Fl::grab() || (Fl::modal() && Fl::modal() != top)) return Fl::handle_(event, window);

    // Keys go to the focused widget, which FLTK may still hold in another window when the pointer gave the
    // keyboard to this one (no window manager: the focus follows the pointer). A window where nothing has
    // the focus gives it to its first control, as a form selects its first control when it is activated.
    if ((!Fl::focus() || !top->contains(Fl::focus())) && !top->take_focus()) Fl::focus(top);

    TKeyEvent key;
    key.Form = &form->FormControl;
    TKeyEvent* outer = impl->Key;
    impl->Key = &key;
    int result = 1;
    Safely([&] {
        TForm& f = form->FormControl;
        // Menu shortcuts work from every control of the form, before the control sees the key, and the
        // main form's from every other window that is not modal, as the windowing library has it.
        TFormPeer* mainForm = form->Modal ? nullptr : impl->MainMenuForm(*form);
        const TShortCut shortCut = ShortCutFromEvent();
        if (shortCut.Key)
            for (TFormPeer* owner : {form, mainForm}) {
                TMainMenu* menu = owner ? owner->FormControl.Menu : nullptr;
                if (menu && menu->FindShortCut(shortCut)) {
                    menu->UserShortCut(shortCut);
                    return;
                }
            }
        // Alt and a top-level access key opens that menu, whoever has the focus: the form's own menu, or
        // the main form's on a form without one.
        const int state = Fl::event_state();
        if ((state & FL_ALT) && !(state & FL_CTRL)) {
            TFormPeer* owner = IsLive(form->MenuBar) ? form : mainForm;
            if (owner && IsLive(owner->MenuBar) && OpenMenuByAccessKey(*owner->MenuBar)) return;
        }
        if (f.KeyPreview) {
            impl->RunFormKeys(f);
            if (key.Eaten) return;
        }
        result = Fl::handle_(event, window);
        if (!result && IsLive(form)) {
            if (!form->DialogKey()) impl->RunFormKeys(form->FormControl);
            result = 1;
        }
    });
    impl->Key = outer;
    return result;
}

// ---------------------------------------------------------------------------------------------------------

TFltkBackend::TFltkBackend() : impl_(std::make_unique<TImpl>(*this)) {
    UseFormFonts();
    // Every window of the program, message boxes and file choosers too, carries one X11 class, by which a
    // desktop names and groups the program.
    SetWindowClass(program_invocation_short_name);
    Fl::event_dispatch(&TImpl::Dispatch);
    Fl::add_check(ScanForNewControls, impl_.get());
    installed = impl_.get();
}

TFltkBackend::~TFltkBackend() {
    if (installed == impl_.get()) {
        installed = nullptr;
        Fl::event_dispatch(nullptr);
    }
    Fl::remove_check(ScanForNewControls, impl_.get());
    Fl::remove_timeout(ShowPendingMessages, impl_.get());
    std::vector<TPeer*> forms;
    for (auto& [control, peer] : impl_->Peers)
        if (!peer->Parent) forms.push_back(peer.get());
    for (TPeer* f : forms)
        impl_->DestroyPeer(f, true);
    // The deferred deletions of the windows, now.
    Fl::do_widget_deletion();
    for (TFltkGLPanel* panel : impl_->GLPanels)
        delete panel;
    if (Application.HasBackend() && &Application.Backend() == this) Application.SetBackend(nullptr);
}

void TFltkBackend::SetWindowClass(const std::string& name) {
    Fl_Window::default_xclass(name.c_str());
}

TPanel& TFltkBackend::CreateGLPanel(TForm& form, int left, int top, int width, int height) {
    TFormPeer& peer = impl_->Realise(form);
    const TBox client = peer.ClientBox();
    auto* panel = MakeWidget<TFltkGLPanel>(peer.Window, left, static_cast<int>(client.Y) + top,
                                           std::max(1, width), std::max(1, height), &form);
    TFormPeer* owner = &peer;
    panel->OnKey = [owner] {
        int r = 1;
        if (IsLive(owner)) Safely([&] { r = owner->PanelKey(); });
        return r;
    };
    // Escape that reaches FLTK's default for the panel's own window goes to the form.
    panel->callback(
        [](Fl_Widget*, void* data) {
            auto* f = static_cast<TFormPeer*>(data);
            if (IsLive(f) && Fl::event_key() == FL_Escape) Safely([&] { f->EscapePressed(); });
        },
        owner);
    peer.GLPanels.push_back({panel, left, top, static_cast<int>(client.W) - left - width,
                             static_cast<int>(client.H) - top - height});
    impl_->GLPanels.push_back(panel);
    peer.LayoutChildren();
    return panel->Panel();
}

void TFltkBackend::ShowForm(TForm& form) {
    TFormPeer& peer = impl_->Realise(form);
    impl_->CreateTree(peer);
    peer.Sync();
    const bool was = peer.Window->shown() && peer.Window->visible();
    peer.Window->show();
    impl_->ApplyCursor();
    if (!was) peer.FocusAtShow();
}

void TFltkBackend::HideForm(TForm& form) {
    if (TFormPeer* peer = impl_->FormPeer(form)) peer->Window->hide();
}

int TFltkBackend::ShowModal(TForm& form) {
    TFormPeer& peer = impl_->Realise(form);
    impl_->CreateTree(peer);
    peer.Sync();
    if (peer.Window->shown()) peer.Window->hide(); // a shown window cannot become modal
    if (form.OnShow) form.OnShow(&form);
    TFormPeer* live = &peer;
    TFormWindow* window = peer.Window;
    peer.Modal = true;
    window->set_modal();
    window->show();
    impl_->ApplyCursor();
    peer.FocusAtShow();
    form.SetShowing(true);
    while (IsLive(live) && form.ModalResult == mrNone && window->shown() && !impl_->Terminated &&
           !Application.Terminated)
        Fl::wait();
    const int result = IsLive(live) && form.ModalResult != mrNone ? form.ModalResult : mrCancel;
    if (IsLive(live)) {
        window->hide();
        window->clear_modal_states();
        if (form.ToolWindow) window->set_non_modal();
        live->Modal = false;
        form.SetShowing(false);
    }
    return result;
}

void TFltkBackend::ControlChanged(TControl& control) {
    auto* peer = static_cast<TPeer*>(control.Peer);
    if (!IsLive(peer)) return;
    const std::size_t before = impl_->Peers.size();
    impl_->CreateTree(*peer);
    peer->Sync();
    if (!IsLive(peer)) return;
    // A change of place, size or visibility moves the control and maybe its aligned siblings.
    if (peer->Parent) {
        const TBox b = peer->Box;
        TBox client = peer->Parent->ClientBox();
        const bool moved = control.Align == TAlign::alNone &&
                           (b.X - client.X != control.Left || b.Y - client.Y != control.Top ||
                            b.W != control.Width || b.H != control.Height);
        if (moved || control.Align != TAlign::alNone || impl_->Peers.size() != before ||
            (peer->Widget && control.Visible() != (peer->Widget->visible() != 0)))
            peer->Parent->LayoutChildren();
        else if (peer->Widget && dynamic_cast<TWinControl*>(&control))
            peer->LayoutChildren();
    }
}

void TFltkBackend::ControlDestroyed(TControl& control) {
    auto it = impl_->Peers.find(&control);
    if (it == impl_->Peers.end()) {
        control.Peer = nullptr;
        return;
    }
    impl_->DestroyPeer(it->second.get(), true);
}

std::string TFltkBackend::MessageTitle() const {
    if (!Application.Title.empty()) return Application.Title;
    return program_invocation_short_name;
}

void TFltkBackend::ShowMessage(const std::string& text) {
    // A box shown while a GL panel draws would draw it again inside its own drawing: show it after.
    if (TFltkGLPanel::Drawing() > 0) {
        if (std::find(impl_->PendingMessages.begin(), impl_->PendingMessages.end(), text) ==
            impl_->PendingMessages.end())
            impl_->PendingMessages.push_back(text);
        Fl::add_timeout(0, ShowPendingMessages, impl_.get());
        return;
    }
    const std::string title = MessageTitle();
    fl_message_title(title.c_str());
    fl_close = "OK";
    // '@' would start one of FLTK's symbols: doubled, it shows as itself.
    fl_message("%s", CaptionLabel(WrapMessage(text)).c_str());
}

int TFltkBackend::AskYesNoCancel(const std::string& text) {
    // FLTK's fl_choice makes its middle button the default: here Enter means Yes, as the library's
    // question box has it, and Escape or the close box Cancel. The box is as large as the question,
    // wrapped to fit the screen.
    const std::string shown = CaptionLabel(WrapMessage(text));
    int textW = 0, textH = 0;
    fl_measure(shown.c_str(), textW, textH, 0);
    const int boxW = std::max(360, textW + 30), boxH = std::max(110, textH + 55);
    Fl_Group::current(nullptr);
    Fl_Window box(boxW, boxH, nullptr);
    const std::string title = MessageTitle();
    box.copy_label(title.c_str());
    Fl_Box message(15, 10, boxW - 30, boxH - 55);
    message.copy_label(shown.c_str());
    message.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    int answer = mrCancel;
    struct TChoice {
        int* Answer;
        int Value;
        Fl_Window* Box;
    };
    TChoice yes{&answer, mrYes, &box}, no{&answer, mrNo, &box}, cancel{&answer, mrCancel, &box};
    auto pick = [](Fl_Widget*, void* data) {
        auto* c = static_cast<TChoice*>(data);
        *c->Answer = c->Value;
        c->Box->hide();
    };
    const int buttonsY = boxH - 35, right = boxW - 15;
    Fl_Return_Button yesButton(right - 240, buttonsY, 75, 25, "Yes");
    yesButton.callback(pick, &yes);
    Fl_Button noButton(right - 160, buttonsY, 75, 25, "No");
    noButton.callback(pick, &no);
    Fl_Button cancelButton(right - 80, buttonsY, 80, 25, "Cancel");
    cancelButton.callback(pick, &cancel);
    box.callback(pick, &cancel);
    box.end();
    Fl_Group::current(nullptr);
    box.set_modal();
    box.hotspot(&yesButton);
    box.show();
    yesButton.take_focus();
    while (box.shown())
        Fl::wait();
    return answer;
}

void TFltkBackend::SetCursor(TCursor cursor) {
    impl_->Cursor = cursor;
    impl_->ApplyCursor();
    Fl::flush();
}

void TFltkBackend::Run() {
    impl_->Terminated = false;
    if (Application.MainForm && !Application.MainForm->Showing())
        Application.UserEvent([] { Application.MainForm->Show(); });
    while (!impl_->Terminated && !Application.Terminated && Application.MainForm && Fl::first_window())
        Fl::wait();
}

void TFltkBackend::Terminate() {
    impl_->Terminated = true;
    for (auto& [control, peer] : impl_->Peers)
        if (auto* f = dynamic_cast<TFormPeer*>(peer.get())) {
            f->Window->hide();
            f->FormControl.SetShowing(false);
        }
}

TControl* TFltkBackend::FocusedControl() const {
    Fl_Widget* focus = Fl::focus();
    if (!focus) return nullptr;
    // The innermost control whose widgets hold it (a spin edit's text field is the spin edit's).
    TControl* found = nullptr;
    int foundDepth = -1;
    for (auto& [control, peer] : impl_->Peers) {
        if (!peer->Widget || !peer->Widget->contains(focus) || dynamic_cast<TFormPeer*>(peer.get())) continue;
        int depth = 0;
        for (const TPeer* p = peer.get(); p->Parent; p = p->Parent)
            ++depth;
        if (depth > foundDepth) {
            found = &peer->Control;
            foundDepth = depth;
        }
    }
    return found;
}

bool TFltkBackend::Wait(double seconds) {
    Fl::wait(seconds);
    return Fl::first_window() != nullptr;
}

// A form's peer and window: caption, size and place, the menu bar on top, GL panels anchored to the
// client area, the close box, and the keys no control took (Enter for the default button, Escape).
#include <algorithm>

#include "platform/fltk/fltk_gl_panel.h"
#include "platform/fltk/fltk_internal.h"

namespace fltkui {

namespace {

constexpr int MenuBarHeight = 25;

void WindowCallback(Fl_Widget* w, void*) {
    TFormPeer* peer = static_cast<TFormWindow*>(w)->Owner;
    if (!IsLive(peer)) return;
    // FLTK calls a window's callback for Escape that nothing took, and for the close box.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        Safely([&] { peer->EscapePressed(); });
        return;
    }
    TForm& form = peer->FormControl;
    Safely([&] { form.UserClose(); });
}

template <typename Fn> void ForEachControl(const TWinControl& parent, Fn fn) {
    for (TControl* c : parent.Controls()) {
        fn(*c);
        if (auto* wc = dynamic_cast<TWinControl*>(c)) ForEachControl(*wc, fn);
    }
}

// A window whose place runs past the work area of its screen (a form laid out for a wider screen) moves
// inside it, as far as it must; one that fits stays where the form puts it.
void KeepOnScreen(TForm& form, int w, int h) {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_work_area(sx, sy, sw, sh, Fl::screen_num(form.Left, form.Top, w, h));
    if (sw <= 0 || sh <= 0) return;
    form.Left = std::max(sx, std::min(form.Left, sx + sw - w));
    form.Top = std::max(sy, std::min(form.Top, sy + sh - h));
}

} // namespace

TFormPeer::TFormPeer(TForm& form, TFltkBackend::TImpl& backend)
    : TPeer(form, nullptr), FormControl(form), Backend(backend) {}

TFormPeer::~TFormPeer() = default;

int TFormPeer::MenuHeight() const {
    return FormControl.Menu && FormControl.Menu->Visible() ? MenuBarHeight : 0;
}

void TFormPeer::Create(Fl_Group*) {
    const int cw = std::max(1, FormControl.ClientWidth > 0 ? FormControl.ClientWidth : FormControl.Width);
    const int ch = std::max(1, FormControl.ClientHeight > 0 ? FormControl.ClientHeight : FormControl.Height);
    Fl_Group::current(nullptr);
    Window = new TFormWindow(*this, FormControl.Left, FormControl.Top, cw, ch + MenuHeight());
    Window->end();
    Fl_Group::current(nullptr);
    // The peers place the children themselves.
    Window->resizable(nullptr);
    Window->callback(WindowCallback);
    // A tool window stays above the other windows of the program.
    if (FormControl.ToolWindow) Window->set_non_modal();
    Widget = Window;
}

void TFormPeer::Sync() {
    const std::string label = FormControl.Caption();
    if (!Window->label() || label != Window->label()) Window->copy_label(label.c_str());
    const int cw = std::max(1, FormControl.ClientWidth > 0 ? FormControl.ClientWidth : Window->w());
    const int ch =
        std::max(1, FormControl.ClientHeight > 0 ? FormControl.ClientHeight : Window->h() - MenuHeight());
    const int h = ch + MenuHeight();
    // Placed anew each time it is about to show; a shown window stays where the user moved it.
    if (!Window->shown()) KeepOnScreen(FormControl, cw, h);
    if (Window->x() != FormControl.Left || Window->y() != FormControl.Top || Window->w() != cw ||
        Window->h() != h)
        Window->resize(FormControl.Left, FormControl.Top, cw, h);
    if (FormControl.Resizable)
        Window->size_range(40, 20 + MenuHeight());
    else
        Window->size_range(cw, h, cw, h);
    LayoutChildren();
}

Fl_Group* TFormPeer::ChildGroup() {
    return Window;
}

TBox TFormPeer::ClientBox() const {
    return {0, MenuHeight(), Window->w(), Window->h() - MenuHeight()};
}

void TFormPeer::LayoutChildren() {
    Box = {0, 0, Window->w(), Window->h()};
    Clip = Box;
    if (MenuBar) {
        ResizeWidget(*MenuBar->Widget, {0, 0, Window->w(), MenuBarHeight});
        MenuBar->ApplyVisibility();
    }
    const TBox client = ClientBox();
    for (const TGLPlace& g : GLPanels) {
        const long long w = std::max<long long>(1, client.W - g.Left - g.RightGap);
        const long long h = std::max<long long>(1, client.H - g.Top - g.BottomGap);
        ResizeWidget(*g.Panel, {client.X + g.Left, client.Y + g.Top, w, h});
    }
    LayoutControls(FormControl.Controls(), client, client);
}

void TFormPeer::WindowResized() {
    FormControl.Left = Window->x();
    FormControl.Top = Window->y();
    FormControl.ClientWidth = Window->w();
    FormControl.ClientHeight = Window->h() - MenuHeight();
    LayoutChildren();
}

TButton* TFormPeer::FindButton(bool isDefault) const {
    TButton* found = nullptr;
    ForEachControl(FormControl, [&](TControl& c) {
        auto* b = dynamic_cast<TButton*>(&c);
        if (found || !b || !(isDefault ? b->Default : b->Cancel)) return;
        auto* peer = static_cast<TPeer*>(b->Peer);
        if (IsLive(peer) && peer->Widget && peer->Widget->visible_r() && peer->Widget->active_r()) found = b;
    });
    return found;
}

void TFormPeer::FocusAtShow() {
    TControl* target = FormControl.ActiveControl;
    if (!target) target = FindButton(true);
    if (target) {
        auto* peer = static_cast<TPeer*>(target->Peer);
        if (IsLive(peer) && peer->FocusWidget() && peer->FocusWidget()->take_focus()) return;
    }
    for (const TGLPlace& g : GLPanels)
        if (g.Panel->visible_r() && g.Panel->take_focus()) return;
}

void TFormPeer::EscapePressed() {
    if (TButton* cancel = FindButton(false)) {
        cancel->UserClick();
        return;
    }
    Backend.RunFormKeys(FormControl);
    if (Backend.Key && Backend.Key->Eaten) return;
    if (Modal && FormControl.ModalResult == mrNone) FormControl.ModalResult = mrCancel;
}

bool TFormPeer::DialogKey() {
    const int key = Fl::event_key();
    if (key == FL_Escape) {
        EscapePressed();
        return true;
    }
    if (key != FL_Enter && key != FL_KP_Enter) return false;
    // Enter presses the focused button, else the default button.
    TButton* target = nullptr;
    ForEachControl(FormControl, [&](TControl& c) {
        auto* b = dynamic_cast<TButton*>(&c);
        auto* peer = b ? static_cast<TPeer*>(b->Peer) : nullptr;
        if (!target && IsLive(peer) && peer->Widget && Fl::focus() == peer->Widget) target = b;
    });
    if (!target) target = FindButton(true);
    if (!target) return false;
    target->UserClick();
    return true;
}

int TFormPeer::PanelKey() {
    // Escape and Enter as on any control; every other key is the form's.
    if (!DialogKey()) Backend.RunFormKeys(FormControl);
    return 1;
}

TFormWindow::TFormWindow(TFormPeer& owner, int x, int y, int w, int h)
    : Fl_Double_Window(x, y, w, h), Owner(&owner) {}

int TFormWindow::handle(int event) {
    // Keys come here when the focused control did not take them.
    if (event == FL_KEYBOARD && IsLive(Owner)) {
        bool taken = false;
        Safely([&] { taken = Owner->DialogKey(); });
        if (taken) return 1;
    }
    const int handled = Fl_Double_Window::handle(event);
    // Tab past the last control comes round to the first (Shift+Tab to the last): FLTK's groups move on
    // only among several children, and a window of one page control has one.
    if (!handled && event == FL_KEYBOARD && Fl::event_key() == FL_Tab &&
        !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)))
        return take_focus();
    return handled;
}

void TFormWindow::resize(int x, int y, int w, int h) {
    Fl_Double_Window::resize(x, y, w, h);
    if (IsLive(Owner)) Safely([&] { Owner->WindowResized(); });
}

} // namespace fltkui

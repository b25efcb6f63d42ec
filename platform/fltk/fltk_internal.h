// Inside the FLTK backend: the peer of each control (its widgets, how it is placed and synced), the form
// window, and the helpers the backend's files share. Included only by platform/fltk/ sources.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/application.h"
#include "platform/fltk/fltk_backend.h"

class TFltkGLPanel;

namespace fltkui {

// A rectangle in window coordinates, wide enough for content far outside any window (a tall image in a
// scroll box); only boxes clipped to what is shown ever reach FLTK.
struct TBox {
    long long X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
};
TBox Intersect(const TBox& a, const TBox& b);
// A box that clips nothing.
TBox Unclipped();
// Moves and sizes w to box, kept inside what X11 coordinates can hold.
void ResizeWidget(Fl_Widget& w, const TBox& box);

// Runs fn; an exception goes to the application's message box instead of through FLTK.
void Safely(const std::function<void()>& fn);

// A caption as an FLTK label: '@' doubled so that no symbol is drawn; '&' kept (the access key).
std::string CaptionLabel(const std::string& caption);
// A text shown as it is in a label or menu item: '@' and '&' doubled.
std::string PlainLabel(const std::string& text);

// The font of every window: a sans face with Helvetica's metrics (Nimbus Sans, Liberation Sans, Arial,
// whichever fontconfig has) at the size the forms were laid out for, and the gap menus keep between an
// item's caption and its shortcut. Called once, before any widget is made.
void UseFormFonts();
// The label type of menu items that have a shortcut: measured one gap wider than their caption.
extern const Fl_Labeltype MenuCaptionLabel;

// text broken into lines no wider than maxWidth (measured by width): after a '/' or a blank where a line
// has one, else before the character that does not fit; its own line breaks are kept, a character is
// never split, and a line always holds at least one character.
std::string WrapText(const std::string& text, double maxWidth,
                     const std::function<double(const std::string&)>& width);
// A message box's text, wrapped so that the box fits the screen (in the message font, which this sets).
std::string WrapMessage(const std::string& text);

// Makes a widget with no group open, so that it goes only where it is added.
template <typename W, typename... A> W* MakeWidget(Fl_Group* parent, A... args) {
    Fl_Group::current(nullptr);
    W* w = new W(args...);
    if (auto* g = dynamic_cast<Fl_Group*>(static_cast<Fl_Widget*>(w))) g->end();
    Fl_Group::current(nullptr);
    if (parent) parent->add(w);
    return w;
}

// The callback that does nothing (a null callback would be called).
void NoCallback(Fl_Widget*, void*);

TShiftState ShiftFromFltk(int state);
// The key of the current FLTK key event as a virtual key (0 when it has none).
std::uint16_t VirtualKeyFromFltk(int key);
// The character of the current key event for a key-press event, or 0.
char KeyCharFromFltk();
// A model shortcut as an FLTK shortcut (letters lower case, modifiers as FL_SHIFT, FL_CTRL, FL_ALT).
int FltkShortcut(const TShortCut& shortCut);
// The current key event as a model shortcut.
TShortCut ShortCutFromEvent();

class TFormPeer;

// The widget side of one control. Peers live in the backend's table; each has the peer of its parent
// control, and its widgets live in the parent's group (a form's in its window).
class TPeer {
  public:
    TPeer(TControl& control, TPeer* parent);
    virtual ~TPeer();
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;

    TControl& Control;
    TPeer* Parent;
    std::vector<TPeer*> Children;
    Fl_Widget* Widget = nullptr;

    // Makes the widgets inside parent (the parent peer's group).
    virtual void Create(Fl_Group* parent) = 0;
    // Shows the model's state.
    virtual void Sync() {}
    // Where the children's widgets go (containers).
    virtual Fl_Group* ChildGroup() { return nullptr; }
    // The box the children's Left and Top count from, and the part of it where they show.
    virtual TBox ClientBox() const { return Box; }
    virtual TBox ChildClip() const { return Intersect(Clip, ClientBox()); }
    // Places the widget at box, shown only where it meets clip, then lays out the children.
    virtual void Place(const TBox& box, const TBox& clip);
    virtual void LayoutChildren();
    // The widget that takes the focus for this control.
    virtual Fl_Widget* FocusWidget() { return Widget; }

    TFormPeer* Form();
    // Shown by the model, inside what its parents show, and (a page) the active one.
    void ApplyVisibility();
    bool Hidden = false;     // by its parent: a page that is not active
    bool ClippedOut = false; // outside what its parents show (scrolled out of view)

    TBox Box, Clip;
};

// Places the peers of controls in client (aligned rows, the rest at their Left and Top), shown within clip.
void LayoutControls(const std::vector<TControl*>& controls, const TBox& client, const TBox& clip);

// Whether peer still exists (a callback may come from a widget whose control is gone).
bool IsLive(const TPeer* peer);

// The peer for a control of any kind, not yet created (null for a kind the backend does not know).
std::unique_ptr<TPeer> NewPeer(TControl& control, TPeer* parent);
// The same for the plain controls (labels, edits, buttons, lists ...), the containers and images, and
// the main menu.
std::unique_ptr<TPeer> NewPlainPeer(TControl& control, TPeer* parent);
std::unique_ptr<TPeer> NewContainerPeer(TControl& control, TPeer* parent);
std::unique_ptr<TPeer> NewMenuPeer(TControl& control, TPeer* parent);
// Pulls down the menu of the bar (a main menu's peer) whose access key the current key event is; false
// when none has it.
bool OpenMenuByAccessKey(TPeer& menuBar);

class TFormWindow;

class TFormPeer : public TPeer {
  public:
    TFormPeer(TForm& form, TFltkBackend::TImpl& backend);
    ~TFormPeer() override;

    TForm& FormControl;
    TFltkBackend::TImpl& Backend;
    TFormWindow* Window = nullptr;
    TPeer* MenuBar = nullptr;
    bool Modal = false;

    struct TGLPlace {
        TFltkGLPanel* Panel;
        int Left, Top, RightGap, BottomGap;
    };
    std::vector<TGLPlace> GLPanels;

    void Create(Fl_Group* parent) override;
    void Sync() override;
    Fl_Group* ChildGroup() override;
    TBox ClientBox() const override;
    TBox ChildClip() const override { return ClientBox(); }
    void LayoutChildren() override;
    int MenuHeight() const;

    // The user resized or moved the window.
    void WindowResized();
    // The form's Default / Cancel button that can be pressed now, or null.
    class TButton* FindButton(bool isDefault) const;
    // The focus at show: the active control, else the default button, else the first GL panel.
    void FocusAtShow();
    // Escape that no control took: the Cancel button, else the form's key events, then cancel on a modal
    // form.
    void EscapePressed();
    // Escape, or Enter for the focused or the default button: true when taken.
    bool DialogKey();
    // A key that the GL panel got.
    int PanelKey();
};

class TFormWindow : public Fl_Double_Window {
  public:
    TFormWindow(TFormPeer& owner, int x, int y, int w, int h);
    TFormPeer* Owner;
    void resize(int x, int y, int w, int h) override;

  protected:
    int handle(int event) override;
};

// A group that places its children itself (its peer does): FLTK's resize only sets its own box.
class TPlainGroup : public Fl_Group {
  public:
    TPlainGroup(int x, int y, int w, int h) : Fl_Group(x, y, w, h) { clip_children(1); }
    void resize(int x, int y, int w, int h) override { Fl_Widget::resize(x, y, w, h); }
};

} // namespace fltkui

// The backend's state.
struct TFltkBackend::TImpl {
    explicit TImpl(TFltkBackend& owner);
    ~TImpl();

    TFltkBackend& Owner;
    std::unordered_map<const TControl*, std::unique_ptr<fltkui::TPeer>> Peers;
    // GL panels live as long as the backend, even past their form.
    std::vector<TFltkGLPanel*> GLPanels;
    TCursor Cursor = TCursor::crDefault;
    bool Terminated = false;
    // Set while a GL panel draws: a message box then waits until the drawing is done.
    int Drawing = 0;
    std::vector<std::string> PendingMessages;

    // One key event on its way through a form: whether the form's key events have run for it.
    struct TKeyEvent {
        TForm* Form = nullptr;
        bool FormKeysRun = false;
        bool Eaten = false;
    };
    TKeyEvent* Key = nullptr;

    // The form's peer, its window made and every control of its tree given a widget.
    fltkui::TFormPeer& Realise(TForm& form);
    // Gives every control under peer that has none a widget (controls made after the form was shown).
    void CreateTree(fltkui::TPeer& peer);
    fltkui::TFormPeer* FormPeer(const TForm& form) const;
    fltkui::TFormPeer* FormOfWindow(Fl_Window* window) const;
    // The main form, shown, when form is another one: its menu serves the keys of form too.
    fltkui::TFormPeer* MainMenuForm(const fltkui::TFormPeer& form) const;
    void DestroyPeer(fltkui::TPeer* peer, bool deleteWidget);
    void ApplyCursor();

    // Runs the form's key events for the current key event, once.
    void RunFormKeys(TForm& form);
    // The event dispatch that puts menu shortcuts and KeyPreview before the widgets.
    static int Dispatch(int event, Fl_Window* window);
};

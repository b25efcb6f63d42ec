// The peers of the plain controls: labels, edits, memos, spin edits, buttons, check and radio buttons,
// lists, combo boxes and the status bar. Each makes its widgets, shows the model (Sync), and sends the
// user's actions to the model's User... calls.
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser_.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/fltk/fltk_internal.h"

namespace fltkui {

namespace {

// Runs a user action of peer's control, then lets the peer show what the model made of it (when the
// control still exists: the action may have destroyed its form).
template <typename Fn> void UserAction(TPeer* peer, Fn fn) {
    // A user action on a dead peer is dropped.
    if (!IsLive(peer)) return;
    Safely([&] {
        fn();
        // The action may have destroyed the peer, so it is checked again before Sync.
        if (IsLive(peer)) peer->Sync();
    });
}

// Marks the window area of w for drawing, parent background included (for widgets without a box and
// labels wider than their widget).
void DamageArea(Fl_Widget* w) {
    // A widget not yet in a window has nothing to damage. The area is widened by 1 pixel on each
    // side.
    if (!w || !w->window()) return;
    w->window()->damage(FL_DAMAGE_ALL, w->x() - 1, w->y() - 1, w->w() + 2, w->h() + 2);
}

// Copies the label only when it differs, so unchanged captions cause no redraw.
void SetLabel(Fl_Widget& w, const std::string& label) {
    if (!w.label() || label != w.label()) w.copy_label(label.c_str());
}

void SetTooltip(Fl_Widget& w, const std::string& hint) {
    const char* now = w.tooltip();
    if (hint.empty()) {
        // An empty hint removes an existing tooltip. A different or missing one is copied in.
        if (now) w.tooltip(nullptr);
    } else if (!now || hint != now) {
        w.copy_tooltip(hint.c_str());
    }
}

void SetActive(Fl_Widget& w, bool active) {
    if (active && !w.active())
        w.activate();
    else if (!active && w.active())
        w.deactivate();
}

// What every control shows alike: enabled, hint, bold.
void SyncCommon(TPeer& peer, Fl_Widget& w) {
    // ApplyVisibility comes last, so Syncs call this after their own widget changes.
    SetActive(w, peer.Control.Enabled());
    SetTooltip(w, peer.Control.Hint);
    const Fl_Font font = peer.Control.Bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
    if (w.labelfont() != font) {
        w.labelfont(font);
        w.redraw_label();
    }
    peer.ApplyVisibility();
}

// ---------------------------------------------------------------------------------------------------------

class TLabelPeer : public TPeer {
  public:
    TLabelPeer(TLabel& label, TPeer* parent) : TPeer(label, parent), Label(label) {}
    TLabel& Label;

    // No box, with text inside at the top left. Fit grows the widget to the text.
    void Create(Fl_Group* parent) override {
        auto* box = MakeWidget<Fl_Box>(parent, 0, 0, 10, 10);
        box->box(FL_NO_BOX);
        box->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);
        Widget = box;
    }
    void Sync() override {
        const std::string label = CaptionLabel(Label.Caption());
        // The area is damaged before and after the change, so both the old and the new text
        // extents are repainted. A label has no box of its own.
        if (!Widget->label() || label != Widget->label()) {
            DamageArea(Widget);
            Widget->copy_label(label.c_str());
            Fit();
            DamageArea(Widget);
        }
        SyncCommon(*this, *Widget);
    }
    void Place(const TBox& box, const TBox& clip) override {
        TPeer::Place(box, clip);
        // The base Place sizes the widget to the model's box, and Fit then grows it to the text.
        Fit();
    }

  private:
    // A label is as large as its text (the library's labels size themselves), at least its own size.
    void Fit() {
        int w = 0, h = 0;
        fl_font(Widget->labelfont(), Widget->labelsize());
        fl_measure(Widget->label() ? Widget->label() : "", w, h, 1);
        // Starts from Box, which Fit never changes, so the widget can shrink back when the text
        // gets shorter. For example, Box 50×13 with text measuring 80×14 gives a widget 82×14.
        TBox b = Box;
        b.W = std::max<long long>(b.W, w + 2);
        b.H = std::max<long long>(b.H, h);
        ResizeWidget(*Widget, b);
    }
};

// ---------------------------------------------------------------------------------------------------------

class TEditPeer : public TPeer {
  public:
    TEditPeer(TEdit& edit, TPeer* parent) : TPeer(edit, parent), Edit(edit) {}
    TEdit& Edit;
    Fl_Input* Input = nullptr;

    void Create(Fl_Group* parent) override {
        Input = MakeWidget<Fl_Input>(parent, 0, 0, 10, 10);
        // The callback runs on every change, so the model sees each keystroke.
        Input->when(FL_WHEN_CHANGED);
        Input->callback(
            [](Fl_Widget* w, void* data) {
                auto* peer = static_cast<TEditPeer*>(data);
                // The model may alter the text. The Sync in UserAction then shows its version.
                UserAction(peer, [&] { peer->Edit.UserSetText(static_cast<Fl_Input*>(w)->value()); });
            },
            this);
        Widget = Input;
    }
    void Sync() override {
        // A MaxLength of 0 or less means no limit.
        Input->maximum_size(Edit.MaxLength > 0 ? Edit.MaxLength : INT_MAX);
        ShowText(*Input, Edit.Text());
        SyncCommon(*this, *Input);
    }

    static void ShowText(Fl_Input& input, const std::string& text) {
        // Equal text is left alone, so typing keeps the caret where it is.
        if (text == input.value()) return;
        // The caret position is clamped to the new length. For example, a caret at 10 with a new
        // text of 4 characters ends up at 4.
        const int pos = std::min<int>(input.position(), static_cast<int>(text.size()));
        input.value(text.c_str(), static_cast<int>(text.size()));
        input.position(pos);
    }
};

// ---------------------------------------------------------------------------------------------------------

// The buffer is a base placed before the editor, so it outlives the editor's own clean-up.
struct TTextBufferHolder {
    Fl_Text_Buffer Buffer;
};

// As the first base, the holder is built before Display and destroyed after it. The buffer is
// attached only once Display exists.
template <typename Display> class TMemoWidget : private TTextBufferHolder, public Display {
  public:
    TMemoWidget(int x, int y, int w, int h) : Display(x, y, w, h) { Display::buffer(&Buffer); }
    Fl_Text_Buffer& Text() { return Buffer; }
    // The width that lines have before they wrap, as the last layout left it.
    int TextAreaWidth() const { return Display::text_area.w; }
    // Plain Tab and Shift+Tab return 0 and so go unhandled. With Ctrl, Alt or Meta held, the key
    // reaches the display.
    int handle(int event) override {
        // Tab and Shift+Tab move the focus on, as in any memo that does not want tabs.
        if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab &&
            !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)))
            return 0;
        return Display::handle(event);
    }
};

class TMemoPeer : public TPeer {
  public:
    TMemoPeer(TMemo& memo, TPeer* parent) : TPeer(memo, parent), Memo(memo) {}
    TMemo& Memo;
    // Buffer and Display point into the same widget. TextAreaWidth captures the concrete widget
    // type, so FitText works for both kinds.
    Fl_Text_Buffer* Buffer = nullptr;
    Fl_Text_Display* Display = nullptr;
    std::function<int()> TextAreaWidth;
    // True while Sync writes the buffer, so Modified does not read text set by the program back
    // into the model.
    bool Syncing = false;
    // Below this a memo's text is too small to read: its lines wrap instead.
    static constexpr int SmallestTextSize = 8;

    void Create(Fl_Group* parent) override {
        // Read-only memos are displays: FLTK's editor has no read-only state.
        if (Memo.ReadOnly) {
            auto* d = MakeWidget<TMemoWidget<Fl_Text_Display>>(parent, 0, 0, 10, 10);
            Buffer = &d->Text();
            Display = d;
            TextAreaWidth = [d] { return d->TextAreaWidth(); };
        } else {
            auto* d = MakeWidget<TMemoWidget<Fl_Text_Editor>>(parent, 0, 0, 10, 10);
            Buffer = &d->Text();
            Display = d;
            TextAreaWidth = [d] { return d->TextAreaWidth(); };
        }
        Display->textfont(FL_HELVETICA);
        Display->textsize(FL_NORMAL_SIZE);
        // Wrapping follows the widget's width and is decided once, at creation.
        if (Memo.WordWrap) Display->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
        // Every change to the buffer, whether typed or set by Sync, calls Modified with this peer.
        // The destructor removes the callback.
        Buffer->add_modify_callback(Modified, this);
        Widget = Display;
    }
    ~TMemoPeer() override {
        // The widget goes later (deferred deletion): it must not call back into this peer.
        if (Buffer) Buffer->remove_modify_callback(Modified, this);
    }
    static void Modified(int, int, int, int, const char*, void* data) {
        auto* peer = static_cast<TMemoPeer*>(data);
        if (IsLive(peer) && !peer->Syncing) Safely([&] { peer->ReadBack(); });
    }
    void Sync() override {
        // Joins Lines with '\n' and adds no trailing newline. For example, {"a","b"} gives "a\nb".
        std::string text;
        for (std::size_t i = 0; i < Memo.Lines.size(); ++i) {
            if (i) text += '\n';
            text += Memo.Lines[i];
        }
        // text() returns an allocated copy, which is freed right after the comparison.
        char* now = Buffer->text();
        const bool same = text == now;
        std::free(now);
        if (!same) {
            Syncing = true;
            Buffer->text(text.c_str());
            Syncing = false;
            // The text size is refit only when the text has changed.
            FitText();
        }
        SyncCommon(*this, *Display);
    }
    void Place(const TBox& box, const TBox& clip) override {
        TPeer::Place(box, clip);
        // A new width can change which size fits, so the text is refit.
        FitText();
    }

  private:
    // A wrapping memo's lines were broken for the original's narrower font: its text gets the largest
    // size, up to the forms' own, at which the widest line the program put there shows whole.
    void FitText() {
        if (!Memo.WordWrap) return;
        const int x = Display->x(), y = Display->y(), w = Display->w(), h = Display->h();
        // Tries sizes downward one step at a time from FL_NORMAL_SIZE. Each resize to the same box
        // lays the text out again, so TextAreaWidth matches the size being tested.
        for (int size = FL_NORMAL_SIZE;; --size) {
            Display->textsize(size);
            Display->resize(x, y, w, h); // lays the text out again in the new size
            fl_font(Display->textfont(), size);
            double widest = 0;
            for (const std::string& line : Memo.Lines)
                widest = std::max(widest, fl_width(line.c_str()));
            // Measures the model's Lines, not the wrapped buffer. The loop stops at the first size
            // that fits or at SmallestTextSize.
            if (widest <= TextAreaWidth() || size <= SmallestTextSize) break;
        }
    }

    // The user's edits become the memo's lines (nothing reads them as an event).
    void ReadBack() {
        char* now = Buffer->text();
        std::string text = now;
        std::free(now);
        Memo.Lines.clear();
        std::size_t start = 0;
        // Splits on '\n': "a\nb" gives {"a","b"}, and "a\n" gives {"a",""}.
        for (;;) {
            const std::size_t nl = text.find('\n', start);
            Memo.Lines.push_back(
                text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        // Empty text would give one empty line. It is cleared to no lines instead, which Sync
        // joins back to the same empty text.
        if (text.empty()) Memo.Lines.clear();
    }
};

// ---------------------------------------------------------------------------------------------------------

class TSpinPeer;

// The spin edit's text: every edit at once, the arrow keys step, leaving forces the range.
class TSpinInput : public Fl_Input {
  public:
    TSpinInput(int x, int y, int w, int h) : Fl_Input(x, y, w, h) {}
    TSpinPeer* Owner = nullptr;

  protected:
    int handle(int event) override;
};

// A group holding the text and two repeat buttons stacked on its right.
class TSpinPeer : public TPeer {
  public:
    TSpinPeer(TSpinEdit& spin, TPeer* parent) : TPeer(spin, parent), Spin(spin) {}
    TSpinEdit& Spin;
    TPlainGroup* Group = nullptr;
    TSpinInput* Input = nullptr;
    Fl_Repeat_Button* Up = nullptr;
    Fl_Repeat_Button* Down = nullptr;

    static constexpr int ButtonWidth = 15;

    void Create(Fl_Group* parent) override {
        Group = MakeWidget<TPlainGroup>(parent, 0, 0, 40, 20);
        Input = MakeWidget<TSpinInput>(Group, 0, 0, 25, 20);
        Input->Owner = this;
        // Every keystroke goes to the model's text.
        Input->when(FL_WHEN_CHANGED);
        Input->callback(
            [](Fl_Widget* w, void* data) {
                auto* peer = static_cast<TSpinPeer*>(data);
                UserAction(peer, [&] { peer->Spin.UserSetText(static_cast<Fl_Input*>(w)->value()); });
            },
            this);
        Up = MakeButton("@-18>");
        Down = MakeButton("@-12>");
        Widget = Group;
    }
    // Focus goes to the text, not to the group.
    Fl_Widget* FocusWidget() override { return Input; }
    void Place(const TBox& box, const TBox& clip) override {
        TPeer::Place(box, clip);
        const int x = Group->x(), y = Group->y(), w = Group->w(), h = Group->h();
        // The buttons are at most ButtonWidth wide and at most half the width. For example, w 60
        // and h 21 give buttons 15 wide, a text 45 wide, Up 10 tall and Down 11 tall at y+10.
        const int bw = std::min(ButtonWidth, std::max(1, w / 2));
        Input->resize(x, y, std::max(1, w - bw), h);
        Up->resize(x + w - bw, y, bw, std::max(1, h / 2));
        Down->resize(x + w - bw, y + h / 2, bw, std::max(1, h - h / 2));
    }
    void Sync() override {
        // Keeps the caret unless the model changed the text.
        TEditPeer::ShowText(*Input, Spin.Text());
        SyncCommon(*this, *Group);
        // The input gets the hint as well as the group.
        SetTooltip(*Input, Spin.Hint);
    }

    void Step(int direction) {
        // direction is +1 for up and −1 for down.
        UserAction(this, [&] { Spin.UserStep(direction); });
    }
    void Exit() {
        UserAction(this, [&] { Spin.UserExit(); });
    }

  private:
    Fl_Repeat_Button* MakeButton(const char* label) {
        // A repeat button keeps calling back while it is held.
        auto* b = MakeWidget<Fl_Repeat_Button>(Group, 0, 0, ButtonWidth, 10, label);
        b->labelsize(8);
        // The text keeps the focus while the buttons are pressed.
        b->clear_visible_focus();
        b->callback(
            [](Fl_Widget* w, void* data) {
                auto* peer = static_cast<TSpinPeer*>(data);
                if (!IsLive(peer)) return;
                // The peer's Up button steps up, and any other button steps down.
                peer->Step(w == peer->Up ? +1 : -1);
            },
            this);
        return b;
    }
};

int TSpinInput::handle(int event) {
    // With a dead owner, every key is handled as a plain input would handle it.
    TSpinPeer* owner = IsLive(Owner) ? Owner : nullptr;
    // Up and Down without Ctrl or Alt step the value and are consumed. Shift still steps.
    if (owner && event == FL_KEYBOARD && !(Fl::event_state() & (FL_CTRL | FL_ALT))) {
        if (Fl::event_key() == FL_Up || Fl::event_key() == FL_Down) {
            owner->Step(Fl::event_key() == FL_Up ? +1 : -1);
            return 1;
        }
    }
    // The base handles the event first. On losing focus, Exit then lets the model enforce the
    // range, and its Sync rewrites the text.
    const int r = Fl_Input::handle(event);
    if (owner && event == FL_UNFOCUS) owner->Exit();
    return r;
}

// ---------------------------------------------------------------------------------------------------------

// A push button; the form's default button has a dark frame.
class TButtonWidget : public Fl_Button {
  public:
    TButtonWidget(int x, int y, int w, int h) : Fl_Button(x, y, w, h) {}
    bool IsDefault = false;

  protected:
    void draw() override {
        Fl_Button::draw();
        // A 1-pixel frame drawn over the button's own box. It is black when active and the
        // inactive colour otherwise.
        if (IsDefault) {
            fl_color(active_r() ? FL_BLACK : FL_INACTIVE_COLOR);
            fl_rect(x(), y(), w(), h());
        }
    }
};

class TButtonPeer : public TPeer {
  public:
    TButtonPeer(TButton& button, TPeer* parent) : TPeer(button, parent), Button(button) {}
    TButton& Button;
    TButtonWidget* ButtonWidget = nullptr;

    void Create(Fl_Group* parent) override {
        ButtonWidget = MakeWidget<TButtonWidget>(parent, 0, 0, 10, 10);
        ButtonWidget->callback(
            [](Fl_Widget*, void* data) {
                auto* peer = static_cast<TButtonPeer*>(data);
                UserAction(peer, [&] { peer->Button.UserClick(); });
            },
            this);
        Widget = ButtonWidget;
    }
    void Sync() override {
        SetLabel(*ButtonWidget, CaptionLabel(Button.Caption));
        // A redraw happens only when the default flag changes.
        if (ButtonWidget->IsDefault != Button.Default) {
            ButtonWidget->IsDefault = Button.Default;
            ButtonWidget->redraw();
        }
        SyncCommon(*this, *ButtonWidget);
    }
};

// ---------------------------------------------------------------------------------------------------------

// A flat button that shows its picture and caption, sunk while down, raised under the pointer.
class TSpeedButtonWidget : public Fl_Button {
  public:
    TSpeedButtonWidget(int x, int y, int w, int h) : Fl_Button(x, y, w, h) { clear_visible_focus(); }
    // IsDown is the model's latched state. value() is the mouse press.
    bool IsDown = false;
    bool IsFlat = true;
    // Glyph is built on GlyphRows' bytes. Sync drops both images before replacing the rows.
    std::unique_ptr<Fl_RGB_Image> Glyph;
    std::unique_ptr<Fl_Image> GlyphInactive;
    std::vector<std::uint8_t> GlyphRows;

  protected:
    int handle(int event) override {
        if (event == FL_ENTER || event == FL_LEAVE) {
            // Tracks hovering for the raised look. Returning 1 on enter means the leave event also
            // arrives.
            hover_ = event == FL_ENTER;
            redraw();
            Fl_Button::handle(event);
            return 1;
        }
        return Fl_Button::handle(event);
    }
    void draw() override {
        const bool sunk = IsDown || value();
        Fl_Boxtype b = IsFlat ? FL_FLAT_BOX : FL_UP_BOX;
        if (sunk)
            b = FL_DOWN_BOX;
        else if (hover_ && active_r())
            b = FL_THIN_UP_BOX;
        // A button held down by the model alone, not by the mouse, is filled a lighter shade.
        draw_box(b, sunk && IsDown && !value() ? fl_lighter(color()) : color());
        Fl_Image* image = Glyph.get();
        if (image && !active_r()) {
            // The inactive copy is made once, on first need, and reused until Sync drops it.
            if (!GlyphInactive) {
                GlyphInactive.reset(Glyph->copy());
                GlyphInactive->inactive();
            }
            image = GlyphInactive.get();
        }
        const char* text = label();
        int tw = 0, th = 0;
        if (text && *text) {
            fl_font(labelfont(), labelsize());
            fl_measure(text, tw, th, 0);
        }
        // The 4-pixel gap is added only when there are both an image and text.
        const int gap = image && tw ? 4 : 0;
        const int iw = image ? image->w() : 0, ih = image ? image->h() : 0;
        const int shift = sunk ? 1 : 0;
        // The image and text are centred as one block and moved 1 pixel when sunk. For example, w
        // 60, iw 16, gap 4 and tw 20 give cx = x + 10.
        int cx = x() + (w() - (iw + gap + tw)) / 2 + shift;
        if (image) image->draw(cx, y() + (h() - ih) / 2 + shift);
        if (tw) {
            fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
            fl_draw(text, cx + iw + gap, y() + shift, tw, h(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
        }
        if (Fl::focus() == this) draw_focus();
    }

  private:
    bool hover_ = false;
};

class TSpeedButtonPeer : public TPeer {
  public:
    TSpeedButtonPeer(TSpeedButton& button, TPeer* parent) : TPeer(button, parent), Button(button) {}
    TSpeedButton& Button;
    TSpeedButtonWidget* ButtonWidget = nullptr;

    void Create(Fl_Group* parent) override {
        ButtonWidget = MakeWidget<TSpeedButtonWidget>(parent, 0, 0, 10, 10);
        ButtonWidget->callback(
            [](Fl_Widget*, void* data) {
                auto* peer = static_cast<TSpeedButtonPeer*>(data);
                UserAction(peer, [&] { peer->Button.UserClick(); });
            },
            this);
        Widget = ButtonWidget;
    }
    void Sync() override {
        SetLabel(*ButtonWidget, CaptionLabel(Button.Caption));
        ButtonWidget->IsDown = Button.Down();
        ButtonWidget->IsFlat = Button.Flat;
        std::vector<std::uint8_t> rows;
        // A glyph with no pixels gives empty rows, and so no image.
        if (Button.Glyph.Width() > 0 && Button.Glyph.Height() > 0) rows = BitmapRgbRows(Button.Glyph);
        // The images are rebuilt when the pixels change, or when rows exist but no image has been
        // made yet.
        if (rows != ButtonWidget->GlyphRows || (!rows.empty() && !ButtonWidget->Glyph)) {
            ButtonWidget->GlyphInactive.reset();
            ButtonWidget->Glyph.reset();
            ButtonWidget->GlyphRows = std::move(rows);
            if (!ButtonWidget->GlyphRows.empty())
                ButtonWidget->Glyph = std::make_unique<Fl_RGB_Image>(
                    ButtonWidget->GlyphRows.data(), Button.Glyph.Width(), Button.Glyph.Height(), 3);
        }
        // Always redraws, since the down state or the flat look may have changed.
        ButtonWidget->redraw();
        SyncCommon(*this, *ButtonWidget);
    }
};

// ---------------------------------------------------------------------------------------------------------

template <typename Model, typename WidgetType> class TCheckPeer : public TPeer {
  public:
    TCheckPeer(Model& control, TPeer* parent) : TPeer(control, parent), Check(control) {}
    Model& Check;
    WidgetType* Box = nullptr;

    void Create(Fl_Group* parent) override {
        Box = MakeWidget<WidgetType>(parent, 0, 0, 10, 10);
        // A toggle flips its value before the callback runs. The Sync that follows then puts back
        // the model's Checked.
        Box->type(FL_TOGGLE_BUTTON);
        Box->callback(
            [](Fl_Widget*, void* data) {
                auto* peer = static_cast<TCheckPeer*>(data);
                UserAction(peer, [&] { peer->Check.UserClick(); });
            },
            this);
        Widget = Box;
    }
    void Sync() override {
        SetLabel(*Box, CaptionLabel(Check.Caption));
        // If the model did not accept the click, this restores the box to the model's state.
        if ((Box->value() != 0) != Check.Checked()) Box->value(Check.Checked() ? 1 : 0);
        SyncCommon(*this, *Box);
    }
};

// ---------------------------------------------------------------------------------------------------------

class TListPeer;

// A list whose clicks go to the model: on an item its index, below the last item -1.
class TListWidget : public Fl_Hold_Browser {
  public:
    TListWidget(int x, int y, int w, int h) : Fl_Hold_Browser(x, y, w, h) {
        // Turns off the browser's format characters, so item text shows as given.
        format_char(0);
        when(FL_WHEN_CHANGED);
    }
    TListPeer* Owner = nullptr;

  protected:
    int handle(int event) override;

  private:
    // Set by a left press handled here and cleared on release. The drag and release in between go
    // nowhere else.
    bool itemPress_ = false;
};

class TListPeer : public TPeer {
  public:
    TListPeer(TListBox& list, TPeer* parent) : TPeer(list, parent), List(list) {}
    TListBox& List;
    TListWidget* Browser = nullptr;
    // The item list last given to the browser. Sync compares against it, so unchanged items are
    // not rebuilt.
    std::vector<std::string> Shown;
    // −2 equals no ItemIndex, not even −1. The next Sync therefore scrolls the selection into
    // view.
    int ShownIndex = -2;

    void Create(Fl_Group* parent) override {
        Browser = MakeWidget<TListWidget>(parent, 0, 0, 10, 10);
        Browser->Owner = this;
        Browser->textsize(FL_NORMAL_SIZE);
        // Keyboard moves of the selection.
        Browser->callback(
            [](Fl_Widget* w, void* data) {
                auto* peer = static_cast<TListPeer*>(data);
                const int line = static_cast<Fl_Browser*>(w)->value();
                if (line > 0) peer->Click(line - 1);
            },
            this);
        Widget = Browser;
    }
    void Sync() override {
        if (List.Items() != Shown) {
            // The scroll position is kept across the rebuild.
            const int top = Browser->topline();
            Browser->clear();
            for (const std::string& item : List.Items())
                Browser->add(item.c_str());
            Shown = List.Items();
            Browser->topline(top);
            ShownIndex = -2;
        }
        const int index = List.ItemIndex();
        // The browser's line number is ItemIndex + 1.
        if (Browser->value() != index + 1) {
            if (index >= 0)
                Browser->select(index + 1);
            else
                Browser->deselect();
        }
        // Scrolls only when the index changes, so the user's own scrolling is not undone on every
        // Sync.
        if (index != ShownIndex && index >= 0) Browser->make_visible(index + 1);
        ShownIndex = index;
        SyncCommon(*this, *Browser);
    }
    void Click(int index) {
        UserAction(this, [&] { List.UserClick(index); });
    }
};

int TListWidget::handle(int event) {
    TListPeer* owner = IsLive(Owner) ? Owner : nullptr;
    if (owner && event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE) {
        int X, Y, W, H;
        bbox(X, Y, W, H);
        // A left press in the item area goes to the model instead of the base, so the model
        // decides the selection. Presses elsewhere, such as on the scroll bar, fall through to the
        // base.
        if (Fl::event_inside(X, Y, W, H)) {
            itemPress_ = true;
            if (Fl::visible_focus()) take_focus();
            void* item = find_item(Fl::event_y());
            // A press below the last item finds no item and reports −1.
            const int index = item ? lineno(item) - 1 : -1;
            owner->Click(index);
            return 1;
        }
    }
    // The drag and release of a press handled here are consumed, so the base never changes the
    // selection.
    if (itemPress_ && (event == FL_DRAG || event == FL_RELEASE)) {
        if (event == FL_RELEASE) itemPress_ = false;
        return 1;
    }
    return Fl_Hold_Browser::handle(event);
}

// ---------------------------------------------------------------------------------------------------------

class TComboPeer : public TPeer {
  public:
    TComboPeer(TComboBox& combo, TPeer* parent) : TPeer(combo, parent), Combo(combo) {}
    TComboBox& Combo;
    Fl_Choice* Choice = nullptr;
    std::vector<std::string> Shown;
    // The menu items point into Labels, and Menu ends with a zeroed item that closes the menu.
    // Both stay until the next rebuild.
    std::vector<std::string> Labels;
    std::vector<Fl_Menu_Item> Menu;

    void Create(Fl_Group* parent) override {
        Choice = MakeWidget<Fl_Choice>(parent, 0, 0, 10, 10);
        Choice->callback(
            [](Fl_Widget* w, void* data) {
                auto* peer = static_cast<TComboPeer*>(data);
                // The choice's value is the index of the chosen item.
                const int i = static_cast<Fl_Choice*>(w)->value();
                UserAction(peer, [&] { peer->Combo.UserSelect(i); });
            },
            this);
        Widget = Choice;
    }
    void Sync() override {
        if (Combo.Items() != Shown) {
            Shown = Combo.Items();
            Labels.clear();
            for (const std::string& s : Shown)
                Labels.push_back(PlainLabel(s));
            // Labels is complete before any c_str() is taken, so the pointers stored in Menu stay
            // valid.
            Menu.assign(Labels.size() + 1, Fl_Menu_Item{});
            for (std::size_t i = 0; i < Labels.size(); ++i) {
                Menu[i].text = Labels[i].c_str();
                Menu[i].labelsize_ = FL_NORMAL_SIZE;
            }
            Choice->menu(Menu.data());
        }
        const int index = Combo.ItemIndex();
        // An index of −1 clears the choice, so no item shows.
        if (Choice->value() != index) {
            if (index >= 0)
                Choice->value(index);
            else
                Choice->value(static_cast<const Fl_Menu_Item*>(nullptr));
            Choice->redraw();
        }
        SyncCommon(*this, *Choice);
    }
};

// ---------------------------------------------------------------------------------------------------------

class TStatusBarPeer : public TPeer {
  public:
    TStatusBarPeer(TStatusBar& bar, TPeer* parent) : TPeer(bar, parent), Bar(bar) {}
    TStatusBar& Bar;
    TPlainGroup* Group = nullptr;
    std::vector<Fl_Box*> Panels;

    void Create(Fl_Group* parent) override {
        Group = MakeWidget<TPlainGroup>(parent, 0, 0, 10, 10);
        Group->box(FL_FLAT_BOX);
        Widget = Group;
    }
    void Sync() override {
        // Panel boxes only grow in number. Boxes beyond PanelCount are hidden.
        while (static_cast<int>(Panels.size()) < Bar.PanelCount()) {
            auto* b = MakeWidget<Fl_Box>(Group, 0, 0, 10, 10);
            b->box(FL_THIN_DOWN_BOX);
            b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
            Panels.push_back(b);
        }
        for (int i = 0; i < static_cast<int>(Panels.size()); ++i) {
            if (i < Bar.PanelCount()) {
                SetLabel(*Panels[i], PlainLabel(Bar.Panel(i).Text));
                Panels[i]->show();
            } else {
                Panels[i]->hide();
            }
        }
        PlacePanels();
        Group->redraw();
        SyncCommon(*this, *Group);
    }
    void Place(const TBox& box, const TBox& clip) override {
        TPeer::Place(box, clip);
        // The panels follow the group's new size.
        PlacePanels();
    }

  private:
    void PlacePanels() {
        // Panels run left to right with 2-pixel gaps, each its model Width (at least 1), cut at
        // the right edge. The last one stretches to the edge. For example, group x 0, w 300 and
        // widths 100 and 50 give panels at 0 (width 100) and 102 (width 198).
        int x = Group->x();
        const int right = Group->x() + Group->w();
        for (int i = 0; i < Bar.PanelCount() && i < static_cast<int>(Panels.size()); ++i) {
            int w = std::max(1, Bar.Panel(i).Width);
            if (i == Bar.PanelCount() - 1) w = std::max(w, right - x); // the last one takes the rest
            Panels[i]->resize(x, Group->y() + 2, std::max(1, std::min(w, right - x)), Group->h() - 2);
            x += w + 2;
        }
    }
};

} // namespace

// The first matching cast wins. Any other control gets null, so NewPeer goes on to the containers.
std::unique_ptr<TPeer> NewPlainPeer(TControl& control, TPeer* parent) {
    if (auto* c = dynamic_cast<TLabel*>(&control)) return std::make_unique<TLabelPeer>(*c, parent);
    if (auto* c = dynamic_cast<TEdit*>(&control)) return std::make_unique<TEditPeer>(*c, parent);
    if (auto* c = dynamic_cast<TMemo*>(&control)) return std::make_unique<TMemoPeer>(*c, parent);
    if (auto* c = dynamic_cast<TSpinEdit*>(&control)) return std::make_unique<TSpinPeer>(*c, parent);
    if (auto* c = dynamic_cast<TButton*>(&control)) return std::make_unique<TButtonPeer>(*c, parent);
    if (auto* c = dynamic_cast<TSpeedButton*>(&control))
        return std::make_unique<TSpeedButtonPeer>(*c, parent);
    if (auto* c = dynamic_cast<TCheckBox*>(&control))
        return std::make_unique<TCheckPeer<TCheckBox, Fl_Check_Button>>(*c, parent);
    if (auto* c = dynamic_cast<TRadioButton*>(&control))
        return std::make_unique<TCheckPeer<TRadioButton, Fl_Round_Button>>(*c, parent);
    if (auto* c = dynamic_cast<TListBox*>(&control)) return std::make_unique<TListPeer>(*c, parent);
    if (auto* c = dynamic_cast<TComboBox*>(&control)) return std::make_unique<TComboPeer>(*c, parent);
    if (auto* c = dynamic_cast<TStatusBar*>(&control)) return std::make_unique<TStatusBarPeer>(*c, parent);
    return nullptr;
}

} // namespace fltkui

// The control model: one plain object per control, holding the state that the editor's handlers read and
// write at the moment of each event, with event slots. No toolkit here: a backend (platform/fltk/ for real
// windows, platform/offscreen/ for tests) binds the objects to widgets. A change made from code calls
// Changed(), which tells the backend to show it; a user's action comes in through the User... calls, which
// update the state and run the event inside TApplication::UserEvent (one place that catches exceptions).
//
// Controls are members of their form (or of a group, page or scroll box on it): each registers with its
// parent when constructed, and the parent never owns it. Geometry is in pixels of the parent's client area.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/events.h"

class TWinControl;

// Virtual key codes, as the key events carry them.
enum : std::uint16_t {
    vkBack = 8,
    vkTab = 9,
    vkReturn = 13,
    vkEscape = 27,
    vkSpace = 32,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkInsert = 45,
    vkDelete = 46,
    vkF1 = 112,
    vkF2,
    vkF3,
    vkF4,
    vkF5,
    vkF6,
    vkF7,
    vkF8,
    vkF9,
    vkF10,
    vkF11,
    vkF12,
};

// Text cut to at most max bytes without splitting a UTF-8 character (the toolkit's text is UTF-8).
std::string CutAtCharacter(const std::string& text, std::size_t max);

using TKeyEvent = std::function<void(TObject* sender, std::uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// Modal results.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

enum class TAlign { alNone, alTop, alBottom, alClient };

class TControl : public TObject {
  public:
    explicit TControl(TWinControl* parent);
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TWinControl* Parent() const { return parent_; }

    // Layout, set before the form is first shown.
    void SetBounds(int left, int top, int width, int height);
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TAlign Align = TAlign::alNone;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    std::string Hint; // tool tip
    bool Bold = false;

    // Tells the backend that state set from code must be shown.
    void Changed();
    // The backend's own data for this control (its widget).
    void* Peer = nullptr;

  private:
    TWinControl* parent_;
    bool visible_ = true;
    bool enabled_ = true;
};

class TWinControl : public TControl {
  public:
    using TControl::TControl;
    // The children in the order they were made.
    const std::vector<TControl*>& Controls() const { return controls_; }

  private:
    friend class TControl;
    std::vector<TControl*> controls_;
};

// ---------------------------------------------------------------------------------------------------------
// Texts and frames

class TLabel : public TControl {
  public:
    using TControl::TControl;
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

  private:
    std::string caption_;
};

class TGroupBox : public TWinControl {
  public:
    using TWinControl::TWinControl;
    std::string Caption;
};

// A plain container (a row of controls on a form).
class TPanelBox : public TWinControl {
  public:
    using TWinControl::TWinControl;
};

class TStatusBar : public TControl {
  public:
    TStatusBar(TWinControl* parent, int panels = 1);
    struct TStatusPanel {
        std::string Text;
        int Width = 50;
    };
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    const TStatusPanel& Panel(int i) const { return panels_.at(i); }
    void SetPanelText(int i, const std::string& text);
    void SetPanelWidth(int i, int width);

  private:
    std::vector<TStatusPanel> panels_;
};

// ---------------------------------------------------------------------------------------------------------
// Text input

class TEdit : public TControl {
  public:
    using TControl::TControl;
    const std::string& Text() const { return text_; }
    // From code: not cut to MaxLength (the windowing library does not cut either).
    void SetText(const std::string& text);
    // At most this many bytes can be typed; 0 is no limit. Typed text is cut at a character boundary.
    int MaxLength = 0;
    TNotifyEvent OnChange;

    void UserSetText(const std::string& text);

  private:
    std::string text_;
};

class TMemo : public TControl {
  public:
    using TControl::TControl;
    std::vector<std::string> Lines;
    bool ReadOnly = false;
    bool WordWrap = false;
};

// A number in an edit with up and down buttons. Its value is its text read as a number; a text that is not
// a number counts as the minimum; reading clamps into MinValue..MaxValue, and MinValue = MaxValue = 0 means
// no range. A value set from code is clamped and runs OnChange at once, inside the set, only when the shown
// text changes. Every edit of the user runs OnChange; leaving the control forces the range.
class TSpinEdit : public TControl {
  public:
    TSpinEdit(TWinControl* parent, int minValue, int maxValue, int value);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetRange(int minValue, int maxValue);
    int Increment = 1;

    int Value() const;
    void SetValue(int value);
    const std::string& Text() const { return text_; }

    TNotifyEvent OnChange;

    // The user typed: the text as it now stands.
    void UserSetText(const std::string& text);
    // The user pressed the up (+1) or down (-1) button, or the arrow keys.
    void UserStep(int direction);
    // The control lost the focus.
    void UserExit();

    int Clamp(long long value) const;

  private:
    void SetTextAndNotify(const std::string& text, bool fromUser);
    int min_, max_;
    std::string text_;
};

// ---------------------------------------------------------------------------------------------------------
// Buttons

class TButton : public TControl {
  public:
    using TControl::TControl;
    std::string Caption;
    bool Default = false; // Enter presses it
    bool Cancel = false;  // Escape presses it
    TNotifyEvent OnClick;
    // From code: runs OnClick (exceptions reach the caller).
    void Click();
    void UserClick();
};

// A flat button with a picture; buttons of one group index (not 0) on one parent are down one at a time.
class TSpeedButton : public TControl {
  public:
    using TControl::TControl;
    std::string Caption;
    int GroupIndex = 0;
    bool Flat = true;
    TBitmap Glyph;
    bool Down() const { return down_; }
    void SetDown(bool down);
    TNotifyEvent OnClick;
    void Click();
    void UserClick();

  private:
    bool down_ = false;
};

class TCheckBox : public TControl {
  public:
    using TControl::TControl;
    std::string Caption;
    bool Checked() const { return checked_; }
    // From code: no event.
    void SetChecked(bool checked);
    TNotifyEvent OnClick;
    // The user toggled it.
    void UserClick();

  private:
    bool checked_ = false;
};

// Radio buttons with one parent form one group: one is checked at a time.
class TRadioButton : public TControl {
  public:
    using TControl::TControl;
    std::string Caption;
    bool Checked() const { return checked_; }
    // From code: unchecks the others of the group; no event.
    void SetChecked(bool checked);
    TNotifyEvent OnClick;
    void UserClick();

  private:
    bool checked_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// Lists

class TListBox : public TControl {
  public:
    using TControl::TControl;
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Item(int i) const { return items_.at(i); }
    const std::vector<std::string>& Items() const { return items_; }
    void Add(const std::string& text);
    void SetItem(int i, const std::string& text);
    // Removes item i; a selection on it or after it moves up, one past the end becomes -1.
    void Delete(int i);
    void Clear();
    // -1 when none is selected. Setting it from code runs no event; a value outside the items gives -1.
    int ItemIndex() const { return index_; }
    void SetItemIndex(int i);
    TNotifyEvent OnClick;
    // The user clicked item i, or below the last item (-1: the selection stays as it was).
    void UserClick(int i);

  private:
    std::vector<std::string> items_;
    int index_ = -1;
};

// A drop-down list of fixed items.
class TComboBox : public TControl {
  public:
    using TControl::TControl;
    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<std::string>& Items() const { return items_; }
    void Add(const std::string& text);
    int ItemIndex() const { return index_; }
    void SetItemIndex(int i);
    TNotifyEvent OnChange;
    void UserSelect(int i);

  private:
    std::vector<std::string> items_;
    int index_ = -1;
};

// ---------------------------------------------------------------------------------------------------------
// Pages, scrolling, pictures

class TTabSheet : public TWinControl {
  public:
    using TWinControl::TWinControl;
    std::string Caption;
};

// Pages shown one at a time, chosen by a row of flat buttons. Pages are TTabSheets made with the page
// control as their parent, in order.
class TPageControl : public TWinControl {
  public:
    using TWinControl::TWinControl;
    int PageCount() const;
    TTabSheet* Page(int i) const;
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int i);
    void UserSelectPage(int i);

  private:
    int active_ = 0;
};

// A box with a vertical scroll bar around one larger child.
class TScrollBox : public TWinControl {
  public:
    using TWinControl::TWinControl;
    int VertIncrement = 8; // pixels a click of the scroll bar's arrows moves
    int VertPosition() const { return position_; }
    void SetVertPosition(int y);
    void UserScroll(int y);

  private:
    int position_ = 0;
};

class TImage : public TControl {
  public:
    using TControl::TControl;
    const TBitmap& Picture() const { return picture_; }
    // The image keeps a copy.
    void SetPicture(const TBitmap& bitmap);
    bool Stretch = false;
    // Pointer position in the image's own coordinates.
    TMouseMoveEvent OnMouseMove;
    void UserMouseMove(TShiftState shift, int x, int y);

  private:
    TBitmap picture_;
};

// ---------------------------------------------------------------------------------------------------------
// Menus

struct TShortCut {
    std::uint16_t Key = 0; // virtual key or upper-case letter; 0 none
    TShiftState Shift;
    bool operator==(const TShortCut&) const = default;
};

class TMenuItem : public TObject {
  public:
    TMenuItem() = default;
    TMenuItem(std::string caption, TShortCut shortCut = {}, TNotifyEvent onClick = {});
    std::string Caption; // "&File": the letter after & is the access key; "-" is a separator
    TShortCut ShortCut;
    TNotifyEvent OnClick;
    bool IsSeparator() const { return Caption == "-"; }

    TMenuItem* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem& Item(int i) const { return *items_.at(i); }
    // Position among the parent's items, -1 without a parent.
    int MenuIndex() const;
    // Appends (the menu takes it over) and returns it.
    TMenuItem& Add(std::unique_ptr<TMenuItem> item);
    TMenuItem& Add(const std::string& caption, TShortCut shortCut = {}, TNotifyEvent onClick = {});

    // From code: runs OnClick with this item as the sender.
    void Click();
    void UserClick();

    // Set by the menu that holds it, so additions reach the backend.
    class TMainMenu* Menu = nullptr;

  private:
    TMenuItem* parent_ = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

// The menu bar of a form: its top-level items ("&File", "&Rooms", ...).
class TMainMenu : public TControl {
  public:
    explicit TMainMenu(TWinControl* parent);
    TMenuItem Items;
    // The item whose shortcut this is, or null.
    TMenuItem* FindShortCut(TShortCut shortCut) const;
    // A shortcut from the user: clicks its item; false when no item has it.
    bool UserShortCut(TShortCut shortCut);
};

// ---------------------------------------------------------------------------------------------------------
// Forms

class TForm : public TWinControl {
  public:
    TForm();
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int ClientWidth = 0, ClientHeight = 0; // the first showing uses them, with Left and Top
    bool ToolWindow = false;               // a small frame that stays above the main window
    bool Resizable = true;
    bool KeyPreview = false;           // the form's key events run before those of the focused control
    TControl* ActiveControl = nullptr; // focused when the form is shown
    TMainMenu* Menu = nullptr;

    // Not modal.
    void Show();
    void Hide();
    bool Showing() const { return showing_; }
    // Shows the form modally until ModalResult is set (a button) or it is closed (2); returns the result.
    int ShowModal();
    int ModalResult = mrNone;
    // Asks OnCloseQuery; when it allows, hides the form (a modal form ends with 2); closing the main form
    // ends the program.
    void Close();

    TNotifyEvent OnShow;
    TNotifyEvent OnPaint; // the GL panel that fills the form needs painting
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TCloseQueryEvent OnCloseQuery;

    // Backend side. Each returns the key as the handlers left it: 0 when a handler took it (set it to 0),
    // so that the control does not get it.
    std::uint16_t UserKeyDown(std::uint16_t key, TShiftState shift);
    char UserKeyPress(char key);
    void UserClose();
    void SetShowing(bool showing) { showing_ = showing; }

  private:
    std::string caption_;
    bool showing_ = false;
};

// A hourglass for as long as it lives, the default cursor after it on every path.
class TCursorGuard {
  public:
    TCursorGuard();
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;
};

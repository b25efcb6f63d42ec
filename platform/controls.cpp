/*
 * Implements the control model. Each setter stores its state and calls Changed(), which reaches
 * the backend only when the control has a Peer and the application has a backend. The User...
 * methods run their work inside Application.UserEvent, while the code-side setters and Click() let
 * exceptions reach the caller. Controls enter their parent's controls_ list on construction and
 * leave it on destruction; grouped speed buttons, radio buttons and tab sheets find their siblings
 * through that list. Forms register in Application.Forms, and the first one made becomes the main
 * form.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/application.h"

namespace {

// Runs an event slot from code: exceptions go to the caller.
template <typename Slot, typename... Args> void Fire(const Slot& slot, Args&&... args) {
    // An empty slot is skipped; arguments are forwarded, so a handler taking a reference (a key,
    // canClose) can change the caller's variable.
    if (slot) slot(std::forward<Args>(args)...);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

std::string CutAtCharacter(const std::string& text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t n = max;
    // Backs up while the byte at the cut is a UTF-8 continuation byte (10xxxxxx): for "aé" (61 C3
    // A9) and max 2, byte 2 is A9, so n becomes 1 and the result is "a".
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

TControl::TControl(TWinControl* parent) : parent_(parent) {
    // The parent only lists the child; the destructor removes it again.
    if (parent_) parent_->controls_.push_back(this);
}

TControl::~TControl() {
    // The backend is told before the control leaves its parent's list, and only when it made a
    // widget (Peer set).
    if (Application.HasBackend() && Peer) Application.Backend().ControlDestroyed(*this);
    if (parent_) {
        auto& c = parent_->controls_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    Changed();
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    Changed();
}

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
}

void TControl::Changed() {
    // Without a backend or a widget nothing is sent; the state stays in the object.
    if (Peer && Application.HasBackend()) Application.Backend().ControlChanged(*this);
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    Changed();
}

// A panel count below 1 gives one panel.
TStatusBar::TStatusBar(TWinControl* parent, int panels)
    : TControl(parent), panels_(panels > 0 ? panels : 1) {}

void TStatusBar::SetPanelText(int i, const std::string& text) {
    // at() throws std::out_of_range for an index outside the panels.
    panels_.at(i).Text = text;
    Changed();
}

void TStatusBar::SetPanelWidth(int i, int width) {
    panels_.at(i).Width = width;
    Changed();
}

// ---------------------------------------------------------------------------------------------------------

void TEdit::SetText(const std::string& text) {
    // Setting the same text runs no OnChange and does not notify the backend.
    if (text == text_) return;
    text_ = text;
    Changed();
    Fire(OnChange, this);
}

void TEdit::UserSetText(const std::string& text) {
    Application.UserEvent([&] {
        // Typed text is cut to MaxLength bytes; when the cut text equals the current text nothing
        // fires, but the widget still shows the uncut text, so Changed() resets it.
        const std::string cut =
            MaxLength > 0 ? CutAtCharacter(text, static_cast<std::size_t>(MaxLength)) : text;
        const bool cutShort = cut != text;
        if (cut == text_) {
            if (cutShort) Changed(); // the widget shows more than was taken
            return;
        }
        text_ = cut;
        // An uncut text is already what the widget shows, so the backend is told only when text
        // was cut.
        if (cutShort) Changed();
        Fire(OnChange, this);
    });
}

// ---------------------------------------------------------------------------------------------------------

TSpinEdit::TSpinEdit(TWinControl* parent, int minValue, int maxValue, int value)
    : TControl(parent), min_(minValue), max_(maxValue) {
    // The initial value is clamped into the range just stored by the initialiser list.
    text_ = std::to_string(Clamp(value));
}

void TSpinEdit::SetRange(int minValue, int maxValue) {
    min_ = minValue;
    max_ = maxValue;
    Changed();
}

int TSpinEdit::Clamp(long long value) const {
    // MinValue = MaxValue = 0 means no range, so only the int limits apply to the long long.
    if (min_ == 0 && max_ == 0) {
        if (value < INT_MIN) return INT_MIN;
        if (value > INT_MAX) return INT_MAX;
        return static_cast<int>(value);
    }
    if (value < min_) return min_;
    if (value > max_) return max_;
    return static_cast<int>(value);
}

int TSpinEdit::Value() const {
    // Leading and trailing blanks are allowed, as the run-time's number conversion allows them; anything
    // else that is not a whole number counts as the minimum.
    const char* s = text_.c_str();
    while (*s == ' ')
        ++s;
    if (*s == '\0') return Clamp(min_);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    while (end && *end == ' ')
        ++end;
    // No digits, text after the number, or a value beyond long long all count as the minimum: with
    // range 5..10, "  7 " gives 7, "99" gives 10 and "7x" gives 5.
    if (end == s || !end || *end != '\0' || errno == ERANGE) return Clamp(min_);
    return Clamp(v);
}

void TSpinEdit::SetTextAndNotify(const std::string& text, bool fromUser) {
    if (text == text_) return;
    text_ = text;
    // A user's edit is already shown by the widget, so only code-side changes call Changed();
    // OnChange fires for both.
    if (!fromUser) Changed();
    Fire(OnChange, this);
}

void TSpinEdit::SetValue(int value) {
    SetTextAndNotify(std::to_string(Clamp(value)), false);
}

void TSpinEdit::UserSetText(const std::string& text) {
    Application.UserEvent([&] { SetTextAndNotify(text, true); });
}

void TSpinEdit::UserStep(int direction) {
    Application.UserEvent([&] {
        // The sum is taken in long long, so stepping past INT_MAX cannot overflow before Clamp;
        // the step passes fromUser false so the widget shows the new text.
        const long long next = static_cast<long long>(Value()) + (direction >= 0 ? Increment : -Increment);
        SetTextAndNotify(std::to_string(Clamp(next)), false);
    });
}

void TSpinEdit::UserExit() {
    // Rewriting the text as the clamped Value() forces the range when focus leaves: with range
    // 0..10, "abc" becomes "0" and "15" becomes "10".
    Application.UserEvent([&] { SetTextAndNotify(std::to_string(Value()), false); });
}

// ---------------------------------------------------------------------------------------------------------

void TButton::Click() {
    Fire(OnClick, this);
}

void TButton::UserClick() {
    // A disabled or hidden button ignores the user's click.
    if (!Enabled() || !Visible()) return;
    Application.UserEvent([&] { Click(); });
}

void TSpeedButton::SetDown(bool down) {
    // Pressing a button of a nonzero group releases every other pressed button with that group
    // index among the same parent's children.
    if (down && GroupIndex != 0 && Parent()) {
        for (TControl* c : Parent()->Controls()) {
            auto* other = dynamic_cast<TSpeedButton*>(c);
            if (other && other != this && other->GroupIndex == GroupIndex && other->down_) {
                other->down_ = false;
                other->Changed();
            }
        }
    }
    down_ = down;
    Changed();
}

void TSpeedButton::Click() {
    // A grouped button stays down when clicked again; an ungrouped one keeps its state.
    if (GroupIndex != 0) SetDown(true);
    Fire(OnClick, this);
}

void TSpeedButton::UserClick() {
    if (!Enabled() || !Visible()) return;
    Application.UserEvent([&] { Click(); });
}

void TCheckBox::SetChecked(bool checked) {
    checked_ = checked;
    Changed();
}

void TCheckBox::UserClick() {
    if (!Enabled()) return;
    Application.UserEvent([&] {
        // The toggle, Changed() and OnClick all run inside UserEvent, so an exception in the
        // handler is caught there.
        checked_ = !checked_;
        Changed();
        Fire(OnClick, this);
    });
}

void TRadioButton::SetChecked(bool checked) {
    // Every radio button with the same parent is in one group; checking one clears the rest, while
    // unchecking touches only this one.
    if (checked && Parent()) {
        for (TControl* c : Parent()->Controls()) {
            auto* other = dynamic_cast<TRadioButton*>(c);
            if (other && other != this && other->checked_) {
                other->checked_ = false;
                other->Changed();
            }
        }
    }
    checked_ = checked;
    Changed();
}

void TRadioButton::UserClick() {
    if (!Enabled()) return;
    Application.UserEvent([&] {
        // SetChecked runs before OnClick, so the handler sees the new group state.
        SetChecked(true);
        Fire(OnClick, this);
    });
}

// ---------------------------------------------------------------------------------------------------------

void TListBox::Add(const std::string& text) {
    items_.push_back(text);
    Changed();
}

void TListBox::SetItem(int i, const std::string& text) {
    items_.at(i) = text;
    Changed();
}

void TListBox::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    items_.erase(items_.begin() + i);
    // An index now past the end becomes -1.
    if (index_ >= Count()) index_ = -1;
    Changed();
}

void TListBox::Clear() {
    items_.clear();
    index_ = -1;
    Changed();
}

void TListBox::SetItemIndex(int i) {
    // Any index outside 0..Count()-1 gives -1; no event runs.
    index_ = (i >= 0 && i < Count()) ? i : -1;
    Changed();
}

void TListBox::UserClick(int i) {
    Application.UserEvent([&] {
        // A click outside the items keeps the selection, yet OnClick still runs.
        if (i >= 0 && i < Count()) {
            index_ = i;
            Changed();
        }
        Fire(OnClick, this);
    });
}

void TComboBox::Add(const std::string& text) {
    items_.push_back(text);
    Changed();
}

void TComboBox::SetItemIndex(int i) {
    index_ = (i >= 0 && i < Count()) ? i : -1;
    Changed();
}

void TComboBox::UserSelect(int i) {
    Application.UserEvent([&] {
        // Choosing the current item or one outside the list runs no OnChange.
        if (i < 0 || i >= Count() || i == index_) return;
        index_ = i;
        Changed();
        Fire(OnChange, this);
    });
}

// ---------------------------------------------------------------------------------------------------------

int TPageControl::PageCount() const {
    // Only TTabSheet children count, so other children of the page control do not shift page
    // numbers.
    int n = 0;
    for (TControl* c : Controls())
        if (dynamic_cast<TTabSheet*>(c)) ++n;
    return n;
}

TTabSheet* TPageControl::Page(int i) const {
    for (TControl* c : Controls())
        if (auto* page = dynamic_cast<TTabSheet*>(c)) {
            if (i == 0) return page;
            --i;
        }
    return nullptr;
}

void TPageControl::SetActivePageIndex(int i) {
    // An index outside the pages leaves the active page as it was.
    if (i < 0 || i >= PageCount()) return;
    active_ = i;
    Changed();
}

void TPageControl::UserSelectPage(int i) {
    Application.UserEvent([&] { SetActivePageIndex(i); });
}

void TScrollBox::SetVertPosition(int y) {
    position_ = y < 0 ? 0 : y;
    Changed();
}

void TScrollBox::UserScroll(int y) {
    // The position is recorded without Changed(), so the backend is not told, and no event runs.
    position_ = y < 0 ? 0 : y;
}

void TImage::SetPicture(const TBitmap& bitmap) {
    // The picture is copied, so the caller's bitmap may change afterwards without affecting the
    // image.
    picture_ = bitmap;
    Changed();
}

void TImage::UserMouseMove(TShiftState shift, int x, int y) {
    Application.UserEvent([&] { Fire(OnMouseMove, this, shift, x, y); });
}

// ---------------------------------------------------------------------------------------------------------

TMenuItem::TMenuItem(std::string caption, TShortCut shortCut, TNotifyEvent onClick)
    : Caption(std::move(caption)), ShortCut(shortCut), OnClick(std::move(onClick)) {}

int TMenuItem::MenuIndex() const {
    // Linear search of the parent's items by address.
    if (!parent_) return -1;
    for (int i = 0; i < parent_->Count(); ++i)
        if (&parent_->Item(i) == this) return i;
    return -1;
}

TMenuItem& TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
    item->parent_ = this;
    // The new item takes this item's menu pointer, so its own additions notify the menu.
    item->Menu = Menu;
    items_.push_back(std::move(item));
    if (Menu) Menu->Changed();
    return *items_.back();
}

TMenuItem& TMenuItem::Add(const std::string& caption, TShortCut shortCut, TNotifyEvent onClick) {
    return Add(std::make_unique<TMenuItem>(caption, shortCut, std::move(onClick)));
}

void TMenuItem::Click() {
    Fire(OnClick, this);
}

void TMenuItem::UserClick() {
    Application.UserEvent([&] { Click(); });
}

TMainMenu::TMainMenu(TWinControl* parent) : TControl(parent) {
    // The root item points back at the menu; a form parent also gets this menu as its Menu.
    Items.Menu = this;
    if (auto* form = dynamic_cast<TForm*>(parent)) form->Menu = this;
}

namespace {
TMenuItem* FindIn(const TMenuItem& item, TShortCut shortCut) {
    for (int i = 0; i < item.Count(); ++i) {
        TMenuItem& child = item.Item(i);
        // Key 0 means no shortcut, so items without one never match; the search is depth-first and
        // returns the first match.
        if (child.ShortCut.Key != 0 && child.ShortCut == shortCut) return &child;
        if (TMenuItem* found = FindIn(child, shortCut)) return found;
    }
    return nullptr;
}
} // namespace

TMenuItem* TMainMenu::FindShortCut(TShortCut shortCut) const {
    return FindIn(Items, shortCut);
}

bool TMainMenu::UserShortCut(TShortCut shortCut) {
    TMenuItem* item = FindShortCut(shortCut);
    if (!item) return false;
    item->UserClick();
    return true;
}

// ---------------------------------------------------------------------------------------------------------

TForm::TForm() : TWinControl(nullptr) {
    // The first form made becomes the main form; the destructor clears it again, and Close on the
    // main form terminates the application.
    if (!Application.MainForm) Application.MainForm = this;
    Application.Forms.push_back(this);
}

TForm::~TForm() {
    auto& f = Application.Forms;
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
    if (Application.MainForm == this) Application.MainForm = nullptr;
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    Changed();
}

void TForm::Show() {
    // The backend is asked to show the form each time, but OnShow fires only when it was not
    // showing before.
    const bool was = showing_;
    if (Application.HasBackend()) Application.Backend().ShowForm(*this);
    showing_ = true;
    if (!was) Fire(OnShow, this);
}

void TForm::Hide() {
    if (Application.HasBackend()) Application.Backend().HideForm(*this);
    showing_ = false;
}

int TForm::ShowModal() {
    ModalResult = mrNone;
    int result = mrCancel;
    if (Application.HasBackend()) result = Application.Backend().ShowModal(*this);
    // With no backend, or a backend returning mrNone, the result is mrCancel (2).
    if (result == mrNone) result = mrCancel;
    ModalResult = result;
    showing_ = false;
    return result;
}

void TForm::Close() {
    bool canClose = true;
    Fire(OnCloseQuery, this, canClose);
    if (!canClose) return;
    // A modal result set by a button is kept; otherwise closing gives mrCancel.
    if (ModalResult == mrNone) ModalResult = mrCancel; // a modal form closed by its box
    Hide();
    if (Application.MainForm == this) Application.Terminate();
}

std::uint16_t TForm::UserKeyDown(std::uint16_t key, TShiftState shift) {
    std::uint16_t k = key;
    // k is passed by reference through Fire, so a handler that sets it to 0 stops the key from
    // reaching the control.
    Application.UserEvent([&] { Fire(OnKeyDown, this, k, shift); });
    return k;
}

char TForm::UserKeyPress(char key) {
    char k = key;
    Application.UserEvent([&] { Fire(OnKeyPress, this, k); });
    return k;
}

void TForm::UserClose() {
    Application.UserEvent([&] { Close(); });
}

TCursorGuard::TCursorGuard() {
    // The constructor sets the hourglass and the destructor the default cursor, so the cursor
    // returns even when an exception unwinds the scope.
    SetScreenCursor(TCursor::crHourGlass);
}

TCursorGuard::~TCursorGuard() {
    SetScreenCursor(TCursor::crDefault);
}

// Shared helpers of the FLTK backend: boxes, labels, keys and shortcuts.
#include <FL/Enumerations.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>

#include "platform/fltk/fltk_internal.h"

namespace fltkui {

namespace {
// X11 keeps positions and sizes in 16 bits; stay well inside.
constexpr long long CoordLimit = 30000;

int Coord(long long v) {
    return static_cast<int>(std::clamp(v, -CoordLimit, CoordLimit));
}
} // namespace

TBox Intersect(const TBox& a, const TBox& b) {
    const long long x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const long long x1 = std::min(a.X + a.W, b.X + b.W), y1 = std::min(a.Y + a.H, b.Y + b.H);
    TBox r{x0, y0, x1 - x0, y1 - y0};
    if (r.W < 0) r.W = 0;
    if (r.H < 0) r.H = 0;
    return r;
}

TBox Unclipped() {
    return {-(1LL << 40), -(1LL << 40), 1LL << 41, 1LL << 41};
}

void ResizeWidget(Fl_Widget& w, const TBox& box) {
    const int x = Coord(box.X), y = Coord(box.Y);
    const int width = std::max(1, Coord(box.W)), height = std::max(1, Coord(box.H));
    if (x != w.x() || y != w.y() || width != w.w() || height != w.h()) w.resize(x, y, width, height);
}

void Safely(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        try {
            Application.ShowException(std::current_exception());
        } catch (...) {
            // Nothing can be shown: the event ends here rather than inside FLTK.
        }
    }
}

std::string CaptionLabel(const std::string& caption) {
    std::string out;
    out.reserve(caption.size());
    for (char c : caption) {
        out += c;
        if (c == '@') out += '@';
    }
    return out;
}

std::string PlainLabel(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '@' || c == '&') out += c;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Fonts

namespace {

// The forms were laid out for the original's 8 pt system font, about 11 pixels from top to bottom.
constexpr int FormFontSize = 11;
// Space between a menu item's caption and its shortcut, as a share of the font size.
constexpr int MenuGapEms = 2;

void DrawMenuCaption(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
    fl_font(label->font, label->size);
    fl_color(static_cast<Fl_Color>(label->color));
    fl_draw(label->value, x, y, w, h, align, label->image);
}

void MeasureMenuCaption(const Fl_Label* label, int& w, int& h) {
    fl_font(label->font, label->size);
    fl_measure(label->value, w, h);
    w += MenuGapEms * label->size;
}

} // namespace

const Fl_Labeltype MenuCaptionLabel = FL_FREE_LABELTYPE;

void UseFormFonts() {
    FL_NORMAL_SIZE = FormFontSize;
    // FLTK's own sans face is fontconfig's default, often one much wider than the original's: name the
    // metrics instead, and let fontconfig find a face that has them.
    Fl::set_font(FL_HELVETICA, " Helvetica");
    Fl::set_font(FL_HELVETICA_BOLD, "BHelvetica");
    Fl::set_labeltype(MenuCaptionLabel, DrawMenuCaption, MeasureMenuCaption);
}

// ---------------------------------------------------------------------------------------------------------
// Wrapping

std::string WrapText(const std::string& text, double maxWidth,
                     const std::function<double(const std::string&)>& width) {
    std::string out;
    std::size_t start = 0;                   // of the line being filled
    std::size_t breakAt = std::string::npos; // where the line can end at a '/' or a blank
    auto endLine = [&](std::size_t end) {
        out.append(text, start, end - start);
        out += '\n';
        start = end;
        breakAt = std::string::npos;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') { // the text's own break
            out.append(text, start, i + 1 - start);
            start = ++i;
            breakAt = std::string::npos;
            continue;
        }
        std::size_t n = 1; // the bytes of one UTF-8 character
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        while (i > start && width(text.substr(start, i + n - start)) > maxWidth)
            endLine(breakAt != std::string::npos && breakAt > start ? breakAt : i);
        i += n;
        if (c == '/' || c == ' ') breakAt = i;
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string WrapMessage(const std::string& text) {
    fl_message_font(FL_HELVETICA, FL_NORMAL_SIZE);
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    // Lines of at most five eighths of the screen under the pointer leave room for the box's icon and
    // margins, however wide the screen.
    int x = 0, y = 0, w = 0, h = 0;
    Fl::screen_work_area(x, y, w, h, Fl::event_x_root(), Fl::event_y_root());
    const double limit = std::max(200, w * 5 / 8);
    return WrapText(text, limit, [](const std::string& line) { return fl_width(line.c_str()); });
}

void NoCallback(Fl_Widget*, void*) {}

TShiftState ShiftFromFltk(int state) {
    unsigned bits = 0;
    if (state & FL_SHIFT) bits |= ssShift;
    if (state & FL_CTRL) bits |= ssCtrl;
    if (state & FL_ALT) bits |= ssAlt;
    if (state & FL_BUTTON1) bits |= ssLeft;
    if (state & FL_BUTTON2) bits |= ssMiddle;
    if (state & FL_BUTTON3) bits |= ssRight;
    return TShiftState::FromBits(bits);
}

std::uint16_t VirtualKeyFromFltk(int key) {
    if (key >= 'a' && key <= 'z') return static_cast<std::uint16_t>(key - 'a' + 'A');
    if (key >= '0' && key <= '9') return static_cast<std::uint16_t>(key);
    if (key >= FL_F + 1 && key <= FL_F + 12) return static_cast<std::uint16_t>(vkF1 + (key - FL_F - 1));
    if (key >= FL_KP + '0' && key <= FL_KP + '9') return static_cast<std::uint16_t>(96 + key - FL_KP - '0');
    switch (key) {
    case FL_BackSpace:
        return vkBack;
    case FL_Tab:
        return vkTab;
    case FL_Enter:
    case FL_KP_Enter:
        return vkReturn;
    case FL_Escape:
        return vkEscape;
    case ' ':
        return vkSpace;
    case FL_Page_Up:
        return 33;
    case FL_Page_Down:
        return 34;
    case FL_End:
        return 35;
    case FL_Home:
        return 36;
    case FL_Left:
        return vkLeft;
    case FL_Up:
        return vkUp;
    case FL_Right:
        return vkRight;
    case FL_Down:
        return vkDown;
    case FL_Insert:
        return vkInsert;
    case FL_Delete:
        return vkDelete;
    case FL_Shift_L:
    case FL_Shift_R:
        return 16;
    case FL_Control_L:
    case FL_Control_R:
        return 17;
    case FL_Alt_L:
    case FL_Alt_R:
        return 18;
    default:
        return 0;
    }
}

char KeyCharFromFltk() {
    switch (Fl::event_key()) {
    case FL_BackSpace:
        return 8;
    case FL_Tab:
        return 9;
    case FL_Enter:
    case FL_KP_Enter:
        return 13;
    case FL_Escape:
        return 27;
    default:
        break;
    }
    // One byte of text: an ASCII character or a control character (Ctrl+letter). Other text (a
    // character of several UTF-8 bytes) has no single-byte key press.
    const char* text = Fl::event_text();
    if (Fl::event_length() == 1 && text && static_cast<unsigned char>(text[0]) < 0x80) return text[0];
    return 0;
}

int FltkShortcut(const TShortCut& shortCut) {
    if (shortCut.Key == 0) return 0;
    int key = 0;
    const std::uint16_t k = shortCut.Key;
    if (k >= 'A' && k <= 'Z')
        key = k - 'A' + 'a';
    else if (k >= '0' && k <= '9')
        key = k;
    else if (k >= vkF1 && k <= vkF12)
        key = FL_F + 1 + (k - vkF1);
    else
        switch (k) {
        case vkBack:
            key = FL_BackSpace;
            break;
        case vkTab:
            key = FL_Tab;
            break;
        case vkReturn:
            key = FL_Enter;
            break;
        case vkEscape:
            key = FL_Escape;
            break;
        case vkSpace:
            key = ' ';
            break;
        case vkLeft:
            key = FL_Left;
            break;
        case vkUp:
            key = FL_Up;
            break;
        case vkRight:
            key = FL_Right;
            break;
        case vkDown:
            key = FL_Down;
            break;
        case vkInsert:
            key = FL_Insert;
            break;
        case vkDelete:
            key = FL_Delete;
            break;
        default:
            return 0;
        }
    if (shortCut.Shift.Has(ssShift)) key |= FL_SHIFT;
    if (shortCut.Shift.Has(ssCtrl)) key |= FL_CTRL;
    if (shortCut.Shift.Has(ssAlt)) key |= FL_ALT;
    return key;
}

TShortCut ShortCutFromEvent() {
    TShortCut s;
    s.Key = VirtualKeyFromFltk(Fl::event_key());
    if (s.Key >= 96 && s.Key <= 105) s.Key = 0; // keypad digits are no menu keys
    const int state = Fl::event_state();
    unsigned bits = 0;
    if (state & FL_SHIFT) bits |= ssShift;
    if (state & FL_CTRL) bits |= ssCtrl;
    if (state & FL_ALT) bits |= ssAlt;
    s.Shift = TShiftState::FromBits(bits);
    return s;
}

} // namespace fltkui

// The editor's windows on the FLTK backend as they are drawn: every caption fits its control in the font
// the backend uses, every control lies inside its parent, the keys guide shows its lines whole, the menus
// keep their captions apart from their shortcuts, and a message about a long path fits the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The editor's forms before FLTK's headers: X11's macros (Button1 ...) would clash with their members.
#include "editor/dialogs.h"
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/texture_viewer.h"
#include "editor/tool_window.h"
#include "level/level_model.h"
#include "project/project_file.h"
#include "project/project_model.h"
#include "project/recent_files.h"
#include "test_support.h"
#include "xvfb_harness.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_internal.h"

namespace {

using fltkui::TBox;
using fltkui::TPeer;

constexpr int ScreenWidth = 1024, ScreenHeight = 768;

class FltkLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or import missing";
        xvfb_ = SharedXvfb(ScreenWidth, ScreenHeight);
        ASSERT_NE(xvfb_, nullptr) << "Xvfb did not start";
        app_ = std::make_unique<TFltkApplication>();
    }
    void TearDown() override {
        app_.reset();
        Pump(0.05);
    }

    const TXvfb* xvfb_ = nullptr;
    std::unique_ptr<TFltkApplication> app_;
};

// ---------------------------------------------------------------------------------------------------------
// Walking the controls

TPeer* PeerOf(const TControl& c) {
    return static_cast<TPeer*>(c.Peer);
}

bool Inside(const TBox& inner, const TBox& outer) {
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.W <= outer.X + outer.W &&
           inner.Y + inner.H <= outer.Y + outer.H;
}

std::string Describe(const TBox& b) {
    return std::to_string(b.W) + " x " + std::to_string(b.H) + " at " + std::to_string(b.X) + ", " +
           std::to_string(b.Y);
}

// The extent of a widget's label in its own font, as FLTK draws it ('&' marks an access key).
void LabelExtent(const Fl_Widget& w, const char* text, int& tw, int& th) {
    tw = th = 0;
    if (!text || !*text) return;
    fl_font(w.labelfont(), w.labelsize());
    fl_measure(text, tw, th, 1);
}

// How a control is called in a failure: its kind and caption.
std::string Name(const TControl& c) {
    auto quoted = [](const std::string& s) { return " \"" + s + "\""; };
    if (auto* x = dynamic_cast<const TLabel*>(&c)) return "label" + quoted(x->Caption());
    if (auto* x = dynamic_cast<const TButton*>(&c)) return "button" + quoted(x->Caption);
    if (auto* x = dynamic_cast<const TSpeedButton*>(&c)) return "speed button" + quoted(x->Caption);
    if (auto* x = dynamic_cast<const TCheckBox*>(&c)) return "check box" + quoted(x->Caption);
    if (auto* x = dynamic_cast<const TRadioButton*>(&c)) return "radio button" + quoted(x->Caption);
    if (auto* x = dynamic_cast<const TGroupBox*>(&c)) return "group box" + quoted(x->Caption);
    if (auto* x = dynamic_cast<const TTabSheet*>(&c)) return "page" + quoted(x->Caption);
    if (dynamic_cast<const TPageControl*>(&c)) return "page control";
    if (dynamic_cast<const TSpinEdit*>(&c)) return "spin edit";
    if (dynamic_cast<const TEdit*>(&c)) return "edit";
    if (dynamic_cast<const TMemo*>(&c)) return "memo";
    if (dynamic_cast<const TListBox*>(&c)) return "list";
    if (dynamic_cast<const TComboBox*>(&c)) return "combo box";
    if (dynamic_cast<const TStatusBar*>(&c)) return "status bar";
    if (dynamic_cast<const TImage*>(&c)) return "image";
    if (dynamic_cast<const TScrollBox*>(&c)) return "scroll box";
    if (dynamic_cast<const TMainMenu*>(&c)) return "menu bar";
    return "panel";
}

// Room left between a caption and the edges of its control, so that it touches neither them nor the
// control beside it.
constexpr int Margin = 2;

struct TWalker {
    std::vector<std::string> Faults;
    int Checked = 0;

    void Fault(const std::string& where, const std::string& what) { Faults.push_back(where + ": " + what); }

    // Whether a caption of tw x th fits a room of roomW x roomH.
    void Fits(const std::string& where, int tw, int th, long long roomW, long long roomH) {
        ++Checked;
        if (tw > roomW || th > roomH)
            Fault(where, "caption " + std::to_string(tw) + " x " + std::to_string(th) + " px, room for " +
                             std::to_string(roomW) + " x " + std::to_string(roomH));
    }

    void Walk(const TWinControl& parent, const TPeer& parentPeer, const std::string& path) {
        for (const TControl* c : parent.Controls()) {
            const std::string where = path + " > " + Name(*c);
            const TPeer* peer = PeerOf(*c);
            if (!IsLive(peer) || !peer->Widget) {
                if (!dynamic_cast<const TMainMenu*>(c)) Fault(where, "has no widget");
                continue;
            }
            // What a scroll box holds may be larger than the box: it scrolls.
            if (!dynamic_cast<const TScrollBox*>(&parent) && !dynamic_cast<const TMainMenu*>(c) &&
                !Inside(peer->Box, parentPeer.ClientBox()))
                Fault(where, "lies at " + Describe(peer->Box) + ", outside its parent's " +
                                 Describe(parentPeer.ClientBox()));
            CheckCaption(*c, *peer, where);
            if (auto* wc = dynamic_cast<const TWinControl*>(c)) Walk(*wc, *peer, where);
        }
    }

    void CheckCaption(const TControl& c, const TPeer& peer, const std::string& where) {
        const Fl_Widget& w = *peer.Widget;
        int tw = 0, th = 0;
        if (dynamic_cast<const TLabel*>(&c)) {
            // The widget grows to its text; the layout gave the label its model's size.
            LabelExtent(w, w.label(), tw, th);
            Fits(where, tw, th, c.Width - Margin, c.Height);
        } else if (dynamic_cast<const TButton*>(&c) || dynamic_cast<const TSpeedButton*>(&c)) {
            LabelExtent(w, w.label(), tw, th);
            Fits(where, tw, th, w.w() - Fl::box_dw(w.box()) - 2 * Margin, w.h() - Fl::box_dh(w.box()));
        } else if (dynamic_cast<const TCheckBox*>(&c) || dynamic_cast<const TRadioButton*>(&c)) {
            // The mark is a square of the label's size with two pixels either side.
            LabelExtent(w, w.label(), tw, th);
            Fits(where, tw, th, w.w() - (w.labelsize() + 4) - Margin, w.h());
        } else if (dynamic_cast<const TGroupBox*>(&c)) {
            // The caption sits in the frame's top line, eight pixels in, with the frame showing after it.
            LabelExtent(w, w.label(), tw, th);
            Fits(where, tw, th, w.w() - 16, w.h());
        } else if (dynamic_cast<const TPageControl*>(&c)) {
            // The page buttons: each caption fits its button, each button the page control.
            const auto& group = static_cast<const Fl_Group&>(w);
            for (int i = 0; i < group.children(); ++i) {
                const Fl_Widget* tab = group.child(i);
                if (!dynamic_cast<const Fl_Button*>(tab) || !tab->visible()) continue;
                const std::string tabWhere =
                    where + " > page button \"" + (tab->label() ? tab->label() : "") + "\"";
                LabelExtent(*tab, tab->label(), tw, th);
                Fits(tabWhere, tw, th, tab->w() - 2 * Margin, tab->h());
                if (tab->x() < w.x() || tab->x() + tab->w() > w.x() + w.w())
                    Fault(tabWhere, "runs past the page control's right edge");
            }
        } else if (auto* combo = dynamic_cast<const TComboBox*>(&c)) {
            // Each item, beside the drop-down arrow (a square of the box's height).
            fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
            for (const std::string& item : combo->Items())
                Fits(where + " item \"" + item + "\"", static_cast<int>(fl_width(item.c_str())), 0,
                     w.w() - w.h() - 2 * Margin, 0);
        } else if (auto* memo = dynamic_cast<const TMemo*>(&c)) {
            CheckMemo(*memo, dynamic_cast<const Fl_Text_Display&>(w), where);
        }
    }

    // Each line of a memo on one row of the display, in view: its first and last characters shown at the
    // same height.
    void CheckMemo(const TMemo& memo, const Fl_Text_Display& display, const std::string& where) {
        const Fl_Text_Buffer* buffer = display.buffer();
        fl_font(display.textfont(), display.textsize());
        for (int pos = 0, line = 1; pos < buffer->length(); ++line) {
            const int end = buffer->line_end(pos);
            if (end > pos) {
                ++Checked;
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                const bool shown =
                    display.position_to_xy(pos, &x0, &y0) && display.position_to_xy(end - 1, &x1, &y1);
                const std::string text =
                    line <= static_cast<int>(memo.Lines.size()) ? memo.Lines[line - 1] : "";
                if (!shown || y0 != y1)
                    Fault(where + " line " + std::to_string(line) + " \"" + text + "\"",
                          std::string(shown ? "wraps" : "is out of view") + " (" +
                              std::to_string(static_cast<int>(fl_width(text.c_str()))) + " px at size " +
                              std::to_string(display.textsize()) + " in a memo of " +
                              std::to_string(display.w()) + " px)");
            }
            pos = end + 1;
        }
    }
};

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += "\n  " + l;
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Looking at the screen

bool Dark(const TScreenshot& s, long long x, long long y) {
    if (x < 0 || y < 0 || x >= s.Width || y >= s.Height) return false;
    const std::uint8_t* p = s.Rgb.data() + (std::size_t(y) * s.Width + std::size_t(x)) * 3;
    return p[0] < 80 && p[1] < 80 && p[2] < 80;
}

// Runs of rows (or columns) of a rectangle that hold dark pixels, as [first, last] pairs; runs closer
// than `join` count as one.
std::vector<std::pair<int, int>> InkRuns(const TScreenshot& s, const TBox& r, bool rows, int join) {
    std::vector<std::pair<int, int>> runs;
    const long long n = rows ? r.H : r.W, m = rows ? r.W : r.H;
    for (long long i = 0; i < n; ++i) {
        bool ink = false;
        for (long long j = 0; j < m && !ink; ++j)
            ink = rows ? Dark(s, r.X + j, r.Y + i) : Dark(s, r.X + i, r.Y + j);
        if (!ink) continue;
        const int at = static_cast<int>((rows ? r.Y : r.X) + i);
        if (!runs.empty() && at - runs.back().second <= join + 1)
            runs.back().second = at;
        else
            runs.push_back({at, at});
    }
    return runs;
}

// The menu that is pulled down: the menu window lowest on the screen (the other one is its title, over
// the bar).
Fl_Window* OpenMenu() {
    Fl_Window* found = nullptr;
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (dynamic_cast<Fl_Menu_Window*>(w) && w->shown() && (!found || w->y() > found->y())) found = w;
    return found;
}

struct TMenuCapture {
    const TXvfb* Xvfb = nullptr;
    TScreenshot Shot;
    TBox Box;
    bool Done = false;
    int Tries = 0; // waiting for the menu to open
    std::vector<std::unique_ptr<TBackground>> Keys;
};

// Runs inside the menu's own loop: looks at the menu once it is drawn, then closes it with Escape (again,
// a few times, while it stays open). Waits about five seconds for the menu to open.
void CaptureMenu(void* data) {
    auto* m = static_cast<TMenuCapture*>(data);
    Fl_Window* menu = OpenMenu();
    if (!m->Done && menu) {
        Fl::flush();
        m->Box = {menu->x(), menu->y(), menu->w(), menu->h()};
        m->Shot = Screenshot(*m->Xvfb);
        m->Done = true;
    }
    if (menu && m->Keys.size() < 5)
        m->Keys.push_back(
            std::make_unique<TBackground>(std::vector<std::string>{"xdotool", "key", "Escape"}));
    if (menu ? m->Keys.size() < 5 : !m->Done && ++m->Tries < 25)
        Fl::repeat_timeout(menu ? 1.0 : 0.2, CaptureMenu, data);
}

// ---------------------------------------------------------------------------------------------------------

// The whole editor on the FLTK backend, every window shown.
struct TShownEditor {
    explicit TShownEditor(const std::string& folder) {
        ClearProject(Project);
        ProjectFileName.clear();
        RecentFiles.clear();
        LoadedBasePath.clear();
        ExeDirOverride = folder + "/";
        CreateEditorForms();
        Form1->Show(); // and the tool window with it
        for (TForm* f : std::vector<TForm*>{Form3, Form4, Form5, Form6, Form7, Form8})
            f->Show();
        Pump(0.3);
    }
    ~TShownEditor() {
        DestroyEditorForms();
        ExeDirOverride.clear();
        ClearLevel(Level);
    }
    std::vector<TForm*> Forms() const { return {Form1, Form2, Form3, Form4, Form5, Form6, Form7, Form8}; }
};

TEST_F(FltkLayout, EveryCaptionFitsItsControlAndEveryControlLiesInsideItsParent) {
    TTempDir folder;
    std::filesystem::copy_file(VELMORAN_SOLID_BMP, folder.File("solid.bmp"));
    TShownEditor editor(folder.Path());

    TWalker walker;
    for (TForm* form : editor.Forms()) {
        const TPeer* peer = PeerOf(*form);
        ASSERT_TRUE(IsLive(peer)) << form->Caption() << " was not made";
        walker.Walk(*form, *peer, "\"" + form->Caption() + "\"");
    }
    EXPECT_GT(walker.Checked, 100);
    EXPECT_TRUE(walker.Faults.empty()) << walker.Faults.size() << " do not fit:" << Join(walker.Faults);
}

TEST_F(FltkLayout, MenuItemsKeepAGapBetweenTheirCaptionAndTheirShortcut) {
    TTempDir folder;
    std::filesystem::copy_file(VELMORAN_SOLID_BMP, folder.File("solid.bmp"));
    TShownEditor editor(folder.Path());
    for (TForm* f : editor.Forms())
        if (f != Form1) f->Hide();
    Pump(0.2);

    // The bar's titles as the screen shows them.
    const auto* window = static_cast<const Fl_Window*>(PeerOf(*Form1)->Widget);
    const auto* bar = dynamic_cast<const Fl_Menu_Bar*>(PeerOf(*Form1)->Form()->MenuBar->Widget);
    ASSERT_NE(bar, nullptr);
    const TBox barBox{window->x() + bar->x(), window->y() + bar->y(), bar->w(), bar->h()};
    const TScreenshot screen = Screenshot(*xvfb_);
    ASSERT_TRUE(screen.Valid());
    const auto titles = InkRuns(screen, {barBox.X, barBox.Y + 3, barBox.W, barBox.H - 6}, false, 5);
    const TMenuItem& items = Form1->MainMenu1.Items;
    ASSERT_EQ(static_cast<int>(titles.size()), items.Count()) << "menu titles seen";

    std::vector<std::string> faults;
    for (int t = 0; t < items.Count(); ++t) {
        const TMenuItem& menu = items.Item(t);
        TMenuCapture capture;
        capture.Xvfb = xvfb_;
        Fl::add_timeout(0.3, CaptureMenu, &capture);
        // The click opens the menu, whose loop runs until the capture closes it.
        ASSERT_EQ(Xdotool({"mousemove", std::to_string((titles[t].first + titles[t].second) / 2),
                           std::to_string(barBox.Y + barBox.H / 2), "click", "1"}),
                  0);
        PumpUntil([&] { return capture.Done && !OpenMenu(); }, 10);
        Fl::remove_timeout(CaptureMenu, &capture);
        // Every Escape sent has arrived before the next menu opens.
        for (auto& key : capture.Keys)
            key->Wait(5);
        Pump(0.1);
        ASSERT_TRUE(capture.Done) << menu.Caption << " did not open";
        ASSERT_EQ(OpenMenu(), nullptr) << menu.Caption << " did not close";

        // One row of text for each item (an access key's underline may lie apart from it); separators draw
        // no black.
        const TBox inner{capture.Box.X + 3, capture.Box.Y + 3, capture.Box.W - 6, capture.Box.H - 6};
        const auto rows = InkRuns(capture.Shot, inner, true, 2);
        std::vector<const TMenuItem*> shown;
        for (int i = 0; i < menu.Count(); ++i)
            if (!menu.Item(i).IsSeparator()) shown.push_back(&menu.Item(i));
        ASSERT_EQ(rows.size(), shown.size()) << "rows of " << menu.Caption;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i]->ShortCut.Key == 0) continue;
            const TBox row{inner.X, rows[i].first, inner.W, rows[i].second - rows[i].first + 1};
            const auto words = InkRuns(capture.Shot, row, false, 0);
            int gap = 0;
            for (std::size_t k = 1; k < words.size(); ++k)
                gap = std::max(gap, words[k].first - words[k - 1].second - 1);
            if (gap < FL_NORMAL_SIZE)
                faults.push_back(menu.Caption + " > " + shown[i]->Caption + ": " + std::to_string(gap) +
                                 " px between caption and shortcut");
        }
    }
    EXPECT_TRUE(faults.empty()) << Join(faults);
}

// ---------------------------------------------------------------------------------------------------------
// Message boxes

struct TBoxSeen {
    TBox Window, Button;
    bool Seen = false;
    std::string Press; // the button to press once seen
};

// Runs inside the message box's loop: notes where the box and its button are, then presses the button.
void FindMessageBox(void* data) {
    auto* seen = static_cast<TBoxSeen*>(data);
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
        if (!w->modal() || !w->shown()) continue;
        for (int i = 0; i < w->children(); ++i) {
            auto* b = dynamic_cast<Fl_Button*>(w->child(i));
            if (!b || !b->visible() || !b->label() || seen->Press != b->label()) continue;
            seen->Window = {w->x(), w->y(), w->w(), w->h()};
            seen->Button = {w->x() + b->x(), w->y() + b->y(), b->w(), b->h()};
            seen->Seen = true;
            if (const char* dir = std::getenv("VELMORAN_LAYOUT_SHOTS")) {
                Fl::flush();
                RunWhilePumping(
                    {"import", "-window", "root", std::string(dir) + "/message-" + seen->Press + ".png"}, 10);
            }
            b->do_callback();
            return;
        }
    }
    Fl::repeat_timeout(0.1, FindMessageBox, data);
}

TEST_F(FltkLayout, AMessageNamingALongPathFitsTheScreenWithItsButtons) {
    std::string path = "/home/user";
    for (int i = 0; path.size() < 300; ++i)
        path += "/levels_of_the_game_" + std::to_string(i);
    path = path.substr(0, 296) + ".tr2";
    ASSERT_EQ(path.size(), 300u);
    const std::string text = "File not found: " + path;
    const TBox screen{0, 0, ScreenWidth, ScreenHeight};
    // The pointer where a click on a menu item leaves it, near the top left.
    ASSERT_EQ(Xdotool({"mousemove", "40", "40"}), 0);

    TBoxSeen message;
    message.Press = "OK";
    Fl::add_timeout(0.2, FindMessageBox, &message);
    app_->Backend.ShowMessage(text);
    Fl::remove_timeout(FindMessageBox, &message);
    ASSERT_TRUE(message.Seen);
    EXPECT_TRUE(Inside(message.Window, screen)) << "message box " << Describe(message.Window);
    EXPECT_TRUE(Inside(message.Button, screen)) << "its button " << Describe(message.Button);

    TBoxSeen question;
    question.Press = "Cancel";
    Fl::add_timeout(0.2, FindMessageBox, &question);
    EXPECT_EQ(app_->Backend.AskYesNoCancel(text), mrCancel);
    Fl::remove_timeout(FindMessageBox, &question);
    ASSERT_TRUE(question.Seen);
    EXPECT_TRUE(Inside(question.Window, screen)) << "question box " << Describe(question.Window);
    EXPECT_TRUE(Inside(question.Button, screen)) << "its Cancel button " << Describe(question.Button);
}

// Where long texts break: after a '/' or a blank that the line holds, else anywhere, never inside a
// character; measured here one unit a character.
TEST(WrapText, BreaksAfterASlashOrABlankElseWhereTheLineIsFull) {
    auto chars = [](const std::string& s) {
        return static_cast<double>(std::count_if(
            s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    const struct {
        std::string Text;
        double Width;
        std::string Wrapped;
    } cases[] = {
        {"File not found", 20, "File not found"},
        {"abc/defgh/ij", 6, "abc/\ndefgh/\nij"},
        {"a/b/cdef", 5, "a/b/\ncdef"},
        {"one two three", 8, "one two \nthree"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"/home/averyverylongname", 8, "/home/\naveryver\nylongnam\ne"},
        {"ab\ncdefg", 3, "ab\ncde\nfg"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9\n\xC3\xA9"},
        {"abc", 0, "a\nb\nc"},
        {"", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fltkui::WrapText(c.Text, c.Width, chars), c.Wrapped) << c.Text;
}

} // namespace

// The main menu as an FLTK menu bar along the top of its form. The bar's items are made from the model
// whenever the model differs from what is shown (items appended at run time, captions changed), never
// while a menu is open. Shortcuts are handled by the backend's key dispatch for the whole form; the bar
// itself takes only Alt + a top-level access key.
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Menu_Window.H>

#include <cctype>
#include <deque>

#include "platform/fltk/fltk_internal.h"

namespace fltkui {

namespace {

class TMenuPeer;

class TMenuBarWidget : public Fl_Menu_Bar {
  public:
    TMenuBarWidget(int x, int y, int w, int h) : Fl_Menu_Bar(x, y, w, h) {}
    TMenuPeer* Owner = nullptr;
    int Open = 0; // a menu of the bar is pulled down
    // Pulls down the top-level menu whose access key the current key event is, in either letter case.
    bool OpenByAccessKey();

  protected:
    int handle(int event) override;
    void draw() override;
};

struct TMenuData {
    std::deque<std::string> Labels;
    std::vector<Fl_Menu_Item> Items;
};

void ItemClicked(Fl_Widget* w, void* data);

class TMenuPeer : public TPeer {
  public:
    TMenuPeer(TMainMenu& menu, TPeer* parent) : TPeer(menu, parent), Menu(menu) {}
    TMainMenu& Menu;
    TMenuBarWidget* Bar = nullptr;
    std::string Shown;
    std::unique_ptr<TMenuData> Data;
    std::vector<std::unique_ptr<TMenuData>> Retired;

    void Create(Fl_Group* parent) override {
        Bar = MakeWidget<TMenuBarWidget>(parent, 0, 0, 10, 25);
        Bar->Owner = this;
        Bar->box(FL_FLAT_BOX);
        Bar->textsize(FL_NORMAL_SIZE);
        Widget = Bar;
        if (TFormPeer* form = Form()) form->MenuBar = this;
    }
    void Sync() override {
        if (!Bar->Open) Rebuild();
        Bar->redraw();
    }
    // The form places the bar itself.
    void Place(const TBox&, const TBox&) override {}

    void Rebuild() {
        std::string signature;
        Sign(Menu.Items, signature);
        if (signature == Shown && Data) return;
        Shown = signature;
        auto data = std::make_unique<TMenuData>();
        Build(Menu.Items, *data);
        data->Items.push_back(Fl_Menu_Item{});
        Bar->menu(data->Items.data());
        if (Data) Retired.push_back(std::move(Data));
        Data = std::move(data);
        // A menu that was open during an earlier rebuild is closed now.
        if (!Bar->Open) Retired.clear();
    }

  private:
    static void Sign(const TMenuItem& item, std::string& out) {
        for (int i = 0; i < item.Count(); ++i) {
            const TMenuItem& child = item.Item(i);
            out += child.Caption;
            out += '\x01';
            out +=
                std::to_string(child.ShortCut.Key) + ',' + std::to_string(child.ShortCut.Shift.Bits()) + ',';
            out += std::to_string(reinterpret_cast<std::uintptr_t>(&child));
            if (child.Count()) {
                out += '\x02';
                Sign(child, out);
                out += '\x03';
            }
            out += '\x04';
        }
    }
    static void Build(const TMenuItem& item, TMenuData& data) {
        int last = -1; // the item a separator draws its line under
        for (int i = 0; i < item.Count(); ++i) {
            TMenuItem& child = item.Item(i);
            if (child.IsSeparator()) {
                if (last >= 0) data.Items[last].flags |= FL_MENU_DIVIDER;
                continue;
            }
            data.Labels.push_back(CaptionLabel(child.Caption));
            Fl_Menu_Item m{};
            m.text = data.Labels.back().c_str();
            m.shortcut_ = FltkShortcut(child.ShortCut);
            // The widest caption would touch its shortcut: every caption with one keeps a gap.
            if (m.shortcut_) m.labeltype_ = MenuCaptionLabel;
            m.callback_ = ItemClicked;
            m.user_data_ = &child;
            m.flags = child.Count() ? FL_SUBMENU : 0;
            last = static_cast<int>(data.Items.size());
            data.Items.push_back(m);
            if (child.Count()) {
                Build(child, data);
                data.Items.push_back(Fl_Menu_Item{});
            }
        }
    }
};

void ItemClicked(Fl_Widget* w, void* data) {
    auto* bar = static_cast<TMenuBarWidget*>(w);
    if (!IsLive(bar->Owner)) return;
    auto* item = static_cast<TMenuItem*>(data);
    Safely([&] { item->UserClick(); });
}

int TMenuBarWidget::handle(int event) {
    TMenuPeer* owner = IsLive(Owner) ? Owner : nullptr;
    if (!owner) return 0;
    if (!Open) owner->Rebuild();
    // Item shortcuts belong to the form's key dispatch; here only Alt opens a menu by its access key.
    if (event == FL_SHORTCUT && (!(Fl::event_state() & FL_ALT) || (Fl::event_state() & FL_CTRL))) return 0;
    if (event == FL_PUSH || event == FL_SHORTCUT) {
        ++Open;
        const int r = Fl_Menu_Bar::handle(event);
        --Open;
        return r;
    }
    return Fl_Menu_Bar::handle(event);
}

// A menu pulled down by its access key comes down with its first item chosen, so that Enter runs it and
// Down goes to the second, as the windowing library has it; FLTK's comes down with none chosen, and its
// Down chooses the first. So, once the menu is up and has the pointer's grab, it gets one Down.
void ChooseFirstItem(void*) {
    Fl_Window* menu = Fl::grab();
    if (!menu || !dynamic_cast<Fl_Menu_Window*>(menu)) return;
    const int key = Fl::e_keysym, state = Fl::e_state;
    Fl::e_keysym = FL_Down;
    Fl::e_state = 0;
    Fl::handle(FL_KEYBOARD, menu);
    Fl::e_keysym = key;
    Fl::e_state = state;
}

bool TMenuBarWidget::OpenByAccessKey() {
    // FLTK's own match of "&File" wants the letter's case as written, which Alt+F does not give; the key's
    // symbol is the lower-case letter whatever the case.
    const int key = Fl::event_key();
    if (key <= 0 || key >= 0x80 || !std::isalnum(key) || !IsLive(Owner) || !visible_r()) return false;
    if (!Open) Owner->Rebuild();
    const Fl_Menu_Item* items = menu();
    for (const Fl_Menu_Item* m = items; m && m->text; m = m->next()) {
        const unsigned letter = label_shortcut(m->text);
        if (!m->visible() || !m->active() || letter >= 0x80 || std::tolower(int(letter)) != key) continue;
        ++Open;
        if (m->submenu()) Fl::add_timeout(0.0, ChooseFirstItem);
        const Fl_Menu_Item* chosen =
            m->submenu() ? items->pulldown(x(), y(), w(), h(), m, this, nullptr, 1) : m;
        Fl::remove_timeout(ChooseFirstItem);
        picked(chosen);
        --Open;
        return true;
    }
    return false;
}

void TMenuBarWidget::draw() {
    if (!Open && IsLive(Owner)) Owner->Rebuild();
    Fl_Menu_Bar::draw();
}

} // namespace

bool OpenMenuByAccessKey(TPeer& menuBar) {
    auto* peer = dynamic_cast<TMenuPeer*>(&menuBar);
    return peer && peer->Bar && peer->Bar->OpenByAccessKey();
}

std::unique_ptr<TPeer> NewMenuPeer(TControl& control, TPeer* parent) {
    if (auto* m = dynamic_cast<TMainMenu*>(&control)) return std::make_unique<TMenuPeer>(*m, parent);
    return nullptr;
}

} // namespace fltkui

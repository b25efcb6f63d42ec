// Peers in general (placing, visibility, the layout of a container's children) and the peers of the
// containers: group boxes, plain panels, page controls with their pages, scroll boxes; and of images.
#include <FL/Fl_Button.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <unordered_set>

#include "platform/fltk/fltk_internal.h"

namespace fltkui {

namespace {

// Registry of every peer that has been constructed and not yet destroyed. It is a function-local
// static, so it exists before the first peer is made. Widget callbacks hold raw peer pointers, and
// IsLive checks those pointers against this set before using them.
std::unordered_set<const TPeer*>& LivePeers() {
    static std::unordered_set<const TPeer*> peers;
    return peers;
}

// The control stores its peer untyped. A control without a peer yields null here, and layout then
// skips it.
TPeer* PeerOf(const TControl* c) {
    return static_cast<TPeer*>(c->Peer);
}

// A status bar made without a height is the library's usual one.
long long EffectiveHeight(const TControl& c) {
    // Every other control, including a status bar with a positive Height, keeps its own Height.
    // For example, a status bar with Height 0 is laid out 20 pixels tall.
    if (c.Height <= 0 && dynamic_cast<const TStatusBar*>(&c)) return 20;
    return c.Height;
}

// Stores the placed box in the model relative to the client area's origin, so the model reads
// coordinates in the same frame it uses to set them. For example, box X 110 inside a client at X
// 100 gives Left 10.
void WriteBack(TControl& c, const TBox& box, const TBox& client) {
    c.Left = static_cast<int>(box.X - client.X);
    c.Top = static_cast<int>(box.Y - client.Y);
    c.Width = static_cast<int>(box.W);
    c.Height = static_cast<int>(box.H);
}

} // namespace

// Joins the live set on construction and leaves it in the destructor. So IsLive is true for this
// address exactly while the object exists.
TPeer::TPeer(TControl& control, TPeer* parent) : Control(control), Parent(parent) {
    LivePeers().insert(this);
}

TPeer::~TPeer() {
    LivePeers().erase(this);
}

// Null never counts as live.
bool IsLive(const TPeer* peer) {
    return peer && LivePeers().count(peer) != 0;
}

// Follows Parent links up to the root peer. The result is null when that root is not a form peer.
TFormPeer* TPeer::Form() {
    TPeer* p = this;
    while (p->Parent)
        p = p->Parent;
    return dynamic_cast<TFormPeer*>(p);
}

// A widget shows only when three things hold: the model says visible, the owner has not set Hidden
// (a page control sets it on inactive pages), and the box is not clipped out. show and hide are
// called only on a change.
void TPeer::ApplyVisibility() {
    if (!Widget) return;
    const bool show = Control.Visible() && !Hidden && !ClippedOut;
    if (show && !Widget->visible())
        Widget->show();
    else if (!show && Widget->visible())
        Widget->hide();
}

// Order matters: Box and Clip are stored first because ClientBox, ChildClip and the children's
// layout read them.
void TPeer::Place(const TBox& box, const TBox& clip) {
    Box = box;
    Clip = clip;
    // The clipping test uses a box of at least 1×1, so a zero-size control inside the clip is not
    // treated as clipped out. For example, W 0 at (5,5) is tested as W 1, which intersects a clip
    // that covers it.
    TBox atLeastOne = box;
    atLeastOne.W = std::max<long long>(1, box.W);
    atLeastOne.H = std::max<long long>(1, box.H);
    ClippedOut = Intersect(atLeastOne, clip).Empty();
    if (Widget) ResizeWidget(*Widget, box);
    ApplyVisibility();
    LayoutChildren();
}

// Children aligned to the top and bottom take full-width rows in the order they were made, one aligned
// to the client takes the rest; the others sit at their Left and Top.
void LayoutControls(const std::vector<TControl*>& controls, const TBox& client, const TBox& clip) {
    // top and bottom bound the band still free. Top rows push top down, and bottom rows pull
    // bottom up.
    long long top = client.Y, bottom = client.Y + client.H;
    for (TControl* c : controls) {
        TPeer* p = PeerOf(c);
        // Main menus, controls without a peer and hidden controls take no row.
        if (!p || dynamic_cast<TMainMenu*>(c) || !c->Visible()) continue;
        const long long h = EffectiveHeight(*c);
        // Example: client Y 0, H 100. Two top rows of 20 land at Y 0 and 20, leaving top at 40. A
        // bottom row of 30 lands at Y 70, leaving bottom at 70.
        if (c->Align == TAlign::alTop) {
            const TBox b{client.X, top, client.W, h};
            top += h;
            WriteBack(*c, b, client);
            p->Place(b, clip);
        } else if (c->Align == TAlign::alBottom) {
            bottom -= h;
            const TBox b{client.X, bottom, client.W, h};
            WriteBack(*c, b, client);
            p->Place(b, clip);
        }
    }
    // A second pass runs once every edge row is known. This gives the client-aligned control the
    // remaining band wherever it sits in the list.
    for (TControl* c : controls) {
        TPeer* p = PeerOf(c);
        if (!p || dynamic_cast<TMainMenu*>(c)) continue;
        // A hidden aligned control is treated as unaligned here. It is placed at its own Left and
        // Top, and ApplyVisibility keeps it hidden.
        const bool aligned = c->Align != TAlign::alNone && c->Visible();
        if (aligned && c->Align != TAlign::alClient) continue;
        if (aligned) {
            // Continuing the example, the client control gets Y 40, H 30. If the edge rows
            // overlap, the height is clamped to 0. Every client-aligned control gets this same
            // box.
            const TBox b{client.X, top, client.W, std::max<long long>(0, bottom - top)};
            WriteBack(*c, b, client);
            p->Place(b, clip);
        } else {
            // Unaligned controls are offset from the client origin and are not written back. Their
            // Width is used as stored.
            p->Place({client.X + c->Left, client.Y + c->Top, c->Width, EffectiveHeight(*c)}, clip);
        }
    }
}

// Only containers have children. ClientBox and ChildClip are virtual, so page controls and scroll
// boxes move their children's frame.
void TPeer::LayoutChildren() {
    if (auto* wc = dynamic_cast<TWinControl*>(&Control))
        LayoutControls(wc->Controls(), ClientBox(), ChildClip());
}

namespace {

// ---------------------------------------------------------------------------------------------------------

// A frame with its caption set into the top line.
class TGroupBoxWidget : public TPlainGroup {
  public:
    // 10×10 is only a start. The real size comes from Place.
    TGroupBoxWidget(int x, int y, int w, int h) : TPlainGroup(x, y, w, h) {
        box(FL_FLAT_BOX);
        set_flag(SHORTCUT_LABEL);
        // Inside: the parent must not draw the caption again above the box.
        align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT);
    }

  protected:
    void draw() override {
        // The frame and caption are repainted only when damage goes beyond the children. Damage to
        // children alone just redraws the children.
        if (damage() & ~FL_DAMAGE_CHILD) {
            draw_box(FL_FLAT_BOX, color());
            fl_font(labelfont(), labelsize());
            const int th = fl_height();
            // The frame's top edge sits half a text line down, so the engraved line runs through
            // the caption's middle.
            const int frameY = y() + th / 2;
            draw_box(FL_ENGRAVED_FRAME, x(), frameY, w(), std::max(1, h() - (frameY - y())), color());
            if (label() && *label()) {
                int tw = 0, lh = 0;
                fl_measure(label(), tw, lh, 1);
                fl_color(color());
                // Paints over the frame line behind the caption with 2 pixels of padding, but
                // never wider than the box allows. For example, with w 50 and tw 60 the strip is
                // min(64, 42) = 42 wide.
                fl_rectf(x() + 6, y(), std::min(tw + 4, std::max(0, w() - 8)), th);
                draw_label(x() + 8, y(), std::min(tw, std::max(0, w() - 12)), th,
                           FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
            }
        }
        draw_children();
    }
};

// Peer of group boxes (framed) and of plain containers. Group is both the visible widget and the
// parent of the children's widgets. Create must run before Sync, which dereferences Group.
class TGroupPeer : public TPeer {
  public:
    TGroupPeer(TWinControl& control, TPeer* parent, bool framed) : TPeer(control, parent), Framed(framed) {}
    bool Framed;
    TPlainGroup* Group = nullptr;

    void Create(Fl_Group* parent) override {
        if (Framed) {
            Group = MakeWidget<TGroupBoxWidget>(parent, 0, 0, 10, 10);
        } else {
            Group = MakeWidget<TPlainGroup>(parent, 0, 0, 10, 10);
            Group->box(FL_FLAT_BOX);
        }
        Widget = Group;
    }
    Fl_Group* ChildGroup() override { return Group; }
    void Sync() override {
        // Only group boxes have a caption. Plain containers keep no label.
        if (auto* g = dynamic_cast<TGroupBox*>(&Control)) {
            const std::string label = CaptionLabel(g->Caption);
            // The label is copied only when it differs, so repeated syncs do not trigger redraws.
            if (!Group->label() || label != Group->label()) {
                Group->copy_label(label.c_str());
                Group->redraw();
            }
        }
        if (Control.Enabled() != (Group->active() != 0))
            Control.Enabled() ? Group->activate() : Group->deactivate();
        const char* tip = Group->tooltip();
        // An empty hint clears an existing tooltip. A non-empty hint replaces a missing or
        // different one, and an equal one is left alone.
        if (Control.Hint.empty() ? tip != nullptr : (!tip || Control.Hint != tip))
            Group->copy_tooltip(Control.Hint.empty() ? nullptr : Control.Hint.c_str());
        const Fl_Font font = Control.Bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
        if (Group->labelfont() != font) {
            Group->labelfont(font);
            Group->redraw();
        }
        ApplyVisibility();
    }
};

// ---------------------------------------------------------------------------------------------------------

class TPageControlPeer : public TPeer {
  public:
    TPageControlPeer(TPageControl& pages, TPeer* parent) : TPeer(pages, parent), Pages(pages) {}
    TPageControl& Pages;
    TPlainGroup* Group = nullptr;
    std::vector<Fl_Button*> Tabs;
    // Shared by the page area in ClientBox and by the tab buttons, so the pages start right below
    // the buttons.
    static constexpr int TabHeight = 24;

    void Create(Fl_Group* parent) override {
        Group = MakeWidget<TPlainGroup>(parent, 0, 0, 10, 10);
        Group->box(FL_FLAT_BOX);
        Widget = Group;
    }
    Fl_Group* ChildGroup() override { return Group; }
    // The pages start right under the row of buttons, where the forms place them, and keep a thin
    // margin on the other sides.
    TBox ClientBox() const override {
        // Example: Box (0,0,200,100) gives a client of (2,24,196,74).
        return {Box.X + 2, Box.Y + TabHeight, Box.W - 4, Box.H - TabHeight - 2};
    }
    void Sync() override {
        const int n = Pages.PageCount();
        // The tab buttons only grow in number. When pages are removed, the surplus buttons are
        // hidden below rather than deleted.
        while (static_cast<int>(Tabs.size()) < n) {
            auto* b = MakeWidget<Fl_Button>(nullptr, 0, 0, 10, TabHeight - 1);
            // The buttons come before the pages, so that the pages never cover them.
            Group->insert(*b, static_cast<int>(Tabs.size()));
            b->box(FL_FLAT_BOX);
            b->down_box(FL_DOWN_BOX);
            b->clear_visible_focus();
            b->callback(
                [](Fl_Widget* w, void* data) {
                    auto* peer = static_cast<TPageControlPeer*>(data);
                    // The button can outlive its peer, so the peer is checked before any use.
                    if (!IsLive(peer)) return;
                    // The pressed button's position in Tabs is the page index it selects.
                    const auto it = std::find(peer->Tabs.begin(), peer->Tabs.end(), w);
                    const int i = static_cast<int>(it - peer->Tabs.begin());
                    Safely([&] {
                        peer->Pages.UserSelectPage(i);
                        // Selecting a page may destroy the form, so the peer is checked again
                        // before it syncs.
                        if (IsLive(peer)) peer->Sync();
                    });
                },
                this);
            Tabs.push_back(b);
        }
        for (int i = 0; i < static_cast<int>(Tabs.size()); ++i) {
            Fl_Button* b = Tabs[i];
            if (i < n) {
                const std::string label = CaptionLabel(Pages.Page(i)->Caption);
                if (!b->label() || label != b->label()) b->copy_label(label.c_str());
                // Only the active page's button shows pressed. With an active index of -1, every
                // button stays up.
                b->value(i == Pages.ActivePageIndex() ? 1 : 0);
                b->show();
            } else {
                b->hide();
            }
        }
        if (Control.Enabled() != (Group->active() != 0))
            Control.Enabled() ? Group->activate() : Group->deactivate();
        ApplyVisibility();
        // Runs after the captions change, because each button's width comes from its caption.
        LayoutChildren();
        Group->redraw();
    }
    void LayoutChildren() override {
        // Buttons run left to right from 2 pixels inside, each one its caption's width plus 10,
        // with a 1-pixel gap between them. For example, captions measuring 30 and 40 give buttons
        // at x+2 (width 40) and x+43 (width 50).
        int x = static_cast<int>(Box.X) + 2;
        for (int i = 0; i < Pages.PageCount() && i < static_cast<int>(Tabs.size()); ++i) {
            int w = 0, h = 0;
            fl_font(Tabs[i]->labelfont(), Tabs[i]->labelsize());
            fl_measure(Tabs[i]->label() ? Tabs[i]->label() : "", w, h, 1);
            w += 10; // four page captions fit the tool window's 205 pixels
            ResizeWidget(*Tabs[i], {x, Box.Y + 1, w, TabHeight - 1});
            x += w + 1;
        }
        std::vector<TControl*> others;
        int index = 0;
        // A page's index is its position among the tab sheets in Controls. Every sheet fills the
        // client box, and all but the active one are Hidden. Other children go through the usual
        // layout.
        for (TControl* c : Pages.Controls()) {
            TPeer* p = PeerOf(c);
            if (!p) continue;
            if (dynamic_cast<TTabSheet*>(c)) {
                p->Hidden = index++ != Pages.ActivePageIndex();
                p->Place(ClientBox(), ChildClip());
            } else {
                others.push_back(c);
            }
        }
        LayoutControls(others, ClientBox(), ChildClip());
    }
};

// ---------------------------------------------------------------------------------------------------------

class TScrollBoxPeer;

// The group of a scroll box. It sends mouse wheel events to its owning peer.
class TScrollGroup : public TPlainGroup {
  public:
    TScrollGroup(int x, int y, int w, int h) : TPlainGroup(x, y, w, h) {}
    TScrollBoxPeer* Owner = nullptr;

  protected:
    int handle(int event) override;
};

// Scrolls vertically only. Position is the scroll offset in pixels, kept within the range the
// content allows.
class TScrollBoxPeer : public TPeer {
  public:
    TScrollBoxPeer(TScrollBox& box, TPeer* parent) : TPeer(box, parent), Scroll(box) {}
    TScrollBox& Scroll;
    TScrollGroup* Group = nullptr;
    Fl_Scrollbar* Bar = nullptr;
    long long Position = 0;
    static constexpr int BarWidth = 16;
    static constexpr int Border = 2;

    void Create(Fl_Group* parent) override {
        Group = MakeWidget<TScrollGroup>(parent, 0, 0, 10, 10);
        Group->Owner = this;
        Group->box(FL_DOWN_BOX);
        // The bar is a child of the group but not a model control, so LayoutControls never moves
        // it. LayoutChildren places it instead.
        Bar = MakeWidget<Fl_Scrollbar>(Group, 0, 0, BarWidth, 10);
        Bar->type(FL_VERTICAL);
        Bar->clear_visible_focus();
        Bar->callback(
            [](Fl_Widget* w, void* data) {
                auto* peer = static_cast<TScrollBoxPeer*>(data);
                if (IsLive(peer)) peer->ScrollTo(static_cast<Fl_Scrollbar*>(w)->value());
            },
            this);
        Widget = Group;
    }
    Fl_Group* ChildGroup() override { return Group; }
    // The area inside the border, less the bar's width while the bar shows. For example, Box W 200
    // with the bar gives 200 − 4 − 16 = 180.
    TBox Viewport() const {
        const bool bar = Bar && Bar->visible();
        return {Box.X + Border, Box.Y + Border, Box.W - 2 * Border - (bar ? BarWidth : 0),
                Box.H - 2 * Border};
    }
    TBox ClientBox() const override {
        TBox v = Viewport();
        // Children are placed relative to the scrolled origin. At Position 50, a child with Top 60
        // lands 10 pixels below the viewport's top.
        v.Y -= Position;
        return v;
    }
    // Children are clipped to the viewport, so those scrolled out of view are hidden.
    TBox ChildClip() const override { return Intersect(Clip, Viewport()); }

    void Sync() override {
        // Sync only lays out, because the bar and content size depend on the children.
        LayoutChildren();
        if (Control.Enabled() != (Group->active() != 0))
            Control.Enabled() ? Group->activate() : Group->deactivate();
        ApplyVisibility();
    }
    void LayoutChildren() override {
        // The content height is the lowest bottom edge (Top + Height) among the visible children.
        long long content = 0;
        for (TControl* c : Scroll.Controls())
            if (c->Visible())
                content = std::max<long long>(content, static_cast<long long>(c->Top) + c->Height);
        // Example: Box H 104 gives viewH 100. Content of 250 shows the bar and gives maxPos 150. A
        // model position of 200 becomes 150, and the model is told through UserScroll.
        const long long viewH = std::max<long long>(1, Box.H - 2 * Border);
        const bool needBar = content > viewH;
        // The bar's visibility is settled before ClientBox reads Viewport, so the bar's width is
        // taken off the children's area.
        if (needBar != (Bar->visible() != 0)) needBar ? Bar->show() : Bar->hide();
        const long long maxPos = std::max<long long>(0, content - viewH);
        Position = std::clamp<long long>(Scroll.VertPosition(), 0, maxPos);
        if (Position != Scroll.VertPosition()) Scroll.UserScroll(static_cast<int>(Position));
        ResizeWidget(*Bar, {Box.X + Box.W - Border - BarWidth, Box.Y + Border, BarWidth, viewH});
        // FLTK's scroll bar holds ints: content beyond that range cannot be made (the model caps images).
        Bar->value(static_cast<int>(Position), static_cast<int>(viewH), 0,
                   static_cast<int>(std::max(content, viewH)));
        // Keeps the line step at least 1 pixel.
        Bar->linesize(std::max(1, Scroll.VertIncrement));
        LayoutControls(Scroll.Controls(), ClientBox(), ChildClip());
        Group->redraw();
    }
    void ScrollTo(long long y) {
        Safely([&] {
            // Negative targets become 0. LayoutChildren then clamps the upper end.
            Scroll.UserScroll(static_cast<int>(std::max<long long>(0, y)));
            LayoutChildren();
        });
    }
    void ScrollBy(long long dy) { ScrollTo(Position + dy); }
};

int TScrollGroup::handle(int event) {
    // Consumes the wheel only while the bar shows. Each wheel step scrolls by VertIncrement, or by
    // 1 pixel when that is 0 or less.
    if (event == FL_MOUSEWHEEL && IsLive(Owner) && Owner->Bar->visible() && Fl::event_dy() != 0) {
        Owner->ScrollBy(static_cast<long long>(Fl::event_dy()) * std::max(1, Owner->Scroll.VertIncrement));
        return 1;
    }
    return TPlainGroup::handle(event);
}

// ---------------------------------------------------------------------------------------------------------

class TImagePeer;

// Draws the part of the image that is shown: the widget covers only that part (an image in a scroll
// box may be far taller than X11 can place), the peer knows where it lies in the whole image.
class TImageWidget : public Fl_Widget {
  public:
    // No box: draw fills every pixel of the widget itself.
    TImageWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) { box(FL_NO_BOX); }
    TImagePeer* Owner = nullptr;

  protected:
    void draw() override;
    int handle(int event) override;
};

class TImagePeer : public TPeer {
  public:
    TImagePeer(TImage& image, TPeer* parent) : TPeer(image, parent), Image(image) {}
    TImage& Image;
    TImageWidget* View = nullptr;
    long long OffsetX = 0, OffsetY = 0; // of the widget's top left in the image

    void Create(Fl_Group* parent) override {
        View = MakeWidget<TImageWidget>(parent, 0, 0, 10, 10);
        View->Owner = this;
        Widget = View;
    }
    // Unlike the base Place, this sizes the widget to the visible part of the box only, and lays
    // out no children. A clipped-out image keeps its old widget size and is hidden.
    void Place(const TBox& box, const TBox& clip) override {
        Box = box;
        Clip = clip;
        const TBox shown = Intersect(box, clip);
        ClippedOut = shown.Empty();
        if (!ClippedOut) {
            ResizeWidget(*View, shown);
            // Example: a box at Y −300 in a clip starting at 0 is shown from Y 0, so OffsetY is
            // 300.
            if (shown.X - box.X != OffsetX || shown.Y - box.Y != OffsetY) {
                OffsetX = shown.X - box.X;
                OffsetY = shown.Y - box.Y;
            }
            View->redraw();
        }
        ApplyVisibility();
    }
    void Sync() override {
        View->redraw();
        const char* tip = View->tooltip();
        if (Control.Hint.empty() ? tip != nullptr : (!tip || Control.Hint != tip))
            View->copy_tooltip(Control.Hint.empty() ? nullptr : Control.Hint.c_str());
        ApplyVisibility();
    }
    // Turns the pointer into whole-image coordinates by adding the offset. With OffsetY 300 and
    // the pointer 10 pixels below the widget's top, the model gets y 310.
    void MouseMoved() {
        const TShiftState shift = ShiftFromFltk(Fl::event_state());
        const int x = static_cast<int>(OffsetX + Fl::event_x() - View->x());
        const int y = static_cast<int>(OffsetY + Fl::event_y() - View->y());
        Safely([&] { Image.UserMouseMove(shift, x, y); });
    }
};

void TImageWidget::draw() {
    // A widget whose peer is gone draws nothing.
    if (!IsLive(Owner)) return;
    const TImage& image = Owner->Image;
    const TBitmap& picture = image.Picture();
    const int w = this->w(), h = this->h();
    uchar r = 0, g = 0, b = 0;
    // Pixels outside the bitmap take the parent's background colour.
    Fl::get_color(parent() ? parent()->color() : FL_BACKGROUND_COLOR, r, g, b);
    std::vector<uchar> rgb(static_cast<std::size_t>(w) * h * 3);
    // At least 1, so the stretch division never divides by zero.
    const long long fullW = std::max<long long>(1, Owner->Box.W),
                    fullH = std::max<long long>(1, Owner->Box.H);
    const long long bw = picture.Width(), bh = picture.Height();
    for (int yy = 0; yy < h; ++yy) {
        const long long iy = Owner->OffsetY + yy;
        // With Stretch, the coordinate scales by bitmap size over box size, using integer
        // division. For example, bh 50, fullH 100 and iy 75 give sy 37. Without Stretch the
        // mapping is 1:1.
        const long long sy = image.Stretch ? iy * bh / fullH : iy;
        uchar* row = rgb.data() + static_cast<std::size_t>(yy) * w * 3;
        for (int xx = 0; xx < w; ++xx) {
            const long long ix = Owner->OffsetX + xx;
            const long long sx = image.Stretch ? ix * bw / fullW : ix;
            uchar* p = row + static_cast<std::size_t>(xx) * 3;
            if (sx >= 0 && sy >= 0 && sx < bw && sy < bh) {
                const TRgb c = picture.Pixel(static_cast<int>(sx), static_cast<int>(sy));
                p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
            } else {
                p[0] = r, p[1] = g, p[2] = b;
            }
        }
    }
    // The buffer is w×h packed RGB, rebuilt on every draw and covering only the shown part.
    fl_draw_image(rgb.data(), x(), y(), w, h, 3);
}

int TImageWidget::handle(int event) {
    // Returning 1 on enter, push and release keeps FLTK sending this widget its moves and drags.
    // Moves report the pointer position to the model. Presses and releases are taken but do
    // nothing.
    switch (event) {
    case FL_ENTER:
    case FL_MOVE:
    case FL_DRAG:
        if (IsLive(Owner)) Owner->MouseMoved();
        return 1;
    case FL_PUSH:
    case FL_RELEASE:
    case FL_LEAVE:
        return 1;
    default:
        return Fl_Widget::handle(event);
    }
}

} // namespace

// The first matching cast wins, so the specific containers are tried before the general
// TWinControl. A control that matches none gets null.
std::unique_ptr<TPeer> NewContainerPeer(TControl& control, TPeer* parent) {
    if (auto* c = dynamic_cast<TPageControl*>(&control))
        return std::make_unique<TPageControlPeer>(*c, parent);
    if (auto* c = dynamic_cast<TScrollBox*>(&control)) return std::make_unique<TScrollBoxPeer>(*c, parent);
    if (auto* c = dynamic_cast<TGroupBox*>(&control)) return std::make_unique<TGroupPeer>(*c, parent, true);
    if (auto* c = dynamic_cast<TImage*>(&control)) return std::make_unique<TImagePeer>(*c, parent);
    // Panels, pages and any other container: a plain group.
    if (auto* c = dynamic_cast<TWinControl*>(&control))
        return std::make_unique<TGroupPeer>(*c, parent, false);
    return nullptr;
}

// Menu peers are tried first, then plain controls, then containers. The result is null only if all
// three refuse the control.
std::unique_ptr<TPeer> NewPeer(TControl& control, TPeer* parent) {
    if (auto p = NewMenuPeer(control, parent)) return p;
    if (auto p = NewPlainPeer(control, parent)) return p;
    return NewContainerPeer(control, parent);
}

} // namespace fltkui

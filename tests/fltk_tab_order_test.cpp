// The editor's windows made on the FLTK backend under an Xvfb of the test's, as the program makes them:
// the Tab key walks every dialog and every page of the tool window top to bottom, left to right, through
// each control that takes the focus, and then comes round again.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs.h"
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/tool_window.h"
#include "platform/fltk/fltk_backend.h"
#include "test_support.h"
#include "xvfb_harness.h"

namespace {

class TabOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or import missing";
        ASSERT_NE(SharedXvfb(1024, 768), nullptr) << "Xvfb did not start";
        // solid.bmp beside the program, so that start-up shows no message.
        ExeDirOverride = VELMORAN_EDITOR_DIR;
        app_ = std::make_unique<TFltkApplication>();
        CreateEditorForms();
    }
    void TearDown() override {
        if (!app_) return;
        DestroyEditorForms();
        app_.reset();
        ExeDirOverride.clear();
        Pump(0.05);
    }

    TControl* Focused() const { return app_->Backend.FocusedControl(); }

    // Shows the form (not modally: the keys are the same) and presses Tab until the focus has gone round
    // the whole cycle once more than `expected` is long; the controls that had the focus, one a press.
    std::vector<TControl*> Walk(TForm& form, std::size_t expected) {
        form.Show();
        // Without a window manager the keyboard follows the pointer.
        EXPECT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + form.Caption() + "$",
                           "mousemove", "--window", "%1", "2", "2"}),
                  0);
        Pump(0.1);
        std::vector<TControl*> seen;
        for (std::size_t i = 0; i < expected + 2; ++i) {
            TControl* before = Focused();
            EXPECT_EQ(Xdotool({"key", "Tab"}), 0);
            PumpUntil([&] { return Focused() != before; }, expected > 1 ? 2 : 0.2);
            seen.push_back(Focused());
        }
        form.Hide();
        Pump(0.05);
        return seen;
    }

    // Every press moved the focus to the next control of `order`, the last one's next being the first.
    void ExpectCycle(TForm& form, const std::vector<std::pair<TControl*, const char*>>& order) {
        SCOPED_TRACE(form.Caption());
        std::map<TControl*, std::size_t> place;
        for (std::size_t i = 0; i < order.size(); ++i)
            place[order[i].first] = i;
        const std::vector<TControl*> seen = Walk(form, order.size());
        auto name = [&](TControl* c) -> std::string {
            const auto it = place.find(c);
            return it == place.end() ? (c ? "a control out of the order" : "nothing")
                                     : order[it->second].second;
        };
        std::string walked;
        for (TControl* c : seen)
            walked += name(c) + " ";
        for (std::size_t i = 0; i < seen.size(); ++i) {
            ASSERT_TRUE(place.count(seen[i]))
                << "press " << i + 1 << " focused " << name(seen[i]) << "; walked: " << walked;
            if (i > 0) {
                EXPECT_EQ(place[seen[i]], (place[seen[i - 1]] + 1) % order.size())
                    << "after " << name(seen[i - 1]) << " came " << name(seen[i]) << "; walked: " << walked;
            }
        }
    }

    std::unique_ptr<TFltkApplication> app_;
};

#define C(control) std::pair<TControl*, const char*>(&control, #control)

TEST_F(TabOrder, TheDialogsTabTopToBottomLeftToRight) {
    TForm7& b = *Form7;
    ExpectCycle(b, {C(b.Edit1), C(b.Edit2), C(b.Edit3), C(b.Button1), C(b.Edit5), C(b.Button5), C(b.Edit6),
                    C(b.Button6), C(b.Edit7), C(b.Button7), C(b.Edit4), C(b.Button2), C(b.Button3),
                    C(b.Button4)});
    // The texture spinners: floor and ceiling top on one row, their walls on the next.
    TForm3& r = *Form3;
    ExpectCycle(r, {C(r.SpinEdit1), C(r.SpinEdit2), C(r.Edit1), C(r.SpinEdit10), C(r.SpinEdit3),
                    C(r.SpinEdit11), C(r.SpinEdit4), C(r.CheckBox1), C(r.CheckBox2), C(r.CheckBox3),
                    C(r.CheckBox4), C(r.SpinEdit5), C(r.SpinEdit6), C(r.SpinEdit7), C(r.SpinEdit8),
                    C(r.SpinEdit9), C(r.Button1), C(r.Button2)});
    ExpectCycle(*Form4, {C(Form4->Button1), C(Form4->Button2)});
    ExpectCycle(*Form5, {C(Form5->Button1)});
    // The memo does not keep Tab for itself.
    ExpectCycle(*Form6, {C(Form6->Memo1), C(Form6->Button1)});
}

TEST_F(TabOrder, EveryPageOfTheToolWindowTabsTopToBottomLeftToRight) {
    TForm2& t = *Form2;
    ExpectCycle(t, {C(t.RadioButton3), C(t.RadioButton4), C(t.RadioButton5), C(t.ListBox2), C(t.SpinEdit5),
                    C(t.SpinEdit6), C(t.SpinEdit7), C(t.SpinEdit11), C(t.CheckBox1), C(t.Button4)});
    t.PageControl1.SetActivePageIndex(1);
    ExpectCycle(t, {C(t.RadioButton1), C(t.RadioButton2), C(t.SpinEdit12), C(t.SpinEdit13), C(t.SpinEdit14),
                    C(t.SpinEdit15), C(t.CheckBox2), C(t.CheckBox3), C(t.CheckBox4)});
    t.PageControl1.SetActivePageIndex(2);
    ExpectCycle(t, {C(t.SpinEdit1), C(t.SpinEdit2), C(t.SpinEdit3), C(t.SpinEdit4)});
    t.PageControl1.SetActivePageIndex(3);
    ExpectCycle(t, {C(t.SpinEdit9), C(t.SpinEdit8), C(t.SpinEdit10), C(t.ComboBox1), C(t.Button1),
                    C(t.Button2), C(t.Button3), C(t.ListBox1), C(t.CheckBox5)});
}

} // namespace

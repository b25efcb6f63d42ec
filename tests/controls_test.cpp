// The control model's behaviours that the editor's handlers rely on: spin edits, lists, radio and speed
// button groups, menus, the application's user events, modal results and the cursor guard.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/offscreen/headless_backend.h"

namespace {

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Application.ExceptionText = nullptr;
        Application.Terminated = false;
    }
    THeadlessBackend& Backend() { return app_.Backend; }

    THeadlessApplication app_;
    TForm form_;
};

// Counts the runs of an event slot.
struct TCounter {
    int Count = 0;
    TNotifyEvent Slot() {
        return [this](TObject*) { ++Count; };
    }
};

// ---------------------------------------------------------------------------------------------------------
// Spin edits

TEST_F(ControlsTest, SpinEditValueIsItsTextReadAsANumberWithinTheRange) {
    struct TCase {
        const char* Text;
        int Min, Max, Value;
    };
    const TCase cases[] = {
        {"12", 1, 31, 12},
        {" 7 ", 1, 31, 7},
        {"abc", 1, 31, 1},                  // not a number: the minimum
        {"", 1, 63, 1},                     // nothing typed yet
        {"12abc", 1, 31, 1},                // a number followed by rubbish is no number
        {"-", 0, 200, 0},                   // half a number as the user types it
        {"99999999999999999999", 1, 31, 1}, // beyond any integer: no number
        {"500", 0, 200, 200},               // reading clamps
        {"-3", 1, 63, 1},
        {"abc", 0, 0, 0},         // no range: the minimum is still 0
        {"-40000", 0, 0, -40000}, // no range: any integer
        {"70000", 0, 0, 70000},
    };
    for (const TCase& c : cases) {
        TSpinEdit spin(&form_, c.Min, c.Max, c.Min);
        spin.UserSetText(c.Text);
        EXPECT_EQ(spin.Text(), c.Text);
        EXPECT_EQ(spin.Value(), c.Value) << '"' << c.Text << "\" in " << c.Min << ".." << c.Max;
    }
}

TEST_F(ControlsTest, SpinEditSetFromCodeClampsAndFiresOnlyWhenTheShownTextChanges) {
    TSpinEdit spin(&form_, 1, 31, 10);
    std::vector<int> seen; // the value as the handler reads it, inside the set
    spin.OnChange = [&](TObject*) { seen.push_back(spin.Value()); };

    spin.SetValue(10); // same text
    EXPECT_TRUE(seen.empty());
    spin.SetValue(50);
    EXPECT_EQ(spin.Text(), "31");
    spin.SetValue(40); // clamps to the same "31"
    spin.SetValue(-1);
    EXPECT_EQ(spin.Text(), "1");
    EXPECT_EQ(seen, (std::vector<int>{31, 1}));

    // A text that reads as the minimum still changes when the minimum is set: the handler runs.
    spin.UserSetText("abc");
    seen.clear();
    spin.SetValue(1);
    EXPECT_EQ(spin.Text(), "1");
    EXPECT_EQ(seen, (std::vector<int>{1}));

    // Without a range nothing is clamped.
    TSpinEdit free(&form_, 0, 0, 1);
    free.SetValue(-7);
    EXPECT_EQ(free.Value(), -7);
    free.SetValue(INT_MAX);
    EXPECT_EQ(free.Value(), INT_MAX);
}

TEST_F(ControlsTest, SpinEditChangeSetFromInsideItsOwnChangeRunsNestedOnce) {
    // A handler that corrects its own spinner, and one that loads another spinner (as the room panel
    // loads the position spinners): each nested change runs its handler at once, inside the set.
    TSpinEdit spin(&form_, 0, 100, 0), other(&form_, 0, 100, 0);
    std::vector<std::string> log;
    spin.OnChange = [&](TObject*) {
        log.push_back("spin " + spin.Text());
        if (spin.Value() > 20) spin.SetValue(20);
        other.SetValue(spin.Value() + 1);
        log.push_back("spin done " + spin.Text());
    };
    other.OnChange = [&](TObject*) { log.push_back("other " + other.Text()); };

    spin.UserSetText("25");
    EXPECT_EQ(spin.Text(), "20");
    EXPECT_EQ(other.Text(), "21");
    EXPECT_EQ(log,
              (std::vector<std::string>{"spin 25", "spin 20", "other 21", "spin done 20", "spin done 20"}));
}

TEST_F(ControlsTest, SpinEditUserEditsFireAndLeavingTheControlForcesTheRange) {
    TSpinEdit spin(&form_, 0, 200, 100);
    TCounter changes;
    spin.OnChange = changes.Slot();

    // Every edit fires, even while the text is no number or out of range.
    spin.UserSetText("1");
    spin.UserSetText("15");
    spin.UserSetText("150");
    spin.UserSetText("1500");
    EXPECT_EQ(changes.Count, 4);
    spin.UserExit();
    EXPECT_EQ(spin.Text(), "200");
    EXPECT_EQ(changes.Count, 5);
    spin.UserExit(); // in range: nothing changes
    EXPECT_EQ(changes.Count, 5);

    spin.UserSetText("x");
    spin.UserExit();
    EXPECT_EQ(spin.Text(), "0");

    // The arrows step and stop at the ends.
    spin.SetValue(199);
    changes.Count = 0;
    spin.UserStep(+1);
    spin.UserStep(+1);
    EXPECT_EQ(spin.Text(), "200");
    EXPECT_EQ(changes.Count, 1);
    spin.UserStep(-1);
    EXPECT_EQ(spin.Text(), "199");
}

// ---------------------------------------------------------------------------------------------------------
// Edits, check boxes, lists

TEST_F(ControlsTest, EditTakesAtMostMaxLengthTypedBytesCutAtACharacter) {
    TEdit edit(&form_);
    edit.MaxLength = 40;
    TCounter changes;
    edit.OnChange = changes.Slot();

    edit.UserSetText(std::string(45, 'a'));
    EXPECT_EQ(edit.Text(), std::string(40, 'a'));
    // 39 bytes and a two-byte character: the character does not fit and is not split.
    edit.UserSetText(std::string(39, 'b') + "\xC3\xA9" + "c");
    EXPECT_EQ(edit.Text(), std::string(39, 'b'));
    EXPECT_EQ(changes.Count, 2);

    // From code the text is taken whole, as the windowing library does.
    edit.SetText(std::string(50, 'c'));
    EXPECT_EQ(edit.Text().size(), 50u);
    EXPECT_EQ(changes.Count, 3);
}

TEST_F(ControlsTest, CheckBoxAndComboBoxSetFromCodeFireNothing) {
    TCheckBox box(&form_);
    TCounter clicks;
    box.OnClick = clicks.Slot();
    box.SetChecked(true);
    EXPECT_EQ(clicks.Count, 0);
    box.UserClick();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks.Count, 1);
    box.SetEnabled(false);
    box.UserClick();
    EXPECT_EQ(clicks.Count, 1);

    TComboBox combo(&form_);
    TCounter changes;
    combo.OnChange = changes.Slot();
    for (const char* facing : {"Front", "Back", "Left"})
        combo.Add(facing);
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.SetItemIndex(2);
    combo.UserSelect(2); // no change
    EXPECT_EQ(changes.Count, 0);
    combo.UserSelect(0);
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(changes.Count, 1);
}

TEST_F(ControlsTest, ListBoxSelectionFromCodeFiresNothing) {
    TListBox list(&form_);
    TCounter clicks;
    list.OnClick = clicks.Slot();

    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(0); // nothing to select
    EXPECT_EQ(list.ItemIndex(), -1);
    for (const char* room : {"Room #1", "Room #2", "Room #3"})
        list.Add(room);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetItemIndex(3);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(clicks.Count, 0);

    list.UserClick(2);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(clicks.Count, 1);
    list.UserClick(-1); // below the last item
    EXPECT_EQ(list.ItemIndex(), 2);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(ControlsTest, ListBoxDeleteMovesTheSelection) {
    auto make = [&](int selected) {
        auto list = std::make_unique<TListBox>(&form_);
        for (const char* door : {"Door #1", "Door #2", "Door #3"})
            list->Add(door);
        list->SetItemIndex(selected);
        return list;
    };
    // The last item, selected (the rooms and portal lists delete only their last item).
    auto a = make(2);
    a->Delete(2);
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(a->ItemIndex(), -1);
    a->SetItemIndex(a->Count() - 1);
    EXPECT_EQ(a->Item(a->ItemIndex()), "Door #2");
    // The last item while an earlier one is selected.
    auto b = make(0);
    b->Delete(2);
    EXPECT_EQ(b->ItemIndex(), 0);
    // The selected item in the middle: the next one moves up under the selection.
    auto c = make(1);
    c->Delete(1);
    EXPECT_EQ(c->Items(), (std::vector<std::string>{"Door #1", "Door #3"}));
    EXPECT_EQ(c->ItemIndex(), 1);
    // Out of range: nothing.
    auto d = make(1);
    d->Delete(-1);
    d->Delete(3);
    EXPECT_EQ(d->Count(), 3);
    EXPECT_EQ(d->ItemIndex(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Button groups

TEST_F(ControlsTest, RadioButtonsFormOneGroupPerParent) {
    TGroupBox direction(&form_), mode(&form_);
    TRadioButton backFront(&direction), leftRight(&direction);
    TRadioButton wire(&mode), solid(&mode), textured(&mode);
    TCounter clicks;
    solid.OnClick = clicks.Slot();

    backFront.SetChecked(true);
    wire.SetChecked(true);
    solid.UserClick();
    EXPECT_TRUE(solid.Checked());
    EXPECT_FALSE(wire.Checked());
    EXPECT_FALSE(textured.Checked());
    EXPECT_TRUE(backFront.Checked()); // the other group keeps its choice
    EXPECT_EQ(clicks.Count, 1);

    leftRight.SetChecked(true);
    EXPECT_FALSE(backFront.Checked());
    EXPECT_TRUE(solid.Checked());
    EXPECT_EQ(clicks.Count, 1);
}

TEST_F(ControlsTest, SpeedButtonsOfOneGroupAreDownOneAtATime) {
    TPanelBox page(&form_), otherPage(&form_);
    TSpeedButton flat(&page), ramp(&page), step(&page), add(&page), elsewhere(&otherPage);
    for (TSpeedButton* b : {&flat, &ramp, &step, &elsewhere})
        b->GroupIndex = 1;
    TCounter clicks;
    ramp.OnClick = clicks.Slot();
    add.OnClick = clicks.Slot();

    flat.SetDown(true);
    elsewhere.SetDown(true);
    ramp.Click(); // from code, as a menu command clicks a button
    EXPECT_TRUE(ramp.Down());
    EXPECT_FALSE(flat.Down());
    EXPECT_TRUE(elsewhere.Down()); // another parent: another group
    step.UserClick();
    EXPECT_TRUE(step.Down());
    EXPECT_FALSE(ramp.Down());

    add.UserClick(); // a plain button does not stay down
    EXPECT_FALSE(add.Down());
    EXPECT_TRUE(step.Down());
    EXPECT_EQ(clicks.Count, 2);
}

// ---------------------------------------------------------------------------------------------------------
// Menus

TEST_F(ControlsTest, MenuItemsAddedAtRunTimeTakeTheNextPositionsAndCarryTheirShortcuts) {
    TMainMenu menu(&form_);
    EXPECT_EQ(form_.Menu, &menu);
    std::vector<TObject*> senders;
    auto record = [&](TObject* sender) { senders.push_back(sender); };

    TMenuItem& file = menu.Items.Add("&File");
    file.Add("&New", {}, record);
    TMenuItem& open = file.Add("&Open", {vkF3, {}}, record);
    TMenuItem& save = file.Add("&Save", {'S', ssCtrl}, record);
    file.Add("-");
    file.Add("&Exit");
    TMenuItem& rooms = menu.Items.Add("&Rooms");
    TMenuItem& addRoom = rooms.Add("&Add Room", {vkInsert, ssShift}, record);

    // The recent entries go after the separator that the start adds.
    file.Add("-");
    TMenuItem& first = file.Add("&1 /p/a.vlm", {}, record);
    TMenuItem& second = file.Add("&2 /p/b.vlm", {}, record);
    EXPECT_EQ(file.Count(), 8);
    EXPECT_EQ(first.MenuIndex(), 6);
    EXPECT_EQ(second.MenuIndex(), 7);
    EXPECT_EQ(&file.Item(7), &second);
    EXPECT_TRUE(file.Item(5).IsSeparator());
    EXPECT_EQ(first.Parent(), &file);
    EXPECT_EQ(menu.Items.MenuIndex(), -1);

    EXPECT_EQ(menu.FindShortCut({'S', ssCtrl}), &save);
    EXPECT_EQ(menu.FindShortCut({vkInsert, ssShift}), &addRoom);
    EXPECT_EQ(menu.FindShortCut({'S', {}}), nullptr);
    EXPECT_EQ(menu.FindShortCut({vkF3, ssShift}), nullptr);
    EXPECT_EQ(menu.FindShortCut({}), nullptr); // items without a shortcut are not found by "none"
    EXPECT_TRUE(menu.UserShortCut({vkF3, {}}));
    EXPECT_FALSE(menu.UserShortCut({vkF5, {}}));
    second.UserClick();
    // The clicked item is the sender: one handler serves every recent entry.
    EXPECT_EQ(senders, (std::vector<TObject*>{&open, &second}));
}

// ---------------------------------------------------------------------------------------------------------
// User events

TEST_F(ControlsTest, UserEventShowsAnExceptionsTextAndTheProgramGoesOn) {
    TButton button(&form_);
    int runs = 0;
    std::function<void()> fail;
    button.OnClick = [&](TObject*) {
        ++runs;
        if (fail) fail();
    };

    fail = [] { throw std::runtime_error("Disk full"); };
    button.UserClick();
    fail = [] { throw 42; };
    button.UserClick();
    // The application's own text, where it gives one; its empty answer falls back to the message.
    Application.ExceptionText = [](std::exception_ptr e) -> std::string {
        try {
            std::rethrow_exception(e);
        } catch (const std::logic_error& x) {
            return std::string("editor: ") + x.what();
        } catch (...) {
            return "";
        }
    };
    fail = [] { throw std::logic_error("bad room"); };
    button.UserClick();
    fail = [] { throw std::runtime_error("File not found"); };
    button.UserClick();
    fail = nullptr;
    button.UserClick();

    EXPECT_EQ(runs, 5);
    EXPECT_EQ(Backend().Messages, (std::vector<std::string>{"Disk full", "Unknown exception",
                                                            "editor: bad room", "File not found"}));
    EXPECT_FALSE(Application.InUserEvent());
}

TEST_F(ControlsTest, ClickFromCodeLetsTheExceptionReachTheOuterUserEvent) {
    TButton inner(&form_), outer(&form_), modalButton(&form_);
    inner.OnClick = [](TObject*) { throw std::runtime_error("Read beyond end of file"); };
    bool outerFinished = false;
    outer.OnClick = [&](TObject*) {
        inner.Click(); // a command clicking a button: the failure stops this command too
        outerFinished = true;
    };
    outer.UserClick();
    EXPECT_FALSE(outerFinished);
    EXPECT_EQ(Backend().Messages, (std::vector<std::string>{"Read beyond end of file"}));

    // A user event nested in another (a dialog's button inside a menu command) catches its own, and the
    // outer command goes on.
    modalButton.OnClick = [](TObject*) { throw std::runtime_error("Disk full"); };
    outer.OnClick = [&](TObject*) {
        modalButton.UserClick();
        outerFinished = true;
    };
    outer.UserClick();
    EXPECT_TRUE(outerFinished);
    EXPECT_EQ(Backend().Messages.back(), "Disk full");
}

TEST_F(ControlsTest, DeferredWorkRunsOnceWhenTheOutermostEventReturns) {
    int refreshes = 0, others = 0;
    auto refresh = [&] { ++refreshes; };
    Application.UserEvent([&] {
        Application.Defer("refresh", refresh);
        Application.UserEvent([&] {
            Application.Defer("refresh", refresh);
            Application.Defer("other", [&] { ++others; });
        });
        EXPECT_EQ(refreshes, 0); // not at the end of the nested event
        Application.Defer("refresh", refresh);
    });
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(others, 1);

    Application.Defer("refresh", refresh); // outside any event: at once
    EXPECT_EQ(refreshes, 2);

    // Deferred work that fails is shown like a handler's failure; work it defers still runs.
    Application.UserEvent([&] {
        Application.Defer("fails", [&] {
            Application.Defer("refresh", refresh);
            throw std::runtime_error("Disk full");
        });
    });
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(Backend().Messages, (std::vector<std::string>{"Disk full"}));
    EXPECT_FALSE(Application.InUserEvent());
}

// ---------------------------------------------------------------------------------------------------------
// Modal forms and the cursor

TEST_F(ControlsTest, ModalFormGivesCancelWhenClosedWithoutAButton) {
    TForm dialog;
    TButton ok(&dialog);
    ok.OnClick = [&](TObject*) { dialog.ModalResult = mrOk; };

    struct TCase {
        const char* What;
        THeadlessBackend::TModalAnswer Answer; // null: no answer queued
        int Result;
    };
    const TCase cases[] = {
        {"OK clicked",
         [&](TForm&) {
             ok.UserClick();
             return mrNone;
         },
         mrOk},
        {"nothing queued", nullptr, mrCancel},
        {"closed by its box",
         [](TForm& f) {
             f.UserClose();
             return mrNone;
         },
         mrCancel},
        {"answered without a result", [](TForm&) { return mrNone; }, mrCancel},
        {"answered with OK", [](TForm&) { return mrOk; }, mrOk},
    };
    for (const TCase& c : cases) {
        if (c.Answer) Backend().AnswerModal(dialog, c.Answer);
        EXPECT_EQ(dialog.ShowModal(), c.Result) << c.What;
        EXPECT_EQ(dialog.ModalResult, c.Result) << c.What;
        EXPECT_FALSE(dialog.Showing()) << c.What;
    }
    EXPECT_EQ(Backend().ModalsShown.size(), 5u);

    // A close the form refuses keeps it open.
    bool allow = false;
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    Backend().AnswerModal(dialog, [&](TForm& f) {
        f.UserClose();
        EXPECT_EQ(f.ModalResult, mrNone);
        EXPECT_TRUE(f.Showing());
        allow = true;
        f.UserClose();
        return mrNone;
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST_F(ControlsTest, ClosingTheMainFormEndsTheProgram) {
    ASSERT_EQ(Application.MainForm, &form_);
    TForm other;
    other.Close();
    EXPECT_FALSE(Backend().Terminated);
    form_.UserClose();
    EXPECT_TRUE(Backend().Terminated);
    EXPECT_TRUE(Application.Terminated);
}

TEST_F(ControlsTest, CursorGuardRestoresTheCursorWhenTheCommandFails) {
    TButton build(&form_);
    TCursor during = TCursor::crDefault;
    build.OnClick = [&](TObject*) {
        TCursorGuard hourglass;
        during = ScreenCursor();
        throw std::runtime_error("File not found");
    };
    build.UserClick();
    EXPECT_EQ(during, TCursor::crHourGlass);
    EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
    EXPECT_EQ(Backend().CursorLog, (std::vector<TCursor>{TCursor::crHourGlass, TCursor::crDefault}));
    EXPECT_EQ(Backend().Messages, (std::vector<std::string>{"File not found"}));
}

} // namespace

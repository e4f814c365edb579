// The keyboard in a dialog: the focus order, the arrows, Enter and Space pressing the focused
// widget, sliders stepped by Left and Right, the focus frame, and the mouse taking over again.
#include <memory>

#include "gui_fixture.h"

namespace {

// Two buttons in a row (the right one two pixels lower), a check box and a slider below them,
// "ok" at the bottom; a static, a disabled, a hidden and a not yet shown button take no focus.
const char* const kForm = "[main]\n0=back\n1=ok\n2=right\n3=left\n4=box\n5=slider\n6=off\n7=gone\n8=late\n"
                          "[back]\ntype=static\nx=0\ny=0\nxs=800\nys=600\n"
                          "[left]\ntype=button\nx=100\ny=100\nxs=100\nys=40\n"
                          "[right]\ntype=button\nx=300\ny=102\nxs=100\nys=40\n"
                          "[box]\ntype=checkbox\nx=100\ny=200\nxs=40\nys=40\n"
                          "[slider]\ntype=progress\nx=300\ny=210\nxs=200\nys=20\n"
                          "[ok]\ntype=button\nx=200\ny=400\nxs=100\nys=40\n"
                          "[off]\ntype=button\nx=100\ny=300\nxs=100\nys=40\n"
                          "[gone]\ntype=button\nx=300\ny=300\nxs=100\nys=40\n"
                          "[late]\ntype=button\nx=500\ny=400\nxs=100\nys=40\nphase=500\n";

// Every test starts from the form with "off" disabled and "gone" hidden. "late", with phase 500,
// is not shown until its clock reaches 500.
class KeyFocus : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        dialog.reset(loadDialog("data\\menu\\form.ini", kForm));
        dialog->find("off")->enabled = 0;
        dialog->find("gone")->visible = 0;
    }
    // A key pressed and let go, as the screen manager passes it on.
    void key(int code, int32_t flags = 0) {
        // The release carries kKeyWasDown and kKeyGoingUp on top of the press's flags, as a real
        // key-up message does.
        dialog->keyDown(code, 1 | flags);
        dialog->keyUp(code, 1 | flags | kKeyWasDown | kKeyGoingUp);
    }
    // An empty string stands for no focus.
    std::string focused() const { return dialog->focus ? dialog->focus->name : ""; }

    std::unique_ptr<RecordingDialog> dialog;
};

// Focus order runs top to bottom, then left to right. "right" sits two pixels lower than "left"
// and "slider" ten lower than "box", yet each follows its partner, so small vertical offsets still
// count as one row. The static, disabled, hidden and unshown buttons are left out. After
// update(500), "late" at (500,400) joins at the end.
TEST_F(KeyFocus, ReadingOrderSkipsWhatCannotTakeTheFocus) {
    std::vector<std::string> names;
    for (GuiElement* widget : dialog->keyFocusOrder()) names.push_back(widget->name);
    EXPECT_EQ(names, (std::vector<std::string>{"left", "right", "box", "slider", "ok"}));
    dialog->update(500);
    names.clear();
    for (GuiElement* widget : dialog->keyFocusOrder()) names.push_back(widget->name);
    EXPECT_EQ(names.back(), "late") << "shown once its clock reaches its phase";
}

// Tab walks the focus order and wraps, so six Tabs over five widgets land on "left" again.
// Shift+Tab with nothing focused goes to the last. Arrows choose by direction: Down from "left"
// reaches "box" below, not "right" beside it. From "box", Down passes the disabled and hidden
// buttons to "ok".
TEST_F(KeyFocus, KeysMoveTheFocus) {
    constexpr int32_t shift = kKeyShiftHeld;
    const struct {
        const char* what;
        std::vector<std::pair<int, int32_t>> keys;
        const char* focus;
    } cases[] = {
        {"Tab from nothing: the first", {{VK_TAB, 0}}, "left"},
        {"Tab follows the row", {{VK_TAB, 0}, {VK_TAB, 0}}, "right"},
        {"Tab wraps", {{VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}}, "left"},
        {"Shift+Tab from nothing: the last", {{VK_TAB, shift}}, "ok"},
        {"Shift+Tab steps back", {{VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, shift}}, "left"},
        {"an arrow from nothing: the first", {{VK_UP, 0}}, "left"},
        {"Down: the nearest below, not the one beside", {{VK_DOWN, 0}, {VK_DOWN, 0}}, "box"},
        {"Right: along the row", {{VK_DOWN, 0}, {VK_RIGHT, 0}}, "right"},
        {"Right from a check box", {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RIGHT, 0}}, "slider"},
        {"Right on a slider moves it, not the focus",
         {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}},
         "slider"},
        {"Down past the disabled and hidden", {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}}, "ok"},
        {"nothing above: it stays", {{VK_DOWN, 0}, {VK_UP, 0}}, "left"},
        {"Enter from nothing shows the first push button", {{VK_RETURN, 0}}, "left"},
        {"Escape is not the dialog's", {{VK_TAB, 0}, {VK_ESCAPE, 0}}, "left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no focus and an empty command log, so earlier cases cannot steer
        // it.
        dialog->setFocus(nullptr);
        dialog->commands.clear();
        for (const auto& [code, flags] : c.keys) key(code, flags);
        EXPECT_EQ(focused(), c.focus);
        ASSERT_NE(dialog->focus, nullptr);
        EXPECT_EQ(dialog->focus->hover, 1) << "the hover look";
        EXPECT_TRUE(dialog->keyboardFocus()) << "and the focus frame";
        // Moving the focus presses nothing; a slider moved tells the screen.
        EXPECT_EQ(dialog->commands, focused() == "slider" && c.keys.size() == 4
                                        ? std::vector<std::string>{"slider"}
                                        : std::vector<std::string>{});
    }
}

TEST_F(KeyFocus, TheArrowsStartFromTheWidgetUnderThePointer) {
    // The pointer over "right" gives it the focus but no keyboard frame. The arrow then starts
    // from "right" and picks the slider straight below it, not "box".
    moveTo(dialog.get(), 350, 120);
    ASSERT_EQ(focused(), "right");
    EXPECT_FALSE(dialog->keyboardFocus());
    key(VK_DOWN);
    EXPECT_EQ(focused(), "slider");
}

// Each key is pressed, repeated twice with kKeyWasDown and then released. Only the first keyDown
// counts as a press, and the release sends the single command. Space on the check box toggles it
// on and sends "box". Enter on the slider neither presses it nor sends anything.
TEST_F(KeyFocus, EnterAndSpacePressTheFocusedWidgetOnce) {
    const struct {
        int code;
        const char* focus;
        std::vector<std::string> commands;
        int checked;
    } cases[] = {
        {VK_RETURN, "ok", {"ok"}, 0},
        {VK_SPACE, "ok", {"ok"}, 0},
        {VK_SPACE, "box", {"box"}, 1},
        {VK_RETURN, "slider", {}, 0}, // a slider is moved, not pressed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        dialog->commands.clear();
        auto* box = dynamic_cast<GuiCheckBox*>(dialog->find("box"));
        box->checked = 0;
        dialog->setKeyFocus(dialog->find(c.focus));
        dialog->keyDown(c.code, 1);
        // Held down, the key repeats: still the one press.
        dialog->keyDown(c.code, 1 | kKeyWasDown);
        dialog->keyDown(c.code, 1 | kKeyWasDown);
        // Only for Enter on a button is the log checked mid-press, to show the command waits for
        // the release.
        if (c.code == VK_RETURN && c.commands.size() == 1) {
            EXPECT_TRUE(dialog->commands.empty()) << "a button sends its command when let go";
        }
        dialog->keyUp(c.code, 1 | kKeyWasDown | kKeyGoingUp);
        EXPECT_EQ(dialog->commands, c.commands);
        EXPECT_EQ(box->checked, c.checked);
        EXPECT_EQ(dialog->find(c.focus)->pressed, 0);
    }
}

TEST_F(KeyFocus, EnterLetsGoOnlyOfWhatItPressed) {
    // The mouse holds "left" down; Enter coming up from another screen must not release it.
    press(dialog.get(), 150, 120);
    ASSERT_EQ(dialog->find("left")->pressed, 1);
    // This release has no matching press that the dialog saw, so "left" stays pressed and no
    // command is sent.
    dialog->keyUp(VK_RETURN, 1 | kKeyWasDown | kKeyGoingUp);
    EXPECT_EQ(dialog->find("left")->pressed, 1);
    EXPECT_TRUE(dialog->commands.empty());
    // The focus leaving ends a press the keyboard began, as the pointer leaving does.
    dialog->setKeyFocus(dialog->find("ok"));
    dialog->keyDown(VK_RETURN, 1);
    // Up moves the focus off "ok" while Enter is held, which ends that press. The later release
    // therefore sends nothing.
    key(VK_UP);
    dialog->keyUp(VK_RETURN, 1 | kKeyWasDown | kKeyGoingUp);
    EXPECT_TRUE(dialog->commands.empty());
    EXPECT_EQ(dialog->find("ok")->pressed, 0);
}

// From 0.43, one Right lands on 0.5, a multiple of 1/20. Ten more steps would reach 1.0, so twelve
// end there, clamped. Twenty-five Lefts likewise clamp at 0. The total of 1 + 12 + 25 = 38
// commands shows that every press reports, even at an end.
TEST_F(KeyFocus, LeftAndRightStepASliderOnItsGrid) {
    auto* slider = dynamic_cast<GuiProgress*>(dialog->find("slider"));
    dialog->setKeyFocus(slider);
    slider->setValue(0.43f);
    key(VK_RIGHT);
    EXPECT_FLOAT_EQ(slider->value, 0.5f) << "onto the grid of twentieths, one step up";
    for (int i = 0; i < 12; ++i) key(VK_RIGHT);
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    for (int i = 0; i < 25; ++i) key(VK_LEFT);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    EXPECT_EQ(dialog->commands.size(), 38u) << "each step tells the screen, as a drag does";
    EXPECT_EQ(focused(), "slider");
}

// An entry field keeps Left and Right for its caret. Two Lefts from the end of "abc" move the
// cursor from 3 to 1 and leave the focus where it is. Down still moves the focus on to "ok".
TEST_F(KeyFocus, AnEntryFieldKeepsItsCaretKeys) {
    std::unique_ptr<RecordingDialog> d(loadDialog("data\\menu\\entry.ini",
                                                  "[main]\n0=field\n1=ok\n"
                                                  "[field]\ntype=edit\nx=10\ny=10\nxs=100\nys=20\n"
                                                  "[ok]\ntype=button\nx=10\ny=100\nxs=100\nys=40\n"));
    auto* field = dynamic_cast<GuiEdit*>(d->find("field"));
    field->setText("abc");
    d->setKeyFocus(field);
    d->keyDown(VK_LEFT, 1);
    d->keyDown(VK_LEFT, 1);
    EXPECT_EQ(field->cursor, 1);
    EXPECT_EQ(d->focus, field);
    d->keyDown(VK_DOWN, 1);
    EXPECT_STREQ(d->focus->name, "ok");
}

TEST_F(KeyFocus, TheFrameShowsTheKeyboardsFocusUntilThePointerMovesIt) {
    Sprite* target = createSprite(800, 600, "");
    GuiElement* ok = dialog->find("ok");
    // Clears the target to a known colour, draws the dialog, and reads three pixels on the
    // widget's middle row just left of it.
    auto frameAt = [&](GuiElement* w) {
        target->fillRect(0, 0, 800, 600, 0xFF000000);
        dialog->draw(0, 0, target);
        // Gold a few pixels left of the widget, dark lines either side of it.
        const int y = w->y + w->ys / 2;
        return pixelAt(target, w->x - 4, y) == colorToPixel(0xFFC830) &&
               pixelAt(target, w->x - 6, y) == colorToPixel(0x101010) &&
               pixelAt(target, w->x - 2, y) == colorToPixel(0x101010);
    };
    EXPECT_FALSE(frameAt(ok));
    dialog->setKeyFocus(ok);
    EXPECT_TRUE(frameAt(ok));
    // (250,420) lies inside "ok", so the pointer landing there does not take the focus over from
    // the keyboard.
    moveTo(dialog.get(), 250, 420); // onto the same widget: still the keyboard's
    EXPECT_TRUE(frameAt(ok));
    // Moving onto "left" hands the focus to the pointer, which removes the frame.
    moveTo(dialog.get(), 150, 120);
    EXPECT_FALSE(frameAt(ok));
    EXPECT_FALSE(frameAt(dialog->find("left"))) << "the pointer's focus shows only its hover look";
    EXPECT_FALSE(dialog->keyboardFocus());
    releaseSprite(target);
}

// toGuiMessage folds Shift into lParam as kKeyShiftHeld next to the 1. Pad events give no GUI
// message: the call returns false for each of the three pad types.
TEST(KeyMessages, ShiftTravelsInTheKeyMessageAndPadInputNever) {
    platform::Event tab;
    tab.type = platform::Event::Type::KeyDown;
    tab.key = VK_TAB;
    tab.shift = true;
    GuiMessage m;
    ASSERT_TRUE(toGuiMessage(tab, m));
    EXPECT_EQ(m.lParam, 1 | kKeyShiftHeld);
    for (auto type :
         {platform::Event::Type::PadDown, platform::Event::Type::PadUp, platform::Event::Type::PadStick}) {
        platform::Event pad;
        pad.type = type;
        EXPECT_FALSE(toGuiMessage(pad, m)) << "the window hands out keys for it";
    }
}

} // namespace

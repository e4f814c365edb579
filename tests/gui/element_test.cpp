// The element tree, hit testing, number formatting, layout loading and the focus rules.
#include <cstring>
#include <memory>

#include "core/log.h"
#include "gui_fixture.h"

namespace {

// Each case formats one number into a new element's text. Commas go only between the lowest three
// digit groups, so 2147483647 keeps "2147" whole. Negative values get no separator at all, down to
// the smallest int32_t.
TEST(NumberFormat, ThousandsSeparators) {
    const struct {
        int32_t n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1005, "1,005"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {999999999, "999,999,999"},
        {2147483647, "2147,483,647"}, // millions are not split further
        {-5000, "-5000"},
        {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& c : cases) {
        // A new element for each case keeps one case's text from being left over for the next
        // comparison.
        GuiElement element;
        element.setNumber(c.n);
        // Streaming c.n into the failure message makes a mismatch name the number that produced
        // it.
        EXPECT_STREQ(element.text, c.text) << c.n;
    }
}

// addChild puts each new child at the head, so firstChild is the newest and lastChild the oldest.
// After every removal the list is walked both ways to check that next, prev and both ends still
// agree.
TEST(ElementTree, NewestChildFirstAndUnlinkKeepsBothDirections) {
    GuiElement root;
    GuiElement* made[4];
    for (int i = 0; i < 4; ++i) {
        made[i] = root.addChild(new GuiElement());
        // The names w0 to w3 make the concatenated walks below read directly as the list order.
        std::snprintf(made[i]->name, sizeof made[i]->name, "w%d", i);
    }
    EXPECT_EQ(root.firstChild, made[3]);
    EXPECT_EQ(root.lastChild, made[0]);

    // Returns "forward|backward". In a consistent list the second half is the first half reversed.
    auto order = [&root] {
        std::string forward, backward;
        for (GuiElement* e = root.firstChild; e; e = e->next) forward += e->name;
        for (GuiElement* e = root.lastChild; e; e = e->prev) backward += e->name;
        return forward + "|" + backward;
    };
    EXPECT_EQ(order(), "w3w2w1w0|w0w1w2w3");
    // Middle, newest and oldest: each end of the list must be repaired.
    root.deleteChild(made[1]);
    EXPECT_EQ(order(), "w3w2w0|w0w2w3");
    // made[3] is the newest, so deleting it must move firstChild on to w2.
    root.deleteChild(made[3]);
    EXPECT_EQ(order(), "w2w0|w0w2");
    // removeChild, unlike deleteChild, hands the element back unlinked with both neighbour
    // pointers cleared; the test then deletes it itself.
    GuiElement* removed = root.removeChild(made[0]);
    EXPECT_EQ(order(), "w2|w2");
    EXPECT_EQ(removed->next, nullptr);
    EXPECT_EQ(removed->prev, nullptr);
    delete removed;

    // An element of another parent is left where it is.
    GuiElement other;
    GuiElement* foreign = other.addChild(new GuiElement());
    // root is not foreign's parent, so the call must leave other's list as it was.
    root.deleteChild(foreign);
    EXPECT_EQ(other.firstChild, foreign);
    // Removing the only remaining child must reset both ends to null.
    root.deleteChild(made[2]);
    EXPECT_EQ(root.firstChild, nullptr);
    EXPECT_EQ(root.lastChild, nullptr);
}

// The two names differ only in case. find ignores case and returns the newer one, the one nearer
// firstChild. An unknown name and a null name both give nullptr.
TEST(ElementTree, FindIgnoresCaseAndTakesTheNewest) {
    GuiElement root;
    GuiElement* older = root.addChild(new GuiElement());
    GuiElement* newer = root.addChild(new GuiElement());
    std::strcpy(older->name, "OK");
    std::strcpy(newer->name, "ok");
    EXPECT_EQ(root.find("Ok"), newer);
    EXPECT_EQ(root.find("cancel"), nullptr);
    EXPECT_EQ(root.find(nullptr), nullptr);
}

// e spans x 10 to 40 and y 20 to 60. contains is 1 only strictly inside, so a point on any edge,
// such as (10,30) or (40,30), counts as outside.
TEST(ElementTree, ContainsExcludesEveryEdge) {
    GuiElement e;
    e.x = 10, e.y = 20, e.xs = 30, e.ys = 40;
    const struct {
        int px, py, inside;
    } cases[] = {
        {11, 21, 1}, {39, 59, 1}, {10, 30, 0}, {20, 20, 0}, {40, 30, 0}, {20, 60, 0}, {9, 30, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(e.contains(c.px, c.py), c.inside) << c.px << "," << c.py;
}

TEST(ElementText, LongTextsAreCut) {
    GuiElement e;
    const std::string long_(400, 'a');
    // Of the 400 characters given, setText keeps only the first 255.
    e.setText(long_.c_str());
    EXPECT_EQ(std::strlen(e.text), 255u);
}

using LayoutTest = GuiTest;

// The [main] entries are read from 0 upward until one is missing, so "5=cancel" after the gap at 4
// is never read. "ghost" names no section and "odd" has the type slider, which the loader does not
// make. That leaves only bg and OK. The entry "OK" finds [ok] and "Button" makes a button, so case
// does not matter in either lookup.
TEST_F(LayoutTest, EntriesStopAtTheFirstGapAndUnknownTypesAreSkipped) {
    std::unique_ptr<RecordingDialog> d(loadDialog("data\\menu\\gaps.ini",
                                                  "[main]\n0=bg\n1=ghost\n2=odd\n3=OK\n5=cancel\n"
                                                  "[bg]\ntype=static\n"
                                                  "[odd]\ntype=slider\n"
                                                  "[ok]\ntype=Button\n"
                                                  "[cancel]\ntype=button\n"));
    std::string names;
    // Walking from lastChild starts at the oldest child, which gives file order because each new
    // child goes to the head.
    for (GuiElement* e = d->lastChild; e; e = e->prev) names += std::string(e->name) + " ";
    // File order from the oldest child; "ghost" has no section and "odd" no known type.
    EXPECT_EQ(names, "bg OK ");
    // The dynamic_casts check that each type string made the matching widget class.
    EXPECT_NE(dynamic_cast<GuiButton*>(d->find("ok")), nullptr);
    EXPECT_NE(dynamic_cast<GuiStatic*>(d->find("bg")), nullptr);
    EXPECT_EQ(dynamic_cast<GuiButton*>(d->find("bg")), nullptr);
}

// The dialog's x=100 and y=50 are added to each widget's place. For a, x 20 becomes 120, and y
// "12abc" is read as 12, giving 62. For b, x "abc" reads as 0, so b sits at 100. The prompt
// section becomes a separate element at its own file coordinates (500,40), with no parent.
TEST_F(LayoutTest, PositionsAreRelativeToTheDialogExceptPrompts) {
    std::unique_ptr<RecordingDialog> d(
        loadDialog("data\\menu\\place.ini",
                   "[main]\nx=100\ny=50\nxs=300\nys=200\n0=a\n1=b\n2=c\n"
                   "[a]\ntype=static\nx=20\ny=12abc\nxs=5\nys=6\nxalign=-1\nyalign=1\nname=Hello\nphase=500\n"
                   "[b]\ntype=button\nx=abc\ny=7\nxs=10\nys=10\nprompt=label\nbnotstatic=1\n"
                   "[c]\ntype=edit\nx=1\ny=2\nxs=90\nys=20\nname=Bob\n"
                   "[label]\ntype=button\nx=500\ny=40\nxs=8\nys=8\nname=Go\n"));
    EXPECT_EQ(d->x, 100);
    EXPECT_EQ(d->xs, 300);
    GuiElement* a = d->find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 120);
    EXPECT_EQ(a->y, 62);
    EXPECT_EQ(a->xalign, -1);
    EXPECT_EQ(a->yalign, 1);
    EXPECT_STREQ(a->text, "Hello");
    EXPECT_EQ(a->phase, 500);
    auto* b = dynamic_cast<GuiButton*>(d->find("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 100);
    EXPECT_EQ(b->bnotstatic, 1);
    ASSERT_NE(b->prompt, nullptr);
    EXPECT_EQ(b->prompt->x, 500);
    EXPECT_EQ(b->prompt->y, 40);
    EXPECT_STREQ(b->prompt->text, "Go");
    EXPECT_EQ(b->prompt->parent, nullptr);
    EXPECT_EQ(d->find("label"), nullptr); // a prompt is not one of the dialog's widgets
    // setPromptText changes the prompt element's text, not the button's.
    b->setPromptText("Again");
    EXPECT_STREQ(b->prompt->text, "Again");
    auto* c = dynamic_cast<GuiEdit*>(d->find("c"));
    ASSERT_NE(c, nullptr);
    // c's x of 1 plus the dialog's 100.
    EXPECT_EQ(c->x, 101);
    EXPECT_STREQ(c->text, "Bob");
}

TEST_F(LayoutTest, HugeNumbersOfADamagedLayoutAreKeptInRange) {
    logClose(); // this test's log goes to this test's folder
    // Sums of these (a widget's place plus its screen's, a centre) would overflow.
    std::unique_ptr<RecordingDialog> d(loadDialog(
        "data\\menu\\huge.ini", "[main]\nx=2147483647\ny=-2147483648\nxs=99999999999\nys=-5\n0=a\n"
                                "[a]\ntype=static\nx=2147483647\ny=-2147483647\nxs=2147483647\nys=40000\n"
                                "name=Hi\nphase=-2147483648\n"));
    // The dialog's x and y are clamped to plus or minus 32767, and xs 99999999999 to 32767; a
    // small negative ys of -5 passes through. A widget's x is its own clamped 32767 plus the
    // dialog's 32767, giving 65534. Its y is -32767 plus -32767, giving -65534. ys 40000 clamps to
    // 32767 and phase -2147483648 to -32767.
    EXPECT_EQ(d->x, 32767);
    EXPECT_EQ(d->y, -32767);
    EXPECT_EQ(d->xs, 32767);
    EXPECT_EQ(d->ys, -5);
    GuiElement* a = d->find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 65534);
    EXPECT_EQ(a->y, -65534);
    EXPECT_EQ(a->xs, 32767);
    EXPECT_EQ(a->ys, 32767);
    EXPECT_EQ(a->phase, -32767);
    // Drawing and stepping the widget with its text at such a place stays defined.
    for (int step = 0; step < 3; ++step) d->update(20);
    d->draw(0, 0, BackBuffer);
    logClose();
    EXPECT_TRUE(std::filesystem::exists(home_ + "/gerr.log")) << "the damaged numbers are logged";
}

// btabstop defaults by type: 0 for statics and 1 for buttons. An explicit value overrides the
// default. An empty value counts as not given, so "bempty" keeps the button default of 1.
TEST_F(LayoutTest, TabStopDefaultsAndExplicitValues) {
    std::unique_ptr<RecordingDialog> d(
        loadDialog("data\\menu\\tabs.ini",
                   "[main]\n0=s\n1=s1\n2=b\n3=b0\n4=bempty\n"
                   "[s]\ntype=static\n[s1]\ntype=static\nbtabstop=1\n"
                   "[b]\ntype=button\n[b0]\ntype=button\nbtabstop=0\n[bempty]\ntype=button\nbtabstop=\n"));
    const struct {
        const char* name;
        int tabStop;
    } cases[] = {{"s", 0}, {"s1", 1}, {"b", 1}, {"b0", 0}, {"bempty", 1}};
    for (const auto& c : cases) EXPECT_EQ(d->find(c.name)->tabStop, c.tabStop) << c.name;
}

// load takes the file's base name, "options", only for a dialog whose name was not set beforehand.
TEST_F(LayoutTest, NameFromTheFileOnlyWhenNoneWasGiven) {
    writeFile("data\\menu\\options.ini", "[main]\n0=ok\n[ok]\ntype=button\n");
    Dialog unnamed;
    unnamed.load("data\\menu\\options.ini", "");
    EXPECT_STREQ(unnamed.name, "options");
    Dialog named;
    std::strcpy(named.name, "resumemenu");
    named.load("data\\menu\\options.ini", "");
    EXPECT_STREQ(named.name, "resumemenu");

    // A missing file leaves an empty dialog at the origin, its name untouched.
    Dialog missing;
    std::strcpy(missing.name, "nothing");
    missing.load("data\\menu\\nothing.ini", "");
    EXPECT_STREQ(missing.name, "nothing");
    EXPECT_EQ(missing.firstChild, nullptr);
    EXPECT_EQ(missing.xs, 0);
    // A dialog left empty this way yields no static layer.
    EXPECT_EQ(missing.renderStatic(1), nullptr);
}

// b names itself as its prompt. The prompt is loaded one level deep only, so it has no prompt of
// its own and the load ends.
TEST_F(LayoutTest, PromptNamingItselfLoadsOnce) {
    std::unique_ptr<RecordingDialog> d(
        loadDialog("data\\menu\\loop.ini", "[main]\n0=b\n[b]\ntype=button\nprompt=b\nxs=4\nys=4\n"));
    auto* b = dynamic_cast<GuiButton*>(d->find("b"));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->prompt, nullptr);
    EXPECT_EQ(b->prompt->prompt, nullptr);
}

// Two overlapping buttons, a static over both, a disabled button and a hidden one.
const char* const kOverlap = "[main]\n0=under\n1=over\n2=label\n3=off\n4=gone\n"
                             "[under]\ntype=button\nx=100\ny=100\nxs=100\nys=50\n"
                             "[over]\ntype=button\nx=150\ny=100\nxs=100\nys=50\n"
                             "[label]\ntype=static\nx=100\ny=100\nxs=200\nys=50\n"
                             "[off]\ntype=button\nx=400\ny=100\nxs=50\nys=50\n"
                             "[gone]\ntype=button\nx=500\ny=100\nxs=50\nys=50\n";

// Both buttons contain (175,120), and over wins as the newer child. (150,120) lies on over's left
// edge, which contains excludes, so under gets it. (100,120) is on under's own edge, so nothing
// does. The static label covers every point but never takes focus, and the disabled and hidden
// buttons give none.
TEST_F(LayoutTest, FocusGoesToTheTopmostWidgetThatCanTakeIt) {
    std::unique_ptr<RecordingDialog> d(loadDialog("data\\menu\\overlap.ini", kOverlap));
    d->find("off")->enabled = 0;
    d->find("gone")->visible = 0;
    const struct {
        int x, y;
        const char* focus; // null: none
    } cases[] = {
        {120, 120, "under"}, {175, 120, "over"},  {220, 120, "over"}, {150, 120, "under"},
        {425, 120, nullptr}, {525, 120, nullptr}, {10, 10, nullptr},  {100, 120, nullptr},
    };
    for (const auto& c : cases) {
        moveTo(d.get(), c.x, c.y);
        if (c.focus) {
            ASSERT_NE(d->focus, nullptr) << c.x;
            EXPECT_STREQ(d->focus->name, c.focus) << c.x;
            EXPECT_EQ(d->focus->hover, 1);
        } else {
            EXPECT_EQ(d->focus, nullptr) << c.x;
        }
        // The hover sum checks that moving the pointer clears the previous widget's hover, leaving
        // at most one set.
        int hovering = 0;
        for (GuiElement* e = d->firstChild; e; e = e->next) hovering += e->hover;
        EXPECT_EQ(hovering, c.focus ? 1 : 0) << "one hover state at most, at " << c.x;
    }
}

TEST_F(LayoutTest, KeysReachOnlyTheWidgetUnderThePointer) {
    std::unique_ptr<RecordingDialog> d(loadDialog(
        "data\\menu\\keys.ini", "[main]\n0=field\n[field]\ntype=edit\nx=10\ny=10\nxs=100\nys=20\n"));
    auto* field = dynamic_cast<GuiEdit*>(d->find("field"));
    // With no widget under the pointer, the character reaches no field.
    d->onChar('a', 0);
    EXPECT_STREQ(field->text, "");
    moveTo(d.get(), 50, 20);
    EXPECT_EQ(d->onChar('a', 0), 0); // a dialog reports nothing, even when the widget used it
    EXPECT_STREQ(field->text, "a");
    // Backspace arriving as keyDown removes the typed character.
    d->keyDown(VK_BACK, 0);
    EXPECT_STREQ(field->text, "");
}

TEST_F(LayoutTest, HoverChangesRefreshTheStaticLayer) {
    writePicture("data\\pics\\plain.tga", 100, 50, 0x2040C0);
    writePicture("data\\pics\\lit.tga", 100, 50, 0xE0E020);
    std::unique_ptr<RecordingDialog> d(
        loadDialog("data\\menu\\layer.ini",
                   "[main]\nxs=400\nys=300\n0=b\n1=moving\n"
                   "[b]\ntype=button\nx=10\ny=10\npath=data\\pics\\plain.tga\npath_a=data\\pics\\lit.tga\n"
                   "[moving]\ntype=button\nx=200\ny=10\nbnotstatic=1\npath=data\\pics\\plain.tga\n"));
    // The layer is redrawn on every hover change, just before the state changes.
    moveTo(d.get(), 50, 30);
    Sprite* layer = d->cache;
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->width, 400);
    // The layer was rendered just before b's hover took effect, so it still holds b's plain
    // picture.
    EXPECT_EQ(pixelAt(layer, 50, 30), colorToPixel(0x2040C0));
    EXPECT_EQ(pixelAt(layer, 250, 30), 0) << "dynamic widgets stay out of the static layer";
    moveTo(d.get(), 5, 5);
    // Leaving b renders the layer while b is still hovered, so the lit picture is now in it, one
    // state behind.
    EXPECT_EQ(pixelAt(layer, 50, 30), colorToPixel(0xE0E020));
    // renderStatic(0) redraws with the current state, now unhovered, into the same sprite.
    EXPECT_EQ(d->renderStatic(0), layer);
    EXPECT_EQ(pixelAt(layer, 50, 30), colorToPixel(0x2040C0));
    // With 1, the bnotstatic widgets are drawn into the layer as well.
    EXPECT_EQ(d->renderStatic(1), layer);
    EXPECT_EQ(pixelAt(layer, 250, 30), colorToPixel(0x2040C0));

    Sprite* frame = createSprite(400, 300, "");
    // drawDynamic draws only the bnotstatic widgets, leaving b's area untouched.
    d->drawDynamic(0, 0, frame);
    EXPECT_EQ(pixelAt(frame, 50, 30), 0);
    EXPECT_EQ(pixelAt(frame, 250, 30), colorToPixel(0x2040C0));
}

// Quitter runs the base update and then asks to quit. The dialog updates children newest first and
// returns at the first Quit, so the oldest is never stepped and the dialog's own clock stays 0.
// onActivate then sets the children's clocks back to 0.
TEST_F(LayoutTest, ActivationRestartsClocksAndUpdateStopsAtTheFirstRequest) {
    struct Quitter : GuiElement {
        ScreenResult update(int dt) override {
            GuiElement::update(dt);
            return ScreenResult::Quit;
        }
    };
    Dialog d;
    GuiElement* oldest = d.addChild(new GuiElement());
    d.addChild(new Quitter());
    GuiElement* newest = d.addChild(new GuiElement());
    EXPECT_EQ(d.update(20), ScreenResult::Quit);
    EXPECT_EQ(newest->time, 20);
    EXPECT_EQ(oldest->time, 0) << "children after the first Quit are skipped";
    EXPECT_EQ(d.time, 0);
    d.onActivate();
    EXPECT_EQ(newest->time, 0);
}

} // namespace

// The widgets: pictures and animation, delayed appearance, clicks, check boxes, sliders and
// the entry field.
#include <cmath>
#include <cstring>
#include <memory>

#include "fx/particles.h"
#include "gui_fixture.h"

namespace {

using WidgetTest = GuiTest;

// The 64 x 256 strip with length=4 is cut into four frames of 64 rows. With period=400 each frame
// lasts 100 ms, so 250 ms falls in frame 2. Without a size, the widget takes the frame's 64 x 64.
// xs=128 alone keeps ys at 64 and sets stretch, while a size equal to the frame leaves stretch at
// 0.
TEST_F(WidgetTest, StaticStripFramesAndStretch) {
    writePicture("data\\pics\\strip.tga", 64, 256, 0x30A050);
    const struct {
        const char* extra;
        int xs, ys, stretch;
    } cases[] = {
        {"", 64, 64, 0},
        {"xs=128\n", 128, 64, 1},
        {"xs=64\nys=64\n", 64, 64, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<RecordingDialog> d(loadDialog(
            "data\\menu\\strip.ini",
            std::string("[main]\n0=s\n[s]\ntype=static\npath=data\\pics\\strip.tga\nlength=4\nperiod=400\n") +
                c.extra));
        auto* s = dynamic_cast<GuiStatic*>(d->find("s"));
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->image, nullptr);
        // The shared picture is cut once, however many layouts name it.
        EXPECT_EQ(s->image->frames, 4);
        EXPECT_EQ(s->image->height, 64);
        EXPECT_EQ(s->image->frameAt(250), 2);
        EXPECT_EQ(s->xs, c.xs) << c.extra;
        EXPECT_EQ(s->ys, c.ys) << c.extra;
        EXPECT_EQ(s->stretch, c.stretch) << c.extra;
    }
}

// Without a period, length is ignored: the picture stays one frame and the widget takes its full
// 32 rows.
TEST_F(WidgetTest, StaticStripWithoutPeriodStaysOnePicture) {
    writePicture("data\\pics\\tall.tga", 8, 32, 0x30A050);
    std::unique_ptr<RecordingDialog> d(loadDialog(
        "data\\menu\\tall.ini", "[main]\n0=s\n[s]\ntype=static\npath=data\\pics\\tall.tga\nlength=4\n"));
    EXPECT_EQ(d->find("s")->image->frames, 1);
    EXPECT_EQ(d->find("s")->ys, 32);
}

// Counts the effects by walking the system's list from head.
int effectCount(const ParticleSystem& effects) {
    int n = 0;
    for (EffectObject* o = effects.head; o; o = o->next) ++n;
    return n;
}

// The dialog at x 100 puts the widget's left edge at x 105. The 10 x 10 dot spans y 40..49, so its
// middle row is 45.
TEST_F(WidgetTest, DelayedStaticSparklesOnceThenShows) {
    writePicture("data\\pics\\dot.tga", 10, 10, 0xF0F0F0);
    std::unique_ptr<RecordingDialog> d(
        loadDialog("data\\menu\\phase.ini",
                   "[main]\nx=100\n0=s\n[s]\ntype=static\nx=5\ny=40\nphase=500\npath=data\\pics\\dot.tga\n"));
    ParticleSystem effects;
    setCurrentParticleSystem(&effects);
    Sprite* frame = createSprite(800, 600, "");
    d->onActivate();
    int firstDrawnAt = -1;
    std::vector<int> burstSteps;
    // Steps are 20 ms apart from 20 to 600. With phase=500, the single burst comes one step early,
    // at 480, and the dot is first drawn at 500.
    for (int t = 20; t <= 600; t += 20) {
        const int before = effectCount(effects);
        d->update(20);
        if (effectCount(effects) > before) {
            burstSteps.push_back(t);
            // The ring starts around the middle of the widget's left edge.
            for (EffectObject* o = effects.head; o; o = o->next) {
                EXPECT_NEAR(o->x, 105, 16);
                EXPECT_NEAR(o->y, 45, 16);
            }
        }
        frame->fillRect(0, 0, 800, 600, 0);
        d->draw(0, 0, frame);
        // (110, 45) lies inside the dot, which covers x 105..114.
        if (firstDrawnAt < 0 && pixelAt(frame, 110, 45) != 0) firstDrawnAt = t;
    }
    setCurrentParticleSystem(nullptr);
    EXPECT_EQ(burstSteps, std::vector<int>{480});
    EXPECT_EQ(firstDrawnAt, 500);

    // Shown again, it hides again.
    d->onActivate();
    frame->fillRect(0, 0, 800, 600, 0);
    d->draw(0, 0, frame);
    EXPECT_EQ(pixelAt(frame, 110, 45), 0);
}

// Three pictures told apart by colour, and a layout with one button of each kind of image set.
class ButtonTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        writePicture("data\\pics\\n.tga", 40, 20, kNormal);
        writePicture("data\\pics\\a.tga", 40, 20, kActive);
        writePicture("data\\pics\\p.tga", 40, 20, kPressed);
        writePicture("data\\pics\\d.tga", 40, 20, kDisabled);
        d.reset(
            loadDialog("data\\menu\\buttons.ini",
                       "[main]\n0=only\n1=two\n2=all\n3=box\n"
                       "[only]\ntype=button\nx=10\ny=10\npath=data\\pics\\n.tga\n"
                       "[two]\ntype=button\nx=10\ny=50\npath=data\\pics\\n.tga\npath_p=data\\pics\\p.tga\n"
                       "[all]\ntype=button\nx=10\ny=90\npath=data\\pics\\n.tga\npath_a=data\\pics\\a.tga\n"
                       "path_p=data\\pics\\p.tga\npath_d=data\\pics\\d.tga\n"
                       "[box]\ntype=checkbox\nx=10\ny=130\npath=data\\pics\\n.tga\npath_a=data\\pics\\a.tga\n"
                       "path_p=data\\pics\\p.tga\npath_d=data\\pics\\d.tga\nvalue=1\n"));
        frame = createSprite(800, 600, "");
    }
    // The colour drawn at the middle of the widget, or 0 for nothing.
    uint16_t shown(const char* widget) {
        frame->fillRect(0, 0, 800, 600, 0);
        GuiElement* w = d->find(widget);
        w->draw(0, 0, frame);
        return pixelAt(frame, w->x + 20, w->y + 10);
    }
    static constexpr uint32_t kNormal = 0x2040C0, kActive = 0xE0E020, kPressed = 0xC02020,
                              kDisabled = 0x808080;
    std::unique_ptr<RecordingDialog> d;
    Sprite* frame = nullptr;
};

// A hovered button with no active picture shows its normal one. A pressed picture shows only while
// the pointer is also over the button, so "two" pressed without hover shows normal. The button's
// size comes from its 40 x 20 picture.
TEST_F(ButtonTest, StateImagesFallBackInOrder) {
    const struct {
        const char* widget;
        int hover, pressed;
        uint32_t colour;
    } cases[] = {
        {"only", 0, 0, kNormal}, {"only", 1, 0, kNormal}, {"only", 1, 1, kNormal},
        {"two", 1, 0, kNormal},  {"two", 1, 1, kPressed}, {"two", 0, 1, kNormal},
        {"all", 0, 0, kNormal},  {"all", 1, 0, kActive},  {"all", 1, 1, kPressed},
    };
    for (const auto& c : cases) {
        GuiElement* w = d->find(c.widget);
        w->hover = static_cast<int16_t>(c.hover);
        w->pressed = static_cast<int16_t>(c.pressed);
        EXPECT_EQ(shown(c.widget), colorToPixel(c.colour)) << c.widget << " " << c.hover << c.pressed;
    }
    EXPECT_EQ(d->find("only")->xs, 40);
    EXPECT_EQ(d->find("only")->ys, 20);
}

// A disabled button draws nothing. A disabled check box draws its disabled picture and refuses a
// left press: the press answers 0 and leaves checked unchanged. A checked box shows its pressed
// picture.
TEST_F(ButtonTest, DisabledButtonVanishesDisabledCheckBoxShowsItsImage) {
    d->find("all")->enabled = 0;
    EXPECT_EQ(shown("all"), 0);
    auto* box = dynamic_cast<GuiCheckBox*>(d->find("box"));
    EXPECT_EQ(shown("box"), colorToPixel(kPressed)) << "checked from the layout's value";
    box->checked = 0;
    EXPECT_EQ(shown("box"), colorToPixel(kNormal));
    box->hover = 1;
    EXPECT_EQ(shown("box"), colorToPixel(kActive));
    box->enabled = 0;
    EXPECT_EQ(shown("box"), colorToPixel(kDisabled));
    EXPECT_EQ(box->keyDown(VK_LBUTTON, 0), 0);
    EXPECT_EQ(box->checked, 0);
}

// One step of a click script on the button "all" (x 10..50, y 90..110) and the box.
enum Step { OnIt, OffIt, OnOther, Down, Up, RightDown, RightUp };

TEST_F(ButtonTest, ClickSequences) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool disabled;
        int commands;
    } cases[] = {
        {"click", {OnIt, Down, Up}, false, 1},
        {"double click", {OnIt, Down, Up, Down, Up}, false, 2},
        {"press, leave, release", {OnIt, Down, OffIt, Up}, false, 0},
        {"press, leave, return, release", {OnIt, Down, OffIt, OnIt, Up}, false, 0},
        {"release without a press", {OnIt, Up}, false, 0},
        {"press from outside", {OffIt, Down, OnIt, Up}, false, 0},
        {"press, slide onto another button, release", {OnIt, Down, OnOther, Up}, false, 0},
        {"press another, slide onto it, release", {OnOther, Down, OnIt, Up}, false, 0},
        {"right button", {OnIt, RightDown, RightUp}, false, 0},
        {"disabled", {OnIt, Down, Up}, true, 0},
    };
    for (const auto& c : cases) {
        d->commands.clear();
        // Starting each case on empty space at (700, 500) clears any hover left by the previous
        // case.
        moveTo(d.get(), 700, 500);
        d->find("all")->enabled = c.disabled ? 0 : 1;
        int px = 700, py = 500;
        // "all" covers x 10..49 and y 90..109. OnOther aims at (30, 60), inside "two" at y 50..69.
        for (Step s : c.steps) {
            switch (s) {
            case OnIt:
                px = 30, py = 100;
                moveTo(d.get(), px, py);
                break;
            case OffIt:
                px = 300, py = 300;
                moveTo(d.get(), px, py);
                break;
            case OnOther:
                px = 30, py = 60;
                moveTo(d.get(), px, py);
                break;
            case Down: press(d.get(), px, py); break;
            case Up: release(d.get(), px, py); break;
            case RightDown: d->keyDown(VK_RBUTTON, packPoint(px, py)); break;
            case RightUp: d->keyUp(VK_RBUTTON, packPoint(px, py)); break;
            }
        }
        // A command needs both the press and the release on the same enabled button with the left
        // button. Leaving and returning before the release still cancels it. Every case ends with
        // nothing left pressed.
        EXPECT_EQ(d->commands.size(), static_cast<size_t>(c.commands)) << c.what;
        EXPECT_EQ(d->find("all")->pressed, 0) << c.what;
        EXPECT_EQ(d->find("two")->pressed, 0) << c.what;
    }
}

// A check box toggles and reports on the press, not on the release. The release only clears
// pressed.
TEST_F(ButtonTest, CheckBoxTogglesAndReportsOnThePress) {
    auto* box = dynamic_cast<GuiCheckBox*>(d->find("box"));
    const int start = box->checked;
    press(d.get(), 30, 140);
    EXPECT_EQ(box->checked, !start);
    EXPECT_EQ(d->commands, std::vector<std::string>{"box"});
    release(d.get(), 30, 140);
    EXPECT_EQ(d->commands.size(), 1u);
    EXPECT_EQ(box->pressed, 0);
    press(d.get(), 30, 140);
    EXPECT_EQ(box->checked, start);
    box->checked = 7; // anything nonzero counts as checked
    // onPress treats any nonzero value as checked, so 7 becomes 0.
    box->onPress();
    EXPECT_EQ(box->checked, 0);
}

// With characters 9 wide and 23 high, "Play" measures 4 x 9 = 36 by 23. An explicit xs wins, while
// the height still comes from the font.
TEST_F(WidgetTest, ButtonWithoutPicturesTakesItsCaptionSize) {
    codeFont(MENU_FONT, 9, 23);
    std::unique_ptr<RecordingDialog> d(loadDialog(
        "data\\menu\\caption.ini",
        "[main]\n0=b\n1=fixed\n[b]\ntype=button\nname=Play\n[fixed]\ntype=button\nname=Play\nxs=100\n"));
    EXPECT_EQ(d->find("b")->xs, 36);
    EXPECT_EQ(d->find("b")->ys, 23);
    EXPECT_EQ(d->find("fixed")->xs, 100);
    EXPECT_EQ(d->find("fixed")->ys, 23);
}

// A picture that fails to load (here: a header over too few bytes) leaves the widget its place:
// sized by another of its pictures or by its caption, a click there still reaches the dialog.
TEST_F(WidgetTest, WidgetWhosePictureFailedStillTakesClicks) {
    codeFont(MENU_FONT, 9, 23);
    writePicture("data\\pics\\good.tga", 120, 40, 0x30A050);
    writePicture("data\\pics\\track.tga", 200, 10, 0x30A050);
    writeFile("data\\pics\\broken.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x78\0\x28\0\x18\x20", 18));
    const struct {
        const char* what;
        const char* section; // a widget "w" at (100, 200)
        int xs, ys;
    } cases[] = {
        {"normal picture broken, the others good",
         "type=button\npath=data\\pics\\broken.tga\npath_a=data\\pics\\good.tga\n", 120, 40},
        {"every picture broken, a caption",
         "type=button\nname=Play\npath=data\\pics\\broken.tga\npath_a=data\\pics\\broken.tga\n", 36, 23},
        {"check box, normal picture broken",
         "type=checkbox\npath=data\\pics\\broken.tga\npath_p=data\\pics\\good.tga\n", 120, 40},
        {"slider, left track broken",
         "type=progress\nleftpath=data\\pics\\broken.tga\nrightpath=data\\pics\\track.tga\n", 200, 10},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr(); // the broken picture's box
        std::unique_ptr<RecordingDialog> d(loadDialog(
            "data\\menu\\broken.ini", std::string("[main]\n0=w\n[w]\nx=100\ny=200\n") + c.section));
        testing::internal::GetCapturedStderr();
        // The size comes from a picture that did load (120 x 40), else from the caption (36 x 23).
        // For the slider it comes from its good track (200 x 10). A click at the middle of that
        // size then reaches the dialog.
        GuiElement* w = d->find("w");
        ASSERT_NE(w, nullptr) << c.what;
        EXPECT_EQ(w->xs, c.xs) << c.what;
        EXPECT_EQ(w->ys, c.ys) << c.what;
        press(d.get(), 100 + c.xs / 2, 200 + c.ys / 2);
        release(d.get(), 100 + c.xs / 2, 200 + c.ys / 2);
        EXPECT_FALSE(d->commands.empty()) << c.what;
    }
}

// A 200-pixel track at x 300 with a 20-pixel knob.
class SliderTest : public GuiTest {
protected:
    // The dialog at (200, 100) plus the widget at (100, 100) puts the track at x 300 and y 200.
    void SetUp() override {
        GuiTest::SetUp();
        writePicture("data\\pics\\knob.tga", 20, 30, 0xF0F0F0);
        writePicture("data\\pics\\left.tga", 200, 10, 0xC02020);
        writePicture("data\\pics\\right.tga", 200, 10, 0x2040C0);
        d.reset(loadDialog("data\\menu\\slider.ini",
                           "[main]\nx=200\ny=100\n0=vol\n"
                           "[vol]\ntype=progress\nx=100\ny=100\npath=data\\pics\\knob.tga\n"
                           "leftpath=data\\pics\\left.tga\nrightpath=data\\pics\\right.tga\n"));
        slider = dynamic_cast<GuiProgress*>(d->find("vol"));
        ASSERT_NE(slider, nullptr);
    }
    std::unique_ptr<RecordingDialog> d;
    GuiProgress* slider = nullptr;
};

// Half the 20-pixel knob is added at each end, so the widget spans 300 - 10 = 290 to 290 + 220.
// The height is the track's 10 rows.
TEST_F(SliderTest, GeometryCoversTheKnobAtBothEnds) {
    EXPECT_EQ(slider->trackX, 300);
    EXPECT_EQ(slider->trackWidth, 200);
    EXPECT_EQ(slider->x, 290);
    EXPECT_EQ(slider->xs, 220);
    EXPECT_EQ(slider->ys, 10);
    EXPECT_FLOAT_EQ(slider->value, 0.4f);
}

// The value is the press's distance along the track over its width: (350 - 300) / 200 = 0.25.
TEST_F(SliderTest, PressAndDragSetTheValue) {
    press(d.get(), 350, 205);
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    EXPECT_EQ(slider->pressed, 1);
    const struct {
        int x;
        float value;
    } drags[] = {{299, 0.0f}, {301, 0.0f}, {302, 0.01f}, {400, 0.5f}, {600, 1.0f}, {-5, 0.0f}, {499, 0.995f}};
    // 301 gives 0.005, which the slider snaps to 0, and 302 gives 0.01. Points before and after
    // the track clamp to 0 and 1, and 499 gives 199 / 200 = 0.995.
    for (const auto& c : drags) {
        moveTo(d.get(), c.x, 400); // far off the track: the drag keeps the focus
        EXPECT_FLOAT_EQ(slider->value, c.value) << c.x;
        EXPECT_EQ(d->focus, slider);
    }
    // One command for the press and one per drag movement.
    EXPECT_EQ(d->commands.size(), 1 + std::size(drags));
    release(d.get(), 499, 400);
    EXPECT_EQ(slider->pressed, 0);
    // (100, 400) lies over no widget, so once released the focus clears.
    moveTo(d.get(), 100, 400);
    EXPECT_FLOAT_EQ(slider->value, 0.995f) << "no drag after the release";
    EXPECT_EQ(d->focus, nullptr) << "after the release the pointer refocuses";
}

// Values are clamped to 0..1. Anything under 0.01, and NaN, becomes 0, and infinity becomes 1.
TEST_F(SliderTest, SetValueClamps) {
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f},  {1.5f, 1.0f}, {0.0099f, 0.0f}, {0.01f, 0.01f},
                 {-3.0f, 0.0f}, {NAN, 0.0f},  {INFINITY, 1.0f}};
    for (const auto& c : cases) {
        slider->setValue(c.in);
        EXPECT_FLOAT_EQ(slider->value, c.out) << c.in;
    }
}

TEST_F(SliderTest, DrawsFilledTrackAndCentredKnob) {
    Sprite* frame = createSprite(800, 600, "");
    slider->setValue(0.25f);
    slider->draw(0, 0, frame);
    // Track rows 200..209; the knob (20 x 30) centred on (350, 205): x 340..359, y 190..219.
    EXPECT_EQ(pixelAt(frame, 300, 205), colorToPixel(0xC02020));
    EXPECT_EQ(pixelAt(frame, 339, 205), colorToPixel(0xC02020));
    EXPECT_EQ(pixelAt(frame, 340, 191), colorToPixel(0xF0F0F0));
    EXPECT_EQ(pixelAt(frame, 359, 218), colorToPixel(0xF0F0F0));
    EXPECT_EQ(pixelAt(frame, 360, 205), colorToPixel(0x2040C0));
    EXPECT_EQ(pixelAt(frame, 499, 205), colorToPixel(0x2040C0));
    EXPECT_EQ(pixelAt(frame, 500, 205), 0);
    // A value written directly beyond the range never draws past the track.
    slider->value = 3.0f;
    frame->fillRect(0, 0, 800, 600, 0);
    slider->draw(0, 0, frame);
    // At 480 the left track still shows, and at 515, beyond the track, nothing is drawn.
    EXPECT_EQ(pixelAt(frame, 480, 205), colorToPixel(0xC02020));
    EXPECT_EQ(pixelAt(frame, 515, 205), 0);
}

// Without a tab stop the slider answers 0 to a press. While hidden it ignores movement even when
// marked pressed, and neither case sends a command.
TEST_F(SliderTest, HiddenOrUntabbedSliderIgnoresThePointer) {
    slider->tabStop = 0;
    EXPECT_EQ(slider->keyDown(VK_LBUTTON, packPoint(350, 205)), 0);
    EXPECT_FLOAT_EQ(slider->value, 0.4f);
    slider->tabStop = 1;
    slider->visible = 0;
    slider->pressed = 1;
    EXPECT_EQ(slider->mouseMove(0, packPoint(350, 205)), 0);
    EXPECT_FLOAT_EQ(slider->value, 0.4f);
    EXPECT_TRUE(d->commands.empty());
}

// An edit script: keys (negative: virtual keys) or typed characters.
struct EditCase {
    const char* what;
    const char* start;
    std::vector<int> input; // < 0: key -code; >= 0: character
    const char* text;
    int cursor;
    // What each keyDown or onChar call returned, in order.
    std::vector<int> results;
};

TEST_F(WidgetTest, EditFieldKeys) {
    const EditCase cases[] = {
        {"type at the end", "ab", {'c', 'd'}, "abcd", 4, {1, 1}},
        {"insert in the middle", "ad", {-VK_LEFT, 'b', 'c'}, "abcd", 3, {1, 1, 1}},
        {"nine characters at most", "abcdefgh", {'i', 'j'}, "abcdefghi", 9, {1, 0}},
        {"control and wide codes refused", "a", {31, 256, 255, 32}, "a\xff ", 3, {0, 0, 1, 1}},
        {"backspace at the start", "ab", {-VK_HOME, -VK_BACK}, "ab", 0, {1, 0}},
        {"backspace before the caret", "abc", {-VK_LEFT, -VK_BACK}, "ac", 1, {1, 1}},
        {"delete at the end", "ab", {-VK_DELETE}, "ab", 2, {0}},
        {"delete keeps the caret", "abc", {-VK_HOME, -VK_DELETE}, "bc", 0, {1, 1}},
        {"end then left", "abc", {-VK_HOME, -VK_END, -VK_LEFT}, "abc", 2, {1, 1, 1}},
        {"left stops at 0", "a", {-VK_LEFT, -VK_LEFT}, "a", 0, {1, 1}},
        {"right stops at the end", "a", {-VK_RIGHT}, "a", 1, {1}},
        {"other keys", "a", {-VK_RETURN, -'A'}, "a", 1, {0, 0}},
    };
    for (const auto& c : cases) {
        // Each case gets a new field. setText puts the caret at the end of the text.
        GuiEdit field;
        field.setText(c.start);
        EXPECT_EQ(field.cursor, static_cast<int>(std::strlen(c.start))) << c.what;
        std::vector<int> results;
        // A negative entry is sent as keyDown of its negation, any other as onChar.
        for (int in : c.input) results.push_back(in < 0 ? field.keyDown(-in, 0) : field.onChar(in, 0));
        EXPECT_STREQ(field.text, c.text) << c.what;
        EXPECT_EQ(field.cursor, c.cursor) << c.what;
        EXPECT_EQ(results, c.results) << c.what;
    }
}

// A caret past the end acts as the end, so 'd' is appended. A negative caret acts as 0, so Delete
// removes the first character.
TEST_F(WidgetTest, EditFieldSurvivesACaretOutsideItsText) {
    GuiEdit field;
    field.setText("abc");
    field.cursor = 50;
    EXPECT_EQ(field.onChar('d', 0), 1);
    EXPECT_STREQ(field.text, "abcd");
    field.cursor = -4;
    EXPECT_EQ(field.keyDown(VK_DELETE, 0), 1);
    EXPECT_STREQ(field.text, "bcd");
}

// With a font 7 wide and 16 high, the field is 70 wide, ten characters, and 16 high.
TEST_F(WidgetTest, EditFieldSizeAndBlinkingCaret) {
    codeFont(STATIC_FONT, 7, 16);
    std::unique_ptr<RecordingDialog> d(
        loadDialog("data\\menu\\edit.ini", "[main]\n0=e\n[e]\ntype=edit\nx=100\ny=100\n"));
    auto* field = dynamic_cast<GuiEdit*>(d->find("e"));
    EXPECT_EQ(field->xs, 70);
    EXPECT_EQ(field->ys, 16);
    field->setText("ab");
    field->hover = 1;
    Sprite* frame = createSprite(800, 600, "");
    // Caret of 3 x 16 at x 114, y 98..113 while bit 9 of the clock is set.
    const struct {
        int time;
        bool lit;
    } cases[] = {{0, false}, {511, false}, {512, true}, {1023, true}, {1024, false}, {1536, true}};
    // After "ab" the caret sits at 100 + 2 x 7 = 114, spanning x 114..116 and y 98..113. It is lit
    // while time & 512 is set: off at 0 and 511, on at 512 and 1023, off at 1024, on at 1536.
    // Pixels at 117 and at row 114 must stay dark in every case.
    for (const auto& c : cases) {
        field->time = c.time;
        frame->fillRect(0, 0, 800, 600, 0);
        field->draw(0, 0, frame);
        EXPECT_EQ(pixelAt(frame, 114, 98) != 0, c.lit) << c.time;
        EXPECT_EQ(pixelAt(frame, 116, 113) != 0, c.lit) << c.time;
        EXPECT_EQ(pixelAt(frame, 117, 105), 0) << c.time;
        EXPECT_EQ(pixelAt(frame, 114, 114), 0) << c.time;
    }
}

} // namespace

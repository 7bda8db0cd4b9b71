/*
 * Checks a MenuButtonElement from its record to the commands it runs. A press takes two steps: a
 * touch or press() sets pressed_, and a later update() asks the menu for an action and runs the
 * commands. The fixture opens an empty menu that supplies the commands and the cooldown. The
 * buttons are locals beside that menu, not among its elements, so each test updates its button
 * itself.
 */
#include "menu/menu_button_element.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "data/clock_and_input.h"
#include "engine/touch_registry.h"
#include "menu/entity_menu.h"
#include "menu/menu_functor.h"
#include "menu/support/menu_fixture.h"

namespace {

using datakit::menuCommand;

// Notes its name in the log and returns a fixed result, which lets a test steer the conditional
// commands that follow. The log belongs to the fixture.
struct Recorder : MenuFunctor {
    std::vector<std::string>* log;
    std::string name;
    std::int32_t result;
    Recorder(std::vector<std::string>* l, std::string n, std::int32_t r) : log(l), name(std::move(n)), result(r) {}
    std::int32_t operator()(qiv::MenuElement*, std::int32_t, std::int32_t) override {
        log->push_back(name);
        return result;
    }
};

MenuButtonRecord record(int x, int y, int w, int h) {
    MenuButtonRecord r;
    r.enabled = 1;
    r.visible = 1;
    // Comes back as the priority of the touch record in TouchRectangles.
    r.layer = 3;
    r.touchX = x;
    r.touchY = y;
    r.touchWidth = w;
    r.touchHeight = h;
    return r;
}

struct ButtonTest : ::testing::Test {
    std::unique_ptr<qiv::EntityMenu> menu;
    std::vector<std::string> log;

    // ConditionalCommands also calls this by hand for each case, so it has to empty the log as
    // well as replace the menu.
    void SetUp() override {
        log.clear();
        clearTouchRegistry();
        g_gameTime = 1000;
        menutest::installFiles({{menutest::menuPath("e"), datakit::writeMenu(datakit::MenuFile{})}});
        menu = std::make_unique<qiv::EntityMenu>(menutest::menuPath("e"), false, nullptr);
    }
    void TearDown() override {
        menu.reset();
        clearTouchRegistry();
    }
    void add(const char* name, std::int32_t result) { menu->addCommand(name, new Recorder(&log, name, result)); }
    // A click as the registry delivers it: down, then the release to the held owner and the one under it.
    void click(float x, float y) {
        // The clock moves before each half, so the touch down and the release happen at different
        // times.
        g_gameTime += 4;
        touchPress(x, y);
        g_gameTime += 4;
        touchRelease(x, y);
    }
};

// With all four touch values negative, the box is centred on the sprite: 100 - 40 / 2 = 80 and 50
// - 20 / 2 = 40. A width of 41 halves to 20, so x is 80 again. A width of -3 halves to -2, giving
// 102; plain integer division would give -1 and 101.
TEST_F(ButtonTest, TouchRectangles) {
    const struct {
        int spriteX, spriteY, spriteW, spriteH;
        int tx, ty, tw, th;
        int x, y, w, h;
    } cases[] = {
        {100, 50, 40, 20, -1, -1, -1, -1, 80, 40, 40, 20},   // from the sprite box
        {100, 50, 41, 21, -1, -1, -1, -1, 80, 40, 41, 21},   // odd sizes halve down
        {100, 50, -3, -5, -1, -1, -1, -1, 102, 53, -3, -5},  // negative sizes halve toward minus infinity
        {100, 50, 40, 20, -1, 0, -1, -1, -1, 0, -1, -1},     // not all negative: as they stand
    };
    for (const auto& c : cases) {
        MenuButtonRecord r = record(c.tx, c.ty, c.tw, c.th);
        r.picture.x = c.spriteX;
        r.picture.y = c.spriteY;
        r.picture.width = c.spriteW;
        r.picture.height = c.spriteH;
        qiv::MenuButtonElement b(menu.get(), r, false);
        TouchRecord* t = b.touchRecord();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, c.x);
        EXPECT_EQ(t->y, c.y);
        EXPECT_EQ(t->width, c.w);
        EXPECT_EQ(t->height, c.h);
        EXPECT_EQ(t->priority, 3);
    }
}

// With arming on, clicks during the first 25 ticks neither arm nor press. After the 26th, the
// release reaches the button both as the held owner and as the one under the point, and that
// single click arms and presses it.
TEST_F(ButtonTest, ArmingIgnoresEarlyReleasesThenAFullClickPresses) {
    MenuButtonRecord r = record(0, 0, 100, 100);
    qiv::MenuButtonElement b(menu.get(), r, true);
    EXPECT_FALSE(b.armed_);
    for (int i = 0; i < 25; ++i) {
        b.update();
        click(50, 50);
    }
    EXPECT_FALSE(b.armed_);
    EXPECT_FALSE(b.pressed_);
    b.update();  // the 26th tick
    click(50, 50);
    EXPECT_TRUE(b.armed_);
    EXPECT_TRUE(b.pressed_);
}

TEST_F(ButtonTest, ReleaseElsewhereOnlyArms) {
    MenuButtonRecord r = record(0, 0, 100, 100);
    qiv::MenuButtonElement b(menu.get(), r, true);
    // Gets past the waiting ticks, so that the touches below count.
    for (int i = 0; i < 26; ++i) b.update();
    touchPress(50, 50);
    // The button hears this release only as the held owner, since the point lies outside it. That
    // is enough to arm it but not to press it.
    touchRelease(500, 500);
    EXPECT_TRUE(b.armed_);
    EXPECT_FALSE(b.pressed_);
    click(50, 50);
    EXPECT_TRUE(b.pressed_);
}

TEST_F(ButtonTest, PressOnDownPressesOnTheTouchDown) {
    MenuButtonRecord r = record(0, 0, 100, 100);
    r.pressOnDown = 1;
    qiv::MenuButtonElement b(menu.get(), r, false);
    touchPress(50, 50);
    EXPECT_TRUE(b.pressed_);
    // Reset by hand, to show that the release does not press a second time.
    b.pressed_ = false;
    touchRelease(50, 50);
    EXPECT_FALSE(b.pressed_);
}

// A last field of 1 makes a command depend on the result before it. In the first case A returns 0,
// so B and C are skipped. In the second B's 0 stops C. In the third C runs on B's 1, as the
// unknown name between them leaves the result alone. With no commands the result reads 1.
TEST_F(ButtonTest, ConditionalCommands) {
    const struct {
        std::int32_t a, b;
        bool withCommands;
        std::vector<std::string> ran;
        std::int32_t last;
    } cases[] = {
        {0, 1, true, {"A"}, 0},
        {1, 0, true, {"A", "B"}, 0},
        {1, 1, true, {"A", "B", "C"}, 1},
        {0, 0, false, {}, 1},
    };
    for (const auto& c : cases) {
        // Each case needs a new menu: the first functor under a name wins, so a second "A" would
        // not be found, and the cooldown from the previous case would refuse the action.
        SetUp();
        add("A", c.a);
        add("B", c.b);
        add("C", 1);
        MenuButtonRecord r = record(0, 0, 10, 10);
        if (c.withCommands) {
            r.commands.resize(4);
            r.commands[0] = MenuCommandRecord{"A", "", 0, 0};
            r.commands[1] = MenuCommandRecord{"B", "", 0, 1};
            r.commands[2] = MenuCommandRecord{"Nope", "", 0, 0};
            r.commands[3] = MenuCommandRecord{"C", "", 0, 1};
        }
        qiv::MenuButtonElement b(menu.get(), r, false);
        b.press();
        b.update();
        EXPECT_EQ(log, c.ran);
        EXPECT_EQ(b.lastResult_, c.last);
        TearDown();
    }
}

// A disabled record still gets an enabled touch record, so the button goes on taking clicks
// without acting on them. setEnabled(false) is what switches the touch record off.
TEST_F(ButtonTest, DisabledButtonNeverPressesButTakesTheClick) {
    MenuButtonRecord r = record(0, 0, 100, 100);
    r.enabled = 0;
    qiv::MenuButtonElement b(menu.get(), r, false);
    click(50, 50);
    EXPECT_FALSE(b.pressed_);
    EXPECT_EQ(b.touchRecord()->enabled, 1);
    b.setEnabled(false);
    EXPECT_EQ(b.touchRecord()->enabled, 0);
}

// Moves of the element are steps that add up, unlike the offsets EntityMenu::translate takes. The
// touch record holds whole pixels, but the fraction is kept: 10.5 shows as 10, and the next half
// makes 11.
TEST_F(ButtonTest, HalfPixelMovesAddUpOnBothAxes) {
    MenuButtonRecord r = record(10, 20, 30, 30);
    qiv::MenuButtonElement b(menu.get(), r, false);
    b.translate(0.5f, 0.5f);
    EXPECT_EQ(b.touchRecord()->x, 10);
    EXPECT_EQ(b.touchRecord()->y, 20);
    b.translate(0.5f, 0.5f);
    EXPECT_EQ(b.touchRecord()->x, 11);
    EXPECT_EQ(b.touchRecord()->y, 21);
    EXPECT_EQ(b.touchRecord()->width, 30);
}

TEST_F(ButtonTest, ActivationRefusedDuringCooldownLosesThePress) {
    add("A", 1);
    MenuButtonRecord r = record(0, 0, 10, 10);
    r.commands.resize(1);
    r.commands[0] = MenuCommandRecord{"A", "", 0, 0};
    qiv::MenuButtonElement b(menu.get(), r, false);
    // Uses up the free action and starts the cooldown, so the update below is refused. The press
    // is dropped rather than kept for a later tick.
    ASSERT_TRUE(menu->beginAction());
    b.press();
    b.update();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(b.pressed_);
}

}  // namespace

/*
 * Checks how an EntityMenu is built from a menu file, grants actions, finds its commands and
 * elements, runs its open and close lists and cleans up. A test describes the menu as a
 * datakit::MenuFile; load() writes that to bytes, installs them as a file and lets the real
 * constructor read them back. The touch registry and g_gameTime are globals shared between tests,
 * so the fixture resets both before each one.
 */
#include "menu/entity_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/clock_and_input.h"
#include "engine/touch_registry.h"
#include "menu/menu_button_element.h"
#include "menu/menu_functor.h"
#include "menu/menu_timer_element.h"
#include "menu/menu_tutorial_element.h"
#include "menu/support/menu_fixture.h"

namespace {

using datakit::menuCommand;
using menutest::menuPath;

// Turns a lambda into a menu command. The third call argument is dropped, so the lambdas see only
// the sender and the value.
struct LambdaFunctor : MenuFunctor {
    std::function<std::int32_t(qiv::MenuElement*, std::int32_t)> fn;
    // Optional count of destroyed functors. The int has to outlive the functor, because the
    // destructor writes to it.
    int* deletions = nullptr;
    explicit LambdaFunctor(std::function<std::int32_t(qiv::MenuElement*, std::int32_t)> f, int* d = nullptr)
        : fn(std::move(f)), deletions(d) {}
    ~LambdaFunctor() override {
        if (deletions) ++*deletions;
    }
    std::int32_t operator()(qiv::MenuElement* s, std::int32_t v, std::int32_t) override { return fn(s, v); }
};

int liveTouchRecords() {
    int n = 0;
    // Slots in the registry can be null, so its size alone would count too many.
    for (TouchRecord* r : g_touchRegistry) n += r != nullptr;
    return n;
}

struct EntityMenuTest : ::testing::Test {
    void SetUp() override {
        clearTouchRegistry();
        g_gameTime = 1000;
    }
    void TearDown() override { clearTouchRegistry(); }

    std::unique_ptr<qiv::EntityMenu> load(const datakit::MenuFile& m, bool requireArming = false) {
        // The file has to be installed before the constructor runs, since the constructor reads
        // it.
        menutest::installFiles({{menuPath("t"), datakit::writeMenu(m)}});
        return std::make_unique<qiv::EntityMenu>(menuPath("t"), requireArming, nullptr);
    }
};

TEST_F(EntityMenuTest, EmptyMenuBuildsNothingAndGrantsActions) {
    auto menu = load(datakit::MenuFile{});
    EXPECT_TRUE(menu->elements_.empty());
    EXPECT_EQ(menu->header_, nullptr);
    EXPECT_TRUE(menu->beginAction());
}

// The first action is granted at once and starts the cooldown. Draws 1 to 4 still refuse and the
// fifth frees the next action. The refused calls in the loop must not restart the count, or five
// draws would not be enough.
TEST_F(EntityMenuTest, ActionCooldownCountsDraws) {
    datakit::MenuFile m;
    m.buttons = {menutest::plainButton(0, 0, 10, 10)};
    auto menu = load(m);
    EXPECT_TRUE(menu->beginAction());
    for (int i = 0; i < 4; ++i) {
        menu->draw();
        EXPECT_FALSE(menu->beginAction()) << "after " << i + 1 << " draws";
    }
    menu->draw();
    EXPECT_TRUE(menu->beginAction());
}

TEST_F(EntityMenuTest, ActionRefusedWhileAnElementIsBusy) {
    struct Busy : qiv::MenuElement {
        using MenuElement::MenuElement;
        bool isIdle() override { return false; }
    };
    auto menu = load(datakit::MenuFile{});
    menu->elements_.push_back(new Busy(menu.get()));
    // A recognisable value: if the refused call restarted the cooldown, the last check would no
    // longer read -3.
    menu->actionCooldown_ = -3;
    EXPECT_FALSE(menu->beginAction());
    EXPECT_EQ(menu->actionCooldown_, -3);
}

// Duplicates are accepted but the earlier one is found: the first functor under a name, the first
// element with an id. Command names are case-sensitive, and a failed lookup gives null.
TEST_F(EntityMenuTest, FirstRegisteredNameAndFirstBuiltIdWin) {
    datakit::MenuFile m;
    m.buttons = {menutest::plainButton(0, 0, 1, 1, {}, 7), menutest::plainButton(5, 5, 1, 1, {}, 7)};
    auto menu = load(m);
    int deleted = 0;
    auto* first = new LambdaFunctor([](qiv::MenuElement*, std::int32_t) { return 1; }, &deleted);
    auto* second = new LambdaFunctor([](qiv::MenuElement*, std::int32_t) { return 2; }, &deleted);
    menu->addCommand("Same", first);
    menu->addCommand("Same", second);
    EXPECT_EQ(menu->findCommand("Same"), first);
    EXPECT_EQ(menu->findCommand("same"), nullptr);
    EXPECT_EQ(menu->findElementById(7), menu->elements_[0]);
    EXPECT_EQ(menu->findElementById(8), nullptr);
    // The counter was declared after the menu and would end before it, so the menu has to be
    // destroyed here, while its functors can still write to the counter. A count of 2 shows that
    // the menu also owns the functor that can't be found.
    menu.reset();
    EXPECT_EQ(deleted, 2);
}

TEST_F(EntityMenuTest, BuildOrderFollowsKindsNotFileOrder) {
    datakit::MenuFile m;
    m.timers = {{menutest::plainButton(0, 0, 1, 1, {}, 4), 100}};
    m.tutorialIds = {2};
    m.buttons = {menutest::plainButton(0, 0, 1, 1, {}, 4)};
    auto menu = load(m);
    // An ASSERT, because the next lines index three elements.
    ASSERT_EQ(menu->elements_.size(), 3u);
    EXPECT_EQ(typeid(*menu->elements_[0]), typeid(qiv::MenuButtonElement));
    EXPECT_EQ(typeid(*menu->elements_[1]), typeid(qiv::MenuTimerElement));
    EXPECT_EQ(typeid(*menu->elements_[2]), typeid(qiv::MenuTutorialElement));
    EXPECT_EQ(menu->findElementById(4), menu->elements_[0]);  // the earlier kind wins
}

TEST_F(EntityMenuTest, OpenAndCloseListsCallWithNullSender) {
    datakit::MenuFile m;
    // Three entries give two calls: the unknown name is skipped without stopping the list. The
    // argument 5 of the first entry does not reach the functor, which gets 0.
    m.openCommands = {menuCommand("Log", "a", 5), menuCommand("Unknown"), menuCommand("Log")};
    m.closeCommands = {menuCommand("Log")};
    auto menu = load(m);
    int calls = 0;
    menu->addCommand("Log", new LambdaFunctor([&](qiv::MenuElement* s, std::int32_t v) {
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(v, 0);
        ++calls;
        return 0;
    }));
    menu->runOpenCommands();
    EXPECT_EQ(calls, 2);
    // Destroying the menu runs the close list, so the functors must still be alive at that point
    // of the destructor.
    menu.reset();
    EXPECT_EQ(calls, 3);
}

// The arguments are an offset from the built position, not a step. The first call moves x from 100
// to 110; the second asks for the same offset, a difference of 0, and x stays 110.
TEST_F(EntityMenuTest, TranslateMovesByTheDifference) {
    datakit::MenuFile m;
    m.buttons = {menutest::plainButton(100, 100, 20, 20)};
    auto menu = load(m);
    auto* b = dynamic_cast<qiv::MenuButtonElement*>(menu->elements_[0]);
    ASSERT_NE(b, nullptr);
    menu->translate(10, 0);
    EXPECT_EQ(b->touchRecord()->x, 110);
    menu->translate(10, 0);
    EXPECT_EQ(b->touchRecord()->x, 110);
}

TEST_F(EntityMenuTest, FailingBuildLeavesNoElementAndNoTouchRecord) {
    datakit::MenuFile m;
    m.buttons = {menutest::plainButton(0, 0, 10, 10), menutest::plainButton(0, 0, 10, 10)};
    auto bytes = datakit::writeMenu(m);
    bytes.resize(bytes.size() - 20);  // the buttons read, a later array is cut
    menutest::installFiles({{menuPath("t"), bytes}});
    EXPECT_EQ(menutest::thrown([] { qiv::EntityMenu menu(menuPath("t"), false, nullptr); }),
              "Data does not exist");
    EXPECT_EQ(liveTouchRecords(), 0);
    EXPECT_EQ(menutest::thrown([] { qiv::EntityMenu menu(menuPath("missing"), false, nullptr); }),
              "Data does not exist");

    // The file reads; the third element's animation is missing, after two buttons were built.
    datakit::MenuButton animated = menutest::plainButton(0, 0, 10, 10);
    animated.picture.image = "game/data/compress/xml_bin/missing_anim.bin";
    animated.picture.kind = 1;
    m.buttons.push_back(animated);
    menutest::installFiles({{menuPath("t"), datakit::writeMenu(m)}});
    EXPECT_NE(menutest::thrown([] { qiv::EntityMenu menu(menuPath("t"), false, nullptr); }), "<none>");
    // A constructor that throws gets no destructor call for its object, so the build itself has to
    // undo the two finished buttons and their touch records.
    EXPECT_EQ(liveTouchRecords(), 0);
}

}  // namespace

/*
 * Checks scrollable areas, each holding a nested menu loaded from a file of its own. The tests
 * build an outer menu around such files and look at the offsets, commands or failures that result.
 * For one nested file name the offset also passes through g_saveGame, and it is written back when
 * the menu is destroyed, so the moment of destruction matters.
 */
#include <gtest/gtest.h>

#include "data/reader.h"
#include "data/save_game.h"
#include "engine/touch_registry.h"
#include "menu/menu_button_element.h"
#include "menu/menu_scrollable_element.h"
#include "menu/support/element_fixture.h"
#include "menu/support/menu_fixture.h"

namespace {

using datakit::menuCommand;
using menutest::Files;

// The limits hold for scrollX_ and scrollY_, which run against the finger; startX enters negated,
// so 200 becomes a scrollX_ of -200.
datakit::MenuScrollable area(const std::string& file, int startX = 0) {
    datakit::MenuScrollable s;
    s.menuFile = file;
    s.startX = startX;
    s.minX = -500;
    s.maxX = 0;
    s.minY = -100;
    s.maxY = 100;
    return s;
}

struct ScrollTest : menutest::ElementTest {
    // A nested menu "inner_menu_tree.bin" with one button at (100, 100, 50, 50), layer 2.
    Files inner(const std::string& name = "inner_menu_tree.bin") {
        datakit::MenuFile m;
        m.buttons = {menutest::plainButton(100, 100, 50, 50, {}, 9)};
        m.buttons[0].layer = 2;
        return {{"game/data/compress/xml_bin/" + name, datakit::writeMenu(m)}};
    }
    std::unique_ptr<qiv::EntityMenu> outer(const std::vector<datakit::MenuScrollable>& areas, Files files) {
        datakit::MenuFile m;
        m.scrollables = areas;
        return load(m, files);
    }
    static qiv::MenuScrollableElement* areaOf(qiv::EntityMenu& m, int i = 0) {
        return dynamic_cast<qiv::MenuScrollableElement*>(m.elements_.at(i));
    }
};

TEST_F(ScrollTest, MovesThatLeaveTheBoundsAreDroppedPerAxis) {
    auto menu = outer({area("inner_menu_tree.bin")}, inner());
    qiv::MenuScrollableElement* a = areaOf(*menu);
    auto* button = dynamic_cast<qiv::MenuButtonElement*>(a->nested_->elements_.at(0));
    a->touchBegan(500, 300);
    // The button's centre starts at 100 + 50 / 2 = 125 and follows the finger to 225.
    a->touchMoved(600, 300);
    EXPECT_FLOAT_EQ(a->scrollX_, -100.0f);
    EXPECT_EQ(button->centerX_, 225);
    a->touchMoved(1050, 300);  // a further 450 would leave [-500, 0]
    EXPECT_FLOAT_EQ(a->scrollX_, -100.0f);
    EXPECT_EQ(button->centerX_, 225);
    // A dropped move still becomes the reference for the next: 1100 - 1050 = 50 takes scrollX_ to
    // -150, while counting from 600 would leave the bounds. In y, 550 - 300 = 250 is too far.
    a->touchMoved(1100, 550);  // diagonal: y would leave [-100, 100], x still moves
    EXPECT_FLOAT_EQ(a->scrollX_, -150.0f);
    EXPECT_FLOAT_EQ(a->scrollY_, 0.0f);
    EXPECT_EQ(button->centerX_, 275);
    EXPECT_EQ(button->centerY_, 125);
    a->touchEnded(1100, 550);
    a->touchMoved(0, 0);
    EXPECT_FLOAT_EQ(a->scrollX_, -150.0f) << "a drag after the release moves nothing";
}

TEST_F(ScrollTest, TouchOnANestedButtonDoesNotScroll) {
    auto menu = outer({area("inner_menu_tree.bin")}, inner());
    qiv::MenuScrollableElement* a = areaOf(*menu);
    // This point lies in the nested button, which takes the touch; a second press without a
    // release acts as a drag.
    touchPress(120, 120);
    touchPress(140, 120);
    EXPECT_FLOAT_EQ(a->scrollX_, 0.0f);
    touchRelease(140, 120);
}

TEST_F(ScrollTest, TreePositionPassesThroughTheSavegame) {
    g_saveGame.newPlayer_ = 1;
    {
        // The inner scope ends this menu early, because its destruction writes the position. The
        // save holds the offsets with their sign turned: 200 + 50 = 250 and 0 + 10 = 10.
        auto menu = outer({area("inner_menu_tree.bin", 200)}, inner());
        EXPECT_FLOAT_EQ(areaOf(*menu)->scrollX_, -200.0f) << "a new player gets the record's start";
        EXPECT_EQ(g_saveGame.treeScrollX_, 200);
        touchPress(600, 600);
        touchPress(650, 610);
        touchRelease(650, 610);
    }
    EXPECT_EQ(g_saveGame.treeScrollX_, 250) << "leaving stores the position reached";
    EXPECT_EQ(g_saveGame.treeScrollY_, 10);
    g_saveGame.newPlayer_ = 0;
    auto menu = outer({area("inner_menu_tree.bin", 200)}, inner());
    EXPECT_FLOAT_EQ(areaOf(*menu)->scrollX_, -250.0f);
    EXPECT_FLOAT_EQ(areaOf(*menu)->scrollY_, -10.0f);
}

// A nested file of another name neither starts from the saved tree position nor overwrites it.
TEST_F(ScrollTest, OtherMenusAlwaysStartAtTheRecord) {
    g_saveGame.newPlayer_ = 0;
    g_saveGame.treeScrollX_ = 300;
    auto menu = outer({area("inner.bin", 200)}, inner("inner.bin"));
    EXPECT_FLOAT_EQ(areaOf(*menu)->scrollX_, -200.0f);
    menu.reset();
    EXPECT_EQ(g_saveGame.treeScrollX_, 300);
}

TEST_F(ScrollTest, TwoAreasShareTheCommandsAndTheFunctorsAreDeletedOnce) {
    std::vector<std::string> log;
    int deletions = 0;
    Files files;
    for (const char* name : {"a.bin", "b.bin"}) {
        datakit::MenuFile m;
        m.closeCommands = {menuCommand("Log", name)};
        m.buttons = {menutest::plainButton(0, 0, 10, 10, {menuCommand("Log")})};
        files["game/data/compress/xml_bin/" + std::string(name)] = datakit::writeMenu(m);
    }
    datakit::MenuFile m;
    m.scrollables = {area("a.bin"), area("b.bin")};
    m.closeCommands = {menuCommand("Log")};
    auto menu = load(m, files);
    int calls = 0;
    add(*menu, "Log", [&](qiv::MenuElement*, std::int32_t) { return ++calls; }, &deletions);
    for (int i = 0; i < 2; ++i) {
        qiv::EntityMenu* nested = areaOf(*menu, i)->nested_;
        ASSERT_NE(nested->findCommand("Log"), nullptr);
        // Nested menus only borrow the outer menu's functors; owning them would push deletions
        // above 1.
        EXPECT_FALSE(nested->ownsFunctors_);
    }
    // The functor refers to calls, which is declared after menu and would be destroyed before it,
    // so the menu has to go here.
    menu.reset();
    EXPECT_EQ(calls, 3) << "the top-level close list, then each nested one";
    EXPECT_EQ(deletions, 1);
}

TEST_F(ScrollTest, AFileThatNestsItselfFailsAsInvalidData) {
    datakit::MenuFile m;
    m.scrollables = {area("t.bin")};
    const std::string failure = menutest::thrown([&] { load(m); });
    EXPECT_EQ(failure, FS::kInvalidData);
    // A failed build must give back the touch records it took; one left behind would be counted.
    int live = 0;
    for (TouchRecord* r : g_touchRegistry) live += r != nullptr;
    EXPECT_EQ(live, 0);
}

TEST_F(ScrollTest, EightNestedLevelsStillBuild) {
    Files files;
    for (int i = 1; i <= 8; ++i) {
        datakit::MenuFile m;
        // n8 nests nothing and ends the chain, which the check against self-nesting files must let
        // through.
        if (i < 8) m.scrollables = {area("n" + std::to_string(i + 1) + ".bin")};
        files["game/data/compress/xml_bin/n" + std::to_string(i) + ".bin"] = datakit::writeMenu(m);
    }
    datakit::MenuFile m;
    m.scrollables = {area("n1.bin")};
    EXPECT_EQ(menutest::thrown([&] { load(m, files); }), "<none>");
}

}  // namespace

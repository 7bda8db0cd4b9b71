/*
 * Checks the menu commands against a real MenuContext, ContextManager and SoundManager. call()
 * finds a command by name and invokes it with a chosen sender, while press() goes through a
 * button, so that the button is the sender. Commands that change the screen leave a request
 * behind, such as a pending menu or the leave flag, and a later update of the screen carries it
 * out; that is why many tests update once more after press(). The managers, the quit flag and the
 * save game are reached through globals.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/save_game.h"
#include "engine/context_manager.h"
#include "engine/frame_loop.h"
#include "engine/touch_registry.h"
#include "gameplay/game_context.h"
#include "menu/entity_menu.h"
#include "menu/menu_button_element.h"
#include "menu/menu_context.h"
#include "menu/menu_functor.h"
#include "menu/menu_temp.h"
#include "menu/support/menu_fixture.h"
#include "render/sound_manager.h"

namespace {

using datakit::menuCommand;
using menutest::menuPath;

struct CommandsTest : ::testing::Test {
    std::unique_ptr<ContextManager> manager;
    std::unique_ptr<qiv::MenuContext> screen;

    // The global managers have to be in place before run() builds the screen and before a command
    // is called.
    void SetUp() override {
        clearTouchRegistry();
        g_soundManager = new SoundManager;
        manager = std::make_unique<ContextManager>();
        g_contextManager = manager.get();
        g_quitRequested = 0;
    }
    void TearDown() override {
        // The screen goes first, while both managers still exist. g_contextManager is cleared
        // before its object is freed, so it does not dangle in between.
        screen.reset();
        g_contextManager = nullptr;
        manager.reset();
        delete g_soundManager;
        g_soundManager = nullptr;
        clearTouchRegistry();
    }
    // Builds the menu screen on "m" through the staged load and runs it.
    void run(const datakit::MenuFile& m, const std::map<std::string, datakit::MenuFile>& others = {}) {
        std::map<std::string, std::vector<std::uint8_t>> files{{menuPath("m"), datakit::writeMenu(m)}};
        for (const auto& [name, f] : others) files[menuPath(name)] = datakit::writeMenu(f);
        menutest::installFiles(files);
        screen = std::make_unique<qiv::MenuContext>("m");
        // Loading is staged: two updates bring the screen to the loaded state, and only then is it
        // set running. A failed ASSERT leaves run() alone; the test that called it carries on.
        screen->enterState(qiv::kContextLoading);
        screen->update();
        screen->update();
        ASSERT_EQ(screen->state_, qiv::kContextLoaded);
        screen->enterState(qiv::kContextRunning);
    }
    // A missing command is reported as a failure and gives -999 instead of a call through null.
    std::int32_t call(const char* name, qiv::MenuElement* sender, std::int32_t value) {
        MenuFunctor* f = screen->xmlMenu_->findCommand(name);
        EXPECT_NE(f, nullptr) << name;
        return f ? (*f)(sender, value, 0) : -999;
    }
    qiv::MenuButtonElement* button(int i) {
        // Gives null if the element at that index is not a button. The screen must have a menu.
        return dynamic_cast<qiv::MenuButtonElement*>(screen->xmlMenu_->elements_[static_cast<std::size_t>(i)]);
    }
    // Marks the button, clears the cooldown so the action is not refused, then updates once to run
    // the commands. A menu switch they ask for is still pending afterwards.
    void press(int i) {
        button(i)->press();
        screen->xmlMenu_->actionCooldown_ = 0;
        screen->update();
    }
};

// Values from 0 up store a percentage, limited to 100, and return 0; -1 only reads the percentage
// back and leaves the volume as it is. The float nearest to 0.29 lies just below it, so 29 is read
// back as 28.
TEST_F(CommandsTest, VolumesStoreClampedAndReadTruncated) {
    run(datakit::MenuFile{});
    // A reference, so the checks below see the volume after each call.
    float& v = g_soundManager->soundVolume_;
    EXPECT_EQ(call("SoundVolume", nullptr, 50), 0);
    EXPECT_EQ(v, 0.5f);
    EXPECT_EQ(call("SoundVolume", nullptr, -1), 50);
    EXPECT_EQ(call("SoundVolume", nullptr, 150), 0);
    EXPECT_EQ(v, 1.0f);
    call("SoundVolume", nullptr, 29);
    EXPECT_EQ(call("SoundVolume", nullptr, -1), 28);
    g_soundManager->musicVolume_ = 0.75f;
    EXPECT_EQ(call("MusicVolume", nullptr, -1), 75);
    EXPECT_EQ(g_soundManager->musicVolume_, 0.75f);
}

TEST_F(CommandsTest, ButtonOnlyCommandsWithNullSenderDoNothing) {
    datakit::MenuFile m;
    datakit::MenuButton b = menutest::plainButton(0, 0, 10, 10, {}, 7);
    b.enabled = 0;
    m.buttons = {b};
    run(m);
    // Not 0, so that a mode overwritten with the 0 passed below would show.
    manager->nextMode_ = 2;
    for (const char* name : {"EnableElement", "DisableElement", "LoadMenu", "SetNextContextID", "SetDifficulty",
                             "SetBoxSound", "SetNextContextMode"})
        EXPECT_EQ(call(name, nullptr, 0), 1) << name;
    EXPECT_FALSE(button(0)->enabled_);
    EXPECT_FALSE(screen->pending_);
    EXPECT_EQ(screen->xmlMenu_->nextContext, 0);
    EXPECT_EQ(manager->nextMode_, 2);     // the mode is a button's
    EXPECT_TRUE(screen->xmlMenu_->leave_);  // the leave flag is anyone's
}

TEST_F(CommandsTest, EnableElementFromAButtonFindsTheId) {
    datakit::MenuFile m;
    datakit::MenuButton target = menutest::plainButton(0, 0, 10, 10, {}, 7);
    target.enabled = 0;
    target.visible = 0;
    // The value 7 is the id of the target, not its index. The command makes the target both
    // enabled and visible.
    m.buttons = {menutest::plainButton(50, 50, 10, 10, {menuCommand("EnableElement", "", 7)}), target};
    run(m);
    press(0);
    EXPECT_TRUE(button(1)->enabled_);
    EXPECT_TRUE(button(1)->visible_);
}

TEST_F(CommandsTest, RestartLevelKeepsTheTwoPlayerMode) {
    run(datakit::MenuFile{});
    auto* level = new qiv::GameContext(12, true);
    level->enterState(qiv::kContextRunning);
    // RestartLevel acts on the manager's current context, not on the menu screen, so a running
    // level is put there by hand. It must leave with its own number, 12, as the next context.
    manager->current_ = level;
    EXPECT_EQ(call("RestartLevel", nullptr, 0), 1);
    EXPECT_EQ(level->state_, qiv::kContextWantsToLeave);
    EXPECT_EQ(level->getNextContext(), 12);
    EXPECT_EQ(manager->nextMode_, kNextTwoPlayerLevel);
    EXPECT_TRUE(screen->xmlMenu_->leave_);
}

// The list asks for a switch and for leaving. After the press both are still open; the next update
// leaves for context 4 and does not build the other menu. The wanted name is not lost, because it
// is handed to the manager.
TEST_F(CommandsTest, LeaveWinsOverASwitchInTheSameList) {
    datakit::MenuFile m;
    m.buttons = {menutest::plainButton(0, 0, 10, 10,
                                       {menuCommand("LoadMenu", "other"), menuCommand("SetNextContextMode", "", 1),
                                        menuCommand("SetNextContextID", "", 4)})};
    run(m, {{"other", datakit::MenuFile{}}});
    press(0);
    EXPECT_TRUE(screen->pending_);
    screen->update();
    EXPECT_EQ(screen->state_, qiv::kContextWantsToLeave);
    EXPECT_EQ(screen->getNextContext(), 4);
    EXPECT_EQ(screen->currentMenuName_, "m");
    EXPECT_EQ(manager->menuName_, "other");
    EXPECT_EQ(manager->nextMode_, kNextMenu);
}

TEST_F(CommandsTest, SwitchAndLoadLastRebuildInPlace) {
    datakit::MenuFile m;
    m.buttons = {menutest::plainButton(0, 0, 10, 10, {menuCommand("LoadMenu", "other")})};
    datakit::MenuFile other;
    other.buttons = {menutest::plainButton(0, 0, 10, 10, {menuCommand("LoadLast")})};
    run(m, {{"other", other}});
    press(0);
    screen->update();
    EXPECT_EQ(screen->currentMenuName_, "other");
    EXPECT_EQ(screen->previousMenuName_, "m");
    // This index now refers to the button of the other menu, whose LoadLast goes back to the name
    // kept in previousMenuName_.
    press(0);
    screen->update();
    EXPECT_EQ(screen->currentMenuName_, "m");
}

TEST_F(CommandsTest, UnpauseResumesOnlyAPausedScreen) {
    run(datakit::MenuFile{});
    auto* level = new qiv::GameContext(3, false);
    level->enterState(qiv::kContextRunning);
    manager->current_ = level;
    // The flag is set while the level itself is running: the command has to clear the flag and
    // leave the level's state alone. Only after pause() below is there a level to resume.
    manager->paused_ = 1;
    call("Unpause", nullptr, 0);
    EXPECT_EQ(level->state_, qiv::kContextRunning);
    EXPECT_EQ(manager->paused_, 0);
    level->pause();
    call("Unpause", nullptr, 0);
    EXPECT_EQ(level->state_, qiv::kContextRunning);
    EXPECT_EQ(screen->pendingMenuName_, "empty_menu");
}

// ClearProfile is what turns the new-player answer from 0 to 1. NewAdventureGame sets context 10
// as the next one and raises the leave flag.
TEST_F(CommandsTest, QuitNewPlayerAndNewAdventure) {
    run(datakit::MenuFile{});
    call("QuitGame", nullptr, 0);
    EXPECT_EQ(g_quitRequested, 1);
    g_saveGame.newPlayer_ = 0;
    EXPECT_EQ(call("CheckNewPlayer", nullptr, 0), 0);
    call("ClearProfile", nullptr, 0);
    EXPECT_EQ(call("CheckNewPlayer", nullptr, 0), 1);
    call("NewAdventureGame", nullptr, 0);
    EXPECT_EQ(screen->xmlMenu_->nextContext, 10);
    EXPECT_TRUE(screen->xmlMenu_->leave_);
}

TEST_F(CommandsTest, BrokenMenuLeavesTheScreenWithoutAMenu) {
    datakit::MenuFile m;
    m.buttons = {menutest::plainButton(0, 0, 10, 10, {menuCommand("LoadMenu", "broken")})};
    auto broken = datakit::writeMenu(datakit::MenuFile{});
    // Cuts a valid file short, so that reading it fails during the switch.
    broken.resize(100);
    run(m);
    // Installed after run(), since run() only writes complete menus.
    menutest::installFiles({{menuPath("m"), datakit::writeMenu(m)}, {menuPath("broken"), broken}});
    // Capture has to begin before the switch, as the path of the failing file is printed during
    // it.
    testing::internal::CaptureStdout();
    press(0);
    screen->update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("game/data/compress/xml_bin/broken.bin"), std::string::npos) << out;
    EXPECT_EQ(screen->xmlMenu_, nullptr);
    for (TouchRecord* r : g_touchRegistry) EXPECT_EQ(r, nullptr);
    // With no menu left the screen must still survive an update and stay running. press() and
    // button() can't be used from here on, as both go through xmlMenu_.
    screen->update();
    EXPECT_EQ(screen->state_, qiv::kContextRunning);
}

TEST_F(CommandsTest, SwitchToAnEmptyNameShowsTheStartScreen) {
    datakit::MenuFile m;
    m.buttons = {menutest::plainButton(0, 0, 10, 10, {menuCommand("LoadMenu", "")})};
    run(m);
    press(0);
    screen->update();
    EXPECT_EQ(screen->xmlMenu_, nullptr);
    ASSERT_NE(screen->startScreen_, nullptr);
    // There is no xmlMenu_ to press a button in, so the touch goes through the registry. The
    // update after the release asks to leave for context 1.
    touchPress(500, 500);
    touchRelease(500, 500);
    screen->update();
    EXPECT_EQ(screen->state_, qiv::kContextWantsToLeave);
    EXPECT_EQ(screen->getNextContext(), 1);
}

}  // namespace

// The whole game on the sample archive: splash, main menu, switches in place and through the
// loading screen, volumes kept in the settings, the play screen's in-game menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "engine/program.h"
#include "engine/context_manager.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/game_context.h"
#include "menu/entity_menu.h"
#include "menu/menu_context.h"
#include "menu/menu_functor.h"
#include "menu/menu_splash_element.h"
#include "menu/menu_temp.h"
#include "menu/support/menu_fixture.h"
#include "render/sound_manager.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "support/game_harness.h"
#include "support/program_fixture.h"
#include "support/level_fixture.h"
#include "support/temp_dir.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

using testsupport::GameHarness;

using menutest::installSampleWith;

// Adds short cuts for starting the game and working its menus. Each test installs its archive
// first, since starting reads from it.
struct ProgramTest : testsupport::ProgramFixture {
    void start() { startHarness(); }
    // Waits for the splash to hand over to the main menu. The ASSERT leaves only this helper, not
    // the test that called it.
    void startAtMainMenu() {
        start();
        harness->tick(4);
        ASSERT_TRUE(reachMenu("main_menu"));
        harness->runFor(200);  // past the action cooldown
    }
    // A click on a menu button: the title's butterflies fly at random and would catch it.
    void clickButton(float x, float y) {
        // The registry can hold empty slots, hence the null check. The butterflies' records stay
        // disabled after the click, but only those registered at this moment are reached, so each
        // click repeats the pass.
        for (TouchRecord* r : g_touchRegistry)
            if (r && dynamic_cast<ButterflyEntity*>(r->owner)) r->enabled = 0;
        harness->click(x, y);
    }
    // Runs a command of the current menu directly, with no calling element. An unknown name gives
    // -999, which can't be mistaken for the 0 the tests expect. The running menu must have loaded.
    std::int32_t command(const char* name, std::int32_t value) {
        MenuFunctor* f = harness->runningMenu()->xmlMenu_->findCommand(name);
        return f ? (*f)(nullptr, value, 0) : -999;
    }
};

TEST_F(ProgramTest, SplashFadesItsPicturesAndSwitchesToTheMainMenuInPlace) {
    GameHarness::installSampleArchive();
    start();
    harness->tick(4);
    ASSERT_EQ(harness->runningMenuName(), "splash_screen");
    auto* splash = dynamic_cast<qiv::MenuSplashElement*>(harness->runningMenu()->xmlMenu_->elements_.at(0));
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->images_[1], nullptr);
    ASSERT_NE(splash->images_[2], nullptr);
    harness->frame(0);  // the first draw starts the pictures' clock
    ASSERT_EQ(splash->time_, 0);
    // Splitting the time into 248 and 4 ms makes the last draw fall at 252 ms, just past the
    // middle of the 500 ms fade.
    harness->frame(248);
    harness->frame(4);
    // 248 and 252 ms bracket 250 ms (4 ms ticks): alpha 126 and 128 around 127.
    EXPECT_NEAR(splash->images_[1]->color_[3], 127, 1);
    bool loadingScreen = false;
    ASSERT_TRUE(reachMenu("main_menu", 3200));
    // The condition is never true, so this runs for its full time while the last argument watches
    // for a loading screen.
    runUntil([] { return false; }, 100, [&] { loadingScreen |= g_contextManager->transitionScreen_ != nullptr; });
    EXPECT_FALSE(loadingScreen);
    // The menu context still knows the splash as its previous menu, so the main menu was opened
    // within a context that had shown the splash.
    EXPECT_EQ(harness->runningMenu()->previousMenuName_, "splash_screen");
}

// Covers both ways of changing menus: Options and Back switch quickly, while Play goes to another
// context through the loading screen.
TEST_F(ProgramTest, PlayGoesThroughTheLoadingScreenAndBackButtonsReturn) {
    GameHarness::installSampleArchive();
    startAtMainMenu();
    clickButton(512, 340);  // Options
    ASSERT_TRUE(reachMenu("options_menu", 500));
    harness->runFor(200);
    clickButton(512, 620);  // Back
    ASSERT_TRUE(reachMenu("main_menu", 500));
    harness->runFor(200);

    // Kept only to compare addresses later; the old context isn't accessed through it after the
    // change.
    qiv::Context* mainScreen = g_contextManager->current_;
    clickButton(512, 260);  // Play
    bool loadingScreen = false;
    // The name alone isn't enough, since the transition may still be running when the new menu is
    // already current. Both conditions must hold before the touch records are counted.
    ASSERT_TRUE(runUntil([&] { return harness->runningMenuName() == "menu_tree_wrapper" && !g_contextManager->inTransition_; },
                         10000, [&] { loadingScreen |= g_contextManager->transitionScreen_ != nullptr; }));
    EXPECT_TRUE(loadingScreen);
    EXPECT_NE(g_contextManager->current_, mainScreen);
    // Only the tree page's buttons are registered: its Back, two nodes, the door and the
    // selection box's three.
    int owners = 0;
    for (TouchRecord* r : g_touchRegistry)
        if (r && dynamic_cast<qiv::MenuButtonElement*>(r->owner)) ++owners;
    // 1 + 2 + 1 + 3 = 7. A button left registered by the main menu would raise the number.
    EXPECT_EQ(owners, 7);

    harness->runFor(200);
    clickButton(512, 620);  // Back
    ASSERT_TRUE(reachMenu("main_menu", 500));
}

// Volumes are set as percentages and kept as fractions, so 30 becomes 0.3. The archive isn't
// installed again for the second start.
TEST_F(ProgramTest, VolumesPersistToTheNextStart) {
    GameHarness::installSampleArchive();
    startAtMainMenu();
    EXPECT_EQ(command("SoundVolume", 30), 0);
    EXPECT_EQ(command("MusicVolume", 40), 0);
    // Ends the first run completely. The volumes must have been stored by the time this returns,
    // because the next start reads them back.
    harness.reset();
    start();
    EXPECT_FLOAT_EQ(g_soundManager->soundVolume_, 0.3f);
    EXPECT_FLOAT_EQ(g_soundManager->musicVolume_, 0.4f);
}

TEST_F(ProgramTest, PlayScreenPausesIntoTheInGameMenuAndLeavesToTheTree) {
    datakit::MenuFile test;
    // The button covers x 412 to 612 and y 334 to 434, so the later click at (512, 384) hits its
    // centre. Its commands choose context 1 and mode 0, which the level then reports as seed 1 and
    // play mode 0.
    test.buttons = {menutest::plainButton(412, 334, 200, 100,
                                          {datakit::menuCommand("SetNextContextID", "", 1),
                                           datakit::menuCommand("SetNextContextMode", "", 0)})};
    // Sample level 1 with a creature list of the fresh team's creatures, bodiless.
    const std::string xmlBin = "game/data/compress/xml_bin/";
    std::vector<datakit::WobblomSpec> team;
    for (int id : {2, 4, 6}) team.push_back({id, "wob" + std::to_string(id) + ".bin", 0xFF40A040, {}});
    std::map<std::string, std::vector<std::uint8_t>> files{{menutest::menuPath("test_menu"), datakit::writeMenu(test)},
                                                           {xmlBin + "wobbloms.bin", datakit::encodeWobblomList(team)}};
    // Each creature in the list names a model file, so an empty model is packed under each of
    // those names.
    for (const datakit::WobblomSpec& c : team) files[xmlBin + c.name] = testsupport::emptyModelFile();
    files[xmlBin + "electric_ball_01.bin"] = testsupport::emptyModelFile();
    installSampleWith(files);
    startAtMainMenu();
    harness->runningMenu()->requestMenu("test_menu");
    ASSERT_TRUE(reachMenu("test_menu", 200));
    harness->runFor(200);
    clickButton(512, 384);
    qiv::GameContext* level = nullptr;
    // The condition also sets the level pointer. It stays null until a GameContext is current, and
    // the ASSERT around the wait guarantees that it is set for the code below.
    ASSERT_TRUE(runUntil([&] {
        level = dynamic_cast<qiv::GameContext*>(g_contextManager->current_);
        return level && !g_contextManager->inTransition_;
    }, 10000));
    EXPECT_EQ(level->getSeed(), 1);
    ASSERT_NE(level->levelDirector_, nullptr);
    EXPECT_EQ(level->playMode_, 0);

    // Gives an empty string while there is no in-game menu, so the waits below can poll it at any
    // time.
    auto inGameMenu = [&] { return level->inGameMenu_ ? level->inGameMenu_->currentMenuName_ : std::string(); };
    // The key is held over one frame and then released, so the game gets a chance to see it down.
    harness->key(kKeyEscape, true);
    harness->frame(16);
    harness->key(kKeyEscape, false);
    ASSERT_TRUE(runUntil([&] { return inGameMenu() == "in_game_menu"; }, 1000));
    // While the in-game menu is open the level is in the loaded state; Resume puts it back to
    // running.
    EXPECT_EQ(level->state_, qiv::kContextLoaded);
    harness->runFor(200);
    clickButton(512, 300);  // Resume
    ASSERT_TRUE(runUntil([&] { return inGameMenu() == "empty_menu"; }, 1000));
    EXPECT_EQ(level->state_, qiv::kContextRunning);
    EXPECT_EQ(g_contextManager->paused_, 0);

    // Pausing a second time shows that Resume left the level able to open its menu again. This
    // time the test leaves through the last button.
    harness->key(kKeyEscape, true);
    harness->frame(16);
    harness->key(kKeyEscape, false);
    ASSERT_TRUE(runUntil([&] { return inGameMenu() == "in_game_menu"; }, 1000));
    harness->runFor(200);
    clickButton(512, 460);  // Leave
    ASSERT_TRUE(reachMenu("menu_tree_wrapper", 10000));
}

TEST_F(ProgramTest, TruncatedMainMenuIsReportedAndTheGameRunsOn) {
    GameHarness::installSampleArchive();
    std::uint32_t size = 0;
    unsigned char* data = readArchiveEntry(menutest::menuPath("main_menu").c_str(), &size);
    ASSERT_NE(data, nullptr);
    // Copies the first half of the packed menu and then frees the buffer, which the caller owns.
    // The sample is installed again with this half in place of the real entry.
    std::vector<std::uint8_t> cut(data, data + size / 2);
    delete[] data;
    installSampleWith({{menutest::menuPath("main_menu"), cut}});
    start();
    // Capturing starts before the first tick, so the message is caught whenever the game tries to
    // load the menu.
    testing::internal::CaptureStdout();
    harness->tick(4);
    // Long enough for the splash to end by itself, which the first test expects within 3200 ms.
    runUntil([] { return false; }, 3500);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Can't load menu 'game/data/compress/xml_bin/main_menu.bin'"), std::string::npos) << out;
    // The screen takes the new name although nothing was loaded, so code that uses xmlMenu_ has to
    // allow for null here.
    EXPECT_EQ(harness->runningMenuName(), "main_menu");
    EXPECT_EQ(harness->runningMenu()->xmlMenu_, nullptr);
}

TEST_F(ProgramTest, StartScreenEndsWithTheReleaseOfADrag) {
    GameHarness::installSampleArchive();
    start();
    auto* screen = new qiv::MenuContext("");
    // The screen is brought up by hand, outside the game's own transitions. The start screen is
    // expected after two updates, and only then is the screen handed to the harness.
    screen->enterState(qiv::kContextLoading);
    screen->update();
    screen->update();
    ASSERT_NE(screen->startScreen_, nullptr);
    harness->runScreen(screen);
    qiv::Menu_Temp* start = screen->startScreen_;
    harness->press(100, 100);
    EXPECT_TRUE(start->dragging_);
    // This includes the release at (600, 500). Letting go ends the drag, marks the start screen as
    // done and leaves the touch position at the end of the drag, not at its start.
    harness->drag(100, 100, 600, 500);
    EXPECT_FALSE(start->dragging_);
    EXPECT_TRUE(start->done_);
    EXPECT_EQ(start->touchX_, 600);
    EXPECT_EQ(start->touchY_, 500);
    // The finished start screen takes effect in the next frame, which picks context 1 and begins
    // the transition.
    harness->frame(16);
    EXPECT_EQ(screen->getNextContext(), 1);
    EXPECT_TRUE(g_contextManager->inTransition_);
}

}  // namespace

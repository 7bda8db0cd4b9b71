/*
 * Drives the tutorial overlay through its free functions and checks the globals they change: the
 * fade, the timers, the hint text, the seen flags and the pop sound. A test selects a hint, shows
 * it, then advances it in 4 ms ticks or clicks on it. The archive is built in memory and must be
 * installed before the language is loaded and the overlay created. Tests about pausing, switching
 * screens or drawing also make a context manager, which the fixture deletes afterwards.
 */
#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/localization_manager.h"
#include "data/save_game.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/touch_registry.h"
#include "gameplay/tutorial_overlay.h"
#include "render/sound_manager.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"
#include "support/temp_dir.h"
#include "tools/datakit/text_writer.h"
#include "tools/datakit/vorbis_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

std::vector<std::uint8_t> tone(float seconds) { return datakit::encodeOggVorbis(datakit::sineTone(660, seconds)); }

void installOverlayArchive() {
    datakit::TextTable t;
    // Each text names its own position, so a test can tell from the words alone which entry a hint
    // picked.
    for (int pos = 109; pos <= 121; ++pos) t.setAt(static_cast<std::uint16_t>(pos), "t" + std::to_string(pos),
                                                   datakit::TextTable::Texts{"text " + std::to_string(pos)});
    // Static, so the sounds are encoded once and not again in every test's set-up.
    static const std::vector<std::uint8_t> pop = tone(0.1f);
    static const std::vector<std::uint8_t> music = tone(3.0f);
    datakit::ZipWriter zip;
    zip.add("game/data/text/master_text_ids.bin", t.idFile());
    zip.add("game/data/text/en.utf8", t.languageFile(0));
    zip.add("game/data/audio/sounds/tutorial_pop.ogg", pop);
    zip.add("game/data/audio/music/menu.ogg", music);
    useArchiveImage(zip.bytes());
}

// Counts the resumes the overlay asks for.
struct PausedScreen : qiv::Context {
    PausedScreen() : Context(0) {}
    // Does nothing but count, so when a test sees paused_ cleared, that wasn't done by this call.
    void resume() override { ++resumes; }
    int resumes = 0;
};

class TutorialOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        g_tickLength = 4;
        installOverlayArchive();
        g_soundManager = new SoundManager;
        LocalizationManager::getInstance()->loadLanguage(0);
        resetSaveGame();
        resetTouchRegistry();
        createTutorialOverlay();
    }
    void TearDown() override {
        // Still null in tests that made no context manager, where the delete does nothing.
        delete g_contextManager;
        g_contextManager = nullptr;
        clearTouchRegistry();
        delete g_localizationManager;
        g_localizationManager = nullptr;
        delete g_soundManager;
        g_soundManager = nullptr;
        closeArchive();
    }
    // One update is one 4 ms tick, so ticks(200) spans a whole 800 ms fade.
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) updateTutorialOverlay();
    }
    // The seen flags of the savegame file, or none when there is no file.
    std::vector<int> savedFlags() const {
        std::ifstream in(saveGameFilePath(), std::ios::binary);
        if (!in) return {};
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SaveGame s;
        // A file that doesn't parse also gives an empty list, so callers check the size before
        // they index it.
        if (!SaveGame::parse(bytes.data(), bytes.size(), s)) return {};
        return std::vector<int>(s.tutorialSeen_, s.tutorialSeen_ + SaveGame::kTutorialCount);
    }
    // What one overlay draw queues into the batch.
    static int queuedVertices() {
        // The difference in the batch's vertex count shows whether the overlay drew anything,
        // without a window or pixels.
        const int before = g_spriteBatch->vertexCount();
        drawTutorialOverlay();
        return g_spriteBatch->vertexCount() - before;
    }

    // Belongs to the fixture, so each test begins without a savegame file.
    testsupport::TempDocuments docs_;
};

// A fade of 1 is invisible and 0 opaque. The fade-in takes 200 ticks, the hold 1250 (5000 ms) and
// the fade-out 200 more. g_tutorialShowing drops when the fade-out starts, but isTutorialShowing()
// stays true until it ends. A timer at -1 is idle.
TEST_F(TutorialOverlay, FadesInHoldsAndFadesOut) {
    selectTutorial(2);
    showTutorial(false);
    ticks(1);
    EXPECT_FLOAT_EQ(g_tutorialFade, 796.0f / 800.0f);
    ticks(199);
    EXPECT_EQ(g_tutorialFade, 0.0f);  // exactly opaque after 800 ms
    EXPECT_EQ(g_tutorialShowTimer, 0);
    ticks(1249);  // 4996 ms of the hold
    EXPECT_TRUE(g_tutorialShowing);
    ticks(1);
    EXPECT_FALSE(g_tutorialShowing);
    EXPECT_EQ(g_tutorialHideTimer, 800);
    EXPECT_EQ(g_tutorialShowTimer, -1);
    EXPECT_EQ(g_tutorialAutoHide, -1);
    ticks(199);
    EXPECT_TRUE(isTutorialShowing());  // no new pop-up while the old one fades
    ticks(1);
    EXPECT_EQ(g_tutorialFade, 1.0f);
    EXPECT_FALSE(isTutorialShowing());
}

TEST_F(TutorialOverlay, HintsTakeTheirTextsByPosition) {
    // Hints 0 to 5 start at position 109 and hints 6 to 10 at 117, so 115 and 116 are skipped. A
    // hint outside 0 to 10 falls back to 109.
    const std::pair<int, int> cases[] = {{0, 109}, {1, 110}, {5, 114}, {6, 117}, {10, 121}, {-1, 109}, {11, 109}};
    for (auto [hint, id] : cases) {
        EXPECT_EQ(tutorialTextId(hint), id) << hint;
        selectTutorial(hint);
        EXPECT_EQ(g_tutorialIndex, hint);
        EXPECT_EQ(g_tutorialText, utf8ToWide(("text " + std::to_string(id)).c_str())) << hint;
    }
    // The manager is dropped along with its loaded texts, so the new one has only an empty archive
    // to read. The hint must then have an empty text.
    delete g_localizationManager;
    g_localizationManager = nullptr;
    closeArchive();
    useArchiveImage(datakit::ZipWriter().bytes());
    LocalizationManager::getInstance()->loadLanguage(0);
    selectTutorial(3);
    EXPECT_TRUE(g_tutorialText.empty());
}

// showTutorial(true) sets the flag in memory only, while showTutorial(false) writes the savegame,
// which carries along flags set earlier. Hint 4 therefore reaches the file only once hint 7 is
// shown.
TEST_F(TutorialOverlay, MenuHintsWriteTheSavegameLevelHintsOnlyMarkIt) {
    selectTutorial(4);
    showTutorial(true);
    EXPECT_EQ(g_saveGame.tutorialSeen_[4], 1);
    EXPECT_TRUE(savedFlags().empty());
    hideTutorial();
    ticks(200);
    selectTutorial(7);
    showTutorial(false);
    const std::vector<int> flags = savedFlags();
    ASSERT_EQ(flags.size(), 11u);
    EXPECT_EQ(flags[7], 1);
    EXPECT_EQ(flags[4], 1);  // the level's flag goes with the next write
    EXPECT_EQ(flags[0], 0);
}

// The eleven flags have indexes 0 to 10, so 11 is the first that would write past them.
// doorOpened_ is checked as another savegame field that must stay untouched.
TEST_F(TutorialOverlay, HintOutsideTheFlagsMarksNothing) {
    selectTutorial(11);
    showTutorial(true);
    for (int i = 0; i < SaveGame::kTutorialCount; ++i) EXPECT_EQ(g_saveGame.tutorialSeen_[i], 0);
    EXPECT_EQ(g_saveGame.doorOpened_, 0);
}

TEST_F(TutorialOverlay, PopPlaysAtTheSoundVolume) {
    g_soundManager->soundVolume_ = 0.3f;
    selectTutorial(0);
    showTutorial(true);
    sf::Sound* v = g_tutorialPopSound.voice();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->getVolume(), 30.0f);
    EXPECT_FALSE(v->getLoop());
}

TEST_F(TutorialOverlay, ClickInTheAreaDismisses) {
    struct Case {
        float x, y;
        bool dismisses;
    };
    // The area runs from 90 to 390 across and 110 to 210 down, edges included. Each failing case
    // lies one unit outside one edge.
    const Case cases[] = {{90, 110, true},   {390, 210, true}, {240, 160, true},
                          {89, 150, false},  {391, 150, false}, {200, 109, false}, {200, 211, false}};
    for (const Case& c : cases) {
        // Lets the previous case's balloon fade out completely, so that each click meets a newly
        // shown hint.
        hideTutorial();
        ticks(200);
        selectTutorial(1);
        showTutorial(true);
        ticks(10);
        touchPress(c.x, c.y);
        touchRelease(c.x, c.y);
        EXPECT_EQ(g_tutorialShowing == 0, c.dismisses) << c.x << "," << c.y;
        if (c.dismisses) {
            // The click comes only 40 ms into the fade-in, yet the fade-out timer starts at its
            // full 800.
            EXPECT_EQ(g_tutorialHideTimer, 800);
            // The touch area is switched off at once, so the fading balloon can't take a second
            // click.
            EXPECT_EQ(g_tutorialTouch->touchRecord()->enabled, 0);
        }
    }
}

TEST_F(TutorialOverlay, PausedItIsFrozenAndHiddenAndAClickResumes) {
    g_contextManager = new ContextManager;
    auto* screen = new PausedScreen;
    g_contextManager->current_ = screen;
    // Asks for an .mp3 although the archive holds only menu.ogg; the music must open all the same.
    g_contextManager->playMusic("game/data/audio/music/menu.mp3");
    ASSERT_NE(g_contextManager->music_, nullptr);
    selectTutorial(0);
    showTutorial(false);
    ticks(10);
    EXPECT_NE(queuedVertices(), 0);
    g_contextManager->paused_ = 1;
    const float fade = g_tutorialFade;
    ticks(300);
    EXPECT_EQ(g_tutorialFade, fade);
    // Ten ticks took 40 ms off the 800, and the 300 paused ticks took nothing more.
    EXPECT_EQ(g_tutorialShowTimer, 760);
    EXPECT_EQ(queuedVertices(), 0);
    // The press alone is enough, with no release: it ends the pause, resumes the screen once,
    // stops the music and hides the hint.
    touchPress(100, 120);
    EXPECT_EQ(g_contextManager->paused_, 0);
    EXPECT_EQ(screen->resumes, 1);
    EXPECT_EQ(g_contextManager->music_->getStatus(), sf::SoundSource::Stopped);
    EXPECT_FALSE(g_tutorialShowing);
}

// The pause flag is set here too, so only the running switch keeps the click from resuming the
// screen.
TEST_F(TutorialOverlay, DuringASwitchAClickHidesButResumesNothing) {
    g_contextManager = new ContextManager;
    auto* screen = new PausedScreen;
    g_contextManager->current_ = screen;
    g_contextManager->paused_ = 1;
    g_contextManager->inTransition_ = 1;
    selectTutorial(0);
    showTutorial(true);
    touchPress(100, 120);
    EXPECT_FALSE(g_tutorialShowing);
    EXPECT_EQ(g_contextManager->paused_, 1);
    EXPECT_EQ(screen->resumes, 0);
    g_contextManager->inTransition_ = 0;
}

TEST_F(TutorialOverlay, CompactLayoutDrawsNoBalloon) {
    g_contextManager = new ContextManager;
    selectTutorial(0);
    showTutorial(true);
    EXPECT_EQ(queuedVertices(), 0);  // no font in this archive: the balloon is all there is to draw
    hideTutorial();
    ticks(200);
    selectTutorial(0);
    // The same hint in the full layout must queue vertices, which proves that the zero above comes
    // from the layout and not from a draw that never works.
    showTutorial(false);
    EXPECT_NE(queuedVertices(), 0);
}

}  // namespace

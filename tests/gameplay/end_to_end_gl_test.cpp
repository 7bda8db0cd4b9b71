// The whole game on the real window and the built archive: splash, menus, the tree, a level
// played to its results and back, two players, replays of the input log, restarts.
#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "data/settings_codec.h"
#include "data/user_data.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "engine/program.h"
#include "engine/touch_registry.h"
#include "gameplay/ball.h"
#include "gameplay/ball_director.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/game_context.h"
#include "gameplay/hud_intermission.h"
#include "gameplay/hud_score.h"
#include "gameplay/judgement_log.h"
#include "gameplay/level_director.h"
#include "gameplay/sound_button.h"
#include "gameplay/tutorial_overlay.h"
#include "menu/entity_menu.h"
#include "menu/menu_context.h"
#include "menu/menu_functor.h"
#include "menu/menu_scrollable_element.h"
#include "menu/menu_selection_box_element.h"
#include "menu/menu_tree_button_element.h"
#include "render/sound_manager.h"
#include "render/texture.h"
#include "support/autoplayer.h"
#include "support/game_harness.h"
#include "support/input_script.h"
#include "support/play_fixture.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Autoplayer;
using testsupport::GameHarness;
using testsupport::InputScript;

// Where the sample menus put things on a first visit of the tree.
constexpr float kPlayX = 512, kPlayY = 260;             // main menu: Play
constexpr float kNode0X = 360, kNode0Y = 470;           // tree: level 0
constexpr float kNode1X = 660, kNode1Y = 330;           // tree: level 1
constexpr float kBoxOneX = 512, kBoxOneY = 400;         // level box: Play
constexpr float kBoxTwoX = 512, kBoxTwoY = 480;         // level box: Two players
constexpr float kRestartX = 512, kRestartY = 380;       // in-game menu: Restart

using Bytes = std::vector<std::uint8_t>;

Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool same(const std::vector<Judgement>& a, const std::vector<Judgement>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].gameTime != b[i].gameTime || a[i].pad != b[i].pad || a[i].kind != b[i].kind ||
            a[i].distance != b[i].distance || a[i].delta != b[i].delta)
            return false;
    return true;
}

// What one run leaves behind.
struct RunResult {
    std::vector<Judgement> judgements;
    std::vector<float> scores;  // the savegame's best percentages of level 0
    Bytes saveGame, settings;
    std::uint32_t endTick = 0;
};

struct EndToEnd : ::testing::Test {
    std::unique_ptr<testsupport::TempDocuments> documents;
    std::unique_ptr<GameHarness> harness;
    std::vector<Judgement> judgements;

    void SetUp() override {
        GameHarness::installSampleArchive();
        setJudgementSink([this](const Judgement& j) { judgements.push_back(j); });
    }
    void TearDown() override {
        stop();
        setJudgementSink({});
        closeArchive();
    }
    // A fresh profile in a fresh documents folder, the window and a seeded generator.
    void start(std::uint32_t seed) {
        stop();
        documents.reset();  // its folder setting goes before the next one is made
        documents = std::make_unique<testsupport::TempDocuments>();
        judgements.clear();
        g_saveGame = SaveGame{};
        resetSaveGame();
        releaseAllTextures();
        if (!g_soundManager) createSoundManager();
        testsupport::HarnessOptions o;
        o.window = true;
        harness = std::make_unique<GameHarness>(o);
        seedRandomFloat(seed);
    }
    void stop() {
        harness.reset();
        delete g_soundManager;
        g_soundManager = nullptr;
        releaseAllTextures();
    }
    ContextManager& manager() { return *g_contextManager; }
    qiv::GameContext* level() { return dynamic_cast<qiv::GameContext*>(manager().current_); }
    // Frames of one tick until done() holds; false when it does not within `ms`.
    bool runUntil(const std::function<bool()>& done, std::uint32_t ms) {
        for (std::uint32_t t = 0; t < ms; t += 4) {
            if (done()) return true;
            harness->frame(4);
        }
        return done();
    }
    bool settled() { return g_contextManager && !manager().inTransition_; }
    bool reachMenu(const std::string& name, std::uint32_t ms = 10000) {
        return runUntil([&] { return settled() && harness->runningMenuName() == name; }, ms);
    }
    // A click that leads on; the main menu's butterflies may take a click, which is made again.
    bool go(float x, float y, const std::function<bool()>& arrived, std::uint32_t ms = 3000) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            harness->click(x, y);
            if (runUntil(arrived, ms)) return true;
        }
        return false;
    }
    qiv::MenuSelectionBoxElement* box() {
        qiv::MenuContext* m = harness->runningMenu();
        if (!m || !m->xmlMenu_) return nullptr;
        for (qiv::MenuElement* e : m->xmlMenu_->elements_)
            if (auto* b = dynamic_cast<qiv::MenuSelectionBoxElement*>(e)) return b;
        return nullptr;
    }
    bool levelRuns(int mode) {
        qiv::GameContext* l = level();
        return settled() && l && l->state_ == qiv::kContextRunning && l->playMode_ == mode;
    }
    // From the splash through the main menu to the tree, then the level box of a node.
    void toLevel(float nodeX, float nodeY, float buttonX, float buttonY, int mode) {
        ASSERT_TRUE(reachMenu("splash_screen", 1000));
        ASSERT_TRUE(reachMenu("main_menu", 8000)) << "the splash's timer leads to the main menu";
        harness->runFor(200);
        ASSERT_TRUE(go(kPlayX, kPlayY, [&] { return settled() && harness->runningMenuName() == "menu_tree_wrapper"; },
                       10000));
        // The tree's hint shows once on a fresh profile and hides by itself.
        ASSERT_TRUE(runUntil([] { return !isTutorialShowing(); }, 10000));
        harness->runFor(300);
        ASSERT_TRUE(go(nodeX, nodeY, [&] { return box() && box()->shown_ && box()->fadeRemaining_ == 0; }, 1500));
        harness->runFor(300);
        ASSERT_TRUE(go(buttonX, buttonY, [&] { return levelRuns(mode); }, 15000));
    }
    // The autoplayer to the results, each intermission answered with Space, then back to the tree.
    void playToTheTree(Autoplayer& player) {
        qiv::GameContext* l = level();
        ASSERT_NE(l, nullptr);
        ASSERT_NE(l->levelDirector_, nullptr);
        LevelDirector& ld = *l->levelDirector_;
        const auto space = [&] {
            if (!ld.intermission_->dismissed_ && ld.intermission_->armed_) {
                harness->key(kKeySpace, true);
                harness->frame(4);
                harness->key(kKeySpace, false);
            }
        };
        ASSERT_TRUE(player.playUntil([&] {
            space();
            return ld.onLastPart();
        }, 150000)) << "part " << ld.currentPart_;
        ASSERT_TRUE(reachMenu("menu_tree_wrapper", 80000));
    }
    // Ends the run (the settings reach their file at shut-down) and collects what it left.
    RunResult finish() {
        RunResult r;
        r.judgements = judgements;
        r.scores = g_saveGame.getLevelScores(0);
        r.endTick = testsupport::ticksRun();
        stop();
        r.saveGame = fileBytes(documents->saveFile("savegame_0.bin"));
        r.settings = fileBytes(documents->saveFile("settings.bin"));
        return r;
    }
    // A fresh run replaying `log` with `seed` to the recorded end.
    RunResult replay(const std::string& log, std::uint32_t seed, std::uint32_t endTick) {
        start(seed);
        InputScript::fromText(log).replay(*harness, endTick);
        return finish();
    }
};

void expectSameRun(const RunResult& a, const RunResult& b) {
    EXPECT_EQ(a.judgements.size(), b.judgements.size());
    EXPECT_TRUE(same(a.judgements, b.judgements));
    EXPECT_EQ(a.scores, b.scores);
    EXPECT_EQ(a.saveGame, b.saveGame);
    EXPECT_EQ(a.settings, b.settings);
}

TEST_F(EndToEnd, OnePlayerFromTheSplashThroughLevelZeroToTheTreeAndItsReplays) {
    start(7);
    InputScript log;
    log.record(*harness);
    toLevel(kNode0X, kNode0Y, kBoxOneX, kBoxOneY, 0);
    if (HasFatalFailure()) return;
    const int parts = level()->levelDirector_->partCount_;
    Autoplayer player(*harness, *level());
    playToTheTree(player);
    if (HasFatalFailure()) return;
    log.stop();

    // Every note struck on time.
    ASSERT_FALSE(judgements.empty());
    for (const Judgement& j : judgements) EXPECT_EQ(j.kind, JudgementKind::kHit) << "pad " << j.pad << " at " << j.gameTime;
    EXPECT_TRUE(g_saveGame.isLevelUnlocked(0));
    EXPECT_FALSE(g_saveGame.isLevelUnlocked(1));
    EXPECT_EQ(g_saveGame.getLevelScores(0), std::vector<float>(static_cast<std::size_t>(parts - 1), 100.0f));
    for (int id : {6, 4, 2}) EXPECT_TRUE(g_saveGame.isInTeam(id)) << id;
    EXPECT_EQ(g_saveGame.tutorialSeen_[4], 1) << "the tree's hint was shown";
    // Level 1's node opens with its unlock animation.
    auto* area = [&]() -> qiv::MenuScrollableElement* {
        for (qiv::MenuElement* e : harness->runningMenu()->xmlMenu_->elements_)
            if (auto* a = dynamic_cast<qiv::MenuScrollableElement*>(e)) return a;
        return nullptr;
    }();
    ASSERT_NE(area, nullptr);
    int openNodes = 0;
    for (qiv::MenuElement* e : area->nested_->elements_)
        if (auto* t = dynamic_cast<qiv::MenuTreeButtonElement*>(e)) openNodes += t->enabled_ ? 1 : 0;
    EXPECT_EQ(openNodes, 2);
    const SaveGame held = g_saveGame;

    const RunResult first = finish();
    // The file holds the run's progress.
    SaveGame saved;
    ASSERT_TRUE(SaveGame::parse(first.saveGame.data(), first.saveGame.size(), saved));
    EXPECT_EQ(saved.unlockedLevels_, held.unlockedLevels_);
    EXPECT_EQ(saved.getLevelScores(0), held.getLevelScores(0));
    EXPECT_EQ(saved.team_, held.team_);
    EXPECT_EQ(saved.counts_, held.counts_);
    // A level's hints reach the file with its results; one shown after them waits for the next write.
    for (int i = 0; i < SaveGame::kTutorialCount; ++i) EXPECT_LE(saved.tutorialSeen_[i], held.tutorialSeen_[i]) << "hint " << i;
    EXPECT_EQ(saved.tutorialSeen_[4], 1) << "the tree's hint writes the file when it shows";
    EXPECT_EQ(saved.tutorialSeen_[0], 1) << "the level's first hint";
    // Level 0's pads keep their default keys in the settings.
    UserData settings;
    ASSERT_TRUE(decodeSettings(first.settings.data(), first.settings.size(), settings));
    int bindings = 0;
    for (int n = 0; n < 8; ++n) {
        const std::string key = "player_one_pad_" + std::to_string(n) + "_0";
        if (!settings.hasInt(key.c_str())) continue;
        ++bindings;
        EXPECT_EQ(settings.getInt(key.c_str()), 48 + n) << key;
    }
    EXPECT_GT(bindings, 0);

    const std::string text = log.toText();
    expectSameRun(first, replay(text, 7, first.endTick));
}

TEST_F(EndToEnd, JudgementTimingDoesNotDependOnTheRandomDraws) {
    start(1);
    InputScript log;
    log.record(*harness);
    harness->tick(4);
    qiv::GameContext* l = harness->startLevel(0, 0);
    ASSERT_NE(l, nullptr);
    const std::uint32_t startTick = testsupport::ticksRun();
    Autoplayer player(*harness, *l);
    ASSERT_TRUE(player.playUntil([&] { return l->levelDirector_->currentPart_ >= 1; }, 60000));
    log.stop();
    const std::vector<Judgement> recorded = judgements;
    const std::uint32_t endTick = testsupport::ticksRun();
    ASSERT_FALSE(recorded.empty());

    // Replayed with the same seed, then with another one.
    for (std::uint32_t seed : {1u, 0xBADC0DEu}) {
        start(seed);
        harness->tick(4);
        ASSERT_NE(harness->startLevel(0, 0), nullptr);
        ASSERT_EQ(testsupport::ticksRun(), startTick);
        log.replay(*harness, endTick);
        EXPECT_TRUE(same(judgements, recorded)) << "seed " << seed;
    }
}

TEST_F(EndToEnd, TwoPlayersShareEachPartAndRestartKeepsTwoPlayerMode) {
    start(3);
    // A profile that has finished level 0: level 1's node is open.
    g_saveGame.unlockedLevels_ = {{0, 1}};  // level 1's node waits for level 0
    for (std::int32_t& seen : g_saveGame.tutorialSeen_) seen = 1;
    const Bytes before = g_saveGame.serialize();
    ASSERT_TRUE(documents->putSaveFile("savegame_0.bin", before));
    toLevel(kNode1X, kNode1Y, kBoxTwoX, kBoxTwoY, 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(level()->levelId_, 1);

    // Player two lets every other note go. Each judgement is noted with the part that judged it.
    Autoplayer player(*harness, *level());
    player.setOffsets(1, {0, std::nullopt});
    LevelDirector& ld = *level()->levelDirector_;
    std::vector<int> judgedIn;
    setJudgementSink([&](const Judgement& j) {
        judgements.push_back(j);
        judgedIn.push_back(ld.currentPart_);
    });
    ASSERT_TRUE(player.playUntil([&] {
        if (!ld.intermission_->dismissed_ && ld.intermission_->armed_) {
            harness->key(kKeySpace, true);
            harness->frame(4);
            harness->key(kKeySpace, false);
        }
        return ld.onLastPart();
    }, 200000));
    // Each part's panels split 100 between the players, player one ahead.
    const std::vector<float>& one = ld.scorePanel1_->values_;
    const std::vector<float>& two = ld.scorePanel2_->values_;
    ASSERT_EQ(one.size(), static_cast<std::size_t>(ld.partCount_ - 1));
    ASSERT_EQ(two.size(), one.size());
    // The players' totals from the log: a part counts until its total passes the target, and
    // no total goes below 0 at the end of a tick.
    for (std::size_t i = 0; i < one.size(); ++i) {
        const BallDirector& part = *ld.partDirectors_[i];
        const std::size_t pads = part.pads_.size();
        std::int64_t total = 0, s[2] = {0, 0};
        bool finished = false;
        for (std::size_t k = 0; k < judgements.size(); ++k) {
            if (judgedIn[k] != static_cast<int>(i)) continue;
            const Judgement& j = judgements[k];
            if (!finished) {
                total += j.delta;
                s[static_cast<std::size_t>(j.pad) >= pads / 2 ? 1 : 0] += j.delta;
            }
            const bool tickEnds = k + 1 == judgements.size() || judgements[k + 1].gameTime != j.gameTime;
            if (!tickEnds) continue;
            finished |= total > part.target_;
            total = std::max<std::int64_t>(total, 0);
            for (std::int64_t& v : s) v = std::max<std::int64_t>(v, 0);
        }
        ASSERT_GT(s[0] + s[1], 0) << "part " << i;
        const double sum = static_cast<double>(s[0] + s[1]);
        EXPECT_NEAR(one[i], static_cast<double>(s[0]) / sum * 100.0, 0.01) << "part " << i;
        EXPECT_NEAR(two[i], static_cast<double>(s[1]) / sum * 100.0, 0.01) << "part " << i;
        EXPECT_GT(s[0], s[1]) << "part " << i;
    }
    setJudgementSink([this](const Judgement& j) { judgements.push_back(j); });
    int misses = 0;
    for (const Judgement& j : judgements) misses += j.kind != JudgementKind::kHit;
    EXPECT_GT(misses, 0);
    EXPECT_TRUE(g_saveGame.isLevelUnlocked(1));
    EXPECT_TRUE(g_saveGame.getLevelScores(1).empty()) << "two players keep no percentages";
    ASSERT_TRUE(reachMenu("menu_tree_wrapper", 80000));

    // Again for two players, then a restart from the in-game menu.
    harness->runFor(300);
    ASSERT_TRUE(go(kNode1X, kNode1Y, [&] { return box() && box()->shown_ && box()->fadeRemaining_ == 0; }, 1500));
    harness->runFor(300);
    ASSERT_TRUE(go(kBoxTwoX, kBoxTwoY, [&] { return levelRuns(1); }, 15000));
    qiv::GameContext* first = level();
    harness->runFor(500);
    harness->key(kKeyEscape, true);
    harness->frame(4);
    harness->key(kKeyEscape, false);
    ASSERT_TRUE(runUntil([&] { return first->inGameMenu_ && first->inGameMenu_->currentMenuName_ == "in_game_menu"; },
                         2000));
    harness->runFor(300);
    ASSERT_TRUE(go(kRestartX, kRestartY, [&] { return levelRuns(1) && level() != first; }, 15000));
    EXPECT_EQ(level()->levelId_, 1);
}

// A two-player level of six parts with 16 pads each: two of them do not fit the touch
// registry together.
TEST_F(EndToEnd, RestartLetsGoOfTheOldLevelsTouchesBeforeTheNewOneTakesItsOwn) {
    testsupport::PlayFixture f = testsupport::simpleLevel(6);
    for (testsupport::PlayPart& p : f.parts) {
        p.twoPlayerScene = p.scene;
        p.twoPlayerScene.placements.clear();
        for (int i = 0; i < 16; ++i)
            p.twoPlayerScene.placements.push_back(
                testsupport::placementAt(100 + 100 * (i % 8), i < 8 ? 600 : 200, i % 8 >= 2));
    }
    GameHarness::installSampleArchive(f.files());
    start(5);
    harness->tick(4);
    qiv::GameContext* old = harness->startLevel(0, 1);
    ASSERT_NE(old, nullptr);
    harness->runFor(200);
    harness->key(kKeyEscape, true);
    harness->frame(4);
    harness->key(kKeyEscape, false);
    ASSERT_TRUE(runUntil([&] { return old->inGameMenu_ && old->inGameMenu_->currentMenuName_ == "in_game_menu"; },
                         2000));
    harness->runFor(300);
    MenuFunctor* restart = old->inGameMenu_->xmlMenu_->findCommand("RestartLevel");
    ASSERT_NE(restart, nullptr);
    (*restart)(nullptr, 0, 0);

    int most = 0;
    bool overlapped = false;
    qiv::GameContext* fresh = nullptr;
    ASSERT_TRUE(runUntil([&] {
        most = std::max(most, GameHarness::liveTouchRecords());
        auto* next = dynamic_cast<qiv::GameContext*>(manager().next_);
        if (next && next->levelDirector_ && manager().current_ == old && old->levelDirector_) overlapped = true;
        fresh = level();
        return settled() && fresh && fresh != old && fresh->state_ == qiv::kContextRunning;
    }, 20000));
    EXPECT_FALSE(overlapped) << "the old level held its records while the new one loaded";
    EXPECT_LT(most, kTouchSlots);
    EXPECT_EQ(fresh->playMode_, 1);

    ASSERT_NE(fresh->levelDirector_, nullptr);
    LevelDirector& ld = *fresh->levelDirector_;
    int missing = 0;
    for (const auto& b : ld.butterflies_) missing += !b->touchRecord();
    for (const auto& part : ld.partDirectors_)
        if (part)
            for (SoundButton* pad : part->pads_) missing += !pad->keyLabel_.touchRecord();
    EXPECT_EQ(missing, 0) << "butterflies and key labels of the new level without a touch record";
}

TEST_F(EndToEnd, ALevelWithACorruptBallFileLeadsBackToTheTree) {
    GameHarness::installSampleArchive({{"game/data/compress/xml_bin/level0_part0_balls.bin", Bytes{1, 2, 3, 4, 5}}});
    start(9);
    for (std::int32_t& seen : g_saveGame.tutorialSeen_) seen = 1;
    const Bytes before = g_saveGame.serialize();
    ASSERT_TRUE(documents->putSaveFile("savegame_0.bin", before));
    ASSERT_TRUE(reachMenu("main_menu", 8000));
    harness->runFor(200);
    ASSERT_TRUE(go(kPlayX, kPlayY, [&] { return settled() && harness->runningMenuName() == "menu_tree_wrapper"; },
                   10000));
    harness->runFor(300);
    ASSERT_TRUE(go(kNode0X, kNode0Y, [&] { return box() && box()->shown_ && box()->fadeRemaining_ == 0; }, 1500));
    harness->runFor(300);
    testing::internal::CaptureStdout();
    harness->click(kBoxOneX, kBoxOneY);
    bool sawLevel = false;
    const bool back = runUntil([&] {
        sawLevel |= manager().current_ && dynamic_cast<qiv::GameContext*>(manager().current_) != nullptr;
        return sawLevel && settled() && harness->runningMenuName() == "menu_tree_wrapper";
    }, 20000);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(back);
    int lines = 0;
    for (std::size_t at = out.find("Level 0 can't be played"); at != std::string::npos;
         at = out.find("Level 0 can't be played", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1) << out;
    EXPECT_EQ(fileBytes(documents->saveFile("savegame_0.bin")), before);
    harness->runFor(500);  // the game goes on
    EXPECT_EQ(harness->runningMenuName(), "menu_tree_wrapper");
}


// A stream the test has not seen yet: playMusic makes a fresh one for each restart, and a
// fresh one is not relative to the listener until the test marks it.
bool freshMusic() {
    sf::Music* m = g_contextManager ? g_contextManager->music_ : nullptr;
    if (!m || m->isRelativeToListener()) return false;
    m->setRelativeToListener(true);
    return true;
}

struct LevelStill {
    std::vector<std::pair<float, float>> balls;
    std::vector<std::uint32_t> noteTimes;
    std::vector<float> padAngles;
    std::int32_t total = 0;
    bool operator==(const LevelStill& o) const {
        return balls == o.balls && noteTimes == o.noteTimes && padAngles == o.padAngles && total == o.total;
    }
};

LevelStill stillOf(const BallDirector& part) {
    LevelStill s;
    for (const Ball* b : part.balls_) s.balls.emplace_back(b->position_.x, b->position_.y);
    for (const SoundButton* pad : part.pads_) {
        for (const SoundButton::NoteSlot& slot : pad->slots_) s.noteTimes.push_back(slot.sound ? slot.time : 0);
        s.padAngles.push_back(pad->padRotation_);
        s.padAngles.push_back(pad->indicatorRotation_);
    }
    s.total = part.total_;
    return s;
}

bool sameJudging(const Judgement& a, const Judgement& b) {
    return a.pad == b.pad && a.kind == b.kind && a.distance == b.distance && a.delta == b.delta;
}

// Space for an intermission that waits for it.
void space(GameHarness& harness, qiv::GameContext& level) {
    const qiv::hudIntermission& i = *level.levelDirector_->intermission_;
    if (!i.dismissed_ && i.armed_) {
        harness.key(kKeySpace, true);
        harness.frame(4);
        harness.key(kKeySpace, false);
    }
}

TEST_F(EndToEnd, PauseHoldsTheLevelAndUnpauseGoesOnWithTheSameJudgementsAndTheMusicAtTheNextBar) {
    constexpr std::size_t kBefore = 2;  // judgements of the first part before the pause
    constexpr std::uint32_t kPauseMs = 10000;
    // Without a pause: the judgements and the game times of the music's restarts.
    start(11);
    harness->tick(4);
    qiv::GameContext* l = harness->startLevel(0, 0);
    ASSERT_NE(l, nullptr);
    std::vector<std::uint32_t> restarts;
    {
        Autoplayer player(*harness, *l);
        ASSERT_TRUE(player.playUntil([&] {
            if (freshMusic()) restarts.push_back(g_gameTime);
            space(*harness, *l);
            return l->levelDirector_->currentPart_ >= 2;
        }, 100000));
    }
    const std::vector<Judgement> plain = judgements;
    ASSERT_GT(plain.size(), kBefore);

    start(11);
    harness->tick(4);
    l = harness->startLevel(0, 0);
    ASSERT_NE(l, nullptr);
    LevelDirector& ld = *l->levelDirector_;
    {
        Autoplayer player(*harness, *l);
        ASSERT_TRUE(player.playUntil([&] {
            freshMusic();
            return judgements.size() >= kBefore;
        }, 60000));
    }
    ASSERT_EQ(ld.currentPart_, 0) << "the pause comes mid-part";
    harness->key(kKeyEscape, true);
    harness->frame(4);
    harness->key(kKeyEscape, false);
    ASSERT_TRUE(runUntil([&] { return l->inGameMenu_ && l->inGameMenu_->currentMenuName_ == "in_game_menu"; }, 2000));
    ASSERT_NE(l->state_, qiv::kContextRunning);
    const std::uint32_t pausedAt = l->pausedAt_;
    BallDirector& part = *ld.currentDirector();
    const LevelStill held = stillOf(part);
    const std::size_t judged = judgements.size();
    // Ten seconds of game time, a frame now and then.
    for (std::uint32_t t = 0; t < kPauseMs; t += 400) {
        harness->tick(96);
        harness->frame(16);
        freshMusic();
    }
    ASSERT_GE(g_gameTime - pausedAt, kPauseMs);
    EXPECT_TRUE(stillOf(part) == held) << "creatures, pads or score moved while paused";
    EXPECT_EQ(judgements.size(), judged);
    const std::uint32_t pauseLength = g_gameTime - pausedAt;
    MenuFunctor* unpause = l->inGameMenu_->xmlMenu_->findCommand("Unpause");
    ASSERT_NE(unpause, nullptr);
    (*unpause)(nullptr, 0, 0);
    ASSERT_EQ(l->state_, qiv::kContextRunning);
    sf::Music* music = g_contextManager->music_;
    EXPECT_TRUE(!music || music->getStatus() == sf::Music::Stopped) << "the unpause stops the stream";

    // A fresh autoplayer: the pending notes moved on by the pause.
    std::uint32_t back = 0;
    Autoplayer player(*harness, *l);
    ASSERT_TRUE(player.playUntil([&] {
        if (freshMusic() && back == 0) back = g_gameTime;
        space(*harness, *l);
        return ld.currentPart_ >= 2;
    }, 100000));
    ASSERT_EQ(judgements.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(sameJudging(judgements[i], plain[i]))
            << i << ": pad " << judgements[i].pad << " kind " << static_cast<int>(judgements[i].kind) << " distance "
            << judgements[i].distance << " delta " << judgements[i].delta << ", without the pause pad " << plain[i].pad
            << " kind " << static_cast<int>(plain[i].kind) << " distance " << plain[i].distance << " delta "
            << plain[i].delta;
    // The stream comes back with the bar that was next when the pause began.
    std::uint32_t nextBar = 0;
    for (std::uint32_t r : restarts)
        if (r > pausedAt) {
            nextBar = r;
            break;
        }
    ASSERT_NE(nextBar, 0u) << "no bar after the pause in the run without it";
    ASSERT_NE(back, 0u) << "the music did not come back";
    EXPECT_EQ(back, nextBar + pauseLength);
}


// The harness's platform with the real clock.
struct WallClock : testsupport::FakePlatform {
    std::uint32_t systemTimeMs() override { return platform::posix().systemTimeMs(); }
};

TEST_F(EndToEnd, OnTheWallClockTheSongRestartsEachBarOfGameTimeAsItsLastBarEnds) {
    constexpr int kRestarts = 5;
    start(13);
    harness->tick(4);
    qiv::GameContext* l = harness->startLevel(0, 0);
    ASSERT_NE(l, nullptr);
    LevelDirector& ld = *l->levelDirector_;
    const std::uint32_t bar = static_cast<std::uint32_t>(ld.pulsePeriod());
    ASSERT_GT(bar, 0u);

    WallClock wall;
    platform::Platform* injected = platform::install(&wall);
    g_nowMs = 0;  // the next frame takes the real clock from here
    freshMusic();  // a stream left from the menus is none of the level's
    struct Restart {
        std::uint32_t after, by;  // game times of the ticks around it: after < restart <= by
        float lastOffset;         // the old stream's offset as that frame began, -1 for the first
    };
    std::vector<Restart> restarts;
    const std::uint32_t began = wall.systemTimeMs();
    while (restarts.size() < kRestarts && wall.systemTimeMs() - began < 10 * bar * kRestarts) {
        // The stream's offset as the frame reads the clock: its ticks catch the game up to here.
        sf::Music* m = g_contextManager->music_;
        const float offset = m ? static_cast<float>(m->getPlayingOffset().asMilliseconds()) : -1.0f;
        const std::uint32_t before = g_gameTime;
        harness->loop().frame();
        if (freshMusic()) restarts.push_back({before, g_gameTime, restarts.empty() ? -1.0f : offset});
        ASSERT_EQ(ld.currentPart_, 0);
    }
    platform::install(injected);
    ASSERT_EQ(restarts.size(), static_cast<std::size_t>(kRestarts));
    std::vector<float> slacks;
    for (std::size_t k = 1; k < restarts.size(); ++k) {
        const Restart& a = restarts[k - 1];
        const Restart& b = restarts[k];
        // One bar of game time between two restarts, as far as the frames around them tell.
        EXPECT_LE(b.after - a.by, bar - 4) << k;
        EXPECT_GE(b.by - (a.after + 4), bar) << k;
        // The old stream had played its bar when the restart's frame began, give or take the
        // ticks that frame ran after the restart; a looping stream that ran past its end
        // counts on from 0.
        const float late = static_cast<float>(b.by - b.after);
        const float past = b.lastOffset > static_cast<float>(bar) / 2 ? b.lastOffset - static_cast<float>(bar) : b.lastOffset;
        // The machine is shared: one stream start that lags under load is let through, the
        // middle one of them must keep within 30 ms.
        const float slack = past < 0 ? past : std::max(0.0f, past - late);
        slacks.push_back(slack);
        EXPECT_LE(std::abs(slack), 100.0f) << k << ": offset " << b.lastOffset;
    }
    std::sort(slacks.begin(), slacks.end());
    EXPECT_LE(std::abs(slacks[slacks.size() / 2]), 30.0f);
}

}  // namespace

// The level director once loaded: its per-tick update (won parts, extra butterflies, the
// intermission, the results screen and the way back to the menus) and its per-frame draw.
#include <algorithm>
#include <cstdio>

#include "data/clock_and_input.h"
#include "data/reader.h"
#include "data/save_game.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/ball_director.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/button_key.h"
#include "gameplay/game_context.h"
#include "gameplay/hud_intermission.h"
#include "gameplay/hud_pause.h"
#include "gameplay/hud_score.h"
#include "gameplay/hud_unlocked.h"
#include "gameplay/level_director.h"
#include "gameplay/tutorial_overlay.h"
#include "menu/menu_bf_hud.h"
#include "menu/menu_bf_text_element.h"
#include "menu/menu_sprite_element.h"
#include "menu/menu_wobblom_button_element.h"
#include "render/sprite.h"

namespace {

constexpr std::int32_t kTutorialRetryMs = 100;
constexpr std::int32_t kElectricTutorial = 3;
constexpr std::int32_t kButterflyTutorial = 5;
constexpr std::int32_t kRevealMs = 4000;
constexpr std::int32_t kResultsSlideMs = 500;
constexpr float kResultsShake = 200.0f;

// Gives null unless the play screen is the current context, so callers must test the result. The
// drawKind_ check turns other screens away before the cast.
qiv::GameContext* currentPlayScreen() {
    if (!g_contextManager || !g_contextManager->current_) return nullptr;
    if (g_contextManager->current_->drawKind_ != qiv::kDrawPlayScreen) return nullptr;
    return dynamic_cast<qiv::GameContext*>(g_contextManager->current_);
}

}  // namespace

// Counts down one timer per hint, with the index doubling as the hint number. Timers at zero or
// below are idle, so a hint fires in the tick in which its timer reaches zero. A hint that was
// already seen, or that meets another pop-up on screen, goes back to 100 ms and is tested again;
// one that is shown stays at zero until something sets its timer.
void LevelDirector::updateTutorialTimers() {
    for (int i = 0; i < kTutorialTimerCount; ++i) {
        std::int32_t& t = tutorialTimers_[i];
        if (t <= 0) continue;
        // The clamp makes expiry an exact zero: with 10 ms left and a 16 ms tick the timer lands
        // on 0, not -6, and the next test catches it.
        t = std::max(0, t - g_tickLength);
        if (t != 0) continue;
        if (isTutorialShowing() || g_saveGame.tutorialSeen_[i]) {
            t = kTutorialRetryMs;
        } else {
            // Selecting comes first, because showTutorial() marks the currently selected hint as
            // seen.
            selectTutorial(i);
            showTutorial(true);
        }
    }
}

void LevelDirector::update() {
    updateTutorialTimers();
    // The timer is unsigned, so it is compared before the subtraction; 10 minus a 16 ms tick would
    // wrap to a huge value and hold up the results.
    if (revealTimer_ > 0) revealTimer_ = revealTimer_ > static_cast<std::uint32_t>(g_tickLength)
                                             ? revealTimer_ - static_cast<std::uint32_t>(g_tickLength)
                                             : 0;

    BallDirector* current = currentDirector();
    // Taken before the director's update, so that a fall to zero within this tick can be noticed
    // further down.
    const std::int32_t previousScore = current ? current->total_ : 0;
    percentSprite_->update();
    if (titleSprite_) titleSprite_->update();
    unlockCaption_->update();

    bool releaseCaught = false;
    if (current) {
        current->update();
        // Only a negative timer is armed. The countdown stops at zero, so this does not restart
        // the hint on later ticks.
        if (current->electricActive_ && tutorialTimers_[kElectricTutorial] < 0)
            tutorialTimers_[kElectricTutorial] = 250;

        // The results part is never won: presses there must not send the level round again.
        const bool playPart = !onLastPart();
        // A part is won when it is finished with a total above zero. The total is zeroed at once
        // so that the next tick does not find the same win again while the part waits for
        // advanceRequested_.
        if (playPart && current->finished_ && current->total_ > 0) {
            current->total_ = 0;
            partWon_ = true;
            winSound_.load("game/data/audio/sounds/win_sound.ogg");
            playEffect(winSound_);
            bankCaughtButterflies();
            for (ButtonKey*& owner : g_keyBindingOwners) owner = nullptr;
            g_keyCaptureActive = 0;
            // The last index is the results part, so partCount_ - 2 is the last part played and
            // gets no extras. With 4 parts, extras follow parts 0 and 1 but not part 2.
            if (currentPart_ < partCount_ - 2) spawnExtraButterflies();
        }
        if (playPart && current->finished_ && advanceRequested_) advancePart();
        // advancePart() arms the intermission and continueAfterIntermission() disarms it, so one
        // dismissal continues the level once even while dismissed_ stays set.
        if (intermission_->dismissed_ && intermission_->armed_) continueAfterIntermission();
    }

    intermission_->update();
    scorePanel1_->update();
    scorePanel2_->update();

    // Asked for again because advancePart() may have moved currentPart_ since the top of the tick.
    current = currentDirector();
    if (current && current->total_ == 0 && previousScore > 0) {
        playEffect(loseSound_);
        releaseCaught = true;
        caughtCount_ = 0;
    }

    for (auto& b : butterflies_) {
        b->update();
        // A ball close to a flying butterfly eats it. The butterfly is hidden and made
        // untouchable, and it adds nothing to the caught count.
        if (b->flying_ && current && current->ballNear(b->position_)) {
            b->flying_ = 0;
            b->drawable()->visible_ = 0;
            b->setTouchEnabled(0);
            playEffect(eatSound_);
        }
        // Banking clears caught_, so only butterflies that are not yet banked fly off again here.
        if (releaseCaught && b->caught_) {
            b->launch();
            b->caught_ = 0;
        }
    }

    for (auto& card : resultCards_)
        if (card) card->update();
    if (!onLastPart()) updateButterflySpawns();
    if (onLastPart()) updateResults();

    // Must come after updateResults(): if that has just revealed another card, revealTimer_ is
    // back at 4000 and the level stays open. Leaving therefore waits for the last card's time to
    // run out as well as for resultsDone().
    if (onLastPart() && revealTimer_ == 0 && resultsDone()) {
        if (qiv::GameContext* play = currentPlayScreen()) {
            play->enterState(qiv::kContextWantsToLeave);
            g_contextManager->nextMode_ = kNextMenu;
            play->setNextContext(1);
            g_contextManager->menuName_ = "menu_tree_wrapper";
        }
    }

    // A negative time means no dimming. From zero the alpha climbs to 192 over 500 ms, so 250 ms
    // gives 96, and the minimum holds it at 192 from then on.
    if (dimmingTime_ >= 0) {
        const int a = std::min(192, static_cast<int>(static_cast<float>(dimmingTime_) / 500.0f * 192.0f));
        dimmingBox_->setColor(255, 255, 255, a);
        dimmingTime_ += g_tickLength;
    }
    if (counterPanel_) counterPanel_->update();
}

// Runs each tick on the results part. The card at revealIndex_ is used without a null test, so the
// index must come from nextRevealable(), which stops on an existing card or at the end of the
// list.
void LevelDirector::updateResults() {
    // The next creature, one every 4000 ms.
    if (revealTimer_ == 0 && revealIndex_ < resultCards_.size()) {
        resultCards_[revealIndex_]->fadeOut();
        revealIndex_ = nextRevealable(revealIndex_ + 1);
        if (revealIndex_ < resultCards_.size()) revealCard(revealIndex_);
    }
    // The counters count up once the percentages are shown.
    const hudScore& p = *scorePanel1_;
    // The panel needs 500 ms per value plus 500 more: with three values the counters wait until
    // revealTime_ is past 2000. resultsDone() uses the same limit, so change both together.
    const bool shown = !p.revealing_ || p.revealTime_ > (static_cast<std::int32_t>(p.values_.size()) + 1) * 500;
    // While a counter is still below its target the targets are left alone, so a running count is
    // not started over. The delays let the three counters set off one after another.
    if (counterPanel_ && shown && countersDone()) {
        const std::int32_t delays[3] = {0, 600, 1300};
        for (int i = 0; i < 3; ++i)
            if (counterPanel_->texts_[i]) counterPanel_->texts_[i]->setTarget(g_saveGame.getCount(i), delays[i]);
    }
}

// A missing panel or missing text counts as done; otherwise the results screen could not be left.
bool LevelDirector::countersDone() const {
    if (!counterPanel_) return true;
    for (const qiv::MenuBFTextElement* t : counterPanel_->texts_)
        if (t && t->shownValue_ < t->target_) return false;
    return true;
}

// Finds the first card at or after the given index that exists and can be afforded. It returns the
// list's size when none is left, and callers compare against that. If card 1 is missing and card 2
// is too dear, a search from 1 gives 3.
std::uint32_t LevelDirector::nextRevealable(std::uint32_t from) const {
    std::uint32_t i = from;
    while (i < resultCards_.size() && (!resultCards_[i] || resultCards_[i]->cantAfford_)) ++i;
    return i;
}

// The index must come from nextRevealable(), as the card is used untested. Setting revealTimer_
// here is what keeps updateResults() from moving on for 4000 ms.
void LevelDirector::revealCard(std::uint32_t index) {
    qiv::MenuWobblomButtonElement& card = *resultCards_[index];
    unlockCaption_->show();
    if (auto* reveal = card.picture(qiv::MenuWobblomButtonElement::kRevealPicture)) reveal->setVisible(true);
    card.fadeIn();
    revealTimer_ = kRevealMs;
}

// True once nothing on the results screen is still running: the intermission no longer takes
// touches, no card is left to reveal or still fading, the counters have arrived and the
// percentages are shown.
bool LevelDirector::resultsDone() const {
    const TouchRecord* r = intermission_->touchRecord();
    if (r && r->enabled) return false;
    if (revealIndex_ < resultCards_.size() || !countersDone()) return false;
    for (const auto& card : resultCards_)
        if (card && card->fadeRemaining_ != 0) return false;
    const hudScore& p = *scorePanel1_;
    const std::int32_t revealEnd = (static_cast<std::int32_t>(p.values_.size()) + 1) * 500;
    return !p.revealing_ || p.revealTime_ > revealEnd;
}

void LevelDirector::spawnExtraButterflies() {
    const TArray<ButterflyGroupRecord>& groups = levels_[static_cast<std::uint32_t>(levelId_)].groups;
    // The extra spawn weighs the kinds by groups 0 to 2; a level without them has none.
    if (groups.size() < kSpawnedKinds) return;
    // Groups are read by position here but matched by kind in updateButterflySpawns(), so the two
    // agree only when groups 0 to 2 carry kinds 0 to 2.
    const std::int32_t mean = (groups[0].spread + groups[1].spread + groups[2].spread) / 3;
    const std::size_t kinds = std::min<std::size_t>(spawnTimers_.size(), kSpawnedKinds);
    for (std::size_t k = 0; k < kinds; ++k) {
        const float r1 = randomFloat() * static_cast<float>(mean);
        const std::int32_t spread = groups[static_cast<std::uint32_t>(k)].spread;
        const float r2 = randomFloat() * static_cast<float>(spread);
        // A kind is released when its own draw beats a draw from the mean, which favours kinds
        // with a large spread. With spreads 1000, 2000 and 3000 and draws of one half, the bar is
        // 1000: kind 2 reaches 1500 and goes, kind 0 reaches 500 and waits. A zero timer also
        // wakes a kind whose timer was negative.
        if (r2 > r1 && spread > 0) spawnTimers_[k] = 0;
    }
    updateButterflySpawns();
}

// Closes the finished part: opens the intermission, adds the part's percentages to the panels and
// moves to the next part. The figures are read from the old director before stopAll() and the
// switch. commitResults() later takes the values gathered here as the level's scores.
void LevelDirector::advancePart() {
    BallDirector* current = currentDirector();
    intermission_->dismissed_ = 0;
    intermission_->armed_ = 1;
    intermission_->setTouchEnabled(1);

    // Mode 0 records the share of notes hit, so 45 hits and 15 misses give 75. Otherwise the two
    // players share 100 by score: 300 against 100 gives 75 and 25.
    if (mode_ == 0) {
        const float sum = static_cast<float>(current->hits_ + current->misses_);
        const float ratio = static_cast<float>(current->hits_) / sum;
        const float p = ratio * 100.0f;
        scorePanel1_->values_.push_back(p);
        // On a level not yet completed the second panel gets the same figure as the first.
        if (!g_saveGame.isLevelUnlocked(levelId_)) scorePanel2_->values_.push_back(p);
    } else {
        const float s1 = static_cast<float>(current->playerScores_[0]), s2 = static_cast<float>(current->playerScores_[1]);
        scorePanel1_->values_.push_back(s1 / (s1 + s2) * 100.0f);
        scorePanel2_->values_.push_back(s2 / (s1 + s2) * 100.0f);
    }
    current->stopAll();

    currentPart_ = (currentPart_ + 1) % partCount_;
    currentDirector()->enableButtonKeys(true, false);
    // Both flags belong to the part just left; a request that stayed set would end the next part
    // as soon as it finished.
    advanceRequested_ = false;
    partWon_ = false;
    if (onLastPart()) enterResults();
}

void LevelDirector::enterResults() {
    addScreenShake(kResultsShake);
    addScreenShake(kResultsShake);
    playEffect(finishSound_);
    BallDirector* results = currentDirector();
    results->total_ = results->target_;
    percentSprite_->glideTo(Vector3(512, 518, 0), kResultsSlideMs);
    if (titleSprite_) titleSprite_->glideTo(Vector3(512, 64, 0), kResultsSlideMs);
    // Needs the last part's percentage, which advancePart() has already pushed, and must run
    // before writeSaveGame() so that the new counts, scores and unlocks reach the file.
    commitResults();
    if (qiv::GameContext* play = currentPlayScreen()) play->hidePauseButton();
    writeSaveGame();
    scorePanel1_->revealing_ = 1;
    scorePanel2_->revealing_ = 1;
    results->enableButtonKeys(false, false);
    if (counterPanel_) counterPanel_->slideRemaining_ = kResultsSlideMs;
}

// Runs after each intermission, not just the last. Costs are refreshed before nextRevealable()
// reads cantAfford_, and with no card to reveal the dimming and the unlock sound are left out.
void LevelDirector::continueAfterIntermission() {
    intermission_->armed_ = 0;
    currentDirector()->go_ = 1;
    for (auto& card : resultCards_)
        if (card) card->refreshCost();
    revealIndex_ = nextRevealable(0);
    if (revealIndex_ < resultCards_.size()) {
        dimmingTime_ = 0;
        dimmingBox_->visible_ = 1;
        revealCard(revealIndex_);
        playEffect(unlockSound_);
    }
}

// Moves caught butterflies into banked_, where a later fall to zero cannot lose them;
// commitResults() adds them to the savegame.
void LevelDirector::bankCaughtButterflies() {
    for (int i = 0; i < kButterflyCount; ++i) {
        ButterflyEntity& b = *butterflies_[static_cast<std::size_t>(i)];
        if (!b.caught_) continue;
        b.flying_ = 0;
        b.drawable()->visible_ = 0;
        b.setTouchEnabled(0);
        b.caught_ = 0;
        // butterflies_ is ordered by kind, so the division gives the kind: with 5 per kind, index
        // 7 belongs to kind 1.
        ++banked_[i / kButterfliesPerKind];
    }
    caughtCount_ = 0;
}

void LevelDirector::updateButterflySpawns() {
    const TArray<ButterflyGroupRecord>& groups = levels_[static_cast<std::uint32_t>(levelId_)].groups;
    // Only kinds 0 to 2 have butterflies.
    const std::size_t kinds = std::min<std::size_t>(spawnTimers_.size(), kSpawnedKinds);
    for (std::size_t k = 0; k < kinds; ++k) {
        std::int32_t& timer = spawnTimers_[k];
        // A negative timer switches the kind off.
        if (timer < 0) continue;
        if (timer > 0) {
            timer -= g_tickLength;
            if (timer < 0) timer = 0;
        }
        const ButterflyGroupRecord* group = nullptr;
        for (const ButterflyGroupRecord& g : groups)
            if (g.kind == static_cast<std::int32_t>(k)) group = &g;
        if (timer != 0) continue;
        // Launches the first butterfly of this kind that is neither flying nor caught, from the
        // left or right edge at a random height. If all are in use none starts, but the timer is
        // still set again below.
        for (int i = 0; i < kButterfliesPerKind; ++i) {
            ButterflyEntity& b = *butterflies_[k * kButterfliesPerKind + static_cast<std::size_t>(i)];
            if (b.flying_ || b.caught_) continue;
            tutorialTimers_[kButterflyTutorial] = 100;
            const float x = randomFloat() >= 0.5f ? 1024.0f : 0.0f;
            const float y = randomFloat() * 768.0f;
            b.setPosition(Vector3(x, y, 0));
            b.launch();
            break;
        }
        // The next delay is the minimum plus up to twice the spread: with a minimum of 1000, a
        // spread of 2000 and a draw of 0.25 it is 2000 ms.
        if (group)
            timer = static_cast<std::int32_t>(randomFloat() * 2.0f * static_cast<float>(group->spread) +
                                              static_cast<float>(group->minimumDelay));
    }
}

// Adds the banked butterflies to the savegame, lets creatures join, and stores scores and unlocks
// in memory only; enterResults() writes the file afterwards.
void LevelDirector::commitResults() {
    std::int32_t before[kSpawnedKinds], after[kSpawnedKinds];
    for (int i = 0; i < kSpawnedKinds; ++i) {
        before[i] = g_saveGame.getCount(i);
        g_saveGame.addCount(i, banked_[i]);
        after[i] = g_saveGame.getCount(i);
    }

    TArray<WobblomRecord> creatures;
    try {
        readDataFile(std::string("game/data/compress/xml_bin/") + "wobbloms.bin", creatures, readWobblomList);
    } catch (const char* reason) {
        // The results still count; only nobody can join.
        std::printf("Can't read the creature list '%s': %s\n", fileInUse_.c_str(), reason);
        std::fflush(stdout);
        creatures.resize(0);
    }
    fileInUse_.clear();
    for (const WobblomRecord& c : creatures) {
        bool any = false, allMet = true, newlyMet = false;
        for (const WobblomCost& cost : c.costs) {
            // A counter the savegame does not keep is ignored, as the creature cards ignore it.
            if (cost.counter < 0 || cost.counter >= kSpawnedKinds) continue;
            any = true;
            if (cost.amount > after[cost.counter]) allMet = false;
            if (cost.amount > before[cost.counter]) newlyMet = true;
        }
        // A creature joins in the run that completes its cost. For a cost of 10, going from 8 to
        // 11 adds it; the next run starts at 11, so newlyMet stays false and it is not added
        // twice.
        if (any && allMet && newlyMet) g_saveGame.addToTeam(c.id);
    }

    // Read before the level is pushed to unlockedLevels_ below, which would make each completion
    // look like a repeat.
    const bool firstCompletion = !g_saveGame.isLevelUnlocked(levelId_);
    if (mode_ == 0) {
        const std::vector<float>& run = scorePanel1_->values_;
        if (firstCompletion) {
            g_saveGame.setLevelScores(levelId_, run);
        } else {
            const std::vector<float> saved = g_saveGame.getLevelScores(levelId_);
            // A repeat keeps the better figure for each part: saved 80 and 60 with a run of 70 and
            // 90 leaves 80 and 90. If the number of parts differs they cannot be paired, and the
            // run replaces the saved list.
            if (saved.size() == run.size()) {
                for (std::size_t i = 0; i < run.size(); ++i)
                    if (run[i] > saved[i]) g_saveGame.setLevelScore(levelId_, static_cast<std::uint32_t>(i), run[i]);
            } else {
                g_saveGame.setLevelScores(levelId_, run);
            }
        }
    }
    if (firstCompletion) {
        g_saveGame.unlockedLevels_.push_back({levelId_, 1});
        g_saveGame.pendingUnlocks_.push_back({levelId_, 1});
    }
}

// The order sets what lies on top. The dimming box comes after the playfield and score panels,
// while the counters, cards and caption follow it and so stay undimmed.
void LevelDirector::draw() {
    if (BallDirector* d = currentDirector()) d->draw();
    for (auto& b : butterflies_) b->draw();
    if (onLastPart()) {
        percentSprite_->draw();
        if (titleSprite_) titleSprite_->draw();
    } else {
        intermission_->draw();
    }
    scorePanel1_->draw();
    scorePanel2_->draw();
    dimmingBox_->draw();
    if (onLastPart()) {
        if (counterPanel_) counterPanel_->draw();
        for (auto& card : resultCards_)
            if (card && !card->cantAfford_) card->draw();
    }
    unlockCaption_->draw();
}

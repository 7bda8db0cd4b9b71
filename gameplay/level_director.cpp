/*
 * Loads one level in numbered phases and builds the panels, butterflies, sounds and sprites around
 * it. The constructor does what fits any level; loadStage then picks the level, sizes the per-part
 * vectors, fills them over eight phases and ends with the results screen. partDirectors_,
 * partScenes_, ballFiles_ and backgrounds_ share one index, the part number. readDataFile leaves
 * its path in fileInUse_, so a failed read can be reported by name; the path is cleared after a
 * group of loads succeeds.
 */
#include "gameplay/level_director.h"

#include <cstdio>

#include "data/localization_manager.h"
#include "data/reader.h"
#include "data/save_game.h"
#include "engine/game.h"
#include "gameplay/ball_director.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/button_key.h"
#include "gameplay/hud_intermission.h"
#include "gameplay/hud_score.h"
#include "gameplay/hud_unlocked.h"
#include "menu/menu_bf_hud.h"
#include "menu/menu_description.h"
#include "menu/menu_sprite_element.h"
#include "menu/menu_wobblom_button_element.h"
#include "render/sound_manager.h"
#include "render/sprite.h"
#include "render/utf8.h"

namespace {

const char* const kXmlBin = "game/data/compress/xml_bin/";
const char* const kAudio = "game/data/audio/";
const char* const kImages = "game/data/images/";

std::u16string textAt(int position) {
    const char* t = LocalizationManager::getInstance()->textAt(position);
    return t ? utf8ToWide(t) : std::u16string();
}

// Both are globals that outlive a director, so a new one drops the owners left by the last. The
// keys are only forgotten here, not deleted.
void clearKeyBindings() {
    for (ButtonKey*& owner : g_keyBindingOwners) owner = nullptr;
    g_keyCaptureActive = 0;
}

std::unique_ptr<Sprite> screenSprite(const std::string& image, std::uint32_t flags, const Vector3& at) {
    auto s = std::make_unique<Sprite>(loadTexture(kImages + image));
    s->batched_ = 1;
    s->batchFlags_ |= flags;
    s->setPosition(at);
    return s;
}

}  // namespace

void playEffect(Sound& sound) { sound.play(false, 1.0f); }

LevelDirector::LevelDirector(std::int32_t mode) : mode_(mode) {
    // The array has no initial values of its own; loadPart later sets the first three timers.
    for (std::int32_t& t : tutorialTimers_) t = -1;
    clearKeyBindings();
    readDataFile(std::string(kXmlBin) + "levels.bin", levels_, readLevelList);

    const std::u16string label1 = textAt(mode == 1 ? 136 : 135);
    const std::u16string label2 = textAt(mode == 1 ? 137 : 123);
    intermission_ = std::make_unique<qiv::hudIntermission>();
    scorePanel1_ = std::make_unique<hudScore>(Vector3(392, 464, 0), label1);
    scorePanel2_ = std::make_unique<hudScore>(Vector3(632, 464, 0), label2);
    // Only the first panel gets a partner here, so its lines turn green or red while the second
    // panel's stay white.
    scorePanel1_->comparePanel_ = scorePanel2_.get();
    unlockCaption_ = std::make_unique<hudUnlocked>(Vector3(512, 384, 0));

    readDataFile(std::string(kXmlBin) + "butterflies.bin", butterflyKinds_, readButterflyKinds);
    checkButterflyKinds(butterflyKinds_);
    spawnTimers_.assign(butterflyKinds_.size(), -1);
    const Vector3 target(302, mode == 1 ? 384.0f : 25.0f, 0);
    for (int i = 0; i < kButterflyCount; ++i) {
        // Slots 0 to 49 take kind 0, 50 to 99 kind 1 and 100 to 149 kind 2; slot 73 gives 73 / 50
        // = 1.
        const ButterflyKindRecord& kind = butterflyKinds_[static_cast<std::uint32_t>(i / kButterfliesPerKind)];
        // Noted by hand, because the model is not read through readDataFile.
        fileInUse_ = kXmlBin + kind.modelFile;
        butterflies_[static_cast<std::size_t>(i)] = std::make_unique<ButterflyEntity>(
            fileInUse_.c_str(), kind.trailStartColour, kind.trailEndColour, target);
    }
    fileInUse_.clear();

    loseSound_.load((std::string(kAudio) + "sounds/lose_butterflies.ogg").c_str());
    eatSound_.load((std::string(kAudio) + "sounds/eat_butterfly.ogg").c_str());
    percentSprite_ = screenSprite("menus/menu_percent.png", 7, Vector3(512, -256, 0));
    dimmingBox_ = screenSprite("menus/menu_black_box.png", 7, Vector3(512, 512, 0));
    dimmingBox_->scale(256, 256, 256);
    dimmingBox_->setPosition(Vector3(512, 512, 0));
    dimmingBox_->visible_ = 0;
    unlockSound_.load((std::string(kAudio) + "sounds/unlock_wobblom.ogg").c_str());
    finishSound_.load((std::string(kAudio) + "sounds/finish_level.ogg").c_str());
}

// Defined here because the header only declares the classes its unique_ptr members hold, and
// deleting them needs the full types.
LevelDirector::~LevelDirector() = default;

// Also null between phase 1, which makes the empty slots, and the loadPart call that fills the
// current one.
BallDirector* LevelDirector::currentDirector() const {
    if (currentPart_ < 0 || static_cast<std::size_t>(currentPart_) >= partDirectors_.size()) return nullptr;
    return partDirectors_[static_cast<std::size_t>(currentPart_)].get();
}

std::int32_t LevelDirector::pulsePeriod() const {
    if (currentPart_ < 0 || static_cast<std::size_t>(currentPart_) >= ballFiles_.size()) return 0;
    return ballFiles_[static_cast<std::size_t>(currentPart_)].pulsePeriod;
}

TextureHandle LevelDirector::partBackground(int layer) const {
    const std::vector<TextureHandle>& list = backgrounds_[layer];
    if (currentPart_ < 0 || static_cast<std::size_t>(currentPart_) >= list.size()) return TextureHandle();
    return list[static_cast<std::size_t>(currentPart_)];
}

void LevelDirector::loadStage(std::int32_t levelId, std::int32_t phase) {
    if (phase == 0) {
        checkLevel(levels_, levelId);
        levelId_ = levelId;
        partCount_ = static_cast<std::int32_t>(levels_[static_cast<std::uint32_t>(levelId)].parts.size());
        // In mode 0 the second panel holds the saved scores, which the first is coloured against.
        // The values are appended, so a second run of this phase would double the lines.
        if (mode_ == 0 && g_saveGame.isLevelUnlocked(levelId))
            for (float v : g_saveGame.getLevelScores(levelId)) scorePanel2_->values_.push_back(v);
        return;
    }
    if (phase == 1) {
        const auto n = static_cast<std::size_t>(partCount_);
        // Clearing first destroys old directors before the scenes and ball files they were set up
        // from are replaced.
        partDirectors_.clear();
        partDirectors_.resize(n);
        partScenes_.assign(n, PartSceneRecord());
        ballFiles_.assign(n, BallFileRecord());
        for (auto& layer : backgrounds_) layer.assign(n, TextureHandle());
        return;
    }
    if (phase >= 2 && phase <= 9) {
        // The bounds of neighbouring phases meet, so each part loads exactly once whatever the
        // count. With 5 parts, phase 2 covers 0 to 0 and loads nothing, phase 3 covers 0 to 1 and
        // loads part 0, and phase 9 covers 4 to 5 and loads part 4.
        const std::int64_t n = partCount_;
        for (std::int64_t i = n * (phase - 2) / 8; i < n * (phase - 1) / 8; ++i) loadPart(static_cast<std::int32_t>(i));
        return;
    }
    loadResultsScreen();
}

void LevelDirector::loadPart(std::int32_t i) {
    const auto at = static_cast<std::size_t>(i);
    const LevelPartRecord& part = levels_[static_cast<std::uint32_t>(levelId_)].parts[static_cast<std::uint32_t>(i)];
    partDirectors_[at] = std::make_unique<BallDirector>(mode_);
    // Only the ball file falls back to the one-player name; the scene file takes its prefix in
    // mode 1 without exception.
    const std::string& ballName = mode_ == 1 && !part.twoPlayerBallFile.empty() ? part.twoPlayerBallFile : part.ballFile;
    readDataFile(kXmlBin + ballName, ballFiles_[at], readBallFile);
    readDataFile(kXmlBin + std::string(mode_ == 1 ? "multiplayer_" : "") + part.sceneFile, partScenes_[at], readPartScene);
    // Both checks come before setupPart gets the records, and the ball file is checked against the
    // placements of its own scene, so the scene has to be read first.
    checkPartScene(partScenes_[at]);
    checkBallFile(ballFiles_[at], partScenes_[at].placements.size(), mode_ == 1);
    tutorialTimers_[0] = 5500;
    tutorialTimers_[1] = 6400;
    tutorialTimers_[2] = 30000;
    partDirectors_[at]->setupPart(partScenes_[at], ballFiles_[at], i == 0 ? 1000 : 1, i, levelId_);
    // Every part starts with its button keys off; loadResultsScreen turns on those of the current
    // part once all are loaded.
    partDirectors_[at]->enableButtonKeys(false, false);
    for (int layer = 0; layer < 3; ++layer) backgrounds_[layer][at] = loadTexture(partScenes_[at].backgrounds[layer]);
    fileInUse_.clear();
}

void LevelDirector::buildResultCards() {
    MenuDescription tree, wrapper;
    const auto readMenu = [](MenuDescription& m, FS::Reader& r) { m.read(r); };
    try {
        readDataFile(std::string(kXmlBin) + "menu_indoor_tree.bin", tree, readMenu);
        readDataFile(std::string(kXmlBin) + "menu_indoor_tree_wrapper.bin", wrapper, readMenu);
        if (wrapper.counterPanels.size() > 0)
            counterPanel_ = std::make_unique<qiv::MenuBFHUD>(nullptr, wrapper.counterPanels[0], true);
        for (const MenuWobblomButtonRecord& record : tree.creatureCards) {
            auto card = std::make_unique<qiv::MenuWobblomButtonElement>(nullptr, record, true);
            // A creature the counters already pay for has nothing to reveal.
            if (!card->cantAfford_) {
                // The empty slot keeps a card's index here equal to its index in the tree file, so
                // users of the list must test for null.
                resultCards_.emplace_back();
                continue;
            }
            card->setEnabled(false);
            // The two moves bring the card's centre to the origin and then to (562, 434): a centre
            // at (100, 50) moves by (462, 384) in all.
            card->translate(static_cast<float>(-card->centerX_), static_cast<float>(-card->centerY_));
            card->translate(562, 434);
            if (card->picture(qiv::MenuWobblomButtonElement::kCoverPicture))
                card->picture(qiv::MenuWobblomButtonElement::kCoverPicture)->setVisible(false);
            card->hideCosts_ = true;
            card->fadeOut();
            resultCards_.push_back(std::move(card));
        }
    } catch (const char* reason) {
        // The results still count and save; they are shown without cards and counters.
        std::printf("Can't build the results screen from '%s': %s\n", fileInUse_.c_str(), reason);
        std::fflush(stdout);
        // The throw may come after the panel and some cards exist, so both are dropped rather than
        // shown in part. Only the readers' string exceptions end here; others pass on to the
        // caller.
        resultCards_.clear();
        counterPanel_.reset();
    }
    fileInUse_.clear();
}

void LevelDirector::loadResultsScreen() {
    const LevelRecord& level = levels_[static_cast<std::uint32_t>(levelId_)];
    buildResultCards();
    titleSprite_ = screenSprite(level.image, 6, Vector3(256, -256, 0));
    if (BallDirector* d = currentDirector()) d->enableButtonKeys(true, false);
    for (const ButterflyGroupRecord& g : level.groups) {
        if (g.kind < 0 || static_cast<std::size_t>(g.kind) >= spawnTimers_.size()) continue;
        // The delay plus a random share of twice the spread: spread 1000, delay 500 and a draw of
        // 0.25 give 0.25 * 2000 + 500 = 1000 ms. If two groups name the same kind, the later one
        // wins.
        spawnTimers_[static_cast<std::size_t>(g.kind)] =
            static_cast<std::int32_t>(randomFloat() * 2.0f * static_cast<float>(g.spread) + static_cast<float>(g.minimumDelay));
    }
}

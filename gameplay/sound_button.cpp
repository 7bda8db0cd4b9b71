/*
 * Runs a drum pad by matching two streams of times: addNote() files announced notes in a ring of
 * slots, and touchBegan() leaves a press in pendingPress_, where zero means none. judgeNotes()
 * compares them: a hit plays the note and raises scoreDelta_, while an expired note or a stray
 * press costs the miss penalty. update() judges before it polls the keyboard, so a key press waits
 * for the next call. Slots point into the pad's sound cache and at the announcing ball, so both
 * must outlive them. Automatic pads skip the slots and play at once.
 */
#include "gameplay/sound_button.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "data/clock_and_input.h"
#include "data/user_data.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "gameplay/ball.h"
#include "gameplay/judgement_log.h"
#include "render/sound_manager.h"
#include "render/texture.h"
#include "render/vector3.h"

std::int32_t g_difficulty = 0;

namespace {

const char* const kAudioFolder = "game/data/audio/";

// Starts at alpha 0, so the indicator stays unseen until updateIndicator() finds a note.
Sprite indicatorSprite() {
    Sprite s(loadTexture("game/data/images/hud/hud_elements"));
    s.srcLeft_ = 34;
    s.srcRight_ = 216;
    s.srcTop_ = 356;
    s.srcBottom_ = 406;
    s.setColor(255, 255, 255, 0);
    s.batched_ = 1;
    s.batchFlags_ |= 6;
    s.rotateZ(45.0f);
    return s;
}

// Null when another screen is current; hit() then leaves out its particles.
qiv::Context* playScreen() {
    if (!g_contextManager || !g_contextManager->current_) return nullptr;
    qiv::Context* c = g_contextManager->current_;
    return c->drawKind_ == qiv::kDrawPlayScreen ? c : nullptr;
}

// Clamps a 64-bit sum to 32 bits, so that a score sticks at the limit instead of overflowing.
std::int32_t saturate(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

float soundVolume() { return g_soundManager ? g_soundManager->soundVolume_ : 1.0f; }

}  // namespace

SoundButton::SoundButton() : missSound_("game/data/audio/sounds/button_miss.ogg"), indicator_(indicatorSprite()) {
    if (TouchRecord* r = touchRecord()) r->priority = 1;
    setTouchEnabled(0);
}

SoundButton::~SoundButton() = default;

// Difficulty 0 costs 5 and difficulty 2 costs 15; negative values count as 0. The 64-bit type
// keeps the multiplication from overflowing before saturate() sees it.
std::int32_t SoundButton::missPenalty() {
    const std::int64_t difficulty = g_difficulty < 0 ? 0 : g_difficulty;
    return saturate(5 + 5 * difficulty);
}

void SoundButton::addScore(std::int32_t delta) { scoreDelta_ = saturate(std::int64_t(scoreDelta_) + delta); }

// The pad must be positioned first, since the key label is placed from centerX_ and centerY_. Pad
// 2 of level 3 is stored as player_one_pad_2_3 and defaults to 50, the character code of digit 2;
// a key stored earlier is kept.
void SoundButton::setPad(int n, int levelId) {
    padNumber_ = n;
    if (n >= 0 && n <= 7) keyName_ = "player_one_pad_" + std::to_string(n);
    keyName_ += "_" + std::to_string(levelId);
    if (g_userData && !g_userData->hasInt(keyName_.c_str())) g_userData->setInt(keyName_.c_str(), 48 + n);
    keyLabel_.setTouchArea(centerX_ + 13, centerY_, 64, 64);
    keyLabel_.name_ = keyName_;
    // A negative binding means no key. Otherwise this label takes over the key's entry, which is a
    // plain pointer into this pad.
    const int b = keyLabel_.binding();
    if (b >= 0) g_keyBindingOwners[b] = &keyLabel_;
}

Vector3 SoundButton::indicatorBase() const {
    const int lift = padRotation_ == 180.0f ? 40 : 0;
    const int x = touchX_ + indicatorOffsetX_ + touchWidth_ / 2;
    const int y = touchY_ + indicatorOffsetY_ + touchHeight_ / 7 + lift;
    return Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

void SoundButton::setTouchArea(int x, int y, int width, int height) {
    qiv::ITouchable::setTouchArea(x, y, width, height);
    touchX_ = x;
    touchY_ = y;
    indicator_.setPosition(indicatorBase());
}

void SoundButton::touchBegan(float x, float y) {
    // A second press within 50 ms is dropped: after one at 1000 the next counts from 1051.
    // lastPress_ also times the wobble in update().
    if (g_gameTime - lastPress_ > kPressGapMs) {
        pendingPress_ = g_gameTime;
        lastPress_ = g_gameTime;
    }
    qiv::ITouchable::touchBegan(x, y);
}

// Loads each name once. Inserting into a std::map does not move its other entries, so the pointers
// held by slots_ and noteSound_ stay valid as the cache grows.
Sound& SoundButton::cacheEntry(const std::string& name) {
    auto it = soundCache_.find(name);
    if (it != soundCache_.end()) return it->second;
    Sound& s = soundCache_[name];
    if (!name.empty()) s.load((kAudioFolder + name).c_str());
    return s;
}

void SoundButton::addNote(const std::string& name, SoundButton* pad, std::uint32_t time, std::int32_t flag,
                          Ball* ball) {
    // Settles a waiting press against the notes already held, before the ring can overwrite one of
    // them. The ring has ten places, so an eleventh note replaces the oldest without a penalty.
    pad->judgeNotes();
    if (!pad->automatic_) {
        pad->slotCursor_ = (pad->slotCursor_ + 1) % kSlotCount;
        pad->slots_[pad->slotCursor_] = NoteSlot{&pad->cacheEntry(name), time, flag, ball};
        return;
    }
    // Loads the sound even when the ball is not scoring, so that it is ready when a later note
    // needs it.
    pad->cacheEntry(name);
    if (ball && ball->scoring_) {
        pad->setSoundFile(name);
        pad->playSound(flag);
    }
}

// Names containing mp3 go to the music player. noteSound_ is then null, which makes a following
// playSound() do nothing.
void SoundButton::setSoundFile(const std::string& name) {
    if (name.find("mp3") != std::string::npos) {
        if (g_contextManager) g_contextManager->playMusic((kAudioFolder + name).c_str());
        noteSound_ = nullptr;
        return;
    }
    noteSound_ = &cacheEntry(name);
}

void SoundButton::playSound(std::int32_t flag) {
    if (!noteSound_ || noteSound_->handle_.nameHash_ == 0) return;
    // Note voices play like every other effect: at the sound volume on the 0..100 scale.
    noteSound_->play(false, 100.0f);
    if (flag != 0) {
        if (sf::Sound* v = noteSound_->voice()) v->setVolume(soundVolume() * 100.0f);
    }
}

// Judges at most one hit per call, taking the first slot in range rather than the nearest.
// Returning after a hit leaves the remaining slots, and their expiry, to the next call.
void SoundButton::judgeNotes() {
    const std::uint32_t now = g_gameTime;
    const std::uint32_t press = pendingPress_;
    bool unseen = true;
    bool quiet = true;
    std::int32_t nearest = -1;
    for (int i = 0; i < kSlotCount; ++i) {
        NoteSlot& s = slots_[i];
        if (!s.sound) continue;
        unseen = false;
        const std::uint32_t d = press > s.time ? press - s.time : s.time - press;
        // Unsigned subtraction makes a note still to come wrap to a huge value, so only a note due
        // less than 150 ms ago clears quiet. At 1000 a note at 900 does and one at 1100 does not.
        // While quiet is false, an unmatched press stays pending.
        if (now - s.time < kHitWindowMs) quiet = false;
        // Only a pending press can hit.
        if (press != 0 && d < kHitWindowMs && s.ball->scoring_) {
            hit(i, d);
            updateIndicator();
            return;
        }
        // Keeps the smallest distance for the miss report; -1 means there was no note to compare
        // with.
        if (press != 0 && (nearest < 0 || d < static_cast<std::uint32_t>(nearest)))
            nearest = static_cast<std::int32_t>(std::min<std::uint32_t>(d, std::numeric_limits<std::int32_t>::max()));
        // A note at 1000 expires from 1301 on. Its slot is freed in any case, but the penalty
        // applies only if its ball is scoring.
        if (now > s.time + kExpiryMs) {
            const bool scoring = s.ball->scoring_;
            const std::uint32_t noteTime = s.time;
            s = NoteSlot{};
            if (scoring) {
                const std::int32_t penalty = missPenalty();
                addScore(-penalty);
                // hit() counts up only from zero or more, so -1 stops the charge from growing.
                charge_ = -1;
                reportJudgement({now, placementIndex_, JudgementKind::kExpired, static_cast<std::int32_t>(now - noteTime),
                                 -penalty});
            }
        }
    }
    if (press != 0 && (unseen || quiet)) {
        missSound_.play(false, 100.0f);
        const std::int32_t penalty = missPenalty();
        addScore(-penalty);
        charge_ = -1;
        pendingPress_ = 0;
        reportJudgement({now, placementIndex_, JudgementKind::kMiss, nearest, -penalty});
    }
    updateIndicator();
}

// Copies what it needs and frees the slot before playing, so the same note cannot be judged again.
void SoundButton::hit(int slot, std::uint32_t distance) {
    NoteSlot& s = slots_[slot];
    if (charge_ >= 0) ++charge_;
    noteSound_ = s.sound;
    const std::int32_t flag = s.flag;
    s = NoteSlot{};
    playSound(flag);
    // Distances under 30 ms count as perfect and earn 20 points; 75 ms earns 10. An electric pad
    // adds the same amount again, making 40 and 20.
    const std::uint32_t d = distance < 30 ? 0 : distance;
    const float v = static_cast<float>(kHitWindowMs - d) / 150.0f;
    const std::int32_t before = scoreDelta_;
    scoreDelta_ = static_cast<std::int32_t>(static_cast<float>(scoreDelta_) + 20.0f * v);
    if (electric_ == 1) scoreDelta_ = static_cast<std::int32_t>(static_cast<float>(scoreDelta_) + 20.0f * v);
    pendingPress_ = 0;
    reportJudgement({g_gameTime, placementIndex_, JudgementKind::kHit, static_cast<std::int32_t>(distance),
                     scoreDelta_ - before});
    if (qiv::Context* screen = playScreen())
        screen->particlePool_.spawn("game/data/particles/button_hit.psi",
                                    "game/data/images/particles/particle_spore.png", static_cast<float>(centerX_),
                                    indicator_.position_.y, 0.0f);
}

void SoundButton::updateIndicator() {
    const std::uint32_t now = g_gameTime;
    for (const NoteSlot& s : slots_) {
        if (!s.sound) continue;
        // Prefers the earliest note and gives up the current one when it is over 300 ms old. The
        // signed difference is negative for a note still ahead, so that one is not taken for old.
        const bool candidate = s.time < indicatorNoteTime_ || indicatorNoteTime_ == 0 ||
                               static_cast<std::int32_t>(now - indicatorNoteTime_) > static_cast<std::int32_t>(kExpiryMs);
        if (candidate && s.ball->scoring_) indicatorNoteTime_ = s.time;
    }
    if (indicatorNoteTime_ == 0) {
        indicator_.setColor(255, 255, 255, 0);
        return;
    }
    // The indicator brightens and grows as the note nears: a gap of 150 ms gives r = 0.5, alpha 75
    // and a factor of 1.0, and a gap of 30 ms gives alpha 135 and 1.4.
    const std::uint32_t gap = indicatorNoteTime_ > now ? indicatorNoteTime_ - now : now - indicatorNoteTime_;
    const float r = static_cast<float>(gap) / 300.0f;
    if (r > 1.0f) return;
    const Vector3 base = indicatorBase();
    indicator_.setPosition(base);
    indicator_.setColor(255, 255, 255, static_cast<int>((1.0f - r) * 150.0f));
    indicator_.resetTransform();
    const float s = 1.0f - depth_ / 10000.0f;
    indicator_.scale(s, s, s);
    if (r > 0.0f) indicator_.scale(1.5f - r, 1.5f - r, 1.0f);
    indicator_.rotateZ(indicatorRotation_);
    const float lift = padRotation_ == 180.0f ? 40.0f : 0.0f;
    indicator_.translate(base.x, base.y + lift, base.z);
}

void SoundButton::update() {
    judgeNotes();
    if (auto* picture = static_cast<Sprite*>(drawable_)) {
        // The position is set aside because the transform is rebuilt from nothing each tick;
        // otherwise the scales would pile up.
        const Vector3 p = picture->position_;
        picture->resetTransform();
        picture->scale(1.5f, 1.5f, 1.0f);
        const std::uint32_t e = g_gameTime - lastPress_;
        if (e < 400) {
            const Vector3 w = wobbleScale(static_cast<float>(e) / 400.0f);
            picture->scale(w.x, w.y, w.z);
        }
        const float s = 1.0f - depth_ / 10000.0f;
        picture->scale(s, s, s);
        picture->rotateZ(padRotation_);
        picture->setPosition(p);
    }
    const int b = keyLabel_.binding();
    if (b >= 0 && g_keyPressed[b]) touchBegan(0.0f, 0.0f);
    keyLabel_.captureKey();
}

void SoundButton::draw() {
    if (automatic_) return;
    if (drawable_) drawable_->draw();
    indicator_.draw();
    keyLabel_.draw();
}

/*
 * Runs one part of a rhythm level from its scene and ball records. setupPart checks the records,
 * builds pads, balls and arrows, and schedules each first landing. From then on update runs once
 * per tick: balls whose age has reached their landing time take the next beat of their track and
 * pass its voice to a pad as a note, then the pads' judgements go into the scores and the electric
 * state. Passing the target raises finished_, which freezes scoring, lets the balls park and stops
 * their drawing.
 */
#include "gameplay/ball_director.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "engine/game.h"
#include "gameplay/ball.h"
#include "gameplay/hud_arrow.h"
#include "gameplay/sound_button.h"
#include "render/sound_manager.h"
#include "render/sprite.h"
#include "render/sprite_batch.h"
#include "render/texture.h"

// Bounds in atlas pixels, not position and size. The first four entries also give setupPart its
// touch sizes, even for pads with other pictures.
const PadPicture kPadPictures[kPadPictureCount] = {
    {0, 250, 0, 174},     {2, 246, 180, 344},   {562, 812, 0, 176},   {566, 808, 182, 344},
    {254, 542, 0, 202},   {250, 542, 202, 408}, {250, 534, 508, 678}, {268, 530, 680, 844},
    {0, 166, 844, 1022},  {174, 344, 844, 1024}, {352, 522, 844, 1024}, {526, 696, 844, 1024},
    {732, 1018, 646, 830}, {732, 1018, 832, 1028},
};

namespace {

const char* const kHudAtlas = "game/data/images/hud/hud_elements.png";
const char* const kModelFolder = "game/data/compress/xml_bin/";

Sprite* atlasSprite(int left, int right, int top, int bottom) {
    auto* s = new Sprite(loadTexture(kHudAtlas));
    s->srcLeft_ = static_cast<float>(left);
    s->srcRight_ = static_cast<float>(right);
    s->srcTop_ = static_cast<float>(top);
    s->srcBottom_ = static_cast<float>(bottom);
    s->batched_ = 1;
    s->batchFlags_ |= 6;
    s->dirty_ = 1;
    return s;
}

Model* readModel(const std::string& name) {
    FS::ReaderFile file((kModelFolder + name).c_str());
    TArray<ModelData> data;
    readModelData(data, file);
    return new Model(data);
}

// The creature a ball of this part takes: a random team member, or any creature for an empty
// team; an id the list lacks takes the first creature.
// Saturated misses of several pads in one tick must not wrap the sums round to a win.
void addSaturated(std::int32_t& sum, std::int32_t delta) {
    // Widened to 64 bits, the sum cannot overflow before the clamp: -2147483000 plus -1000 gives
    // -2147483648 instead of a large positive number.
    const std::int64_t v = static_cast<std::int64_t>(sum) + delta;
    sum = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Needs a list that is not empty, since both fallbacks index it. Of duplicate ids the last one
// wins.
const WobblomRecord& drawCreature(const TArray<WobblomRecord>& creatures) {
    const std::vector<SaveEntry>& team = g_saveGame.team_;
    if (team.empty()) {
        const auto r = static_cast<std::uint32_t>(randomFloat() * static_cast<float>(creatures.size()));
        return creatures[std::min(r, creatures.size() - 1)];
    }
    const auto r = static_cast<std::size_t>(randomFloat() * static_cast<float>(team.size()));
    const std::int32_t id = team[std::min(r, team.size() - 1)].id;
    const WobblomRecord* found = nullptr;
    for (const WobblomRecord& c : creatures)
        if (c.id == id) found = &c;
    return found ? *found : creatures[0];
}

}  // namespace

BallDirector::BallDirector(int mode) : mode_(mode), electricSound_("game/data/audio/sounds/electric.ogg") {}

BallDirector::~BallDirector() { clear(); }

void BallDirector::clear() {
    for (Ball* b : balls_) delete b;
    for (hudArrow* a : arrows_) delete a;
    for (SoundButton* p : pads_) delete p;
    balls_.clear();
    arrows_.clear();
    pads_.clear();
    voiceSounds_.clear();
}

const ButtonPlacementRecord& BallDirector::placement(std::int32_t index) const {
    return scene_->placements[static_cast<std::uint32_t>(index)];
}

// In two-player mode the tracks name player one's pads: with 8 placements the offset is 4, and
// button 1 becomes pad 5 for player two. The caller must set playerTwoFlag_ for the ball in hand
// first.
std::int32_t BallDirector::stepButton(const TrackStepRecord& s, int k) const {
    return s.buttons[k] + (mode_ == 1 && playerTwoFlag_ == 1 ? playerTwoOffset_ : 0);
}

Vector3 BallDirector::buttonPlacement(const TrackStepRecord& s, int k) const {
    const ButtonPlacementRecord& p = placement(stepButton(s, k));
    return Vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

std::int32_t BallDirector::trackOf(std::size_t ball) const {
    // In two-player mode two balls share a track, tracks.size() apart, so one subtraction is
    // enough: with 3 tracks, balls 1 and 4 both follow track 1.
    const std::size_t tracks = ballFile_->tracks.size();
    return static_cast<std::int32_t>(ball >= tracks ? ball - tracks : ball);
}

std::int32_t BallDirector::snapToTick(std::int32_t time) {
    const auto tick = static_cast<std::uint32_t>(g_tickLength);
    const auto t = static_cast<std::uint32_t>(time);
    // A tick of 0 would divide by zero below. With a tick of 10, 1234 becomes 1230 and 0 to 10
    // become 1, because advanceBalls takes a landing time of 0 as none at all.
    if (tick == 0) return time;
    if (t > tick) return static_cast<std::int32_t>(t / tick * tick);
    return 1;
}

// Changes no state, so advanceBalls can call it twice to look two landings ahead. Past the end of
// a bar it takes the first beat of the following step, or repeats the step while go_ is 0 or no
// step follows.
BallDirector::NextBeat BallDirector::nextBeat(std::int32_t track, std::int32_t beat, std::int32_t step) const {
    const TArray<TrackStepRecord>& steps = ballFile_->tracks[static_cast<std::uint32_t>(track)].steps;
    const IntListRecord& bar = ballFile_->beatLists[static_cast<std::uint32_t>(steps[static_cast<std::uint32_t>(step)].beatList)];
    NextBeat n;
    n.beat = beat + 1;
    if (static_cast<std::uint32_t>(n.beat) < bar.values.size()) {
        n.step = step;
        n.time = beatTime(bar.values[static_cast<std::uint32_t>(n.beat)]);
        n.hasPrevious = true;
        n.previous = beatTime(bar.values[static_cast<std::uint32_t>(beat)]);
    } else {
        n.beat = 0;
        n.step = (static_cast<std::uint32_t>(step + 1) < steps.size() && go_) ? step + 1 : step;
        const IntListRecord& next =
            ballFile_->beatLists[static_cast<std::uint32_t>(steps[static_cast<std::uint32_t>(n.step)].beatList)];
        // The clock of the old bar runs on over the seam. With beats at 0, 500, 1000 and 1500 and
        // a wrapOffset of 2000, the next bar's first landing is due at 2000; without a previous
        // time, the ball's age is not set back yet.
        n.time = beatTime(next.values[0]) + bar.wrapOffset;
    }
    const IntListRecord& chosen =
        ballFile_->beatLists[static_cast<std::uint32_t>(steps[static_cast<std::uint32_t>(n.step)].beatList)];
    n.index = beatIndex(chosen.values[static_cast<std::uint32_t>(n.beat)]);
    n.time = snapToTick(n.time);
    if (n.hasPrevious) n.previous = snapToTick(n.previous);
    return n;
}

void BallDirector::setupPart(const PartSceneRecord& scene, const BallFileRecord& balls, std::int32_t startDelay,
                             std::int32_t partIndex, std::int32_t levelId) {
    // All checks and the file read come before clear(), so a throw leaves the part already built
    // untouched.
    checkPartScene(scene);
    checkBallFile(balls, scene.placements.size(), mode_ == 1);
    TArray<WobblomRecord> creatures;
    {
        FS::ReaderFile file("game/data/compress/xml_bin/wobbloms.bin");
        readWobblomList(creatures, file);
    }
    checkWobblomList(creatures);

    clear();
    scene_ = &scene;
    ballFile_ = &balls;
    playerTwoOffset_ = static_cast<std::int32_t>(scene.placements.size() / 2);
    target_ = balls.target;

    for (std::uint32_t i = 0; i < scene.placements.size(); ++i) {
        const ButtonPlacementRecord& p = scene.placements[i];
        auto* pad = new SoundButton;
        pads_.push_back(pad);
        pad->placementIndex_ = static_cast<std::int32_t>(i);
        pad->setPosition(Vector3(p.x, p.y + 40.0f, 100.0f));
        pad->indicatorOffsetX_ = p.indicatorX;
        pad->indicatorOffsetY_ = p.indicatorY;
        const PadPicture& pic = kPadPictures[p.picture];
        Sprite* picture = atlasSprite(pic.left, pic.right, pic.top, pic.bottom);
        picture->setPosition(Vector3(p.x, p.rotation == 180 ? p.y + 40.0f - 100.0f : p.y + 40.0f, 100.0f));
        pad->setDrawable(picture);
        pad->indicatorRotation_ = p.indicatorRotation;
        pad->padRotation_ = p.rotation;
        pad->automatic_ = p.automatic != 0 ? 1 : 0;
        pad->depth_ = p.z;
        // The touch size follows the placement's place in groups of four, not its picture.
        const PadPicture& c = kPadPictures[i % 4];
        // Depth shrinks the area: z 2000 gives 0.8. For the first pad at z 0 the 250 by 174
        // picture gives w 375 and h 261; the height passed on is 391, starting 130 before the
        // centre and reaching 261 past it.
        const float s = 1.0f - static_cast<float>(p.z) / 10000.0f;
        const int w = static_cast<int>(1.5f * static_cast<float>(c.right - c.left) * s);
        const int h = static_cast<int>(1.5f * static_cast<float>(c.bottom - c.top) * s);
        const int lift = p.rotation == 180 ? -100 : 0;
        pad->setTouchArea(p.x - w / 2, p.y + 40 - h / 2 + lift, w, static_cast<int>(1.5f * static_cast<float>(h)));
        pad->update();
    }

    std::vector<std::uint32_t> order(pads_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const ButtonPlacementRecord& pa = scene.placements[a];
        const ButtonPlacementRecord& pb = scene.placements[b];
        return pa.x != pb.x ? pa.x < pb.x : pa.y < pb.y;
    });
    int n = 1;
    for (std::uint32_t i : order)
        if (!pads_[i]->automatic_) pads_[i]->setPad(n++, levelId);

    const std::size_t tracks = balls.tracks.size();
    const std::size_t count = mode_ == 1 ? 2 * tracks : tracks;
    const std::size_t half = count / 2;
    for (std::size_t i = 0; i < count; ++i) {
        auto* ball = new Ball;
        balls_.push_back(ball);
        const bool second = secondHalf(i);
        const WobblomRecord& creature = drawCreature(creatures);
        ball->setDrawable(readModel(creature.name));
        ball->colour_ = creature.colour;
        ball->applyColour();
        const Vector3 start(-40.0f, 512.0f, static_cast<float>(i + 1) * 1500.0f);
        ball->setPosition(start);
        ball->previousLandingPoint_ = start;
        ball->nextLandingPoint_ = start;

        // In two-player mode exactly one of the two balls on a track scores, and the roles swap
        // with the next part. With one track, part 0 gives ball 0 the sum 1 and ball 1 the sum 2,
        // so ball 1 scores; part 1 gives 2 and 3, so ball 0 does.
        bool scores = true;
        if (mode_ == 1) {
            const std::size_t h = half % 2;
            const std::size_t p = static_cast<std::size_t>(std::max(partIndex, 0));
            scores = second ? (i + p + 1) % 2 == 0 : (i + h + p) % 2 == 0;
        }
        if (scores) {
            ball->pendingScoring_ = 1;
            ball->playTeleportEffect();
        }
        ball->orientation_ = second ? 1 : (mode_ == 1 ? 0 : 3);

        const BallTrackRecord& track = balls.tracks[static_cast<std::uint32_t>(trackOf(i))];
        const TrackStepRecord& first = track.steps[0];
        const std::uint32_t beat0 = balls.beatLists[static_cast<std::uint32_t>(first.beatList)].values[0];
        // The offset is added by hand, as stepButton goes by playerTwoFlag_, which is set only in
        // advanceBalls.
        const std::int32_t q = first.buttons[beatIndex(beat0)] + (second ? playerTwoOffset_ : 0);
        std::int32_t t0 = beatTime(beat0) + startDelay;
        const ButtonPlacementRecord& landing = placement(q);
        const Vector3 point(landing.x, landing.y, landing.z);
        if (landing.automatic) {
            ball->setHintHidden(true);
            // An automatic first pad counts the start delay a second time, less one: beat time 0
            // with a delay of 2000 lands at 3999, not 2000.
            t0 += startDelay - 1;
        } else {
            ball->setHintHidden(false);
        }
        ball->scheduleLanding(point, t0);

        if (i < half) {
            for (const TrackStepRecord& s : track.steps)
                for (const std::string& v : s.voices)
                    if (!v.empty()) voiceSounds_.emplace_back(("game/data/audio/" + v).c_str());
        }

        Sprite* arrowSprite = atlasSprite(72, 126, 694, 736);
        const std::uint32_t c = ball->colour_;
        arrowSprite->setColor(static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
                              static_cast<int>(c & 255), static_cast<int>(c >> 24));
        arrows_.push_back(new hudArrow(ball, arrowSprite));
    }
}

void BallDirector::advanceBalls() {
    for (std::size_t i = 0; i < balls_.size(); ++i) {
        Ball* ball = balls_[i];
        // Zero or less means no landing is scheduled. The tick that gets past this test may
        // already be later than the landing time.
        if (ball->landingTime_ <= 0 || ball->age_ < ball->landingTime_) continue;
        const std::int32_t t = trackOf(i);
        const NextBeat n = nextBeat(t, ball->beat_, ball->step_);
        if (ball->parked_) {
            ball->landingTime_ = n.time;
            continue;
        }
        // Must come before buttonPlacement and stepButton, which read the flag to choose between
        // the players' halves of the pads.
        playerTwoFlag_ = secondHalf(i) ? 1 : 0;
        const TArray<TrackStepRecord>& steps = ballFile_->tracks[static_cast<std::uint32_t>(t)].steps;
        // After the finish a ball may begin the last step once more; the second time it is parked.
        // That landing is still carried out, as parked_ is read only at the next one.
        if (static_cast<std::uint32_t>(n.step) + 1 == steps.size() && n.beat == 0 && finished_) {
            if (ball->passCounter_ > 0) ball->parked_ = 1;
            ++ball->passCounter_;
        }
        const TrackStepRecord& step = steps[static_cast<std::uint32_t>(n.step)];
        Vector3 q = buttonPlacement(step, n.index);
        q.z = -q.z;
        const std::int32_t pad = stepButton(step, n.index);
        const std::int32_t ageBefore = ball->age_;
        ball->step_ = n.step;
        // Puts the age back on the beat just reached. This drops the overshoot of a late tick and,
        // one beat after a bar change, moves the age to the new bar's clock: 2000 becomes 1 in the
        // example in nextBeat.
        if (n.hasPrevious) ball->age_ = n.previous;
        ball->beat_ = n.beat;
        if (n.time > 0) {
            ball->scheduleLanding(q, n.time);
            ball->previousPadDepth_ = ball->nextPadDepth_;
            ball->nextPadDepth_ = static_cast<float>(placement(pad).z);
        }
        ball->setHintHidden(placement(pad).automatic != 0);
        const std::string& voice = step.voices[n.index];
        if (!voice.empty()) {
            // The note is due as long after now as the landing lies after the previous beat: 500
            // and 1000 give g_gameTime + 500. Across bars the ball's age stands in: age 1510 and a
            // landing at 2000 give 490.
            const std::int32_t previous = n.hasPrevious ? n.previous : ageBefore;
            SoundButton::addNote(voice, pads_[static_cast<std::uint32_t>(pad)],
                                 g_gameTime + static_cast<std::uint32_t>(n.time - previous), step.noteFlag, ball);
        }
        const NextBeat f = nextBeat(t, n.beat, n.step);
        Vector3 following = buttonPlacement(steps[static_cast<std::uint32_t>(f.step)], f.index);
        following.z = -following.z;
        ball->startJump(following, f.time);
        ball->landingTime_ = n.time;
    }
}

void BallDirector::update() {
    advanceBalls();
    for (Ball* b : balls_) {
        b->update();
        // The age grows after the ball's own update, so a landing time reached by this step is
        // handled by advanceBalls in the next tick.
        b->age_ += g_tickLength;
    }
    const std::size_t n = pads_.size();
    std::int32_t chargeSum = 0;
    bool missed = false;
    for (std::size_t j = 0; j < n; ++j) {
        SoundButton* pad = pads_[j];
        pad->update();
        const int player = (mode_ == 1 && j >= n / 2) ? 1 : 0;
        if (!finished_) {
            const std::int32_t d = pad->scoreDelta_;
            addSaturated(total_, d);
            addSaturated(playerScores_[player], d);
            if (d < 0) ++misses_;
            if (d > 0) ++hits_;
        }
        pad->scoreDelta_ = 0;
        if (pad->charge_ < 0) missed = true;
        chargeSum += pad->charge_;
    }
    if (missed) {
        for (SoundButton* pad : pads_) {
            pad->charge_ = 0;
            pad->electric_ = 0;
        }
        for (Ball* b : balls_) b->electric_ = 0;
        electricActive_ = 0;
    } else if (chargeSum > 8 && !electricActive_) {
        // The charges of all pads must add up to 9 or more. electricActive_ keeps the sound from
        // starting again on each later tick.
        for (SoundButton* pad : pads_) pad->electric_ = 1;
        for (Ball* b : balls_) b->electric_ = 1;
        electricActive_ = 1;
        electricSound_.play(false, 100.0f);
    }
    for (hudArrow* a : arrows_) a->drawOverlay();
    // Reaching the target is not enough: with 1000, the part finishes at 1001. The floor at 0
    // follows the whole tick's sum, not each pad: 5 with -10 and +3 ends as 0, not 3.
    if (total_ > target_) finished_ = 1;
    total_ = std::max(total_, 0);
    playerScores_[0] = std::max(playerScores_[0], 0);
    playerScores_[1] = std::max(playerScores_[1], 0);
}

void BallDirector::draw() {
    for (SoundButton* pad : pads_) pad->draw();
    if (finished_) return;
    g_batchAlphaRef = 0.0f;
    // Nearest last; at equal depth the later ball first.
    float lastZ = -INFINITY;
    // Each pass picks the undrawn ball with the lowest z. Without drawn_ the same ball would be
    // picked again, since one at lastZ still passes the depth test. Depths 3000, 1500, 1500 give
    // the order 2, 1, 0.
    for (std::size_t pass = 0; pass < balls_.size(); ++pass) {
        Ball* best = nullptr;
        for (std::size_t i = balls_.size(); i-- > 0;) {
            Ball* b = balls_[i];
            if (b->drawn_ || b->position_.z < lastZ) continue;
            if (!best || b->position_.z < best->position_.z) best = b;
        }
        if (!best) break;
        best->draw();
        lastZ = best->position_.z;
    }
    g_batchAlphaRef = 0.0f;
    for (hudArrow* a : arrows_) a->draw();
    for (Ball* b : balls_) b->drawGlow();
}

void BallDirector::enableButtonKeys(bool enable, bool stopVoices) {
    for (SoundButton* pad : pads_) {
        pad->keyLabel_.setTouchEnabled(enable ? 1 : 0);
        if (stopVoices && pad->noteSound_) {
            if (sf::Sound* v = pad->noteSound_->voice()) v->stop();
            pad->noteSound_->voice_ = nullptr;
        }
    }
}

void BallDirector::stopAll() {
    enableButtonKeys(false, true);
    for (Ball* b : balls_) b->setHintHidden(true);
}

void BallDirector::pauseSounds() {
    enableButtonKeys(false, false);
    for (SoundButton* pad : pads_)
        if (pad->noteSound_)
            if (sf::Sound* v = pad->noteSound_->voice()) v->pause();
}

void BallDirector::resumeSounds() {
    enableButtonKeys(true, false);
    // Only paused voices are started: in SFML, play() on a running sound begins it again, and one
    // that has ended would sound a second time.
    for (SoundButton* pad : pads_)
        if (pad->noteSound_)
            if (sf::Sound* v = pad->noteSound_->voice())
                if (v->getStatus() == sf::Sound::Paused) v->play();
}

// Measures in x and y only and stops at the first ball in list order, not the closest. A hit also
// stamps that ball's model with the game time. A distance of exactly 25, such as 20 by 15, misses.
bool BallDirector::ballNear(const Vector3& point) {
    for (Ball* b : balls_) {
        const float dx = b->position_.x - point.x;
        const float dy = b->position_.y - point.y;
        if (std::sqrt(dx * dx + dy * dy) < 25.0f) {
            if (Model* m = b->model()) m->popStamp_ = g_gameTime;
            return true;
        }
    }
    return false;
}

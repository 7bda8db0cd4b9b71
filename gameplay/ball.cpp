/*
 * Moves a ball along ballistic arcs between landing points and draws it with a glow overlay and a
 * particle hint that runs ahead of it. scheduleLanding sets the current arc and startJump the one
 * after it, which begins at the current landing point, so scheduleLanding has to come first.
 * update evaluates these arcs at age_ to place the model, overlay and hint. draw prepares the
 * overlay's flags before drawGlow draws it.
 */
#include "gameplay/ball.h"

#include <algorithm>
#include <cmath>

#include "data/clock_and_input.h"
#include "data/reader.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "render/sprite_batch.h"

Sound g_ballEnterSound;

namespace {

const char* const kHintPsi = "game/data/particles/hint.psi";
const char* const kTeleportPsi = "game/data/particles/teleport.psi";
const char* const kParticleTexture = "game/data/images/particles/particle.png";

// Null when there is no manager, no current context or a context of another kind; callers then
// spawn nothing.
qiv::Context* playScreen() {
    if (!g_contextManager || !g_contextManager->current_) return nullptr;
    qiv::Context* c = g_contextManager->current_;
    return c->drawKind_ == qiv::kDrawPlayScreen ? c : nullptr;
}

// The caller owns the returned model; Ball deletes its overlay in the destructor.
Model* readModel(const char* path) {
    FS::ReaderFile file(path);
    TArray<ModelData> data;
    readModelData(data, file);
    return new Model(data);
}

void stopSystem(Fx::ParticleSystem* s) {
    if (s) s->age_ = Fx::ParticleSystem::kStopped;
}

Vector3 minus(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }

// Negative times become 0, since a plain cast would wrap them to huge unsigned values.
std::uint32_t ms(std::int32_t t) { return static_cast<std::uint32_t>(std::max(t, 0)); }

}  // namespace

// Alpha is the top byte: 0x80FF4000 gives r 1.0, g about 0.25, b 0 and a about 0.5.
ArgbColour unpackArgb(std::uint32_t c) {
    return {static_cast<float>((c >> 16) & 255) / 255.0f, static_cast<float>((c >> 8) & 255) / 255.0f,
            static_cast<float>(c & 255) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

// No hint system yet: the ball takes one when its part runs and it is shown and scoring.
Ball::Ball() {
    overlay_ = readModel("game/data/compress/xml_bin/electric_ball_01.bin");
    overlay_->angularSpeed_ = Vector3(-0.1507f, 0.1507f, 0.0f);
    g_ballEnterSound.load("game/data/audio/sounds/wobblom_enter.ogg");
}

Ball::~Ball() { delete overlay_; }

// At least 1, because update divides by it.
std::int32_t Ball::jumpSpan() const { return std::max<std::int32_t>(1, landingTime_ - jumpStart_); }

// Jumps longer than 1000 ms get weaker gravity by integer division: 1500 gives 1800, then 1350 for
// orientation 0 and -1350 for orientation 1. Other orientations keep 1800.
Vector3 Ball::jumpGravity(std::int32_t d) const {
    Vector3 g(0.0f, 2700.0f, 0.0f);
    if (d > 1000) g.y = static_cast<float>(2700000 / d);
    if (orientation_ == 1) g.y = -g.y;
    if (orientation_ == 0 || orientation_ == 1) g.y *= 0.75f;
    return g;
}

void Ball::scheduleLanding(const Vector3& point, std::int32_t time) {
    previousLandingPoint_ = nextLandingPoint_;
    nextLandingPoint_ = point;
    landingTime_ = time;
    // A landing time behind the ball's age restarts the clock: age 900 and time 500 give a jump
    // from 0 to 500.
    if (time < age_) age_ = 0;
    jumpStart_ = age_;
    const std::int32_t d = jumpSpan();
    jumpGravity_ = jumpGravity(d);
    jumpVelocity_ = velocityToReach(ms(d), nextLandingPoint_, previousLandingPoint_, jumpGravity_);
    if (Model* m = model()) m->popStamp_ = g_gameTime;
    lastPosition_ = previousLandingPoint_;
}

void Ball::startJump(const Vector3& point, std::int32_t time) {
    followingPoint_ = point;
    followingLandingTime_ = time;
    Vector3 u = minus(point, nextLandingPoint_);
    normalizeVector3(u);
    const std::int32_t d = std::max<std::int32_t>(1, time - landingTime_);
    followingGravity_ = jumpGravity(d);
    followingVelocity_ = velocityToReach(ms(d), point, nextLandingPoint_, followingGravity_);
    const float l = static_cast<float>(g_tickLength);
    // Separate statements fix the order of the random draws; as constructor arguments their order
    // would be unspecified.
    const float rx = randomFloat();
    const float ry = randomFloat();
    const float rz = randomFloat();
    if (Model* m = model()) m->angularSpeed_ = Vector3((rx / 20.0f + 0.25f * u.y) * l, (ry / 20.0f) * l,
                                                       (rz / 20.0f + 0.25f * u.x) * l);
}

// The system is only marked stopped, not deleted, because it belongs to the screen's pool.
void Ball::dropHint() {
    stopSystem(hint_);
    hint_ = nullptr;
}

void Ball::setHintHidden(bool hidden) {
    hidden_ = hidden ? 1 : 0;
    if (hidden) dropHint();
}

// Any earlier hint is dropped first, so the ball steers at most one. If none can be spawned, hint_
// stays null and a later update tries again.
void Ball::startHint() {
    dropHint();
    if (qiv::Context* screen = playScreen())
        hint_ = screen->particlePool_.spawn(kHintPsi, kParticleTexture, hintPoint_.x, hintPoint_.y, hintPoint_.z);
    if (hint_) applyColour();
}

void Ball::applyColour() {
    if (!hint_) return;
    ArgbColour c = unpackArgb(colour_);
    // The colour's own alpha is ignored, and equal start and end colours keep the hint's tint
    // constant.
    c.a = 0.1f;
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    std::copy(rgba, rgba + 4, hint_->settings_.colorStart);
    std::copy(rgba, rgba + 4, hint_->settings_.colorEnd);
}

void Ball::playTeleportEffect() {
    if (Model* m = model()) m->setAlpha(255);
    if (qiv::Context* screen = playScreen())
        screen->particlePool_.spawn(kTeleportPsi, kParticleTexture, position_.x, position_.y, position_.z + 2000.0f);
}

void Ball::update() {
    const std::int32_t e = std::max(0, age_ - jumpStart_);
    const float t = static_cast<float>(e) / 1000.0f;
    const Vector3 p = ballisticPosition(ms(e), previousLandingPoint_, jumpVelocity_, jumpGravity_);
    const float f = static_cast<float>(e) / static_cast<float>(jumpSpan());
    // Scale shrinks with the interpolated pad depth: halfway from 0 to 1000 the depth is 500 and
    // the scale 0.95.
    const float s = 1.0f - (previousPadDepth_ + (nextPadDepth_ - previousPadDepth_) * f) / 10000.0f;
    const float k = p.y + 100.0f * (jumpVelocity_.y + jumpGravity_.y * t / 1000.0f);
    const Vector3 placed(p.x, p.y, 100.0f * p.z + k);
    if (Model* m = model()) {
        m->resetTransform();
        m->uniformScale_ = s;
    }
    setPosition(placed);
    overlay_->resetTransform();
    overlay_->uniformScale_ = s;
    overlay_->setPosition(placed);

    // The sound plays once, when y turns from negative to positive with x strictly between 0 and
    // 1024.
    if (lastPosition_.y < 0.0f && p.y > 0.0f && p.x > 0.0f && p.x < 1024.0f && !entered_) {
        entered_ = 1;
        g_ballEnterSound.play(false, 100.0f);
    }
    lastPosition_ = placed;

    // The hint runs 500 ms ahead. At age 900 with landing at 1200, it is 200 ms into the following
    // arc, so startJump must have set that arc by then.
    const std::int32_t h = age_ + 500;
    if (h > landingTime_)
        hintPoint_ = ballisticPosition(ms(h - landingTime_), nextLandingPoint_, followingVelocity_, followingGravity_);
    else
        hintPoint_ = ballisticPosition(ms(h - jumpStart_), previousLandingPoint_, jumpVelocity_, jumpGravity_);
    // A hint that ended by itself goes back to its pool: never steer it again.
    if (hint_ && hint_->age_ == Fx::ParticleSystem::kStopped) hint_ = nullptr;
    if (hint_) hint_->moveTo(hintPoint_.x, hintPoint_.y, hintPoint_.z, false);

    if (Model* m = model()) m->update();
    overlay_->update();

    // A negative value means no change is waiting; otherwise the new state is taken once, before
    // the hint is started or dropped.
    if (pendingScoring_ >= 0) {
        scoring_ = pendingScoring_ != 0 ? 1 : 0;
        pendingScoring_ = -1;
    }
    if (!scoring_ || hidden_)
        dropHint();
    else if (!hint_)
        startHint();
}

void Ball::draw() {
    drawn_ = 1;
    // Set before the early return, since drawGlow may use the overlay later.
    overlay_->renderFlags_ = orientation_ == 0 ? 0x202u : orientation_ == 1 ? 0x402u : 0x2u;
    if (hidden_ || !scoring_) return;
    Model* m = model();
    if (!m) return;
    // This global applies to both passes and is put back to 0 so that later drawing does not
    // inherit it.
    g_batchAlphaRef = 0.9f;
    m->renderFlags_ = 0;
    m->draw();
    m->renderFlags_ = 0x810;
    m->draw();
    g_batchAlphaRef = 0.0f;
}

void Ball::drawGlow() {
    drawn_ = 0;
    if (!scoring_ || hidden_) return;
    // 192 + 64 sin reaches 256 at the crest: hold it at full.
    const int alpha = std::min(255, static_cast<int>(192.0f + 64.0f * std::sin(static_cast<float>(g_gameTime) / 500.0f)));
    // Without the clamp, 256 would wrap to 0 in the byte and blank the glow at its brightest; the
    // low point is 128.
    overlay_->setAlpha(static_cast<std::uint8_t>(alpha));
    if (electric_) overlay_->draw();
}

/*
 * Moves, draws and catches butterflies. A flying one is launched in a random direction, drifts,
 * wraps at the screen edges and takes its touch area along. A touch hides it and spawns a burst
 * and a trail from the play screen's particle pool; update then steers the trail to the target,
 * and the catch is counted when the trail ends. flying_ and trail_ tell which stage it is in. The
 * second type does not fly, and beats its wings faster the higher flash_ is.
 */
#include "gameplay/butterfly_entity.h"

#include <cmath>
#include <memory>

#include "data/clock_and_input.h"
#include "data/reader.h"
#include "data/t_array.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/ball.h"
#include "gameplay/game_context.h"
#include "render/model.h"
#include "render/model_data.h"
#include "render/particle_system.h"

namespace {
const char kExplodeFile[] = "game/data/particles/butterfly_explode.psi";
const char kTrailFile[] = "game/data/particles/butterfly_trail.psi";
const char kParticleTexture[] = "game/data/images/particles/particle.png";
constexpr float kTwoPi = 6.2831853f;
constexpr float kTrailAlpha = 0.35f;
constexpr float kScreenWidth = 1024.0f, kScreenHeight = 768.0f;
constexpr int kTouchHalf = 45;

// The current screen when it is a play screen.
qiv::GameContext* currentPlayScreen() {
    if (!g_contextManager) return nullptr;
    return dynamic_cast<qiv::GameContext*>(g_contextManager->current_);
}

// A packed 0xAARRGGBB colour with the alpha replaced.
void setTrailColour(float* out, std::uint32_t c) {
    const ArgbColour a = unpackArgb(c);
    out[0] = a.r;
    out[1] = a.g;
    out[2] = a.b;
    out[3] = kTrailAlpha;
}

// Two models of one file: the rest pose and the drawn one, turned to face the screen.
std::pair<std::unique_ptr<Model>, std::unique_ptr<Model>> loadTwinModels(const char* path, std::uint32_t flags) {
    TArray<ModelData> data;
    FS::ReaderFile file(path);
    readModelData(data, file);
    auto rest = std::make_unique<Model>(data);
    auto drawn = std::make_unique<Model>(data);
    drawn->rotateZ(-180.0f);
    drawn->rotateY(90.0f);
    drawn->autoTransform_ = 0;
    drawn->renderFlags_ = flags;
    return {std::move(rest), std::move(drawn)};
}
}  // namespace

ButterflyEntity::ButterflyEntity(const char* modelFile, std::uint32_t trailStartColour, std::uint32_t trailEndColour,
                                 const Vector3& target)
    : trailStartColour_(trailStartColour), trailEndColour_(trailEndColour), target_(target) {
    if (TouchRecord* r = touchRecord()) r->priority = kTouchPriority;
    // Hidden and idle until launched: a click in the registry's default corner must not catch it.
    setTouchEnabled(0);
    auto models = loadTwinModels(modelFile, 0);
    models.second->visible_ = 0;
    // The rest model stays with this object, whose destructor deletes it; the drawn one is handed
    // over to setDrawable.
    restModel_ = models.first.release();
    setDrawable(models.second.release());
}

ButterflyEntity::~ButterflyEntity() { delete restModel_; }

Model* ButterflyEntity::model() const { return static_cast<Model*>(drawable_); }

void ButterflyEntity::launch() {
    const float angle = randomFloat() * kTwoPi;
    velocity_ = Vector3(kSpeed * std::cos(angle), kSpeed * std::sin(angle), 0.0f);
    // A random part of the game time shifts the wing beat, so butterflies launched together do not
    // flap in step.
    phase_ = static_cast<std::int32_t>(randomFloat() * static_cast<float>(g_gameTime));
    flying_ = 1;
    drawable_->visible_ = 1;
    setTouchEnabled(1);
    caught_ = 0;
}

void ButterflyEntity::jitterFlight() {
    float* v[3] = {&velocity_.x, &velocity_.y, &velocity_.z};
    for (int a = 0; a < 3; ++a) {
        // The rate moves by up to 1 either way. Truncation swallows its half until the rate
        // reaches 2, so speed changes in whole steps: 1.5 plus 0.7 is 2.2, half of it truncates to
        // a push of 1, and the rate returns to 0.
        turnRate_[a] += 2.0f * randomFloat() - 1.0f;
        const float j = std::trunc(0.5f * turnRate_[a]);
        if (turnRate_[a] < -2.0f || turnRate_[a] > 2.0f) turnRate_[a] = 0.0f;
        *v[a] += j;
    }
}

void ButterflyEntity::count() {
    if (qiv::GameContext* play = currentPlayScreen()) play->onButterflyCaught();
}

void ButterflyEntity::update() {
    if (flying_) {
        const float dt = static_cast<float>(g_tickLength) / 1000.0f;
        position_.x += velocity_.x * dt;
        position_.y += velocity_.y * dt;
        position_.z += velocity_.z * dt;
        jitterFlight();
        if (position_.x < 0.0f)
            position_.x = kScreenWidth;
        else if (position_.x > kScreenWidth)
            position_.x = 0.0f;
        if (position_.y < 0.0f)
            position_.y = kScreenHeight;
        else if (position_.y > kScreenHeight)
            position_.y = 0.0f;
        setTouchArea(static_cast<int>(position_.x) - kTouchHalf, static_cast<int>(position_.y) - kTouchHalf,
                     2 * kTouchHalf, 2 * kTouchHalf);
    }
    // Reached by a caught butterfly too, since its trail goes on after the flight has ended.
    if (!trail_) return;
    if (trail_->age_ < 0.0f) {
        // Stopped, since the lifetime is over; an endless one would emit here for ever.
        trail_->age_ = Fx::ParticleSystem::kStopped;
        trail_ = nullptr;
        count();
        return;
    }
    // touchBegan keeps a trail only if its lifetime is above 0, so this never divides by zero. An
    // age of 0.5 in a lifetime of 2 gives 0.25. The point with y 480 only shapes how the curve
    // leaves the catch point.
    const float mu = trail_->age_ / trailLifetime_;
    const Vector3 before(catchPoint_.x, 480.0f, catchPoint_.z);
    const Vector3 p = cubicInterpolate(before, catchPoint_, target_, target_, mu);
    trail_->moveTo(p.x, p.y, p.z, false);
}

void ButterflyEntity::touchBegan(float, float) {
    if (g_contextManager && g_contextManager->paused_) return;
    // Ending the flight and switching touch off together keeps one butterfly from being caught
    // twice.
    flying_ = 0;
    drawable_->visible_ = 0;
    setTouchEnabled(0);
    caught_ = 1;
    if (qiv::GameContext* play = currentPlayScreen()) {
        ParticleSystemPool& pool = play->particlePool_;
        pool.spawn(kExplodeFile, kParticleTexture, position_.x, position_.y, position_.z);
        trail_ = pool.spawn(kTrailFile, kParticleTexture, position_.x, position_.y, position_.z);
        if (trail_) {
            trailLifetime_ = trail_->settings_.lifetime;
            setTrailColour(trail_->settings_.colorStart, trailStartColour_);
            setTrailColour(trail_->settings_.colorEnd, trailEndColour_);
        }
        // Without a trail (a full pool) or with one that never ends, nothing would ever arrive.
        if (!trail_ || !(trailLifetime_ > 0.0f)) {
            if (trail_) trail_->age_ = Fx::ParticleSystem::kStopped;
            trail_ = nullptr;
            play->onButterflyCaught();
        }
        play->playPickupSound();
    }
    // Saved before position_ is moved away, because update starts the trail's curve here.
    catchPoint_ = position_;
    position_ = Vector3(135.0f, 25.0f, 0.0f);
}

void ButterflyEntity::draw() {
    if (!flying_) return;
    Model* m = model();
    m->resetTransform();
    m->scale(2.0f, 2.0f, 2.0f);
    m->rotateZ(-180.0f);
    m->setAlpha(255);
    if (velocity_.x > 0.0f) {
        m->rotateY(300.0f);
        m->rotateZ(35.0f);
    } else {
        m->rotateY(-300.0f);
        m->rotateZ(-35.0f);
    }
    m->translate(position_.x, position_.y, position_.z);
    // The wing turns below change the vertices themselves; without a fresh copy of the rest pose
    // they would add up from frame to frame.
    m->copyVerticesFrom(*restModel_);
    // Swings between -60 and 60, one full beat in about 471 ms (2 pi times 75). The opposite signs
    // mirror the two wings.
    const float w = 60.0f * std::sin(static_cast<float>(phase_ + static_cast<std::int32_t>(g_gameTime)) / 75.0f);
    m->rotateVertexGroup(0, w);
    m->rotateVertexGroup(1, -w);
    m->draw();
}

// The decay is 0.9999 per millisecond, raised to the tick length: about 0.9984 for 16 ms. flash_
// thus halves in about 6.9 seconds at any tick length, provided it stays what it was at
// construction.
StaticButterflyEntity::StaticButterflyEntity(const char* modelFile)
    : decay_(std::pow(0.9999f, static_cast<float>(g_tickLength))) {
    auto models = loadTwinModels(modelFile, 0x46);
    restModel_ = models.first.release();
    setDrawable(models.second.release());
}

StaticButterflyEntity::~StaticButterflyEntity() { delete restModel_; }

Model* StaticButterflyEntity::model() const { return static_cast<Model*>(drawable_); }

void StaticButterflyEntity::update() { flash_ *= decay_; }

void StaticButterflyEntity::draw() {
    Model* m = model();
    m->resetTransform();
    m->scale(2.0f, 2.0f, 1.0f);
    m->rotateZ(-200.0f);
    m->translate(position_.x, position_.y, position_.z);
    m->copyVerticesFrom(*restModel_);
    // A flash_ of 0 gives a divisor of 600 and 1 gives 200, so the wings beat up to three times as
    // fast and slow down as update lets the value fade.
    const float w = std::sin(static_cast<float>(g_gameTime) / ((1.0f - flash_) * 400.0f + 200.0f));
    m->rotateVertexGroup(0, 30.0f * w);
    m->rotateVertexGroup(1, -30.0f * w);
    m->draw();
}

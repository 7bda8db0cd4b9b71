#pragma once
// The game object through which the frame loop drives the game, and the screen shake.
#include <cstdint>

namespace qiv {

class Game {
public:
    virtual ~Game();
    virtual bool init();
    virtual void onInput(const char* eventName, void* unused, float x, float y);
    virtual void draw(const float* rect, const float* clipRect);
};

}  // namespace qiv

extern qiv::Game* g_game;
extern std::uint8_t g_initialized;

constexpr int kShakeSlots = 30;
extern float g_shakeMagnitude[kShakeSlots];
extern std::int32_t g_shakeDuration[kShakeSlots];
extern std::int32_t g_shakeFrame;

void initGame();
void initGameData();
void shutdownGame();
void updateGame();
void requestPause();
void addScreenShake(float magnitude);
void resetScreenShake();
// The translation the shake applies this frame.
void screenShakeOffset(float& dx, float& dy);
// Lets the magnitudes decay by one drawn frame.
void decayScreenShake();

float randomFloat();
// Fixes the generator's state, so a run of draws repeats (tests and replays).
void seedRandomFloat(std::uint32_t seed);
// One generator state as a float: its low 28 bits as a fraction, always below 1.
float randomFraction(std::uint32_t state);

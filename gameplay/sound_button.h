#pragma once
// A drum pad: holds the notes the creatures announce, judges the player's presses against
// them, plays their voices, shows the approach indicator and carries the key label.
#include <cstdint>
#include <map>
#include <string>

#include "engine/touch_registry.h"
#include "gameplay/button_key.h"
#include "render/entity.h"
#include "render/sound.h"
#include "render/sprite.h"

class Ball;

// The drum pads' miss penalty grows with the difficulty, which the menus set.
extern std::int32_t g_difficulty;

class SoundButton : public DirectedEntity, public qiv::ITouchable {
public:
    static constexpr int kSlotCount = 10;
    static constexpr std::uint32_t kHitWindowMs = 150;
    static constexpr std::uint32_t kExpiryMs = 300;
    static constexpr std::uint32_t kPressGapMs = 50;

    struct NoteSlot {
        Sound* sound = nullptr;  // null: the slot is free
        std::uint32_t time = 0;
        std::int32_t flag = 0;
        Ball* ball = nullptr;
    };

    SoundButton();
    ~SoundButton() override;

    // Binds the pad to the key stored for pad n of the level (digit n by default).
    void setPad(int n, int levelId);
    // The touch rectangle (kept disabled) and the indicator's base point.
    void setTouchArea(int x, int y, int width, int height) override;
    void touchBegan(float x, float y) override;
    static void addNote(const std::string& name, SoundButton* pad, std::uint32_t time, std::int32_t flag, Ball* ball);
    void update();
    void draw() override;

    void judgeNotes();
    void setSoundFile(const std::string& name);
    void playSound(std::int32_t flag);
    // What a miss costs at the current difficulty.
    static std::int32_t missPenalty();

    std::map<std::string, Sound> soundCache_;
    Sound* noteSound_ = nullptr;
    Sound missSound_;
    std::uint32_t pendingPress_ = 0;
    NoteSlot slots_[kSlotCount];
    std::int32_t slotCursor_ = 0;
    std::int32_t scoreDelta_ = 0;
    std::uint8_t automatic_ = 0;
    std::uint32_t lastPress_ = 0;
    Sprite indicator_;
    std::uint32_t indicatorNoteTime_ = 0;
    std::int32_t charge_ = 0;
    std::int32_t electric_ = 0;
    float indicatorRotation_ = 0.0f;
    float padRotation_ = 0.0f;
    float depth_ = 0.0f;
    std::int32_t padNumber_ = -1;
    std::string keyName_;
    std::int32_t indicatorOffsetX_ = 0;
    std::int32_t indicatorOffsetY_ = 0;
    std::int32_t placementIndex_ = 0;  // reported with each judgement
    std::int32_t touchX_ = 0;          // the touch rectangle's corner
    std::int32_t touchY_ = 0;
    ButtonKey keyLabel_;

private:
    Sound& cacheEntry(const std::string& name);
    void hit(int slot, std::uint32_t distance);
    void updateIndicator();
    void addScore(std::int32_t delta);
    Vector3 indicatorBase() const;
};

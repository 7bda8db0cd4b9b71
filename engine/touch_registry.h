#pragma once
// The registry of clickable rectangles in logical screen space and the touch base class.
#include <cstdint>

namespace qiv {
class ITouchable;
}

struct TouchRecord {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint8_t enabled = 1;
    std::int32_t priority = 1;
    qiv::ITouchable* owner = nullptr;
    std::uint32_t serial = 0;  // tells a record from a later one in the same slot
};

constexpr int kTouchSlots = 512;
extern TouchRecord* g_touchRegistry[kTouchSlots];

// A new record (enabled, priority 1) in the first free slot; -1 when all are taken.
int registerTouch(int x, int y, int width, int height, qiv::ITouchable* owner);
// Frees every record and empties all slots.
void clearTouchRegistry();
// Empties all slots without freeing (the one-time initialisation).
void resetTouchRegistry();

int findTopTouch(float x, float y);
int collectTopTouches(float x, float y, int* list);

void touchPress(float x, float y);
void touchRelease(float x, float y);
void touchHover(float x, float y);

namespace qiv {

class ITouchable {
public:
    ITouchable();
    virtual ~ITouchable();
    ITouchable(const ITouchable&) = delete;
    ITouchable& operator=(const ITouchable&) = delete;

    virtual void setTouchArea(int x, int y, int width, int height);
    virtual void setTouchEnabled(std::uint8_t enabled);
    virtual void setTouchFlag(std::uint8_t flag);
    virtual void touchEnded(float x, float y);
    virtual void touchBegan(float x, float y);
    virtual void touchMoved(float x, float y);
    virtual void hoverEnter();
    virtual void hoverLeave();
    virtual void hoverStay();

    void moveTouchArea(int x, int y);

    // The record this owner still holds, or null (no slot, or the registry was cleared).
    TouchRecord* touchRecord() const;
    bool isHeld() const { return upTime_ < downTime_; }

    int touchSlot_ = -1;
    int centerX_ = 0;
    int centerY_ = 0;
    int touchWidth_ = 5;
    int touchHeight_ = 5;
    std::uint8_t touchFlag_ = 1;
    std::uint8_t hovered_ = 0;
    std::uint32_t downTime_ = 0;
    std::uint32_t upTime_ = 0;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
};

}  // namespace qiv

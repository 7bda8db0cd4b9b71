#include "engine/touch_registry.h"

#include "engine/frame_loop.h"

TouchRecord* g_touchRegistry[kTouchSlots] = {};

namespace {
std::uint32_t g_touchSerial = 0;

bool contains(const TouchRecord* r, float x, float y) {
    return static_cast<float>(r->x) <= x && x <= static_cast<float>(r->x + r->width) &&
           static_cast<float>(r->y) <= y && y <= static_cast<float>(r->y + r->height);
}
}  // namespace

int registerTouch(int x, int y, int width, int height, qiv::ITouchable* owner) {
    for (int i = 0; i < kTouchSlots; ++i) {
        if (g_touchRegistry[i]) continue;
        auto* r = new TouchRecord;
        r->x = x;
        r->y = y;
        r->width = width;
        r->height = height;
        r->owner = owner;
        r->serial = ++g_touchSerial;
        g_touchRegistry[i] = r;
        return i;
    }
    return -1;
}

void clearTouchRegistry() {
    for (auto& r : g_touchRegistry) {
        delete r;
        r = nullptr;
    }
}

void resetTouchRegistry() {
    for (auto& r : g_touchRegistry) r = nullptr;
}

int findTopTouch(float x, float y) {
    int best = -1;
    std::int32_t bestPriority = -1;
    for (int i = 0; i < kTouchSlots; ++i) {
        const TouchRecord* r = g_touchRegistry[i];
        if (!r || !r->enabled || !contains(r, x, y)) continue;
        if (r->priority > bestPriority) {
            bestPriority = r->priority;
            best = i;
        }
    }
    return best;
}

int collectTopTouches(float x, float y, int* list) {
    const int slot = findTopTouch(x, y);
    if (slot < 0) return 0;
    list[0] = slot;
    return 1;
}

void touchPress(float x, float y) {
    const int slot = findTopTouch(x, y);
    if (slot < 0) return;
    qiv::ITouchable* owner = g_touchRegistry[slot]->owner;
    if (owner->isHeld())
        owner->touchMoved(x, y);
    else
        owner->touchBegan(x, y);
}

void touchRelease(float x, float y) {
    int list[1];
    const int count = collectTopTouches(x, y, list);
    const std::uint32_t winnerSerial = count ? g_touchRegistry[list[0]]->serial : 0;
    for (int i = 0; i < kTouchSlots; ++i) {
        TouchRecord* r = g_touchRegistry[i];
        if (r && r->owner->isHeld()) r->owner->touchEnded(x, y);
    }
    // A touch-ended above may have destroyed the winner; call it only if its record survives.
    if (count) {
        TouchRecord* r = g_touchRegistry[list[0]];
        if (r && r->serial == winnerSerial) r->owner->touchEnded(x, y);
    }
}

void touchHover(float x, float y) {
    for (int i = 0; i < kTouchSlots; ++i) {
        TouchRecord* r = g_touchRegistry[i];
        if (!r || !r->enabled) continue;
        qiv::ITouchable* owner = r->owner;
        if (contains(r, x, y)) {
            if (owner->hovered_)
                owner->hoverStay();
            else
                owner->hoverEnter();
        } else if (owner->hovered_) {
            owner->hoverLeave();
        }
    }
}

namespace qiv {

ITouchable::ITouchable() { touchSlot_ = registerTouch(0, 0, 5, 5, this); }

ITouchable::~ITouchable() {
    if (TouchRecord* r = touchRecord()) {
        g_touchRegistry[touchSlot_] = nullptr;
        delete r;
    }
    touchSlot_ = -1;
}

TouchRecord* ITouchable::touchRecord() const {
    if (touchSlot_ < 0 || touchSlot_ >= kTouchSlots) return nullptr;
    TouchRecord* r = g_touchRegistry[touchSlot_];
    return (r && r->owner == this) ? r : nullptr;
}

void ITouchable::setTouchArea(int x, int y, int width, int height) {
    touchWidth_ = width;
    touchHeight_ = height;
    centerX_ = x + width / 2;
    centerY_ = y + height / 2;
    if (TouchRecord* r = touchRecord()) {
        r->x = x;
        r->y = y;
        r->width = width;
        r->height = height;
    }
}

void ITouchable::setTouchEnabled(std::uint8_t enabled) {
    if (TouchRecord* r = touchRecord()) r->enabled = enabled;
}

void ITouchable::setTouchFlag(std::uint8_t flag) { touchFlag_ = flag; }

void ITouchable::touchEnded(float, float) {
    upTime_ = g_gameTime;
    lastX_ = -1.0f;
    lastY_ = -1.0f;
}

void ITouchable::touchBegan(float x, float y) {
    downTime_ = g_gameTime;
    lastX_ = x;
    lastY_ = y;
}

void ITouchable::touchMoved(float x, float y) {
    lastX_ = x;
    lastY_ = y;
}

void ITouchable::hoverEnter() { hovered_ = 1; }
void ITouchable::hoverLeave() { hovered_ = 0; }
void ITouchable::hoverStay() {}

void ITouchable::moveTouchArea(int x, int y) {
    centerX_ = x + touchWidth_ / 2;
    centerY_ = y + touchHeight_ / 2;
    if (TouchRecord* r = touchRecord()) {
        r->x = x;
        r->y = y;
    }
}

}  // namespace qiv

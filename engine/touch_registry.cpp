/*
 * Routes pointer presses, releases and hovering to objects that own rectangles in a fixed table of
 * slots. Each ITouchable takes a slot when constructed and gives it up when destroyed; in between
 * it reaches its record only through touchRecord(), which copes with a cleared table. A press goes
 * to the enabled record of highest priority under the point, while a release also reaches owners
 * still held elsewhere. Held means that the last press time is later than the last release time,
 * both taken from g_gameTime.
 */
#include "engine/touch_registry.h"

#include <algorithm>
#include <climits>

#include "engine/frame_loop.h"

TouchRecord* g_touchRegistry[kTouchSlots] = {};

namespace {
std::uint32_t g_touchSerial = 0;

// Sizes come from data files: the far edges are summed wide so that no size overflows.
bool contains(const TouchRecord* r, float x, float y) {
    const long long right = static_cast<long long>(r->x) + r->width;
    const long long bottom = static_cast<long long>(r->y) + r->height;
    // Both edges count as inside: x 10 with width 5 accepts 10 through 15.
    return static_cast<float>(r->x) <= x && x <= static_cast<float>(right) && static_cast<float>(r->y) <= y &&
           y <= static_cast<float>(bottom);
}
// The centre of a span, kept within int for sizes read from data.
int centreOf(int start, int size) {
    // The half is rounded toward zero: start 10 with size 5 gives 12.
    const long long c = static_cast<long long>(start) + size / 2;
    return static_cast<int>(std::clamp<long long>(c, INT_MIN, INT_MAX));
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
        // Counting up before use gives the first record serial 1.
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
        // Only a strictly higher priority replaces the best so far, so on a tie the lowest slot
        // wins. Starting at -1 means a record needs priority 0 or more to be found.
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
    // A press on an owner that is already held is passed on as a move, so its press time stays as
    // it was.
    if (owner->isHeld())
        owner->touchMoved(x, y);
    else
        owner->touchBegan(x, y);
}

void touchRelease(float x, float y) {
    int list[1];
    const int count = collectTopTouches(x, y, list);
    // The serial is copied now because the loop below may free this record, and a new one may take
    // the same slot.
    const std::uint32_t winnerSerial = count ? g_touchRegistry[list[0]]->serial : 0;
    for (int i = 0; i < kTouchSlots; ++i) {
        TouchRecord* r = g_touchRegistry[i];
        // Held owners hear of the release wherever the pointer is, even when their record is
        // disabled.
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
        // A disabled record is passed over entirely, so its owner's hovered_ keeps its value
        // meanwhile.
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

// With all slots taken the index is -1; the object still works but receives no touches.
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
    // After a clear the slot may belong to another object, so the owner is compared before the
    // record is handed out.
    return (r && r->owner == this) ? r : nullptr;
}

void ITouchable::setTouchArea(int x, int y, int width, int height) {
    touchWidth_ = width;
    touchHeight_ = height;
    centerX_ = centreOf(x, width);
    centerY_ = centreOf(y, height);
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
    // Setting the release time to now ends the hold, as it is no longer below the press time.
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
    centerX_ = centreOf(x, touchWidth_);
    centerY_ = centreOf(y, touchHeight_);
    if (TouchRecord* r = touchRecord()) {
        r->x = x;
        r->y = y;
    }
}

}  // namespace qiv

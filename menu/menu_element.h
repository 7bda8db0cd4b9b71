#pragma once
// The base of every element of a loaded menu.
#include <cstdint>

namespace qiv {

class EntityMenu;

class MenuElement {
public:
    explicit MenuElement(EntityMenu* owner, std::int32_t layer = 0) : owner_(owner), layer_(layer) {}
    virtual ~MenuElement() = default;
    MenuElement(const MenuElement&) = delete;
    MenuElement& operator=(const MenuElement&) = delete;

    virtual void onTouchUp(float x, float y);
    virtual void onTouchDown(float x, float y);
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    // Once per tick.
    virtual void update();
    // Once per frame.
    virtual void draw() {}
    virtual bool isIdle() { return true; }
    virtual void translate(float dx, float dy);

    void advanceTickCounter() {
        if (tickCounter_ < kTickCounterLimit) ++tickCounter_;
    }

    static constexpr std::int32_t kTickCounterLimit = 30;

    EntityMenu* owner_ = nullptr;  // null for elements built outside a menu
    std::int32_t layer_ = 0;       // drawing depth and touch priority
    std::int32_t id_ = -1;
    std::int32_t tickCounter_ = 0;
    bool enabled_ = true;
    bool armed_ = false;
    bool visible_ = true;
};

}  // namespace qiv

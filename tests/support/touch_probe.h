#pragma once
// A touch owner that counts the calls it gets, for tests of input routing.
#include <functional>

#include "engine/touch_registry.h"

namespace testsupport {

struct TouchProbe : qiv::ITouchable {
    int began = 0, moved = 0, ended = 0, enters = 0, leaves = 0;
    std::function<void()> onEnded;  // runs after the bookkeeping of a touch-ended

    void touchBegan(float x, float y) override {
        ++began;
        ITouchable::touchBegan(x, y);
    }
    void touchMoved(float x, float y) override {
        ++moved;
        ITouchable::touchMoved(x, y);
    }
    void touchEnded(float x, float y) override {
        ++ended;
        ITouchable::touchEnded(x, y);
        if (onEnded) onEnded();
    }
    void hoverEnter() override {
        ++enters;
        ITouchable::hoverEnter();
    }
    void hoverLeave() override {
        ++leaves;
        ITouchable::hoverLeave();
    }
};

}  // namespace testsupport

#pragma once
// Base of the panels the play screen and the level flow lay over the play field: a touch
// owner below every other one, drawn once per frame and updated once per tick by its owner.
#include "engine/touch_registry.h"

namespace qiv {

class hudElement : public ITouchable {
public:
    hudElement();
    virtual void draw() {}
    virtual void update() {}

    bool touchEnabled() const;
};

}  // namespace qiv

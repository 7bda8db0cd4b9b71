#pragma once
// The caption that zooms in, holds and fades out as the results screen reveals a creature.
#include <cstdint>
#include <memory>
#include <string>

#include "gameplay/hud_element.h"
#include "render/raster_font.h"
#include "render/vector3.h"

class hudUnlocked : public qiv::hudElement {
public:
    enum Phase : std::int32_t { kIdle = 0, kZooming = 1, kHolding = 2, kFading = 3 };
    static constexpr std::int32_t kPhaseMs = 500;

    explicit hudUnlocked(const Vector3& position);

    void update() override;
    void draw() override;
    // The zoom from the start (again, for the next creature).
    void show();

    std::unique_ptr<RasterFont> font_;
    std::u16string text_;
    std::int32_t phaseTimer_ = 0;
    Vector3 position_;
    std::int32_t phase_ = kIdle;
};

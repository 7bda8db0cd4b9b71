#pragma once
// The full-screen "Click To Continue" prompt between the parts of a level.
#include <cstdint>
#include <memory>
#include <string>

#include "gameplay/hud_element.h"
#include "render/raster_font.h"

namespace qiv {

class hudIntermission : public hudElement {
public:
    hudIntermission();

    // Space answers as a click does.
    void update() override;
    void draw() override;
    void touchBegan(float x, float y) override;

    std::uint8_t dismissed_ = 1;
    std::uint8_t armed_ = 1;
    std::unique_ptr<RasterFont> font_;
    std::u16string text_ = u"Click To Continue";
};

}  // namespace qiv

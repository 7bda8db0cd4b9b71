#pragma once
// A column of per-part percentages under a heading, revealed line by line, with their mean;
// coloured against a partner panel's values.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/hud_element.h"
#include "render/raster_font.h"
#include "render/vector3.h"

class hudScore : public qiv::hudElement {
public:
    hudScore(const Vector3& position, const std::u16string& label);

    void update() override;
    void draw() override;

    std::uint8_t revealing_ = 0;
    std::unique_ptr<RasterFont> font_;
    std::u16string lineText_;
    std::vector<float> values_;
    char formatBuffer_[250] = {};
    Vector3 position_;
    std::int32_t revealTime_ = 0;
    std::u16string label_;
    hudScore* comparePanel_ = nullptr;

private:
    void drawLine(int y, float scale);
};

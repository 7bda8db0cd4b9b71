/*
 * Draws one picture with an alpha worked out from the number of frames drawn so far. Mode 0 fades
 * in, holds and fades out, or stays opaque if the duration is 0; other modes start opaque and fade
 * evenly to nothing.
 */
#include "menu/menu_background_element.h"

#include <limits>

#include "render/matrix4.h"
#include "render/sprite_batch.h"

namespace qiv {

MenuBackgroundElement::MenuBackgroundElement(EntityMenu* owner, const MenuBackgroundRecord& record)
    : MenuElement(owner, record.layer),
      texture_(loadTexture(record.image)),
      duration_(record.durationFrames),
      fade_(record.fadeFrames),
      mode_(record.mode) {}

// In mode 0 with a duration of 100 and a fade of 20, frame 10 gives 0.5, frame 50 gives 1 and
// frame 90 gives 0.5. A fade of 0 skips both divisions by it.
float MenuBackgroundElement::alpha() const {
    const float f = static_cast<float>(frameCounter_);
    const float d = static_cast<float>(duration_);
    const float fd = static_cast<float>(fade_);
    if (mode_ == 0) {
        if (duration_ == 0) return 1.0f;
        if (frameCounter_ >= duration_) return 0.0f;
        if (frameCounter_ < fade_) return f / fd;
        if (frameCounter_ < duration_ - fade_) return 1.0f;
        return 1.0f - (f - (d - fd)) / fd;
    }
    if (frameCounter_ < duration_) return 1.0f - f / d;
    return 0.0f;
}

void MenuBackgroundElement::draw() {
    setBatchColor(1.0f, 1.0f, 1.0f, alpha());
    g_batchKey = 7;
    Matrix4 m;
    drawTexturedRectAt(m, 0, 0, texture_.imageWidth(), texture_.imageHeight(), texture_,
                       Vector3(512.0f, 384.0f, static_cast<float>(layer_)));
    // Sets the shared batch colour back to opaque white after the faded draw.
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (frameCounter_ < std::numeric_limits<std::int32_t>::max()) ++frameCounter_;
}

}  // namespace qiv

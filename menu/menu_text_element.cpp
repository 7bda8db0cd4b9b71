/*
 * Shows a translated string in its own raster font. The text is looked up once, during
 * construction, and kept as UTF-8; each draw widens it afresh and passes it on with the layout
 * values copied from the record.
 */
#include "menu/menu_text_element.h"

#include <cmath>

#include "data/localization_manager.h"
#include "render/raster_font.h"
#include "render/utf8.h"

namespace qiv {

MenuTextElement::MenuTextElement(EntityMenu* owner, const MenuTextRecord& record)
    : MenuElement(owner, record.layer),
      textKey_(record.textKey),
      fontName_(record.font),
      x_(static_cast<float>(record.x)),
      y_(static_cast<float>(record.y)),
      scale_(record.scale),
      depth_(record.layer),
      wrapWidth_(record.wrapWidth),
      alignment_(record.alignment),
      renderFlags_(record.renderFlags) {
    enabled_ = record.enabled != 0;
    id_ = record.id;
    font_ = new RasterFont(fontName_.c_str());
    font_->setAlignment(static_cast<std::uint32_t>(alignment_));
    // A key without a text leaves text_ empty.
    if (const char* t = LocalizationManager::getInstance()->getText(textKey_.c_str())) text_ = t;
}

MenuTextElement::~MenuTextElement() { delete font_; }

void MenuTextElement::draw() {
    if (!enabled_ || !font_) return;
    const std::u16string wide = utf8ToWide(text_.c_str());
    // Only the drawn position is cut to whole pixels, towards zero: 10.9 draws at 10, while x_
    // itself keeps its fraction.
    font_->draw(static_cast<int>(std::trunc(x_)), static_cast<int>(std::trunc(y_)), wrapWidth_, wide, 0, nullptr,
                depth_, renderFlags_, scale_);
}

void MenuTextElement::translate(float dx, float dy) {
    x_ += dx;
    y_ += dy;
}

}  // namespace qiv

/*
 * Lays the credit lines out below one scroll position that moves up by speed_ with every update.
 * The constructor turns the record into fonts, texts and positions; texts and positions share the
 * index of their line. update works out each position from the line heights, and draw uses those
 * positions to pick the lines to show, so update must run first for them to be meaningful.
 */
#include "menu/menu_credits_element.h"

#include <cmath>
#include <cstdint>

#include "data/clock_and_input.h"
#include "data/localization_manager.h"
#include "menu/menu_sprite_element.h"
#include "render/raster_font.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"

namespace qiv {

namespace {
// The limits reach 76 pixels beyond a height of 768 on both sides, so a line partly off the edge
// is still drawn.
constexpr float kTopLimit = -76.0f;
constexpr float kBottomLimit = 844.0f;
}  // namespace

MenuCreditsElement::MenuCreditsElement(EntityMenu* owner, const MenuCreditsRecord& record)
    : MenuElement(owner, 0), record_(record), speed_(record.scrollSpeed) {
    // The destructor does not run when a constructor throws, so the fonts and the picture are
    // freed by hand. picture_ starts as null, which makes its delete harmless if a font fails
    // first.
    try {
        for (const MenuCreditFontRecord& f : record_.fonts) {
            fonts_.push_back(new RasterFont(f.font.c_str()));
            fonts_.back()->setAlignment(kAlignCenter);
        }
        linePositions_.assign(record_.lines.size(), 0.0f);
        picture_ = new MenuSpriteElement(owner, record_.picture);
        for (const MenuCreditLineRecord& line : record_.lines) {
            const char* text = g_localizationManager ? g_localizationManager->getText(line.textKey.c_str()) : nullptr;
            // A missing text still adds an empty entry, which keeps lineTexts_ in step with the
            // lines.
            lineTexts_.push_back(text ? utf8ToWide(text) : std::u16string());
        }
    } catch (...) {
        for (RasterFont* f : fonts_) delete f;
        delete picture_;
        throw;
    }
}

MenuCreditsElement::~MenuCreditsElement() {
    for (RasterFont* f : fonts_) delete f;
    delete picture_;
}

RasterFont* MenuCreditsElement::lineFont(std::size_t i) const {
    const std::int32_t f = record_.lines[static_cast<std::uint32_t>(i)].font;
    return f >= 0 && static_cast<std::size_t>(f) < fonts_.size() ? fonts_[static_cast<std::size_t>(f)] : nullptr;
}

void MenuCreditsElement::update() {
    float s = 0.0f;
    for (std::size_t i = 0; i < linePositions_.size(); ++i) {
        const std::int32_t f = record_.lines[static_cast<std::uint32_t>(i)].font;
        // A line whose font index names no font takes no space.
        if (!lineFont(i)) {
            linePositions_[i] = scrollPosition_ + s;
            continue;
        }
        const MenuCreditFontRecord& font = record_.fonts[static_cast<std::uint32_t>(f)];
        // first is the space before a line and second the advance after it. With 10 and 30 and a
        // scroll position of 768, the first line lies at 778 and the next at 818.
        s += static_cast<float>(font.first);
        linePositions_[i] = scrollPosition_ + s;
        s += static_cast<float>(font.second);
    }
    // The picture moves by the same amount as the text, so the two stay together.
    picture_->translate(0.0f, -speed_);
    scrollPosition_ -= speed_;
    picture_->update();
}

void MenuCreditsElement::draw() {
    int drawn = 0;
    for (std::size_t i = 0; i < linePositions_.size(); ++i) {
        const float p = linePositions_[i];
        if (!(kTopLimit < p && p < kBottomLimit)) continue;
        RasterFont* font = lineFont(i);
        if (!font) continue;
        font->draw(512, static_cast<int>(std::trunc(p)), 1024, lineTexts_[i], 0, nullptr, 0, 7, 1.0f);
        ++drawn;
    }
    // The scroll test keeps the closing text away while the lines have yet to come in from below.
    if (drawn == 0 && scrollPosition_ < 0.0f && !fonts_.empty()) {
        const char* end = g_localizationManager ? g_localizationManager->textAt(kEndTextIndex) : nullptr;
        if (end) {
            endText_ = end;
            const float g = static_cast<float>(static_cast<std::uint32_t>(g_gameTime));
            // The opacity swings between 0 and 1, one full pulse taking about 628 units of game
            // time.
            setBatchColor(1.0f, 1.0f, 1.0f, 0.5f * std::sin(g / 100.0f) + 0.5f);
            fonts_[0]->draw(512, 384, 1024, utf8ToWide(endText_.c_str()), 0, nullptr, 0, 7, 1.0f);
        }
    }
    picture_->draw();
}

}  // namespace qiv

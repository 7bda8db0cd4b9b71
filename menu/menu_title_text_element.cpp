/*
 * Puts a title with pulsing opacity over a handful of butterflies. The constructor reads the
 * butterfly kinds from a file, then creates and launches a random number of them at random places;
 * update moves them, and draw paints them first so that the text lies on top. The element owns the
 * butterflies.
 */
#include "menu/menu_title_text_element.h"

#include <cmath>
#include <string>

#include "data/clock_and_input.h"
#include "data/reader.h"
#include "engine/game.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/level_data.h"
#include "render/sprite_batch.h"

namespace qiv {

namespace {
const char kFolder[] = "game/data/compress/xml_bin/";
}  // namespace

MenuTitleTextElement::MenuTitleTextElement(EntityMenu* owner, const MenuTextRecord& record)
    : MenuTextElement(owner, record) {
    TArray<ButterflyKindRecord> kinds;
    {
        FS::ReaderFile file((std::string(kFolder) + "butterflies.bin").c_str());
        readButterflyKinds(kinds, file);
    }
    // Without kinds there is nothing to pick from: no butterflies.
    if (kinds.empty()) return;
    // At least five: a random 0.5 gives 7.5, cut to 7.
    const int count = static_cast<int>(5.0f + 5.0f * randomFloat());
    try {
        for (int i = 0; i < count; ++i) {
            std::uint32_t k = static_cast<std::uint32_t>(randomFloat() * static_cast<float>(kinds.size()));
            // Guards the top end: with 4 kinds, a random value of 1 would give index 4, which
            // becomes 3.
            if (k >= kinds.size()) k = kinds.size() - 1;
            const std::string model = kFolder + kinds[k].modelFile;
            ButterflyEntity* b = new ButterflyEntity(model.c_str(), 0xffffffffu, 0xffffffffu, Vector3(0, 0, 0));
            // Stored before anything else is called on it, so that the cleanup below finds it if a
            // later step throws.
            butterflies_.push_back(b);
            b->launch();
            const float r1 = randomFloat();
            const float r2 = randomFloat();
            b->setPosition(Vector3(r2 * 1024.0f, r1 * 768.0f, 0.0f));
        }
    } catch (...) {
        deleteButterflies();
        throw;
    }
}

MenuTitleTextElement::~MenuTitleTextElement() { deleteButterflies(); }

void MenuTitleTextElement::deleteButterflies() {
    for (ButterflyEntity* b : butterflies_) delete b;
    butterflies_.clear();
}

void MenuTitleTextElement::update() {
    for (ButterflyEntity* b : butterflies_) b->update();
}

void MenuTitleTextElement::draw() {
    for (ButterflyEntity* b : butterflies_) b->draw();
    // Opacity swings between 0.5 and 1, once in about 942 ms.
    setBatchColor(1.0f, 1.0f, 1.0f, 0.75f + 0.25f * std::sin(static_cast<float>(g_gameTime) / 150.0f));
    MenuTextElement::draw();
    // The batch colour is shared, so it goes back to opaque white or later drawing would be tinted
    // too.
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace qiv

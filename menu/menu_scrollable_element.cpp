/*
 * Hosts a whole menu inside another and shifts it as a finger moves. The constructor reuses drag()
 * to apply the starting offset, touch moves feed the same method, and accepted moves go on to the
 * nested menu while scrollX_ and scrollY_ keep their sum with reversed sign. For the level tree
 * that sum is stored on destruction and read back at the next construction.
 */
#include "menu/menu_scrollable_element.h"

#include <cmath>
#include <string>

#include "data/clock_and_input.h"
#include "data/reader.h"
#include "data/save_game.h"
#include "menu/entity_menu.h"

namespace qiv {

namespace {

// How many nested menus are being built right now, one inside the other.
int g_nestingDepth = 0;

struct NestingGuard {
    NestingGuard() {
        // Building a nested menu can construct further scrollables, so a file that includes itself
        // would recurse without end; the ninth level throws instead. The throw comes before the
        // increment, and a guard that failed to construct is not destroyed, so the count stays
        // right.
        if (g_nestingDepth >= MenuScrollableElement::kMaxNesting) throw FS::kInvalidData;
        ++g_nestingDepth;
    }
    ~NestingGuard() { --g_nestingDepth; }
};

}  // namespace

MenuScrollableElement::MenuScrollableElement(EntityMenu* owner, const MenuScrollableRecord& record,
                                             MenuContext* context)
    : MenuElement(owner, 0),
      minX_(record.minX),
      minY_(record.minY),
      maxX_(record.maxX),
      maxY_(record.maxY) {
    // A last point of 0, 0 makes the drag() below take the start as a move from the origin; a
    // negative one would make it skip the move.
    lastX_ = 0.0f;
    lastY_ = 0.0f;
    {
        NestingGuard guard;
        nested_ = new EntityMenu("game/data/compress/xml_bin/" + record.menuFile, false, context);
    }
    // The top-level menu owns the commands this one is given.
    nested_->ownsFunctors_ = false;
    setTouchArea(0, 0, 1024, 768);
    tree_ = record.menuFile.find("menu_tree") != std::string::npos;
    float x = static_cast<float>(record.startX);
    float y = static_cast<float>(record.startY);
    if (tree_) {
        // A new player starts from the file's values, which also replace what the savegame held.
        if (g_saveGame.newPlayer_) {
            g_saveGame.treeScrollX_ = record.startX;
            g_saveGame.treeScrollY_ = record.startY;
        } else {
            x = static_cast<float>(g_saveGame.treeScrollX_);
            y = static_cast<float>(g_saveGame.treeScrollY_);
        }
    }
    drag(x, y);
}

MenuScrollableElement::~MenuScrollableElement() {
    if (tree_) {
        // Negated because drag() subtracts: a scroll of 300 is stored as -300, and dragging to
        // -300 next time gives 300 again.
        g_saveGame.treeScrollX_ = static_cast<std::int32_t>(std::trunc(-scrollX_));
        g_saveGame.treeScrollY_ = static_cast<std::int32_t>(std::trunc(-scrollY_));
    }
    delete nested_;
}

void MenuScrollableElement::update() {
    nested_->update();
    advanceTickCounter();
}

void MenuScrollableElement::draw() { nested_->draw(); }

void MenuScrollableElement::onTouchDown(float x, float y) {
    downTime_ = g_gameTime;
    lastX_ = x;
    lastY_ = y;
}

void MenuScrollableElement::drag(float x, float y) {
    const float lx = lastX_;
    const float ly = lastY_;
    // onTouchUp() leaves -1 in both, so a move without a touch down is only recorded and does not
    // shift the menu.
    if (lx >= 0.0f && ly >= 0.0f) {
        float dx = x - lx;
        float dy = y - ly;
        // A move that would leave the bounds is dropped whole on that axis.
        const float sx = scrollX_ - dx;
        // With maxX_ 500 and scrollX_ 480, a move of -30 asks for 510, so the scroll stays at 480;
        // the other axis is judged on its own.
        if (static_cast<float>(minX_) <= sx && sx <= static_cast<float>(maxX_))
            scrollX_ = sx;
        else
            dx = 0.0f;
        const float sy = scrollY_ - dy;
        if (static_cast<float>(minY_) <= sy && sy <= static_cast<float>(maxY_))
            scrollY_ = sy;
        else
            dy = 0.0f;
        nested_->translate(nested_->lastX_ + dx, nested_->lastY_ + dy);
    }
    previousX_ = lx;
    previousY_ = ly;
    lastX_ = x;
    lastY_ = y;
}

void MenuScrollableElement::onTouchUp(float, float) {
    previousX_ = 0.0f;
    previousY_ = 0.0f;
    upTime_ = g_gameTime;
    lastX_ = -1.0f;
    lastY_ = -1.0f;
}

}  // namespace qiv

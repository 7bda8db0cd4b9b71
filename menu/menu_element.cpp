/*
 * Supplies defaults that ignore touches and moves and let update() only count ticks.
 */
#include "menu/menu_element.h"

namespace qiv {

void MenuElement::onTouchUp(float, float) {}
void MenuElement::onTouchDown(float, float) {}
void MenuElement::update() { advanceTickCounter(); }
void MenuElement::translate(float, float) {}

}  // namespace qiv

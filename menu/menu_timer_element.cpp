/*
 * Adds up tick lengths and presses the button on each update that finds the sum above the delay;
 * the test precedes the addition, so even a delay of 0 waits for the second update.
 */
#include "menu/menu_timer_element.h"

#include <limits>

#include "data/clock_and_input.h"

namespace qiv {

void MenuTimerElement::update() {
    advanceTickCounter();
    activateWhenIdle();
    if (elapsed_ > delay_) press();
    if (elapsed_ <= std::numeric_limits<std::int32_t>::max() - g_tickLength)
        elapsed_ += g_tickLength;
    else
        elapsed_ = std::numeric_limits<std::int32_t>::max();
}

}  // namespace qiv

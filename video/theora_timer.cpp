/*
 * Accumulates a clip's seconds, leaving the time unchanged while paused.
 */
#include "video/theora_timer.h"

void TheoraTimer::update(float timeDelta) {
    if (!paused_) time_ += timeDelta;
}

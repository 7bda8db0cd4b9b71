/*
 * Hosts a single ball director as a context: the constructor reads the records from the fixture
 * and sets the part up, then update() advances director and particles and draw() clears and
 * renders both.
 */
#include "support/part_screen.h"

#include <GL/gl.h>

#include "data/clock_and_input.h"

namespace testsupport {

PartScreen::PartScreen(const LevelFixture& fixture, PartOptions options)
    : Context(0), scene_(fixture.sceneRecord()),
      balls_(fixture.ballRecord(options.mode == 1)),
      director_(options.mode) {
    drawKind_ = qiv::kDrawPlayScreen;
    director_.setupPart(scene_, balls_, options.startDelay, options.partIndex, options.levelId);
    director_.enableButtonKeys(true, false);
}

PartScreen::~PartScreen() = default;

void PartScreen::update() {
    if (state_ != qiv::kContextRunning) return;
    // Taken before the director's first update; updates while not running are not counted.
    if (updates_++ == 0) firstUpdate_ = g_gameTime;
    director_.update();
    particlePool_.update(static_cast<float>(g_tickLength) / 1000.0f);
}

void PartScreen::draw() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    director_.draw();
    particlePool_.render();
}

}  // namespace testsupport

#include "menu/menu_tutorial_element.h"

#include "data/save_game.h"
#include "gameplay/tutorial_overlay.h"

namespace qiv {

namespace {
// The team hint waits until the team has grown past its starting three.
constexpr std::int32_t kTeamHint = 6;
constexpr std::size_t kStartingTeam = 3;
}  // namespace

void MenuTutorialElement::update() {
    if (tutorialId_ == kTeamHint && g_saveGame.team_.size() <= kStartingTeam) return;
    if (isTutorialShowing()) return;
    if (g_saveGame.tutorialSeen_[tutorialId_]) return;
    selectTutorial(tutorialId_);
    showTutorial(false);
}

}  // namespace qiv

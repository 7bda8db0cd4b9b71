/*
 * Builds a menu's elements from its description file and then drives them: update and draw pass
 * through the elements in build order, and buttons reach named commands through findCommand.
 * Commands are added after construction, so the open commands can have an effect only once
 * addCommand has supplied their functors. beginAction is the shared gate that keeps two actions
 * from starting close together. On destruction the close commands run first, while elements and
 * functors still exist.
 */
#include "menu/entity_menu.h"

#include <limits>

#include "menu/menu_background_element.h"
#include "menu/menu_bf_hud.h"
#include "menu/menu_bf_text_element.h"
#include "menu/menu_button_element.h"
#include "menu/menu_check_box.h"
#include "menu/menu_credits_element.h"
#include "menu/menu_dialog_element.h"
#include "menu/menu_door_element.h"
#include "menu/menu_element.h"
#include "menu/menu_functor.h"
#include "menu/menu_gear_element.h"
#include "menu/menu_scrollable_element.h"
#include "menu/menu_selection_box_element.h"
#include "menu/menu_slider_element.h"
#include "menu/menu_splash_element.h"
#include "menu/menu_sprite_element.h"
#include "menu/menu_text_element.h"
#include "menu/menu_timer_element.h"
#include "menu/menu_title_text_element.h"
#include "menu/menu_tree_button_element.h"
#include "menu/menu_tutorial_element.h"
#include "menu/menu_wobblom_button_element.h"

namespace qiv {

namespace {

// The loaded menu nested in an element (a scrollable area), or null.
EntityMenu* nestedMenuOf(MenuElement* e) {
    MenuScrollableElement* s = dynamic_cast<MenuScrollableElement*>(e);
    return s ? s->nested_ : nullptr;
}

template <class Element, class Record, class... Extra>
void buildAll(EntityMenu* menu, std::vector<MenuElement*>& out, const TArray<Record>& records, Extra... extra) {
    // If a constructor throws, the language frees that one object's memory; the elements built
    // before it are already in out, where deleteElements finds them.
    for (const Record& r : records) {
        Element* e = new Element(menu, r, extra...);
        out.push_back(e);
    }
}

}  // namespace

EntityMenu::EntityMenu(const std::string& path, bool requireArming, MenuContext* owner)
    : path_(path), owner_(owner) {
    try {
        MenuDescription d;
        {
            // The inner block destroys the reader before any element is built.
            FS::ReaderFile file(path_.c_str());
            d.read(file);
        }
        build(d, requireArming);
        // The description dies with this block, so both command lists are copied for later use.
        openCommands_ = d.openCommands;
        closeCommands_ = d.closeCommands;
    } catch (...) {
        // Nothing of a menu that failed may keep a touch record or a functor.
        deleteElements();
        throw;
    }
}

// The order of these calls is the order in elements_, and so the order of updating and drawing and
// of the search by id. Moving a line changes which kind is drawn first.
void EntityMenu::build(const MenuDescription& d, bool requireArming) {
    // The header stays out of elements_: it is drawn before them, but is not updated, moved, found
    // by id or asked whether it is idle.
    if (!d.header.image.empty()) header_ = new MenuBackgroundElement(this, d.header);
    std::vector<MenuElement*>& e = elements_;
    buildAll<MenuScrollableElement>(this, e, d.scrollables, owner_);
    buildAll<MenuMapElement>(this, e, d.maps);
    buildAll<MenuTitleTextElement>(this, e, d.titleTexts);
    buildAll<MenuSpriteElement>(this, e, d.sprites);
    buildAll<MenuBFTextElement>(this, e, d.counterTexts);
    buildAll<MenuClippedSprite>(this, e, d.clippedSprites);
    buildAll<MenuButtonElement>(this, e, d.buttons, requireArming);
    buildAll<MenuTreeButtonElement>(this, e, d.treeButtons, requireArming);
    buildAll<MenuWobblomButtonElement>(this, e, d.creatureCards, requireArming);
    buildAll<MenuSliderElement>(this, e, d.sliders);
    buildAll<MenuTextElement>(this, e, d.texts);
    buildAll<MenuPlayerGoldTextElement>(this, e, d.goldTexts);
    buildAll<MenuPlayerUpgradeCost>(this, e, d.upgradeCosts);
    buildAll<MenuPlayerAchivements>(this, e, d.achievements);
    buildAll<MenuDialogElement>(this, e, d.dialogs);
    buildAll<MenuCreditsElement>(this, e, d.credits);
    buildAll<MenuPlayerUpgradeLevel>(this, e, d.upgradeLevels);
    buildAll<MenuHighscoreTable>(this, e, d.highscores);
    buildAll<MenuTimerElement>(this, e, d.timers);
    // The false builds the panel at its shown place instead of one picture width to the left.
    buildAll<MenuBFHUD>(this, e, d.counterPanels, false);
    for (std::uint32_t id : d.tutorialIds)
        if (MenuTutorialElement::validHint(id)) e.push_back(new MenuTutorialElement(this, static_cast<std::int32_t>(id)));
    buildAll<MenuSelectionBoxElement>(this, e, d.selectionBoxes);
    buildAll<MenuGearElement>(this, e, d.gears);
    buildAll<MenuDoorElement>(this, e, d.doors);
    buildAll<MenuFloatImageElement>(this, e, d.floatImages);
    buildAll<MenuSplashElement>(this, e, d.splashes);
    buildAll<MenuCheckBox>(this, e, d.checkBoxes);
    buildAll<MenuBackgroundElement>(this, e, d.backgrounds);
}

EntityMenu::~EntityMenu() {
    runCloseCommands();
    deleteElements();
}

// Also cleans up for the constructor, whose destructor does not run when it throws. Elements go
// before functors, so that their destructors run while the functors are alive. An owning menu
// deletes each entry, so a functor may be added to it only once, and a nested menu that shares it
// must not own it.
void EntityMenu::deleteElements() {
    for (MenuElement* e : elements_) delete e;
    elements_.clear();
    delete header_;
    header_ = nullptr;
    if (ownsFunctors_)
        for (MenuFunctor* f : commandFunctors_) delete f;
    commandFunctors_.clear();
    commandNames_.clear();
}

void EntityMenu::addCommand(const std::string& name, MenuFunctor* functor) {
    commandNames_.push_back(name);
    commandFunctors_.push_back(functor);
    // Only nested menus that are loaded at this moment get the command.
    for (MenuElement* e : elements_)
        if (EntityMenu* nested = nestedMenuOf(e)) nested->addCommand(name, functor);
}

MenuFunctor* EntityMenu::findCommand(const std::string& name) const {
    // With duplicate names the first one added wins.
    for (std::size_t i = 0; i < commandNames_.size(); ++i)
        if (commandNames_[i] == name) return commandFunctors_[i];
    return nullptr;
}

MenuElement* EntityMenu::findElementById(std::int32_t id) const {
    for (MenuElement* e : elements_)
        if (e->id_ == id) return e;
    return nullptr;
}

void EntityMenu::runCommands(const TArray<MenuCommandRecord>& list) {
    // A name without a functor is skipped, and the results are ignored, so one command cannot stop
    // the next.
    for (const MenuCommandRecord& c : list)
        if (MenuFunctor* f = findCommand(c.name)) (*f)(nullptr, 0, 0);
}

void EntityMenu::runOpenCommands() { runCommands(openCommands_); }
void EntityMenu::runCloseCommands() { runCommands(closeCommands_); }

// Refuses while an element is busy or the cooldown runs, and a refusal leaves the cooldown as it
// was. A granted action sets it to 5; draw takes off 1 each time, so the next can be granted after
// five draws.
bool EntityMenu::beginAction() {
    for (MenuElement* e : elements_)
        if (!e->isIdle()) return false;
    if (actionCooldown_ > 0) return false;
    actionCooldown_ = kActionCooldown;
    return true;
}

void EntityMenu::update() {
    // The index and the size read anew on each pass keep the loop valid if an update makes
    // elements_ grow, where an iterator could dangle.
    for (std::size_t i = 0; i < elements_.size(); ++i) elements_[i]->update();
}

void EntityMenu::draw() {
    // The count goes on below zero, and the test stops it before it would overflow.
    if (actionCooldown_ > std::numeric_limits<std::int32_t>::min()) --actionCooldown_;
    if (header_) header_->draw();
    for (MenuElement* e : elements_) e->draw();
}

// Takes a position, not a step: after translate(10, 0), translate(15, 0) moves the elements by 5.
void EntityMenu::translate(float x, float y) {
    for (MenuElement* e : elements_) e->translate(x - lastX_, y - lastY_);
    lastX_ = x;
    lastY_ = y;
}

}  // namespace qiv

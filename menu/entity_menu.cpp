#include "menu/entity_menu.h"

#include <limits>

#include "menu/menu_background_element.h"
#include "menu/menu_button_element.h"
#include "menu/menu_element.h"
#include "menu/menu_functor.h"
#include "menu/menu_splash_element.h"
#include "menu/menu_sprite_element.h"
#include "menu/menu_text_element.h"
#include "menu/menu_timer_element.h"
#include "menu/menu_title_text_element.h"
#include "menu/menu_tutorial_element.h"

namespace qiv {

namespace {

// The loaded menu nested in an element (a scrollable area), or null.
EntityMenu* nestedMenuOf(MenuElement*) { return nullptr; }

template <class Element, class Record, class... Extra>
void buildAll(EntityMenu* menu, std::vector<MenuElement*>& out, const TArray<Record>& records, Extra... extra) {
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
            FS::ReaderFile file(path_.c_str());
            d.read(file);
        }
        build(d, requireArming);
        openCommands_ = d.openCommands;
        closeCommands_ = d.closeCommands;
    } catch (...) {
        // Nothing of a menu that failed may keep a touch record or a functor.
        deleteElements();
        throw;
    }
}

void EntityMenu::build(const MenuDescription& d, bool requireArming) {
    if (!d.header.image.empty()) header_ = new MenuBackgroundElement(this, d.header);
    std::vector<MenuElement*>& e = elements_;
    // 1 scrollable areas: not built yet.
    buildAll<MenuMapElement>(this, e, d.maps);
    buildAll<MenuTitleTextElement>(this, e, d.titleTexts);
    buildAll<MenuSpriteElement>(this, e, d.sprites);
    // 5 counter texts: not built yet.
    buildAll<MenuClippedSprite>(this, e, d.clippedSprites);
    buildAll<MenuButtonElement>(this, e, d.buttons, requireArming);
    // 8 tree buttons, 9 creature cards, 10 sliders: not built yet.
    buildAll<MenuTextElement>(this, e, d.texts);
    buildAll<MenuPlayerGoldTextElement>(this, e, d.goldTexts);
    buildAll<MenuPlayerUpgradeCost>(this, e, d.upgradeCosts);
    buildAll<MenuPlayerAchivements>(this, e, d.achievements);
    // 15 dialogs, 16 credits: not built yet.
    buildAll<MenuPlayerUpgradeLevel>(this, e, d.upgradeLevels);
    buildAll<MenuHighscoreTable>(this, e, d.highscores);
    buildAll<MenuTimerElement>(this, e, d.timers);
    // 20 counter panels: not built yet.
    for (std::uint32_t id : d.tutorialIds)
        if (MenuTutorialElement::validHint(id)) e.push_back(new MenuTutorialElement(this, static_cast<std::int32_t>(id)));
    // 22 selection boxes, 23 gears, 24 doors: not built yet.
    buildAll<MenuFloatImageElement>(this, e, d.floatImages);
    buildAll<MenuSplashElement>(this, e, d.splashes);
    // 27 check boxes: not built yet.
    buildAll<MenuBackgroundElement>(this, e, d.backgrounds);
}

EntityMenu::~EntityMenu() {
    runCloseCommands();
    deleteElements();
}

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
    for (MenuElement* e : elements_)
        if (EntityMenu* nested = nestedMenuOf(e)) nested->addCommand(name, functor);
}

MenuFunctor* EntityMenu::findCommand(const std::string& name) const {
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
    for (const MenuCommandRecord& c : list)
        if (MenuFunctor* f = findCommand(c.name)) (*f)(nullptr, 0, 0);
}

void EntityMenu::runOpenCommands() { runCommands(openCommands_); }
void EntityMenu::runCloseCommands() { runCommands(closeCommands_); }

bool EntityMenu::beginAction() {
    for (MenuElement* e : elements_)
        if (!e->isIdle()) return false;
    if (actionCooldown_ > 0) return false;
    actionCooldown_ = kActionCooldown;
    return true;
}

void EntityMenu::update() {
    for (std::size_t i = 0; i < elements_.size(); ++i) elements_[i]->update();
}

void EntityMenu::draw() {
    if (actionCooldown_ > std::numeric_limits<std::int32_t>::min()) --actionCooldown_;
    if (header_) header_->draw();
    for (MenuElement* e : elements_) e->draw();
}

void EntityMenu::translate(float x, float y) {
    for (MenuElement* e : elements_) e->translate(x - lastX_, y - lastY_);
    lastX_ = x;
    lastY_ = y;
}

}  // namespace qiv

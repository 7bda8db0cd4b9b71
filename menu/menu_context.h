#pragma once
// The screen that shows menus: the splash, the main menu and every other menu.
#include <cstdint>
#include <string>

#include "engine/context.h"

namespace qiv {

class EntityMenu;
class MenuElement;
class Menu_Temp;

class MenuContext : public Context {
public:
    explicit MenuContext(const std::string& menuName);
    ~MenuContext() override;

    int getType() override { return 2; }
    void render() override;
    void update() override;
    void draw() override {}

    // Switches the shown menu at once; before the first load it only notes the names.
    void loadMenu(const std::string& name, bool requireArming);
    void registerCommands();
    // Asks for a switch in the next running update.
    void requestMenu(const std::string& name);

    // The command handlers: (sender, value, extra) -> result.
    std::int32_t mainMenu(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t newAdventureGame(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t enableElement(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t disableElement(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t loadMenuCommand(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t unpause(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t soundVolume(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t musicVolume(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t setNextContextMode(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t loadLast(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t setNextContextId(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t clearProfile(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t checkNewPlayer(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t setDifficulty(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t restartLevel(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t quitGame(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t setBoxSound(MenuElement* sender, std::int32_t value, std::int32_t extra);
    std::int32_t windowedModeToggle(MenuElement* sender, std::int32_t value, std::int32_t extra);

    std::string menuPath_;
    EntityMenu* xmlMenu_ = nullptr;
    bool pending_ = false;
    bool requireArming_ = false;
    std::string pendingMenuName_;
    std::string previousMenuName_;
    std::string currentMenuName_;
    Menu_Temp* startScreen_ = nullptr;

private:
    void stepLoad();
    void stepUnload();
    bool buildMenu();
    bool releaseMenu();
    void finishStep(int state);
    // Enables and shows (or disables and hides) the element whose id the button gives.
    void showElement(MenuElement* sender, std::int32_t index, bool shown);
    void freeMenu();
    // Builds the loaded menu of the menu path (or the start screen for an empty path),
    // registers the commands and runs the open list; a menu that cannot be read leaves none.
    void showMenu(bool requireArming);
    void showStartScreen();
};

}  // namespace qiv

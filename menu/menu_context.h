#pragma once
// The screen that shows menus: the splash, the main menu and every other menu.
#include <string>

#include "engine/context.h"

namespace qiv {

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

    std::string menuPath_;
    bool pending_ = false;
    bool requireArming_ = false;
    std::string pendingMenuName_;
    std::string previousMenuName_;
    std::string currentMenuName_;

private:
    void stepLoad();
    void stepUnload();
    bool buildMenu();
    bool releaseMenu();
    void finishStep(int state);
    // A loaded menu or the start screen is up.
    bool showing() const { return built_; }

    bool built_ = false;  // stands for the loaded menu until menu files are read
};

}  // namespace qiv

#pragma once
// One menu's live contents: the elements built from its menu-description file, the
// table of named commands, and the two values by which its menu screen leaves.
#include <cstdint>
#include <string>
#include <vector>

#include "data/t_array.h"
#include "menu/menu_description.h"
#include "render/entity.h"

class MenuFunctor;

namespace qiv {

class MenuContext;
class MenuElement;
class MenuBackgroundElement;

class EntityMenu : public Entity {
public:
    // Reads the file and builds every element; a reader's exception propagates after
    // everything built so far is freed.
    EntityMenu(const std::string& path, bool requireArming, MenuContext* owner);
    ~EntityMenu() override;

    void deleteElements();
    // Takes the functor (when this menu owns its functors) and hands it to nested menus.
    void addCommand(const std::string& name, MenuFunctor* functor);
    MenuFunctor* findCommand(const std::string& name) const;
    MenuElement* findElementById(std::int32_t id) const;
    void runOpenCommands();
    void runCloseCommands();
    bool beginAction();
    void update();
    void draw() override;
    void translate(float x, float y);

    static constexpr std::int32_t kActionCooldown = 5;

    std::string path_;
    std::int32_t nextContext = 0;
    bool leave_ = false;
    MenuBackgroundElement* header_ = nullptr;
    std::vector<MenuElement*> elements_;
    std::vector<std::string> commandNames_;
    std::vector<MenuFunctor*> commandFunctors_;
    TArray<MenuCommandRecord> openCommands_;
    TArray<MenuCommandRecord> closeCommands_;
    std::int32_t actionCooldown_ = 0;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
    bool ownsFunctors_ = true;
    MenuContext* owner_ = nullptr;

private:
    void build(const MenuDescription& d, bool requireArming);
    void runCommands(const TArray<MenuCommandRecord>& list);
};

}  // namespace qiv

#pragma once
// The base of scene objects: a position and at most one owned drawable that
// position and drawing are forwarded to; and the recycler of finished objects.
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "render/drawable.h"
#include "render/vector3.h"

class Entity {
public:
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual void setPosition(const Vector3& p);
    // Takes ownership; a drawable attached earlier is deleted.
    virtual void setDrawable(Drawable* drawable);
    virtual void drawOverlay() {}
    virtual void draw();

    Drawable* drawable() const { return drawable_; }

    Vector3 position_;
    std::string name_;

protected:
    Entity() = default;

    Drawable* drawable_ = nullptr;
};

class DirectedEntity : public Entity {
protected:
    DirectedEntity() = default;
};

// Finished objects kept for reuse, by dynamic type; the map owns them.
extern std::map<std::type_index, std::vector<Entity*>> g_recycledObjects;

// Stores a finished object under its dynamic type (null is ignored).
void recycleObject(Entity* object);
// The last object recycled under exactly type T, removed from the store; null
// when there is none (the type's entry then exists, empty).
template <class T>
T* takeRecycled() {
    std::vector<Entity*>& v = g_recycledObjects[std::type_index(typeid(T))];
    if (v.empty()) return nullptr;
    Entity* e = v.back();
    v.pop_back();
    return static_cast<T*>(e);
}
// Deletes every recycled object and empties the store.
void deleteRecycledObjects();

/*
 * Forwards position and drawing to an owned drawable, and keeps finished objects in a store by
 * type. An object given to recycleObject belongs to the store until takeRecycled removes it or
 * deleteRecycledObjects destroys it.
 */
#include "render/entity.h"

std::map<std::type_index, std::vector<Entity*>> g_recycledObjects;

Entity::~Entity() { delete drawable_; }

void Entity::setPosition(const Vector3& p) {
    position_ = p;
    if (drawable_) drawable_->setPosition(p);
}

void Entity::setDrawable(Drawable* drawable) {
    // Attaching the same drawable again must not delete it.
    if (drawable == drawable_) return;
    delete drawable_;
    drawable_ = drawable;
}

void Entity::draw() {
    if (drawable_) drawable_->draw();
}

void recycleObject(Entity* object) {
    if (!object) return;
    g_recycledObjects[std::type_index(typeid(*object))].push_back(object);
}

void deleteRecycledObjects() {
    // Taken out first, so that a destructor that recycles cannot disturb the walk.
    auto all = std::move(g_recycledObjects);
    g_recycledObjects.clear();
    for (auto& entry : all)
        for (Entity* e : entry.second) delete e;
}

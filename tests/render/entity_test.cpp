/*
 * Checks that an Entity forwards to and owns its Drawable, and that recycled objects are kept per
 * dynamic type. The destructors of the helper types count into an int of the test, so a kept,
 * replaced or deleted object shows as a number. The recycler is a global map, so its test relies
 * on no Thing being stored beforehand and empties it at the end.
 */
#include <gtest/gtest.h>

#include "render/entity.h"

namespace {

struct Probe : Drawable {
    int* deaths;
    int draws = 0;
    explicit Probe(int* d) : deaths(d) {}
    ~Probe() override { ++*deaths; }
    void draw() override { ++draws; }
};

struct Thing : Entity {
    int id;
    int* deaths;
    Thing(int i, int* d) : id(i), deaths(d) {}
    ~Thing() override {
        if (deaths) ++*deaths;
    }
};
struct OtherThing : DirectedEntity {};

TEST(EntityTest, ForwardsToItsDrawableAndOwnsIt) {
    int deaths = 0;
    {
        Thing e(1, nullptr);
        e.draw();  // nothing attached
        e.setPosition(Vector3(1, 2, 3));
        EXPECT_EQ(e.position_.y, 2.0f);
        // The entity owns the probe once it is attached; p stays usable only until it is replaced.
        auto* p = new Probe(&deaths);
        e.setDrawable(p);
        e.setPosition(Vector3(4, 5, 6));
        EXPECT_EQ(p->position_.z, 6.0f);
        e.draw();
        EXPECT_EQ(p->draws, 1);
        e.setDrawable(p);  // the same one again: kept
        EXPECT_EQ(deaths, 0);
        e.setDrawable(new Probe(&deaths));  // a second one replaces the first
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(RecyclerTest, LastInFirstOutPerDynamicType) {
    int deaths = 0;
    EXPECT_EQ(takeRecycled<Thing>(), nullptr);
    // Asking for a type not seen before leaves an empty list under it.
    EXPECT_EQ(g_recycledObjects.count(std::type_index(typeid(Thing))), 1u);
    EXPECT_TRUE(g_recycledObjects[std::type_index(typeid(Thing))].empty());

    recycleObject(new Thing(1, &deaths));
    recycleObject(new OtherThing);
    Entity* base = new Thing(2, &deaths);
    recycleObject(base);  // filed under its dynamic type
    recycleObject(nullptr);
    Thing* t = takeRecycled<Thing>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, 2);
    // A taken object belongs to the caller, who deletes it or hands it back.
    delete t;
    t = takeRecycled<Thing>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, 1);
    recycleObject(t);
    EXPECT_EQ(deaths, 1);
    deleteRecycledObjects();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(g_recycledObjects.empty());
    EXPECT_EQ(takeRecycled<OtherThing>(), nullptr);
}

}  // namespace

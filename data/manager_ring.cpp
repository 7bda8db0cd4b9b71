/*
 * Keeps the managers in a circular singly linked list. g_managers points at the last one, whose
 * next is the first, so both ends are reached without a search.
 */
#include "data/manager_ring.h"

qiv_Sing::ManagerBase* g_managers = nullptr;

namespace qiv_Sing {

ManagerBase::ManagerBase() {
    if (!g_managers) {
        next_ = this;
    } else {
        next_ = g_managers->next_;
        g_managers->next_ = this;
    }
    g_managers = this;
}

ManagerBase::~ManagerBase() {
    if (!g_managers) return;
    if (next_ == this) {
        if (g_managers == this) g_managers = nullptr;
        return;
    }
    ManagerBase* prev = g_managers;
    while (prev->next_ != this) {
        prev = prev->next_;
        // Back at the start without finding this manager.
        if (prev == g_managers) return;  // not in the ring
    }
    prev->next_ = next_;
    // When the last manager leaves, its predecessor becomes the last.
    if (g_managers == this) g_managers = prev;
}

}  // namespace qiv_Sing

void updateManagers() {
    if (!g_managers) return;
    qiv_Sing::ManagerBase* first = g_managers->next();
    qiv_Sing::ManagerBase* m = first;
    do {
        // Taken before the update, because m may unlink itself during it.
        qiv_Sing::ManagerBase* following = m->next();
        m->update();
        m = following;
    } while (m != first && g_managers);
}

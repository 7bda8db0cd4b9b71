#pragma once
// The ring of per-frame managers and the singleton templates the services use.

namespace qiv_Sing {

class ManagerBase {
public:
    // Constructing a manager links it in as the last of the ring.
    ManagerBase();
    virtual ~ManagerBase();
    virtual void update() {}

    ManagerBase* next() const { return next_; }

private:
    ManagerBase* next_ = nullptr;
};

template <class T>
class TSingleton {
public:
    virtual ~TSingleton() = default;
};

template <class T>
class TManagerSingleton : public TSingleton<T>, public ManagerBase {};

}  // namespace qiv_Sing

// The manager linked last; its next is the one linked first. Null when empty.
extern qiv_Sing::ManagerBase* g_managers;

// Calls every manager's update once, first linked first.
void updateManagers();

#pragma once
// The command objects through which a loaded menu calls its menu screen's handlers.
#include <cstdint>

namespace qiv {
class MenuElement;
class MenuContext;
}  // namespace qiv

class MenuFunctor {
public:
    virtual ~MenuFunctor() = default;
    virtual std::int32_t operator()(qiv::MenuElement* sender, std::int32_t value, std::int32_t extra) = 0;
};

template <class T>
class ClassMenuFunctor : public MenuFunctor {
public:
    using Handler = std::int32_t (T::*)(qiv::MenuElement*, std::int32_t, std::int32_t);
    ClassMenuFunctor(Handler handler, T* target) : handler_(handler), target_(target) {}
    std::int32_t operator()(qiv::MenuElement* sender, std::int32_t value, std::int32_t extra) override {
        return (target_->*handler_)(sender, value, extra);
    }

    Handler handler_;
    T* target_;
};

#pragma once
// STAND-IN until the play screen lands: the real one replaces this file.
#include "engine/context.h"

namespace qiv {

class GameContext : public Context {
public:
    using Context::Context;
};

}  // namespace qiv

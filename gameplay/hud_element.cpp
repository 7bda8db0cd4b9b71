#include "gameplay/hud_element.h"

namespace qiv {

hudElement::hudElement() {
    // A panel only gets the touches nothing else under the pointer takes.
    if (TouchRecord* r = touchRecord()) r->priority = 0;
}

bool hudElement::touchEnabled() const {
    const TouchRecord* r = touchRecord();
    return r && r->enabled;
}

}  // namespace qiv

// Menu-description files over arbitrary bytes: a read either completes or throws a reader's text.
#include <cstdint>

#include "menu/menu_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FS::ReaderBuffer r(data, static_cast<std::uint32_t>(size), false);
    try {
        MenuDescription d;
        d.read(r);
        MenuDescription copy = d;
        if (copy.buttons.size() != d.buttons.size()) __builtin_trap();
    } catch (const char*) {
    }
    return 0;
}

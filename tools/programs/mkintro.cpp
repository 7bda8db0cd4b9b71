// mkintro OUTPUT: writes the sample intro clip.
#include "tools/datakit/intro_clip.h"
#include "tools/datakit/zip_writer.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkintro OUTPUT\n");
        return 2;
    }
    const std::vector<std::uint8_t> clip = datakit::makeIntroClip();
    // An empty clip means that encoding failed. Checking before writeWholeFile opens OUTPUT for
    // writing keeps an existing file from being truncated.
    if (clip.empty()) {
        std::fprintf(stderr, "mkintro: the encoders refused the clip\n");
        return 1;
    }
    if (!datakit::writeWholeFile(argv[1], clip)) {
        std::fprintf(stderr, "mkintro: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

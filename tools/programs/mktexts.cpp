// mktexts OUTDIR TABLE: writes master_text_ids.bin and en/fr/de/it/es.utf8 into OUTDIR from a
// table of tab-separated lines "position<TAB>id<TAB>en<TAB>fr<TAB>de<TAB>it<TAB>es"; a position
// of "-" takes the next free one, an empty id gives a text reached only by position, missing
// languages repeat the English text. Lines starting with '#' are skipped.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/datakit/text_writer.h"
#include "tools/datakit/zip_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mktexts OUTDIR TABLE\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "mktexts: cannot read %s\n", argv[2]);
        return 1;
    }
    datakit::TextTable table;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell);
        if (f.size() < 3) {
            std::fprintf(stderr, "mktexts: line %d: want position, id and English text\n", lineNo);
            return 1;
        }
        datakit::TextTable::Texts texts;
        for (int l = 0; l < datakit::kLanguageCount; ++l)
            texts[l] = static_cast<std::size_t>(2 + l) < f.size() ? f[2 + l] : f[2];
        if (f[0] == "-") {
            table.add(f[1], texts);
        } else {
            const long p = std::strtol(f[0].c_str(), nullptr, 10);
            if (p < 0 || p > 65535) {
                std::fprintf(stderr, "mktexts: line %d: bad position\n", lineNo);
                return 1;
            }
            table.setAt(static_cast<std::uint16_t>(p), f[1], texts);
        }
    }
    const std::string out = argv[1];
    try {
        if (!datakit::writeWholeFile(out + "/master_text_ids.bin", table.idFile())) throw 1;
        for (int l = 0; l < datakit::kLanguageCount; ++l)
            if (!datakit::writeWholeFile(out + "/" + datakit::languageCode(l) + ".utf8", table.languageFile(l))) throw 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mktexts: %s\n", e.what());
        return 1;
    } catch (int) {
        std::fprintf(stderr, "mktexts: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

/*
 * Serves a file's bytes as a private, NUL-terminated copy; the base class supplies an open that
 * reports success and a close that does nothing.
 */
#include "data/reader_facade.h"

#include <cstring>

#include "data/archive.h"

FileReaderFacade::~FileReaderFacade() = default;
bool FileReaderFacade::open(const char*) { return false; }
void FileReaderFacade::close() {}

WindowFileReader::~WindowFileReader() { delete[] copy_; }

bool WindowFileReader::open(const char* name) {
    delete[] copy_;
    copy_ = nullptr;
    size_ = 0;
    const unsigned char* bytes = loadFile(name);
    if (!bytes) return true;
    size_ = g_loadedFile->size;
    // The extra byte holds the NUL, which size_ leaves out.
    copy_ = new unsigned char[std::size_t(size_) + 1];
    std::memcpy(copy_, bytes, size_);
    copy_[size_] = 0;
    return false;
}

unsigned char* WindowFileReader::getData() { return copy_; }

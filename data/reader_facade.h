#pragma once
// The small reader pair of the text files: open a file of the archive, take a copy of it.
#include <cstdint>

class FileReaderFacade {
public:
    virtual ~FileReaderFacade();
    // True on failure, false on success.
    virtual bool open(const char* name);
    virtual unsigned char* getData() = 0;
    virtual void close();
};

class WindowFileReader : public FileReaderFacade {
public:
    ~WindowFileReader() override;
    // Reads the file through loadFile and keeps its own copy at once, so that a later
    // loadFile (which frees the shared buffer) cannot pull the bytes away.
    bool open(const char* name) override;
    // The owned copy (size() bytes and a NUL), valid until the next open or the destructor.
    unsigned char* getData() override;
    std::uint32_t size() const { return size_; }

private:
    unsigned char* copy_ = nullptr;
    std::uint32_t size_ = 0;
};

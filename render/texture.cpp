#include "render/texture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/archive.h"

std::deque<TextureEntry>& textureTable() {
    static std::deque<TextureEntry>* table = [] {
        // The GL context is gone by then, so the deletions are harmless; the rows
        // themselves stay for handles that static objects release later.
        std::atexit(releaseAllTextures);
        return new std::deque<TextureEntry>(1024);
    }();
    return *table;
}

std::deque<TextureEntry>& g_textureTable = textureTable();

namespace {

constexpr int kMaxTextureSide = 8192;

std::uint32_t invalidHash() {
    static const std::uint32_t h = hashTextureName("INVALID_NAME");
    return h;
}

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

}  // namespace

// libpng's data source: never reads past the end of the buffer.
void pngReadCallback(png_structp png, png_bytep destination, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (!src || n > src->size - src->pos) png_error(png, "PNG data ends early");
    std::memcpy(destination, src->data + src->pos, n);
    src->pos += n;
}

png_voidp pngMallocCallback(png_structp, png_alloc_size_t size) { return std::malloc(size); }

namespace {

void pngFreeCallback(png_structp, png_voidp p) { std::free(p); }

void pngErrorCallback(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarningCallback(png_structp, png_const_charp) {}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int colorType;
    int bitDepth;
    std::size_t rowBytes;
};

// The two steps that libpng may leave by longjmp hold only trivial locals.
bool readPngHeader(png_structp png, png_infop info, PngHeader* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxTextureSide, kMaxTextureSide);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    out->colorType = png_get_color_type(png, info);
    out->bitDepth = png_get_bit_depth(png, info);
    out->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readPngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool TextureEntry::decodePng(const unsigned char* data, std::size_t size) {
    pixels_.clear();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

    PngReader reader;
    reader.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngErrorCallback,
                                          pngWarningCallback, nullptr, pngMallocCallback,
                                          pngFreeCallback);
    if (!reader.png) return false;
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) return false;
    PngSource source{data, size, 8};
    png_set_read_fn(reader.png, &source, pngReadCallback);

    PngHeader h{};
    if (!readPngHeader(reader.png, reader.info, &h)) return false;
    int channels;
    switch (h.colorType) {
        case PNG_COLOR_TYPE_RGB: channels = 3; break;
        case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
        case PNG_COLOR_TYPE_GRAY: channels = 1; break;
        default: return false;
    }
    if (h.bitDepth != 8 || h.width == 0 || h.height == 0 || h.width > kMaxTextureSide ||
        h.height > kMaxTextureSide || h.rowBytes != h.width * static_cast<std::size_t>(channels))
        return false;

    int w = static_cast<int>(h.width);
    int hgt = static_cast<int>(h.height);
    int tw = nextPowerOfTwo(w);
    int th = nextPowerOfTwo(hgt);
    std::size_t pitch = static_cast<std::size_t>(tw) * channels;
    std::vector<std::uint8_t> buffer(pitch * th, 0);
    std::vector<png_bytep> rows(hgt);
    for (int r = 0; r < hgt; ++r) rows[r] = buffer.data() + pitch * r;
    if (!readPngRows(reader.png, reader.info, rows.data())) return false;

    bitsPerPixel_ = channels * 8;
    imageWidth_ = w;
    imageHeight_ = hgt;
    textureWidth_ = tw;
    textureHeight_ = th;
    pixels_ = std::move(buffer);
    return true;
}

void TextureEntry::makePlaceholder() {
    bitsPerPixel_ = 24;
    imageWidth_ = imageHeight_ = 64;
    textureWidth_ = textureHeight_ = 64;
    pixels_.resize(64 * 64 * 3);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = static_cast<std::uint8_t>((4 * i) & 0xFF);
}

void TextureEntry::load() {
    std::string file = name_ + ".png";
    unsigned char* data = loadFile(file.c_str());
    if (!data) {
        makePlaceholder();
        std::printf("sigh.. file(%s) doesn't exist as png OR pvr\n", name_.c_str());
    } else {
        std::size_t size = g_loadedFile ? g_loadedFile->size : 0;
        // A damaged image shows the same stand-in as a missing one.
        if (!decodePng(data, size)) makePlaceholder();
    }
    if (!pixels_.empty()) {
        if (state_ == -1)
            upload();
        else
            state_ = 0;
        std::vector<std::uint8_t>().swap(pixels_);
    }
}

void TextureEntry::upload() {
    GLenum format = bitsPerPixel_ == 24 ? GL_RGB : bitsPerPixel_ == 8 ? GL_LUMINANCE : GL_RGBA;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &glTexture_);
    glBindTexture(GL_TEXTURE_2D, glTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), textureWidth_, textureHeight_, 0,
                 format, GL_UNSIGNED_BYTE, pixels_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    state_ = 0;
}

TextureHandle::TextureHandle(TextureEntry* entry) : entry_(entry) {
    if (entry_) ++entry_->refCount_;
}

TextureHandle::TextureHandle(const TextureHandle& other) : entry_(other.entry_) {
    if (entry_) ++entry_->refCount_;
}

TextureHandle::TextureHandle(TextureHandle&& other) noexcept : entry_(other.entry_) {
    other.entry_ = nullptr;
}

TextureHandle& TextureHandle::operator=(const TextureHandle& other) {
    if (other.entry_) ++other.entry_->refCount_;
    if (entry_) --entry_->refCount_;
    entry_ = other.entry_;
    return *this;
}

TextureHandle& TextureHandle::operator=(TextureHandle&& other) noexcept {
    if (this != &other) {
        if (entry_) --entry_->refCount_;
        entry_ = other.entry_;
        other.entry_ = nullptr;
    }
    return *this;
}

TextureHandle::~TextureHandle() { reset(); }

void TextureHandle::reset() {
    if (entry_) --entry_->refCount_;
    entry_ = nullptr;
}

void initTextureTable() {
    if (textureTable().size() < 1024) textureTable().resize(1024);
}

void releaseAllTextures() {
    std::uint32_t invalid = invalidHash();
    for (TextureEntry& e : textureTable()) {
        if (e.glTexture_ != 0) glDeleteTextures(1, &e.glTexture_);
        e.glTexture_ = 0;
        e.state_ = -1;
        e.hash_ = invalid;
        e.name_.clear();
        e.name_.shrink_to_fit();
        std::vector<std::uint8_t>().swap(e.pixels_);
    }
}

std::uint32_t hashTextureName(const char* name) {
    std::uint32_t h = 0;
    for (const char* p = name; *p; ++p) {
        signed char c = static_cast<signed char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            h = h * 33u + static_cast<std::uint32_t>(c);
        else
            h = h * 32u + 95u;
    }
    return h;
}

TextureHandle findTexture(std::uint32_t hash) {
    // Only uploaded rows count: free rows carry hash 0 or the invalid hash.
    for (TextureEntry& e : textureTable())
        if (e.state_ == 0 && e.hash_ == hash) return TextureHandle(&e);
    return TextureHandle();
}

TextureEntry* allocateTextureEntry(const TextureEntry& request) {
    std::uint32_t invalid = invalidHash();
    TextureEntry* chosen = nullptr;
    for (TextureEntry& e : textureTable()) {
        if (e.refCount_ == 0 && e.state_ == 0) {
            glDeleteTextures(1, &e.glTexture_);
            e.glTexture_ = 0;
            e.state_ = -1;
            e.hash_ = invalid;
        }
        if (!chosen && e.state_ == -1) chosen = &e;
    }
    if (!chosen) {
        textureTable().emplace_back();
        chosen = &textureTable().back();
    }
    chosen->hash_ = request.hash_;
    chosen->name_ = request.name_;
    chosen->bitsPerPixel_ = request.bitsPerPixel_;
    chosen->imageWidth_ = request.imageWidth_;
    chosen->imageHeight_ = request.imageHeight_;
    chosen->textureWidth_ = request.textureWidth_;
    chosen->textureHeight_ = request.textureHeight_;
    chosen->pixels_.clear();
    return chosen;
}

TextureHandle acquireTexture(const TextureEntry& request) {
    TextureHandle found = findTexture(request.hash_);
    if (found) return found;
    TextureHandle handle(allocateTextureEntry(request));
    handle.entry()->load();
    return handle;
}

TextureHandle loadTexture(const char* name) {
    std::string cut = name ? name : "";
    if (cut.size() >= 4 && cut[cut.size() - 4] == '.') cut.resize(cut.size() - 4);
    TextureEntry request;
    request.hash_ = hashTextureName(cut.c_str());
    request.name_ = cut;
    return acquireTexture(request);
}

TextureHandle loadTexture(const std::string& name) { return loadTexture(name.c_str()); }

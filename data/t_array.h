/*
 * Owns a block of elements made with new[] and releases it in clear, which the destructor, resize
 * and move assignment all use. Copies are deep, while moves and swap just exchange pointer and
 * count. An empty array has a null pointer and count 0.
 */
#pragma once
// The fixed array of records used by every data file: a pointer and a count, no spare capacity.
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

template <class T>
class TArray {
public:
    TArray() = default;
    ~TArray() { clear(); }
    TArray(const TArray& other) { *this = other; }
    TArray(TArray&& other) noexcept { swap(other); }

    // Element-wise deep copy.
    TArray& operator=(const TArray& other) {
        if (this == &other) return *this;
        TArray copy;
        copy.resize(other.count_);
        // Filled aside and swapped in last, so if copying an element throws, this array is
        // unchanged.
        for (std::uint32_t i = 0; i < other.count_; ++i) copy.data_[i] = other.data_[i];
        swap(copy);
        return *this;
    }
    TArray& operator=(TArray&& other) noexcept {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }

    // Destroys every element, then makes n default ones (none for 0).
    void resize(std::uint32_t n) {
        clear();
        if (n == 0) return;
        // The byte size must fit 32 bits: with 16-byte elements 268435455 pass and 268435456
        // throw. The old elements are already gone then, leaving the array empty.
        if (std::uint64_t(n) * sizeof(T) > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
        data_ = new T[n];
        count_ = n;
    }

    void clear() {
        delete[] data_;
        data_ = nullptr;
        count_ = 0;
    }

    void swap(TArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
    }

    std::uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    // The index is not checked; it must be below size().
    T& operator[](std::uint32_t i) { return data_[i]; }
    const T& operator[](std::uint32_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }

private:
    T* data_ = nullptr;
    std::uint32_t count_ = 0;
};

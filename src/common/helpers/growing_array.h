#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

#include "common/helpers/copy_bytes.h"

// An array of plain values that only grows at its end, for what a command gathers in bulk (the
// cells of a table of 100,000 rows). It grows with realloc: a large block then moves by
// remapping its pages, so growing costs neither a copy of what is held nor, for a while, room
// for the old and the new block at once, and its pages are touched once.
namespace offerdesk::common::helpers {

template <class T>
requires std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>
class GrowingArray {
 public:
  GrowingArray() = default;
  GrowingArray(const GrowingArray&) = delete;
  GrowingArray& operator=(const GrowingArray&) = delete;
  GrowingArray(GrowingArray&& other) noexcept
      : data_(std::move(other.data_)), size_(other.size_), capacity_(other.capacity_) {
    other.size_ = other.capacity_ = 0;
  }
  GrowingArray& operator=(GrowingArray&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = other.capacity_ = 0;
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* data() const { return data_.get(); }
  const T& operator[](std::size_t i) const { return data_.get()[i]; }
  std::span<const T> view() const { return {data_.get(), size_}; }

  // The values are taken by value or copied before the array grows: they may be its own.
  void push_back(T value) {
    if (size_ == capacity_) Grow(1);
    data_.get()[size_++] = value;
  }

  void append(std::span<const T> values) {
    if (values.empty()) return;
    if (values.size() > capacity_ - size_) {
      const T* const begin = data_.get();
      if (begin != nullptr && values.data() >= begin && values.data() < begin + size_) {
        // A part of this array: where it lies survives the move, as an offset.
        const std::size_t offset = static_cast<std::size_t>(values.data() - begin);
        Grow(values.size());
        values = std::span<const T>(data_.get() + offset, values.size());
      } else {
        Grow(values.size());
      }
    }
    CopyBytes(data_.get() + size_, values.data(), values.size() * sizeof(T));
    size_ += values.size();
  }

  // n copies of `value` at the end.
  void append(std::size_t n, T value) {
    if (n > capacity_ - size_) Grow(n);
    for (std::size_t i = 0; i < n; ++i) data_.get()[size_ + i] = value;
    size_ += n;
  }

  // Forgets the values; the room stays for the next ones.
  void clear() { size_ = 0; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };

  // Room for at least `more` values beyond the ones held: twice as much as before, at least.
  void Grow(std::size_t more) {
    constexpr std::size_t kMax = static_cast<std::size_t>(-1) / sizeof(T);
    if (more > kMax - size_) throw std::bad_alloc();
    std::size_t wanted = capacity_ < kMax / 2 ? capacity_ * 2 : kMax;
    if (wanted < size_ + more) wanted = size_ + more;
    if (wanted < 16) wanted = 16;
    void* grown = std::realloc(data_.get(), wanted * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    (void)data_.release();
    data_.reset(static_cast<T*>(grown));
    capacity_ = wanted;
  }

  std::unique_ptr<T, Free> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The bytes of a GrowingArray<char> as text.
inline std::string_view AsText(const GrowingArray<char>& bytes) { return {bytes.data(), bytes.size()}; }

}  // namespace offerdesk::common::helpers

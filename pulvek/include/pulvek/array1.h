#pragma once
// A fixed array indexed from 1, as the stored groups and their algorithms count.
// Indexing outside 1..N is a programming error caught by the assertion in debug builds.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

namespace pulvek {

template <class T, std::size_t N>
class Array1 {
  public:
    static constexpr std::size_t size() { return N; }
    T& operator[](std::size_t i) {
        assert(i >= 1 && i <= N);
        return items_[i - 1];
    }
    const T& operator[](std::size_t i) const {
        assert(i >= 1 && i <= N);
        return items_[i - 1];
    }
    void fill(const T& value) { items_.fill(value); }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool operator==(const Array1&) const = default;

  private:
    std::array<T, N> items_{};
};

}  // namespace pulvek

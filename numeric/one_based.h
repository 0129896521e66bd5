// 1-based view of a caller-owned array, so that kernel loops read like their
// formulas: a(i) for i = 1..n addresses element i-1. The view owns nothing and
// checks nothing; the caller keeps every index within 1..size.
#pragma once

#include <cstdint>
#include <span>

namespace numeric {

template <class T>
class OneBased {
public:
    explicit OneBased(std::span<T> s) : p_(s.data()) {}
    explicit OneBased(T* p) : p_(p) {}
    T& operator()(std::int64_t i) const { return p_[i - 1]; }

private:
    T* p_;
};

template <class T>
OneBased(std::span<T>) -> OneBased<T>;
template <class T>
OneBased(T*) -> OneBased<T>;

}  // namespace numeric

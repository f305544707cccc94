// A random source that answers with numbers queued by the test, in order.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>

#include "slots/rules/random_source.h"

namespace plumora::testing {

// Makes random draws predictable by handing out the queued numbers one per call, and throws when
// the queue runs dry or a number does not fit the request.
class NumberQueue final : public rules::RandomSource {
public:
  NumberQueue(std::initializer_list<std::int64_t> numbers) : numbers_(numbers) {}
  std::int64_t between(std::int64_t m, std::int64_t n) override {
    if (numbers_.empty()) throw std::logic_error("the test queued too few numbers");
    const std::int64_t v = numbers_.front();
    numbers_.pop_front();
    // Both bounds are allowed. A rejected number has already left the queue but is not counted in
    // taken_.
    if (v < m || v > n) throw std::logic_error("queued number outside the asked range");
    ++taken_;
    return v;
  }
  int taken() const { return taken_; }
  std::size_t left() const { return numbers_.size(); }

private:
  std::deque<std::int64_t> numbers_;
  int taken_ = 0;
};

}  // namespace plumora::testing

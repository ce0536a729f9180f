// A growing array kept in blocks that never move: adding an element copies none of the others and
// leaves references to them valid. The leak check's trees grow by hundreds of thousands of boxes,
// where a std::vector's regrowth spent more time copying and touching fresh memory than the
// boxes took to make.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <class T, std::size_t BlockSize = 4096> class BlockVector {
  public:
    T& operator[](std::size_t i) { return blocks[i / BlockSize][i % BlockSize]; }
    const T& operator[](std::size_t i) const { return blocks[i / BlockSize][i % BlockSize]; }
    std::size_t size() const { return count; }

    void push_back(const T& value) {
        if (count == blocks.size() * BlockSize) {
            blocks.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
        }
        (*this)[count++] = value;
    }

  private:
    std::vector<std::unique_ptr<T[]>> blocks;
    std::size_t count = 0;
};

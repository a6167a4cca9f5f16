// A set of list positions that a pass walks in order: the balls with a contact to an
// older ball. One bit per position and one bit per word of them, so that finding the
// next member skips empty stretches 4096 positions at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace BallEngine {

class TRowSet {
public:
    // Empty, for positions 0 to Count - 1.
    void Reset(std::size_t Count) {
        const std::size_t Words = (Count + 63) / 64;
        Bits.assign(Words, 0);
        Groups.assign((Words + 63) / 64, 0);
    }

    void Mark(std::int32_t Position) {
        const std::size_t Word = static_cast<std::size_t>(Position) / 64;
        Bits[Word] |= std::uint64_t{1} << (Position % 64);
        Groups[Word / 64] |= std::uint64_t{1} << (Word % 64);
    }

    void Unmark(std::int32_t Position) {
        const std::size_t Word = static_cast<std::size_t>(Position) / 64;
        Bits[Word] &= ~(std::uint64_t{1} << (Position % 64));
        if (Bits[Word] == 0) {
            Groups[Word / 64] &= ~(std::uint64_t{1} << (Word % 64));
        }
    }

    // The first member at From or later; -1 when there is none.
    std::int32_t Next(std::int32_t From) const {
        std::size_t Word = static_cast<std::size_t>(From) / 64;
        if (Word >= Bits.size()) {
            return -1;
        }
        const std::uint64_t InWord = Bits[Word] & (~std::uint64_t{0} << (From % 64));
        if (InWord != 0) {
            return static_cast<std::int32_t>(Word * 64 + std::countr_zero(InWord));
        }
        ++Word;
        if (Word >= Bits.size()) {
            return -1;
        }
        std::size_t Group = Word / 64;
        std::uint64_t Words = Groups[Group] & (~std::uint64_t{0} << (Word % 64));
        while (Words == 0) {
            if (++Group >= Groups.size()) {
                return -1;
            }
            Words = Groups[Group];
        }
        const std::size_t Found = Group * 64 + std::countr_zero(Words);
        return static_cast<std::int32_t>(Found * 64 + std::countr_zero(Bits[Found]));
    }

    std::size_t Bytes() const {
        return (Bits.capacity() + Groups.capacity()) * sizeof(std::uint64_t);
    }

private:
    std::vector<std::uint64_t> Bits;
    std::vector<std::uint64_t> Groups;  // a bit for each word of Bits that is not 0
};

}  // namespace BallEngine

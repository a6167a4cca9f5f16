// Numbers as the program's CSV files write them: decimal with a point, in the shortest
// form that reads back to the same value (std::to_chars).
#pragma once

#include <charconv>
#include <cstddef>
#include <string>

namespace BallEngine {

template <typename T>
void AppendShortest(std::string& Text, T Value) {
    char Buffer[32];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    Text.append(Buffer, Result.ptr);
}

// A file streamed row by row is written out in blocks of about this many bytes.
constexpr std::size_t StreamBlockBytes = 64 * 1024;

}  // namespace BallEngine

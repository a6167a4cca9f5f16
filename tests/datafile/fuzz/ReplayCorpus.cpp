// Runs every file of the given folders through the fuzz entry point once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The replay needs no checks of its own: a broken property aborts the process inside the entry
// point, so the closing count is printed only when all inputs have passed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

int main(int argc, char** argv) {
    int Inputs = 0;
    for (int Index = 1; Index < argc; ++Index) {
        for (const auto& Entry : std::filesystem::directory_iterator(argv[Index])) {
            if (!Entry.is_regular_file()) {
                continue;
            }
            std::ifstream Stream(Entry.path(), std::ios::binary);
            const std::string Bytes((std::istreambuf_iterator<char>(Stream)),
                                    std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()),
                                   Bytes.size());
            ++Inputs;
        }
    }
    std::printf("replayed %d inputs\n", Inputs);
    // Having replayed nothing counts as failure, so a missing argument or an empty folder cannot
    // pass for a successful run.
    return Inputs > 0 ? 0 : 1;
}

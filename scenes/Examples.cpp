/*
 * Finds the example scenes on disk and turns them into a sorted list, which can be searched by
 * name or laid out as text. Nothing is cached: each listing or lookup finds the folder anew and
 * reads the scene files in it. A missing folder gives an empty list, not an exception.
 */
#include "Examples.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "SceneFile.h"

namespace Examples {

namespace {

namespace fs = std::filesystem;

// The folder of the running executable, from the kernel's link to it.
std::optional<fs::path> ExecutableFolder() {
    std::error_code Error;
    const fs::path Executable = fs::read_symlink("/proc/self/exe", Error);
    if (Error) {
        return std::nullopt;
    }
    return Executable.parent_path();
}

// A path that is missing or cannot be examined counts as no folder.
bool IsFolder(const fs::path& Path) {
    std::error_code Error;
    return fs::is_directory(Path, Error);
}

}  // namespace

std::optional<std::string> ExamplesFolder() {
    if (const std::optional<fs::path> Folder = ExecutableFolder()) {
        // An executable /usr/bin/ballbox leads to /usr/share/ballbox/examples.
        const fs::path Installed = Folder->parent_path() / "share" / "ballbox" / "examples";
        if (IsFolder(Installed)) {
            return Installed.string();
        }
    }
    if (IsFolder(BALLBOX_SOURCE_EXAMPLES)) {
        return std::string(BALLBOX_SOURCE_EXAMPLES);
    }
    return std::nullopt;
}

std::vector<TExample> ListExamples() {
    std::vector<TExample> Found;
    const std::optional<std::string> Folder = ExamplesFolder();
    if (!Folder) {
        return Found;
    }
    std::error_code Error;
    // With Error passed in, a folder that cannot be opened gives an iterator already at its end,
    // and the loop does not run.
    for (const fs::directory_entry& Entry : fs::directory_iterator(*Folder, Error)) {
        const fs::path& Path = Entry.path();
        if (!BallEngine::NamesSceneFile(Path.filename().string())) {
            continue;
        }
        try {
            Found.push_back({Path.stem().string(),
                             BallEngine::ReadSceneParameters(Path.string()).Description,
                             Path.string()});
        } catch (const std::exception&) {
            // Not a scene this program reads: not an example of it.
        }
    }
    // A directory is read in no particular order; the names compare by bytes, so capitals come
    // before small letters.
    std::sort(Found.begin(), Found.end(),
              [](const TExample& A, const TExample& B) { return A.Name < B.Name; });
    return Found;
}

// The name must match exactly, case included and without the extension. The list is a temporary
// that lives until the loop ends, so the match can be moved out of it.
std::optional<TExample> FindExample(const std::string& Name) {
    for (TExample& Example : ListExamples()) {
        if (Example.Name == Name) {
            return std::move(Example);
        }
    }
    return std::nullopt;
}

std::string ExampleLines(const std::vector<TExample>& Examples) {
    std::size_t Width = 0;
    for (const TExample& Example : Examples) {
        Width = std::max(Width, Example.Name.size());
    }
    std::string Lines;
    for (const TExample& Example : Examples) {
        // For the names "a" and "long" Width is 4: "a" gets five spaces and "long" two, so both
        // descriptions start after six characters.
        Lines += Example.Name + std::string(Width - Example.Name.size() + 2, ' ') +
                 Example.Description + '\n';
    }
    return Lines;
}

}  // namespace Examples

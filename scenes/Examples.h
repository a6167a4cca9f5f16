// The example scenes that come with the program: scene files in the folder
// share/ballbox/examples beside the executable's folder (the installed package), or else
// in the source tree's examples/ (the build tree). No Qt: the command line lists and finds
// them before any application object exists.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Examples {

struct TExample {
    std::string Name;         // the file's name without ".ballscene"
    std::string Description;  // its Description line
    std::string Path;
};

// The folder the examples are taken from, or nothing when neither exists.
std::optional<std::string> ExamplesFolder();

// The examples, by name; empty without a folder. A file that cannot be read is left out.
std::vector<TExample> ListExamples();

// The example of that name.
std::optional<TExample> FindExample(const std::string& Name);

// One line for each example: its name, padded to the longest, then its description.
std::string ExampleLines(const std::vector<TExample>& Examples);

}  // namespace Examples

// The real executable with --examples and --example and no display: from the build tree,
// where it finds the source tree's examples, and from an installed copy, where it finds
// the folder share/ballbox/examples beside its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RunProgram.h"

namespace {

namespace fs = std::filesystem;

const std::string SourceExamples = BALLBOX_SOURCE_EXAMPLES;
const fs::path Staging = BALLBOX_STAGING_FOLDER;

// Runs Executable --examples with no display; its standard output and exit status.
std::pair<std::string, int> ListOf(const fs::path& Executable) {
    const std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                Executable.string() + "' --examples";
    std::FILE* Pipe = popen(Command.c_str(), "r");
    std::string Output;
    char Buffer[4096];
    while (const std::size_t Count = std::fread(Buffer, 1, sizeof Buffer, Pipe)) {
        Output.append(Buffer, Count);
    }
    const int Status = pclose(Pipe);
    return {Output, WIFEXITED(Status) ? WEXITSTATUS(Status) : -1};
}

class ExamplesProgramTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(Folder); }
    void TearDown() override { fs::remove_all(Folder); }

    const fs::path Folder =
        fs::temp_directory_path() / ("examples-program-test-" + std::to_string(::getpid()));
};

TEST_F(ExamplesProgramTest, ExamplesPrintsOnlyTheListFromTheBuildTree) {
    const BatchTesting::TRun Run = BatchTesting::RunWithoutDisplay({"--examples"}, Folder);
    EXPECT_EQ(Run.Status, 0) << Run.Errors;
    EXPECT_EQ(Run.Errors, "");
    for (const char* Name : {"newtons-cradle ", "billiard-break ", "gas ", "heavy-and-light ",
                             "galton-board ", "pile ", "rain "}) {
        EXPECT_NE(("\n" + Run.Output).find(std::string("\n") + Name), std::string::npos)
            << Name << "\n"
            << Run.Output;
    }
    EXPECT_EQ(Run.Output.rfind("billiard-break ", 0), 0u) << "the first line is not a name";
}

TEST_F(ExamplesProgramTest, AnUnknownExampleEndsWithTwoAndTheNamesOnStandardError) {
    const BatchTesting::TRun Run = BatchTesting::RunWithoutDisplay(
        {"--example", "unknown", "--batch", "--frames", "1"}, Folder);
    EXPECT_EQ(Run.Status, 2);
    EXPECT_EQ(Run.Output, "");
    EXPECT_NE(Run.Errors.find("'unknown'"), std::string::npos) << Run.Errors;
    EXPECT_NE(Run.Errors.find("\n  newtons-cradle\n"), std::string::npos) << Run.Errors;
}

TEST_F(ExamplesProgramTest, AnExampleRunsInTheBatchInPlaceOfLoad) {
    const BatchTesting::TRun Run = BatchTesting::RunWithoutDisplay(
        {"--batch", "--frames", "100", "--example", "newtons-cradle", "--save", "end.ballscene"},
        Folder);
    ASSERT_EQ(Run.Status, 0) << Run.Errors;
    std::ifstream Saved(Folder / "end.ballscene");
    std::string First;
    std::getline(Saved, First);
    EXPECT_EQ(First, "ballbox scene 1");
}

// The program and examples that `cmake --install` put into the staging folder, copied to
// a prefix of their own with one example more than the source tree has: the list is that
// of the installed folder.
TEST_F(ExamplesProgramTest, AnInstalledProgramListsTheExamplesBesideIt) {
    const fs::path StagedExamples = Staging / "share" / "ballbox" / "examples";
    for (const fs::directory_entry& Entry : fs::directory_iterator(SourceExamples)) {
        if (Entry.path().extension() == ".ballscene") {
            EXPECT_TRUE(fs::exists(StagedExamples / Entry.path().filename()))
                << Entry.path().filename() << " is not installed";
        }
    }
    EXPECT_EQ(ListOf(Staging / "bin" / "ballbox"), ListOf(BALLBOX_EXECUTABLE_BUILT));

    const fs::path Prefix = Folder / "prefix";
    fs::create_directories(Prefix / "bin");
    fs::copy(Staging / "bin" / "ballbox", Prefix / "bin" / "ballbox");
    const fs::path Installed = Prefix / "share" / "ballbox" / "examples";
    fs::create_directories(Installed.parent_path());
    fs::copy(StagedExamples, Installed);
    std::ofstream(Installed / "zz-installed.ballscene")
        << "ballbox scene 1\nDescription Only in the installed folder\nGravity 0\nLosses 1\n"
           "OffsetX 0\nOffsetY 0\nOffset 0\nExtendedPhysics true\nCollisionModel original\n"
           "Restitution 1\nWallRestitution 1 1 1 1\nBalls 0\n";
    const auto [Output, Status] = ListOf(Prefix / "bin" / "ballbox");
    EXPECT_EQ(Status, 0);
    EXPECT_NE(Output.find("\nzz-installed     Only in the installed folder\n"), std::string::npos)
        << Output;
    EXPECT_NE(Output.find("\nnewtons-cradle  "), std::string::npos) << Output;
}

}  // namespace

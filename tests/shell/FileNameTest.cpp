// File names as bytes: every name, valid UTF-8 or not, goes to a QString and back to the
// same bytes; a dropped file's URL and a name chosen in a file dialog find the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QUrl>

#include <filesystem>
#include <fstream>

#include "FileName.h"

namespace {

namespace fs = std::filesystem;
using Shell::FileNameBytes;
using Shell::FileNameText;

TEST(FileName, EveryNameComesBackAsTheSameBytes) {
    const std::string Names[] = {
        "plain.txt",
        "\xd0\xbc\xd1\x8f\xd1\x87.txt",  // valid UTF-8
        "out\xfe.txt",
        "in\xff.txt",
        "\xc3",                  // a sequence cut short at the end
        "\xc3(",                 // and in the middle
        "\xc0\xaf",              // an overlong "/"
        "\xed\xa0\x80",          // a surrogate written in UTF-8
        "\xf4\x90\x80\x80",      // past U+10FFFF
        "\xf0\x9f\x98\x80\xfe",  // a valid four-byte sequence, then a stray byte
        std::string("a\0b", 3),
        "",
    };
    for (const std::string& Name : Names) {
        EXPECT_EQ(FileNameBytes(FileNameText(Name)), Name) << Name;
    }
}

TEST(FileName, ValidNamesAreTheTextQtShowsAndOnlyStrayBytesAreKeptAside) {
    const std::string Valid = "\xd0\xbc\xd1\x8f\xd1\x87 \xf0\x9f\x98\x80.txt";
    EXPECT_EQ(FileNameText(Valid), QString::fromUtf8(Valid));
    EXPECT_EQ(FileNameBytes(QStringLiteral("caf\u00e9")), "caf\xc3\xa9");
    const QString Stray = FileNameText("out\xfe.txt");
    EXPECT_EQ(Stray.size(), 8);
    EXPECT_EQ(Stray.at(3).unicode(), 0xDCFE);
    EXPECT_NE(Stray, QString::fromUtf8("out\xfe.txt"));
}

TEST(FileName, ADroppedFilesUrlGivesItsBytes) {
    EXPECT_EQ(FileNameBytes(Shell::LocalFileOfUrl(QUrl(QStringLiteral("file:///tmp/in%FF.txt")))),
              "/tmp/in\xff.txt");
    EXPECT_EQ(
        FileNameBytes(Shell::LocalFileOfUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")))),
        "/tmp/a b.txt");
    EXPECT_TRUE(Shell::LocalFileOfUrl(QUrl(QStringLiteral("https://example.org/a.txt"))).isEmpty());
}

class FileChosenInADialog : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Template = (fs::temp_directory_path() / "ballbox-names-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
    }
    void TearDown() override {
        std::error_code Ignored;
        fs::remove_all(Folder, Ignored);
    }
    // The path as the dialog gives it: every stray byte shown as U+FFFD.
    QString Shown(const std::string& Relative) const {
        return QString::fromUtf8(Folder.string() + "/" + Relative);
    }
    std::string Real(const std::string& Relative) const { return Folder.string() + "/" + Relative; }

    fs::path Folder;
};

TEST_F(FileChosenInADialog, ANameShownWithReplacementsIsTheOneFileItShows) {
    fs::create_directory(Real("sub\xfe"));
    std::ofstream(Real("sub\xfe/in\xff.txt")) << "x";
    std::ofstream(Real("plain.txt")) << "x";
    EXPECT_EQ(FileNameBytes(Shell::FileOnDisk(Shown("sub\xfe/in\xff.txt"))),
              Real("sub\xfe/in\xff.txt"));
    // A new name in a folder shown with a replacement: the folder is found, the name kept.
    EXPECT_EQ(FileNameBytes(Shell::FileOnDisk(Shown("sub\xfe/new.txt"))), Real("sub\xfe/new.txt"));
    EXPECT_EQ(Shell::FileOnDisk(Shown("plain.txt")), Shown("plain.txt"));
}

TEST_F(FileChosenInADialog, TwoNamesThatShowTheSameAreNotGuessedBetween) {
    std::ofstream(Real("a\xfe.txt")) << "x";
    std::ofstream(Real("a\xff.txt")) << "x";
    const QString Chosen = Shown("a\xfe.txt");
    EXPECT_EQ(Shell::FileOnDisk(Chosen), Chosen);
    // A name that really holds U+FFFD is itself.
    std::ofstream(Real("b\xef\xbf\xbd.txt")) << "x";
    EXPECT_EQ(FileNameBytes(Shell::FileOnDisk(Shown("b\xef\xbf\xbd.txt"))),
              Real("b\xef\xbf\xbd.txt"));
}

}  // namespace

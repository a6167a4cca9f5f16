// The Debian package that `cpack -G DEB` makes of the build tree: its name, its control
// fields, its dependencies and its files. The package is made once by the fixture test
// package_make_deb into BALLBOX_DEB_FOLDER.
#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "CommandLine.h"
#include "DesktopEntry.h"

namespace {

// Puts questions about one finished package to the packaging tools themselves: dpkg-deb for its
// fields, listing and files, apt-get for its dependencies, lintian for Debian's rules. The helpers
// run a tool through RunCommand and turn its output into strings, sets and maps, which the tests
// compare with fixed tables, the version macro and files of the source folder. Nothing here builds
// the package, so it must lie in DebFolder before a test starts. Tests that read the contents of
// packed files unpack them into a temporary folder first.
const QString Version = QStringLiteral(BALLBOX_VERSION);
// Upstream version, hyphen, package revision: 1.2.3 becomes 1.2.3-1. It must stay below Version,
// since the constants of one source file are initialised in the order they are written.
const QString DebianVersion = Version + "-1";
const QString DebFolder = QStringLiteral(BALLBOX_DEB_FOLDER);
const QString SourceFolder = QStringLiteral(BALLBOX_SOURCE_FOLDER);

// The architecture is part of the name, so a package built for anything but amd64 is not found
// here.
QString DebPath() {
    return DebFolder + "/ballbox_" + DebianVersion + "_amd64.deb";
}

QString ControlField(const QString& Field) {
    const CommandResult Result = RunCommand("dpkg-deb", {"--field", DebPath(), Field});
    // EXPECT, since ASSERT returns without a value and compiles only in void functions. After a
    // failure the caller still gets whatever was printed.
    EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    // Trimming takes off the final line break but leaves the leading blank of the continuation
    // lines inside a long field.
    return QString::fromUtf8(Result.Output).trimmed();
}

// The package names of a Depends field, without versions and alternatives.
QSet<QString> DependedNames(const QString& Depends) {
    QSet<QString> Names;
    // Commas separate the dependencies and bars the alternatives of one. From "libc6 (>= 2.34),
    // libgl1 | python3:any" come libc6, libgl1 and python3. The trim must come first: the blank
    // after a comma would otherwise make the first section empty.
    for (const QString& Group : Depends.split(',', Qt::SkipEmptyParts))
        for (const QString& Alternative : Group.split('|', Qt::SkipEmptyParts))
            Names.insert(Alternative.trimmed().section(' ', 0, 0).section(':', 0, 0));
    return Names;
}

// PackedFiles fills this by position, so the order of the members matters.
struct PackedFile {
    QString Mode;   // as `ls -l` writes it, e.g. -rwxr-xr-x
    QString Owner;  // user/group
};

// The regular files of the package, by path as dpkg-deb lists them (./usr/...).
QMap<QString, PackedFile> PackedFiles() {
    const CommandResult Result = RunCommand("dpkg-deb", {"--contents", DebPath()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    QMap<QString, PackedFile> Files;
    for (const QByteArray& Line : Result.Output.split('\n')) {
        // The columns are mode, owner, size, date, time and path; runs of blanks that align them
        // count as one separator.
        const QStringList Columns = QString::fromUtf8(Line).split(' ', Qt::SkipEmptyParts);
        // The empty piece after the last line break has no columns, so the size is tested before
        // Columns[0] is read. Folders, whose mode starts with d, are left out.
        if (Columns.size() < 6 || Columns[0].startsWith('d'))
            continue;
        Files.insert(Columns.last(), {Columns[0], Columns[1]});
    }
    return Files;
}

}  // namespace

TEST(DebPackage, IsNamedByPackageVersionAndArchitecture) {
    // The whole list is compared, so a second package left in the folder fails the test just as a
    // missing one does.
    const QStringList Debs = QDir(DebFolder).entryList({"*.deb"}, QDir::Files);
    EXPECT_EQ(Debs, QStringList{"ballbox_" + DebianVersion + "_amd64.deb"});
}

TEST(DebPackage, ControlFieldsDescribeTheProgram) {
    const struct {
        const char* Field;
        QString Expected;
    } Cases[] = {
        {"Package", "ballbox"}, {"Version", DebianVersion}, {"Architecture", "amd64"},
        {"Section", "science"}, {"Priority", "optional"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ControlField(Case.Field), Case.Expected) << Case.Field;

    // A name, a blank and an address in angle brackets, with no blanks inside the brackets.
    EXPECT_TRUE(ControlField("Maintainer").contains(QRegularExpression("^.+ <[^ ]+@[^ ]+>$")))
        << ControlField("Maintainer").toStdString();
    const QString Description = ControlField("Description");
    EXPECT_TRUE(Description.startsWith("balls falling and bouncing in a box"))
        << Description.toStdString();
    // The first line is the short description, so more than two line breaks means at least three
    // lines follow it.
    EXPECT_GT(Description.count('\n'), 2) << "the long description is missing";
    for (const QString& Line : Description.split('\n')) {
        // With the added blank, a line may have at most 79 characters to stay within 80 columns.
        EXPECT_LE(Line.size() + 1, 80) << "shown indented by one blank: " << Line.toStdString();
    }
}

TEST(DebPackage, DependsOnTheLinkedLibrariesAndTheRunTimePackages) {
    // Alternatives count like plain dependencies here, so a name passes even if it is just one
    // choice of several.
    const QSet<QString> Names = DependedNames(ControlField("Depends"));
    // Found by dpkg-shlibdeps in the executable's linked libraries.
    for (const char* Linked : {"libqt6core6", "libqt6gui6", "libqt6widgets6",
                               "libqt6openglwidgets6", "libqt6charts6", "libc6", "libstdc++6"})
        EXPECT_TRUE(Names.contains(Linked)) << Linked;
    // Opened at run time or needed on the user's desktop, which no link shows.
    for (const char* RunTime : {"libgl1", "libglu1-mesa", "libgl1-mesa-dri", "fonts-wine"})
        EXPECT_TRUE(Names.contains(RunTime)) << RunTime;
}

TEST(DebPackage, HoldsExactlyTheProgramItsMenuEntryIconExampleDescriptionManualAndDocs) {
    const QMap<QString, PackedFile> Files = PackedFiles();
    const struct {
        const char* Path;
        const char* Mode;
    } Expected[] = {
        {"./usr/bin/ballbox", "-rwxr-xr-x"},
        {"./usr/share/applications/ballbox.desktop", "-rw-r--r--"},
        {"./usr/share/icons/hicolor/scalable/apps/ballbox.svg", "-rw-r--r--"},
        {"./usr/share/ballbox/Data.txt", "-rw-r--r--"},
        {"./usr/share/ballbox/examples/billiard-break.ballscene", "-rw-r--r--"},
        {"./usr/share/ballbox/examples/galton-board.ballscene", "-rw-r--r--"},
        {"./usr/share/ballbox/examples/gas.ballscene", "-rw-r--r--"},
        {"./usr/share/ballbox/examples/heavy-and-light.ballscene", "-rw-r--r--"},
        {"./usr/share/ballbox/examples/newtons-cradle.ballscene", "-rw-r--r--"},
        {"./usr/share/ballbox/examples/pile.ballscene", "-rw-r--r--"},
        {"./usr/share/ballbox/examples/rain.ballscene", "-rw-r--r--"},
        {"./usr/share/metainfo/org.example.ballbox.metainfo.xml", "-rw-r--r--"},
        {"./usr/share/man/man1/ballbox.1.gz", "-rw-r--r--"},
        {"./usr/share/doc/ballbox/copyright", "-rw-r--r--"},
        {"./usr/share/doc/ballbox/changelog.Debian.gz", "-rw-r--r--"},
        {"./usr/share/lintian/overrides/ballbox", "-rw-r--r--"},
    };
    for (const auto& File : Expected) {
        // Stops at the first missing path; reading its entry would give an empty mode and owner
        // and two misleading failures more.
        ASSERT_TRUE(Files.contains(File.Path)) << File.Path;
        EXPECT_EQ(Files[File.Path].Mode, File.Mode) << File.Path;
        EXPECT_EQ(Files[File.Path].Owner, "root/root") << File.Path;
    }
    // The loop has found all the expected paths, which are distinct, so an equal count means that
    // the package holds no other file. On failure the message lists what was packed.
    EXPECT_EQ(Files.size(), std::size(Expected))
        << QStringList(Files.keys()).join(' ').toStdString();
}

TEST(DebPackage, MenuEntryStartsTheProgramBesideTheExampleData) {
    QTemporaryDir Unpacked;
    ASSERT_TRUE(Unpacked.isValid());
    const CommandResult Extract = RunCommand("dpkg-deb", {"--extract", DebPath(), Unpacked.path()});
    // Without the unpacked files the checks below would have nothing to read, so the test ends
    // here.
    ASSERT_EQ(Extract.ExitCode, 0) << Extract.Errors.toStdString();

    const auto Keys = DesktopEntryKeys(
        ReadWholeFile(Unpacked.path() + "/usr/share/applications/ballbox.desktop"));
    EXPECT_EQ(Keys.value("Exec"), "ballbox");
    // The desktop starts the program in this folder, which is where Data.txt must lie to be found
    // by its bare name.
    EXPECT_EQ(Keys.value("Path"), "/usr/share/ballbox");
    EXPECT_EQ(ReadWholeFile(Unpacked.path() + "/usr/share/ballbox/Data.txt"),
              ReadWholeFile(SourceFolder + "/examples/Data.txt"));
}

// The slash in DebPath() makes apt-get take its argument as a package file and not as a name to
// look up. Simulating changes nothing on the system, and recommended packages are left out so that
// the hard dependencies alone must suffice.
TEST(DebPackage, AptCanInstallIt) {
    // A simulated install: apt resolves every dependency against this Debian system,
    // which the set-up script has given everything the program needs.
    const CommandResult Result = RunCommand(
        "apt-get", {"install", "--simulate", "--no-install-recommends", "--yes", DebPath()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Output.toStdString() << Result.Errors.toStdString();
}

// The unpacked package in a folder of its own.
class DebContents : public testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each one unpacks its own copy. A
    // fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(Unpacked.isValid());
        const CommandResult Extract =
            RunCommand("dpkg-deb", {"--extract", DebPath(), Unpacked.path()});
        ASSERT_EQ(Extract.ExitCode, 0) << Extract.Errors.toStdString();
    }
    // Path is the absolute path as installed, with its leading slash, since none is added here.
    QString In(const QString& Path) const { return Unpacked.path() + Path; }
    // Writes the text to standard output, which leaves the packed .gz file as it was.
    QString Unzipped(const QString& Path) const {
        const CommandResult Result = RunCommand("gzip", {"--decompress", "--stdout", In(Path)});
        EXPECT_EQ(Result.ExitCode, 0) << Path.toStdString() << Result.Errors.toStdString();
        return QString::fromUtf8(Result.Output);
    }

    // Deletes the folder and its files when the fixture object is destroyed, so no TearDown is
    // needed.
    QTemporaryDir Unpacked;
};

TEST_F(DebContents, EveryPlaceThatShowsTheVersionShowsTheProjectsVersion) {
    // A Debian changelog has its newest entry first, so the start of the file must carry the
    // current version.
    EXPECT_TRUE(Unzipped("/usr/share/doc/ballbox/changelog.Debian.gz")
                    .startsWith("ballbox (" + DebianVersion + ") unstable; urgency=medium\n"));
    const QString Manual = Unzipped("/usr/share/man/man1/ballbox.1.gz");
    // The version is escaped so that its dots match dots alone: unescaped, 1.2.3 would also accept
    // 1x2y3. The date may be any in the right form.
    EXPECT_TRUE(Manual.contains(
        QRegularExpression("\n[.]TH BALLBOX 1 [0-9]{4}-[0-9]{2}-[0-9]{2} \"ballbox " +
                           QRegularExpression::escape(Version) + "\"")))
        << Manual.left(200).toStdString();
    const QString Metainfo = QString::fromUtf8(
        ReadWholeFile(In("/usr/share/metainfo/org.example.ballbox.metainfo.xml")));
    EXPECT_TRUE(Metainfo.contains("<release version=\"" + Version + "\" date=\""))
        << Metainfo.toStdString();
    const CommandResult Program = RunCommand(In("/usr/bin/ballbox"), {"--version"});
    // An exact match, so any further output, even a second line break, fails.
    EXPECT_EQ(QString::fromUtf8(Program.Output), "ballbox " + Version + "\n");
}

TEST_F(DebContents, TheCopyrightIsMachineReadableWithTheWholeLicence) {
    const QString Copyright =
        QString::fromUtf8(ReadWholeFile(In("/usr/share/doc/ballbox/copyright")));
    EXPECT_TRUE(Copyright.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(Copyright.contains("\nFiles: *\n"));
    // The licence's text, each line indented, its empty lines a lone ".".
    QString Indented;
    // The first four lines of LICENSE are skipped; the comparison starts with the fifth.
    for (const QString& Line :
         QString::fromUtf8(ReadWholeFile(SourceFolder + "/LICENSE")).split('\n').mid(4)) {
        Indented += Line.isEmpty() ? QStringLiteral(" .\n") : " " + Line + "\n";
    }
    // Splitting text that ends in a line break gives one empty last piece, which the loop has
    // turned into " .\n". Removing these three characters relies on LICENSE ending in exactly one
    // line break; with none, the end of the licence itself would be cut.
    Indented.chop(QStringLiteral(" .\n").size());  // the file's final line break
    EXPECT_TRUE(Copyright.endsWith("License: Expat\n" + Indented)) << Copyright.toStdString();
}

TEST(DebPackage, DebiansCheckerFindsNoErrorsOrWarnings) {
    // Asking for the version shows whether lintian can be run; where it can't, the test is skipped
    // and doesn't fail.
    if (RunCommand("lintian", {"--version"}).ExitCode != 0) {
        GTEST_SKIP() << "lintian is not installed";
    }
    // The informational tags too, for the hardening of the executable.
    const CommandResult Result = RunCommand("lintian", {"--pedantic", "--display-info", DebPath()});
    const QString Report = QString::fromUtf8(Result.Output + Result.Errors);
    EXPECT_EQ(Result.ExitCode, 0) << Report.toStdString();
    // The lines are searched besides the exit code, so a warning fails the test whatever code
    // lintian returns for it. A hardening tag fails at any severity, even a merely informational
    // one.
    for (const QString& Line : Report.split('\n')) {
        EXPECT_FALSE(Line.startsWith("E: ") || Line.startsWith("W: ")) << Line.toStdString();
        EXPECT_FALSE(Line.contains("hardening-")) << Line.toStdString();
    }
}

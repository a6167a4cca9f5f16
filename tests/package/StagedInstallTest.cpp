// What `cmake --install <build> --prefix <folder>` puts into a folder: the program, its
// menu entry, its icon, the example data file, its software centre description and its
// manual page. The fixture test package_make_staging
// installs the build tree into BALLBOX_STAGING_FOLDER once.
#include <gtest/gtest.h>

#include <algorithm>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMultiMap>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "CommandLine.h"
#include "DesktopEntry.h"

namespace {

// Checks the installed tree in two ways: by reading files directly, and by giving them to the
// tools that desktops and users rely on, such as desktop-file-validate, appstreamcli, rsvg-convert
// and man. The tests share nothing but the constant paths below, and they only read the staging
// folder, so they can run in any order once the install is done. ElementTexts and RenderIcon turn
// the description and the icon into values that can be compared.
const QString Staging = QStringLiteral(BALLBOX_STAGING_FOLDER);
const QString SourceFolder = QStringLiteral(BALLBOX_SOURCE_FOLDER);
// This and the paths below are built from Staging at start-up, so they must stay after it.
const QString EntryPath = Staging + "/share/applications/ballbox.desktop";
const QString IconPath = Staging + "/share/icons/hicolor/scalable/apps/ballbox.svg";
const QString MetainfoFolder = Staging + "/share/metainfo";
const QString ManualPath = Staging + "/share/man/man1/ballbox.1.gz";

// The texts of the elements of an XML file that hold only text, by element name.
QMultiMap<QString, QString> ElementTexts(const QByteArray& Xml, const QStringList& Names) {
    // A name may occur several times, as "p" does for paragraphs. For such a name value() gives
    // the text inserted last, and values() gives them all.
    QMultiMap<QString, QString> Texts;
    QXmlStreamReader Reader(Xml);
    while (!Reader.atEnd()) {
        // Reading the text moves the reader on to the matching end tag, which has the same name,
        // so it doesn't matter which argument of insert is evaluated first. Simplifying joins text
        // wrapped over several lines with single blanks.
        if (Reader.readNext() == QXmlStreamReader::StartElement &&
            Names.contains(Reader.name().toString()))
            Texts.insert(Reader.name().toString(), Reader.readElementText().simplified());
    }
    // Catches malformed XML, and also a requested element with child elements, because
    // readElementText treats those as an error. So just elements of plain text may be named by the
    // caller.
    EXPECT_FALSE(Reader.hasError()) << Reader.errorString().toStdString();
    return Texts;
}

QImage RenderIcon(int Size) {
    QTemporaryDir Folder;
    const QString Png = Folder.path() + "/icon.png";
    const CommandResult Result =
        RunCommand("rsvg-convert", {"--width", QString::number(Size), "--height",
                                    QString::number(Size), "--output", Png, IconPath});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    // The image is loaded into memory before Folder deletes the file on return. If no picture was
    // written the result is a null image, which the caller's size check catches.
    return QImage(Png).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(StagedInstall, PutsEveryFileInItsStandardFolder) {
    const struct {
        const char* Path;
        bool Executable;
    } Files[] = {
        {"bin/ballbox", true},
        {"share/applications/ballbox.desktop", false},
        {"share/icons/hicolor/scalable/apps/ballbox.svg", false},
        {"share/ballbox/Data.txt", false},
        {"share/metainfo/org.example.ballbox.metainfo.xml", false},
        {"share/man/man1/ballbox.1.gz", false},
        {"share/doc/ballbox/copyright", false},
        {"share/doc/ballbox/changelog.Debian.gz", false},
    };
    for (const auto& File : Files) {
        const QFileInfo Info(Staging + "/" + File.Path);
        ASSERT_TRUE(Info.isFile()) << File.Path;
        EXPECT_GT(Info.size(), 0) << File.Path;
        // Compared both ways: the program must be executable, and the data files must not be.
        EXPECT_EQ(Info.isExecutable(), File.Executable) << File.Path;
    }
}

TEST(StagedInstall, ExampleDataIsTheProjectsExample) {
    const QByteArray Installed = ReadWholeFile(Staging + "/share/ballbox/Data.txt");
    // Two empty files would also be equal, so the installed one is first shown to have content.
    EXPECT_FALSE(Installed.isEmpty());
    EXPECT_EQ(Installed, ReadWholeFile(SourceFolder + "/examples/Data.txt"));
}

TEST(StagedInstall, MenuEntryPassesTheValidator) {
    const CommandResult Result = RunCommand("desktop-file-validate", {EntryPath});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Output.toStdString();
    // Not even a hint (several main categories would make two menu entries).
    EXPECT_EQ(QString::fromUtf8(Result.Output + Result.Errors), "");
}

// The Path key follows the install prefix: here it lies in the staging folder, while in the Debian
// package it is below /usr.
TEST(StagedInstall, MenuEntryStartsTheInstalledProgramWithItsIcon) {
    const auto Keys = DesktopEntryKeys(ReadWholeFile(EntryPath));
    const struct {
        const char* Key;
        QString Value;
    } Cases[] = {
        {"Type", "Application"},
        {"Name", "ballbox"},
        {"Exec", "ballbox"},
        {"Icon", "ballbox"},
        {"Terminal", "false"},
        {"Categories", "Education;Physics;"},
        // Started from the menu, "load from file" finds the example.
        {"Path", Staging + "/share/ballbox"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Keys.value(Case.Key), Case.Value) << Case.Key;
    // Its wording is free; it just has to be there.
    EXPECT_FALSE(Keys.value("Comment").isEmpty());

    // Exec and Icon name what was installed.
    EXPECT_TRUE(QFileInfo(Staging + "/bin/" + Keys.value("Exec")).isExecutable());
    // Icon is a name looked up in the icon theme, without folder or suffix, so ballbox.svg must
    // match "ballbox".
    EXPECT_EQ(QFileInfo(IconPath).completeBaseName(), Keys.value("Icon"));
}

TEST(StagedInstall, IconShowsLitColouredBallsInABoxOnADarkGround) {
    // A small and a large size, since thin lines and shading can get lost when the drawing is
    // scaled down.
    for (const int Size : {48, 256}) {
        const QImage Icon = RenderIcon(Size);
        ASSERT_EQ(Icon.size(), QSize(Size, Size));
        // Takes fractions of the width and height, so the same points serve both sizes. At(0.5,
        // 0.06) is pixel (24, 2) at size 48 and (128, 15) at 256. Both fractions must stay below 1
        // to hit the image.
        const auto At = [&](double X, double Y) {
            return QColor(Icon.pixel(int(X * Size), int(Y * Size)));
        };
        // Dark ground between the edge and the box; a light box outline.
        EXPECT_LT(At(0.5, 0.06).lightness(), 60) << Size;
        // Which pixel row the thin outline falls on depends on the size, so the lightest pixel of
        // a short vertical strip is taken. The step is one row: at size 48 the strip covers rows 4
        // to 7, at 256 rows 23 to 40.
        int Outline = 0;
        for (double Y = 0.09; Y < 0.16; Y += 1.0 / Size)
            Outline = std::max(Outline, At(0.5, Y).lightness());
        EXPECT_GT(Outline, 140) << Size;
        EXPECT_LT(At(0.5, 0.5).lightness(), 60) << "inside the box, between the balls; " << Size;

        // Balls of several colours, each shaded from a highlight to a dark rim.
        QSet<int> Hues;
        int Highlights = 0;
        int Shadows = 0;
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X) {
                const QColor Pixel(Icon.pixel(X, Y));
                // Leaves out grey and pale pixels. This also keeps the hue of -1, which Qt gives
                // colours without a hue, from being counted below.
                if (Pixel.hsvSaturation() < 150)
                    continue;
                // Sorts hues of 0 to 359 into twelve sectors of 30 degrees: 10 and 25 both fall
                // into sector 0, 210 into sector 7. Shades of one colour thus mostly count once.
                Hues.insert(Pixel.hsvHue() / 30);
                // A comparison adds 1 when true and 0 when false.
                Highlights += Pixel.value() > 230;
                Shadows += Pixel.value() < 110;
            }
        EXPECT_GE(Hues.size(), 3) << Size;
        EXPECT_GT(Highlights, 0) << Size;
        EXPECT_GT(Shadows, 0) << Size;
    }
}

TEST(StagedInstall, SoftwareCentreDescriptionPassesTheValidator) {
    const QStringList Files = QDir(MetainfoFolder).entryList({"*.xml"}, QDir::Files);
    // Must be an ASSERT, as Files.front() below needs a list that isn't empty.
    ASSERT_EQ(Files, QStringList{"org.example.ballbox.metainfo.xml"});
    const QString Path = MetainfoFolder + "/" + Files.front();
    // Without network access the validator can't fetch the screenshot, so its address is checked
    // further down.
    const CommandResult Result = RunCommand("appstreamcli", {"validate", "--no-net", Path});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Output.toStdString() << Result.Errors.toStdString();

    const auto Texts = ElementTexts(
        ReadWholeFile(Path),
        {"id", "name", "project_license", "summary", "p", "content_rating", "launchable", "image"});
    // The id plus the suffix must give the file's own name: org.example.ballbox and
    // org.example.ballbox.metainfo.xml.
    EXPECT_EQ(Texts.value("id") + ".metainfo.xml", Files.front());
    EXPECT_EQ(Texts.value("name"), "ballbox");
    EXPECT_EQ(Texts.value("project_license"), "MIT");
    EXPECT_FALSE(Texts.value("summary").isEmpty());
    EXPECT_GT(Texts.values("p").size(), 0) << "no description";
    // Looks for the element and not for its text, which may be empty.
    EXPECT_TRUE(Texts.contains("content_rating"));
    // It names the menu entry that was installed and the project's screenshot.
    EXPECT_TRUE(QFileInfo(Staging + "/share/applications/" + Texts.value("launchable")).isFile())
        << Texts.value("launchable").toStdString();
    const QString Screenshot = Texts.value("image");
    EXPECT_TRUE(Screenshot.startsWith("https://") && Screenshot.endsWith("/docs/screenshot.png"))
        << Screenshot.toStdString();
    // The address must end in this path, so the picture has to exist in the source folder too.
    EXPECT_TRUE(QFileInfo(SourceFolder + "/docs/screenshot.png").isFile());
}

TEST(StagedInstall, ManualPageRendersWithoutWarnings) {
    for (const char* Locale : {"C.UTF-8", "en_US.UTF-8"}) {
        // Adds the locale to the failure messages, which would otherwise not tell the two rounds
        // apart.
        SCOPED_TRACE(Locale);
        // The variables are set through env for this one command. The fixed width makes the line
        // breaks independent of the terminal, and -l reads the given file, not an installed page
        // of that name.
        const CommandResult Result = RunCommand("env", {QString("LC_ALL=") + Locale, "MANWIDTH=80",
                                                        "man", "--warnings", "-l", ManualPath});
        EXPECT_EQ(Result.ExitCode, 0);
        // Formatting warnings go to the error output, so it has to be empty even when man
        // succeeds.
        EXPECT_TRUE(Result.Errors.isEmpty()) << Result.Errors.toStdString();
        // A part of several words, such as "ten values", is found only if it comes out on one line
        // with single blanks.
        const QString Page = QString::fromUtf8(Result.Output);
        // The windows, the keys, the command line and the file format.
        for (const char* Part : {"NAME",        "SYNOPSIS",     "WINDOWS",
                                 "KEYS",        "OPTIONS",      "FILE FORMAT",
                                 "EXIT STATUS", "Визуализатор", "Управляющее окно",
                                 "--batch",     "--frames",     "--stats",
                                 "--paused",    "--help",       "--version",
                                 "Ctrl+S",      "Ctrl+O",       "F2",
                                 "F1",          "Space",        "ten values"})
            EXPECT_TRUE(Page.contains(QString::fromUtf8(Part))) << Part;
    }
}

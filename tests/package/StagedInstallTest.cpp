// What `cmake --install <build> --prefix <folder>` puts into a folder: the program, its
// menu entry, its icon and the example data file. The fixture test package_make_staging
// installs the build tree into BALLBOX_STAGING_FOLDER once.
#include <gtest/gtest.h>

#include <algorithm>

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include "CommandLine.h"
#include "DesktopEntry.h"

namespace {

const QString Staging = QStringLiteral(BALLBOX_STAGING_FOLDER);
const QString SourceFolder = QStringLiteral(BALLBOX_SOURCE_FOLDER);
const QString EntryPath = Staging + "/share/applications/ballbox.desktop";
const QString IconPath = Staging + "/share/icons/hicolor/scalable/apps/ballbox.svg";

QImage RenderIcon(int Size) {
    QTemporaryDir Folder;
    const QString Png = Folder.path() + "/icon.png";
    const CommandResult Result =
        RunCommand("rsvg-convert", {"--width", QString::number(Size), "--height",
                                    QString::number(Size), "--output", Png, IconPath});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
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
    };
    for (const auto& File : Files) {
        const QFileInfo Info(Staging + "/" + File.Path);
        ASSERT_TRUE(Info.isFile()) << File.Path;
        EXPECT_GT(Info.size(), 0) << File.Path;
        EXPECT_EQ(Info.isExecutable(), File.Executable) << File.Path;
    }
}

TEST(StagedInstall, ExampleDataIsTheProjectsExample) {
    const QByteArray Installed = ReadWholeFile(Staging + "/share/ballbox/Data.txt");
    EXPECT_FALSE(Installed.isEmpty());
    EXPECT_EQ(Installed, ReadWholeFile(SourceFolder + "/examples/Data.txt"));
}

TEST(StagedInstall, MenuEntryPassesTheValidator) {
    const CommandResult Result = RunCommand("desktop-file-validate", {EntryPath});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Output.toStdString();
    // Hints (several main categories) are allowed; errors and warnings are not.
    const QString Report = QString::fromUtf8(Result.Output + Result.Errors);
    EXPECT_FALSE(Report.contains("error:")) << Report.toStdString();
    EXPECT_FALSE(Report.contains("warning:")) << Report.toStdString();
}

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
        {"Categories", "Education;Science;Simulation;"},
        // Started from the menu, "load from file" finds the example.
        {"Path", Staging + "/share/ballbox"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Keys.value(Case.Key), Case.Value) << Case.Key;
    EXPECT_FALSE(Keys.value("Comment").isEmpty());

    // Exec and Icon name what was installed.
    EXPECT_TRUE(QFileInfo(Staging + "/bin/" + Keys.value("Exec")).isExecutable());
    EXPECT_EQ(QFileInfo(IconPath).completeBaseName(), Keys.value("Icon"));
}

TEST(StagedInstall, IconShowsLitColouredBallsInABoxOnADarkGround) {
    for (const int Size : {48, 256}) {
        const QImage Icon = RenderIcon(Size);
        ASSERT_EQ(Icon.size(), QSize(Size, Size));
        const auto At = [&](double X, double Y) {
            return QColor(Icon.pixel(int(X * Size), int(Y * Size)));
        };
        // Dark ground between the edge and the box; a light box outline.
        EXPECT_LT(At(0.5, 0.06).lightness(), 60) << Size;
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
                if (Pixel.hsvSaturation() < 150)
                    continue;
                Hues.insert(Pixel.hsvHue() / 30);
                Highlights += Pixel.value() > 230;
                Shadows += Pixel.value() < 110;
            }
        EXPECT_GE(Hues.size(), 3) << Size;
        EXPECT_GT(Highlights, 0) << Size;
        EXPECT_GT(Shadows, 0) << Size;
    }
}

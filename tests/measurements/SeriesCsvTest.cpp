// The CSV of the series: a header, one row per sample, numbers that read back to the
// same bits with a point whatever the locale, and a clear error for a file that cannot
// be written.
#include "FileName.h"
#include "SeriesCsv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Measurements::TSample;

// A separator at the very end opens no further part: "a\nb\n" gives two lines, not three, which
// the row count below relies on. An empty cell between two commas is kept as an empty string.
std::vector<std::string> Split(const std::string& Text, char Separator) {
    std::vector<std::string> Parts;
    std::string Part;
    std::istringstream Stream(Text);
    while (std::getline(Stream, Part, Separator)) {
        Parts.push_back(Part);
    }
    return Parts;
}

// std::from_chars ignores the C locale and takes a point only. The check on where it stopped
// catches anything left over: "0,1" would stop after the 0 and fail.
double Read(const std::string& Text) {
    double Value = 0;
    const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    EXPECT_EQ(Result.ptr, Text.data() + Text.size()) << Text;
    return Value;
}

// Comparing memory tells -0.0 from 0.0, which == would not. Any NaN matches any other.
bool SameBits(double A, double B) {
    return std::memcmp(&A, &B, sizeof A) == 0 || (std::isnan(A) && std::isnan(B));
}

// Values that a careless format would lose: 1.0 / 3 has no short decimal form, 4.9e-324 is the
// smallest double above zero, 0.30000000000000004 needs all 17 digits, and there are a negative
// zero, both infinities and a NaN.
std::deque<TSample> Awkward() {
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    return {
        {0.1, 0.5, 1.0 / 3, 0.5 + 1.0 / 3, -0.1, 2e-300, 40},
        {0.2, 123456789.125, 4.9e-324, 123456789.125, -0.0, 0.30000000000000004, 0},
        {60.3, Infinity, std::nan(""), -Infinity, 1e300, -7.5, 1234.5},
    };
}

class SeriesCsvTest : public testing::Test {
protected:
    // A comma locale for the C library, as the program has under Russian settings.
    void SetUp() override {
        // A null locale only asks for the current one. The answer is copied because the next
        // setlocale call may overwrite the C library's string.
        Saved = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "ru_RU.UTF-8");
    }
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { std::setlocale(LC_ALL, Saved.c_str()); }

private:
    std::string Saved;
};

TEST_F(SeriesCsvTest, EveryValueReadsBackToTheSameBits) {
    const std::deque<TSample> Samples = Awkward();
    const std::vector<std::string> Lines = Split(Measurements::SeriesCsv(Samples), '\n');
    // Three samples give four lines. This stops the test on a mismatch, since the loop indexes
    // Lines by Row + 1.
    ASSERT_EQ(Lines.size(), Samples.size() + 1);
    EXPECT_EQ(Lines[0], Measurements::CsvHeader);
    EXPECT_EQ(Split(Lines[0], ',').size(), 7u);
    for (std::size_t Row = 0; Row < Samples.size(); ++Row) {
        const std::vector<std::string> Cells = Split(Lines[Row + 1], ',');
        ASSERT_EQ(Cells.size(), 7u) << Lines[Row + 1];
        const TSample& S = Samples[Row];
        // This order is the column order of the file. It has seven entries, so the cell count is
        // asserted before they are indexed.
        const double Expected[] = {S.Time,      S.KineticEnergy, S.PotentialEnergy,  S.TotalEnergy,
                                   S.MomentumX, S.MomentumY,     S.ContactsPerSecond};
        for (std::size_t Column = 0; Column < Cells.size(); ++Column) {
            EXPECT_TRUE(SameBits(Read(Cells[Column]), Expected[Column]))
                << "row " << Row << ", column " << Column << ": " << Cells[Column];
        }
    }
    // A longer text such as 0.10000000000000001 would read back to the same bits, so the short
    // form is checked by itself.
    EXPECT_EQ(Split(Lines[1], ',')[0], "0.1");
}

TEST_F(SeriesCsvTest, NoSamplesGiveTheHeaderAlone) {
    EXPECT_EQ(Measurements::SeriesCsv({}), std::string(Measurements::CsvHeader) + "\n");
}

TEST_F(SeriesCsvTest, SavesTheTextToTheFile) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Path = Folder.filePath(QStringLiteral("série.csv"));
    QFile Old(Path);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("an older, longer file that the export replaces\n\n\n\n");
    Old.close();

    Measurements::SaveSeriesCsv(Path, Awkward());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll().toStdString(), Measurements::SeriesCsv(Awkward()));
}

TEST_F(SeriesCsvTest, AFileNameThatIsNotUtf8IsWrittenUnderItsOwnBytes) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    // The byte 0xfe never occurs in UTF-8. The escape ends at the point, which is not a
    // hexadecimal digit.
    const std::string Bytes = QFile::encodeName(Folder.path()).toStdString() + "/out\xfe.csv";
    Measurements::SaveSeriesCsv(Shell::FileNameText(Bytes), Awkward());
    // Opened by the raw bytes, without Qt, so a file saved under a converted name is not found and
    // the text stays empty.
    std::ifstream File(Bytes, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    EXPECT_EQ(Text.str(), Measurements::SeriesCsv(Awkward()));
    unlink(Bytes.c_str());  // a name that QTemporaryDir cannot remove
}

TEST_F(SeriesCsvTest, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    // Two ways to fail: a parent folder that does not exist, and a path that is itself a folder.
    const QString Paths[] = {Folder.filePath(QStringLiteral("no such folder/out.csv")),
                             Folder.path()};
    for (const QString& Path : Paths) {
        try {
            Measurements::SaveSeriesCsv(Path, Awkward());
            ADD_FAILURE() << "no error for " << Path.toStdString();
        } catch (const Measurements::ECsvWriteError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Path.toStdString()), std::string::npos)
                << Error.what();
        }
    }
    // Neither attempt may leave a partial file or create the missing folder.
    EXPECT_TRUE(QDir(Folder.path()).isEmpty());
}

}  // namespace

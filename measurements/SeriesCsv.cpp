/*
 * Builds the whole CSV text in memory and then writes it in one go, so that formatting is finished
 * before the file is opened.
 */
#include "SeriesCsv.h"

#include <charconv>

#include "FileName.h"
#include "WholeFile.h"

namespace Measurements {

// The order must match Row in SeriesCsv, as nothing else ties a name to its value.
const char* const CsvHeader =
    "Time (s),Kinetic energy,Potential energy,Total energy,Momentum X,Momentum Y,"
    "Contacts per second";

namespace {

void AppendNumber(std::string& Text, double Value) {
    // The shortest text that reads back to the same double has at most 24 characters, so the
    // buffer cannot run out.
    char Digits[32];
    const auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
    Text.append(Digits, Result.ptr);
}

}  // namespace

std::string SeriesCsv(const std::deque<TSample>& Samples) {
    std::string Text = CsvHeader;
    Text += '\n';
    for (const TSample& Sample : Samples) {
        const double Row[] = {
            Sample.Time,      Sample.KineticEnergy, Sample.PotentialEnergy,  Sample.TotalEnergy,
            Sample.MomentumX, Sample.MomentumY,     Sample.ContactsPerSecond};
        for (std::size_t Column = 0; Column < std::size(Row); ++Column) {
            if (Column > 0) {
                Text += ',';
            }
            AppendNumber(Text, Row[Column]);
        }
        Text += '\n';
    }
    return Text;
}

void SaveSeriesCsv(const QString& Path, const std::deque<TSample>& Samples) {
    const std::string Text = SeriesCsv(Samples);
    try {
        BallEngine::TWholeFile File(Shell::FileNameBytes(Path));
        File.Write(Text);
        // Must come last: a failure in Write skips it and leaves any earlier file in place.
        File.Commit();
    } catch (const BallEngine::EWholeFileError& Error) {
        // Turned into the one error type that callers of the export catch, with the path added.
        throw ECsvWriteError(QStringLiteral("Could not write '%1': %2")
                                 .arg(Path, QString::fromStdString(Error.what()))
                                 .toStdString());
    }
}

}  // namespace Measurements

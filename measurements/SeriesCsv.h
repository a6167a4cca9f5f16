// The time series as CSV: a header row, then one row per sample, numbers with a point
// and as many digits as read back to the same value.
#pragma once

#include <QString>

#include <deque>
#include <stdexcept>
#include <string>

#include "MeasurementLog.h"

namespace Measurements {

// The header row's column names, in the order of the values of a row.
extern const char* const CsvHeader;

std::string SeriesCsv(const std::deque<TSample>& Samples);

// A file that could not be written; the message names it.
class ECsvWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the series to Path, replacing the file only when all of it was written.
void SaveSeriesCsv(const QString& Path, const std::deque<TSample>& Samples);

}  // namespace Measurements

// Conversions between numbers and the texts the user types and reads. Free of Qt and
// of the C locale: the decimal separator is always passed in.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace NumberText {

// A text that is no number of the asked form.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Blanks around, optional sign, decimal digits with at most one separator, optional
// exponent. Beyond the range of a double gives an infinity. Throws EConvertError with
// "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view Text, std::string_view DecimalSeparator);

// Optional leading blanks, optional sign, decimal digits within the 32-bit range or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". Throws EConvertError with
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view Text);

// General format, at most 15 significant digits, "INF", "-INF", "NAN".
std::string FloatToStr(double Value, std::string_view DecimalSeparator);

// Plain decimal with a leading "-" when negative.
std::string IntToStr(std::int64_t Value);

}  // namespace NumberText

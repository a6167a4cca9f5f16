// Placeholder conversions; replaced by the full number texts.
#include "NumberText.h"

#include <string>

namespace NumberText {

double StrToFloat(std::string_view Text, std::string_view) {
    throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
}
// Throws EConvertError with the text quoted as it came: "abc" gives "'abc' is not a valid integer
// value".
std::int32_t StrToInt(std::string_view Text) {
    throw EConvertError("'" + std::string(Text) + "' is not a valid integer value");
}
// std::to_string writes six decimals, so 0.5 becomes "0.500000" in the C locale.
std::string FloatToStr(double Value, std::string_view) { return std::to_string(Value); }
std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

}  // namespace NumberText

// The title rule, the error box's closing "." and the messages of errors.
#include <gtest/gtest.h>

#include <QString>

#include <cfenv>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "Application.h"
#include "NumberText.h"
#include "Shell.h"

namespace {

// The title is the file name up to its first dot, with the first letter kept as it is and the rest
// in lower case: "BallBox.bin" gives "Ballbox", "bALLBOX" gives "ballbox". A dot in a folder name
// does not count, a digit in front changes nothing, and Cyrillic letters follow the same rule. A
// name that starts with a dot, or a path that ends in a slash, gives an empty title.
TEST(ApplicationTitle, FromTheExecutableFileName) {
    const std::pair<QString, QString> Cases[] = {
        {"/usr/bin/ballbox", "ballbox"},
        {"ballbox", "ballbox"},
        {"/opt/BallBox.bin", "Ballbox"},
        {"/usr/bin/BALLBOX", "Ballbox"},
        {"/usr/bin/bALLBOX", "ballbox"},
        {"/home/a.b/ballbox.tar.gz", "ballbox"},
        {"/tmp/2GO", "2go"},
        {"/tmp/мячи.bin", "мячи"},
        {"/tmp/МЯЧИ.bin", "Мячи"},
        {"/usr/bin/.hidden", ""},
        {"/usr/bin/", ""},
    };
    for (const auto& [Path, Expected] : Cases) {
        SCOPED_TRACE(Path.toStdString());
        EXPECT_EQ(Shell::TitleFromExecutablePath(Path), Expected);
    }
}

// The period is added only when the last character has a higher code than "." (0x2E). So "/"
// (0x2F) and "?" (0x3F) get one, while "-" (0x2D), "," (0x2C) and a closing quote (0x27) do not,
// and an empty message stays empty.
TEST(ErrorBoxText, ClosingPeriodAfterCharactersSortingAfterIt) {
    const std::pair<QString, QString> Cases[] = {
        {"", ""},
        {"Bad value", "Bad value."},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"value 5", "value 5."},
        {"a/", "a/."},
        {"Really?", "Really?."},
        {"Ошибка", "Ошибка."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"f(x)", "f(x)"},
        {"trailing ", "trailing "},
        {"50%", "50%"},
        {"list,", "list,"},
        {"'x'", "'x'"},
        {"a-", "a-"},
    };
    for (const auto& [Message, Expected] : Cases) {
        SCOPED_TRACE(Message.toStdString());
        EXPECT_EQ(Shell::WithClosingPeriod(Message), Expected);
    }
}

// Derives straight from std::exception, so its text can only be reached through what().
struct TCustomError : std::exception {
    const char* what() const noexcept override { return "Custom failure"; }
};

TEST(ExceptionMessage, NamesWhatWentWrong) {
    const std::pair<std::exception_ptr, QString> Cases[] = {
        {std::make_exception_ptr(std::runtime_error("Bad radius")), "Bad radius"},
        {std::make_exception_ptr(
             NumberText::EConvertError("'0,1' is not a valid floating point value")),
         "'0,1' is not a valid floating point value"},
        {std::make_exception_ptr(TCustomError()), "Custom failure"},
        {std::make_exception_ptr(std::bad_alloc()), "Out of memory"},
        {std::make_exception_ptr(42), "An error of an unknown kind occurred"},
    };
    for (const auto& [Error, Expected] : Cases) {
        // An exception_ptr has no text to print, so the expected message names the case.
        SCOPED_TRACE(Expected.toStdString());
        EXPECT_EQ(Shell::ExceptionMessage(Error), Expected);
    }
}

TEST(FloatingPointEnvironment, MasksEveryExceptionAndRoundsToNearest) {
    // The environment is spoiled first, so that the checks cannot pass merely because the process
    // started with the defaults.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    std::fesetround(FE_UPWARD);
    Shell::FixFloatingPointEnvironment();
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // The operands are volatile so that the divisions happen at run time, under the current
    // environment, and not in the compiler. With an exception still unmasked they would end the
    // test with SIGFPE.
    volatile double Zero = 0.0;
    volatile double Large = std::numeric_limits<double>::max();
    EXPECT_EQ(1.0 / Zero, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Zero / Zero));
    EXPECT_EQ(Large * 2.0, std::numeric_limits<double>::infinity());
    volatile double Three = 3.0;
    EXPECT_EQ(1.0 / Three, 0.3333333333333333);  // upward would give ...37
}

}  // namespace

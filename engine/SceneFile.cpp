// The scene file's reader and the pieces of its text that a save writes.
#include "SceneFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "BallFileParser.h"
#include "BallFileWriter.h"
#include "DataFile.h"
#include "PhysicsChoice.h"

namespace BallEngine {

namespace {

// Turns the text of a scene into parameters and balls, puts them into the world, and writes the
// world back as the same text. Reading goes one way through a single TLines: ReadVersion takes the
// first line, ReadHeader the names up to Balls, ReadBalls the lines after it, each starting where
// the one before stopped. Words and lines are views into the text, which has to outlive the parse;
// the results own their data. An error throws ESceneError, and ApplyScene takes a finished scene,
// so a bad text fails before the world is touched. The Append functions and the readers must agree
// on names and order.
constexpr std::string_view Magic = "ballbox scene";
constexpr const char* WallNames = "top, bottom, right, left";
// Polygons and ten reals. SplitBallLine, ReadBall's table of reals and AppendSceneBall all depend
// on this count and must change together.
constexpr std::size_t BallValues = 11;

std::string LineText(std::size_t Line) {
    return "line " + std::to_string(Line) + ": ";
}

// Being noreturn, it lets ReadHeader end on a call to it without a return value, and lets callers
// use an optional right after testing it.
[[noreturn]] void Fail(std::size_t Line, const std::string& Message) {
    throw ESceneError(LineText(Line) + Message);
}

std::string Quoted(std::string_view Text) {
    std::string Result;
    Result.reserve(Text.size() + 2);
    Result += '\'';
    Result += Text;
    Result += '\'';
    return Result;
}

bool IsBlank(char Byte) {
    return Byte == ' ' || Byte == '\t';
}

// The next word of Line from At on, words being split at blanks and tabs; empty at the end.
std::string_view NextWord(std::string_view Line, std::size_t& At) {
    while (At < Line.size() && IsBlank(Line[At])) {
        ++At;
    }
    const std::size_t Start = At;
    while (At < Line.size() && !IsBlank(Line[At])) {
        ++At;
    }
    return Line.substr(Start, At - Start);
}

// The words of a line.
std::vector<std::string_view> Words(std::string_view Line) {
    std::vector<std::string_view> Found;
    std::size_t At = 0;
    for (std::string_view Word = NextWord(Line, At); !Word.empty(); Word = NextWord(Line, At)) {
        Found.push_back(Word);
    }
    return Found;
}

// The words of the ball line into Found; returns how many there were (up to one too many).
std::size_t SplitBallLine(std::string_view Line, std::string_view (&Found)[BallValues + 1]) {
    std::size_t Count = 0;
    std::size_t At = 0;
    while (Count <= BallValues) {
        const std::string_view Word = NextWord(Line, At);
        if (Word.empty()) {
            break;
        }
        Found[Count++] = Word;
    }
    return Count;
}

// The four special words are matched exactly, as AppendSceneReal writes them; other words go to
// ParseRealToken.
std::optional<double> ReadReal(std::string_view Word) {
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    if (Word == "inf") {
        return Infinity;
    }
    if (Word == "-inf") {
        return -Infinity;
    }
    if (Word == "nan") {
        return NaN;
    }
    if (Word == "-nan") {
        // The sign of a NaN is kept as well, because AppendSceneReal tells "-nan" from "nan" by
        // the sign bit.
        return -NaN;
    }
    return ParseRealToken(Word);
}

double RealOf(std::string_view Word, std::size_t Line, const std::string& What) {
    const std::optional<double> Value = ReadReal(Word);
    if (!Value) {
        Fail(Line, Quoted(Word) + " is not a number for " + What);
    }
    return *Value;
}

// The whole word has to be a number: "12x" fails because End stops at the x, "+5" because
// from_chars takes no plus sign, and a number too large for 64 bits through Error. "-1" parses and
// is then refused by the test for negative values.
std::int64_t CountOf(std::string_view Word, std::size_t Line, const std::string& What) {
    std::int64_t Value = -1;
    const auto [End, Error] = std::from_chars(Word.data(), Word.data() + Word.size(), Value);
    if (Error != std::errc{} || End != Word.data() + Word.size() || Value < 0) {
        Fail(Line, Quoted(Word) + " is not a whole number of 0 or more for " + What);
    }
    return Value;
}

void AppendSceneReal(std::string& Text, double Value) {
    if (std::isnan(Value)) {
        // signbit is asked because a NaN compares false with 0, so the test used for infinities
        // below could not see its sign.
        Text += std::signbit(Value) ? "-nan" : "nan";
    } else if (std::isinf(Value)) {
        Text += Value < 0 ? "-inf" : "inf";
    } else {
        AppendReal(Text, Value);
    }
}

void AppendParameter(std::string& Text, std::string_view Name, double Value) {
    Text.append(Name);
    Text += ' ';
    AppendSceneReal(Text, Value);
    Text += '\n';
}

// Hands out the text's lines with their numbers, counting from 1.
class TLines {
public:
    explicit TLines(std::string_view Text) : Rest(Text) {}

    // A line break at the end of the text makes no extra line: after "a\n" the first call gives
    // "a" and the second returns false. Number then stays at the last line handed out, which is
    // the one that errors about an early end name.
    bool Next(std::string_view& Line) {
        if (Rest.empty()) {
            return false;
        }
        const std::size_t End = Rest.find('\n');
        Line = Rest.substr(0, End);
        Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 1);
        // Line ends of CR LF are accepted too; without this the CR would stick to the last word
        // and spoil its match or its number.
        if (!Line.empty() && Line.back() == '\r') {
            Line.remove_suffix(1);
        }
        ++Number;
        return true;
    }
    // The next line that is neither blank nor a comment.
    bool NextContent(std::string_view& Line) {
        while (Next(Line)) {
            // A "#" marks a comment only as the first character of the line. A line that gets
            // through holds at least one word, which is why ReadHeader may use Found[0] unchecked.
            if (Line.find_first_not_of(" \t") != std::string_view::npos && Line.front() != '#') {
                return true;
            }
        }
        return false;
    }
    std::size_t Line() const { return Number; }

private:
    std::string_view Rest;
    std::size_t Number = 0;
};

void ReadVersion(TLines& Lines) {
    std::string_view Line;
    // Next and not NextContent: the format's name has to be on the very first line, with no blank
    // line or comment above it.
    if (!Lines.Next(Line) || !IsSceneText(Line)) {
        Fail(1, "this is not a scene file (its first line is not \"ballbox scene " +
                    std::to_string(SceneVersion) + "\")");
    }
    const std::vector<std::string_view> Found = Words(Line);
    std::int64_t Version = 0;
    // The name itself is two words, so the version is the third. The size is tested first, since
    // Found[2] exists only then; "ballbox scene" alone passes IsSceneText and is refused here, as
    // is version 0.
    if (Found.size() != 3 || (Version = CountOf(Found[2], 1, "the version")) == 0) {
        Fail(1, "the first line should be \"ballbox scene " + std::to_string(SceneVersion) + "\"");
    }
    if (Version > SceneVersion) {
        throw ESceneError("this scene file is of version " + std::to_string(Version) +
                          ", written by a newer ballbox; this one reads version " +
                          std::to_string(SceneVersion) + " and older");
    }
}

// The header's names, each of which is given once.
enum TName {
    GravityName,
    LossesName,
    OffsetXName,
    OffsetYName,
    OffsetName,
    ExtendedPhysicsName,
    CollisionModelName,
    RestitutionName,
    WallRestitutionName,
    DescriptionName,
    NameCount
};
constexpr const char* Names[NameCount] = {
    "Gravity",         "Losses",         "OffsetX",     "OffsetY",         "Offset",
    "ExtendedPhysics", "CollisionModel", "Restitution", "WallRestitution", "Description"};

std::optional<TName> NameOf(std::string_view Word) {
    for (int Index = 0; Index < NameCount; ++Index) {
        if (Word == Names[Index]) {
            return static_cast<TName>(Index);
        }
    }
    return std::nullopt;
}

// Found includes the name itself, hence Count + 1. The plural message lists the walls, so a count
// other than 1 suits only WallRestitution.
void NeedValues(const std::vector<std::string_view>& Found, std::size_t Count, std::size_t Line) {
    if (Found.size() != Count + 1) {
        Fail(Line, std::string(Found[0]) + " takes " +
                       (Count == 1 ? std::string("one value")
                                   : std::to_string(Count) + " values (" + WallNames + ")") +
                       ", not " + std::to_string(Found.size() - 1));
    }
}

void ReadParameter(TName Name, std::string_view Line, const std::vector<std::string_view>& Found,
                   std::size_t Number, TSceneParameters& Parameters) {
    // Indexed by TName from GravityName to OffsetName; the names after these have cases of their
    // own below and must not reach the default branch.
    double* const Reals[] = {&Parameters.Gravity, &Parameters.Losses, &Parameters.OffsetX,
                             &Parameters.OffsetY, &Parameters.Offset};
    const std::string What = Names[Name];
    switch (Name) {
        case DescriptionName: {
            const std::size_t Start = Line.find_first_not_of(" \t", Found[0].size());
            Parameters.Description =
                Start == std::string_view::npos ? std::string() : std::string(Line.substr(Start));
            return;
        }
        case ExtendedPhysicsName:
            NeedValues(Found, 1, Number);
            if (Found[1] != "true" && Found[1] != "false") {
                Fail(Number, What + " is true or false, not " + Quoted(Found[1]));
            }
            Parameters.ExtendedPhysics = Found[1] == "true";
            return;
        case CollisionModelName: {
            NeedValues(Found, 1, Number);
            const std::optional<TCollisionModel> Model = ModelNamed(std::string(Found[1]));
            if (!Model) {
                Fail(Number, What + " is original or realistic, not " + Quoted(Found[1]));
            }
            Parameters.CollisionModel = *Model;
            return;
        }
        case RestitutionName:
            NeedValues(Found, 1, Number);
            Parameters.Restitution = RealOf(Found[1], Number, What);
            return;
        case WallRestitutionName:
            NeedValues(Found, WallTotal, Number);
            for (int Wall = 0; Wall < WallTotal; ++Wall) {
                // Found[0] is the name, so wall 0, the top one, is read from Found[1]. The walls
                // follow the order in WallNames.
                Parameters.WallRestitution[Wall] = RealOf(Found[Wall + 1], Number, What);
            }
            return;
        default:
            NeedValues(Found, 1, Number);
            *Reals[Name] = RealOf(Found[1], Number, What);
            return;
    }
}

// The header up to and with the Balls line; returns the number of balls it announces.
std::int64_t ReadHeader(TLines& Lines, TSceneParameters& Parameters) {
    bool Given[NameCount] = {};
    std::string_view Line;
    while (Lines.NextContent(Line)) {
        const std::vector<std::string_view> Found = Words(Line);
        if (Found[0] == "Balls") {
            // Stops short of DescriptionName, so a missing description is no error and the field
            // keeps what it had.
            for (int Name = 0; Name < DescriptionName; ++Name) {
                if (!Given[Name]) {
                    Fail(Lines.Line(), std::string(Names[Name]) + " is missing before Balls");
                }
            }
            NeedValues(Found, 1, Lines.Line());
            const std::int64_t Count = CountOf(Found[1], Lines.Line(), "Balls");
            // Tested before the count is returned, so ReadBalls does not reserve memory for a
            // number the program would not hold.
            if (Count > MaxBalls) {
                Fail(Lines.Line(), std::to_string(Count) + " balls are more than the " +
                                       std::to_string(MaxBalls) + " the program holds");
            }
            return Count;
        }
        const std::optional<TName> Name = NameOf(Found[0]);
        if (!Name) {
            Fail(Lines.Line(), Quoted(Found[0]) + " is not a name of the scene file");
        }
        if (Given[*Name]) {
            Fail(Lines.Line(), std::string(Names[*Name]) + " is given twice");
        }
        Given[*Name] = true;
        ReadParameter(*Name, Line, Found, Lines.Line(), Parameters);
    }
    Fail(Lines.Line(), "the file ends before its Balls line");
}

TBall ReadBall(std::string_view Line, std::size_t Number) {
    std::string_view Found[BallValues + 1];
    const std::size_t Count = SplitBallLine(Line, Found);
    if (Count != BallValues) {
        Fail(Number, "a ball takes " + std::to_string(BallValues) +
                         " values (Polygons Radius Weight ColorR ColorG ColorB X Y SpeedX "
                         "SpeedY TimeStep), not " +
                         (Count > BallValues ? "more" : std::to_string(Count)));
    }
    // The braces give a value to the fields that the line does not hold, such as Next.
    TBall Ball{};
    const std::optional<std::int32_t> Polygons = ParseIntegerToken(Found[0]);
    if (!Polygons) {
        Fail(Number, Quoted(Found[0]) + " is not a whole number for Polygons");
    }
    Ball.Polygons = *Polygons;
    double* const Reals[] = {&Ball.Radius, &Ball.Weight,  &Ball.ColorR, &Ball.ColorG,
                             &Ball.ColorB, &Ball.X,       &Ball.Y,      &Ball.SpeedX,
                             &Ball.SpeedY, &Ball.TimeStep};
    static const char* const RealNames[] = {"Radius", "Weight", "ColorR", "ColorG", "ColorB",
                                            "X",      "Y",      "SpeedX", "SpeedY", "TimeStep"};
    // Reals and RealNames run in step, one behind Found because Polygons comes first: Index 5 is X
    // and reads Found[6], which is -2.0 in the sample line of the header.
    for (std::size_t Index = 0; Index < std::size(Reals); ++Index) {
        const std::optional<double> Value = ReadReal(Found[Index + 1]);
        if (!Value) {
            Fail(Number, Quoted(Found[Index + 1]) + " is not a number for " + RealNames[Index]);
        }
        *Reals[Index] = *Value;
    }
    return Ball;
}

// With a count of 0 the loop does not run and only the check for leftovers remains. Blank lines
// and comments are accepted between and after the balls.
void ReadBalls(TLines& Lines, std::int64_t Count, std::vector<TBall>& Balls) {
    Balls.reserve(static_cast<std::size_t>(Count));
    std::string_view Line;
    while (static_cast<std::int64_t>(Balls.size()) < Count) {
        if (!Lines.NextContent(Line)) {
            Fail(Lines.Line(), "the file ends after " + std::to_string(Balls.size()) + " of its " +
                                   std::to_string(Count) + " balls");
        }
        Balls.push_back(ReadBall(Line, Lines.Line()));
    }
    if (Lines.NextContent(Line)) {
        Fail(Lines.Line(), "there is more than the " + std::to_string(Count) + " balls announced");
    }
}

}  // namespace

bool IsSceneText(std::string_view Start) {
    // The byte after the name has to end the word, so "ballbox scenery" is refused. A text that
    // ends right after the name counts as a scene, and ReadVersion then reports its missing
    // version.
    return Start.starts_with(Magic) &&
           (Start.size() == Magic.size() || IsBlank(Start[Magic.size()]) ||
            Start[Magic.size()] == '\n' || Start[Magic.size()] == '\r');
}

bool IsSceneFile(const std::string& Path) {
    // One byte beyond the name is all that IsSceneText looks at, so 14 bytes are enough for the 13
    // characters of the name.
    return IsSceneText(ReadFileStart(Path, Magic.size() + 1));
}

bool NamesSceneFile(std::string_view Path) {
    // The strict comparison refuses a path that is nothing but the extension.
    return Path.size() > SceneExtension.size() && Path.ends_with(SceneExtension);
}

TScene ParseSceneText(std::string_view Text) {
    TLines Lines(Text);
    ReadVersion(Lines);
    TScene Scene;
    const std::int64_t Count = ReadHeader(Lines, Scene.Parameters);
    ReadBalls(Lines, Count, Scene.Balls);
    return Scene;
}

TScene ReadSceneFile(const std::string& Path) {
    return ParseSceneText(ReadWholeFile(Path));
}

TSceneParameters ReadSceneParameters(const std::string& Path) {
    // Kept in a variable because Lines holds views into it. The ball lines are not parsed, so an
    // error in them shows only when the whole scene is read.
    const std::string Text = ReadWholeFile(Path);
    TLines Lines(Text);
    ReadVersion(Lines);
    TSceneParameters Parameters;
    ReadHeader(Lines, Parameters);
    return Parameters;
}

TSceneParameters CurrentParameters() {
    // The world keeps no description, so it starts out empty and a caller that wants one sets it.
    return {TWorldParameters::Current(), {}};
}

// Balls go in oldest first, the order in which SceneText writes them, so that the list comes out
// in the order it had when saved.
void ApplyScene(const TScene& Scene) {
    ClearBalls();
    for (const TBall& Ball : Scene.Balls) {
        AddBall(Ball.Polygons, Ball.Radius, Ball.Weight, Ball.ColorR, Ball.ColorG, Ball.ColorB,
                Ball.X, Ball.Y, Ball.SpeedX, Ball.SpeedY);
        // AddBall takes no TimeStep, so it is set afterwards through CurrentBall, which has to be
        // the ball just added.
        CurrentBall->TimeStep = Ball.TimeStep;
    }
    Scene.Parameters.Apply();
}

// Balls must equal the number of AppendSceneBall calls that follow: ReadBalls refuses a file with
// fewer lines than announced and one with more.
void AppendSceneHeader(std::string& Text, const TSceneParameters& Parameters, std::int32_t Balls) {
    Text.append(Magic);
    Text += ' ' + std::to_string(SceneVersion) + '\n';
    if (!Parameters.Description.empty()) {
        Text += "Description " + Parameters.Description + '\n';
    }
    AppendParameter(Text, "Gravity", Parameters.Gravity);
    AppendParameter(Text, "Losses", Parameters.Losses);
    AppendParameter(Text, "OffsetX", Parameters.OffsetX);
    AppendParameter(Text, "OffsetY", Parameters.OffsetY);
    AppendParameter(Text, "Offset", Parameters.Offset);
    Text +=
        std::string("ExtendedPhysics ") + (Parameters.ExtendedPhysics ? "true" : "false") + '\n';
    Text += "CollisionModel " + ModelName(Parameters.CollisionModel) + '\n';
    AppendParameter(Text, "Restitution", Parameters.Restitution);
    // Written as a comment line, which NextContent passes over; the names only help someone who
    // edits the file by hand.
    Text += std::string("# WallRestitution: ") + WallNames + '\n';
    Text += "WallRestitution";
    for (const double Wall : Parameters.WallRestitution) {
        Text += ' ';
        AppendSceneReal(Text, Wall);
    }
    Text += '\n';
    Text +=
        "# Balls, oldest first: Polygons Radius Weight ColorR ColorG ColorB X Y SpeedX SpeedY "
        "TimeStep\n";
    Text += "Balls " + std::to_string(Balls) + '\n';
}

void AppendSceneBall(std::string& Text, const TBall& Ball) {
    AppendInteger(Text, Ball.Polygons);
    // The same order as the table of reals in ReadBall; a value moved in one place only would be
    // read into the wrong field.
    for (const double Value : {Ball.Radius, Ball.Weight, Ball.ColorR, Ball.ColorG, Ball.ColorB,
                               Ball.X, Ball.Y, Ball.SpeedX, Ball.SpeedY, Ball.TimeStep}) {
        Text += ' ';
        AppendSceneReal(Text, Value);
    }
    Text += '\n';
}

// The balls are collected first for two reasons: the header needs their number before any is
// written, and the list links only from newest to oldest. A list of C, B, A gives "Balls 3" and
// then the lines of A, B and C.
std::string SceneText(const TSceneParameters& Parameters) {
    std::vector<const TBall*> Balls;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Balls.push_back(Ball);
    }
    std::string Text;
    AppendSceneHeader(Text, Parameters, static_cast<std::int32_t>(Balls.size()));
    std::for_each(Balls.rbegin(), Balls.rend(),
                  [&Text](const TBall* Ball) { AppendSceneBall(Text, *Ball); });
    return Text;
}

}  // namespace BallEngine

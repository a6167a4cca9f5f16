// The scene file: everything the world is, in text. Its first line names the format and
// its version, named parameters follow, then the balls, oldest first, one a line:
//
//   ballbox scene 1
//   Description Five balls in a row
//   Gravity 9.81
//   Losses 1.0
//   OffsetX 0.05
//   OffsetY 0.05
//   Offset 0.01
//   ExtendedPhysics true
//   CollisionModel realistic
//   Restitution 1.0
//   WallRestitution 1.0 1.0 1.0 1.0      (top, bottom, right, left)
//   Balls 2
//   20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0 0.0
//   ...
//
// A ball line holds the ten values of a ball file record, then TimeStep. Reals are
// written in their shortest form that reads back to the same bits; "inf", "-inf", "nan"
// and "-nan" stand for the values a ball file cannot hold. Lines that begin with "#" and
// blank lines are passed over. Description is the one optional line; every other name
// is given once, before Balls. Reading is strict: anything else fails with the line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BallEngine.h"
#include "WorldParameters.h"

namespace BallEngine {

// The extension that saves name scene files by.
inline constexpr std::string_view SceneExtension = ".ballscene";
// The version this program writes and the newest it reads.
inline constexpr int SceneVersion = 1;

// A scene file that cannot be read: the message names the line.
class ESceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The world apart from its balls, with the scene's description.
struct TSceneParameters : TWorldParameters {
    std::string Description;
};

struct TScene {
    TSceneParameters Parameters;
    std::vector<TBall> Balls;  // oldest first; Next is not used
};

// Whether a text, of which Start is the beginning, is a scene file and not a ball file.
bool IsSceneText(std::string_view Start);
// Whether the file at Path is one; false when it cannot be read.
bool IsSceneFile(const std::string& Path);
// Whether a file of that name is saved as a scene file (its name ends in SceneExtension).
bool NamesSceneFile(std::string_view Path);

// Reads a scene; throws ESceneError.
TScene ParseSceneText(std::string_view Text);
// Reads the scene file at Path; throws EInOutError when it cannot be read, ESceneError.
TScene ReadSceneFile(const std::string& Path);
// Reads only the parameters (a description for a list) of the file at Path.
TSceneParameters ReadSceneParameters(const std::string& Path);

// The world's parameters now, and the world made from a scene: the balls replaced by the
// scene's, the parameters set. The contact counter, the walls' tally and the view stay.
TSceneParameters CurrentParameters();
void ApplyScene(const TScene& Scene);

// The text of the world as it is now, in the pieces a save writes out.
void AppendSceneHeader(std::string& Text, const TSceneParameters& Parameters, std::int32_t Balls);
void AppendSceneBall(std::string& Text, const TBall& Ball);
std::string SceneText(const TSceneParameters& Parameters);

}  // namespace BallEngine

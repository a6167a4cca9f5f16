// The ball simulation engine: the ball list, the world parameters, the motion step,
// the collision pass, the frame pass that advances every ball and has it drawn by the
// drawer its caller set, and the ball data file. All state is process-wide and touched
// from the GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace BallEngine {

// One ball. Speeds are world units per step and are subtracted from the position.
struct TBall {
    double TimeStep;
    double Radius;
    double Weight;
    std::int32_t Polygons;
    double ColorR;
    double ColorG;
    double ColorB;
    double X;
    double Y;
    double SpeedX;
    double SpeedY;
    TBall* Next;  // the next older ball; null for the oldest
};

// The list, newest ball first.
extern TBall* BallHead;
// The number of balls in the list, kept by the list operations.
extern std::int32_t BallTotal;
// Cursor over the list: AddBall leaves it on the new ball, the frame pass walks with it.
extern TBall* CurrentBall;
// Counts the list operations (adds, removals, clears), so that a watcher can tell that
// the list has changed without walking it.
extern std::uint64_t ListEdits;

// World parameters.
extern double Gravity;  // pulls toward y = -5 when positive
extern double Losses;   // factor applied to a speed at every bounce and contact
extern double OffsetX;  // separation nudge along x at every contact
extern double OffsetY;  // separation nudge along y at every contact
extern double Offset;   // shown only; takes no part in the simulation

extern bool ExtendedPhysics;  // true: mass-weighted response; false: simple reversal
extern bool WireMode;         // true: balls are drawn as wire spheres (read by the drawer)

// Contacts found by the collision pass; wraps around as a 32-bit two's-complement value.
extern std::int32_t CollisionCount;

// The rules a frame follows. Original: each ball's contacts resolved before its step, by
// the response above, the losses and the offsets. Realistic: every ball flies its exact
// path under gravity with wall bounces at their moment in the step, then the contacts
// exchange momentum along the line of centres (RealisticPass.h).
enum class TCollisionModel { Original, Realistic };
extern TCollisionModel CollisionModel;
// The realistic model's restitutions, 1 for elastic: of ball-to-ball contacts, and of
// each wall (indexed by TWall).
extern double Restitution;
enum TWall { TopWall, BottomWall, RightWall, LeftWall, WallTotal };
extern double WallRestitution[WallTotal];

// The most balls the list holds.
constexpr std::int32_t MaxBalls = 1000000;

// The error of an AddBall on a full list.
class ETooManyBalls : public std::runtime_error {
public:
    ETooManyBalls();
};

// Ball list. AddBall on a list of MaxBalls balls throws ETooManyBalls and adds nothing.
void ResetBallList();
// Frees every ball and puts the parameters, the flags and the counter back to their
// values at start: the world as a fresh start has it.
void RestoreStartState();
void AddBall(std::int32_t Polygons, double Radius, double Weight, double ColorR, double ColorG,
             double ColorB, double X, double Y, double SpeedX, double SpeedY);
std::int32_t BallCount();
void ClearBalls();
void RemoveLastBall();

// Parameter setters; each stores its argument unchanged.
void SetGravity(double Value);
void SetLosses(double Value);
void SetOffsetX(double Value);
void SetOffsetY(double Value);
void SetOffset(double Value);

// One motion step of one ball: gravity, move, the four walls.
void StepBall(TBall* Ball);

// One pass over all pairs of balls, resolving every pair found in contact.
void ResolveCollisions();

// The frame pass: for each ball, newest first, the collision pass (with two or more
// balls), the ball's step, then its drawing (DrawBall).
void AdvanceAndDrawBalls();

// Draws every ball, newest first, as the frame pass does, without moving any.
void DrawBalls();

// Draws one ball: hands it to the drawer, if one is set.
void DrawBall(TBall* Ball);

// What draws one ball, set by the program that shows the balls (the visualizer draws a
// sphere). Null, the default, draws nothing: the engine itself never draws.
using TBallDrawer = void (*)(const TBall& Ball);
void SetBallDrawer(TBallDrawer Drawer);
// The drawer set, or null.
TBallDrawer BallDrawerSet();

// An input/output error of the data file, with its run-time error code.
class EInOutError : public std::runtime_error {
public:
    EInOutError(int ErrorCode, const std::string& Message)
        : std::runtime_error(Message), ErrorCode(ErrorCode) {}
    int ErrorCode;
};

// Adds one ball per record of "Data.txt" in the current directory, in file order.
// Throws EInOutError (or ETooManyBalls); the balls of the records read before the error
// stay. Only a regular file is read: anything else is "File access denied" (5).
void LoadBallsFromFile();

// The same reading on any path: a bare name is looked up in the current directory.
void LoadBallsFromPath(const std::string& Path);

// Told after each block of a load: the bytes read so far and the file's size when it was
// opened. Returning false stops the load.
using TLoadProgress = std::function<bool(std::uint64_t BytesRead, std::uint64_t FileSize)>;

// LoadBallsFromPath with a progress report. Returns false when Progress stopped the load;
// the balls added until then stay, for the caller to keep or take back.
bool LoadBallsFromPath(const std::string& Path, const TLoadProgress& Progress);

}  // namespace BallEngine

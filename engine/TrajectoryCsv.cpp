/*
 * Gathers rows as text in Held and passes them to the file in blocks; the header waits there too,
 * so it goes out with the first block.
 */
#include "TrajectoryCsv.h"

#include "BallEngine.h"
#include "ShortestText.h"

namespace BallEngine {

const char* const TrajectoryHeader = "frame,ball,x,y,speed_x,speed_y";

TTrajectoryCsv::TTrajectoryCsv(const std::string& Path) {
    File.emplace(Path);
    Held = TrajectoryHeader;
    Held += '\n';
}

void TTrajectoryCsv::WriteFrame(std::int64_t Frame) {
    std::int32_t Place = 1;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next, ++Place) {
        AppendShortest(Held, Frame);
        Held += ',';
        AppendShortest(Held, Place);
        for (const double Value : {Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY}) {
            Held += ',';
            AppendShortest(Held, Value);
        }
        Held += '\n';
        // Tested after each whole row, so a block passes StreamBlockBytes by less than one row and
        // ends at a line break.
        if (Held.size() >= StreamBlockBytes) {
            Flush();
        }
    }
}

void TTrajectoryCsv::Commit() {
    Flush();
    File->Commit();
}

void TTrajectoryCsv::Flush() {
    File->Write(Held);
    Held.clear();
}

}  // namespace BallEngine

#include "BatchRun.h"

#include <QString>

#include <charconv>
#include <chrono>
#include <exception>
#include <optional>

#include "BallEngine.h"
#include "BallFileWriter.h"
#include "ProgressBar.h"
#include "Shell.h"
#include "StatsFile.h"
#include "WorldTotals.h"

namespace Batch {

namespace {

// The message of an error as the error box shows it.
std::string ErrorBoxText(std::exception_ptr Error) {
    return Shell::WithClosingPeriod(Shell::ExceptionMessage(Error)).toStdString();
}

void ApplyOptions(const TBatchOptions& Options) {
    if (Options.Gravity) {
        BallEngine::SetGravity(*Options.Gravity);
    }
    if (Options.Losses) {
        BallEngine::SetLosses(*Options.Losses);
    }
    if (Options.OffsetX) {
        BallEngine::SetOffsetX(*Options.OffsetX);
    }
    if (Options.OffsetY) {
        BallEngine::SetOffsetY(*Options.OffsetY);
    }
    if (Options.Simple) {
        BallEngine::ExtendedPhysics = false;
    }
}

std::string Seconds(double Value) {
    char Buffer[32];
    const auto Result =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, 3);
    return std::string(Buffer, Result.ptr);
}

// The frames, the statistics and the save; returns the contacts found.
std::uint64_t RunFrames(const TBatchOptions& Options, std::ostream& Errors, bool Progress) {
    std::optional<TStatsFile> Stats;
    if (Options.Stats) {
        Stats.emplace(*Options.Stats);
    }
    TProgressBar Bar(Errors, Options.Frames, Progress);
    std::uint64_t Contacts = 0;
    for (std::int64_t Frame = 1; Frame <= Options.Frames; ++Frame) {
        const std::int32_t Before = BallEngine::CollisionCount;
        RunFramePass();
        const std::uint32_t Found = BallEngine::ContactsBetween(Before, BallEngine::CollisionCount);
        Contacts += Found;
        if (Stats) {
            Stats->Write({Frame, Found, BallEngine::CollisionCount, BallEngine::MeasureWorld()});
        }
        Bar.Update(Frame);
    }
    Bar.Finish(Options.Frames);
    if (Stats) {
        Stats->Close();
    }
    return Contacts;
}

}  // namespace

void SetInitialParameters() {
    BallEngine::RestoreStartState();
}

void RunFramePass() {
    BallEngine::AdvanceAndDrawBalls();
}

int RunBatch(const TBatchOptions& Options, std::ostream& Output, std::ostream& Errors,
             bool Progress) {
    SetInitialParameters();
    ApplyOptions(Options);
    try {
        if (Options.Load) {
            BallEngine::LoadBallsFromPath(*Options.Load);
        }
        const auto Start = std::chrono::steady_clock::now();
        const std::uint64_t Contacts = RunFrames(Options, Errors, Progress);
        const double Elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (Options.Save) {
            if (const std::int32_t LeftOut = BallEngine::SaveBallsToPath(*Options.Save)) {
                Errors << BallEngine::LeftOutMessage(LeftOut) << '\n';
            }
        }
        Output << Options.Frames << " frames, " << Contacts << " contacts, " << Seconds(Elapsed)
               << " s\n"
               << std::flush;
        return 0;
    } catch (...) {
        Errors << ErrorBoxText(std::current_exception()) << '\n';
        return 1;
    }
}

}  // namespace Batch

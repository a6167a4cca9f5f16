/*
 * Runs a scene for a fixed number of frames and turns the outcome into an exit status. RunBatch
 * resets the engine's shared state, applies the options, loads the ball file and steps the frames
 * through RunFrames, which feeds the statistics and the view. The outputs then go through two
 * phases: they are first written out in full, and after a last look for a signal they are
 * committed. Failures travel as exceptions up to RunBatch, which prints them and picks the status.
 */
#include "BatchRun.h"

#include <QString>

#include <charconv>
#include <chrono>
#include <exception>
#include <optional>

#include "BallEngine.h"
#include "BallFileWriter.h"
#include "FrameHook.h"
#include "Interruption.h"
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

// An option that was not given keeps the value SetInitialParameters put there, so this has to run
// after it.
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
    BallEngine::ApplyPhysicsChoice(Options.Physics);
}

// Uses a point whatever the locale, as std::to_chars ignores it: 1.23456 gives "1.235".
std::string Seconds(double Value) {
    char Buffer[32];
    const auto Result =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, 3);
    return std::string(Buffer, Result.ptr);
}

// One frame pass; one that a signal ended says so.
void RunWatchedFramePass() {
    // The hook set by TInterruptionWatch throws EFrameAbandoned from inside a pass. Here it
    // becomes EInterrupted, which RunBatch maps to its own exit status; without a noted signal the
    // first exception goes on unchanged.
    try {
        RunFramePass();
    } catch (const BallEngine::EFrameAbandoned&) {
        TInterruptionWatch::ThrowIfInterrupted();
        throw;
    }
}

// The frames with their statistics, those the view asks for drawn into it; returns the
// contacts found.
std::uint64_t RunFrames(const TBatchOptions& Options, std::optional<TStatsFile>& Stats,
                        std::optional<TViewOutput>& View, std::ostream& Errors, bool Progress) {
    TProgressBar Bar(Errors, Options.Frames, Progress);
    std::uint64_t Contacts = 0;
    for (std::int64_t Frame = 1; Frame <= Options.Frames; ++Frame) {
        // Catches a signal that came between two passes or after the last look-in of one.
        TInterruptionWatch::ThrowIfInterrupted();
        const std::int32_t Before = BallEngine::CollisionCount;
        if (View) {
            View->RunFrame(Frame, Options.Frames, RunWatchedFramePass);
        } else {
            RunWatchedFramePass();
        }
        const std::uint32_t Found = BallEngine::ContactsBetween(Before, BallEngine::CollisionCount);
        // Summed in 64 bits, so the total of a long run can pass the 32-bit range of a single
        // frame's count.
        Contacts += Found;
        if (Stats) {
            Stats->Write({Frame, Found, BallEngine::CollisionCount, BallEngine::MeasureWorld()});
        }
        Bar.Update(Frame);
    }
    Bar.Finish(Options.Frames);
    return Contacts;
}

// A load that a signal stops ends the run.
void Load(const std::string& Path) {
    // The callback answers false once a signal is noted; the load it cuts short then becomes
    // EInterrupted, before any output is created.
    const bool Whole = BallEngine::LoadBallsFromPath(
        Path, [](std::uint64_t, std::uint64_t) { return !TInterruptionWatch::Interrupted(); });
    if (!Whole) {
        TInterruptionWatch::ThrowIfInterrupted();
    }
}

}  // namespace

void SetInitialParameters() {
    BallEngine::RestoreStartState();
}

void RunFramePass() {
    BallEngine::AdvanceAndDrawBalls();
}

// Every output is written whole before any of them takes its name: a run that fails or
// is interrupted leaves every file as it was.
int RunBatch(const TBatchOptions& Options, std::ostream& Output, std::ostream& Errors,
             bool Progress) {
    SetInitialParameters();
    ApplyOptions(Options);
    // Made before the try block, so it covers everything from the load to the last commit and the
    // old handlers return only when RunBatch does.
    const TInterruptionWatch Watch;
    try {
        if (Options.Load) {
            try {
                Load(*Options.Load);
            } catch (const EInterrupted&) {
                throw;
            } catch (...) {
                // A file that cannot be read is named in its error.
                Errors << Options.Program << ": " << *Options.Load << ": "
                       << ErrorBoxText(std::current_exception()) << '\n';
                return 1;
            }
        }
        // Statistics and view are created before the first frame, so a path that cannot be written
        // fails before the long work. As locals of the try block they are dropped uncommitted when
        // anything throws.
        std::optional<TStatsFile> Stats;
        if (Options.Stats) {
            Stats.emplace(*Options.Stats);
        }
        std::optional<TViewOutput> View;
        if (Options.View.Draws()) {
            View.emplace(Options.View);
        }
        const auto Start = std::chrono::steady_clock::now();
        const std::uint64_t Contacts = RunFrames(Options, Stats, View, Errors, Progress);
        const double Elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (Stats) {
            Stats->Finish();
        }
        if (View) {
            // Without frames RunFrames has drawn nothing, so the balls are drawn once here, before
            // Finish encodes the picture.
            if (Options.Frames == 0) {
                View->DrawStill();
            }
            View->Finish();
        }
        std::optional<BallEngine::TBallFileSave> Save;
        if (Options.Save) {
            Save.emplace(*Options.Save);
        }
        // The last point at which a signal stops the run; the commits below follow one another
        // without looking again.
        TInterruptionWatch::ThrowIfInterrupted();
        if (Stats) {
            Stats->Commit();
        }
        if (View) {
            View->Commit();
        }
        if (Save) {
            Save->Commit();
            // A count other than zero is reported on Errors, but the status stays 0.
            if (const std::int32_t LeftOut = Save->LeftOut()) {
                Errors << BallEngine::LeftOutMessage(LeftOut) << '\n';
            }
        }
        Output << Options.Frames << " frames, " << Contacts << " contacts, " << Seconds(Elapsed)
               << " s\n"
               << std::flush;
        return 0;
    } catch (const EInterrupted& Interrupted) {
        Errors << (Progress ? "\n" : "") << Interrupted.what() << ".\n" << std::flush;
        return 128 + Interrupted.Signal;
    } catch (...) {
        Errors << ErrorBoxText(std::current_exception()) << '\n';
        return 1;
    }
}

}  // namespace Batch

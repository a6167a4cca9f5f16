// The video encoder as its callers meet it: frames in, a file that a player reads back
// with the frames, size and rate that went in; names it does not write; a disk that
// fills up halfway.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "QueuedEncoder.h"
#include "VideoEncoder.h"
#include "VideoFile.h"

using namespace Recording;
using namespace RecordingTest;
namespace fs = std::filesystem;

namespace {

// A folder of its own for each test.
class VideoEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() /
                 ("ballbox-video-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }
    std::string InFolder(const std::string& Name) const { return (Folder / Name).string(); }

    fs::path Folder;
};

// A picture whose upper half is Top and lower half Bottom, laid out as Layout wants.
class TTestPicture {
public:
    TTestPicture(int Width, int Height, TRgb Top, TRgb Bottom, TPixelLayout Layout)
        : Width(Width),
          Height(Height),
          Layout(Layout),
          Bytes(static_cast<std::size_t>(Width) * Height * 4) {
        for (int Y = 0; Y < Height; ++Y) {
            const TRgb Colour = Y < Height / 2 ? Top : Bottom;
            // glReadPixels' rows start at the bottom of the picture.
            const int Row = Layout == TPixelLayout::GlRgba ? Height - 1 - Y : Y;
            for (int X = 0; X < Width; ++X) {
                std::uint8_t* Pixel = &Bytes[(static_cast<std::size_t>(Row) * Width + X) * 4];
                if (Layout == TPixelLayout::GlRgba) {
                    Pixel[0] = Colour.R, Pixel[1] = Colour.G, Pixel[2] = Colour.B;
                } else {  // 0xffRRGGBB words, lowest byte first
                    Pixel[0] = Colour.B, Pixel[1] = Colour.G, Pixel[2] = Colour.R;
                }
                Pixel[3] = 255;
            }
        }
    }
    TFrameImage Image() const { return {Bytes.data(), Width, Height, Width * 4, Layout}; }
    std::vector<std::uint8_t>& Data() { return Bytes; }

private:
    int Width;
    int Height;
    TPixelLayout Layout;
    std::vector<std::uint8_t> Bytes;
};

const TRgb Red{220, 30, 30};
const TRgb Green{30, 200, 40};
const TRgb Blue{30, 40, 220};
const TRgb White{235, 235, 235};

// The colour of the upper half of frame I: the frames' order shows in the file.
TRgb TopOf(int I) {
    return I % 3 == 0 ? Red : I % 3 == 1 ? Green : Blue;
}

struct TCase {
    const char* Name;
    const char* Codec;
    TPixelLayout Layout;
    int Width;
    int Height;
};

void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Name << (Case.Layout == TPixelLayout::GlRgba ? " (GL rows)" : " (Qt rows)");
}

class WrittenVideo : public VideoEncoderTest, public ::testing::WithParamInterface<TCase> {};

TEST_P(WrittenVideo, ReadsBackWithItsFramesSizeRateAndColours) {
    const TCase& Case = GetParam();
    const std::string Path = InFolder(Case.Name);
    constexpr int Frames = 7;
    {
        TVideoEncoder Encoder(Path, {Case.Width, Case.Height, {1000, 30}});
        for (int I = 0; I < Frames; ++I) {
            Encoder.WriteFrame(
                TTestPicture(Case.Width, Case.Height, TopOf(I), White, Case.Layout).Image());
        }
        EXPECT_EQ(Encoder.FramesWritten(), Frames);
        Encoder.Finish();
        EXPECT_TRUE(Encoder.Finished());
    }
    const TDecodedVideo Video = ReadVideo(Path);
    ASSERT_EQ(Video.Error, "");
    EXPECT_EQ(Video.Codec, Case.Codec);
    // Sizes are made even for the codecs' 4:2:0 pictures.
    EXPECT_EQ(Video.Width, Case.Width / 2 * 2);
    EXPECT_EQ(Video.Height, Case.Height / 2 * 2);
    EXPECT_EQ(Video.RateNumerator * 30, Video.RateDenominator * 1000)
        << Video.RateNumerator << "/" << Video.RateDenominator;
    ASSERT_EQ(Video.Pictures.size(), static_cast<std::size_t>(Frames));
    for (int I = 0; I < Frames; ++I) {
        const TRgb Top = Video.At(I, Video.Width / 2, Video.Height / 4);
        const TRgb Bottom = Video.At(I, Video.Width / 2, Video.Height * 3 / 4);
        EXPECT_TRUE(Near(Top, TopOf(I)))
            << "frame " << I << " top " << Top.R << "," << Top.G << "," << Top.B;
        EXPECT_TRUE(Near(Bottom, White))
            << "frame " << I << " bottom " << Bottom.R << "," << Bottom.G << "," << Bottom.B;
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, WrittenVideo,
                         ::testing::Values(TCase{"view.mp4", "h264", TPixelLayout::GlRgba, 96, 64},
                                           TCase{"view.webm", "vp9", TPixelLayout::GlRgba, 96, 64},
                                           TCase{"view.MP4", "h264", TPixelLayout::QtRgb32, 96, 64},
                                           TCase{"odd.WebM", "vp9", TPixelLayout::QtRgb32, 97,
                                                 63}));

// The queued encoder writes the same file, in the order the frames came.
TEST_F(VideoEncoderTest, TheQueuedEncoderWritesEveryFrameInOrder) {
    const std::string Path = InFolder("queued.mp4");
    constexpr int Frames = 30;
    {
        TQueuedEncoder Encoder(Path, {96, 64, {1000, 25}});
        for (int I = 0; I < Frames; ++I) {
            Encoder.WriteFrame(TTestPicture(96, 64, TopOf(I), White, TPixelLayout::GlRgba).Image());
        }
        Encoder.Finish();
        EXPECT_THROW(
            Encoder.WriteFrame(TTestPicture(96, 64, Red, White, TPixelLayout::GlRgba).Image()),
            TVideoError);
    }
    const TDecodedVideo Video = ReadVideo(Path);
    ASSERT_EQ(Video.Pictures.size(), static_cast<std::size_t>(Frames)) << Video.Error;
    for (int I = 0; I < Frames; ++I) {
        EXPECT_TRUE(Near(Video.At(I, 48, 16), TopOf(I))) << "frame " << I;
    }
}

// The destructor finishes the file as Finish does; a frame of another size is scaled to
// the video's.
TEST_F(VideoEncoderTest, DestructionFinishesTheFileAndOtherSizesAreScaled) {
    for (const std::string Name : {"scaled.mp4", "scaled.webm"}) {
        SCOPED_TRACE(Name);
        const std::string Path = InFolder(Name);
        {
            TVideoEncoder Encoder(Path, {80, 60, {40, 1}});
            Encoder.WriteFrame(TTestPicture(80, 60, Red, White, TPixelLayout::GlRgba).Image());
            Encoder.WriteFrame(TTestPicture(160, 90, Blue, White, TPixelLayout::GlRgba).Image());
            Encoder.WriteFrame(TTestPicture(41, 30, Green, White, TPixelLayout::GlRgba).Image());
        }
        const TDecodedVideo Video = ReadVideo(Path);
        ASSERT_EQ(Video.Error, "");
        ASSERT_EQ(Video.Pictures.size(), 3u);
        EXPECT_EQ(Video.Width, 80);
        EXPECT_EQ(Video.Height, 60);
        for (const auto& [Picture, Top] : {std::pair{1, Blue}, std::pair{2, Green}}) {
            EXPECT_TRUE(Near(Video.At(Picture, 40, 10), Top)) << "frame " << Picture;
            EXPECT_TRUE(Near(Video.At(Picture, 40, 50), White)) << "frame " << Picture;
        }
    }
}

TEST_F(VideoEncoderTest, RefusesWhatItCannotWriteAndLeavesNoFile) {
    struct TRefusal {
        std::string Name;
        TVideoFormat Format;
        std::string Says;
    };
    const std::vector<TRefusal> Refusals = {
        {"view.avi", {64, 64, {40, 1}}, "MP4 file (.mp4) or a WebM file (.webm)"},
        {"mp4", {64, 64, {40, 1}}, "neither extension"},
        {"view.mp4.part", {64, 64, {40, 1}}, "neither extension"},
        {"tiny.mp4", {1, 64, {40, 1}}, "too small"},
        {"flat.webm", {64, 0, {40, 1}}, "too small"},
        {"still.mp4", {64, 64, {1000, 0}}, "not a rate"},
        {"missing/view.mp4", {64, 64, {40, 1}}, "could not be created: No such file"},
    };
    for (const TRefusal& Refusal : Refusals) {
        SCOPED_TRACE(Refusal.Name);
        try {
            TVideoEncoder Encoder(InFolder(Refusal.Name), Refusal.Format);
            ADD_FAILURE() << "no error";
        } catch (const TVideoError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Refusal.Says), std::string::npos)
                << Error.what();
        }
    }
    EXPECT_TRUE(fs::is_empty(Folder));
    EXPECT_TRUE(IsVideoFileName("a/b.WEBM"));
    EXPECT_FALSE(IsVideoFileName("a/.mp4"));
}

// Frames that do not compress, so that a few fill the allowed size.
void FillWithNoise(std::vector<std::uint8_t>& Bytes, unsigned Seed) {
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
        Seed = Seed * 1103515245u + 12345u;
        if (I % 4 != 3 && (I / 4) % 96 >= 48) {  // the right half; the left keeps its colour
            Bytes[I] = static_cast<std::uint8_t>(Seed >> 16);
        }
    }
}

struct TFullDisk {
    bool Opened = false;
    int Accepted = -1;  // frames written before the failure
    bool FinishedByFailure = false;
    bool FailsAgain = false;
    std::string Error;  // what the failure said
};

// Writes frames into Path with an encoder of type TEncoder in a child process whose
// files may not grow past Limit bytes, until a write fails; then tries once more and
// finishes.
template <typename TEncoder>
TFullDisk WriteUntilFull(const std::string& Path, rlim_t Limit) {
    int Pipe[2];
    if (pipe(Pipe) != 0) {
        return {};
    }
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit Size{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &Size);
        TFullDisk Result;
        try {
            TEncoder Encoder(Path, {96, 64, {10, 1}});
            Result.Opened = true;
            TTestPicture Picture(96, 64, Red, White, TPixelLayout::GlRgba);
            int Accepted = 0;
            try {
                for (; Accepted < 2000; ++Accepted) {
                    Picture = TTestPicture(96, 64, TopOf(Accepted), White, TPixelLayout::GlRgba);
                    FillWithNoise(Picture.Data(), static_cast<unsigned>(Accepted));
                    Encoder.WriteFrame(Picture.Image());
                }
            } catch (const TVideoError& Error) {
                Result.Accepted = Accepted;
                Result.Error = Error.what();
                if constexpr (std::is_same_v<TEncoder, TVideoEncoder>) {
                    Result.FinishedByFailure = Encoder.Finished();
                } else {
                    Result.FinishedByFailure = true;
                }
                try {
                    Encoder.WriteFrame(Picture.Image());
                } catch (const TVideoError& Again) {
                    Result.FailsAgain = Again.what() == Result.Error;
                }
                Encoder.Finish();
            }
        } catch (const std::exception& Error) {
            Result.Error = Error.what();
        }
        const std::string Report = std::to_string(Result.Accepted) + "\n" +
                                   std::to_string(Result.Opened) +
                                   std::to_string(Result.FinishedByFailure) +
                                   std::to_string(Result.FailsAgain) + "\n" + Result.Error;
        (void)!write(Pipe[1], Report.data(), Report.size());
        _exit(0);
    }
    close(Pipe[1]);
    std::string Report;
    char Buffer[256];
    ssize_t Read;
    while ((Read = read(Pipe[0], Buffer, sizeof Buffer)) > 0) {
        Report.append(Buffer, static_cast<std::size_t>(Read));
    }
    close(Pipe[0]);
    int Status = 0;
    waitpid(Child, &Status, 0);
    TFullDisk Result;
    const std::size_t First = Report.find('\n');
    const std::size_t Second = Report.find('\n', First + 1);
    if (Second == std::string::npos) {
        return Result;
    }
    Result.Accepted = std::stoi(Report.substr(0, First));
    const std::string Flags = Report.substr(First + 1, Second - First - 1);
    Result.Opened = Flags.at(0) == '1';
    Result.FinishedByFailure = Flags.at(1) == '1';
    Result.FailsAgain = Flags.at(2) == '1';
    Result.Error = Report.substr(Second + 1);
    return Result;
}

// A write that runs into the file size limit (a full disk) is reported, later writes are
// refused with the same text, and the file plays in order up to where it broke off.
TEST_F(VideoEncoderTest, AFailedWriteLeavesAFileThatPlaysUpToTheFailure) {
    for (const std::string Name : {"full.mp4", "full.webm", "queued.mp4", "queued.webm"}) {
        SCOPED_TRACE(Name);
        const std::string Path = InFolder(Name);
        const TFullDisk Full = Name.starts_with("queued")
                                   ? WriteUntilFull<TQueuedEncoder>(Path, 200000)
                                   : WriteUntilFull<TVideoEncoder>(Path, 200000);
        EXPECT_NE(Full.Error.find("File too large"), std::string::npos) << Full.Error;
        EXPECT_TRUE(Full.FinishedByFailure);
        EXPECT_TRUE(Full.FailsAgain);
        ASSERT_GT(Full.Accepted, 0);
        const TDecodedVideo Video = ReadVideo(Path);
        EXPECT_GE(Video.Pictures.size(), 10u) << Video.Error;
        EXPECT_LE(Video.Pictures.size(), static_cast<std::size_t>(Full.Accepted));
        for (std::size_t I = 0; I < Video.Pictures.size(); ++I) {
            ASSERT_TRUE(Near(Video.At(I, 20, 16), TopOf(static_cast<int>(I)))) << "frame " << I;
        }
    }
}

// A disk with no room at all fails the start or the first frame and leaves no file.
TEST_F(VideoEncoderTest, NoRoomForTheFirstFrameLeavesNoFile) {
    for (const std::string Name : {"none.mp4", "none.webm"}) {
        SCOPED_TRACE(Name);
        const TFullDisk Full = WriteUntilFull<TVideoEncoder>(InFolder(Name), 0);
        EXPECT_NE(Full.Error.find("File too large"), std::string::npos) << Full.Error;
        EXPECT_LE(Full.Accepted, 0);
    }
    EXPECT_TRUE(fs::is_empty(Folder));
}

}  // namespace

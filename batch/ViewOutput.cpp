/*
 * Draws chosen frames offscreen and passes them to a video, a PNG of the last frame, or both. The
 * engine's ball drawer is set just around a pass, so the same pass that advances the balls also
 * draws them. The pixels stay in View, from which Finish encodes the image, and Commit then names
 * the files that Finish completed.
 */
#include "ViewOutput.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <stdexcept>

#include "BallEngine.h"
#include "BallSphere.h"

namespace Batch {

namespace {

// The balls go to the view's spheres while it lives; with none set nothing is drawn.
class TDrawnBalls {
public:
    // The drawer found here is put back even when the pass throws, as an abandoned frame does.
    TDrawnBalls() : Before(BallEngine::BallDrawerSet()) {
        BallEngine::SetBallDrawer(DrawBallSphere);
    }
    ~TDrawnBalls() { BallEngine::SetBallDrawer(Before); }
    TDrawnBalls(const TDrawnBalls&) = delete;
    TDrawnBalls& operator=(const TDrawnBalls&) = delete;

private:
    BallEngine::TBallDrawer Before;
};

// The view's pixels as PNG bytes, opaque as the visualizer's saved image.
std::string PngBytes(const Offscreen::TOffscreenView& View) {
    const QImage Frame(View.Pixels().data(), View.Width(), View.Height(), View.Width() * 4,
                       QImage::Format_RGBA8888);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    if (!Writer.write(Frame.convertToFormat(QImage::Format_RGB32))) {
        throw std::runtime_error("Cannot encode the image (" + Writer.errorString().toStdString() +
                                 ")");
    }
    return Bytes.toStdString();
}

// Runs a step of writing the image; its failure names the file.
template <typename Step>
void WritingImage(const std::string& Path, Step&& Run) {
    try {
        Run();
    } catch (const BallEngine::EWholeFileError& Error) {
        throw std::runtime_error("Cannot write the image \"" + Path + "\" (" +
                                 BallEngine::ErrnoText(Error.Errno) + ")");
    }
}

}  // namespace

TViewOutput::TViewOutput(const TViewOptions& Options)
    : Options(Options), View(Options.Size, Options.Size) {
    View.SetLighting(Options.Lighting);
    // WireMode belongs to the engine, not to this view, and is not put back when the view goes.
    BallEngine::WireMode = Options.Wire;
    if (Options.Video) {
        Video = std::make_unique<TVideoOutput>(*Options.Video, Options.Size, Options.Size,
                                               WorldFrameRate(DefaultDelayMs, Options.Every));
    }
}

TViewOutput::~TViewOutput() = default;

// Frames count from 1: with Every at 3, a run of 10 frames gives the video frames 3, 6 and 9.
// Every must not be 0 when there is a video.
bool TViewOutput::VideoTakes(std::int64_t Frame) const {
    return Video != nullptr && Frame % Options.Every == 0;
}

void TViewOutput::RunFrame(std::int64_t Frame, std::int64_t Frames,
                           const std::function<void()>& FramePass) {
    // The pass runs exactly once on either path, since it also moves the world on; a frame nobody
    // takes just skips the cost of drawing.
    if (!VideoTakes(Frame) && !(Options.Image && Frame == Frames)) {
        FramePass();
        return;
    }
    Draw(FramePass);
    // Asked again because the last frame may have been drawn for the image alone, as frame 10 of
    // 10 with Every at 3.
    if (VideoTakes(Frame)) {
        Video->WriteFrame(View.GlRows().data());
    }
}

void TViewOutput::Draw(const std::function<void()>& BallPass) {
    const TDrawnBalls Drawn;
    View.Draw({}, BallPass);
}

void TViewOutput::DrawStill() {
    // The still is there for the image; no frame is given to the video.
    Draw([] { BallEngine::DrawBalls(); });
}

void TViewOutput::Finish() {
    if (Video != nullptr) {
        Video->Finish();
    }
    if (!Options.Image) {
        return;
    }
    // View still holds the last frame, as RunFrame draws it whenever an image is wanted. Encoding
    // comes before the file is created, so a failed encoding creates none.
    const std::string Bytes = PngBytes(View);
    WritingImage(*Options.Image, [&] {
        ImageFile = std::make_unique<BallEngine::TWholeFile>(*Options.Image);
        ImageFile->Write(Bytes);
    });
}

void TViewOutput::Commit() {
    if (Video != nullptr) {
        Video->Commit();
    }
    if (ImageFile != nullptr) {
        WritingImage(*Options.Image, [this] { ImageFile->Commit(); });
    }
}

}  // namespace Batch

// A video file written frame by frame with FFmpeg's libraries: MP4 (H.264 through
// libx264) or WebM (VP9 through libvpx), chosen by the file's extension. No Qt.
//
// Frames come in as 8-bit RGBA rows, either as glReadPixels gives them (bottom row first)
// or as a 32-bit Qt image holds them (top row first); libswscale turns them into the
// codec's YUV. A frame whose size is not the video's is scaled to it.
//
// The file is finished (encoder drained, trailer written, closed) by Finish, by the
// destructor and after a failed write. The MP4 file is written in fragments, so that
// what reached the disk before a failure plays even when the trailer could not be
// written. Failures are thrown as TVideoError, whose text says what went wrong in a
// sentence for the user (without the file's name, which the caller adds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace Recording {

class TVideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Frames a second as a fraction: 1000/25 is 40 frames a second.
struct TFrameRate {
    int Numerator = 40;
    int Denominator = 1;
};

struct TVideoFormat {
    int Width = 0;  // pixels; an odd size is cut down by one (the codecs need even sizes)
    int Height = 0;
    TFrameRate Rate;
};

// How the bytes of a frame are laid out.
enum class TPixelLayout {
    GlRgba,   // R, G, B, A bytes, the bottom row first (glReadPixels with GL_RGBA)
    QtRgb32,  // QImage::Format_RGB32 / ARGB32 words, the top row first
};

// One frame's pixels, borrowed for the call.
struct TFrameImage {
    const std::uint8_t* Pixels = nullptr;  // the first row in memory
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t BytesPerRow = 0;
    TPixelLayout Layout = TPixelLayout::GlRgba;
};

// Whether Path's extension names a container the encoder writes (".mp4", ".webm", in any
// case of letters).
bool IsVideoFileName(const std::string& Path);

class TVideoEncoder {
public:
    // Creates the file at Path (its bytes, as the file system names it) and opens the
    // codec. Throws TVideoError for an unknown extension, a size too small, a codec
    // missing from FFmpeg or a file that cannot be created (nothing is left behind).
    TVideoEncoder(const std::string& Path, const TVideoFormat& Format);
    // Finishes the file; a failure there is not reported.
    ~TVideoEncoder();
    TVideoEncoder(const TVideoEncoder&) = delete;
    TVideoEncoder& operator=(const TVideoEncoder&) = delete;

    // Encodes the next frame. A failure finishes the file with what was written so far
    // and throws; every call after it throws as well.
    void WriteFrame(const TFrameImage& Frame);
    // Drains the codec, writes the trailer and closes the file. Throws when any of it
    // fails; the file is closed either way. Later calls do nothing.
    void Finish();

    bool Finished() const;
    // The size of the video's pictures (the format's size made even).
    int Width() const;
    int Height() const;
    TFrameRate Rate() const;
    // Frames handed to WriteFrame and accepted.
    std::int64_t FramesWritten() const;

private:
    struct TState;
    std::unique_ptr<TState> State;
};

}  // namespace Recording

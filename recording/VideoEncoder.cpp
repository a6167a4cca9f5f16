#include "VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace Recording {

namespace {

struct TContainer {
    const char* Extension;
    const char* Muxer;
    const char* Encoder;
    const char* CodecName;  // for the user, when the encoder is missing
};

constexpr TContainer Containers[] = {
    {".mp4", "mp4", "libx264", "H.264 (libx264)"},
    {".webm", "webm", "libvpx-vp9", "VP9 (libvpx)"},
};

std::string LowerCase(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char Char) { return static_cast<char>(std::tolower(Char)); });
    return Text;
}

const TContainer* ContainerFor(const std::string& Path) {
    const std::string Lower = LowerCase(Path);
    for (const TContainer& Container : Containers) {
        const std::string Extension = Container.Extension;
        if (Lower.size() > Extension.size() &&
            Lower.compare(Lower.size() - Extension.size(), Extension.size(), Extension) == 0 &&
            Lower[Lower.size() - Extension.size() - 1] != '/') {
            return &Container;
        }
    }
    return nullptr;
}

std::string ErrorText(int Code) {
    char Text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(Code, Text, sizeof Text);
    return Text;
}

// The codecs' YUV 4:2:0 needs even sizes.
int EvenPart(int Size) {
    return Size - Size % 2;
}

AVPixelFormat SourceFormat(TPixelLayout Layout) {
    return Layout == TPixelLayout::GlRgba ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB32;
}

// Options that make the codec hand out each frame's packet at once (no look-ahead, no
// reordered frames): a failure loses nothing that was encoded before it, and the drawing
// is not held up by a deep queue.
void SetEncoderOptions(AVCodecContext* Codec, const TContainer& Container) {
    if (std::string(Container.Encoder) == "libx264") {
        av_opt_set(Codec->priv_data, "preset", "ultrafast", 0);
        av_opt_set(Codec->priv_data, "tune", "zerolatency", 0);
        av_opt_set(Codec->priv_data, "crf", "20", 0);
    } else {
        av_opt_set(Codec->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(Codec->priv_data, "cpu-used", 8, 0);
        av_opt_set_int(Codec->priv_data, "lag-in-frames", 0, 0);
        av_opt_set_int(Codec->priv_data, "row-mt", 1, 0);
        // VP9 is the slower codec: a few threads, over two columns of tiles.
        av_opt_set_int(Codec->priv_data, "tile-columns", 1, 0);
        Codec->thread_count = 4;
        av_opt_set_int(Codec->priv_data, "crf", 30, 0);
        Codec->bit_rate = 0;  // constant quality
    }
}

}  // namespace

bool IsVideoFileName(const std::string& Path) {
    return ContainerFor(Path) != nullptr;
}

struct TVideoEncoder::TState {
    std::string Path;
    TVideoFormat Format;
    AVFormatContext* Output = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Picture = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scaler = nullptr;
    std::int64_t Frames = 0;
    bool FileOpen = false;
    bool HeaderWritten = false;
    bool Done = false;
    std::optional<std::string> Failure;

    ~TState() { Release(); }

    void Release() {
        sws_freeContext(Scaler);
        Scaler = nullptr;
        av_packet_free(&Packet);
        av_frame_free(&Picture);
        avcodec_free_context(&Codec);
        if (Output != nullptr) {
            if (FileOpen) {
                avio_closep(&Output->pb);
                FileOpen = false;
            }
            avformat_free_context(Output);
            Output = nullptr;
        }
    }

    [[noreturn]] void Fail(const std::string& What, int Code) {
        throw TVideoError(What + ": " + ErrorText(Code) + ".");
    }

    void Open(const TContainer& Container);
    void SendToCodec(const AVFrame* Frame);
    void Close();
};

// Everything up to the header, in the order FFmpeg needs it. The file is made last but
// for the header, and removed again when the header cannot be written.
void TVideoEncoder::TState::Open(const TContainer& Container) {
    const AVCodec* Encoder = avcodec_find_encoder_by_name(Container.Encoder);
    if (Encoder == nullptr) {
        throw TVideoError(std::string("This FFmpeg has no ") + Container.CodecName + " encoder.");
    }
    int Code = avformat_alloc_output_context2(&Output, nullptr, Container.Muxer, nullptr);
    if (Code < 0) {
        Fail("The video container could not be set up", Code);
    }
    Codec = avcodec_alloc_context3(Encoder);
    Stream = avformat_new_stream(Output, nullptr);
    Picture = av_frame_alloc();
    Packet = av_packet_alloc();
    if (Codec == nullptr || Stream == nullptr || Picture == nullptr || Packet == nullptr) {
        throw TVideoError("Not enough memory for the video encoder.");
    }
    Codec->width = Format.Width;
    Codec->height = Format.Height;
    Codec->pix_fmt = AV_PIX_FMT_YUV420P;
    Codec->framerate = AVRational{Format.Rate.Numerator, Format.Rate.Denominator};
    Codec->time_base = av_inv_q(Codec->framerate);
    Codec->gop_size = std::max(1, Format.Rate.Numerator / std::max(1, Format.Rate.Denominator));
    Codec->max_b_frames = 0;
    if (Output->oformat->flags & AVFMT_GLOBALHEADER) {
        Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    SetEncoderOptions(Codec, Container);
    if ((Code = avcodec_open2(Codec, Encoder, nullptr)) < 0) {
        Fail(std::string("The ") + Container.CodecName + " encoder could not be opened", Code);
    }
    if ((Code = avcodec_parameters_from_context(Stream->codecpar, Codec)) < 0) {
        Fail("The video stream could not be set up", Code);
    }
    Stream->time_base = Codec->time_base;
    Stream->avg_frame_rate = Codec->framerate;
    Stream->r_frame_rate = Codec->framerate;

    Picture->format = Codec->pix_fmt;
    Picture->width = Codec->width;
    Picture->height = Codec->height;
    if ((Code = av_frame_get_buffer(Picture, 0)) < 0) {
        Fail("Not enough memory for the video's pictures", Code);
    }

    // "file:" keeps the path's bytes from being read as another protocol's address.
    if ((Code = avio_open(&Output->pb, ("file:" + Path).c_str(), AVIO_FLAG_WRITE)) < 0) {
        Fail("The file could not be created", Code);
    }
    FileOpen = true;
    AVDictionary* Options = nullptr;
    if (std::string(Container.Muxer) == "mp4") {
        // A fragment for each frame, each playable without the trailer.
        av_dict_set(&Options, "movflags", "frag_every_frame+empty_moov+default_base_moof", 0);
    }
    Code = avformat_write_header(Output, &Options);
    av_dict_free(&Options);
    if (Code < 0) {
        avio_closep(&Output->pb);
        FileOpen = false;
        std::remove(Path.c_str());
        Fail("The file could not be written", Code);
    }
    HeaderWritten = true;
    // Each packet goes to the file as it is made: a failure shows at the frame it hits.
    Output->flags |= AVFMT_FLAG_FLUSH_PACKETS;
}

// Hands Frame (null: the end) to the codec and writes out every packet it has ready.
void TVideoEncoder::TState::SendToCodec(const AVFrame* Frame) {
    int Code = avcodec_send_frame(Codec, Frame);
    if (Code < 0) {
        Fail("The video encoder failed", Code);
    }
    while ((Code = avcodec_receive_packet(Codec, Packet)) >= 0) {
        av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
        Packet->stream_index = Stream->index;
        Code = av_interleaved_write_frame(Output, Packet);
        if (Code < 0) {
            Fail("The video could not be written", Code);
        }
    }
    if (Code != AVERROR(EAGAIN) && Code != AVERROR_EOF) {
        Fail("The video encoder failed", Code);
    }
}

// Drains the codec and writes the trailer, then closes the file whatever happened; the
// first failure is thrown after the file is closed.
void TVideoEncoder::TState::Close() {
    if (Done) {
        return;
    }
    Done = true;
    std::optional<std::string> Error;
    try {
        if (!Failure) {
            SendToCodec(nullptr);
        }
    } catch (const TVideoError& Drain) {
        Error = Drain.what();
    }
    if (HeaderWritten) {
        const int Code = av_write_trailer(Output);
        if (Code < 0 && !Error) {
            Error = "The end of the video could not be written: " + ErrorText(Code) + ".";
        }
    }
    if (FileOpen) {
        avio_flush(Output->pb);
        const int Pending = Output->pb->error;
        const int Code = avio_closep(&Output->pb);
        FileOpen = false;
        if ((Pending < 0 || Code < 0) && !Error) {
            Error =
                "The video could not be written: " + ErrorText(Pending < 0 ? Pending : Code) + ".";
        }
    }
    Release();
    if (Error && !Failure) {
        Failure = Error;
        throw TVideoError(*Error);
    }
}

TVideoEncoder::TVideoEncoder(const std::string& Path, const TVideoFormat& Format)
    : State(std::make_unique<TState>()) {
    const TContainer* Container = ContainerFor(Path);
    if (Container == nullptr) {
        throw TVideoError(
            "A video is written as an MP4 file (.mp4) or a WebM file (.webm); the file "
            "name has neither extension.");
    }
    State->Path = Path;
    State->Format = Format;
    State->Format.Width = EvenPart(Format.Width);
    State->Format.Height = EvenPart(Format.Height);
    if (State->Format.Width < 2 || State->Format.Height < 2) {
        throw TVideoError("The picture is too small for a video (" + std::to_string(Format.Width) +
                          " by " + std::to_string(Format.Height) + " pixels).");
    }
    if (Format.Rate.Numerator <= 0 || Format.Rate.Denominator <= 0) {
        throw TVideoError("The frame rate " + std::to_string(Format.Rate.Numerator) + "/" +
                          std::to_string(Format.Rate.Denominator) + " is not a rate.");
    }
    // The codecs' own notices would fill the terminal; failures come back as errors.
    av_log_set_level(AV_LOG_FATAL);
    State->Open(*Container);
}

TVideoEncoder::~TVideoEncoder() {
    try {
        State->Close();
    } catch (const TVideoError&) {
        // Nobody is left to hear of it; the file holds what was written.
    }
}

void TVideoEncoder::WriteFrame(const TFrameImage& Frame) {
    TState& S = *State;
    if (S.Failure) {
        throw TVideoError(*S.Failure);
    }
    if (S.Done) {
        throw TVideoError("The video is already finished.");
    }
    if (Frame.Pixels == nullptr || Frame.Width < 2 || Frame.Height < 2) {
        throw TVideoError("The picture is too small for a video (" + std::to_string(Frame.Width) +
                          " by " + std::to_string(Frame.Height) + " pixels).");
    }
    try {
        int Code = av_frame_make_writable(S.Picture);
        if (Code < 0) {
            S.Fail("Not enough memory for the video's pictures", Code);
        }
        // An odd last row or column is left out, so that a picture of the video's size
        // is copied, not scaled.
        const int Width = EvenPart(Frame.Width);
        const int Height = EvenPart(Frame.Height);
        S.Scaler = sws_getCachedContext(S.Scaler, Width, Height, SourceFormat(Frame.Layout),
                                        S.Format.Width, S.Format.Height, AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (S.Scaler == nullptr) {
            throw TVideoError("The picture could not be converted for the video.");
        }
        const std::uint8_t* Top = Frame.Pixels;
        int Stride = static_cast<int>(Frame.BytesPerRow);
        if (Frame.Layout == TPixelLayout::GlRgba) {
            // The top row is the last in memory: walk the rows backwards.
            Top = Frame.Pixels + (Frame.Height - 1) * Frame.BytesPerRow;
            Stride = -Stride;
        }
        const std::uint8_t* const Planes[1] = {Top};
        const int Strides[1] = {Stride};
        sws_scale(S.Scaler, Planes, Strides, 0, Height, S.Picture->data, S.Picture->linesize);
        S.Picture->pts = S.Frames;
        S.SendToCodec(S.Picture);
        ++S.Frames;
    } catch (const TVideoError& Error) {
        S.Failure = Error.what();
        try {
            S.Close();
        } catch (const TVideoError&) {
            // The first failure is the one to tell.
        }
        if (S.Frames == 0) {
            std::remove(S.Path.c_str());  // nothing in it plays
        }
        throw;
    }
}

void TVideoEncoder::Finish() {
    State->Close();
}

bool TVideoEncoder::Finished() const {
    return State->Done;
}

int TVideoEncoder::Width() const {
    return State->Format.Width;
}

int TVideoEncoder::Height() const {
    return State->Format.Height;
}

TFrameRate TVideoEncoder::Rate() const {
    return State->Format.Rate;
}

std::int64_t TVideoEncoder::FramesWritten() const {
    return State->Frames;
}

}  // namespace Recording

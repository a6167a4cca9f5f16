/*
 * Demuxes a video file, decodes its best video stream and collects the pictures as tightly packed
 * RGB24. ReadVideo drives the loop: packets of the chosen stream go to the decoder, Drain takes
 * out whatever pictures are ready, and Keep converts and appends them in the order the decoder
 * gives them. Failures come back as text in Error, next to the properties and pictures gathered up
 * to then. TReader owns the FFmpeg objects, so an early return releases them too.
 */
#include "VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>
#include <memory>

namespace RecordingTest {

namespace {

std::string ErrorText(int Code) {
    char Text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(Code, Text, sizeof Text);
    return Text;
}

struct TReader {
    AVFormatContext* Input = nullptr;
    AVCodecContext* Codec = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scaler = nullptr;
    // FFmpeg's free functions accept null, so this also works when ReadVideo returns before the
    // decoder, frame or packet exists.
    ~TReader() {
        sws_freeContext(Scaler);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        avformat_close_input(&Input);
    }

    // Converts the decoded picture through a padded buffer of FFmpeg's own: the
    // converter writes whole blocks, past the end of a row of exact length.
    void Keep(TDecodedVideo& Video) {
        // The cached context is reused while size and format stay the same and rebuilt when the
        // stream changes them. Source and target have equal sizes, so the picture is not scaled.
        Scaler = sws_getCachedContext(
            Scaler, Frame->width, Frame->height, static_cast<AVPixelFormat>(Frame->format),
            Frame->width, Frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        AVFrame* Rgb = av_frame_alloc();
        Rgb->format = AV_PIX_FMT_RGB24;
        Rgb->width = Frame->width;
        Rgb->height = Frame->height;
        av_frame_get_buffer(Rgb, 0);
        sws_scale(Scaler, Frame->data, Frame->linesize, 0, Frame->height, Rgb->data, Rgb->linesize);
        const std::size_t Row = static_cast<std::size_t>(Frame->width) * 3;
        std::vector<std::uint8_t> Picture(Row * Frame->height);
        for (int Y = 0; Y < Frame->height; ++Y) {
            // A row of Rgb may be longer than its pixels because of alignment, so rows are copied
            // one at a time by linesize. At a width of 100, 300 bytes are kept from each row and
            // the padding is dropped.
            std::memcpy(&Picture[Row * Y],
                        Rgb->data[0] + static_cast<std::ptrdiff_t>(Y) * Rgb->linesize[0], Row);
        }
        av_frame_free(&Rgb);
        Video.Pictures.push_back(std::move(Picture));
    }

    // Takes every decoded picture; false on a decoding error.
    bool Drain(TDecodedVideo& Video) {
        int Code;
        // One packet can yield no picture or several, hence the loop. EAGAIN means the decoder
        // wants more input and EOF that it is fully flushed; both are normal ends.
        while ((Code = avcodec_receive_frame(Codec, Frame)) >= 0) {
            Keep(Video);
        }
        if (Code != AVERROR(EAGAIN) && Code != AVERROR_EOF) {
            Video.Error = "decoding: " + ErrorText(Code);
            return false;
        }
        return true;
    }
};

}  // namespace

TRgb TDecodedVideo::At(std::size_t Picture, int X, int Y) const {
    // Three bytes per pixel, row after row: with Width 4, X 1 and Y 2 the pixel starts at (2 * 4 +
    // 1) * 3 = 27.
    const std::uint8_t* Pixel =
        &Pictures.at(Picture).at((static_cast<std::size_t>(Y) * Width + X) * 3);
    return {Pixel[0], Pixel[1], Pixel[2]};
}

bool Near(TRgb A, TRgb B, int Tolerance) {
    return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance &&
           std::abs(A.B - B.B) <= Tolerance;
}

TDecodedVideo ReadVideo(const std::string& Path) {
    TDecodedVideo Video;
    TReader Reader;
    // The "file:" prefix keeps a path that contains a colon from being read as a protocol name.
    int Code = avformat_open_input(&Reader.Input, ("file:" + Path).c_str(), nullptr, nullptr);
    if (Code < 0) {
        Video.Error = "opening: " + ErrorText(Code);
        return Video;
    }
    if ((Code = avformat_find_stream_info(Reader.Input, nullptr)) < 0) {
        Video.Error = "stream info: " + ErrorText(Code);
        return Video;
    }
    const AVCodec* Decoder = nullptr;
    const int Index = av_find_best_stream(Reader.Input, AVMEDIA_TYPE_VIDEO, -1, -1, &Decoder, 0);
    if (Index < 0 || Decoder == nullptr) {
        Video.Error = "no video stream";
        return Video;
    }
    const AVStream* Stream = Reader.Input->streams[Index];
    Video.Codec = avcodec_get_name(Stream->codecpar->codec_id);
    Video.Width = Stream->codecpar->width;
    Video.Height = Stream->codecpar->height;
    Video.RateNumerator = Stream->avg_frame_rate.num;
    Video.RateDenominator = Stream->avg_frame_rate.den;
    Reader.Codec = avcodec_alloc_context3(Decoder);
    avcodec_parameters_to_context(Reader.Codec, Stream->codecpar);
    if ((Code = avcodec_open2(Reader.Codec, Decoder, nullptr)) < 0) {
        Video.Error = "decoder: " + ErrorText(Code);
        return Video;
    }
    Reader.Frame = av_frame_alloc();
    Reader.Packet = av_packet_alloc();
    while ((Code = av_read_frame(Reader.Input, Reader.Packet)) >= 0) {
        if (Reader.Packet->stream_index == Index) {
            avcodec_send_packet(Reader.Codec, Reader.Packet);
        }
        av_packet_unref(Reader.Packet);
        if (!Reader.Drain(Video)) {
            return Video;
        }
    }
    // A null packet starts the flush: a decoder may hold pictures back to reorder them, and
    // without this step the last ones would be missing from Pictures.
    avcodec_send_packet(Reader.Codec, nullptr);
    Reader.Drain(Video);
    return Video;
}

}  // namespace RecordingTest

// The last frame that the real executable draws with no display (--batch --image) against
// the visualizer's framebuffer after the same frames of the same scene, at the same size
// and view: the same bytes, lit and unlit, solid and wire.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <filesystem>

#include "BallEngine.h"
#include "BatchScene.h"
#include "RunProgram.h"
#include "Unit1.h"

namespace {

namespace fs = std::filesystem;
using namespace BatchTesting;

struct TViewCase {
    const char* Name;
    int Size;
    bool Wire;
    bool Lighting;
    std::vector<std::string> Arguments;  // the same view for the batch
};

const TViewCase Cases[] = {
    {"lit solid spheres at the default size", 600, false, true, {}},
    {"unlit spheres", 600, false, false, {"--no-lighting"}},
    {"lit wire spheres", 600, true, true, {"--wire"}},
    {"unlit wire spheres in a smaller view",
     320,
     true,
     false,
     {"--wire", "--no-lighting", "--size", "320"}},
};

// The frames after which the two images are compared.
constexpr int ComparedFrames[] = {1, 4, 9};

QImage Opaque(const QImage& Image) {
    return Image.convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ; the first one that does in Where.
int DifferentPixels(const QImage& Window, const QImage& Batch, QPoint& Where) {
    int Count = 0;
    for (int Y = 0; Y < Window.height(); ++Y) {
        for (int X = 0; X < Window.width(); ++X) {
            if (Window.pixel(X, Y) != Batch.pixel(X, Y) && Count++ == 0) {
                Where = QPoint(X, Y);
            }
        }
    }
    return Count;
}

// Pixels of the scene's red balls.
int BallPixels(const QImage& Image) {
    int Count = 0;
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            const QColor Colour = Image.pixelColor(X, Y);
            Count += Colour.red() > 2 * Colour.green() + 20 ? 1 : 0;
        }
    }
    return Count;
}

class OffscreenView : public testing::Test {
protected:
    void SetUp() override {
        std::string Template = (fs::temp_directory_path() / "ballbox-view-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        Scene = (Folder / "scene.txt").string();
        WriteCrowdedScene(Scene, 40);
        BallEngine::RestoreStartState();
        Form1 = new TForm1();
        Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        ASSERT_TRUE(QTest::qWaitFor([] { return Form1->HasContext(); }));
        Form1->Timer1->SetEnabled(false);  // the test draws the frames
    }
    void TearDown() override {
        delete Form1;
        Form1 = nullptr;
        BallEngine::RestoreStartState();
        std::error_code Ignored;
        fs::remove_all(Folder, Ignored);
    }

    // The visualizer at Size x Size showing the scene as the case sets it up.
    void ShowScene(const TViewCase& Case) {
        BallEngine::RestoreStartState();
        Form1->resize(Case.Size, Case.Size);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return Form1->size() == QSize(Case.Size, Case.Size) &&
                   Form1->windowHandle()->isExposed();
        }));
        BallEngine::WireMode = Case.Wire;
        if (Case.Lighting) {
            Form1->Image1Click();
        } else {
            Form1->Image2Click();
        }
        BallEngine::LoadBallsFromPath(Scene);
    }

    QImage BatchImage(const TViewCase& Case, int Frames) {
        std::vector<std::string> Arguments = {
            "--batch", "--frames", std::to_string(Frames), "--load", Scene, "--image", "view.png"};
        Arguments.insert(Arguments.end(), Case.Arguments.begin(), Case.Arguments.end());
        const TRun Program = RunWithoutDisplay(Arguments, Folder.string());
        EXPECT_EQ(Program.Status, 0) << Program.Errors;
        return QImage(QString::fromStdString((Folder / "view.png").string()));
    }

    fs::path Folder;
    std::string Scene;
};

TEST_F(OffscreenView, TheBatchImageIsTheVisualizersFrameByteForByte) {
    for (const TViewCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ShowScene(Case);
        int Drawn = 0;
        for (const int Frames : ComparedFrames) {
            SCOPED_TRACE(Frames);
            for (; Drawn < Frames; ++Drawn) {
                Form1->Render();
            }
            const QImage Window = Opaque(Form1->grabFramebuffer());
            const QImage Batch = Opaque(BatchImage(Case, Frames));
            ASSERT_EQ(Batch.size(), QSize(Case.Size, Case.Size));
            ASSERT_EQ(Window.size(), Batch.size());
            QPoint Where;
            EXPECT_EQ(DifferentPixels(Window, Batch, Where), 0)
                << "first at " << Where.x() << ", " << Where.y();
            EXPECT_GT(BallPixels(Window), 100) << "no balls to compare";
        }
    }
}

}  // namespace

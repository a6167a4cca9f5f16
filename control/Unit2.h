// The control window: the ball creation panel, the world parameters, the scene's
// rotation, the ball list and the read-outs of the parameters and of the last ball.
#pragma once

#include <QWidget>

#include <array>

#include "ui_Unit2.h"

class QCloseEvent;

// Every control of the layout is a public member under its layout name
// (Form2->Edit11, Form2->Label14, ...). Each handler is bound to its control's event
// and runs guarded: an error it raises reaches the error box and the loop goes on.
class TForm2 : public QWidget, public Ui::TForm2 {
    Q_OBJECT
public:
    // Builds the window from its layout, runs FormCreate and shows the window.
    explicit TForm2(QWidget* Parent = nullptr);

    // Lifecycle and read-outs.
    void FormCreate();
    void FormClose();
    void Label14Click();
    void Button12Click();

    // Ball creation.
    void Button2Click();

    // Scene rotation.
    void Button1Click();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();

    // World parameters and the frame interval, from Edit11.
    void Button3Click();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();

    // Drawing and collision modes.
    void CheckBox1Click();
    void CheckBox2Click();

    // The ball list.
    void Button5Click();
    void Button10Click();
    void Button11Click();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void ApplyFonts();
    void FitLabels();
    void BindHandlers();
    double ReadOrDraw(QCheckBox* RandomBox, QLineEdit* Edit, double (*Draw)()) const;
    // What "Info last Bol" shows, row by row.
    using TLastBallTexts = std::array<QString, 10>;
    std::array<TLabel*, 10> LastBallLabels() const;
    TLastBallTexts LastBallTexts() const;
    void ShowLastBall(const TLastBallTexts& Texts);
    // One of the "Change" buttons: the parameter takes the entry's value, as one change.
    void ChangeParameter(const QString& Name, const double& Parameter, void (*Set)(double));
};

extern TForm2* Form2;

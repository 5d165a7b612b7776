#pragma once
// The splash: a bare picture with the title, shown during start-up. It goes
// after 4 seconds or at a click, but only once the main window exists; then
// it frees itself and lets the main menu's start-up steps run.
#include <QWidget>

class Backdrop;
class QLabel;
class QTimer;

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);
    ~TFormSplash() override;

    Backdrop *Image1;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QTimer *Timer1;

    void FormCreate();
    void FormClick();
    void Timer1Timer();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

extern TFormSplash *FormSplash;

#pragma once
// The backup screen: where the archive goes, and OK to write it.
#include <QDialog>

class QFileDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFormBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFormBackup(QWidget *parent = nullptr);

    QLineEdit *Edit1;          // the archive's path; chosen through SpeedButton1 only
    QToolButton *SpeedButton1; // the save dialog
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3; // OK, Cancel, Help
    QRadioButton *RadioButton1, *RadioButton2; // floppy disk or file: always a file
    QFileDialog *SaveDialog1;

    void FormShow();
    void SpeedButton1Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString folder_; // where the archive goes: the last folder chosen
};

extern TFormBackup *FormBackup;

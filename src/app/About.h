#pragma once
// The information box: program name, version and the maker's line.
#include <QDialog>
#include <QStringList>
#include <functional>

class Backdrop;
class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    QLabel *labelAboutVersion, *labelVersion, *labelTitel;
    QPushButton *butOK;
    Backdrop *imageAchtergrond;
    // Where the data lives: the data folder, the database (its file, or the
    // server's connection text) and the settings file, each file with a
    // button that shows it in the file manager.
    QLabel *labelPlaces[3];
    QPushButton *butOpenPlace[3];
    QStringList places() const; // the three paths shown
    // Shows a folder in the file manager; tests put their own in place.
    std::function<void(const QString &folder)> openFolder;

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormAbout *FormAbout;

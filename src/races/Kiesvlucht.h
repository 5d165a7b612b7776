#pragma once
// The race chooser shown before the flight-data readout: the club's race
// list, and buttons for the chosen race, no race, a fixed "Race 1" to
// "Race 3", or cancel. Fixed English captions.
#include <QDialog>
#include <optional>

class CursorModel;
class QLabel;
class QPushButton;
class TDB3DGrid;

class TFormKiesVlucht : public QDialog {
    Q_OBJECT
public:
    // The modal results of its buttons.
    enum Result { Choose = 1, Cancel = 2, FixedRace = 4, NoRace = 6 };

    explicit TFormKiesVlucht(QWidget *parent = nullptr);

    QLabel *Label1;
    TDB3DGrid *DB3DGrid1;
    QPushButton *BitBtn1; // "&Choose": the race the grid stands on
    QPushButton *BitBtn2; // "&None": no race
    QPushButton *BitBtn3; // cancel
    QPushButton *BitBtn4, *BitBtn5, *BitBtn6; // "Race 1" to "Race 3"

    // The fixed race label a race button set; kept between uses.
    QString chosen;

    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();

    // The race name for a modal result: nullopt for Cancel, empty for no
    // race, the fixed label, or the name of the race the grid stands on.
    std::optional<QString> raceName(int modalResult) const;
    // Shows the chooser modally and answers the race name.
    std::optional<QString> chooseRace();

    void reject() override; // closing the window is Cancel

private:
    CursorModel *model_;
};

extern TFormKiesVlucht *FormKiesVlucht;

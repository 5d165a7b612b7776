/*
 * Builds the modal chooser over D1->TVluchten and turns the way it was closed into a race name.
 * Each button ends the dialog with its own Result code, and the three fixed-race buttons first
 * store their label in chosen. chooseRace runs exec and hands the code to raceName, which maps it
 * to nullopt, an empty string, the stored label or the current row's Naam.
 */
#include "races/Kiesvlucht.h"

#include "data/Data1.h"
#include "ui/DBGrid3D.h"
#include "ui/FormParts.h"

#include <QLabel>
#include <QVBoxLayout>

TFormKiesVlucht *FormKiesVlucht = nullptr;

TFormKiesVlucht::TFormKiesVlucht(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKiesVlucht"));
    setWindowTitle(QStringLiteral("Choose flight"));
    resize(420, 460);

    Label1 = new QLabel(QStringLiteral("Choose the flight to read out"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    // Built over D1->TVluchten, the same cursor that raceName's default case asks for its current
    // row.
    model_ = new CursorModel(D1->TVluchten, this);
    model_->setColumns({{QStringLiteral("ID"), QStringLiteral("No"), true},
                        {QStringLiteral("Naam"), QStringLiteral("Name"), true},
                        {QStringLiteral("InGebruik"), QStringLiteral("In Use"), true}});
    model_->setReadOnly(true);
    DB3DGrid1 = new TDB3DGrid(this);
    DB3DGrid1->setObjectName(QStringLiteral("DB3DGrid1"));
    DB3DGrid1->setReadOnly(true);
    DB3DGrid1->setModel(model_);
    DB3DGrid1->horizontalHeader()->setStretchLastSection(true);
    DB3DGrid1->setColumnWidth(0, 44);
    DB3DGrid1->setColumnWidth(1, 180);

    BitBtn1 = namedButton(this, "BitBtn1", QStringLiteral("&Choose"));
    BitBtn1->setDefault(true);
    BitBtn2 = namedButton(this, "BitBtn2", QStringLiteral("&None"));
    BitBtn3 = namedButton(this, "BitBtn3", QStringLiteral("Cancel"));
    BitBtn4 = namedButton(this, "BitBtn4", QStringLiteral("Race 1"));
    BitBtn5 = namedButton(this, "BitBtn5", QStringLiteral("Race 2"));
    BitBtn6 = namedButton(this, "BitBtn6", QStringLiteral("Race 3"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DB3DGrid1);
    layout->addLayout(buttonRow({BitBtn4, BitBtn5, BitBtn6}));
    layout->addLayout(buttonRow({BitBtn1, BitBtn2, BitBtn3}));

    // Choose is 1, the same value as QDialog::Accepted, and a double click on a row ends the
    // dialog the same way.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Choose); });
    connect(DB3DGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(Choose); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(NoRace); });
    // Routed to the overridden reject, so the Cancel button, Esc and closing the window all end
    // with Cancel instead of QDialog's 0.
    connect(BitBtn3, &QPushButton::clicked, this, &TFormKiesVlucht::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormKiesVlucht::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormKiesVlucht::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormKiesVlucht::BitBtn6Click);
}

void TFormKiesVlucht::BitBtn4Click()
{
    // Set before done, because raceName reads chosen only after exec has returned.
    chosen = QStringLiteral("Race 1");
    done(FixedRace);
}

void TFormKiesVlucht::BitBtn5Click()
{
    chosen = QStringLiteral("Race 2");
    done(FixedRace);
}

void TFormKiesVlucht::BitBtn6Click()
{
    chosen = QStringLiteral("Race 3");
    done(FixedRace);
}

void TFormKiesVlucht::reject() { done(Cancel); }

std::optional<QString> TFormKiesVlucht::raceName(int modalResult) const
{
    switch (modalResult) {
    case Cancel: return std::nullopt;
    case FixedRace: return chosen;
    case NoRace: return QString();
    // Choose and any unlisted code end here. With no current row (currentRow() below 0) the answer
    // is an empty string, the same as None.
    default: {
        Cursor *races = D1->TVluchten;
        return races->currentRow() < 0 ? QString() : races->text(QStringLiteral("Naam"));
    }
    }
}

std::optional<QString> TFormKiesVlucht::chooseRace() { return raceName(exec()); }

#include "club/Landen.h"

#include "base/Strings.h"
#include "club/ClubExchange.h"
#include "data/Data1.h"
#include "ui/DBGrid3D.h"
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFormLanden *FormLanden = nullptr;

TFormLanden::TFormLanden(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLanden"));
    resize(320, 400);
    model_ = new CursorModel(D1->TLanden, this);
    model_->setColumns({{QStringLiteral("Land"), QString(), false}});
    gridLanden = new TDB3DGrid(this);
    gridLanden->setObjectName(QStringLiteral("gridLanden"));
    gridLanden->setModel(model_);
    gridLanden->horizontalHeader()->setStretchLastSection(true);

    butKiezen = new QPushButton(this);
    butKiezen->setObjectName(QStringLiteral("butKiezen"));
    butAnnuleren = new QPushButton(this);
    butAnnuleren->setObjectName(QStringLiteral("butAnnuleren"));
    butHelp = new QPushButton(this);
    butHelp->setObjectName(QStringLiteral("butHelp"));
    butHelp->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butKiezen);
    buttons->addWidget(butAnnuleren);
    buttons->addWidget(butHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridLanden);
    layout->addLayout(buttons);

    gridLanden->installEventFilter(this);
    connect(butKiezen, &QPushButton::clicked, this, &TFormLanden::butKiezenClick);
    connect(gridLanden, &QAbstractItemView::doubleClicked, this, &TFormLanden::gridLandenDblClick);
    connect(butAnnuleren, &QPushButton::clicked, this, &TFormLanden::reject);
}

void TFormLanden::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormLanden::FormShow()
{
    setWindowTitle(LangString(52));
    model_->setColumnTitle(0, LangString(53));
    butKiezen->setText(LangString(195));
    butAnnuleren->setText(LangString(196));
    butHelp->setText(LangString(197));
}

void TFormLanden::butKiezenClick()
{
    // A country still being typed in is saved first, so that it has its ID.
    if (guarded([] { return D1->TLanden->checkBrowseMode(); }) && D1->TLanden->currentRow() >= 0)
        accept();
}

void TFormLanden::gridLandenDblClick() { butKiezenClick(); }

void TFormLanden::reject()
{
    // Cancel and the close box choose nothing and undo an edit in progress:
    // a letter typed into the list by mistake does not rename a country.
    D1->TLanden->cancel();
    QDialog::reject();
}

// The grid is the one place where countries are added and deleted: Insert
// and Down past the last row add one, Ctrl+Delete deletes the current one.
bool TFormLanden::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != gridLanden || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    Cursor *countries = D1->TLanden; // a cell editor has the keys itself
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
        guarded([countries] { return countries->insert(); });
        return true;
    }
    const bool onLastRow = countries->currentRow() == countries->rowCount() - 1;
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && onLastRow
        && countries->state() != Cursor::State::Insert) {
        guarded([countries] { return countries->append(); });
        return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
        guarded([countries] { return ClubExchange::deleteCountry(*countries); });
        return true;
    }
    return false;
}

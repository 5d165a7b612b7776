#pragma once
// The program's artwork, painted rather than shipped as bitmaps: the
// backgrounds of the menus, the information box and the splash (a dawn sky
// over the loft with pigeons on the wing), the title with its light shadow
// and the look of the large menu buttons.
#include <QLabel>
#include <QWidget>

// Fills its parent, also when the parent grows to fit longer captions.
class Backdrop : public QWidget {
public:
    enum class Scene { Menu, Splash };
    explicit Backdrop(Scene scene, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Scene scene_;
};

// Draws one pigeon in flight, facing right, filling `box`.
void drawPigeon(class QPainter &p, const QRectF &box, bool wingUp = true);

// The title font: bold italic, 32 pixels.
QFont titleFont();

// A title label: white for the shadow, navy for the text over it.
QLabel *makeTitleLabel(QWidget *parent, const QColor &color, const QPoint &at);

// Style sheet of the large rounded buttons of the menus.
QString menuButtonStyle(int fontPixels);

// The large buttons of a menu in rows of two. Each button keeps `minimum`
// as its smallest size and grows with its caption; both columns take the
// width of the widest caption, and the menu takes the size of the grid.
class QGridLayout;
class QPushButton;
QGridLayout *menuButtonGrid(QWidget *menu, const QList<QPushButton *> &buttons, QSize minimum,
                            const QMargins &margins, QSize spacing);
// After the captions changed: both columns as wide as the widest button.
void evenMenuColumns(QGridLayout *grid, int minimumWidth);

#pragma once
// The program's artwork, painted rather than shipped as bitmaps: the
// backgrounds of the menus, the information box and the splash (a dawn sky
// over the loft with pigeons on the wing), the title with its light shadow
// and the look of the large menu buttons.
#include <QLabel>
#include <QWidget>

class Backdrop : public QWidget {
public:
    enum class Scene { Menu, Splash };
    explicit Backdrop(Scene scene, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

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

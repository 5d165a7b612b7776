/*
 * Paints the program's backgrounds with QPainter instead of loading images, and provides the
 * shared title font, title labels, menu button style and menu button grid. Every shape is placed
 * as a fraction of the widget's size, so a scene scales with its window. Backdrop watches its
 * parent for resizes and stays lowered beneath its siblings. Its paintEvent draws in a fixed order
 * (sky, hills, loft, pigeons, frame), each layer over the one before. menuButtonGrid calls
 * evenMenuColumns once, and the same function can be called again after the captions change.
 */
#include "app/Artwork.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
// The same colour as the #122a5c text in menuButtonStyle and the labels' style sheets, so the
// frame matches the text.
const QColor navy(0x12, 0x2a, 0x5c);

void paintSky(QPainter &p, const QRectF &r)
{
    // The gradient runs down the rectangle's height: pale at the top, blue by 0.45 and warm toward
    // the horizon at the bottom.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(0xf4, 0xf8, 0xfd));
    sky.setColorAt(0.45, QColor(0xc4, 0xdb, 0xf3));
    sky.setColorAt(0.78, QColor(0xf7, 0xe2, 0xbd));
    sky.setColorAt(1.0, QColor(0xf2, 0xc9, 0x8f));
    p.fillRect(r, sky);

    // Low morning sun behind the hills.
    const QPointF sun(r.left() + r.width() * 0.22, r.top() + r.height() * 0.80);
    // In the 400 by 260 About box the sun sits at (88, 208) with a glow radius of 117. The last
    // stop's alpha of 0 means that filling the whole rectangle only brightens the area near the
    // sun.
    QRadialGradient glow(sun, r.height() * 0.45);
    glow.setColorAt(0.0, QColor(255, 246, 220, 230));
    glow.setColorAt(0.12, QColor(255, 226, 160, 200));
    glow.setColorAt(1.0, QColor(255, 226, 160, 0));
    p.fillRect(r, glow);
}

// One hill: its crest, closed down to the bottom of the picture, in a
// vertical gradient from its top (a fraction of the height) downwards.
void paintHill(QPainter &p, const QRectF &r, QPainterPath crest, qreal top, QColor light, QColor dark)
{
    // The crest arrives by value, so closing it leaves the caller's path untouched. Both crests
    // from paintHills end at x + w, so the first line drops straight down the right edge.
    crest.lineTo(r.right(), r.bottom());
    crest.lineTo(r.left(), r.bottom());
    crest.closeSubpath();
    // The top fraction is the crest's highest control point: 0.74 for the far hill and 0.86 for
    // the near one, so the light colour starts at the hilltop.
    QLinearGradient fill(0, r.top() + r.height() * top, 0, r.bottom());
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    p.fillPath(crest, fill);
}

void paintHills(QPainter &p, const QRectF &r)
{
    const qreal w = r.width(), h = r.height(), x = r.left(), y = r.top();
    // The far hill is painted first so that the near hill covers its foot.
    QPainterPath far;
    far.moveTo(x, y + h * 0.84);
    far.cubicTo(x + w * 0.25, y + h * 0.74, x + w * 0.45, y + h * 0.86, x + w * 0.7, y + h * 0.78);
    far.cubicTo(x + w * 0.85, y + h * 0.74, x + w * 0.95, y + h * 0.77, x + w, y + h * 0.76);
    paintHill(p, r, far, 0.74, QColor(0x8d, 0xb5, 0x85), QColor(0x5f, 0x8f, 0x5a));

    QPainterPath near;
    near.moveTo(x, y + h * 0.93);
    near.cubicTo(x + w * 0.3, y + h * 0.86, x + w * 0.6, y + h * 0.97, x + w, y + h * 0.88);
    paintHill(p, r, near, 0.86, QColor(0x4f, 0x82, 0x4b), QColor(0x2f, 0x5c, 0x33));
}

// The club's loft on the far hill: a house with a pitched roof, a row of
// entrances over the landing board and a little roof turret.
void paintLoft(QPainter &p, const QPointF &base, qreal s)
{
    // save and restore keep the caller's painter unchanged. After translate and scale, (0, 0) is
    // the bottom middle of the wall and negative y points up.
    p.save();
    p.translate(base);
    p.scale(s, s);
    const QColor wall(0x7a, 0x4e, 0x35), roof(0x3b, 0x2a, 0x2a), trim(0xf3, 0xe6, 0xd0);
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    p.drawRect(QRectF(-30, -24, 60, 24));
    p.setBrush(roof);
    p.drawPolygon(QPolygonF({QPointF(-35, -24), QPointF(0, -42), QPointF(35, -24)}));
    p.drawRect(QRectF(-5, -50, 10, 12)); // turret
    p.drawPolygon(QPolygonF({QPointF(-8, -50), QPointF(0, -57), QPointF(8, -50)}));
    p.setBrush(trim);
    p.drawRect(QRectF(-26, -15, 52, 2.5)); // landing board
    p.setBrush(QColor(0x24, 0x18, 0x14));
    // Five openings 6 wide at a step of 10.5 span x = -24 to 24, centred in the wall that runs
    // from -30 to 30.
    for (int i = 0; i < 5; ++i)
        p.drawRoundedRect(QRectF(-24 + i * 10.5, -21, 6, 6), 2, 2);
    p.restore();
}
} // namespace

// The drawing uses a design space 100 units wide and 70 high. The extra shift of 20 down puts the
// raised wingtip at y = -19 just 1 unit inside the top of the box.
void drawPigeon(QPainter &p, const QRectF &box, bool wingUp)
{
    p.save();
    p.translate(box.topLeft());
    // The x and y scales are set separately. The callers' boxes (34×24, 24×17, 20×14, 190×133)
    // keep close to 100:70, so the bird is hardly distorted.
    p.scale(box.width() / 100.0, box.height() / 70.0);
    p.translate(0, 20);
    p.setPen(Qt::NoPen);

    const QColor slate(0x6f, 0x7f, 0x99), dark(0x3e, 0x4a, 0x60);
    // Tail fan with a dark bar.
    QPainterPath tail;
    tail.moveTo(18, 28);
    tail.lineTo(0, 21);
    tail.quadTo(-2, 30, 1, 39);
    tail.closeSubpath();
    p.setBrush(slate.darker(115));
    p.drawPath(tail);
    p.setBrush(dark);
    p.drawPolygon(QPolygonF({QPointF(2.2, 21.8), QPointF(5, 23), QPointF(5.5, 37), QPointF(2.6, 38.6)}));

    // Body.
    QPainterPath body;
    body.moveTo(14, 30);
    body.cubicTo(24, 17, 52, 15, 68, 22);
    body.cubicTo(78, 27, 78, 36, 67, 38);
    body.cubicTo(50, 44, 26, 42, 14, 30);
    // The gradient spans y = 16 to 44, about the body's full height, light on the back and dark on
    // the belly.
    QLinearGradient bodyFill(0, 16, 0, 44);
    bodyFill.setColorAt(0, slate.lighter(125));
    bodyFill.setColorAt(1, slate.darker(110));
    p.setBrush(bodyFill);
    p.drawPath(body);

    // Neck with its green and purple sheen, then the head.
    QPainterPath neck;
    neck.moveTo(60, 21);
    neck.cubicTo(66, 12, 76, 12, 80, 18);
    neck.lineTo(74, 34);
    neck.cubicTo(68, 33, 62, 28, 60, 21);
    QLinearGradient sheen(62, 14, 76, 34);
    sheen.setColorAt(0, QColor(0x4c, 0x9a, 0x7c));
    sheen.setColorAt(0.5, QColor(0x7d, 0x5a, 0x9a));
    sheen.setColorAt(1, slate);
    p.setBrush(sheen);
    p.drawPath(neck);
    p.setBrush(slate.lighter(115));
    p.drawEllipse(QPointF(77, 16), 7, 6.5);
    p.setBrush(QColor(0xe9, 0xd8, 0xc4)); // cere and beak
    p.drawPolygon(QPolygonF({QPointF(82.5, 14), QPointF(91, 17), QPointF(82.5, 19)}));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(79, 14.5), 1.9, 1.9);
    p.setBrush(QColor(0xd0, 0x5a, 0x1e));
    // A smaller orange disc set 0.2 forward on the white one leaves a thin white ring as the eye.
    p.drawEllipse(QPointF(79.2, 14.5), 1.2, 1.2);

    // Wing with its primaries and the two dark bars.
    QPainterPath wing;
    // The raised wing is drawn above the body at negative y, and the lowered wing below it, down
    // to y = 62.
    if (wingUp) {
        wing.moveTo(30, 27);
        wing.cubicTo(34, 6, 48, -12, 66, -19);
        wing.cubicTo(61, -6, 60, 10, 57, 25);
        wing.cubicTo(48, 29, 38, 29, 30, 27);
    } else {
        wing.moveTo(30, 29);
        wing.cubicTo(38, 46, 52, 58, 68, 62);
        wing.cubicTo(63, 50, 60, 40, 57, 31);
        wing.cubicTo(48, 33, 38, 32, 30, 29);
    }
    // The gradient runs from the wingtip (y = -19 or 62), which is dark, toward the wing's root at
    // y = 28, which is light.
    QLinearGradient wingFill(40, wingUp ? -19 : 62, 45, 28);
    wingFill.setColorAt(0, dark);
    wingFill.setColorAt(0.55, slate.lighter(120));
    wingFill.setColorAt(1, slate.lighter(135));
    p.setBrush(wingFill);
    p.drawPath(wing);
    QPen bar(dark, 2.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(bar);
    p.setBrush(Qt::NoBrush);
    // The value d mirrors the bars: with the wing up they lie at y = 20 and 18 to 12, with the
    // wing down at y = 34 and 36 to 42.
    const qreal d = wingUp ? 1 : -1;
    p.drawLine(QPointF(40, 27 - 7 * d), QPointF(54, 27 - 9 * d));
    p.drawLine(QPointF(42, 27 - 12 * d), QPointF(55, 27 - 15 * d));
    p.restore();
}

Backdrop::Backdrop(Scene scene, QWidget *parent) : QWidget(parent), scene_(scene)
{
    // paintEvent fills the whole rectangle with the sky first, so Qt need not clear the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a parent, the widget keeps whatever geometry the caller gives it and follows no
    // resize.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        // lower() puts the backdrop beneath its siblings, so the labels and buttons stay visible
        // over the picture.
        lower();
    }
}

bool Backdrop::eventFilter(QObject *watched, QEvent *event)
{
    // Only the parent's resizes are followed. The base result is returned, so the event still
    // reaches the parent.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void Backdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    paintSky(p, r);
    paintHills(p, r);
    // The loft's scale is height / 325. At a height of 325 it is drawn at design size; in the
    // 260-high About box the scale is 0.8.
    paintLoft(p, QPointF(r.width() * 0.80, r.height() * 0.79), r.height() / 325.0);

    // Homecoming birds over the loft.
    const qreal u = r.height() / 325.0;
    // The birds are placed by fractions of the size and sized by u. In the About box the first box
    // is 27.2 by 19.2.
    drawPigeon(p, QRectF(r.width() * 0.62, r.height() * 0.52, 34 * u, 24 * u), true);
    drawPigeon(p, QRectF(r.width() * 0.70, r.height() * 0.58, 24 * u, 17 * u), false);
    drawPigeon(p, QRectF(r.width() * 0.55, r.height() * 0.60, 20 * u, 14 * u), true);
    // Only the splash scene adds the large bird at the left. In the About box it would be 152 by
    // 106.4.
    if (scene_ == Scene::Splash)
        drawPigeon(p, QRectF(r.width() * 0.06, r.height() * 0.30, 190 * u, 133 * u), true);

    // A thin frame so the picture sits well in a bare window.
    p.setPen(QPen(navy, 2));
    p.setBrush(Qt::NoBrush);
    // Pulling the rectangle in by 1 keeps the 2-pixel pen, which is centred on the path, inside
    // the widget.
    p.drawRect(r.adjusted(1, 1, -1, -1));
}

QFont titleFont()
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setStretch(QFont::SemiCondensed); // the title fits the menu's 465 pixels
    f.setPixelSize(32);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

QLabel *makeTitleLabel(QWidget *parent, const QColor &color, const QPoint &at)
{
    auto *label = new QLabel(parent);
    label->setFont(titleFont());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    // The text colour comes from the palette rather than a style sheet. The translucent background
    // lets the backdrop show around the letters.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(at);
    return label;
}

QString menuButtonStyle(int fontPixels)
{
    // %1 becomes the pixel size; menuButtonStyle(13) in the About box gives font-size: 13px.
    return QStringLiteral(
               "QPushButton { font-weight: bold; font-size: %1px; color: #122a5c;"
               " border: 1px solid #2c4f86; border-radius: 10px; padding: 4px;"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 rgba(255,255,255,235), stop:0.5 rgba(226,236,250,230), stop:1 rgba(186,208,240,230)); }"
               "QPushButton:hover { border: 2px solid #2c4f86; }"
               "QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 rgba(186,208,240,240), stop:1 rgba(236,242,252,240)); }"
               "QPushButton:focus { border: 2px solid #d08a1e; }")
        .arg(fontPixels);
}

QGridLayout *menuButtonGrid(QWidget *menu, const QList<QPushButton *> &buttons, QSize minimum,
                            const QMargins &margins, QSize spacing)
{
    auto *grid = new QGridLayout(menu);
    // SetFixedSize makes the menu widget take the grid's size hint, so the menu grows and shrinks
    // with the captions.
    grid->setSizeConstraint(QLayout::SetFixedSize); // a fixed border, sized by the captions
    grid->setContentsMargins(margins);
    grid->setHorizontalSpacing(spacing.width());
    grid->setVerticalSpacing(spacing.height());
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *b = buttons.at(i);
        b->setMinimumSize(minimum);
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        // A hidden button keeps its place, so the others stay where they are.
        QSizePolicy keep = b->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
        // Buttons fill the rows left to right: index 5 goes to row 2, column 1.
        grid->addWidget(b, i / 2, i % 2);
    }
    evenMenuColumns(grid, minimum.width());
    return grid;
}

void evenMenuColumns(QGridLayout *grid, int minimumWidth)
{
    int width = minimumWidth;
    for (int i = 0; i < grid->count(); ++i) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        // Buttons that span both columns are skipped. With a minimum of 200 and hints of 180 and
        // 240, both columns become 240.
        if (QWidget *w = grid->itemAt(i)->widget(); w && columnSpan == 1) // a row-wide button follows the columns
            width = std::max(width, w->sizeHint().width());
    }
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnMinimumWidth(column, width);
    // invalidate makes the layout recompute with the new minimum widths, which matters when this
    // is called again after a caption change.
    grid->invalidate();
}

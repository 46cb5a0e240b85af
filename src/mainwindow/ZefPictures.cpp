#include "mainwindow/ZefPictures.h"

#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <future>
#include <initializer_list>

namespace {

// A fir: stacked triangles over a trunk, standing on the base point.
void drawFir(QPainter &p, QPointF base, double height, const QColor &green)
{
    const double width = height * 0.42;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 64, 32));
    p.drawRect(QRectF(base.x() - width * 0.06, base.y() - height * 0.16, width * 0.12, height * 0.16));
    p.setBrush(green);
    for (int tier = 0; tier < 3; ++tier) {
        const double bottom = base.y() - height * (0.12 + 0.22 * tier);
        const double half = width / 2 * (1.0 - 0.22 * tier);
        const double top = bottom - height * 0.46;
        p.drawPolygon(QPolygonF(
            {QPointF(base.x() - half, bottom), QPointF(base.x() + half, bottom), QPointF(base.x(), top)}));
    }
}

// A broadleaf tree: a round crown over a trunk.
void drawBroadleaf(QPainter &p, QPointF base, double height, const QColor &green)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 80, 50));
    p.drawRect(QRectF(base.x() - height * 0.04, base.y() - height * 0.45, height * 0.08, height * 0.45));
    p.setBrush(green);
    p.drawEllipse(QPointF(base.x(), base.y() - height * 0.68), height * 0.28, height * 0.32);
}

QPixmap blank16()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawArrow(QPainter &p, bool right)
{
    QPolygonF arrow({QPointF(2, 8), QPointF(8, 2), QPointF(8, 5.5), QPointF(14, 5.5), QPointF(14, 10.5),
                     QPointF(8, 10.5), QPointF(8, 14)});
    if (right)
        for (QPointF &pt : arrow)
            pt.setX(16 - pt.x());
    p.setPen(QPen(QColor(0, 90, 0), 1));
    p.setBrush(QColor(40, 170, 60));
    p.drawPolygon(arrow);
}

} // namespace

QPixmap zefProgramPixmap(int size)
{
    // The picture of mainwindow/zef.svg, the desktop's icon of the program, drawn in its own coordinates
    // (32 x 32): the program need not load an SVG renderer for it.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x40, 0x40));
    // The corners' radius of 5 as Qt's SVG renderer draws it: in whole hundredths of the half side (33, not
    // 33.3), so that the desktop's icon and the program's are the same pixels.
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 33, 33, Qt::RelativeSize);
    // The trunks, then the left fir's and the right fir's three tiers, lowest first.
    p.setBrush(QColor(0x60, 0x40, 0x20));
    p.drawRect(QRectF(10.496, 24.8, 1.008, 3.2));
    p.drawRect(QRectF(20.37, 24, 1.26, 4));
    const auto tiers = [&p](const QColor &green, std::initializer_list<std::array<double, 6>> triangles) {
        p.setBrush(green);
        for (const std::array<double, 6> &t : triangles)
            p.drawPolygon(QPolygonF({QPointF(t[0], t[1]), QPointF(t[2], t[3]), QPointF(t[4], t[5])}),
                          Qt::WindingFill);
    };
    tiers(QColor(0x46, 0xaa, 0x50),
          {{6.8, 25.6, 15.2, 25.6, 11, 16.4},
           {7.724, 21.2, 14.276, 21.2, 11, 12},
           {8.648, 16.8, 13.352, 16.8, 11, 7.6}});
    tiers(QColor(0x28, 0x8c, 0x3c),
          {{15.75, 25, 26.25, 25, 21, 13.5},
           {16.905, 19.5, 25.095, 19.5, 21, 8},
           {18.06, 14, 23.94, 14, 21, 2.5}});
    return pixmap;
}

namespace {

// The program icon drawn from its picture at a size when that size is first asked for: a window system
// asks for one or a few sizes when it shows a window, and without one (offscreen) none is drawn.
class ProgramIconEngine final : public QIconEngine
{
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return QPixmap();
        // The drawn sizes, from which Qt makes the disabled and selected looks as for any icon.
        const int side = std::min(size.width(), size.height());
        if (!m_drawnSides.contains(side)) {
            m_drawn.addPixmap(zefProgramPixmap(side));
            m_drawnSides.append(side);
        }
        return m_drawn.pixmap(QSize(side, side), mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    // The sizes a window system takes for a window's icon.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }

private:
    QIcon m_drawn;
    QList<int> m_drawnSides;
};

} // namespace

QIcon zefProgramIcon()
{
    return QIcon(new ProgramIconEngine);
}

QPixmap toolbarPicture(int index)
{
    QPixmap pixmap = blank16();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(40, 40, 40), 1);
    switch (index) {
    case 1: { // open a field: an open folder
        p.setPen(QPen(QColor(120, 90, 0), 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 11, 9));
        p.setBrush(QColor(255, 225, 120));
        p.drawPolygon(
            QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(12.5, 13.5), QPointF(1.5, 13.5)}));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    }
    case 2: { // save: a disk
        p.setPen(QPen(QColor(20, 40, 110), 1));
        p.setBrush(QColor(50, 90, 190));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
        break;
    }
    case 3: { // print: a printer with a sheet
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 6));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.setPen(QColor(0, 160, 0));
        p.drawPoint(QPointF(12.5, 8.5));
        break;
    }
    case 4: { // structure analysis: a diameter distribution
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 120, 200));
        const int heights[] = {11, 8, 6, 4, 3, 2};
        for (int i = 0; i < 6; ++i)
            p.drawRect(QRectF(3 + i * 2, 14 - heights[i], 1.6, heights[i]));
        break;
    }
    case 5: { // harvest planning: a fir marked for felling
        drawFir(p, QPointF(7, 15), 14, QColor(40, 140, 60));
        p.setPen(QPen(QColor(210, 30, 30), 2));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        break;
    }
    case 6: { // not used: an empty sheet
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        break;
    }
    case 7: // back
        drawArrow(p, false);
        break;
    case 8: // forward
        drawArrow(p, true);
        break;
    case 9: { // chart: a curve over axes
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
        QPainterPath curve(QPointF(2.5, 3));
        curve.cubicTo(QPointF(5, 11), QPointF(9, 13), QPointF(15, 13));
        p.setPen(QPen(QColor(200, 30, 30), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        break;
    }
    case 10: { // table: a grid
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.fillRect(QRectF(2, 3, 12, 3), QColor(180, 200, 230));
        for (double y : {5.5, 8.5, 11.0})
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        for (double x : {5.5, 10.0})
            p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
        break;
    }
    case 11: { // the timber-harvest program: a stack of logs
        p.setPen(QPen(QColor(90, 50, 20), 1));
        p.setBrush(QColor(180, 120, 60));
        p.drawEllipse(QPointF(4.5, 11.5), 3, 3);
        p.drawEllipse(QPointF(11.5, 11.5), 3, 3);
        p.drawEllipse(QPointF(8, 5.5), 3, 3);
        p.setBrush(QColor(230, 190, 130));
        for (QPointF c : {QPointF(4.5, 11.5), QPointF(11.5, 11.5), QPointF(8, 5.5)})
            p.drawEllipse(c, 1.2, 1.2);
        break;
    }
    case 12: { // switch windows: two windows over each other
        p.setPen(outline);
        for (QPointF origin : {QPointF(1.5, 1.5), QPointF(5.5, 5.5)}) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(origin, QSizeF(9, 8)));
            p.fillRect(QRectF(origin + QPointF(0.5, 0.5), QSizeF(8, 2)), QColor(0, 64, 128));
        }
        break;
    }
    default:
        break;
    }
    return pixmap;
}

namespace {

// The part of the background picture shown at a size: no larger than drawn.
QSize backgroundSize(const QSize &shown)
{
    return shown.boundedTo(QSize(343, 338)).expandedTo(QSize(1, 1));
}

// The background picture drawn as an image (of the pixels a pixmap of the window system holds), which a
// thread other than the window's may draw.
QImage drawBackground(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 338);
    sky.setColorAt(0.0, QColor(150, 190, 225));
    sky.setColorAt(0.7, QColor(215, 230, 240));
    p.fillRect(QRect(0, 0, 343, 338), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 130, 70));
    p.drawRect(QRectF(0, 270, 343, 68));

    // A selection forest: trees of every size side by side, many small, few tall.
    struct Tree
    {
        double x, height;
        bool fir;
    };
    const Tree trees[] = {
        {22, 210, true},  {60, 95, true},   {92, 150, false}, {125, 245, true}, {160, 60, true},
        {185, 120, true}, {215, 190, true}, {248, 80, false}, {275, 230, true}, {310, 110, true},
        {40, 45, true},   {140, 35, true},  {200, 40, false}, {292, 50, true},  {330, 170, true},
    };
    for (const Tree &t : trees) {
        const QColor green
            = t.fir ? QColor(30 + int(t.height) % 40, 100 + int(t.height) % 50, 50) : QColor(90, 150, 60);
        if (t.fir)
            drawFir(p, QPointF(t.x, 290), t.height, green);
        else
            drawBroadleaf(p, QPointF(t.x, 290), t.height, green);
    }
    p.setBrush(QColor(70, 110, 55));
    p.drawRect(QRectF(0, 288, 343, 50));
    p.end();
    return image;
}

// The background picture a thread draws ahead, the size it draws and the object whose end waits for it.
struct PreparedBackground
{
    QSize size;
    std::future<QImage> image;
    const BackgroundPictureDrawing *owner = nullptr;
};

PreparedBackground &preparedBackground()
{
    static PreparedBackground prepared;
    return prepared;
}

QString backgroundKey(const QSize &size)
{
    return QStringLiteral("zef-hintergrund-%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

BackgroundPictureDrawing::BackgroundPictureDrawing(const QSize &shown)
{
    PreparedBackground &prepared = preparedBackground();
    const QSize size = backgroundSize(shown);
    // One drawing at a time, and none of a picture already drawn (it stays in the cache of pixmaps).
    QPixmap drawn;
    if (prepared.owner || QPixmapCache::find(backgroundKey(size), &drawn))
        return;
    prepared.size = size;
    prepared.image = std::async(std::launch::async, drawBackground, size);
    prepared.owner = this;
}

BackgroundPictureDrawing::~BackgroundPictureDrawing()
{
    PreparedBackground &prepared = preparedBackground();
    if (prepared.owner != this)
        return;
    // The future of the thread waits for it to end.
    prepared.image = {};
    prepared.size = {};
    prepared.owner = nullptr;
}

QPixmap backgroundPicture(const QSize &shown)
{
    // The window shows it at every start and whenever nothing else is open; it is drawn no larger than
    // shown (what lies beyond is not drawn).
    const QSize size = backgroundSize(shown);
    const QString key = backgroundKey(size);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    PreparedBackground &prepared = preparedBackground();
    if (prepared.image.valid() && prepared.size == size)
        pixmap = QPixmap::fromImage(prepared.image.get());
    else
        pixmap = QPixmap::fromImage(drawBackground(size));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

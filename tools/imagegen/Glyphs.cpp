// Every picture the program shows, drawn at build time. Longer than our
// other files on purpose: each picture is a short drawing over the shared
// pieces at the top (colours, outlines, pages, folders, badges), and keeping
// them together keeps one look; split by kind, the pieces would have to
// move into a header of their own for every part.

#include "Glyphs.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace imagegen {

namespace {

// Palette shared by every picture; the pieces below default to these colours.
const QColor kNavy(0x18, 0x16, 0x4f);
const QColor kGrey(0x85, 0x8a, 0x94);
const QColor kOrange(0xff, 0x91, 0x00);
const QColor kLight(0xd5, 0xdb, 0xe6);
const QColor kWhite(0xeb, 0xf2, 0xff);

constexpr qreal kLine = 4.0;  // outline width on the 64 x 64 canvas

// Round joins and caps keep the corners and line ends of thick strokes soft; every outlined piece
// takes its pen from here.
QPen outline(qreal width = kLine, const QColor& colour = kNavy)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Fills and outlines in one call, but leaves pen and brush set on p. Pieces that draw afterwards
// without an outline therefore reset them with Qt::NoPen or Qt::NoBrush.
void shape(QPainter& p, const QPainterPath& path, const QColor& fill, qreal width = kLine)
{
    p.setPen(outline(width));
    p.setBrush(fill);
    p.drawPath(path);
}

// Sets only the pen; the brush is left as it was, which drawLine ignores.
void line(QPainter& p, QPointF a, QPointF b, const QColor& colour = kNavy, qreal width = kLine)
{
    p.setPen(outline(width, colour));
    p.drawLine(a, b);
}

// Returned as a path so it can go through shape() or be combined with others.
QPainterPath roundRect(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Built as a path so it can be subtracted, as cookie() does.
QPainterPath ellipse(QPointF c, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

// setPixelSize takes an int, so 22.5 becomes 23. QFont falls back to another family when this one
// is missing, so text can differ between machines.
QFont boldFont(qreal pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qRound(pixelSize));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A letter centred on c, as a filled outline so it scales with the canvas.
void letter(QPainter& p, QPointF c, qreal height, const QString& text, const QColor& colour)
{
    QPainterPath path;
    // Laid out at 100 px and scaled afterwards, so the drawn size depends only on height.
    path.addText(0, 0, boldFont(100), text);
    const QRectF box = path.boundingRect();
    // Fits the glyph's bounding box to the height: a box 72 units tall at height 24 gives a scale
    // of 1/3.
    const qreal scale = height / box.height();
    // QTransform applies the last call first: the box centre is moved to the origin, scaled, then
    // moved to c, so the glyph is centred on c.
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    // Fill only, with no outline, so small letters stay legible.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(t.map(path));
}

// ---- Shared pieces -------------------------------------------------------

QPainterPath flamePath(const QRectF& r)
{
    // Maps fractions of r to points, so (0.5, 0.0) is the middle of the top edge. The six curves
    // run down the right side, round the base, up the left side to a second tip at (0.3, 0.2),
    // into a dip at (0.44, 0.44) and back to the main tip.
    const auto at = [&r](qreal x, qreal y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); };
    QPainterPath path(at(0.5, 0.0));
    path.cubicTo(at(0.62, 0.22), at(0.95, 0.38), at(0.92, 0.66));
    path.cubicTo(at(0.9, 0.88), at(0.72, 1.0), at(0.5, 1.0));
    path.cubicTo(at(0.28, 1.0), at(0.1, 0.88), at(0.08, 0.66));
    path.cubicTo(at(0.06, 0.46), at(0.24, 0.36), at(0.3, 0.2));
    path.cubicTo(at(0.36, 0.34), at(0.4, 0.42), at(0.44, 0.44));
    path.cubicTo(at(0.46, 0.3), at(0.44, 0.14), at(0.5, 0.0));
    path.closeSubpath();
    return path;
}

// The program's mark: an orange flame with a light core.
void flame(QPainter& p, const QRectF& r, qreal width = kLine)
{
    shape(p, flamePath(r), kOrange, width);
    // Covers 0.3 to 0.7 of the width and 0.45 to 0.95 of the height. For basket's 20 x 18 flame at
    // (22, 0) that is 8 x 9 at (28, 8.1).
    const QRectF core(r.left() + r.width() * 0.3, r.top() + r.height() * 0.45, r.width() * 0.4, r.height() * 0.5);
    // The core is unoutlined, so it reads as a glow inside the flame.
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawPath(flamePath(core));
}

void logoTile(QPainter& p, const QRectF& r)
{
    // Line width is a 32nd of the tile, so it scales with the tile rather than using kLine: 2 for
    // a 64-wide tile, 2.125 for 68.
    shape(p, roundRect(r, r.width() * 0.2), kNavy, r.width() / 32.0);
    // Insets of 20% on each side, 14% at the top and 12% at the bottom hold the flame; a 68 tile
    // loses 13.6 on each side.
    const QRectF inner = r.adjusted(r.width() * 0.2, r.height() * 0.14, -r.width() * 0.2, -r.height() * 0.12);
    flame(p, inner, r.width() / 32.0);
}

void page(QPainter& p, const QRectF& r, const QColor& fill = kWhite)
{
    // Dog-ear size is 32% of the width: 12.8 for a 40-wide page.
    const qreal fold = r.width() * 0.32;
    QPainterPath path(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    shape(p, path, fill);
    // The fold is stroked after the page with no brush, using the outline pen left by shape(), so
    // only its two edges show.
    QPainterPath corner(QPointF(r.right() - fold, r.top()));
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

// Every odd line ends 6 short, to look like text. Three lines from 22 with step 8 fall at 22, 30
// and 38, with the middle one shorter.
void textLines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal step, const QColor& colour = kGrey)
{
    for (int i = 0; i < count; ++i)
        line(p, {left, top + i * step}, {right - (i % 2 ? 6 : 0), top + i * step}, colour, 3.5);
}

// The tab's depth is 22% of the height: 9.68 for a 44-high folder. The tab rises from 36% to 46%
// of the width, with a small rounded corner at top left.
void folder(QPainter& p, const QRectF& r, const QColor& fill = kOrange)
{
    const qreal tab = r.height() * 0.22;
    QPainterPath path(QPointF(r.left(), r.top() + tab));
    path.lineTo(r.left(), r.top() + 2);
    path.quadTo(r.left(), r.top(), r.left() + 2, r.top());
    path.lineTo(r.left() + r.width() * 0.36, r.top());
    path.lineTo(r.left() + r.width() * 0.46, r.top() + tab);
    path.lineTo(r.right(), r.top() + tab);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    shape(p, path, fill);
    // Marks the front flap at 1.9 tab depths, about 18.4 below the top of a 44-high folder.
    line(p, {r.left(), r.top() + tab * 1.9}, {r.right(), r.top() + tab * 1.9});
}

void badge(QPainter& p, QPointF c, qreal radius, const QColor& fill = kOrange)
{
    // Thinner rim than kLine (3.2), so small badges aren't swamped by their outline.
    shape(p, ellipse(c, radius, radius), fill, kLine * 0.8);
}

void plusBadge(QPainter& p, QPointF c, qreal radius)
{
    badge(p, c, radius);
    // Arms reach 55% of the radius: a 14 badge gets a cross 15.4 wide.
    const qreal arm = radius * 0.55;
    line(p, {c.x() - arm, c.y()}, {c.x() + arm, c.y()}, kWhite, 4.5);
    line(p, {c.x(), c.y() - arm}, {c.x(), c.y() + arm}, kWhite, 4.5);
}

void letterBadge(QPainter& p, QPointF c, qreal radius, const QString& text)
{
    badge(p, c, radius);
    // The letter is 1.05 times the radius tall: 15.75 on browser's badge.
    letter(p, c, radius * 1.05, text, kWhite);
}

void globe(QPainter& p, QPointF c, qreal r)
{
    shape(p, ellipse(c, r, r), kLight);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(2.5, kGrey));
    // The meridian is an ellipse half as wide as the globe.
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    // Parallels at half the radius end on the rim because their half-length is sqrt(r² - dy²): r
    // 22 gives dy 11 and dx about 19.05.
    const qreal dy = r * 0.5;
    const qreal dx = qSqrt(r * r - dy * dy);
    p.drawLine(QPointF(c.x() - dx, c.y() - dy), QPointF(c.x() + dx, c.y() - dy));
    p.drawLine(QPointF(c.x() - dx, c.y() + dy), QPointF(c.x() + dx, c.y() + dy));
    // The rim is stroked again in full outline so it covers the ends of the grey grid lines.
    p.setPen(outline());
    p.drawEllipse(c, r, r);
}

// A browser of no particular maker: a globe with the browser's initial.
void browser(QPainter& p, const QString& initial)
{
    // Canvas coordinates. The badge overlaps the globe's bottom-right quarter.
    globe(p, {28, 28}, 22);
    letterBadge(p, {45, 45}, 15, initial);
}

void drive(QPainter& p, const QRectF& r)
{
    shape(p, roundRect(r, 5), kLight);
    // The divider sits 38% of the height up from the bottom; the light and the slot sit in the
    // middle of that lower band, 19% up.
    line(p, {r.left(), r.bottom() - r.height() * 0.38}, {r.right(), r.bottom() - r.height() * 0.38});
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(QPointF(r.right() - 9, r.bottom() - r.height() * 0.19), 3.5, 3.5);
    line(p, {r.left() + 8, r.bottom() - r.height() * 0.19}, {r.left() + r.width() * 0.45, r.bottom() - r.height() * 0.19},
         kGrey, 3);
}

void gear(QPainter& p, QPointF c, qreal r, const QColor& fill = kGrey)
{
    QPainterPath path;
    const int teeth = 8;
    // Sixteen steps of π/8 (22.5°) each, alternating full and 78% radius, make eight teeth. Each
    // step starts at the angle where the previous one ended, so the lineTo to p0 draws a radial
    // tooth edge.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = (i - 0.5) * M_PI / teeth;
        const qreal a1 = (i + 0.5) * M_PI / teeth;
        const qreal rr = i % 2 ? r * 0.78 : r;
        const QPointF p0(c.x() + rr * qCos(a0), c.y() + rr * qSin(a0));
        const QPointF p1(c.x() + rr * qCos(a1), c.y() + rr * qSin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    // With OddEvenFill the inner circle becomes a hole.
    path.addEllipse(c, r * 0.32, r * 0.32);
    path.setFillRule(Qt::OddEvenFill);
    shape(p, path, fill);
}

void clock(QPainter& p, QPointF c, qreal r)
{
    shape(p, ellipse(c, r, r), kWhite);
    // Navy hand straight up; the orange hand points down and to the right.
    line(p, c, {c.x(), c.y() - r * 0.62});
    line(p, c, {c.x() + r * 0.48, c.y() + r * 0.2}, kOrange);
}

void tick(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& colour, qreal width)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    p.setPen(outline(width, colour));
    // No brush, so the open V stays unfilled.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void padlock(QPainter& p, QPointF c, qreal w)
{
    p.setPen(outline(kLine));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in 16ths of a degree, so 180 * 16 is the top half of the ellipse: the
    // shackle.
    p.drawArc(QRectF(c.x() - w * 0.3, c.y() - w * 0.75, w * 0.6, w * 0.7), 0, 180 * 16);
    line(p, {c.x() - w * 0.3, c.y() - w * 0.4}, {c.x() - w * 0.3, c.y() - w * 0.1});
    line(p, {c.x() + w * 0.3, c.y() - w * 0.4}, {c.x() + w * 0.3, c.y() - w * 0.1});
    // The body starts at -0.15 w, above the legs' ends at -0.1 w, and is drawn last so it covers
    // them.
    shape(p, roundRect(QRectF(c.x() - w * 0.5, c.y() - w * 0.15, w, w * 0.7), 3), kOrange);
}

// ---- Icons ---------------------------------------------------------------

void basket(QPainter& p)
{
    QPainterPath bin;
    bin.moveTo(10, 20);
    bin.lineTo(54, 20);
    bin.lineTo(49, 60);
    bin.lineTo(15, 60);
    bin.closeSubpath();
    shape(p, bin, kGrey, 2.5);
    // Five ribs at x = 18, 25, …, 46. Each bottom end is pulled 12% toward x = 32 to follow the
    // taper: 18 ends at 19.68 and 46 at 44.32.
    for (int i = 0; i < 5; ++i) {
        const qreal x = 18 + i * 7;
        line(p, {x, 26}, {x - (x - 32) * 0.12, 55}, kLight, 2.5);
    }
    // The lid is drawn after the ribs and the flame after the lid, so the flame sits on top.
    shape(p, roundRect(QRectF(6, 14, 52, 8), 3), kNavy, 2.5);
    flame(p, QRectF(22, 0, 20, 18), 2);
}

void wrench(QPainter& p, const QColor& fill = kLight)
{
    // The wrench is a single closed path; the notch at 44 to 50 forms the open jaw.
    QPainterPath body;
    body.moveTo(50, 6);
    body.cubicTo(40, 4, 32, 14, 36, 24);
    body.lineTo(8, 50);
    body.cubicTo(4, 54, 10, 60, 14, 56);
    body.lineTo(40, 28);
    body.cubicTo(50, 32, 60, 24, 58, 14);
    body.lineTo(50, 20);
    body.lineTo(44, 14);
    body.closeSubpath();
    shape(p, body, fill);
}

void unknownApp(QPainter& p)
{
    shape(p, roundRect(QRectF(6, 8, 52, 48), 5), kWhite);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawRect(QRectF(8, 10, 48, 9));
    // Redraws the title bar's lower edge on top of the grey fill.
    line(p, {6, 19}, {58, 19});
    letter(p, {32, 38}, 22, QStringLiteral("?"), kOrange);
}

void statistic(QPainter& p)
{
    line(p, {8, 8}, {8, 56});
    line(p, {8, 56}, {58, 56});
    // Three bars of rising height, from back to front.
    shape(p, roundRect(QRectF(15, 34, 10, 18), 2), kGrey);
    shape(p, roundRect(QRectF(29, 22, 10, 30), 2), kLight);
    shape(p, roundRect(QRectF(43, 12, 10, 40), 2), kOrange);
}

void shredderTool(QPainter& p)
{
    page(p, QRectF(16, 4, 32, 24));
    shape(p, roundRect(QRectF(6, 26, 52, 12), 3), kGrey);
    // Outlined, so that the strips still show on a checked button's orange.
    for (int i = 0; i < 5; ++i) {
        const QPointF top(16 + i * 8, 42);
        // Odd strips end 5 higher (at 53), giving a ragged cut.
        const QPointF bottom(top.x(), 58.0 - (i % 2) * 5);
        line(p, top, bottom, kNavy, 7);
        line(p, top, bottom, kOrange, 3.5);
    }
}

void helpGlyph(QPainter& p)
{
    shape(p, ellipse({32, 32}, 26, 26), kWhite);
    letter(p, {32, 32}, 30, QStringLiteral("?"), kOrange);
}

void infoGlyph(QPainter& p, const QColor& fill = kWhite)
{
    shape(p, ellipse({32, 32}, 26, 26), fill);
    // The letter turns white when the fill is orange, so it stays visible on the About button.
    letter(p, {32, 33}, 30, QStringLiteral("i"), fill == kOrange ? kWhite : kOrange);
}

void monitor(QPainter& p)
{
    shape(p, roundRect(QRectF(6, 8, 52, 36), 4), kLight);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    // The screen is filled without an outline, inside the light frame.
    p.drawRect(QRectF(12, 14, 40, 24));
    line(p, {32, 44}, {32, 52});
    line(p, {20, 56}, {44, 56});
}

void puzzle(QPainter& p)
{
    QPainterPath path(QPointF(10, 18));
    path.lineTo(24, 18);
    // arcTo angles are in degrees and a negative sweep runs clockwise: 200 down to -20 bulges a
    // knob out of the top edge, and 110 to -110 bulges one out of the right edge.
    path.arcTo(QRectF(24, 8, 14, 14), 200, -220);
    path.lineTo(50, 18);
    path.lineTo(50, 30);
    path.arcTo(QRectF(46, 30, 14, 14), 110, -220);
    path.lineTo(50, 56);
    path.lineTo(10, 56);
    path.closeSubpath();
    shape(p, path, kOrange);
}

void wipeList(QPainter& p)
{
    page(p, QRectF(8, 4, 40, 54));
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawEllipse(QPointF(16, 22 + i * 9), 2.5, 2.5);
        line(p, {22.0, 22.0 + i * 9}, {38.0, 22.0 + i * 9}, kGrey, 3);
    }
    // A navy badge carrying a white X over the list page's corner.
    badge(p, {48, 48}, 12, kNavy);
    line(p, {43, 43}, {53, 53}, kWhite, 4);
    line(p, {53, 43}, {43, 53}, kWhite, 4);
}

void freeSpace(QPainter& p)
{
    drive(p, QRectF(6, 20, 52, 32));
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    QPainterPath spark(QPointF(32, 2));
    spark.lineTo(36, 10);
    spark.lineTo(44, 12);
    spark.lineTo(36, 14);
    spark.lineTo(32, 22);
    spark.lineTo(28, 14);
    spark.lineTo(20, 12);
    spark.lineTo(28, 10);
    spark.closeSubpath();
    // The spark is drawn last, by shape() with a 2-wide outline, so it sits above the drive.
    shape(p, spark, kOrange, 2);
}

void playButton(QPainter& p)
{
    shape(p, ellipse({32, 32}, 27, 27), kOrange);
    // The triangle is set slightly right of centre, between x 25 and 46.
    QPainterPath tri(QPointF(25, 18));
    tri.lineTo(46, 32);
    tri.lineTo(25, 46);
    tri.closeSubpath();
    shape(p, tri, kWhite, 3);
}

void stopButton(QPainter& p)
{
    shape(p, ellipse({32, 32}, 27, 27), kNavy);
    // An orange square on a navy disc, with a thinner 3-wide outline.
    shape(p, roundRect(QRectF(21, 21, 22, 22), 3), kOrange, 3);
}

void scheduler(QPainter& p)
{
    shape(p, roundRect(QRectF(6, 10, 44, 44), 5), kWhite);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawRect(QRectF(8, 12, 40, 9));
    line(p, {6, 21}, {50, 21});
    // The two binder rings cross the top edge.
    line(p, {16, 5}, {16, 14});
    line(p, {40, 5}, {40, 14});
    // A 3 x 4 grid of day cells at a 9 x 8 spacing.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            p.setPen(Qt::NoPen);
            p.setBrush(kLight);
            p.drawRect(QRectF(12 + c * 9, 26 + r * 8, 5, 5));
        }
    // The clock badge is drawn last so it covers the calendar's corner.
    clock(p, {46, 46}, 14);
}

void switchBox(QPainter& p, int state)
{
    // State 0 is an empty white box, 1 is orange with a dash and 2 is orange with a tick.
    shape(p, roundRect(QRectF(8, 8, 48, 48), 8), state == 0 ? kWhite : kOrange);
    if (state == 2)
        tick(p, {18, 33}, {28, 43}, {47, 21}, kWhite, 7);
    else if (state == 1)
        line(p, {19, 32}, {45, 32}, kWhite, 7);
}

void cookie(QPainter& p)
{
    QPainterPath body = ellipse({32, 32}, 26, 26);
    // The bite is a circle centred near the top-right corner, subtracted from the body.
    body = body.subtracted(ellipse({54, 16}, 9, 9));
    shape(p, body, kLight);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    const QPointF chips[] = {{22, 22}, {34, 30}, {20, 40}, {38, 46}, {46, 36}, {28, 50}};
    for (const QPointF& c : chips)
        p.drawEllipse(c, 3.2, 3.2);
}

void allSubtypes(QPainter& p)
{
    // Drawn from the back (i = 2, grey) to the front (i = 0, orange), so the orange card ends on
    // top.
    for (int i = 2; i >= 0; --i)
        shape(p, roundRect(QRectF(8 + i * 6, 8 + i * 8, 36, 30), 4), i == 0 ? kOrange : (i == 1 ? kLight : kGrey));
}

void eraser(QPainter& p)
{
    page(p, QRectF(6, 6, 34, 46));
    textLines(p, 12, 32, 22, 3, 8);
    QPainterPath block;
    block.moveTo(30, 58);
    block.lineTo(50, 34);
    block.lineTo(60, 42);
    // A slanted block across the page's corner; the line drawn next splits it into two parts.
    block.lineTo(44, 60);
    block.closeSubpath();
    shape(p, block, kOrange);
    line(p, {38, 48}, {47, 56});
}

void logsGlyph(QPainter& p)
{
    // Also used for the 64-size logs setting, because the 64-unit canvas scales to any size.
    page(p, QRectF(10, 4, 44, 56));
    textLines(p, 17, 45, 20, 4, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRect(QRectF(17, 10, 14, 4));
}

void advanced(QPainter& p)
{
    gear(p, {26, 26}, 20);
    gear(p, {46, 46}, 14, kOrange);
}

void driveIcon(QPainter& p)
{
    drive(p, QRectF(4, 14, 56, 36));
}

void folderIcon(QPainter& p, int variant)
{
    // Variant 1 adds a light folder behind and moves the front one down; variant 2 adds a plus
    // badge. Any other value draws the plain folder.
    if (variant == 1)
        folder(p, QRectF(14, 4, 46, 32), kLight);
    folder(p, QRectF(4, variant == 1 ? 22 : 10, variant == 1 ? 46 : 56, variant == 1 ? 36 : 44));
    if (variant == 2)
        plusBadge(p, {48, 48}, 14);
}

void lockFile(QPainter& p)
{
    page(p, QRectF(6, 4, 40, 54));
    textLines(p, 12, 36, 20, 2, 8, kGrey);
    // The padlock is drawn last so it covers the page's corner.
    padlock(p, {44, 46}, 22);
}

void addFile(QPainter& p)
{
    page(p, QRectF(8, 4, 40, 54));
    textLines(p, 14, 38, 22, 3, 8);
    plusBadge(p, {46, 46}, 14);
}

void addFolder(QPainter& p)
{
    folder(p, QRectF(4, 8, 52, 42));
    plusBadge(p, {46, 46}, 14);
}

// System items: a page or a symbol that says what the item holds.
void tmpItem(QPainter& p)
{
    page(p, QRectF(10, 4, 44, 56), kLight);
    letter(p, {32, 36}, 24, QStringLiteral("T"), kNavy);
}

void cacheItem(QPainter& p)
{
    // Drawn bottom-up, so the orange top disc overlaps the two below.
    for (int i = 2; i >= 0; --i) {
        const qreal y = 14 + i * 14;
        QPainterPath disc;
        disc.addRoundedRect(QRectF(10, y, 44, 16), 22, 8);
        shape(p, disc, i == 0 ? kOrange : kLight);
    }
}

void fontItem(QPainter& p)
{
    shape(p, roundRect(QRectF(6, 6, 52, 52), 6), kWhite);
    // The orange rule under the letter sits at y 52.
    letter(p, {32, 33}, 34, QStringLiteral("A"), kNavy);
    line(p, {14, 52}, {50, 52}, kOrange, 4);
}

void diaItem(QPainter& p)
{
    shape(p, roundRect(QRectF(6, 10, 52, 44), 5), kWhite);
    QPainterPath pulse(QPointF(10, 34));
    pulse.lineTo(22, 34);
    pulse.lineTo(28, 20);
    pulse.lineTo(36, 46);
    pulse.lineTo(42, 30);
    pulse.lineTo(54, 30);
    // The pulse is an open line, so it gets a pen and no brush.
    p.setPen(outline(4, kOrange));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pulse);
}

void defItem(QPainter& p)
{
    QPainterPath shield(QPointF(32, 4));
    shield.cubicTo(42, 10, 50, 10, 56, 10);
    shield.cubicTo(56, 36, 48, 50, 32, 60);
    shield.cubicTo(16, 50, 8, 36, 8, 10);
    shield.cubicTo(14, 10, 22, 10, 32, 4);
    shield.closeSubpath();
    shape(p, shield, kLight);
    // The tick sits inside the shield's upper half.
    tick(p, {20, 32}, {29, 41}, {45, 23}, kOrange, 6);
}

void cryptItem(QPainter& p)
{
    // The key's bow has a white hole; the two short strokes are its bit.
    shape(p, ellipse({20, 24}, 14, 14), kOrange);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(16, 20), 4, 4);
    line(p, {30, 34}, {54, 58}, kNavy, 6);
    line(p, {44, 48}, {50, 42}, kNavy, 5);
    line(p, {50, 54}, {56, 48}, kNavy, 5);
}

void regItem(QPainter& p)
{
    const QColor fills[] = {kOrange, kLight, kLight, kGrey};
    // Column i % 2 and row i / 2, so i = 3 lands at (34, 34).
    for (int i = 0; i < 4; ++i)
        shape(p, roundRect(QRectF(8 + (i % 2) * 26, 8 + (i / 2) * 26, 22, 22), 3), fills[i]);
}

void traceItem(QPainter& p)
{
    shape(p, ellipse({26, 26}, 18, 18), kWhite);
    // The same line is drawn wide in navy and narrow in orange, so the handle gets an outline.
    line(p, {39, 39}, {56, 56}, kNavy, 8);
    line(p, {39, 39}, {56, 56}, kOrange, 4);
}

void installItem(QPainter& p)
{
    QPainterPath box(QPointF(8, 30));
    box.lineTo(56, 30);
    box.lineTo(56, 58);
    box.lineTo(8, 58);
    box.closeSubpath();
    shape(p, box, kLight);
    QPainterPath arrow(QPointF(26, 4));
    arrow.lineTo(38, 4);
    arrow.lineTo(38, 24);
    arrow.lineTo(46, 24);
    arrow.lineTo(32, 40);
    arrow.lineTo(18, 24);
    arrow.lineTo(26, 24);
    arrow.closeSubpath();
    // The arrow points down into the open box.
    shape(p, arrow, kOrange);
}

void listItem(QPainter& p)
{
    shape(p, roundRect(QRectF(6, 6, 52, 52), 6), kWhite);
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawRect(QRectF(13, 15 + i * 10, 6, 6));
        // Rows 10 apart, each with a square bullet and a grey line.
        line(p, {25.0, 18.0 + i * 10}, {49.0, 18.0 + i * 10}, kGrey, 3.5);
    }
}

void reportItem(QPainter& p)
{
    page(p, QRectF(10, 4, 44, 56));
    textLines(p, 17, 45, 20, 2, 9);
    // The tick sits below the two text lines.
    tick(p, {20, 44}, {28, 52}, {44, 36}, kOrange, 5);
}

// ---- Backgrounds and pictures ---------------------------------------------

void headerLeft(QPainter& p, int w, int h)
{
    // Pictures are raw, so these are pixel coordinates: w is 161 and h is 139.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, kNavy.lighter(135));
    g.setColorAt(1, kNavy);
    p.fillRect(QRectF(0, 0, w, h), g);
    // A 68-wide tile centred horizontally; with w 161 its left edge is at 46.5.
    logoTile(p, QRectF(w / 2.0 - 34, 12, 68, 68));
    p.setPen(kWhite);
    p.setFont(boldFont(22));
    p.drawText(QRectF(0, 86, w, 30), Qt::AlignCenter, QStringLiteral("Norquill"));
    p.setPen(QPen(kOrange, 2));
    // An 80-wide orange rule under the name text.
    p.drawLine(QPointF(w / 2.0 - 40, 120), QPointF(w / 2.0 + 40, 120));
}

void headerBand(QPainter& p, int w, int h)
{
    // A horizontal gradient, lightest at the middle of the band.
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, kNavy);
    g.setColorAt(0.5, kNavy.lighter(160));
    g.setColorAt(1, kNavy);
    p.fillRect(QRectF(0, 0, w, h), g);
    p.fillRect(QRectF(0, h - 2, w, 2), kOrange);
}

void headerStrip(QPainter& p, int w, int h)
{
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, kOrange);
    // Darkens downwards, from orange to a deeper orange.
    g.setColorAt(1, kOrange.darker(140));
    p.fillRect(QRectF(0, 0, w, h), g);
}

void splash(QPainter& p, int w, int h)
{
    // The glow centre is at a quarter of the width and 40% of the height, with a radius of 0.8 w:
    // (97.5, 48.4) and 312 for 390 x 121.
    QRadialGradient g(QPointF(w * 0.25, h * 0.4), w * 0.8);
    g.setColorAt(0, kNavy.lighter(170));
    g.setColorAt(1, kNavy);
    p.fillRect(QRectF(0, 0, w, h), g);
    logoTile(p, QRectF(18, 18, 84, 84));
    p.setPen(kWhite);
    p.setFont(boldFont(34));
    // The text starts at 118, just past the 84-wide tile that begins at 18.
    p.drawText(QRectF(118, 20, w - 124, 46), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Norquill"));
    QFont small = boldFont(12);
    // boldFont always sets bold, so the tagline turns it off again.
    small.setBold(false);
    p.setFont(small);
    p.setPen(kLight);
    p.drawText(QRectF(120, 66, w - 124, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Privacy cleaner and secure file wiper"));
    p.fillRect(QRectF(120, 92, 150, 3), kOrange);
}

ImageSpec icon(const QString& group, const QString& file, int size, std::function<void(QPainter&)> draw)
{
    // Square images under icons/<group>/res/. Icons draw in 64-unit coordinates, and render()
    // scales them to size unless raw is set.
    return ImageSpec{QStringLiteral("icons/%1/res/%2").arg(group, file), size, size, std::move(draw)};
}

ImageSpec picture(const QString& path, int w, int h, std::function<void(QPainter&, int, int)> draw)
{
    // raw is true and the lambda captures w and h, so the picture is drawn unscaled in real
    // pixels.
    return ImageSpec{path, w, h, [draw, w, h](QPainter& p) { draw(p, w, h); }, true};
}

}  // namespace

QList<ImageSpec> programImages()
{
    // Sizes are those the window shows: tool and category buttons 48 x 40,
    // tree rows 24 (and 32 in the cookie and details dialogs), the options
    // list 64, the Cindral buttons 36, the About button 16.
    const auto sys = [](const char* name, std::function<void(QPainter&)> draw) {
        // Every system item is 32 pixels.
        return icon(QStringLiteral("system"), QString::fromLatin1(name), 32, std::move(draw));
    };
    // A drawing may appear more than once at different sizes, as scheduler does at 48 and 64,
    // because each icon is drawn on the same 64-unit canvas.
    return {
        icon("misc", "shredder.png", 256, basket),
        icon("misc", "icon_toolbar_tools.png", 16, [](QPainter& p) { wrench(p, kOrange); }),
        icon("misc", "icon_wipe_folder.png", 16, [](QPainter& p) { folderIcon(p, 0); }),
        icon("misc", "icon_wipe_subfolders.png", 16, [](QPainter& p) { folderIcon(p, 1); }),
        icon("misc", "icon_wipe_include_subfolders.png", 16, [](QPainter& p) { folderIcon(p, 2); }),
        icon("misc", "icon_lock_file.png", 16, lockFile),
        icon("misc", "icon_unknownapp.png", 32, unknownApp),
        icon("tray", "icon_tray.png", 64, [](QPainter& p) { logoTile(p, QRectF(2, 2, 60, 60)); }),
        icon("tools", "icon_tools_statistic.png", 48, statistic),
        icon("tools", "icon_tools_shredder.png", 48, shredderTool),
        icon("tools", "icon_tools_options.png", 48, [](QPainter& p) { gear(p, {32, 32}, 26); }),
        icon("tools", "icon_tools_help.png", 48, helpGlyph),
        icon("tools", "icon_tools_infopanel.png", 48, [](QPainter& p) { infoGlyph(p); }),
        icon("types", "icon_types_drive.png", 32, driveIcon),
        icon("types", "icon_types_ie.png", 32, [](QPainter& p) { browser(p, QStringLiteral("E")); }),
        icon("types", "icon_types_firefox.png", 32, [](QPainter& p) { browser(p, QStringLiteral("F")); }),
        icon("types", "icon_types_opera.png", 32, [](QPainter& p) { browser(p, QStringLiteral("O")); }),
        icon("types", "icon_types_netscape.png", 32, [](QPainter& p) { browser(p, QStringLiteral("N")); }),
        sys("icon_system_tmp.png", tmpItem),
        sys("icon_system_cache.png", cacheItem),
        sys("icon_system_logs.png", logsGlyph),
        sys("icon_system_font.png", fontItem),
        sys("icon_system_dia.png", diaItem),
        sys("icon_system_def.png", defItem),
        sys("icon_system_crypt.png", cryptItem),
        sys("icon_system_reg.png", regItem),
        sys("icon_system_trace.png", traceItem),
        sys("icon_system_install.png", installItem),
        sys("icon_system_list.png", listItem),
        sys("icon_system_report.png", reportItem),
        icon("category", "icon_category_free_drive_space.png", 48, freeSpace),
        icon("category", "icon_category_internet_activity.png", 48, [](QPainter& p) { globe(p, {32, 32}, 26); }),
        icon("category", "icon_category_system_cleaning.png", 48, monitor),
        icon("category", "icon_category_allpications_plugins.png", 48, puzzle),
        icon("category", "icon_category_wipe_lists.png", 48, wipeList),
        icon("buttons", "icon_btn_start.png", 48, playButton),
        icon("buttons", "icon_btn_stop.png", 48, stopButton),
        icon("buttons", "icon_btn_scheduler.png", 48, scheduler),
        icon("buttons", "icon_btn_check_on.png", 48, [](QPainter& p) { switchBox(p, 2); }),
        icon("buttons", "icon_btn_check_ha.png", 48, [](QPainter& p) { switchBox(p, 1); }),
        icon("buttons", "icon_btn_check_off.png", 48, [](QPainter& p) { switchBox(p, 0); }),
        icon("buttons", "icon_add_file.png", 36, addFile),
        icon("buttons", "icon_add_folder.png", 36, addFolder),
        icon("buttons", "icon_btn_about.png", 16, [](QPainter& p) { infoGlyph(p, kOrange); }),
        icon("subtypes", "icon_subtypes_all.png", 32, allSubtypes),
        icon("subtypes", "icon_subtypes_cookies.png", 32, cookie),
        icon("settings", "icon_settings_wipe.png", 64, eraser),
        icon("settings", "icon_settings_logs.png", 64, logsGlyph),
        icon("settings", "icon_settings_advanced.png", 64, advanced),
        icon("settings", "icon_settings_scheduler.png", 64, scheduler),
        picture("background/res/bg_header_01.png", 161, 139, headerLeft),
        picture("background/res/bg_header_02.png", 848, 35, headerBand),
        picture("background/res/bg_header_03.png", 64, 6, headerStrip),
        picture("splash/res/splash.png", 390, 121, splash),
    };
}

QImage render(const ImageSpec& spec)
{
    // Premultiplied ARGB filled with transparent, so anything left unpainted stays see-through.
    QImage image(spec.width, spec.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!spec.raw)
        p.scale(spec.width / 64.0, spec.height / 64.0);
    spec.draw(p);
    // Painting is ended before the image is returned, so all drawing is finished in it.
    p.end();
    return image;
}

}  // namespace imagegen

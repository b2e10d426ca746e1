// SPDX-License-Identifier: MIT

// Draws the program's two assets: the main window's picture (a magnifying glass
// over green leather with the letters НДФЛ in gold under the lens) and the icon
// in four sizes. Everything is computed here; the only input is a system font.
// The output is deterministic, so a rerun reproduces the committed files.
//
// usage: make-assets OUTPUT_DIR

#include <QByteArray>
#include <QColor>
#include <QConicalGradient>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRadialGradient>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int PictureWidth = 350;
constexpr int PictureHeight = 292;
// The picture is drawn at this multiple of its size and averaged down, which
// also gives the magnified letters under the lens their sharpness.
constexpr int Ss = 4;

constexpr double Pi = 3.14159265358979323846;

// Lens geometry in picture pixels.
const QPointF LensCentre(152.0, 128.0);
constexpr double GlassRadius = 100.0;
constexpr double RimWidth = 10.0;
constexpr double Magnification = 1.5;
constexpr double HandleAngle = 40.0; // degrees below the horizontal, towards bottom right

using TRgb = std::array<double, 3>;

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double smoothstep(double e0, double e1, double x)
{
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

// Integer hash: the grain must not depend on the standard library's generators.
quint32 hash(qint32 x, qint32 y, quint32 seed)
{
    quint32 h = static_cast<quint32>(x) * 0x8da6b343u;
    h ^= static_cast<quint32>(y) * 0xd8163841u;
    h ^= seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    h *= 0x27d4eb2du;
    h ^= h >> 16;
    return h;
}

double hash01(qint32 x, qint32 y, quint32 seed)
{
    return hash(x, y, seed) / 4294967296.0;
}

double valueNoise(double x, double y, quint32 seed)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<qint32>(fx);
    const auto iy = static_cast<qint32>(fy);
    const double tx = smoothstep(0.0, 1.0, x - fx);
    const double ty = smoothstep(0.0, 1.0, y - fy);
    const double a = hash01(ix, iy, seed);
    const double b = hash01(ix + 1, iy, seed);
    const double c = hash01(ix, iy + 1, seed);
    const double d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fractalNoise(double x, double y, quint32 seed, int octaves)
{
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, seed + static_cast<quint32>(i) * 101u);
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / total;
}

// Cellular noise: the pebbles of the leather are the cells, the creases the
// borders between them.
struct TCell {
    double F1 = 1e9; // distance to the nearest feature point
    double F2 = 1e9; // distance to the second nearest
    double Dx = 0.0; // from the nearest feature point to the sample
    double Dy = 0.0;
    qint32 IdX = 0;
    qint32 IdY = 0;
};

TCell cellular(double x, double y, quint32 seed)
{
    TCell cell;
    const auto ix = static_cast<qint32>(std::floor(x));
    const auto iy = static_cast<qint32>(std::floor(y));
    for (qint32 j = iy - 1; j <= iy + 1; ++j) {
        for (qint32 i = ix - 1; i <= ix + 1; ++i) {
            const double px = i + 0.1 + 0.8 * hash01(i, j, seed);
            const double py = j + 0.1 + 0.8 * hash01(i, j, seed + 7u);
            const double dx = x - px;
            const double dy = y - py;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < cell.F1) {
                cell.F2 = cell.F1;
                cell.F1 = d;
                cell.Dx = dx;
                cell.Dy = dy;
                cell.IdX = i;
                cell.IdY = j;
            } else if (d < cell.F2) {
                cell.F2 = d;
            }
        }
    }
    return cell;
}

TRgb mix(const TRgb &a, const TRgb &b, double t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

QRgb toRgb(const TRgb &c)
{
    auto channel = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    return qRgb(channel(c[0]), channel(c[1]), channel(c[2]));
}

// Green leather at a point given in picture pixels.
TRgb leather(double x, double y)
{
    constexpr double CellSize = 4.6;
    // A gentle warp bends the straight borders of the cells into creases.
    const double wx = x / CellSize + 0.45 * (valueNoise(x / 6.0, y / 6.0, 71u) - 0.5);
    const double wy = y / CellSize + 0.45 * (valueNoise(x / 6.0, y / 6.0, 73u) - 0.5);
    const TCell cell = cellular(wx, wy, 17u);

    // Each pebble is a low dome lit from the top left; the creases between
    // them vary in depth so that the grain does not read as a net.
    const double dome = std::max(0.0, 1.0 - cell.F1 * cell.F1 / 0.6);
    const double lit = -(cell.Dx * -0.7 + cell.Dy * -0.7) * dome;
    const double depth = 0.35 + 0.65 * valueNoise(x / 3.0, y / 3.0, 61u);
    const double crease = (1.0 - smoothstep(0.0, 0.38, cell.F2 - cell.F1)) * depth;
    const double pebbleTone = hash01(cell.IdX, cell.IdY, 29u) - 0.5;
    const double mottle = fractalNoise(x / 38.0, y / 38.0, 41u, 4);
    const double fine = valueNoise(x * 0.9, y * 0.9, 53u) - 0.5;

    const TRgb deep{22.0, 74.0, 40.0};
    const TRgb bright{48.0, 112.0, 58.0};
    TRgb colour = mix(deep, bright, smoothstep(0.25, 0.75, mottle));

    // Light falls from the top left; the edges of the pad lie in shadow.
    const double nx = x / PictureWidth - 0.40;
    const double ny = y / PictureHeight - 0.36;
    const double light = 1.18 - 0.95 * (nx * nx + ny * ny);

    const double grain = 1.0 + 0.26 * lit + 0.06 * pebbleTone + 0.05 * fine - 0.22 * crease;
    const double k = std::max(0.0, light * grain);
    return {colour[0] * k, colour[1] * k, colour[2] * k};
}

// Three box passes approximate a Gaussian blur; premultiplied ARGB in place.
void blur(QImage &image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<std::array<int, 4>> line(static_cast<size_t>(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto pixel = [&](int i) -> QRgb & {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                return reinterpret_cast<QRgb *>(image.scanLine(y))[x];
            };
            for (int i = 0; i < inner; ++i) {
                const QRgb p = pixel(i);
                line[static_cast<size_t>(i)] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
            }
            std::array<int, 4> sum{};
            const int span = 2 * radius + 1;
            for (int i = -radius - 1; i < radius; ++i) {
                const auto &p = line[static_cast<size_t>(std::clamp(i, 0, inner - 1))];
                for (int c = 0; c < 4; ++c)
                    sum[static_cast<size_t>(c)] += p[static_cast<size_t>(c)];
            }
            for (int i = 0; i < inner; ++i) {
                const auto &add = line[static_cast<size_t>(std::min(i + radius, inner - 1))];
                const auto &sub = line[static_cast<size_t>(std::max(i - radius - 1, 0))];
                for (size_t c = 0; c < 4; ++c)
                    sum[c] += add[c] - sub[c];
                pixel(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

TRgb sample(const QImage &image, double x, double y)
{
    x = std::clamp(x, 0.0, image.width() - 1.001);
    y = std::clamp(y, 0.0, image.height() - 1.001);
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const double tx = x - ix;
    const double ty = y - iy;
    const auto *row0 = reinterpret_cast<const QRgb *>(image.constScanLine(iy));
    const auto *row1 = reinterpret_cast<const QRgb *>(image.constScanLine(iy + 1));
    const QRgb a = row0[ix];
    const QRgb b = row0[ix + 1];
    const QRgb c = row1[ix];
    const QRgb d = row1[ix + 1];
    auto lerp = [&](int ca, int cb, int cc, int cd) {
        const double top = ca + (cb - ca) * tx;
        const double bottom = cc + (cd - cc) * tx;
        return top + (bottom - top) * ty;
    };
    return {lerp(qRed(a), qRed(b), qRed(c), qRed(d)),
            lerp(qGreen(a), qGreen(b), qGreen(c), qGreen(d)),
            lerp(qBlue(a), qBlue(b), qBlue(c), qBlue(d))};
}

QString fontFamily(const QString &file, const QString &fallback)
{
    const int id = QFontDatabase::addApplicationFont(file);
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.first();
    }
    std::fprintf(stderr, "warning: %s not found, using %s\n", qPrintable(file),
                 qPrintable(fallback));
    return fallback;
}

// The word as an outline of the given width, centred on the given point.
QPainterPath wordPath(const QString &family, const QString &word, QPointF centre, double width)
{
    QFont font(family);
    font.setPixelSize(200);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0.0, 0.0, font, word);
    const QRectF box = path.boundingRect();
    const double scale = width / box.width();
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    return t.map(path);
}

// A seam around the edge, as on a leather desk pad: a pressed groove with
// stitches of pale thread; long enough to stay stitches when stretched.
void drawStitching(QImage &surface)
{
    QPainter p(&surface);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Ss, Ss);
    const QRectF seam(11.0, 11.0, PictureWidth - 22.0, PictureHeight - 22.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 20, 8, 110), 2.2));
    p.drawRoundedRect(seam.translated(0.4, 0.6), 8.0, 8.0);
    p.setPen(QPen(QColor(140, 200, 150, 40), 1.0));
    p.drawRoundedRect(seam.translated(-0.8, -0.8), 8.0, 8.0);

    QPen thread(QColor(206, 190, 126), 1.5, Qt::CustomDashLine, Qt::RoundCap);
    thread.setDashPattern({2.6, 1.9});
    QPen threadShadow = thread;
    threadShadow.setColor(QColor(0, 16, 6, 150));
    p.setPen(threadShadow);
    p.drawRoundedRect(seam.translated(0.5, 0.7), 8.0, 8.0);
    p.setPen(thread);
    p.drawRoundedRect(seam, 8.0, 8.0);
}

// Leather with the gold letters, at Ss times the picture size.
QImage drawSurface(const QString &family)
{
    QImage surface(PictureWidth * Ss, PictureHeight * Ss, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < surface.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(surface.scanLine(y));
        for (int x = 0; x < surface.width(); ++x)
            row[x] = toRgb(leather((x + 0.5) / Ss, (y + 0.5) / Ss));
    }

    drawStitching(surface);

    const QPainterPath word = wordPath(family, QStringLiteral(u"НДФЛ"), LensCentre, 112.0);

    // Gold foil pressed into the leather: a soft dark shadow below it.
    QImage shadow(surface.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(Ss, Ss);
        p.translate(1.0, 1.4);
        p.fillPath(word, QColor(0, 18, 6, 200));
    }
    blur(shadow, static_cast<int>(1.2 * Ss));

    QPainter p(&surface);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, 0, shadow);
    p.scale(Ss, Ss);

    const QRectF box = word.boundingRect();
    QLinearGradient gold(box.topLeft(), box.bottomLeft());
    gold.setColorAt(0.00, QColor(255, 240, 170));
    gold.setColorAt(0.30, QColor(234, 190, 80));
    gold.setColorAt(0.52, QColor(176, 124, 30));
    gold.setColorAt(0.70, QColor(228, 184, 76));
    gold.setColorAt(1.00, QColor(140, 96, 20));
    p.fillPath(word, gold);

    // A bright edge on the lit side makes the foil read as metal.
    p.save();
    p.setClipPath(word);
    p.strokePath(word.translated(0.5, 0.5), QPen(QColor(255, 248, 205, 150), 0.7));
    p.restore();
    p.strokePath(word, QPen(QColor(96, 64, 12, 200), 0.35));
    return surface;
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// The handle in its own frame: x along the handle from the lens centre.
QPainterPath handleGrip()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(GlassRadius + RimWidth + 22.0, -12.0, 96.0, 24.0), 12.0, 12.0);
    return path;
}

QPainterPath handleNeck()
{
    QPainterPath path;
    path.addRect(QRectF(GlassRadius + RimWidth - 3.0, -7.0, 27.0, 14.0));
    return path;
}

QTransform handleFrame()
{
    QTransform t;
    t.translate(LensCentre.x(), LensCentre.y());
    t.rotate(HandleAngle);
    return t;
}

void drawRim(QPainter &p)
{
    const double outer = GlassRadius + RimWidth;
    QPainterPath ring = circle(LensCentre, outer).subtracted(circle(LensCentre, GlassRadius));

    QConicalGradient chrome(LensCentre, 135.0);
    chrome.setColorAt(0.00, QColor(250, 250, 250));
    chrome.setColorAt(0.12, QColor(130, 136, 140));
    chrome.setColorAt(0.27, QColor(226, 229, 232));
    chrome.setColorAt(0.42, QColor(84, 90, 95));
    chrome.setColorAt(0.58, QColor(210, 214, 218));
    chrome.setColorAt(0.74, QColor(96, 102, 108));
    chrome.setColorAt(0.88, QColor(236, 238, 240));
    chrome.setColorAt(1.00, QColor(250, 250, 250));
    p.fillPath(ring, chrome);

    // Rounded profile: darker towards both edges of the ring.
    QRadialGradient profile(LensCentre, outer);
    const double inner = GlassRadius / outer;
    profile.setColorAt(inner, QColor(0, 0, 0, 150));
    profile.setColorAt(inner + (1.0 - inner) * 0.45, QColor(0, 0, 0, 0));
    profile.setColorAt(1.0, QColor(0, 0, 0, 120));
    p.fillPath(ring, profile);

    // The glint of the window on the metal.
    const double mid = GlassRadius + RimWidth * 0.45;
    QPainterPath glint;
    glint.arcMoveTo(QRectF(LensCentre.x() - mid, LensCentre.y() - mid, 2 * mid, 2 * mid), 105.0);
    glint.arcTo(QRectF(LensCentre.x() - mid, LensCentre.y() - mid, 2 * mid, 2 * mid), 105.0, 55.0);
    p.strokePath(glint, QPen(QColor(255, 255, 255, 170), 2.4, Qt::SolidLine, Qt::RoundCap));

    p.strokePath(circle(LensCentre, outer - 0.4), QPen(QColor(20, 24, 26, 220), 0.8));
    p.strokePath(circle(LensCentre, GlassRadius + 0.3), QPen(QColor(20, 24, 26, 200), 0.6));
}

void drawHandle(QPainter &p)
{
    p.save();
    p.setTransform(handleFrame(), true);

    const QPainterPath neck = handleNeck();
    QLinearGradient metal(0.0, -7.0, 0.0, 7.0);
    metal.setColorAt(0.00, QColor(90, 96, 100));
    metal.setColorAt(0.25, QColor(245, 246, 247));
    metal.setColorAt(0.55, QColor(150, 156, 160));
    metal.setColorAt(1.00, QColor(60, 64, 68));
    p.fillPath(neck, metal);
    p.strokePath(neck, QPen(QColor(30, 32, 34, 200), 0.6));

    // A collar where the grip starts.
    QPainterPath collar;
    collar.addRoundedRect(QRectF(GlassRadius + RimWidth + 18.0, -10.0, 7.0, 20.0), 2.0, 2.0);
    QLinearGradient collarMetal(0.0, -10.0, 0.0, 10.0);
    collarMetal.setColorAt(0.00, QColor(80, 86, 90));
    collarMetal.setColorAt(0.25, QColor(240, 242, 244));
    collarMetal.setColorAt(0.60, QColor(140, 146, 150));
    collarMetal.setColorAt(1.00, QColor(50, 54, 58));
    p.fillPath(collar, collarMetal);
    p.strokePath(collar, QPen(QColor(30, 32, 34, 200), 0.6));

    const QPainterPath grip = handleGrip();
    QLinearGradient lacquer(0.0, -12.0, 0.0, 12.0);
    lacquer.setColorAt(0.00, QColor(8, 8, 8));
    lacquer.setColorAt(0.22, QColor(92, 92, 92));
    lacquer.setColorAt(0.38, QColor(30, 30, 30));
    lacquer.setColorAt(0.80, QColor(12, 12, 12));
    lacquer.setColorAt(1.00, QColor(0, 0, 0));
    p.fillPath(grip, lacquer);
    p.restore();
}

void drawGlassHighlights(QPainter &p)
{
    // A crescent of reflected sky along the upper left of the glass.
    const double r = GlassRadius * 0.92;
    const QPainterPath crescent =
        circle(LensCentre, r)
            .subtracted(circle(LensCentre + QPointF(r * 0.10, r * 0.12), r * 0.98));
    QLinearGradient sky(LensCentre - QPointF(r, r), LensCentre);
    sky.setColorAt(0.0, QColor(255, 255, 255, 190));
    sky.setColorAt(0.7, QColor(255, 255, 255, 20));
    sky.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(crescent, sky);

    // The window's reflection: one soft oval, large enough to survive stretching.
    p.save();
    p.translate(LensCentre + QPointF(-0.48 * GlassRadius, -0.50 * GlassRadius));
    p.rotate(-45.0);
    QRadialGradient spot(QPointF(0.0, 0.0), 1.0);
    spot.setColorAt(0.0, QColor(255, 255, 255, 200));
    spot.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.scale(24.0, 10.0);
    p.setPen(Qt::NoPen);
    p.setBrush(spot);
    p.drawEllipse(QPointF(0.0, 0.0), 1.0, 1.0);
    p.restore();

    // A faint second reflection on the far side.
    const QPainterPath lower =
        circle(LensCentre, r).subtracted(circle(LensCentre - QPointF(r * 0.05, r * 0.06), r));
    QLinearGradient far(LensCentre + QPointF(r, r), LensCentre);
    far.setColorAt(0.0, QColor(255, 255, 255, 90));
    far.setColorAt(0.6, QColor(255, 255, 255, 0));
    p.fillPath(lower, far);
}

QImage drawPicture(const QString &family)
{
    const QImage surface = drawSurface(family);
    QImage picture = surface.copy();

    // Shadow of the glass on the leather; the glass itself lets most light through.
    QImage shadow(surface.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(Ss, Ss);
        p.translate(8.0, 10.0);
        const double outer = GlassRadius + RimWidth;
        p.fillPath(circle(LensCentre, GlassRadius), QColor(0, 0, 0, 50));
        p.fillPath(circle(LensCentre, outer).subtracted(circle(LensCentre, GlassRadius)),
                   QColor(0, 0, 0, 170));
        p.setTransform(handleFrame(), true);
        p.fillPath(handleNeck(), QColor(0, 0, 0, 170));
        p.fillPath(handleGrip(), QColor(0, 0, 0, 170));
    }
    blur(shadow, 5 * Ss);
    {
        QPainter p(&picture);
        p.drawImage(0, 0, shadow);
    }

    // Through the glass: the surface magnified, a little more towards the rim.
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const double vx = (x + 0.5) / Ss - LensCentre.x();
            const double vy = (y + 0.5) / Ss - LensCentre.y();
            const double d = std::sqrt(vx * vx + vy * vy) / GlassRadius;
            if (d >= 1.0)
                continue;
            const double k = (1.0 - 0.10 * d * d) / Magnification;
            TRgb c = sample(surface, (LensCentre.x() + vx * k) * Ss - 0.5,
                            (LensCentre.y() + vy * k) * Ss - 0.5);
            // Brighter glass, a dark band where the edge refracts the rim.
            const double edge = smoothstep(0.86, 1.0, d);
            const double gain = 1.08 * (1.0 - 0.45 * edge);
            for (double &ch : c)
                ch *= gain;
            row[x] = toRgb(c);
        }
    }

    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Ss, Ss);
    drawGlassHighlights(p);
    drawHandle(p);
    drawRim(p);
    p.end();

    return picture
        .scaled(PictureWidth, PictureHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// The icon: a magnifying glass over a green square, with the same proportions
// at every size but strokes never thinner than what reads at 16 pixels.
QImage drawIcon(int size)
{
    constexpr int Scale = 8;
    QImage big(size * Scale, size * Scale, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Scale, Scale);
    const double s = size;

    const QRectF square(0.5, 0.5, s - 1.0, s - 1.0);
    QLinearGradient green(0.0, 0.0, 0.0, s);
    green.setColorAt(0.0, QColor(70, 158, 88));
    green.setColorAt(1.0, QColor(20, 84, 40));
    p.setBrush(green);
    p.setPen(QPen(QColor(10, 52, 24), 1.0));
    p.drawRoundedRect(square, s * 0.16, s * 0.16);

    const QPointF centre(s * 0.42, s * 0.42);
    const double rim = std::max(1.5, s * 0.07);
    const double outer = s * (size < 24 ? 0.31 : 0.29);
    const double glass = outer - rim;

    // Handle first, so that the rim covers its end.
    p.save();
    p.translate(centre);
    p.rotate(45.0);
    const double gripWidth = std::max(2.6, s * 0.14);
    const double gripStart = outer + std::max(0.8, s * 0.05);
    const double gripEnd = s * 0.72;
    QLinearGradient lacquer(0.0, -gripWidth / 2, 0.0, gripWidth / 2);
    lacquer.setColorAt(0.0, QColor(20, 20, 20));
    lacquer.setColorAt(0.3,
                       QColor(size >= 32 ? 110 : 60, size >= 32 ? 110 : 60, size >= 32 ? 110 : 60));
    lacquer.setColorAt(0.6, QColor(24, 24, 24));
    lacquer.setColorAt(1.0, QColor(0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(lacquer);
    p.drawRoundedRect(QRectF(gripStart, -gripWidth / 2, gripEnd - gripStart, gripWidth),
                      gripWidth / 2, gripWidth / 2);
    p.setBrush(QColor(200, 204, 208));
    p.drawRect(QRectF(outer - rim / 2, -gripWidth * 0.32, gripStart - outer + rim / 2 + 0.01,
                      gripWidth * 0.64));
    p.restore();

    QRadialGradient sky(centre - QPointF(glass * 0.4, glass * 0.4), glass * 1.6);
    sky.setColorAt(0.0, QColor(250, 253, 255, 245));
    sky.setColorAt(1.0, QColor(170, 210, 225, 225));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawEllipse(centre, glass, glass);

    if (size >= 24) {
        // The gold letter under the glass; too small to read below 24 pixels.
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setBold(true);
        font.setPixelSize(200);
        QPainterPath letter;
        letter.addText(0.0, 0.0, font, QStringLiteral(u"Н"));
        const QRectF box = letter.boundingRect();
        const double k = glass * 1.05 / box.height();
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.scale(k, k);
        t.translate(-box.center().x(), -box.center().y());
        p.fillPath(t.map(letter), QColor(196, 146, 36));
    }

    const double mid = outer - rim / 2;
    QConicalGradient chrome(centre, 135.0);
    chrome.setColorAt(0.0, QColor(245, 245, 245));
    chrome.setColorAt(0.25, QColor(150, 156, 160));
    chrome.setColorAt(0.5, QColor(225, 228, 231));
    chrome.setColorAt(0.75, QColor(120, 126, 130));
    chrome.setColorAt(1.0, QColor(245, 245, 245));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(16, 30, 22), rim + 1.0));
    p.drawEllipse(centre, mid, mid);
    // Below 32 pixels the bands of the chrome would only look like dirt.
    p.setPen(size >= 32 ? QPen(QBrush(chrome), rim) : QPen(QColor(214, 218, 222), rim));
    p.drawEllipse(centre, mid, mid);
    p.end();

    return big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool save(const QImage &image, const QDir &dir, const QString &name, int quality = -1)
{
    const QString path = dir.filePath(name);
    if (!image.save(path, nullptr, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-assets OUTPUT_DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    const QString family =
        fontFamily(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"),
                   QStringLiteral("DejaVu Serif"));

    bool ok = save(drawPicture(family), dir, QStringLiteral("picture.jpg"), 92);
    for (int size : {16, 24, 32, 48})
        ok = save(drawIcon(size), dir, QStringLiteral("icon-%1.png").arg(size)) && ok;
    return ok ? 0 : 1;
}

// Draws the pictures that the program reads from recursos (the start picture
// also at the size the start screen shows it) and, when asked, the program's
// icon in the sizes of the icon theme and as SVG.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>

namespace {

const QColor kTitle("#103a5c");
const QColor kGold("#f0b429");
const QColor kGoldDark("#a96f00");

QColor ball_colour(int n) {
    static const QColor palette[] = {QColor("#d64545"), QColor("#2274a5"), QColor("#16805d"), QColor("#f0b429"),
                                     QColor("#6f5aa8"), QColor("#148a8a"), QColor("#e07b39")};
    return palette[n % 7];
}

void draw_ball(QPainter &p, QPointF c, double r, int number) {
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.4), r * 1.4);
    QColor base = ball_colour(number);
    g.setColorAt(0, base.lighter(170));
    g.setColorAt(0.45, base);
    g.setColorAt(1, base.darker(160));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(c + QPointF(r * 0.12, r * 0.16), r, r);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(c, r * 0.58, r * 0.58);
    QFont f("Helvetica");
    f.setBold(true);
    f.setPixelSize(int(r * 0.62));
    p.setFont(f);
    p.setPen(QColor("#17212b"));
    p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QString::asprintf("%02d", number));
}

bool save(const QImage &img, const QString &path) {
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage logo() {
    QImage img(200, 70, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw_ball(p, QPointF(33, 35), 26, 7);
    QFont f("Helvetica");
    f.setBold(true);
    f.setPixelSize(30);
    p.setFont(f);
    p.setPen(kTitle);
    p.drawText(QRectF(64, 6, 136, 40), Qt::AlignLeft | Qt::AlignVCenter, "Quirvell");
    p.setPen(kGoldDark);
    f.setPixelSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(66, 42, 134, 20), Qt::AlignLeft | Qt::AlignVCenter, "6 / 49  ·  anàlisi");
    return img;
}

QImage start_picture() {
    const int S = 1050;
    QImage img(S, S, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, S);
    bg.setColorAt(0, QColor("#eaf4f8"));
    bg.setColorAt(1, QColor("#cfe3ee"));
    p.fillRect(img.rect(), bg);
    // A ticket grid of 49 numbers, six of them marked.
    const QRectF ticket(120, 150, 810, 620);
    p.setPen(QPen(QColor("#a33a3a"), 6));
    p.setBrush(QColor("#fffaf0"));
    p.drawRoundedRect(ticket, 28, 28);
    QFont f("Helvetica");
    f.setBold(true);
    f.setPixelSize(46);
    p.setFont(f);
    p.setPen(QColor("#a33a3a"));
    p.drawText(QRectF(ticket.left(), ticket.top() + 18, ticket.width(), 60), Qt::AlignCenter, "BONOLOTO  ·  PRIMITIVA");
    const int marked[] = {5, 12, 23, 34, 41, 49};
    f.setPixelSize(34);
    p.setFont(f);
    for (int n = 1; n <= 49; ++n) {
        int row = (n - 1) / 7, col = (n - 1) % 7;
        QRectF cell(ticket.left() + 60 + col * 100, ticket.top() + 100 + row * 70, 86, 58);
        p.setPen(QPen(QColor("#d98c8c"), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell);
        p.setPen(QColor("#a33a3a"));
        p.drawText(cell, Qt::AlignCenter, QString::number(n));
        for (int m : marked) {
            if (m == n) {
                p.setPen(QPen(QColor("#103a5c"), 8, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(cell.topLeft() + QPointF(12, 10), cell.bottomRight() - QPointF(12, 10));
                p.drawLine(cell.topRight() + QPointF(-12, 10), cell.bottomLeft() + QPointF(12, -10));
            }
        }
    }
    // Drawn balls along the bottom.
    for (int i = 0; i < 6; ++i) draw_ball(p, QPointF(150 + i * 150, 900), 62, marked[i]);
    return img;
}

// The start screen shows the picture at a third of its size, every third
// pixel of every third row: drawn here once so that no start resamples it.
QImage start_picture_as_shown(const QImage &source) {
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    const int w = (src.width() + 2) / 3, h = (src.height() + 2) / 3;
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y * 3));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) dst[x] = in[x * 3];
    }
    return out;
}

QImage exit_picture() {
    const int W = 1700, H = 950;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, H);
    bg.setColorAt(0, QColor("#f7f2e8"));
    bg.setColorAt(1, QColor("#ead9b8"));
    p.fillRect(img.rect(), bg);

    // The drum: a wire sphere on a stand, full of balls.
    const QPointF c(470, 450);
    const double R = 300;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#5a3d1e"));
    QPainterPath stand;
    stand.moveTo(c.x() - 60, c.y() + R - 20);
    stand.lineTo(c.x() + 60, c.y() + R - 20);
    stand.lineTo(c.x() + 170, c.y() + R + 150);
    stand.lineTo(c.x() - 170, c.y() + R + 150);
    stand.closeSubpath();
    p.drawPath(stand);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(c, R, R);
    QRandomGenerator rng(1949);
    for (int i = 0; i < 34; ++i) {
        double a = rng.bounded(360.0) * M_PI / 180.0;
        double d = std::sqrt(rng.bounded(1.0)) * (R - 55);
        QPointF at(c.x() + d * std::cos(a), c.y() + d * std::sin(a) * 0.9 + 40);
        draw_ball(p, at, 40, 1 + int(rng.bounded(49)));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor("#8a6a2f"), 5));
    p.drawEllipse(c, R, R);
    p.setPen(QPen(QColor("#8a6a2f"), 3));
    for (int k = 1; k < 6; ++k) {
        double rx = R * std::abs(std::cos(k * M_PI / 6));
        p.drawEllipse(c, rx, R);
        p.drawEllipse(c, R, rx);
    }
    p.setBrush(kGold);
    p.setPen(QPen(kGoldDark, 4));
    p.drawEllipse(c, 26, 26);

    // The presentation text.
    QFont f("Helvetica");
    f.setBold(true);
    f.setPixelSize(76);
    p.setFont(f);
    p.setPen(kTitle);
    p.drawText(QRectF(860, 120, 800, 100), Qt::AlignLeft | Qt::AlignVCenter, "Quirvell");
    f.setPixelSize(40);
    p.setFont(f);
    p.drawText(QRectF(860, 220, 800, 60), Qt::AlignLeft | Qt::AlignVCenter, "BonoLoto / Primitiva  ·  V1.0");
    f.setPixelSize(32);
    f.setBold(false);
    p.setFont(f);
    p.setPen(kGoldDark);
    p.drawText(QRectF(860, 290, 800, 50), Qt::AlignLeft | Qt::AlignVCenter, "L'atzar no té memòria. Nosaltres sí.");
    f.setPixelSize(26);
    p.setFont(f);
    p.setPen(QColor("#5d7182"));
    p.drawText(QRectF(860, 370, 760, 260), Qt::AlignLeft | Qt::TextWordWrap,
               "Anàlisi d'historial, Estratègia Sorvenc, generació de columnes i comprovació de "
               "resultats.\n\nCap sistema pot predir un sorteig aleatori. Juga només el que et "
               "puguis permetre perdre.");
    f.setPixelSize(24);
    p.setFont(f);
    p.setPen(kTitle);
    p.drawText(QRectF(860, 660, 760, 40), Qt::AlignLeft | Qt::AlignVCenter, "Dastrabel  ·  Sistema Quirvell");

    // The place of the close button: centred at (1510, 865), 185 x 66.
    const QRectF spot(1510 - 92.5, 865 - 33, 185, 66);
    p.setPen(QPen(QColor("#0b4a2b"), 4));
    p.setBrush(QColor(11, 74, 43, 40));
    p.drawRoundedRect(spot.adjusted(-8, -8, 8, 8), 14, 14);
    return img;
}

// The icon: one lottery ball on a rounded blue tile, laid out on a 256-unit
// grid that both the PNG sizes and the SVG share.
const double kTile = 22, kTileRadius = 46, kBallX = 128, kBallY = 124, kBallR = 86, kDiscR = 50;
const double kBarX = kTile + 34, kBarY = 256 - kTile - 18, kBarW = 256 - 2 * kTile - 68, kBarH = 10;
const QColor kTileTop("#1d5a88"), kBallColour("#d64545");

QImage icon(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 256.0, size / 256.0);
    QLinearGradient tile(0, kTile, 0, 256 - kTile);
    tile.setColorAt(0, kTileTop);
    tile.setColorAt(1, kTitle);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(kTile, kTile, 256 - 2 * kTile, 256 - 2 * kTile), kTileRadius, kTileRadius);
    QRadialGradient g(QPointF(kBallX - 30, kBallY - 34), kBallR * 1.4);
    g.setColorAt(0, kBallColour.lighter(170));
    g.setColorAt(0.45, kBallColour);
    g.setColorAt(1, kBallColour.darker(160));
    p.setBrush(g);
    p.drawEllipse(QPointF(kBallX, kBallY), kBallR, kBallR);
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawEllipse(QPointF(kBallX, kBallY), kDiscR, kDiscR);
    // Below 32 pixels a digit is a smudge; the ball alone reads better.
    if (size >= 32) {
        QFont f("Helvetica");
        f.setBold(true);
        f.setPixelSize(64);
        p.setFont(f);
        p.setPen(QColor("#17212b"));
        p.drawText(QRectF(kBallX - kDiscR, kBallY - kDiscR, 2 * kDiscR, 2 * kDiscR), Qt::AlignCenter, "7");
    }
    p.setBrush(kGold);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(kBarX, kBarY, kBarW, kBarH));
    return img;
}

QString icon_svg() {
    auto n = [](double v) { return QString::number(v); };
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
               "  <defs>\n"
               "    <linearGradient id=\"tile\" x1=\"0\" y1=\"%1\" x2=\"0\" y2=\"%2\" "
               "gradientUnits=\"userSpaceOnUse\">\n"
               "      <stop offset=\"0\" stop-color=\"%3\"/><stop offset=\"1\" stop-color=\"%4\"/>\n"
               "    </linearGradient>\n"
               "    <radialGradient id=\"ball\" cx=\"%5\" cy=\"%6\" r=\"%7\" gradientUnits=\"userSpaceOnUse\">\n"
               "      <stop offset=\"0\" stop-color=\"%8\"/><stop offset=\"0.45\" stop-color=\"%9\"/>"
               "<stop offset=\"1\" stop-color=\"%10\"/>\n"
               "    </radialGradient>\n"
               "  </defs>\n")
               .arg(n(kTile), n(256 - kTile), kTileTop.name(), kTitle.name(), n(kBallX - 30), n(kBallY - 34),
                    n(kBallR * 1.4), kBallColour.lighter(170).name(), kBallColour.name())
               .arg(kBallColour.darker(160).name()) +
           QStringLiteral(
               "  <rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" fill=\"url(#tile)\"/>\n"
               "  <circle cx=\"%4\" cy=\"%5\" r=\"%6\" fill=\"url(#ball)\"/>\n"
               "  <circle cx=\"%4\" cy=\"%5\" r=\"%7\" fill=\"#ffffff\" fill-opacity=\"0.94\"/>\n"
               "  <text x=\"%4\" y=\"%5\" dy=\"0.35em\" text-anchor=\"middle\" font-family=\"Helvetica, Arial, "
               "sans-serif\" font-weight=\"bold\" font-size=\"64\" fill=\"#17212b\">7</text>\n"
               "  <rect x=\"%8\" y=\"%9\" width=\"%10\" height=\"%11\" fill=\"%12\"/>\n"
               "</svg>\n")
               .arg(n(kTile), n(256 - 2 * kTile), n(kTileRadius), n(kBallX), n(kBallY), n(kBallR), n(kDiscR), n(kBarX),
                    n(kBarY))
               .arg(n(kBarW), n(kBarH), kGold.name());
}

// Writes ICON_DIR/hicolor/NxN/apps/NAME.png for each theme size and
// ICON_DIR/hicolor/scalable/apps/NAME.svg.
bool save_icons(const QString &icon_dir, const QString &name) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(icon_dir).arg(size);
        if (!QDir().mkpath(dir) || !save(icon(size), dir + "/" + name + ".png")) return false;
    }
    const QString dir = icon_dir + "/hicolor/scalable/apps";
    QFile svg(dir + "/" + name + ".svg");
    if (!QDir().mkpath(dir) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(icon_svg().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: make_pictures OUT_DIR [ICON_DIR ICON_NAME]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QImage start = start_picture();
    bool ok = save(logo(), dir + "/logo_quirvell.png") &&
              save(start, dir + "/Veltrova Image 17 jul 2026, 12_27_43.png") &&
              save(start_picture_as_shown(start), dir + "/inici_pantalla.png") &&
              save(exit_picture(), dir + "/pantalla_tancament_v1.png");
    if (ok && argc == 4) ok = save_icons(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return ok ? 0 : 1;
}

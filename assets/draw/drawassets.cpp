// Draws the program's artwork and writes it into the folder named by the one argument:
// background.png, kestrelix.ico and advert.ico. Run it with QT_QPA_PLATFORM=offscreen.
//
// Text is filled from the font's outlines rather than rendered as glyphs, so the pixels depend on
// the font file alone and not on the machine's hinting or antialiasing settings.

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int iconsize = 48;
const QColor navy(0x00, 0x00, 0x80);
const QColor buttongrey(0xC0, 0xC0, 0xC0);
const QColor shadowgrey(0x80, 0x80, 0x80);

QFont liberationsans(int pixelsize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelsize);
    font.setBold(bold);
    const QFontInfo matched(font);
    if (matched.family() != font.family() || matched.bold() != bold)
        throw std::runtime_error("the font Liberation Sans (fonts-liberation) is not installed");
    return font;
}

// The outline of text with its baseline's left end at the origin.
QPainterPath textoutline(const QString& text, const QFont& font)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// A soft glow with long rays along the axes and short ones along the diagonals.
void drawflare(QPainter& painter, QPointF centre)
{
    QRadialGradient glow(centre, 13);
    glow.setColorAt(0.0, QColor(255, 255, 255, 255));
    glow.setColorAt(0.25, QColor(255, 253, 220, 230));
    glow.setColorAt(0.6, QColor(255, 248, 190, 90));
    glow.setColorAt(1.0, QColor(255, 248, 190, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, 13, 13);

    // Each spike runs through the centre, so four of them make eight rays.
    for (int spike = 0; spike < 4; ++spike) {
        const bool axis = spike % 2 == 0;
        const double length = axis ? 24 : 12;
        const double halfwidth = axis ? 1.3 : 0.9;
        QRadialGradient fade(centre, length);
        fade.setColorAt(0.0, QColor(255, 255, 255, 255));
        fade.setColorAt(0.4, QColor(255, 252, 215, 170));
        fade.setColorAt(1.0, QColor(255, 248, 190, 0));

        QPainterPath rays;
        rays.moveTo(0, -halfwidth);
        rays.lineTo(length, 0);
        rays.lineTo(0, halfwidth);
        rays.lineTo(-length, 0);
        rays.closeSubpath();
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotate(spike * 45.0);
        painter.setBrush(fade);
        painter.drawPath(turn.map(rays));
    }
}

QImage background()
{
    QImage picture(314, 215, QImage::Format_RGB32);
    picture.fill(QColor(0xBF, 0xBF, 0xBF));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // Turned a quarter clockwise the baseline runs downwards and the letters' tops face right.
    const QFont font = liberationsans(41, true);
    const QPainterPath name = textoutline(QStringLiteral("Kestrelix"), font);
    const QRectF bounds = name.boundingRect();
    QTransform place;
    place.translate(9 + bounds.bottom(), 8 - bounds.left());
    place.rotate(90);
    const QPainterPath lettering = place.map(name);
    painter.fillPath(lettering, Qt::black);

    const QRectF drawn = lettering.boundingRect();
    drawflare(painter, QPointF(drawn.center().x(), drawn.bottom() + 9));
    painter.end();
    return picture.convertToFormat(QImage::Format_RGB888);
}

// A window picture the width of the icon: navy title bar with a grey close box and a white client
// area, all in a one-pixel frame. Returns the client area.
QRect drawwindow(QPainter& painter, QColor frame)
{
    const QRect window(0, 2, iconsize, iconsize - 4);
    painter.fillRect(window, frame);
    const QRect titlebar(1, window.top() + 1, iconsize - 2, 11);
    painter.fillRect(titlebar, navy);

    const QRect closebox(titlebar.right() - 10, titlebar.top() + 1, 10, 9);
    painter.fillRect(closebox, buttongrey);
    painter.setPen(Qt::white);
    painter.drawLine(closebox.topLeft(), closebox.topRight());
    painter.drawLine(closebox.topLeft(), closebox.bottomLeft());
    painter.setPen(Qt::black);
    painter.drawLine(closebox.bottomLeft(), closebox.bottomRight());
    painter.drawLine(closebox.topRight(), closebox.bottomRight());
    // A bold cross, two pixels wide, in the middle of the box.
    for (int step = 0; step < 5; ++step) {
        const int y = closebox.top() + 2 + step;
        for (int x : {2 + step, 3 + step, 6 - step, 7 - step})
            painter.drawPoint(closebox.left() + x, y);
    }

    const QRect client(1, titlebar.bottom() + 1, iconsize - 2, window.bottom() - titlebar.bottom() - 1);
    painter.fillRect(client, Qt::white);
    return client;
}

// Fills text with its ink box centred horizontally in area and its baseline at baseline.
void drawcentred(QPainter& painter, const QString& text, const QFont& font, const QRect& area, int baseline)
{
    const QPainterPath outline = textoutline(text, font);
    const QRectF ink = outline.boundingRect();
    const double left = area.left() + (area.width() - ink.width()) / 2 - ink.left();
    painter.fillPath(outline.translated(left, baseline), Qt::black);
}

QImage kestrelixicon()
{
    QImage picture(iconsize, iconsize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRect client = drawwindow(painter, shadowgrey);
    painter.setRenderHint(QPainter::Antialiasing);
    drawcentred(painter, QStringLiteral("Kes"), liberationsans(23, true), client, client.bottom() - 7);
    return picture;
}

QImage adverticon()
{
    QImage picture(iconsize, iconsize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRect client = drawwindow(painter, Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = liberationsans(16, false);
    drawcentred(painter, QStringLiteral("Kes"), font, client, client.top() + 13);
    drawcentred(painter, QStringLiteral("trelix"), font, client, client.top() + 28);
    return picture;
}

// A 256-colour icon file holding picture: its opaque pixels go into the XOR bitmap through a
// palette of 256 entries, and its transparent ones are set in the AND mask.
QByteArray icofile(const QImage& picture)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    QImage mask(picture.size(), QImage::Format_Mono);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = qUnpremultiply(picture.pixel(x, y));
            const bool opaque = qAlpha(pixel) >= 128;
            flat.setPixel(x, y, opaque ? qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)) : qRgb(0, 0, 0));
            mask.setPixel(x, y, opaque ? 0 : 1);
        }
    }
    const QImage indexed = flat.convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> palette = indexed.colorTable();
    palette.resize(256, qRgb(0, 0, 0));

    const int width = picture.width();
    const int height = picture.height();
    const int xorrow = (width + 3) / 4 * 4;
    const int androw = (width + 31) / 32 * 4;
    const quint32 pixelbytes = (xorrow + androw) * height;
    const quint32 bitmapsize = 40 + 256 * 4 + pixelbytes;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // ICONDIR: reserved, type 1 (icon), one image.
    out << quint16(0) << quint16(1) << quint16(1);
    // ICONDIRENTRY: a colour count of 0 stands for 256; the image follows the 22 header bytes.
    out << quint8(width) << quint8(height) << quint8(0) << quint8(0) << quint16(1) << quint16(8)
        << bitmapsize << quint32(6 + 16);
    // BITMAPINFOHEADER: the height counts the XOR bitmap and the AND mask together.
    out << quint32(40) << qint32(width) << qint32(2 * height) << quint16(1) << quint16(8) << quint32(0)
        << pixelbytes << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (QRgb colour : palette)
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);
    // Both bitmaps are stored bottom row first, each row padded to four bytes.
    for (int y = height - 1; y >= 0; --y) {
        out.writeRawData(reinterpret_cast<const char*>(indexed.constScanLine(y)), width);
        for (int pad = width; pad < xorrow; ++pad)
            out << quint8(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const int used = (width + 7) / 8;
        out.writeRawData(reinterpret_cast<const char*>(mask.constScanLine(y)), used);
        for (int pad = used; pad < androw; ++pad)
            out << quint8(0);
    }
    return bytes;
}

void writefile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

}

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        if (!background().save(folder.filePath(QStringLiteral("background.png")), "PNG"))
            throw std::runtime_error("cannot write background.png");
        writefile(folder.filePath(QStringLiteral("kestrelix.ico")), icofile(kestrelixicon()));
        writefile(folder.filePath(QStringLiteral("advert.ico")), icofile(adverticon()));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}

/*
 * Checks the pictures built into the program as Qt resources: their size, colours and file format,
 * and that a fresh run of the drawing program gives the same bytes. The first tests look at
 * decoded pixels and at raw icon headers, while the last one compares whole files, so a change in
 * the drawing code also needs the stored files drawn anew.
 */
#include "readfile.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QtEndian>

namespace {

// Counts the nearly black pixels in area.
int darkpixels(const QImage& picture, const QRect& area)
{
    // bottom() and right() of a QRect are the last row and column inside it, hence the <= in both
    // loops. Each comparison adds 1 or 0.
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 64;
    return dark;
}

// The caller must make sure that offset + 2 lies within bytes.
quint16 word(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

}

class tst_assets : public QObject {
    Q_OBJECT

private slots:
    void backgroundIsGreyWithTheNameDownTheLeftEdge()
    {
        QImageReader reader(QStringLiteral(":/background.png"));
        const QImage picture = reader.read();
        QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(picture.size(), QSize(314, 215));
        QVERIFY(!picture.hasAlphaChannel());
        QCOMPARE(picture.pixel(0, 0), qRgb(0xBF, 0xBF, 0xBF));
        QCOMPARE(picture.pixel(313, 214), qRgb(0xBF, 0xBF, 0xBF));

        // The lettering fills most of the band's height; the labels of the windows stand to
        // the right of it, where the picture stays plain grey.
        const int band = 50;
        // Columns 0 to 49, in rows 0 to 99 here and 100 to 179 below. Two areas are counted so
        // that lettering in the upper part alone does not pass.
        QVERIFY(darkpixels(picture, QRect(0, 0, band, 100)) > 500);
        QVERIFY(darkpixels(picture, QRect(0, 100, band, 80)) > 500);
        // Starts at column 56, which leaves columns 50 to 55 unchecked as a margin at the edge of
        // the lettering.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = band + 6; x < picture.width(); ++x)
                QCOMPARE(picture.pixel(x, y), qRgb(0xBF, 0xBF, 0xBF));
    }

    void iconsAre256Colours_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("application") << QStringLiteral(":/kestrelix.ico");
        QTest::newRow("advert") << QStringLiteral(":/advert.ico");
    }

    void iconsAre256Colours()
    {
        QFETCH(QString, path);
        const QByteArray bytes = readfile(path);
        // The icon directory is a 6-byte header and a 16-byte entry, 22 bytes in all, so the reads
        // up to offset 21 below stay inside.
        QVERIFY(bytes.size() > 22);
        // One image in the directory; its entry and its bitmap header both say 48 x 48, 8 bits.
        QCOMPARE(word(bytes, 2), quint16(1));
        QCOMPARE(word(bytes, 4), quint16(1));
        QCOMPARE(quint8(bytes[6]), quint8(48));
        QCOMPARE(quint8(bytes[7]), quint8(48));
        QCOMPARE(quint8(bytes[8]), quint8(0)); // a colour count of 0 stands for 256
        QCOMPARE(word(bytes, 12), quint16(8));
        // The last field of the entry tells where the bitmap header starts; the bit count is 14
        // bytes into that header.
        const int bitmap = int(qFromLittleEndian<quint32>(bytes.constData() + 18));
        QCOMPARE(word(bytes, bitmap + 14), quint16(8));

        // The same file once more through Qt's decoder, since correct header fields alone do not
        // prove that the pixels can be read.
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("ico"));
        QCOMPARE(reader.imageFormat(), QImage::Format_Indexed8);
        const QImage icon = reader.read();
        QVERIFY2(!icon.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(icon.size(), QSize(48, 48));
        // The window picture: opaque, a navy title bar over a white client area.
        QCOMPARE(qAlpha(icon.pixel(24, 24)), 255);
        QCOMPARE(icon.pixel(4, 6), qRgb(0x00, 0x00, 0x80));
        QCOMPARE(icon.pixel(2, 40), qRgb(0xFF, 0xFF, 0xFF));
    }

    void committedFilesAreWhatTheDrawingProgramWrites()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess draw;
        draw.start(QStringLiteral(DRAWASSETS), {folder.path()});
        // False after a minute without an end, and also when the program could not be started.
        QVERIFY(draw.waitForFinished(60000));
        // An exit code means something only after a normal exit, so the status is tested first.
        QVERIFY2(draw.exitStatus() == QProcess::NormalExit && draw.exitCode() == 0,
            draw.readAllStandardError().constData());

        for (const QString name : {QStringLiteral("background.png"), QStringLiteral("kestrelix.ico"),
                 QStringLiteral("advert.ico")}) {
            // The bytes are compared and not the pixels, so the same picture encoded differently
            // counts as a difference too.
            const QByteArray drawn = readfile(folder.filePath(name));
            QVERIFY2(drawn == readfile(QStringLiteral(":/") + name),
                qPrintable(name + QStringLiteral(" differs: run the drawassets target")));
        }
    }
};

QTEST_MAIN(tst_assets)
#include "tst_assets.moc"

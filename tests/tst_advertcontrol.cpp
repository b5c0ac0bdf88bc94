/*
 * Builds binary property streams byte by byte and checks how advertcontrol::parse reads or refuses
 * them and how AdvertControlX takes its place and pointer from them. Valid streams come from
 * streamwriter, either as the full banner or as the reduced set from placed; faulty ones are good
 * streams with a byte changed, cut off or added, or with a setting left out or of the wrong type.
 * refusal turns the parser's exception into text, so a test can compare both the fault and the
 * byte offset it names.
 */
#include "wizard/advertcontrol.h"

#include <QTest>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace {

// Writes property streams as a window definition holds them.
class streamwriter {
public:
    // Each string is one length byte and its characters, so the header takes 4 + 15 + 1 = 20 bytes
    // and the first property starts at offset 20.
    streamwriter()
    {
        bytes = "TPF0";
        text("TAdvertControl");
        text("");
    }

    // The value is appended as it stands, so the caller must have encoded it to suit the type
    // byte; nothing here checks that the two agree.
    streamwriter& property(std::string_view name, std::uint8_t type, const QByteArray& value = {})
    {
        text(name);
        bytes += static_cast<char>(type);
        bytes += value;
        return *this;
    }

    // Types 2, 3 and 4 stand for 1, 2 and 4 value bytes. The method called fixes the width, so the
    // same number can be written in different forms.
    streamwriter& integer8(std::string_view name, std::int8_t value) { return property(name, 2, little(value, 1)); }
    streamwriter& integer16(std::string_view name, std::int16_t value) { return property(name, 3, little(value, 2)); }
    streamwriter& integer32(std::string_view name, std::int32_t value) { return property(name, 4, little(value, 4)); }
    // The value is itself a length-prefixed string, so property writes only name and type and text
    // adds the rest.
    streamwriter& identifier(std::string_view name, std::string_view value) { return property(name, 7).text(value); }
    // Type 9 has no value bytes: the type alone says true.
    streamwriter& truth(std::string_view name) { return property(name, 9); }

    // An empty string ends the members. An empty set is thus a single zero byte, and no member may
    // be empty, as it would end the set early.
    streamwriter& set(std::string_view name, std::initializer_list<std::string_view> members)
    {
        property(name, 11);
        for (const std::string_view member : members)
            text(member);
        return text("");
    }

    // The end of the properties and of the (empty) child objects.
    QByteArray end() const { return bytes + QByteArray(2, '\0'); }

private:
    // The length has to fit one byte, so value may hold at most 255 characters.
    streamwriter& text(std::string_view value)
    {
        bytes += static_cast<char>(value.size());
        bytes.append(value.data(), static_cast<qsizetype>(value.size()));
        return *this;
    }

    // Lowest byte first. Going through unsigned keeps the bit pattern of negative numbers: -2 in
    // one byte gives FE, and 468 in two gives D4 01.
    static QByteArray little(std::int32_t value, int size)
    {
        QByteArray out;
        for (int i = 0; i < size; ++i)
            out += static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i) & 0xFF);
        return out;
    }

    // Grows with each call. end() works on a copy, so a writer can be ended and still be added to.
    QByteArray bytes;
};

// Width needs the 16-bit form because 468 does not fit a signed byte; Left, Top and Height do fit
// one. The tests of malformed streams rely on the total of 181 bytes, so a change here moves their
// offsets.
QByteArray bannerstream()
{
    return streamwriter()
        .integer8("Left", 0)
        .integer8("Top", -2)
        .integer16("Width", 468)
        .integer8("Height", 60)
        .identifier("Cursor", "crHandPoint")
        .truth("AutoLoad")
        .set("Options", {})
        .integer16("ProgramID", 2001)
        .integer32("BandwidthThrottle", std::numeric_limits<std::int32_t>::max())
        .integer8("MinimumAdDisplayTime", 0)
        .truth("NetworkIsUp")
        .identifier("Size", "ADS468x60")
        .end();
}

// Left, Top, Width and Height of the banner, all but omitted; Cursor is left to the caller.
streamwriter placed(std::string_view omitted = {})
{
    streamwriter out;
    // The comparison is by text, since omitted is a string_view. Its empty default equals none of
    // the four names, so nothing is left out.
    for (const auto& [name, value] : {std::pair{"Left", 0}, {"Top", -2}, {"Width", 468}, {"Height", 60}})
        if (name != omitted)
            out.integer16(name, static_cast<std::int16_t>(value));
    return out;
}

// The message the parser refuses bytes with, or "accepted".
QString refusal(const QByteArray& bytes)
{
    // Only std::invalid_argument counts as a refusal; another exception leaves this function and
    // fails the test.
    try {
        advertcontrol::parse(bytes);
    } catch (const std::invalid_argument& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("accepted");
}

// The copy taken by value is changed, so one good stream can serve many rows.
QByteArray patched(QByteArray bytes, qsizetype at, char value)
{
    bytes[at] = value;
    return bytes;
}

}

class tst_advertcontrol : public QObject {
    Q_OBJECT

private slots:
    void bannerStreamHoldsTheTwelveSettings()
    {
        const QByteArray bytes = bannerstream();
        // Each bracket after the header is length byte, name, type byte and value: Left takes 1 +
        // 4 + 1 + 1 = 7. The last 2 are the closing zero bytes.
        QCOMPARE(bytes.size(), 4 + (1 + 14) + 1 + (1 + 4 + 1 + 1) + (1 + 3 + 1 + 1) + (1 + 5 + 1 + 2) + (1 + 6 + 1 + 1)
                                   + (1 + 6 + 1 + 1 + 11) + (1 + 8 + 1) + (1 + 7 + 1 + 1) + (1 + 9 + 1 + 2)
                                   + (1 + 17 + 1 + 4) + (1 + 20 + 1 + 1) + (1 + 11 + 1) + (1 + 4 + 1 + 1 + 9) + 2);
        QCOMPARE(bytes.size(), 181);

        const advertcontrol::stream settings = advertcontrol::parse(bytes);
        QCOMPARE(settings.classname, "TAdvertControl");
        QCOMPARE(settings.objectname, "");
        // Integers of every width come back as int32_t, and only the type field still tells the
        // width. Two variants are equal only if they hold the same alternative, so each value is
        // given its exact type.
        const std::vector<advertcontrol::property> expected = {
            {"Left", 2, std::int32_t(0)},
            {"Top", 2, std::int32_t(-2)},
            {"Width", 3, std::int32_t(468)},
            {"Height", 2, std::int32_t(60)},
            {"Cursor", 7, std::string("crHandPoint")},
            {"AutoLoad", 9, true},
            {"Options", 11, std::vector<std::string>()},
            {"ProgramID", 3, std::int32_t(2001)},
            {"BandwidthThrottle", 4, std::int32_t(2147483647)},
            {"MinimumAdDisplayTime", 2, std::int32_t(0)},
            {"NetworkIsUp", 9, true},
            {"Size", 7, std::string("ADS468x60")},
        };
        // A wrong count ends the test here, which keeps the index below within both lists.
        QCOMPARE(settings.properties.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(settings.properties[i].name, expected[i].name);
            QCOMPARE(settings.properties[i].type, expected[i].type);
            QVERIFY2(settings.properties[i].value == expected[i].value, expected[i].name.c_str());
        }
    }

    void integersAreLittleEndianAndSigned_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("8-bit -2") << 2 << QByteArray("\xFE") << -2;
        QTest::newRow("8-bit 127") << 2 << QByteArray("\x7F") << 127;
        QTest::newRow("8-bit -128") << 2 << QByteArray("\x80") << -128;
        QTest::newRow("16-bit 468") << 3 << QByteArray("\xD4\x01") << 468;
        QTest::newRow("16-bit -1") << 3 << QByteArray("\xFF\xFF") << -1;
        // The length is given because a QByteArray made from a plain literal would stop at the
        // first zero byte.
        QTest::newRow("16-bit -32768") << 3 << QByteArray("\x00\x80", 2) << -32768;
        QTest::newRow("32-bit largest") << 4 << QByteArray("\xFF\xFF\xFF\x7F") << 2147483647;
        QTest::newRow("32-bit smallest") << 4 << QByteArray("\x00\x00\x00\x80", 4) << std::numeric_limits<int>::min();
    }

    void integersAreLittleEndianAndSigned()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const auto settings = advertcontrol::parse(streamwriter().property("N", static_cast<std::uint8_t>(type), value).end());
        QCOMPARE(settings.properties.size(), 1u);
        // std::get throws if the parser stored another kind of value, so this checks the kind as
        // well as the number.
        QCOMPARE(std::get<std::int32_t>(settings.properties[0].value), expected);
    }

    void setMembersAreKeptInOrder()
    {
        const auto settings = advertcontrol::parse(streamwriter().set("Options", {"one", "two"}).end());
        QCOMPARE(std::get<std::vector<std::string>>(settings.properties.at(0).value), (std::vector<std::string>{"one", "two"}));
    }

    void everyTruncationIsRefused()
    {
        const QByteArray bytes = bannerstream();
        // Runs from no bytes at all to 180, where only the last zero byte is absent. A cut at any
        // point must be reported as such and not as some other fault.
        for (qsizetype length = 0; length < bytes.size(); ++length) {
            const QString message = refusal(bytes.left(length));
            QVERIFY2(message.contains(QStringLiteral("cut short")), qPrintable(QStringLiteral("%1: %2").arg(length).arg(message)));
        }
    }

    void malformedStreamIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<qsizetype>("offset");
        const QByteArray good = bannerstream();
        // The length byte stands just before its text. Size begins at 163, so this is 169 and the
        // text starts at 170; a length of 20 passes the end, as only 11 bytes follow.
        const qsizetype sizelength = good.indexOf("ADS468x60") - 1;
        // The name is at 21 to 24, after its length byte at 20, so the type byte is at 25.
        const qsizetype lefttype = good.indexOf("Left") + 4;
        QTest::newRow("bad signature") << patched(good, 3, '1') << "signature" << qsizetype(3);
        QTest::newRow("length past the end") << patched(good, sizelength, 20) << "cut short" << sizelength + 1;
        QTest::newRow("value type 5") << patched(good, lefttype, 5) << "unknown value type 5" << lefttype;
        QTest::newRow("no final zero byte") << good.chopped(1) << "cut short" << qsizetype(180);
        // Byte 179 ends the properties and byte 180 the child objects, so a value other than zero
        // there announces a child.
        QTest::newRow("child object instead of the end") << patched(good, 180, 5) << "child objects" << qsizetype(180);
        QTest::newRow("extra trailing byte") << good + '\0' << "after the end" << qsizetype(181);
    }

    void malformedStreamIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fault);
        QFETCH(qsizetype, offset);
        const QString message = refusal(bytes);
        QVERIFY2(message.contains(fault), qPrintable(message));
        // The brackets make the match exact: an expected 18 would not be found in 180.
        QVERIFY2(message.contains(QStringLiteral("(byte %1)").arg(offset)), qPrintable(message));
    }

    void bannerFillsTheAdWindow()
    {
        QWidget window;
        // A banner 60 high that starts at -2 ends at 58, just the height of this window.
        window.resize(468, 58);
        // Declared after the window, so it is destroyed first and leaves its parent; the other way
        // round the window would delete an object on the stack.
        const AdvertControlX banner(bannerstream(), &window);
        QCOMPARE(banner.geometry(), QRect(0, -2, 468, 60));
        QCOMPARE(banner.cursor().shape(), Qt::PointingHandCursor);
    }

    void pointerFollowsCursor_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Qt::CursorShape>("shape");
        QTest::newRow("crHandPoint") << QByteArray("crHandPoint") << Qt::PointingHandCursor;
        QTest::newRow("crArrow") << QByteArray("crArrow") << Qt::ArrowCursor;
        QTest::newRow("crDefault shows the window's") << QByteArray("crDefault") << Qt::CrossCursor;
    }

    void pointerFollowsCursor()
    {
        QFETCH(QByteArray, name);
        QFETCH(Qt::CursorShape, shape);
        QWidget window;
        // A pointer that neither named cursor gives, so the crDefault row can only pass if the
        // banner takes over the window's.
        window.setCursor(Qt::CrossCursor);
        const AdvertControlX banner(placed().identifier("Cursor", name.toStdString()).end(), &window);
        QCOMPARE(banner.cursor().shape(), shape);
    }

    void badSettingsAreRefusedBeforeTheWidgetExists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Adds a valid Cursor, so the row's one fault is the position or size setting.
        const auto handpoint = [](streamwriter out) { return out.identifier("Cursor", "crHandPoint").end(); };
        for (const char* name : {"Left", "Top", "Width", "Height"})
            QTest::addRow("no %s", name) << handpoint(placed(name));
        QTest::newRow("no Cursor") << placed().end();
        QTest::newRow("unknown cursor") << placed().identifier("Cursor", "crHourGlass").end();
        QTest::newRow("Cursor as a number") << placed().integer8("Cursor", -21).end();
        QTest::newRow("Width as an identifier") << handpoint(placed("Width").identifier("Width", "wide"));
        QTest::newRow("malformed stream") << bannerstream().chopped(1);
    }

    void badSettingsAreRefusedBeforeTheWidgetExists()
    {
        QFETCH(QByteArray, bytes);
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AdvertControlX(bytes, &window));
        // The failed construction must leave no child behind in the window.
        QVERIFY(window.children().isEmpty());
    }
};

QTEST_MAIN(tst_advertcontrol)
#include "tst_advertcontrol.moc"

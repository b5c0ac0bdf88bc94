/*
 * Turns a binary property stream into the place, size and pointer of a banner widget, then paints
 * the banner locally. The public constructor calls placementof(), which runs parse() and picks out
 * five settings; the private constructor applies them. parse() walks the bytes through a reader
 * whose offset only moves forward, in the order signature, class name, object name, properties,
 * end of children. Properties outside those five are still parsed, so a malformed one is rejected
 * too.
 */
#include "wizard/advertcontrol.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRect>

#include <map>
#include <optional>
#include <stdexcept>

namespace advertcontrol {

namespace {

// Being noreturn, this lets readvalue() end in a call to it without a return value.
[[noreturn]] void fail(const std::string& what, qsizetype at)
{
    throw std::invalid_argument("property stream: " + what + " (byte " + std::to_string(at) + ")");
}

// Reads the stream front to back; every read names what it expects, for the message.
class reader {
public:
    explicit reader(const QByteArray& bytes) : bytes(bytes) {}

    qsizetype offset() const { return at; }
    qsizetype left() const { return bytes.size() - at; }

    std::uint8_t byte(const std::string& what) { return static_cast<std::uint8_t>(*take(1, what)); }

    // One length byte and that many characters.
    std::string text(const std::string& what)
    {
        // A length of 0 gives an empty string, which parse() and readvalue() take as the end of a
        // list.
        const std::uint8_t length = byte(what);
        return std::string(take(length, what), length);
    }

    // Little-endian, two's complement.
    std::int32_t integer(int size, const std::string& what)
    {
        const char* data = take(size, what);
        std::uint32_t bits = 0;
        // Goes from the last byte to the first: D4 01 becomes 0x01, then 0x01D4, which is 468.
        for (int i = size - 1; i >= 0; --i)
            bits = bits << 8 | static_cast<std::uint8_t>(data[i]);
        // The narrow cast restores the sign: the single byte FE is 254 in bits and comes out as
        // -2.
        if (size == 1)
            return static_cast<std::int8_t>(bits);
        if (size == 2)
            return static_cast<std::int16_t>(bits);
        return static_cast<std::int32_t>(bits);
    }

private:
    // Checks the length before moving, so a failed read leaves the offset at its start and the
    // message names that byte. The pointer returned leads into the stream's own data, not to a
    // copy.
    const char* take(qsizetype count, const std::string& what)
    {
        if (left() < count)
            fail("cut short, " + what + " needs " + std::to_string(count) + " byte(s) but "
                     + std::to_string(left()) + " are left",
                 at);
        const char* data = bytes.constData() + at;
        at += count;
        return data;
    }

    // Held by reference, so the byte array must outlive the reader, as the argument of parse()
    // does.
    const QByteArray& bytes;
    qsizetype at = 0;
};

// The type byte decides how many bytes are read and which alternative of the variant is filled.
decltype(property::value) readvalue(reader& in, std::uint8_t type, const std::string& name)
{
    const std::string what = "the value of " + name;
    switch (type) {
    case 2:
        return in.integer(1, what);
    case 3:
        return in.integer(2, what);
    case 4:
        return in.integer(4, what);
    case 7:
        return in.text(what);
    // No bytes follow for this type: the type byte is the whole value.
    case 9:
        return true;
    // A set is a run of length-prefixed names closed by an empty one, so a lone zero byte is an
    // empty set.
    case 11: {
        std::vector<std::string> members;
        for (std::string member = in.text(what); !member.empty(); member = in.text(what))
            members.push_back(member);
        return members;
    }
    }
    // An unknown type gives no length to skip by, so parsing cannot go on. Its byte has already
    // been read, hence the offset less 1.
    fail("unknown value type " + std::to_string(type) + " of " + name, in.offset() - 1);
}

}

stream parse(const QByteArray& bytes)
{
    reader in(bytes);
    for (const char expected : {'T', 'P', 'F', '0'})
        if (in.byte("the signature \"TPF0\"") != static_cast<std::uint8_t>(expected))
            fail("the signature is not \"TPF0\"", in.offset() - 1);

    stream result;
    result.classname = in.text("the class name");
    result.objectname = in.text("the object name");
    const std::string nextproperty = "a property name or the end of the properties";
    for (std::string name = in.text(nextproperty); !name.empty(); name = in.text(nextproperty)) {
        const std::uint8_t type = in.byte("the value type of " + name);
        result.properties.push_back({name, type, readvalue(in, type, name)});
    }
    if (const std::uint8_t end = in.byte("the end of the child objects"); end != 0)
        fail("child objects are not supported: expected a zero byte, found " + std::to_string(end),
             in.offset() - 1);
    if (in.left() != 0)
        fail(std::to_string(in.left()) + " byte(s) after the end of the stream", in.offset());
    return result;
}

}

// No shape means crDefault: the pointer the parent shows.
struct AdvertControlX::placement {
    QRect geometry;
    std::optional<Qt::CursorShape> cursor;
};

namespace {

// The reference returned points into settings, which must outlive it.
const advertcontrol::property& setting(const advertcontrol::stream& settings, const std::string& name)
{
    // The last one wins, as each property is applied in stream order.
    for (auto it = settings.properties.rbegin(); it != settings.properties.rend(); ++it)
        if (it->name == name)
            return *it;
    throw std::invalid_argument("property stream: the property " + name + " is missing");
}

int integersetting(const advertcontrol::stream& settings, const std::string& name)
{
    const auto* value = std::get_if<std::int32_t>(&setting(settings, name).value);
    if (!value)
        throw std::invalid_argument("property stream: the property " + name + " is not an integer");
    return *value;
}

std::optional<Qt::CursorShape> cursorsetting(const advertcontrol::stream& settings)
{
    const auto* name = std::get_if<std::string>(&setting(settings, "Cursor").value);
    if (!name)
        throw std::invalid_argument("property stream: the property Cursor is not an identifier");
    // crDefault is a known name without a shape; a name absent from the map is an error instead.
    static const std::map<std::string, std::optional<Qt::CursorShape>> shapes = {
        {"crDefault", std::nullopt},
        {"crArrow", Qt::ArrowCursor},
        {"crHandPoint", Qt::PointingHandCursor},
    };
    const auto shape = shapes.find(*name);
    if (shape == shapes.end())
        throw std::invalid_argument("property stream: unknown cursor " + *name);
    return shape->second;
}

}

// The ad window's stream gives QRect(0, -2, 468, 60) and the pointing hand.
AdvertControlX::placement AdvertControlX::placementof(const QByteArray& stream)
{
    const advertcontrol::stream settings = advertcontrol::parse(stream);
    return {QRect(integersetting(settings, "Left"), integersetting(settings, "Top"),
                  integersetting(settings, "Width"), integersetting(settings, "Height")),
            cursorsetting(settings)};
}

// placementof() is evaluated before the private constructor starts, so when it throws, parent has
// gained no child.
AdvertControlX::AdvertControlX(const QByteArray& stream, QWidget* parent)
    : AdvertControlX(placementof(stream), parent)
{
}

AdvertControlX::AdvertControlX(const placement& place, QWidget* parent) : QWidget(parent)
{
    setGeometry(place.geometry);
    if (place.cursor)
        setCursor(*place.cursor);
}

void AdvertControlX::paintEvent(QPaintEvent*)
{
    // Drawn for 468 x 60 and scaled to whatever size the stream gives.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The two factors are independent: a banner of 936 x 60 would be drawn twice as wide but no
    // taller.
    painter.scale(width() / 468.0, height() / 60.0);

    QLinearGradient sky(0, 0, 468, 0);
    sky.setColorAt(0, QColor(0x12, 0x2b, 0x4a));
    sky.setColorAt(1, QColor(0x2f, 0x6f, 0x9f));
    painter.fillRect(QRectF(0, 0, 468, 60), sky);
    // The sheen and the text start at y 2: with the ad window's Top of -2, the two rows above lie
    // outside the parent.
    QLinearGradient sheen(0, 2, 0, 31);
    sheen.setColorAt(0, QColor(255, 255, 255, 40));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0, 2, 468, 29), sheen);
    painter.fillRect(QRectF(0, 58, 468, 2), QColor(0xe8, 0x9b, 0x2e));

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 2, 468, 56), Qt::AlignCenter,
                     QStringLiteral("Kestrelix is free \u2013 thanks to our sponsors"));

    // The usual mark that this is an advertisement.
    font.setPixelSize(9);
    // The painter keeps its own copy of the font, so the new size takes effect only through a
    // second setFont().
    painter.setFont(font);
    const QRectF tag(438, 6, 24, 13);
    painter.setPen(QColor(255, 255, 255, 150));
    painter.drawRoundedRect(tag, 3, 3);
    painter.drawText(tag, Qt::AlignCenter, QStringLiteral("AD"));
}

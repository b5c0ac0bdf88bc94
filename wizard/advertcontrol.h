#pragma once

#include <QByteArray>
#include <QWidget>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The settings the ad window hands to its banner control: one binary property stream.
namespace advertcontrol {

// One property of the stream; value holds the kind its value-type byte gives.
struct property {
    std::string name;
    std::uint8_t type; // 2, 3, 4, 7, 9 or 11
    std::variant<std::int32_t, std::string, bool, std::vector<std::string>> value; // integer, identifier, true, set
};

struct stream {
    std::string classname;
    std::string objectname;
    std::vector<property> properties;
};

// Throws std::invalid_argument, naming the fault and its byte offset, on a malformed stream.
stream parse(const QByteArray& bytes);

}

// Stands in for the outside ad control: a banner drawn locally, nothing fetched or run.
// Place, size and pointer come from the stream's Left, Top, Width, Height and Cursor.
class AdvertControlX : public QWidget {
    Q_OBJECT

public:
    // Throws std::invalid_argument on a malformed stream or settings, before the widget exists.
    explicit AdvertControlX(const QByteArray& stream, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct placement;
    static placement placementof(const QByteArray& stream);
    AdvertControlX(const placement& place, QWidget* parent);
};

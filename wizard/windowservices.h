#pragma once

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <span>
#include <string>

class QPaintEvent;
class QCloseEvent;

// Windows are defined as data: settings and controls in twips, 15 to a pixel.
namespace form {

constexpr int twipsperpixel = 15;

// Colours as RGB (0xRRGGBB), or one of the system colours below.
constexpr std::uint32_t notset = 0xFFFFFFFF;
constexpr std::uint32_t buttonface = 0x8000000F;
constexpr std::uint32_t windowbackground = 0x80000005;
constexpr std::uint32_t windowtext = 0x80000008;
constexpr std::uint32_t grey = 0xC0C0C0;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t black = 0x000000;

enum class kind { label, textbox, button, line, drivelist, folderlist, filelist };
enum class frame { fixeddialog, fixedsingle, sizable };
enum class placement { stored, centred };

struct font {
    const char* face = nullptr; // nullptr: the toolkit's default font
    double points = 0;
    bool bold = false;
};

constexpr font arialbold975{"Arial", 9.75, true};
constexpr font arialbold825{"Arial", 8.25, true};

struct control {
    const char* name;
    kind type;
    int left = 0, top = 0, width = 0, height = 0; // a line: from left, top to width, height
    const char* caption = "";
    font typeface = {};
    std::uint32_t backcolour = notset;
    std::uint32_t forecolour = notset;
    int tabindex = -1;
    int index = -1; // element of a control array, -1 for a plain control
    bool multiline = false;
    bool vscroll = false;
    bool longlines = false; // a multi-line box for lines of any length: wrapped anywhere, not shaped
    int maxlength = 0; // 0: no limit of our own
    const char* pattern = "*"; // the names a file list shows
};

struct window {
    const char* name;
    const char* caption;
    int width, height; // client area
    int left, top;     // stored position of the client area
    placement where = placement::stored;
    frame border = frame::sizable;
    bool closebox = true;
    bool minbutton = true;
    bool maxbutton = true;
    bool taskbar = true;
    std::uint32_t backcolour = notset;
    const char* picture = nullptr; // resource path, drawn unscaled at the top-left corner
    const char* icon = nullptr;
    std::span<const control> controls = {};
};

constexpr int pixels(double twips) { return static_cast<int>(twips / twipsperpixel + (twips < 0 ? -0.5 : 0.5)); }

}

// A text of the store, character for character: QString::fromStdU16String would take a U+FEFF
// at its start for a byte-order mark and drop it.
inline QString qstringof(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

class Form;
namespace windows {
void show(Form& window);
void hide(Form& window);
}

// One window of the program, built from its definition by the constructor.
class Form : public QWidget {
    Q_OBJECT

public:
    explicit Form(const form::window& definition);

    // Runs once, when the window's one instance is created, before anyone uses it.
    virtual void Form_Load() {}

    // Closed by the user: the object goes soon, and the next use builds a new window.
    bool discarded() const { return closed; }

    // The system handle of the window, for the shell.
    quintptr handle();

    // The outer top and left edge, in screen twips.
    void settop(float twips);
    void setleft(float twips);

    // The control of that name; index picks an element of a control array.
    QWidget* control(const QString& name, int index = -1) const;

    // Runs handler when the button of that name is clicked.
    template <class W>
    void onclick(const QString& button, void (W::*handler)())
    {
        connect(qobject_cast<QPushButton*>(control(button)), &QPushButton::clicked, static_cast<W*>(this), handler);
    }

    // The whole text of a text box; line breaks are CR LF.
    QString text(const QString& box) const;
    void settext(const QString& box, const QString& text);

protected:
    // Runs when the user closes the window, before it is discarded.
    virtual void Form_Unload() {}

    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend void windows::show(Form&);
    friend void windows::hide(Form&);

    // Centres the whole window, frame and caption included, on the screen's work area.
    void centre();
    bool eventFilter(QObject* watched, QEvent* event) override;

    const form::window& def;
    QPixmap picture;
    bool placed = false; // the first show has placed the window
    bool closed = false;
    QPointer<QWidget> hiddenfocus; // the focus when the window was hidden, given back when shown
};

namespace windows {

QList<QPointer<Form>>& loaded();

// The one instance of window class W, created and loaded on first use.
template <class W>
W& get()
{
    static QPointer<W> one;
    if (!one || one->discarded()) {
        one = new W;
        loaded().append(one.data());
        one->Form_Load();
    }
    return *one;
}

// show(Form&), declared above: modeless; a visible window comes to the front.
// hide(Form&), declared above: the window and its controls stay as they are, focus included.

// Discards every window, so the next use builds each afresh.
void discardall();

}

namespace services {

// The application's title, which a message box without a caption of its own shows.
inline const QString apptitle = QStringLiteral("kestrelix");

constexpr int vbokonly = 0;
constexpr int vbcritical = 16;
constexpr int vbok = 1;

// Modal; flags as Windows message boxes take them. Returns the button pressed.
int msgbox(const QString& text, int flags = vbokonly, const QString& caption = QString());

// Ends the process at once: no further handler runs.
void endprogram();

struct messagecall {
    QString text;
    int flags;
    QString caption; // as shown: the application's title when none was given
};

struct shellcall {
    quintptr owner;
    QByteArray verb;
    QByteArray target;
    const char* parameters;
    const char* directory;
    int showcommand;
};

// While it lives, message boxes, program end and shell calls are recorded here instead of
// happening, so tests neither block on a modal box nor leave the test process.
class recorder {
public:
    recorder();
    ~recorder();
    recorder(const recorder&) = delete;
    recorder& operator=(const recorder&) = delete;

    QList<messagecall> messages;
    int nextanswer = vbok;
    int programends = 0;
    QList<shellcall> shellcalls;
};

recorder* activerecorder();

}

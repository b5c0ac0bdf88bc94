#include "wizard/windowservices.h"

#include "wizard/filelists.h"
#include "wizard/shellopen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

QColor colourof(std::uint32_t value)
{
    const QPalette palette = QApplication::palette();
    switch (value) {
    case form::buttonface: return palette.color(QPalette::Button);
    case form::windowbackground: return palette.color(QPalette::Base);
    case form::windowtext: return palette.color(QPalette::Text);
    default: return QColor::fromRgb(value);
    }
}

void setcolour(QWidget* widget, std::uint32_t value, std::initializer_list<QPalette::ColorRole> roles)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : roles)
        palette.setColor(role, colourof(value));
    widget->setPalette(palette);
}

QFont fontof(const form::font& typeface)
{
    QFont font = QApplication::font();
    if (typeface.face) {
        font.setFamily(QString::fromLatin1(typeface.face));
        // Sizes are laid out at 96 dots per inch, like every position here.
        font.setPixelSize(qRound(typeface.points * 96.0 / 72.0));
        font.setBold(typeface.bold);
    }
    return font;
}

// Line breaks inside a multi-line box's document are paragraph separators (U+2029) between its
// blocks; every other character stays as set, typed or pasted, U+00A0 and U+2028 included.
class multilinebox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // The selected characters as plain text alone. QPlainTextEdit's own would give no-break
    // spaces as blanks, and on being read it writes the selection out as HTML, ODF and Markdown
    // too, which grows with the square of a long script's length. Line breaks go as LF, Qt's
    // convention for text on the clipboard: on Windows Qt hands the clipboard CR LF for it.
    //
    // The text is joined from the selected part of each line: replacing the separators in the
    // selected text would take a second pass over every character, the most of a copy's time.
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor selection = textCursor();
        const int start = selection.selectionStart();
        const int end = selection.selectionEnd();
        QString text;
        text.reserve(end - start);
        for (QTextBlock block = document()->findBlock(start);; block = block.next()) {
            const int from = std::max(start, block.position()) - block.position();
            const int to = std::min(end, block.position() + block.length() - 1) - block.position();
            text += QStringView(block.text()).sliced(from, to - from);
            if (end < block.position() + block.length())
                break;
            text += QLatin1Char('\n');
        }
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }

    // A modifier key pressed alone does nothing in a text box, yet QPlainTextEdit repaints the
    // selection for it, laying out every line from the top to the selection's end: the Ctrl of
    // Ctrl+C after a select all would lay out the whole script.
    //
    // Shift+Enter starts a new line, as Enter does; QPlainTextEdit would put in a line separator.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::InsertLineSeparator)) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, event->modifiers() & ~Qt::ShiftModifier,
                            QStringLiteral("\r"));
            QPlainTextEdit::keyPressEvent(&enter);
            return;
        }
        // Qt places the cursor by laying out the paragraphs from the view's top down to it, two
        // views' height of them at most but each one whole, and a script's longest lines lie just
        // below its start. For the document's end the view goes first, so the cursor lands beside it.
        if (event->matches(QKeySequence::MoveToEndOfDocument) || event->matches(QKeySequence::SelectEndOfDocument)
            || event->matches(QKeySequence::SelectAll))
            viewtoend();
        switch (event->key()) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            event->ignore();
            break;
        default:
            QPlainTextEdit::keyPressEvent(event);
        }
    }

    // The context menu's Select All takes the view to the end first, as the keys do.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = createStandardContextMenu(event->pos());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* selectall = menu->findChild<QAction*>(QStringLiteral("select-all"))) {
            disconnect(selectall, &QAction::triggered, nullptr, nullptr);
            connect(selectall, &QAction::triggered, this, [this] {
                viewtoend();
                selectAll();
            });
        }
        menu->popup(event->globalPos());
    }

    // A jump of more than a page paints the new page afresh: to scroll the old page's pixels, Qt
    // would first measure how far they move by laying out the paragraphs in between.
    void scrollContentsBy(int dx, int dy) override
    {
        if (std::abs(dy) <= verticalScrollBar()->pageStep()) {
            QPlainTextEdit::scrollContentsBy(dx, dy);
            return;
        }
        viewport()->setUpdatesEnabled(false);
        QPlainTextEdit::scrollContentsBy(dx, dy);
        viewport()->setUpdatesEnabled(true); // and repaints it
    }

private:
    void viewtoend() { verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum); }
};

Qt::WindowFlags flagsof(const form::window& def)
{
    Qt::WindowFlags flags = (def.taskbar ? Qt::Window : Qt::Tool) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (def.closebox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (def.minbutton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (def.maxbutton)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Typing and pasting stop at limit characters. A longer text that code puts into the box raises
// its maximum length so that the text stays whole (see Form::settext); the maximum then follows
// the text down as the user shortens it, so no edit makes such a text longer.
void limittyping(QLineEdit* box, int limit)
{
    box->setMaxLength(limit);
    box->setProperty("typedlimit", limit);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, limit](const QString& text) {
        const int shortest = std::max(limit, static_cast<int>(text.size()));
        if (box->maxLength() > shortest) {
            // Setting the maximum sets the text anew: the cursor goes to the end, so it is put
            // back, and the undo steps go, so undo cannot make the text longer either.
            const int cursor = box->cursorPosition();
            box->setMaxLength(shortest);
            box->setCursorPosition(cursor);
        }
    });
}

QWidget* buildcontrol(const form::control& def, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (def.type) {
    case form::kind::label: {
        auto* label = new QLabel(QString::fromUtf8(def.caption), parent);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case form::kind::button: {
        auto* button = new QPushButton(QString::fromUtf8(def.caption), parent);
        // Enter presses the focused button, as Space does. No window is a dialog, so this makes
        // no default button that Enter in a text box would press.
        button->setAutoDefault(true);
        widget = button;
        break;
    }
    case form::kind::textbox:
        if (def.multiline) {
            auto* box = new multilinebox(QString::fromUtf8(def.caption), parent);
            box->setVerticalScrollBarPolicy(def.vscroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setTabChangesFocus(true);
            // Breaking between words alone, a line without blanks takes time with the square of
            // its length to lay out; breaking anywhere, time in proportion.
            if (def.longlines)
                box->setWordWrapMode(QTextOption::WrapAnywhere);
            widget = box;
        } else {
            auto* box = new QLineEdit(QString::fromUtf8(def.caption), parent);
            if (def.maxlength > 0)
                limittyping(box, def.maxlength);
            widget = box;
        }
        break;
    case form::kind::drivelist:
        widget = new drivelist(parent);
        break;
    case form::kind::folderlist:
        widget = new folderlist(parent);
        break;
    case form::kind::filelist:
        widget = new filelist(QString::fromUtf8(def.pattern), parent);
        break;
    case form::kind::line:
        return nullptr; // drawn by the window itself
    }
    widget->setObjectName(QString::fromLatin1(def.name));
    if (def.index >= 0)
        widget->setProperty("index", def.index);
    widget->setGeometry(form::pixels(def.left), form::pixels(def.top), form::pixels(def.width),
                        form::pixels(def.height));
    QFont font = fontof(def.typeface);
    // Shaping, which plain Latin text does without, is half the time a long line takes to lay out.
    if (def.longlines)
        font.setStyleStrategy(QFont::PreferNoShaping);
    widget->setFont(font);
    if (def.backcolour != form::notset) {
        setcolour(widget, def.backcolour, {QPalette::Window, QPalette::Button, QPalette::Base});
        widget->setAutoFillBackground(def.type == form::kind::label);
    } else if (def.type == form::kind::label) {
        // A label without a colour of its own shows the button face.
        setcolour(widget, form::buttonface, {QPalette::Window});
        widget->setAutoFillBackground(true);
    }
    if (def.forecolour != form::notset)
        setcolour(widget, def.forecolour, {QPalette::WindowText, QPalette::ButtonText, QPalette::Text});
    return widget;
}

QString withcrlf(QString text) { return text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n")); }

services::recorder* recording = nullptr;

}

Form::Form(const form::window& definition)
    : QWidget(nullptr, flagsof(definition))
    , def(definition)
{
    setObjectName(QString::fromLatin1(def.name));
    setWindowTitle(QString::fromUtf8(def.caption));
    if (def.icon)
        setWindowIcon(QIcon(QString::fromLatin1(def.icon)));
    if (def.picture)
        picture = QPixmap(QString::fromLatin1(def.picture));
    if (def.backcolour != form::notset)
        setcolour(this, def.backcolour, {QPalette::Window});
    setAutoFillBackground(true);

    const QRect client(form::pixels(def.left), form::pixels(def.top), form::pixels(def.width),
                       form::pixels(def.height));
    setGeometry(client);
    if (def.border != form::frame::sizable)
        setFixedSize(client.size());

    // Labels hold places in the tab order but take no focus.
    std::vector<std::pair<int, QWidget*>> order;
    for (const form::control& c : def.controls) {
        QWidget* widget = buildcontrol(c, this);
        if (widget && c.type != form::kind::label)
            order.emplace_back(c.tabindex, widget);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1].second, order[i].second);
    if (!order.empty())
        order.front().second->setFocus(Qt::OtherFocusReason);
}

quintptr Form::handle() { return static_cast<quintptr>(winId()); }

void Form::settop(float twips) { move(x(), qRound(twips / form::twipsperpixel)); }

void Form::setleft(float twips) { move(qRound(twips / form::twipsperpixel), y()); }

QWidget* Form::control(const QString& name, int index) const
{
    for (QWidget* widget : findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
        const QVariant element = widget->property("index");
        if (index < 0 ? !element.isValid() : element.toInt() == index)
            return widget;
    }
    return nullptr;
}

QString Form::text(const QString& box) const
{
    QWidget* widget = control(box);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        return withcrlf(lines->document()->toRawText());
    return QString();
}

void Form::settext(const QString& box, const QString& text)
{
    QWidget* widget = control(box);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // The limit is for typing: a longer text put here, as a loaded database may hold, stays
        // whole, so storing the box back loses nothing.
        const QVariant limit = line->property("typedlimit");
        if (limit.isValid())
            line->setMaxLength(std::max(limit.toInt(), static_cast<int>(text.size())));
        line->setText(text);
        line->setCursorPosition(0); // a text too long for the box shows its start
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        lines->setPlainText(text); // CR LF, CR and LF each begin a block
}

void Form::closeEvent(QCloseEvent* event)
{
    // A window without a close box stays however the window manager asks it to go.
    if (!def.closebox) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
    closed = true;
    windows::loaded().removeAll(this);
    deleteLater();
}

void Form::centre()
{
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    setGeometry(geometry().translated(middle - frameGeometry().center()));
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        centre();
    }
    return false;
}

void Form::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);
    painter.setPen(QPen(colourof(form::windowtext), 1));
    for (const form::control& c : def.controls)
        if (c.type == form::kind::line)
            painter.drawLine(form::pixels(c.left), form::pixels(c.top), form::pixels(c.width), form::pixels(c.height));
}

namespace windows {

QList<QPointer<Form>>& loaded()
{
    static QList<QPointer<Form>> forms;
    return forms;
}

void show(Form& window)
{
    if (!window.placed) {
        window.placed = true;
        if (window.def.where == form::placement::centred) {
            window.centre();
            // The frame's size is known only once the window is on screen: centred again then.
            window.create();
            window.windowHandle()->installEventFilter(&window);
        }
    }
    if (window.isVisible()) {
        window.raise();
        window.activateWindow();
    } else {
        if (window.hiddenfocus)
            window.hiddenfocus->setFocus(Qt::OtherFocusReason);
        window.show();
    }
}

void hide(Form& window)
{
    // The window manager may still activate a window just hidden (as it does once a message box
    // has gone), and Qt then moves the focus on from the hidden control: it is given back on show.
    window.hiddenfocus = window.focusWidget();
    window.hide();
}

void discardall()
{
    for (const QPointer<Form>& window : loaded())
        delete window.data();
    loaded().clear();
}

}

namespace services {

int msgbox(const QString& text, int flags, const QString& caption)
{
    const QString title = caption.isEmpty() ? apptitle : caption;
    if (recording) {
        recording->messages.append({text, flags, title});
        return recording->nextanswer;
    }
    QMessageBox box((flags & vbcritical) ? QMessageBox::Critical : QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.exec();
    return vbok;
}

void endprogram()
{
    if (recording) {
        ++recording->programends;
        return;
    }
    std::exit(0);
}

recorder::recorder()
{
    recording = this;
}

recorder::~recorder()
{
    recording = nullptr;
}

recorder* activerecorder() { return recording; }

}

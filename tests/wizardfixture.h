#pragma once

#include "wizard/windowservices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QTest>

// Records, in order, each window shown or hidden.
class showlog : public QObject {
public:
    QStringList events;

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (qobject_cast<Form*>(object) && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            events << (event->type() == QEvent::Show ? "show " : "hide ") + object->objectName();
        return false;
    }
};

inline QPushButton* button(Form& window, const char* name) { return qobject_cast<QPushButton*>(window.control(name)); }

inline void click(Form& window, const char* name)
{
    QPushButton* target = button(window, name);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
}

// Types text into widget one key at a time, as a keyboard with every character would.
inline void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

/*
 * Names the application and sets its style, then calls startup() once QApplication exists, which
 * widgets need, and before the event loop runs.
 */
#include "wizard/advert.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrelix"));
    QApplication::setOrganizationName(QStringLiteral("Zubo"));
    QApplication::setApplicationVersion(QStringLiteral("2.00"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The program ends only where a window ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    startup();
    return app.exec();
}

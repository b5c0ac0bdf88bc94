#include "wizard/shellopen.h"

#include "wizard/windowservices.h"

#ifdef Q_OS_WIN
#define NOMINMAX // std::min and std::max, not the macros
#include <windows.h>
#else
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#endif

#include <cstring>

void shellexecute(quintptr owner, const char* verb, const char* target, const char* parameters,
                  const char* directory, int showcommand)
{
    if (services::recorder* recorder = services::activerecorder()) {
        recorder->shellcalls.append({owner, QByteArray(verb), QByteArray(target), parameters, directory, showcommand});
        return;
    }
#ifdef Q_OS_WIN
    // Bound by name at the first call and kept for the later ones.
    using shellexecutea = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    static const auto call = reinterpret_cast<shellexecutea>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("shell32.dll"), "ShellExecuteA")));
    if (call)
        call(reinterpret_cast<HWND>(owner), verb, target, parameters, directory, showcommand);
#else
    Q_UNUSED(owner);
    Q_UNUSED(parameters);
    Q_UNUSED(directory);
    Q_UNUSED(showcommand);
    if (std::strcmp(verb, "open") != 0)
        return;
    // A web address opens as it is; anything else names a file of the current folder.
    const QString name = QString::fromLocal8Bit(target);
    const QUrl address(name, QUrl::StrictMode);
    if (address.isValid() && address.scheme().size() > 1)
        QDesktopServices::openUrl(address);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(name)));
#endif
}

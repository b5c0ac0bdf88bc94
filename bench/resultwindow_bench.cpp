// The result window on real widgets: Create!, Ctrl+End in Text1, and select all and copy there,
// for 999 entries whose three fields are N characters without blanks. Each is followed by its
// floor, measured in the same run: the same script in a bare QPlainTextEdit that does not wrap,
// and the same script put on the clipboard directly.
//
// Runs under the offscreen platform unless QT_QPA_PLATFORM names another (xcb under Xvfb, say).

#include "entrydb/engine.h"
#include "generator/searchscript.h"
#include "wizard/createse.h"
#include "wizard/stagefour.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <chrono>
#include <string>
#include <string_view>

namespace {

// Letters and digits, different for every field: no blank or punctuation to break a line at.
std::u16string fieldtext(std::size_t length, std::size_t seed)
{
    constexpr std::u16string_view alphabet = u"abcdefghijklmnopqrstuvwxyz0123456789";
    std::u16string text;
    text.reserve(length);
    for (std::size_t k = 0; k < length; ++k)
        text += alphabet[(seed + 7 * k) % alphabet.size()];
    return text;
}

void fillstore(std::size_t fieldlength)
{
    for (int i = 1; i <= 999; ++i) {
        const std::size_t seed = 3 * static_cast<std::size_t>(i);
        engine::entryname[i] = fieldtext(fieldlength, seed);
        engine::entrydesc[i] = fieldtext(fieldlength, seed + 1);
        engine::entryurl[i] = fieldtext(fieldlength, seed + 2);
    }
}

// Lets the window system show and paint what is pending.
void settle() { QApplication::processEvents(); }

QPlainTextEdit* scriptbox(Createse& result) { return qobject_cast<QPlainTextEdit*>(result.control("Text1")); }

// A fresh result window on screen, as Create! leaves it; the last one is discarded first.
Createse& freshresult()
{
    windows::discardall();
    Createse& result = windows::get<Createse>();
    windows::show(result);
    settle();
    return result;
}

// Times one run of what, after setup has run untimed.
template <class Setup, class What>
void timed(benchmark::State& state, std::size_t characters, Setup setup, What what)
{
    for (auto _ : state) {
        setup();
        const auto start = std::chrono::steady_clock::now();
        what();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(characters),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

bool atend(QPlainTextEdit* box)
{
    return box->textCursor().atEnd() && box->viewport()->rect().intersects(box->cursorRect());
}

void create(benchmark::State& state, std::size_t fieldlength)
{
    fillstore(fieldlength);
    const QString script = QString::fromStdU16String(buildscript());
    timed(
        state, script.size(),
        [] {
            windows::discardall();
            StageFour& last = windows::get<StageFour>();
            windows::show(last);
            settle();
        },
        [] {
            QTest::mouseClick(windows::get<StageFour>().control("Command1"), Qt::LeftButton);
            settle();
        });
    if (windows::get<Createse>().text("Text1").size() != script.size())
        state.SkipWithError("Text1 does not hold the script");
}

void scrolltoend(benchmark::State& state, std::size_t fieldlength)
{
    fillstore(fieldlength);
    QPlainTextEdit* box = nullptr;
    timed(
        state, buildscript().size(), [&] { box = scriptbox(freshresult()); },
        [&] {
            QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
            settle();
        });
    if (!atend(box))
        state.SkipWithError("Text1 is not at its end");
}

void copyall(benchmark::State& state, std::size_t fieldlength)
{
    fillstore(fieldlength);
    const qsizetype length = static_cast<qsizetype>(buildscript().size());
    QPlainTextEdit* box = nullptr;
    QString copied;
    timed(
        state, length, [&] { box = scriptbox(freshresult()); },
        [&] {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            settle();
        });
    // The clipboard has one line end where the script has CR LF.
    if (copied.size() + copied.count(QLatin1Char('\n')) != length)
        state.SkipWithError("the clipboard does not hold the script");
}

// The floors' box: as large as Text1, without wrapping or anything else of the window.
struct barebox {
    QPlainTextEdit box;
    QString script;

    explicit barebox(std::size_t fieldlength)
    {
        fillstore(fieldlength);
        script = QString::fromStdU16String(buildscript());
        box.setLineWrapMode(QPlainTextEdit::NoWrap);
        box.resize(241, 49);
        box.show();
        settle();
    }
};

void baresettext(benchmark::State& state, std::size_t fieldlength)
{
    barebox bare(fieldlength);
    timed(
        state, bare.script.size(), [&] { bare.box.clear(); settle(); },
        [&] {
            bare.box.setPlainText(bare.script);
            settle();
        });
}

void bareend(benchmark::State& state, std::size_t fieldlength)
{
    barebox bare(fieldlength);
    timed(
        state, bare.script.size(),
        [&] {
            bare.box.setPlainText(bare.script);
            settle();
        },
        [&] {
            QTest::keyClick(&bare.box, Qt::Key_End, Qt::ControlModifier);
            settle();
        });
    if (!atend(&bare.box))
        state.SkipWithError("the box is not at its end");
}

void clipboarddirect(benchmark::State& state, std::size_t fieldlength)
{
    fillstore(fieldlength);
    const QString script = QString::fromStdU16String(buildscript());
    QString copied;
    timed(
        state, script.size(), [] { QGuiApplication::clipboard()->clear(); },
        [&] {
            // A copy, as any box must make of its characters; the clipboard would only share it.
            QGuiApplication::clipboard()->setText(QString(script.constData(), script.size()));
            copied = QGuiApplication::clipboard()->text();
        });
    if (copied.size() != script.size())
        state.SkipWithError("the clipboard does not hold the script");
}

void registerall()
{
    struct fields {
        const char* name;
        std::size_t length;
    };
    using bench = void (*)(benchmark::State&, std::size_t);
    struct operation {
        const char* name;
        bench run;
    };
    constexpr operation operations[] = {
        {"create", create},
        {"create_floor_bare_settext", baresettext},
        {"ctrlend", scrolltoend},
        {"ctrlend_floor_bare_nowrap", bareend},
        {"copyall", copyall},
        {"copyall_floor_clipboard", clipboarddirect},
    };
    // Every run starts from a fresh window, built untimed, which takes far longer than a quick
    // operation: a fixed number of runs keeps the whole benchmark to minutes.
    constexpr int runs = 5;
    // The window's own cost, the same at every N: no entry is named.
    benchmark::RegisterBenchmark("create/emptystore", create, 0)
        ->UseManualTime()
        ->Iterations(runs)
        ->Unit(benchmark::kMillisecond);
    for (const fields n : {fields{"70", 70}, fields{"1000", 1000}, fields{"10000", 10000}})
        for (const operation& op : operations)
            benchmark::RegisterBenchmark((std::string(op.name) + "/N=" + n.name).c_str(), op.run, n.length)
                ->UseManualTime()
                ->Iterations(runs)
                ->Unit(benchmark::kMillisecond);
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Message boxes and the program's end would stop the run.
    services::recorder calls;
    registerall();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows::discardall();
    return 0;
}

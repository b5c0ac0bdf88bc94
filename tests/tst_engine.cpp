/*
 * Checks the global text arrays of the engine: they start empty, accept the indices 0 to 1000,
 * throw for others and keep their own copy of a text. clearstore runs before each test row, so
 * what one stores is gone for the next.
 */
#include "storefixture.h"

#include <QTest>

#include <stdexcept>

class tst_engine : public QObject {
    Q_OBJECT

private slots:
    void init() { clearstore(); }

    void everyTextStartsEmpty()
    {
        // A fresh process: nothing has been assigned yet.
        for (int i = 0; i <= 1000; ++i) {
            QVERIFY(engine::entryname[i].empty());
            QVERIFY(engine::entrydesc[i].empty());
            QVERIFY(engine::entryurl[i].empty());
        }
        QVERIFY(engine::dbname.empty());
        QVERIFY(engine::header.empty());
        QVERIFY(engine::footer.empty());
    }

    void boundsAreChecked_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("valid");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("1000") << 1000 << true;
        QTest::newRow("1001") << 1001 << false;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("32767") << 32767 << false;
    }

    void boundsAreChecked()
    {
        QFETCH(int, index);
        QFETCH(bool, valid);
        // The three arrays share one type, so the same checks run on each through a pointer.
        for (engine::textarray* array : {&engine::entryname, &engine::entrydesc, &engine::entryurl}) {
            if (valid) {
                (*array)[index] = u"kept";
                QCOMPARE(qs((*array)[index]), QStringLiteral("kept"));
            } else {
                QVERIFY_THROWS_EXCEPTION(std::out_of_range, (*array)[index] = u"x");
                // Reading through a const reference picks the const operator, which must check the
                // index as well.
                const engine::textarray& readonly = *array;
                QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)readonly[index]);
            }
        }
    }

    void assignmentCopiesTheWholeText()
    {
        std::u16string source(600, u'q');
        engine::entrydesc[5] = source;
        // Changed after the assignment: the stored text must still begin with 'q', so it shares
        // nothing with its source.
        source[0] = u'z';
        QCOMPARE(engine::entrydesc[5].size(), std::size_t(600));
        QCOMPARE(engine::entrydesc[5][0], u'q');
        QVERIFY(engine::entryname[5].empty());
    }
};

QTEST_APPLESS_MAIN(tst_engine)
#include "tst_engine.moc"

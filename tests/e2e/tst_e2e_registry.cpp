// The real program under X: menu button 5 opens the workshop registry; a name with an accented letter
// typed and confirmed lands in the settings file as its Windows-1252 bytes; edits closed with the close
// button leave the file as it was.
#include "support/e2e.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// Opens the registry with menu button 5 (third column of the second row) and returns its client area.
QRect OpenRegistry(const E2eProgram& program, QProcess* p) {
    const int top = 11520 - 3 * 1050;
    Click(Px(2 * 5120 + 2560), Px(top + 1050 + 525));
    if (WaitForCount(program, p, 2).isEmpty())
        return {};
    for (const auto& w : program.waitForWindows(p))
        if (w.second.width() < 1024)
            return w.second;
    return {};
}

// Clicks into the name box (left 240, top 400) and types `text` over what it holds.
void TypeName(const QRect& registry, const QString& text) {
    Click(registry.x() + Px(240 + 2000), registry.y() + Px(400 + 140));
    Run("xdotool", {"key", "ctrl+a"});
    Run("xdotool", {"type", "--delay", "30", text});
}

// xdotool types a letter the keyboard map lacks by binding it to a spare key for the moment of the
// press; a program busy at that moment reads the map once it has been put back, and gets no letter.
// The letter is put on a spare key for the whole test instead, before the program starts; the caller
// gives the key back. Returns the key's code, empty when the map has no spare key.
QString MapOnSpareKey(const QString& keysyms) {
    for (const QString& line : Run(QStringLiteral("xmodmap"), {QStringLiteral("-pke")}).split('\n')) {
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        if (parts.size() == 3 && parts[0] == QLatin1String("keycode") && parts[2] == QLatin1String("=")) {
            Run(QStringLiteral("xmodmap"),
                {QStringLiteral("-e"), line.simplified() + QLatin1Char(' ') + keysyms});
            return parts[1];
        }
    }
    return {};
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void okStoresAccentedName();
    void closeWritesNothing();
};

void TestRegistry::initTestCase() {
    E2E_REQUIRE_DISPLAY();
}

void TestRegistry::okStoresAccentedName() {
    const QString key = MapOnSpareKey(QStringLiteral("igrave Igrave"));
    QVERIFY2(!key.isEmpty(), "no spare key in the keyboard map for the accented letter");
    const auto restore = qScopeGuard([&] {
        Run(QStringLiteral("xmodmap"), {QStringLiteral("-e"), QStringLiteral("keycode %1 =").arg(key)});
    });
    E2eProgram program;
    QProcess* p = program.start();
    QCOMPARE(program.waitForWindows(p).size(), 1);
    const QRect registry = OpenRegistry(program, p);
    QCOMPARE(registry.size(), QSize(Px(6330), Px(4605)));

    TypeName(registry, QStringLiteral("Officina Forlì"));
    // Ok: left 6450 - 4000, top 5010 - 1200, 1410 x 690.
    Click(registry.x() + Px(2450 + 705), registry.y() + Px(3810 + 345));
    QVERIFY(!WaitForCount(program, p, 1).isEmpty());
    QCOMPARE(Setting(program, "Denominazione"), QByteArray("Officina Forl\xEC"));
    QCOMPARE(Setting(program, "Lingua"), QByteArray("IT"));
    QCOMPARE(p->state(), QProcess::Running);
}

void TestRegistry::closeWritesNothing() {
    E2eProgram program;
    const QByteArray before = ReadAll(program.file("lampavista.ini"));
    QProcess* p = program.start();
    QCOMPARE(program.waitForWindows(p).size(), 1);
    const QRect registry = OpenRegistry(program, p);
    QVERIFY(registry.isValid());

    TypeName(registry, QStringLiteral("Officina Cesena"));
    // Leave the box for the address box, so the name counts as edited, then the close button
    // (left 6450 - 1800).
    Click(registry.x() + Px(240 + 2000), registry.y() + Px(1100 + 140));
    Click(registry.x() + Px(4650 + 705), registry.y() + Px(3810 + 345));
    QVERIFY(!WaitForCount(program, p, 1).isEmpty());
    QCOMPARE(ReadAll(program.file("lampavista.ini")), before);
    QCOMPARE(p->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_e2e_registry.moc"

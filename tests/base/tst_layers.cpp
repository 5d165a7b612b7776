// The layers of src/ point down only: every #include "folder/File.h" of a
// source file names a folder of its own layer or a lower one, the link and
// the grids (ui/) know nothing of each other, and no two units (a header
// with its source files) reach each other through a chain of includes.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QtTest>

namespace {
// The layer of each folder of src/, bottom first.
int layerOf(const QString &folder)
{
    static const QHash<QString, int> layers{
        {QStringLiteral("base"), 0},     {QStringLiteral("data"), 1},    {QStringLiteral("link"), 2},
        {QStringLiteral("ui"), 2},       {QStringLiteral("club"), 3},    {QStringLiteral("rings"), 3},
        {QStringLiteral("races"), 3},    {QStringLiteral("readout"), 3}, {QStringLiteral("pincode"), 3},
        {QStringLiteral("backup"), 3},   {QStringLiteral("reports"), 3}, {QStringLiteral("transfer"), 3},
        {QStringLiteral("app"), 4}};
    return layers.value(folder, -1);
}

struct Include {
    QString file; // relative to src/
    int line;
    QString target; // as written, relative to src/
};

QString unitOf(const QString &path) { return path.left(path.lastIndexOf(QLatin1Char('.'))); }

QList<Include> projectIncludes(const QDir &src)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QList<Include> found;
    QDirIterator it(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        for (int n = 1; !in.atEnd(); ++n) {
            const auto m = include.match(in.readLine());
            if (m.hasMatch() && QFileInfo::exists(src.filePath(m.captured(1))))
                found.append({src.relativeFilePath(path), n, m.captured(1)});
        }
    }
    return found;
}
} // namespace

class TestLayers : public QObject {
    Q_OBJECT
    QDir src_{QStringLiteral(LOFTMATE_SOURCE_DIR "/src")};

private slots:
    void everyFolderHasALayer()
    {
        for (const QString &folder : src_.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY2(layerOf(folder) >= 0, qPrintable(folder + " has no layer in this test"));
    }

    void includesPointDown()
    {
        const QList<Include> includes = projectIncludes(src_);
        QVERIFY(!includes.isEmpty());
        QStringList upward;
        for (const Include &i : includes) {
            const QString from = i.file.section(QLatin1Char('/'), 0, 0);
            const QString to = i.target.section(QLatin1Char('/'), 0, 0);
            if (from == to)
                continue;
            const bool up = layerOf(to) > layerOf(from);
            const bool sideways = layerOf(to) == layerOf(from) && (from == QLatin1String("link") || from == QLatin1String("ui"));
            if (up || sideways)
                upward << QStringLiteral("%1:%2 includes %3").arg(i.file).arg(i.line).arg(i.target);
        }
        QVERIFY2(upward.isEmpty(), qPrintable(upward.join(QLatin1Char('\n'))));
    }

    void noUnitsIncludeEachOther()
    {
        QHash<QString, QSet<QString>> uses;
        for (const Include &i : projectIncludes(src_))
            if (unitOf(i.file) != unitOf(i.target))
                uses[unitOf(i.file)].insert(unitOf(i.target));
        // Depth-first search for a chain that comes back to where it began.
        QHash<QString, int> state; // 1 on the chain, 2 done
        QStringList chain;
        std::function<bool(const QString &)> visit = [&](const QString &unit) {
            state[unit] = 1;
            chain << unit;
            for (const QString &next : uses.value(unit)) {
                if (state.value(next) == 1) {
                    chain << next;
                    return true;
                }
                if (state.value(next) == 0 && visit(next))
                    return true;
            }
            chain.removeLast();
            state[unit] = 2;
            return false;
        };
        for (auto it = uses.cbegin(); it != uses.cend(); ++it)
            if (state.value(it.key()) == 0 && visit(it.key()))
                QFAIL(qPrintable(QStringLiteral("include chain: ") + chain.join(QStringLiteral(" -> "))));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"

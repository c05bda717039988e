// One emulated order terminal, started by bench_load, bench_chaos and bench_soak (not a benchmark
// of its own). The real order form, headless: a holder's card is looked up as the kiosk does, the
// form opens, the holder taps one to three dishes of the day menus on a fixed schedule and ends
// the visit with "Gata !". The holders choose quantities, so every tap passes the quantity dialog,
// which gives the line a remark unique to the tap: the table tells afterwards which taps were stored.
// Each tap is journalled at once as "<tag> <ACK|NOT|UNK|ERR> <epoch ms> <latency ms>", so a killed
// terminal loses nothing of what its holders were told.
// With --lists SECONDS it runs the daily lists of --date instead, journalling each run.
#include "BenchSupport.h"
#include "card/CardRules.h"
#include "context/AppError.h"
#include "data/HolderLookup.h"
#include "order/Torder.h"
#include "jobs/lists/DailyLists.h"
#include "engine/ReportOutput.h"
#include "ui/TileGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <random>
#include <string>

namespace {

const QString kSaved = QStringLiteral("Comanda a fost salvata.");
const QString kNotSaved = QStringLiteral("Comanda NU a fost salvata.");
const QString kUnknown = QStringLiteral("Legatura cu serverul s-a intrerupt in timpul salvarii.");

// Boxes answered at once (OK), recorded since the last mark.
class RecordingDialogs : public Dialogs {
public:
    struct Box {
        QString kind;
        QString text;
    };
    QList<Box> boxes;

    void mark() { boxes.clear(); }
    Answer warning(QWidget *, const QString &text) override
    {
        boxes.append({QStringLiteral("warning"), text});
        return Answer::Ok;
    }
    Answer information(QWidget *, const QString &text) override
    {
        boxes.append({QStringLiteral("information"), text});
        return Answer::Ok;
    }
    void error(QWidget *, const QString &text) override { boxes.append({QStringLiteral("error"), text}); }
    std::optional<QString> input(QWidget *, const QString &, const QString &, bool) override { return std::nullopt; }
    void closeOpen(QWidget *) override {}
};

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Lets the program's timers and events run until the wall clock reaches AT.
void waitUntil(qint64 at)
{
    const qint64 left = at - nowMs();
    if (left <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QString oneLine(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\n'), QLatin1String(" | "));
    return s.left(300);
}

// A journal whose every line reaches the file at once.
class Journal {
public:
    explicit Journal(const QString &path) : m_file(std::fopen(path.toLocal8Bit().constData(), "a")) {}
    ~Journal()
    {
        if (m_file)
            std::fclose(m_file);
    }
    bool ok() const { return m_file != nullptr; }
    void line(const QString &text)
    {
        std::fputs(text.toUtf8().append('\n').constData(), m_file);
        std::fflush(m_file);
    }

private:
    FILE *m_file;
};

struct Options {
    int index = 0;
    QString run;
    int port = 0;
    QString hosts; // a list of servers in place of the benchmark server's host
    int holderFrom = 1;
    int holderTo = 10000;
    double tapsPerMinute = 30;
    qint64 offsetMs = 0;
    qint64 startAt = 0;
    qint64 seconds = 60;
    qint64 busySeconds = 0; // 0: always busy; else busy/quiet cycles (lunch and the hours between)
    qint64 quietSeconds = 0;
    QString journal;
    quint64 seed = 1;
    int listsEvery = 0;
    QDate day;
};

// Holds the terminal up after its run until the coordinator has looked at it, then lets it end.
void doneAndWait(QTextStream &out)
{
    out << "DONE" << Qt::endl;
    std::string line;
    std::getline(std::cin, line);
}

class Terminal {
public:
    Terminal(const Options &o, QTextStream &out) : m_o(o), m_out(out), m_rng(o.seed), m_journal(o.journal) {}

    int run()
    {
        if (!m_journal.ok()) {
            m_out << "cannot write the journal " << m_o.journal << Qt::endl;
            return 2;
        }
        Settings settings = Settings::defaults();
        settings.orderDb = bench::database();
        if (m_o.port)
            settings.orderDb.port = m_o.port;
        if (!m_o.hosts.isEmpty())
            settings.orderDb.host = m_o.hosts;
        m_ctx.serverHost = settings.orderDb.host;
        m_ctx.databaseName = settings.orderDb.database;
        m_ctx.siteCode = QStringLiteral("vesta1");
        m_login = std::make_unique<OrderConnection>(QStringLiteral("Form1.Myc"), settings.orderDb);
        m_form = std::make_unique<Torder>(m_ctx, settings, Platform{&m_dialogs, &m_clock});
        m_form->FormCreate();
        m_form->setQuantityDialog({[this](const QString &, const QString &) {
                                       m_ctx.lineQuantity = QStringLiteral("1");
                                       m_ctx.lineRemark = m_tag;
                                       return true;
                                   },
                                   [] {}});
        m_interval = qint64(60000.0 / m_o.tapsPerMinute);
        m_end = m_o.startAt + m_o.seconds * 1000;
        loadCards();
        m_out << "READY" << Qt::endl;
        waitUntil(m_o.startAt);

        for (;;) {
            // The holder walks up shortly before the next slot (none while the canteen is quiet).
            const qint64 next = nextSlot();
            if (next < 0)
                break;
            waitUntil(next - m_interval / 2);
            if (!openVisit())
                continue;
            int wanted = 1 + int(m_rng() % 3);
            int attempts = 0;
            while (wanted > 0 && attempts < wanted + 5) {
                if (!waitForSlot())
                    break;
                ++attempts;
                const QString outcome = tap();
                if (outcome != QLatin1String("NOT"))
                    --wanted;
            }
            m_form->Button1Click();
            QCoreApplication::processEvents();
        }
        m_out << QStringLiteral("taps %1  missed slots %2  failed openings %3  boxes outside taps %4  "
                                "acknowledged with a saved box %5")
                     .arg(m_tapCount)
                     .arg(m_missed)
                     .arg(m_openFailures)
                     .arg(m_otherBoxes)
                     .arg(m_savedBoxes)
              << Qt::endl;
        for (const QString &e : std::as_const(m_firstErrors))
            m_out << "first error: " << e << Qt::endl;
        for (const QString &e : std::as_const(m_firstRefusals))
            m_out << "refused: " << e << Qt::endl;
        doneAndWait(m_out);
        return 0;
    }

private:
    // The cards of the holders in range who choose quantities; asked again until the server answers.
    void loadCards()
    {
        OrderConnection setup(QStringLiteral("bench.setup"), bench::database());
        for (int attempt = 0; m_codes.isEmpty(); ++attempt) {
            try {
                const Rows rows = setup.select(
                    QStringLiteral("SELECT cod2 FROM cards WHERE row_id BETWEEN :a AND :b AND cardmcant='D' AND "
                                   "sters='N' AND cod2 IS NOT NULL ORDER BY row_id"),
                    {{"a", m_o.holderFrom}, {"b", m_o.holderTo}});
                for (const QSqlRecord &r : rows)
                    m_codes.append(r.value(0).toString());
                if (m_codes.isEmpty()) {
                    m_out << "no holder who chooses quantities in " << m_o.holderFrom << "-" << m_o.holderTo << Qt::endl;
                    std::exit(2);
                }
            } catch (const AppError &e) {
                if (attempt > 50) {
                    m_out << "cannot read the cards: " << e.text() << Qt::endl;
                    std::exit(2);
                }
                waitUntil(nowMs() + 200);
            }
        }
    }

    // The card is read and the order form opened for its holder, as the kiosk does; false (after
    // waiting for the next slot) when the server did not let it open.
    bool openVisit()
    {
        const QString code = m_codes.at(int(m_rng() % quint64(m_codes.size())));
        mark();
        bool opened = false;
        try {
            const std::optional<HolderRow> holder = holders::byCard(*m_login, code);
            if (!holder)
                throw AppError(QStringLiteral("card %1 not found").arg(code));
            m_ctx.quantityChoice = holder->cardmcant;
            m_ctx.holderId = holder->rowId;
            m_ctx.holderName = holder->nume;
            m_ctx.holderLanguage = holder->limba;
            m_ctx.subsidyFlag = card::subsidyFlag(holder->subventie);
            m_ctx.holderEmail = holder->email;
            // Shown: the form opens itself (its opening errors come as a box once events run).
            m_form->show();
            QCoreApplication::processEvents();
            opened = m_dialogs.boxes.isEmpty();
        } catch (const AppError &e) {
            // The kiosk's card lookup failed: the card screen shows its own box.
            m_dialogs.boxes.append({QStringLiteral("card lookup"), e.text()});
        }
        if (opened)
            return true;
        ++m_openFailures;
        keepError(QStringLiteral("opening (%1): %2").arg(m_dialogs.boxes.first().kind, m_dialogs.boxes.first().text));
        m_dialogs.mark();
        if (m_form->isVisible())
            m_form->Button1Click();
        // The holder tries again a moment later.
        waitForSlot();
        return false;
    }

    // The time of the next usable tap slot, or -1 when the run is over. Slots more than half an
    // interval gone are missed; those of the quiet hours are skipped.
    qint64 nextSlot()
    {
        for (;; ++m_slot) {
            const qint64 at = m_o.startAt + m_o.offsetMs + m_slot * m_interval;
            if (at >= m_end)
                return -1;
            if (quiet(at))
                continue;
            if (nowMs() > at + m_interval / 2) {
                ++m_missed;
                continue;
            }
            return at;
        }
    }

    // Waits for the next usable slot and takes it; false (at the end of the run) when none is left.
    bool waitForSlot()
    {
        const qint64 at = nextSlot();
        if (at < 0) {
            waitUntil(m_end);
            return false;
        }
        ++m_slot;
        waitUntil(at);
        return true;
    }

    bool quiet(qint64 at) const
    {
        if (m_o.busySeconds <= 0)
            return false;
        const qint64 cycle = (m_o.busySeconds + m_o.quietSeconds) * 1000;
        return (at - m_o.startAt) % cycle >= m_o.busySeconds * 1000;
    }

    // One tap on a dish of a day menu; journals and returns what the holder was told.
    QString tap()
    {
        QList<std::pair<int, int>> dishes;
        for (int g = 1; g <= 5; ++g) {
            for (int i = 0; i < m_form->grids[g]->count(); ++i)
                dishes.append({g, i});
        }
        m_tag = QStringLiteral("L%1-T%2-%3").arg(m_o.run).arg(m_o.index).arg(++m_tapCount);
        mark();
        const qint64 at = nowMs();
        QElapsedTimer t;
        t.start();
        if (dishes.isEmpty()) {
            // Nothing to tap: the opening left the menus empty (the holder sees no dishes).
            m_dialogs.boxes.append({QStringLiteral("none"), QStringLiteral("no dish on the day menus")});
        } else {
            const auto [g, i] = dishes.at(int(m_rng() % quint64(dishes.size())));
            emit m_form->grids[g]->tileClicked(i);
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        QString outcome = QStringLiteral("ACK");
        for (const RecordingDialogs::Box &box : std::as_const(m_dialogs.boxes)) {
            if (box.kind == QLatin1String("information") && box.text.startsWith(kSaved)) {
                ++m_savedBoxes; // saved, the list shown again once the server answers
                continue;
            }
            if (box.kind == QLatin1String("error") && box.text.startsWith(kNotSaved) && outcome == QLatin1String("ACK")) {
                outcome = QStringLiteral("NOT");
                keepRefusal(box.text);
            } else if (box.kind == QLatin1String("error") && box.text.startsWith(kUnknown) && outcome == QLatin1String("ACK")) {
                outcome = QStringLiteral("UNK");
                keepRefusal(box.text);
            } else {
                outcome = QStringLiteral("ERR");
                keepError(QStringLiteral("tap %1: %2 box: %3").arg(m_tag, box.kind, box.text));
            }
        }
        m_journal.line(QStringLiteral("%1 %2 %3 %4").arg(m_tag, outcome).arg(at).arg(ms, 0, 'f', 3));
        m_dialogs.mark();
        return outcome;
    }

    // Starts recording a step's boxes; boxes left from before came between steps (timers).
    void mark()
    {
        for (const RecordingDialogs::Box &box : std::as_const(m_dialogs.boxes)) {
            ++m_otherBoxes;
            keepError(QStringLiteral("between taps: %1 box: %2").arg(box.kind, box.text));
        }
        m_dialogs.mark();
    }

    // The detail of the first few refusals (the server's text), with the tap's tag.
    void keepRefusal(const QString &text)
    {
        if (m_firstRefusals.size() >= 3)
            return;
        const qsizetype detail = text.indexOf(HolderDialogs::detailMark());
        m_firstRefusals.append(m_tag + QLatin1Char(' ')
                               + oneLine(detail < 0 ? text : text.mid(detail + HolderDialogs::detailMark().size())));
    }

    void keepError(const QString &text)
    {
        if (m_firstErrors.size() < 5)
            m_firstErrors.append(oneLine(text));
    }

    Options m_o;
    QTextStream &m_out;
    std::mt19937_64 m_rng;
    Journal m_journal;
    LoginContext m_ctx;
    RecordingDialogs m_dialogs;
    SystemClock m_clock;
    std::unique_ptr<OrderConnection> m_login;
    std::unique_ptr<Torder> m_form;
    QStringList m_codes;
    QString m_tag;
    qint64 m_interval = 2000;
    qint64 m_end = 0;
    qint64 m_slot = 0;
    int m_tapCount = 0;
    int m_missed = 0;
    int m_openFailures = 0;
    int m_otherBoxes = 0;
    int m_savedBoxes = 0;
    QStringList m_firstErrors;
    QStringList m_firstRefusals;
};

// The daily lists of one day every few seconds, as the lists command writes them (no mail).
int runLists(const Options &o, QTextStream &out)
{
    Journal journal(o.journal);
    if (!journal.ok()) {
        out << "cannot write the journal " << o.journal << Qt::endl;
        return 2;
    }
    QTemporaryDir work;
    Settings settings = Settings::defaults();
    settings.orderDb = bench::database();
    if (o.port)
        settings.orderDb.port = o.port;
    settings.workDir = work.path();
    OrderConnection db(QStringLiteral("lists.Myc"), settings.orderDb);
    report::PdfFileOutput output;
    DailyLists lists(db, settings, output);
    out << "READY" << Qt::endl;
    const qint64 end = o.startAt + o.seconds * 1000;
    for (qint64 at = o.startAt + o.offsetMs; at < end; at += qint64(o.listsEvery) * 1000) {
        waitUntil(at);
        const qint64 started = nowMs();
        QElapsedTimer t;
        t.start();
        QString outcome;
        try {
            const DailyLists::Plan plan = lists.writeAll(o.day, QDateTime::currentDateTime());
            outcome = plan.failed.isEmpty() ? QStringLiteral("OK %1").arg(plan.written.size())
                                            : QStringLiteral("FAIL ") + oneLine(DailyLists::failedNotice(plan));
        } catch (const AppError &e) {
            outcome = QStringLiteral("ERR ") + oneLine(e.text());
        }
        journal.line(QStringLiteral("lists %1 %2 %3").arg(started).arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 1).arg(outcome));
    }
    doneAndWait(out);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("An emulated order terminal, driven by bench_load/_chaos/_soak."));
    p.addHelpOption();
    const auto opt = [&p](const char *name, const char *help) {
        QCommandLineOption o(QLatin1String(name), QLatin1String(help), QStringLiteral("value"));
        p.addOption(o);
        return o;
    };
    const auto index = opt("index", "terminal number (in the tags)");
    const auto run = opt("run", "run id (in the tags)");
    const auto port = opt("port", "database port (default: the benchmark server's)");
    const auto hosts = opt("hosts", "the servers, host:port,... (default: the benchmark server)");
    const auto holders = opt("holders", "holder row ids FROM-TO");
    const auto rate = opt("rate", "taps per minute");
    const auto offset = opt("offset-ms", "the first slot's offset after the start");
    const auto start = opt("start-at", "start, epoch ms");
    const auto seconds = opt("seconds", "length of the run");
    const auto busy = opt("busy-seconds", "busy part of a cycle (0: always busy)");
    const auto quiet = opt("quiet-seconds", "quiet part of a cycle");
    const auto journal = opt("journal", "journal file");
    const auto seed = opt("seed", "random seed");
    const auto lists = opt("lists", "run the daily lists every SECONDS instead of taking orders");
    const auto date = opt("date", "day of the lists, yyyy-mm-dd");
    p.process(app);

    Options o;
    o.index = p.value(index).toInt();
    o.run = p.value(run);
    o.port = p.value(port).toInt();
    o.hosts = p.value(hosts);
    const QStringList range = p.value(holders).split(QLatin1Char('-'));
    if (range.size() == 2) {
        o.holderFrom = range.at(0).toInt();
        o.holderTo = range.at(1).toInt();
    }
    if (p.isSet(rate))
        o.tapsPerMinute = p.value(rate).toDouble();
    o.offsetMs = p.value(offset).toLongLong();
    o.startAt = p.isSet(start) ? p.value(start).toLongLong() : nowMs();
    if (p.isSet(seconds))
        o.seconds = p.value(seconds).toLongLong();
    o.busySeconds = p.value(busy).toLongLong();
    o.quietSeconds = p.value(quiet).toLongLong();
    o.journal = p.value(journal);
    o.seed = p.value(seed).toULongLong();
    o.listsEvery = p.value(lists).toInt();
    o.day = QDate::fromString(p.value(date), Qt::ISODate);
    if (o.journal.isEmpty() || o.tapsPerMinute <= 0 || (o.listsEvery > 0 && !o.day.isValid())) {
        out << p.helpText();
        return 2;
    }
    if (o.listsEvery > 0)
        return runLists(o, out);
    Terminal terminal(o, out);
    return terminal.run();
}

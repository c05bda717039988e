// Generated input typed into the real forms, headless, against a small fresh database of its own on
// the benchmark server: the kiosk card field, the login fields, the quantity dialog (reached by a tile
// tap of a holder who chooses quantities), the holder administration's filters and its add/change
// fields. Every input is built from (seed, index) alone, so one input replays with
// --seed S --from I --count 1. Checks: no crash, no box but the program's own messages, every stored
// text reads back exactly as the field held it, a card or a login opens the order form exactly when
// an active holder carries it.
#include "BenchSupport.h"
#include "app/TForm1.h"
#include "card/Tzicard.h"
#include "context/AppError.h"
#include "data/HolderLookup.h"
#include "holders/HolderListModel.h"
#include "holders/Thr.h"
#include "order/Tcant.h"
#include "order/Torder.h"
#include "support/Scripted.h"
#include "support/TestDb.h"
#include "ui/TileGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QTableView>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlRecord>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <unistd.h>

namespace {

// Each expected message is matched as a whole string against the recorded box text, so one
// differing character makes that box count as a failure rather than a refusal.
const QString kUnknownCard = QStringLiteral("Nu gasesc cardul!! LA PRIMA UTILIZARE, APASATI CANCEL PTR INROLARE  ");
// The quantity check in quantityDialog needs this exact two-line text as the only warning.
// Refusals are tallied under its first line only.
const QString kBadQuantity = QStringLiteral("Cantitate gresita: scrieti un numar intreg mai mare decat 0.\n"
                                            "Wrong quantity: please type a whole number greater than 0.");
const QString kCodeTaken = QStringLiteral("EXISTA Cod Card !!! ");
const QString kUserTaken = QStringLiteral("EXISTA User !!! Alt card activ are acest user.");

// Where a crash happened, written out by the signal handler.
char g_where[160] = "before the first input";

// Uses only write() and a fixed buffer, both of which can be called from a signal handler. It then
// restores the default action and raises the signal again, so the process still ends by that
// signal. g_where holds the replay arguments that run wrote before the input began.
void onCrash(int sig)
{
    const char head[] = "\nCRASH at ";
    (void)!write(2, head, sizeof head - 1);
    (void)!write(2, g_where, strlen(g_where));
    (void)!write(2, "\n", 1);
    // Without the reset, raise would call this handler again instead of ending the process.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// ---- the generator ---------------------------------------------------------------------------

using Rng = std::mt19937_64;

// n must be positive, because the modulo by zero is undefined. Every caller passes a constant or a
// list size greater than zero.
int pick(Rng &r, int n)
{
    return int(r() % quint64(n));
}

QString cp(char32_t c)
{
    // A code point above 0xFFFF comes back as two UTF-16 units, so one call can add two to a
    // string's size().
    return QString::fromUcs4(&c, 1);
}

// Draws one of twelve classes with equal chance, 1 in 12 each. The eleventh index (11) falls to
// the default branch.
QString randomCodePoint(Rng &r)
{
    static const char32_t kEmoji[] = {0x1F600, 0x1F4A9, 0x1F37D, 0x1F355, 0x2764, 0x1F1F7, 0x1F1F4, 0x1F44D, 0x1F3FD};
    switch (pick(r, 12)) {
    case 0:
        // pick(r, 95) gives 0..94, so the result is 0x20..0x7E: space through tilde.
        return cp(char32_t(0x20 + pick(r, 95))); // printable ASCII
    case 1:
        // The literal holds 16 characters, so indexes 0..15 all fall inside it and the terminator
        // is never picked.
        return cp(U"ăâîșțĂÂÎȘȚşţéüöß"[pick(r, 16)]);
    case 2:
        // 0x300..0x36F.
        return cp(char32_t(0x300 + pick(r, 0x70))); // combining marks
    case 3:
        return cp(kEmoji[pick(r, int(std::size(kEmoji)))]);
    case 4:
        // The joiner is placed before one of the first three emoji, so it may start the string or
        // follow unrelated text.
        return QString(QChar(0x200D)) + cp(kEmoji[pick(r, 3)]); // zero-width joiner sequence
    case 5:
        // 0x00..0x1F. Index 0 gives a NUL inside the QString.
        return cp(char32_t(pick(r, 0x20))); // C0 controls, NUL among them
    case 6:
        // Twelve characters, matching pick(r, 12). They are the invisible, separator and special
        // characters listed in the literal.
        return cp(U"\u007F\u0085\u00A0\u200B\u200E\u200F\u2028\u2029\uFEFF\uFFFD\uFFFE\uFFFF"[pick(r, 12)]);
    case 7:
        // 0x4E00..0x9DFF.
        return cp(char32_t(0x4E00 + pick(r, 0x5000))); // CJK
    case 8:
        // 0x5D0..0x62F, or half the time 0x120 higher: 0x6F0..0x74F.
        return cp(char32_t(0x5D0 + pick(r, 0x60)) + (pick(r, 2) ? 0 : 0x120)); // Hebrew, Arabic
    case 9:
        // 0xE000..0xF8FF.
        return cp(char32_t(0xE000 + pick(r, 0x1900))); // private use
    case 10:
        // 0x10000..0x10FFFF, the whole range above the basic plane. cp turns each into a surrogate
        // pair.
        return cp(char32_t(0x10000 + pick(r, 0x100000))); // any supplementary plane
    default:
        // 0x80..0x7FF.
        return cp(char32_t(0x80 + pick(r, 0x780)));
    }
}

const QStringList &metaTokens()
{
    // Quote, comment, wildcard, escape and format-string pieces, plus placeholder shapes such as
    // ":nume" and "?". These probe whether typed text ever reaches SQL or a format call unbound.
    static const QStringList t{QStringLiteral("'"),        QStringLiteral("\""),       QStringLiteral(";"),
                               QStringLiteral("--"),       QStringLiteral("%"),        QStringLiteral("_"),
                               QStringLiteral("\\"),       QStringLiteral("%1"),       QStringLiteral("%s"),
                               QStringLiteral("{}"),       QStringLiteral("%n"),       QStringLiteral("%%"),
                               QStringLiteral("`"),        QStringLiteral("/*"),       QStringLiteral("*/"),
                               QStringLiteral("\\'"),      QStringLiteral("\\0"),      QStringLiteral("\x1a"),
                               QStringLiteral("' OR '1'='1"), QStringLiteral("'; DROP TABLE cards; --"),
                               QStringLiteral("NULL"),     QStringLiteral(":nume"),    QStringLiteral("?"),
                               QStringLiteral("{0}"),      QStringLiteral("${x}"),     QStringLiteral("&amp;"),
                               QStringLiteral("<b>x</b>"), QStringLiteral("\r\n"),     QStringLiteral("\t")};
    return t;
}

const QStringList &numbers()
{
    // Edge values for the quantity rule, which accepts 1..9999999: the bounds and their
    // neighbours, int32/int64 limits, other notations, non-ASCII digits, stray whitespace, a NUL
    // and the empty string.
    static const QStringList n{
        QStringLiteral("0"),          QStringLiteral("-0"),         QStringLiteral("1"),
        QStringLiteral("-1"),         QStringLiteral("2"),          QStringLiteral("9999999"),
        QStringLiteral("10000000"),   QStringLiteral("2147483647"), QStringLiteral("2147483648"),
        QStringLiteral("-2147483648"), QStringLiteral("4294967296"), QStringLiteral("9223372036854775807"),
        QStringLiteral("1e3"),        QStringLiteral("1.5"),        QStringLiteral("1,5"),
        QStringLiteral("0x1F"),       QStringLiteral(" 7"),         QStringLiteral("7 "),
        QStringLiteral("+7"),         QStringLiteral("007"),        QStringLiteral("\u0663"),
        QStringLiteral("\uFF17"),     QStringLiteral("\u00B2"),     QStringLiteral("9999998"),
        QStringLiteral("3\t"),        QStringLiteral("\n4"),        QStringLiteral("5\u0000"),
        QStringLiteral("NaN"),        QStringLiteral("inf"),        QStringLiteral("")};
    return n;
}

// One generated text; numbers are likelier where a number is expected.
QString generate(Rng &r, bool numeric)
{
    // Half of the quantity inputs are one list entry as it stands. The rest are built like any
    // other text.
    if (numeric && pick(r, 2) == 0)
        return numbers().at(pick(r, int(numbers().size())));
    int target;
    // Length classes out of 40 draws: 1 very long (1000..10000 UTF-16 units), 2 near column limits
    // (60..259), 1 empty, and 36 short (1..24).
    switch (pick(r, 40)) {
    case 0:
        target = 1000 + pick(r, 9001); // very long, up to 10,000
        break;
    case 1:
    case 2:
        target = 60 + pick(r, 200); // around the columns' limits
        break;
    case 3:
        target = 0;
        break;
    default:
        target = 1 + pick(r, 24);
    }
    QString s;
    // Pieces are whole tokens or code points, so the string usually overshoots target and is cut
    // below. For example, target 3 with a 4-unit token gives 4 units, then left(3).
    while (s.size() < target) {
        // Of six draws, one is a meta token, one is a numbers() entry (possibly empty, which adds
        // nothing), and four are single code points.
        switch (pick(r, 6)) {
        case 0:
            s += metaTokens().at(pick(r, int(metaTokens().size())));
            break;
        case 1:
            s += numbers().at(pick(r, int(numbers().size())));
            break;
        default:
            s += randomCodePoint(r);
        }
    }
    // Never a lone half of a surrogate pair: the inputs are Unicode text.
    if (s.size() > target && target > 0 && s.at(target - 1).isHighSurrogate())
        ++target;
    // target is at least 1 here, or the whole string when it is 0 (the loop never ran). Example:
    // target 5 with a high surrogate at index 4 gives target 6, so left(6) keeps the pair whole.
    return target > 0 ? s.left(std::max<qsizetype>(target, 0)) : s.left(0);
}

QString escaped(const QString &s, int max = 400)
{
    QString out;
    qsizetype points = 0;
    // points counts code points, not units: the ++i inside the loop skips the low half of a pair,
    // so each pair counts once.
    for (qsizetype i = 0; i < s.size(); ++i, ++points) {
        uint c = s.at(i).unicode();
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1)), ++i;
        // Past max the output stops growing, but the loop keeps counting so the suffix can report
        // the full length.
        if (out.size() <= max)
            out += c >= 0x20 && c < 0x7F && c != '\\' ? QString(QChar(c)) : QStringLiteral("\\u{%1}").arg(c, 0, 16);
    }
    if (out.size() > max)
        out += QStringLiteral("...(%1 code points)").arg(points);
    return out;
}

// Types TEXT into EDIT: mostly as a paste (setText), short texts also key by key as a reader or a
// keyboard sends them (one key event per code point; the field itself refuses what it refuses).
void type(QLineEdit *edit, const QString &text, Rng &r)
{
    // Focus first, so the key events below go to the field the way a reader's keystrokes would.
    edit->setFocus();
    // Only texts of at most 40 units are ever typed key by key, one time in four. Long texts
    // always go in through setText.
    if (text.size() <= 40 && pick(r, 4) == 0) {
        edit->clear();
        for (const uint c : text.toUcs4()) {
            // The key code is 0 and only the text carries the character, so the field decides from
            // the text alone whether to insert it.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, cp(char32_t(c)));
            QCoreApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, cp(char32_t(c)));
            QCoreApplication::sendEvent(edit, &release);
        }
    } else {
        // setText bypasses key handling, so characters that typing would refuse can arrive this
        // way. Callers compare text() with the input and count any difference in cut.
        edit->setText(text);
    }
}

void pressEnter(QWidget *w)
{
    // Only the press is sent. The fields react to Return on the press.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(w, &press);
}

// True for a high surrogate without a following low one, or a low one without a preceding high
// one. Failure messages use it to point at a length limit that cut through a pair.
bool hasLoneSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (s.at(i).isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// ---- the run -------------------------------------------------------------------------------

struct Fuzz {
    // Set by main before setUp. It feeds each input's generator and every replay hint.
    quint64 seed = 0;
    // Members are built in declaration order: settings and admin read db, so db must stay first.
    TestDb db{QStringLiteral("fuzz")};
    Settings settings = db.programSettings();
    // Direct connection used for setup writes and for every read-back, separate from the forms'
    // own connections.
    OrderConnection admin{QStringLiteral("fuzz.admin"), db.settings()};
    // Records boxes in shown instead of displaying them. run clears the list per input, and
    // boxes() judges it.
    ScriptedDialogs dialogs;
    SystemClock clock;

    // One context per form, so a holder id set by one form's flow never shows up in another's
    // route string.
    LoginContext kioskCtx, loginCtx, orderCtx, hrCtx;
    std::unique_ptr<Tzicard> kiosk;
    std::unique_ptr<TForm1> login;
    std::unique_ptr<Torder> order;
    std::unique_ptr<Tcant> cant;
    std::unique_ptr<Thr> hr;
    // The kiosk's card lookup goes through this connection (see kr.lookup).
    OrderConnection myc{QStringLiteral("fuzz.Myc"), db.settings()};

    // Row ids of the four holders that setUp inserts. Each test method changes only its own
    // holder.
    int cardHolder = 0, loginHolder = 0, orderHolder = 0, hrTarget = 0;
    // Route names the forms asked to open during the current input, for example "order:12".
    // Cleared by run before each input.
    QStringList opened;
    // Index of the Snitel tile in the third grid. openOrder sets it and exits if it is still -1.
    int snitel = -1;
    // Set only while quantityDialog's tap is under way. The quantity dialog hook calls it to fill
    // in the fields and confirm.
    std::function<void()> answer;
    QString current; // the field of the input under way

    // Per-field counts of inputs and of fields that held something other than the input. refusals
    // is keyed by the first line of an allowed warning.
    QMap<QString, int> inputs, refusals, cut;
    QMap<QString, int> failuresPerField;
    QStringList failures;
    int splitPairs = 0; // failures where a field's length limit cut a character in two

    // Every failure is counted per field. Only the first 50 keep their text, each with the
    // arguments that replay that one input.
    void fail(const QString &field, qint64 index, const QString &input, const QString &what)
    {
        failuresPerField[field]++;
        // Keyed on the note that quantityDialog and holderEdit append when hasLoneSurrogate is
        // true.
        if (what.contains(QLatin1String("split a surrogate pair")))
            ++splitPairs;
        if (failures.size() < 50)
            failures << QStringLiteral("  %1 #%2 (replay: PRANDIX_FUZZ_ARGS=\"--seed %3 --from %2 --count 1\"): %4\n    input: %5")
                            .arg(field)
                            .arg(index)
                            .arg(seed)
                            .arg(what, escaped(input));
    }

    // Runs an insert on the admin connection and returns the new row id.
    int bind(const QString &sql, Binds params)
    {
        admin.exec(sql, params);
        return int(admin.lastInsertId());
    }

    // WEEKDAY counts Monday as 0, so this gives next Monday. On a Wednesday (2) that is CURDATE +
    // 5 days.
    void setUp()
    {
        // The order week is next week, every day of it open, each with the dish that asks the quantity.
        db.exec(QStringLiteral("UPDATE para SET dataazi=CURDATE() + INTERVAL (7 - WEEKDAY(CURDATE())) DAY, "
                               "datalastanulare=CURDATE() - INTERVAL 7 DAY"));
        // Offers for d = 0..4, Monday to Friday of that week.
        for (int d = 0; d < 5; ++d)
            db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) SELECT "
                                   "dataazi + INTERVAL %1 DAY,'F2','M1','Snitel','Schnitzel',12.00 FROM para")
                        .arg(d));
        const QString add = QStringLiteral(
            "INSERT INTO cards (nume,cod2,snume,spass,cardmcant) VALUES (:n,:c,:u,:p,:q)");
        // Only orderHolder has cardmcant 'D', matching openOrder's quantityChoice 'D'. The other
        // three use 'N'.
        cardHolder = bind(add, {{"n", "Fuzz Card"}, {"c", "FUZZ-PLANT"}, {"u", "fuzzcard"}, {"p", "x"}, {"q", "N"}});
        loginHolder = bind(add, {{"n", "Fuzz Login"}, {"c", "FUZZ-L"}, {"u", "fuzzlogin"}, {"p", "pw"}, {"q", "N"}});
        orderHolder = bind(add, {{"n", "Fuzz Order"}, {"c", "FUZZ-O"}, {"u", "fuzzorder"}, {"p", "x"}, {"q", "D"}});
        hrTarget = bind(add, {{"n", "Fuzz Target"}, {"c", "FUZZ-T"}, {"u", "fuzztarget"}, {"p", "x"}, {"q", "N"}});

        // Each form gets routes that only record their target in opened, so no further form opens
        // during the run.
        kiosk = std::make_unique<Tzicard>(kioskCtx, settings, Platform{&dialogs, &clock});
        kiosk->FormCreate();
        KioskRoutes kr;
        // The kiosk finds holders by code through myc, which is a separate connection from admin's
        // writes.
        kr.lookup = [this](const QString &code) { return holders::byCard(myc, code); };
        kr.showOrder = [this] { opened << QStringLiteral("order:%1").arg(kioskCtx.holderId); };
        kr.showEnrollment = [this](const QString &) { opened << QStringLiteral("inrolare"); };
        kiosk->setRoutes(kr);

        login = std::make_unique<TForm1>(loginCtx, settings, Platform{&dialogs, &clock});
        login->FormCreate();
        LoginRoutes lr;
        lr.showReports = [this] { opened << QStringLiteral("rapoarte"); };
        lr.showHolders = [this] { opened << QStringLiteral("hr"); };
        lr.showKiosk = [this] { opened << QStringLiteral("zicard"); };
        lr.showOrder = [this] { opened << QStringLiteral("order:%1").arg(loginCtx.holderId); };
        lr.showEnrollment = [this] { opened << QStringLiteral("inrolare"); };
        login->setRoutes(lr);

        // Done after the login form and before hr, which setUp shows last.
        openOrder();

        hr = std::make_unique<Thr>(hrCtx, settings, Platform{&dialogs, &clock});
        hr->FormCreate();
        // The holder form is shown, so GroupBox1's visibility in holderEdit reflects the form's
        // real state.
        hr->show();
        QCoreApplication::processEvents();
    }

    // The order form of the holder who chooses quantities, a fresh one with no lines.
    void openOrder()
    {
        // Clears every order line, so the form's day totals start empty. Quantity checks count
        // rows before and after each tap.
        admin.exec(QStringLiteral("DELETE FROM pozorder"));
        orderCtx = LoginContext();
        orderCtx.serverHost = settings.orderDb.host;
        orderCtx.databaseName = settings.orderDb.database;
        orderCtx.siteCode = QStringLiteral("vesta1");
        orderCtx.holderId = orderHolder;
        orderCtx.holderName = QStringLiteral("Fuzz Order");
        orderCtx.subsidyFlag = QStringLiteral("D");
        orderCtx.quantityChoice = QStringLiteral("D");
        // The old quantity dialog is dropped before the old form, and a new pair is built for the
        // fresh context.
        cant.reset();
        order.reset();
        order = std::make_unique<Torder>(orderCtx, settings, Platform{&dialogs, &clock});
        order->FormCreate();
        cant = std::make_unique<Tcant>(orderCtx, settings, Platform{&dialogs, &clock});
        // On a tap, the first callable runs answer (if set) to type and confirm, then returns
        // true. The second rejects the current quantity dialog.
        order->setQuantityDialog({[this](const QString &, const QString &) {
                                      if (answer)
                                          answer();
                                      return true;
                                  },
                                  [this] { cant->reject(); }});
        order->FormShow();
        order->FormActivate();
        snitel = -1;
        // Looks only in grids[2]. The last tile named Snitel wins if there are several.
        const QList<Tile> &tiles = order->grids[2]->tiles();
        for (int i = 0; i < tiles.size(); ++i)
            if (tiles.at(i).name == QLatin1String("Snitel"))
                snitel = i;
        if (snitel < 0) {
            QTextStream(stderr) << "the order form shows no Snitel tile: cannot fuzz the quantity dialog\n";
            std::exit(3);
        }
    }

    // The boxes of this input: the allowed ones are counted as refusals, any other is a failure.
    bool boxes(const QString &field, qint64 index, const QString &input, const QStringList &allowed)
    {
        bool ok = true;
        for (const ScriptedDialogs::Shown &b : std::as_const(dialogs.shown)) {
            if (b.kind == QLatin1String("warning") && allowed.contains(b.text)) {
                // section keeps the first line, so the two-line quantity message counts under its
                // first line.
                refusals[b.text.section(QLatin1Char('\n'), 0, 0).trimmed()]++;
                continue;
            }
            fail(field, index, input, QStringLiteral("%1 box: %2").arg(b.kind, escaped(b.text)));
            ok = false;
        }
        return ok;
    }

    QList<QSqlRecord> activeCards()
    {
        // Active means sters='N'. The callers read columns by position: 0 row_id, 1 cod2, 2
        // codcard, 3 snume, 4 spass.
        return admin.select(QStringLiteral("SELECT row_id,cod2,codcard,snume,spass FROM cards WHERE sters='N'"));
    }

    void kioskCard(qint64 index, const QString &input, Rng &r)
    {
        const QString &field = current;
        // One in eight: the code is first given to a holder, so the field must find exactly that one.
        const bool plant = !input.isEmpty() && input.toUcs4().size() <= 64 && pick(r, 8) == 0;
        admin.exec(QStringLiteral("UPDATE cards SET cod2=:c WHERE row_id=:id"),
                   {{"c", plant ? input : QStringLiteral("FUZZ-PLANT")}, {"id", cardHolder}});
        type(kiosk->Edit1, input, r);
        // The field may have cut or refused part of the input, so the expectation uses what it
        // actually holds.
        const QString code = kiosk->Edit1->text();
        if (code != input)
            cut[field]++;
        pressEnter(kiosk->Edit1);
        // Expects the last active holder whose cod2 or codcard equals the held text. An empty
        // field expects no holder.
        int expected = 0;
        for (const QSqlRecord &c : activeCards())
            if (!code.isEmpty() && (c.value(1).toString() == code || c.value(2).toString() == code))
                expected = c.value(0).toInt();
        // opened must equal exactly one order route for that holder, or nothing at all, so an
        // enrollment route also fails when no holder matches.
        const QString want = expected ? QStringLiteral("order:%1").arg(expected) : QString();
        if (opened.join(QLatin1Char(',')) != want)
            fail(field, index, input,
                 QStringLiteral("opened [%1], expected [%2] for the code %3")
                     .arg(opened.join(QLatin1Char(',')), want, escaped(code)));
        // Fails only when the planted code survived typing unchanged and still matched no holder.
        if (plant && code == input && !expected)
            fail(field, index, input, QStringLiteral("the planted code did not read back as typed"));
        boxes(field, index, input, {kUnknownCard});
        // The kiosk field must be empty after Enter, whatever it held.
        if (!kiosk->Edit1->text().isEmpty())
            fail(field, index, input, QStringLiteral("the field was not cleared after Enter"));
    }

    void loginField(qint64 index, const QString &input, Rng &r, bool passwordField)
    {
        const QString &field = current;
        const bool plant = !input.isEmpty() && input.toUcs4().size() <= 64 && pick(r, 8) == 0;
        // Both columns are rewritten every time, so a plant from the previous input never remains.
        admin.exec(QStringLiteral("UPDATE cards SET snume=:u, spass=:p WHERE row_id=:id"),
                   {{"u", plant && !passwordField ? input : QStringLiteral("fuzzlogin")},
                    {"p", plant && passwordField ? input : QStringLiteral("pw")},
                    {"id", loginHolder}});
        login->CheckBox1->setChecked(false);
        QLineEdit *fuzzed = passwordField ? login->Edit2 : login->Edit1;
        QLineEdit *other = passwordField ? login->Edit1 : login->Edit2;
        // The other field gets the value that matches loginHolder, so only the fuzzed field can
        // change the outcome.
        other->setText(passwordField ? QStringLiteral("fuzzlogin") : QStringLiteral("pw"));
        type(fuzzed, input, r);
        if (fuzzed->text() != input)
            cut[field]++;
        const QString user = login->Edit1->text();
        const QString password = login->Edit2->text();
        // Reset so the order route reports the id set by this click, not a stale one.
        loginCtx.holderId = 0;
        login->Button1->click();
        int expected = 0;
        for (const QSqlRecord &c : activeCards())
            if (!user.isEmpty() && !password.isEmpty() && c.value(3).toString() == user
                && c.value(4).toString() == password)
                expected = c.value(0).toInt();
        const QString got = opened.join(QLatin1Char(','));
        // Routes to the reports, holder and kiosk forms are accepted whatever the expected holder
        // is.
        const bool builtIn = got == QLatin1String("rapoarte") || got == QLatin1String("hr") || got == QLatin1String("zicard");
        const QString want = expected ? QStringLiteral("order:%1").arg(expected) : QString();
        if (got != want && !builtIn)
            fail(field, index, input,
                 QStringLiteral("opened [%1], expected [%2] for user %3 password %4")
                     .arg(got, want, escaped(user), escaped(password)));
        if (plant && fuzzed->text() == input && !expected)
            fail(field, index, input, QStringLiteral("the planted login did not read back as typed"));
        // No box is allowed for a login input.
        boxes(field, index, input, {});
    }

    void quantityDialog(qint64 index, const QString &input, Rng &r, bool remarkField)
    {
        const QString &field = current;
        QString quantity, remark;
        // Captures locals and r by reference. This is valid only because the tap below runs the
        // dialog within the emit and answer is cleared right after.
        answer = [&] {
            Tcant &c = *cant;
            QLineEdit *fuzzed = remarkField ? c.Edit2 : c.Edit1;
            QLineEdit *other = remarkField ? c.Edit1 : c.Edit2;
            // The other field gets a valid quantity 1..9 or a fixed remark, so only the fuzzed
            // field decides.
            other->setText(remarkField ? QString::number(1 + pick(r, 9)) : QStringLiteral("fara ceapa"));
            type(fuzzed, input, r);
            if (fuzzed->text() != input)
                cut[field]++;
            quantity = c.Edit1->text();
            remark = c.Edit2->text();
            c.Button1->click();
        };
        const int before = admin.select(QStringLiteral("SELECT COUNT(*) FROM pozorder")).first().value(0).toInt();
        // The signal is emitted directly, as a tile click would, and it reaches the quantity
        // dialog hook during this call.
        emit order->grids[2]->tileClicked(snitel);
        answer = nullptr;
        bool ok = false;
        // Mirrors the rule being tested: trimmed, a whole number, 1..9999999. Example: " 7" gives
        // 7 (valid), "1.5" fails to parse, and "10000000" is out of range.
        const int value = quantity.trimmed().toInt(&ok);
        const bool valid = ok && value > 0 && value <= 9999999;
        const QList<QSqlRecord> rows = admin.select(
            QStringLiteral("SELECT cant, remark FROM pozorder WHERE row_id > 0 ORDER BY row_id DESC LIMIT 1"));
        const int after = admin.select(QStringLiteral("SELECT COUNT(*) FROM pozorder")).first().value(0).toInt();
        if (!valid) {
            if (after != before)
                fail(field, index, input, QStringLiteral("a refused quantity %1 stored a line").arg(escaped(quantity)));
            // A refused quantity must show exactly one warning, and it must be kBadQuantity.
            if (dialogs.texts(QStringLiteral("warning")) != QStringList{kBadQuantity})
                fail(field, index, input, QStringLiteral("a bad quantity %1 without its message").arg(escaped(quantity)));
        } else if (after != before + 1) {
            // A valid quantity must add exactly one line.
            fail(field, index, input, QStringLiteral("%1 lines stored for one tap").arg(after - before));
        } else {
            const QSqlRecord &row = rows.first();
            // The stored quantity is read as a double and compared with the parsed whole number.
            if (row.value(0).toDouble() != double(value))
                fail(field, index, input,
                     QStringLiteral("quantity %1 stored as %2").arg(escaped(quantity), row.value(0).toString()));
            const QString stored = row.value(1).toString();
            // The remark must read back exactly as the field held it when confirmed.
            if (stored != remark)
                fail(field, index, input,
                     QStringLiteral("remark %1 read back as %2%3")
                         .arg(escaped(remark), escaped(stored),
                              hasLoneSurrogate(remark) ? QStringLiteral(" (the field's length limit split a surrogate pair)")
                                                       : QString()));
        }
        boxes(field, index, input, {kBadQuantity});
    }

    void holderFilter(qint64 index, const QString &input, Rng &r, bool codeFilter)
    {
        const QString &field = current;
        // Edit8 takes the code filter and Edit1 the name filter.
        QLineEdit *edit = codeFilter ? hr->Edit8 : hr->Edit1;
        type(edit, input, r);
        if (edit->text() != input)
            cut[field]++;
        // While the field holds the input, no box is allowed. The list is then cleared so these
        // boxes are not counted again.
        boxes(field, index, input, {});
        dialogs.shown.clear();
        edit->clear();
        // After the filter is cleared, at least the four holders from setUp must be listed again.
        if (hr->list()->rowCount() < 4)
            fail(field, index, input, QStringLiteral("the wiped filter lists %1 holders").arg(hr->list()->rowCount()));
        boxes(field, index, input, {});
    }

    void holderEdit(qint64 index, const QString &generated, Rng &r, bool change, int which)
    {
        // One in ten card codes and logins is one another holder already has.
        const bool collide = (which == 1 || which == 4) && pick(r, 10) == 0;
        const QString input = !collide ? generated : which == 1 ? QStringLiteral("FUZZ-L") : QStringLiteral("fuzzorder");
        // Same order as edits and as the read-back SELECT, so index which names the column.
        static const char *const kColumns[] = {"nume", "cod2", "marca", "email", "snume", "spass"};
        const QString &field = current;
        QLineEdit *edits[] = {hr->Edit2, hr->Edit3, hr->Edit4, hr->Edit5, hr->Edit6, hr->Edit7};
        // Newest row before saving, so an added holder can be found as the row above it.
        const int last = admin.select(QStringLiteral("SELECT MAX(row_id) FROM cards")).first().value(0).toInt();
        if (change) {
            // Selects hrTarget's row, then starts a change of it.
            hr->DBGrid1->setCurrentIndex(hr->list()->index(hr->list()->rowOf(hrTarget), 0));
            hr->Button2->click();
        } else {
            // An add starts with plain values that cannot collide, unique per index (A<index>,
            // u<index>), and then one field is fuzzed.
            hr->Button1->click();
            const QString plain[] = {QStringLiteral("Fuzz Added"), QStringLiteral("A%1").arg(index), QStringLiteral("M1"),
                                     QStringLiteral("a@x.ro"), QStringLiteral("u%1").arg(index), QStringLiteral("pw")};
            for (int i = 0; i < 6; ++i)
                edits[i]->setText(plain[i]);
        }
        type(edits[which], input, r);
        if (edits[which]->text() != input)
            cut[field]++;
        QStringList typed;
        for (QLineEdit *e : edits)
            typed << e->text();
        // What the program must refuse: a card code or a login another active holder has.
        bool codeTaken = false, userTaken = false;
        // Includes deleted rows (sters other than 'N'), because the add rule below counts them
        // too.
        const QList<QSqlRecord> all = admin.select(QStringLiteral("SELECT row_id,cod2,codcard,snume,sters FROM cards"));
        for (const QSqlRecord &c : all) {
            // When changing, every row except hrTarget is another holder. When adding, no row has
            // id 0, so every row counts.
            const bool other = c.value(0).toInt() != (change ? hrTarget : 0);
            const bool active = c.value(4).toString() == QLatin1String("N");
            // Card code is taken if any other row has it in cod2 or codcard: only active rows when
            // changing, any row when adding.
            if (!typed[1].isEmpty() && other && (active || !change)
                && (c.value(1).toString() == typed[1] || c.value(2).toString() == typed[1]))
                codeTaken = true;
            // A login is taken only by another active holder.
            if (!typed[4].isEmpty() && other && active && c.value(3).toString() == typed[4])
                userTaken = true;
        }
        hr->Button5->click();
        const QStringList warnings = dialogs.texts(QStringLiteral("warning"));
        // A taken code takes precedence over a taken login. The warnings, joined, must be exactly
        // that one message, or none.
        const QString want = codeTaken ? kCodeTaken : userTaken ? kUserTaken : QString();
        if (warnings.join(QString()) != want)
            fail(field, index, input, QStringLiteral("messages [%1], expected [%2]").arg(escaped(warnings.join(QLatin1Char('|'))), want));
        // For an add, the stored row is the newest one above last, or 0 when nothing was inserted.
        const int row = change ? hrTarget
                               : admin.select(QStringLiteral("SELECT COALESCE(MAX(row_id),0) FROM cards WHERE row_id > :l"),
                                              {{"l", last}})
                                     .first()
                                     .value(0)
                                     .toInt();
        // With no message expected, a row must exist and its six columns must read back exactly as
        // typed.
        if (want.isEmpty()) {
            if (row == 0) {
                fail(field, index, input, QStringLiteral("nothing stored and no message"));
            } else {
                const QSqlRecord s = admin.select(QStringLiteral("SELECT nume,cod2,marca,email,snume,spass FROM cards "
                                                                 "WHERE row_id=:id"),
                                                  {{"id", row}})
                                         .first();
                for (int i = 0; i < 6; ++i) {
                    if (s.value(i).toString() != typed[i])
                        fail(field, index, input,
                             QStringLiteral("%1 %2 read back as %3%4")
                                 .arg(QLatin1String(kColumns[i]), escaped(typed[i]), escaped(s.value(i).toString()),
                                      hasLoneSurrogate(typed[i])
                                          ? QStringLiteral(" (the field's length limit split a surrogate pair)")
                                          : QString()));
                }
            }
        } else if (!change && row != 0) {
            fail(field, index, input, QStringLiteral("a refused holder was stored"));
        }
        // Closes the edit group if saving left it open, so the next input starts from the list.
        if (hr->GroupBox1->isVisible())
            hr->Button6->click();
        boxes(field, index, input, {kCodeTaken, kUserTaken});
        // Removes the added holder, so the list keeps only setUp's holders plus whatever changes
        // hrTarget has received.
        if (!change && row != 0)
            admin.exec(QStringLiteral("DELETE FROM cards WHERE row_id=:id"), {{"id", row}});
    }

    // The position in this list is the input's kind in run: 0 kiosk, 1–2 login, 3–4 quantity
    // dialog, 5–6 filters, 7–12 add, 13–18 change.
    static const QStringList &fields()
    {
        static const QStringList f{
            QStringLiteral("kiosk card code"),  QStringLiteral("login user"),       QStringLiteral("login password"),
            QStringLiteral("quantity"),         QStringLiteral("remark"),           QStringLiteral("hr name filter"),
            QStringLiteral("hr code filter"),   QStringLiteral("hr add nume"),      QStringLiteral("hr add cod2"),
            QStringLiteral("hr add marca"),     QStringLiteral("hr add email"),     QStringLiteral("hr add snume"),
            QStringLiteral("hr add spass"),     QStringLiteral("hr change nume"),   QStringLiteral("hr change cod2"),
            QStringLiteral("hr change marca"),  QStringLiteral("hr change email"),  QStringLiteral("hr change snume"),
            QStringLiteral("hr change spass")};
        return f;
    }

    void run(qint64 index)
    {
        // The generator depends only on both halves of seed and index. Any single input can be
        // rebuilt without running the ones before it.
        std::seed_seq seq{quint32(seed), quint32(seed >> 32), quint32(index), quint32(index >> 32)};
        Rng r(seq);
        // 19 kinds in turn. Example: index 40 gives 40 mod 19 = 2, the login password.
        const int kind = int(index % fields().size());
        // Only the quantity field (kind 3) gets the number-biased texts.
        const QString input = generate(r, kind == 3);
        const QString name = fields().at(kind);
        // Written before the input is used, so a crash reports it. snprintf cuts the text to the
        // buffer's 159 characters.
        std::snprintf(g_where, sizeof g_where, "--seed %llu --from %lld --count 1 (field %s, %lld UTF-16 units)",
                      static_cast<unsigned long long>(seed), static_cast<long long>(index), qPrintable(name),
                      static_cast<long long>(input.size()));
        // Boxes and routes from earlier inputs must not count against this one.
        dialogs.shown.clear();
        opened.clear();
        inputs[name]++;
        current = name;
        switch (kind) {
        case 0:
            kioskCard(index, input, r);
            break;
        case 1:
        case 2:
            loginField(index, input, r, kind == 2);
            break;
        case 3:
        case 4:
            quantityDialog(index, input, r, kind == 4);
            break;
        case 5:
        case 6:
            holderFilter(index, input, r, kind == 6);
            break;
        default:
            holderEdit(index, input, r, kind >= 13, (kind - 7) % 6);
        }
        // A day's lines grow with every tap: a fresh form every few hundred keeps them few.
        if (kind == 4 && index % 500 < fields().size())
            openOrder();
        // Lets queued events from this input run before the next one starts.
        QCoreApplication::processEvents();
    }
};

} // namespace

// Messages that quietWarnings swallowed; main prints the total at the end.
static int g_qtWarnings = 0;

// Debug, info and warning messages are only counted. Critical and fatal messages are still printed
// to stderr.
static void quietWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) {
        ++g_qtWarnings;
        return;
    }
    QTextStream(stderr) << text << '\n';
}

int main(int argc, char **argv)
{
    // Installed before QApplication, so messages raised during its startup are counted as well.
    qInstallMessageHandler(quietWarnings);
    QApplication app(argc, argv);
    std::signal(SIGSEGV, onCrash);
    std::signal(SIGABRT, onCrash);
    std::signal(SIGFPE, onCrash);
    std::signal(SIGBUS, onCrash);

    // Two 32-bit draws form a 64-bit seed when none is given.
    quint64 seed = std::random_device{}() | (quint64(std::random_device{}()) << 32);
    qint64 count = 100000, from = 0;
    // bench/run.sh passes no arguments: PRANDIX_FUZZ_ARGS carries them there.
    QStringList args = app.arguments();
    args += qEnvironmentVariable("PRANDIX_FUZZ_ARGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Reads options in pairs from index 1. Environment arguments come later in the list, so they
    // override the command line, and a trailing unpaired word is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--seed"))
            seed = args.at(i + 1).toULongLong();
        else if (args.at(i) == QLatin1String("--count"))
            count = args.at(i + 1).toLongLong();
        else if (args.at(i) == QLatin1String("--from"))
            from = args.at(i + 1).toLongLong();
    }
    QTextStream out(stdout);
    // Prints the run's own replay line before any input, so it survives a crash.
    out << "seed " << seed << " (replay: PRANDIX_FUZZ_ARGS=\"--seed " << seed << " --from " << from << " --count "
        << count << "\" bench/run.sh bench_fuzz)\n";
    out.flush();

    // The fuzz database lives on the benchmark server, beside the scale set.
    const DbSettings server = bench::database();
    qputenv("PRANDIX_TEST_DB_HOST", server.host.toUtf8());
    qputenv("PRANDIX_TEST_DB_PORT", QByteArray::number(server.port));
    qputenv("PRANDIX_TEST_DB_USER", server.user.toUtf8());
    qputenv("PRANDIX_TEST_DB_PASSWORD", server.password.toUtf8());

    Fuzz fuzz;
    fuzz.seed = seed;
    fuzz.setUp();
    QElapsedTimer wall;
    wall.start();
    for (qint64 i = from; i < from + count; ++i) {
        // Only AppError is caught. It is recorded with no input under "(uncaught)", and the run
        // moves on to the next index.
        try {
            fuzz.run(i);
        } catch (const AppError &e) {
            fuzz.fail(QStringLiteral("(uncaught)"), i, QString(), QStringLiteral("AppError escaped: ") + e.text());
        }
        // Progress every 10000 inputs, counted from --from.
        if ((i - from + 1) % 10000 == 0) {
            out << "  " << (i - from + 1) << " inputs, " << wall.elapsed() / 1000 << " s\n";
            out.flush();
        }
    }
    const double seconds = double(wall.elapsed()) / 1000;

    out << "inputs per field:\n";
    for (auto it = fuzz.inputs.cbegin(); it != fuzz.inputs.cend(); ++it)
        out << QStringLiteral("  %1 %2\n").arg(it.key(), -34).arg(it.value(), 6);
    out << "field held other than typed (length limit, refused keys), per field:\n";
    for (auto it = fuzz.cut.cbegin(); it != fuzz.cut.cend(); ++it)
        out << QStringLiteral("  %1 %2\n").arg(it.key(), -34).arg(it.value(), 6);
    out << "refusals per message:\n";
    // Keys come from box texts, so they are escaped like inputs.
    for (auto it = fuzz.refusals.cbegin(); it != fuzz.refusals.cend(); ++it)
        out << QStringLiteral("  %1 %2\n").arg(it.value(), 6).arg(escaped(it.key()));
    int failed = 0;
    // Adds up every failure, including those whose text was not kept beyond the first 50.
    for (const int n : std::as_const(fuzz.failuresPerField))
        failed += n;
    out << "failures: " << failed << "  (of them, a field's length limit split a surrogate pair: " << fuzz.splitPairs
        << ")\n";
    for (auto it = fuzz.failuresPerField.cbegin(); it != fuzz.failuresPerField.cend(); ++it)
        out << QStringLiteral("  %1 %2\n").arg(it.key(), -34).arg(it.value(), 6);
    for (const QString &f : std::as_const(fuzz.failures))
        out << f << '\n';
    out << QStringLiteral("wall time %1 s for %2 inputs (%3 ms per input), seed %4\n")
               .arg(seconds, 0, 'f', 1)
               .arg(count)
               .arg(seconds * 1000 / std::max<qint64>(count, 1), 0, 'f', 2)
               .arg(seed);
    out << "Qt warnings (fonts of the offscreen platform and the like), not shown: " << g_qtWarnings << '\n';
    out.flush();
    // Closes the holder form before the application exits.
    fuzz.hr->reject();
    // Failures are figures of this run, not a stop for the benchmarks after it in bench/run.sh.
    return 0;
}

/*
 * Implements the reports form, which lays out fixed-position widgets and connects each button to a
 * handler. On opening it fills the date pickers from the clock. Its buttons preview and mail the
 * daily lists through DailyLists and the report output, store the blocked day or the offer Monday
 * in the para table behind an access code, copy English names, and run the payroll export. m_db is
 * shared by all handlers: previews open and close it around their own work, and closing the form
 * closes it together with the web-shop connection.
 */
#include "reports/Trapoarte.h"

#include "context/AppError.h"
#include "mail/SmtpSender.h"
#include "jobs/payroll/PayrollExport.h"
#include "jobs/ReportRules.h"
#include "engine/ValueText.h"
#include "print/QtReportOutput.h"
#include "reports/TrapoarteSql.h"
#include "ui/Style.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>

namespace {

// The same text is used as both the title and the label of the access-code prompt.
const QString kPromptCaption = QStringLiteral("glsxrf38s=");

// Creates a child widget of type W under parent and gives it an object name and a fixed geometry.
// The parent owns it through Qt's parent-child ownership.
template <typename W>
W *make(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = make<QPushButton>(parent, name, geometry);
    b->setText(caption);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *l = make<QLabel>(parent, name, geometry);
    l->setText(caption);
    return l;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *c = make<QCheckBox>(parent, name, geometry);
    c->setText(caption);
    return c;
}

// Digits typed into a date field fill day, month and year in turn: on entering the field the
// day is selected, so the first digit replaces it instead of being refused as a third digit.
class TypedDate : public QObject {
public:
    using QObject::QObject;

protected:
    // On focus-in the day selection is deferred to the event loop with a zero delay, so that it
    // runs after the edit's own focus handling, which would otherwise override the selection.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // picker is the only place that installs this filter, and it always does so on a
            // QDateEdit.
            auto *edit = static_cast<QDateEdit *>(watched);
            QTimer::singleShot(0, edit, [edit] { edit->setSelectedSection(QDateTimeEdit::DaySection); });
        }
        // Returns false so that every event, focus-in included, still reaches the date edit.
        return false;
    }
};

QDateEdit *picker(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *d = make<QDateEdit>(parent, name, geometry);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    // The filter's parent is the edit itself, so the filter is deleted together with the edit.
    d->installEventFilter(new TypedDate(d));
    return d;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *g = make<QGroupBox>(parent, name, geometry);
    g->setTitle(caption);
    return g;
}

void red(QLabel *l)
{
    style::setInk(l, Qt::red);
}

} // namespace

// m_mail and m_output start out pointing at the objects this form owns. setReportOutput can later
// redirect m_output while the owned output stays alive.
Trapoarte::Trapoarte(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("rapoarte"), QStringLiteral("rapoarte"), parent)
    , m_ctx(context)
    , m_settings(settings)
    , m_platform(platform)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("rapoarte.Myc"), settings.jobOrderDb()))
    , m_ws(std::make_unique<OrderConnection>(QStringLiteral("rapoarte.mycws1"), settings.webShopDb))
    , m_ownMail(std::make_unique<SmtpSender>(settings.mail))
    , m_ownOutput(qtOutput(settings.workDir))
    , m_mail(m_ownMail.get())
    , m_output(m_ownOutput.get())
{
    // DailyLists is built with the current output. It must therefore be created after m_output is
    // set, and it is recreated whenever m_output changes.
    m_lists = std::make_unique<DailyLists>(*m_db, m_settings, *m_output);
    buildLayout();
    buildTransfer();
}

Trapoarte::~Trapoarte() = default;

std::unique_ptr<report::ReportOutput> Trapoarte::qtOutput(const QString &workDir)
{
    auto output = std::make_unique<report::QtReportOutput>();
    output->setFileFolder(workDir);
    return output;
}

void Trapoarte::setReportOutput(report::ReportOutput *output)
{
    m_output = output;
    // Recreates the lists so that later previews and files go through the output that was passed
    // in. The form does not take ownership of that output.
    m_lists = std::make_unique<DailyLists>(*m_db, m_settings, *m_output);
}

void Trapoarte::buildLayout()
{
    // The form has a fixed size because every widget below is placed at absolute coordinates.
    setFixedSize(751, 524);

    Label1 = label(this, "Label1", QStringLiteral("Rapoarte"), QRect(16, 12, 110, 28));
    QFont big = Label1->font();
    big.setPointSize(14);
    big.setBold(true);
    Label1->setFont(big);
    dt1 = picker(this, "dt1", QRect(130, 12, 126, 28));

    GroupBox1 = group(this, "GroupBox1", QStringLiteral("liste"), QRect(16, 50, 240, 214));
    Button10 = button(GroupBox1, "Button10", QStringLiteral("email_3+2 liste"), QRect(10, 24, 220, 40));
    Label7 = label(GroupBox1, "Label7", QStringLiteral("sau"), QRect(110, 68, 40, 18));
    Button1 = button(GroupBox1, "Button1", QStringLiteral("Lista total produse / zi"), QRect(10, 90, 220, 32));
    Button9 = button(GroupBox1, "Button9", QStringLiteral("Lista total produse / firma"), QRect(10, 128, 220, 32));
    Button2 = button(GroupBox1, "Button2", QStringLiteral("Lista cine/ce"), QRect(10, 166, 150, 32));
    CheckBox1 = checkBox(GroupBox1, "CheckBox1", QStringLiteral("2email"), QRect(166, 170, 70, 24));

    GroupBox2 = group(this, "GroupBox2", QStringLiteral("etichete"), QRect(16, 274, 240, 236));
    Button11 = button(GroupBox2, "Button11", QStringLiteral("etichete_toate"), QRect(10, 24, 140, 40));
    Label6 = label(GroupBox2, "Label6", QStringLiteral("sau"), QRect(66, 70, 40, 18));
    Button7 = button(GroupBox2, "Button7", QStringLiteral("Etichete F2+G"), QRect(10, 94, 140, 32));
    Button8 = button(GroupBox2, "Button8", QStringLiteral("Etichete restul"), QRect(10, 134, 140, 32));
    CheckBox2 = checkBox(GroupBox2, "CheckBox2", QStringLiteral("F1"), QRect(162, 24, 70, 24));
    CheckBox7 = checkBox(GroupBox2, "CheckBox7", QStringLiteral("F2"), QRect(162, 52, 70, 24));
    CheckBox8 = checkBox(GroupBox2, "CheckBox8", QStringLiteral("G"), QRect(162, 80, 70, 24));
    CheckBox3 = checkBox(GroupBox2, "CheckBox3", QStringLiteral("S"), QRect(162, 108, 70, 24));
    CheckBox4 = checkBox(GroupBox2, "CheckBox4", QStringLiteral("D"), QRect(162, 136, 70, 24));
    CheckBox5 = checkBox(GroupBox2, "CheckBox5", QStringLiteral("altele"), QRect(162, 164, 70, 24));
    CheckBox6 = checkBox(GroupBox2, "CheckBox6", QStringLiteral("toate"), QRect(162, 192, 70, 24));
    // F1 is the only label group checked when the form opens.
    CheckBox2->setChecked(true);

    GroupBox3 = group(this, "GroupBox3", QStringLiteral("data"), QRect(272, 50, 250, 138));
    Label11 = label(GroupBox3, "Label11", QStringLiteral("2. weborder"), QRect(10, 22, 120, 18));
    red(Label11);
    Label2 = label(GroupBox3, "Label2", QStringLiteral("Blocare data"), QRect(10, 46, 90, 26));
    dt2 = picker(GroupBox3, "dt2", QRect(104, 46, 136, 26));
    Button4 = button(GroupBox3, "Button4", QStringLiteral("Setare Data Blocata"), QRect(10, 78, 230, 26));
    Button6 = button(GroupBox3, "Button6", QStringLiteral("Cuplare Data"), QRect(10, 106, 230, 26));
    // Cuplare Data in the weborder group starts disabled.
    Button6->setEnabled(false);
    Label5 = label(this, "Label5", QStringLiteral("-"), QRect(530, 128, 100, 22));

    GroupBox4 = group(this, "GroupBox4", QStringLiteral("saptamana oferta (numai joi)"), QRect(272, 196, 250, 110));
    Label12 = label(GroupBox4, "Label12", QStringLiteral("1. weborder"), QRect(10, 22, 120, 18));
    red(Label12);
    Label3 = label(GroupBox4, "Label3", QStringLiteral("Data de luni"), QRect(10, 46, 90, 26));
    dt3 = picker(GroupBox4, "dt3", QRect(104, 46, 136, 26));
    Button5 = button(GroupBox4, "Button5", QStringLiteral("Setare Data Luni"), QRect(10, 78, 230, 26));
    Label4 = label(this, "Label4", QStringLiteral("-"), QRect(530, 250, 100, 22));

    // The web-shop groups are offered only where the site runs a web shop.
    GroupBox5 = group(this, "GroupBox5", QStringLiteral("saptamana oferta (numai joi)"), QRect(540, 196, 200, 110));
    Label13 = label(GroupBox5, "Label13", QStringLiteral("2. webshop"), QRect(10, 22, 120, 18));
    Label8 = label(GroupBox5, "Label8", QStringLiteral("Data de luni"), QRect(10, 46, 80, 26));
    DateTimePicker1 = picker(GroupBox5, "DateTimePicker1", QRect(90, 46, 104, 26));
    Button12 = button(GroupBox5, "Button12", QStringLiteral("Oferta order->webshop"), QRect(10, 78, 184, 26));
    // When the web shop is off, its two groups are hidden and also disabled.
    GroupBox5->setVisible(m_settings.webShopEnabled);
    GroupBox5->setEnabled(m_settings.webShopEnabled);
    GroupBox6 = group(this, "GroupBox6", QStringLiteral("data"), QRect(540, 50, 200, 138));
    Label10 = label(GroupBox6, "Label10", QStringLiteral("1. webshop"), QRect(10, 22, 120, 18));
    Label9 = label(GroupBox6, "Label9", QStringLiteral("Blocare data"), QRect(10, 46, 80, 26));
    DateTimePicker2 = picker(GroupBox6, "DateTimePicker2", QRect(90, 46, 104, 26));
    Button13 = button(GroupBox6, "Button13", QStringLiteral("Setare Data Blocata"), QRect(10, 78, 184, 26));
    Button14 = button(GroupBox6, "Button14", QStringLiteral("Cuplare Data"), QRect(10, 106, 184, 26));
    GroupBox6->setVisible(m_settings.webShopEnabled);
    GroupBox6->setEnabled(m_settings.webShopEnabled);
    if (m_settings.webShopEnabled) {
        // The shop's groups take the column of the stored dates: those move into the free corner of their groups.
        Label5->setGeometry(QRect(412, 70, 100, 22));
        Label4->setGeometry(QRect(412, 216, 100, 22));
    }

    Button15 = button(this, "Button15", QStringLiteral("arten->"), QRect(272, 316, 110, 30));

    GroupBox7 = group(this, "GroupBox7", QStringLiteral("situatii_export"), QRect(272, 356, 340, 154));
    Label14 = label(GroupBox7, "Label14", QStringLiteral("de la"), QRect(10, 26, 60, 26));
    DateTimePicker3 = picker(GroupBox7, "DateTimePicker3", QRect(74, 26, 136, 26));
    Label15 = label(GroupBox7, "Label15", QStringLiteral("pana la"), QRect(10, 58, 60, 26));
    DateTimePicker4 = picker(GroupBox7, "DateTimePicker4", QRect(74, 58, 136, 26));
    Label16 = label(GroupBox7, "Label16", QStringLiteral("buget"), QRect(222, 26, 50, 26));
    // The budget field keeps 17.5 as its text, but it is hidden together with its label.
    Edit1 = make<QLineEdit>(GroupBox7, "Edit1", QRect(274, 26, 56, 26));
    Edit1->setText(QStringLiteral("17.5"));
    Label16->setVisible(false);
    Edit1->setVisible(false);
    Button16 = button(GroupBox7, "Button16", QStringLiteral("Export csv"), QRect(10, 94, 140, 40));
    CheckBox9 = checkBox(GroupBox7, "CheckBox9", QStringLiteral("trimit direct email"), QRect(160, 102, 170, 24));

    Button17 = button(this, "Button17", QStringLiteral("service_pret150421"), QRect(540, 316, 200, 30));
    // The price-correction button is both hidden and disabled.
    Button17->setVisible(false);
    Button17->setEnabled(false);

    Button3 = button(this, "Button3", QStringLiteral("Exit"), QRect(636, 470, 100, 40));

    // Every handler is connected through connectGuarded together with the platform's dialogs.
    connectGuarded(dt1, &QDateEdit::dateChanged, this, m_platform.dialogs, &Trapoarte::dt1Change);
    connectGuarded(Button3, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button3Click);
    connectGuarded(Button1, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button1Click);
    connectGuarded(Button9, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button9Click);
    connectGuarded(Button2, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button2Click);
    connectGuarded(Button10, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button10Click);
    connectGuarded(Button4, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button4Click);
    connectGuarded(Button5, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button5Click);
    connectGuarded(Button7, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button7Click);
    connectGuarded(Button8, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button8Click);
    connectGuarded(Button11, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button11Click);
    connectLabelBoxes();
    connectGuarded(Button12, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button12Click);
    connectGuarded(Button13, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button13Click);
    connectGuarded(Button14, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button14Click);
    connectGuarded(Button15, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button15Click);
    connectGuarded(Button16, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button16Click);
    connectGuarded(Button17, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button17Click);
}

// All dates the form uses come from the platform clock rather than the system date.
QDate Trapoarte::today() const
{
    return m_platform.clock->now().date();
}

// Points m_db at the server and database of the login, and sets the default report day to the next
// working day.
void Trapoarte::FormCreate()
{
    m_db->setTarget(m_ctx.serverHost, m_ctx.databaseName);
    m_datarap = reportrules::nextWorkingDay(today());
}

void Trapoarte::FormActivate()
{
    const QDate now = today();
    // dt1 shows m_datarap, which dt1Change keeps in step with the picker.
    dt1->setDate(m_datarap);
    dt2->setDate(now.addDays(1));
    // On a Thursday, the only day the offer group is meant for, today+4 is the following Monday.
    dt3->setDate(now.addDays(4));
    DateTimePicker1->setDate(now.addDays(4));
    DateTimePicker2->setDate(now.addDays(1));
    // The caterer's operator is the second reports account, whatever name the site gave it.
    const bool caterer = !m_settings.reportsUser2.isEmpty() && m_ctx.operatorName == m_settings.reportsUser2;
    // A caterer operator cannot use the weborder date groups. If reportsUser2 is empty, no
    // operator counts as the caterer.
    GroupBox3->setEnabled(!caterer);
    GroupBox4->setEnabled(!caterer);
    DateTimePicker3->setDate(now);
    DateTimePicker4->setDate(now);
}

void Trapoarte::showEvent(QShowEvent *event)
{
    // Set when the form opens, not each time it is active again after a prompt or a preview,
    // so that a date the operator picked is still there when the function reads it.
    runGuarded(m_platform.dialogs, this, [this] { FormActivate(); });
    // FormActivate runs before the base class handles the show event.
    WorkForm::showEvent(event);
}

// Runs from done(), so every way of ending the dialog that goes through done closes the transfer
// connections, the order connection and the web-shop connection.
void Trapoarte::FormClose()
{
    closeTransferConnections();
    m_db->close();
    m_ws->close();
}

void Trapoarte::done(int result)
{
    FormClose();
    WorkForm::done(result);
}

void Trapoarte::dt1Change()
{
    // Keeps the report day, so that it is shown again the next time the form is opened.
    m_datarap = dt1->date();
}

void Trapoarte::Button3Click()
{
    m_db->close();
    accept();
}

// Returns true only when the operator types exactly the expected code.
bool Trapoarte::accessGranted(const QString &code)
{
    // An empty code can never be matched, so the operator is told the setting is missing and no
    // prompt is shown.
    if (code.isEmpty()) {
        m_platform.dialogs->warning(this, Settings::notSetNotice(m_settings.secretName(code)));
        return false;
    }
    const std::optional<QString> typed = m_platform.dialogs->input(this, kPromptCaption, kPromptCaption, true);
    // A cancelled prompt returns no value, which denies access.
    return typed && !code.isEmpty() && *typed == code;
}

// Shows one daily list for the day in dt1 and writes its file.
void Trapoarte::previewList(DailyLists::List list)
{
    const QDate day = dt1->date();
    m_db->open();
    // The custom deleter closes m_db on every way out of this method, including the early return
    // and any exception.
    const std::unique_ptr<OrderConnection, void (*)(OrderConnection *)> closer(m_db.get(),
                                                                              [](OrderConnection *c) { c->close(); });
    const DailyLists::Loaded loaded = m_lists->load(list, day, m_platform.clock->now());
    // When the day has no rows, nothing is previewed and no file is written.
    if (!loaded.hasRows)
        return;
    const report::Document doc = DailyLists::document(list, loaded.data);
    m_output->preview(this, doc);
    // The file is written after the preview, using the same document that was shown.
    try {
        m_lists->write(list, doc, day);
    } catch (const AppError &) {
        // The list was shown and could be printed; its file is not essential here, and a mail
        // later leaves out a file that was not made for its day.
    }
}

void Trapoarte::Button1Click()
{
    previewList(DailyLists::List::TotalPerDish);
}

void Trapoarte::Button9Click()
{
    previewList(DailyLists::List::TotalPerCompany);
}

void Trapoarte::Button2Click()
{
    // The day is read before the preview, and the mail plan uses this same day.
    const QDate day = dt1->date();
    previewList(DailyLists::List::WhoWhat);
    // Without 2email only the preview happens. With it checked, the mail is still attempted even
    // if the preview found no rows.
    if (!CheckBox1->isChecked())
        return;
    // Plans the mail from the list files that already exist for the day. The files are not made
    // again here.
    const DailyLists::Plan plan = m_lists->existingFor(day);
    if (plan.attach.isEmpty()) {
        m_platform.dialogs->warning(this, DailyLists::nothingToSendNotice(plan));
        return;
    }
    if (!plan.leftOut.isEmpty())
        m_platform.dialogs->warning(this, DailyLists::leftOutNotice(plan));
    // The service mail's subject names tomorrow by the clock, not the day chosen in dt1.
    m_lists->send(*m_mail, plan, reportrules::serviceSubject(m_ctx.siteCode, today().addDays(1)),
                  m_settings.mail.serviceMailbox);
}

void Trapoarte::Button10Click()
{
    const QDate day = dt1->date();
    m_platform.dialogs->information(this, QStringLiteral("Trimit direct email cu 3xliste !"));
    // Writes every daily list for the day and returns what could be attached, what failed and what
    // was left out.
    const DailyLists::Plan plan = m_lists->writeAll(day, m_platform.clock->now());
    // When some lists failed, the error says whether the others will still be sent. They are sent
    // only if listsMailTheRest is set and something is left to attach.
    if (!plan.failed.isEmpty()) {
        // The caterer must not silently miss a list: an error, and the rest only when the site wants it.
        m_platform.dialogs->error(this, DailyLists::failedNotice(plan)
                                            + (m_settings.listsMailTheRest && !plan.attach.isEmpty()
                                                   ? QStringLiteral("\nCelelalte liste se trimit.")
                                                   : QStringLiteral("\nNu s-a trimis niciun e-mail.")));
        if (!m_settings.listsMailTheRest || plan.attach.isEmpty())
            return;
    } else if (plan.attach.isEmpty()) {
        m_platform.dialogs->warning(this, DailyLists::nothingToSendNotice(plan));
        return;
    }
    // Lists left out only cause a warning; the mail still goes out with the rest.
    if (!plan.leftOut.isEmpty())
        m_platform.dialogs->warning(this, DailyLists::leftOutNotice(plan));
    // The subject uses the site code and label and the chosen day; the mail goes to the
    // distribution list.
    m_lists->send(*m_mail, plan, reportrules::listsSubject(m_ctx.siteCode, m_ctx.siteLabel, day),
                  m_settings.mail.distributionList);
    m_platform.dialogs->information(this, QStringLiteral("Gata !"));
}

// Writes the day with the update statement, reads it back and shows the stored value in target, so
// the label shows what para actually holds.
void Trapoarte::storeDay(const QString &update, const QString &readBack, const QDate &day, QLabel *target)
{
    m_db->exec(update, {{"dd", day}});
    const Rows rows = m_db->select(readBack);
    // An UPDATE on an empty para table changes nothing, so the missing row is detected only by the
    // read-back.
    if (rows.isEmpty())
        throw AppError(QStringLiteral("Tabela para nu are niciun rand: data nu a fost salvata."));
    target->setText(valuetext::date(rows.first().value(0).toDate()));
}

void Trapoarte::Button4Click()
{
    if (!accessGranted(m_settings.reportsAccessCode1))
        return;
    // The blocked day comes from dt2 and is shown in Label5.
    storeDay(sql::setBlockedDate, sql::readBlockedDate, dt2->date(), Label5);
}

void Trapoarte::Button5Click()
{
    if (!accessGranted(m_settings.reportsAccessCode1))
        return;
    // The Monday comes from dt3 and is shown in Label4.
    storeDay(sql::setMonday, sql::readMonday, dt3->date(), Label4);
}

void Trapoarte::Button15Click()
{
    if (!accessGranted(m_settings.reportsAccessCode1))
        return;
    // For each row of englishNames, sets the offer's English name denu2 for that article code.
    for (const QSqlRecord &article : m_db->select(sql::englishNames))
        m_db->exec(sql::setOfferEnglishName, {{"d2", article.value(QStringLiteral("denu2")).toString()},
                                              {"ca", article.value(QStringLiteral("codart")).toString()}});
    m_platform.dialogs->information(this, QStringLiteral("Gata ! "));
}

void Trapoarte::Button16Click()
{
    // The export is built with m_db, the site code and the operator name, and the date range comes
    // from the two pickers.
    PayrollExport payroll(*m_db, m_settings, m_ctx.siteCode, m_ctx.operatorName);
    PayrollExport::Result result;
    try {
        result = payroll.write(DateTimePicker3->date(), DateTimePicker4->date());
    } catch (const AppError &e) {
        // Without direct mail the error passes through unchanged. With direct mail it is thrown
        // again with a note that no e-mail was sent.
        if (!CheckBox9->isChecked())
            throw;
        throw AppError(e.text() + QStringLiteral("\nNu s-a trimis niciun e-mail."));
    }
    // A busy result means another export holds the work tables. The holder is shown, and nothing
    // is written or mailed.
    if (result.busy) {
        m_platform.dialogs->warning(this, PayrollExport::busyNotice(result.holder));
        return;
    }
    // Values that could not be encoded only cause a warning; the export still counts as done.
    if (!result.unencodable.isEmpty())
        m_platform.dialogs->warning(this, payroll.unencodableNotice(result));
    m_platform.dialogs->information(this, PayrollExport::doneMessage(result));
    if (!CheckBox9->isChecked())
        return;
    // Mailing happens only after the result has been shown and only when direct mail is checked.
    payroll.send(*m_mail, result);
    m_platform.dialogs->information(this, QStringLiteral("Gata ! trimis pe email, verificati ! "));
}

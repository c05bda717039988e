/*
 * Lets a holder receive the account statement of a month by mail. Month, year and address are
 * typed on the form's touch keyboard. OK checks the address, parses the month and year, loads the
 * statement, and writes it as a PDF into the work folder. It then mails the PDF to the holder and
 * the service mailbox while a timer fills a bar laid over the address, and closes with accept.
 * FormShow refills the fields each time the form is shown. OK raises an error when no database
 * connection m_db is present.
 */
#include "statement/Tzi_email.h"

#include "context/AppError.h"
#include "data/OrderConnection.h"
#include "jobs/statement/AccountStatement.h"
#include "mail/ReportMail.h"
#include "mail/SmtpSender.h"
#include "jobs/statement/StatementTemplate.h"
#include "print/QtReportOutput.h"
#include "engine/ReportRenderer.h"
#include "engine/ValueText.h"
#include "ui/Style.h"
#include "ui/TouchKeyboard.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

const QColor kOrange(255, 128, 0);
const QColor kLime(0, 255, 0);

} // namespace

// Owns an SMTP sender built from the mail settings and a Qt output writing into the work folder.
// m_mail and m_output start on these, and Button1Click uses only the pointers.
Tzi_email::Tzi_email(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("zi_email"), QStringLiteral("zi_email"), parent)
    , m_ctx(context)
    , m_settings(settings)
    , m_platform(platform)
    , m_ownMail(std::make_unique<SmtpSender>(settings.mail))
{
    auto output = std::make_unique<report::QtReportOutput>();
    output->setFileFolder(settings.workDir);
    m_ownOutput = std::move(output);
    m_mail = m_ownMail.get();
    m_output = m_ownOutput.get();
    buildLayout();
}

Tzi_email::~Tzi_email() = default;

void Tzi_email::buildLayout()
{
    setFixedSize(800, 456);
    setBackground(kOrange);
    QFont big = font();
    big.setPixelSize(20);

    // Children are created with this form as parent, so Qt deletes them with the form.
    const auto label = [&](const char *name, const QString &caption, const QRect &geometry) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        l->setFont(big);
        return l;
    };
    const auto edit = [&](const char *name, const QRect &geometry) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(geometry);
        e->setFont(big);
        style::setBase(e, kLime);
        return e;
    };
    // Captions follow m_lang. setLanguage sets them again, and the OK caption is not
    // language-dependent.
    Label1 = label("Label1", wording::month(m_lang), QRect(16, 20, 70, 40));
    Edit1 = edit("Edit1", QRect(90, 20, 60, 40));
    Label2 = label("Label2", wording::year(m_lang), QRect(180, 20, 60, 40));
    Edit3 = edit("Edit3", QRect(244, 20, 90, 40));
    Notite = label("Notite", wording::email(m_lang), QRect(16, 80, 70, 40));
    Edit2 = edit("Edit2", QRect(90, 80, 449, 40));

    // Lies exactly over the address while the mail goes out.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Copies Edit2's geometry, so it must come after Edit2 and must be changed along with it.
    ProgressBar1->setGeometry(Edit2->geometry());
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar { background: #00ff00; border: 1px solid #808080; }"
                                               " QProgressBar::chunk { background: #ff0000; }"));
    ProgressBar1->hide();

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(629, 8, 155, 90);
    QFont huge = font();
    huge.setPixelSize(28);
    huge.setBold(true);
    Button1->setFont(huge);
    Button2 = new QPushButton(wording::cancel(m_lang), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(629, 104, 155, kFingerButtonHeight);
    Button2->setFont(big);
    // The keys type into the field that has the focus; Enter there never presses OK.
    style::tapOnly({Button1, Button2});

    TouchKeyboard1 = new TouchKeyboard(this);
    TouchKeyboard1->setObjectName(QStringLiteral("TouchKeyboard1"));
    TouchKeyboard1->setGeometry(8, 152, 784, 296);
    TouchKeyboard1->setGreyGradient();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Started here but stopped by FormShow, so it counts only while a send is under way.
    Timer1->start();

    connectGuarded(Button1, &QPushButton::clicked, this, m_platform.dialogs, &Tzi_email::Button1Click);
    connectGuarded(Button2, &QPushButton::clicked, this, m_platform.dialogs, &Tzi_email::Button2Click);
    connectGuarded(Timer1, &QTimer::timeout, this, m_platform.dialogs, &Tzi_email::Timer1Timer);
}

void Tzi_email::FormCreate()
{
}

// Changes captions only; the typed month, year and address stay as they are.
void Tzi_email::setLanguage(const QString &language)
{
    m_lang = wording::of(language);
    Label1->setText(wording::month(m_lang));
    Label2->setText(wording::year(m_lang));
    Notite->setText(wording::email(m_lang));
    Button2->setText(wording::cancel(m_lang));
}

void Tzi_email::showEvent(QShowEvent *event)
{
    WorkForm::showEvent(event);
    // Runs on every show, so a reopened form gets today's month and year and the stored address
    // again.
    runGuarded(m_platform.dialogs, this, [this] { FormShow(); });
}

void Tzi_email::FormShow()
{
    ProgressBar1->hide();
    Timer1->stop();
    // The text is dd.mm.yyyy, so mid(3,2) takes characters 3–4 (the month) and mid(6,4) takes
    // characters 6–9 (the year).
    const QString today = valuetext::date(m_platform.clock->now().date()); // dd.mm.yyyy
    Edit2->setText(m_ctx.holderEmail);
    Edit1->setText(today.mid(3, 2));
    Edit3->setText(today.mid(6, 4));
    Edit2->setFocus();
}

// Throws when the work folder is unset or cannot be created; mkpath also succeeds when the folder
// exists. The file name is fixed, so each run overwrites the last statement.
QString Tzi_email::filePath() const
{
    const QString folder = m_settings.workDir;
    if (folder.isEmpty())
        throw AppError(QStringLiteral("Dosarul de lucru nu este setat ([paths] workdir)."));
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Dosarul de lucru %1 nu poate fi creat.").arg(QDir::toNativeSeparators(folder)));
    return QDir(folder).filePath(statement::kFileName);
}

void Tzi_email::Button1Click()
{
    // The address goes into the recipients and the message's headers: only one plain address.
    const QString address = Edit2->text().trimmed();
    if (!statement::isOneAddress(address)) {
        m_platform.dialogs->tell(this, BoxKind::Warning, statement::badAddressNotice(m_lang));
        Edit2->setFocus();
        return;
    }
    // Stored before month and year are parsed, so a valid address is kept in the context even when
    // a later step fails.
    m_ctx.holderEmail = address;
    // Each field is parsed with its caption in lower case and the language.
    const int month = statement::wholeNumber(Edit1->text(), wording::month(m_lang).toLower(), m_lang);
    const int year = statement::wholeNumber(Edit3->text(), wording::year(m_lang).toLower(), m_lang);
    if (!m_db)
        throw AppError(QStringLiteral("Extrasul de cont nu are o conexiune la baza de date."));
    // Resolved before loading, so a folder problem shows before any database work.
    const QString path = filePath();
    const report::ReportData data = statement::load(*m_db, m_ctx.holderId, month, year, m_platform.clock->now());
    // With no orders, the form stays open for another month or year.
    if (data.master.isEmpty()) {
        // No statement of an earlier month (or holder) is left lying in the folder.
        QFile::remove(path);
        m_platform.dialogs->tell(this, BoxKind::Information, statement::noOrdersNotice(month, year, m_lang));
        return;
    }
    report::PdfInfo info;
    info.producer = QStringLiteral("prandix");
    // Written whole or not at all: a failed run never leaves the old statement to be mailed.
    m_output->exportPdf(report::layOut(statement::frxReport1(), data), path, info);

    // The repaint makes the bar visible before the send starts.
    ProgressBar1->show();
    ProgressBar1->repaint(); // now: the send holds the event loop until it ends
    Timer1->start();
    try {
        // The subject carries the holder's name. The recipients are the service mailbox and the
        // typed address, and the only attachment is the PDF just written.
        reportmail::send(*m_mail, m_settings.mail, statement::subject(m_ctx.holderName),
                         statement::recipients(m_settings.mail.serviceMailbox, address), {path});
    } catch (...) {
        // The bar lies over the address: the holder must see it to correct it or try again.
        ProgressBar1->hide();
        Timer1->stop();
        throw;
    }
    // Closes only after the send returned without throwing.
    accept();
}

void Tzi_email::Button2Click()
{
    reject();
}

void Tzi_email::Timer1Timer()
{
    // Adds 10 per tick of one second, so the bar is full after ten ticks and then stays at 100.
    if (ProgressBar1->value() < 100)
        ProgressBar1->setValue(ProgressBar1->value() + 10);
}

// Closes any dialog still open over this form first, then rejects the form if it is still visible.
void Tzi_email::closeUnfinished()
{
    m_platform.dialogs->closeOpen(this);
    if (isVisible())
        reject();
}

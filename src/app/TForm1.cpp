#include "app/TForm1.h"

#include "context/AppError.h"
#include "context/HolderWording.h"
#include "context/Site.h"
#include "data/HolderLookup.h"
#include "ui/ClickLabel.h"
#include "ui/Pictures.h"
#include "ui/Style.h"
#include "ui/TouchKeyboard.h"
#include "ui/WorkForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QString kCaption = QStringLiteral("VESTA ROMANIA  -  Prandix   v.20.11.2018/29.01.2019/23.03.2020/10.04.2021");
const QString kVersionLine = QStringLiteral("25.10.2018/07.03.2021 - VESTA ");
const QString kAdmin = QStringLiteral("admin");
const int kWrongLoginMs = 3000;

} // namespace

TForm1::TForm1(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ctx(context)
    , m_settings(settings)
    , m_platform(platform)
    , m_holderDialogs(platform.dialogs)
    , m_myc(std::make_unique<OrderConnection>(QStringLiteral("Form1.Myc"), settings.orderDb))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    buildLayout();
}

TForm1::~TForm1() = default;

void TForm1::buildLayout()
{
    setFixedSize(1000, 640);
    setAutoFillBackground(true);

    Image2 = new ClickLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 16, 420, 170);
    Image2->setScaledContents(true);
    Image2->setPixmap(pictures::logo(QStringLiteral("VESTA"), Image2->size(), QColor(255, 255, 255), QColor(128, 0, 128)));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(16, 16, 420, 20);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    style::setInk(Label3, Qt::red);

    Image3 = new ClickLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(16, 196, 420, 90);
    Image3->setScaledContents(true);
    Image3->setPixmap(pictures::logo(QStringLiteral("Prandix"), Image3->size(), QColor(255, 255, 224), QColor(0, 0, 128)));

    Button3 = new QPushButton(QStringLiteral("astept carduri"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(16, 296, 420, 40);
    style::setInk(Button3, Qt::red);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(480, 16, 504, 320);

    QFont big = font();
    big.setPixelSize(22);

    Label1 = new QLabel(QStringLiteral("user"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 24, 90, 36);
    Label1->setFont(big);
    style::setInk(Label1, Qt::red);

    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(110, 24, 260, 36);
    Edit1->setFont(big);
    style::setBase(Edit1, QColor(0, 255, 0));

    Label2 = new QLabel(QStringLiteral("parola"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 76, 90, 36);
    Label2->setFont(big);
    style::setInk(Label2, Qt::red);

    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(110, 76, 260, 36);
    Edit2->setFont(big);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    style::setBase(Edit2, QColor(0, 255, 0));

    CheckBox1 = new QCheckBox(GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Touch targets of at least 44 px, in the room the fields beside them leave.
    CheckBox1->setGeometry(390, 18, 48, 48);
    CheckBox1->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 44px; height: 44px; }"));

    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setGeometry(390, 72, 50, 44);
    style::setBase(Edit3, QColor(255, 255, 0));

    Button4 = new QPushButton(QStringLiteral("?"), GroupBox1);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setGeometry(446, 72, 52, 44);

    Button1 = new QPushButton(QStringLiteral("OK"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(110, 132, 260, 120);
    QFont huge = font();
    huge.setPixelSize(40);
    huge.setBold(true);
    Button1->setFont(huge);

    Button2 = new QPushButton(QStringLiteral("Cancel"), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(110, 266, 260, 40);

    TouchKeyboard1 = new TouchKeyboard(this);
    TouchKeyboard1->setGeometry(0, 352, 1000, 288);

    // Enter on a focused button presses it, as on the desktop the holders know.
    for (QPushButton *b : {Button1, Button2, Button3, Button4})
        b->setAutoDefault(true);
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->installEventFilter(this);

    connectGuarded(Button1, &QPushButton::clicked, this, &m_holderDialogs, &TForm1::Button1Click);
    connectGuarded(Button2, &QPushButton::clicked, this, m_platform.dialogs, &TForm1::Button2Click);
    connectGuarded(Button3, &QPushButton::clicked, this, m_platform.dialogs, &TForm1::Button3Click);
    connectGuarded(Image2, &ClickLabel::clicked, this, m_platform.dialogs, &TForm1::Button3Click);
    connectGuarded(Image3, &ClickLabel::clicked, this, m_platform.dialogs, &TForm1::Button3Click);
    connectGuarded(Button4, &QPushButton::clicked, this, m_platform.dialogs, &TForm1::Button4Click);
}

void TForm1::FormCreate()
{
    m_ctx.serverHost = m_settings.orderDb.host;
    m_ctx.siteLabel = m_settings.siteLabel;
    m_ctx.restaurantServer = m_settings.restaurantDb.host;
    m_ctx.siteCode = m_settings.siteCode;
    m_ctx.databaseName = m_settings.orderDb.database;

    QPalette p = palette();
    p.setColor(QPalette::Window, site::rule(m_ctx.siteCode).first ? QColor(128, 0, 128) : QColor(0, 128, 0));
    setPalette(p);

    m_myc->setTarget(m_ctx.serverHost, m_ctx.databaseName);
    // The connection is made while the form is created: an unreachable database stops the start.
    m_myc->open();
}

void TForm1::FormActivate()
{
    Edit1->setFocus();
    Label3->setText(kVersionLine + m_ctx.siteLabel);
}

void TForm1::FormClose()
{
    m_myc->close();
    if (m_routes.closeOtherConnections)
        m_routes.closeOtherConnections();
}

bool TForm1::isReportsLogin(const QString &user, const QString &password) const
{
    // Each reports operator needs the password of the settings; none configured means no entry.
    const auto matches = [&](const QString &u, const QString &p) {
        return !u.isEmpty() && !p.isEmpty() && user == u && password == p;
    };
    return matches(m_settings.reportsUser1, m_settings.reportsPassword1)
        || matches(m_settings.reportsUser2, m_settings.reportsPassword2);
}

bool TForm1::isPersonnelLogin(const QString &user, const QString &password) const
{
    return !m_settings.personnelPassword.isEmpty() && user == m_settings.personnelUser
        && password == m_settings.personnelPassword;
}

void TForm1::Button1Click()
{
    const QString user = Edit1->text();
    const QString password = Edit2->text();
    if (user.isEmpty())
        return;
    if (isReportsLogin(user, password)) {
        m_ctx.operatorName = user;
        open(m_routes.showReports);
        return;
    }
    if (isPersonnelLogin(user, password)) {
        open(m_routes.showHolders);
        return;
    }
    // An operator's name whose password the site has not set: told so, rather than taken for a holder.
    const QString unset = unsetOperatorPassword(user);
    if (!unset.isEmpty()) {
        refuse(unset);
        return;
    }
    if (CheckBox1->isChecked() && m_settings.operatorAccessCode.isEmpty()) {
        refuse(m_settings.secretName(m_settings.operatorAccessCode));
        return;
    }
    // The admin switch grants week navigation, so it counts only with the operator's access code,
    // and only for this login: once the form it opens has closed, later holders are served as usual
    // (at the card screen, only the first holder served).
    const bool admin = CheckBox1->isChecked() && !m_settings.operatorAccessCode.isEmpty()
        && Edit3->text() == m_settings.operatorAccessCode;
    const QString operatorBefore = m_ctx.operatorName;
    const auto endAdmin = qScopeGuard([&] {
        if (admin)
            m_ctx.operatorName = operatorBefore;
    });
    if (admin)
        m_ctx.operatorName = kAdmin;
    if (user == m_settings.terminalUser && password == m_settings.terminalPassword) {
        open(m_routes.showKiosk);
        return;
    }
    // No holder logs in with an empty password: without a terminal account set, this was meant as one.
    if (m_settings.terminalUser.isEmpty() && password.isEmpty()) {
        refuse(m_settings.secretName(m_settings.terminalUser));
        return;
    }
    holderLogin(user, password);
}

QString TForm1::unsetOperatorPassword(const QString &user) const
{
    const struct {
        const QString &user;
        const QString &password;
    } operators[] = {{m_settings.reportsUser1, m_settings.reportsPassword1},
                     {m_settings.reportsUser2, m_settings.reportsPassword2},
                     {m_settings.personnelUser, m_settings.personnelPassword}};
    for (const auto &o : operators) {
        if (!o.user.isEmpty() && user == o.user && o.password.isEmpty())
            return m_settings.secretName(o.password);
    }
    return QString();
}

void TForm1::refuse(const QString &setting)
{
    m_platform.dialogs->warning(this, Settings::notSetNoticeForHolders(setting));
}

void TForm1::holderLogin(const QString &user, const QString &password)
{
    const std::optional<HolderRow> holder = holders::byLogin(*m_myc, user, password);
    if (holder) {
        m_ctx.holderId = holder->rowId;
        m_ctx.holderName = holder->nume;
        m_ctx.holderLanguage = holder->limba;
        // The same rule as at the card reader and in the payroll export: "nu"/"NU" gets no subsidy.
        m_ctx.subsidyFlag = holders::subsidyFlag(holder->subventie);
        m_ctx.quantityChoice = holder->cardmcant;
        m_ctx.holderEmail = holder->email;
    } else {
        m_ctx.holderId = 0;
    }
    if (m_ctx.holderId != 0)
        open(m_routes.showOrder);
    else
        m_platform.dialogs->notice(this, wording::wrongLogin(), kWrongLoginMs);
}

void TForm1::Button2Click()
{
    close();
    QCoreApplication::quit();
}

void TForm1::Button3Click()
{
    open(m_routes.showKiosk);
}

void TForm1::Button4Click()
{
    if (m_settings.operatorAccessCode.isEmpty()) {
        refuse(m_settings.secretName(m_settings.operatorAccessCode));
        return;
    }
    if (Edit3->text() != m_settings.operatorAccessCode)
        return;
    // The access code serves one login and the picked password is the program's own: neither stays
    // for whoever comes next, however the login ends (an error included).
    const auto clearFields = qScopeGuard([this] {
        Edit2->clear();
        Edit3->clear();
    });
    m_ctx.enrollMode = 3;
    if (m_routes.showEnrollment)
        m_routes.showEnrollment();
    takeFocusBack();
    Edit1->setText(m_ctx.pickedUser);
    Edit2->setText(m_ctx.pickedPassword);
    Button1->click();
}

void TForm1::open(const std::function<void()> &route)
{
    if (!route)
        return;
    route();
    // The terminal is shared: a password or the operator's access code left in its field would
    // let the next person in.
    Edit2->clear();
    Edit3->clear();
    takeFocusBack();
}

void TForm1::takeFocusBack()
{
    // Back from a work form: without a window manager nobody hands the activation back.
    if (isVisible()) {
        activateWindow();
        FormActivate();
    }
}

bool TForm1::event(QEvent *event)
{
    // Shown, or active again after a work form closed: either way the form is (re)activated.
    if (event->type() == QEvent::WindowActivate)
        runGuarded(m_platform.dialogs, this, [this] { FormActivate(); });
    if (event->type() == QEvent::Show) {
        centreOnScreen(this);
        runGuarded(m_platform.dialogs, this, [this] { FormActivate(); });
    }
    return QWidget::event(event);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1 || watched == Edit3) {
                Edit2->setFocus();
                return true;
            }
            if (watched == Edit2) {
                Button1->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    QWidget::closeEvent(event);
}

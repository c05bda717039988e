#include "card/Tzicard.h"

#include "card/CardRules.h"
#include "ui/ClickLabel.h"
#include "ui/Pictures.h"
#include "ui/Style.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

namespace {

const QString kUnknownCard = QStringLiteral("Nu gasesc cardul!! LA PRIMA UTILIZARE, APASATI CANCEL PTR INROLARE  ");
const QColor kLime(0, 255, 0);
const QColor kGreen(0, 128, 0);
const QString kAdmin = QStringLiteral("admin");

QLabel *prompt(const QString &name, const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    label->setFont(f);
    style::setInk(label, kLime);
    label->adjustSize();
    return label;
}

QLabel *picture(const QString &name, const QString &text, const QSize &size, const QColor &plate, const QColor &ink,
                QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->resize(size);
    label->setScaledContents(true);
    label->setPixmap(pictures::logo(text, size, plate, ink));
    return label;
}

} // namespace

Tzicard::Tzicard(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("zicard"), QStringLiteral("zicard"), parent)
    , m_ctx(context)
    , m_platform(platform)
    , m_holderDialogs(platform.dialogs)
    , m_enrollUntil(settings.enrollUntil)
{
    buildLayout();
}

Tzicard::~Tzicard() = default;

void Tzicard::buildLayout()
{
    setBackground(QColor(64, 128, 128));
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1280, 800);

    Image1 = picture(QStringLiteral("Image1"), QStringLiteral("VESTA"), QSize(460, 180), Qt::white,
                     QColor(128, 0, 128), this);
    Image2 = picture(QStringLiteral("Image2"), QStringLiteral("Prandix"), QSize(460, 110), QColor(255, 255, 224),
                     QColor(0, 0, 128), this);
    Image4 = picture(QStringLiteral("Image4"), QStringLiteral("CARD"), QSize(220, 140), QColor(0, 96, 96), kLime, this);
    Image7 = picture(QStringLiteral("Image7"), QStringLiteral("Pofta buna!"), QSize(460, 200), QColor(255, 248, 220),
                     QColor(128, 64, 0), this);

    Label1 = prompt(QStringLiteral("Label1"), QStringLiteral("Va rugam sa va identificati folosind cardul  !"), 30, this);
    Label4 = prompt(QStringLiteral("Label4"), QStringLiteral("Please use the card to identify yourself!"), 30, this);
    Label2 = new ClickLabel(QStringLiteral("Prandix - sistem de precomanda ptr cantina"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    {
        QFont f = Label2->font();
        f.setPixelSize(20);
        f.setBold(true);
        Label2->setFont(f);
        style::setInk(Label2, kLime);
        Label2->adjustSize();
    }

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->resize(320, 40);
    style::setBase(Edit1, kGreen, kGreen);
    Edit1->installEventFilter(this);

    adminState = prompt(QStringLiteral("adminState"), QString(), 22, this);
    adminState->hide();

    Button1 = new QPushButton(QStringLiteral("exit"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->resize(90, 32);
    Button1->setAutoDefault(false);
    Button1->hide();

    connectGuarded(Button1, &QPushButton::clicked, this, m_platform.dialogs, &Tzicard::Button1Click);
    connectGuarded(Label2, &ClickLabel::clicked, this, m_platform.dialogs, &Tzicard::Button1Click);
    placeComponents();
}

// The prompts, the code field, the exit and the product line keep to the right and bottom edges.
void Tzicard::placeComponents()
{
    const int w = width();
    const int h = height();
    const int margin = 40;
    const int promptRight = w - margin;
    Label2->move(w - margin - Label2->width(), 16);
    Image4->move(w - margin - Image4->width(), Label2->geometry().bottom() + 40);
    Edit1->move(promptRight - Edit1->width(), h - 200);
    Label4->move(promptRight - Label4->width(), Edit1->y() - 20 - Label4->height());
    Label1->move(promptRight - Label1->width(), Label4->y() - 12 - Label1->height());
    Button1->move(w - margin - Button1->width(), h - margin - Button1->height());
    adminState->move(promptRight - adminState->width(), Edit1->geometry().bottom() + 16);

    // The pictures share the left column with what the prompts leave free, keeping their proportions.
    const int column = std::clamp(std::min(Label1->x(), Image4->x()) - 2 * margin, 120, 460);
    const auto place = [column](QLabel *picture, int y, double ratio) {
        picture->setGeometry(40, y, column, int(column * ratio));
    };
    place(Image1, margin, 180.0 / 460);
    place(Image2, Image1->geometry().bottom() + 20, 110.0 / 460);
    place(Image7, Image2->geometry().bottom() + 30, 200.0 / 460);
}

void Tzicard::FormCreate()
{
    // Nothing to prepare: the lookup runs on the login form's connection.
}

void Tzicard::FormActivate()
{
    m_ctx.holderLanguage = QStringLiteral("RO");
    Edit1->setFocus();
}

bool Tzicard::Edit1KeyPress(int key)
{
    if (key != 13)
        return false;
    cardRead();
    return true;
}

void Tzicard::cardRead()
{
    const QString code = Edit1->text();
    // An empty code is no card: it must never identify anyone (nor be offered for enrollment).
    if (code.isEmpty())
        return;
    // Cleared however the read ends, a failed one included, so that the next card reads cleanly.
    const auto clearField = qScopeGuard([this] { Edit1->clear(); });

    m_ctx.quantityChoice = QStringLiteral("N");
    const std::optional<HolderRow> holder = m_routes.lookup ? m_routes.lookup(code) : std::nullopt;
    if (holder) {
        m_ctx.holderId = holder->rowId;
        m_ctx.holderName = holder->nume;
        m_ctx.holderLanguage = holder->limba;
        m_ctx.subsidyFlag = card::subsidyFlag(holder->subventie);
        m_ctx.quantityChoice = holder->cardmcant;
        m_ctx.holderEmail = holder->email;
    } else {
        m_ctx.holderId = 0;
    }

    if (m_ctx.holderId != 0) {
        // The admin state of the login that opened this screen serves one holder's visit: it ends
        // when that order form closes, however it closes, so the next holder is served as usual.
        const bool adminVisit = m_ctx.operatorName == kAdmin;
        const auto endAdmin = qScopeGuard([&] {
            if (adminVisit) {
                m_ctx.operatorName.clear();
                showAdminState(true);
            }
        });
        if (m_routes.showOrder)
            m_routes.showOrder();
    } else {
        unknownCard(code);
    }
}

void Tzicard::unknownCard(const QString &code)
{
    if (m_platform.dialogs->warning(this, kUnknownCard) != Answer::Cancel)
        return;
    if (!card::enrollmentOpen(m_platform.clock->now(), m_enrollUntil))
        return;
    m_ctx.enrollMode = 1;
    if (m_routes.showEnrollment)
        m_routes.showEnrollment(code);
}

void Tzicard::showAdminState(bool afterVisit)
{
    if (m_ctx.operatorName == kAdmin) {
        adminState->setText(QStringLiteral("ADMIN: numai pentru urmatorul card / next card only"));
        style::setInk(adminState, Qt::yellow);
    } else if (afterVisit) {
        adminState->setText(QStringLiteral("Mod normal / Normal mode"));
        style::setInk(adminState, kLime);
    } else {
        adminState->hide();
        return;
    }
    adminState->adjustSize();
    adminState->show();
    placeComponents();
}

void Tzicard::Button1Click()
{
    accept();
}

bool Tzicard::event(QEvent *event)
{
    // Shown, or active again after the order form, a message box or enrollment closed.
    if (event->type() == QEvent::WindowActivate)
        runGuarded(m_platform.dialogs, this, [this] { FormActivate(); });
    return WorkForm::event(event);
}

bool Tzicard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A database error shows the standard error box here, so that the field gets the focus back after it.
            runGuarded(&m_holderDialogs, this, [this] { Edit1KeyPress(13); });
            takeBackFocus();
            return true;
        }
    }
    return WorkForm::eventFilter(watched, event);
}

// A box or form that closed may leave no window active (X without a window manager hands the
// activation back to nobody): the next card's digits must land in the code field all the same.
void Tzicard::takeBackFocus()
{
    if (!isVisible())
        return;
    activateWindow();
    Edit1->setFocus();
}

void Tzicard::showEvent(QShowEvent *event)
{
    WorkForm::showEvent(event);
    // Maximised also where no window manager does it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showAdminState(false);
    runGuarded(m_platform.dialogs, this, [this] { FormActivate(); });
}

void Tzicard::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    placeComponents();
}

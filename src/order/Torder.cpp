#include "order/Torder.h"

#include "context/AppError.h"
#include "order/OrderSql.h"
#include "ui/ClickLabel.h"
#include "ui/Pictures.h"
#include "ui/Style.h"
#include "ui/TileGrid.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// Height of an order line: a finger hits the line it means.
constexpr int kLineRowHeight = 36;
// How often lines that could not be read back after a saved change are tried again.
constexpr int kRefreshRetryMs = 2000;

const QString kDesignDate = QStringLiteral("28.03.2016");
const QString kWeekendRefusal = QStringLiteral("Nu se pot comanda Sambata/Duminica !");
const QString kBadQuantity = QStringLiteral(
    "Cantitate gresita: scrieti un numar intreg mai mare decat 0.\n"
    "Wrong quantity: please type a whole number greater than 0.");
const QString kClosedAdd = QStringLiteral(
    "Ziua aceasta tocmai a fost inchisa pentru comenzi: comanda NU a fost salvata.\n"
    "This day has just been closed for orders: the order was NOT saved.");
const QString kClosedDelete = QStringLiteral(
    "Ziua aceasta tocmai a fost inchisa pentru comenzi: linia NU a fost stearsa.\n"
    "This day has just been closed for orders: the line was NOT deleted.");
const QString kSaveUnknown = QStringLiteral(
    "Legatura cu serverul s-a intrerupt in timpul salvarii. Lista comenzilor arata daca s-a salvat imediat ce "
    "serverul raspunde: uitati-va in lista inainte sa atingeti din nou.\n"
    "The connection to the server broke while saving. The list of orders shows whether it was saved as soon as "
    "the server answers: look at the list before you tap again.");

const QColor kSilver(192, 192, 192);
const QColor kLime(0, 255, 0);
const QColor kGreyText(128, 128, 128);
const QColor kPurple(128, 0, 128);

// A plain panel: the form's areas need a frame, not a group box's caption and styled border.
QFrame *makePanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

// The eleven grids: their statement, whether it is a day menu, size, and whether holders who
// choose quantities are asked for one there.
struct GridDef {
    const QString *sql;
    bool dayMenu;
    int columns;
    int rows;
    QSize tile;
    bool asksQuantity;
    bool showsNote;
};

const GridDef kGrids[12] = {
    {nullptr, false, 0, 0, {}, false, false},
    {&sql::MyQuery1, true, 4, 1, {190, 65}, true, true},
    {&sql::MyQuery2, true, 4, 5, {190, 65}, true, true},
    {&sql::MyQuery3, true, 4, 1, {190, 65}, true, true},
    {&sql::MyQuery4, true, 4, 1, {190, 65}, true, true},
    {&sql::MyQuery5, true, 5, 1, {152, 65}, true, true},
    // The T group sits in a strip too low to read its tiles.
    {&sql::MyQuery6, true, 4, 2, {190, 2}, true, true},
    {&sql::mveg, false, 4, 3, {190, 65}, true, false},
    {&sql::msal, false, 4, 6, {190, 65}, true, false},
    {&sql::mporc, false, 4, 3, {190, 65}, false, false},
    {&sql::mpui, false, 4, 3, {190, 65}, false, false},
    {&sql::mpeste, false, 4, 2, {190, 65}, false, false},
};

// Captions by language and occasion: Romanian opening, Romanian picture, English opening,
// English picture. nullptr leaves the caption as it is.
struct CaptionRow {
    const char *control;
    const char *text[4];
};

const CaptionRow kCaptions[] = {
    {"Button1", {"Gata !", "Gata !", "Ready !", "Ready !"}},
    {"Button7", {"Sterg linia selectata !", "Sterg linia selectata !", "Delete selected line!", "Delete selected line!"}},
    {"Label19", {"Subventie   =", "Subventie   =", "Subvention", "Subvention  ="}},
    {"Label20", {"De plata    =", "De plata    =", "To pay", "To pay      ="}},
    {"Label21", {"De plata / luna=", nullptr, "Monthly account=", nullptr}},
    {"RadioButton1", {"Meniu Standard+Optional", "Meniu Standard+Optional", nullptr, "Standard+Optional Menu"}},
    {"RadioButton2", {"Sandwich-uri+Racoritoare", "Sandwich-uri+Racoritoare", nullptr, "Sandwich+Beverage"}},
    {"Label14", {"Bauturi", "Bauturi", nullptr, "Beaverage"}},
};

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QColor &ink,
                  int pixelSize, bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    style::setInk(l, ink);
    return l;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Torder::Torder(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("order"), QStringLiteral("order"), parent)
    , m_ctx(context)
    , m_platform(platform)
    , m_holderDialogs(platform.dialogs)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("order.MyConnection1"), settings.orderDb))
{
    setBackground(kSilver);
    buildLayout();
    Button10->setEnabled(settings.statementButton);
    // Touch gestures would scroll or zoom the form under a holder's fingers.
    setAttribute(Qt::WA_AcceptTouchEvents, false);
}

Torder::~Torder() = default;

void Torder::buildLayout()
{
    setFixedSize(1009, 718);
    buildTopBar();
    buildMenus();
    buildLinesPanel();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(180000);
    connectGuarded(Timer1, &QTimer::timeout, this, &m_holderDialogs, &Torder::Timer1Timer);

    // Lines that could not be read back after a saved change are read again until it works.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshRetryMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &Torder::retryRefresh);
}

void Torder::buildTopBar()
{
    GroupBox1 = makePanel(this, "GroupBox1", QRect(0, 0, 1009, 57));

    static const char *const labelNames[7] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label23", "Label24"};
    static const char *const buttonNames[7] = {"Button2", "Button3", "Button4", "Button5", "Button6", "Button11", "Button12"};
    for (int i = 0; i < 7; ++i) {
        const int x = 4 + i * 76;
        dateLabels[i] = makeLabel(GroupBox1, labelNames[i], kDesignDate, QRect(x, 3, 74, 17), Qt::red, 11, true);
        dateLabels[i]->setAlignment(Qt::AlignCenter);
        dayButtons[i] = makeButton(GroupBox1, buttonNames[i], order::romanianDayName(i + 1), QRect(x, 21, 74, 33));
        connectGuarded(dayButtons[i], &QPushButton::clicked, this, &m_holderDialogs, [this, i] { selectDay(i + 1); });
    }
    QFont bold = dayButtons[0]->font();
    bold.setBold(true);
    dayButtons[0]->setFont(bold);

    Button8 = makeButton(GroupBox1, "Button8", QStringLiteral("-7"), QRect(538, 3, 34, 24));
    Button9 = makeButton(GroupBox1, "Button9", QStringLiteral("+7"), QRect(538, 29, 34, 24));
    Button8->hide();
    Button9->hide();
    connectGuarded(Button8, &QPushButton::clicked, this, &m_holderDialogs, &Torder::Button8Click);
    connectGuarded(Button9, &QPushButton::clicked, this, &m_holderDialogs, &Torder::Button9Click);

    RadioButton1 = new QRadioButton(QStringLiteral("Meniu standard+optional"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(578, 4, 200, 24);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Sandwich-uri+Racoritoare"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(578, 29, 200, 24);
    m_menuKind = new QButtonGroup(this);
    m_menuKind->addButton(RadioButton1);
    m_menuKind->addButton(RadioButton2);
    connectGuarded(RadioButton1, &QRadioButton::toggled, this, &m_holderDialogs, [this](bool on) {
        if (on)
            RadioButton1Click();
    });
    connectGuarded(RadioButton2, &QRadioButton::toggled, this, &m_holderDialogs, [this](bool on) {
        if (on)
            RadioButton2Click();
    });

    const auto picture = [this](const char *name, const QString &text, int x) {
        auto *image = new ClickLabel(GroupBox1);
        image->setObjectName(QLatin1String(name));
        image->setGeometry(x, 3, 46, 32);
        image->setScaledContents(true);
        image->setPixmap(pictures::logo(text, QSize(92, 64), Qt::white, QColor(0, 0, 128)));
        return image;
    };
    Image1 = picture("Image1", QStringLiteral("EN"), 786);
    Label10 = makeLabel(GroupBox1, "Label10", QStringLiteral("english"), QRect(780, 36, 58, 16), QColor(0, 255, 255), 11, false);
    Label10->setAlignment(Qt::AlignCenter);
    Image2 = picture("Image2", QStringLiteral("RO"), 840);
    Label16 = makeLabel(GroupBox1, "Label16", QStringLiteral("romana"), QRect(834, 36, 58, 16), QColor(0, 255, 255), 11, false);
    Label16->setAlignment(Qt::AlignCenter);
    connectGuarded(Image1, &ClickLabel::clicked, this, &m_holderDialogs, &Torder::Image1Click);
    connectGuarded(Image2, &ClickLabel::clicked, this, &m_holderDialogs, &Torder::Image2Click);

    Button1 = makeButton(GroupBox1, "Button1", QStringLiteral("Gata"), QRect(898, 3, 107, 51));
    QFont big = Button1->font();
    big.setPixelSize(18);
    big.setBold(true);
    Button1->setFont(big);
    connectGuarded(Button1, &QPushButton::clicked, this, &m_holderDialogs, &Torder::Button1Click);
}

void Torder::buildMenus()
{
    const QRect panel(0, 57, 789, 661);
    GroupBox3 = makePanel(this, "GroupBox3", panel);
    GroupBox4 = makePanel(this, "GroupBox4", panel);
    GroupBox5 = makePanel(this, "GroupBox5", panel);
    GroupBox4->hide();
    GroupBox5->hide();

    const auto makeGrid = [this](int g, QWidget *parent, int y) {
        const GridDef &d = kGrids[g];
        auto *grid = new TileGrid(d.columns, d.rows, d.tile, parent);
        grid->setObjectName(QStringLiteral("DBCtrlGrid%1").arg(g));
        grid->move(3, y);
        TileStyle style = grid->tileStyle();
        style.tile = d.dayMenu ? QColor(255, 255, 224) : QColor(224, 255, 255);
        style.current = style.tile; // a dish is ordered by a tap, never "selected"
        grid->setTileStyle(style);
        connectGuarded(grid, &TileGrid::tileClicked, this, &m_holderDialogs, [this, g](int index) { addDish(g, index); });
        grids[g] = grid;
        return y + d.rows * d.tile.height() + 2;
    };
    int y = 2;
    for (int g = 1; g <= 5; ++g)
        y = makeGrid(g, GroupBox3, y);
    makeGrid(6, GroupBox3, panel.height() - 6);

    const auto heading = [](QWidget *parent, const char *name, const QString &text, int y) {
        return makeLabel(parent, name, text, QRect(6, y, 400, 20), QColor(0, 0, 128), 15, true);
    };
    Label15 = heading(GroupBox4, "Label15", QStringLiteral("SANDWICH"), 2);
    y = makeGrid(7, GroupBox4, 24);
    Label14 = heading(GroupBox4, "Label14", QStringLiteral("BAUTURI ++"), y + 2);
    makeGrid(8, GroupBox4, y + 24);

    Label11 = heading(GroupBox5, "Label11", QStringLiteral("Preparate PORC"), 2);
    y = makeGrid(9, GroupBox5, 24);
    Label12 = heading(GroupBox5, "Label12", QStringLiteral("Preparate PUI"), y + 2);
    y = makeGrid(10, GroupBox5, y + 24);
    Label13 = heading(GroupBox5, "Label13", QStringLiteral("Preparate PESTE"), y + 2);
    makeGrid(11, GroupBox5, y + 24);
}

void Torder::buildLinesPanel()
{
    GroupBox2 = makePanel(this, "GroupBox2", QRect(789, 57, 220, 661));

    Label7 = makeLabel(GroupBox2, "Label7", QStringLiteral("Luni"), QRect(6, 4, 208, 28), Qt::red, 22, true);
    Label6 = makeLabel(GroupBox2, "Label6", QString(), QRect(6, 34, 208, 28), Qt::red, 22, true);

    DBGrid1 = new QTableWidget(0, 3, GroupBox2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(4, 66, 212, 320);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("denu"), QStringLiteral("pret"), QStringLiteral("cant")});
    // Wide enough for a price and a quantity in the touch screen's font.
    DBGrid1->setColumnWidth(0, 132);
    DBGrid1->setColumnWidth(1, 44);
    DBGrid1->setColumnWidth(2, 30);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setWordWrap(true);
    DBGrid1->setFocusPolicy(Qt::NoFocus);
    QFont small = DBGrid1->font();
    small.setPixelSize(11);
    DBGrid1->setFont(small);
    // A row a finger can hit, and the line "-sterg-" deletes plainly marked, focus or not.
    DBGrid1->verticalHeader()->setMinimumSectionSize(kLineRowHeight);
    DBGrid1->verticalHeader()->setDefaultSectionSize(kLineRowHeight);
    QPalette marked = DBGrid1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        marked.setColor(group, QPalette::Highlight, QColor(255, 200, 0));
        marked.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    DBGrid1->setPalette(marked);

    const auto amount = [this](const char *caption, const char *value, const QString &text, int y, const QColor &ink,
                               int size) {
        makeLabel(GroupBox2, caption, text, QRect(6, y, 120, 24), ink, size, true);
        QLabel *v = makeLabel(GroupBox2, value, QStringLiteral("0.00"), QRect(124, y, 90, 24), ink, size, true);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return v;
    };
    Label9 = amount("Label8", "Label9", QStringLiteral("Total         ="), 392, kPurple, 15);
    Label17 = amount("Label19", "Label17", QStringLiteral("Subventie="), 418, kPurple, 15);
    Label18 = amount("Label20", "Label18", QStringLiteral("De plata   ="), 444, Qt::red, 15);
    Label22 = amount("Label21", "Label22", QStringLiteral("De plata / luna="), 474, kPurple, 12);
    Label8 = GroupBox2->findChild<QLabel *>(QStringLiteral("Label8"));
    Label19 = GroupBox2->findChild<QLabel *>(QStringLiteral("Label19"));
    Label20 = GroupBox2->findChild<QLabel *>(QStringLiteral("Label20"));
    Label21 = GroupBox2->findChild<QLabel *>(QStringLiteral("Label21"));

    Button7 = makeButton(GroupBox2, "Button7", QStringLiteral("-sterg-"), QRect(6, 506, 208, 52));
    Button7->setStyleSheet(QStringLiteral("font-weight: bold;"));
    connectGuarded(Button7, &QPushButton::clicked, this, &m_holderDialogs, &Torder::Button7Click);

    Button10 = makeButton(GroupBox2, "Button10", QStringLiteral("sendmyaccount@email"), QRect(6, 624, 208, 30));
    Button10->setEnabled(false); // the constructor enables it where the settings offer statements
    connectGuarded(Button10, &QPushButton::clicked, this, &m_holderDialogs, &Torder::Button10Click);
}

void Torder::setInactivityMs(int ms)
{
    Timer1->setInterval(ms);
}

void Torder::FormCreate()
{
    m_db->setTarget(m_ctx.serverHost, m_ctx.databaseName);
}

void Torder::showEvent(QShowEvent *event)
{
    WorkForm::showEvent(event);
    // An error while opening shows the error box over the form, which stays open to be left.
    // The box waits until the form runs modally: the inactivity timer may end the visit under
    // it, and a form closed before its modal loop starts would never hand control back.
    try {
        FormShow();
        FormActivate();
    } catch (const std::exception &) {
        const std::exception_ptr error = std::current_exception();
        QTimer::singleShot(0, this, [this, error] {
            runGuarded(&m_holderDialogs, this, [&] { std::rethrow_exception(error); });
        });
    }
}

void Torder::FormShow()
{
    if (RadioButton2->isChecked()) {
        // The standard menu returns; its tiles are read for the new holder's day right after.
        const QSignalBlocker block(RadioButton1);
        RadioButton1->setChecked(true);
        GroupBox3->show();
        GroupBox4->hide();
        GroupBox5->hide();
    }
}

void Torder::FormActivate()
{
    m_visitOver = false;
    m_offerRead.clear();
    m_offerLanguage = QStringLiteral("RO");
    setWindowTitle(QStringLiteral("order:  ") + m_ctx.holderName);
    restartTimer();
    const bool admin = m_ctx.operatorName == QLatin1String("admin");
    Button8->setVisible(admin);
    Button9->setVisible(admin);

    m_db->open();
    const Rows para = m_db->select(sql::MyQuery8);
    if (para.isEmpty() || !para.first().value(QStringLiteral("dataazi")).toDate().isValid())
        throw AppError(QStringLiteral("Saptamana de comanda nu este setata (para.dataazi).\n"
                                      "The ordering week is not set."));
    m_weekStart = para.first().value(QStringLiteral("dataazi")).toDate();
    m_lastClosedDay = para.first().value(QStringLiteral("datalastanulare")).toDate();
    m_lockLifted = false;
    schimbweek();
}

void Torder::schimbweek()
{
    const order::WeekPlan plan = order::planWeek(m_weekStart, m_lastClosedDay);
    m_selectedDay = plan.selectedDay;
    m_selectedWeekday = plan.selectedWeekday;
    for (int i = 0; i < 7; ++i)
        dateLabels[i]->setText(order::dateText(plan.weekDates[i]));
    Label6->setText(order::dateText(m_selectedDay));
    Label7->setText(order::romanianDayName(m_selectedWeekday));
    highlightSlot(m_selectedWeekday);
    for (int slot = 1; slot <= 4; ++slot) {
        const bool open = plan.slotEnabled[slot - 1];
        style::setInk(dateLabels[slot - 1], open ? QColor(Qt::red) : kGreyText);
        dayButtons[slot - 1]->setEnabled(open);
    }

    closetabele1();
    const bool english = m_ctx.holderLanguage == QLatin1String("EN");
    m_offerLanguage = english ? QStringLiteral("EN") : QStringLiteral("RO");
    opentabele1();
    applyCaptions(english ? Captions::EnglishOpening : Captions::RomanianOpening);
    translateDayName(english);

    reloadLines();
    const bool subsidised = m_ctx.subsidyFlag == QLatin1String("D");
    for (QLabel *l : {Label17, Label18, Label19, Label20, Label21, Label22})
        l->setVisible(subsidised);

    RadioButton1Click();
    zitotzi();
}

void Torder::highlightSlot(int slot)
{
    for (QLabel *l : dateLabels)
        style::setFill(l, kSilver);
    if (slot >= 1 && slot <= 7)
        style::setFill(dateLabels[slot - 1], kLime);
}

void Torder::applyCaptions(Captions set)
{
    const int column = int(set);
    const bool english = set == Captions::EnglishOpening || set == Captions::EnglishPicture;
    for (int d = 1; d <= 5; ++d)
        dayButtons[d - 1]->setText(english ? order::englishDayName(d) : order::romanianDayName(d));
    for (const CaptionRow &row : kCaptions) {
        if (!row.text[column])
            continue;
        const QString text = QString::fromLatin1(row.text[column]);
        QWidget *w = findChild<QWidget *>(QLatin1String(row.control));
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
    }
}

void Torder::translateDayName(bool english)
{
    for (int d = 1; d <= 5; ++d) {
        const QString from = english ? order::romanianDayName(d) : order::englishDayName(d);
        if (Label7->text() == from)
            Label7->setText(english ? order::englishDayName(d) : order::romanianDayName(d));
    }
}

void Torder::restartTimer()
{
    Timer1->stop();
    Timer1->start();
}

void Torder::selectDay(int slot)
{
    const QString text = dateLabels[slot - 1]->text();
    const QDate day = order::parseDateText(text);
    if (!day.isValid())
        throw AppError(QStringLiteral("'%1' is not a valid date").arg(text));
    m_selectedDay = day;
    Label6->setText(text);
    Label7->setText(dayButtons[slot - 1]->text());
    restartTimer();
    RadioButton1Click();
    reloadLines();
    highlightSlot(slot);
    zitotzi();
    if (RadioButton2->isChecked())
        RadioButton1->setChecked(true);
}

void Torder::Button8Click()
{
    m_weekStart = order::parseDateText(dateLabels[0]->text()).addDays(-7);
    m_lastClosedDay = order::navigationLockDay();
    m_lockLifted = true;
    schimbweek();
}

void Torder::Button9Click()
{
    m_weekStart = order::parseDateText(dateLabels[0]->text()).addDays(7);
    m_lastClosedDay = order::navigationLockDay();
    m_lockLifted = true;
    schimbweek();
}

void Torder::Image1Click()
{
    closetabele1();
    m_offerLanguage = QStringLiteral("EN");
    opentabele1();
    applyCaptions(Captions::EnglishPicture);
    translateDayName(true);
}

void Torder::Image2Click()
{
    closetabele1();
    m_offerLanguage = QStringLiteral("RO");
    opentabele1();
    applyCaptions(Captions::RomanianPicture);
    translateDayName(false);
}

void Torder::RadioButton1Click()
{
    if (!RadioButton1->isChecked())
        return;
    closetabele1();
    opentabele1();
    GroupBox3->show();
    GroupBox4->hide();
    GroupBox5->hide();
}

void Torder::RadioButton2Click()
{
    if (Label7->text() == QLatin1String("Sambata") || Label7->text() == QLatin1String("Duminica")) {
        m_platform.dialogs->warning(this, kWeekendRefusal);
        if (m_visitOver)
            return; // the visit ended under the box: nothing is read for a closed form
        RadioButton1->setChecked(true);
        return;
    }
    if (!RadioButton2->isChecked())
        return;
    closetabele1();
    opentabele1();
    closetabele2();
    opentabele2();
    GroupBox3->hide();
    GroupBox4->show();
    GroupBox5->hide();
}

void Torder::Timer1Timer()
{
    Button1->click();
}

void Torder::loadGrid(int g)
{
    const GridDef &d = kGrids[g];
    const QString key = *d.sql + QLatin1Char('|') + (d.dayMenu ? order::dateText(m_selectedDay) : QString())
        + QLatin1Char('|') + m_offerLanguage;
    auto it = m_offerRead.find(key);
    if (it == m_offerRead.end()) {
        const Rows rows = d.dayMenu ? m_db->select(*d.sql, {{"data", m_selectedDay}, {"l", m_offerLanguage}})
                                    : m_db->select(*d.sql, {{"l", m_offerLanguage}});
        it = m_offerRead.insert(key, rows);
    }
    QList<Dish> dishes;
    QList<Tile> tiles;
    dishes.reserve(it->size());
    tiles.reserve(it->size());
    for (const QSqlRecord &r : std::as_const(*it)) {
        Dish dish{r.value(0).toString(), r.value(2).toString(), r.value(1).toDouble()};
        tiles.append({dish.denu, order::formatAmount(dish.pret), d.showsNote ? r.value(4).toString() : QString()});
        dishes.append(dish);
    }
    m_dishes[g] = dishes;
    grids[g]->setTiles(tiles);
}

void Torder::closeGrids(int first, int last)
{
    for (int g = first; g <= last; ++g) {
        m_dishes[g].clear();
        grids[g]->setTiles({});
    }
}

void Torder::opentabele1()
{
    for (int g = 1; g <= 6; ++g)
        loadGrid(g);
}

void Torder::closetabele1()
{
    closeGrids(1, 6);
}

void Torder::opentabele2()
{
    for (int g = 7; g <= 11; ++g)
        loadGrid(g);
}

void Torder::closetabele2()
{
    closeGrids(7, 11);
}

void Torder::reloadLines()
{
    const Rows rows = m_db->select(sql::MyQuery7, {{"data", m_selectedDay}, {"ridadr", m_ctx.holderId}});
    m_lines.clear();
    DBGrid1->setRowCount(int(rows.size()));
    const QLocale locale;
    for (int i = 0; i < rows.size(); ++i) {
        const QSqlRecord &r = rows.at(i);
        const Line line{r.value(3).toInt(), r.value(1).toDouble(), r.value(2).toDouble()};
        m_lines.append(line);
        DBGrid1->setItem(i, 0, new QTableWidgetItem(r.value(0).toString()));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(locale.toString(line.pret, 'f', 2)));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(locale.toString(line.cant)));
    }
    DBGrid1->resizeRowsToContents();
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
        DBGrid1->setRowHeight(i, std::max(DBGrid1->rowHeight(i), kLineRowHeight));
}

void Torder::showDayAmounts()
{
    double total = 0;
    for (const Line &line : std::as_const(m_lines))
        total += line.cant * line.pret;
    if (!m_lines.isEmpty()) {
        DBGrid1->selectRow(int(m_lines.size()) - 1);
        DBGrid1->scrollToBottom();
    }
    Label9->setText(order::formatAmount(total));
    const double subsidy = order::daySubsidy(total, m_ctx.siteCode);
    Label17->setText(order::formatAmount(subsidy));
    Label18->setText(order::formatAmount(total - subsidy));
}

void Torder::zitotzi()
{
    showDayAmounts();

    const QString day = Label6->text();
    bool monthOk = false;
    bool yearOk = false;
    const int month = day.mid(3, 2).toInt(&monthOk);
    const int year = day.mid(6, 4).toInt(&yearOk);
    if (!monthOk || !yearOk)
        throw AppError(QStringLiteral("'%1' is not a valid date").arg(day));
    const Rows days = m_db->select(sql::q10, {{"rr", m_ctx.holderId}, {"mm", month}, {"yy", year}});
    QList<double> totals;
    totals.reserve(days.size());
    for (const QSqlRecord &r : days)
        totals.append(r.value(QStringLiteral("vzi")).toDouble());
    Label22->setText(order::formatAmount(order::monthToPay(totals, m_ctx.siteCode)));
    restartTimer();
}

void Torder::addDish(int g, int index)
{
    if (g < 1 || g > 11 || index < 0 || index >= m_dishes[g].size())
        return;
    const Dish dish = m_dishes[g].at(index);
    const QDate day = order::parseDateText(Label6->text());
    // The lines known before the change tell a new line apart, should the answer not arrive.
    if (m_refreshTimer->isActive())
        retryRefresh();
    QSet<int> known;
    for (const Line &line : std::as_const(m_lines))
        known.insert(line.rowId);
    const auto added = [&] {
        return std::any_of(m_lines.cbegin(), m_lines.cend(), [&](const Line &l) { return !known.contains(l.rowId); });
    };
    int quantity = 1;
    bool shown = false;
    int stored = -1;
    const QDate closedKnown = knownClosedDay();
    if (m_ctx.quantityChoice == QLatin1String("D") && kGrids[g].asksQuantity) {
        m_ctx.lineRemark.clear();
        m_ctx.lineQuantity = QStringLiteral("1");
        m_inQuantityDialog = true;
        if (m_quantityDialog.show)
            m_quantityDialog.show();
        m_inQuantityDialog = false;
        if (m_visitOver)
            return; // the visit ended while the dialog was open: nothing is added
        const std::optional<int> typed = order::parseQuantity(m_ctx.lineQuantity);
        if (!typed) {
            m_platform.dialogs->warning(this, kBadQuantity);
            return;
        }
        quantity = *typed;
        shown = saveChange([&] {
            stored = m_db->exec(sql::insertWithQuantity, {{"data", day},
                                                          {"ridadr", m_ctx.holderId},
                                                          {"codart", dish.codart},
                                                          {"denu", dish.denu},
                                                          {"gest", 2},
                                                          {"pret", dish.pret},
                                                          {"cant", quantity},
                                                          {"remark", m_ctx.lineRemark},
                                                          {"known", closedKnown}});
        }, added);
    } else {
        shown = saveChange([&] {
            stored = m_db->exec(sql::insertPlain, {{"data", day},
                                                   {"ridadr", m_ctx.holderId},
                                                   {"codart", dish.codart},
                                                   {"denu", dish.denu},
                                                   {"gest", 2},
                                                   {"pret", dish.pret},
                                                   {"known", closedKnown}});
        }, added);
    }
    if (shown)
        return;
    if (stored == 0) {
        refuseClosedDay(kClosedAdd, lastClosedDayNow());
        return;
    }
    const Line line{int(m_db->lastInsertId()), dish.pret, double(quantity)};
    refreshAfterChange([&] {
        m_lines.append(line);
        const int row = DBGrid1->rowCount();
        DBGrid1->setRowCount(row + 1);
        const QLocale locale;
        DBGrid1->setItem(row, 0, new QTableWidgetItem(dish.denu));
        DBGrid1->setItem(row, 1, new QTableWidgetItem(locale.toString(line.pret, 'f', 2)));
        DBGrid1->setItem(row, 2, new QTableWidgetItem(locale.toString(line.cant)));
        DBGrid1->setRowHeight(row, kLineRowHeight);
    });
}

bool Torder::saveChange(const std::function<void()> &change, const std::function<bool()> &saved)
{
    try {
        change();
        return false;
    } catch (const ChangeUncertain &e) {
        // The broken connection's work is ended on the server before the lines are read again, so
        // what they show is final: saved, or not saved and the holder taps again.
        try {
            reloadLines();
        } catch (const AppError &) {
            showDayAmounts();
            m_refreshTimer->start();
            throw AppError(kSaveUnknown + HolderDialogs::detailMark() + e.detail());
        }
        const bool isSaved = saved();
        try {
            zitotzi();
        } catch (const AppError &) {
            showDayAmounts();
            m_refreshTimer->start();
        }
        if (!isSaved)
            throw AppError(HolderDialogs::notSaved(e.detail()));
        restartTimer();
        return true;
    } catch (const AppError &e) {
        throw AppError(HolderDialogs::notSaved(e.text()));
    }
}

void Torder::refreshAfterChange(const std::function<void()> &showKnown)
{
    try {
        reloadLines();
        zitotzi();
        m_refreshTimer->stop();
    } catch (const AppError &e) {
        // Saved: never shown as a failed order, or the holder would tap again and order twice.
        showKnown();
        showDayAmounts();
        m_refreshTimer->start();
        m_platform.dialogs->information(
            this, QStringLiteral("Comanda a fost salvata. Lista si sumele se actualizeaza imediat ce serverul "
                                 "raspunde din nou.\nThe order was saved. The list and the amounts are brought up "
                                 "to date as soon as the server answers again.")
                      + HolderDialogs::detailMark() + e.text());
    }
}

void Torder::retryRefresh()
{
    if (m_visitOver || !isVisible()) {
        m_refreshTimer->stop();
        return;
    }
    try {
        reloadLines();
        zitotzi();
        m_refreshTimer->stop();
    } catch (const AppError &) {
        // Still no server: tried again on the next tick.
    }
}

void Torder::Button7Click()
{
    const int row = DBGrid1->currentRow();
    const int rid = row >= 0 && row < m_lines.size() ? m_lines.at(row).rowId : 0;
    const auto gone = [&] {
        return std::none_of(m_lines.cbegin(), m_lines.cend(), [&](const Line &l) { return l.rowId == rid; });
    };
    int changed = -1;
    if (saveChange([&] { changed = m_db->exec(sql::deleteLine, {{"rid", rid}, {"known", knownClosedDay()}}); }, gone))
        return;
    if (changed == 0 && rid != 0) {
        // Nothing changed: the line's day was closed meanwhile, or the line was already gone.
        const QDate closed = lastClosedDayNow();
        if (closed.isValid() && closed > knownClosedDay() && m_selectedDay <= closed) {
            refuseClosedDay(kClosedDelete, closed);
            return;
        }
    }
    refreshAfterChange([&] {
        if (row >= 0 && row < m_lines.size()) {
            m_lines.removeAt(row);
            DBGrid1->removeRow(row);
        }
    });
}

QDate Torder::knownClosedDay() const
{
    if (m_lockLifted)
        return QDate(9999, 12, 31);
    return m_lastClosedDay.isValid() ? m_lastClosedDay : QDate(1000, 1, 1);
}

QDate Torder::lastClosedDayNow()
{
    const Rows para = m_db->select(sql::MyQuery8);
    return para.isEmpty() ? QDate() : para.first().value(QStringLiteral("datalastanulare")).toDate();
}

void Torder::refuseClosedDay(const QString &text, const QDate &closed)
{
    restartTimer();
    // The days closed since the opening look and act as the lock shows closed days.
    for (int slot = 1; slot <= 7; ++slot) {
        const QDate day = order::parseDateText(dateLabels[slot - 1]->text());
        if (closed.isValid() && day.isValid() && day > knownClosedDay() && day <= closed) {
            style::setInk(dateLabels[slot - 1], kGreyText);
            dayButtons[slot - 1]->setEnabled(false);
        }
    }
    m_platform.dialogs->warning(this, text);
}

void Torder::releaseQueries()
{
    m_refreshTimer->stop();
    closetabele1();
    closetabele2();
    m_lines.clear();
    DBGrid1->setRowCount(0);
    m_offerRead.clear();
    // The next holder must not see this one's amounts, not even when their opening fails.
    for (QLabel *amount : {Label9, Label17, Label18, Label22})
        amount->setText(order::formatAmount(0));
}

void Torder::Button1Click()
{
    Timer1->stop();
    m_visitOver = true;
    if (m_inQuantityDialog && m_quantityDialog.close)
        m_quantityDialog.close();
    // The statement form, left open, would let the next holder mail himself this holder's month.
    if (m_inStatement && m_closeStatement)
        m_closeStatement();
    // A box left open would stay on the terminal for the next holder, whose card's Enter answers it.
    m_platform.dialogs->closeOpen(this);
    releaseQueries();
    // The connection stays open for the next holder; a connection lost meanwhile is reopened.
    accept();
}

void Torder::Button10Click()
{
    if (!m_showStatement)
        return;
    m_inStatement = true;
    m_showStatement();
    m_inStatement = false;
}

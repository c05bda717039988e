/*
 * Runs one holder's ordering visit on a touch screen: a top bar of seven day slots, menu tile
 * grids numbered 1 to 11 across three panels, and a lines panel with the day's and month's
 * amounts. Every read and change goes through m_core over the order connection, and the widgets
 * only mirror what m_core holds after each call. Each showing calls FormShow and then
 * FormActivate, which begins m_core for the holder in the login context and redraws the week
 * through schimbweek. Day changes, saved changes and month reads restart the inactivity timer
 * Timer1, whose timeout clicks Button1 to end the visit: it sets m_visitOver, closes open dialogs
 * and releases the queries so the next holder starts clean.
 */
#include "order/Torder.h"

#include "context/AppError.h"
#include "context/HolderWording.h"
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
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// Height of an order line: a finger hits the line it means.
constexpr int kLineRowHeight = 36;
// How often lines that could not be read back after a saved change are tried again.
constexpr int kRefreshRetryMs = 2000;

// Shown in every date label from construction until schimbweek writes the week's real dates.
const QString kDesignDate = QStringLiteral("28.03.2016");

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

// The eleven grids' layout: columns, rows and tile size.
struct GridDef {
    int columns;
    int rows;
    QSize tile;
};

// Indexed by group number g from 1 to 11; entry 0 is never read. Each strip spans the same width,
// 4 × 190 = 760 and 5 × 152 = 760 pixels.
const GridDef kGrids[12] = {
    {0, 0, {}},
    {4, 1, {190, 65}},
    {4, 5, {190, 65}},
    {4, 1, {190, 65}},
    {4, 1, {190, 65}},
    {5, 1, {152, 65}},
    // The T group sits in a strip too low to read its tiles.
    {4, 2, {190, 2}},
    {4, 3, {190, 65}},
    {4, 6, {190, 65}},
    {4, 3, {190, 65}},
    {4, 3, {190, 65}},
    {4, 2, {190, 65}},
};

// Captions by language and occasion: Romanian opening, Romanian picture, English opening,
// English picture.
struct CaptionRow {
    // The widget's object name, looked up with findChild when captions are applied; a name with no
    // matching widget is skipped.
    const char *control;
    const char *text[4];
};

// The names must match the object names given in the build functions. Label19, Label20 and Label21
// are the caption labels the amount helper creates.
const CaptionRow kCaptions[] = {
    {"Button1", {"Gata !", "Gata !", "Ready !", "Ready !"}},
    {"Button7", {"Sterg linia selectata !", "Sterg linia selectata !", "Delete selected line!", "Delete selected line!"}},
    {"Label19", {"Subventie   =", "Subventie   =", "Subvention", "Subvention  ="}},
    {"Label20", {"De plata    =", "De plata    =", "To pay", "To pay      ="}},
    {"Label21", {"De plata / luna=", "De plata / luna=", "Monthly account=", "Monthly account="}},
    {"RadioButton1", {"Meniu Standard+Optional", "Meniu Standard+Optional", "Standard+Optional Menu", "Standard+Optional Menu"}},
    {"RadioButton2", {"Sandwich-uri+Racoritoare", "Sandwich-uri+Racoritoare", "Sandwich+Beverage", "Sandwich+Beverage"}},
    {"Label14", {"Bauturi", "Bauturi", "Beverages", "Beverages"}},
};

// Sets the font by pixel size, not point size, so the text keeps its size on any screen density.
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
    // The buttons take no keyboard focus, so a tap never pulls focus away from where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// m_core is built over the connection that m_db owns, so the core can only be used while this form
// lives.
Torder::Torder(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("order"), QStringLiteral("order"), parent)
    , m_ctx(context)
    , m_platform(platform)
    , m_holderDialogs(platform.dialogs)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("order.MyConnection1"), settings.orderDb))
    , m_core(*m_db)
{
    setBackground(kSilver);
    buildLayout();
    // Enabled only after buildLayout, because buildLinesPanel creates the statement button
    // disabled.
    Button10->setEnabled(settings.statementButton);
    // Touch gestures would scroll or zoom the form under a holder's fingers.
    setAttribute(Qt::WA_AcceptTouchEvents, false);
}

Torder::~Torder() = default;

void Torder::buildLayout()
{
    // Order matters: buildLinesPanel creates Button10 and the amount labels that later code relies
    // on.
    setFixedSize(1009, 718);
    buildTopBar();
    buildMenus();
    buildLinesPanel();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // By default three minutes without activity end the visit; setInactivityMs replaces this
    // interval.
    Timer1->setInterval(180000);
    connectGuarded(Timer1, &QTimer::timeout, this, &m_holderDialogs, &Torder::Timer1Timer);

    // Lines that could not be read back after a saved change are read again until it works.
    m_refreshTimer = new QTimer(this);
    // The retry timer is started by showChange when a saved change could not be read back, and
    // stopped by retryRefresh or releaseQueries.
    m_refreshTimer->setInterval(kRefreshRetryMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &Torder::retryRefresh);
}

void Torder::buildTopBar()
{
    GroupBox1 = makePanel(this, "GroupBox1", QRect(0, 0, 1009, 57));

    static const char *const labelNames[7] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label23", "Label24"};
    static const char *const buttonNames[7] = {"Button2", "Button3", "Button4", "Button5", "Button6", "Button11", "Button12"};
    for (int i = 0; i < 7; ++i) {
        // The slots are 76 pixels apart from x = 4: slot 7 (i = 6) sits at 460 and ends at 534,
        // just left of the week buttons at 538.
        const int x = 4 + i * 76;
        dateLabels[i] = makeLabel(GroupBox1, labelNames[i], kDesignDate, QRect(x, 3, 74, 17), Qt::red, 11, true);
        dateLabels[i]->setAlignment(Qt::AlignCenter);
        dayButtons[i] = makeButton(GroupBox1, buttonNames[i], order::romanianDayName(i + 1), QRect(x, 21, 74, 33));
        // The slot number passed is 1 to 7 and matches the day index m_core uses in selectSlot.
        connectGuarded(dayButtons[i], &QPushButton::clicked, this, &m_holderDialogs, [this, i] { selectDay(i + 1); });
    }
    QFont bold = dayButtons[0]->font();
    bold.setBold(true);
    dayButtons[0]->setFont(bold);

    Button8 = makeButton(GroupBox1, "Button8", QStringLiteral("-7"), QRect(538, 3, 34, 24));
    Button9 = makeButton(GroupBox1, "Button9", QStringLiteral("+7"), QRect(538, 29, 34, 24));
    // The week buttons stay hidden until FormActivate shows them for the admin operator.
    Button8->hide();
    Button9->hide();
    connectGuarded(Button8, &QPushButton::clicked, this, &m_holderDialogs, &Torder::Button8Click);
    connectGuarded(Button9, &QPushButton::clicked, this, &m_holderDialogs, &Torder::Button9Click);

    RadioButton1 = new QRadioButton(QStringLiteral("Meniu standard+optional"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(578, 4, 200, 24);
    // The group makes the two menu buttons exclusive, with the standard menu checked at start.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Sandwich-uri+Racoritoare"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(578, 29, 200, 24);
    m_menuKind = new QButtonGroup(this);
    m_menuKind->addButton(RadioButton1);
    m_menuKind->addButton(RadioButton2);
    // toggled fires for the button switched off as well; acting only on true makes one switch run
    // exactly one handler.
    connectGuarded(RadioButton1, &QRadioButton::toggled, this, &m_holderDialogs, [this](bool on) {
        if (on)
            RadioButton1Click();
    });
    connectGuarded(RadioButton2, &QRadioButton::toggled, this, &m_holderDialogs, [this](bool on) {
        if (on)
            RadioButton2Click();
    });

    // The picture is drawn at 92×64 and scaled into a 46×32 label, so it stays sharp at half size.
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
    // The three menu panels share one rectangle, and exactly one of them is shown at a time.
    const QRect panel(0, 57, 789, 661);
    GroupBox3 = makePanel(this, "GroupBox3", panel);
    GroupBox4 = makePanel(this, "GroupBox4", panel);
    GroupBox5 = makePanel(this, "GroupBox5", panel);
    GroupBox4->hide();
    GroupBox5->hide();

    // Returns the y just below the new grid plus 2 pixels, so grids can be stacked one after
    // another.
    const auto makeGrid = [this](int g, QWidget *parent, int y) {
        const GridDef &d = kGrids[g];
        auto *grid = new TileGrid(d.columns, d.rows, d.tile, parent);
        grid->setObjectName(QStringLiteral("DBCtrlGrid%1").arg(g));
        grid->move(3, y);
        TileStyle style = grid->tileStyle();
        // Day-menu groups get a light yellow tile and the others a light cyan one.
        style.tile = ordering::group(g).dayMenu ? QColor(255, 255, 224) : QColor(224, 255, 255);
        style.current = style.tile; // a dish is ordered by a tap, never "selected"
        grid->setTileStyle(style);
        connectGuarded(grid, &TileGrid::tileClicked, this, &m_holderDialogs, [this, g](int index) { addDish(g, index); });
        grids[g] = grid;
        // Trace for the standard panel starting at y = 2: grid 1 gives 2 + 65 + 2 = 69, grid 2
        // gives 69 + 5 × 65 + 2 = 396, then 463 and 530, so grid 5 starts at 597.
        return y + d.rows * d.tile.height() + 2;
    };
    int y = 2;
    for (int g = 1; g <= 5; ++g)
        y = makeGrid(g, GroupBox3, y);
    // Grid 6 is pinned to y = 655, near the panel's bottom, instead of following the stack.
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

    // Columns are dish name, price and quantity; applyCaptions replaces the headers in the
    // holder's language.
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
    // Read-only, with one whole row selected at a time; that row is the line Button7 deletes.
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

    // Creates a caption label and a right-aligned value label on one row and returns the value
    // label; the caption is found again by name below.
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
    // The caption labels are fetched by object name because the helper only returns the value
    // label.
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
    // Only changes the interval; it applies from the next restartTimer.
    Timer1->setInterval(ms);
}

void Torder::FormCreate()
{
    // The server and database are set before the first showing, whose FormActivate opens the
    // holder's session.
    m_db->setTarget(m_ctx.serverHost, m_ctx.databaseName);
}

void Torder::showEvent(QShowEvent *event)
{
    WorkForm::showEvent(event);
    // An error while opening shows the error box over the form, which stays open to be left.
    // The box waits until the form runs modally: the inactivity timer may end the visit under
    // it, and a form closed before its modal loop starts would never hand control back.
    try {
        // FormShow resets the menu kind before FormActivate reads the week, so the first load is
        // for the standard menu.
        FormShow();
        FormActivate();
    } catch (const std::exception &) {
        const std::exception_ptr error = std::current_exception();
        // error keeps the exception alive past the catch, and the rethrow inside runGuarded lets
        // it be reported like any guarded error.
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
        // With its signals blocked, RadioButton1Click does not load tiles for the previous holder;
        // schimbweek loads them for the new holder.
        RadioButton1->setChecked(true);
        GroupBox3->show();
        GroupBox4->hide();
        GroupBox5->hide();
    }
}

void Torder::FormActivate()
{
    // Cleared so the checks after modal boxes and dialogs see a live visit again.
    m_visitOver = false;
    // The previous holder's cached offer must not fill this holder's grids.
    m_core.forgetOffer();
    setWindowTitle(QStringLiteral("order:  ") + m_ctx.holderName);
    restartTimer();
    // Only the admin operator may move a week at a time.
    const bool admin = m_ctx.operatorName == QLatin1String("admin");
    Button8->setVisible(admin);
    Button9->setVisible(admin);

    // begin opens the holder's week, which schimbweek then draws.
    m_core.begin(holderNow(), m_ctx.siteCode);
    schimbweek();
}

void Torder::schimbweek()
{
    // Slots 1 to 7 read dates from days()[0] to days()[6].
    for (int i = 0; i < 7; ++i)
        dateLabels[i]->setText(order::dateText(m_core.days()[i].date));
    Label6->setText(order::dateText(m_core.selectedDay()));
    // Written in Romanian here; translateDayName below switches it when the holder's language is
    // English.
    Label7->setText(order::romanianDayName(m_core.firstOpenWeekday()));
    highlightSlot(m_core.firstOpenWeekday());
    showDayStates();

    // The grids are emptied, and the holder's language read, before they are refilled, so no tile
    // keeps the old language.
    closetabele1();
    const bool english = m_core.language() == QLatin1String("EN");
    opentabele1();
    applyCaptions(english ? Captions::EnglishOpening : Captions::RomanianOpening);
    translateDayName(english);

    reloadLines();
    // Subsidy, to-pay and monthly rows show only for holders whose subsidy flag is "D"; the total
    // stays visible either way.
    const bool subsidised = m_ctx.subsidyFlag == QLatin1String("D");
    for (QLabel *l : {Label17, Label18, Label19, Label20, Label21, Label22})
        l->setVisible(subsidised);

    // Reloads the standard grids when the standard menu is checked, and does nothing when it is
    // not.
    RadioButton1Click();
    zitotzi();
}

ordering::Holder Torder::holderNow() const
{
    // Built fresh from the login context on each call, so m_core always receives the current
    // holder's fields.
    return {m_ctx.holderId, m_ctx.holderName, m_ctx.holderLanguage, m_ctx.subsidyFlag, m_ctx.quantityChoice,
            m_ctx.holderEmail};
}

void Torder::showDayStates()
{
    for (int slot = 1; slot <= 7; ++slot) {
        // A blocked day is greyed out and its button disabled, so it cannot be chosen.
        const bool open = m_core.days()[slot - 1].state != ordering::DayState::Blocked;
        style::setInk(dateLabels[slot - 1], open ? QColor(Qt::red) : kGreyText);
        dayButtons[slot - 1]->setEnabled(open);
    }
}

void Torder::highlightSlot(int slot)
{
    // Every slot is reset first; a slot outside 1 to 7 leaves all of them silver.
    for (QLabel *l : dateLabels)
        style::setFill(l, kSilver);
    if (slot >= 1 && slot <= 7)
        style::setFill(dateLabels[slot - 1], kLime);
}

void Torder::applyCaptions(Captions set)
{
    // The enum's integer value picks the text column, so Captions must list its values in the same
    // order as the kCaptions columns.
    const int column = int(set);
    const bool english = set == Captions::EnglishOpening || set == Captions::EnglishPicture;
    const wording::Lang lang = english ? wording::Lang::English : wording::Lang::Romanian;
    // Later boxes from m_holderDialogs are worded in the holder's language.
    m_holderDialogs.setLanguage(lang);
    for (int d = 1; d <= 7; ++d)
        dayButtons[d - 1]->setText(english ? order::englishDayName(d) : order::romanianDayName(d));
    DBGrid1->setHorizontalHeaderLabels(wording::lineColumns(lang));
    Button10->setText(wording::statementButton(lang));
    for (const CaptionRow &row : kCaptions) {
        const QString text = QString::fromLatin1(row.text[column]);
        // findChild searches all descendants, so names inside panels are found as well.
        QWidget *w = findChild<QWidget *>(QLatin1String(row.control));
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
    }
}

void Torder::translateDayName(bool english)
{
    // Replaces Label7 only when it holds a day name in the other language; any other text is left
    // as it is.
    for (int d = 1; d <= 7; ++d) {
        const QString from = english ? order::romanianDayName(d) : order::englishDayName(d);
        if (Label7->text() == from)
            Label7->setText(english ? order::englishDayName(d) : order::romanianDayName(d));
    }
}

void Torder::restartTimer()
{
    // Stopping before starting makes the full interval count again from now.
    Timer1->stop();
    Timer1->start();
}

void Torder::selectDay(int slot)
{
    // The day is selected in m_core first, because the date label, lines and amounts below all
    // read from it.
    m_core.selectSlot(slot);
    Label6->setText(order::dateText(m_core.selectedDay()));
    // The day name is taken from the button, which already carries the current language.
    Label7->setText(dayButtons[slot - 1]->text());
    restartTimer();
    RadioButton1Click();
    reloadLines();
    highlightSlot(slot);
    zitotzi();
    // Switching back triggers RadioButton1Click through toggled, which shows the standard panel
    // with its tiles.
    if (RadioButton2->isChecked())
        RadioButton1->setChecked(true);
}

void Torder::Button8Click()
{
    // Moves the week back 7 days and redraws everything for it; the button is admin-only.
    m_core.moveWeek(-7);
    schimbweek();
}

void Torder::Button9Click()
{
    m_core.moveWeek(7);
    schimbweek();
}

void Torder::Image1Click()
{
    // Only grids 1 to 6 are reloaded in the new language.
    closetabele1();
    m_core.setLanguage(QStringLiteral("EN"));
    opentabele1();
    applyCaptions(Captions::EnglishPicture);
    translateDayName(true);
}

void Torder::Image2Click()
{
    closetabele1();
    m_core.setLanguage(QStringLiteral("RO"));
    opentabele1();
    applyCaptions(Captions::RomanianPicture);
    translateDayName(false);
}

void Torder::RadioButton1Click()
{
    // Runs only when the standard menu is the checked one.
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
    // A weekend day refuses the sandwich menu before anything is loaded.
    if (m_core.selectedDayIsWeekend()) {
        m_holderDialogs.tell(this, BoxKind::Warning, ordering::Session::weekendRefusal(m_core.lang()));
        // The box is modal and Button1Click may run under it, so the form may already be released.
        if (m_visitOver)
            return; // the visit ended under the box: nothing is read for a closed form
        // Checking the standard menu runs RadioButton1Click, so the standard tiles return.
        RadioButton1->setChecked(true);
        return;
    }
    if (!RadioButton2->isChecked())
        return;
    // The standard grids are reloaded along with the sandwich ones, though only GroupBox4 is
    // shown.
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
    // click emits clicked, so the visit ends through the same guarded path as a tap on Button1.
    Button1->click();
}

void Torder::loadGrid(int g)
{
    // Only groups marked showsNote put the dish note on their tiles.
    const bool note = ordering::group(g).showsNote;
    QList<Tile> tiles;
    const QList<ordering::Dish> &dishes = m_core.offer(g);
    tiles.reserve(dishes.size());
    for (const ordering::Dish &dish : dishes)
        tiles.append({dish.denu, order::formatAmount(dish.pret), note ? dish.note : QString()});
    grids[g]->setTiles(tiles);
}

void Torder::closeGrids(int first, int last)
{
    // An empty tile list leaves each grid blank.
    for (int g = first; g <= last; ++g)
        grids[g]->setTiles({});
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
    // The lines are read from the server before they are drawn; showLines alone only redraws what
    // m_core holds.
    m_core.readLines();
    showLines();
}

void Torder::showLines()
{
    const QList<ordering::Line> &lines = m_core.lines();
    // Rows are rebuilt from m_core's lines each time, so the table's row index equals the line
    // index used by Button7Click.
    DBGrid1->setRowCount(int(lines.size()));
    const QLocale locale;
    for (int i = 0; i < lines.size(); ++i) {
        const ordering::Line &line = lines.at(i);
        DBGrid1->setItem(i, 0, new QTableWidgetItem(line.denu));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(locale.toString(line.pret, 'f', 2)));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(locale.toString(line.cant)));
    }
    // Rows sized to their content may come out lower than a finger row, so each is raised to at
    // least 36 pixels while taller wrapped names keep their height.
    DBGrid1->resizeRowsToContents();
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
        DBGrid1->setRowHeight(i, std::max(DBGrid1->rowHeight(i), kLineRowHeight));
}

void Torder::showDayAmounts()
{
    // The login context is the run's one state: what it holds now is what is shown.
    m_core.setHolder(holderNow(), m_ctx.siteCode);
    // The newest line is selected, so Button7 deletes it unless the holder taps another row.
    if (!m_core.lines().isEmpty()) {
        DBGrid1->selectRow(int(m_core.lines().size()) - 1);
        DBGrid1->scrollToBottom();
    }
    // All three amounts come from one dayAmounts call, so they always agree with each other.
    const ordering::Amounts amounts = m_core.dayAmounts();
    Label9->setText(order::formatAmount(amounts.total));
    Label17->setText(order::formatAmount(amounts.subsidy));
    Label18->setText(order::formatAmount(amounts.toPay));
}

void Torder::zitotzi()
{
    // The day's amounts come first, then a fresh read of the month to pay.
    showDayAmounts();
    Label22->setText(order::formatAmount(m_core.readMonth()));
    restartTimer();
}

void Torder::addDish(int g, int index)
{
    // A tap from any grid or tile outside its range adds nothing.
    if (g < 1 || g > 11 || index < 0 || index >= grids[g]->tiles().size())
        return;
    // A pending read-back is tried once more before the new change.
    if (m_refreshTimer->isActive())
        retryRefresh();
    // m_core gets the current holder so asksQuantity and addDish use this holder's settings.
    m_core.setHolder(holderNow(), m_ctx.siteCode);
    // Only when quantities are asked for; otherwise the context's current quantity and remark are
    // sent.
    if (m_core.asksQuantity(g)) {
        m_ctx.lineRemark.clear();
        m_ctx.lineQuantity = QStringLiteral("1");
        m_inQuantityDialog = true;
        const QString dish = grids[g]->tiles().at(index).name;
        // Without a dialog installed the dish counts as chosen with quantity "1" and no remark;
        // m_inQuantityDialog lets Button1Click close the open dialog.
        const bool chosen = !m_quantityDialog.show || m_quantityDialog.show(dish, m_core.language());
        m_inQuantityDialog = false;
        if (m_visitOver)
            return; // the visit ended while the dialog was open: nothing is added
        if (!chosen)
            return; // the holder gave the dish up
    }
    // The quantity and remark reach m_core as texts from the login context, where the dialog wrote
    // them.
    showChange(m_core.addDish(g, index, m_ctx.lineQuantity, m_ctx.lineRemark));
}

void Torder::showChange(const ordering::ChangeResult &result)
{
    using Status = ordering::ChangeResult::Status;
    // Nothing and BadQuantity leave the screen as it is, and Refused redraws the day states
    // because a day may have been blocked.
    switch (result.status) {
    case Status::Nothing:
        return;
    case Status::BadQuantity:
        m_holderDialogs.tell(this, BoxKind::Warning, result.message);
        return;
    case Status::Refused:
        restartTimer();
        showDayStates();
        m_holderDialogs.tell(this, BoxKind::Warning, result.message);
        return;
    // The outcome is unknown: the amounts are redrawn, the read-back is retried on the timer, and
    // the error is thrown to the guarded caller.
    case Status::Unknown:
        showDayAmounts();
        m_refreshTimer->start();
        throw AppError(result.message);
    case Status::Saved:
    case Status::NotSaved:
        break;
    }
    // NotSaved still redraws whatever was read before it throws the message as an error.
    const bool saved = result.status == Status::Saved;
    if (saved || result.linesRead) {
        showLines();
        showDayAmounts();
        // The month label changes only when the month was actually read again.
        if (result.monthRead)
            Label22->setText(order::formatAmount(m_core.monthToPay()));
        if (saved || result.monthRead)
            restartTimer();
        // A line list that could not be read back is retried every two seconds; a saved change
        // that was read back stops any earlier retry.
        if (result.refreshPending)
            m_refreshTimer->start();
        else if (saved)
            m_refreshTimer->stop();
    }
    if (!saved)
        throw AppError(result.message);
    // A saved change may carry a notice, shown as an information box.
    if (!result.message.isEmpty())
        m_holderDialogs.tell(this, BoxKind::Information, result.message);
}

void Torder::retryRefresh()
{
    // A retry for a visit that is over, or a hidden form, stops the timer instead of reading for
    // the next holder.
    if (m_visitOver || !isVisible()) {
        m_refreshTimer->stop();
        return;
    }
    // A failed refresh leaves the timer running, so the next tick tries again.
    if (!m_core.refresh())
        return; // still no server: tried again on the next tick
    // After a successful refresh the lines, day amounts and month are all redrawn together, and
    // the retry stops.
    showLines();
    showDayAmounts();
    Label22->setText(order::formatAmount(m_core.monthToPay()));
    restartTimer();
    m_refreshTimer->stop();
}

void Torder::Button7Click()
{
    const int row = DBGrid1->currentRow();
    const QList<ordering::Line> &lines = m_core.lines();
    // With no valid row the line id is 0, and deleteLine decides what that means.
    const int rid = row >= 0 && row < lines.size() ? lines.at(row).rowId : 0;
    showChange(m_core.deleteLine(rid));
}

void Torder::releaseQueries()
{
    // Stopped first, so no retry reads after m_core has ended.
    m_refreshTimer->stop();
    closetabele1();
    closetabele2();
    // The grids are emptied before the core ends, so no tile refers to an offer that is gone.
    m_core.end();
    DBGrid1->setRowCount(0);
    // The next holder must not see this one's amounts, not even when their opening fails.
    for (QLabel *amount : {Label9, Label17, Label18, Label22})
        amount->setText(order::formatAmount(0));
}

void Torder::Button1Click()
{
    // m_visitOver is set before dialogs are closed, so the code returning from their modal loops
    // in addDish or RadioButton2Click sees that the visit is over.
    Timer1->stop();
    m_visitOver = true;
    if (m_inQuantityDialog && m_quantityDialog.close)
        m_quantityDialog.close();
    // The statement form, left open, would let the next holder mail himself this holder's month.
    if (m_inStatement && m_closeStatement)
        m_closeStatement();
    // A box left open would stay on the terminal for the next holder, whose card's Enter answers it.
    m_platform.dialogs->closeOpen(this);
    // Releasing after the dialogs close keeps the code that returns from them away from released
    // state.
    releaseQueries();
    // The connection stays open for the next holder; a connection lost meanwhile is reopened.
    accept();
}

void Torder::Button10Click()
{
    // Without a statement handler installed the button does nothing.
    if (!m_showStatement)
        return;
    // The flag marks the statement form as open while its call runs, so Button1Click can close it.
    m_inStatement = true;
    m_showStatement(m_core.language());
    m_inStatement = false;
}
